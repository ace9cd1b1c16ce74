// The rpcmd dialog: the 32 recent primary commands, to run again, to bring
// back into a command field, or to remove from the history.
#include <cstring>
#include <string>

#include "core/CmdHist.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgCommands.h"
#include "filelists/Flist.h"
#include "platform/PlatWin.h"

namespace {

const char kAgain[] = "RPCMD";

bool TopIs(SessionRec *sess, const char *kind)
{
    ActivityRec *top = SessGetTopActivity(sess);
    return top && std::strcmp(top->kind, kind) == 0;
}

// "E": runs the command in what lies below the dialog, by its kind.
void Execute(SessionRec *sess, const std::string &command)
{
    SessPopActivity(sess);
    if (!SessGetTopActivity(sess))
        return;
    CmdHistAdd(sess, command.c_str());
    if (TopIs(sess, "filelist"))
        FlistExecPrimaryCmds(sess, command.c_str());
    else if (TopIs(sess, "task"))
        DlgRunEditCommand(sess, command.c_str());
    else
        DlgRunGeneralCommand(sess, command.c_str());
}

// "R": puts the command into the command field of what lies below, unrun.
void Retrieve(SessionRec *sess, const std::string &command)
{
    SessPopActivity(sess);
    if (TopIs(sess, "filelist")) {
        FlistContext *flist = SessGetCurFlist(sess);
        if (flist && flist->wnd[FW_CMD]) {
            PlatSetWindowText(flist->wnd[FW_CMD], command.c_str());
            PlatSetFocus(flist->wnd[FW_CMD]);
        }
    } else if (TopIs(sess, "task") && SessGetCurTask(sess)) {
        // Posted with its own copy of the text, so a long command is never cut.
        const std::string text = "QEPCMD " + command;
        SessSetPostedCmd(sess, text.c_str());
        PlatPostCommandText(SessGetMainWnd(sess), text.c_str());
    }
}

// "X": removes the first slot holding the command and saves the history, so
// the opener's re-read does not bring it back.
void Remove(SessionRec *sess, const std::string &command)
{
    for (int slot = 1; slot <= SESS_CMD_HIST; ++slot) {
        const char *text = SessGetCmdHist(sess, slot);
        if (text && command == text) {
            CmdHistRemove(sess, slot);
            CmdHistSave(sess);
            break;
        }
    }
    DlgShowAgain(sess, kAgain);
}

} // namespace

void DlgRpcmdOpen(SessionRec *sess)
{
    CmdHistLoad(sess);
    VarStorePut(sess, "RPCMD.POPUP.REPLY", "");
    for (int slot = 1; slot <= SESS_CMD_HIST; ++slot) {
        const char *text = SessGetCmdHist(sess, slot);
        VarStorePut(sess, ("RPCMD.PCMDLIST." + std::to_string(slot)).c_str(), text ? text : "");
    }
    VarStorePut(sess, "RPCMD.PCMDLIST.0", std::to_string(SESS_CMD_HIST).c_str());
    DlgFinishRun(sess, DlgRun(sess, "rpcmd"), DlgRpcmdApply);
}

void DlgRpcmdApply(SessionRec *sess)
{
    std::string action = DlgUpper(VarStoreGet(sess, "RPCMD.POPUP.REPLY"));
    if (action.empty())
        action = "RETRIEVE";
    if (std::string(VarStoreGet(sess, "RPCMD.PCMDLIST.REPLY.0")) != "1")
        return DlgRefuse(sess, kAgain, "DLGRECENT5", "Select a single command entry before applying operation.");
    const std::string command = VarStoreGet(sess, "RPCMD.PCMDLIST.REPLY.1");
    switch (action[0]) {
    case 'E': Execute(sess, command); break;
    case 'R': Retrieve(sess, command); break;
    case 'X': Remove(sess, command); break;
    default: break;
    }
}
