// The program's exit as a real process: what it keeps is on disk once the process has
// ended, and its exit code is the loop's.
#include <string>

#include "ChildRunTestUtil.h"

namespace {

class ProgramExitRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        PresetFirstRunSeen();
    }
    bool Holds(const std::string &file, const std::string &text) const
    {
        return ReadFile(UserDir() + "/" + file).find(text) != std::string::npos;
    }
};

} // namespace

// END of the only file ends the program: the window position, the file history and the
// profile (with a variable made persistent during the run) are written before it ends.
TEST_F(ProgramExitRunTest, EndingTheRunWritesPositionHistoryAndProfile)
{
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    WriteFile(tmpDir + "/keep.c", R"(void main(void)
{
    LYMSERVICE("VPUT", "MY.EXITVAR", "kept");
    LYMSERVICE("VPERSIST", "MY.EXITVAR");
    LYMSERVICE("CMD", "END");
}
)");
    ChildRun run(tmpDir, Env(), {"-S\"keep\"", "data.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_TRUE(Holds("LYMcurrent.pos", "X_EXTENT=")) << ReadFile(UserDir() + "/LYMcurrent.pos");
    EXPECT_TRUE(Holds("LYMFileHistory.txt", "data.txt")) << ReadFile(UserDir() + "/LYMFileHistory.txt");
    EXPECT_TRUE(Holds("lymqm.prf", "MY.EXITVAR=kept\n")) << ReadFile(UserDir() + "/lymqm.prf");
}

// A folder list the user keeps in the profile survives the run; the lists the start-up
// rebuilds are not written.
TEST_F(ProgramExitRunTest, AKeptFolderListSurvivesTheExit)
{
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\nZPATH.MACROS=" + tmpDir +
                                            "/macros\nZPATH.COLORIZATION=/elsewhere\n");
    ChildRun run(tmpDir, Env(), {"-Send", "data.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    std::string profile = ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_NE(profile.find("\nZPATH.MACROS=" + tmpDir + "/macros\n"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("ZPATH.COLORIZATION="), std::string::npos) << profile;
    EXPECT_EQ(profile.find("ZPATH.TEMP="), std::string::npos) << profile;
}
