// A file list opened from the File List dialog over an edit task, with real keys: F3 on the list
// ends it and gives the edit task back, with no second showing of the dialog.
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "EditViewTestUtil.h"

#include "filelists/Flist.h"
#include "platform/PlatDialog.h"

namespace {

class FlistFromDialogTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4);
        PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
        InstallDialogs();
        const std::string data = tmpDir + "/data";
        WriteFile(data + "/one.txt", "1\n");
        WriteFile(data + "/two.txt", "2\n");
        VarStorePut(sess, "ZOPEN.PATH.1", data.c_str());
        VarStorePut(sess, "ZOPEN.TYPE.1", "*.txt");
        VarStorePut(sess, "ZOPEN.DIRMASK", "*");
        VarStorePut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        VarStorePut(sess, "ZOPEN.SHOW.DIRS", "FALSE");
        VarStorePut(sess, "ZBROWSE", "FALSE");
        VarStorePut(sess, "ZPF03.MAP", "END");
        task = Open("a.txt", "alpha\n");
        ASSERT_NE(task, nullptr);
        PlatTestLogClear();
    }
    void TearDown() override
    {
        while (SessGetCurFlist(sess))
            FlistDestroyWindows(SessPopFlist(sess));
        PlatTestAnswersClear();
        ViewTest::TearDown();
    }
    // The definitions as built, in the test's installation folder.
    void InstallDialogs()
    {
        const char *build = std::getenv("VE_BUILD_DIR");
        std::string from = build ? build : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
        std::filesystem::create_directories(instDir + "/Dialogs");
        for (const auto &e : std::filesystem::directory_iterator(from + "/Dialogs"))
            std::filesystem::copy_file(e.path(), instDir + "/Dialogs/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        VarStorePut(sess, "ZPATH.DIALOGS", (instDir + "/Dialogs").c_str());
    }
    void Settle()
    {
        for (int i = 0; i < 5; i++)
            PlatProcessEvents();
    }
    std::string Top()
    {
        ActivityRec *top = SessGetTopActivity(sess);
        return top ? std::string(top->kind) + ":" + top->name : "";
    }
    // How often the dialog was run (each run logs its answer).
    int DialogRuns()
    {
        int n = 0;
        for (std::string line : PlatTestLogLines()) {
            for (char &c : line)
                c = (char)std::toupper((unsigned char)c);
            if (line.rfind("FLISTOPENLYM\tDIALOG\t", 0) == 0)
                n++;
        }
        return n;
    }
    TaskRec *task = nullptr;
};

TEST_F(FlistFromDialogTest, F3OnTheListReturnsToTheEditTask)
{
    PlatTestAnswerPush("OK");
    PlatTestAnswerPush("CANCEL"); // only taken if the dialog came back
    SessPostCmd(sess, "DIALOG FLISTOPENLYM");
    Settle();
    ASSERT_EQ(Top(), "filelist:FLIST");
    FlistContext *fl = SessGetCurFlist(sess);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(DialogRuns(), 1);
    {
        const char *build = std::getenv("VE_BUILD_DIR");
        std::string dir = std::string(build ? build : "/tmp") + "/test-artifacts/display";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(PlatDialogSavePng(main, (dir + "/flist-from-dialog.png").c_str()));
    }
    PlatSetFocus(fl->wnd[FW_CMD]);
    // F3 destroys the list's windows while it is handled: the key-up queued
    // behind it reaches a field whose window is gone, and is dropped there.
    PlatTestQueueKeyEx(fl->wnd[FW_CMD], VK_F1 + 2, 0);
    Settle();
    EXPECT_EQ(SessGetCurFlist(sess), nullptr);
    EXPECT_EQ(Top(), "task:a.txt");
    EXPECT_EQ(SessGetCurTask(sess), task);
    EXPECT_EQ(DialogRuns(), 1) << "the dialog was shown again";
    EXPECT_TRUE(PlatTestAnswersPending()); // the CANCEL was never needed
}

} // namespace
