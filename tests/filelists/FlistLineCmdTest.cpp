// File-list line commands over a fixture folder: single and block commands,
// the delete questions answered through the answer queue, Esc, opening what
// the commands asked for, and the list shown again at its size afterwards.
#include "FlistCmdFixture.h"

#include <algorithm>
#include <set>

#include "platform/OS.h"

class FlistLineCmdTest : public FlistCmdFixture {
protected:
    void SetUp() override
    {
        FlistCmdFixture::SetUp();
        SessSetEnterStyle(sess, "Windows");
        VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "TRUE");
        VarStorePut(sess, "ZFLIST.REPOSLIST", "FALSE");
        VarStorePut(sess, "ZBROWSE", "FALSE");
        VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
        MakeFile(Data("d1/inner.txt"), 10);
        OpenList(2, 6);
        listFrame = Cur()->wnd[FW_FRAME];
    }
    // Types the line commands into their rows, in this order.
    void Put(const std::vector<std::pair<std::string, std::string>> &cmds)
    {
        for (const auto &[name, cmd] : cmds) {
            DirEntry *e = Entry(name);
            ASSERT_NE(e, nullptr) << name;
            snprintf(e->lineCmd, sizeof e->lineCmd, "%s", cmd.c_str());
            FlistPendingUpdate(sess, Cur(), e);
        }
    }
    std::set<std::string> OnDisk()
    {
        std::set<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dataDir))
            out.insert(e.path().filename().string());
        return out;
    }
    // The questions asked, in order.
    std::vector<std::string> Questions()
    {
        std::vector<std::string> out;
        for (const std::string &line : PlatTestLogLines()) {
            size_t at = line.find("\tquestion\t");
            if (at == std::string::npos)
                continue;
            std::string text = line.substr(at + 10);
            out.push_back(text.substr(0, text.find('\t')));
        }
        return out;
    }
    // The IDs of the messages this Part's commands show.
    std::vector<std::string> ListIds()
    {
        std::vector<std::string> out;
        for (const std::string &id : Ids())
            if (id.rfind("FLISTCMDS", 0) == 0 || id.rfind("FILELISTLYM", 0) == 0)
                out.push_back(id);
        return out;
    }
    bool FrameHasItsSize()
    {
        int w = 0, h = 0;
        PlatGetWindowRect(listFrame, nullptr, nullptr, &w, &h);
        return w == Cur()->frameWidth && h == Cur()->frameHeight && w > 0;
    }
    PlatWnd *listFrame = nullptr;
};

// Each case: line commands typed (in order), the confirm setting, the answers
// -> what is left on disk, the questions asked and the messages shown.
TEST_F(FlistLineCmdTest, DeleteAndBlockCommands)
{
    const std::set<std::string> all = OnDisk();
    auto without = [&](std::initializer_list<const char *> names) {
        std::set<std::string> s = all;
        for (const char *n : names)
            s.erase(n);
        return s;
    };
    const std::string dirQuestion = "OK to delete DIRECTORY and ALL its files?\\n\\n" + Data("d2");
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> cmds;
        const char *confirm;
        std::vector<const char *> answers;
        std::set<std::string> left;
        std::vector<std::string> questions, ids;
    } cases[] = {
        {"D asks with the name, YES", {{"f01.txt", "D"}}, "TRUE", {"YES"}, without({"f01.txt"}), {"OK to delete f01.txt?"}, {}},
        {"D asks, NO", {{"f01.txt", "d"}}, "TRUE", {"NO"}, all, {"OK to delete f01.txt?"}, {}},
        {"D without confirming", {{"f01.txt", "D"}}, "FALSE", {}, without({"f01.txt"}), {}, {}},
        {"D on a directory: only the file service asks", {{"d2", "D"}}, "TRUE", {"YES"}, without({"d2"}), {dirQuestion}, {}},
        {"DD once for the block, YES", {{"f04.txt", "DD"}, {"f02.txt", "dd"}}, "TRUE", {"YES"},
         without({"f02.txt", "f03.txt", "f04.txt"}), {"OK to delete all files in DD block?"}, {}},
        {"DD, NO deletes nothing", {{"f02.txt", "DD"}, {"f04.txt", "DD"}}, "TRUE", {"NO"}, all,
         {"OK to delete all files in DD block?"}, {}},
        {"DD beginning on a directory still asks, NO", {{"d2", "DD"}, {"f02.txt", "DD"}}, "TRUE", {"NO"}, all,
         {"OK to delete all files in DD block?"}, {}},
        {"DD beginning on a directory, YES", {{"d2", "DD"}, {"f01.txt", "DD"}}, "TRUE", {"YES", "YES"},
         without({"d2", "f01.txt"}), {"OK to delete all files in DD block?", dirQuestion}, {}},
        {"a lone DD", {{"f02.txt", "DD"}}, "TRUE", {}, all, {}, {"FLISTCMDS10"}},
        {"DD closed by CC", {{"f02.txt", "DD"}, {"f04.txt", "CC"}}, "TRUE", {}, all, {}, {"FLISTCMDS5"}},
        {"unknown letter", {{"f02.txt", "Q"}}, "TRUE", {}, all, {}, {"FLISTCMDS20"}},
        {"a digit", {{"f02.txt", "1"}}, "TRUE", {}, all, {}, {}},
        {"unknown block", {{"f02.txt", "QQ"}, {"f03.txt", "QQ"}}, "TRUE", {}, all, {}, {"FLISTCMDS15"}},
        {"done before an error stays done", {{"f01.txt", "D"}, {"f03.txt", "Z"}, {"f05.txt", "D"}}, "FALSE", {},
         without({"f01.txt"}), {}, {"FLISTCMDS20"}},
        {"print of a directory", {{"d1", "P"}}, "TRUE", {}, all, {}, {"FILELISTLYM15"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and list for each case.
        while (SessGetCurFlist(sess))
            FlistDestroyWindows(SessPopFlist(sess));
        SessDropAllActivities(sess);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        MakeFile(Data("d1/inner.txt"), 10);
        OpenList(2, 6);
        listFrame = Cur()->wnd[FW_FRAME];
        VarStorePut(sess, "ZFLIST.CONFIRMDELETE", c.confirm);
        PlatTestAnswersClear();
        for (const char *a : c.answers)
            PlatTestAnswerPush(a);
        PlatTestLogClear();
        Put(c.cmds);
        FlistExecLineCmds(sess);
        EXPECT_EQ(OnDisk(), c.left);
        EXPECT_EQ(Questions(), c.questions);
        EXPECT_EQ(ListIds(), c.ids);
        EXPECT_FALSE(PlatTestAnswersPending());
        EXPECT_TRUE(FrameHasItsSize());
    }
}

// The commands a failed run did not reach stay pending; rows of deleted
// entries are dropped without reading them.
TEST_F(FlistLineCmdTest, FailedRunKeepsWhatItDidNotReach)
{
    Put({{"f05.txt", "T"}, {"f01.txt", "Q"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(ListIds(), std::vector<std::string>{"FLISTCMDS20"});
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"f01.txt", "f05.txt"}));
    EXPECT_STREQ(Entry("f05.txt")->lineCmd, "T");
    // The bad field typed over with blanks: the next run starts with what was left.
    snprintf(Entry("f01.txt")->lineCmd, DIR_LINE_CMD_FIELD, "  ");
    FlistPendingUpdate(sess, Cur(), Entry("f01.txt"));
    ClearMessages();
    FlistExecLineCmds(sess);
    EXPECT_TRUE(ListIds().empty());
    // The touch ran: its file service asked for the re-read, which makes the rows anew.
    EXPECT_EQ(Ran(), std::vector<std::string>{"REFRESH"});
    EXPECT_EQ(Entry("f05.txt")->action, DIRACT_NONE);
    EXPECT_TRUE(PendingNames().empty());
}

// A row that went away while its line command waited is dropped unread.
TEST_F(FlistLineCmdTest, PendingRowsOfRemovedEntriesAreDropped)
{
    VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "FALSE");
    Put({{"f02.txt", "D"}, {"f04.txt", "T"}});
    FlistRemoveEntry(sess, Entry("f04.txt"));
    FlistExecLineCmds(sess);
    EXPECT_TRUE(ListIds().empty());
    EXPECT_TRUE(PendingNames().empty());
    EXPECT_FALSE(OnDisk().count("f02.txt"));
    EXPECT_EQ(Entry("f02.txt"), nullptr);
}

TEST_F(FlistLineCmdTest, EscStopsABlockAtTheEntryNotProcessed)
{
    VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "FALSE");
    Put({{"f02.txt", "DD"}, {"f04.txt", "DD"}});
    PlatTestQueueKey(main, VK_ESCAPE);
    FlistExecLineCmds(sess);
    EXPECT_EQ(ListIds(), std::vector<std::string>{"FLISTCMDS12"});
    EXPECT_EQ(MsgText("FLISTCMDS12"), "Multi-file DELETE cancelled via ESC key at file:  f02.txt");
    EXPECT_TRUE(OnDisk().count("f02.txt"));
    EXPECT_TRUE(FrameHasItsSize());
}

// Edits en masse: ZNEWEDITS forced for the run and restored, its notice once per run of the program.
TEST_F(FlistLineCmdTest, EditOnThreeFilesForcesNewEditsOnce)
{
    VarStorePut(sess, "ZNEWEDITS", "NewSession");
    SessForgetShown(sess, SESS_ONCE_FLIST_NEWEDITS);
    Put({{"f03.txt", "E"}, {"f01.txt", " e"}, {"f02.txt", "S"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(SessGetTaskCount(sess), 3);
    EXPECT_STREQ(VarStoreGet(sess, "ZNEWEDITS"), "NewSession");
    EXPECT_EQ(ListIds(), std::vector<std::string>{"FLISTCMDS27"});
    EXPECT_NE(MsgText("FLISTCMDS27").find("        NewSession"), std::string::npos);
    while (TaskRec *task = SessGetCurTask(sess))
        TaskFree(task);
    SessDropAllActivities(sess);
    SessPushActivity(sess, "filelist", "FLIST");
    ClearMessages();
    Put({{"f04.txt", "B"}, {"f05.txt", "E"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(SessGetTaskCount(sess), 2);
    EXPECT_TRUE(ListIds().empty());
    EXPECT_STREQ(VarStoreGet(sess, "ZNEWEDITS"), "NewSession");
}

TEST_F(FlistLineCmdTest, OneDirectoryAtATimeAndNotWithFiles)
{
    FlistContext *outer = Cur();
    Put({{"d2", "S"}, {"d1", "S"}});
    FlistExecLineCmds(sess);
    ASSERT_NE(Cur(), outer);
    EXPECT_EQ(Cur()->paths.front(), Data("d1") + "/");
    EXPECT_EQ(ListIds(), std::vector<std::string>{"FLISTCMDS30"});
    // END goes back to the outer list.
    FlistDismissLevelPop(sess);
    ASSERT_EQ(Cur(), outer);
    ClearMessages();
    Put({{"f01.txt", "E"}, {"d2", "B"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(Cur()->paths.front(), Data("d2") + "/");
    EXPECT_STREQ(VarStoreGet(sess, "ZBROWSE"), "TRUE");
    EXPECT_EQ(ListIds(), std::vector<std::string>{"FLISTCMDS35"});
    EXPECT_EQ(SessGetTaskCount(sess), 0);
}

// X hides its row and scrolls the next shown row to the top.
TEST_F(FlistLineCmdTest, XcludeHidesAndScrolls)
{
    Put({{"f03.txt", "X"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(Entry("f03.txt")->hidden, 1);
    EXPECT_EQ(Cur()->topRow, FlistEntryRowNumber(sess, Entry("f04.txt")));
    EXPECT_EQ(Cur()->visible[0], Entry("f04.txt"));
    EXPECT_EQ(Cur()->shownFiles, 5);
    // XX over the last rows: the row after them is the bottom pseudo row.
    Put({{"f05.txt", "XX"}, {"f06.txt", "XX"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(Entry("f06.txt")->hidden, 1);
    ASSERT_NE(Cur()->visible[0], nullptr);
    EXPECT_EQ(Cur()->visible[0]->pseudoRow, 1);
    // FILELIST SHOW brings hidden directories back.
    Put({{"d1", "X"}});
    FlistExecLineCmds(sess);
    EXPECT_EQ(Entry("d1")->hidden, 1);
    FlistUnhideDirs(sess);
    EXPECT_EQ(Entry("d1")->hidden, 0);
    EXPECT_EQ(Cur()->topRow, 0);
    EXPECT_EQ(Cur()->shownDirs, 2);
}

// A file service that asks for a refresh: REFRESH runs, and the list still gets its size back.
TEST_F(FlistLineCmdTest, RefreshAfterAServiceAndTheFrameSize)
{
    Put({{"f02.txt", "T"}});
    FlistExecLineCmds(sess);
    // The re-read made the rows anew, so the new row shows no action.
    EXPECT_EQ(Entry("f02.txt")->action, DIRACT_NONE);
    EXPECT_EQ(Ran(), std::vector<std::string>{"REFRESH"});
    EXPECT_TRUE(FrameHasItsSize());
    // A locked list is repainted instead, and the cursor goes back to the row.
    ClearMessages();
    Cur()->locked = 1;
    Put({{"f03.txt", "T"}});
    FlistExecLineCmds(sess);
    EXPECT_TRUE(Ran().empty());
    EXPECT_TRUE(FrameHasItsSize());
    EXPECT_EQ(Cur()->cursorRow, Cur()->returnRow);
    EXPECT_EQ(Cur()->visible[Cur()->cursorRow - 1], Entry("f03.txt"));
    EXPECT_EQ(PlatGetFocus(), Cur()->wnd[FW_LIST]);
}

// EDIT with an initial macro starts a new instance of the program; when it
// cannot start, the run ends there like a failed verb and opens nothing more.
TEST_F(FlistLineCmdTest, EditWithAnInitialMacroStartsANewInstance)
{
    VarStorePut(sess, "ZIMACRO", "startup");
    char program[4096];
    ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
    OS_set_instance_program("/nonexistent/VellumEdition60");
    Put({{"f01.txt", "E"}, {"f02.txt", "E"}});
    FlistExecLineCmds(sess);
    OS_set_instance_program(program);
    VarStorePut(sess, "ZIMACRO", "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"FILESERV130"});
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    EXPECT_STREQ(VarStoreGet(sess, "ZNEWEDITS"), "KeepInCurrentSession");
    EXPECT_EQ(Entry("f01.txt")->action, DIRACT_EDIT);
    EXPECT_EQ(Entry("f02.txt")->action, DIRACT_NONE);
}
