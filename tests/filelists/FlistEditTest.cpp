// EDIT and BROWSE by path: files open as tasks, patterns and folders ask for a file list.
#include "TaskFixture.h"

#include "core/Sess.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"
#include "files/FileServ.h"
#include "filelists/Flist.h"

// Opens paths through FlistEditBrowsePath, FileEdit and FileBrowse and reads the result back from
// the session: top activity, current task or file list, stored variables and shown messages. SetUp
// writes two one-line text files and registers the window classes with FlistWndProc, so that file
// lists can be opened. What a test leaves open stays in the session until TearDown unwinds it,
// lists first, then tasks, then activities, before the base fixture goes.
class FlistEditTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4);
        PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
        Profile("TXT", "Recfm=V\n");
        WriteFile(Data("a.txt"), "alpha\n");
        WriteFile(Data("b.txt"), "beta\n");
    }
    void TearDown() override {
        // Each loop runs until the session returns null, so a test may leave several lists or
        // tasks open.
        while (SessGetCurFlist(sess))
            FlistDestroyWindows(SessPopFlist(sess));
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        TaskFixture::TearDown();
    }
    // Kind and name joined as "task:a.txt" let one comparison check both; with no activity the
    // result is empty.
    std::string TopName() {
        ActivityRec *top = SessGetTopActivity(sess);
        return top ? std::string(top->kind) + ":" + top->name : "";
    }
};

TEST_F(FlistEditTest, AFileOpensAsATaskNamedAfterIt)
{
    FlistEditBrowsePath(sess, Data("a.txt").c_str(), 0);
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(TopName(), "task:a.txt");
    EXPECT_EQ(Lines(SessGetCurTask(sess)), std::vector<std::string>{"alpha"});
    EXPECT_FALSE(TaskIsBrowse(SessGetCurTask(sess)));

    // A relative name is taken against the edited file's folder.
    FlistEditBrowsePath(sess, "b.txt", 1);
    EXPECT_EQ(TopName(), "task:b.txt");
    EXPECT_EQ(Lines(SessGetCurTask(sess)), std::vector<std::string>{"beta"});
    EXPECT_TRUE(TaskIsBrowse(SessGetCurTask(sess)));
}

TEST_F(FlistEditTest, PatternsAndFoldersOpenFileLists)
{
    VarStorePut(sess, "ZOPEN.SHOW.FILES", "TRUE");
    FlistEditBrowsePath(sess, (dataDir + "/*.txt").c_str(), 0);
    ASSERT_NE(SessGetCurFlist(sess), nullptr);
    EXPECT_EQ(TopName(), "filelist:FLIST");
    // The path is split at its last slash: the folder keeps the slash, the rest becomes the type
    // mask.
    EXPECT_EQ(std::string(FlistGetFirstPath(SessGetCurFlist(sess))), dataDir + "/");
    EXPECT_EQ(SessGetCurFlist(sess)->typeMask, "*.txt");
    EXPECT_EQ(SessGetCurFlist(sess)->shownFiles, 2);
    // A folder typed in a file list opens a list of it over the first.
    FlistEditBrowsePath(sess, dataDir.c_str(), 0);
    EXPECT_EQ(ListCount(SessGetFlistList(sess)), 2);
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FlistEditTest, WithoutAPathTheOpenDialogIsOfferedAtTheBaseFolder)
{
    VarStorePut(sess, "ZOPEN.PATH.SIZE", "8");
    VarStorePut(sess, "ZOPEN.TYPE.SIZE", "8");
    FlistEditBrowsePath(sess, Data("a.txt").c_str(), 0);
    // The empty path takes its defaults from the task on top: a.txt gives its folder and "*.txt".
    // The 1 asks for browse, hence ZBROWSE.
    FlistEditBrowsePath(sess, "", 1);
    EXPECT_STREQ(VarStoreGet(sess, "ZBROWSE"), "TRUE");
    EXPECT_EQ(std::string(VarStoreGet(sess, "ZOPEN.PATH.1")), dataDir);
    EXPECT_STREQ(VarStoreGet(sess, "ZOPEN.TYPE.1"), "*.txt");
    EXPECT_STREQ(VarStoreGet(sess, "ZOPEN.DIRMASK"), "*.*");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FLISTOPENLYM");
}

TEST_F(FlistEditTest, RefusalsLeaveNoActivityBehind)
{
    std::string longName(300, 'x');
    EXPECT_EQ(FileEdit(sess, ("/" + longName).c_str()), -1);
    EXPECT_TRUE(Shown("FILESERV125"));

    FileEdit(sess, Data("a.txt").c_str());
    VarStorePut(sess, "ZNEWEDITS", "NewSessionCascade");
    char program[4096];
    // The program path is held outside the session, so it is saved here and put back right after
    // the failing call, before the checks.
    ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
    OS_set_instance_program("/nonexistent/VellumEdition60"); // a new instance that cannot start
    EXPECT_EQ(FileBrowse(sess, Data("b.txt").c_str()), -1);
    OS_set_instance_program(program);
    EXPECT_TRUE(Shown("FILESERV130"));
    // The failed browse must leave the earlier task on top.
    EXPECT_EQ(TopName(), "task:a.txt");
}

TEST_F(FlistEditTest, ContextFolderFollowsTheTopActivity)
{
    EXPECT_FALSE(FlistContextDir(sess).empty());
    FileEdit(sess, Data("a.txt").c_str());
    EXPECT_EQ(FlistContextDir(sess), dataDir);
}
