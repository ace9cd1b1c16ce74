// Fuzz target: dynamic-list recipes (".dld"). The recipe is listed in the
// DynListOpen dialog (answered CANCEL), read for editing, written back by
// the DynListNew dialog (answered OK) and read again; no list is opened.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgLists.h"
#include "platform/PlatTest.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::InstallDialogs({"DYNLISTOPEN", "DYNLISTNEW"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    VarStorePut(sess, "ZPATH.DYNLIST", FuzzSession::Path(FuzzSession::UserSystemDir()).c_str());
    FuzzSession::Write(FuzzSession::UserSystemDir() + "/FUZZ.dld", data, size);
    // The list: every recipe's row with its description.
    PlatTestAnswerPush("CANCEL");
    DlgDynListOpenOpen(sess);
    // Edit of the listed recipe, answered OK: the recipe is written back.
    VarStorePut(sess, "DynListOpen.Popup.Reply", "Edit");
    VarStorePut(sess, "DynListOpen.List.Reply.0", "1");
    VarStorePut(sess, "DynListOpen.List.Reply.1", "FUZZ");
    PlatTestAnswersClear();
    PlatTestAnswerPush("OK");
    DlgDynListOpenApply(sess);
    DynListRead(sess, "FUZZ");
    return 0;
}
