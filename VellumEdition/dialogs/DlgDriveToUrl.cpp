// Network-drive mapping: drive letters do not exist on this system, so the
// two mapping dialogs only say so and leave ZMAPNETWORKDRIVE.* as they are.
#include "core/Sess.h"
#include "dialogs/Dlg.h"

namespace {

void NoDriveLetters(SessionRec *sess)
{
    SessMsg(sess, "DLGDRIVETOURL15",
            "Drive letters do not exist on this system. Mount the network share with the system's tools and use "
            "its path.");
}

} // namespace

void DlgDriveToUrlOpen(SessionRec *sess) { NoDriveLetters(sess); }
void DlgDriveToUrl2Open(SessionRec *sess) { NoDriveLetters(sess); }
