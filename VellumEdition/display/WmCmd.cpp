// Edit-view command identifiers turned into edit commands and key functions; the client window's procedure.
#include "display/WmCmd.h"

#include <cctype>
#include <cstring>
#include <string>

#include "commands/CharKey.h"
#include "commands/CmdStubs.h"
#include "commands/Cursor.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"
#include "commands/Keymap.h"
#include "core/CmdHist.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/EditArea.h"
#include "display/EditView.h"
#include "platform/PlatInput.h"
#include "platform/PlatWin.h"

namespace {

constexpr int kFieldMax = 256;

// Identifiers that run an edit command text.
struct TextCmd {
    uint32_t id;
    const char *text;
};

// RunIdentifier searches this table before the others, so an identifier placed here hides the same
// number in a later table. WmCmdTextOf reads it too, which keeps the reported text equal to the
// text that runs. Two identifiers may share a text, as ID_FILENEW and ID_FILEOPEN do.
const TextCmd kTextCmds[] = {
    {ID_BOTTOM, "BOTTOM"}, {ID_CANCEL, "CANCEL"}, {ID_CHANGE, "CHANGE"}, {ID_COLSPASTE, "COLSPASTE"},
    {ID_USERCMD_COMPILE, "USERCMD COMPILE"}, {ID_COPY, "COPY"}, {ID_CUT, "CUT"}, {ID_DBLCLICK, "DBLCLICK"},
    {ID_DELETE, "DELETE"}, {ID_END, "END"}, {ID_EXCLUDE, "EXCLUDE"}, {ID_EXPORT, "EXPORT"},
    {ID_FILENEW, "FILEOPENCOD"}, {ID_FILEOPEN, "FILEOPENCOD"}, {ID_FIND, "FIND"}, {ID_HELP, "HELP"},
    {ID_IMPORT, "IMPORT"}, {ID_LOCATE, "LOCATE"}, {ID_MATCH, "MATCH"}, {ID_PASTE, "PASTE"},
    {ID_PRIMOPT, "PRIMOPT"}, {ID_PRINT, "PRINT"}, {ID_RCHANGE, "RCHANGE"}, {ID_REPEAT, "REPEAT"},
    {ID_RESET, "RESET"}, {ID_RFIND, "RFIND"}, {ID_USERCMD_RUN, "USERCMD RUN"}, {ID_SAVE, "SAVE"},
    {ID_SAVEAS, "SAVEAS"}, {ID_SELECT_ALL, "SELECT ALL"}, {ID_SELECT_EOL, "SELECT EOL"},
    {ID_SLOPTIONS, "SLOPTIONS"}, {ID_SPLIT, "SPLIT"}, {ID_TOP, "TOP"}, {ID_UNDO, "UNDO"}, {ID_VARS, "VARS"},
};

// Identifiers that call a key function of the current task.
struct KeyCmd {
    uint32_t id;
    void (*run)(TaskRec *);
};

const KeyCmd kKeyCmds[] = {
    {ID_BACKSPACE, CharBackspaceKey}, {ID_BACKTAB, CharBackTab}, {ID_DELEOL, CharDeleteToEol},
    {ID_DELETE_KEY, CharDeleteKey}, {ID_NEWLINE, CharEnterKey}, {ID_TAB, CharTab},
};

// Identifiers that call an arrow-key function of the session.
struct ArrowCmd {
    uint32_t id;
    void (*run)(SessionRec *);
};

const ArrowCmd kArrowCmds[] = {
    {ID_CURSOR_DOWN, WmCmdArrowDown}, {ID_CURSOR_LEFT, WmCmdArrowLeft},
    {ID_CURSOR_RIGHT, WmCmdArrowRight}, {ID_CURSOR_UP, WmCmdArrowUp},
};

// Scrolling identifiers: param 0 is a page (with the field's text as amount), else one unit.
struct ScrollCmd {
    uint32_t id;
    const char *word;
    // When false, a page scroll neither reads nor clears the command field.
    bool takesField;
};

const ScrollCmd kScrollCmds[] = {
    {ID_PAGEDOWN, "DOWN", true}, {ID_PAGEUP, "UP", true}, {ID_PAGELEFT, "LEFT", false}, {ID_PAGERIGHT, "RIGHT", false},
};

std::string FieldText(TaskRec *task)
{
    char buf[kFieldMax];
    PlatGetWindowText(TaskGetCmdWnd(task), buf, sizeof buf);
    return buf;
}

// Builds the command from the word and an amount. For ID_PAGEDOWN, a nonzero param gives "DOWN 1";
// param 0 with "5" in the field gives "DOWN 5", and with an empty field plain "DOWN".
void RunScroll(SessionRec *sess, TaskRec *task, const ScrollCmd &c, intptr_t param)
{
    std::string cmd = c.word;
    if (param != 0) {
        cmd += " 1";
    } else if (c.takesField) {
        std::string text = FieldText(task);
        if (!text.empty()) {
            cmd += " " + text;
            // Cleared before the dispatch, while the task is known to exist, so no SessHasTask
            // check is needed afterwards.
            PlatSetWindowText(TaskGetCmdWnd(task), "");
        }
    }
    EpcmdDispatch(sess, cmd.c_str());
}

// An empty field acts as a plain Enter and moves to the next line. Otherwise the text is a local
// copy, so it stays valid whatever the command does to the task or its window.
void ExecuteField(SessionRec *sess, TaskRec *task)
{
    std::string text = FieldText(task);
    if (text.empty()) {
        CharEnterNextLine(task);
        return;
    }
    CmdHistAdd(sess, text.c_str());
    EpcmdDispatch(sess, text.c_str());
    // The command may have removed the task, so its pointer must not be used until the session
    // confirms it.
    if (SessHasTask(sess, task))
        PlatSetWindowText(TaskGetCmdWnd(task), "");
}

std::string Upper(const char *s)
{
    std::string u;
    // A null text yields an empty string. The cast to unsigned char is needed because toupper is
    // undefined for negative char values other than EOF.
    for (; s && *s; s++)
        u.push_back((char)std::toupper((unsigned char)*s));
    return u;
}

// A typed command: CANCEL skips Enter processing, RESET runs before it.
void RunTypedText(SessionRec *sess, TaskRec *task, const char *text)
{
    // The whole text is compared, so "can" matches but "CANCEL X" or a leading blank falls to the
    // last branch. The upper-cased copy serves only this test; the dispatcher gets the text as
    // typed.
    std::string u = Upper(text);
    if (u == "CAN" || u == "CANCEL") {
        EpcmdDispatch(sess, text);
    } else if (u == "RES" || u == "RESET") {
        EpcmdDispatch(sess, text);
        if (SessHasTask(sess, task))
            EditEnterProcess(task);
    } else {
        // Enter processing comes first here and may end the task, in which case the typed command
        // is dropped.
        EditEnterProcess(task);
        if (SessHasTask(sess, task))
            EpcmdDispatch(sess, text);
    }
}

// Refuses a selecting move: pending line commands or hex view.
bool SelectionAllowed(SessionRec *sess, TaskRec *task)
{
    // Both states are read before either message, so a task with both gets both messages, the hex
    // one last.
    bool pending = TaskHasLineCmds(task) != 0;
    bool hex = TaskIsHexView(task) != 0;
    if (pending)
        SessMsg(sess, "WMCMD5", "Selection is not allowed when unprocessed line commands are present.");
    if (hex)
        SessMsg(sess, "WMCMD10", "Selection is not allowed in HEX view.");
    return !pending && !hex;
}

void EndKey(SessionRec *sess, TaskRec *task)
{
    if (!PlatIsKeyDown(VK_SHIFT)) {
        CharEndKey(task);
        return;
    }
    if (SelectionAllowed(sess, task))
        EpcmdDispatch(sess, "SELECT EOL");
}

// Tries the tables in turn, then the popup range, then the single cases. The comma expressions run
// a void call and then yield true for "handled".
bool RunIdentifier(SessionRec *sess, TaskRec *task, uint32_t id, intptr_t param)
{
    for (const TextCmd &c : kTextCmds)
        if (c.id == id)
            return EpcmdDispatch(sess, c.text), true;
    for (const KeyCmd &c : kKeyCmds)
        if (c.id == id)
            return c.run(task), true;
    for (const ArrowCmd &c : kArrowCmds)
        if (c.id == id)
            return c.run(sess), true;
    for (const ScrollCmd &c : kScrollCmds)
        if (c.id == id)
            return RunScroll(sess, task, c, param), true;
    // Maps the range to item numbers from 1: identifier 50 is item 1 and 61 is item 12.
    if (id >= ID_POPUP_FIRST && id <= ID_POPUP_LAST)
        return WmCmdPopupItem(sess, (int)(id - ID_POPUP_FIRST) + 1), true;
    switch (id) {
    case ID_EXECUTE: ExecuteField(sess, task); return true;
    case ID_END_KEY: EndKey(sess, task); return true;
    // Here param carries the address of a null-terminated text, which must stay valid during the
    // call; 0 stands for an empty text.
    case ID_RUNTEXT: RunTypedText(sess, task, param ? (const char *)param : ""); return true;
    default: return false; // refresh (0), the client's close (88) and unknown numbers
    }
}

void UpdateDisplay(SessionRec *sess)
{
    // Looked up again instead of passed in, because the command just run may have ended or
    // switched the current task.
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    CursorApplyScreenFlags(task);
}

bool WindowsMode(SessionRec *sess) { return SessGetArrowKeyMode(sess) == 'W'; }
bool InData(TaskRec *task) { return TaskIsCursorInData(task); }

// One arrow key: the moves by the Ctrl and Shift state and the arrow-key mode.
struct ArrowKey {
    void (*step)(TaskRec *, int);
    void (*word)(TaskRec *, int); // null for the vertical keys
    void (*ctrlJump)(TaskRec *);  // null for the horizontal keys
    const char *name;
    bool vertical;
};

// Unmodified moves skip the selection check; every move with Shift must pass it. The selection
// kind depends on the key and place: Shift+Down selects a stream inside the data but whole lines
// outside it, while Shift+Left outside the data only moves.
void Arrow(SessionRec *sess, const ArrowKey &k)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    bool shift = PlatIsKeyDown(VK_SHIFT), ctrl = PlatIsKeyDown(VK_CONTROL), win = WindowsMode(sess);
    // Taken before the move, so the cursor's starting place decides the selection kind.
    bool data = InData(task);
    if (!shift && !ctrl)
        return k.step(task, CURSOR_SEL_NONE);
    if (shift && !ctrl) {
        if (SelectionAllowed(sess, task))
            k.step(task, data ? CURSOR_SEL_STREAM : (k.vertical ? CURSOR_SEL_LINES : CURSOR_SEL_NONE));
        return;
    }
    if (ctrl && !shift) {
        if (!win)
            return SessMsgf(sess, "WMCMD15", "CTRL+%s has no meaning in ArrowKeyMode=LYM.", k.name);
        if (k.vertical)
            return k.ctrlJump(task);
        return k.word(task, CURSOR_SEL_NONE);
    }
    // Ctrl and Shift are both down from here on. Returning for vertical keys in Windows mode also
    // guarantees that k.word is not null below.
    if (k.vertical && win)
        return SessMsgf(sess, "WMCMD15", "CTRL+Shift+%s has no meaning in ArrowKeyMode=WINDOWS.", k.name);
    if (!SelectionAllowed(sess, task))
        return;
    if (win)
        k.word(task, data ? CURSOR_SEL_STREAM : CURSOR_SEL_LINES);
    else
        k.step(task, data ? CURSOR_SEL_BLOCK : CURSOR_SEL_NONE);
}

// Arrow chooses between the two optional pointers by the vertical flag alone, so the flag must
// agree with the pointer that is set.
const ArrowKey kLeft{CursorLeft, CursorWordLeft, nullptr, "LeftArrow", false};
const ArrowKey kRight{CursorRight, CursorWordRight, nullptr, "RightArrow", false};
const ArrowKey kUp{CursorUp, nullptr, CursorToFirstRow, "UpArrow", true};
const ArrowKey kDown{CursorDown, nullptr, CursorToLastDataRow, "DownArrow", true};

// ---- Client window ----

intptr_t ClientOnSetFocus(SessionRec *sess, PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    TaskRec *task = SessGetCurTask(sess);
    if (task && SessTopIs(sess, "task")) {
        // Row 0 stands for the command field, so the focus goes back to whichever window held the
        // cursor.
        bool field = TaskGetCursorRow(task) == 0;
        TaskSetFocusMode(task, field ? 2 : 3);
        PlatSetFocus(field ? TaskGetCmdWnd(task) : TaskGetEditWnd(task));
        return 0;
    }
    PlatHideCaret(nullptr);
    PlatDestroyCaret();
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

intptr_t ClientOnChar(SessionRec *sess, PlatWnd *wnd, uintptr_t code, intptr_t lParam)
{
    // Codes 1 to 26 are Ctrl+A to Ctrl+Z, so Ctrl+C arrives as 3. Backspace, Tab, line feed and
    // Enter share codes 8, 9, 10 and 13 and go to default handling.
    if (code >= 1 && code <= 26 && code != 8 && code != 9 && code != 10 && code != 13) {
        CharCtrlKey(sess, (int)code);
        return 0;
    }
    return PlatDefWindowProc(wnd, WM_CHAR, code, lParam);
}

intptr_t ClientOnSysKeyDown(PlatWnd *wnd, uintptr_t vk, intptr_t lParam)
{
    // A zero result means the key was consumed. The keymap is asked first, so its assignment wins
    // over the PF keys.
    if (KeymapHandleAltKey(wnd, (uint32_t)vk, lParam) == 0)
        return 0;
    if (PfKeySysKeyDown(wnd, (uint32_t)vk, lParam) == 0)
        return 0;
    return PlatDefWindowProc(wnd, WM_SYSKEYDOWN, vk, lParam);
}

} // namespace

// Scroll identifiers give null although they also end in a dispatched command, since their text is
// built at run time.
const char *WmCmdTextOf(uint32_t id)
{
    for (const TextCmd &c : kTextCmds)
        if (c.id == id)
            return c.text;
    return nullptr;
}

intptr_t WmCmdDispatch(SessionRec *sess, uint32_t id, intptr_t param)
{
    TaskRec *task = sess ? SessGetCurTask(sess) : nullptr;
    if (!task)
        return 0;
    // The result is ignored, so an identifier without an action, such as ID_REFRESH, still updates
    // the display.
    RunIdentifier(sess, task, id, param);
    UpdateDisplay(sess);
    return 0;
}

// Called directly, the four arrow functions do not run UpdateDisplay; through WmCmdDispatch they
// do.
void WmCmdArrowLeft(SessionRec *sess) { Arrow(sess, kLeft); }
void WmCmdArrowRight(SessionRec *sess) { Arrow(sess, kRight); }
void WmCmdArrowUp(SessionRec *sess) { Arrow(sess, kUp); }
void WmCmdArrowDown(SessionRec *sess) { Arrow(sess, kDown); }

void WmCmdPopupItem(SessionRec *sess, int n)
{
    std::string list = VarStoreGet(sess, "ZEDIT.POPUP");
    int seen = 0;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos)
            end = list.size();
        // Empty items are not counted: in "CUT,,PASTE" item 2 is PASTE. A number below 1 or past
        // the last item runs nothing.
        if (end > pos && ++seen == n) {
            // An item is cut to 255 characters; blanks around it are kept.
            std::string item = list.substr(pos, end - pos < 255 ? end - pos : 255);
            EpcmdDispatch(sess, item.c_str());
            return;
        }
        pos = end + 1;
    }
}

intptr_t ClientWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETFOCUS: return ClientOnSetFocus(sess, wnd, msg, wParam, lParam);
    case WM_KEYDOWN:
        // Other keys are swallowed too, without reaching the default procedure.
        if (wParam >= VK_F1 && wParam <= VK_F12)
            PfKeyDown(wnd, (uint32_t)wParam);
        return 0;
    case WM_CHAR: return ClientOnChar(sess, wnd, wParam, lParam);
    case WM_SYSKEYDOWN: return ClientOnSysKeyDown(wnd, wParam, lParam);
    // The low 16 bits of wParam hold the identifier, and lParam is handed on as its param.
    case WM_COMMAND: return WmCmdDispatch(sess, (uint32_t)(wParam & 0xFFFF), lParam);
    // RunIdentifier finds no action for ID_EXIT, so a close request only updates the display.
    case WM_CLOSE: return WmCmdDispatch(sess, ID_EXIT, 0);
    case WM_NOTIFY:
        if (ToolbarTipText(wnd, (void *)lParam))
            return 1;
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    default: return PlatDefWindowProc(wnd, msg, wParam, lParam);
    }
}
