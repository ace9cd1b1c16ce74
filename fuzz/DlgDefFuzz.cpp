// Fuzz target: dialog definitions (".dlg" files), read and parsed as DIALOG does.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "dialogs/DlgDef.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write("dlg/FUZZ.dlg", data, size);
    DlgDefParse(fs.Sess(), "FUZZ");
    DlgCacheFreeAll(fs.Sess());
    MemFree(SessGetCurDialog(fs.Sess()));
    SessSetCurDialog(fs.Sess(), nullptr);
    return 0;
}
