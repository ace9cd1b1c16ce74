// LYMSERVICE in the real program: a start-up macro edits, saves and ends the run by itself.
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRunTestUtil.h"

namespace {

class LymServiceRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        PresetFirstRunSeen();
    }
    bool Logged(const std::string &prefix) const { return !LogLinesAfter(prefix).empty(); }
    bool ProfileHas(const std::string &line) const
    {
        return ReadFile(UserDir() + "/lymqm.prf").find(line + "\n") != std::string::npos;
    }
};

// The macro's failed query is logged and the macro goes on: it keeps and
// persists a variable, changes and saves the file and ends the only task, so
// the program ends by itself.
TEST_F(LymServiceRunTest, AStartUpMacroSavesEndsAndPersists)
{
    WriteFile(tmpDir + "/data.txt", "alpha\nbeta\ngamma\n");
    WriteFile(tmpDir + "/e1.c", R"(char *r;
void main(void)
{
    r = LYMSERVICE("QUERY", "LINE_LABEL");
    LYMSERVICE("VPUT", "MY.TESTVAR", "v1");
    LYMSERVICE("VPERSIST", "MY.TESTVAR");
    LYMSERVICE("CMD", "CHANGE beta zeta ALL");
    LYMSERVICE("CMD", "SAVE");
    LYMSERVICE("CMD", "END");
}
)");
    ChildRun run(tmpDir, Env(), {"-S\"e1\"", "data.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_TRUE(Logged("XMAC-ENVQRY15\t")) << ReadFile(logPath);
    EXPECT_FALSE(Logged("XMAC10\t")) << ReadFile(logPath);
    EXPECT_EQ(ReadFile(tmpDir + "/data.txt"), "alpha\nzeta\ngamma\n");
    EXPECT_TRUE(ProfileHas("MY.TESTVAR=v1")) << ReadFile(UserDir() + "/lymqm.prf");
}

// DIALOG answers with the scripted answer; a missing definition gives ERROR.
TEST_F(LymServiceRunTest, DialogAnswersCancelAndError)
{
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    WriteFile(tmpDir + "/e2.c", R"(void main(void)
{
    LYMSERVICE("VPUT", "MY.DLG", LYMSERVICE("DIALOG", "COPY"));
    LYMSERVICE("VPERSIST", "MY.DLG");
    LYMSERVICE("VPUT", "MY.NODLG", LYMSERVICE("DIALOG", "NOSUCHDLG"));
    LYMSERVICE("VPERSIST", "MY.NODLG");
    LYMSERVICE("CMD", "END");
}
)");
    std::vector<std::string> env = Env();
    env.push_back("LYMTESTANSWERS=CANCEL");
    ChildRun run(tmpDir, env, {"-Se2", "data.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_TRUE(ProfileHas("MY.DLG=CANCEL")) << ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_TRUE(ProfileHas("MY.NODLG=ERROR")) << ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_TRUE(Logged("DLG350\t")) << ReadFile(logPath);
    EXPECT_EQ(ReadFile(tmpDir + "/data.txt"), "alpha\n");
}

// A start-up macro over a file list, found in the list's folder: it answers
// for the list (no task), and its CMD runs as a file-list command text, so END
// closes the list and the program ends by itself.
TEST_F(LymServiceRunTest, AStartUpMacroOverAFileListEndsIt)
{
    WriteFile(tmpDir + "/dir/a.txt", "a\n");
    WriteFile(tmpDir + "/dir/e3.c", R"(void main(void)
{
    LYMSERVICE("VPUT", "MY.CTX", LYMSERVICE("QUERY", "CONTEXT"));
    LYMSERVICE("VPUT", "MY.SEL", LYMSERVICE("QUERY", "SELECT_MODE"));
    LYMSERVICE("VPERSIST", "MY.CTX");
    LYMSERVICE("VPERSIST", "MY.SEL");
    LYMSERVICE("CMD", "END");
}
)");
    ChildRun run(tmpDir, Env(), {"-Se3", "dir/*.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_TRUE(ProfileHas("MY.CTX=FILELIST")) << ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_TRUE(ProfileHas("MY.SEL=NO TASK ACTIVE")) << ReadFile(UserDir() + "/lymqm.prf");
}

} // namespace
