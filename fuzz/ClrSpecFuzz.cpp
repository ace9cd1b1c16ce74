// Fuzz target: colorization files (".clr"), loaded as a file profile's Color loads them.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "files/ClrSpec.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write("clr/FUZZ.clr", data, size);
    ClrSpecFree(ClrSpecLoad(fs.Sess(), "FUZZ"));
    return 0;
}
