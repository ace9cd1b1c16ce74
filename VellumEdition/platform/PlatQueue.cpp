// The message queue on Qt's event queue: posting, loops, timers and Esc polling.
#include "platform/PlatWinImpl.h"
#include "platform/PlatTest.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <deque>
#include <exception>
#include <utility>

namespace {

// One posted message. A command text travels in the message itself and the
// long parameter is pointed at it when the message is dispatched.
struct PostedMsg {
    HWND hwnd = nullptr;
    // The window's own number at posting time. With the handle it tells this window from a later
    // one that has the same handle.
    uint64_t serial = 0;
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    bool hasText = false;
    std::string text;
};

const QEvent::Type kPostedType = (QEvent::Type)QEvent::registerEventType();

class PostedEvent : public QEvent {
public:
    explicit PostedEvent(PostedMsg m) : QEvent(kPostedType), msg(std::move(m)) {}
    PostedMsg msg;
};

// A running loop: the main loop or a modal one.
struct LoopFrame {
    QEventLoop *loop;
    bool modal;
    // Set by PlatEndModalLoop, so a loop stopped by a quit can be told from one given a result,
    // and a loop already told to stop is not picked again.
    bool ended;
    int result;
};

QObject *dispatcher = nullptr;
QObject *inputFilter = nullptr;
QTimer *releaseTimer = nullptr;
std::vector<LoopFrame *> loops;
// Stays set until PlatRunMessageLoop or a reset clears it; meanwhile no modal loop will start.
bool quitPending = false;
int quitCode = 0;
// Above 0 while PlatPollEsc is pumping events: messages and input are then held back and timers
// send nothing.
int pollDepth = 0;
bool escSeen = false;
uint64_t dispatchCount = 0;
std::deque<PostedMsg> heldMsgs;
// The clones are owned here until they are posted again. The QPointer turns null when the receiver
// is destroyed in the meantime.
std::vector<std::pair<QPointer<QObject>, QEvent *>> heldInput;

// lParam may point into m.text, so m has to outlive the send, and a handler that wants to keep the
// text must copy it.
void Deliver(PostedMsg &m)
{
    if (!PlatIsSameWindow(m.hwnd, m.serial))
        return; // the window is gone: the message (and its text) dies here
    intptr_t lParam = m.hasText ? (intptr_t)m.text.c_str() : m.lParam;
    PlatSendGuarded(m.hwnd, m.msg, m.wParam, lParam);
}

// Input goes back through postEvent, which takes over the clone, so it is handled after the held
// messages and not from inside this call.
void ReleaseHeldInput()
{
    auto input = std::move(heldInput);
    heldInput.clear();
    for (auto &held : input) {
        if (held.first)
            QCoreApplication::postEvent(held.first, held.second);
        else
            delete held.second;
    }
}

// Dispatches what a long operation held back, in the order it arrived.
void ReleaseHeld()
{
    while (!heldMsgs.empty()) {
        // Taken off the queue before delivery, since the handler may poll or pump events and so
        // add to or drain this same queue.
        PostedMsg m = std::move(heldMsgs.front());
        heldMsgs.pop_front();
        dispatchCount++;
        Deliver(m);
    }
    ReleaseHeldInput();
}

// A zero timer fires on a coming pass of the event loop. If that pass is still inside a poll,
// OnReleaseTimer arms it again.
void ScheduleRelease()
{
    if (releaseTimer && !releaseTimer->isActive())
        releaseTimer->start(0);
}

void OnReleaseTimer()
{
    if (pollDepth > 0)
        ScheduleRelease(); // the operation is still running
    else
        ReleaseHeld();
}

class Dispatcher : public QObject {
protected:
    void customEvent(QEvent *e) override
    {
        if (e->type() != kPostedType)
            return;
        PostedMsg &m = static_cast<PostedEvent *>(e)->msg;
        if (pollDepth > 0) {
            heldMsgs.push_back(std::move(m));
            ScheduleRelease();
            return;
        }
        // Keeps the posting order: if A was held during a poll and B arrives before the release
        // timer fires, A is delivered first.
        ReleaseHeld();
        dispatchCount++;
        Deliver(m);
    }
};

bool IsHeldInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// During a poll these are swallowed and not replayed, unlike the held kinds.
bool IsDroppedInput(QEvent::Type t)
{
    return t == QEvent::MouseMove || t == QEvent::HoverMove || t == QEvent::ShortcutOverride;
}

// The cast is valid for key events alone, so callers check the type first.
bool IsEscKey(QEvent *e)
{
    return static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape;
}

// Watches every event: during an Esc poll it takes input away from the widgets;
// at any time it reports focus arriving at a window's widget.
class InputFilter : public QObject {
protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // Qt calls this from its event code, which exceptions must not pass through; after one the
        // event goes on as usual.
        try {
            return Filter(obj, e);
        } catch (const std::exception &ex) {
            PlatLogException("input filter", ex.what());
        } catch (...) {
            PlatLogException("input filter", "unknown exception");
        }
        return false;
    }

private:
    bool Filter(QObject *obj, QEvent *e)
    {
        QEvent::Type t = e->type();
        // Focus is reported even during a poll, and the event still goes on to the widget.
        if (t == QEvent::FocusIn && obj->isWidgetType()) {
            HWND hwnd = PlatWndOfWidget(obj);
            if (hwnd)
                PlatWndFocusArrived(hwnd);
            return false;
        }
        if (pollDepth == 0)
            return false;
        // Both halves of the Esc key are eaten and not held, so the key that breaks off an
        // operation does not reach a widget afterwards.
        if (t == QEvent::KeyPress && IsEscKey(e)) {
            escSeen = true;
            return true;
        }
        if (t == QEvent::KeyRelease && IsEscKey(e))
            return true;
        if (IsHeldInput(t)) {
            // Qt owns e and may destroy it after this call, so a clone is kept.
            heldInput.emplace_back(QPointer<QObject>(obj), e->clone());
            ScheduleRelease();
            return true;
        }
        return IsDroppedInput(t);
    }
};

int PostMsg(PostedMsg m)
{
    if (!dispatcher || !PlatIsWindow(m.hwnd))
        return -1;
    QCoreApplication::postEvent(dispatcher, new PostedEvent(std::move(m)));
    return 0;
}

// Skips loops already ended, so two PlatEndModalLoop calls in a row stop two nested loops, the
// inner one first.
LoopFrame *InnermostModal()
{
    for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
        if ((*it)->modal && !(*it)->ended)
            return *it;
    }
    return nullptr;
}

// The frame lives on the caller's stack, so it has to leave loops before that caller returns.
int RunLoop(LoopFrame &frame)
{
    loops.push_back(&frame);
    frame.loop->exec();
    loops.pop_back();
    return frame.result;
}

} // namespace

void PlatQueueInit()
{
    if (dispatcher)
        return;
    dispatcher = new Dispatcher;
    releaseTimer = new QTimer(dispatcher);
    releaseTimer->setSingleShot(true);
    QObject::connect(releaseTimer, &QTimer::timeout, OnReleaseTimer);
    inputFilter = new InputFilter;
    // Installed on the application object, the filter sees events before their receivers do; that
    // object must therefore exist before this call.
    QCoreApplication::instance()->installEventFilter(inputFilter);
}

void PlatQueueShutdown()
{
    PlatTestResetQueue();
    if (inputFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(inputFilter);
    delete inputFilter;
    inputFilter = nullptr;
    delete dispatcher; // with its timers
    dispatcher = nullptr;
    releaseTimer = nullptr;
}

int PlatPostMessage(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (!PlatIsWindow(hwnd))
        return -1;
    PostedMsg m;
    m.hwnd = hwnd;
    m.serial = hwnd->serial;
    m.msg = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    return PostMsg(std::move(m));
}

int PlatPostCommandText(HWND hwnd, const char *text)
{
    if (!PlatIsWindow(hwnd))
        return -1;
    PostedMsg m;
    m.hwnd = hwnd;
    m.serial = hwnd->serial;
    m.msg = WM_COMMAND;
    m.hasText = true;
    m.text = text ? text : "";
    return PostMsg(std::move(m));
}

void PlatQueueFlushPosted()
{
    // During a poll the dispatcher would merely move the messages to heldMsgs, so nothing is sent
    // then.
    if (dispatcher && pollDepth == 0)
        QCoreApplication::sendPostedEvents(dispatcher, kPostedType);
}

// Stops nested loops too: a modal one not yet ended returns -1, and the flag lets
// PlatRunMessageLoop notice a quit posted before it started.
void PlatPostQuitMessage(int exitCode)
{
    quitPending = true;
    quitCode = exitCode;
    for (LoopFrame *f : loops)
        f->loop->exit(0);
}

bool PlatQuitPending()
{
    return quitPending;
}

int PlatRunMessageLoop()
{
    if (!QCoreApplication::instance())
        return -1;
    if (!quitPending) {
        QEventLoop loop;
        LoopFrame frame{&loop, false, false, 0};
        RunLoop(frame);
    }
    quitPending = false;
    return quitCode;
}

int PlatRunModalLoop()
{
    if (!QCoreApplication::instance() || quitPending)
        return -1;
    QEventLoop loop;
    LoopFrame frame{&loop, true, false, -1};
    RunLoop(frame);
    return frame.ended ? frame.result : -1;
}

void PlatEndModalLoop(int result)
{
    LoopFrame *f = InnermostModal();
    if (!f)
        return;
    f->ended = true;
    f->result = result;
    f->loop->exit(0);
}

void PlatProcessEvents()
{
    if (!QCoreApplication::instance())
        return;
    // Messages posted while dispatching get further rounds, up to a bound, so a
    // chain of posts settles; a message that re-posts itself cannot hang a test.
    for (int round = 0; round < 100; round++) {
        uint64_t before = dispatchCount;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents leaves objects marked with deleteLater alone, so they are destroyed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A dispatched message calls for another round, since its handler may have posted again.
        if (dispatchCount == before && heldMsgs.empty())
            break;
    }
}

// ---- Timers ----------------------------------------------------------------------

uintptr_t PlatSetTimer(HWND hwnd, uintptr_t id, int ms)
{
    if (!PlatIsWindow(hwnd) || id == 0 || !dispatcher)
        return 0;
    // Setting an id again reuses its QTimer and just restarts it with the new interval; a second
    // connection would send WM_TIMER twice.
    QTimer *&t = hwnd->timers[id];
    if (!t) {
        t = new QTimer(dispatcher);
        uint64_t serial = hwnd->serial;
        QObject::connect(t, &QTimer::timeout, [hwnd, serial, id]() {
            // A long operation's poll does not run timers; they fire again later.
            if (pollDepth == 0 && PlatIsSameWindow(hwnd, serial))
                PlatSendGuarded(hwnd, WM_TIMER, id, 0);
        });
    }
    t->start(ms < 0 ? 0 : ms);
    return id;
}

int PlatKillTimer(HWND hwnd, uintptr_t id)
{
    if (!PlatIsWindow(hwnd))
        return -1;
    auto it = hwnd->timers.find(id);
    if (it == hwnd->timers.end())
        return -1;
    it->second->stop();
    it->second->deleteLater(); // it may be the timer whose WM_TIMER is running
    hwnd->timers.erase(it);
    return 0;
}

void PlatQueueForgetWindow(HWND hwnd)
{
    for (auto &t : hwnd->timers) {
        t.second->stop();
        t.second->deleteLater();
    }
    hwnd->timers.clear();
}

// ---- Esc polling -----------------------------------------------------------------

bool PlatPollEsc()
{
    if (!QCoreApplication::instance())
        return false;
    // Cleared first so that an Esc from an earlier poll does not count; one still waiting in Qt's
    // queue does.
    escSeen = false;
    // A counter, not a flag, so the end of a nested poll leaves the outer one still polling.
    pollDepth++;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pollDepth--;
    return escSeen;
}

// ---- Test seams --------------------------------------------------------------------

void PlatTestQueueKey(HWND hwnd, uint32_t vk)
{
    PlatTestQueueKeyEx(hwnd, vk, 0);
}

// The event goes to the window's widget, else the focused widget, else the widget of the window
// with focus, else the application object. Being posted, it is seen at a later event pass, such as
// a poll.
void PlatTestQueueKeyEx(HWND hwnd, uint32_t vk, unsigned flags)
{
    QObject *target = PlatWidgetOf(hwnd);
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = PlatWidgetOf(PlatGetFocus());
    if (!target)
        target = QCoreApplication::instance();
    if (!target)
        return;
    Qt::KeyboardModifiers mods;
    if (flags & PLAT_TEST_SHIFT)
        mods |= Qt::ShiftModifier;
    if (flags & PLAT_TEST_CTRL)
        mods |= Qt::ControlModifier;
    if (flags & PLAT_TEST_ALT)
        mods |= Qt::AltModifier;
    int key = PlatQtKeyFromVk(vk);
    quint32 nativeScan = 0, nativeVk = 0;
    // Press and release can differ: Ctrl counts as a modifier of its own press, but of its release
    // only when the Ctrl flag was given.
    Qt::KeyboardModifiers downMods = mods, upMods = mods;
    if (vk == VK_CONTROL) {
        downMods |= Qt::ControlModifier; // the key itself is held while it is down
        if (flags & PLAT_TEST_RIGHT_OR_KEYPAD) {
            nativeScan = 105; // the X11 key code and key symbol of the right Ctrl key
            nativeVk = 0xFFE4;
        }
    } else if (vk == VK_RETURN && (flags & PLAT_TEST_RIGHT_OR_KEYPAD)) {
        key = Qt::Key_Enter;
        downMods |= Qt::KeypadModifier;
        upMods |= Qt::KeypadModifier;
    }
    QString text;
    bool letter = vk >= 'A' && vk <= 'Z';
    // Ctrl with a letter types a control character: C gives 67 - 65 + 1 = 3.
    if ((mods & Qt::ControlModifier) && letter)
        text = QString(QChar((char16_t)(vk - 'A' + 1)));
    else if ((vk >= '0' && vk <= '9') || letter || vk == VK_SPACE)
        text = QString(QChar((char16_t)vk));
    else if (vk >= VK_OEM_1 && vk <= VK_OEM_7 && key >= 0x20 && key < 0x7F)
        text = QString(QChar((char16_t)key)); // a punctuation key types its character (US layout)
    if (!(flags & PLAT_TEST_RELEASE_ONLY))
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, downMods, nativeScan, nativeVk, 0, text));
    if (!(flags & PLAT_TEST_PRESS_ONLY))
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, upMods, nativeScan, nativeVk, 0, text));
}

// The held clones have no other owner, so they are deleted here; messages still in Qt's own queue
// stay there.
void PlatTestResetQueue()
{
    quitPending = false;
    quitCode = 0;
    heldMsgs.clear();
    for (auto &held : heldInput)
        delete held.second;
    heldInput.clear();
}
