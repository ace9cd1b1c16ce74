// FILEOPENCOD in the real program: two files answered unattended open in this
// instance whatever ZNEWEDITS says, and ZNEWEDITS stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildRunTestUtil.h"

namespace {

class CodRunTest : public ProgramRunTest {};

TEST_F(CodRunTest, TwoAnsweredFilesOpenInThisInstanceAndNewEditsStays)
{
    WriteFile(UserDir() + "/lymqm.prf",
              "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\nZNEWEDITS=NewSessionCascade\n");
    const std::string a = WriteFile(tmpDir + "/a.txt", "xa\n"), b = WriteFile(tmpDir + "/b.txt", "xb\n");
    const std::string c = WriteFile(tmpDir + "/c.txt", "xc\n");
    std::vector<std::string> env = Env();
    env.push_back("LYMTESTANSWERS=" + a + "|" + b);
    // Started on c.txt; b.txt, opened last, is on top: each file is changed, saved
    // and ended in turn, the last end ending the program.
    ChildRun run(tmpDir, env,
                 {"-SFILEOPENCOD;change 'x' 'B' all;save;end;change 'x' 'A' all;save;end;change 'x' 'C' all;save;end",
                  "c.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("\topen\t" + a + "|" + b), std::string::npos) << log;
    EXPECT_EQ(ReadFile(b), "Bb\n") << log;
    EXPECT_EQ(ReadFile(a), "Aa\n") << log;
    EXPECT_EQ(ReadFile(c), "Cc\n") << log;
    const std::string prf = ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_NE(prf.find("ZNEWEDITS=NewSessionCascade"), std::string::npos) << prf;
    EXPECT_EQ(prf.find("KeepInCurrentSession"), std::string::npos) << prf;
}

} // namespace
