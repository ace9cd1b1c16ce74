// The primary-command field and its three buttons: Enter styles, moves to the edit area, PF keys, paging.
#include "display/Pcmd.h"

#include <cstdlib>
#include <string>

#include "commands/CharKey.h"
#include "commands/Cursor.h"
#include "commands/EnterProc.h"
#include "commands/Keymap.h"
#include "core/Charset.h"
#include "core/CmdHist.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/WmCmd.h"
#include "platform/PlatControls.h"
#include "platform/PlatInput.h"
#include "platform/PlatWin.h"

namespace {

// Counts the closing NUL, so at most 255 characters are taken from the field; PcmdRunText cuts its
// text to the same length.
constexpr int kFieldMax = 256;

// A null or empty setting gives NUL, which equals none of the key letters it is compared with.
char FirstLetter(const char *s) { return s && *s ? *s : '\0'; }

// Strips blanks only; tabs and other white space stay.
std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string FieldText(PlatWnd *field)
{
    char buf[kFieldMax];
    PlatGetWindowText(field, buf, sizeof buf);
    return buf;
}

// Runs the field: emptied unless the text begins with '&', then run.
void RunField(TaskRec *task, PlatWnd *field)
{
    // The text is copied before the field is emptied. The '&' test looks at the untrimmed text, so
    // a blank in front of it means the field is cleared.
    std::string text = FieldText(field);
    if (!text.empty() && text[0] != '&')
        PlatSetWindowText(field, "");
    PcmdRunText(task, text.c_str());
}

// Position and focus mode are stored before the focus moves, so handlers that run during the
// change already find them set. The reverse move is the WM_SETFOCUS case of PcmdSubclassProc.
void ToEditArea(TaskRec *task, int32_t row, int32_t col)
{
    TaskSetCursorRow(task, row);
    TaskSetCursorCol(task, col);
    TaskSetFocusMode(task, 3);
    PlatSetFocus(TaskGetEditWnd(task));
}

void ClearShortMsg(SessionRec *sess, TaskRec *task)
{
    if (!SessIsShortMsgShown(sess))
        return;
    SessSetShortMsgShown(sess, 0);
    PlatSetWindowText(TaskGetMsgWnd(task), "");
}

void OnEnter(SessionRec *sess, TaskRec *task, PlatWnd *field, intptr_t keyData)
{
    if (FirstLetter(SessGetEnterStyle(sess)) == 'W') {
        // In style W, Enter moves to the edit area only when there is nothing to process: no typed
        // text, no line commands and no automatic insert line.
        if (!FieldText(field).empty() || TaskHasLineCmds(task) || TaskGetAutoInsLine(task, 0)) {
            RunField(task, field);
        } else {
            ClearShortMsg(sess, task);
            ToEditArea(task, 1, 1);
        }
        return;
    }
    char exec = FirstLetter(SessGetEnter3270Key(sess)), newline = FirstLetter(SessGetEnterCrKey(sess));
    // Ctrl is tested first, so Ctrl with the keypad Enter counts as 'C'. The extended bit tells
    // the keypad Enter, 'N', from the main one, 'E'.
    char key = PlatIsKeyDown(VK_CONTROL) ? 'C' : PlatKeyIsExtended(keyData) ? 'N' : 'E';
    // Running is tested before moving, so it wins when both settings name the same key. A keypad
    // Enter that does not run the field also follows a newline setting of 'E'.
    if (exec == key)
        RunField(task, field);
    else if (newline == key || (key == 'N' && newline == 'E'))
        ToEditArea(task, 1, 1);
}

intptr_t CallOld(SessionRec *sess, PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return PlatCallWindowProc(SessGetCmdFieldProc(sess), wnd, msg, wParam, lParam);
}

intptr_t OnKeyDown(SessionRec *sess, TaskRec *task, PlatWnd *wnd, uintptr_t vk, intptr_t keyData)
{
    bool right = vk == VK_RCONTROL || (vk == VK_CONTROL && PlatKeyIsExtended(keyData));
    // Right Ctrl only arms a flag here and acts on release in OnKeyUp. Any other key pressed
    // meanwhile clears the flag, so combinations with Right Ctrl do not trigger it.
    if (FirstLetter(SessGetEnterStyle(sess)) != 'W' && right) {
        SessSetCmdRightCtrlAlone(sess, 1);
        return 0;
    }
    SessSetCmdRightCtrlAlone(sess, 0);
    bool ctrl = PlatIsKeyDown(VK_CONTROL);
    switch (vk) {
    case VK_RETURN: OnEnter(sess, task, wnd, keyData); return 0;
    case VK_TAB: ToEditArea(task, PlatIsKeyDown(VK_SHIFT) ? TaskFrameRows(task) : 1, 1); return 0;
    case VK_UP: ToEditArea(task, TaskFrameRows(task), 10); return 0;
    case VK_DOWN: ToEditArea(task, 1, 10); return 0;
    // With Ctrl the jump is dispatched at once. Plain paging is posted to the field and comes back
    // through the WM_COMMAND case of PcmdSubclassProc.
    case VK_PRIOR:
        ctrl ? (void)WmCmdDispatch(sess, ID_TOP, 0) : (void)PlatPostMessage(wnd, WM_COMMAND, ID_PAGEUP, 0);
        return 0;
    case VK_NEXT:
        ctrl ? (void)WmCmdDispatch(sess, ID_BOTTOM, 0) : (void)PlatPostMessage(wnd, WM_COMMAND, ID_PAGEDOWN, 0);
        return 0;
    case VK_INSERT: SessMsg(sess, "PROCPCMD5", "Overtype mode not supported in Primary Command Field."); return 0;
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        PfKeyDown(wnd, (uint32_t)vk);
        return 0;
    }
    return CallOld(sess, wnd, WM_KEYDOWN, vk, keyData);
}

intptr_t OnKeyUp(SessionRec *sess, TaskRec *task, PlatWnd *wnd, uintptr_t vk, intptr_t keyData)
{
    bool right = vk == VK_RCONTROL || (vk == VK_CONTROL && PlatKeyIsExtended(keyData));
    if (!right || !SessIsCmdRightCtrlAlone(sess))
        return CallOld(sess, wnd, WM_KEYUP, vk, keyData);
    SessSetCmdRightCtrlAlone(sess, 0);
    // Running the field consumes the release, while the move to the edit area below still passes
    // it on to the control.
    if (FirstLetter(SessGetEnter3270Key(sess)) == 'R') {
        RunField(task, wnd);
        return 0;
    }
    if (FirstLetter(SessGetEnterCrKey(sess)) == 'R')
        ToEditArea(task, 1, 1);
    return CallOld(sess, wnd, WM_KEYUP, vk, keyData);
}

intptr_t OnChar(SessionRec *sess, TaskRec *task, PlatWnd *wnd, uintptr_t ch, intptr_t keyData)
{
    if (ch == 3 || ch == 22 || ch == 24) { // Ctrl+C, Ctrl+V, Ctrl+X
        // A selection in the task takes these three keys; without one they act on the field's own
        // text.
        if (TaskHasSelection(task)) {
            CharCtrlKey(sess, (int)ch);
            return 0;
        }
        return CallOld(sess, wnd, WM_CHAR, ch, keyData);
    }
    // Tab and Enter were already handled as key presses, so their characters are dropped here.
    if (ch == 9 || ch == 10 || ch == 13)
        return 0;
    if (ch == 1 && !*VarStoreGet(sess, "ZCTRL.A")) { // an unbound Ctrl+A selects the field's text
        PlatSendMessage(wnd, EM_SETSEL, 0, -1);
        return 0;
    }
    // Codes 1 to 26 are Ctrl+A to Ctrl+Z. Code 8 is left out because Backspace sends it and the
    // field needs it for editing.
    if (ch >= 1 && ch <= 26 && ch != 8) {
        CharCtrlKey(sess, (int)ch);
        return 0;
    }
    if (ch >= 128 && ch <= 255 && SessIsIbmpcInput(sess)) {
        char c = (char)ch;
        CharsetIso8859ToIbmpc(sess, &c, &c, 1);
        // Going through unsigned char keeps codes from 128 up positive when they are widened
        // again.
        ch = (unsigned char)c;
    }
    return CallOld(sess, wnd, WM_CHAR, ch, keyData);
}

intptr_t OnWheel(PlatWnd *wnd, uintptr_t wParam)
{
    // The high word is signed and a notch is 120: a delta of -240 posts two page-downs, and
    // anything smaller than 120 posts none.
    int delta = (int)(int16_t)((wParam >> 16) & 0xFFFF);
    for (int i = 0; i < std::abs(delta) / 120; i++)
        PlatPostMessage(wnd, WM_COMMAND, delta > 0 ? ID_PAGEUP : ID_PAGEDOWN, 1);
    return 0;
}

// A button acts on the press, and only while a task is current.
template <class F>
intptr_t ButtonProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, SessWndProc (*oldOf)(SessionRec *), F act)
{
    // Session and task are looked up on every message, so a button always acts on the current
    // ones. A handled press does not reach the button's own procedure; without a task it does.
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return -1;
    TaskRec *task = SessGetCurTask(sess);
    if (msg == WM_LBUTTONDOWN && task) {
        act(sess, task);
        return 0;
    }
    return PlatCallWindowProc(oldOf(sess), wnd, msg, wParam, lParam);
}

} // namespace

void PcmdRunText(TaskRec *task, const char *text)
{
    SessionRec *sess = TaskGetSession(task);
    ClearShortMsg(sess, task);
    std::string t = Trim(std::string(text ? text : "").substr(0, kFieldMax - 1));
    // An empty text means plain Enter: the pending edit input is processed and then the screen is
    // refreshed. Nothing goes into the history.
    if (t.empty()) {
        EditEnterProcess(task);
        WmCmdDispatch(sess, ID_REFRESH, 0);
        return;
    }
    if (t[0] == '&')
        t.erase(0, 1);
    CmdHistAdd(sess, t.c_str());
    // The command passes a pointer to a local string, so it must be dispatched synchronously; a
    // posted message would arrive after the string is gone.
    WmCmdDispatch(sess, ID_RUNTEXT, (intptr_t)t.c_str());
}

intptr_t PcmdSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return -1;
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return CallOld(sess, wnd, msg, wParam, lParam);
    switch (msg) {
    // Row 0 lies outside the painted rows, which start at 1, so no row counts as the cursor row
    // while the field has the focus.
    case WM_SETFOCUS:
        TaskSetCursorRow(task, 0);
        TaskSetCursorCol(task, 0);
        TaskSetFocusMode(task, 2);
        CursorUpdateScrollCaret(task);
        return CallOld(sess, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(sess, task, wnd, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(sess, task, wnd, wParam, lParam);
    case WM_CHAR: return OnChar(sess, task, wnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        // A result of 0 means the key was taken. The PF-key handler is asked only when the Alt-key
        // handler declines.
        if (KeymapHandleAltKey(wnd, (uint32_t)wParam, lParam) == 0 || PfKeySysKeyDown(wnd, (uint32_t)wParam, lParam) == 0)
            return 0;
        return CallOld(sess, wnd, msg, wParam, lParam);
    case WM_COMMAND: return WmCmdDispatch(sess, (uint32_t)(wParam & 0xFFFF), lParam);
    case WM_MOUSEWHEEL: return OnWheel(wnd, wParam);
    case WM_LBUTTONUP:
        TaskSetLeftButtonHeld(task, 0);
        return CallOld(sess, wnd, msg, wParam, lParam);
    default: return CallOld(sess, wnd, msg, wParam, lParam);
    }
}

intptr_t PcmdRetrieveBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return ButtonProc(wnd, msg, wParam, lParam, SessGetRetrieveBtnProc,
                      [](SessionRec *sess, TaskRec *) { SessPostCmd(sess, "RPCMD"); });
}

intptr_t PcmdExecuteBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // Runs the field directly, as an Enter press would, whereas the other two buttons post a named
    // command.
    return ButtonProc(wnd, msg, wParam, lParam, SessGetEnterBtnProc,
                      [](SessionRec *, TaskRec *task) { RunField(task, TaskGetCmdWnd(task)); });
}

intptr_t PcmdEndBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return ButtonProc(wnd, msg, wParam, lParam, SessGetEndBtnProc,
                      [](SessionRec *sess, TaskRec *) { SessPostCmd(sess, "END"); });
}
