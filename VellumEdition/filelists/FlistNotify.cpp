// File lists: the book-keeping the file services ask of the current file list after a change.
#include "filelists/Flist.h"

#include "core/Sess.h"

// Gives 1 when the path has a row in the current list, else 0; action 0 keeps the row's old action
// but still asks for the redraw.
int FlistNoteAction(SessionRec *sess, const char *path, int action)
{
    FlistContext *flist = SessGetCurFlist(sess);
    if (flist == nullptr)
        return 0;
    DirEntry *entry = FlistFindEntryByPath(sess, path);
    if (entry == nullptr)
        return 0;
    if (action != 0)
        DirEntrySetAction(entry, action);
    flist->redraw = 1;
    return 1;
}

void FlistNoteRemoved(SessionRec *sess, const char *path)
{
    if (SessGetCurFlist(sess) == nullptr)
        return;
    if (DirEntry *entry = FlistFindEntryByPath(sess, path))
        FlistRemoveEntry(sess, entry);
}

void FlistNoteReread(SessionRec *sess)
{
    // Only a mark is set: ShowAgain does the re-reading once the line commands are done, and a
    // locked list never gets the mark.
    FlistContext *flist = SessGetCurFlist(sess);
    if (flist != nullptr && !flist->locked)
        flist->refreshWanted = 1;
}

void FlistNoteRefresh(SessionRec *sess)
{
    if (SessGetCurFlist(sess) != nullptr)
        FlistCmdRefresh(sess);
}
