// The real program opens its main window where "current" says and writes it back at exit.
#include <string>

#include "ChildRunTestUtil.h"

namespace {

using PosAndSizeStartupTest = ProgramRunTest;

TEST_F(PosAndSizeStartupTest, TheSavedPositionOpensTheWindowAndIsWrittenBackAtExit)
{
    WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\n");
    // The client area lies below the menu bar, well inside the screen.
    const std::string saved = "X_POS=10\nY_POS=80\nX_EXTENT=600\nY_EXTENT=400\nMAXIMIZED=FALSE";
    WriteFile(UserDir() + "/LYMcurrent.pos", "Y_EXTENT=400\r\nX_POS=10\r\nY_POS=80\r\nX_EXTENT=600\r\n");
    WriteFile(tmpDir + "/file.txt", "a\n");
    ChildRun run(tmpDir, Env(), {"-Send", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout));
    ASSERT_TRUE(run.ExitedWith(0));
    EXPECT_EQ(ReadFile(UserDir() + "/LYMcurrent.pos"), saved);
    // The opened file went into the shared file history.
    std::string history = ReadFile(UserDir() + "/LYMFileHistory.txt");
    EXPECT_EQ(history.substr(0, history.find('\n')), tmpDir + "/file.txt");
}

} // namespace
