// Showing the macro error file to the user at the end of a run that reported errors.
#include "macro/XmacShow.h"

#include <cstdio>
#include <cstring>
#include "core/Sess.h"
#include "core/VarStore.h"
#include "macro/XmacTypes.h"
#include "macro/CompBlk.h"

namespace {

// Opening a file in an edit or browse task is the general command dispatcher's
// work; until it is part of the build the user is told where the file is.
void OpenForUser(SessionRec *sess, const char *verb, const char *path)
{
    SessMsgf(sess, "XMAC-COMPBLK15", "Unable to %s '%s': the command is not available in this build.", verb, path);
}

void MergeIntoSource(CompBlk *blk, const char *source)
{
    SessionRec *sess = CompBlkGetSession(blk);
    if (!SessFindEditTask(sess, source)) {
        OpenForUser(sess, "edit", source);
        return;
    }
    SessMsgf(sess, "XMAC-COMPBLK5",
             "Macro %s has an error (Source: %s).\n\nDo not execute a macro from the same window where it is being edited.",
             blk->name, blk->srcPath);
    OpenForUser(sess, "browse", blk->errPath);
}

} // namespace

void XmacShowErrorFile(CompBlk *blk, const char *firstFile)
{
    SessionRec *sess = CompBlkGetSession(blk);
    if (strcmp(VarStoreGet(sess, "ZNEWEDITS"), "KeepInCurrentSession") == 0) {
        MergeIntoSource(blk, firstFile);
        return;
    }
    SessMsgf(sess, "XMAC-COMPBLK10",
             "Macro %s has an error (Source: %s).\n\nInvoke OPTIONS, item EDITOR, set field 'NewEdits' to "
             "'KeepInCurrentSession' to enable merging error messages with macro source.\n\nOtherwise we simply "
             "browse raw message file.",
             blk->name, blk->srcPath);
    OpenForUser(sess, "browse", blk->errPath);
}
