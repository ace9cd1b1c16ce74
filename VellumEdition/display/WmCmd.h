// Command identifiers of the edit view and their routing; the client window (class LYMClient).
#pragma once

#include <cstdint>

struct SessionRec;
struct PlatWnd;

// Identifiers shared by the menus, the toolbar, the keys and the popup menu.
enum WmCmdId : uint32_t {
    ID_REFRESH = 0, ID_BOTTOM = 8, ID_CANCEL = 10, ID_CHANGE = 12, ID_COLSPASTE = 22, ID_USERCMD_COMPILE = 30,
    ID_COPY = 32, ID_CUT = 34, ID_DBLCLICK = 36, ID_DELETE = 38, ID_PAGEDOWN = 42, ID_POPUP_FIRST = 50,
    ID_POPUP_LAST = 61, ID_END = 80, ID_EXECUTE = 82, ID_EXCLUDE = 84, ID_EXIT = 88, ID_EXPORT = 90,
    ID_FILENEW = 92, ID_FILEOPEN = 94, ID_FIND = 116, ID_HELP = 132, ID_IMPORT = 172, ID_BACKSPACE = 210,
    ID_BACKTAB = 212, ID_DELEOL = 248, ID_CURSOR_DOWN = 276, ID_CURSOR_LEFT = 278, ID_CURSOR_RIGHT = 280,
    ID_CURSOR_UP = 282, ID_DELETE_KEY = 292, ID_END_KEY = 294, ID_NEWLINE = 298, ID_TAB = 324,
    ID_PAGELEFT = 326, ID_LOCATE = 333, ID_MATCH = 335, ID_PASTE = 338, ID_RUNTEXT = 340, ID_PRIMOPT = 362,
    ID_PRINT = 364, ID_RCHANGE = 374, ID_REPEAT = 380, ID_RESET = 381, ID_RFIND = 384, ID_PAGERIGHT = 386,
    ID_USERCMD_RUN = 388, ID_SAVE = 390, ID_SAVEAS = 392, ID_SELECT_ALL = 394, ID_SELECT_EOL = 396,
    ID_SLOPTIONS = 464, ID_SPLIT = 466, ID_TOP = 476, ID_UNDO = 478, ID_PAGEUP = 480, ID_VARS = 484,
};

// Runs identifier id (param as the identifier says) for the current task, then
// brings its display up to date. Nothing without a current task. Returns 0.
intptr_t WmCmdDispatch(SessionRec *sess, uint32_t id, intptr_t param);
// The edit command text a menu or key identifier runs, or null for one that
// runs no command text.
const char *WmCmdTextOf(uint32_t id);
// The arrow keys of the edit area by ZARROWKEYMODE and the Ctrl and Shift state.
void WmCmdArrowLeft(SessionRec *sess);
void WmCmdArrowRight(SessionRec *sess);
void WmCmdArrowUp(SessionRec *sess);
void WmCmdArrowDown(SessionRec *sess);
// Runs item n (from 1) of ZEDIT.POPUP through the edit dispatcher.
void WmCmdPopupItem(SessionRec *sess, int n);
// The window procedure of class LYMClient.
intptr_t ClientWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
