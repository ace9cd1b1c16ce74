// The real program started on a file-list pattern with a start-up command
// chain: file-list commands run in the list, and a general command takes the
// rest of the chain.
#include <string>

#include "ChildRunTestUtil.h"

namespace {

class FlistRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\n");
        WriteFile(tmpDir + "/dir/a.txt", "a\n");
        WriteFile(tmpDir + "/dir/b.txt", "b\n");
        WriteFile(tmpDir + "/dir/c.c", "c\n");
    }
    bool Logged(const std::string &text) const { return ReadFile(logPath).find(text) != std::string::npos; }
};

TEST_F(FlistRunTest, FileListCommandsRunUntilAGeneralCommandEndsTheChain)
{
    {
        ChildRun run(tmpDir, Env(), {"-STOP;END", "dir/*.txt"});
        ASSERT_TRUE(run.Wait(timeout)) << "END did not close the list";
        EXPECT_TRUE(run.ExitedWith(0));
        EXPECT_TRUE(Logged("FLIST999\tbox\tFile lists are not available in this build (TOP)"));
    }
    WriteFile(logPath, "");
    {
        // END is no file-list command: it and everything after it go to the general commands.
        ChildRun run(tmpDir, Env(), {"-Send;top", "dir/*.txt"});
        ASSERT_TRUE(run.Wait(timeout)) << "END did not close the list";
        EXPECT_TRUE(run.ExitedWith(0));
        EXPECT_FALSE(Logged("(TOP)"));
    }
}

} // namespace
