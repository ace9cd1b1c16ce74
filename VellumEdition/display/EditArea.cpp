// The edit area's window procedure: keys, characters, Enter styles, mouse, wheel and scroll bars.
#include "display/EditArea.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/CharKey.h"
#include "commands/CmdStubs.h"
#include "commands/Cursor.h"
#include "commands/Keymap.h"
#include "core/Charset.h"
#include "core/CmdHist.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Paint.h"
#include "display/WmCmd.h"
#include "platform/PlatDraw.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

// Size of the buffer the command field is read into, terminator included, so FieldText yields 255
// characters at most.
constexpr int kFieldMax = 256;

// Keys that post an identifier to the edit area: plain, with Shift, with Ctrl.
struct KeyPost {
    uint32_t vk;
    uint32_t id;
    uint32_t shiftId; // 0: as plain
    uint32_t ctrlId;  // 0: as plain
    // Sent with the plain and Shift forms; the Ctrl form goes without it. For the page identifiers
    // 0 is also what a click in the scroll bar sends, while its arrows send 1.
    intptr_t param;
    bool ctrlRunsNow; // the Ctrl form runs at once instead of being posted
};

// PostKey takes the first row whose vk matches, so a key needs one row only. Ctrl+Delete posts
// ID_DELEOL, Ctrl+PageUp runs ID_TOP at once, and Shift+PageUp acts as plain PageUp because its
// shiftId is 0.
const KeyPost kKeyPosts[] = {
    {VK_BACK, ID_BACKSPACE, 0, 0, 0, false},
    {VK_TAB, ID_TAB, ID_BACKTAB, 0, 0, false},
    {VK_END, ID_END_KEY, 0, 0, 0, false},
    {VK_LEFT, ID_CURSOR_LEFT, 0, 0, 0, false},
    {VK_UP, ID_CURSOR_UP, 0, 0, 0, false},
    {VK_RIGHT, ID_CURSOR_RIGHT, 0, 0, 0, false},
    {VK_DOWN, ID_CURSOR_DOWN, 0, 0, 0, false},
    {VK_DELETE, ID_DELETE_KEY, 0, ID_DELEOL, 0, false},
    {VK_PRIOR, ID_PAGEUP, 0, ID_TOP, 0, true},
    {VK_NEXT, ID_PAGEDOWN, 0, ID_BOTTOM, 0, true},
};

// A null or empty setting gives '\0', which equals none of the letters it is compared with, so an
// unset key does nothing.
char FirstLetter(const char *s) { return s && *s ? *s : '\0'; }

bool WindowsStyle(SessionRec *sess) { return FirstLetter(SessGetEnterStyle(sess)) == 'W'; }
// The letter is matched against E (main Enter), N (keypad Enter) and C (Ctrl+Enter) in OnEnter,
// and against R (right Ctrl) in OnKeyUp.
char ExecuteKey(SessionRec *sess) { return FirstLetter(SessGetEnter3270Key(sess)); }
char NewLineKey(SessionRec *sess) { return FirstLetter(SessGetEnterCrKey(sess)); }

// Right Ctrl can arrive as its own key code or as the general Ctrl code with the extended-key
// flag; both count.
bool IsRightCtrl(uintptr_t vk, intptr_t keyData)
{
    return vk == VK_RCONTROL || (vk == VK_CONTROL && PlatKeyIsExtended(keyData));
}

// The identifier comes back through the WM_COMMAND case of EditWndProc, after the current message
// has been handled.
void Post(PlatWnd *wnd, uint32_t id, intptr_t param = 0)
{
    PlatPostMessage(wnd, WM_COMMAND, id, param);
}

std::string FieldText(TaskRec *task)
{
    char buf[kFieldMax];
    PlatGetWindowText(TaskGetCmdWnd(task), buf, sizeof buf);
    return buf;
}

void ClearShortMsg(SessionRec *sess, TaskRec *task)
{
    if (!SessIsShortMsgShown(sess))
        return;
    SessSetShortMsgShown(sess, 0);
    PlatSetWindowText(TaskGetMsgWnd(task), "");
}

// Runs the command field's text as typed (Enter as the execute key).
void Execute(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    std::string text = FieldText(task);
    // A text starting with '&' stays in the field and out of the history, so the next Enter can
    // run it again. "&LOCATE 5" stays as typed while "LOCATE 5" runs, because TaskRunCommandText
    // drops the '&'.
    if (text.empty() || text[0] != '&')
        CmdHistAdd(sess, text.c_str());
    // Cleared before the command runs, so a text the command itself puts into the field is not
    // wiped. The local copy keeps the command alive.
    if (!text.empty() && text[0] != '&')
        PlatSetWindowText(TaskGetCmdWnd(task), "");
    TaskRunCommandText(TaskGetCmdWnd(task), task, text.c_str());
}

// In Windows style Enter makes a new line only when nothing waits to be executed: an empty field,
// no line commands and no auto-insert line. In the other style the two key settings decide.
void OnEnter(PlatWnd *wnd, SessionRec *sess, TaskRec *task, intptr_t keyData)
{
    if (WindowsStyle(sess)) {
        if (FieldText(task).empty() && !TaskHasLineCmds(task) && !TaskGetAutoInsLine(task, 0)) {
            ClearShortMsg(sess, task);
            Post(wnd, ID_NEWLINE);
        } else {
            Execute(task);
        }
        return;
    }
    char exec = ExecuteKey(sess), newline = NewLineKey(sess);
    // Ctrl is tested first, so Ctrl with the keypad Enter counts as C, not N.
    char key = PlatIsKeyDown(VK_CONTROL) ? 'C' : PlatKeyIsExtended(keyData) ? 'N' : 'E';
    // Execute wins when both settings name the same key. A new-line key of E also accepts the
    // keypad Enter: with execute on R and new line on E, the keypad gives N and still posts
    // ID_NEWLINE.
    if (exec == key)
        Execute(task);
    else if (newline == key || (key == 'N' && newline == 'E'))
        Post(wnd, ID_NEWLINE);
}

void ToggleInsert(PlatWnd *wnd, SessionRec *sess)
{
    // The old caret goes first and the new one is made last, because CaretCreate picks its width
    // from the insert mode set in between.
    PlatHideCaret(wnd);
    PlatDestroyCaret();
    int on = !SessIsInsertMode(sess);
    SessSetInsertMode(sess, on);
    VarStorePut(sess, "ZINSERT", on ? "TRUE" : "FALSE");
    CaretCreate(wnd, sess);
}

void OnHome(PlatWnd *wnd, SessionRec *sess, TaskRec *task)
{
    int32_t col = TaskGetCursorCol(task), row = TaskGetCursorRow(task);
    if (PlatIsKeyDown(VK_SHIFT)) {
        // The middle of the cursor's cell: column 3 with 8-pixel characters gives 2 * 8 + 4 = 20.
        // OnRButtonDown may turn the point back into a cell, and the middle stays clear of the
        // cell borders.
        int x = (col - 1) * SessGetEditCharWidth(sess) + SessGetEditCharWidth(sess) / 2;
        int y = (row - 1) * SessGetRowHeight(sess) + SessGetRowHeight(sess) / 2;
        PlatPostMessage(wnd, WM_RBUTTONDOWN, MK_RBUTTON, PlatMakeLParam(x, y));
        return;
    }
    LineRec *line = TaskGetCursorLine(task);
    bool data = line && LineGetType(line) == LINE_TEXT;
    // Remembers where the cursor was before the focus moves to the command field. The record is 0
    // when the cursor is not on a text line, and the column is also 0 when it stands in the line
    // command prefix.
    TaskSetHomeRecNum(task, data ? LineGetRecNum(line) : 0);
    TaskSetHomeDataCol(task, data && col > TaskGetLcmdCols(task) ? TaskGetCursorDataCol(task) : 0);
    PlatSetFocus(TaskGetCmdWnd(task));
}

bool PostKey(PlatWnd *wnd, SessionRec *sess, uintptr_t vk)
{
    for (const KeyPost &k : kKeyPosts) {
        if (k.vk != vk)
            continue;
        // A modifier without an identifier of its own falls through to the next test:
        // Ctrl+Shift+Tab has no ctrlId and so posts ID_BACKTAB.
        if (PlatIsKeyDown(VK_CONTROL) && k.ctrlId) {
            if (k.ctrlRunsNow)
                WmCmdDispatch(sess, k.ctrlId, 0);
            else
                Post(wnd, k.ctrlId);
        } else if (PlatIsKeyDown(VK_SHIFT) && k.shiftId) {
            Post(wnd, k.shiftId, k.param);
        } else {
            Post(wnd, k.id, k.param);
        }
        // True stops OnKeyDown from looking at the key again, whichever form was sent.
        return true;
    }
    return false;
}

intptr_t OnKeyDown(PlatWnd *wnd, SessionRec *sess, TaskRec *task, uintptr_t vk, intptr_t keyData)
{
    // Pressing right Ctrl only sets a flag. Any other key down clears it, so OnKeyUp acts only
    // when right Ctrl was pressed and released with no key between, and Ctrl combinations do not
    // trigger it.
    if (!WindowsStyle(sess) && IsRightCtrl(vk, keyData)) {
        SessSetEditRightCtrlAlone(sess, 1);
        return 0;
    }
    SessSetEditRightCtrlAlone(sess, 0);
    // PostKey runs inside this condition: a key it has handled ends here, as does a code outside
    // the Backspace to F12 range.
    if (vk < VK_BACK || vk > VK_F12 || PostKey(wnd, sess, vk))
        return 0;
    if (vk == VK_INSERT)
        ToggleInsert(wnd, sess);
    else if (vk >= VK_F1 && vk <= VK_F12)
        PfKeyDown(wnd, (uint32_t)vk);
    else if (vk == VK_HOME)
        OnHome(wnd, sess, task);
    else if (vk == VK_RETURN)
        OnEnter(wnd, sess, task, keyData);
    return 0;
}

// The release of right Ctrl does the work, since only then is it known that no other key was
// combined with it. Execute is tested before new line, as in OnEnter.
intptr_t OnKeyUp(PlatWnd *wnd, SessionRec *sess, TaskRec *task, uintptr_t vk, intptr_t keyData)
{
    if (!IsRightCtrl(vk, keyData) || !SessIsEditRightCtrlAlone(sess))
        return PlatDefWindowProc(wnd, WM_KEYUP, vk, keyData);
    SessSetEditRightCtrlAlone(sess, 0);
    if (ExecuteKey(sess) == 'R')
        Execute(task);
    else if (NewLineKey(sess) == 'R')
        Post(wnd, ID_NEWLINE);
    return 0;
}

void AfterEdit(SessionRec *sess, TaskRec *task)
{
    // The typed character may have led to the task's end, so the pointer is used only while the
    // session still lists the task.
    if (!SessHasTask(sess, task))
        return;
    CursorApplyScreenFlags(task);
}

intptr_t OnChar(SessionRec *sess, TaskRec *task, uintptr_t ch)
{
    // These are the Ctrl+letter codes, 1 for Ctrl+A to 26 for Ctrl+Z. Codes 8, 9, 10 and 13 are
    // left out because Backspace, Tab and Enter also produce them and are handled as key downs;
    // they are dropped by the next test.
    if ((ch >= 1 && ch <= 7) || ch == 11 || ch == 12 || (ch >= 14 && ch <= 26)) {
        CharCtrlKey(sess, (int)ch);
        return 0;
    }
    if (ch < 32 || ch > 255)
        return 0;
    char c = (char)ch;
    // Only codes from 128 up differ between the two character sets. The single byte is converted
    // in place.
    if (SessIsIbmpcInput(sess) && ch >= 128)
        CharsetIso8859ToIbmpc(sess, &c, &c, 1);
    // The cast keeps high codes positive: 233 held in a signed char is -23 and would reach
    // CharTyped as that.
    CharTyped(task, (unsigned char)c);
    AfterEdit(sess, task);
    // Typing moves the cursor: the caret, scroll bars and status line follow.
    if (SessHasTask(sess, task))
        CursorUpdateScrollCaret(task);
    return 0;
}

intptr_t OnSysKeyDown(PlatWnd *wnd, uintptr_t vk, intptr_t keyData)
{
    // A result of 0 means the key was handled. Alt key assignments come before function keys, and
    // what neither takes gets the default handling.
    if (KeymapHandleAltKey(wnd, (uint32_t)vk, keyData) == 0)
        return 0;
    if (PfKeySysKeyDown(wnd, (uint32_t)vk, keyData) == 0)
        return 0;
    return PlatDefWindowProc(wnd, WM_SYSKEYDOWN, vk, keyData);
}

// Horizontal thumb: the left column follows; the cursor keeps its data column when it still shows.
void TrackHorizontal(PlatWnd *wnd, SessionRec *sess, TaskRec *task, int p)
{
    int32_t left = TaskPercentOfLrecl(task, p) - 1;
    // Many positions of a dragged thumb give the same left column; those need no repaint.
    if (left == TaskGetLeftCol(task))
        return;
    int32_t prefix = TaskGetLcmdCols(task);
    // Data column and area are read before the left column changes, because the screen position of
    // a data column depends on it.
    int32_t dataCol = TaskGetCursorDataCol(task);
    bool inData = TaskIsCursorInData(task);
    TaskSetLeftCol(task, left);
    TaskSetFocusMode(task, 3);
    PlatSetFocus(wnd);
    if (inData) {
        int32_t cols = SessGetScreenCols(sess);
        int32_t col = TaskScreenColFromDataCol(task, dataCol);
        // A column scrolled out of view is brought to the nearest visible one. With a prefix of 8
        // and 80 screen columns, 3 becomes 9 and 95 becomes 80.
        if (col <= prefix)
            col = prefix + 1;
        else if (col > cols)
            col = cols;
        TaskSetCursorCol(task, col);
    } else {
        TaskSetCursorCol(task, 1);
    }
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
    TaskRepaintFieldbar(task);
    // Dispatched at once instead of posted, so the text follows the thumb while it is being
    // dragged.
    WmCmdDispatch(sess, ID_REFRESH, 0);
}

intptr_t OnHScroll(PlatWnd *wnd, SessionRec *sess, TaskRec *task, uintptr_t wParam)
{
    // The low word holds the scroll code, the high word the thumb position. The parameter 1 tells
    // an arrow click from a click in the bar, which sends 0.
    switch (wParam & 0xFFFF) {
    case SB_LINELEFT: Post(wnd, ID_PAGELEFT, 1); break;
    case SB_LINERIGHT: Post(wnd, ID_PAGERIGHT, 1); break;
    case SB_PAGELEFT: Post(wnd, ID_PAGELEFT, 0); break;
    case SB_PAGERIGHT: Post(wnd, ID_PAGERIGHT, 0); break;
    case SB_THUMBTRACK: TrackHorizontal(wnd, sess, task, (int)((wParam >> 16) & 0xFFFF)); break;
    default: break;
    }
    return 0;
}

intptr_t OnVScroll(PlatWnd *wnd, SessionRec *sess, TaskRec *task, uintptr_t wParam)
{
    switch (wParam & 0xFFFF) {
    case SB_LINEUP: Post(wnd, ID_PAGEUP, 1); break;
    case SB_LINEDOWN: Post(wnd, ID_PAGEDOWN, 1); break;
    case SB_PAGEUP: Post(wnd, ID_PAGEUP, 0); break;
    case SB_PAGEDOWN: Post(wnd, ID_PAGEDOWN, 0); break;
    case SB_THUMBTRACK:
        LineGotoVisibleNum(task, TaskPercentToLines(task, (int32_t)((wParam >> 16) & 0xFFFF)));
        TaskSetRepaint(task, 1);
        TaskSetRefresh(task, 1);
        WmCmdDispatch(sess, ID_REFRESH, 0);
        break;
    default: break;
    }
    return 0;
}

// The remembered point is what the drag functions compare the next mouse position with to find the
// direction of movement.
void Remember(TaskRec *task, intptr_t lParam)
{
    TaskSetMouseX(task, PlatLoWord(lParam));
    TaskSetMouseY(task, PlatHiWord(lParam));
}

// ---- Drag selection and auto-scroll ----

constexpr uintptr_t kDragTimer = 1; // timer of the edit area that repeats an automatic drag step

void StopDragTimer(PlatWnd *wnd, TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    if (SessIsDragTimerOn(sess))
        PlatKillTimer(wnd, kDragTimer);
    SessSetDragTimerOn(sess, 0);
}

int32_t CursorLineType(TaskRec *task)
{
    LineRec *line = TaskGetRowLine(task, TaskGetCursorRow(task));
    // LINE_NONE for a row without a line matches neither LINE_TOF nor LINE_BOF, so the end checks
    // of the drag do not stop on it.
    return line ? LineGetType(line) : LINE_NONE;
}

// The data column under the cursor for dragging: 0 at least (the prefix area).
int32_t DragDataCol(TaskRec *task)
{
    int32_t col = TaskDataColFromScreenCol(task, TaskGetCursorCol(task));
    return col < 0 ? 0 : col;
}

bool CursorInData(TaskRec *task) { return TaskIsCursorInData(task); }

// Asked anew on each drag step, so pressing Ctrl during a drag switches to a block. Without Ctrl
// the cursor's area decides: stream in the data, whole lines in the prefix.
int DragMode(TaskRec *task)
{
    if (PlatIsKeyDown(VK_CONTROL))
        return CURSOR_SEL_BLOCK;
    return CursorInData(task) ? CURSOR_SEL_STREAM : CURSOR_SEL_LINES;
}

// Steps the cursor right or left toward screen column target, staying in the data area.
void StepColumnsTo(TaskRec *task, int32_t target, int mode)
{
    // One column past the longest record, so a selection can include the last character: with a
    // length of 80 the cursor may reach 81.
    int32_t limit = TaskGetMaxRecLen(task) + 1;
    while (TaskGetCursorCol(task) < target && DragDataCol(task) < limit) {
        // The sum of cursor and left column changes whether a step moves the cursor or scrolls the
        // text. If it stays the same the step had no effect, and the loop must end or it would run
        // forever.
        int32_t before = TaskGetCursorCol(task) + TaskGetLeftCol(task);
        CursorRight(task, mode);
        if (TaskGetCursorCol(task) + TaskGetLeftCol(task) == before)
            break;
    }
    // Stops at the first column behind the prefix, so dragging left does not turn a stream
    // selection into a line selection.
    while (TaskGetCursorCol(task) > target && TaskGetCursorCol(task) > TaskGetLcmdCols(task) + 1) {
        int32_t before = TaskGetCursorCol(task) + TaskGetLeftCol(task);
        CursorLeft(task, mode);
        if (TaskGetCursorCol(task) + TaskGetLeftCol(task) == before)
            break;
    }
}

void StepRowsTo(TaskRec *task, int32_t target, int mode)
{
    while (TaskGetCursorRow(task) < target && CursorLineType(task) != LINE_BOF) {
        // Only the row is compared, so a step that scrolls without moving the cursor's row ends
        // the loop too. Repeated scrolling is the job of DragVertical.
        int32_t before = TaskGetCursorRow(task);
        CursorDown(task, mode);
        if (TaskGetCursorRow(task) == before)
            break;
    }
    while (TaskGetCursorRow(task) > target && CursorLineType(task) != LINE_TOF) {
        int32_t before = TaskGetCursorRow(task);
        CursorUp(task, mode);
        if (TaskGetCursorRow(task) == before)
            break;
    }
}

// One automatic step at the right edge; true when it was made.
bool DragHorizontal(TaskRec *task, int32_t *x, int32_t w, int32_t areaW, int mode)
{
    if (!CursorInData(task))
        return false;
    // The band is the right half of the last cell: with a width of 8 and an area of 640 it is 637
    // to 640. x is then set to 637, its first pixel, so the timer's next step with the saved point
    // falls in the band again.
    if (*x > areaW - w / 2) {
        CursorRight(task, mode);
        *x = areaW - w / 2 + 1;
        return true;
    }
    // Rounds up to a column counted from 1: x = 17 with a width of 8 gives 24 / 8 = 3. The
    // remembered x becomes that cell's right edge, 24, and a later move within the cell gives the
    // same target and no step.
    int32_t target = (*x + w - 1) / w;
    if (*x > TaskGetMouseX(task) || (*x < TaskGetMouseX(task) && DragDataCol(task) >= 2)) {
        StepColumnsTo(task, target, mode);
        TaskSetMouseX(task, target * w);
    }
    return false;
}

// One automatic step in the top or bottom band; true when it was made.
bool DragVertical(TaskRec *task, int32_t *y, int32_t h, int32_t areaH, int mode)
{
    if (*y > areaH - h / 2) {
        if (CursorLineType(task) == LINE_BOF)
            return false;
        LineRec *before = TaskGetRowLine(task, TaskGetCursorRow(task));
        int32_t row = TaskGetCursorRow(task);
        CursorDown(task, mode);
        *y = areaH - h / 2 + 1;
        // At the bottom of the screen a step scrolls: the row stays but shows another line. Either
        // change counts as a step; neither means there is nothing left to repeat.
        return TaskGetCursorRow(task) != row || TaskGetRowLine(task, TaskGetCursorRow(task)) != before;
    }
    if (*y < h / 2) {
        if (CursorLineType(task) == LINE_TOF)
            return false;
        // y is put back just inside the top band, 7 for a row height of 16, but never below 1,
        // because MouseDragScroll ignores smaller values.
        CursorUp(task, mode);
        *y = h / 2 - 1 < 1 ? 1 : h / 2 - 1;
        return true;
    }
    return false;
}

void FollowRows(TaskRec *task, int32_t y, int32_t h, int mode)
{
    if (y == TaskGetMouseY(task))
        return;
    // Rounds up as for columns: y = 33 with a height of 16 gives row 3, and 48 is remembered.
    int32_t target = (y + h - 1) / h;
    StepRowsTo(task, target, mode);
    TaskSetMouseY(task, target * h);
}

// Shows the step at once and runs the next one from the timer, so the mouse and
// the button release are handled between steps.
void ScheduleDragStep(PlatWnd *wnd, TaskRec *task, int32_t x, int32_t y)
{
    // The repaint flag is cleared because the rows are invalidated here and painted at once by
    // PlatUpdateWindow.
    TaskInvalidateRows(task, 1, SessGetScreenRows(TaskGetSession(task)), 0);
    TaskSetRepaint(task, 0);
    CursorUpdateScrollCaret(task);
    PlatUpdateWindow(wnd);
    SessionRec *sess = TaskGetSession(task);
    // A timer message carries no mouse position, so the point is kept in the session for OnTimer.
    // The flag is set only when the timer was really made.
    SessSetDragPoint(sess, x, y);
    SessSetDragTimerOn(sess, PlatSetTimer(wnd, kDragTimer, MouseDragPauseMs(sess)) != 0);
}

intptr_t OnTimer(PlatWnd *wnd, TaskRec *task, uintptr_t wParam)
{
    if (wParam != kDragTimer)
        return PlatDefWindowProc(wnd, WM_TIMER, wParam, 0);
    // Read before StopDragTimer clears it. A timer message still queued after the drag was stopped
    // finds the flag off and makes no step.
    bool wasOn = SessIsDragTimerOn(TaskGetSession(task));
    // Each timer serves one step; MouseDragScroll starts the next one if the drag is still in an
    // edge band.
    StopDragTimer(wnd, task);
    int32_t x, y;
    SessGetDragPoint(TaskGetSession(task), &x, &y);
    if (wasOn && TaskIsLeftButtonHeld(task))
        MouseDragScroll(wnd, task, x, y);
    return 0;
}

intptr_t OnMouseMove(PlatWnd *wnd, SessionRec *sess, TaskRec *task, intptr_t lParam)
{
    // A real mouse move replaces the waiting automatic step, which would use the old point.
    StopDragTimer(wnd, task);
    if (!TaskIsLeftButtonHeld(task) || !EditRowInData(task, PlatHiWord(lParam)))
        return 0;
    if (TaskIsHexView(task)) {
        // SessFirstTime limits the message, which would otherwise come with every mouse move of
        // the drag.
        if (SessFirstTime(sess, SESS_ONCE_SELECT_HEX))
            SessMsg(sess, "PROCEDIT10", "Selection is not allowed in HEX view.");
    } else if (TaskHasLineCmds(task)) {
        if (SessFirstTime(sess, SESS_ONCE_SELECT_LCMDS))
            SessMsg(sess, "PROCEDIT5", "Selection is not allowed when unprocessed line commands are present.");
    } else {
        PlatSetPointer(wnd, PLAT_POINTER_IBEAM);
        MouseDragScroll(wnd, task, PlatLoWord(lParam), PlatHiWord(lParam));
        CursorUpdateScrollCaret(task);
    }
    return 0;
}

intptr_t OnLButtonDown(PlatWnd *wnd, SessionRec *sess, TaskRec *task, intptr_t lParam)
{
    if (!EditRowInData(task, PlatHiWord(lParam)))
        return 0;
    PlatSetPointer(wnd, PLAT_POINTER_IBEAM);
    if (!TaskIsHexView(task)) {
        // Shift+click extends the selection from the cursor to the point, so it must run before
        // CursorFromPoint moves the cursor. A plain click drops the selection.
        if (PlatIsKeyDown(VK_SHIFT) && CursorInData(task) && TaskGetRowLine(task, TaskGetCursorRow(task))) {
            MouseDragScroll(wnd, task, PlatLoWord(lParam), PlatHiWord(lParam));
        } else if (TaskHasSelection(task)) {
            SelectClear(task);
            TaskInvalidateRows(task, 1, SessGetScreenRows(sess), 0);
        }
    }
    // Set after the Shift+click above: with the button not yet marked as held, a click in an edge
    // band starts no timer.
    TaskSetLeftButtonHeld(task, 1);
    Remember(task, lParam);
    CursorFromPoint(sess, task, PlatLoWord(lParam), PlatHiWord(lParam));
    CursorUpdateScrollCaret(task);
    PlatSetFocus(wnd);
    return 0;
}

intptr_t OnLButtonUp(PlatWnd *wnd, TaskRec *task, intptr_t lParam)
{
    PlatSetPointer(wnd, PLAT_POINTER_ARROW);
    StopDragTimer(wnd, task);
    if (TaskIsLeftButtonHeld(task)) {
        TaskSetLeftButtonHeld(task, 0);
        if (EditRowInData(task, PlatHiWord(lParam)))
            Remember(task, lParam);
    }
    return 0;
}

intptr_t OnDoubleClick(SessionRec *sess, TaskRec *task)
{
    // Only the exact text "TRUE" hands the double click to ID_DBLCLICK; otherwise the word is
    // selected, except in hex view.
    if (std::strcmp(VarStoreGet(sess, "ZDBLCLICKMACRO"), "TRUE") == 0)
        WmCmdDispatch(sess, ID_DBLCLICK, 0);
    else if (!TaskIsHexView(task))
        SelectWord(task);
    CursorApplyScreenFlags(task);
    return 0;
}

intptr_t OnRButtonDown(PlatWnd *wnd, SessionRec *sess, TaskRec *task, intptr_t lParam)
{
    // With a selection the cursor stays where it is, so the menu opens on the selection as it
    // stands.
    if (!TaskHasSelection(task)) {
        CursorFromPoint(sess, task, PlatLoWord(lParam), PlatHiWord(lParam));
        CursorUpdateScrollCaret(task);
    }
    PlatMenuTrackPopup(SessGetPopupMenu(sess), wnd, PlatLoWord(lParam), PlatHiWord(lParam));
    return 0;
}

intptr_t OnWheel(PlatWnd *wnd, uintptr_t wParam)
{
    // The high word is signed: 0xFF88 is -120, one notch down. Each full 120 posts one step with
    // parameter 1, as a scroll bar arrow does, so 240 gives two.
    int delta = (int)(int16_t)((wParam >> 16) & 0xFFFF);
    int notches = std::abs(delta) / 120;
    for (int i = 0; i < notches; i++)
        Post(wnd, delta > 0 ? ID_PAGEUP : ID_PAGEDOWN, 1);
    return 0;
}

intptr_t OnSetFocus(PlatWnd *wnd, SessionRec *sess, TaskRec *task)
{
    TaskSetFocusMode(task, 3);
    // The caret must exist before CursorUpdateScrollCaret can place it; OnKillFocus destroyed the
    // last one.
    CaretCreate(wnd, sess);
    CursorUpdateScrollCaret(task);
    return 0;
}

intptr_t OnKillFocus(PlatWnd *wnd, TaskRec *task)
{
    // The button may be released over another window, whose message would not come here, so losing
    // the focus ends the drag.
    TaskSetLeftButtonHeld(task, 0);
    StopDragTimer(wnd, task);
    PlatHideCaret(wnd);
    PlatDestroyCaret();
    return 0;
}

// Without a task to show, the area is plain white.
intptr_t PaintEmpty(PlatWnd *wnd)
{
    // Begin and end of painting are needed even without text: they mark the area as painted, or
    // WM_PAINT would keep coming.
    PlatPaintStruct ps;
    PlatDC *dc = PlatBeginPaint(wnd, &ps);
    if (dc) {
        int w = 0, h = 0;
        PlatGetClientSize(wnd, &w, &h);
        PlatFillSolid(dc, 0, 0, w, h, PlatRgb(255, 255, 255));
        PlatEndPaint(wnd, &ps);
    }
    return 0;
}

intptr_t OnPaint(PlatWnd *wnd, SessionRec *sess, TaskRec *task)
{
    if (!task || !TaskGetFirstLine(task))
        return PaintEmpty(wnd);
    EditPaint(sess, task);
    return 0;
}

} // namespace

intptr_t EditWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    TaskRec *task = sess ? SessGetCurTask(sess) : nullptr;
    // Painting comes before the task check, so the area is also drawn when there is no session or
    // task. All other messages then get the default handling.
    if (msg == WM_PAINT)
        return OnPaint(wnd, sess, task);
    if (!task)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_KEYDOWN: return OnKeyDown(wnd, sess, task, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(wnd, sess, task, wParam, lParam);
    case WM_CHAR: return OnChar(sess, task, wParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(wnd, wParam, lParam);
    case WM_COMMAND: return WmCmdDispatch(sess, (uint32_t)(wParam & 0xFFFF), lParam);
    case WM_SETFOCUS: return OnSetFocus(wnd, sess, task);
    case WM_KILLFOCUS: return OnKillFocus(wnd, task);
    case WM_HSCROLL: return OnHScroll(wnd, sess, task, wParam);
    case WM_VSCROLL: return OnVScroll(wnd, sess, task, wParam);
    case WM_MOUSEMOVE: return OnMouseMove(wnd, sess, task, lParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(wnd, sess, task, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(wnd, task, lParam);
    case WM_LBUTTONDBLCLK: return OnDoubleClick(sess, task);
    case WM_RBUTTONDOWN: return OnRButtonDown(wnd, sess, task, lParam);
    case WM_MOUSEWHEEL: return OnWheel(wnd, wParam);
    case WM_TIMER: return OnTimer(wnd, task, wParam);
    default: return PlatDefWindowProc(wnd, msg, wParam, lParam);
    }
}

void TaskRunCommandText(PlatWnd *, TaskRec *task, const char *text)
{
    SessionRec *sess = TaskGetSession(task);
    ClearShortMsg(sess, task);
    if (!text || !*text) {
        // An empty command still posts ID_EXECUTE to the edit area.
        Post(TaskGetEditWnd(task), ID_EXECUTE);
        return;
    }
    // Dispatched directly because the message carries only a pointer to the text, which in Execute
    // belongs to a local string and would be gone when a posted message arrived.
    WmCmdDispatch(sess, ID_RUNTEXT, (intptr_t)(text[0] == '&' ? text + 1 : text));
}

void CaretCreate(PlatWnd *wnd, SessionRec *sess)
{
    const char *width = VarStoreGet(sess, SessIsInsertMode(sess) ? "ZCURSORWIDTH.INSERT" : "ZCURSORWIDTH.OVERTYPE");
    int w = SessGetEditCharWidth(sess);
    // With a character width of 8, "Narrow" gives 2 pixels, "Medium" 4, and any other value the
    // full 8.
    if (std::strcmp(width, "Narrow") == 0)
        w /= 4;
    else if (std::strcmp(width, "Medium") == 0)
        w /= 2;
    PlatCreateCaret(wnd, w, SessGetEditCharHeight(sess) - 2);
    PlatShowCaret(wnd);
}

int EditRowInData(TaskRec *task, int32_t y)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t rows = 0;
    // Counts the rows from the top that show a line. With 5 such rows of 16 pixels, y up to 80 is
    // in the data and 81 is below it.
    for (int32_t r = 1; r <= SessGetScreenRows(sess) && TaskGetRowLine(task, r); r++)
        rows = r;
    return y <= rows * SessGetRowHeight(sess) ? 1 : 0;
}

void MouseDragScroll(PlatWnd *wnd, TaskRec *task, int32_t x, int32_t y)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t w = SessGetEditCharWidth(sess), h = SessGetRowHeight(sess);
    int32_t areaW = w * SessGetScreenCols(sess), areaH = h * SessGetScreenRows(sess);
    int32_t type = CursorLineType(task);
    // Nothing to do when the mouse moves further up from the LINE_TOF line or further down from
    // the LINE_BOF line.
    if ((y < TaskGetMouseY(task) && type == LINE_TOF) || (y > TaskGetMouseY(task) && type == LINE_BOF))
        return;
    if (x < 1 || y < 1 || x > areaW || y > areaH || DragDataCol(task) > TaskGetMaxRecLen(task) + 1)
        return;
    int mode = DragMode(task);
    bool stepped = DragHorizontal(task, &x, w, areaW, mode);
    // DragVertical stands first in the expression so that it runs even after a horizontal step; in
    // a corner both directions advance together.
    stepped = DragVertical(task, &y, h, areaH, mode) || stepped;
    // In an edge band the timer carries the drag on from the adjusted point. Otherwise the cursor
    // simply follows the mouse to its row.
    if (stepped && TaskIsLeftButtonHeld(task)) {
        ScheduleDragStep(wnd, task, x, y);
        return;
    }
    FollowRows(task, y, h, mode);
    // A step that scrolled shows the new rows.
    if (TaskNeedsRepaint(task)) {
        TaskInvalidateRows(task, 1, SessGetScreenRows(sess), 0);
        TaskSetRepaint(task, 0);
    }
}

int MouseDragPauseMs(SessionRec *sess)
{
    const char *text = VarStoreGet(sess, "ZSCROLLSPEED");
    char *end = nullptr;
    long speed = std::strtol(text, &end, 10);
    // A value without a leading number counts as 5; "7x" is read as 7.
    if (!*text || end == text)
        speed = 5;
    // Limited to 0..9, then turned into a pause: 9 gives 0 ms, 5 gives 40 ms, 0 gives 90 ms.
    speed = speed < 0 ? 0 : speed > 9 ? 9 : speed;
    return (int)(9 - speed) * 10;
}
