// Windows, window classes, messages, the message queue and loops, timers and focus.
#pragma once

#include <cstdint>
#include <string>

// An opaque window handle; null is "no window". A handle stays valid until the
// window is destroyed; every call accepts a stale or null handle and does nothing.
struct PlatWnd;
using HWND = PlatWnd *;

// A window procedure: (window, message, word parameter, long parameter) -> result.
using WNDPROC = intptr_t (*)(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Window data word 0 of the editor's own windows holds this tag, word 1 the session.
constexpr intptr_t PLAT_WINDOW_TAG = 0x4C594D2A;

// ---- Message identifiers ---------------------------------------------------
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETFONT = 0x0030;
constexpr uint32_t WM_GETFONT = 0x0031;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_USER = 0x0400;

// ---- Window styles -----------------------------------------------------------
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Static control styles.
constexpr uint32_t SS_LEFT = 0x0000;
constexpr uint32_t SS_CENTER = 0x0001;
constexpr uint32_t SS_RIGHT = 0x0002;
constexpr uint32_t SS_NOPREFIX = 0x0080;
constexpr uint32_t SS_SUNKEN = 0x1000;

// Position or size argument of PlatCreateWindow that asks for a default.
constexpr int CW_USEDEFAULT = (int)0x80000000;

// ---- Show commands -------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// WM_SIZE kinds (word parameter).
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

// ---- System metrics ------------------------------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;

// ---- Virtual-key codes ---------------------------------------------------------
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr uint32_t VK_NUMPAD0 = 0x60;
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F24
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_F24 = 0x87;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_LSHIFT = 0xA0;
constexpr uint32_t VK_RSHIFT = 0xA1;
constexpr uint32_t VK_LCONTROL = 0xA2;
constexpr uint32_t VK_RCONTROL = 0xA3;
constexpr uint32_t VK_LMENU = 0xA4;
constexpr uint32_t VK_RMENU = 0xA5;
// The punctuation keys of the main keyboard, named by what they type on the US layout.
constexpr uint32_t VK_OEM_1 = 0xBA;      // ; and :
constexpr uint32_t VK_OEM_PLUS = 0xBB;   // = and +
constexpr uint32_t VK_OEM_COMMA = 0xBC;  // , and <
constexpr uint32_t VK_OEM_MINUS = 0xBD;  // - and _
constexpr uint32_t VK_OEM_PERIOD = 0xBE; // . and >
constexpr uint32_t VK_OEM_2 = 0xBF;      // / and ?
constexpr uint32_t VK_OEM_3 = 0xC0;      // ` and ~ (left of 1)
constexpr uint32_t VK_OEM_4 = 0xDB;      // [ and {
constexpr uint32_t VK_OEM_5 = 0xDC;      // \ and |
constexpr uint32_t VK_OEM_6 = 0xDD;      // ] and }
constexpr uint32_t VK_OEM_7 = 0xDE;      // ' and "

// Packs two 16-bit values the way WM_SIZE and WM_MOVE carry them.
constexpr intptr_t PlatMakeLParam(int low, int high)
{
    return (intptr_t)(uint32_t)(((uint32_t)(high & 0xFFFF) << 16) | (uint32_t)(low & 0xFFFF));
}
constexpr int PlatLoWord(intptr_t v) { return (int)(int16_t)(v & 0xFFFF); }
constexpr int PlatHiWord(intptr_t v) { return (int)(int16_t)((v >> 16) & 0xFFFF); }

// The long parameter of WM_CREATE points to this record.
struct PlatCreateParams {
    void *param;          // the last argument of PlatCreateWindow
    HWND parent;
    intptr_t id;          // child identifier
    int x, y, w, h;
    uint32_t style;
    const char *className;
    const char *title;
};

// ---- Application ---------------------------------------------------------------

// Creates the application object once (later calls do nothing), reads the
// unattended-run variables and registers the built-in control classes.
// Returns 0, or -1 when the application could not be created.
int PlatInit(int argc, char **argv);
// Frees what PlatInit made, the application object last (after the widgets
// that destroyed windows left for deletion). Windows still open stay as they
// are; no platform call may follow but PlatInit.
void PlatShutdown();
// The full path of the running program ("" when it cannot be found).
std::string PlatProgramPath();
// Plays the one system sound.
void PlatBeep();
// A system measure in pixels by SM_ index; 0 for an unknown index.
int PlatGetSystemMetrics(int index);
// Width and height of the primary screen's work area (the desktop less panels
// and task bars).
void PlatGetWorkArea(int *w, int *h);

// ---- Classes and windows -------------------------------------------------------

// Registers a window class: windows of it get proc and dataWords zeroed data words.
// Names compare case-insensitively; registering a known name again replaces its
// procedure and word count for windows created afterwards. Returns 0, or -1 for
// a null or empty name or a null procedure.
int PlatRegisterClass(const char *className, WNDPROC proc, int dataWords);

// Creates a window of a registered class. A window with WS_CHILD and a parent is
// a child placed in the parent's client area; otherwise it is a top-level window
// (owned by parent when one is given). Sends WM_CREATE (lParam points to a
// PlatCreateParams), then WM_SIZE and WM_MOVE; a WM_CREATE result of -1 destroys
// the window again. Shown when style has WS_VISIBLE. Returns null on failure
// (unknown class, WM_CREATE refused, no application).
HWND PlatCreateWindow(const char *className, const char *title, uint32_t style,
                      int x, int y, int w, int h, HWND parent, intptr_t id,
                      void *createParam = nullptr);
// Sends WM_DESTROY to the window, then destroys its children the same way, and
// frees it. The handle is invalid afterwards. Returns 0, or -1 for no window.
int PlatDestroyWindow(HWND hwnd);
// True while hwnd is a live window.
bool PlatIsWindow(HWND hwnd);

// Shows or hides by SW_ command; returns true when it was visible before.
bool PlatShowWindow(HWND hwnd, int cmd);
// True when the window and all its ancestors are shown.
bool PlatIsWindowVisible(HWND hwnd);
// Moves and sizes the window (client coordinates of the parent for a child);
// sends WM_MOVE and WM_SIZE when position or size changed. Returns 0 or -1.
int PlatMoveWindow(HWND hwnd, int x, int y, int w, int h, bool repaint = true);
// Position and size last set or reported (client area of a top-level window).
void PlatGetWindowRect(HWND hwnd, int *x, int *y, int *w, int *h);
// Size of the window's client area.
void PlatGetClientSize(HWND hwnd, int *w, int *h);

HWND PlatGetParent(HWND hwnd);
intptr_t PlatGetWindowId(HWND hwnd);
uint32_t PlatGetWindowStyle(HWND hwnd);
// The first live child of parent with this child identifier, or null.
HWND PlatGetDlgItem(HWND parent, intptr_t id);
// The class name the window was created with ("" for no window).
std::string PlatGetClassName(HWND hwnd);

// Window data words by index 0..dataWords-1; an index out of range reads 0 and
// writes nothing. The setter returns the previous value.
intptr_t PlatGetWindowWord(HWND hwnd, int index);
intptr_t PlatSetWindowWord(HWND hwnd, int index, intptr_t value);

// Replaces the window's procedure (subclassing); returns the previous one, which
// the new procedure passes unhandled messages to with PlatCallWindowProc.
WNDPROC PlatSetWindowProc(HWND hwnd, WNDPROC proc);
WNDPROC PlatGetWindowProc(HWND hwnd);
intptr_t PlatCallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// The default handling of a message: WM_CLOSE destroys the window, WM_SETTEXT
// stores the text (a top-level window shows it as its title), WM_GETTEXT and
// WM_GETTEXTLENGTH read it back; every other message gives 0.
intptr_t PlatDefWindowProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Window text as bytes (Windows-1252), through WM_SETTEXT / WM_GETTEXT so a
// replaced procedure sees them. Text may be null (empty). Returns 0 or -1.
int PlatSetWindowText(HWND hwnd, const char *text);
// Copies at most size-1 bytes and a NUL into buf; returns the bytes copied.
int PlatGetWindowText(HWND hwnd, char *buf, int size);
std::string PlatGetWindowTextString(HWND hwnd);

// Focus: sends WM_KILLFOCUS to the window losing it (wParam the new one) and
// WM_SETFOCUS to the one gaining it (wParam the old one). Returns the old focus.
HWND PlatSetFocus(HWND hwnd);
HWND PlatGetFocus();
// Enables or disables input; returns true when it was disabled before.
bool PlatEnableWindow(HWND hwnd, bool enable);
bool PlatIsWindowEnabled(HWND hwnd);

// Marks the window for repainting later / repaints it at once.
void PlatInvalidateWindow(HWND hwnd);
void PlatUpdateWindow(HWND hwnd);

// ---- Messages, loops and timers ---------------------------------------------

// Calls the window's procedure directly and returns its result (0 for no window).
intptr_t PlatSendMessage(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Queues the message for the window; every loop (main, modal, message box)
// dispatches it in posting order. Returns 0, or -1 for no window.
int PlatPostMessage(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Posts WM_COMMAND with word parameter 0 whose long parameter points to the
// message's own copy of text (freed after the procedure has handled it), so each
// post runs its own text. Returns 0, or -1 for no window.
int PlatPostCommandText(HWND hwnd, const char *text);

// Asks the running main loop to end with exitCode. Nested modal loops end first;
// the quit stays pending until PlatRunMessageLoop takes it.
void PlatPostQuitMessage(int exitCode);
// True while a quit request waits for the main loop (tests).
bool PlatQuitPending();
// Runs the main message loop until the quit request; returns its exit code.
int PlatRunMessageLoop();
// Runs a nested loop until PlatEndModalLoop; returns the value given there, or
// -1 when a quit request ended it (the quit stays pending for the main loop).
int PlatRunModalLoop();
// Ends the innermost running modal loop with result (nothing when none runs).
void PlatEndModalLoop(int result);
// Dispatches everything queued now without waiting (tests and long operations).
void PlatProcessEvents();

// Starts (or restarts) timer id of the window: WM_TIMER with wParam id every
// ms milliseconds. Returns id, or 0 on failure (no window, id 0).
uintptr_t PlatSetTimer(HWND hwnd, uintptr_t id, int ms);
// Stops the timer; returns 0, or -1 when it does not exist.
int PlatKillTimer(HWND hwnd, uintptr_t id);

// For long operations: handles pending input and returns true when the Esc key
// was pressed since the last poll. Posted messages, timers and other input are
// held and dispatched, in order, once the operation returns to a loop.
bool PlatPollEsc();
