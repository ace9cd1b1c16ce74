// File-list row services: finding the row of a path (names differ by case on
// Linux), whether a new path belongs in the list, noting it, removing rows,
// one verb on one row, and the list's own show-directories switch.
#include "FlistCmdFixture.h"

#include <unistd.h>

#include "commands/Gpcmd.h"
#include "commands/TaskLife.h"
#include "core/Line.h"
#include "platform/OS.h"

class FlistRowServTest : public FlistCmdFixture {
protected:
    void SetUp() override
    {
        FlistCmdFixture::SetUp();
        VarStorePut(sess, "ZFLIST.REPOSLIST", "FALSE");
        VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "FALSE");
        VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    }
};

TEST_F(FlistRowServTest, FindsTheSameFileByExactNameOrFolderIdentity)
{
    MakeFile(Data("README"), 1);
    MakeFile(Data("readme"), 2);
    OpenList(1, 2);
    std::string link = tmpDir + "/via";
    ASSERT_EQ(symlink(dataDir.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        const char *name; // null: no row
    } cases[] = {
        {Data("README"), "README"},
        {Data("readme"), "readme"},
        {Data("ReadMe"), nullptr},
        {Data("d1"), "d1"},
        {link + "/readme", "readme"},
        {tmpDir + "/DATA/readme", nullptr},
        {"readme", nullptr},
        {Data("nosuch"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        DirEntry *e = FlistFindEntryByPath(sess, c.path.c_str());
        if (c.name) {
            ASSERT_NE(e, nullptr);
            EXPECT_STREQ(e->name, c.name);
        } else {
            EXPECT_EQ(e, nullptr);
        }
    }
    // Hidden rows are not found; another dialog turning ZOPEN.SHOW.DIRS off does not hide the list's directories.
    Entry("readme")->hidden = 1;
    EXPECT_EQ(FlistFindEntryByPath(sess, Data("readme").c_str()), nullptr);
    VarStorePut(sess, "ZOPEN.SHOW.DIRS", "FALSE");
    EXPECT_EQ(FlistFindEntryByPath(sess, Data("d1").c_str()), Entry("d1"));
}

TEST_F(FlistRowServTest, NewPathsFitByMaskAndFolder)
{
    MakeDir(Data("sub"));
    OpenList(0, 1, "*.c");
    std::string link = tmpDir + "/via";
    ASSERT_EQ(symlink(dataDir.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        int isDir, fits;
    } cases[] = {
        {Data("new.c"), 0, 1},   {Data("NEW.C"), 0, 1},       {Data("new.txt"), 0, 0}, {Data("noext"), 0, 0},
        {Data("newdir"), 1, 1},  {link + "/new.c", 0, 1},     {Data("sub/new.c"), 0, 0}, {"new.c", 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FlistPathFitsList(sess, c.path.c_str(), c.isDir), c.fits) << c.path;
    Cur()->typeMask = "*.*";
    EXPECT_EQ(FlistPathFitsList(sess, Data("new.txt").c_str(), 0), 1);
    Cur()->paths.push_back(Data("sub") + "/");
    EXPECT_EQ(FlistPathFitsList(sess, Data("new.txt").c_str(), 0), 0);
}

TEST_F(FlistRowServTest, NotingANewPathAsksForRefreshAndALocate)
{
    OpenList(0, 1);
    VarStorePut(sess, "ZFLIST.REPOSLIST", "TRUE");
    FlistNoteNewPath(sess, Data("copy.txt").c_str(), 0);
    EXPECT_EQ(Cur()->refreshWanted, 1);
    EXPECT_STREQ(VarStoreGet(sess, "ZFLIST.PEND.LOCATE"), "/FILE copy.txt");
    FlistNoteNewPath(sess, Data("newdir").c_str(), 1);
    EXPECT_STREQ(VarStoreGet(sess, "ZFLIST.PEND.LOCATE"), "/DIR newdir");
    // Elsewhere: nothing.
    Cur()->refreshWanted = 0;
    VarStorePut(sess, "ZFLIST.PEND.LOCATE", "");
    FlistNoteNewPath(sess, (tmpDir + "/other.txt").c_str(), 0);
    EXPECT_EQ(Cur()->refreshWanted, 0);
    EXPECT_STREQ(VarStoreGet(sess, "ZFLIST.PEND.LOCATE"), "");
    // Without repositioning only the refresh is asked for.
    VarStorePut(sess, "ZFLIST.REPOSLIST", "FALSE");
    FlistNoteNewPath(sess, Data("two.txt").c_str(), 0);
    EXPECT_EQ(Cur()->refreshWanted, 1);
    EXPECT_STREQ(VarStoreGet(sess, "ZFLIST.PEND.LOCATE"), "");
}

// DELETE and MOVE lower the top row by one: the row goes away.
TEST_F(FlistRowServTest, DeleteLowersTheTopRowAndRemovesTheRow)
{
    OpenList(0, 30);
    Cur()->topRow = 5;
    FlistPaint(sess, 1);
    DirEntry *third = Cur()->visible[2];
    std::string name = third->name;
    EXPECT_EQ(FlistExecLineCmd(sess, third, "DELETE"), 0);
    EXPECT_EQ(Cur()->topRow, 4);
    EXPECT_EQ(Entry(name), nullptr);
    EXPECT_EQ(Cur()->shownFiles, 29);
    EXPECT_FALSE(OS_file_exists(sess, Data(name).c_str()));
    EXPECT_EQ(Cur()->returnRow, 3);
    // MOVE lowers it as well, before the move service asks where to (no dialog here: nothing moves).
    std::string fourth = Cur()->visible[2]->name;
    FlistExecLineCmd(sess, Cur()->visible[2], "MOVE");
    EXPECT_EQ(Cur()->topRow, 3);
    EXPECT_TRUE(OS_file_exists(sess, Data(fourth).c_str()));
    EXPECT_EQ(Entry("f01.txt")->action, DIRACT_NONE);
    EXPECT_EQ(FlistExecLineCmd(sess, Entry("f01.txt"), "FROB"), -1);
    EXPECT_EQ(MsgText("FILELISTLYM20"), "'F' unknown line command.");
    EXPECT_EQ(PlatGetFocus(), Cur()->wnd[FW_CMD]);
}

// EDIT or BROWSE of a directory row opens a nested list; END goes back.
TEST_F(FlistRowServTest, DirectoryRowOpensANestedList)
{
    MakeFile(Data("d2/in.txt"), 5);
    OpenList(2, 2);
    FlistContext *outer = Cur();
    EXPECT_EQ(FlistExecLineCmd(sess, Entry("d2"), "BROWSE"), 0);
    ASSERT_NE(Cur(), outer);
    EXPECT_STREQ(VarStoreGet(sess, "ZBROWSE"), "TRUE");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Top of List", "in.txt", "Bottom of List"}));
    GpcmdDispatch(sess, "END");
    EXPECT_EQ(Cur(), outer);
    EXPECT_EQ(TopName(), "filelist:FLIST");
}

// The row counts and searches follow the list's own switch, as painting does,
// even when ZOPEN.SHOW.DIRS changes while the list is open.
TEST_F(FlistRowServTest, RowNumbersFollowTheListsOwnSwitch)
{
    OpenList(2, 4);
    EXPECT_EQ(FlistEntryRowNumber(sess, Entry("f01.txt")), 3);
    VarStorePut(sess, "ZOPEN.SHOW.DIRS", "FALSE");
    EXPECT_EQ(FlistEntryRowNumber(sess, Entry("f01.txt")), 3);
    snprintf(Entry("f02.txt")->lineCmd, DIR_LINE_CMD_FIELD, "X");
    FlistPendingUpdate(sess, Cur(), Entry("f02.txt"));
    FlistExecLineCmds(sess);
    EXPECT_EQ(Cur()->visible[0], Entry("f03.txt"));
}

// Saving an edited file at END gives its row the new size.
TEST_F(FlistRowServTest, SavingAnEditedFileUpdatesItsRow)
{
    OpenList(0, 3);
    EXPECT_EQ(Entry("f03.txt")->size, 300u);
    snprintf(Entry("f03.txt")->lineCmd, DIR_LINE_CMD_FIELD, "E");
    FlistPendingUpdate(sess, Cur(), Entry("f03.txt"));
    FlistExecLineCmds(sess);
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    LineSetLength(TextLine(task, 1), 10);
    TaskSetModified(task, 1);
    EXPECT_EQ(TaskEnd(task), 1);
    EXPECT_EQ(Entry("f03.txt")->size, (uint64_t)OS_file_size(sess, Data("f03.txt").c_str()));
    EXPECT_LT(Entry("f03.txt")->size, 300u);
}
