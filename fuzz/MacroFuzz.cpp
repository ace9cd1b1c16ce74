// Fuzz target: macro sources, preprocessed, compiled and run as a typed macro
// command runs them. A source may loop for ever; that is the macro's own doing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSession.h"
#include "macro/Xmac.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    // A fuzzed macro reaches the editor through LYMSERVICE; its CMD texts run
    // nothing here, so no input can start a program (SYSTEM) or touch files
    // outside the fuzz session through an editor command.
    XmacSetHooks(XmacHooks{});
    FuzzSession::Write("macros/INC.C", "int included;\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    FuzzSession::Write("macros/FUZZ.C", data, size);
    // Typed with its folder, so the file built-ins take bare names inside the temporary folder.
    std::string command = "\"" + FuzzSession::Path("macros") + "/fuzz\" a \"b c\" 7";
    XmacRun(fs.Sess(), command.c_str());
    return 0;
}
