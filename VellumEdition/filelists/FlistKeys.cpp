// File-list window procedures: the frame and list-area class, the command
// field, the "Command" label and the buttons. Scrolling and cursor moves run at
// once as file-list commands; what the user enters is posted to the main window.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CmdHist.h"
#include "core/Sess.h"
#include "filelists/Flist.h"
#include "platform/PlatControls.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

// Both pointers are looked up afresh for each window message, because nothing ties a window
// procedure to one session. A handler needs to test only fl: it can be set only when sess is set
// too.
struct Current {
    SessionRec *sess;
    FlistContext *fl;
};

Current Cur()
{
    SessionRec *sess = SessGetCurrent();
    return {sess, sess ? SessGetCurFlist(sess) : nullptr};
}

// A null or empty setting gives the null character, which matches none of the letters the key
// handlers compare with, so an unset option simply selects no action.
char FirstLetter(const char *s) { return s && *s ? *s : '\0'; }

bool InList(const FlistContext *fl, PlatWnd *wnd) { return wnd == fl->wnd[FW_LIST]; }

std::string FieldText(const FlistContext *fl) { return PlatGetWindowTextString(fl->wnd[FW_CMD]); }

// Posts a command text to the main window; the context keeps the last one.
void Post(SessionRec *sess, FlistContext *fl, const std::string &text)
{
    // The text is stored first, so the pointer handed on points into the context's buffer and not
    // into the caller's temporary string, which is gone once the caller returns.
    fl->cmdBuffer = text;
    PlatPostCommandText(SessGetMainWnd(sess), fl->cmdBuffer.c_str());
}

// Rows remain below the last visible row.
bool RowsBelow(const FlistContext *fl) { return fl->rowCount - fl->topRow + 1 > fl->visibleCount; }

// Does not check the range: callers pass a row within the visible rows. The fields must be set
// before the call, since FlistPlaceCaret reads the position from the context and does nothing if
// either value is below 1.
void PutCursor(SessionRec *sess, FlistContext *fl, int32_t row, int32_t col)
{
    fl->cursorRow = row;
    fl->cursorCol = col;
    FlistPlaceCaret(sess);
}

// The list area takes the focus with the cursor on row, column 1.
void EnterList(SessionRec *sess, FlistContext *fl, int32_t row)
{
    // FlistVisibleRows can give 0 when the list area is too low for a single row; the cursor then
    // still goes to row 1.
    fl->cursorRow = row < 1 ? 1 : row;
    fl->cursorCol = 1;
    PlatSetFocus(fl->wnd[FW_LIST]);
    FlistPlaceCaret(sess);
}

void LeaveList(FlistContext *fl)
{
    // Row and column 0 mean that the list has no cursor; FlistPlaceCaret leaves the caret alone in
    // that state.
    fl->cursorRow = fl->cursorCol = 0;
    PlatSetFocus(fl->wnd[FW_CMD]);
}

// With style W, Enter runs FlistEnter if there is field text or a pending item, and otherwise only
// moves the cursor down. With other styles two settings name the key that runs FlistEnter (k) and
// the key that moves down (c): C is Ctrl+Enter, N the keypad Enter, E the main Enter. With k = N
// and c = E, the keypad key runs it, the main key moves down and Ctrl+Enter does nothing.
void EnterKey(SessionRec *sess, FlistContext *fl, PlatWnd *wnd, intptr_t keyData)
{
    std::string text = FieldText(fl);
    if (FirstLetter(SessGetEnterStyle(sess)) == 'W') {
        if (!text.empty() || SListFirst(&fl->pending))
            FlistEnter(wnd);
        else
            FlistCursorDown(wnd);
        return;
    }
    char k = FirstLetter(SessGetEnter3270Key(sess)), c = FirstLetter(SessGetEnterCrKey(sess));
    // Ctrl is tested first, so Ctrl with the keypad Enter counts as Ctrl+Enter. In each branch k
    // is tested before c, so running wins when both settings name the same key.
    if (PlatIsKeyDown(VK_CONTROL)) {
        if (k == 'C')
            FlistEnter(wnd);
        else if (c == 'C')
            FlistCursorDown(wnd);
    } else if (KeyIsKeypadEnter(VK_RETURN, keyData)) {
        // For moving down, E covers the keypad key as well, unless k has claimed that key with N.
        if (k == 'N')
            FlistEnter(wnd);
        else if (c == 'N' || c == 'E')
            FlistCursorDown(wnd);
    } else {
        if (k == 'E')
            FlistEnter(wnd);
        else if (c == 'E')
            FlistCursorDown(wnd);
    }
}

// Page Up / Page Down: TOP / BOTTOM with Ctrl, else UP / DOWN by the field's number.
void Page(SessionRec *sess, FlistContext *fl, bool up)
{
    if (PlatIsKeyDown(VK_CONTROL)) {
        FlistExecPrimaryCmds(sess, up ? "TOP" : "BOTTOM");
        return;
    }
    std::string text = FieldText(fl);
    std::string cmd = up ? "UP" : "DOWN";
    if (!text.empty()) {
        // The field is emptied before the command runs, so the amount serves for one page only. A
        // field holding 5 gives "UP 5" or "DOWN 5"; the text is appended as typed, without a check
        // that it is a number.
        PlatSetWindowText(fl->wnd[FW_CMD], "");
        cmd += " " + text;
    }
    FlistExecPrimaryCmds(sess, cmd.c_str());
}

void LeftRight(SessionRec *sess, FlistContext *fl, bool left)
{
    int32_t visible = FlistVisibleRows(fl);
    // Left and Right move only among columns 1 to 3 of a visible row. At either edge, or with no
    // cursor in the rows, the key beeps and the position stays.
    bool inRows = fl->cursorRow >= 1 && fl->cursorRow <= visible;
    if (inRows && left && (fl->cursorCol == 2 || fl->cursorCol == 3))
        PutCursor(sess, fl, fl->cursorRow, fl->cursorCol - 1);
    else if (inRows && !left && (fl->cursorCol == 1 || fl->cursorCol == 2))
        PutCursor(sess, fl, fl->cursorRow, fl->cursorCol + 1);
    else
        SessBeep(sess);
}

// Up walks through the list and back to the command field: from outside it enters at the last
// visible row, then moves up, then scrolls, and leaves once the first row is reached with topRow
// 0. Unlike FlistCursorUp it keeps the column.
void UpKey(SessionRec *sess, FlistContext *fl, PlatWnd *wnd)
{
    if (!InList(fl, wnd)) {
        EnterList(sess, fl, FlistVisibleRows(fl));
    } else if (fl->cursorRow > 1) {
        PutCursor(sess, fl, fl->cursorRow - 1, fl->cursorCol);
    } else if (fl->topRow != 0) {
        // The command may change which file list is current, so fl is compared with the current
        // one before it is used again.
        FlistExecPrimaryCmds(sess, "UP 1");
        if (SessGetCurFlist(sess) == fl) // the cursor stays on the first row
            PutCursor(sess, fl, 1, fl->cursorCol > 0 ? fl->cursorCol : 1);
    } else {
        LeaveList(fl);
    }
}

void DownKey(SessionRec *sess, FlistContext *fl, PlatWnd *wnd)
{
    int32_t visible = FlistVisibleRows(fl);
    if (!InList(fl, wnd)) {
        EnterList(sess, fl, 1);
    } else if (fl->cursorRow < visible) {
        PutCursor(sess, fl, fl->cursorRow + 1, fl->cursorCol);
    } else if (RowsBelow(fl)) {
        // The column is saved before the command runs, because the scroll may alter the cursor
        // fields. The row count is also asked for again afterwards, as it depends on the new
        // topRow.
        const int32_t col = fl->cursorCol;
        FlistExecPrimaryCmds(sess, "DOWN 1");
        if (SessGetCurFlist(sess) == fl) // the cursor stays on the last row
            PutCursor(sess, fl, FlistVisibleRows(fl), col > 0 ? col : 1);
    } else {
        LeaveList(fl);
    }
}

void VerticalScroll(SessionRec *sess, FlistContext *fl, uintptr_t wParam)
{
    switch (wParam & 0xFFFF) {
    // A vertical bar sends the line and page codes of a horizontal one: left is up.
    case SB_LINELEFT: FlistExecPrimaryCmds(sess, "UP 1"); break;
    case SB_LINERIGHT: FlistExecPrimaryCmds(sess, "DOWN 1"); break;
    case SB_PAGELEFT: FlistExecPrimaryCmds(sess, "UP"); break;
    case SB_PAGERIGHT: FlistExecPrimaryCmds(sess, "DOWN"); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The high word of wParam is the thumb position, used here as a percentage of rowCount:
        // position 40 with 250 rows gives top row 100.
        int32_t p = (int32_t)((wParam >> 16) & 0xFFFF);
        int32_t top = fl->rowCount * p / 100;
        // Tracking sends many messages while the thumb is dragged; the list is painted only if the
        // top row really changes.
        if (top != fl->topRow) {
            fl->topRow = top;
            FlistPaint(sess, 1);
        }
        // The thumb stays where it was dragged, except that it snaps to 0 when the division gives
        // top row 0. With 20 rows, position 4 gives 80 / 100 = 0, so the thumb returns to the
        // start.
        PlatSetScrollPos(fl->wnd[FW_VSCROLL], top == 0 ? 0 : p);
        // After a thumb move the old cursor row would stand on a different entry, so the cursor is
        // dropped and the command field takes the focus.
        fl->cursorRow = fl->cursorCol = 0;
        PlatSetFocus(fl->wnd[FW_CMD]);
        break;
    }
    default: break;
    }
}

void HorizontalScroll(SessionRec *sess, FlistContext *fl, uintptr_t wParam)
{
    // Without a path extent there is nothing to shift, so the request ends here; SessFirstTime
    // decides whether the message is shown.
    if (fl->pathExtent == 0) {
        if (SessFirstTime(sess, SESS_ONCE_FLIST_HSCROLL))
            SessMsg(sess, "PROCFLIST05", "Horizontal scroll is only available when PATH field is present");
        return;
    }
    switch (wParam & 0xFFFF) {
    case SB_LINELEFT: FlistExecPrimaryCmds(sess, "LEFT 1"); break;
    case SB_LINERIGHT: FlistExecPrimaryCmds(sess, "RIGHT 1"); break;
    case SB_PAGELEFT: FlistExecPrimaryCmds(sess, "LEFT"); break;
    case SB_PAGERIGHT: FlistExecPrimaryCmds(sess, "RIGHT"); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        int32_t p = (int32_t)((wParam >> 16) & 0xFFFF);
        // The position is a percentage of the path extent: 50 with an extent of 80 gives offset
        // 40.
        fl->leftOffset = p * fl->pathExtent / 100;
        FlistPaint(sess, 1);
        // The widths come before the move, because FlistComputeFieldWidths also writes the heading
        // rectangles that FlistMoveHeaderWindows then applies.
        FlistComputeFieldWidths(sess);
        FlistMoveHeaderWindows(sess);
        FlistSetHScrollPos(sess);
        break;
    }
    default: break;
    }
}

// The sort key of a heading, or null for the blank headings.
const char *HeadingKey(const FlistContext *fl, PlatWnd *focus)
{
    // Only headings in this table can sort; the line-command and filler headings are left out. The
    // key strings must match the stored sortKey exactly, since FlistEnter compares them with
    // strcmp to choose the direction.
    static constexpr struct {
        int32_t wnd;
        const char *key;
    } kHeads[] = {{FW_HEAD_NAME, "NAME"}, {FW_HEAD_SIZE, "SIZE"},     {FW_HEAD_DATE, "DATE"},
                  {FW_HEAD_ATTR, "ATTR"}, {FW_HEAD_ACTION, "ACTION"}, {FW_HEAD_PATH, "PATH"}};
    for (const auto &h : kHeads)
        if (focus && focus == fl->wnd[h.wnd] && !PlatGetWindowTextString(focus).empty())
            return h.key;
    return nullptr;
}

intptr_t CallReplaced(FlistContext *fl, FlistSubclass which, PlatWnd *wnd, uint32_t msg, uintptr_t wParam,
                      intptr_t lParam)
{
    // If no procedure was stored for this kind of window, the message goes to the default
    // procedure instead of through a null pointer.
    WNDPROC proc = fl->replacedProc[which];
    return proc ? PlatCallWindowProc(proc, wnd, msg, wParam, lParam) : PlatDefWindowProc(wnd, msg, wParam, lParam);
}

// Ctrl+A .. Ctrl+Z other than C, H, I, J, M, V and X run their mapped command.
bool CtrlLetter(uintptr_t c)
{
    // WM_CHAR delivers Ctrl+A to Ctrl+Z as 1 to 26. The excluded codes are 3, 22 and 24 for the
    // clipboard keys, 8 for Backspace, and 9, 10 and 13 for Tab, line feed and Enter, which the
    // command field handles separately.
    return c >= 1 && c <= 26 && c != 3 && c != 8 && c != 9 && c != 10 && c != 13 && c != 22 && c != 24;
}

} // namespace

// The rows that can hold the cursor, which is less than a full window near the end of the list.
// With rowCount 10 and topRow 4, seven rows remain: the result is 7 if visibleCount is 20, and 5
// if it is 5.
int32_t FlistVisibleRows(const FlistContext *flist)
{
    int32_t rows = flist->rowCount - flist->topRow + 1;
    return rows < flist->visibleCount ? rows : flist->visibleCount;
}

void FlistWheel(SessionRec *sess, int delta)
{
    // One wheel notch is 120. A delta of -240 becomes "DOWN 2"; anything smaller than a notch
    // divides to 0 and runs nothing.
    int n = delta < 0 ? -delta / 120 : delta / 120;
    if (n < 1)
        return;
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "%s %d", delta < 0 ? "DOWN" : "UP", n);
    FlistExecPrimaryCmds(sess, cmd);
}

// Returns 0 when the key is used up and 1 when the caller must pass the message on. The return
// values for Left, Right and Delete outside the list are 1, so that the command field can still
// edit with them.
int FlistKeyDown(PlatWnd *wnd, uint32_t msg, uintptr_t vk, intptr_t keyData)
{
    (void)msg;
    auto [sess, fl] = Cur();
    if (!fl)
        return 1;
    // Right Ctrl acts on release, in FlistKeyUp, so the press is only remembered here. Style W
    // leaves the flag unset and with it the whole release action.
    if (FirstLetter(SessGetEnterStyle(sess)) != 'W' && KeyIsRightCtrl((uint32_t)vk, keyData)) {
        fl->rightCtrlDown = 1;
        return 0;
    }
    // Another key pressed before the release cancels the action; otherwise Right Ctrl with Page
    // Down would also run Enter when Ctrl is let go.
    fl->rightCtrlDown = 0;
    bool list = InList(fl, wnd);
    switch (vk) {
    case VK_TAB:
        PlatIsKeyDown(VK_SHIFT) ? FlistCursorUp(wnd) : FlistCursorDown(wnd);
        return 0;
    case VK_RETURN: EnterKey(sess, fl, wnd, keyData); return 0;
    case VK_PRIOR: Page(sess, fl, true); return 0;
    case VK_NEXT: Page(sess, fl, false); return 0;
    case VK_HOME: PlatSetFocus(fl->wnd[FW_CMD]); return 0;
    case VK_LEFT:
    case VK_RIGHT:
        if (!list)
            return 1;
        LeftRight(sess, fl, vk == VK_LEFT);
        return 0;
    case VK_UP: UpKey(sess, fl, wnd); return 0;
    case VK_DOWN: DownKey(sess, fl, wnd); return 0;
    case VK_INSERT:
        if (list)
            SessMsg(sess, "PROCFLIST15", "Insert mode not supported in this field.");
        else
            SessMsg(sess, "PROCFLIST20", "Overtype mode not supported in this field.");
        return 0;
    case VK_DELETE:
        if (!list)
            return 1;
        FlistDeleteKey(sess);
        return 0;
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        FlistPfKeyDown(wnd, (uint32_t)vk);
        return 0;
    }
    return 1;
}

int FlistKeyUp(PlatWnd *wnd, uint32_t msg, uintptr_t vk, intptr_t keyData)
{
    (void)msg;
    auto [sess, fl] = Cur();
    // Acts only if the press was seen and no other key came between the two.
    if (!fl || !fl->rightCtrlDown || !KeyIsRightCtrl((uint32_t)vk, keyData))
        return 1;
    fl->rightCtrlDown = 0;
    if (FirstLetter(SessGetEnter3270Key(sess)) == 'R') {
        FlistEnter(wnd);
        return 0;
    }
    // Moving the cursor down still returns 1, so the release goes on to the next procedure; only
    // the FlistEnter case uses it up.
    if (FirstLetter(SessGetEnterCrKey(sess)) == 'R')
        FlistCursorDown(wnd);
    return 1;
}

// What Enter does depends on focusWnd, not on the window passed in. The order matters: the three
// buttons first, then text in the field, then a sort heading, and last opening. Text in the field
// therefore wins even if a heading has the focus.
void FlistEnter(PlatWnd *wnd)
{
    (void)wnd;
    auto [sess, fl] = Cur();
    if (!fl)
        return;
    PlatWnd *focus = fl->focusWnd;
    if (focus && focus == fl->wnd[FW_END]) {
        Post(sess, fl, "END");
        return;
    }
    if (focus && focus == fl->wnd[FW_PARENT]) {
        Post(sess, fl, "PCMDFILELIST PARENT");
        return;
    }
    if (focus && focus == fl->wnd[FW_RETRIEVE]) {
        Post(sess, fl, "RPCMD");
        return;
    }
    std::string text = FieldText(fl);
    bool posted = false;
    if (!text.empty()) {
        // The replacement comes before the history call, so ".." is recorded and posted as PARENT.
        if (text == "..")
            text = "PARENT";
        CmdHistAdd(sess, text.c_str());
        PlatSetWindowText(fl->wnd[FW_CMD], "");
        Post(sess, fl, "PCMDFILELIST " + text);
        posted = true;
    }
    // The size check runs whether or not a command was posted, hence the separate posted flag
    // instead of a return above.
    FlistResizeIfNeeded(sess, fl);
    if (posted)
        return;
    if (const char *key = HeadingKey(fl, focus)) {
        // Pressing the heading that already sorts ascending reverses it: with sortKey NAME and
        // direction A the command ends in "SORT NAME DESCENDING". A different key, a descending
        // list or no list gives ASCENDING.
        bool ascending = fl->list && std::strcmp(fl->list->sortKey, key) == 0 && fl->list->sortDir == 'A';
        Post(sess, fl, std::string("PCMDFILELIST SORT ") + key + " " + (ascending ? "DESCENDING" : "ASCENDING"));
        return;
    }
    Post(sess, fl, "FILELIST OPEN");
}

// The Tab and Enter form of moving down: it always lands in column 1. From outside the list it
// enters at row 1, scrolls at the last visible row while rows remain, and then returns to the
// command field.
void FlistCursorDown(PlatWnd *wnd)
{
    auto [sess, fl] = Cur();
    if (!fl)
        return;
    int32_t visible = FlistVisibleRows(fl);
    if (!InList(fl, wnd)) {
        EnterList(sess, fl, 1);
    } else if (fl->cursorRow < visible) {
        PutCursor(sess, fl, fl->cursorRow + 1, 1);
    } else if (RowsBelow(fl)) {
        FlistExecPrimaryCmds(sess, "DOWN 1");
        if (SessGetCurFlist(sess) == fl)
            PutCursor(sess, fl, FlistVisibleRows(fl), 1);
    } else {
        LeaveList(fl);
    }
}

void FlistCursorUp(PlatWnd *wnd)
{
    auto [sess, fl] = Cur();
    if (!fl)
        return;
    if (!InList(fl, wnd)) {
        EnterList(sess, fl, FlistVisibleRows(fl));
    } else if (fl->cursorRow > 1) {
        PutCursor(sess, fl, fl->cursorRow - 1, 1);
    } else if (fl->topRow > 0) {
        FlistExecPrimaryCmds(sess, "UP 1");
        // The command may have changed the current list, so the cursor is set only if fl is still
        // it.
        if (SessGetCurFlist(sess) == fl)
            PutCursor(sess, fl, 1, 1);
    } else {
        LeaveList(fl);
    }
}

void FlistPlaceCaret(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || fl->cursorRow < 1 || fl->cursorCol < 1)
        return;
    FlistUpdateStatus(sess);
    int32_t cw = SessGetDlgCharWidth(sess) > 0 ? SessGetDlgCharWidth(sess) : 8;
    int32_t ch = SessGetDlgCharHeight(sess) > 0 ? SessGetDlgCharHeight(sess) : 16;
    // Columns count from 1 and leave one cell free on the left; rows start below one spacing. With
    // an 8 by 16 cell and spacing 2, row 3, column 2 gives x = 16 and y = 18 * 2 + 2 = 38.
    PlatSetCaretPos(fl->cursorCol * cw, (ch + fl->rowSpacing) * (fl->cursorRow - 1) + fl->rowSpacing);
}

void FlistCmdMenuPick(PlatWnd *wnd, uintptr_t id)
{
    auto [sess, fl] = Cur();
    if (!fl || !fl->cmdMenu)
        return;
    std::string text;
    if (!PlatMenuGetItemText(fl->cmdMenu, id, &text))
        return;
    // At most 63 characters of the menu text go into the field. The command is only filled in, not
    // run, so the user can still edit it.
    PlatSetWindowText(fl->wnd[FW_CMD], text.substr(0, 63).c_str());
    PlatSetFocus(fl->wnd[FW_CMD]);
    // A posted End key puts the caret behind the inserted text. FlistKeyDown returns 1 for it, so
    // it gets through to the field's own procedure.
    PlatPostMessage(wnd, WM_KEYDOWN, VK_END, 0);
}

intptr_t FlistWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto [sess, fl] = Cur();
    if (!fl)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND:
        // The low word of wParam is the control's identifier and the high word the notification.
        // The identifier does not tell which button was clicked; FlistEnter finds that from
        // focusWnd, which must be set before the click arrives.
        if ((intptr_t)(wParam & 0xFFFF) == FLIST_ID_BUTTON && (wParam >> 16) == BN_CLICKED) {
            FlistEnter(wnd);
            return 0;
        }
        break;
    case WM_VSCROLL: VerticalScroll(sess, fl, wParam); return 0;
    case WM_HSCROLL: HorizontalScroll(sess, fl, wParam); return 0;
    case WM_PAINT: return FlistPaintMessage(wnd, msg, wParam, lParam);
    // Closing the frame acts as F3. Returning 0 keeps the default procedure from destroying the
    // window itself.
    case WM_CLOSE: FlistPfKeyDown(wnd, VK_F1 + 2); return 0;
    case WM_KEYDOWN:
        if (FlistKeyDown(wnd, msg, wParam, lParam) == 0)
            return 0;
        break;
    case WM_KEYUP:
        if (FlistKeyUp(wnd, msg, wParam, lParam) == 0)
            return 0;
        break;
    default: break;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

intptr_t FlistCmdSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto [sess, fl] = Cur();
    if (!fl)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        PlatSetFocus(wnd);
        break;
    case WM_MOUSEWHEEL: FlistWheel(sess, PlatHiWord((intptr_t)wParam)); return 0;
    case WM_COMMAND: FlistCmdMenuPick(wnd, wParam & 0xFFFF); return 0;
    case WM_KEYUP:
        if (FlistKeyUp(wnd, msg, wParam, lParam) == 0)
            return 0;
        break;
    case WM_CHAR:
        // These letters are used up even if no command is mapped to them, so the control
        // characters do not reach the field.
        if (CtrlLetter(wParam)) {
            std::string cmd = FlistCtrlKeyCommand(sess, wnd, (int)wParam);
            if (!cmd.empty())
                FlistExecPrimaryCmds(sess, cmd.c_str());
            return 0;
        }
        // Tab and Enter have already been handled as WM_KEYDOWN; their characters are dropped so
        // that the field does not process them a second time.
        if (wParam == '\t' || wParam == '\n' || wParam == '\r')
            return 0;
        break;
    case WM_SYSKEYDOWN:
        // The second handler is asked only if the first did not return 0. If neither takes the
        // key, the field's own procedure gets it.
        if (FlistAltKey(wnd, (uint32_t)wParam, lParam) == 0 || FlistPfSysKeyDown(wnd, (uint32_t)wParam, lParam) == 0)
            return 0;
        break;
    case WM_KEYDOWN:
        // Home is held back from FlistKeyDown, which would only set the focus to this field; here
        // it keeps its editing meaning.
        if (wParam != VK_HOME && FlistKeyDown(wnd, msg, wParam, lParam) == 0)
            return 0;
        break;
    case WM_SETFOCUS:
        fl->focusWnd = wnd;
        fl->cursorRow = fl->cursorCol = 0;
        if (fl->resizeWanted) {
            // The flag is cleared before posting, so one request leads to one resize command even
            // if the field gets the focus again before it runs.
            fl->resizeWanted = 0;
            SessPostCmd(sess, "FILELIST RESIZE");
        }
        break;
    case WM_PAINT: {
        intptr_t r = CallReplaced(fl, FS_CMD, wnd, msg, wParam, lParam);
        FlistDrawMainSeparator(sess);
        return r;
    }
    default: break;
    }
    return CallReplaced(fl, FS_CMD, wnd, msg, wParam, lParam);
}

intptr_t FlistHeaderSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto [sess, fl] = Cur();
    if (!fl)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    // The label shows "Command" itself; the main window's separator is drawn over it again.
    if (msg == WM_PAINT) {
        intptr_t r = CallReplaced(fl, FS_CMDLABEL, wnd, msg, wParam, lParam);
        FlistDrawMainSeparator(sess);
        return r;
    }
    return CallReplaced(fl, FS_CMDLABEL, wnd, msg, wParam, lParam);
}

intptr_t FlistFocusSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto [sess, fl] = Cur();
    (void)sess;
    if (!fl)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    // A click moves the focus to the button first, so that Enter knows which was pressed.
    if (msg == WM_LBUTTONDOWN && PlatGetFocus() != wnd)
        PlatSetFocus(wnd);
    // FlistEnter relies on this record to tell the buttons and headings apart, so a window that
    // should react to Enter by itself must report its focus here.
    if (msg == WM_SETFOCUS)
        fl->focusWnd = wnd;
    return CallReplaced(fl, FS_BUTTON, wnd, msg, wParam, lParam);
}
