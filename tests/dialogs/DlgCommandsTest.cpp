// The small command dialogs, each run through the command that opens it
// (unattended OK and CANCEL and a picture) and their apply steps case by case.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "commands/Epcmd.h"
#include "core/Alias.h"
#include "core/CmdHist.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Profile.h"
#include "dialogs/DlgCommands.h"

namespace fs = std::filesystem;

namespace {

// Tests reach a dialog in two ways. A dispatched command runs opener, dialog and apply step, fed
// by answers queued beforehand with PlatTestAnswerPush. Apply skips the display, so the test
// itself must put the variables that the dialog would have filled.
class DlgCommandsTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        // Profile T must be stored before ZPROFILE names it for the files the tests open.
        Profile("T", kDlgProfV80);
        VarStorePut(sess, "ZPROFILE", "T");
    }
    // Runs the apply step as DlgRun leaves it: the dialog's activity on top.
    void Apply(const char *dialog, void (*apply)(SessionRec *))
    {
        // The apply step takes this activity off again: tests that note the depth before Apply
        // find the same depth after it. Without the push it would drop whatever the test has on
        // top, such as the open task.
        SessPushActivity(sess, "dialog", dialog);
        apply(sess);
    }
    // Message ids in the order shown. Comparing the whole vector proves that the expected message
    // came exactly once and that no other came with it.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
};

// ---- execmacro ----

TEST_F(DlgCommandsTest, ExecMacroOkRunsTheCommandAndStaysBelowIt)
{
    Put("ExecMacro.Command", "DIALOG COMPDIR");
    // With the file type empty the COMPDIR dialog falls back to "*.*". That value in
    // CompDir.FileType is the trace by which this test knows that the command ran.
    Put("ZCOMPDIR.FILETYPE", "");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    PlatTestAnswerPush("CANCEL"); // the dialog the command opens
    GpcmdDispatch(sess, "DIALOG EXECMACRO");
    EXPECT_FALSE(Shown("DLG350")) << "EXECMACRO.dlg not found";
    EXPECT_EQ(Get("CompDir.FileType"), "*.*") << "the command ran";
    // One more than before: COMPDIR was cancelled and is gone, while EXECMACRO stays on the stack
    // below whatever its command opens.
    ASSERT_EQ(SessGetActivityCount(sess), depth + 1);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "EXECMACRO");
}

TEST_F(DlgCommandsTest, ExecMacroCancelRunsNothing)
{
    Put("ExecMacro.Command", "DIALOG COMPDIR");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG EXECMACRO");
    EXPECT_FALSE(Shown("DLG350")) << "EXECMACRO.dlg not found";
    // COMPDIR would have set this to "*.*", so an empty value means its opener was never reached.
    EXPECT_EQ(Get("CompDir.FileType"), "");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgCommandsTest, ExecMacroWithATaskOpenRefusesAndAnEmptyCommandJustEnds)
{
    // The open task is what causes the refusal. It lies under the file list here, so the check
    // cannot look at the top activity alone.
    ASSERT_NE(Open("f.txt", "a\n"), nullptr);
    SessPushActivity(sess, "filelist", "LIST"); // a file list on top does not matter
    int32_t depth = SessGetActivityCount(sess);
    Put("ExecMacro.Command", "DIALOG COMPDIR");
    Apply("EXECMACRO", DlgExecMacroApply);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGEXECMACRO5"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // The task is still open, yet no message comes: an empty command ends the dialog before an
    // open task can matter.
    Put("ExecMacro.Command", "");
    ClearMessages();
    Apply("EXECMACRO", DlgExecMacroApply);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Takes off the file list that this test pushed itself; both Apply calls removed only their
    // own activity.
    SessDropActivity(sess);
}

TEST_F(DlgCommandsTest, ExecMacroPicture)
{
    Put("ExecMacro.Command", "FILEHEAD");
    RunAndPicture("DIALOG EXECMACRO", "EXECMACRO");
    EXPECT_EQ(shownTitle, "Execute Command or Macro");
}

// ---- FileOpen ----

TEST_F(DlgCommandsTest, FileOpenOkEditsTheNamedFileByItsFullCommandName)
{
    WriteFile(Data("f.txt"), "abc\n");
    Put("ZDSNPATH", dataDir);
    // The leading blanks are trimmed and the trimmed name is stored back, as the check of
    // FileOpen.Name below shows. The empty Browse value likewise becomes FALSE.
    Put("FileOpen.Name", "  f.txt");
    Put("FileOpen.Browse", "");
    // A user's alias may make E mean END: the dialog does not rely on it.
    AliasAdd(sess, SessGetAliasCmdList(sess), "E END");
    // Both letters are aliased, so a short command for either edit or browse would end something
    // instead of opening the file.
    AliasAdd(sess, SessGetAliasCmdList(sess), "B END");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG FILEOPEN");
    EXPECT_FALSE(Shown("DLG350")) << "FILEOPEN.dlg not found";
    // FileOpen.Path was never put by the test; the opener fills it from ZDSNPATH.
    EXPECT_EQ(Get("FileOpen.Path"), dataDir);
    EXPECT_EQ(Get("FileOpen.Browse"), "FALSE");
    EXPECT_EQ(Get("FileOpen.Name"), "f.txt");
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(std::string(TaskGetPath(task)), Data("f.txt"));
    EXPECT_FALSE(TaskIsBrowse(task));
    // The dialog's activity stays below the task.
    EXPECT_EQ(SessGetActivityCount(sess), depth + 2);
}

TEST_F(DlgCommandsTest, FileOpenBrowseAndCancel)
{
    WriteFile(Data("f.txt"), "abc\n");
    // The path ends in a slash this time. The task's path must still equal Data("f.txt"), so the
    // join may not produce a second slash.
    Put("ZDSNPATH", dataDir + "/");
    Put("FileOpen.Name", "f.txt");
    Put("FileOpen.Browse", "TRUE");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG FILEOPEN");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    // Cancel leaves the variables as they were, which lets the second run below open the same file
    // in browse without setting anything again.
    EXPECT_EQ(Get("FileOpen.Browse"), "TRUE");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG FILEOPEN");
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    EXPECT_TRUE(TaskIsBrowse(SessGetCurTask(sess)));
    EXPECT_EQ(std::string(TaskGetPath(SessGetCurTask(sess))), Data("f.txt"));
}

TEST_F(DlgCommandsTest, FileOpenRefusals)
{
    struct Case {
        const char *path, *name, *id;
    };
    // One case for a missing path, one for a name of blanks only, which counts as empty after
    // trimming, and one for each wildcard character, * and ?.
    const Case cases[] = {
        {"", "f.txt", "DLGFILEOPEN15"},
        {"/tmp", "   ", "DLGFILEOPEN10"},
        {"/tmp", "*.txt", "DLGFILEOPEN5"},
        {"/tmp", "a?.txt", "DLGFILEOPEN5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ClearMessages();
        // Apply bypasses the opener that would copy ZDSNPATH here, so the path is put directly.
        Put("FileOpen.Path", c.path);
        Put("FileOpen.Name", c.name);
        int32_t depth = SessGetActivityCount(sess);
        Apply("FILEOPEN", DlgFileOpenApply);
        EXPECT_EQ(Ids(), std::vector<std::string>{c.id});
        // A refusal does not reopen the dialog on the spot. It drops the dialog's activity and
        // posts the opening command, so the user gets another try when the posted command runs.
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FILEOPEN");
        EXPECT_EQ(SessGetActivityCount(sess), depth);
    }
}

TEST_F(DlgCommandsTest, FileOpenPicture)
{
    Put("ZDSNPATH", dataDir);
    Put("FileOpen.Name", "f.txt");
    RunAndPicture("DIALOG FILEOPEN", "FILEOPEN");
    EXPECT_EQ(shownTitle, "Open File");
}

// ---- Hexin ----

class HexinTest : public DlgCommandsTest {
protected:
    TaskRec *OpenEmptyLine()
    {
        // Tab handling is off and the record length is variable up to 255, which leaves room for
        // the longest repeat of 99 and lets Line1 compare exact text without padding.
        Profile("H", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        TaskRec *task = Open("h.txt", "\n", "H");
        // A fatal assertion cannot be used in a function that returns a value, so a failed open is
        // passed on as null and the caller asserts it.
        if (task) {
            TaskSetCursorRow(task, 2); // on the data line, in its first column
            TaskSetCursorCol(task, TaskScreenColFromDataCol(task, 1));
        }
        return task;
    }
    std::string Line1(TaskRec *task)
    {
        // A missing line gives the same empty string as an empty one. The text is built from the
        // stored length, so the comparison covers the bytes of the whole line.
        LineRec *l = TextLine(task, 1);
        return l ? std::string(LineGetText(l), LineGetLength(l)) : "";
    }
};

TEST_F(HexinTest, EveryButtonTypesItsByte)
{
    TaskRec *task = OpenEmptyLine();
    ASSERT_NE(task, nullptr);
    int32_t depth = SessGetActivityCount(sess);
    // 128 buttons, one for each byte from 0x80 to 0xFF. The queued answer is the button's caption,
    // which is the single byte that it types.
    for (int code = 0x80; code <= 0xFF; ++code) {
        const std::string caption(1, static_cast<char>(code));
        // Typing moves the cursor on, so it goes back to the first column each round. The check
        // below can then look at the first byte alone, whatever earlier rounds left behind it.
        TaskSetCursorCol(task, TaskScreenColFromDataCol(task, 1));
        PlatTestAnswerPush(caption.c_str());
        GpcmdDispatch(sess, "DIALOG HEXIN");
        // ASSERT stops at the first failing code, since one broken button would otherwise be
        // followed by a long run of similar failures.
        ASSERT_EQ(Get("Hexin.BtnPushed"), caption) << code;
        ASSERT_EQ(Line1(task).substr(0, 1), caption) << code;
        ASSERT_EQ(SessGetActivityCount(sess), depth) << code;
    }
    EXPECT_FALSE(Shown("DLG350")) << "HEXIN.dlg not found";
    // No test step set the count, so this is the opener's preset, and the 128 runs have not
    // changed it.
    EXPECT_EQ(Get("Hexin.Times"), "1");
}

TEST_F(HexinTest, OkWithoutACharacterAndCancelTypeNothing)
{
    TaskRec *task = OpenEmptyLine();
    ASSERT_NE(task, nullptr);
    int32_t depth = SessGetActivityCount(sess);
    // OK is not a character button, so it ends the dialog with nothing to type, just like CANCEL.
    for (const char *answer : {"OK", "CANCEL"}) {
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG HEXIN");
        EXPECT_EQ(Line1(task), "") << answer;
        EXPECT_EQ(SessGetActivityCount(sess), depth) << answer;
    }
}

TEST_F(HexinTest, RepeatCounts)
{
    TaskRec *task = OpenEmptyLine();
    ASSERT_NE(task, nullptr);
    Put("Hexin.BtnPushed", "\xC7");
    // The count must be a number from 1 to 99: 0 and 100 lie just outside the range, and "ab" and
    // the empty string are not numbers.
    for (const char *bad : {"0", "100", "ab", ""}) {
        SCOPED_TRACE(bad);
        ClearMessages();
        Put("Hexin.Times", bad);
        Apply("HEXIN", DlgHexinApply);
        EXPECT_EQ(Ids(), std::vector<std::string>{"DLGHEXIN10"});
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG HEXIN");
    }
    // The refused counts typed nothing, so the line is still empty and exactly three bytes are
    // expected.
    Put("Hexin.Times", "3");
    Apply("HEXIN", DlgHexinApply);
    EXPECT_EQ(Line1(task), "\xC7\xC7\xC7");
    // 99 of them are typed whole.
    SessSetScreenCols(sess, 200);
    // Back to the first column, so the 99 bytes overtype the three already there. The line ends up
    // 99 long and not 102.
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, 1));
    Put("Hexin.Times", "99");
    Apply("HEXIN", DlgHexinApply);
    EXPECT_EQ(Line1(task), std::string(99, '\xC7'));
}

TEST_F(HexinTest, TerminalEditFontRefuses)
{
    // The refusal depends on the font name at the start of the value. It comes before the dialog
    // is shown, so no answer is queued for it.
    Put("ZFONT.EDIT", "Terminal,10,NORMAL");
    int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "DIALOG HEXIN");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGHEXIN5"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(HexinTest, Picture)
{
    // A font other than Terminal, because the opener would refuse and there would be nothing to
    // picture.
    Put("ZFONT.EDIT", "DejaVu Sans Mono,12,NORMAL");
    RunAndPicture("DIALOG HEXIN", "HEXIN");
    EXPECT_EQ(shownTitle, "Insert Character");
}

// ---- import ----

TEST_F(DlgCommandsTest, ImportAloneWithOkImportsTheChosenFile)
{
    TaskRec *task = Open("t.txt", "one\n");
    ASSERT_NE(task, nullptr);
    TaskSetCursorRow(task, 2);
    const std::string from = WriteFile(Data("from.txt"), "l1\nl2\nl3\nl4\n");
    Put("ZIMPORT.FILESPEC", from);
    PlatTestAnswerPush("OK");
    // Switched on before the dispatch, so that it already holds while the dialog is up.
    DlgShowMainRunsCommands() = true;
    EpcmdDispatch(sess, "IMPORT");
    EXPECT_FALSE(Shown("DLG350")) << "IMPORT.dlg not found";
    EXPECT_EQ(Get("ZIMPORTPARMS"), "\"" + from + "\"");
    // The one line of the task plus the four imported ones.
    EXPECT_EQ(Lines(task).size(), 5u);
    EXPECT_TRUE(SessTopIs(sess, "task"));
}

TEST_F(DlgCommandsTest, ImportAloneCancelledImportsNothing)
{
    TaskRec *task = Open("t.txt", "one\n");
    ASSERT_NE(task, nullptr);
    TaskSetCursorRow(task, 2);
    Put("ZIMPORT.FILESPEC", WriteFile(Data("from.txt"), "l1\n"));
    // The old value makes the check below mean something: a cancelled dialog must empty the
    // parameters, or a later import could pick up those of an earlier one.
    Put("ZIMPORTPARMS", "stale");
    PlatTestAnswerPush("CANCEL");
    DlgShowMainRunsCommands() = true;
    EpcmdDispatch(sess, "IMPORT");
    EXPECT_EQ(Get("ZIMPORTPARMS"), "");
    EXPECT_EQ(Lines(task).size(), 1u);
    EXPECT_TRUE(SessTopIs(sess, "task"));
}

TEST_F(DlgCommandsTest, ImportParameters)
{
    struct Case {
        const char *spec, *from, *to, *notes, *parms;
    };
    // A spec without quotes gets double quotes, and one already in single or double quotes is kept
    // as it is. A first line may stand alone, but a last line without a first is dropped: "" and
    // "9" give no numbers at all. ASNOTES comes last.
    const Case cases[] = {
        {"/a.txt", "3", "9", "TRUE", "\"/a.txt\" 3 9 ASNOTES"},
        {"/a.txt", "", "9", "TRUE", "\"/a.txt\" ASNOTES"},
        {"/a.txt", "3", "", "FALSE", "\"/a.txt\" 3"},
        {"'/a b.txt'", "", "", "FALSE", "'/a b.txt'"},
        {"\"/a.txt\"", "1", "2", "FALSE", "\"/a.txt\" 1 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parms);
        Put("ZIMPORT.FILESPEC", c.spec);
        Put("Import.FromLineNumber", c.from);
        Put("Import.ToLineNumber", c.to);
        Put("Import.AsNotes", c.notes);
        // The apply step tells OK from the "..." button by this variable, so it has to be put
        // along with the fields.
        Put("Import.BtnPushed", "OK");
        int32_t depth = SessGetActivityCount(sess);
        Apply("IMPORT", DlgImportApply);
        EXPECT_EQ(Get("ZIMPORTPARMS"), c.parms);
        EXPECT_EQ(SessGetActivityCount(sess), depth);
    }
}

TEST_F(DlgCommandsTest, ImportWithoutAFileOrAfterTheChooserOpensTheDialogAgain)
{
    Put("ZIMPORT.FILESPEC", "");
    Put("Import.BtnPushed", "OK");
    int32_t depth = SessGetActivityCount(sess);
    // Unlike the dialogs that post their command, this apply step runs the dialog again itself.
    // Its answer must therefore be queued before Apply is called.
    PlatTestAnswerPush("CANCEL"); // the dialog shown again
    Apply("IMPORT", DlgImportApply);
    EXPECT_EQ(Get("Import.AsNotes"), "FALSE") << "opened again with the opener's presets";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // "..." with the chooser giving nothing keeps the file spec; a chosen file is kept.
    Put("ZIMPORT.FILESPEC", "/x/y.txt");
    Put("Import.BtnPushed", "...");
    PlatTestAnswerPush("CANCEL"); // the file chooser
    PlatTestAnswerPush("CANCEL"); // the dialog shown again
    Apply("IMPORT", DlgImportApply);
    EXPECT_EQ(Get("ZIMPORT.FILESPEC"), "/x/y.txt");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    Put("Import.BtnPushed", "...");
    // The chooser's answer is the chosen path itself. The queue is used in order, so it must come
    // before the answer for the dialog.
    PlatTestAnswerPush(Data("chosen.txt").c_str());
    PlatTestAnswerPush("CANCEL");
    Apply("IMPORT", DlgImportApply);
    // The dialog shown again was cancelled, yet the chosen file remains in the spec.
    EXPECT_EQ(Get("ZIMPORT.FILESPEC"), Data("chosen.txt"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgCommandsTest, ImportPicture)
{
    Put("ZIMPORT.FILESPEC", "/home/user/notes.txt");
    RunAndPicture("DIALOG IMPORT", "IMPORT");
    EXPECT_EQ(shownTitle, "Import");
}

// ---- rpcmd ----

class RpcmdTest : public DlgCommandsTest {
protected:
    // The history file is written after the base setup and before any dialog opens, because
    // opening RPCMD is what reads it. The directory may not exist yet, so it is created first.
    void SetUp() override
    {
        DlgCommandsTest::SetUp();
        char dir[USER_DIR_BUF];
        SessUserDir(sess, dir, "System");
        fs::create_directories(dir);
        history = std::string(dir) + "/LYMPcmdHistory.txt";
        WriteFile(history, "FIND abc\nTOP\nCHANGE 'a' 'b'\n");
    }
    // Puts the variables a user's choice would leave: entry .0 holds the number of selected rows,
    // .1 the text of the first, and the popup reply the action. An empty action means retrieve.
    void Select(const char *command, const char *action)
    {
        Put("RPCMD.PCMDLIST.REPLY.0", "1");
        Put("RPCMD.PCMDLIST.REPLY.1", command);
        Put("RPCMD.POPUP.REPLY", action);
    }
    std::string history;
};

TEST_F(RpcmdTest, OkWithoutASelectionShowsTheListAgain)
{
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "RPCMD");
    EXPECT_FALSE(Shown("DLG350")) << "RPCMD.dlg not found";
    EXPECT_EQ(Get("RPCMD.PCMDLIST.1"), "FIND abc");
    EXPECT_EQ(Get("RPCMD.PCMDLIST.3"), "CHANGE 'a' 'b'");
    // The list has a fixed 32 rows, although the history holds only three commands. The entries
    // fill it from the top in file order.
    EXPECT_EQ(Get("RPCMD.PCMDLIST.0"), "32");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGRECENT5"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RPCMD");
}

TEST_F(RpcmdTest, CancelEndsTheList)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG RPCMD");
    EXPECT_FALSE(Shown("DLG350")) << "RPCMD.dlg not found";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// Removing an entry saves the history, so the list shown again lacks it.
TEST_F(RpcmdTest, RemoveTakesTheEntryOutForGood)
{
    // Apply does not go through the opener, so the history must be loaded by hand or there would
    // be no TOP entry to remove.
    CmdHistLoad(sess);
    Select("TOP", "X remove");
    Apply("RPCMD", DlgRpcmdApply);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RPCMD");
    PlatTestAnswerPush("CANCEL");
    // Opening the dialog again rebuilds the list, and CHANGE moves up into the place that TOP had.
    GpcmdDispatch(sess, "DIALOG RPCMD");
    EXPECT_EQ(Get("RPCMD.PCMDLIST.1"), "FIND abc");
    EXPECT_EQ(Get("RPCMD.PCMDLIST.2"), "CHANGE 'a' 'b'");
    // A search limited to position 0 tests how the file begins, so anything that follows the two
    // remaining commands does not matter.
    EXPECT_EQ(ReadFile(history).rfind("FIND abc\nCHANGE 'a' 'b'\n", 0), 0u);
    EXPECT_EQ(ReadFile(history).find("TOP"), std::string::npos);
}

TEST_F(RpcmdTest, ExecuteRunsInTheTaskBelowAndRetrievePostsIt)
{
    // The match is on the second line, so the cursor can only get there if FIND ran in this task.
    TaskRec *task = Open("f.txt", "x\nabc\n");
    ASSERT_NE(task, nullptr);
    Select("FIND abc", "Execute");
    Apply("RPCMD", DlgRpcmdApply);
    EXPECT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(TaskGetCursorLine(task), TextLine(task, 2)) << "FIND abc ran";
    // The command is 6 + 240 + 1 = 247 characters long, and "QEPCMD " adds 7. The posted 254 just
    // fit within the 255 compared below, so a long command must arrive uncut.
    const std::string longCmd = "FIND '" + std::string(240, 'q') + "'";
    Select(longCmd.c_str(), "");
    Apply("RPCMD", DlgRpcmdApply);
    EXPECT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(std::string(SessGetPostedCmd(sess)), ("QEPCMD " + longCmd).substr(0, 255));
    // Two selected, or none: the list again.
    Put("RPCMD.PCMDLIST.REPLY.0", "2");
    // The first reply still names a valid command; the count alone makes the step refuse.
    Apply("RPCMD", DlgRpcmdApply);
    EXPECT_TRUE(Shown("DLGRECENT5"));
}

TEST_F(RpcmdTest, Picture)
{
    RunAndPicture("DIALOG RPCMD", "RPCMD");
    EXPECT_EQ(shownTitle, "Recent Primary Commands");
}

// ---- TASKLIST ----

TEST_F(DlgCommandsTest, TaskListRowsPadNamesToTheLongest)
{
    TaskRec *a = Open("a.txt", "a\n");
    Open("longname.txt", "b\n");
    ASSERT_NE(a, nullptr);
    // 40 characters, longer than the 32 that a name column may take.
    const std::string longName(40, 'n');
    Open(longName, "c\n");
    Open("x>y.txt", "d\n");
    const std::vector<std::string> rows = DlgTaskListRows(sess);
    // Newest task first: the session puts each new task first.
    const std::string pad = std::string(32, ' ');
    ASSERT_EQ(rows.size(), 4u);
    // The name has 7 characters, so 25 blanks follow to reach the full width of 32. The > in it
    // must not be taken for part of the arrow.
    EXPECT_EQ(rows[0], "x>y.txt" + pad.substr(7) + "  --> " + Data("x>y.txt"));
    // A name that is too long keeps 29 characters and gets three dots, 32 in all. The path behind
    // the arrow stays whole, which matters because selection goes by the path.
    EXPECT_EQ(rows[1], longName.substr(0, 29) + "...  --> " + Data(longName));
    EXPECT_EQ(rows[3], "a.txt" + pad.substr(5) + "  --> " + Data("a.txt"));
}

TEST_F(DlgCommandsTest, TaskListPadsAShortNameToTheLongOne)
{
    Open("a.txt", "a\n");
    Open("longname.txt", "b\n");
    const std::vector<std::string> rows = DlgTaskListRows(sess);
    ASSERT_EQ(rows.size(), 2u);
    // Below the limit the longest name sets the width: longname.txt has 12 characters, so a.txt
    // gets 7 blanks.
    EXPECT_EQ(rows[1], "a.txt       " "  --> " + Data("a.txt"));
    EXPECT_EQ(rows[0], "longname.txt  --> " + Data("longname.txt"));
}

TEST_F(DlgCommandsTest, TaskListOpenerRefusals)
{
    // No task is open yet, so the check of the top activity refuses before any tasks are counted.
    GpcmdDispatch(sess, "TASKLIST");
    EXPECT_EQ(MsgText("TASKLIST07"), "TASKLIST only allowed when Edit/Browse is top dialog.");
    Open("a.txt", "a\n");
    GpcmdDispatch(sess, "TASKLIST");
    EXPECT_EQ(MsgText("TASKLIST05"), "Task list shows for two or more Edit/Browse tasks,\ncurrent task count = 1.");
}

TEST_F(DlgCommandsTest, TaskListOkWithoutASelectionAndCancel)
{
    Open("a.txt", "a\n");
    Open("longname.txt", "b\n");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "TASKLIST");
    EXPECT_FALSE(Shown("DLG350")) << "TASKLIST.dlg not found";
    EXPECT_EQ(Get("TASKLIST.LIST.0"), "2");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG TASKLIST");
    // The refusal drops the dialog and posts its command, so the depth is unchanged and the list
    // comes back later.
    EXPECT_EQ(MsgText("TASKLIST20"), "You must select a file entry before applying verb.");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG TASKLIST");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgCommandsTest, TaskListSelectSwitchesToThePathBehindTheArrow)
{
    // The row for this file holds an arrow three times: in the name, as the separator and again in
    // the path. Splitting at the first or the last one would give a wrong path.
    TaskRec *odd = Open("a --> b.txt", "a\n");
    TaskRec *other = Open("longname.txt", "b\n");
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SessGetCurTask(sess), other);
    const std::vector<std::string> rows = DlgTaskListRows(sess);
    Put("TASKLIST.POPUP.REPLY", "");
    Put("TASKLIST.LIST.REPLY.0", "1");
    // The newest task comes first, so the older file with the odd name is in the second row.
    Put("TASKLIST.LIST.REPLY.1", rows[1]);
    Apply("TASKLIST", DlgTaskListApply);
    EXPECT_EQ(SessGetCurTask(sess), odd);
    struct Case {
        const char *popup, *count, *text;
    };
    // Each case breaks one condition: a verb other than SELECT, two entries, none. Lower case
    // "select" passes as a verb, since its case fails on the count. An empty verb with one entry
    // switched tasks above.
    const Case cases[] = {
        {"Open", "1", "Only file operation allowed is SELECT"},
        {"select", "2", "Only allowed to select one entry."},
        {"", "0", "You must select a file entry before applying verb."},
    };
    for (const Case &c : cases) {
        ClearMessages();
        Put("TASKLIST.POPUP.REPLY", c.popup);
        Put("TASKLIST.LIST.REPLY.0", c.count);
        Apply("TASKLIST", DlgTaskListApply);
        EXPECT_EQ(MsgText("TASKLIST20"), c.text);
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG TASKLIST");
    }
}

TEST_F(DlgCommandsTest, TaskListPicture)
{
    Open("a.txt", "a\n");
    Open("longname.txt", "b\n");
    RunAndPicture("TASKLIST", "TASKLIST");
    EXPECT_EQ(shownTitle, "Task List");
}

// ---- filescan ----

TEST_F(DlgCommandsTest, FileScanWithoutAChosenFileShowsNoDialog)
{
    int32_t depth = SessGetActivityCount(sess);
    // The file chooser comes before the dialog. Cancelling it ends the command, so no second
    // answer is needed.
    PlatTestAnswerPush("CANCEL"); // the chooser
    GpcmdDispatch(sess, "FILESCAN");
    EXPECT_FALSE(Shown("DLG350"));
    EXPECT_EQ(Get("Filescan.Filespec"), "");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgCommandsTest, FileScanOkAndCancelShowTheScan)
{
    // The length is given because the data ends in a zero byte, which a plain C string would lose:
    // a, b, tab, c, CR, LF and the zero make 7.
    const std::string file = WriteFile(Data("s.bin"), std::string("ab\tc\r\n\0", 7));
    // The dialog only displays the scan, so both answers have to leave the same state.
    for (const char *answer : {"OK", "CANCEL"}) {
        int32_t depth = SessGetActivityCount(sess);
        PlatTestAnswerPush(file.c_str()); // the chooser
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG FILESCAN");
        EXPECT_FALSE(Shown("DLG350")) << "FILESCAN.dlg not found";
        EXPECT_EQ(Get("Filescan.Filespec"), file);
        EXPECT_EQ(SessGetActivityCount(sess), depth) << answer;
    }
    // The chooser opens ahead of the pictured dialog, so its answer has to be queued first.
    PlatTestAnswerPush(file.c_str());
    RunAndPicture("FILESCAN", "FILESCAN");
    EXPECT_EQ(shownTitle, "Scan File");
}

// ---- locate and template (run directly by their commands) ----

TEST_F(DlgCommandsTest, LocateAloneAsksForTheLineAndOkGoesThere)
{
    TaskRec *task = Open("l.txt", "one\ntwo\nthree\nfour\n");
    ASSERT_NE(task, nullptr);
    // Kept to show that a cancelled LOCATE does not scroll the task.
    LineRec *top = TaskGetTopLine(task);
    int32_t depth = SessGetActivityCount(sess);
    // Put only once: the value survives the cancelled run and is what the OK run then uses.
    Put("Locate.LineNumber", "3");
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "LOCATE");
    EXPECT_FALSE(Shown("DLG350")) << "LOCATE.dlg not found";
    EXPECT_EQ(TaskGetTopLine(task), top);
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK");
    EpcmdDispatch(sess, "LOCATE");
    ASSERT_NE(TaskGetTopLine(task), nullptr);
    EXPECT_STREQ(LineGetText(TaskGetTopLine(task)), "three");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    RunAndPicture([&] { EpcmdDispatch(sess, "LOCATE"); }, "LOCATE");
    EXPECT_EQ(shownTitle, "Locate");
}

TEST_F(DlgCommandsTest, TemplateListShowsTheNamesAndAnswersOkOrCancel)
{
    // Entry .0 is the number of names and the entries from .1 on hold them. The list must be
    // complete before DlgRun shows it.
    Put("Template.List.0", "2");
    Put("Template.List.1", "FUNC");
    Put("Template.List.2", "LOOP");
    PlatTestAnswerPush("OK");
    EXPECT_EQ(DlgRun(sess, "template"), DLG_DONE);
    EXPECT_FALSE(Shown("DLG350")) << "TEMPLATE.dlg not found";
    // DlgRun leaves the dialog's activity on the stack after OK and after CANCEL alike, so its
    // caller has to pop it each time.
    SessPopActivity(sess);
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(DlgRun(sess, "template"), DLG_CANCELLED);
    SessPopActivity(sess);
    // The callable pops the activity as well, so the run for the picture leaves the stack as it
    // found it.
    RunAndPicture([&] { DlgRun(sess, "template"); SessPopActivity(sess); }, "TEMPLATE");
    EXPECT_EQ(shownTitle, "Templates");
}

} // namespace
