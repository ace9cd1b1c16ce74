// The edit view's shared windows: creation, grid, layout, toolbar, popup menu and status line.
#include "display/EditView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Pcmd.h"
#include "display/PfShow.h"
#include "platform/PlatControls.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {


// One child window of the set: class, text, style, child identifier.
struct ChildSpec {
    // Slot in the set's wnd array that receives the created window. The same values serve as
    // parentIndex in rows further down.
    int index;
    int parentIndex; // -1: the main window
    const char *cls;
    const char *text;
    uint32_t style;
    intptr_t id;
};

// The children are created visible but with zero size, so nothing shows until a layout function
// gives them a rectangle.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Row order matters: CreateChildren walks the table once and looks the parent up in the set, so a
// parent must stand before its children. TW_CLIENT therefore comes first, and TW_CMDPANEL and
// TW_EDIT precede the controls inside them. The toolbar has no row, because CreateChildren makes
// it through ToolbarCreate.
const ChildSpec kChildren[] = {
    {TW_CLIENT, -1, "LYMClient", "", kChild | WS_BORDER, EV_ID_CLIENT},
    {TW_CMDPANEL, TW_CLIENT, "STATIC", "", kChild | WS_BORDER, EV_ID_CMDPANEL},
    {TW_CMDLABEL, TW_CMDPANEL, "STATIC", "Command", kChild, EV_ID_CMDLABEL},
    {TW_CMD, TW_CMDPANEL, "EDIT", "", kChild | WS_TABSTOP | ES_AUTOHSCROLL, EV_ID_CMD},
    {TW_RETRIEVE, TW_CMDPANEL, "BUTTON", "<--", kChild, EV_ID_RETRIEVE},
    {TW_ENTER, TW_CMDPANEL, "BUTTON", "Enter", kChild, EV_ID_ENTER},
    {TW_END, TW_CMDPANEL, "BUTTON", "x", kChild, EV_ID_END},
    {TW_FIELDBAR, TW_CLIENT, "LYMFieldbar", "", kChild | WS_BORDER, EV_ID_FIELDBAR},
    {TW_EDIT, TW_CLIENT, "LYMEdit", "", kChild | WS_BORDER, EV_ID_EDIT},
    {TW_HSCROLL, TW_EDIT, "SCROLLBAR", "", kChild | SBS_HORZ, EV_ID_HSCROLL},
    {TW_VSCROLL, TW_EDIT, "SCROLLBAR", "", kChild | SBS_VERT, EV_ID_VSCROLL},
    {TW_CORNER, TW_EDIT, "STATIC", "", kChild | WS_BORDER, EV_ID_CORNER},
    {TW_MSG, TW_EDIT, "STATIC", "", kChild | WS_BORDER | SS_SUNKEN | SS_NOPREFIX, EV_ID_MSG},
    {TW_STATUS, TW_EDIT, "STATIC", "", kChild | WS_BORDER | SS_SUNKEN | SS_NOPREFIX, EV_ID_STATUS},
};

// Subclass procedures of the panel controls and where the old one is kept.
struct Subclass {
    int index;
    SessWndProc proc;
    // Receives the procedure that was in place before proc was installed, so that it is not lost.
    void (*keep)(SessionRec *, SessWndProc);
};

const Subclass kSubclasses[] = {
    {TW_CMD, PcmdSubclassProc, SessSetCmdFieldProc},
    {TW_RETRIEVE, PcmdRetrieveBtnProc, SessSetRetrieveBtnProc},
    {TW_ENTER, PcmdExecuteBtnProc, SessSetEnterBtnProc},
    {TW_END, PcmdEndBtnProc, SessSetEndBtnProc},
};

// The toolbar's buttons; group 0 marks a separator before the button. A button
// whose meaning has a standard icon names it (freedesktop name); the others keep
// the picture drawn from their label.
struct ToolButton {
    bool separatorBefore;
    const char *tip;
    // Identifies the button both when it is added and when ToolbarTipText looks up its tip, so it
    // must stay unique within the table.
    uint32_t id;
    int image;
    const char *label;
    const char *icon;
};

const ToolButton kTools[] = {
    {false, "New", 92, TB_IMG_NEW, "N", "document-new"},
    {false, "Open", 94, TB_IMG_OPEN, "O", "document-open"},
    {false, "Save", 390, TB_IMG_SAVE, "S", "document-save"},
    {false, "Print", 364, TB_IMG_PRINT, "Pr", "document-print"},
    {true, "Cut", 34, TB_IMG_CUT, "Ct", "edit-cut"},
    {false, "Copy", 32, TB_IMG_COPY, "Cp", "edit-copy"},
    {false, "Paste", 338, TB_IMG_PASTE, "Pa", "edit-paste"},
    {false, "Delete", 38, TB_IMG_DELETE, "Dl", "edit-delete"},
    {true, "Find", 116, TB_IMG_FIND, "F", "edit-find"},
    {false, "Change", 12, TB_IMG_REPLACE, "C", "edit-find-replace"},
    {true, "RFind", 384, TB_IMG_PROGRAM + 0, "RF", nullptr},
    {false, "RChange", 374, TB_IMG_PROGRAM + 1, "RC", nullptr},
    {true, "Usercmd 'Compile'", 30, TB_IMG_PROGRAM + 2, "Cm", nullptr},
    {false, "Usercmd 'Run'", 388, TB_IMG_PROGRAM + 3, "Ru", "media-playback-start"},
};

// The comparison is exact and case-sensitive: an empty value, "true" or "1" all count as off.
bool VarTrue(SessionRec *sess, const char *name)
{
    return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0;
}

// Edit-cell measures; a session without an edit font yet uses a common cell.
int CharW(SessionRec *sess) { return SessGetEditCharWidth(sess) > 0 ? SessGetEditCharWidth(sess) : 8; }
int CharH(SessionRec *sess) { return SessGetEditCharHeight(sess) > 0 ? SessGetEditCharHeight(sess) : 16; }
// Falls back in two steps: without a row height the character height is used, and without that 16.
// The result is thus positive, so WinComputeGrid can divide by it.
int RowH(SessionRec *sess) { return SessGetRowHeight(sess) > 0 ? SessGetRowHeight(sess) : CharH(sess); }

void MainClientSize(SessionRec *sess, int *w, int *h)
{
    PlatGetClientSize(SessGetMainWnd(sess), w, h);
}

// The current task (null when none) and the main window's client size, to lay out the task's windows in.
TaskRec *LayoutTask(SessionRec *sess, int *w, int *h)
{
    // With no current task w and h are left untouched, so callers must test the result before
    // using the sizes.
    TaskRec *task = SessGetCurTask(sess);
    if (task)
        MainClientSize(sess, w, h);
    return task;
}

// Hiding means shrinking to an empty rectangle, not changing the visible style. The next
// PlatMoveWindow with a real size brings the window back without a separate show call.
void Hide(PlatWnd *wnd)
{
    PlatMoveWindow(wnd, 0, 0, 0, 0);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The session's set when it was made for the session's present main window.
EditWindowSet *LiveSet(SessionRec *sess)
{
    EditWindowSet *set = SessGetEditWindows(sess);
    PlatWnd *main = SessGetEditWindowsMain(sess);
    // A matching main window does not prove that the children still exist, so the client window is
    // tested too. A set whose client could not be created is also not live, and the next
    // EditWindowSetCreate builds it again.
    bool live = set && main && main == SessGetMainWnd(sess) && PlatIsWindow(set->wnd[TW_CLIENT]);
    return live ? set : nullptr;
}

// Makes the windows into the session's set (allocated zero-filled the first time).
EditWindowSet *CreateChildren(SessionRec *sess, PlatWnd *main)
{
    EditWindowSet *set = SessGetEditWindows(sess);
    // The block is allocated once per session and reused when the windows have to be made again
    // for another main window.
    if (!set) {
        set = static_cast<EditWindowSet *>(MemAlloc(sizeof(EditWindowSet)));
        if (!set)
            return nullptr;
        SessSetEditWindows(sess, set);
    }
    // Clears handles left from an earlier main window. Without this, a child whose parent fails
    // now could be attached to a stale one.
    std::memset(set, 0, sizeof *set);
    for (const ChildSpec &c : kChildren) {
        PlatWnd *parent = c.parentIndex < 0 ? main : set->wnd[c.parentIndex];
        if (!parent)
            continue; // the parent could not be made: its children are skipped
        set->wnd[c.index] = PlatCreateWindow(c.cls, c.text, c.style, 0, 0, 0, 0, parent, c.id);
        if (c.index == TW_CLIENT && set->wnd[TW_CLIENT])
            set->wnd[TW_TOOLBAR] = ToolbarCreate(sess, set->wnd[TW_CLIENT]);
    }
    for (const Subclass &s : kSubclasses) {
        PlatWnd *w = set->wnd[s.index];
        // PlatSetWindowProc's result goes straight to keep, so installing the new procedure and
        // storing the old one stay one step.
        if (w)
            s.keep(sess, PlatSetWindowProc(w, s.proc));
    }
    PlatSetScrollRange(set->wnd[TW_HSCROLL], 0, 100);
    PlatSetScrollRange(set->wnd[TW_VSCROLL], 0, 100);
    return set;
}

// The status field's part for the maximum record length: the COLS figures.
int ColsWidth(int32_t lrecl) { return lrecl < 100 ? 11 : lrecl < 1000 ? 13 : lrecl < 10000 ? 15 : 17; }
// Room for "  Col " plus the digits of the record length: 6 + 2 = 8 for length 80, 6 + 3 = 9 for
// 133. ColsWidth counts in the same way: " COLS " and two figures with a blank between them give 6
// + 5 = 11 for length 80.
int ColWidth(int32_t lrecl) { return lrecl < 100 ? 8 : lrecl < 1000 ? 9 : lrecl < 10000 ? 10 : 11; }

int LineCountWidth(int32_t lines)
{
    // Starts at "  Line " plus two digits, 7 + 2 = 9, and adds one for each further digit: 12345
    // lines pass the limits 100, 1000 and 10000 and give 12. The cap of 15 also ends the loop at
    // limit 100000000, before the multiplication could overflow 32 bits.
    int width = 9;
    for (int32_t limit = 100; width < 15 && lines >= limit; limit *= 10)
        width++;
    return width;
}

const char *ColsFormat(int32_t lrecl)
{
    // The thresholds must match those in ColsWidth, or the reserved width and the printed text
    // drift apart. Figures are zero-padded, so the text keeps its length while scrolling.
    return lrecl < 100 ? "%02d %02d" : lrecl < 1000 ? "%03d %03d" : lrecl < 10000 ? "%04d %04d" : "%05d %05d";
}

int MessageLineWidth(SessionRec *sess, int cols, bool vert)
{
    return cols * CharW(sess) + 3 + (vert ? SessGetVScrollWidth(sess) : 0);
}

// The estimate's width, within the message line's.
int StatusFieldWidth(SessionRec *sess, TaskRec *task, int total)
{
    // Two character cells are added to the estimate as margin. The cap at total keeps the message
    // field's share from going negative.
    return std::min(total, CharW(sess) * (TaskStatusEstimate(sess, task) + 2));
}

void LayoutMessageLine(SessionRec *sess, TaskRec *task, int cols, int rows, bool vert, bool horiz)
{
    int w = CharW(sess);
    int r = RowH(sess);
    // The line sits below the last text row, and below the horizontal scroll bar when that is
    // shown.
    int y = rows * r + 1 + (horiz ? SessGetHScrollHeight(sess) + 1 : 0);
    int height = SessGetMsgLineHeight(sess) + 1;
    int total = MessageLineWidth(sess, cols, vert);
    int status = StatusFieldWidth(sess, task, total);
    // The message field gets what the status field leaves. With 80 columns of 8 pixels and no
    // vertical bar, total is 643; an estimate of 29 gives (29 + 2) * 8 = 248 for the status,
    // leaving 395 pixels or 49 whole message columns.
    int msg = total - status;
    PlatWnd *msgWnd = TaskGetMsgWnd(task);
    PlatWnd *statusWnd = TaskGetStatusWnd(task);
    SessSetMsgFieldCols(sess, msg / w);
    // Less than one character of room makes the message field useless, so it is hidden and the
    // status field moves to the left edge. The stored column count is 0 in that case.
    if (msg < w) {
        Hide(msgWnd);
        PlatMoveWindow(statusWnd, 1, y, status, height);
    } else {
        PlatMoveWindow(msgWnd, 1, y, msg, height);
        PlatMoveWindow(statusWnd, 1 + msg, y, status + 1, height);
    }
}

} // namespace

// Null means there is no usable set for the present main window. This function does not create
// one; EditWindowSetCreate does.
EditWindowSet *EditWindowSetGet(SessionRec *sess) { return LiveSet(sess); }

// Repeated calls are cheap, since a live set is returned unchanged. The main window is recorded
// after the children have been made, so a failed allocation leaves the set not live.
EditWindowSet *EditWindowSetCreate(SessionRec *sess)
{
    if (EditWindowSet *set = LiveSet(sess))
        return set;
    PlatWnd *main = SessGetMainWnd(sess);
    if (!main)
        return nullptr;
    // Both registrations come before CreateChildren, which creates the windows by class name.
    PlatControlsRegister();
    PlatScrollRegister();
    EditWindowSet *set = CreateChildren(sess, main);
    if (!set)
        return nullptr;
    SessSetEditWindowsMain(sess, main);
    int thick = PlatDefaultFontLineHeight();
    SessSetVScrollWidth(sess, thick);
    SessSetHScrollHeight(sess, thick);
    // Must follow the two thickness settings, because the grid subtracts the scroll bar sizes from
    // the client area.
    WinComputeGrid(sess);
    return set;
}

PlatWnd *ToolbarCreate(SessionRec *, PlatWnd *parent)
{
    // Created with zero size; WinLayoutToolbar places it later.
    PlatWnd *bar = PlatToolbarCreate(parent, EV_ID_TOOLBAR, 0, 0, 0, 0);
    if (!bar)
        return nullptr;
    for (const ToolButton &b : kTools) {
        if (b.separatorBefore)
            PlatToolbarAddSeparator(bar);
        // Without a standard icon for the name the drawn picture stays; either is
        // made when the toolbar is first painted.
        PlatToolbarAddButtonWithIcon(bar, b.id, b.image, b.label, b.icon);
    }
    return bar;
}

int ToolbarTipText(PlatWnd *, void *notification)
{
    auto *req = static_cast<PlatToolTipRequest *>(notification);
    // The header code is checked before the request is treated as a tip query, and 0 tells the
    // caller that nothing was filled in.
    if (!req || req->hdr.code != TTN_GETDISPINFO)
        return 0;
    for (const ToolButton &b : kTools) {
        if (b.id == req->hdr.idFrom) {
            std::snprintf(req->text, sizeof req->text, "%s", b.tip);
            return 1;
        }
    }
    return 0;
}

// Derives the text grid from the main window's size minus all the frame parts. For a client area
// of 800 by 600, an 8 by 16 cell and no bars, toolbar, field bar or PF display, 791 by 540 pixels
// remain, giving 98 columns and 33 rows before clamping. The field bar counts when the current
// task shows it, so the result depends on that task.
void WinComputeGrid(SessionRec *sess)
{
    int W = 0, H = 0;
    MainClientSize(sess, &W, &H);
    int w = CharW(sess), h = CharH(sess), r = RowH(sess);
    TaskRec *task = SessGetCurTask(sess);
    bool vert = VarTrue(sess, "ZSCROLL.VERT.BAR");
    bool horiz = VarTrue(sess, "ZSCROLL.HORIZ.BAR");
    int msgLine = h + 6;
    SessSetMsgLineHeight(sess, msgLine);
    int availW = W - 6 - (vert ? SessGetVScrollWidth(sess) : 0) - 3;
    int availH = H - 4 - (VarTrue(sess, "ZTOOLBAR") ? EV_TOOLBAR_HEIGHT : 0) - (h + 14) -
                 (task && TaskShowsFieldbar(task) ? h + 4 : 0) - (horiz ? SessGetHScrollHeight(sess) : 0) -
                 msgLine - 4 - PfShowHeight(sess);
    // A window too small for any text keeps the previous columns and rows. The message line height
    // has already been stored by then.
    if (availW < 1 || availH < 1)
        return;
    // At least 9 columns and 3 rows are kept even if they do not fit, and TASK_MAX_ROWS limits
    // both directions.
    SessSetScreenCols(sess, Clamp(availW / w, 9, TASK_MAX_ROWS));
    SessSetScreenRows(sess, Clamp(availH / r, 3, TASK_MAX_ROWS));
    SessSetFieldbarHeight(sess, h + 4);
    SessSetCmdAreaHeight(sess, h + 14);
    SessSetStatusHeight(sess, EV_STATUS_HEIGHT);
    SessSetToolbarHeight(sess, EV_TOOLBAR_HEIGHT);
}

void EditPopupMenuBuild(SessionRec *sess)
{
    PlatMenu *menu = SessGetPopupMenu(sess);
    if (!menu) {
        menu = PlatMenuCreate();
        SessSetPopupMenu(sess, menu);
    }
    // The menu object is kept for the session and refilled, so a changed ZEDIT.POPUP takes effect
    // without old items piling up.
    PlatMenuClear(menu);
    std::string list = VarStoreGet(sess, "ZEDIT.POPUP");
    uintptr_t id = EV_POPUP_FIRST_ID;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos)
            end = list.size();
        // Empty entries are skipped and use up no identifier.
        if (end > pos) {
            std::string item = list.substr(pos, end - pos);
            // Separators do use up an identifier: "Cut,,--------,Paste" gives Cut the first
            // identifier, the separator the next and Paste the one after. Code that maps an
            // identifier back to its entry must count in the same way.
            PlatMenuAppend(menu, id++, item == "--------" ? nullptr : item.c_str());
        }
        pos = end + 1;
    }
}

// Places the client window first, leaving room for the PF display at the bottom, then the parts
// inside it. It works with the stored grid and does not recompute it, so after a size or font
// change WinComputeGrid has to run first.
void WinLayoutAll(SessionRec *sess)
{
    int W = 0, H = 0;
    TaskRec *task = LayoutTask(sess, &W, &H);
    if (!task)
        return;
    PlatMoveWindow(TaskGetClientWnd(task), 0, 0, W, H - PfShowHeight(sess));
    WinLayoutToolbar(sess);
    WinLayoutCommandLine(sess);
    WinLayoutFieldbar(sess);
    WinLayoutEditArea(sess);
    WinLayoutScrollBars(sess);
}

void WinLayoutToolbar(SessionRec *sess)
{
    int W = 0, H = 0;
    TaskRec *task = LayoutTask(sess, &W, &H);
    if (!task)
        return;
    if (VarTrue(sess, "ZTOOLBAR"))
        PlatMoveWindow(TaskGetToolbarWnd(task), 1, 0, W - 3, EV_TOOLBAR_HEIGHT);
    else
        Hide(TaskGetToolbarWnd(task));
}

// The controls are placed from the panel's right edge. With a client width of 800 and 8-pixel
// characters, right is 796 and g is 5: the field spans 68 to 673, the retrieve button 675 to 715,
// Enter 717 to 773 and the end button 775 to 791, leaving 2 pixels between neighbours.
void WinLayoutCommandLine(SessionRec *sess)
{
    int W = 0, H = 0;
    TaskRec *task = LayoutTask(sess, &W, &H);
    if (!task)
        return;
    int w = CharW(sess), h = CharH(sess), g = w / 2 + 1;
    int y0 = VarTrue(sess, "ZTOOLBAR") ? EV_TOOLBAR_HEIGHT : 1;
    int right = W - 4;
    PlatMoveWindow(TaskGetCmdPanelWnd(task), 1, y0, right, h + 14);
    // Each layout of the command line empties the field, so text typed but not yet entered is lost
    // here.
    PlatSetWindowText(TaskGetCmdWnd(task), "");
    PlatMoveWindow(TaskGetCmdLabelWnd(task), 4, 5, 8 * w, h);
    PlatMoveWindow(TaskGetCmdWnd(task), 8 * w + 4, 2, right - (8 * w + 4) - 14 * w - g - 6, h + 8);
    PlatMoveWindow(TaskGetRetrieveBtn(task), right - 9 * w - 5 * w - g - 4, 2, 5 * w, h + 8);
    PlatMoveWindow(TaskGetEnterBtn(task), right - 9 * w - g - 2, 2, 7 * w, h + 8);
    PlatMoveWindow(TaskGetEndBtn(task), right - 2 * w - g, 2, 2 * w, h + 8);
}

void WinLayoutFieldbar(SessionRec *sess)
{
    int W = 0, H = 0;
    TaskRec *task = LayoutTask(sess, &W, &H);
    if (!task)
        return;
    int h = CharH(sess);
    int top = VarTrue(sess, "ZTOOLBAR") ? 27 : 0;
    // The field bar starts right below the command panel, whose height is h + 14. Without a
    // toolbar and with h = 16 that is y = 30.
    if (TaskShowsFieldbar(task))
        PlatMoveWindow(TaskGetFieldbarWnd(task), 1, top + h + 14, W - 4, h + 4);
    else
        Hide(TaskGetFieldbarWnd(task));
}

void WinLayoutEditArea(SessionRec *sess)
{
    int W = 0, H = 0;
    TaskRec *task = LayoutTask(sess, &W, &H);
    if (!task)
        return;
    int h = CharH(sess);
    bool toolbar = VarTrue(sess, "ZTOOLBAR");
    // One pixel less than the field bar's height, so that the edit area's top border overlaps the
    // bar's bottom border.
    int fieldbar = TaskShowsFieldbar(task) ? (h + 4) - 1 : 0;
    int y1 = (toolbar ? 27 : 0) + (h + 14) + fieldbar;
    // Subtracts the same parts that y1 adds, plus a 3-pixel rest. For H = 600, h = 16, no toolbar,
    // a field bar and no PF display, y1 is 49 and the height 548, ending at 597.
    int height = H - (toolbar ? EV_TOOLBAR_HEIGHT : 0) - 3 - (h + 14) - fieldbar - PfShowHeight(sess);
    PlatMoveWindow(TaskGetEditWnd(task), 1, y1, W - 4, height);
}

// Positions are relative to the edit window, the parent of these controls, and follow the stored
// columns and rows rather than the window's pixel size. TaskShowStatus also calls this to widen
// the status field.
void WinLayoutScrollBars(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    int w = CharW(sess), r = RowH(sess);
    int cols = SessGetScreenCols(sess), rows = SessGetScreenRows(sess);
    int vt = SessGetVScrollWidth(sess), ht = SessGetHScrollHeight(sess);
    bool vert = VarTrue(sess, "ZSCROLL.VERT.BAR");
    bool horiz = VarTrue(sess, "ZSCROLL.HORIZ.BAR");
    if (vert) {
        PlatMoveWindow(TaskGetVScrollWnd(task), cols * w + 4, 0, vt, rows * r + (horiz ? 2 : 1));
        PlatSetScrollRange(TaskGetVScrollWnd(task), 0, 100);
    } else {
        Hide(TaskGetVScrollWnd(task));
    }
    if (horiz) {
        PlatMoveWindow(TaskGetHScrollWnd(task), 1, rows * r + 2, cols * w + 3, ht);
        PlatSetScrollRange(TaskGetHScrollWnd(task), 0, 100);
    } else {
        Hide(TaskGetHScrollWnd(task));
    }
    // The corner fills the square where the two bars would meet, so it needs both of them.
    if (vert && horiz)
        PlatMoveWindow(TaskGetCornerWnd(task), cols * w + 4, rows * r + 2, vt, ht);
    else
        Hide(TaskGetCornerWnd(task));
    LayoutMessageLine(sess, task, cols, rows, vert, horiz);
}

void WinHideTaskFrame(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    // Shrinking the client window takes everything inside it out of sight as well; WinLayoutAll
    // restores it.
    if (task)
        Hide(TaskGetClientWnd(task));
}

// Counts the characters TaskStatusText may need, so the field can be sized before the text exists.
// It uses the total line count and the record length instead of the cursor position, which keeps
// the width steady while the cursor moves. A change to the wording there must be repeated here.
int32_t TaskStatusEstimate(SessionRec *sess, TaskRec *task)
{
    if (!task)
        return 0;
    int32_t lrecl = TaskGetMaxRecLen(task);
    int32_t n = TaskGetProfile(task) ? ColsWidth(lrecl) : 6;
    n += LineCountWidth(TaskGetLineCount(task));
    n += ColWidth(lrecl);
    // 8 is the length of "  BROWSE" and 15 that of "  SAVE DISABLED". Browse is tested first, as
    // in TaskStatusText, so the two are never added together.
    if (TaskIsBrowse(task))
        n += 8;
    else if (!TaskIsSaveable(task))
        n += 15;
    int32_t tasks = SessGetTaskCount(sess);
    // "  Task 10 of 12" takes 15 characters and "  Task 1 of 2" takes 13; one spare is added to
    // each. A single task shows no such part.
    if (tasks >= 10)
        n += 16;
    else if (tasks >= 2)
        n += 14;
    return n;
}

// Returns false and leaves out untouched when there is no current task, no profile or no path.
bool TaskStatusText(SessionRec *sess, char *out, int32_t size)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task || !TaskGetProfile(task) || !*TaskGetPath(task) || size < 1)
        return false;
    int32_t lrecl = TaskGetMaxRecLen(task);
    int32_t prefix = TaskGetLcmdCols(task);
    int32_t first = TaskGetLeftCol(task) + 1;
    // The line-command columns take up screen width but show no data. With 98 screen columns, a
    // prefix of 8 and no scrolling, columns 1 to 90 are visible.
    int32_t last = first + (SessGetScreenCols(sess) - prefix) - 1;
    // Both figures are limited to the record length, so columns 1 to 90 of an 80-byte record read
    // "01 80", and scrolling past the end shows the last column twice.
    first = first > lrecl ? lrecl : first;
    last = last > lrecl ? lrecl : last;
    char cols[32];
    std::snprintf(cols, sizeof cols, ColsFormat(lrecl), first, last);
    std::string s = std::string(" COLS ") + cols + "  Line ";
    LineRec *line = TaskGetCursorLine(task);
    // Lines of another type, or without a positive record number, show "-" in place of a number.
    if (line && LineGetType(line) == LINE_TEXT && LineGetRecNum(line) > 0)
        s += std::to_string(LineGetRecNum(line));
    else
        s += "-";
    s += "  Col ";
    int32_t col = TaskGetCursorDataCol(task);
    // A cursor within the line-command columns has no data column, so "-" is shown.
    if (TaskGetCursorCol(task) > prefix && col > 0)
        s += std::to_string(col);
    else
        s += "-";
    if (TaskIsBrowse(task))
        s += "  BROWSE";
    else if (!TaskIsSaveable(task))
        s += "  SAVE DISABLED";
    int32_t tasks = SessGetTaskCount(sess);
    if (tasks >= 2)
        s += "  Task " + std::to_string(SessTaskOrdinal(sess, task)) + " of " + std::to_string(tasks);
    // A text longer than the buffer is cut and still terminated, and the result is true all the
    // same.
    std::snprintf(out, (size_t)size, "%s", s.c_str());
    return true;
}

namespace {

// The status field was laid out for the task as it was then; a file that has
// since grown to more digits of lines would have its text cut.
bool StatusFieldTooNarrow(SessionRec *sess, TaskRec *task)
{
    int x = 0, y = 0, w = 0, h = 0;
    PlatGetWindowRect(TaskGetStatusWnd(task), &x, &y, &w, &h);
    int total = MessageLineWidth(sess, SessGetScreenCols(sess), VarTrue(sess, "ZSCROLL.VERT.BAR"));
    // LayoutMessageLine gives the field at least this width, so one new layout settles the matter
    // and the next call does not trigger another. A field wider than needed is left alone.
    return w < StatusFieldWidth(sess, task, total);
}

} // namespace

void TaskShowStatus(SessionRec *sess)
{
    if (!sess || SessIsNoWindowMode(sess))
        return;
    char text[256];
    // Without a text the field keeps what it showed before.
    if (!TaskStatusText(sess, text, sizeof text))
        return;
    TaskRec *task = SessGetCurTask(sess);
    // The layout runs before the text is set, so the new text goes into a field that is already
    // wide enough.
    if (StatusFieldTooNarrow(sess, task))
        WinLayoutScrollBars(sess);
    PlatSetWindowText(TaskGetStatusWnd(task), text);
}
