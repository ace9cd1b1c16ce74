// The file history, its shared file, and the recent-file items of the File menu.
#include <algorithm>
#include <string>
#include <vector>

#include "../display/EditViewTestUtil.h"
#include "core/FileHist.h"
#include "core/Sess.h"
#include "display/Main.h"
#include "platform/PlatMenu.h"

namespace {

const char PLACEHOLDER[] = "no file history in this position yet";

class FileHistTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!PlatGetMenu(main))
            PlatSetMenu(main, MainMenuBuild());
    }
    std::string HistFile() const { return rwDir + "/System/" + userName + "/LYMFileHistory.txt"; }
    std::string Slot(int n) { return SessGetFileHist(sess, n); }
    PlatMenu *FileMenu() { return PlatMenuGetSub(PlatGetMenu(main), 0); }
    std::string ItemText(uintptr_t id)
    {
        std::string text;
        return PlatMenuGetItemText(PlatGetMenu(main), id, &text) ? text : "<none>";
    }
};

TEST_F(FileHistTest, AddPutsThePathFirstAndSavesTheHistory)
{
    FileHistAdd(sess, "/d/one.txt");
    FileHistAdd(sess, "/d/two.txt");
    EXPECT_EQ(Slot(0), "/d/two.txt");
    EXPECT_EQ(Slot(1), "/d/one.txt");
    EXPECT_EQ(Slot(2), PLACEHOLDER);
    std::string text = ReadFile(HistFile());
    EXPECT_EQ(text.substr(0, 22), "/d/two.txt\n/d/one.txt\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27);
}

TEST_F(FileHistTest, AnEntryForTheSameFileMovesFirstAndSlotZeroStopsEarly)
{
    WriteFile(HistFile(), "/d/a\n/d/b\n/d/c\n/d/x\n");
    // Slot 0 already names the file: nothing changes and nothing is saved.
    FileHistAdd(sess, "/d/a");
    EXPECT_EQ(ReadFile(HistFile()), "/d/a\n/d/b\n/d/c\n/d/x\n");
    FileHistAdd(sess, "/d/x");
    EXPECT_EQ(Slot(0), "/d/x");
    EXPECT_EQ(Slot(1), "/d/a");
    EXPECT_EQ(Slot(3), "/d/c");
    EXPECT_EQ(Slot(4), PLACEHOLDER);
    // File names are case-sensitive: another spelling is another file...
    FileHistAdd(sess, "/d/X");
    EXPECT_EQ(Slot(0), "/d/X");
    EXPECT_EQ(Slot(1), "/d/x");
    // ...but two spellings of one existing file are one entry, kept as last given.
    std::string real = WriteFile(tmpDir + "/f.txt", "x\n");
    FileHistAdd(sess, real.c_str());
    FileHistAdd(sess, "/d/y");
    std::string other = tmpDir + "/./f.txt";
    FileHistAdd(sess, other.c_str());
    EXPECT_EQ(Slot(0), other);
    EXPECT_EQ(Slot(1), "/d/y");
    EXPECT_EQ(Slot(2), "/d/X");
}

TEST_F(FileHistTest, RecentMenuSkipsPlaceholdersAndShowsAmpersands)
{
    WriteFile(HistFile(), "/d/first\nnot a path\n/d/R&D.txt\n");
    FileHistLoad(sess);
    int before = PlatMenuCount(FileMenu());
    SessBuildRecentMenu(sess);
    EXPECT_EQ(ItemText(98), "&1  /d/first");
    EXPECT_EQ(ItemText(100), "<none>");
    EXPECT_EQ(ItemText(102), "&2  /d/R&&D.txt");
    EXPECT_TRUE(PlatMenuIsItemEnabled(PlatGetMenu(main), 102));
    EXPECT_EQ(PlatMenuCount(FileMenu()), before + 3); // one separator, two items
    // Rebuilding replaces the items and adds no second separator.
    SessBuildRecentMenu(sess);
    EXPECT_EQ(PlatMenuCount(FileMenu()), before + 3);
}

TEST_F(FileHistTest, OpeningAFileRecordsItAndUpdatesTheMenu)
{
    TaskRec *task = Open("seen.txt", "one\n");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Slot(0), tmpDir + "/seen.txt");
    EXPECT_EQ(ItemText(98), "&1  " + tmpDir + "/seen.txt");
    EXPECT_EQ(ReadFile(HistFile()).substr(0, tmpDir.size() + 10), tmpDir + "/seen.txt\n");
}

TEST_F(FileHistTest, AMissingOrUnwritableFileChangesNothingSilently)
{
    FileHistLoad(sess);
    EXPECT_EQ(Slot(0), PLACEHOLDER);
    // The user folder holds a folder where the history file would be.
    WriteFile(HistFile() + "/blocker", "");
    FileHistAdd(sess, "/d/a");
    EXPECT_EQ(Slot(0), "/d/a");
    EXPECT_TRUE(Messages().empty());
}

} // namespace
