// The Find dialog in the real program: FIND without operands, answered OK
// unattended, runs the last FIND again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildRunTestUtil.h"

namespace {

class DlgFindRunTest : public ProgramRunTest {
protected:
    // The logged texts of the message ID (without how each was shown).
    std::vector<std::string> Logged(const std::string &id) const
    {
        std::vector<std::string> out;
        const std::string text = ReadFile(logPath);
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (line.rfind(id + "\t", 0) == 0)
                out.push_back(line.substr(line.find('\t', id.size() + 1) + 1));
            pos = end + 1;
        }
        return out;
    }
};

TEST_F(DlgFindRunTest, FindAloneWithOkLogsTheSameCountTwice)
{
    WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\n");
    WriteFile(tmpDir + "/file.txt", "x1\nax\nyy\nxx\n");
    std::vector<std::string> env = Env();
    env.push_back("LYMTESTANSWERS=OK");
    ChildRun run(tmpDir, env, {"-SFIND 'x' NX ALL;FIND;end", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("FIND\tdialog\tOK"), std::string::npos) << log;
    const std::vector<std::string> counts = Logged("FIND35");
    ASSERT_EQ(counts.size(), 2u) << log;
    // The second runs while the dialog's activity is on top, so it may show
    // as a box; its text is the same.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_NE(counts[0].find('4'), std::string::npos) << counts[0];
}

} // namespace
