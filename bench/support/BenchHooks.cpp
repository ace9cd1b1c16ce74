// Linked into every benchmark program: the layers' hooks, installed before
// main as the editor's start-up installs them.
#include "display/Startup.h"

namespace {

[[maybe_unused]] const bool kHooksInstalled = [] {
    StartupInstallHooks();
    return true;
}();

} // namespace
