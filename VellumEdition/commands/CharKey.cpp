// Typing and the editing keys: bytes into the data or prefix area, Delete, Backspace, Tab, Home, End, Enter.
#include "commands/CharKey.h"

#include <cstring>
#include <string>

#include "commands/CharEdit.h"
#include "commands/CmdStubs.h"
#include "commands/Cursor.h"
#include "commands/Epcmd.h"
#include "commands/EnterProc.h"
#include "commands/Keymap.h"
#include "commands/LineCmd.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"

namespace {

constexpr int kCmdField = 9;

bool InData(TaskRec *task) { return TaskIsCursorInData(task); }
int32_t FirstDataCol(TaskRec *task) { return TaskGetLcmdCols(task) + 1; }

bool IsHexType(LineRec *line)
{
    int32_t t = LineGetType(line);
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

void InvalidateCursorRow(TaskRec *task)
{
    int32_t row = TaskGetCursorRow(task);
    TaskInvalidateRows(task, row, row, 0);
}

bool CommandAllBlank(LineRec *line)
{
    const char *c = LineGetCommand(line);
    for (int i = 0; i < kCmdField && c[i]; i++)
        if (c[i] != ' ')
            return false;
    return true;
}

// Registers or drops the line's pending command after its field changed.
void ReRegister(TaskRec *task, LineRec *line)
{
    if (CommandAllBlank(line))
        TaskForgetLine(task, line);
    else
        TaskAddLineCmd(task, line);
}

// Characters of the line-command field that the prefix area shows: the task's
// prefix width (0 counts as 7, as in LineSetCommand), never more than the field.
size_t PrefixWidth(TaskRec *task)
{
    int32_t width = TaskGetLcmdCols(task) == 0 ? 7 : TaskGetLcmdCols(task);
    return (size_t)(width < 0 ? 0 : width > kCmdField ? kCmdField : width);
}

// The line-command field as the prefix area shows it, blank-padded to the prefix width.
std::string PrefixField(TaskRec *task, LineRec *line)
{
    std::string field(LineGetCommand(line), strnlen(LineGetCommand(line), kCmdField));
    field.resize(PrefixWidth(task), ' ');
    return field;
}

// Stores an edited prefix field. It never holds more than the prefix width, so
// typing a line command does not meet the truncation notice of LineSetCommand.
void StorePrefixField(TaskRec *task, LineRec *line, std::string field)
{
    field.resize(PrefixWidth(task), ' ');
    LineSetCommand(task, line, field.c_str());
}

void SetCommandByte(TaskRec *task, LineRec *line, int32_t col, char byte)
{
    std::string field = PrefixField(task, line);
    if (col >= 1 && (size_t)col <= field.size())
        field[(size_t)col - 1] = byte;
    StorePrefixField(task, line, field);
}

void ClearCommandFrom(TaskRec *task, LineRec *line, int32_t col)
{
    std::string field = PrefixField(task, line);
    if (col >= 1 && (size_t)col <= field.size())
        field.replace((size_t)col - 1, std::string::npos, field.size() - ((size_t)col - 1), ' ');
    StorePrefixField(task, line, field);
}

int TypeInPrefix(TaskRec *task, LineRec *line, unsigned char byte)
{
    SessionRec *sess = TaskGetSession(task);
    if (IsHexType(line)) {
        SessMsg(sess, "CHAR5", "Line command or label not allowed on hex line");
        return -1;
    }
    int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
    if (byte == ' ' && col == 1)
        ClearCommandFrom(task, line, 1);
    else
        SetCommandByte(task, line, col, (char)byte);
    ReRegister(task, line);
    InvalidateCursorRow(task);
    CursorRight(task, CURSOR_SEL_NONE);
    return 0;
}

int TypeInData(TaskRec *task, LineRec *line, unsigned char byte)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskIsBrowse(task)) {
        SessMsg(sess, "CHAR10", "In BROWSE, no modify allowed");
        return -1;
    }
    if (LineGetType(line) == LINE_HEXSEP) {
        SessMsg(sess, "CHAR15", "Not allowed to enter data on hex separator line.");
        return -1;
    }
    if (TaskHasSelection(task)) {
        SelectDelete(task);
        if (!InData(task))
            TaskSetCursorCol(task, FirstDataCol(task));
    }
    char c = (char)byte;
    int32_t col = TaskGetCursorDataCol(task);
    int rc = SessIsInsertMode(sess) ? CharInsertString(task, line, &c, col, 1)
                                    : CharOvertypeString(task, line, &c, col, 1);
    if (rc != 0)
        return -1;
    InvalidateCursorRow(task);
    CursorRight(task, CURSOR_SEL_NONE);
    return 0;
}

void Refresh(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

int32_t LastNonBlank(TaskRec *task, LineRec *line)
{
    int32_t n = LineGetLength(line);
    const char *t = LineGetText(line);
    while (n > 0 && t[n - 1] == TaskBlankChar(task))
        n--;
    return n;
}

// Puts the cursor on data column col, scrolling so that it shows.
void GoToDataCol(TaskRec *task, int32_t col)
{
    int32_t width = SessGetScreenCols(TaskGetSession(task)) - TaskGetLcmdCols(task);
    int32_t left = TaskGetLeftCol(task);
    if (col <= left || col > left + width) {
        left = col > width ? col - width : 0;
        TaskSetLeftCol(task, left);
        Refresh(task);
    }
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, col));
}

} // namespace

int CharTyped(TaskRec *task, int character)
{
    char c = (char)character;
    LineRec *line = TaskGetCursorLine(task);
    bool textish = line && (LineGetType(line) == LINE_TEXT || LineGetType(line) == LINE_MASK);
    // An EBCDIC file takes typed characters in its own code.
    if (TaskGetCharsetFile(task) == 2 && InData(task) && textish) {
        SessionRec *sess = TaskGetSession(task);
        if (TaskGetCharsetDisplay(task) == 1)
            CharsetIbmpcToEbcdic(sess, &c, &c, 1);
        else
            CharsetIso8859ToEbcdic(sess, &c, &c, 1);
    }
    return CharInput(task, (unsigned char)c);
}

int CharInput(TaskRec *task, unsigned char byte)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line) {
        SessMsg(TaskGetSession(task), "CHAR30", "CHARIN cursor must be on a line.");
        return -1;
    }
    return InData(task) ? TypeInData(task, line, byte) : TypeInPrefix(task, line, byte);
}

void CharDeleteKey(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    LineRec *line = TaskGetCursorLine(task);
    if (TaskHasSelection(task)) {
        if (TaskIsBrowse(task))
            SessMsg(sess, "CHAR100", "In BROWSE, no modify allowed");
        else
            SelectDelete(task);
        return;
    }
    if (!line)
        return;
    if (!InData(task)) {
        LineSetLabel(line, "");
        TaskForgetLine(task, line);
        int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
        std::string field = PrefixField(task, line);
        if ((size_t)col <= field.size())
            field.erase((size_t)col - 1, 1);
        StorePrefixField(task, line, field);
        ReRegister(task, line);
    } else if (TaskIsBrowse(task)) {
        SessMsg(sess, "CHAR15", "In BROWSE, no modify allowed");
        return;
    } else {
        CharDeleteChars(task, line, TaskGetCursorDataCol(task), 1);
    }
    InvalidateCursorRow(task);
}

void CharBackspaceKey(TaskRec *task)
{
    if (TaskHasSelection(task)) {
        CharDeleteKey(task);
        return;
    }
    if (TaskGetCursorCol(task) <= 1)
        return;
    CursorLeft(task, CURSOR_SEL_NONE);
    CharDeleteKey(task);
}

void CharTab(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    if (line && LineGetType(line) == LINE_TOF) {
        CursorDown(task, CURSOR_SEL_NONE);
        TaskSetCursorCol(task, 1);
    } else if (line && LineGetType(line) == LINE_BOF) {
        CursorDown(task, CURSOR_SEL_NONE); // from the Bottom of Data to the command field
    } else if (InData(task)) {
        CursorDown(task, CURSOR_SEL_NONE);
        if (TaskGetCursorRow(task) > 0)
            TaskSetCursorCol(task, 1);
    } else {
        TaskSetCursorCol(task, FirstDataCol(task));
    }
}

void CharBackTab(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    int32_t col = TaskGetCursorCol(task);
    if (line && LineGetType(line) == LINE_TOF) {
        CursorUp(task, CURSOR_SEL_NONE);
    } else if (col > FirstDataCol(task)) {
        TaskSetCursorCol(task, FirstDataCol(task));
    } else if (col > 1) {
        TaskSetCursorCol(task, 1);
    } else {
        CursorUp(task, CURSOR_SEL_NONE);
        if (TaskGetCursorRow(task) > 0)
            TaskSetCursorCol(task, FirstDataCol(task));
    }
}

void CharHomeKey(TaskRec *task)
{
    if (TaskGetLeftCol(task) > 0) {
        TaskSetLeftCol(task, TaskGetProfOffset(task));
        Refresh(task);
    }
    TaskSetCursorCol(task, FirstDataCol(task));
}

void CharEndKey(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        return;
    if (TaskGetCursorCol(task) < TaskGetLcmdCols(task)) {
        TaskSetCursorCol(task, TaskGetLcmdCols(task));
        return;
    }
    int32_t end = LastNonBlank(task, line);
    if (end == 0) {
        TaskSetLeftCol(task, TaskGetProfOffset(task));
        TaskSetCursorCol(task, FirstDataCol(task));
        Refresh(task);
        return;
    }
    int32_t target = end + 1 > TaskGetMaxRecLen(task) ? TaskGetMaxRecLen(task) : end + 1;
    GoToDataCol(task, target);
}

void CharEnterKey(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    bool noScroll = std::strcmp(VarStoreGet(sess, "ZENTERSCROLL"), "FALSE") == 0;
    if (noScroll && TaskGetCursorRow(task) >= TaskFrameRows(task)) {
        TaskSetCursorRow(task, 0);
        TaskSetCursorCol(task, 0);
        return;
    }
    CursorDown(task, CURSOR_SEL_NONE);
    if (TaskGetCursorRow(task) > 0)
        TaskSetCursorCol(task, 1);
}

void CharEnterNextLine(TaskRec *task)
{
    if (EditEnterProcess(task) != 0)
        return;
    if (!InData(task))
        return;
    for (int guard = 0; guard < 400; guard++) {
        int32_t before = TaskGetCursorRow(task);
        LineRec *beforeTop = TaskGetTopLine(task);
        CursorDown(task, CURSOR_SEL_NONE);
        LineRec *line = TaskGetCursorLine(task);
        if (!line || (before == TaskGetCursorRow(task) && beforeTop == TaskGetTopLine(task)))
            return;
        int32_t t = LineGetType(line);
        if (t == LINE_TEXT || t == LINE_BOF)
            break;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT) {
        TaskSetCursorCol(task, FirstDataCol(task));
        return;
    }
    const char *t = LineGetText(line);
    int32_t n = LineGetLength(line);
    int32_t first = 0;
    while (first < n && t[first] == TaskBlankChar(task))
        first++;
    if (first >= n || first < TaskGetLeftCol(task))
        TaskCursorAutoIndent(task);
    else
        GoToDataCol(task, first + 1);
}

void CharCtrlKey(SessionRec *sess, int code)
{
    TaskRec *task = SessGetCurTask(sess);
    std::string cmd = KeymapGetCtrlCmd(sess, task ? TaskGetCmdWnd(task) : nullptr, code);
    if (cmd.empty())
        return;
    if (task && TaskHasLineCmds(task))
        LcmdProcessAll(task);
    EpcmdDispatch(sess, cmd.c_str());
    task = SessGetCurTask(sess);
    if (!task)
        return;
    CursorApplyScreenFlags(task);
}
