// Entry point of every test program: an unattended, offscreen application.
#include <gtest/gtest.h>
#include <cstdlib>
#include "display/Startup.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // keep a platform the caller chose
    ::testing::InitGoogleTest(&argc, argv);
    StartupInstallHooks(); // the layers' hooks, as the program installs them
    PlatSetUnattended(true);
    if (PlatInit(argc, argv) != 0)
        return 1;
    return RUN_ALL_TESTS();
}
