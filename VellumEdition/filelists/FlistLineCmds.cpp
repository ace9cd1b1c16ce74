// File-list line commands: the pending line commands in display order, then
// the selected rows with the popup verb, then opening what they asked for.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

bool VarTrue(SessionRec *sess, const char *name) { return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0; }

void UpperInPlace(char *text)
{
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z')
            *text = (char)(*text - 'a' + 'A');
}

// Leading blanks off the field, the rest upper-cased.
void NormalizeField(DirEntry *entry)
{
    char *field = entry->lineCmd;
    size_t skip = std::strspn(field, " ");
    std::memmove(field, field + skip, std::strlen(field + skip) + 1);
    UpperInPlace(field);
}

bool AskYes(SessionRec *sess, const char *question)
{
    return PlatMessageBox(SessGetMainWnd(sess), question, "LYM", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// What one run carries from phase to phase.
struct Run {
    SessionRec *sess;
    FlistContext *fl;
    FlistOpenRequest *opens = nullptr;
    bool confirmSetting = false;
    bool failed = false;
    bool tooManyDirs = false;
    bool mixed = false;
};

// The entry after e in display order: after the last directory the first file.
DirEntry *NextInDisplay(FlistContext *fl, DirEntry *e)
{
    if (DirEntry *next = ListNextAs(e))
        return next;
    return ListLastAs<DirEntry>(&fl->list->dirs) == e ? ListFirstAs<DirEntry>(&fl->list->files) : nullptr;
}

// The entry before e in display order: before the first file the last directory.
DirEntry *PrevInDisplay(FlistContext *fl, DirEntry *e)
{
    if (DirEntry *prev = ListPrevAs(e))
        return prev;
    return ListFirstAs<DirEntry>(&fl->list->files) == e ? ListLastAs<DirEntry>(&fl->list->dirs) : nullptr;
}

// Esc waiting for the main window: FLISTCMDS12 naming the entry not processed.
bool EscPressed(Run &run, const char *verb, const DirEntry *entry)
{
    if (!PlatPollEsc())
        return false;
    SessMsgf(run.sess, "FLISTCMDS12", "Multi-file %s cancelled via ESC key at file:  %s", verb, entry->name);
    return true;
}

// One entry of a block or a selection: the Esc check, the verb, the title.
bool RunOnOne(Run &run, DirEntry *entry, char *verb, int confirmed)
{
    if (EscPressed(run, verb, entry))
        return false;
    if (FlistRunVerbOnEntry(run.sess, run.fl, entry, &run.opens, verb, confirmed) < 0)
        return false;
    char title[512];
    std::snprintf(title, sizeof title, "%s %s", verb, entry->name);
    SessSetTitle(run.sess, title);
    return true;
}

bool RunSingle(Run &run, FlistPending *node)
{
    DirEntry *entry = node->entry;
    char verb[FLIST_VERB_FIELD];
    if (FlistLineCmdVerb(entry->lineCmd, verb) != 0) {
        SessMsgf(run.sess, "FLISTCMDS20", "'%s' line command unknown", entry->lineCmd);
        return false;
    }
    entry->selected = 0;
    FlistPendingRemove(run.sess, entry);
    int confirmed = 1;
    if (std::strcmp(verb, "DELETE") == 0 && run.confirmSetting && !entry->isDir) {
        char question[512];
        std::snprintf(question, sizeof question, "OK to delete %s?", entry->name);
        confirmed = AskYes(run.sess, question) ? 1 : 0;
    }
    return FlistRunVerbOnEntry(run.sess, run.fl, entry, &run.opens, verb, confirmed) >= 0;
}

// 1 when a file that the block's walk reaches lies between first and last.
bool BlockHoldsFile(FlistContext *fl, DirEntry *first, DirEntry *last)
{
    for (DirEntry *e = first; e; e = NextInDisplay(fl, e)) {
        if (!e->isDir && !e->pseudoRow && !e->hidden)
            return true;
        if (e == last)
            break;
    }
    return false;
}

bool RunBlock(Run &run, FlistPending *open)
{
    DirEntry *first = open->entry;
    auto *closeNode = reinterpret_cast<FlistPending *>(SListNext(reinterpret_cast<SListNode *>(open)));
    if (!closeNode) {
        SessMsgf(run.sess, "FLISTCMDS10", "End of block for line command '%s' not found, can not continue.",
                 first->lineCmd);
        return false;
    }
    DirEntry *last = closeNode->entry;
    NormalizeField(last);
    if (std::strcmp(first->lineCmd, last->lineCmd) != 0) {
        SessMsgf(run.sess, "FLISTCMDS5", "Block line command '%s' has conflict, can not continue.", first->lineCmd);
        return false;
    }
    char verb[FLIST_VERB_FIELD];
    if (FlistLineCmdVerb(first->lineCmd, verb) != 0) {
        SessMsgf(run.sess, "FLISTCMDS15", "'%s' line command unknown", first->lineCmd);
        return false;
    }
    first->selected = 0;
    FlistPendingRemove(run.sess, first);
    FlistPendingRemove(run.sess, last);
    int confirmed = 1;
    // Asked whenever the block holds a file, wherever it begins: a block that
    // begins on a directory deletes the files after it too.
    if (std::strcmp(verb, "DELETE") == 0 && run.confirmSetting && BlockHoldsFile(run.fl, first, last))
        confirmed = AskYes(run.sess, "OK to delete all files in DD block?") ? 1 : 0;
    for (DirEntry *e = first; e;) {
        // The next entry is taken first: a verb may unlink this one.
        DirEntry *next = e == last ? nullptr : NextInDisplay(run.fl, e);
        e->selected = 0;
        // A row inside the block loses its own line command with its node.
        FlistPendingRemove(run.sess, e);
        e->lineCmd[0] = '\0';
        if (!e->hidden && !e->pseudoRow && !RunOnOne(run, e, verb, confirmed))
            return false;
        e = next;
    }
    return true;
}

// Phase 1: every pending line command, first node first, until one fails.
bool RunPending(Run &run)
{
    while (auto *node = reinterpret_cast<FlistPending *>(SListFirst(&run.fl->pending))) {
        if (node->entry->unlinked || !node->entry->lineCmd[0]) {
            // Its row went away or lost its command meanwhile.
            SListRemove(&run.fl->pending, reinterpret_cast<SListNode *>(node));
            MemFree(node);
            continue;
        }
        NormalizeField(node->entry);
        const char *field = node->entry->lineCmd;
        bool block = field[0] && field[0] == field[1];
        if (!(block ? RunBlock(run, node) : RunSingle(run, node)))
            return false;
        if (SessGetCurFlist(run.sess) != run.fl)
            return true;
    }
    return true;
}

// Phase 2: the selected rows with the popup verb (or Edit / Browse).
bool RunSelection(Run &run)
{
    FlistContext *fl = run.fl;
    char verb[FLIST_VERB_FIELD];
    std::snprintf(verb, sizeof verb, "%s",
                  fl->popupVerb[0] ? fl->popupVerb : VarTrue(run.sess, "ZBROWSE") ? "Browse" : "Edit");
    fl->popupVerb[0] = '\0';
    UpperInPlace(verb);
    bool ok = true;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->dirs); ok && e;) {
        DirEntry *next = ListNextAs(e);
        if (e->selected && !e->pseudoRow && !e->hidden)
            ok = FlistRunVerbOnEntry(run.sess, fl, e, &run.opens, verb, 1) >= 0;
        e = next;
    }
    bool isDelete = std::strcmp(verb, "DELETE") == 0;
    bool asked = false;
    int confirmed = 1;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); ok && e;) {
        DirEntry *next = ListNextAs(e);
        if (e->selected && !e->pseudoRow && !e->hidden) {
            if (isDelete && run.confirmSetting && !asked) {
                asked = true;
                confirmed = AskYes(run.sess, "OK to delete all files in selection?") ? 1 : 0;
            }
            ok = RunOnOne(run, e, verb, confirmed);
        }
        e = next;
    }
    if (SessGetCurFlist(run.sess) == fl)
        FlistClearSelection(run.sess);
    return ok;
}

int CountOpens(const FlistOpenRequest *r)
{
    int n = 0;
    for (; r; r = r->next)
        n++;
    return n;
}

// Phase 3: the directories and files the commands asked to edit or browse.
void OpenRequested(Run &run)
{
    std::string saved;
    bool coerced = false;
    if (CountOpens(run.opens) > 1 && std::strcmp(VarStoreGet(run.sess, "ZNEWEDITS"), "KeepInCurrentSession") != 0) {
        saved = VarStoreGet(run.sess, "ZNEWEDITS");
        coerced = true;
        VarStorePut(run.sess, "ZNEWEDITS", "KeepInCurrentSession");
        if (SessFirstTime(run.sess, SESS_ONCE_FLIST_NEWEDITS))
            SessMsgf(run.sess, "FLISTCMDS27",
                     "When edits are launched en masse via File List,\nedit option 'NewEdits' is coerced to:\n\n"
                     "        KeepInCurrentSession\n\nWhen edits are launched one by one,\ncurrent setting for "
                     "edit option 'NewEdits' is followed:\n\n        %s",
                     saved.c_str());
    }
    bool dirOpened = false;
    for (FlistOpenRequest *r = run.opens; r; r = r->next) {
        if (r->entry->isDir) {
            if (dirOpened) {
                run.tooManyDirs = true;
                break;
            }
            dirOpened = true;
        } else if (dirOpened) {
            run.mixed = true;
            break;
        }
        if (FlistExecLineCmd(run.sess, r->entry, r->verb) < 0)
            break;
    }
    if (coerced)
        VarStorePut(run.sess, "ZNEWEDITS", saved.c_str());
}

// The list shown again: repainted at its size with the focus back, or re-read
// when a file service asked for it and the list is not locked.
void ShowAgain(Run &run)
{
    SessionRec *sess = run.sess;
    FlistContext *fl = run.fl;
    if (!SessTopIs(sess, "filelist") || SessGetCurFlist(sess) != fl)
        return;
    if (fl->refreshWanted && !fl->locked) {
        FlistExecPrimaryCmds(sess, "REFRESH");
        // Whatever REFRESH did, the list on top has its size back.
        if (SessGetCurFlist(sess) == fl)
            PlatMoveWindow(fl->wnd[FW_FRAME], 0, 0, fl->frameWidth, fl->frameHeight, true);
        return;
    }
    FlistRefresh(sess);
    PlatMoveWindow(fl->wnd[FW_FRAME], 0, 0, fl->frameWidth, fl->frameHeight, true);
    if (!VarTrue(sess, "ZFLIST.REPOSLIST") && fl->returnRow > 0 && fl->returnRowSet > 0) {
        fl->cursorRow = fl->returnRow;
        fl->cursorCol = fl->returnRowSet;
        fl->focusWnd = fl->wnd[FW_CMD];
        PlatSetFocus(fl->wnd[FW_LIST]);
    } else {
        PlatSetFocus(fl->wnd[FW_CMD]);
    }
}

} // namespace

void FlistPendingRemove(SessionRec *sess, DirEntry *entry)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !entry)
        return;
    for (SListNode *n = SListFirst(&fl->pending); n; n = SListNext(n)) {
        auto *node = reinterpret_cast<FlistPending *>(n);
        if (node->entry != entry)
            continue;
        entry->lineCmd[0] = '\0';
        SListRemove(&fl->pending, n);
        MemFree(node);
        return;
    }
}

int FlistRunVerbOnEntry(SessionRec *sess, FlistContext *flist, DirEntry *entry, FlistOpenRequest **opens, char *verb,
                        int deleteConfirmed)
{
    if (std::strcmp(verb, "SELECT") == 0)
        std::snprintf(verb, FLIST_VERB_FIELD, "%s", VarTrue(sess, "ZBROWSE") ? "BROWSE" : "EDIT");
    if (std::strcmp(verb, "DELETE") == 0)
        return deleteConfirmed ? (FlistExecLineCmd(sess, entry, verb) < 0 ? -1 : 0) : 0;
    if (std::strcmp(verb, "BROWSE") == 0 || std::strcmp(verb, "EDIT") == 0) {
        FlistVerbQueueAdd(opens, entry, verb);
        return 0;
    }
    if (std::strcmp(verb, "XCLUDE") == 0) {
        FlistContext *fl = flist;
        entry->hidden = 1;
        DirEntry *to = nullptr;
        if (fl && fl->list) {
            for (DirEntry *e = NextInDisplay(fl, entry); e && !to; e = NextInDisplay(fl, e))
                if (!e->hidden)
                    to = e;
            for (DirEntry *e = PrevInDisplay(fl, entry); e && !to; e = PrevInDisplay(fl, e))
                if (!e->hidden)
                    to = e;
            if (to)
                fl->topRow = FlistEntryRowNumber(sess, to);
        }
        FlistComputeTotals(sess);
        return 0;
    }
    return FlistExecLineCmd(sess, entry, verb) < 0 ? -1 : 0;
}

void FlistExecLineCmds(SessionRec *sess)
{
    Run run{sess, SessGetCurFlist(sess)};
    run.confirmSetting = VarTrue(sess, "ZFLIST.CONFIRMDELETE");
    VarStorePut(sess, "ZCOPY.OVERWRITE", "PROMPT");
    VarStorePut(sess, "ZCOPY.TODONE", "FALSE");
    if (!run.fl || !run.fl->list)
        return;
    PlatMoveWindow(run.fl->wnd[FW_FRAME], 0, 0, 0, 0, false);
    FlistPendingSort(sess, run.fl);
    run.fl->refreshWanted = 0;
    bool ok = RunPending(run);
    bool hadSelection = false;
    if (ok && SessGetCurFlist(sess) == run.fl && run.fl->list->selectionMade) {
        hadSelection = true;
        ok = RunSelection(run);
    }
    if ((!hadSelection || !ok) && SessGetCurFlist(sess) == run.fl && run.fl->popupVerb[0]) {
        run.fl->popupVerb[0] = '\0';
        SessMsg(sess, "FLISTCMDS25", "Select one or more files before applying a popup menu verb.");
    }
    if (ok)
        OpenRequested(run);
    FlistVerbQueueFree(&run.opens);
    ShowAgain(run);
    if (run.tooManyDirs)
        SessMsg(sess, "FLISTCMDS30", "Only allowed to open one sub-directory at a time.");
    if (run.mixed)
        SessMsg(sess, "FLISTCMDS35", "You can open a sub-directory or file, but not both.");
}
