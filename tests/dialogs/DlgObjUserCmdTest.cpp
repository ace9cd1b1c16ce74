// The copyobj, renameobj, usercmd and usercmd2 dialogs run through the
// commands that open them (unattended OK and CANCEL, a picture each), and the
// object-file and user-command work behind them.
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TaskFixture.h"
#include "commands/Gpcmd.h"
#include "core/DsnVars.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgObj.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"
#include "DlgShowFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs each dialog command end to end against a session whose search path covers two temporary
// folders, one before two, then checks files, messages, session variables and the posted command.
// Tests preset dialog variables, queue an answer with PlatTestAnswerPush, and dispatch the
// command, so the dialog finishes without a user. The picture tests queue no answer: the dialog
// really opens and a timer photographs and closes it. Other tests skip the dialog and call the
// apply, rename or run function directly. The answer queue and the session variables are shared
// state, so the queue is cleared before and after each test.
class ObjDlgTest : public TaskFixture {
protected:
    // The base SetUp has to come first, because sess and tmpDir are used by the steps after it.
    // Both folders start empty, and a leftover answer can't reach the first dialog of a test.
    void SetUp() override
    {
        TaskFixture::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "ObjDlgMain");
        DlgShowInstallDialogs(sess, instDir);
        one = tmpDir + "/one";
        two = tmpDir + "/two";
        fs::create_directories(one);
        fs::create_directories(two);
        PlatTestAnswersClear();
    }
    // Takes things down in reverse: pending events are processed while the dialogs and the main
    // window still exist, then the dialog cache goes, then the window, and the base class last.
    // The session's pointers to the current dialog and the main window are set to null so that
    // nothing later in the teardown follows a stale one.
    void TearDown() override
    {
        PlatTestAnswersClear();
        PlatProcessEvents();
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess));
        SessSetCurDialog(sess, nullptr);
        SessSetMainWnd(sess, nullptr);
        PlatDestroyWindow(mainWnd);
        TaskFixture::TearDown();
    }
    // Null both when there is no cache entry 0 and when that entry has no dialog showing, so
    // callers must test the result before using its window.
    DlgDef *ShownDef() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }

    // Dispatches the command with no queued answer and saves a PNG of the dialog it opens. The
    // timers can only fire from an event loop, so they are started before GpcmdDispatch and do
    // their work while it is still running the dialog. The lambdas capture locals by reference,
    // which holds because both timers are destroyed on return.
    void RunAndPicture(const char *command, const std::string &picture)
    {
        bool saved = false;
        QTimer starter;
        starter.setSingleShot(true);
        QObject::connect(&starter, &QTimer::timeout, [&] {
            DlgDef *def = ShownDef();
            // With no window yet, saved stays false and the picture check at the end fails.
            if (!def || !def->window)
                return;
            std::string dir = DlgShowBuildDir() + "/test-artifacts/dialogs";
            fs::create_directories(dir);
            saved = PlatDialogSavePng(def->window, (dir + "/" + picture + ".png").c_str());
            // Closing the window instead of pressing OK leaves the files as they were, which the
            // picture tests check afterwards.
            PlatSendMessage(def->window, WM_CLOSE, 0, 0);
        });
        starter.start(0);
        // Ends a dialog still open after 5000 ms, so a failed close becomes a test failure and not
        // a hang. When the dispatch returns sooner, the guard is destroyed unfired.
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
    std::string Posted() { return SessGetPostedCmd(sess) ? SessGetPostedCmd(sess) : ""; }

    HWND mainWnd = nullptr;
    std::string one, two;
};

// ---- copyobj / renameobj ----

class CopyObjTest : public ObjDlgTest {
protected:
    // Only the second folder holds TXT.fp, so a copy placed in the first folder of the path would
    // be noticed.
    void SetUp() override
    {
        ObjDlgTest::SetUp();
        VarStorePut(sess, "ZPATH.FILEPROFILES", (one + ";" + two).c_str());
        WriteFile(two + "/TXT.fp", "Recfm=VARIABLE\n");
    }
    // Fills the variables of both dialogs, so one call serves either command. Names carry no
    // extension: TXT stands for TXT.fp.
    void Preset(const char *to)
    {
        VarStorePut(sess, "ZCOPYOBJ.TITLE", "Copy File Profile");
        VarStorePut(sess, "CopyObj.From", "TXT");
        VarStorePut(sess, "CopyObj.To", to);
        VarStorePut(sess, "ZRENAMEOBJ.TITLE", "Rename File Profile");
        VarStorePut(sess, "RenameObj.From", "TXT");
        VarStorePut(sess, "RenameObj.To", to);
    }
};

TEST_F(CopyObjTest, OkCopiesIntoTheFolderWhereTheSourceWasFound)
{
    Preset("NEW-1");
    // The activity count must be the same after the command as before it, on OK and on CANCEL
    // alike.
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG COPYOBJ");
    EXPECT_FALSE(Shown("DLG350")) << "COPYOBJ.dlg not found";
    EXPECT_EQ(ReadFile(two + "/NEW-1.fp"), "Recfm=VARIABLE\n");
    EXPECT_FALSE(fs::exists(one + "/NEW-1.fp"));
    EXPECT_EQ(ReadFile(two + "/TXT.fp"), "Recfm=VARIABLE\n");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CopyObjTest, CancelCopiesNothing)
{
    Preset("NEW-1");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COPYOBJ");
    EXPECT_FALSE(fs::exists(two + "/NEW-1.fp"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CopyObjTest, AnExistingTargetIsNeverOverwritten)
{
    WriteFile(two + "/OTHER.fp", "mine\n");
    Preset("OTHER");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG COPYOBJ");
    EXPECT_EQ(MsgText("DLGCOPYOBJ10"), "'OTHER' already exists, request ignored.");
    EXPECT_EQ(ReadFile(two + "/OTHER.fp"), "mine\n");
    EXPECT_EQ(ReadFile(two + "/TXT.fp"), "Recfm=VARIABLE\n");
}

// A refused name shows the message and posts the same dialog command again, which is how the
// dialog comes back. Each name breaks the rule with one character: a space, a dot or an
// underscore. NEW-1 in the copy test shows that a hyphen is accepted.
TEST_F(CopyObjTest, BadCharactersAreRefusedAndTheDialogComesBack)
{
    for (const char *bad : {"a b", "a.b", "a_b"}) {
        Preset(bad);
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, "DIALOG COPYOBJ");
        EXPECT_TRUE(Shown("DLGCOPYOBJ5")) << bad;
        EXPECT_EQ(Posted(), "DIALOG COPYOBJ");
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, "DIALOG RENAMEOBJ");
        EXPECT_TRUE(Shown("DLGRENOBJ5")) << bad;
        EXPECT_EQ(Posted(), "DIALOG RENAMEOBJ");
    }
    EXPECT_EQ(fs::directory_iterator(two)->path().filename(), "TXT.fp");
}

// The refused first rename must leave TXT.fp in place, since the second rename, to NEWNAME, uses
// it as its source.
TEST_F(CopyObjTest, RenameMovesWithinTheFolderAndNeverReplaces)
{
    WriteFile(two + "/OTHER.fp", "mine\n");
    Preset("OTHER");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG RENAMEOBJ");
    EXPECT_TRUE(Shown("DLGRENOBJ10"));
    EXPECT_EQ(ReadFile(two + "/OTHER.fp"), "mine\n");
    Preset("NEWNAME");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG RENAMEOBJ");
    EXPECT_EQ(ReadFile(two + "/NEWNAME.fp"), "Recfm=VARIABLE\n");
    EXPECT_FALSE(fs::exists(two + "/TXT.fp"));
}

// Calls the rename directly with another extension and path variable, showing that both come from
// the caller and are not fixed to file profiles.
TEST_F(CopyObjTest, AMissingSourceIsReported)
{
    VarStorePut(sess, "ZPATH.PROJECTS", one.c_str());
    ObjFileRename(sess, "NOPE", "X", "dld", "ZPATH.PROJECTS");
    EXPECT_EQ(MsgText("DLGRENOBJ20"), "'NOPE' not found.");
}

TEST_F(CopyObjTest, Pictures)
{
    Preset("NEW-1");
    RunAndPicture("DIALOG COPYOBJ", "COPYOBJ");
    RunAndPicture("DIALOG RENAMEOBJ", "RENAMEOBJ");
    EXPECT_FALSE(fs::exists(two + "/NEW-1.fp"));
}

// ---- user commands ----

class UserCmdTest : public ObjDlgTest {
protected:
    void SetUp() override
    {
        ObjDlgTest::SetUp();
        VarStorePut(sess, "ZPATH.USERCOMMANDS", (one + ";" + two).c_str());
    }
    // Sets all seven variables of the dialog; the last four are the same for every test, so
    // callers vary just the name, description and command.
    void Preset2(const char *name, const char *description, const char *command)
    {
        const char *const vars[][2] = {{"UserCmd2.Name", name},       {"UserCmd2.Description", description},
                                       {"UserCmd2.Command", command}, {"UserCmd2.Mode", "Macro"},
                                       {"UserCmd2.Interpret", "TRUE"}, {"UserCmd2.Stop", "FALSE"},
                                       {"UserCmd2.Batch", "FALSE"}};
        for (const auto &v : vars)
            VarStorePut(sess, v[0], v[1]);
    }
};

// Only the name is put in capitals, both in the file name and on the Name line. The description
// keeps its case, and &ZDSNNAME is stored unexpanded, to be replaced when the command runs.
TEST_F(UserCmdTest, Usercmd2OkWritesTheSevenLinesInCapitalsToTheFirstFolder)
{
    Preset2("save-all", "Save every file", "SAVEALL &ZDSNNAME");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG USERCMD2");
    EXPECT_FALSE(Shown("DLG350")) << "USERCMD2.dlg not found";
    EXPECT_EQ(ReadFile(one + "/SAVE-ALL.ucmd"),
              "Name=SAVE-ALL\nDescription=Save every file\nCommand=SAVEALL &ZDSNNAME\nMode=Macro\n"
              "Interpret=TRUE\nStop=FALSE\nBatch=FALSE\n");
}

TEST_F(UserCmdTest, Usercmd2CancelWritesNothing)
{
    Preset2("X", "d", "c");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG USERCMD2");
    EXPECT_FALSE(fs::exists(one + "/X.ucmd"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// The first two cases share the bad name "my cmd": with an empty description the description
// message wins, and once that is filled the name's space is reported. ABCDEFGHIJK, at 11
// characters, is too long. After each refusal the typed name must still be whole in its variable,
// ready for the reopened dialog.
TEST_F(UserCmdTest, Usercmd2ChecksInOrderAndNeverCuts)
{
    struct Case {
        const char *name, *description, *command, *id;
    };
    // Must outlive the cases array, which keeps pointers into it.
    const std::string longText(200, 'x');
    const Case cases[] = {
        {"my cmd", "", "c", "DLGUSERCMD25"},          {"my cmd", "d", "c", "DLGUSERCMD15"},
        {"ABCDEFGHIJK", "d", "c", "DLGUSERCMD20"},    {"OK", longText.c_str(), "c", "DLGUSERCMD30"},
        {"OK", "d", longText.c_str(), "DLGUSERCMD30"},
    };
    for (const Case &c : cases) {
        Preset2(c.name, c.description, c.command);
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, "DIALOG USERCMD2");
        EXPECT_TRUE(Shown(c.id)) << c.id;
        EXPECT_EQ(Posted(), "DIALOG USERCMD2");
        EXPECT_EQ(Get("UserCmd2.Name"), c.name);
    }
    EXPECT_TRUE(fs::is_empty(one));
}

// Five rows: two folder rows, SAVEALL from the first folder, then BARE and LONGERNAME12X from the
// second, whose own SAVEALL is dropped. Names come from the file name, not the Name line, which
// says X for LONGERNAME12X. They are padded to 12 columns, so SAVEALL gets five spaces, while the
// 13-character name is neither cut nor spaced from its description.
TEST_F(UserCmdTest, TheListHasAFolderRowEachAndTheFirstFolderWins)
{
    WriteFile(one + "/SAVEALL.ucmd", "Name=SAVEALL\nDescription=first\n");
    WriteFile(two + "/SAVEALL.ucmd", "Name=SAVEALL\nDescription=second\n");
    WriteFile(two + "/LONGERNAME12X.ucmd", "Name=X\nDescription=long\n");
    WriteFile(two + "/BARE.ucmd", "Name=BARE\n");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "USERCMD");
    EXPECT_FALSE(Shown("DLG350")) << "USERCMD.dlg not found";
    EXPECT_EQ(Get("UserCmd.LIST.0"), "5");
    EXPECT_EQ(Get("UserCmd.LIST.1"), "<In: " + one + ">");
    EXPECT_EQ(Get("UserCmd.LIST.2"), "SAVEALL     first");
    EXPECT_EQ(Get("UserCmd.LIST.3"), "<In: " + two + ">");
    EXPECT_EQ(Get("UserCmd.LIST.4"), "BARE");
    EXPECT_EQ(Get("UserCmd.LIST.5"), "LONGERNAME12Xlong");
}

// List.Reply.0 holds the number of chosen rows and List.Reply.1 the text of the first. A folder
// row can be selected like a command row, so it has to be refused by its content.
TEST_F(UserCmdTest, ApplyNeedsARowAndRefusesAFolderRow)
{
    VarStorePut(sess, "UserCmd.Popup.Reply", "");
    VarStorePut(sess, "UserCmd.BtnPushed", "Edit");
    VarStorePut(sess, "UserCmd.List.Reply.0", "0");
    DlgUserCmdApply(sess);
    EXPECT_TRUE(Shown("DLGUSERCMD10"));
    VarStorePut(sess, "UserCmd.List.Reply.0", "1");
    VarStorePut(sess, "UserCmd.List.Reply.1", ("<In: " + one + ">").c_str());
    DlgUserCmdApply(sess);
    EXPECT_TRUE(Shown("DLGUSERCMD5"));
    EXPECT_EQ(Posted(), "DIALOG USERCMD");
}

TEST_F(UserCmdTest, DeleteRemovesTheFirstFoundAndEditPresetsUsercmd2)
{
    WriteFile(one + "/TWICE.ucmd", "Name=TWICE\nDescription=a\nCommand=c1\nMode=Macro\n");
    WriteFile(two + "/TWICE.ucmd", "Name=TWICE\nDescription=b\nCommand=c2\nMode=External\n");
    VarStorePut(sess, "UserCmd.Popup.Reply", "Delete");
    VarStorePut(sess, "UserCmd.List.Reply.0", "1");
    VarStorePut(sess, "UserCmd.List.Reply.1", "TWICE       a");
    DlgUserCmdApply(sess);
    EXPECT_FALSE(fs::exists(one + "/TWICE.ucmd"));
    EXPECT_TRUE(fs::exists(two + "/TWICE.ucmd"));
    // The chosen row is still "TWICE       a", but the first folder's file is gone. Getting b, c2
    // and External proves that the values are read from the file found now and not from the row
    // text.
    VarStorePut(sess, "UserCmd.Popup.Reply", "Edit");
    DlgUserCmdApply(sess);
    EXPECT_EQ(Get("UserCmd2.Name"), "TWICE");
    EXPECT_EQ(Get("UserCmd2.Description"), "b");
    EXPECT_EQ(Get("UserCmd2.Command"), "c2");
    EXPECT_EQ(Get("UserCmd2.Mode"), "External");
    EXPECT_EQ(Posted(), "DIALOG USERCMD2");
}

// The lower-case name finds MYCMD.ucmd. UserCmdRun returns 0 once the command was found and run,
// even though BACKUP itself refused; -1 means no such user command.
TEST_F(UserCmdTest, AMacroCommandRunsAsAGeneralCommandWithTheFileVariables)
{
    // BACKUP refuses the mode it is given: the message shows the command ran with the file's base name.
    WriteFile(one + "/MYCMD.ucmd", "Name=MYCMD\nDescription=d\nCommand=BACKUP &ZDSNBASE\nMode=Macro\n"
                                   "Interpret=TRUE\nStop=FALSE\nBatch=FALSE\n");
    // Makes &ZDSNBASE expand to "bogus", which is the mode BACKUP then refuses. The file itself is
    // never created.
    DsnVarsSet(sess, (one + "/bogus.txt").c_str());
    int32_t depth = SessGetActivityCount(sess);
    EXPECT_EQ(UserCmdRun(sess, "mycmd"), 0);
    EXPECT_TRUE(Shown("GPCMD10"));
    EXPECT_EQ(UserCmdRun(sess, "NOSUCH"), -1);
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// The file name holds a semicolon and a space. Pasted in as plain text it would end the cat
// command early and run touch, leaving a file named pwned in the folder made current by cd.
// Reading "x" back shows that the name arrived as one argument.
TEST_F(UserCmdTest, AnExternalCommandGetsTheFileNameAsAShellParameter)
{
    const std::string hostile = one + "/a;touch pwned";
    WriteFile(hostile, "x\n");
    DsnVarsSet(sess, hostile.c_str());
    UserCmdExec(sess, ("cd '" + one + "' && cat &ZDSNNAME > seen").c_str(), "External", "TRUE", "FALSE", "FALSE");
    EXPECT_FALSE(fs::exists(one + "/pwned"));
    EXPECT_EQ(ReadFile(one + "/seen"), "x\n");
    // Inside "...$(...)..." the shell starts a new context: the name still arrives whole and runs nothing.
    UserCmdExec(sess, ("cd '" + one + "' && echo \"got $(cat &ZDSNNAME)\" > seen").c_str(), "External", "TRUE",
                "FALSE", "FALSE");
    EXPECT_FALSE(fs::exists(one + "/pwned"));
    // $(...) drops the newline that ends the file and echo adds one, hence a single line.
    EXPECT_EQ(ReadFile(one + "/seen"), "got x\n");
}

// The dialog is preset with the name of an existing file of two lines. Had closing it saved
// anything, the file would now hold seven.
TEST_F(UserCmdTest, Pictures)
{
    WriteFile(one + "/SAVEALL.ucmd", "Name=SAVEALL\nDescription=Save every file\n");
    RunAndPicture("USERCMD", "USERCMD");
    Preset2("SAVEALL", "Save every file", "SAVEALL");
    RunAndPicture("DIALOG USERCMD2", "USERCMD2");
    EXPECT_EQ(ReadFile(one + "/SAVEALL.ucmd"), "Name=SAVEALL\nDescription=Save every file\n");
}

} // namespace
