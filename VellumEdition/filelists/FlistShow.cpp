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
        PlatMoveWindow(fl->wnd[FW_FRAME], 0, 0, 0, 0);
}

void FlistReshow(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (fl->refreshWanted && !fl->locked) {
        FlistExecPrimaryCmds(sess, "REFRESH");
        return;
    }
    // The main window or the PF-key bar may have changed while the list was
    // covered; a pending resize is done now instead of at the next focus.
    if (fl->resizeWanted) {
        fl->resizeWanted = 0;
        fl->mainWidth = fl->mainHeight = -1;
    }
    FlistResizeIfNeeded(sess, fl);
    FlistRefresh(sess);
    PlatMoveWindow(fl->wnd[FW_FRAME], 0, 0, fl->frameWidth, fl->frameHeight);
    if (std::strcmp(VarStoreGet(sess, "ZFLIST.REPOSLIST"), "TRUE") != 0 && fl->cursorRow > 0 &&
        fl->cursorCol > 0 && fl->focusWnd) {
        // The window that held the cursor takes it back with the focus.
        PlatSetFocus(fl->focusWnd);
        return;
    }
    PlatSetFocus(fl->wnd[FW_LIST]);
}

void FlistFocus(SessionRec *sess)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        PlatSetFocus(fl->wnd[FW_LIST]);
}
