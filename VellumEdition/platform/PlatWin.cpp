// Window classes, windows and their Qt widgets, default handling, focus.
#include "platform/PlatWinImpl.h"
#include "platform/PlatTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// Windows keep plain pointers to their class; holding the classes through unique_ptr keeps those
// addresses valid when the vector grows.
std::vector<std::unique_ptr<PlatClass>> classes;
// Decides whether a handle is valid. A handle is looked up here by its address without being
// dereferenced, so even one to a deleted window can be tested.
std::unordered_set<PlatWnd *> liveWindows;
// Filled by AttachWidget and emptied by DetachWidget; PlatWndOfWidget uses it to get from a Qt
// object back to its window.
std::unordered_map<const QObject *, HWND> windowOfWidget;
// Goes up by one for each new record. A later window may get the address of a deleted one, and the
// serial tells them apart.
uint64_t lastSerial = 0;
// The focus as the window procedures see it. Qt's own focus is tracked separately and brought into
// line by PlatSetFocus and PlatWndFocusArrived.
HWND focusWnd = nullptr;

constexpr int kDefaultX = 0;
constexpr int kDefaultY = 0;
constexpr int kDefaultW = 640;
constexpr int kDefaultH = 480;

bool SameNameNoCase(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

PlatClass *FindClass(const char *name)
{
    for (auto &c : classes) {
        if (SameNameNoCase(c->name, name))
            return c.get();
    }
    return nullptr;
}

bool IsLive(HWND hwnd)
{
    return hwnd && liveWindows.count(hwnd) != 0;
}

// A WS_CHILD window whose parent is missing or was not live at creation counts as top-level.
bool IsTopLevel(HWND hwnd)
{
    return !(hwnd->style & WS_CHILD) || !hwnd->parent;
}

// The canvas behind a window of the editor's own classes: it reports Qt's
// geometry changes and close requests to the window procedure.
class CanvasWidget : public QWidget {
public:
    CanvasWidget(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override { Forward([e](HWND h) { PlatCanvasKeyEvent(h, e, true); }); }
    void keyReleaseEvent(QKeyEvent *e) override { Forward([e](HWND h) { PlatCanvasKeyEvent(h, e, false); }); }
    void mousePressEvent(QMouseEvent *e) override { Forward([e](HWND h) { PlatCanvasMouseEvent(h, e); }); }
    void mouseReleaseEvent(QMouseEvent *e) override { Forward([e](HWND h) { PlatCanvasMouseEvent(h, e); }); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { Forward([e](HWND h) { PlatCanvasMouseEvent(h, e); }); }
    void mouseMoveEvent(QMouseEvent *e) override { Forward([e](HWND h) { PlatCanvasMouseEvent(h, e); }); }
    void wheelEvent(QWheelEvent *e) override { Forward([e](HWND h) { PlatCanvasWheelEvent(h, e); }); }
    void paintEvent(QPaintEvent *e) override { Forward([this, e](HWND h) { PlatCanvasPaintEvent(h, this, e); }); }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        // Only drags that carry URLs are accepted; without this acceptance Qt would not deliver
        // the drop.
        if (e->mimeData() && e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent *e) override
    {
        Forward([e](HWND h) {
            if (PlatCanvasDropEvent(h, e))
                e->acceptProposedAction();
        });
    }
    // Tab and Shift+Tab are keys for the procedure, not focus moves.
    bool focusNextPrevChild(bool) override { return false; }
    void resizeEvent(QResizeEvent *) override { ReportGeometry(); }
    void moveEvent(QMoveEvent *) override { ReportGeometry(); }
    void closeEvent(QCloseEvent *e) override
    {
        // The procedure decides: the default handling destroys the window.
        e->ignore();
        HWND hwnd = PlatWndOfWidget(this);
        if (hwnd)
            PlatSendGuarded(hwnd, WM_CLOSE, 0, 0);
    }

private:
    template <class F> void Forward(F f)
    {
        // PlatWndOfWidget also searches the Qt parents, so a canvas already detached could resolve
        // to the window around it. The comparison with this keeps its events from going to that
        // window.
        HWND hwnd = PlatWndOfWidget(this);
        if (hwnd && hwnd->widget == this)
            f(hwnd);
    }
    void ReportGeometry()
    {
        HWND hwnd = PlatWndOfWidget(this);
        if (hwnd) {
            QRect g = geometry();
            PlatLayoutMenuBar(hwnd);
            // The record holds the client height: a widget 480 high with a menu bar of 20 is
            // reported as 460.
            int bar = PlatMenuBarHeight(hwnd);
            PlatWndGeometryChanged(hwnd, g.x(), g.y(), g.width(), g.height() - bar);
        }
    }
};

// Each value is defaulted on its own, so a caller can give a width and leave the position open.
int DefaultCoord(int v, int fallback)
{
    return v == CW_USEDEFAULT ? fallback : v;
}

QWidget *MakeWidget(HWND hwnd, QWidget *parentWidget, const PlatCreateParams &cp)
{
    bool child = !IsTopLevel(hwnd);
    if (hwnd->cls->make)
        return hwnd->cls->make(hwnd, child ? parentWidget : nullptr, cp);
    if (child)
        return new CanvasWidget(parentWidget, Qt::Widget);
    // Qt::Window makes it a separate window on the screen even though it has a Qt parent, which
    // still owns it and deletes it with itself.
    return new CanvasWidget(parentWidget, Qt::Window);
}

HWND NewWindowRecord(PlatClass *cls, const char *title, uint32_t style, HWND parent, intptr_t id)
{
    auto *w = new PlatWnd;
    w->serial = ++lastSerial;
    w->cls = cls;
    w->className = cls->name;
    // The procedure is copied from the class, so registering the class again affects later windows
    // only, and PlatSetWindowProc changes this one window.
    w->proc = cls->proc;
    w->words.assign((size_t)cls->dataWords, 0);
    w->text = title ? title : "";
    w->style = style;
    w->id = id;
    // A dead parent handle is replaced by null, so the links between records lead to live windows
    // only.
    w->parent = IsLive(parent) ? parent : nullptr;
    liveWindows.insert(w);
    if (w->parent)
        w->parent->children.push_back(w);
    return w;
}

void AttachWidget(HWND hwnd, QWidget *widget)
{
    hwnd->widget = widget;
    // The map entry comes first so that an event raised by the calls below already finds its
    // window.
    windowOfWidget[widget] = hwnd;
    widget->setGeometry(hwnd->x, hwnd->y, hwnd->w, hwnd->h);
    if (IsTopLevel(hwnd))
        widget->setWindowTitle(PlatQStringFromAnsi(hwnd->text));
    widget->setEnabled(!(hwnd->style & WS_DISABLED));
    // An explicit hide is needed for a child: Qt shows a child along with its parent unless it was
    // hidden on purpose.
    if (!(hwnd->style & WS_VISIBLE))
        widget->hide();
}

void DetachWidget(HWND hwnd)
{
    QWidget *widget = hwnd->widget;
    if (!widget)
        return;
    windowOfWidget.erase(widget);
    widget->hide();
    // Destruction can start inside one of the widget's own event handlers, for example closeEvent,
    // so the widget must outlive the current call. Its map entry is already gone, so later events
    // no longer find this record.
    widget->deleteLater();
    hwnd->widget = nullptr;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd)
{
    // The walk starts at hwnd itself and also passes through top-level windows to their owners.
    for (HWND p = hwnd; p; p = p->parent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

void UnlinkFromParent(HWND hwnd)
{
    if (!hwnd->parent)
        return;
    auto &sib = hwnd->parent->children;
    for (auto it = sib.begin(); it != sib.end(); ++it) {
        if (*it == hwnd) {
            sib.erase(it);
            break;
        }
    }
}

intptr_t CopyTextOut(HWND hwnd, uintptr_t size, char *buf)
{
    if (!buf || size == 0)
        return 0;
    size_t n = hwnd->text.size();
    // size includes the terminating zero: "Hello" with a size of 4 is cut to "Hel" and returns 3.
    // The test for 0 above keeps size - 1 from wrapping round.
    if (n > size - 1)
        n = size - 1;
    memcpy(buf, hwnd->text.data(), n);
    buf[n] = '\0';
    return (intptr_t)n;
}

intptr_t StoreText(HWND hwnd, const char *text)
{
    hwnd->text = text ? text : "";
    // For a child only the record changes; a control that displays its text must refresh it
    // itself, as StaticProc does after WM_SETTEXT.
    if (IsTopLevel(hwnd) && hwnd->widget)
        hwnd->widget->setWindowTitle(PlatQStringFromAnsi(hwnd->text));
    return 1;
}

// WM_MOVE carries the client area's top-left corner, as on Windows: a menu
// bar lies above it, so the position and the size it reports describe one
// rectangle.
intptr_t ClientOrigin(HWND hwnd, int x, int y)
{
    return PlatMakeLParam(x, y + PlatMenuBarHeight(hwnd));
}

void SendSizeAndMove(HWND hwnd)
{
    // Creation sends both messages whether or not anything changed, so a procedure learns its
    // first size and position. The WM_SIZE handler may destroy the window, hence the check before
    // WM_MOVE.
    PlatSendMessage(hwnd, WM_SIZE, SIZE_RESTORED, PlatMakeLParam(hwnd->w, hwnd->h));
    if (IsLive(hwnd))
        PlatSendMessage(hwnd, WM_MOVE, 0, ClientOrigin(hwnd, hwnd->x, hwnd->y));
}

// Records the window's new position and client size; tells whether it moved and whether it changed size.
void StoreGeometry(HWND hwnd, int x, int y, int w, int h, bool *moved, bool *sized)
{
    *moved = x != hwnd->x || y != hwnd->y;
    *sized = w != hwnd->w || h != hwnd->h;
    hwnd->x = x;
    hwnd->y = y;
    hwnd->w = w;
    hwnd->h = h;
}

uintptr_t SizeKind(HWND hwnd)
{
    QWidget *w = hwnd->widget;
    // A child is reported as restored, since only a top-level window can be minimized or maximized
    // here.
    if (w && IsTopLevel(hwnd)) {
        if (w->isMinimized())
            return SIZE_MINIMIZED;
        if (w->isMaximized())
            return SIZE_MAXIMIZED;
    }
    return SIZE_RESTORED;
}

// Moves focus bookkeeping to hwnd and tells both windows.
HWND MoveFocus(HWND hwnd)
{
    HWND old = IsLive(focusWnd) ? focusWnd : nullptr;
    if (hwnd == old)
        return old;
    // The new focus is recorded before any message goes out, so PlatGetFocus inside the
    // WM_KILLFOCUS handler already returns the new window.
    focusWnd = hwnd;
    if (old)
        PlatSendMessage(old, WM_KILLFOCUS, (uintptr_t)hwnd, 0);
    // The WM_KILLFOCUS handler may have destroyed hwnd or moved the focus on; in either case
    // WM_SETFOCUS would be wrong and is left out.
    if (IsLive(hwnd) && focusWnd == hwnd)
        PlatSendMessage(hwnd, WM_SETFOCUS, (uintptr_t)old, 0);
    return old;
}

// An application that no exception can leave through an event handler.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt does not support exceptions passing through its event loop. They are logged here and
        // the event counts as not handled, so the program goes on running.
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            PlatLogException("event", e.what());
        } catch (...) {
            PlatLogException("event", "unknown exception");
        }
        return false;
    }
};

// QApplication keeps a reference to its argument count and uses the argument array for as long as
// it lives, so both have static storage.
int appArgc = 0;
bool platReady = false;
bool ownApplication = false; // PlatInit made the application object

} // namespace

// ---- Application -------------------------------------------------------------

int PlatInit(int argc, char **argv)
{
    if (platReady)
        return 0;
    if (!QApplication::instance()) {
        static std::vector<char *> args;
        for (int i = 0; i < argc; i++)
            args.push_back(argv[i]);
        // By convention an argument array ends with a null pointer, which the count does not
        // include.
        args.push_back(nullptr);
        appArgc = argc;
        new GuardedApplication(appArgc, args.data());
        if (!QApplication::instance())
            return -1;
        // Only an application made here is deleted by PlatShutdown; one that existed before
        // belongs to its creator.
        ownApplication = true;
    }
    platReady = true;
    // Only the quit request ends the editor's loop, never Qt closing a window.
    QApplication::setQuitOnLastWindowClosed(false);
    PlatQueueInit();
    PlatStaticRegister();
    PlatTestInitFromEnv();
    return 0;
}

void PlatShutdown()
{
    if (!platReady)
        return;
    // Widgets of destroyed windows wait for the event loop to delete them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PlatQueueShutdown();
    if (ownApplication)
        delete QApplication::instance();
    ownApplication = false;
    platReady = false;
}

std::string PlatProgramPath()
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failed call gives an empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    return std::string(buf, (size_t)n);
}

void PlatBeep()
{
    if (QApplication::instance())
        QApplication::beep();
}

int PlatGetSystemMetrics(int index)
{
    // Without an application object there is no screen or style to ask: screen sizes are then 0
    // and the style's measures fall back to fixed numbers.
    QScreen *screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    QStyle *style = QApplication::instance() ? QApplication::style() : nullptr;
    switch (index) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CYCAPTION: return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return 4;
    default: return 0;
    }
}

void PlatGetWorkArea(int *w, int *h)
{
    QScreen *screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    // 800 by 600 stands in when there is no screen, so callers still get a usable area.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    if (w)
        *w = area.width();
    if (h)
        *h = area.height();
}

// ---- Classes -------------------------------------------------------------------

int PlatRegisterControlClass(const char *className, WNDPROC proc, int dataWords,
                             PlatWidgetFactory make)
{
    if (!className || !*className || !proc || dataWords < 0)
        return -1;
    PlatClass *cls = FindClass(className);
    // Registering a known name, in any case, updates its entry in place: the first spelling of the
    // name stays and the pointers windows hold to it remain valid.
    if (!cls) {
        classes.push_back(std::make_unique<PlatClass>());
        cls = classes.back().get();
        cls->name = className;
    }
    cls->proc = proc;
    cls->dataWords = dataWords;
    cls->make = make;
    return 0;
}

int PlatRegisterClass(const char *className, WNDPROC proc, int dataWords)
{
    return PlatRegisterControlClass(className, proc, dataWords, nullptr);
}

// ---- Windows -------------------------------------------------------------------

HWND PlatCreateWindow(const char *className, const char *title, uint32_t style,
                      int x, int y, int w, int h, HWND parent, intptr_t id, void *createParam)
{
    if (!QApplication::instance() || !className)
        return nullptr;
    PlatClass *cls = FindClass(className);
    if (!cls)
        return nullptr;
    // From here on the record is live and linked to its parent, so each failure below has to go
    // through PlatDestroyWindow to undo that.
    HWND hwnd = NewWindowRecord(cls, title, style, parent, id);
    hwnd->x = DefaultCoord(x, kDefaultX);
    hwnd->y = DefaultCoord(y, kDefaultY);
    hwnd->w = DefaultCoord(w, kDefaultW);
    hwnd->h = DefaultCoord(h, kDefaultH);
    // These are the resolved values, with CW_USEDEFAULT already replaced and a null title turned
    // into an empty one. The structure lives on this stack frame, so a procedure may use the
    // pointer from WM_CREATE only during that message.
    PlatCreateParams cp{createParam, hwnd->parent, id, hwnd->x, hwnd->y, hwnd->w, hwnd->h,
                        style, hwnd->className.c_str(), title ? title : ""};
    QWidget *parentWidget = PlatClientWidgetOf(hwnd->parent);
    QWidget *widget = MakeWidget(hwnd, parentWidget, cp);
    if (!widget) {
        PlatDestroyWindow(hwnd);
        return nullptr;
    }
    AttachWidget(hwnd, widget);
    // Returning -1 from WM_CREATE refuses the window. If the handler has already destroyed it, the
    // second destroy finds a dead handle and does nothing.
    if (PlatSendMessage(hwnd, WM_CREATE, 0, (intptr_t)&cp) == -1) {
        PlatDestroyWindow(hwnd);
        return nullptr;
    }
    // A handler may destroy the window and still return something other than -1, so the handle is
    // tested again after each round of messages.
    if (!IsLive(hwnd))
        return nullptr;
    SendSizeAndMove(hwnd);
    // The widget is shown after the first size and position messages, so the procedure can arrange
    // its contents before the first paint.
    if (IsLive(hwnd) && (hwnd->style & WS_VISIBLE) && hwnd->widget)
        hwnd->widget->show();
    return IsLive(hwnd) ? hwnd : nullptr;
}

int PlatDestroyWindow(HWND hwnd)
{
    if (!IsLive(hwnd) || hwnd->destroying)
        return -1;
    // The flag makes a second call for the same window return -1, for instance when its WM_DESTROY
    // handler calls this function again.
    hwnd->destroying = true;
    // The focus is dropped without WM_KILLFOCUS when it lies in this window or below it.
    if (IsLive(focusWnd) && IsSelfOrDescendant(hwnd, focusWnd))
        focusWnd = nullptr;
    // A parent gets WM_DESTROY before its children do, so its handler can still read their text
    // and state.
    PlatSendMessage(hwnd, WM_DESTROY, 0, 0);
    // Each child removes itself from hwnd->children as it goes, so the loop runs over a copy. A
    // child that a handler has already destroyed is recognised as dead and skipped.
    std::vector<HWND> kids = hwnd->children;
    for (HWND kid : kids)
        PlatDestroyWindow(kid);
    // Whatever still refers to the window is released before the record is deleted; only then does
    // the handle stop being live.
    PlatQueueForgetWindow(hwnd);
    PlatMenuForgetWindow(hwnd);
    PlatInputForgetWindow(hwnd);
    UnlinkFromParent(hwnd);
    DetachWidget(hwnd);
    liveWindows.erase(hwnd);
    delete hwnd;
    return 0;
}

bool PlatIsWindow(HWND hwnd)
{
    return IsLive(hwnd);
}

// For a caller that kept a handle over time: the serial fails to match if the address now belongs
// to a newer window.
bool PlatIsSameWindow(HWND hwnd, uint64_t serial)
{
    return IsLive(hwnd) && hwnd->serial == serial;
}

QWidget *PlatClientWidgetOf(HWND hwnd)
{
    if (!IsLive(hwnd))
        return nullptr;
    return hwnd->client ? hwnd->client.data() : hwnd->widget.data();
}

QWidget *PlatWidgetOf(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->widget.data() : nullptr;
}

HWND PlatWndOfWidget(const QObject *widget)
{
    // Climbing the Qt parents lets an inner widget of a composed control resolve to the control's
    // window; the nearest registered one wins.
    for (const QObject *o = widget; o; o = o->parent()) {
        auto it = windowOfWidget.find(o);
        if (it != windowOfWidget.end())
            return IsLive(it->second) ? it->second : nullptr;
    }
    return nullptr;
}

bool PlatShowWindow(HWND hwnd, int cmd)
{
    if (!IsLive(hwnd))
        return false;
    // The return value is the window's own earlier visible bit, regardless of whether its parents
    // were shown.
    bool was = (hwnd->style & WS_VISIBLE) != 0;
    QWidget *w = hwnd->widget;
    if (cmd == SW_HIDE)
        hwnd->style &= ~WS_VISIBLE;
    else
        hwnd->style |= WS_VISIBLE;
    if (!w)
        return was;
    // A child cannot be minimized or maximized on its own, so for it these commands simply show
    // the widget.
    bool top = IsTopLevel(hwnd);
    switch (cmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: top ? w->showMinimized() : w->show(); break;
    case SW_SHOWMAXIMIZED: top ? w->showMaximized() : w->show(); break;
    case SW_RESTORE: top ? w->showNormal() : w->show(); break;
    default: w->show(); break;
    }
    return was;
}

bool PlatIsWindowVisible(HWND hwnd)
{
    if (!IsLive(hwnd))
        return false;
    // A child needs its parents visible up to the nearest top-level window. The walk stops there,
    // so a hidden owner does not make its dialog count as hidden.
    for (HWND p = hwnd; p; p = IsTopLevel(p) ? nullptr : p->parent) {
        if (!(p->style & WS_VISIBLE))
            return false;
    }
    return true;
}

int PlatMoveWindow(HWND hwnd, int x, int y, int w, int h, bool repaint)
{
    if (!IsLive(hwnd))
        return -1;
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    // The caller gives the outer height. With 300 and a menu bar of 20, the widget gets 300 while
    // the record and WM_SIZE get 280.
    int outerH = h;
    h -= PlatMenuBarHeight(hwnd); // a menu bar takes its height from the client area
    if (h < 0)
        h = 0;
    bool moved = false, sized = false;
    // The record must be updated before setGeometry: the Qt event that follows then reports values
    // already stored, and PlatWndGeometryChanged sends no second WM_MOVE or WM_SIZE.
    StoreGeometry(hwnd, x, y, w, h, &moved, &sized);
    if (hwnd->widget) {
        hwnd->widget->setGeometry(x, y, w, outerH);
        PlatLayoutMenuBar(hwnd);
        if (repaint)
            hwnd->widget->update();
    }
    if (moved)
        PlatSendMessage(hwnd, WM_MOVE, 0, ClientOrigin(hwnd, x, y));
    // The WM_MOVE handler may have destroyed the window, so it is checked again; the size comes
    // from the local values.
    if (sized && IsLive(hwnd))
        PlatSendMessage(hwnd, WM_SIZE, SizeKind(hwnd), PlatMakeLParam(w, h));
    return 0;
}

void PlatWndGeometryChanged(HWND hwnd, int x, int y, int w, int h)
{
    // A window being destroyed gets no geometry messages from Qt any more.
    if (!IsLive(hwnd) || hwnd->destroying)
        return;
    bool moved = false, sized = false;
    StoreGeometry(hwnd, x, y, w, h, &moved, &sized);
    // This runs inside a Qt event handler, so the guarded send is used to keep an exception from
    // passing through Qt.
    if (moved)
        PlatSendGuarded(hwnd, WM_MOVE, 0, ClientOrigin(hwnd, x, y));
    if (sized && IsLive(hwnd))
        PlatSendGuarded(hwnd, WM_SIZE, SizeKind(hwnd), PlatMakeLParam(w, h));
}

void PlatGetWindowRect(HWND hwnd, int *x, int *y, int *w, int *h)
{
    // A dead window gives zeros, and a null pointer skips that value.
    bool live = IsLive(hwnd);
    if (x) *x = live ? hwnd->x : 0;
    if (y) *y = live ? hwnd->y : 0;
    if (w) *w = live ? hwnd->w : 0;
    if (h) *h = live ? hwnd->h : 0;
}

void PlatGetClientSize(HWND hwnd, int *w, int *h)
{
    // The recorded size is already that of the client area, because the menu bar's height is taken
    // off before StoreGeometry is called.
    PlatGetWindowRect(hwnd, nullptr, nullptr, w, h);
}

HWND PlatGetParent(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->parent : nullptr;
}

intptr_t PlatGetWindowId(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->id : 0;
}

uint32_t PlatGetWindowStyle(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->style : 0;
}

HWND PlatGetDlgItem(HWND parent, intptr_t id)
{
    if (!IsLive(parent))
        return nullptr;
    // Only direct children are searched, in order of creation; with a duplicate id the first one
    // not being destroyed wins.
    for (HWND kid : parent->children) {
        if (kid->id == id && !kid->destroying)
            return kid;
    }
    return nullptr;
}

std::string PlatGetClassName(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->className : std::string();
}

intptr_t PlatGetWindowWord(HWND hwnd, int index)
{
    // 0 is returned for a dead window or a bad index, so it cannot be told apart from a stored 0.
    // The number of words was fixed when the window was created.
    if (!IsLive(hwnd) || index < 0 || index >= (int)hwnd->words.size())
        return 0;
    return hwnd->words[(size_t)index];
}

intptr_t PlatSetWindowWord(HWND hwnd, int index, intptr_t value)
{
    if (!IsLive(hwnd) || index < 0 || index >= (int)hwnd->words.size())
        return 0;
    intptr_t old = hwnd->words[(size_t)index];
    hwnd->words[(size_t)index] = value;
    return old;
}

WNDPROC PlatSetWindowProc(HWND hwnd, WNDPROC proc)
{
    if (!IsLive(hwnd) || !proc)
        return nullptr;
    // A replacement procedure needs the old one to pass on messages it does not handle, by way of
    // PlatCallWindowProc.
    WNDPROC old = hwnd->proc;
    hwnd->proc = proc;
    return old;
}

WNDPROC PlatGetWindowProc(HWND hwnd)
{
    return IsLive(hwnd) ? hwnd->proc : nullptr;
}

intptr_t PlatCallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (!IsLive(hwnd))
        return 0;
    // The window's current procedure is not consulted, so a replacement can call the one before it
    // without coming back to itself.
    if (!proc)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    return proc(hwnd, msg, wParam, lParam);
}

namespace {

// A control draws its text in the font it is given; null keeps the widget's
// own font (the system's default).
intptr_t SetFont(HWND hwnd, PlatFont *font)
{
    // The record keeps the pointer, not a copy, so WM_GETFONT returns the same font object that
    // was set.
    hwnd->font = font;
    if (font && hwnd->widget)
        hwnd->widget->setFont(PlatQFontOf(font));
    return 0;
}

} // namespace

intptr_t PlatDefWindowProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (!IsLive(hwnd))
        return 0;
    switch (msg) {
    // The handle is dead after this. A procedure that wants to refuse the close must handle
    // WM_CLOSE itself and not pass it on.
    case WM_CLOSE: PlatDestroyWindow(hwnd); return 0;
    case WM_SETTEXT: return StoreText(hwnd, (const char *)lParam);
    case WM_GETTEXT: return CopyTextOut(hwnd, wParam, (char *)lParam);
    case WM_GETTEXTLENGTH: return (intptr_t)hwnd->text.size();
    case WM_SETFONT: return SetFont(hwnd, (PlatFont *)wParam);
    case WM_GETFONT: return (intptr_t)hwnd->font;
    default: return 0;
    }
}

int PlatSetWindowText(HWND hwnd, const char *text)
{
    if (!IsLive(hwnd))
        return -1;
    // Sent as a message so that the window's procedure can react, as the label does. Null is
    // turned into an empty string before the procedure sees it.
    PlatSendMessage(hwnd, WM_SETTEXT, 0, (intptr_t)(text ? text : ""));
    return 0;
}

int PlatGetWindowText(HWND hwnd, char *buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    // Terminated in advance, so the caller has a valid empty string if the window is dead or its
    // procedure writes nothing.
    buf[0] = '\0';
    if (!IsLive(hwnd))
        return 0;
    return (int)PlatSendMessage(hwnd, WM_GETTEXT, (uintptr_t)size, (intptr_t)buf);
}

std::string PlatGetWindowTextString(HWND hwnd)
{
    if (!IsLive(hwnd))
        return std::string();
    intptr_t n = PlatSendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0)
        return std::string();
    // One byte more for the terminating zero: a text of 5 bytes gets a buffer of 6, and the result
    // is then cut back to the 5 reported as copied.
    std::string buf((size_t)n + 1, '\0');
    intptr_t got = PlatSendMessage(hwnd, WM_GETTEXT, buf.size(), (intptr_t)buf.data());
    buf.resize(got < 0 ? 0 : (size_t)got);
    return buf;
}

// ---- Focus and input state ----------------------------------------------------

HWND PlatSetFocus(HWND hwnd)
{
    // A dead handle leaves the focus where it is, whereas null takes it away from the current
    // window.
    if (hwnd && !IsLive(hwnd))
        return IsLive(focusWnd) ? focusWnd : nullptr;
    HWND old = MoveFocus(hwnd);
    // Qt is told after the bookkeeping, so when its focus event comes back through
    // PlatWndFocusArrived the window already has the focus and no message is repeated. The
    // messages sent by MoveFocus may have changed the focus, hence the new check.
    if (IsLive(hwnd) && focusWnd == hwnd && hwnd->widget)
        hwnd->widget->setFocus(Qt::OtherFocusReason);
    return old;
}

HWND PlatGetFocus()
{
    return IsLive(focusWnd) ? focusWnd : nullptr;
}

void PlatWndFocusArrived(HWND hwnd)
{
    // For focus changes that begin in Qt, such as a click; Qt has already moved its own focus, so
    // only the bookkeeping and the messages remain.
    if (IsLive(hwnd) && hwnd != focusWnd && !hwnd->destroying)
        MoveFocus(hwnd);
}

bool PlatEnableWindow(HWND hwnd, bool enable)
{
    if (!IsLive(hwnd))
        return false;
    bool wasDisabled = (hwnd->style & WS_DISABLED) != 0;
    if (enable)
        hwnd->style &= ~WS_DISABLED;
    else
        hwnd->style |= WS_DISABLED;
    if (hwnd->widget)
        hwnd->widget->setEnabled(enable);
    // Equal values mean a real change: a disabled window being enabled (true, true) or an enabled
    // one being disabled (false, false). WM_ENABLE is left out otherwise.
    if (wasDisabled == enable)
        PlatSendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool PlatIsWindowEnabled(HWND hwnd)
{
    return IsLive(hwnd) && !(hwnd->style & WS_DISABLED);
}

void PlatInvalidateWindow(HWND hwnd)
{
    if (IsLive(hwnd) && hwnd->widget)
        hwnd->widget->update();
}

void PlatUpdateWindow(HWND hwnd)
{
    // repaint paints before it returns, where update would wait for the event loop.
    if (IsLive(hwnd) && hwnd->widget)
        hwnd->widget->repaint();
}

// ---- Messages --------------------------------------------------------------------

intptr_t PlatSendMessage(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // The procedure runs directly and its result is returned. The window may be gone afterwards,
    // so callers that go on using the handle must test it again.
    if (!IsLive(hwnd))
        return 0;
    if (!hwnd->proc)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    return hwnd->proc(hwnd, msg, wParam, lParam);
}

intptr_t PlatSendGuarded(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // For calls that start in Qt event handlers: an exception is logged and answered with 0, as if
    // the message had not been handled.
    try {
        return PlatSendMessage(hwnd, msg, wParam, lParam);
    } catch (const std::exception &e) {
        PlatLogException("window procedure", e.what());
    } catch (...) {
        PlatLogException("window procedure", "unknown exception");
    }
    return 0;
}

void PlatLogException(const char *where, const char *what)
{
    std::string text = std::string("Exception in ") + (where ? where : "?") + ": " + (what ? what : "");
    // The entry goes to the test log in ordinary runs too; a newline in the exception's text is
    // escaped there.
    PlatTestLog("PLAT5", "exception", text.c_str());
}
