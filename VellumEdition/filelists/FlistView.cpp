// File-list view commands: SORT, SHOW, REFRESH, RESET and PARENT change what
// the current list shows without touching files; END takes back the last FIND
// or CHANGE level or closes the list.
#include <cctype>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

namespace {

std::string Upper(std::string text)
{
    // toupper needs a value in the unsigned char range, so the cast keeps a byte above 127 from
    // reaching it as a negative number.
    for (char &c : text)
        c = (char)std::toupper((unsigned char)c);
    return text;
}

void UnlinkPseudoRows(ListHead *entries)
{
    for (DirEntry *e = ListFirstAs<DirEntry>(entries); e;) {
        // The next entry is fetched before the unlink, because e may leave the chain in this step
        // and can't be used to walk on.
        DirEntry *next = ListNextAs(e);
        if (e->pseudoRow)
            DirEntryUnlink(e); // kept in the list's unlinked entries, freed with it
        e = next;
    }
}

// Layout, widths, totals, windows and headings, then the command field and a repaint.
void ShowAgain(SessionRec *sess)
{
    FlistComputeTotals(sess);
    FlistRelayout(sess);
    FlistFocusCommandField(sess);
    FlistPaint(sess, 1);
    FlistSetVScrollPos(sess);
}

// Flips the DIRS switch. A refusal shows its message and leaves changed as it was, which is how
// FlistCmdShow knows to stop before it resets the view.
void ShowDirs(SessionRec *sess, FlistContext *fl, bool *changed)
{
    if (!fl->list || fl->list->dirCount == 0)
        return SessMsg(sess, "PCMDFLIST272", "SHOW:  No DIRS in this File List.");
    // With dirs on and files off, a flip would leave the list with neither kind showing. The other
    // three combinations go through, so two switches that are both off can still be turned on.
    if (fl->showDirs && !fl->showFiles)
        return SessMsg(sess, "PCMDFLIST272", "SHOW:  Not allowed to dismiss DIRS when FILES are not showing.");
    fl->showDirs = !fl->showDirs;
    *changed = true;
}

void ShowFiles(SessionRec *sess, FlistContext *fl, bool *changed)
{
    if (!fl->list || fl->list->fileCount == 0)
        return SessMsg(sess, "PCMDFLIST272", "SHOW:  No FILES in this File List.");
    if (fl->showFiles && !fl->showDirs)
        return SessMsg(sess, "PCMDFLIST272", "SHOW:  Not allowed to dismiss FILES when DIRS are not showing.");
    fl->showFiles = !fl->showFiles;
    *changed = true;
}

// The level must match exactly. When level 2 is taken back, an entry hidden at level 1 stays
// hidden until that level is popped in turn.
void RestoreLevel(ListHead *entries, int32_t level)
{
    for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        if (e->hidden && e->dismissLevel == level) {
            e->hidden = 0;
            e->dismissLevel = 0;
        }
}

} // namespace

void FlistRemovePseudoRows(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    UnlinkPseudoRows(&fl->list->dirs);
    UnlinkPseudoRows(&fl->list->files);
    fl->pseudoMade = 0;
}

// The layout and field widths are computed before the child and header windows are moved. Callers
// that changed the rows or their visibility run FlistComputeTotals first.
void FlistRelayout(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    FlistComputeLayout(sess);
    FlistComputeFieldWidths(sess);
    FlistMoveChildWindows(sess);
    FlistMoveHeaderWindows(sess);
}

void FlistCmdSort(SessionRec *sess, const char *operand)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    // The pseudo rows leave the chains before the sort, so that they are not ordered among the
    // real entries.
    FlistRemovePseudoRows(sess);
    // Kept even when the sort refuses it: REFRESH sorts by it again.
    VarStorePut(sess, "ZFLIST.LASTSORT", operand ? operand : "");
    // A result of 0 means the list was sorted, and the view starts again from its first row. After
    // a refusal the scroll position is kept.
    if (DirListSort(sess, fl->list, operand) == 0)
        fl->topRow = 0;
    // The repaint follows a refused sort too, because the pseudo rows have already gone from the
    // list by then.
    FlistPaint(sess, 1);
    FlistMoveChildWindows(sess);
    FlistFocusCommandField(sess);
    FlistSetVScrollPos(sess);
}

void FlistCmdShow(SessionRec *sess, const char *operand)
{
    if (!operand || !operand[0]) {
        SessMsg(sess, "PCMDFLIST274", "SHOW:  Requires one parameter:  P1 = [ FILES | DIRS | SIZE | DATE | ATTR | ACTION ]");
        return;
    }
    // The compare below is exact apart from letter case. Cutting at 15 characters bounds the word
    // echoed in the error message and can't create a false match, since the longest valid word,
    // ACTION, has 6.
    const std::string word = Upper(std::string(operand).substr(0, 15));
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    bool changed = false;
    if (word == "DIRS" || word == "FILES") {
        // Only the switch changes: what FIND, CHANGE or a filter hid stays hidden at its level.
        word == "DIRS" ? ShowDirs(sess, fl, &changed) : ShowFiles(sess, fl, &changed);
        // The switch was refused and the message is already up, so the scroll position and pseudo
        // rows stay untouched.
        if (!changed)
            return;
        fl->topRow = 0;
        FlistRemovePseudoRows(sess);
    } else if (word == "SIZE") {
        // The column switches have no guard and may all be off together. They don't change which
        // rows show, so topRow and the pseudo rows are left alone.
        fl->showSize = !fl->showSize;
    } else if (word == "DATE") {
        fl->showDate = !fl->showDate;
    } else if (word == "ATTR") {
        fl->showAttr = !fl->showAttr;
    } else if (word == "ACTION") {
        fl->showAction = !fl->showAction;
    } else {
        SessMsgf(sess, "PCMDFLIST273", "SHOW:  '%s' is not a valid parameter.", word.c_str());
        return;
    }
    ShowAgain(sess);
}

// Reads the entries again, sorts them by the last SORT operand and repaints. Returns 0, or -1 when
// there is no current list or the build fails.
int FlistCmdRefresh(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return -1;
    fl->refreshWanted = 0; // the re-read asked for is this one
    // A failed build skips everything below, so a pending locate stays stored for a later refresh.
    if (FlistBuildEntries(sess) != 0)
        return -1;
    fl->frameRepaint = 0;
    fl->popupVerb[0] = '\0';
    fl->topRow = 0;
    // fl->list is read after FlistBuildEntries, so the sort works on whichever list the build left
    // in place.
    DirListSort(sess, fl->list, VarStoreGet(sess, "ZFLIST.LASTSORT"));
    ShowAgain(sess);
    const std::string locate = VarStoreGet(sess, "ZFLIST.PEND.LOCATE");
    if (!locate.empty()) {
        // The request is emptied before it is carried out, so the next refresh doesn't repeat it.
        // The text was copied into a string first and outlives this change. The locate comes after
        // the sort and ShowAgain, so it searches the final order and its position isn't
        // overwritten by topRow = 0.
        VarStorePut(sess, "ZFLIST.PEND.LOCATE", "");
        FlistCmdLocate(sess, locate.c_str());
    }
    return 0;
}

void FlistCmdReset(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // Line commands are cleared on hidden entries as well, since the walk doesn't look at the
    // hidden flag.
    if (fl->list)
        for (ListHead *entries : {&fl->list->dirs, &fl->list->files})
            for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
                e->lineCmd[0] = '\0';
    // Each node is taken off the queue before it is freed, so the queue head doesn't point at
    // released memory.
    while (SListNode *n = SListRemoveFront(&fl->pending))
        MemFree(n);
    FlistFreeRetiredLists(fl);
    FlistClearSelection(sess);
    PlatInvalidateRect(fl->wnd[FW_LIST], nullptr);
}

// Writes the parent of path, with its trailing slash, into parent, which must hold PATH_BUF bytes.
// Returns 0, or -1 with a message and an empty parent for an empty path or a root.
int FlistParentDir(SessionRec *sess, const char *path, char *parent)
{
    std::string p = path ? path : "";
    parent[0] = '\0';
    if (p.empty() || PathIsRootPos(p.c_str(), p.size() - 1)) {
        SessMsg(sess, "PCMDFLIST280", "Already at root directory.");
        return -1;
    }
    // A path ending in two slashes loses one of them and keeps its directory: "/usr//" gives
    // "/usr/".
    if (p.size() >= 2 && p.back() == '/' && p[p.size() - 2] == '/') {
        p.pop_back();
    } else {
        // A trailing slash is stepped over before the search. For "/usr/lib/" end is 8, the search
        // from position 7 finds the slash at 4, and the first 5 characters, "/usr/", remain.
        // "/usr/lib" gives the same. A name with no slash gives an empty parent and still returns
        // 0.
        size_t end = p.back() == '/' ? p.size() - 1 : p.size();
        size_t slash = p.rfind('/', end - 1);
        p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    }
    std::snprintf(parent, PATH_BUF, "%s", p.c_str());
    return 0;
}

void FlistCmdParent(SessionRec *sess)
{
    ListHead *lists = SessGetFlistList(sess);
    // The parent replaces the list only when it is the single one open; otherwise the command acts
    // as END.
    if (!lists || lists->count != 1) {
        FlistRunGeneralCommand(sess, "END");
        return;
    }
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (std::strcmp(VarStoreGet(sess, "ZOPEN.RECURS"), "TRUE") == 0) {
        SessMsg(sess, "PCMDFLIST190", "Back up to parent not allowed in recursive list.");
        return;
    }
    char parent[PATH_BUF];
    const char *base = FlistGetFirstPath(fl);
    // At the root the current list stays open, because nothing has been popped yet.
    if (FlistParentDir(sess, base ? base : "", parent) != 0)
        return;
    // The mask is copied, as the parent path was, before the list is popped and handed to
    // FlistDestroyWindows. Past that call fl must not be used.
    const std::string mask = fl->typeMask;
    SessDropActivity(sess);
    FlistDestroyWindows(SessPopFlist(sess));
    FlistOpen(sess, parent, mask.c_str());
}

void FlistDismissLevelPop(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // At level 0 there is no FIND or CHANGE left to take back, so the list itself closes.
    if (fl->dismissLevel <= 0) {
        FlistDestroyWindows(SessPopFlist(sess));
        SessPopActivity(sess);
        return;
    }
    fl->captionNote.clear();
    if (fl->list) {
        RestoreLevel(&fl->list->dirs, fl->dismissLevel);
        RestoreLevel(&fl->list->files, fl->dismissLevel);
    }
    // The lock is read with the level being left, so this must come before the decrement. From
    // level 2, entries hidden at level 2 return, locked takes lockPerLevel[2], and the level
    // becomes 1.
    fl->locked = fl->lockPerLevel[fl->dismissLevel];
    fl->dismissLevel--;
    // Entries may have come back into view, so the totals are computed again before the relayout
    // and repaint.
    FlistComputeTotals(sess);
    FlistRelayout(sess);
    FlistPaint(sess, 1);
    FlistSetVScrollPos(sess);
}
