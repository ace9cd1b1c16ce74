// Showing the macro error file to the user at the end of a run that reported errors.
#include "macro/XmacShow.h"

#include <cstring>
#include <string>
#include "core/Sess.h"
#include "core/VarStore.h"
#include "macro/CompBlk.h"
#include "macro/Xmac.h"
#include "macro/XmacTypes.h"

namespace {

void RunGeneral(SessionRec *sess, const std::string &text)
{
    XmacRunGeneralCommand(sess, text.c_str());
}

// Opens the source in an edit task with the messages merged in and the cursor on the first.
void MergeIntoSource(CompBlk *blk, const char *source)
{
    SessionRec *sess = CompBlkGetSession(blk);
    if (!SessFindEditTask(sess, source)) {
        RunGeneral(sess, std::string("edit ") + source);
        XmacRunEditCommand(sess, (std::string("mergemsg ") + blk->errPath).c_str());
        XmacRunEditCommand(sess, "top;locate special");
        return;
    }
    SessMsgf(sess, "XMAC-COMPBLK5",
             "Macro %s has an error (Source: %s).\n\nDo not execute a macro from the same window where it is being edited.",
             blk->name, blk->srcPath);
    RunGeneral(sess, std::string("browse ") + blk->errPath);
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
    RunGeneral(sess, std::string("browse ") + blk->errPath);
}
