// The external command dialog "xcmd": a command line run once as the SYSTEM
// command runs it.
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"

// The command line is not preset: the dialog shows the one entered last.
void DlgXcmdOpen(SessionRec *sess)
{
    VarStorePut(sess, "Xcmd.Interpret", "TRUE");
    VarStorePut(sess, "Xcmd.Stop", "TRUE");
    VarStorePut(sess, "Xcmd.Batch", "FALSE");
    DlgHandle(sess, "xcmd", DlgXcmdApply);
}

void DlgXcmdApply(SessionRec *sess)
{
    const std::string command = VarStoreGet(sess, "Xcmd.Command");
    if (command.empty()) {
        DlgRefuse(sess, "XCMD", "DLGXCMD5", "COMMAND must be specified.");
        return;
    }
    const std::string interpret = VarStoreGet(sess, "Xcmd.Interpret");
    const std::string stop = VarStoreGet(sess, "Xcmd.Stop");
    const std::string batch = VarStoreGet(sess, "Xcmd.Batch");
    DlgRunSystemCommand(sess, command.c_str(), interpret.c_str(), stop.c_str(), batch.c_str());
    SessPopActivity(sess);
}
