// Fuzz target: file profiles (".fp" files), read as the loader reads them.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "files/FileProf.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write("prof/FUZZ.fp", data, size);
    FileProfFree(fs.Sess(), FileProfRead(fs.Sess(), "FUZZ"));
    return 0;
}
