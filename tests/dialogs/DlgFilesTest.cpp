// The installed dialog definitions, run through the commands that open them:
// unattended OK and CANCEL, and a picture of each dialog as a person sees it.
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TaskFixture.h"
#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

namespace fs = std::filesystem;

namespace {

intptr_t QuietMainProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

class DlgFilesTest : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        PlatRegisterClass("DlgFilesMain", QuietMainProc, 2);
        mainWnd = PlatCreateWindow("DlgFilesMain", "main", 0, 0, 0, 800, 600, nullptr, 0);
        SessSetMainWnd(sess, mainWnd);
        // The definitions as installed, not copies written by the test.
        const char *src = std::getenv("VE_SOURCE_DIR");
        ASSERT_NE(src, nullptr);
        fs::create_directories(instDir + "/Dialogs");
        for (const auto &e : fs::directory_iterator(std::string(src) + "/resources/Dialogs"))
            fs::copy_file(e.path(), instDir + "/Dialogs/" + e.path().filename().string(),
                          fs::copy_options::overwrite_existing);
        VarStorePut(sess, "ZPATH.DIALOGS", (instDir + "/Dialogs").c_str());
        PlatTestAnswersClear();
    }
    void TearDown() override
    {
        PlatTestAnswersClear();
        PlatProcessEvents();
        if (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess));
        SessSetCurDialog(sess, nullptr);
        SessSetMainWnd(sess, nullptr);
        PlatDestroyWindow(mainWnd);
        TaskFixture::TearDown();
    }

    DlgDef *ShownDef() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }

    // Runs the command with the dialog really shown: once it is on screen its
    // picture goes to test-artifacts/dialogs/<picture>.png and it is closed.
    void RunAndPicture(const char *command, const std::string &picture)
    {
        bool saved = false;
        QTimer starter;
        starter.setSingleShot(true);
        QObject::connect(&starter, &QTimer::timeout, [&] {
            DlgDef *def = ShownDef();
            if (!def || !def->window)
                return;
            const char *build = std::getenv("VE_BUILD_DIR");
            std::string dir = std::string(build ? build : tmpDir.c_str()) + "/test-artifacts/dialogs";
            fs::create_directories(dir);
            saved = PlatDialogSavePng(def->window, (dir + "/" + picture + ".png").c_str());
            PlatSendMessage(def->window, WM_CLOSE, 0, 0);
        });
        starter.start(0);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << command << " left its dialog open";
            if (ShownDef() && ShownDef()->window)
                PlatEndDialog(ShownDef()->window, 0);
        });
        guard.start(5000);
        GpcmdDispatch(sess, command);
        EXPECT_TRUE(saved) << picture;
    }

    std::string Get(const char *var) { return VarStoreGet(sess, var); }

    HWND mainWnd = nullptr;
};

// ---- compare ----

class CompareDlgFileTest : public DlgFilesTest {
protected:
    void SetUp() override
    {
        DlgFilesTest::SetUp();
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        fs::create_directories(tmpDir + "/temp");
        VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/temp").c_str());
        oldFile = WriteFile(Data("old.txt"), "a\nb\n");
        newFile = WriteFile(Data("new.txt"), "a\nc\n");
        const char *const vars[][2] = {
            {"ZCOMP.SPEC.OLD", oldFile.c_str()}, {"ZCOMP.SPEC.NEW", newFile.c_str()},
            {"ZCOMP.MAXRECLEN", "255"},          {"ZCOMP.COL.START", "1"},
            {"ZCOMP.COL.END", "255"},            {"ZCOMP.MODE", "Quick"},
            {"ZCOMP.TERMINATORS", "TRUE"},       {"ZCOMP.EBCDIC", "FALSE"},
            {"ZCOMP.IGNORE.WHITESPACE", "TRUE"}, {"ZCOMP.IGNORE.EMPTYLINES", "FALSE"},
            {"ZCOMP.IGNORE.CASE", "TRUE"},
        };
        for (const auto &v : vars)
            VarStorePut(sess, v[0], v[1]);
    }
    std::string oldFile, newFile;
};

TEST_F(CompareDlgFileTest, OkComparesThePresetFilesAndEndsTheDialog)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_FALSE(Shown("DLG350")) << "COMPARE.dlg not found";
    EXPECT_EQ(Get("COMPARE.BTNPUSHED"), "OK");
    EXPECT_EQ(Get("COMPARE.SPECOLD"), oldFile);
    EXPECT_EQ(Get("COMPARE.COLEND"), "255");
    EXPECT_EQ(Get("COMPARE.MODE"), "Quick");
    EXPECT_EQ(Get("COMPARE.EBCDIC"), "FALSE");
    EXPECT_EQ(Get("COMPARE.TERMINATORS"), "TRUE");
    EXPECT_TRUE(Shown("FILECOMP25")) << "the quick compare ran";
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "FALSE"); // Quick clears the ignore options
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CompareDlgFileTest, CancelEndsTheDialogAndKeepsTheSettings)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_FALSE(Shown("DLG350")) << "COMPARE.dlg not found";
    EXPECT_FALSE(Shown("FILECOMP25"));
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "TRUE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CompareDlgFileTest, TheOldFileButtonWithACancelledPickEmptiesTheOldFileAndShowsTheDialogAgain)
{
    PlatTestAnswerPush("Old ... Old");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_EQ(Get("COMPARE.BTNPUSHED"), "Old ... Old");
    EXPECT_EQ(Get("ZCOMP.SPEC.OLD"), "");
    EXPECT_EQ(Get("ZCOMP.SPEC.NEW"), newFile);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPARE");
}

TEST_F(CompareDlgFileTest, Picture)
{
    RunAndPicture("DIALOG COMPARE", "compare");
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "TRUE");
}

} // namespace
