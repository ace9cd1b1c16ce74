// The standard control classes "BUTTON", "EDIT", "COMBOBOX" and "LISTBOX" on Qt widgets.
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"
#include "platform/PlatInput.h"
#include "platform/PlatTest.h"
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *COMBO_EDIT_CLASS = "LYMComboEdit";

// What every control widget shares: its window and the Qt event being routed
// through the window procedure, so the class procedure's default handling can
// hand that very event to the widget.
class CtlHost {
public:
    virtual ~CtlHost() = default;
    virtual void BaseKey(QKeyEvent *e) = 0;
    virtual void BaseMouse(QMouseEvent *e) = 0;
    virtual void BaseWheel(QWheelEvent *e) = 0;
    HWND hwnd = nullptr;
    QKeyEvent *curKey = nullptr;
    QMouseEvent *curMouse = nullptr;
    QWheelEvent *curWheel = nullptr;
    bool keyHasChar = false;
};

CtlHost *HostOf(HWND hwnd)
{
    return dynamic_cast<CtlHost *>(PlatWidgetOf(hwnd));
}

// The ANSI byte a key types, or -1 for a key that types no printable character.
int CharOf(const QKeyEvent *e)
{
    QString t = e->text();
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return -1;
    return PlatUnicodeToAnsi(t.at(0).unicode());
}

// An edit field gets Ctrl+A..Ctrl+Z as the characters 1..26, as Windows
// delivers them, so a replaced procedure sees them; its own handling (copy,
// paste, cut) still follows through the call-through.
int CtrlLetterOf(CtlHost *h, const QKeyEvent *e, uint32_t vk)
{
    Qt::KeyboardModifiers m = e->modifiers();
    if (!qobject_cast<QLineEdit *>(dynamic_cast<QWidget *>(h)) || !(m & Qt::ControlModifier) || (m & Qt::AltModifier))
        return -1;
    return vk >= 'A' && vk <= 'Z' ? (int)(vk - 'A' + 1) : -1;
}

// A key pressed with Alt held comes as a system key, as Windows delivers it:
// the window procedure offers it to its key map, and its character is no
// typing (WM_SYSCHAR).
bool IsSystemKey(const QKeyEvent *e)
{
    return (e->modifiers() & Qt::AltModifier) != 0;
}

// The control's window while it lives; null once it was destroyed: its widget
// is deleted later and may still get the events queued behind the destruction
// (the key-up of the key that closed it).
HWND LiveWindowOf(CtlHost *h)
{
    return PlatWndOfWidget(dynamic_cast<QWidget *>(h)) == h->hwnd && PlatIsWindow(h->hwnd) ? h->hwnd : nullptr;
}

// Messages that earlier input posted are handled before the next key, as for
// the canvas windows (a key handed back as a posted key-down runs while its
// modifiers are still held). False when they destroyed the control's window.
bool RunPostedFirst(CtlHost *h)
{
    HWND hwnd = LiveWindowOf(h);
    if (!hwnd)
        return false;
    uint64_t serial = hwnd->serial;
    PlatQueueFlushPosted();
    return PlatIsSameWindow(hwnd, serial);
}

void RouteKeyPress(CtlHost *h, QKeyEvent *e)
{
    if (!RunPostedFirst(h))
        return;
    uint32_t vk = PlatVkOfKeyEvent(e);
    PlatNoteKeyEventModifiers(e);
    if (vk && PlatDialogKey(h->hwnd, vk))
        return; // the dialog manager takes its keys before the control
    int ch = CharOf(e);
    if (ch < 0)
        ch = CtrlLetterOf(h, e, vk);
    QKeyEvent *saved = h->curKey;
    h->curKey = e;
    h->keyHasChar = ch >= 0;
    HWND hwnd = h->hwnd;
    uint64_t serial = hwnd->serial;
    bool sys = IsSystemKey(e);
    if (vk)
        PlatSendGuarded(hwnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, PlatKeyDataOfEvent(e, vk, false));
    else if (ch < 0)
        h->BaseKey(e);
    if (ch >= 0 && PlatIsSameWindow(hwnd, serial))
        PlatSendGuarded(hwnd, sys ? WM_SYSCHAR : WM_CHAR, (uintptr_t)ch, PlatKeyDataOfEvent(e, vk, false));
    if (PlatIsSameWindow(hwnd, serial))
        h->curKey = saved;
}

void RouteKeyRelease(CtlHost *h, QKeyEvent *e)
{
    if (!RunPostedFirst(h))
        return;
    uint32_t vk = PlatVkOfKeyEvent(e);
    if (!vk) {
        h->BaseKey(e);
        return;
    }
    HWND hwnd = h->hwnd;
    uint64_t serial = hwnd->serial;
    QKeyEvent *saved = h->curKey;
    h->curKey = e;
    PlatNoteKeyEventModifiers(e);
    PlatSendGuarded(hwnd, IsSystemKey(e) ? WM_SYSKEYUP : WM_KEYUP, vk, PlatKeyDataOfEvent(e, vk, true));
    if (PlatIsSameWindow(hwnd, serial))
        h->curKey = saved;
}

void RouteMouse(CtlHost *h, QMouseEvent *e)
{
    uint32_t msg = e->button() == Qt::LeftButton ? WM_LBUTTONDOWN
                   : e->button() == Qt::RightButton ? WM_RBUTTONDOWN : 0;
    if (!LiveWindowOf(h))
        return;
    if (!msg) {
        h->BaseMouse(e);
        return;
    }
    HWND hwnd = h->hwnd;
    uint64_t serial = hwnd->serial;
    QMouseEvent *saved = h->curMouse;
    h->curMouse = e;
    QPoint p = e->position().toPoint();
    PlatSendGuarded(hwnd, msg, msg == WM_LBUTTONDOWN ? 1 : 2, PlatMakeLParam(p.x(), p.y()));
    if (PlatIsSameWindow(hwnd, serial))
        h->curMouse = saved;
}

// The wheel turned over a control: WM_MOUSEWHEEL with the notches in the high
// word and the pointer's screen position, as for the editor's own windows.
void RouteWheel(CtlHost *h, QWheelEvent *e)
{
    int delta = e->angleDelta().y();
    if (!LiveWindowOf(h))
        return;
    if (delta == 0) {
        h->BaseWheel(e);
        return;
    }
    HWND hwnd = h->hwnd;
    uint64_t serial = hwnd->serial;
    QWheelEvent *saved = h->curWheel;
    h->curWheel = e;
    QPoint g = e->globalPosition().toPoint();
    uintptr_t flags = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    // The procedure takes the wheel: it goes no further up to the parent
    // widgets unless the control's own handling (DefWindowProc) ignores it.
    e->accept();
    PlatSendGuarded(hwnd, WM_MOUSEWHEEL, flags | ((uintptr_t)(uint16_t)(int16_t)delta << 16),
                    PlatMakeLParam(g.x(), g.y()));
    if (PlatIsSameWindow(hwnd, serial))
        h->curWheel = saved;
}

// A Qt widget whose key, mouse and wheel input passes through its window procedure.
template <class Base>
class Ctl : public Base, public CtlHost {
public:
    explicit Ctl(QWidget *parent) : Base(parent) {}
    void BaseKey(QKeyEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            Base::keyPressEvent(e);
        else
            Base::keyReleaseEvent(e);
    }
    void BaseMouse(QMouseEvent *e) override { Base::mousePressEvent(e); }
    void BaseWheel(QWheelEvent *e) override { Base::wheelEvent(e); }

protected:
    void keyPressEvent(QKeyEvent *e) override { RouteKeyPress(this, e); }
    void keyReleaseEvent(QKeyEvent *e) override { RouteKeyRelease(this, e); }
    void mousePressEvent(QMouseEvent *e) override { RouteMouse(this, e); }
    void wheelEvent(QWheelEvent *e) override { RouteWheel(this, e); }
    void focusInEvent(QFocusEvent *e) override
    {
        Base::focusInEvent(e);
        if (hwnd)
            PlatWndFocusArrived(hwnd);
    }
};

using CtlButton = Ctl<QPushButton>;
using CtlCheck = Ctl<QCheckBox>;
using CtlEdit = Ctl<QLineEdit>;
using CtlCombo = Ctl<QComboBox>;
using CtlList = Ctl<QListWidget>;

// Sends a notification to the control's parent as WM_COMMAND.
void Notify(HWND hwnd, uint32_t code)
{
    HWND parent = PlatGetParent(hwnd);
    if (parent)
        PlatSendGuarded(parent, WM_COMMAND, PlatMakeWParam((uint32_t)PlatGetWindowId(hwnd), code), (intptr_t)hwnd);
}

// The default handling of the routed input messages: the widget's own handling
// of the event being routed, or of a key made up for a message sent by code.
intptr_t DefaultInput(HWND hwnd, uint32_t msg, uintptr_t wParam)
{
    CtlHost *h = HostOf(hwnd);
    if (!h)
        return 0;
    bool up = msg == WM_KEYUP || msg == WM_SYSKEYUP;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (h->curKey && (up || !h->keyHasChar)) {
            h->BaseKey(h->curKey);
        } else if (!h->curKey) {
            QKeyEvent made(up ? QEvent::KeyRelease : QEvent::KeyPress, PlatQtKeyFromVk((uint32_t)wParam),
                           msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP ? Qt::AltModifier : Qt::NoModifier);
            h->BaseKey(&made);
        }
        return 0;
    case WM_CHAR:
        if (h->curKey)
            h->BaseKey(h->curKey);
        return 0;
    case WM_SYSCHAR:
        return 0; // an Alt character types nothing
    case WM_MOUSEWHEEL:
        if (h->curWheel)
            h->BaseWheel(h->curWheel);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (h->curMouse)
            h->BaseMouse(h->curMouse);
        return 0;
    }
    return 0;
}

bool IsInputMsg(uint32_t msg)
{
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

intptr_t CopyOut(const std::string &s, uintptr_t size, intptr_t buf)
{
    if (!buf || !size)
        return 0;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy((char *)buf, s.data(), n);
    ((char *)buf)[n] = 0;
    return (intptr_t)n;
}

// Text messages for controls whose text lives in the widget.
intptr_t WidgetText(HWND, uint32_t msg, uintptr_t wParam, intptr_t lParam, const std::string &now)
{
    if (msg == WM_GETTEXTLENGTH)
        return (intptr_t)now.size();
    return CopyOut(now, wParam, lParam);
}

// ---- BUTTON ----------------------------------------------------------------------

QWidget *MakeButton(HWND hwnd, QWidget *parent, const PlatCreateParams &cp)
{
    QAbstractButton *b;
    if ((cp.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        auto *c = new CtlCheck(parent);
        c->hwnd = hwnd;
        b = c;
    } else {
        auto *p = new CtlButton(parent);
        p->hwnd = hwnd;
        p->setAutoDefault(false);
        p->setDefault((cp.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        b = p;
    }
    b->setText(PlatQStringFromAnsi(cp.title));
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QAbstractButton::clicked, b, [hwnd]() { Notify(hwnd, BN_CLICKED); });
    return b;
}

intptr_t ButtonProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto *b = qobject_cast<QAbstractButton *>(PlatWidgetOf(hwnd));
    if (IsInputMsg(msg))
        return DefaultInput(hwnd, msg, wParam);
    switch (msg) {
    case WM_SETTEXT: {
        intptr_t r = PlatDefWindowProc(hwnd, msg, wParam, lParam);
        if (b)
            b->setText(PlatQStringFromAnsi((const char *)lParam));
        return r;
    }
    case BM_GETCHECK: return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (b && b->isCheckable())
            b->setChecked(wParam == BST_CHECKED);
        return 0;
    case BM_CLICK:
        if (b)
            b->click();
        return 0;
    default: return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- EDIT --------------------------------------------------------------------------

QLineEdit *EditOf(HWND hwnd) { return qobject_cast<QLineEdit *>(PlatWidgetOf(hwnd)); }

void SetupEdit(QLineEdit *e, uint32_t style)
{
    e->setEchoMode(style & ES_PASSWORD ? QLineEdit::Password : QLineEdit::Normal);
}

QWidget *MakeEdit(HWND hwnd, QWidget *parent, const PlatCreateParams &cp)
{
    auto *e = new CtlEdit(parent);
    e->hwnd = hwnd;
    SetupEdit(e, cp.style);
    e->setText(PlatQStringFromAnsi(cp.title));
    return e;
}

// Types one character as the edit styles say: case conversion, and without
// ES_AUTOHSCROLL no growth past the visible width.
void TypeChar(HWND hwnd, QLineEdit *e, uint32_t style, unsigned char byte)
{
    QString s(QChar((char32_t)PlatAnsiToUnicode(byte)));
    if (style & ES_UPPERCASE)
        s = s.toUpper();
    else if (style & ES_LOWERCASE)
        s = s.toLower();
    if (!(style & ES_AUTOHSCROLL)) {
        QString next = e->text();
        next.insert(e->cursorPosition(), s);
        if (e->fontMetrics().horizontalAdvance(next) > e->contentsRect().width() - 6) {
            PlatBeep();
            return;
        }
    }
    e->insert(s);
    (void)hwnd;
}

// The edit styles a drop-down combo's styles give its edit child.
uint32_t ComboEditStyle(uint32_t comboStyle)
{
    return (comboStyle & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0) | (comboStyle & CBS_UPPERCASE ? ES_UPPERCASE : 0) |
           (comboStyle & CBS_LOWERCASE ? ES_LOWERCASE : 0);
}

intptr_t EditProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QLineEdit *e = EditOf(hwnd);
    uint32_t style = PlatGetWindowStyle(hwnd);
    if (PlatGetClassName(hwnd) == COMBO_EDIT_CLASS)
        style = ComboEditStyle(PlatGetWindowStyle(PlatGetParent(hwnd)));
    switch (msg) {
    case WM_CHAR:
        if (e && wParam >= 32 && wParam < 256 && wParam != 127)
            TypeChar(hwnd, e, style, (unsigned char)wParam);
        else
            DefaultInput(hwnd, msg, wParam);
        return 0;
    case WM_SETTEXT:
        PlatDefWindowProc(hwnd, msg, wParam, lParam);
        if (e)
            e->setText(PlatQStringFromAnsi((const char *)lParam));
        return 1;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return WidgetText(hwnd, msg, wParam, lParam, e ? PlatAnsiFromQString(e->text()) : "");
    case EM_SETSEL:
        // An end of -1 is the end of the text, as (0, -1) selects it all.
        if (e)
            e->setSelection((int)wParam, (lParam < 0 ? (int)e->text().length() : (int)lParam) - (int)wParam);
        return 0;
    case EM_GETSEL: {
        if (!e || !e->hasSelectedText())
            return e ? (intptr_t)(e->cursorPosition() | (e->cursorPosition() << 16)) : 0;
        int start = e->selectionStart(), end = e->selectionEnd();
        return (intptr_t)(start | (end << 16));
    }
    default:
        if (IsInputMsg(msg))
            return DefaultInput(hwnd, msg, wParam);
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The edit child of a drop-down combo: its widget is the combo's line edit.
QWidget *MakeComboEdit(HWND hwnd, QWidget *, const PlatCreateParams &cp)
{
    auto *e = static_cast<CtlEdit *>(cp.param);
    e->hwnd = hwnd;
    return e;
}

// ---- COMBOBOX ---------------------------------------------------------------------

struct ComboState {
    bool quiet = false; // set while code changes the selection: no notification
};

QComboBox *ComboOf(HWND hwnd) { return qobject_cast<QComboBox *>(PlatWidgetOf(hwnd)); }

QString CaseOf(uint32_t style, QString s)
{
    if (style & CBS_UPPERCASE)
        return s.toUpper();
    if (style & CBS_LOWERCASE)
        return s.toLower();
    return s;
}

QWidget *MakeCombo(HWND hwnd, QWidget *parent, const PlatCreateParams &cp)
{
    auto *c = new CtlCombo(parent);
    c->hwnd = hwnd;
    c->setFocusPolicy(Qt::StrongFocus);
    c->setInsertPolicy(QComboBox::NoInsert);
    if ((cp.style & 0x3) == CBS_DROPDOWN) {
        c->setEditable(true);
        c->setLineEdit(new CtlEdit(c));
    }
    c->setProperty("lymQuiet", false);
    QObject::connect(c, qOverload<int>(&QComboBox::currentIndexChanged), c, [hwnd, c](int) {
        if (!c->property("lymQuiet").toBool())
            Notify(hwnd, CBN_SELCHANGE);
    });
    return c;
}

// Runs a change of the combo made by code without a notification.
template <class F> void Quietly(QComboBox *c, F f)
{
    c->setProperty("lymQuiet", true);
    f();
    c->setProperty("lymQuiet", false);
}

intptr_t ComboItemText(QComboBox *c, uintptr_t index, intptr_t buf, bool lengthOnly)
{
    if (!c || (int)index < 0 || (int)index >= c->count())
        return CB_ERR;
    std::string s = PlatAnsiFromQString(c->itemText((int)index));
    if (lengthOnly)
        return (intptr_t)s.size();
    return CopyOut(s, s.size() + 1, buf);
}

intptr_t ComboProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QComboBox *c = ComboOf(hwnd);
    uint32_t style = PlatGetWindowStyle(hwnd);
    if (IsInputMsg(msg))
        return DefaultInput(hwnd, msg, wParam);
    if (!c)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        if (c->isEditable())
            PlatCreateWindow(COMBO_EDIT_CLASS, "", WS_CHILD | WS_VISIBLE, c->lineEdit()->x(), c->lineEdit()->y(),
                             c->lineEdit()->width(), c->lineEdit()->height(), hwnd, 1001, c->lineEdit());
        return 0;
    case CB_ADDSTRING:
        Quietly(c, [&] { c->addItem(CaseOf(style, PlatQStringFromAnsi((const char *)lParam))); });
        return c->count() - 1;
    case CB_RESETCONTENT: Quietly(c, [&] { c->clear(); }); return 0;
    case CB_SETCURSEL: Quietly(c, [&] { c->setCurrentIndex((int)wParam); }); return c->currentIndex();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_GETCOUNT: return c->count();
    case CB_GETLBTEXT: return ComboItemText(c, wParam, lParam, false);
    case CB_GETLBTEXTLEN: return ComboItemText(c, wParam, lParam, true);
    case WM_SETREDRAW: c->setUpdatesEnabled(wParam != 0); return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return WidgetText(hwnd, msg, wParam, lParam, PlatAnsiFromQString(c->currentText()));
    default: return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- LISTBOX ----------------------------------------------------------------------

QListWidget *ListOf(HWND hwnd) { return qobject_cast<QListWidget *>(PlatWidgetOf(hwnd)); }

QWidget *MakeList(HWND hwnd, QWidget *parent, const PlatCreateParams &cp)
{
    auto *l = new CtlList(parent);
    l->hwnd = hwnd;
    l->setUniformItemSizes(true);
    l->setSelectionMode(cp.style & LBS_EXTENDEDSEL ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    l->setSortingEnabled((cp.style & LBS_SORT) != 0);
    if (cp.style & LBS_MULTICOLUMN) {
        l->setUniformItemSizes(false); // each column as wide as its rows, no text cut
        l->setFlow(QListView::TopToBottom);
        l->setWrapping(true);
        l->setResizeMode(QListView::Adjust);
    }
    l->setVerticalScrollBarPolicy(cp.style & WS_VSCROLL ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(cp.style & WS_HSCROLL ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setProperty("lymQuiet", false);
    bool notify = (cp.style & LBS_NOTIFY) != 0;
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [hwnd, l, notify]() {
        if (notify && !l->property("lymQuiet").toBool())
            Notify(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [hwnd, notify](QListWidgetItem *) {
        if (notify)
            Notify(hwnd, LBN_DBLCLK);
    });
    return l;
}

intptr_t ListTopIndex(QListWidget *l)
{
    if (l->count() == 0)
        return 0;
    QModelIndex i = l->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void ListSetTop(QListWidget *l, int top)
{
    if (top >= l->count())
        top = l->count() - 1;
    if (top < 0)
        top = 0;
    if (QListWidgetItem *item = l->item(top))
        l->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

// Moves the caret (the current row) without selecting anything.
void ListSetCaret(QListWidget *l, int row)
{
    if (row < 0 || row >= l->count())
        return;
    l->selectionModel()->setCurrentIndex(l->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

intptr_t ListSelItems(QListWidget *l, uintptr_t max, intptr_t buf)
{
    int n = 0;
    for (int i = 0; i < l->count() && (uintptr_t)n < max; i++)
        if (l->item(i)->isSelected())
            ((int *)buf)[n++] = i;
    return n;
}

intptr_t ListSelCount(QListWidget *l)
{
    int n = 0;
    for (int i = 0; i < l->count(); i++)
        n += l->item(i)->isSelected() ? 1 : 0;
    return n;
}

intptr_t ListSetSel(QListWidget *l, uintptr_t on, intptr_t index)
{
    if (index == -1) {
        for (int i = 0; i < l->count(); i++)
            l->item(i)->setSelected(on != 0);
        return 0;
    }
    QListWidgetItem *item = l->item((int)index);
    if (!item)
        return LB_ERR;
    item->setSelected(on != 0);
    return 0;
}

intptr_t ListScroll(QListWidget *l, uintptr_t code)
{
    QScrollBar *bar = l->verticalScrollBar();
    int page = l->viewport()->height() / (l->sizeHintForRow(0) > 0 ? l->sizeHintForRow(0) : 1);
    int top = (int)ListTopIndex(l);
    switch (code & 0xFFFF) {
    case SB_LINEUP: ListSetTop(l, top - 1); break;
    case SB_LINEDOWN: ListSetTop(l, top + 1); break;
    case SB_PAGEUP: ListSetTop(l, top - page); break;
    case SB_PAGEDOWN: ListSetTop(l, top + page); break;
    default: break;
    }
    (void)bar;
    return 0;
}

intptr_t ListItemText(QListWidget *l, uintptr_t index, intptr_t buf, bool lengthOnly)
{
    QListWidgetItem *item = l->item((int)index);
    if (!item)
        return LB_ERR;
    std::string s = PlatAnsiFromQString(item->text());
    if (lengthOnly)
        return (intptr_t)s.size();
    return CopyOut(s, s.size() + 1, buf);
}

intptr_t ListQuiet(QListWidget *l, intptr_t (*f)(QListWidget *, uintptr_t, intptr_t), uintptr_t w, intptr_t p)
{
    l->setProperty("lymQuiet", true);
    intptr_t r = f(l, w, p);
    l->setProperty("lymQuiet", false);
    return r;
}

intptr_t ListProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QListWidget *l = ListOf(hwnd);
    if (msg == WM_CHAR || msg == WM_RBUTTONDOWN)
        return 0; // lists take no typed characters, and a right press selects nothing
    if (IsInputMsg(msg))
        return DefaultInput(hwnd, msg, wParam);
    if (!l)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case LB_ADDSTRING:
        l->addItem(PlatQStringFromAnsi((const char *)lParam));
        return l->count() - 1;
    case LB_RESETCONTENT: l->clear(); return 0;
    case LB_SETSEL: return ListQuiet(l, ListSetSel, wParam, lParam);
    case LB_SETCURSEL:
        return ListQuiet(l, [](QListWidget *w, uintptr_t i, intptr_t) -> intptr_t {
            w->setCurrentRow((int)i);
            return 0;
        }, wParam, 0);
    case LB_GETSEL: return l->item((int)wParam) ? (l->item((int)wParam)->isSelected() ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL: return l->selectedItems().isEmpty() ? LB_ERR : l->row(l->selectedItems().first());
    case LB_GETTEXT: return ListItemText(l, wParam, lParam, false);
    case LB_GETTEXTLEN: return ListItemText(l, wParam, lParam, true);
    case LB_GETCOUNT: return l->count();
    case LB_GETTOPINDEX: return ListTopIndex(l);
    case LB_SETTOPINDEX: ListSetTop(l, (int)wParam); return 0;
    case LB_GETSELCOUNT: return ListSelCount(l);
    case LB_GETSELITEMS: return ListSelItems(l, wParam, lParam);
    case LB_SETCARETINDEX: ListSetCaret(l, (int)wParam); return 0;
    case LB_GETCARETINDEX: return l->currentRow() < 0 ? 0 : l->currentRow();
    case LB_GETITEMHEIGHT: return l->sizeHintForRow(0) > 0 ? l->sizeHintForRow(0) : l->fontMetrics().height();
    case WM_SETREDRAW: l->setUpdatesEnabled(wParam != 0); return 0;
    case WM_VSCROLL: return ListScroll(l, wParam);
    default: return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// ---- Registration and helpers -------------------------------------------------------

void PlatControlsRegister()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PlatRegisterControlClass("BUTTON", ButtonProc, 0, MakeButton);
    PlatRegisterControlClass("EDIT", EditProc, 0, MakeEdit);
    PlatRegisterControlClass(COMBO_EDIT_CLASS, EditProc, 0, MakeComboEdit);
    PlatRegisterControlClass("COMBOBOX", ComboProc, 0, MakeCombo);
    PlatRegisterControlClass("LISTBOX", ListProc, 0, MakeList);
}

HWND PlatComboGetEdit(HWND combo)
{
    return PlatGetDlgItem(combo, 1001);
}

void PlatSetRedraw(HWND hwnd, bool on)
{
    PlatSendMessage(hwnd, WM_SETREDRAW, on ? 1 : 0, 0);
}
