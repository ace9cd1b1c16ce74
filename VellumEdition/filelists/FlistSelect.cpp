// File-list selection, line-command typing, the pending list and the row menu:
// the list area's procedure collects what Enter later runs.
#include <cstdio>
#include <cstring>

#include "core/Mem.h"
#include "core/Sess.h"
#include "filelists/Flist.h"
#include "platform/PlatDraw.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

// Turns mouse, key and menu messages of the list window into selection flags, two-character line
// commands and a menu verb. The window procedure finds the current list and passes each message to
// a handler, which maps the pointer or cursor row to an entry through the visible slots. Selection
// lives in each entry's flag plus a list-wide flag, and the two are set together and cleared
// together. Edits to a line command go through FlistPendingUpdate, which keeps the pending list in
// step with the fields, and FlistPendingSort later puts that list into display order. Drag state
// begins at button down and ends at button up or on loss of focus.
struct VerbOfLetter {
    char letter;
    const char *verb;
};
constexpr VerbOfLetter kLetters[] = {
    {'B', "BROWSE"}, {'C', "COPY"},   {'D', "DELETE"}, {'E', "EDIT"},  {'I', "INFO"},
    {'M', "MOVE"},   {'O', "OPEN"},   {'P', "PRINT"},  {'R', "RENAME"}, {'S', "SELECT"},
    {'T', "TOUCH"},  {'U', "USERCMD"}, {'W', "WITH"},  {'X', "XCLUDE"},
};

// The row menu: identifier, item (null: separator); the item is the popup verb.
struct RowMenuItem {
    uintptr_t id;
    const char *text;
};
constexpr RowMenuItem kRowMenu[] = {
    {1, "Edit"},   {2, "Browse"}, {3, "Open"},    {4, "With"},   {5, nullptr}, {6, "Copy"},
    {7, "Move"},   {8, "Rename"}, {9, "Delete"},  {10, nullptr}, {11, "Touch"}, {12, "Print"},
    {13, "UserCmd"}, {14, "Xclude"}, {15, nullptr}, {16, "Info"},
};

constexpr char kProtectedEntry[] = "Protected entry.";
constexpr char kOneDirectory[] = "Not allowed to select more than one directory.";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void Box(SessionRec *sess, const char *text) { PlatMessageBox(SessGetMainWnd(sess), text, "LYM", MB_OK); }

// The fallback of 8 pixels keeps the divisor in HitAt above zero when the session has no character
// width yet.
int32_t CellW(SessionRec *sess) { return SessGetDlgCharWidth(sess) > 0 ? SessGetDlgCharWidth(sess) : 8; }
int32_t RowH(SessionRec *sess, const FlistContext *fl)
{
    return (SessGetDlgCharHeight(sess) > 0 ? SessGetDlgCharHeight(sess) : 16) + fl->rowSpacing;
}

// The entry of a visible slot, or null.
DirEntry *SlotEntry(const FlistContext *fl, int32_t slot)
{
    // Tested against both the filled count and the array size, so a row taken from the pointer or
    // from cursor arithmetic can be passed unchecked.
    return slot >= 0 && slot < fl->visibleCount && slot < FLIST_MAX_ROWS ? fl->visible[slot] : nullptr;
}

// Needs fl->list to be set. Pseudo rows don't count as selected directories.
bool AnyDirSelected(const FlistContext *fl)
{
    for (const DirEntry *e = ListFirstAs<DirEntry>(&fl->list->dirs); e; e = ListNextAs(e))
        if (e->selected && !e->pseudoRow)
            return true;
    return false;
}

// Where the pointer is: the row under it (1-based), its entry, and the column.
struct Hit {
    int32_t row, col;
    DirEntry *entry;
};
Hit HitAt(SessionRec *sess, const FlistContext *fl, intptr_t lParam)
{
    int x = PlatLoWord(lParam), y = PlatHiWord(lParam);
    // A negative y is caught before the division, which rounds toward zero: with rows 18 high, -5
    // / 18 would give slot 0, the first row. A y of 40 gives slot 2, so row 3.
    int32_t slot = y < 0 ? -1 : y / RowH(sess, fl);
    // With cells 8 wide, x = 31 is column 4, still in the line-command area, and x = 32 is column
    // 5, where selecting begins.
    return {slot + 1, (x < 0 ? 0 : x / CellW(sess)) + 1, SlotEntry(fl, slot)};
}

void Repaint(SessionRec *sess, FlistContext *fl)
{
    FlistPaint(sess, 0);
    PlatInvalidateRect(fl->wnd[FW_LIST], nullptr);
    FlistPlaceCaret(sess);
}

// A click in columns 1 to 4 drops the selection; further right it selects. Ctrl adds one file,
// Shift extends to the clicked file, and a plain click starts over with this entry alone, which
// may be a directory.
void LeftButtonDown(SessionRec *sess, FlistContext *fl, intptr_t lParam, uintptr_t keys)
{
    Hit hit = HitAt(sess, fl, lParam);
    if (!hit.entry)
        return;
    if (hit.entry->pseudoRow) {
        Box(sess, kProtectedEntry);
        return;
    }
    fl->dragging = 1;
    // Read before anything changes, because the first click selects whatever keys are held, while
    // later ones depend on Ctrl and Shift.
    bool selection = fl->list->selectionMade != 0;
    if (hit.col < 5) {
        FlistClearSelection(sess);
    } else if (!selection) {
        // Only clicks that start a selection set the anchor. After a Ctrl or Shift click it stays
        // 0 from the last button up, so MouseMove does not extend the selection.
        fl->anchorRow = hit.row;
        FlistSelectEntry(sess, hit.entry);
    } else if (keys & MK_CONTROL) {
        if (hit.entry->isDir)
            Box(sess, kOneDirectory);
        else
            FlistSelectEntry(sess, hit.entry);
    } else if (keys & MK_SHIFT) {
        if (hit.entry->isDir)
            Box(sess, kOneDirectory);
        else if (!hit.entry->selected)
            FlistSelectRange(sess, hit.entry);
    } else {
        fl->anchorRow = hit.row;
        FlistClearSelection(sess);
        FlistSelectEntry(sess, hit.entry);
    }
    // Set before the focus moves, so that FocusReceived finds a row of at least 1 and does not put
    // the cursor back to row 1.
    fl->cursorRow = hit.row;
    fl->cursorCol = 1;
    Repaint(sess, fl);
    PlatSetFocus(fl->wnd[FW_LIST]);
}

// Accepts null, since the neighbour of the first or last row has no slot. The list's selectionMade
// flag stays as it was.
void Deselect(DirEntry *e)
{
    if (e && !e->pseudoRow)
        e->selected = 0;
}

void MouseMove(SessionRec *sess, FlistContext *fl, intptr_t lParam)
{
    if (!fl->dragging)
        return;
    Hit hit = HitAt(sess, fl, lParam);
    if (!hit.entry)
        return;
    if (hit.entry->pseudoRow) {
        Box(sess, kProtectedEntry);
        return;
    }
    // Moving away from the anchor extends the range, moving back shrinks it. With the anchor at
    // row 3, reaching row 5 selects up to it; back on row 4, the row below is still selected, so
    // row 5 is dropped.
    if (hit.col > 4 && fl->anchorRow > 0) {
        int32_t visible = FlistVisibleRows(fl);
        DirEntry *below = SlotEntry(fl, hit.row);     // the row under the pointer's next
        DirEntry *above = SlotEntry(fl, hit.row - 2); // and previous row
        // The directory the drag began on is already selected and passes; a second one is refused.
        if (hit.entry->isDir && !hit.entry->selected) {
            Box(sess, kOneDirectory);
        } else if (hit.row == fl->anchorRow) {
            if (below && below->selected)
                Deselect(below);
            else if (above && above->selected)
                Deselect(above);
        } else if (hit.row > fl->anchorRow) {
            if (below && below->selected) {
                Deselect(below);
            } else if (!hit.entry->selected) {
                FlistSelectRange(sess, hit.entry);
                // On the last visible row, with more rows below, the list scrolls by one so the
                // drag can go on past the window's edge.
                if (hit.row == visible && fl->topRow + visible < fl->rowCount)
                    FlistExecPrimaryCmds(sess, "DOWN 1");
            }
        } else {
            if (above && above->selected) {
                Deselect(above);
            } else if (!hit.entry->selected) {
                FlistSelectRange(sess, hit.entry);
                if (hit.row == 1 && fl->topRow > 0)
                    FlistExecPrimaryCmds(sess, "UP 1");
            }
        }
    }
    // The scroll commands above run through the primary command path, after which another list may
    // be current. The pointer is only compared here, and fl is left alone if it differs.
    if (SessGetCurFlist(sess) != fl)
        return;
    fl->cursorRow = hit.row;
    fl->cursorCol = 1;
    Repaint(sess, fl);
}

void FocusReceived(SessionRec *sess, FlistContext *fl, PlatWnd *wnd)
{
    // A caret is made only when the focus comes from elsewhere. FocusLost clears focusWnd and
    // destroys the caret, so each return makes a new one.
    if (fl->focusWnd != wnd) {
        if (fl->cursorRow < 1) {
            fl->cursorRow = 1;
            fl->cursorCol = 1;
        }
        int32_t ch = SessGetDlgCharHeight(sess) > 0 ? SessGetDlgCharHeight(sess) : 16;
        PlatCreateCaret(wnd, CellW(sess) - 1, ch - 2);
        PlatShowCaret(wnd);
        FlistPlaceCaret(sess);
    }
    fl->focusWnd = wnd;
    if (fl->resizeWanted) {
        // Cleared before posting, so one wanted resize posts one command.
        fl->resizeWanted = 0;
        SessPostCmd(sess, "FILELIST RESIZE");
    }
}

void FocusLost(SessionRec *sess, FlistContext *fl, PlatWnd *wnd)
{
    // Row 0 means no cursor: FlistTypeLineCmd and FlistDeleteKey only beep until a row is set
    // again.
    fl->cursorRow = fl->cursorCol = 0;
    fl->dragging = 0;
    fl->anchorRow = 0;
    fl->focusWnd = nullptr;
    PlatHideCaret(wnd);
    PlatDestroyCaret();
    FlistUpdateStatus(sess);
}

// A character in the list area: Backspace, blank and printable characters
// type into the field; control characters run their Ctrl-key command.
void Character(SessionRec *sess, PlatWnd *wnd, uintptr_t c)
{
    if (c == '\t' || c == '\n' || c == '\r')
        return;
    if (c == '\b' || c >= ' ') {
        FlistTypeLineCmd(sess, (int)c);
        return;
    }
    // Ctrl with a letter arrives as a code from 1 to 26. An empty command means the key has none,
    // and nothing runs.
    std::string cmd = FlistCtrlKeyCommand(sess, wnd, (int)c);
    if (!cmd.empty())
        FlistExecPrimaryCmds(sess, cmd.c_str());
}

} // namespace

// Returns 0 with the verb, or -1 with verb emptied. Leading blanks are skipped and only the first
// character after them counts, so " C" gives COPY. The match is exact: a lowercase letter gives
// -1. The verb buffer must hold FLIST_VERB_FIELD bytes.
int FlistLineCmdVerb(const char *text, char *verb)
{
    verb[0] = '\0';
    if (!text)
        return -1;
    while (*text == ' ')
        text++;
    for (const VerbOfLetter &l : kLetters)
        if (l.letter == *text) {
            std::snprintf(verb, FLIST_VERB_FIELD, "%s", l.verb);
            return 0;
        }
    return -1;
}

// Appends at the tail, so verbs keep the order they were added in. The entry is only pointed to,
// not owned, and when memory runs out the request is dropped silently.
void FlistVerbQueueAdd(FlistOpenRequest **head, DirEntry *entry, const char *verb)
{
    auto *node = static_cast<FlistOpenRequest *>(MemAlloc(sizeof(FlistOpenRequest)));
    if (!node)
        return;
    node->entry = entry;
    std::snprintf(node->verb, sizeof node->verb, "%s", verb);
    // Steps from link to link rather than node to node, so an empty queue needs no case of its
    // own.
    while (*head)
        head = &(*head)->next;
    *head = node;
}

// Frees the nodes but not their entries, and leaves the head null, so a second call does nothing.
void FlistVerbQueueFree(FlistOpenRequest **head)
{
    while (FlistOpenRequest *node = *head) {
        *head = node->next;
        MemFree(node);
    }
}

// Call this after each change to an entry's lineCmd. The old node is removed before a new one is
// added, so an entry has at most one node, and one retyped moves to the end.
void FlistPendingUpdate(SessionRec *sess, FlistContext *flist, DirEntry *entry)
{
    (void)sess;
    if (!flist || !entry)
        return;
    for (SListNode *n = SListFirst(&flist->pending); n; n = SListNext(n))
        if (reinterpret_cast<FlistPending *>(n)->entry == entry) {
            SListRemove(&flist->pending, n);
            MemFree(n);
            // The node is freed, so the loop must not step on from it.
            break;
        }
    // A letter in either position counts, so " C" is pending and two blanks are not. The second
    // character is read only when the first is not the terminator.
    if (!IsLetter(entry->lineCmd[0]) && !(entry->lineCmd[0] && IsLetter(entry->lineCmd[1])))
        return;
    auto *node = static_cast<FlistPending *>(MemAlloc(sizeof(FlistPending)));
    if (!node)
        return;
    node->entry = entry;
    SListAppend(&flist->pending, reinterpret_cast<SListNode *>(node));
}

// Rebuilds the pending list in list order, directories before files, whatever order the commands
// were typed in.
void FlistPendingSort(SessionRec *sess, FlistContext *flist)
{
    (void)sess;
    if (!flist || !flist->list)
        return;
    SList sorted{};
    const ListHead *lists[2] = {&flist->list->dirs, &flist->list->files};
    for (const ListHead *entries : lists)
        for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e)) {
            if (!e->lineCmd[0])
                continue;
            for (SListNode *n = SListFirst(&flist->pending); n; n = SListNext(n))
                if (reinterpret_cast<FlistPending *>(n)->entry == e) {
                    SListRemove(&flist->pending, n);
                    n->next = nullptr;
                    SListAppend(&sorted, n);
                    // The node now belongs to the sorted list, so following its link would leave
                    // the pending list.
                    break;
                }
        }
    // Nodes left name entries no longer listed: they are freed without looking at their entries.
    while (SListNode *n = SListRemoveFront(&flist->pending))
        MemFree(n);
    // The pending list has been emptied by now, so overwriting its head loses no node.
    flist->pending = sorted;
}

void FlistSelectEntry(SessionRec *sess, DirEntry *entry)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || !entry)
        return;
    entry->selected = 1;
    fl->list->selectionMade = 1;
}

// Extends from the first selected file in the list, not from the last one clicked: with B and D
// selected, choosing F fills B to F, and choosing A fills A to B. The walk covers files only, so
// the entry must be a file.
void FlistSelectRange(SessionRec *sess, DirEntry *entry)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || !entry)
        return;
    if (!fl->list->selectionMade) {
        FlistSelectEntry(sess, entry);
        return;
    }
    if (AnyDirSelected(fl)) {
        SessMsg(sess, "FILELISTLYM25", kOneDirectory);
        return;
    }
    DirEntry *selectedFile = nullptr;
    bool entryFirst = false;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        // Still true when the entry is itself the first selected file; the range is then that one
        // file.
        if (e == entry)
            entryFirst = true;
        if (e->selected && !e->pseudoRow) {
            selectedFile = e;
            break;
        }
    }
    DirEntry *from = entryFirst ? entry : selectedFile;
    DirEntry *to = entryFirst ? selectedFile : entry;
    for (DirEntry *e = from; e; e = ListNextAs(e)) {
        // Hidden entries inside the range are passed over, so files dropped by a filter don't
        // become selected unseen.
        if (!e->hidden && !e->pseudoRow)
            FlistSelectEntry(sess, e);
        if (e == to)
            break;
    }
}

void FlistClearSelection(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    // The flag spares the walk over both lists when nothing has been selected.
    if (!fl || !fl->list || !fl->list->selectionMade)
        return;
    const ListHead *lists[2] = {&fl->list->dirs, &fl->list->files};
    for (const ListHead *entries : lists)
        for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
            e->selected = 0;
    fl->list->selectionMade = 0;
}

// Typing drops any selection, even when the character is then refused. An accepted character goes
// into the field at cursor column 1 or 2, and the pending list follows.
void FlistTypeLineCmd(SessionRec *sess, int c)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (fl->cursorRow < 1 || fl->cursorRow > FlistVisibleRows(fl)) {
        SessBeep(sess);
        return;
    }
    FlistClearSelection(sess);
    DirEntry *entry = SlotEntry(fl, fl->cursorRow - 1);
    if (!entry) {
        SessBeep(sess);
    } else if (entry->pseudoRow) {
        Box(sess, "Protected field.");
    } else if (c == '\b') {
        if (fl->cursorCol == 2 || fl->cursorCol == 3) {
            // Backspace is played as Left, then Delete, through the message queue, so the cursor
            // has moved before FlistDeleteKey looks at the column: from column 3 it clears the
            // second character.
            PlatPostMessage(fl->wnd[FW_LIST], WM_KEYDOWN, VK_LEFT, 0);
            PlatPostMessage(fl->wnd[FW_LIST], WM_KEYDOWN, VK_DELETE, 0);
        } else {
            SessBeep(sess);
        }
    } else if (c != ' ' && !IsLetter((char)c)) {
        SessMsg(sess, "PROCFLIST10", "Only characters allowed in line command field:  blank,  a to z,  A to Z");
    } else if (fl->cursorCol != 1 && fl->cursorCol != 2) {
        SessBeep(sess);
    } else {
        char *field = entry->lineCmd;
        // Padded to two characters first, since a write to column 2 of an empty field would land
        // behind the terminator and not be seen.
        if (!field[0])
            std::strcpy(field, "  ");
        else if (!field[1])
            std::strcpy(field + 1, " ");
        field[fl->cursorCol - 1] = (char)c;
        if (!IsLetter(field[0]))
            field[0] = ' ';
        FlistPendingUpdate(sess, fl, entry);
        PlatPostMessage(fl->wnd[FW_LIST], WM_KEYDOWN, VK_RIGHT, 0);
    }
    Repaint(sess, fl);
}

// Deleting in column 1 pulls the second character forward, in column 2 it only blanks it: "CX"
// becomes "X " or "C ". Once both are blank, the update takes the entry off the pending list.
void FlistDeleteKey(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    DirEntry *entry = fl->cursorRow >= 1 && fl->cursorRow <= FlistVisibleRows(fl) ? SlotEntry(fl, fl->cursorRow - 1)
                                                                                   : nullptr;
    if (!entry || entry->pseudoRow || (fl->cursorCol != 1 && fl->cursorCol != 2)) {
        SessBeep(sess);
        return;
    }
    char *field = entry->lineCmd;
    if (!field[0])
        std::strcpy(field, "  ");
    else if (!field[1])
        std::strcpy(field + 1, " ");
    if (fl->cursorCol == 1)
        field[0] = field[1];
    field[1] = ' ';
    FlistPendingUpdate(sess, fl, entry);
    Repaint(sess, fl);
}

void FlistPopupMenu(PlatWnd *wnd, int x, int y)
{
    SessionRec *sess = SessGetCurrent();
    FlistContext *fl = sess ? SessGetCurFlist(sess) : nullptr;
    if (!fl)
        return;
    // Built on first use and kept with the list for later clicks.
    if (!fl->rowMenu) {
        fl->rowMenu = PlatMenuCreate();
        for (const RowMenuItem &item : kRowMenu)
            PlatMenuAppend(fl->rowMenu, item.id, item.text);
    }
    PlatMenuTrackPopup(fl->rowMenu, wnd, x, y);
}

void FlistPopupVerb(PlatWnd *wnd, uintptr_t id)
{
    SessionRec *sess = SessGetCurrent();
    FlistContext *fl = sess ? SessGetCurFlist(sess) : nullptr;
    if (!fl)
        return;
    // Separators have no text, so their identifiers, like unknown ones, do nothing.
    for (const RowMenuItem &item : kRowMenu)
        if (item.id == id && item.text) {
            // The verb is stored before FlistEnter is called, and fl is not used after that call.
            std::snprintf(fl->popupVerb, sizeof fl->popupVerb, "%s", item.text);
            FlistEnter(wnd);
            return;
        }
}

intptr_t FlistListSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    FlistContext *fl = sess ? SessGetCurFlist(sess) : nullptr;
    // The handlers below use fl->list without testing it, so messages for another window, or
    // without a current list, go to the general procedure.
    if (!fl || wnd != fl->wnd[FW_LIST] || !fl->list)
        return FlistWndProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        LeftButtonDown(sess, fl, lParam, wParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(sess, fl, lParam);
        return 0;
    case WM_LBUTTONUP:
        fl->dragging = 0;
        fl->anchorRow = 0;
        return 0;
    case WM_LBUTTONDBLCLK:
        FlistEnter(wnd);
        return 0;
    case WM_RBUTTONDOWN:
        FlistPopupMenu(wnd, PlatLoWord(lParam), PlatHiWord(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        FlistWheel(sess, PlatHiWord((intptr_t)wParam));
        return 0;
    case WM_COMMAND:
        FlistPopupVerb(wnd, wParam & 0xFFFF);
        return 0;
    case WM_SETFOCUS:
        FocusReceived(sess, fl, wnd);
        return 0;
    case WM_KILLFOCUS:
        FocusLost(sess, fl, wnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
            FlistDeleteKey(sess);
            return 0;
        }
        // Zero from the key handlers means the key was used; anything else passes it on to the
        // platform's default handling.
        return FlistKeyDown(wnd, msg, wParam, lParam) ? PlatDefWindowProc(wnd, msg, wParam, lParam) : 0;
    case WM_KEYUP:
        return FlistKeyUp(wnd, msg, wParam, lParam) ? PlatDefWindowProc(wnd, msg, wParam, lParam) : 0;
    case WM_CHAR:
        Character(sess, wnd, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // The PF-key handler is asked only if the Alt handler did not take the key; when neither
        // does, the message goes on to FlistWndProc.
        if (FlistAltKey(wnd, (uint32_t)wParam, lParam) == 0 || FlistPfSysKeyDown(wnd, (uint32_t)wParam, lParam) == 0)
            return 0;
        break;
    default:
        break;
    }
    return FlistWndProc(wnd, msg, wParam, lParam);
}
