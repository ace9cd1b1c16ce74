// The execmacro dialog: a general command or macro typed in a field and run.
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgCommands.h"

void DlgExecMacroOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "execmacro"), DlgExecMacroApply); }

void DlgExecMacroApply(SessionRec *sess)
{
    const std::string command = VarStoreGet(sess, "ExecMacro.Command");
    if (command.empty())
        return SessPopActivity(sess);
    if (SessGetCurTask(sess)) {
        SessMsg(sess, "DLGEXECMACRO5", "Use Edit/Browse primary command field to execute edit macros.");
        return SessPopActivity(sess);
    }
    // The dialog's activity stays below what the command opens, so ending that
    // brings the dialog back.
    DlgRunGeneralCommand(sess, command.c_str());
}
