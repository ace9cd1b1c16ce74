// The filescan dialog: the character statistics of a chosen file.
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "dialogs/Dlg.h"
#include "files/FileScan.h"

void DlgFileScanOpen(SessionRec *sess)
{
    char chosen[PATH_BUF] = "";
    CodSelectFile(sess, chosen, SessGetDriveRoot(sess), "*.*");
    if (!chosen[0] || FileScan(sess, chosen) != 0)
        return;
    // The dialog only shows the Filescan variables; it has no apply step.
    switch (DlgRun(sess, "filescan")) {
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_RETURN: break;
    default: SessPopActivity(sess); break;
    }
}
