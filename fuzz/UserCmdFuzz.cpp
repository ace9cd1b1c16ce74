// Fuzz target: user-command files (".ucmd"). The file is listed in the
// usercmd dialog, read for editing, written back by the usercmd2 dialog
// (answered OK) and its command substituted as the runner substitutes it; the
// command itself never runs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSession.h"
#include "core/DsnVars.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgObj.h"
#include "platform/PlatTest.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::InstallDialogs({"USERCMD", "USERCMD2"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    VarStorePut(sess, "ZPATH.USERCOMMANDS", FuzzSession::Path("ucmd").c_str());
    FuzzSession::Write("ucmd/FUZZ.ucmd", data, size);
    // The list: every command's row with its description.
    PlatTestAnswerPush("CANCEL");
    DlgUserCmdOpen(sess);
    // Edit of the listed command: its slots fill the usercmd2 variables.
    VarStorePut(sess, "UserCmd.Popup.Reply", "Edit");
    VarStorePut(sess, "UserCmd.List.Reply.0", "1");
    VarStorePut(sess, "UserCmd.List.Reply.1", "FUZZ");
    DlgUserCmdApply(sess);
    // usercmd2 answered OK: the slots are checked and written back.
    PlatTestAnswersClear();
    PlatTestAnswerPush("OK");
    DlgUserCmd2Open(sess);
    const char *command = VarStoreGet(sess, "UserCmd2.Command");
    std::vector<char> text(1024);
    DsnVarsSubstitute(sess, command, text.data(), text.size());
    DsnVarsSubstituteShell(sess, command, text.data(), text.size());
    return 0;
}
