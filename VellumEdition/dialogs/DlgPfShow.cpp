// The PFShow dialog: whether the PF-key bar shows, its rows and its legends,
// applied at once to the bar, the edit view and every file list.
#include "dialogs/Dlg.h"

#include "core/List.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgApply.h"
#include "filelists/Flist.h"

namespace {

const char *const kPfShowVars[] = {"ZPFSHOW.GLOBAL",   "ZPFSHOW.F01TOF12", "ZPFSHOW.F13TOF24",
                                   "ZPFSHOW.F25TOF36", "ZPFSHOW.F37TOF48", "ZPFSHOW.LEGENDS"};

// Every file list lays itself out again when it next gets the focus, as a new
// one does; the one on top is resized at once instead.
void RelayoutFileLists(SessionRec *sess)
{
    for (auto *f = ListFirstAs<FlistContext>(SessGetFlistList(sess)); f; f = ListNextAs(f)) {
        f->resizeWanted = 1;
    }
    if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess)) {
        SessGetCurFlist(sess)->resizeWanted = 0;
        SessPostCmd(sess, "FILELIST RESIZE");
    }
}

} // namespace

void DlgPfShowOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "PFShow"), DlgPfShowApply); }

void DlgPfShowApply(SessionRec *sess)
{
    for (const char *name : kPfShowVars)
        VarStoreSetPersist(sess, name, 1);
    ProfileWrite(sess);
    PfShowSetRows(sess);
    DlgComputeGrid(sess);
    SessPopActivity(sess);
    RelayoutFileLists(sess);
    DlgLayoutPfKeys(sess);
}
