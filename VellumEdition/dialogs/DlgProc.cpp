// The dialog procedure: filling controls from variables, the dialog keys, ending and storing the fields.
#include "dialogs/DlgProc.h"

#include <cstdio>
#include <string>
#include <vector>
#include "core/Charset.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgText.h"
#include "filelists/Flist.h"
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"
#include "platform/PlatDraw.h"
#include "platform/PlatMenu.h"
#include "platform/PlatMsgBox.h"

namespace {

// Slots of the replaced procedures in the cache, by kind of control.
enum { PROC_BUTTON, PROC_SPARE, PROC_COMBOEDIT, PROC_COMBO, PROC_EDIT, PROC_LIST, PROC_SEPARATOR, PROC_TEXT };

// Highest menu id ListMenuCommand accepts. ListPopup numbers entries from 1 and separators take a
// number too, so an entry that gets id 17 or more does nothing when chosen.
constexpr int POPUP_LAST_CMD = 16;
// Both the size of the row buffer in ListSpace and the limit passed with LB_GETSELITEMS. The two
// must stay equal, or the list box could write past the buffer.
constexpr int SPACE_DESELECT_MAX = 100;

// The dialog window the procedure was last called for, and the pending 3270
// Enter of the right-hand Ctrl key; both belong to the dialog being shown.

DlgDef *ShownDef(SessionRec *sess)
{
    // A null session gives null, so callers can pass SessGetCurrent() straight in and test just
    // the result.
    DlgCache *cache = sess ? DlgCacheGet(sess, 0) : nullptr;
    return cache ? cache->shown : nullptr;
}

// The dialog window DlgProc handled last, or null.
HWND DialogWnd(SessionRec *sess)
{
    DlgCache *cache = sess ? DlgCacheGet(sess, 0) : nullptr;
    return cache ? cache->procWnd : nullptr;
}

// The flag lives from the press of the right Ctrl key to its release. DlgKeyDown sets it, or
// clears it for another key, DlgKeyUp uses it up, and WM_INITDIALOG resets it. Without a cache the
// value is dropped and EnterPending answers false.
void SetEnterPending(SessionRec *sess, int on)
{
    if (DlgCache *cache = sess ? DlgCacheGet(sess, 0) : nullptr)
        cache->enterPending = on;
}

bool EnterPending(SessionRec *sess)
{
    DlgCache *cache = sess ? DlgCacheGet(sess, 0) : nullptr;
    return cache && cache->enterPending;
}

// Objects whose window is still null are passed over, so a null hwnd matches nothing. OnCommand
// relies on this, because WM_COMMAND has a null lParam when it does not come from a control.
DlgObj *ObjOfWindow(DlgDef *def, HWND hwnd)
{
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        if (o->window && o->window == hwnd)
            return o;
    return nullptr;
}

// Passes a message to the procedure the subclassing replaced.
intptr_t CallReplaced(int kind, HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    DlgCache *cache = DlgCacheGet(sess, 0);
    WNDPROC old = cache ? cache->replacedProcs[kind] : nullptr;
    return PlatCallWindowProc(old, hwnd, msg, wParam, lParam);
}

// There is one slot per kind, not per control, so controls sharing a kind must have had the same
// procedure before. Push buttons and check boxes share PROC_BUTTON, and OUTPUT and STATIC share
// PROC_TEXT.
void Subclass(SessionRec *sess, HWND hwnd, int kind, WNDPROC proc)
{
    DlgCache *cache = DlgCacheGet(sess, 1);
    WNDPROC old = PlatSetWindowProc(hwnd, proc);
    // A control that is already subclassed returns proc itself. Storing that would make
    // CallReplaced call the same procedure again without end.
    if (cache && old && old != proc)
        cache->replacedProcs[kind] = old;
}

std::string Var(const DlgObj *o) { return o->var[DLGVAR_VAR]; }
std::string VarValue(SessionRec *sess, const std::string &name) { return VarStoreGet(sess, name.c_str()); }

// Takes off the "&" that FillButton puts before a caption, so "&OK" is stored and compared as
// "OK". A later "&" in the text stays.
std::string WithoutLeadingAmp(std::string s)
{
    if (!s.empty() && s[0] == '&')
        s.erase(0, 1);
    return s;
}

// Accepts null, so def->current can be tested without a check of its own.
bool IsType(const DlgObj *o, int32_t t) { return o && o->type == t; }

void Focus(DlgObj *o)
{
    if (o)
        PlatSetFocus(o->window);
}

void PostToMain(SessionRec *sess, const char *text)
{
    PlatPostCommandText(SessGetMainWnd(sess), text);
}

// ---- Opening -------------------------------------------------------------------

void FillButton(SessionRec *sess, DlgDef *def, DlgObj *o)
{
    std::string caption = o->text ? o->text : "";
    // "&" followed by a name starting with Z is a variable reference: "&ZNAME" shows the value of
    // ZNAME. Other texts are used as they stand.
    if (caption.size() >= 2 && caption[0] == '&' && (caption[1] == 'Z' || caption[1] == 'z'))
        caption = VarValue(sess, caption.substr(1));
    PlatSetWindowText(o->window, ("&" + caption).c_str());
    // Emptied on opening so that a dialog closed without storing does not leave the button of an
    // earlier run in the variable.
    VarStorePut(sess, (std::string(def->name) + ".BtnPushed").c_str(), "");
}

// Reads the row count from VAR.0, the rows from VAR.1 onwards and the first visible row from
// VAR.Top. Redrawing is off while the rows change and must be turned on again at the end.
void FillList(SessionRec *sess, const DlgDef *def, DlgObj *o)
{
    std::string var = Var(o);
    PlatSetRedraw(o->window, false);
    PlatSendMessage(o->window, LB_RESETCONTENT, 0, 0);
    int32_t n = DlgTextToInt(VarValue(sess, var + ".0"));
    for (int32_t i = 1; i <= n; i++) {
        std::string row = VarValue(sess, var + "." + std::to_string(i));
        // An empty variable adds no row, so later rows move up: with VAR.0 = 3 and VAR.2 empty,
        // VAR.3 becomes list index 1.
        if (!row.empty())
            PlatSendMessage(o->window, LB_ADDSTRING, 0, (intptr_t)row.c_str());
    }
    // VAR.Top counts from 0, unlike the row variables, because it goes to the list box unchanged
    // as an index.
    int32_t top = DlgTextToInt(VarValue(sess, var + ".Top"));
    PlatSendMessage(o->window, LB_SETTOPINDEX, (uintptr_t)top, 0);
    PlatSendMessage(o->window, LB_SETCARETINDEX, (uintptr_t)top, 0);
    // Shown to a person, the current row is selected too, so that OK or Enter
    // on a list just opened acts on that row instead of answering that none
    // was chosen. An unattended run selects only the rows its answers name.
    if (!def->unattended && top >= 0 && top < (int32_t)PlatSendMessage(o->window, LB_GETCOUNT, 0, 0)) {
        if (o->multiselect)
            PlatSendMessage(o->window, LB_SETSEL, 1, top);
        else
            PlatSendMessage(o->window, LB_SETCURSEL, (uintptr_t)top, 0);
    }
    PlatSetRedraw(o->window, true);
}

// A static control reads a single "&" as the mark of an access key, so "R&D" is set as "R&&D" to
// be shown as "R&D". The coloured text is passed with its plain value instead.
std::string DoubleAmps(const std::string &s)
{
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

void ColourText(SessionRec *sess, DlgObj *o, const std::string &text)
{
    if (o->hasColor && !text.empty())
        PlatSetTextColors(o->window, text.c_str(), SessGetPaletteColor(sess, o->fg), SessGetPaletteColor(sess, o->bg));
}

// Subclasses one control and fills it from its variable.
void FillObject(SessionRec *sess, DlgDef *def, DlgObj *o)
{
    switch (o->type) {
    case DLGOBJ_BUTTON:
        Subclass(sess, o->window, PROC_BUTTON, DlgButtonProc);
        FillButton(sess, def, o);
        break;
    case DLGOBJ_CHECKBOX:
        Subclass(sess, o->window, PROC_BUTTON, DlgButtonProc);
        // The comparison is exact: "true", "1" or an empty value leaves the box unchecked.
        // CollectObject writes back the same two words, "TRUE" and "FALSE".
        PlatSendMessage(o->window, BM_SETCHECK, VarValue(sess, Var(o)) == "TRUE" ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case DLGOBJ_COMBO:
        // In a modifiable combo the typing goes to its edit child, so the child is subclassed and
        // the combo is found again through the parent window. Otherwise the combo itself gets the
        // keys.
        if (o->modifiable)
            Subclass(sess, PlatComboGetEdit(o->window), PROC_COMBOEDIT, DlgComboEditProc);
        else
            Subclass(sess, o->window, PROC_COMBO, DlgComboProc);
        DlgFillChoices(sess, o);
        break;
    case DLGOBJ_INPUT_NUMBER:
    case DLGOBJ_INPUT:
        Subclass(sess, o->window, PROC_EDIT, DlgEditProc);
        PlatSetWindowText(o->window, VarValue(sess, Var(o)).c_str());
        break;
    case DLGOBJ_LIST:
        Subclass(sess, o->window, PROC_LIST, DlgListProc);
        FillList(sess, def, o);
        break;
    case DLGOBJ_OUTPUT:
        Subclass(sess, o->window, PROC_TEXT, DlgTextProc);
        PlatSetWindowText(o->window, DoubleAmps(VarValue(sess, Var(o))).c_str());
        ColourText(sess, o, VarValue(sess, Var(o)));
        break;
    case DLGOBJ_STATIC:
        Subclass(sess, o->window, PROC_TEXT, DlgTextProc);
        ColourText(sess, o, o->text ? o->text : "");
        break;
    case DLGOBJ_SEPARATOR:
        Subclass(sess, o->window, PROC_SEPARATOR, DlgSeparatorProc);
        PlatMakeSeparator(o->window);
        break;
    }
}

// A combo that cannot be typed into is passed over here and gets the first focus only through the
// last search in OnInitDialog.
bool TakesFirstFocus(const DlgObj *o)
{
    switch (o->type) {
    case DLGOBJ_BUTTON:
    case DLGOBJ_CHECKBOX:
    case DLGOBJ_INPUT_NUMBER:
    case DLGOBJ_INPUT:
    case DLGOBJ_LIST: return true;
    case DLGOBJ_COMBO: return o->modifiable != 0;
    default: return false;
    }
}

intptr_t OnInitDialog(SessionRec *sess, DlgDef *def, HWND dlg)
{
    def->window = dlg;
    // A title starting with "&" names a variable that holds the caption. When its value is empty
    // the window keeps the caption it already has.
    if (def->title[0] == '&') {
        std::string caption = VarValue(sess, DlgRefVarName(def, def->title + 1));
        if (!caption.empty())
            PlatSetWindowText(dlg, caption.c_str());
    }
    // The starting object is chosen in three steps: one marked focus (the last marked one, as the
    // loop runs on), then the first accepted by TakesFirstFocus, then the first that is neither
    // OUTPUT nor STATIC.
    def->current = nullptr;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        if (o->focus)
            def->current = o;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        // The window must be looked up before FillObject, which subclasses and fills the control
        // through o->window.
        o->window = PlatGetDlgItem(dlg, o->ctlId);
        FillObject(sess, def, o);
        if (!def->current && TakesFirstFocus(o))
            def->current = o;
    }
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o && !def->current; o = ListNextAs(o))
        if (o->type != DLGOBJ_OUTPUT && o->type != DLGOBJ_STATIC)
            def->current = o;
    Focus(def->current);
    // For WM_INITDIALOG a zero result tells the system that the focus is already set. A nonzero
    // result would let it move the focus to its own default control.
    return 0;
}

// ---- Commands --------------------------------------------------------------------

bool IsCancelButton(const DlgObj *o)
{
    // Compares the TEXT of the definition, not the caption on screen, and the match is
    // case-sensitive. The cancel flag makes a button with another text behave the same way.
    std::string text = o->text ? o->text : "";
    return o->cancel || text == "Cancel" || text == "&Cancel";
}

intptr_t OnCommand(DlgDef *def, HWND dlg, uintptr_t wParam, intptr_t lParam)
{
    DlgObj *o = ObjOfWindow(def, (HWND)lParam);
    if (!o)
        return 0;
    // The high word of wParam holds the notification code, which tells a click or a changed
    // selection from the other notices a control sends.
    uint32_t code = (uint32_t)((wParam >> 16) & 0xFFFF);
    switch (o->type) {
    case DLGOBJ_BUTTON:
        if (code != BN_CLICKED)
            return 0;
        // DlgFieldsToVars takes the pushed button from def->current, so this must be set before
        // the fields are stored.
        def->current = o;
        // A cancel button goes through WM_CLOSE, which marks the dialog cancelled and ends it
        // without storing the fields. Other buttons store first.
        if (IsCancelButton(o))
            PlatPostMessage(dlg, WM_CLOSE, 0, 0);
        else
            DlgStoreAndEnd(dlg);
        return 1;
    case DLGOBJ_CHECKBOX:
        if (o->commit)
            DlgStoreAndEnd(dlg);
        return 1;
    case DLGOBJ_COMBO:
        if (o->commit && code == CBN_SELCHANGE)
            DlgStoreAndEnd(dlg);
        return 1;
    case DLGOBJ_LIST:
        if (o->commit && code == LBN_DBLCLK)
            DlgStoreAndEnd(dlg);
        return 1;
    default: return 0;
    }
}

// ---- Keys ------------------------------------------------------------------------

DlgObj *FirstOfType(DlgDef *def, int32_t type)
{
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        if (o->type == type)
            return o;
    return nullptr;
}

// Buttons and INPUT_NUMBER fields are not in this set, so the arrow keys step over them.
bool IsArrowTarget(const DlgObj *o)
{
    return o->type == DLGOBJ_INPUT || o->type == DLGOBJ_LIST || o->type == DLGOBJ_COMBO || o->type == DLGOBJ_CHECKBOX;
}

// The previous (or next) arrow target from the current object, wrapping around.
DlgObj *ArrowTarget(DlgDef *def, bool forward)
{
    // The current object must not be null here; KeyArrow makes sure of that through
    // CurrentIsInputOrCheck.
    DlgObj *o = def->current;
    // The count bounds the walk to one round. With INPUT A, a button and INPUT B, going forward
    // from B wraps round to A. Coming back to the start means there is no other target.
    for (int32_t n = 0; n < def->objects.count; n++) {
        o = forward ? ListNextAs(o) : ListPrevAs(o);
        if (!o)
            o = forward ? ListFirstAs<DlgObj>(&def->objects) : ListLastAs<DlgObj>(&def->objects);
        if (o == def->current)
            return nullptr;
        if (IsArrowTarget(o))
            return o;
    }
    return nullptr;
}

bool CurrentIsInputOrCheck(const DlgDef *def)
{
    return IsType(def->current, DLGOBJ_INPUT) || IsType(def->current, DLGOBJ_CHECKBOX);
}

// Returns 1 to let the control handle the key, 0 when it is consumed. From an input field or check
// box the key is sent on to the first list, so the user can page without leaving the field first.
// With no list it is swallowed.
int KeyPage(DlgDef *def, uint32_t vk, intptr_t data)
{
    if (!CurrentIsInputOrCheck(def))
        return 1;
    DlgObj *list = FirstOfType(def, DLGOBJ_LIST);
    if (list) {
        // The list must be current before it gets the key, because DlgListProc sends the resulting
        // scroll message to the window of def->current.
        def->current = list;
        Focus(list);
        PlatSendMessage(list->window, WM_KEYDOWN, vk, data);
    }
    return 0;
}

// Goes to the first object that is not a text or separator. If that object is already current the
// result is 1, so Home keeps its usual meaning inside the control.
int KeyHome(DlgDef *def)
{
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        if (o->type == DLGOBJ_STATIC || o->type == DLGOBJ_OUTPUT || o->type == DLGOBJ_SEPARATOR)
            continue;
        if (o == def->current)
            return 1;
        def->current = o;
        Focus(o);
        return 0;
    }
    return 1;
}

// In lists and combos the result is 1, so the arrows still move between their rows. In an input
// field or check box the key is consumed even when there is nowhere to go.
int KeyArrow(DlgDef *def, bool forward)
{
    if (!CurrentIsInputOrCheck(def))
        return 1;
    if (DlgObj *o = ArrowTarget(def, forward)) {
        def->current = o;
        Focus(o);
    }
    return 0;
}

int KeyFunction(SessionRec *sess, DlgDef *def, uint32_t vk)
{
    int n = (int)(vk - VK_F1) + 1;
    switch (n) {
    case 1:
        // F1 ends the dialog at once with help set: the fields are not stored, and cancelled is
        // not set here either.
        def->help = 1;
        DlgEndCurrent();
        return 0;
    case 2: PostToMain(sess, "SPLITH"); return 0;
    case 3: PlatPostMessage(DialogWnd(sess), WM_CLOSE, 0, 0); return 0;
    case 4:
        // F4 closes like F3 but sets ret first. WM_CLOSE is posted, so ret is already in place
        // when the dialog ends.
        def->ret = 1;
        PlatPostMessage(DialogWnd(sess), WM_CLOSE, 0, 0);
        return 0;
    case 9: PostToMain(sess, "SWAP"); return 0;
    default: {
        char text[40];
        snprintf(text, sizeof text, "F%d has no meaning in dialog.", n);
        PlatMessageBox(DialogWnd(sess), text, "LYM", MB_OK);
        return 0;
    }
    }
}

// ---- Subclass helpers ----------------------------------------------------------------

// Makes the object of a control current (for a combo's edit child, the combo).
void MakeCurrent(HWND hwnd, bool viaParent)
{
    // A window that belongs to no object leaves the current one unchanged.
    DlgDef *def = ShownDef(SessGetCurrent());
    if (!def)
        return;
    if (DlgObj *o = ObjOfWindow(def, viaParent ? PlatGetParent(hwnd) : hwnd))
        def->current = o;
}

// The key part shared by the subclass procedures: -1 when the message is not a
// key, else 1 to pass it on or 0 when consumed.
int RouteKey(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_KEYDOWN)
        return DlgKeyDown(hwnd, msg, (uint32_t)wParam, lParam);
    if (msg == WM_KEYUP)
        return DlgKeyUp(hwnd, msg, (uint32_t)wParam, lParam);
    return -1;
}

// An edit field's typed character: Tab and CR are consumed; with IBM PC input
// a character of 128 or more is translated first. -1 consumed, else the code.
intptr_t EditChar(uintptr_t ch)
{
    if (ch == 9 || ch == 13)
        return -1;
    SessionRec *sess = SessGetCurrent();
    if (ch >= 128 && ch < 256 && sess && SessIsIbmpcInput(sess)) {
        char in = (char)ch, out = 0;
        CharsetIso8859ToIbmpc(sess, &in, &out, 1);
        // The cast keeps codes of 128 and more positive. Where char is signed, 0xE9 would come
        // back as -23, and EditLikeProc would drop it as a consumed character.
        return (unsigned char)out;
    }
    return (intptr_t)ch;
}

// The object is made current before the key is routed, since the key handlers decide by
// def->current. A key result of 1 or -1 falls through, so WM_CHAR is translated before the
// replaced procedure sees it.
intptr_t EditLikeProc(int kind, bool viaParent, HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_SETFOCUS || msg == WM_LBUTTONDOWN)
        MakeCurrent(hwnd, viaParent);
    int key = RouteKey(hwnd, msg, wParam, lParam);
    if (key == 0)
        return 0;
    if (msg == WM_CHAR) {
        intptr_t ch = EditChar(wParam);
        if (ch < 0)
            return 0;
        wParam = (uintptr_t)ch;
    }
    return CallReplaced(kind, hwnd, msg, wParam, lParam);
}

// ---- Lists ---------------------------------------------------------------------------

// Page up or down in the current LIST: a page is its height in dialog units over
// its row height in pixels; the caret follows the top row.
void ListPage(DlgDef *def, bool down)
{
    DlgObj *cur = def->current;
    if (!IsType(cur, DLGOBJ_LIST))
        return;
    intptr_t rowHeight = PlatSendMessage(cur->window, LB_GETITEMHEIGHT, 0, 0);
    // A height of 80 with rows of 16 gives a page of 5. When the list box reports no usable row
    // height the page is one row.
    int32_t page = rowHeight > 0 ? cur->cy / (int32_t)rowHeight : 1;
    int32_t top = (int32_t)PlatSendMessage(cur->window, LB_GETTOPINDEX, 0, 0);
    int32_t count = (int32_t)PlatSendMessage(cur->window, LB_GETCOUNT, 0, 0);
    if (down) {
        // Stops at the last full page: with 20 rows, a page of 5 and top 12, 17 is beyond 15, so
        // top becomes 15.
        top = top + page < count - page ? top + page : count - page;
    } else {
        top = top - page;
    }
    // Catches paging up past the start and also a list shorter than a page, where count - page is
    // negative: 3 rows with a page of 5 give -2, which becomes 0.
    if (top <= 0)
        top = 0;
    PlatSendMessage(cur->window, LB_SETTOPINDEX, (uintptr_t)top, 0);
    PlatSendMessage(cur->window, LB_SETCARETINDEX, (uintptr_t)top, 0);
}

// Space clears a MULTISELECT list's selection (its first 100 selected rows).
void ListSpace(DlgObj *o)
{
    if (!o || !o->multiselect)
        return;
    std::vector<int> rows(SPACE_DESELECT_MAX);
    intptr_t n = PlatSendMessage(o->window, LB_GETSELITEMS, SPACE_DESELECT_MAX, (intptr_t)rows.data());
    // Each message carries its row number by value, so the buffer may be gone when the messages
    // are handled. A negative count from the list box runs the loop zero times.
    for (intptr_t i = 0; i < n; i++)
        PlatPostMessage(o->window, LB_SETSEL, 0, rows[(size_t)i]);
}

// A right button press on a LIST with POPUP: a fresh menu at the pointer.
void ListPopup(DlgObj *o, intptr_t at)
{
    if (!o || !o->popup)
        return;
    // The menu of the previous press is destroyed here and not after tracking, because
    // ListMenuCommand still reads the chosen text from it.
    PlatMenuDestroy(o->popupMenu);
    o->popupMenu = PlatMenuCreate();
    const std::string items = o->popup;
    uintptr_t id = 0;
    size_t i = 0;
    while (i < items.size()) {
        // Commas and leading blanks are skipped together, so an empty entry makes no menu item and
        // uses no id. Blanks at the end of an entry stay in its text.
        while (i < items.size() && (items[i] == ',' || items[i] == ' '))
            i++;
        if (i >= items.size())
            break;
        size_t end = items.find(',', i);
        std::string item = items.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? items.size() : end;
        // A separator uses up an id too: "New,--------,Delete" gives New id 1 and Delete id 3.
        PlatMenuAppend(o->popupMenu, ++id, item == "--------" ? nullptr : item.c_str());
    }
    PlatMenuTrackPopup(o->popupMenu, o->window, PlatLoWord(at), PlatHiWord(at));
}

void ListMenuCommand(SessionRec *sess, DlgDef *def, DlgObj *o, uintptr_t cmd)
{
    // The ids match those given in ListPopup, which start at 1. Zero and ids above the limit are
    // ignored.
    if (!o || cmd < 1 || cmd > POPUP_LAST_CMD)
        return;
    std::string text;
    PlatMenuGetItemText(o->popupMenu, cmd, &text);
    // The reply is stored before the dialog ends. The choice then counts like a commit, so the
    // other fields are checked and stored as well.
    VarStorePut(sess, (std::string(def->name) + ".Popup.Reply").c_str(), text.c_str());
    DlgStoreAndEnd(DialogWnd(sess));
}

// ---- Storing the fields ------------------------------------------------------------

struct Store {
    // A value waiting to be written. DlgFieldsToVars writes the collected pairs only after the
    // checks have passed, so a refused entry does not leave the variables half updated.
    std::string var, value;
};

// An empty string passes, so CheckNumber deals with that case first. A sign or a blank fails, so
// "-5" and " 5" are not accepted as integers.
bool AllDigits(const std::string &s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The number of a digit string, saturated far above any 32-bit range.
int64_t DigitsValue(const std::string &s)
{
    int64_t v = 0;
    for (char c : s)
        if (v < INT64_C(1) << 40)
            v = v * 10 + (c - '0');
    return v;
}

std::string ComboValue(const DlgObj *o)
{
    if (o->modifiable) {
        std::string s = PlatGetWindowTextString(PlatComboGetEdit(o->window));
        // Leading blanks are dropped and trailing ones kept; a text of blanks alone becomes empty.
        size_t lead = s.find_first_not_of(' ');
        return lead == std::string::npos ? std::string() : s.substr(lead);
    }
    intptr_t sel = PlatSendMessage(o->window, CB_GETCURSEL, 0, 0);
    // No selection gives a negative index, which is turned into a negative length, so both
    // failures end in the same empty result.
    intptr_t len = sel < 0 ? -1 : PlatSendMessage(o->window, CB_GETLBTEXTLEN, (uintptr_t)sel, 0);
    if (len < 0)
        return std::string();
    // CB_GETLBTEXT also writes a closing null, which needs the extra byte. The resize afterwards
    // takes it off again.
    std::string text((size_t)len + 1, '\0');
    PlatSendMessage(o->window, CB_GETLBTEXT, (uintptr_t)sel, (intptr_t)text.data());
    text.resize((size_t)len);
    return text;
}

std::string ListRowText(const DlgObj *o, int row)
{
    intptr_t len = PlatSendMessage(o->window, LB_GETTEXTLEN, (uintptr_t)row, 0);
    if (len < 0)
        return std::string();
    std::string text((size_t)len + 1, '\0');
    PlatSendMessage(o->window, LB_GETTEXT, (uintptr_t)row, (intptr_t)text.data());
    text.resize((size_t)len);
    return text;
}

// Stores the texts of the selected rows, not their indexes, as VAR.Reply.1 onwards and their
// number as VAR.Reply.0. Two selected rows give VAR.Reply.0 = "2".
void ListReplies(const DlgObj *o, std::vector<Store> &out)
{
    std::string var = Var(o);
    int n = 0;
    int count = (int)PlatSendMessage(o->window, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; row++) {
        if (PlatSendMessage(o->window, LB_GETSEL, (uintptr_t)row, 0) <= 0)
            continue;
        out.push_back({var + ".Reply." + std::to_string(++n), ListRowText(o, row)});
        if (!o->multiselect)
            break;
    }
    // Written even when nothing is selected, so "0" replaces the count of an earlier run although
    // its old reply texts may still exist.
    out.push_back({var + ".Reply.0", std::to_string(n)});
}

// Skip and Stop both make the whole store fail. Skip lets the remaining objects be checked, so
// further messages can follow; Stop ends the collecting there.
enum class Check { Ok, Skip, Stop };

Check CheckNumber(SessionRec *sess, DlgDef *def, const DlgObj *o, const std::string &text)
{
    if (text.empty()) {
        // An optional field may stay empty; the range is then not tested and the empty text is
        // stored.
        if (!o->required)
            return Check::Ok;
        SessMsgf(sess, "PROCDLG15", "Runtime error, field '%s', must be specified", o->name);
        return Check::Stop;
    }
    if (!AllDigits(text)) {
        SessMsgf(sess, "PROCDLG10", "Runtime error, field '%s', must be an integer", o->name);
        return Check::Skip;
    }
    int64_t v = DigitsValue(text);
    // Limits of 0 and 0 mean that no range is set. With limits 1 and 99, "120" is refused and
    // "007" passes as 7, while the text is stored as typed.
    if ((o->rangeMin || o->rangeMax) && (v < o->rangeMin || v > o->rangeMax)) {
        SessMsgf(sess, "PROCDLG5", "Runtime error, field '%s', must be an integer between %d and %d", o->name,
                 o->rangeMin, o->rangeMax);
        PostToMain(sess, (std::string("DIALOG ") + def->name).c_str()); // the post keeps its own copy
        return Check::Stop;
    }
    return Check::Ok;
}

// Collects the value of one object; a failed check is reported through the result.
// The first DEFAULT=YES button is recorded when no button was pushed.
Check CollectObject(SessionRec *sess, DlgDef *def, DlgObj *o, std::vector<Store> &out, bool *recorded,
                    std::string *button)
{
    switch (o->type) {
    case DLGOBJ_BUTTON:
        // Here *recorded is already true when a button was pushed, so a default button cannot
        // replace its name. Otherwise the first default button stands for Enter.
        if (!*recorded && o->isDefault) {
            *button = WithoutLeadingAmp(PlatGetWindowTextString(o->window));
            *recorded = true;
        }
        return Check::Ok;
    case DLGOBJ_CHECKBOX:
        out.push_back({Var(o), PlatSendMessage(o->window, BM_GETCHECK, 0, 0) == (intptr_t)BST_CHECKED ? "TRUE" : "FALSE"});
        return Check::Ok;
    case DLGOBJ_COMBO: out.push_back({Var(o), ComboValue(o)}); return Check::Ok;
    case DLGOBJ_INPUT_NUMBER: {
        std::string text = PlatGetWindowTextString(o->window);
        Check c = CheckNumber(sess, def, o, text);
        if (c == Check::Ok)
            out.push_back({Var(o), text});
        return c;
    }
    case DLGOBJ_INPUT: {
        std::string text = PlatGetWindowTextString(o->window);
        if (text.empty() && o->required) {
            SessMsgf(sess, "PROCDLG20", "Runtime error, field '%s', must be specified", o->name);
            return Check::Stop;
        }
        out.push_back({Var(o), text});
        return Check::Ok;
    }
    case DLGOBJ_LIST: ListReplies(o, out); return Check::Ok;
    default: return Check::Ok;
    }
}

// ---- Painting ------------------------------------------------------------------------

// WM_PAINT of an OUTPUT or STATIC with a colour: its text (the variable's value
// now, or TEXT) at the top left in the dialog font and the palette colours.
// False when the control paints itself (no colour, or nothing to show).
bool PaintColouredText(HWND hwnd)
{
    SessionRec *sess = SessGetCurrent();
    DlgDef *def = ShownDef(sess);
    DlgObj *o = def ? ObjOfWindow(def, hwnd) : nullptr;
    if (!o || !o->hasColor)
        return false;
    // Uses the plain value without doubled ampersands, because text drawn this way does not treat
    // "&" as a mark.
    std::string text = o->type == DLGOBJ_OUTPUT ? VarValue(sess, Var(o)) : (o->text ? o->text : "");
    if (text.empty())
        return false;
    PlatPaintStruct ps;
    if (PlatDC *dc = PlatBeginPaint(hwnd, &ps)) {
        PlatFont *font = SessGetDlgFont(sess);
        PlatFont *oldFont = font ? PlatSelectFont(dc, font) : nullptr;
        PlatSetTextColor(dc, SessGetPaletteColor(sess, o->fg));
        PlatSetBkColor(dc, SessGetPaletteColor(sess, o->bg));
        PlatSetBkMode(dc, OPAQUE);
        PlatTextOut(dc, 0, 0, text.data(), (int)text.size());
        // The old font goes back into the device context before painting ends, and only if another
        // one was selected.
        if (font)
            PlatSelectFont(dc, oldFont);
        PlatEndPaint(hwnd, &ps);
    }
    return true;
}

} // namespace

// ---- Exported ----------------------------------------------------------------------

intptr_t DlgProc(HWND dlg, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return 0;
    // Noted before the message is handled, because the key handlers and DlgEndCurrent find the
    // dialog through this window and not through a parameter.
    if (DlgCache *cache = DlgCacheGet(sess, 0))
        cache->procWnd = dlg;
    DlgDef *def = ShownDef(sess);
    if (!def)
        return 0;
    switch (msg) {
    case WM_INITDIALOG:
        // Clears a right Ctrl press left from an earlier dialog, whose release would otherwise act
        // as Enter in this one.
        SetEnterPending(sess, 0);
        return OnInitDialog(sess, def, dlg);
    case WM_COMMAND: return OnCommand(def, dlg, wParam, lParam);
    case WM_CLOSE:
        // The common way out for cancel buttons, F3, F4, Escape and the window's close box. No
        // fields are stored.
        def->cancelled = 1;
        DlgEndCurrent();
        return 1;
    default: return 0;
    }
}

int DlgKeyDown(HWND, uint32_t, uint32_t vk, intptr_t keyData)
{
    SessionRec *sess = SessGetCurrent();
    DlgDef *def = ShownDef(sess);
    if (!def)
        return 1;
    const char *style = SessGetEnterStyle(sess);
    // Right Ctrl acts as Enter unless the style starts with "W". The press only marks it as
    // pending; DlgKeyUp acts on the release.
    if ((!style || style[0] != 'W') && KeyIsRightCtrl(vk, keyData)) {
        SetEnterPending(sess, 1);
        return 0;
    }
    // Another key pressed before the release cancels the pending Enter, so right Ctrl used in a
    // combination such as Ctrl+C does not end the dialog.
    SetEnterPending(sess, 0);
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT: return KeyPage(def, vk, keyData);
    case VK_HOME: return KeyHome(def);
    case VK_UP: return KeyArrow(def, false);
    case VK_DOWN: return KeyArrow(def, true);
    default:
        if (vk >= VK_F1 && vk <= VK_F12)
            return KeyFunction(sess, def, vk);
        return 1;
    }
}

int DlgKeyUp(HWND, uint32_t, uint32_t vk, intptr_t keyData)
{
    SessionRec *sess = SessGetCurrent();
    DlgDef *def = ShownDef(sess);
    if (!def)
        return 1;
    if (EnterPending(sess) && KeyIsRightCtrl(vk, keyData)) {
        SetEnterPending(sess, 0);
        const char *key = SessGetEnter3270Key(sess);
        // Only a setting starting with "R" makes the release store and end the dialog. The release
        // is consumed in either case.
        if (key && key[0] == 'R')
            DlgStoreAndEnd(DialogWnd(sess));
        return 0;
    }
    if (vk == VK_ESCAPE) {
        PlatPostMessage(DialogWnd(sess), WM_CLOSE, 0, 0);
        return 0;
    }
    return 1;
}

// Works in two passes: it collects and checks the values of the objects first, then writes them.
// Returns -1 without a shown dialog or after a failed check, else 0.
int DlgFieldsToVars(HWND)
{
    SessionRec *sess = SessGetCurrent();
    DlgDef *def = ShownDef(sess);
    if (!def)
        return -1;
    std::string button;
    // When the current object is a button it counts as pushed. The same flag then tells
    // CollectObject whether a default button is still wanted.
    bool pushed = IsType(def->current, DLGOBJ_BUTTON);
    if (pushed) {
        button = WithoutLeadingAmp(PlatGetWindowTextString(def->current->window));
        if (button == "Help")
            def->help = 1;
    }
    std::vector<Store> out;
    bool failed = false;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        Check c = CollectObject(sess, def, o, out, &pushed, &button);
        failed = failed || c != Check::Ok;
        if (c == Check::Stop)
            break;
    }
    // A failed check counts as a cancel and leaves the variables as they were, with BtnPushed
    // still empty from the opening.
    if (failed) {
        def->cancelled = 1;
        return -1;
    }
    for (const Store &s : out)
        VarStorePut(sess, s.var.c_str(), s.value.c_str());
    VarStorePut(sess, (std::string(def->name) + ".BtnPushed").c_str(), button.c_str());
    return 0;
}

// The result of storing is not needed here: the dialog ends either way, and a failed check has
// already set def->cancelled.
void DlgStoreAndEnd(HWND dlg)
{
    DlgFieldsToVars(dlg);
    DlgEndCurrent();
}

void DlgEndCurrent()
{
    PlatEndDialog(DialogWnd(SessGetCurrent()), 0);
}

void DlgFillChoices(SessionRec *sess, DlgObj *o)
{
    HWND combo = o->window;
    PlatSetRedraw(combo, false);
    PlatSendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::string text = o->choices ? o->choices : "NoChoicesSpecified";
    std::string value = VarValue(sess, Var(o));
    intptr_t selected = -1, n = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' '))
            i++;
        if (i >= text.size())
            break;
        size_t end;
        std::string choice;
        // Quotes let a choice contain commas and blanks: 'A, B',C gives "A, B" and "C". The
        // closing quote must be the same character as the opening one; without it the choice runs
        // to the end of the text.
        if (text[i] == '"' || text[i] == '\'') {
            end = text.find(text[i], i + 1);
            choice = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            end = text.find(',', i);
            choice = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end;
        }
        // An empty choice adds no row and must not be counted, so that n stays equal to the number
        // of rows added.
        if (choice.empty())
            continue;
        PlatSendMessage(combo, CB_ADDSTRING, 0, (intptr_t)choice.c_str());
        if (selected < 0 && choice == value)
            selected = n;
        n++;
    }
    // The first choice equal to the variable's value is selected. If none matches, the first row
    // is.
    if (n > 0)
        PlatSendMessage(combo, CB_SETCURSEL, (uintptr_t)(selected < 0 ? 0 : selected), 0);
    PlatSetRedraw(combo, true);
}

void DlgFocusFirstList(SessionRec *sess)
{
    DlgDef *def = ShownDef(sess);
    if (!def)
        return;
    // The search starts at the current object and does not wrap, so a list before it is not found.
    // With no current object it starts at the beginning.
    DlgObj *o = def->current ? def->current : ListFirstAs<DlgObj>(&def->objects);
    for (; o; o = ListNextAs(o)) {
        if (o->type != DLGOBJ_LIST)
            continue;
        def->current = o;
        Focus(o);
        intptr_t top = PlatSendMessage(o->window, LB_GETTOPINDEX, 0, 0);
        PlatSendMessage(o->window, LB_SETCARETINDEX, (uintptr_t)top, 0);
        return;
    }
}

// ---- Subclass procedures ------------------------------------------------------------

intptr_t DlgButtonProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // Receiving the focus makes the button current, so DlgFieldsToVars counts it as the pushed one
    // when the dialog is ended from the keyboard.
    if (msg == WM_SETFOCUS)
        MakeCurrent(hwnd, false);
    if (RouteKey(hwnd, msg, wParam, lParam) == 0)
        return 0;
    return CallReplaced(PROC_BUTTON, hwnd, msg, wParam, lParam);
}

intptr_t DlgEditProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return EditLikeProc(PROC_EDIT, false, hwnd, msg, wParam, lParam);
}

intptr_t DlgComboEditProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return EditLikeProc(PROC_COMBOEDIT, true, hwnd, msg, wParam, lParam);
}

intptr_t DlgComboProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_LBUTTONDOWN)
        MakeCurrent(hwnd, false);
    if (RouteKey(hwnd, msg, wParam, lParam) == 0)
        return 0;
    return CallReplaced(PROC_COMBO, hwnd, msg, wParam, lParam);
}

intptr_t DlgListProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    DlgDef *def = ShownDef(sess);
    if (!def)
        return CallReplaced(PROC_LIST, hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN: MakeCurrent(hwnd, false); break;
    case WM_KEYDOWN:
        if (wParam == VK_PRIOR || wParam == VK_NEXT) {
            // The page keys become scroll messages, so keyboard and scroll bar paging both go
            // through ListPage. They do not reach DlgKeyDown from here.
            if (def->current)
                PlatPostMessage(def->current->window, WM_VSCROLL, wParam == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
            return 0;
        }
        if (!DlgKeyDown(hwnd, msg, (uint32_t)wParam, lParam))
            return 0;
        break;
    case WM_KEYUP:
        if (!DlgKeyUp(hwnd, msg, (uint32_t)wParam, lParam))
            return 0;
        break;
    case WM_VSCROLL:
        // ListPage works on the current object and does nothing unless that is a list, so a list
        // is made current first.
        if (!IsType(def->current, DLGOBJ_LIST))
            DlgFocusFirstList(sess);
        if ((wParam & 0xFFFF) == SB_PAGEUP || (wParam & 0xFFFF) == SB_PAGEDOWN) {
            ListPage(def, (wParam & 0xFFFF) == SB_PAGEDOWN);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == ' ')
            ListSpace(ObjOfWindow(def, hwnd));
        // All characters are consumed, so the list box does not jump to a row by its first letter.
        return 0;
    case WM_RBUTTONDOWN: ListPopup(ObjOfWindow(def, hwnd), lParam); break;
    // The menu's choice arrives here because ListPopup names the list window as the menu's owner.
    case WM_COMMAND: ListMenuCommand(sess, def, ObjOfWindow(def, hwnd), wParam); return 0;
    }
    return CallReplaced(PROC_LIST, hwnd, msg, wParam, lParam);
}

intptr_t DlgTextProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_PAINT && PaintColouredText(hwnd))
        return 0;
    return CallReplaced(PROC_TEXT, hwnd, msg, wParam, lParam);
}

intptr_t DlgSeparatorProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg != WM_PAINT || !ShownDef(SessGetCurrent()))
        return CallReplaced(PROC_SEPARATOR, hwnd, msg, wParam, lParam);
    PlatPaintStruct ps;
    if (PlatDC *dc = PlatBeginPaint(hwnd, &ps)) {
        int w = 0, h = 0;
        PlatGetClientSize(hwnd, &w, &h);
        // Centres the two-pixel line: with a height of 10 the grey row is at 4 and the white one
        // at 5.
        DlgDrawSeparator(hwnd, dc, 0, h / 2 - 1, w);
        PlatEndPaint(hwnd, &ps);
    }
    return 0;
}

// A grey line with a white one directly below looks engraved. PlatLineTo is given x + length as
// its end point for both.
void DlgDrawSeparator(HWND, PlatDC *dc, int x, int y, int length)
{
    PlatPen *grey = PlatCreatePen(1, PlatRgb(100, 100, 100));
    PlatPen *white = PlatCreatePen(1, PlatRgb(255, 255, 255));
    PlatPen *old = PlatSelectPen(dc, grey);
    PlatMoveTo(dc, x, y);
    PlatLineTo(dc, x + length, y);
    PlatSelectPen(dc, white);
    PlatMoveTo(dc, x, y + 1);
    PlatLineTo(dc, x + length, y + 1);
    // The old pen must be selected again before the two are deleted, because a pen still in use by
    // a device context must not be deleted.
    PlatSelectPen(dc, old);
    PlatDeletePen(grey);
    PlatDeletePen(white);
}
