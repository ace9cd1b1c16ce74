// Inside the platform layer only: the window record and the Qt side of windows.
#pragma once

#include <QFont>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/PlatWin.h"

class QTimer;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QDropEvent;
class QPaintEvent;
class QMenuBar;

// Makes the Qt widget behind a window of a control class; parent may be null for
// a top-level window. The widget belongs to the window and dies with it.
using PlatWidgetFactory = QWidget *(*)(HWND hwnd, QWidget *parent, const PlatCreateParams &cp);

struct PlatClass {
    std::string name;
    WNDPROC proc = nullptr;
    int dataWords = 0;
    PlatWidgetFactory make = nullptr; // null: a canvas of the editor's own
};

// One window. Invariant: listed in the live set from creation until destroyed;
// widget is owned by the window (or by its parent's widget).
struct PlatWnd {
    uint64_t serial = 0;          // tells a reused address from the old window
    const PlatClass *cls = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    std::vector<intptr_t> words;
    std::string text;             // window text as bytes, exactly as set
    struct PlatFont *font = nullptr; // set by WM_SETFONT; owned by the caller
    uint32_t style = 0;
    intptr_t id = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;   // in creation order
    QPointer<QWidget> widget;
    int x = 0, y = 0, w = 0, h = 0; // last position and size sent to the procedure
    std::map<uintptr_t, QTimer *> timers;
    bool destroying = false;
    // A top-level window with a menu bar: the bar above, children in client.
    QPointer<QMenuBar> menuBar;
    QPointer<QWidget> client;
};

// Registers a control class whose windows are Qt widgets made by make.
int PlatRegisterControlClass(const char *className, WNDPROC proc, int dataWords,
                             PlatWidgetFactory make);
// The Qt font that draws like the font (its family, pixel size, weight and style).
QFont PlatQFontOf(const struct PlatFont *font);
// A drawing context on a paint device (a printer), drawing from its top-left
// corner; null when the device cannot be painted on. Free with PlatDCRelease,
// which ends the painting.
struct PlatDC *PlatDCOnDevice(class QPaintDevice *device);
void PlatDCRelease(struct PlatDC *dc);
// The widget behind a live window, or null.
QWidget *PlatWidgetOf(HWND hwnd);
// The widget children of the window are placed in (below a menu bar).
QWidget *PlatClientWidgetOf(HWND hwnd);
// The window a widget belongs to, or null.
HWND PlatWndOfWidget(const QObject *widget);
// True when hwnd is live and still the window of that serial number.
bool PlatIsSameWindow(HWND hwnd, uint64_t serial);

// Calls the window's procedure; an exception is caught, logged and gives 0.
// For Qt event handlers, which no exception may leave.
intptr_t PlatSendGuarded(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Logs an exception caught at a dispatch.
void PlatLogException(const char *where, const char *what);

// Reports a size or position change seen by Qt (a person resizing a top-level
// window) to the procedure as WM_SIZE / WM_MOVE when it differs from the last one.
void PlatWndGeometryChanged(HWND hwnd, int x, int y, int w, int h);
// Reports Qt focus arriving at the window's widget.
void PlatWndFocusArrived(HWND hwnd);

// Delivers the messages posted so far before the input event being handled,
// as posted messages come before input on Windows (a key typed after an arrow
// key lands where the arrow moved the cursor).
void PlatQueueFlushPosted();
// Timers and queue state of a window being destroyed.
void PlatQueueForgetWindow(HWND hwnd);
// Installs the dispatcher of posted messages and the input filter (PlatInit).
void PlatQueueInit();
// Removes them again, with the window timers and held input (PlatShutdown).
void PlatQueueShutdown();
// Registers the built-in "STATIC" control class (PlatInit).
void PlatStaticRegister();
// Reads LYMTESTANSWERS into the answer queue (PlatInit).
void PlatTestInitFromEnv();

// Windows-1252 bytes <-> Qt strings. A character with no byte becomes subst.
QString PlatQStringFromAnsi(const char *s, int len = -1);
QString PlatQStringFromAnsi(const std::string &s);
std::string PlatAnsiFromQString(const QString &s, char subst = '?');
// The Qt key of a virtual key (0 when none) and back; a key of the keypad
// (keypad set) has a virtual key of its own where the main keyboard has the same key.
int PlatQtKeyFromVk(uint32_t vk);
uint32_t PlatVkFromQtKey(int key, bool keypad = false);
// The virtual key of a key event.
uint32_t PlatVkOfKeyEvent(const QKeyEvent *e);

// Input of a canvas window sent to its procedure as messages: key presses as
// WM_KEYDOWN (WM_SYSKEYDOWN with Alt or for F10) and WM_CHAR, releases as
// WM_KEYUP, mouse buttons, moves and the wheel with the Windows parameters.
void PlatCanvasKeyEvent(HWND hwnd, QKeyEvent *e, bool press);
// Windows key data of a key event: repeat 1, scan code, extended and Alt flags, release bits.
intptr_t PlatKeyDataOfEvent(const QKeyEvent *e, uint32_t vk, bool up);
// Notes the modifiers of a key event being handled: while the events come from
// the program itself (synthesized, as tests send them), the key state follows
// them, as it follows the keyboard for the window system's events.
void PlatNoteKeyEventModifiers(const QKeyEvent *e);
void PlatCanvasMouseEvent(HWND hwnd, QMouseEvent *e);
void PlatCanvasWheelEvent(HWND hwnd, QWheelEvent *e);
// Files dropped on a canvas as WM_DROPFILES; false when the drop held no files.
bool PlatCanvasDropEvent(HWND hwnd, QDropEvent *e);
// Height of the window's menu bar in pixels (0 without one).
int PlatMenuBarHeight(HWND hwnd);
// Places the menu bar and the client widget of a top-level window after a resize.
void PlatLayoutMenuBar(HWND hwnd);
// A window being destroyed: its menu is freed, its caret, capture and pointer forgotten.
void PlatMenuForgetWindow(HWND hwnd);
void PlatInputForgetWindow(HWND hwnd);
// A canvas's paint event: sends WM_PAINT while PlatBeginPaint draws on the widget (PlatDraw.cpp).
void PlatCanvasPaintEvent(HWND hwnd, QWidget *widget, QPaintEvent *e);
