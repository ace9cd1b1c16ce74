// Entry point of every test program: an unattended, offscreen application.
#include <gtest/gtest.h>
#include <cstdlib>
#include "display/Startup.h"
#include <string>
#include "platform/OS.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // keep a platform the caller chose
    ::testing::InitGoogleTest(&argc, argv);
    StartupInstallHooks(); // the layers' hooks, as the program installs them
    PlatSetUnattended(true);
    // A new instance of the editor is the editor built beside the test program,
    // never the test program itself.
    // CTest hands the test only its first environment entry, so the build
    // folder (where test pictures go) is also taken from the program's path.
    char exe[4096];
    if (OS_exe_path(exe, sizeof exe) == 0) {
        std::string self = exe;
        std::string binDir = self.substr(0, self.rfind('/'));
        OS_set_instance_program((binDir + "/VellumEdition60").c_str());
        setenv("VE_BUILD_DIR", binDir.substr(0, binDir.rfind('/')).c_str(), 0);
    }
    if (PlatInit(argc, argv) != 0)
        return 1;
    return RUN_ALL_TESTS();
}
