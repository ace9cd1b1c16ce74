// LYMSERVICE SET: the cursor column and row, the cursor line's text and the window title.
#include "macro/XmacEnv.h"

#include <cstring>
#include <string>
#include "core/Charset.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "files/ClrLine.h"
#include "macro/XmacService.h"
#include "platform/PlatWin.h"

namespace {

constexpr int32_t FOCUS_EDIT_AREA = 3;
constexpr int CHARSET_EBCDIC = 2;
constexpr int CURSOR_MOVE_PLAIN = 0; // CursorRight without selecting

// Moves the cursor to data column n the way the arrow key gets there: fully
// left, screen column 1, then one step right at a time, so the frame scrolls
// at the right edge. n is at most the record length: no key press goes further
// on the line, and a larger value would only make the loop long.
void SetColNumber(SessionRec *sess, TaskRec *task, const char *value)
{
    if (!TaskGetCursorLine(task)) {
        SessMsg(sess, "XMAC-ENVSET5",
                "LYMSERVICE, SET, COL_NUMBER, must be on data line when setting data column.");
        return;
    }
    int32_t n = XmacServiceNumber(value);
    if (n < 1) {
        SessMsg(sess, "XMAC-ENVSET10", "LYMSERVICE, SET, COL_NUMBER, can not set data column to 0");
        return;
    }
    if (n > TaskGetMaxRecLen(task))
        n = TaskGetMaxRecLen(task);
    TaskSetLeftCol(task, 0);
    TaskSetCursorCol(task, 1);
    // The arrow key moves in the edit area; a scroll step taken while the focus
    // is elsewhere (the command field that ran the macro) would send the cursor
    // there. So the steps run as in the edit area, and the focus stays.
    int32_t focus = TaskGetFocusMode(task);
    TaskSetFocusMode(task, FOCUS_EDIT_AREA);
    auto right = XmacServiceGetHooks().cursorRight;
    for (int32_t steps = n + TaskGetLcmdCols(task) - 1; right && steps > 0; steps--)
        right(task, CURSOR_MOVE_PLAIN);
    TaskSetFocusMode(task, focus);
}

// The edit area takes the focus; the row is cut to the screen rows.
void SetCursorRow(SessionRec *sess, TaskRec *task, const char *value)
{
    if (TaskGetFocusMode(task) != FOCUS_EDIT_AREA) {
        TaskSetFocusMode(task, FOCUS_EDIT_AREA);
        if (PlatWnd *edit = TaskGetEditWnd(task))
            PlatSetFocus(edit);
    }
    int32_t n = XmacServiceNumber(value);
    if (n < 1) {
        SessMsg(sess, "XMAC-ENVSET15", "LYMSERVICE, SET, CURSOR_ROW, can not set cursor row to 0");
        return;
    }
    if (n > SessGetScreenRows(sess))
        n = SessGetScreenRows(sess);
    TaskSetCursorRow(task, n);
    TaskSetRefresh(task, 1);
}

// The text in the file's character set: an EBCDIC file gets it translated
// from the display set when asked to; otherwise the bytes stay as given.
std::string FileBytes(SessionRec *sess, TaskRec *task, const char *text, int translate)
{
    std::string bytes = text;
    if (!translate || TaskGetCharsetFile(task) != CHARSET_EBCDIC)
        return bytes;
    int32_t n = static_cast<int32_t>(bytes.size());
    if (TaskGetCharsetDisplay(task) == 0)
        CharsetIso8859ToEbcdic(sess, text, bytes.data(), n);
    else if (TaskGetCharsetDisplay(task) == 1)
        CharsetIbmpcToEbcdic(sess, text, bytes.data(), n);
    return bytes;
}

} // namespace

void EnvSet(SessionRec *sess, const char *selector, const char *value)
{
    if (!selector || !*selector) {
        SessMsg(sess, "XMAC-ENVSET40", "LYMservice, SET, requires selector");
        return;
    }
    if (!value || !*value) {
        SessMsgf(sess, "XMAC-ENVSET35", "LYMservice, SET, '%s', requires value", selector);
        return;
    }
    std::string upper = selector;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    TaskRec *task = SessGetCurTask(sess);
    if (upper == "COL_NUMBER") {
        if (task)
            SetColNumber(sess, task, value);
    } else if (upper == "CURSOR_ROW") {
        if (task)
            SetCursorRow(sess, task, value);
    } else if (upper == "LINE_DATA" || upper == "LINE_DATA_RAW") {
        EnvSetLineData(sess, value, upper == "LINE_DATA");
    } else if (upper == "TITLE") {
        SessSetTitle(sess, value);
    } else {
        SessMsgf(sess, "XMAC-ENVSET30", "LYMservice, SET, '%s' not supported.", selector);
    }
}

// The old text is journaled as a line change, so UNDO takes the replacement back.
void EnvSetLineData(SessionRec *sess, const char *text, int translate)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task) {
        SessMsg(sess, "XMAC-ENVSET50", "LYMSERVICE, SET, LINE_DATA, can not set line contents when no task active.");
        return;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        line = TaskGetTopLine(task);
    if (!line || LineGetType(line) != LINE_TEXT) {
        SessMsg(sess, "XMAC-ENVSET45", "LYMSERVICE, SET, LINE_DATA, can not set contents of non-data line.");
        return;
    }
    std::string bytes = FileBytes(sess, task, text, translate);
    int32_t n = static_cast<int32_t>(bytes.size());
    if (n > LineGetLength(line) && LineIncreaseLength(task, line, n) != 0)
        return;
    // Inside the group of the command that ran the macro this joins that group;
    // on a task no command group is open on (one a macro's EDIT made current)
    // it is an undo step of its own.
    UndoGroupGuard group(task);
    UndoSaveLineOnce(task, line);
    memcpy(LineGetText(line), bytes.data(), bytes.size());
    LineSetLength(line, n);
    LineColorize(task, line);
    TaskSetModified(task, 1);
    TaskSetRepaint(task, 1);
}
