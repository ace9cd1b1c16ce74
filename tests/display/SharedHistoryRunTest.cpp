// Two real program runs share the command and file histories through their files; -L positions the file for -S.
#include <string>
#include <vector>

#include "ChildRunTestUtil.h"

namespace {

class SharedHistoryRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        // A user who has seen the first-run prompts.
        WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\n");
    }
    std::vector<std::string> Lines(const std::string &path) const
    {
        std::vector<std::string> lines;
        std::string text = ReadFile(path);
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            lines.push_back(text.substr(pos, end - pos));
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
    static bool EndsWith(const std::string &s, const std::string &tail)
    {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Runs the program to its end with these arguments.
    void RunToEnd(const std::vector<std::string> &args)
    {
        ChildRun run(tmpDir, Env(), args);
        ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
        EXPECT_TRUE(run.ExitedWith(0));
    }
    std::string CmdHist() const { return UserDir() + "/LYMPcmdHistory.txt"; }
    std::string FileHist() const { return UserDir() + "/LYMFileHistory.txt"; }
};

// The first run steps RETRIEVE through the history and opens a.txt; the second,
// started afterwards, reads what the first left: RETRIEVE BACK undoes its step
// and b.txt goes in front of a.txt in the file history.
TEST_F(SharedHistoryRunTest, EachRunSeesWhatTheOtherWrote)
{
    WriteFile(tmpDir + "/a.txt", "a\n");
    WriteFile(tmpDir + "/b.txt", "b\n");
    WriteFile(CmdHist(), "FIND one\nFIND two\nFIND three\n");

    RunToEnd({"-Sretrieve;end", "a.txt"});
    std::vector<std::string> cmds = Lines(CmdHist());
    ASSERT_EQ(cmds.size(), 32u);
    EXPECT_EQ(cmds.front(), "FIND two");
    EXPECT_EQ(cmds.back(), "FIND one");
    std::vector<std::string> files = Lines(FileHist());
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(EndsWith(files[0], "a.txt")) << files[0];

    RunToEnd({"-Sretrieve back;end", "b.txt"});
    cmds = Lines(CmdHist());
    ASSERT_EQ(cmds.size(), 32u);
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 3),
              (std::vector<std::string>{"FIND one", "FIND two", "FIND three"}));
    EXPECT_EQ(cmds.back(), "no command history in this position yet");
    files = Lines(FileHist());
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(EndsWith(files[0], "b.txt")) << files[0];
    EXPECT_TRUE(EndsWith(files[1], "a.txt")) << files[1];
}

// -L locates the line before the start command runs, so a ':' line command acts on it.
TEST_F(SharedHistoryRunTest, LineOptionPositionsTheFileForTheStartCommand)
{
    WriteFile(tmpDir + "/f.txt", "l1\nl2\nl3\nl4\n");
    RunToEnd({"-L3", "-S:D;save;end", "f.txt"});
    EXPECT_EQ(ReadFile(tmpDir + "/f.txt"), "l1\nl2\nl4\n") << ReadFile(logPath);
}

} // namespace
