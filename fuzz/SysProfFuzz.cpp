// Fuzz target: the system profile ("lymqm.prf"), read as at start-up.
#include <cstddef>
#include <cstdint>

#include "FuzzSession.h"
#include "core/Profile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write(FuzzSession::UserSystemDir() + "/lymqm.prf", data, size);
    ProfileRead(fs.Sess());
    return 0;
}
