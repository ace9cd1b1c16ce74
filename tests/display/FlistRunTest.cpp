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
        EXPECT_FALSE(Logged("FLIST999"));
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

// The list written unattended: SORT orders it, SHOW FILES twice leaves it byte
// for byte as it was, and END exits.
TEST_F(FlistRunTest, ListWrittenUnattendedAfterSortShowAndFindLevels)
{
    WriteFile(tmpDir + "/dir/d/small.txt", "s\n");
    WriteFile(tmpDir + "/dir/d/large.txt", std::string(5000, 'l') + "\n");
    WriteFile(tmpDir + "/dir/d/middle.txt", std::string(900, 'm') + "\nneedle\n");
    const std::string pattern = tmpDir + "/dir/d/*";
    auto listAfter = [&](const std::string &commands, const std::string &out) {
        ChildRun run(tmpDir, Env(), {"-S" + commands + ";LISTTOFILE " + out + ";END", pattern});
        EXPECT_TRUE(run.Wait(timeout)) << commands << ": the list did not close";
        EXPECT_TRUE(run.ExitedWith(0)) << commands;
        return ReadFile(out);
    };
    const std::string sorted = listAfter("SORT SIZE D", tmpDir + "/sorted.txt");
    const size_t large = sorted.find("large.txt"), middle = sorted.find("middle.txt"), small = sorted.find("small.txt");
    ASSERT_NE(small, std::string::npos) << sorted;
    EXPECT_LT(large, middle);
    EXPECT_LT(middle, small);
    const std::string plain = listAfter("SORT NAME", tmpDir + "/plain.txt");
    EXPECT_EQ(listAfter("SORT NAME;SHOW FILES;SHOW FILES", tmpDir + "/shown.txt"), plain);
}

} // namespace
