// CHANGE, FIND and SETEOR over files in a temporary folder: counts returned,
// bytes on disk after, result lines per file, the progress window and Esc.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/FileServBatch.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

class FileServBatchTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        Profile("V", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n");
        Profile("V8", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n"
                      "LongRecordOption=F\n");
        Profile("VT", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n"
                      "LongRecordOption=T\n");
        VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    }
    std::string File(const std::string &name, const std::string &bytes) { return WriteFile(Data(name), bytes); }
    void ExpectNoTaskLeft() {
        EXPECT_EQ(SessGetCurTask(sess), nullptr);
        EXPECT_FALSE(SessIsNoWindowMode(sess));
        EXPECT_FALSE(SessIsQuietLoad(sess));
    }
};

TEST_F(FileServBatchTest, ChangeRewritesEveryOccurrenceAndSaves)
{
    std::string path = File("a.v", "abc abc\nxyz\nabc\n");
    EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "abc qq"), 3);
    EXPECT_EQ(ReadFile(path), "qq qq\nxyz\nqq\n");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, ChangeThatMatchesNothingLeavesTheFileUntouched)
{
    std::string path = File("a.v", "abc\n");
    int64_t before = OS_file_mtime(sess, path.c_str());
    EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "zzz qq"), 0);
    EXPECT_EQ(ReadFile(path), "abc\n");
    EXPECT_EQ(OS_file_mtime(sess, path.c_str()), before);
    ExpectNoTaskLeft();
}

// A save after a folding or truncating load would write the records as cut.
TEST_F(FileServBatchTest, ChangeNeverSavesAFileWhoseLoadCutRecords)
{
    for (const char *name : {"long.v8", "long.vt"}) {
        SCOPED_TRACE(name);
        const std::string bytes = "abcdefghijkl\nab\n";
        std::string path = File(name, bytes);
        int refused = 0;
        EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "ab QQ", &refused), 0);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(ReadFile(path), bytes);
        ExpectNoTaskLeft();
    }
}

TEST_F(FileServBatchTest, FindCountsOccurrencesAndChangesNothing)
{
    std::string path = File("a.v", "ab ab\nxx\nab\n");
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "ab all"), 3);
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "ab"), 1);
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "nothere all"), 0);
    EXPECT_EQ(FileServBatchFind(sess, Data("nofolder/missing.v").c_str(), "ab"), 0);
    EXPECT_EQ(ReadFile(path), "ab ab\nxx\nab\n");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, SetEorRewritesTheTerminatorOrLeavesTheFileOnError)
{
    std::string path = File("a.v", "a\nb\n");
    EXPECT_EQ(FileServBatchSetEor(sess, path.c_str(), "CR+LF"), 0);
    EXPECT_EQ(ReadFile(path), "a\r\nb\r\n");
    std::string other = File("b.v", "a\nb\n");
    EXPECT_NE(FileServBatchSetEor(sess, other.c_str(), "BOGUS"), 0);
    EXPECT_EQ(ReadFile(other), "a\nb\n");
    EXPECT_EQ(FileServBatchSetEor(sess, Data("nofolder/missing.v").c_str(), "LF"), -1);
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, OverFilesGivesOneResultLinePerFile)
{
    std::vector<std::string> paths = {File("a.v", "ab ab\n"), File("b.v", "none\n"),
                                      File("c.v8", "abcdefghijkl\n")};
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, paths, "ab QQ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], paths[0] + "  2Change");
    EXPECT_EQ(lines[1], paths[1] + "  not changed");
    EXPECT_EQ(lines[2], paths[2] + "  not saved: records were folded or truncated at load");
    EXPECT_EQ(ReadFile(paths[0]), "QQ QQ\n");
    EXPECT_EQ(ReadFile(paths[2]), "abcdefghijkl\n");
    EXPECT_FALSE(SessIsProgressShown(sess));

    lines = FileServBatchOverFiles(sess, BatchVerb::Find, paths, "QQ all");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], paths[0] + "  2Find");
    EXPECT_EQ(lines[1], paths[1] + "  not found");

    lines = FileServBatchOverFiles(sess, BatchVerb::SetEor, {paths[1]}, "CR");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], paths[1] + "  SetEOR");
    EXPECT_EQ(ReadFile(paths[1]), "none\r");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, EscAfterAFileEndsTheWalk)
{
    std::vector<std::string> paths = {File("a.v", "ab\n"), File("b.v", "ab\n")};
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, paths, "ab QQ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Shown("PCMDFLIST25"));
    EXPECT_EQ(ReadFile(paths[0]), "QQ\n");
    EXPECT_EQ(ReadFile(paths[1]), "ab\n");
    EXPECT_FALSE(SessIsProgressShown(sess));
}

TEST_F(FileServBatchTest, AFindErrorEndsTheWalk)
{
    std::vector<std::string> paths = {File("a.v", "ab\n"), File("b.v", "ab\n")};
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Find, paths, "ab .xx .yy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], paths[0] + "  error");
    EXPECT_TRUE(Shown("PCMDFLIST55"));
}

} // namespace
