// The current file list as an entry of the session's activity stack: hiding it
// while another activity covers it, showing it again, giving it the focus.
#include <cstring>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "platform/PlatWin.h"

void FlistHide(SessionRec *sess)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        PlatMoveWindow(fl->frameWnd, 0, 0, 0, 0);
}

void FlistReshow(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (fl->changed && !fl->noRefresh) {
        FlistExecPrimaryCmds(sess, "REFRESH");
        return;
    }
    FlistRefresh(sess);
    PlatMoveWindow(fl->frameWnd, 0, 0, fl->frameWidth, fl->frameHeight);
    if (std::strcmp(VarStoreGet(sess, "ZFLIST.REPOSLIST"), "TRUE") != 0 && fl->cursorRow > 0 &&
        fl->cursorCol > 0 && fl->cursorWnd) {
        // The window that held the cursor takes it back with the focus.
        PlatSetFocus(fl->cursorWnd);
        return;
    }
    PlatSetFocus(fl->listWnd);
}

void FlistFocus(SessionRec *sess)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        PlatSetFocus(fl->listWnd);
}
