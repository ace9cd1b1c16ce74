// Dialogs built from in-memory dialog templates: decoding, creation, the modal run and the dialog keys.
#include "platform/PlatDialog.h"
#include "platform/PlatControls.h"
#include "platform/PlatInput.h"
#include "platform/PlatTest.h"
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char *DIALOG_CLASS = "LYMDialog";
constexpr uint32_t DS_SETFONT_BIT = 0x40;
constexpr int IDOK_CMD = 1;
constexpr int IDCANCEL_CMD = 2;

// Window data words of a dialog.
enum { W_PROC, W_ENDED, W_RESULT, W_RUNNING, W_COUNT };

// Position and size stay in dialog units here; MakeItem scales them to pixels. An empty cls means
// the template held a zero or an ordinal outside the known range.
struct TmplItem {
    uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0, id = 0;
    std::string cls, caption;
};

// The decoded form of a whole template. pointSize and face are filled only when the style has
// DS_SETFONT_BIT, so FontOf tests the bit before it looks at them.
struct TmplDialog {
    uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string title, face;
    int pointSize = 0;
    std::vector<TmplItem> items;
};

// Bounds-checked reading of the little-endian template bytes.
struct Reader {
    // Borrowed from the caller, who must keep the bytes alive while decoding runs.
    const uint8_t *p;
    size_t size, pos = 0;
    // Stays set once a read fails. pos does not advance on a failed read and never moves back, so
    // later reads fail too and callers may test once at the end.
    bool bad = false;
    uint32_t U16()
    {
        // pos can already lie beyond size after a skip or an Align, which is why the test adds to
        // pos instead of subtracting from size.
        if (pos + 2 > size) {
            bad = true;
            return 0;
        }
        uint32_t v = p[pos] | (p[pos + 1] << 8);
        pos += 2;
        return v;
    }
    // The cast restores the sign of coordinates: 0xFFFF becomes -1, not 65535.
    int S16() { return (int16_t)U16(); }
    uint32_t U32()
    {
        uint32_t lo = U16();
        // Low word first: the bytes 01 00 02 00 give 0x00020001. The separate statement for lo
        // fixes the order of the two reads.
        return lo | (U16() << 16);
    }
    std::string Str()
    {
        std::string s;
        // Ends at the zero terminator, which is consumed. A read past the end also yields 0, so an
        // unterminated string cannot loop forever.
        while (!bad) {
            uint32_t c = U16();
            if (c == 0)
                break;
            int b = PlatUnicodeToAnsi(c);
            s.push_back(b < 0 ? '?' : (char)b);
        }
        return s;
    }
    // A string, an ordinal (0xFFFF and a number) or nothing (a zero).
    std::string StrOrOrdinal()
    {
        // Looks at the marker without consuming it, so that an ordinary string is still read from
        // its first character.
        if (pos + 2 <= size && p[pos] == 0xFF && p[pos + 1] == 0xFF) {
            pos += 2;
            static const char *ordinals[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
            uint32_t n = U16();
            // 0x80 gives "BUTTON" and 0x85 gives "COMBOBOX". Other numbers give an empty string,
            // but their word has been consumed, so the fields that follow are still read from the
            // right place.
            return n >= 0x80 && n <= 0x85 ? ordinals[n - 0x80] : std::string();
        }
        return Str();
    }
    // Rounds pos up to a multiple of 4 counted from the template's start: 18 becomes 20, and 20
    // stays.
    void Align() { pos = (pos + 3) & ~size_t(3); }
};

// Reads the fields strictly in template order, since each position depends on the lengths before
// it. On false, *d may be partly filled and must not be used.
bool Decode(const uint8_t *tmpl, size_t size, TmplDialog *d)
{
    Reader r{tmpl, size};
    d->style = r.U32();
    d->exStyle = r.U32();
    int count = (int)r.U16();
    d->x = r.S16();
    d->y = r.S16();
    d->cx = r.S16();
    d->cy = r.S16();
    // Both values are dropped, but they have variable length and must be read to find the title.
    r.StrOrOrdinal(); // menu
    r.StrOrOrdinal(); // class
    d->title = r.Str();
    if (d->style & DS_SETFONT_BIT) {
        d->pointSize = (int)r.U16();
        d->face = r.Str();
    }
    r.Align();
    // The count comes from the template, so the loop also stops at the first failed read instead
    // of trusting it to the end.
    for (int i = 0; i < count && !r.bad; i++) {
        TmplItem it;
        it.style = r.U32();
        it.exStyle = r.U32();
        it.x = r.S16();
        it.y = r.S16();
        it.cx = r.S16();
        it.cy = r.S16();
        it.id = (int)r.U16();
        it.cls = r.StrOrOrdinal();
        it.caption = r.StrOrOrdinal();
        // The right side is evaluated first under C++17 rules, so pos has already passed the
        // length word when the length is added.
        r.pos += r.U16(); // creation data
        r.Align();
        d->items.push_back(it);
    }
    // Skipping creation data moves pos without setting bad, so a length that runs past the end is
    // caught by the second test.
    return !r.bad && r.pos <= size;
}

// The template's font: the fixed-pitch system font stands for "Courier", the
// default font for "MS Sans Serif"; no font in the template gives the default.
QFont FontOf(const TmplDialog &d)
{
    QFont f = QApplication::font();
    if (!(d.style & DS_SETFONT_BIT))
        return f;
    if (d.face == "Courier" || d.face == "Courier New" || d.face == "Fixedsys")
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    else if (d.face != "MS Sans Serif")
        f = QFont(PlatQStringFromAnsi(d.face));
    // A size of 0 leaves the chosen font at its own size.
    if (d.pointSize > 0)
        f.setPointSize(d.pointSize);
    return f;
}

// Dialog units to pixels for a font of average width w and height h.
struct Units {
    int w, h;
    // Adding half the divisor rounds to the nearest pixel: 50 units at w = 7 are 352 / 4 = 88,
    // where the exact value is 87.5.
    int X(int u) const { return (u * w + 2) / 4; }
    // Likewise 14 units at h = 13 are 186 / 8 = 23, where the exact value is 22.75.
    int Y(int u) const { return (u * h + 4) / 8; }
};

// The dialog procedure sees each message first, and a nonzero answer is final. W_PROC is still
// empty while the window itself is being created, so messages sent then go on to the default
// handling.
intptr_t DialogWndProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto proc = (WNDPROC)PlatGetWindowWord(hwnd, W_PROC);
    intptr_t r = proc ? proc(hwnd, msg, wParam, lParam) : 0;
    if (r || msg == WM_INITDIALOG)
        return r;
    // Left unanswered, these two stop here instead of reaching PlatDefWindowProc, so closing is up
    // to the dialog procedure.
    if (msg == WM_CLOSE || msg == WM_COMMAND)
        return 0;
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterDialogClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PlatControlsRegister();
    PlatRegisterClass(DIALOG_CLASS, DialogWndProc, W_COUNT);
}

bool IsDialog(HWND hwnd)
{
    return PlatIsWindow(hwnd) && PlatGetClassName(hwnd) == DIALOG_CLASS;
}

// The search starts at the control itself, so a dialog's own handle gives that dialog.
HWND DialogOf(HWND control)
{
    for (HWND h = control; h; h = PlatGetParent(h))
        if (IsDialog(h))
            return h;
    return nullptr;
}

bool IsPushButton(HWND hwnd)
{
    // The type must be 0 or 1; a BS_AUTOCHECKBOX, type 3, is also a "BUTTON" but does not count.
    return PlatGetClassName(hwnd) == "BUTTON" && (PlatGetWindowStyle(hwnd) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
}

HWND DefaultButton(HWND dlg)
{
    for (HWND kid : dlg->children)
        if (IsPushButton(kid) && (PlatGetWindowStyle(kid) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return kid;
    return nullptr;
}

// Null tells PlatDialogCreate to give up the whole dialog. The font must be the one the units were
// measured with, or texts would not fit their scaled boxes.
HWND MakeItem(HWND dlg, const TmplItem &it, const Units &u, const QFont &font)
{
    int h = u.Y(it.cy);
    if (it.cls == "COMBOBOX")
        h = u.Y(12); // the closed box; the rest of the height is the drop-down list
    HWND ctl = PlatCreateWindow(it.cls.c_str(), it.caption.c_str(), it.style, u.X(it.x), u.Y(it.y), u.X(it.cx), h,
                                dlg, it.id);
    if (QWidget *w = PlatWidgetOf(ctl)) {
        w->setFont(font);
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setWordWrap(false);
    }
    return ctl;
}

// Goes by template order and the WS_TABSTOP style alone, and finds the window through its
// identifier.
HWND FirstTabStop(HWND dlg, const TmplDialog &d)
{
    for (const TmplItem &it : d.items)
        if (it.style & WS_TABSTOP)
            return PlatGetDlgItem(dlg, it.id);
    return nullptr;
}

// The top-left corner that centres a w x h window on the owner, kept inside
// the owner's top and left edges so a large dialog's caption stays reachable.
void CentreOn(HWND owner, int w, int h, int *x, int *y)
{
    // For an owner at x = 100 and 800 wide, a 300-wide dialog starts at 100 + 250 = 350; a
    // 1000-wide one would give -100, which is clamped to 0, so it starts at 100.
    int ox = 0, oy = 0, ow = 0, oh = 0;
    PlatGetWindowRect(owner, &ox, &oy, &ow, &oh);
    *x = ox + std::max(0, (ow - w) / 2);
    *y = oy + std::max(0, (oh - h) / 2);
}

const char kBackdropName[] = "lymBackdrop";

// The label is found again by its object name, so no pointer is kept. The client widget is its Qt
// parent and deletes it. Without create, null means that no picture was ever captured.
QLabel *BackdropOf(HWND hwnd, bool create)
{
    QWidget *client = PlatClientWidgetOf(hwnd);
    if (!client)
        return nullptr;
    auto *label = client->findChild<QLabel *>(kBackdropName, Qt::FindDirectChildrenOnly);
    if (!label && create) {
        label = new QLabel(client);
        label->setObjectName(kBackdropName);
        // Clicks pass through the picture to what lies beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        label->hide();
    }
    return label;
}

} // namespace

void PlatBackdropCapture(HWND hwnd)
{
    QWidget *client = PlatClientWidgetOf(hwnd);
    QLabel *label = BackdropOf(hwnd, true);
    if (!client || !label)
        return;
    // Remembered so that refreshing a picture that is on display leaves it on display.
    const bool shown = label->isVisible();
    label->hide(); // the picture is of the view, never of an older picture
    label->setPixmap(client->grab());
    label->setVisible(shown);
}

// Does nothing until PlatBackdropCapture has stored a picture.
void PlatBackdropShow(HWND hwnd)
{
    QWidget *client = PlatClientWidgetOf(hwnd);
    QLabel *label = BackdropOf(hwnd, false);
    if (!client || !label || label->pixmap().isNull())
        return;
    label->setGeometry(0, 0, label->pixmap().width(), label->pixmap().height());
    label->raise();
    label->show();
}

// The picture is kept, so PlatBackdropShow can bring it back without a new capture.
void PlatBackdropHide(HWND hwnd)
{
    if (QLabel *label = BackdropOf(hwnd, false))
        label->hide();
}

// Returns the dialog still hidden, for PlatDialogRun to show. Null means no QApplication, an
// unusable template, a window that could not be made, or a dialog destroyed during WM_INITDIALOG.
// dlgProc is called directly and must not be null.
HWND PlatDialogCreate(const uint8_t *tmpl, size_t size, HWND owner, WNDPROC dlgProc, intptr_t initParam)
{
    TmplDialog d;
    if (!QApplication::instance() || !tmpl || !Decode(tmpl, size, &d))
        return nullptr;
    RegisterDialogClass();
    QFont font = FontOf(d);
    QFontMetrics fm(font);
    Units u{fm.averageCharWidth() > 0 ? fm.averageCharWidth() : 8, fm.height() + fm.leading()};
    int x = 0, y = 0;
    CentreOn(owner, u.X(d.cx), u.Y(d.cy), &x, &y);
    // WS_VISIBLE is masked out so the dialog does not appear before its controls exist.
    HWND dlg = PlatCreateWindow(DIALOG_CLASS, d.title.c_str(), d.style & ~WS_VISIBLE, x, y, u.X(d.cx), u.Y(d.cy),
                                owner, 0);
    if (!dlg)
        return nullptr;
    // Set before the controls are made, so that messages they cause already reach the dialog
    // procedure.
    PlatSetWindowWord(dlg, W_PROC, (intptr_t)dlgProc);
    if (QWidget *w = PlatWidgetOf(dlg)) {
        w->setFont(font);
        w->setFixedSize(u.X(d.cx), u.Y(d.cy));
    }
    for (const TmplItem &it : d.items) {
        // One failed control destroys the dialog with those made so far; a partial dialog is never
        // returned.
        if (!MakeItem(dlg, it, u, font)) {
            PlatDestroyWindow(dlg);
            return nullptr;
        }
    }
    HWND first = FirstTabStop(dlg, d);
    // A nonzero answer asks for the default focus; zero leaves the focus as the procedure set it.
    // The handle is checked after the call because the procedure may have destroyed windows.
    if (dlgProc(dlg, WM_INITDIALOG, (uintptr_t)first, initParam) && PlatIsWindow(first))
        PlatSetFocus(first);
    return PlatIsWindow(dlg) ? dlg : nullptr;
}

// Returns the result given to PlatEndDialog, -1 if dlg is no dialog, or -2 if the loop ended
// without PlatEndDialog. The dialog is destroyed in either of the other cases, so the handle is
// dead afterwards.
int PlatDialogRun(HWND dlg)
{
    if (!IsDialog(dlg))
        return -1;
    // The procedure may have ended the dialog during WM_INITDIALOG; then it is never shown and no
    // loop is entered.
    if (!PlatGetWindowWord(dlg, W_ENDED)) {
        if (QWidget *w = PlatWidgetOf(dlg))
            w->setWindowModality(Qt::ApplicationModal);
        PlatShowWindow(dlg, SW_SHOW);
        if (HWND focus = PlatGetFocus())
            PlatSetFocus(focus); // the Qt focus follows once the window is shown
        PlatSetWindowWord(dlg, W_RUNNING, 1);
        PlatRunModalLoop();
    }
    // The window may have been destroyed inside the loop, so its words are read only after a new
    // check, and before PlatDestroyWindow below.
    bool ended = IsDialog(dlg) && PlatGetWindowWord(dlg, W_ENDED);
    int result = ended ? (int)PlatGetWindowWord(dlg, W_RESULT) : -2;
    PlatDestroyWindow(dlg);
    return result;
}

int PlatDialogBoxIndirect(const uint8_t *tmpl, size_t size, HWND owner, WNDPROC dlgProc, intptr_t initParam)
{
    HWND dlg = PlatDialogCreate(tmpl, size, owner, dlgProc, initParam);
    return dlg ? PlatDialogRun(dlg) : -1;
}

// The first call wins; later ones are ignored. The window is only hidden here, because
// PlatDialogRun still has to read W_RESULT from it.
void PlatEndDialog(HWND dlg, int result)
{
    if (!IsDialog(dlg) || PlatGetWindowWord(dlg, W_ENDED))
        return;
    PlatSetWindowWord(dlg, W_ENDED, 1);
    PlatSetWindowWord(dlg, W_RESULT, result);
    // Without a running loop there is nothing to stop, and the stored words alone tell
    // PlatDialogRun to skip it.
    if (PlatGetWindowWord(dlg, W_RUNNING)) {
        PlatSetWindowWord(dlg, W_RUNNING, 0);
        PlatShowWindow(dlg, SW_HIDE);
        PlatEndModalLoop(result);
    }
}

bool PlatDialogIsEnded(HWND dlg)
{
    return !IsDialog(dlg) || PlatGetWindowWord(dlg, W_ENDED) != 0;
}

namespace {

bool Shown(HWND dlg, HWND kid)
{
    QWidget *w = PlatWidgetOf(kid);
    // isVisibleTo asks whether the control would show once the dialog does, so the answer also
    // holds while the dialog is hidden.
    return w && w->isVisibleTo(PlatWidgetOf(dlg)) && PlatIsWindowEnabled(kid);
}

// Controls that take the focus; static texts and frames do not.
bool IsTabStop(HWND dlg, HWND kid)
{
    std::string cls = PlatGetClassName(kid);
    return (cls == "BUTTON" || cls == "EDIT" || cls == "COMBOBOX" || cls == "LISTBOX") && Shown(dlg, kid);
}

// The dialog's own child that holds the control (a combo for its edit field).
HWND ChildHolding(HWND dlg, HWND control)
{
    for (HWND h = control; h; h = PlatGetParent(h))
        if (PlatGetParent(h) == dlg)
            return h;
    return nullptr;
}

// Gives a control the focus as the dialog manager does: an edit field (also
// the one of a combo) with its text selected.
void FocusControl(HWND kid)
{
    // A combo without an edit field takes the focus itself, and no text is selected.
    HWND edit = PlatGetClassName(kid) == "COMBOBOX" ? PlatComboGetEdit(kid) : nullptr;
    HWND target = edit ? edit : kid;
    PlatSetFocus(target);
    if (PlatGetClassName(target) == "EDIT" || edit)
        PlatSendMessage(target, EM_SETSEL, 0, -1);
}

// The next (previous) tab stop after `from`, round the dialog; from may be null.
HWND NextTabStop(HWND dlg, HWND from, bool back)
{
    const std::vector<HWND> &kids = dlg->children;
    int n = (int)kids.size(), at = -1;
    for (int i = 0; i < n; i++)
        if (kids[i] == from)
            at = i;
    for (int step = 1; step <= n; step++) {
        // Without a start, the search begins at the first child, or at the last when going back.
        // The extra + n keeps the index positive: with n = 4, going back from 0 gives (-1 + 4) % 4
        // = 3. The last step returns to `from`, so a lone tab stop finds itself.
        int i = at < 0 ? (back ? n - step : step - 1) : ((at + (back ? -step : step)) % n + n) % n;
        if (IsTabStop(dlg, kids[i]))
            return kids[i];
    }
    return nullptr;
}

// The letter a caption marks with "&" ("&&" is a plain ampersand), upper-cased; 0 for none.
int MnemonicOf(const std::string &caption)
{
    // "Save && &Exit" gives 'E': the pair is skipped as one, then the single "&" counts. An "&" at
    // the very end marks nothing.
    for (size_t i = 0; i + 1 < caption.size(); i++) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            i++;
            continue;
        }
        return std::toupper((unsigned char)caption[i + 1]);
    }
    return 0;
}

// The first shown and enabled match in child order takes the key. A button is focused and clicked;
// another control, such as a static text, passes the focus to the next tab stop. The key counts as
// used even if there is none.
bool TakeMnemonic(HWND dlg, uint32_t vk)
{
    for (HWND kid : dlg->children) {
        if (!Shown(dlg, kid) || MnemonicOf(PlatGetWindowTextString(kid)) != (int)vk)
            continue;
        if (PlatGetClassName(kid) == "BUTTON") {
            PlatSetFocus(kid);
            PlatSendMessage(kid, BM_CLICK, 0, 0);
        } else if (HWND next = NextTabStop(dlg, kid, false)) {
            FocusControl(next);
        }
        return true;
    }
    return false;
}

} // namespace

// True means the key was used up and the control should not get it; false leaves it to the
// control.
bool PlatDialogKey(HWND control, uint32_t vk)
{
    HWND dlg = DialogOf(control);
    if (!dlg)
        return false;
    bool ctrl = PlatIsKeyDown(VK_CONTROL), alt = PlatIsKeyDown(VK_MENU);
    if (vk == VK_TAB) {
        if (ctrl || alt)
            return false;
        // The focus may sit in a combo's edit field, which is not among the dialog's children, so
        // the search starts from the child that holds it.
        if (HWND next = NextTabStop(dlg, ChildHolding(dlg, control), PlatIsKeyDown(VK_SHIFT)))
            FocusControl(next);
        return true;
    }
    if (alt && !ctrl && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        return TakeMnemonic(dlg, vk);
    if (vk != VK_RETURN && vk != VK_ESCAPE)
        return false;
    if (vk == VK_ESCAPE) {
        // Sent whether or not the dialog has a cancel button, hence the zero in place of a control
        // handle.
        PlatSendMessage(dlg, WM_COMMAND, IDCANCEL_CMD, 0);
        return true;
    }
    // Enter on a focused push button presses that one, not the default button. With neither, IDOK
    // is sent without a control handle.
    HWND button = IsPushButton(control) ? control : DefaultButton(dlg);
    if (button)
        PlatSendMessage(dlg, WM_COMMAND, PlatMakeWParam((uint32_t)PlatGetWindowId(button), BN_CLICKED),
                        (intptr_t)button);
    else
        PlatSendMessage(dlg, WM_COMMAND, IDOK_CMD, 0);
    return true;
}

bool PlatIsUnattendedDialogs()
{
    return std::getenv("LYMTESTANSWERS") != nullptr || PlatTestAnswersPending();
}

bool PlatDialogSavePng(HWND dlg, const char *path)
{
    QWidget *w = PlatWidgetOf(dlg);
    if (!w || !path)
        return false;
    // grab renders the widget itself, so the dialog need not be on screen.
    return w->grab().save(QString::fromLocal8Bit(path), "PNG");
}

// ---- Static control looks -------------------------------------------------------

void PlatSetTextColors(HWND hwnd, const char *text, uint32_t fg, uint32_t bg)
{
    auto *label = qobject_cast<QLabel *>(PlatWidgetOf(hwnd));
    if (!label)
        return;
    // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    auto rgb = [](uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, rgb(fg));
    pal.setColor(QPalette::Window, rgb(bg));
    label->setPalette(pal);
    // A label does not paint its Window colour by default, so bg would not show without this.
    label->setAutoFillBackground(true);
    label->setText(PlatQStringFromAnsi(text ? text : ""));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PlatMakeSeparator(HWND hwnd)
{
    auto *label = qobject_cast<QLabel *>(PlatWidgetOf(hwnd));
    if (!label)
        return;
    QPalette pal = label->palette();
    // A sunken line frame draws its upper line in Dark and its lower one in Light, so these two
    // palette entries set the separator's colours.
    pal.setColor(QPalette::Dark, QColor(100, 100, 100));
    pal.setColor(QPalette::Light, Qt::white);
    label->setPalette(pal);
    label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    label->setLineWidth(1);
}
