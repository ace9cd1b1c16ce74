// The edit dispatcher driven with command texts on loaded files: chaining, quoting, inline commands, forwarding.
#include <string>
#include <utility>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/CmdTable.h"
#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "core/Undo.h"
#include "platform/PlatTest.h"

namespace {

// Sends command texts to the edit dispatcher as if typed in the command field, and judges them by
// the lines, flags, messages and files they leave. Tests open a three-line file with OpenAbc and
// pass a text to Run, which has finished the whole chain when it returns. A chain goes on after a
// command that fails, but stops once a command has ended the task. Messages pile up from one Run
// to the next, so tests clear them where an older one could be mistaken for a new one. The last
// test adds a main window, through which an unknown word reaches the general dispatcher.
class EpcmdTest : public CmdFixture {
protected:
    // The profile must be on disk before the open that uses it. A failed open returns null and
    // leaves the cursor alone.
    TaskRec *OpenAbc(const std::string &prof = kProfV80) {
        Profile("T", prof);
        TaskRec *task = Open("f.txt", "aaa\nbbb\nccc\n");
        if (task)
            TaskSetCursorRow(task, 2); // on the first data line
        return task;
    }
    // The dispatcher gets the session and no task, so the text works on whichever task is current.
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
};

TEST_F(EpcmdTest, ChainsRunInOrderAndQuotesProtectSemicolons)
{
    // Each DATALINE here puts its line in front of the rest, so a later command shows higher: x
    // then y gives y, x, aaa. Empty parts between semicolons are skipped. A quote left open takes
    // the rest of the text, further semicolons included, so the fourth case adds one line and not
    // two.
    static const struct {
        const char *text;
        std::vector<std::string> lines;
    } kCases[] = {
        {"DATALINE x;DATALINE y", {"y", "x", "aaa", "bbb", "ccc"}},
        {";; DATALINE x ;;;", {"x", "aaa", "bbb", "ccc"}},
        {"DATALINE 'a;b';DATALINE \"c;d\"", {"c;d", "a;b", "aaa", "bbb", "ccc"}},
        {"DATALINE 'a;b;DATALINE c", {"a;b;DATALINE c", "aaa", "bbb", "ccc"}},
        {"dataline lower", {"lower", "aaa", "bbb", "ccc"}},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenAbc();
        ASSERT_NE(task, nullptr);
        Run(c.text);
        EXPECT_EQ(Lines(task), c.lines) << c.text;
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(EpcmdTest, InlineCommandErrorsShowTheirMessages)
{
    static const struct {
        const char *text;
        const char *id;
    } kCases[] = {
        {"CAPS", "EPCMD30"},       {"CAPS MAYBE", "EPCMD25"},  {"COLORMAP", "EPCMD40"},
        {"COLORMAP ABCDEFGH", "EPCMD35"}, {"HIDE", "EPCMD58"}, {"HIDE Y", "EPCMD57"},
        {"INSERTLINE", "EPCMD60"}, {"INSERTLINE 0 abc", "EPCMD60"}, {"NUMBER", "EPCMD85"},
        {"NUMBER OTHER", "EPCMD75"}, {"NUMBER XYZ", "EPCMD80"}, {"NUMBER STD", "EPCMD65"},
        {"NUMBER COB+STD", "EPCMD70"}, {"RULER SIDEWAYS", "EPCMD95"}, {"SAVE NEW.TXT", "EPCMD100"},
        {"SHOWEOL MAYBE", "EPCMD105"}, {"TABS", "EPCMD110"}, {"CHARSET", "CHARSET25"},
        {"CHARSET KLINGON", "CHARSET20"}, {"CHARSET ASCII", "CHARSET15"}, {"CHANGEFP", "CHANGEFP10"},
        {"PROFILE", "EPCMD90"},
    };
    // MaxRecLen 72 makes NUMBER STD and COB+STD fail.
    TaskRec *task = OpenAbc("Recfm=VARIABLE\nMaxRecLen=72\n");
    ASSERT_NE(task, nullptr);
    for (const auto &c : kCases) {
        // Some ids are expected more than once, such as EPCMD60, so a message left by the case
        // before could pass for this one.
        ClearMessages();
        Run(c.text);
        EXPECT_TRUE(Shown(c.id)) << c.text;
    }
    // The refused NUMBER commands must not leave numbering half set. STD would number columns 73
    // to 80, which records of at most 72 do not have.
    EXPECT_EQ(TaskGetProfile(task)->NumberType, 0);
    EXPECT_EQ(MsgText("EPCMD90"),
              "File Profile 'T' is in use, you can view it but you can not modify it.");

    // A modified task keeps its file: no reload under another charset or profile.
    Run("DATALINE x");
    for (const auto &[text, id] :
         {std::pair{"CHARSET EBCDIC", "CHARSET10"}, std::pair{"CHANGEFP OTHER", "CHANGEFP5"}}) {
        ClearMessages();
        Run(text);
        EXPECT_TRUE(Shown(id)) << text;
        // A reload would have put another task in place of this one and lost the added line.
        EXPECT_EQ(SessGetCurTask(sess), task) << text;
    }
    EXPECT_EQ(TaskGetProfile(task)->CharsetFile, 0);
}

TEST_F(EpcmdTest, ToggleAndSwitchCommandsSetTheirFlags)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("FINDHK");
    EXPECT_EQ(TaskIsFindHk(task), 1);
    // Three toggles in one chain, starting from 1: 0, 1, 0.
    Run("FINDHK;FINDHK;FINDHK");
    EXPECT_EQ(TaskIsFindHk(task), 0);
    Run("SHOWEOL");
    EXPECT_EQ(TaskIsShowEol(task), 1);
    Run("SHOWEOL off");
    EXPECT_EQ(TaskIsShowEol(task), 0);
    Run("HIDE ex");
    EXPECT_EQ(TaskHidesMarkers(task), 1);
    Run("CAPS on");
    EXPECT_EQ(TaskGetProfile(task)->CapsMode, 1);
    EXPECT_EQ(TaskGetProfile(task)->CapsInEffect, 1);
    EXPECT_NE(ReadFile(profDir + "/T.fp").find("ON"), std::string::npos);
    Run("HEX ON");
    EXPECT_EQ(TaskIsHexView(task), 1);
    Run("HEX");
    EXPECT_EQ(TaskIsHexView(task), 0);
    EXPECT_EQ(TaskNeedsRepaint(task), 0); // honoured and cleared after the command
    EXPECT_EQ(TaskNeedsRefresh(task), 0);
}

TEST_F(EpcmdTest, NumberSetsTheProfileNumbering)
{
    // Numbers in columns 1 to 6 move the left bound to 7 and the offset to 6; numbers in 73 to 80
    // pull the right bound back to 72; COB+STD does both to the bounds.
    static const struct {
        const char *text;
        int type, autoMode, colStart, colEnd, left, right, offset;
    } kCases[] = {
        {"NUMBER COBOL", 1, 2, 1, 6, 7, 80, 6},
        {"NUMBER ON STD", 2, 2, 73, 80, 1, 72, 0},
        {"number cob+std", 3, 2, 1, 6, 7, 72, 6},
        {"NUMBER OFF", 0, 0, 0, 0, 1, 80, 0},
    };
    // The cases share one task, so each command must also undo what the one before it set: OFF has
    // to widen 7 to 72 back to 1 to 80.
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    for (const auto &c : kCases) {
        Run(c.text);
        const FileProf *p = TaskGetProfile(task);
        EXPECT_EQ(p->NumberType, c.type) << c.text;
        EXPECT_EQ(p->NumberAuto, c.autoMode) << c.text;
        EXPECT_EQ(p->NumberColStart, c.colStart) << c.text;
        EXPECT_EQ(p->NumberColEnd, c.colEnd) << c.text;
        EXPECT_EQ(p->BoundLeft, c.left) << c.text;
        EXPECT_EQ(p->BoundRight, c.right) << c.text;
        EXPECT_EQ(p->Offset, c.offset) << c.text;
        // The view starts behind the number columns, so its left column follows the offset.
        EXPECT_EQ(TaskGetLeftCol(task), c.offset) << c.text;
    }
}

TEST_F(EpcmdTest, SaveWritesTheFileAndRefusesOperands)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("DATALINE new");
    Run("SAVE AS.TXT");
    // The refused SAVE wrote nothing, though the task had a new line waiting.
    EXPECT_EQ(ReadFile(Data("f.txt")), "aaa\nbbb\nccc\n");
    Run("save");
    EXPECT_EQ(ReadFile(Data("f.txt")), "new\naaa\nbbb\nccc\n");
    EXPECT_EQ(TaskIsModified(task), 0);
}

TEST_F(EpcmdTest, EachCommandOfAChainIsItsOwnUndoStep)
{
    // Undo is switched on in the session before the open; the check after it confirms that the
    // task has it on.
    SessSetUndoOn(sess, 1);
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(UndoIsOn(task), 1);
    Run("DATALINE x;DATALINE y");
    ASSERT_EQ(Lines(task), (std::vector<std::string>{"y", "x", "aaa", "bbb", "ccc"}));
    // If the chain were one undo step, this would take away x together with y.
    Run("UNDO");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"x", "aaa", "bbb", "ccc"}));
    Run("UNDO");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
}

TEST_F(EpcmdTest, CancelEndsWithoutSavingAndDropsTheRestOfTheChain)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("DATALINE lost");
    ASSERT_EQ(TaskIsModified(task), 1);
    Run("CANCEL;TABS");
    // From here the test asks the session and the disk and no longer touches the task pointer,
    // since CANCEL has ended that task.
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    // TABS without an operand would show EPCMD110, so its absence proves that the rest of the
    // chain did not run.
    EXPECT_FALSE(Shown("EPCMD110"));
    EXPECT_EQ(ReadFile(Data("f.txt")), "aaa\nbbb\nccc\n");
}

TEST_F(EpcmdTest, CancelAskedAndAnsweredNoKeepsTheTask)
{
    VarStorePut(sess, "ZPROMPTONCANCEL", "TRUE");
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("DATALINE kept");
    // The answer has to be waiting before the command, because CANCEL asks its question while Run
    // is still busy.
    PlatTestAnswerPush("NO");
    Run("CANCEL");
    ASSERT_EQ(SessGetCurTask(sess), task);
    EXPECT_EQ(TaskIsModified(task), 1);
    PlatTestAnswerPush("YES");
    Run("CANCEL");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(ReadFile(Data("f.txt")), "aaa\nbbb\nccc\n");
}

TEST_F(EpcmdTest, EndThroughTheGeneralDispatcherSavesAndEndsTheChain)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("DATALINE kept;END;TABS");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_FALSE(Shown("EPCMD110"));
    EXPECT_EQ(ReadFile(Data("f.txt")), "kept\naaa\nbbb\nccc\n");
}

TEST_F(EpcmdTest, UnknownWordsRunAsMacrosAndTheChainGoesOn)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    Run("nosuchmacro arg;TABS");
    // The second id shows that the chain went on after the macro was not found.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"XMAC10", "EPCMD110"}));
    EXPECT_NE(MsgText("XMAC10").find("NOSUCHMACRO"), std::string::npos);
    // A file-list alias is no edit or general command: the typed word runs as the macro.
    AliasAdd(sess, SessGetAliasCmdList(sess), "MD MAKEDIR");
    ClearMessages();
    Run("md x");
    EXPECT_NE(MsgText("XMAC10").find("MD"), std::string::npos);
    EXPECT_EQ(MsgText("XMAC10").find("MAKEDIR"), std::string::npos);
    // Takes the first entry of the list, which is right as long as the alias added above is the
    // only one there.
    AliasRemove(sess, SessGetAliasCmdList(sess),
                reinterpret_cast<AliasEntry *>(SListFirst(SessGetAliasCmdList(sess))));
}

TEST_F(EpcmdTest, TooLongTextsAndNoTaskRunNothing)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    // Nine characters of "DATALINE " and 1015 letters make 1024, the shortest text that is
    // refused; 1023 still runs, as the cut text below shows.
    std::string longText = "DATALINE " + std::string(1015, 'z');
    ASSERT_EQ(longText.size(), 1024u);
    Run(longText);
    EXPECT_EQ(MsgText("EPCMD5"),
              "Command starting with 'DATALINE zzzzzzz...' exceeds max command string length allowed.");
    EXPECT_EQ(Lines(task).size(), 3u);
    Run(longText.substr(0, 1023));
    EXPECT_EQ(Lines(task).size(), 4u);
    // With a task open TABS would show EPCMD110, so an empty message list means that nothing ran.
    TaskFree(task);
    ClearMessages();
    Run("TABS");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EpcmdTest, CopyCutDeleteWithoutSelectionOrCursorLineSayNoSelection)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    // With the cursor in the command field there is no cursor line to fall back on. The three
    // commands report their own ids, and none stops the next.
    TaskSetCursorRow(task, 0);
    Run("COPY;CUT;DELETE");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"EPCMD45", "EPCMD50", "EPCMD55"}));
    EXPECT_EQ(MsgText("EPCMD55"), "No selection");
}

TEST_F(EpcmdTest, LineCommandsFromTheCommandFieldGoToTheCursorOrTopLine)
{
    static const struct {
        int cursorRow; // 0: the cursor is in the command field
        const char *text;
        std::vector<std::string> lines;
        int labelled; // the data line that should carry ".A", or 0
    } kCases[] = {
        {0, "::d", {"aaa", "ccc"}, 0},  // the top line (bbb) of the frame
        {3, ":D", {"aaa", "ccc"}, 0},   // the cursor line
        {3, ".a", {"aaa", "bbb", "ccc"}, 2},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenAbc();
        ASSERT_NE(task, nullptr);
        // The top line stands in when the cursor is on no line. With bbb on top, ::d must delete
        // bbb and not the first line of the file.
        if (c.cursorRow == 0)
            TaskSetTopLine(task, TextLine(task, 2));
        TaskSetCursorRow(task, c.cursorRow); // row 3 shows bbb below the top of data
        Run(c.text);
        EXPECT_EQ(Lines(task), c.lines) << c.text;
        if (c.cursorRow == 0) {
            EXPECT_EQ(TaskGetCursorRow(task), 1) << c.text;
            EXPECT_EQ(TaskGetFocusMode(task), 3) << c.text;
        }
        if (c.labelled) {
            // The label may be padded with blanks, so it is cut at the first one; without a blank,
            // find gives npos and the whole label is kept. The typed .a is stored in upper case.
            std::string label = LineGetLabel(TextLine(task, c.labelled));
            EXPECT_EQ(label.substr(0, label.find(' ')), ".A") << c.text;
        }
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(EpcmdTest, PlaceholderHandlersSayTheCommandIsNotAvailable)
{
    // Edit and general rows whose handlers belong to modules not built yet
    // answer with a message of their own module ("...999"); none is accepted
    // silently.
    // Every row's handler is built now (HELP alone opens the HelpEdit dialog);
    // the list holds the rows whose modules are still missing.
    const std::vector<const char *> kCommands = {};
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    for (const char *text : kCommands) {
        ClearMessages();
        Run(text);
        bool placeholder = false;
        // An id counts when it ends in 999 with something before it. The size test comes first,
        // since size() - 3 would wrap round for a shorter id.
        for (const ShownMsg &m : Messages())
            if (m.id.size() > 3 && m.id.compare(m.id.size() - 3, 3, "999") == 0) {
                placeholder = true;
                EXPECT_NE(m.text.find("not available"), std::string::npos) << text;
            }
        EXPECT_TRUE(placeholder) << text;
    }
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
}

} // namespace

namespace {

// A global, because the window procedure is a plain function with no way to reach the test object.
int g_commandsSeen = 0;

// A main window whose command 0 runs the general dispatcher, as the program's does.
intptr_t TestMainProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_COMMAND && wParam == 0) {
        g_commandsSeen++;
        // lParam holds the address of the command text, which is run at once and not stored.
        GpcmdDispatch(SessGetCurrent(), reinterpret_cast<const char *>(lParam));
        return 0;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

class EpcmdForwardTest : public EpcmdTest {};

TEST_F(EpcmdForwardTest, UnknownWordsAreSentToTheMainWindowAndRunBeforeTheNextCommand)
{
    ASSERT_EQ(PlatRegisterClass("LYMMainCmdTest", TestMainProc, 4), 0);
    PlatWnd *main = PlatCreateWindow("LYMMainCmdTest", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, 0);
    ASSERT_NE(main, nullptr);
    SessSetMainWnd(sess, main);
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    g_commandsSeen = 0;
    // The second command is held back until the first has been through the window. Only the
    // unknown word goes that way: dataline is run by the edit dispatcher, so the count stays at 1.
    Run("backup always;dataline &ZBACKUP");
    EXPECT_EQ(g_commandsSeen, 1);
    EXPECT_STREQ(VarStoreGet(sess, "ZBACKUP"), "ALWAYS");
    // The line gets the name as typed; DATALINE does not put the value of the variable in its
    // place.
    EXPECT_EQ(Lines(task).front(), "&ZBACKUP");
    // The session must forget the window before it is destroyed, or it would keep a pointer to a
    // dead one.
    SessSetMainWnd(sess, nullptr);
    PlatDestroyWindow(main);
}

} // namespace
