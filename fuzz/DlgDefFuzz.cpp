// Fuzz target: dialog definitions (".dlg" files), run as DIALOG runs them:
// parsed, laid out, built offscreen and answered unattended, once with OK and
// once with CANCEL.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "core/Sess.h"
#include "dialogs/Dlg.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

void RunAnswered(SessionRec *sess, const char *answer)
{
    PlatTestAnswersClear();
    PlatTestAnswerPush(answer);
    DlgRun(sess, "FUZZ");
    PlatProcessEvents(); // what the dialog posted
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write("dlg/FUZZ.dlg", data, size);
    RunAnswered(fs.Sess(), "OK");
    RunAnswered(fs.Sess(), "CANCEL");
    return 0;
}
