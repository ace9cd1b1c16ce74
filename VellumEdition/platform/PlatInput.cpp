// Qt key, mouse and wheel events of canvas windows as messages; key state, caret, pointer and capture.
#include "platform/PlatInput.h"
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <map>

namespace {

// ---- Key state -----------------------------------------------------------------

std::map<uint32_t, bool> forcedKeys;
// Modifiers of the latest key, mouse or wheel event; PlatIsKeyDown falls back on them when there
// is no Qt application object to ask.
Qt::KeyboardModifiers seenModifiers = Qt::NoModifier;
// Modifiers of the last synthesized key event; used while synthesizedInput is set.
Qt::KeyboardModifiers synthesizedModifiers = Qt::NoModifier;
// Updated by each key event noted: true when the program made the event, false when it came from
// the window system.
bool synthesizedInput = false;

// Folds left and right variants into one key, so a state forced for VK_LSHIFT also answers for
// VK_SHIFT and VK_RSHIFT.
uint32_t GenericModifier(uint32_t vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

// NoModifier means the key is not a modifier; PlatIsKeyDown then reports it as up unless it was
// forced. Expects a key already folded by GenericModifier.
Qt::KeyboardModifier QtModifierOf(uint32_t vk)
{
    switch (vk) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// ---- Scan codes ------------------------------------------------------------------

struct ScanPair {
    uint32_t vk;
    int scan;
};

// Scan codes of the US layout (set 1) for the keys whose codes the editor reads.
constexpr ScanPair kScans[] = {
    {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16},
    {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
    {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D},
    {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {'1', 0x02}, {'2', 0x03},
    {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A},
    {'0', 0x0B}, {VK_ESCAPE, 0x01}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D}, {VK_SHIFT, 0x2A}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},
    {VK_F1, 0x3B}, {VK_F1 + 1, 0x3C}, {VK_F1 + 2, 0x3D}, {VK_F1 + 3, 0x3E}, {VK_F1 + 4, 0x3F},
    {VK_F1 + 5, 0x40}, {VK_F1 + 6, 0x41}, {VK_F1 + 7, 0x42}, {VK_F1 + 8, 0x43}, {VK_F10, 0x44},
    {VK_F1 + 10, 0x57}, {VK_F12, 0x58}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49},
    {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51},
    {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D}, {VK_OEM_4, 0x1A},
    {VK_OEM_6, 0x1B}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29}, {VK_OEM_5, 0x2B},
    {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35},
};

// Qt gives both Ctrl keys the same key code, so the native codes have to tell them apart.
bool IsRightCtrl(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Control && (e->nativeVirtualKey() == 0xFFE4 || e->nativeScanCode() == 105);
}

// Qt names the keypad's Enter Key_Enter and the main one Key_Return. A navigation key carrying the
// keypad modifier is the numeric keypad's, which is not extended.
bool IsExtendedKey(const QKeyEvent *e)
{
    if (IsRightCtrl(e) || e->key() == Qt::Key_Enter)
        return true;
    switch (e->key()) {
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        return !(e->modifiers() & Qt::KeypadModifier);
    default:
        return false;
    }
}

// The physical key's scan code: X11 key codes are the PC scan codes plus 8.
// Extended keys (right Ctrl, keypad Enter, the navigation block) have codes
// of their own there; Windows reports them with the set-1 code of the base
// key and the extended flag, so they are mapped through the key table.
int ScanCodeOf(const QKeyEvent *e, uint32_t vk)
{
    if (IsExtendedKey(e))
        return PlatScanCodeOfVk(vk);
    quint32 native = e->nativeScanCode();
    // Keeps results within 1 to 127: native code 38 gives 30, or 0x1E, the code of A. Events
    // without a native code carry 0 and use the table instead.
    if (native > 8 && native < 8 + 0x80)
        return (int)(native - 8);
    return PlatScanCodeOfVk(vk);
}

// Packs the lParam of a key message: repeat count 1 in the low word, scan code in bits 16 to 23,
// flags above. A first press of A gives 0x001E0001 and its release 0xC01E0001.
intptr_t KeyDataOf(const QKeyEvent *e, uint32_t vk, bool up)
{
    uint32_t data = 1u | ((uint32_t)(ScanCodeOf(e, vk) & 0xFF) << 16);
    if (IsExtendedKey(e))
        data |= KF_EXTENDED_BIT;
    if (e->modifiers() & Qt::AltModifier)
        data |= KF_ALTDOWN_BIT;
    // Bit 30 says the key was already down before this message, which holds for repeats and for
    // releases.
    if (e->isAutoRepeat() || up)
        data |= 1u << 30;
    if (up)
        data |= 1u << 31;
    return (intptr_t)data;
}

// The character a key types, as Windows delivers it: Ctrl+letter as 1..26,
// Enter, Backspace, Tab and Esc as their control codes, others as ANSI bytes.
int CharOfKey(const QKeyEvent *e, uint32_t vk)
{
    // Returns -1 when the key types nothing. Ctrl+C gives 3 and Ctrl+1 gives -1; with Alt also
    // held the key's text decides, since some layouts type characters that way.
    Qt::KeyboardModifiers m = e->modifiers();
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier))
        return vk >= 'A' && vk <= 'Z' ? (int)(vk - 'A' + 1) : -1;
    // These are settled before the text is looked at, because the test below rejects control
    // characters.
    switch (vk) {
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    default: break;
    }
    QString t = e->text();
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return -1;
    // A character the code page lacks still arrives, as a question mark, so typing it is not
    // silently lost.
    int byte = PlatUnicodeToAnsi(t.at(0).unicode());
    return byte < 0 ? '?' : byte;
}

bool IsSystemKey(const QKeyEvent *e, uint32_t vk)
{
    return (e->modifiers() & Qt::AltModifier) || vk == VK_F10;
}

// Reports left and right button, Shift and Ctrl; other buttons and Alt leave no bit.
uintptr_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers m)
{
    uintptr_t f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (m & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (m & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// ---- Caret ---------------------------------------------------------------------

struct Caret {
    HWND owner = nullptr;
    // Serial of the owner when the caret was made. Checked along with the handle, so a later
    // window under the same handle value is not mistaken for the owner.
    uint64_t serial = 0;
    // A child of the owner's widget, so Qt may delete it with its parent; QPointer then turns null
    // by itself.
    QPointer<QWidget> widget;
    // Made once, owned by the application object and reused by later carets.
    QTimer *blink = nullptr;
    int x = 0, y = 0, w = 1, h = 1;
    // Hides nest. A new caret starts at 1, so one show reveals it; after a further hide (2) it
    // takes two shows to get back to 0.
    int hideCount = 1; // shown while 0
};

Caret caret;

bool CaretAlive()
{
    return caret.owner && PlatIsSameWindow(caret.owner, caret.serial);
}

// Applies the whole caret state to the widget. It also makes a shown caret visible at once if it
// was in the dark half of a blink, so it can be seen while moving.
void PlaceCaret()
{
    if (!caret.widget)
        return;
    caret.widget->setGeometry(caret.x, caret.y, caret.w, caret.h);
    caret.widget->setVisible(caret.hideCount == 0);
    if (caret.hideCount == 0)
        caret.widget->raise();
}

void OnBlink()
{
    if (caret.widget && caret.hideCount == 0)
        caret.widget->setVisible(!caret.widget->isVisible());
}

HWND captureWnd = nullptr;
// Shape set per window. Entries are erased in PlatInputForgetWindow, so a new window at the same
// handle does not inherit one.
std::map<HWND, PlatPointer> pointers;

} // namespace

// ---- Canvas events -----------------------------------------------------------

intptr_t PlatKeyDataOfEvent(const QKeyEvent *e, uint32_t vk, bool up) { return KeyDataOf(e, vk, up); }

void PlatNoteKeyEventModifiers(const QKeyEvent *e)
{
    // The keypad flag is dropped because it tells where a key sits, not that a modifier is held.
    seenModifiers = e->modifiers() & ~Qt::KeypadModifier;
    synthesizedInput = !e->spontaneous();
    if (synthesizedInput)
        synthesizedModifiers = seenModifiers;
}

void PlatCanvasKeyEvent(HWND hwnd, QKeyEvent *e, bool press)
{
    // Messages posted earlier are delivered before this input, keeping their order. Their handlers
    // may destroy the window, hence the check that follows.
    PlatQueueFlushPosted();
    if (!PlatIsWindow(hwnd))
        return;
    PlatNoteKeyEventModifiers(e);
    uint32_t vk = PlatVkOfKeyEvent(e);
    // Kept to recognise the window after the key-down handler has run, as that handler may close
    // it.
    uint64_t serial = hwnd->serial;
    bool sys = IsSystemKey(e, vk);
    if (!press) {
        if (vk)
            PlatSendGuarded(hwnd, sys ? WM_SYSKEYUP : WM_KEYUP, vk, KeyDataOf(e, vk, true));
        return;
    }
    // A press yields up to two messages: typing "a" sends WM_KEYDOWN with 'A', then WM_CHAR with
    // 97. A key without a virtual code can still send its character.
    if (vk)
        PlatSendGuarded(hwnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyDataOf(e, vk, false));
    int ch = CharOfKey(e, vk);
    // The window must be the same one, not merely a valid handle, or the character could reach
    // another window.
    if (ch >= 0 && PlatIsSameWindow(hwnd, serial))
        PlatSendGuarded(hwnd, (e->modifiers() & Qt::AltModifier) ? WM_SYSCHAR : WM_CHAR, (uintptr_t)ch,
                        KeyDataOf(e, vk, false));
}

void PlatCanvasMouseEvent(HWND hwnd, QMouseEvent *e)
{
    PlatQueueFlushPosted();
    if (!PlatIsWindow(hwnd))
        return;
    seenModifiers = e->modifiers();
    uint32_t msg = 0;
    bool left = e->button() == Qt::LeftButton;
    bool right = e->button() == Qt::RightButton;
    switch (e->type()) {
    case QEvent::MouseButtonPress: msg = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0; break;
    // Qt sends this in place of the second press. The left button gets its own message; a right
    // double-click arrives as a second plain button-down.
    case QEvent::MouseButtonDblClick: msg = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : 0; break;
    case QEvent::MouseButtonRelease: msg = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0; break;
    case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
    default: break;
    }
    // Other buttons, the middle one for instance, have no message here and are dropped.
    if (!msg)
        return;
    QPoint p = e->position().toPoint();
    // Position is relative to the widget. The flags hold the buttons after the event: a press
    // includes its own button, a release no longer does.
    PlatSendGuarded(hwnd, msg, MouseFlags(e->buttons(), e->modifiers()), PlatMakeLParam(p.x(), p.y()));
}

void PlatCanvasWheelEvent(HWND hwnd, QWheelEvent *e)
{
    PlatQueueFlushPosted();
    if (!PlatIsWindow(hwnd))
        return;
    seenModifiers = e->modifiers();
    // Purely horizontal scrolling has no vertical delta and sends nothing.
    int delta = e->angleDelta().y();
    if (delta == 0)
        return;
    QPoint g = e->globalPosition().toPoint();
    // The delta goes through 16 bits so a negative one does not spill past the high word: -120
    // becomes 0xFF88, and with nothing held the result is 0xFF880000.
    uintptr_t w = (MouseFlags(e->buttons(), e->modifiers()) & 0xFFFF) | ((uintptr_t)(uint16_t)(int16_t)delta << 16);
    // Screen coordinates, unlike the button and move messages.
    PlatSendGuarded(hwnd, WM_MOUSEWHEEL, w, PlatMakeLParam(g.x(), g.y()));
}

// ---- Key state ---------------------------------------------------------------

int PlatScanCodeOfVk(uint32_t vk)
{
    for (const ScanPair &s : kScans) {
        if (s.vk == vk)
            return s.scan;
    }
    return 0;
}

// A forced state wins over everything else, including a forced "up" while the key is really held.
// Without one, modifiers alone can be reported as down.
bool PlatIsKeyDown(uint32_t vk)
{
    vk = GenericModifier(vk);
    auto it = forcedKeys.find(vk);
    if (it != forcedKeys.end())
        return it->second;
    Qt::KeyboardModifier m = QtModifierOf(vk);
    if (m == Qt::NoModifier)
        return false;
    // Events made by the program need not show in Qt's live keyboard state, so their own modifiers
    // are used while the last key event was such a one.
    Qt::KeyboardModifiers now = synthesizedInput              ? synthesizedModifiers
                                : QGuiApplication::instance() ? QGuiApplication::keyboardModifiers()
                                                              : seenModifiers;
    return (now & m) != 0;
}

void PlatTestSetKeyDown(uint32_t vk, bool down)
{
    forcedKeys[GenericModifier(vk)] = down;
}

void PlatTestClearKeyState()
{
    forcedKeys.clear();
    seenModifiers = Qt::NoModifier;
    synthesizedModifiers = Qt::NoModifier;
    synthesizedInput = false;
}

// ---- Caret ---------------------------------------------------------------------

int PlatCreateCaret(HWND hwnd, int width, int height)
{
    QWidget *owner = PlatWidgetOf(hwnd);
    if (!owner)
        return -1;
    PlatDestroyCaret();
    caret.owner = hwnd;
    caret.serial = hwnd->serial;
    caret.w = width > 0 ? width : 1;
    caret.h = height > 0 ? height : 1;
    caret.hideCount = 1;
    auto *w = new QWidget(owner);
    // Clicks on the caret must reach the canvas beneath it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    caret.widget = w;
    if (!caret.blink) {
        caret.blink = new QTimer(QCoreApplication::instance());
        QObject::connect(caret.blink, &QTimer::timeout, OnBlink);
    }
    caret.blink->start(530);
    PlaceCaret();
    return 0;
}

int PlatDestroyCaret()
{
    // Tests the stored owner rather than CaretAlive, so the caret can still be cleaned up once its
    // window is no longer valid.
    if (!caret.owner)
        return -1;
    if (caret.widget) {
        caret.widget->hide();
        // Hidden at once but deleted from the event loop, since this may run inside an event
        // handler.
        caret.widget->deleteLater();
    }
    if (caret.blink)
        caret.blink->stop();
    caret.widget = nullptr;
    caret.owner = nullptr;
    caret.hideCount = 1;
    return 0;
}

int PlatShowCaret(HWND hwnd)
{
    // A null window stands for whichever window owns the caret.
    if (!CaretAlive() || (hwnd && hwnd != caret.owner))
        return -1;
    // Stops at 0, so surplus shows are not saved up against a later hide.
    if (caret.hideCount > 0)
        caret.hideCount--;
    PlaceCaret();
    return 0;
}

int PlatHideCaret(HWND hwnd)
{
    if (!CaretAlive() || (hwnd && hwnd != caret.owner))
        return -1;
    caret.hideCount++;
    PlaceCaret();
    return 0;
}

int PlatSetCaretPos(int x, int y)
{
    if (!CaretAlive())
        return -1;
    caret.x = x;
    caret.y = y;
    PlaceCaret();
    return 0;
}

PlatCaretInfo PlatGetCaretInfo()
{
    if (!CaretAlive())
        return PlatCaretInfo{nullptr, 0, 0, 0, 0, false};
    // Reports the caret as visible by its hide count, regardless of the blink phase.
    return PlatCaretInfo{caret.owner, caret.x, caret.y, caret.w, caret.h, caret.hideCount == 0};
}

// ---- Pointer shapes and capture ------------------------------------------------

void PlatSetPointer(HWND hwnd, PlatPointer shape)
{
    QWidget *w = PlatWidgetOf(hwnd);
    if (!w)
        return;
    pointers[hwnd] = shape;
    w->setCursor(shape == PLAT_POINTER_IBEAM ? Qt::IBeamCursor : Qt::ArrowCursor);
}

PlatPointer PlatGetPointer(HWND hwnd)
{
    auto it = pointers.find(hwnd);
    return it == pointers.end() || !PlatIsWindow(hwnd) ? PLAT_POINTER_ARROW : it->second;
}

// Drops what is stored under this handle: pointer shape, caret and capture.
void PlatInputForgetWindow(HWND hwnd)
{
    pointers.erase(hwnd);
    if (caret.owner == hwnd)
        PlatDestroyCaret();
    if (captureWnd == hwnd)
        captureWnd = nullptr;
}

HWND PlatSetCapture(HWND hwnd)
{
    HWND old = PlatGetCapture();
    // An invalid or null window clears the capture instead of keeping a dead handle.
    captureWnd = PlatIsWindow(hwnd) ? hwnd : nullptr;
    return old;
}

void PlatReleaseCapture()
{
    captureWnd = nullptr;
}

HWND PlatGetCapture()
{
    // A captured window that has since been destroyed counts as no capture.
    return PlatIsWindow(captureWnd) ? captureWnd : nullptr;
}

int PlatDefaultFontLineHeight()
{
    // Fonts cannot be measured without an application object, so a fixed height stands in.
    if (!QApplication::instance())
        return 16;
    return QFontMetrics(QApplication::font()).lineSpacing();
}

void PlatDragAcceptFiles(HWND hwnd, bool accept)
{
    if (QWidget *w = PlatWidgetOf(hwnd))
        w->setAcceptDrops(accept);
}

bool PlatCanvasDropEvent(HWND hwnd, QDropEvent *e)
{
    if (!e->mimeData() || !e->mimeData()->hasUrls())
        return false;
    std::vector<std::string> paths;
    // Links to things that are not local files are skipped; a drop with nothing else is refused.
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(PlatAnsiFromQString(u.toLocalFile()));
    if (paths.empty())
        return false;
    // Filled once paths is complete: adding to that vector could move its strings and leave these
    // pointers dangling.
    std::vector<const char *> ptrs;
    for (const std::string &p : paths)
        ptrs.push_back(p.c_str());
    // The list and its strings live until this function returns, so a receiver must copy what it
    // wants to keep.
    PlatDropList list{(int)ptrs.size(), ptrs.data()};
    PlatSendGuarded(hwnd, WM_DROPFILES, (uintptr_t)&list, 0);
    return true;
}
