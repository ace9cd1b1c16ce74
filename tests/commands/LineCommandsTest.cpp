// LOCATE, DELETE, RESET, MATCH and the numbering of inserted lines, driven through the edit dispatcher.
#include <filesystem>
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/LineLocate.h"
#include "commands/Select.h"
#include "commands/TaskMatch.h"
#include "commands/TaskReset.h"
#include "core/Undo.h"
#include "commands/Find.h"
#include "core/OptionsSettings.h"
#include "core/TaskLine.h"
#include "files/FileSave.h"

namespace {

// Numbers sit in columns 1 to 6, ahead of the text, so "000100aaa" is number 100 followed by the
// data "aaa". Start and increment are both 100, which fixes what a line added past the end gets.
const char kCobolIncr[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberAuto=Incr\nNumberStart=100\n"
                          "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=6\n";
// The same start and increment, but with an eight-digit number behind the text in columns 73 to
// 80, the last eight columns of the 80-column record.
const char kStdIncr[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=STANDARD\nNumberAuto=Incr\nNumberStart=100\n"
                        "NumberIncrement=100\nNumberColStart=73\nNumberColEnd=80\n";
// Only four number columns, so 9999 is the largest number that fits. The two cases that run out of
// numbers depend on this width.
const char kOther4[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=OTHER\nNumberAuto=Incr\nNumberStart=100\n"
                       "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=4\n";
const char kSix[] = "a1\nb2\na3\nb4\na5\nb6\n";

class LineCommandsTest : public CmdFixture {
protected:
    TaskRec *OpenWith(const std::string &prof, const std::string &bytes)
    {
        // The profile is written before the file is opened, so each call can open the same f.txt
        // under different record and number settings.
        Profile("T", prof);
        return Open("f.txt", bytes);
    }
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
    std::string Saved(TaskRec *task)
    {
        // The save is checked with EXPECT because an ASSERT cannot be used in a function that
        // returns a value. After a failed save the caller still compares whatever bytes are on
        // disk.
        EXPECT_EQ(FileSave(task, 0), 0);
        return ReadFile(Data("f.txt"));
    }
    // A line padded to the STANDARD number field with its number.
    static std::string Std(const std::string &text, const std::string &number)
    {
        // text must be at most 72 characters long: the subtraction is unsigned and would wrap to a
        // huge blank count beyond that. Std("aaa", "00000100") gives 3 characters, 69 blanks and 8
        // digits, which is exactly 80 columns.
        return text + std::string(72 - text.size(), ' ') + number;
    }
};

// A null message means that messages are not checked for the case, not that none may appear. Cases
// expecting an error pair the ID with the saved bytes, so a refused command must also leave the
// file alone.
struct ChainCase {
    const char *name;
    const char *profile;
    std::string file;
    std::string chain;
    std::string saved;
    const char *message; // an ID that must show, or null
};

// Each case opens the file, runs the command chain and saves: the bytes are the file afterwards.
TEST_F(LineCommandsTest, CommandChainsGiveTheseSavedBytes)
{
    const ChainCase cases[] = {
        {"DELETE between labels", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 5;:.B;DELETE .A .B", "a1\nb6\n", nullptr},
        {"DELETE labels in reverse order", kProfV80, kSix, "LOCATE 5;:.B;LOCATE 2;:.A;delete .b .a", "a1\nb6\n",
         nullptr},
        {"DELETE from one label to the end", kProfV80, kSix, "LOCATE 4;:.A;DELETE .A", "a1\nb2\na3\n", nullptr},
        {"DELETE ALL", kProfV80, kSix, "DELETE ALL", "", nullptr},
        {"DELETE X", kProfV80, kSix, "EXCLUDE a ALL;DELETE X", "b2\nb4\nb6\n", nullptr},
        {"DELETE NX", kProfV80, kSix, "EXCLUDE a ALL;DELETE NX", "a1\na3\na5\n", nullptr},
        {"DELETE X in a label range", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 6;:.B;EXCLUDE a ALL;DELETE X .B .A",
         "a1\nb2\nb4\nb6\n", nullptr},
        {"DELETE .ZF .ZL", kProfV80, kSix, "DELETE .zf .zl", "", nullptr},
        {"DELETE with three labels", kProfV80, kSix, "LOCATE 2;:.A;DELETE .A .A .A", kSix, "LINE20"},
        {"DELETE with an unknown first label", kProfV80, kSix, "DELETE .Q", kSix, "LINE10"},
        {"DELETE with an unknown second label", kProfV80, kSix, "LOCATE 2;:.A;DELETE .A .Q", kSix, "LINE15"},
        {"DELETE with an unknown word", kProfV80, kSix, "DELETE NOW", kSix, "LINE25"},
        {"DELETE with a word too long", kProfV80, kSix, "DELETE " + std::string(128, 'X'), kSix, "LINE25"},
        {"LOCATE of an unknown label", kProfV80, kSix, "LOCATE .NOPE", kSix, "LINE100"},
        {"LOCATE then a line command", kProfV80, kSix, "LOCATE 3;:D", "a1\nb2\nb4\na5\nb6\n", nullptr},
        {"RESET shows excluded lines", kProfV80, kSix, "EXCLUDE a ALL;RESET;DELETE X", kSix, nullptr},
        {"RESET X in a label range", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 4;:.B;EXCLUDE a ALL;RESET .B X .A;DELETE X",
         "b2\na3\nb4\nb6\n", nullptr},
        {"RESET LABEL", kProfV80, kSix, "LOCATE 2;:.A;RESET LABEL;DELETE .A", kSix, "LINE10"},
        {"RESET LABEL in a range keeps the others", kProfV80, kSix,
         "LOCATE 2;:.A;LOCATE 4;:.B;LOCATE 6;:.C;RESET LAB .A .B;DELETE .C", "a1\nb2\na3\nb4\na5\n", nullptr},
        {"RESET with an unknown word changes nothing", kProfV80, kSix,
         "LOCATE 2;:.A;EXCLUDE a ALL;RESET LABELS X BOGUS;DELETE X .A", "a1\nb2\nb4\nb6\n", "TASK15"},
        {"RESET with an unknown label changes nothing", kProfV80, kSix,
         "LOCATE 2;:.A;RESET LABELS .Q;DELETE .A .A", "a1\na3\nb4\na5\nb6\n", "TASK20"},
        {"RESET with a third label", kProfV80, kSix, "LOCATE 2;:.A;RESET .A .A .A LABEL;DELETE .A .A",
         "a1\na3\nb4\na5\nb6\n", "TASK10"},
        {"COBOL: a repeated line gets a number between", kCobolIncr, "000100aaa\n000200bbb\n", "LOCATE 1;:R",
         "000100aaa\n000110aaa\n000200bbb\n", nullptr},
        {"COBOL: no free number renumbers below", kCobolIncr, "000100aaa\n000101bbb\n000200ccc\n", "LOCATE 1;:R",
         "000100aaa\n000101aaa\n000111bbb\n000200ccc\n", nullptr},
        {"COBOL: after the last line", kCobolIncr, "000100aaa\n000200bbb\n", "LOCATE 2;:R",
         "000100aaa\n000200bbb\n000300bbb\n", nullptr},
        {"STANDARD: a repeated line gets a number between", kStdIncr,
         Std("aaa", "00000100") + "\n" + Std("bbb", "00000105") + "\n", "LOCATE 1;:R",
         Std("aaa", "00000100") + "\n" + Std("aaa", "00000101") + "\n" + Std("bbb", "00000105") + "\n", nullptr},
        {"width 4 near the largest number steps by 2", kOther4, "9997a\n", "LOCATE 1;:R", "9997a\n9999a\n", "LINE35"},
        {"no number fits: the whole file is renumbered", kOther4, "9998a\n", "LOCATE 1;:R", "0100a\n0200a\n",
         "LINE30"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenWith(c.profile, c.file);
        // An ASSERT here ends the whole test, not just this case, because everything below needs
        // an open task.
        ASSERT_NE(task, nullptr);
        // Messages from opening the file are dropped, so an expected ID can only come from the
        // chain or from the save after it.
        ClearMessages();
        Run(c.chain);
        EXPECT_EQ(Saved(task), c.saved);
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << c.message;
        }
        // The session is shared by all cases and every case opens f.txt again, so the task and its
        // activities have to go before the next round.
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

} // namespace

namespace {

class LocateTest : public LineCommandsTest {
protected:
    TaskRec *OpenLines(int n, const std::string &prof = kProfV80)
    {
        std::string text;
        for (int i = 1; i <= n; i++)
            text += "line" + std::to_string(i) + "\n";
        TaskRec *task = OpenWith(prof, text);
        ClearMessages();
        return task;
    }
};

TEST_F(LocateTest, NumbersAndSpecialWordsBringTheirLineToTheTop)
{
    // A number counts data lines, with 0 meaning the top of data. One past the end goes to the
    // bottom, as 99 does in a file of 20 lines. Leading blanks and the case of the special words
    // make no difference.
    static const struct {
        const char *operand;
        int dataLine; // 0 top of data, -1 bottom of data
    } kCases[] = {
        {"0", 0}, {"7", 7}, {"  12", 12}, {"99", -1}, {".zf", 0}, {".ZFIRST", 0}, {".zl", -1}, {".ZLAST", -1},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenLines(20);
        EXPECT_EQ(LineLocate(task, c.operand), 0) << c.operand;
        // The first and last lines of the list are the top and bottom of data markers, not text
        // lines, so they need the 0 and -1 codes. The test for a negative value must precede
        // TextLine, which counts data lines from 1.
        LineRec *want = c.dataLine == 0 ? TaskGetFirstLine(task)
                        : c.dataLine < 0 ? TaskGetLastLine(task)
                                         : TextLine(task, c.dataLine);
        EXPECT_EQ(TaskGetTopLine(task), want) << c.operand;
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(LocateTest, CursorLabelAndTheNextSpecialLabelledOrChangedLine)
{
    TaskRec *task = OpenLines(10);
    LineSetLabel(TextLine(task, 6), ".K");
    LineSetChanged(TextLine(task, 8), 1);
    TaskSetTopLine(task, TextLine(task, 3));
    TaskSetCursorRow(task, 2); // on line 4
    EXPECT_EQ(LineLocate(task, ".zcsr"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 4));
    TaskSetCursorRow(task, 1);
    EXPECT_EQ(LineLocate(task, "l"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 6));
    TaskSetCursorRow(task, 1);
    EXPECT_EQ(LineLocate(task, "C"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 8));
    // From the last data line the next special line is the bottom of data.
    LineLocate(task, "10");
    TaskSetCursorRow(task, 1);
    EXPECT_EQ(LineLocate(task, "s"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetLastLine(task));
    // Nothing further: each kind has its message and the view stays.
    LineRec *top = TaskGetTopLine(task);
    for (const char *kind : {"S", "L", "C"})
        EXPECT_EQ(LineLocate(task, kind), -1) << kind;
    // The filter drops messages of other commands but keeps the order. Since nothing was cleared
    // after the file was opened, the comparison also proves that the successful LOCATEs above
    // showed no LINE message.
    std::vector<std::string> ids;
    for (const std::string &id : Ids())
        if (id.rfind("LINE", 0) == 0)
            ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"LINE105", "LINE110", "LINE115"}));
    EXPECT_EQ(TaskGetTopLine(task), top);
}

TEST_F(LocateTest, ColumnPlacesTheCursorOnThatDataColumnFromTheOffset)
{
    // kCobolIncr ends with a newline, so another profile setting can simply be appended to it.
    TaskRec *task = OpenLines(30, std::string(kCobolIncr) + "Offset=6\n");
    EXPECT_EQ(LineLocate(task, "25 10"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 25));
    // The view begins after the six offset columns, yet the column operand still counts from the
    // start of the record: 10 stays data column 10 and is not shifted to 16.
    EXPECT_EQ(TaskGetLeftCol(task), 6);
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    EXPECT_EQ(TaskGetCursorDataCol(task), 10);
    EXPECT_EQ(TaskGetFocusMode(task), 3);
    // Commas separate operands as blanks do, and two in a row leave no empty operand between them,
    // so 12 is taken as the column.
    EXPECT_EQ(LineLocate(task, "3,,12"), 0);
    EXPECT_EQ(TaskGetCursorDataCol(task), 12);
}

TEST_F(LocateTest, BadOperandsShowTheirMessageAndLeaveTheView)
{
    static const struct {
        const char *operand;
        const char *id;
        const char *text;
    } kCases[] = {
        {"x12", "LINE120", "LOCATE, invalid line number."},
        {"12 x", "LINE130", "LOCATE, invalid colume number."},
        {"12 81", "LINE125", "LOCATE, colume number greater than maximum record length."},
        {".nope", "LINE100", "Label '.NOPE' not found."},
        {".ABCDEFGHIJ", "LINE100", "Label '.ABCDEFGH' not found."},
    };
    TaskRec *task = OpenLines(5);
    LineLocate(task, "2");
    for (const auto &c : kCases) {
        ClearMessages();
        EXPECT_EQ(LineLocate(task, c.operand), -1) << c.operand;
        EXPECT_EQ(MsgText(c.id), c.text) << c.operand;
        EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 2));
    }
    ClearMessages();
    // An empty or blank operand fails silently: the return value is -1, but no message is shown.
    EXPECT_EQ(LineLocate(task, ""), -1);
    EXPECT_EQ(LineLocate(task, "   "), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LocateTest, LiteralNumbersAreLookedUpInTheNumberColumns)
{
    VarStorePut(sess, "ZLOCATELITERAL", "TRUE");
    TaskRec *task = OpenWith(kCobolIncr, "000100aaa\n000250bbb\n000300ccc\n");
    // The digits are compared as a number, so 250 finds 000250 without its leading zeros.
    EXPECT_EQ(LineLocate(task, "250"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 2));
    ClearMessages();
    // The digits 0002 do occur at the start of 000250, but a partial match is not enough: no line
    // carries the number 2. The message repeats the operand as typed, zeros included.
    EXPECT_EQ(LineLocate(task, "0002"), -1);
    EXPECT_EQ(MsgText("LINE132"), "Literal line number '0002' not found in columns  1  through  6");
    // Without the setting the number counts data lines.
    VarStorePut(sess, "ZLOCATELITERAL", "FALSE");
    EXPECT_EQ(LineLocate(task, "3"), 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 3));
}

TEST_F(LocateTest, AHiddenLineIsShownWhenLocated)
{
    TaskRec *task = OpenLines(6);
    // Each generated line contains "line", so all six are hidden, and the line located next lies
    // in the middle of the hidden block.
    Run("EXCLUDE line ALL");
    EXPECT_FALSE(LineIsVisible(TextLine(task, 4)));
    EXPECT_EQ(LineLocate(task, "4"), 0);
    EXPECT_TRUE(LineIsVisible(TextLine(task, 4)));
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 4));
    // Markers now stand for 1-3 and 5-6.
    int markers = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        markers += LineGetType(l) == LINE_EXCLUDED;
    EXPECT_EQ(markers, 2);
}

TEST_F(LocateTest, TheDialogsReplyIsLocatedAndItsActivityGoes)
{
    TaskRec *task = OpenLines(10);
    // The dialog is imitated: its activity is pushed by hand and the reply put into the variable,
    // after which the completion routine is called directly. It must remove that activity and
    // leave the task on top.
    SessPushActivity(sess, "dialog", "LOCATE");
    VarStorePut(sess, "Locate.LineNumber", "6");
    LineLocateDlgDone(sess);
    EXPECT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 6));
    // An empty reply only ends the dialog.
    SessPushActivity(sess, "dialog", "LOCATE");
    VarStorePut(sess, "Locate.LineNumber", "");
    LineLocateDlgDone(sess);
    EXPECT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 6));
    // LOCATE without an operand runs the dialog; one that cannot be shown leaves no activity behind.
    VarStorePut(sess, "ZPATH.DIALOGS", (tmpDir + "/nodialogs").c_str());
    // A blank operand counts as none here and starts the dialog, whereas LineLocate given blanks
    // returns -1. The command returns 0 even though the dialog could not be shown.
    EXPECT_EQ(LineLocateCmd(task, " "), 0);
    EXPECT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 6));
}

TEST_F(LocateTest, InHexViewTheHexRowsGoWithTheirDataLine)
{
    TaskRec *task = OpenWith(kProfV80, kSix);
    // NX deletes the b lines, and the hex rows beneath them have to go too, although they are
    // separate lines in the list.
    Run("HEX ON;EXCLUDE a ALL;DELETE NX");
    int hexRows = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        hexRows += LineGetType(l) == LINE_HEX1 || LineGetType(l) == LINE_HEX2 || LineGetType(l) == LINE_HEXSEP;
    EXPECT_EQ(hexRows, 12); // three rows for the top of data and for each of a1, a3 and a5
    // Hex rows exist in the display only and must not reach the file.
    EXPECT_EQ(Saved(task), "a1\na3\na5\n");
}

TEST_F(LocateTest, DeleteIsOneUndoStep)
{
    SessSetUndoOn(sess, 1);
    TaskRec *task = OpenWith(kProfV80, kSix);
    UndoNew(task);
    Run("EXCLUDE a ALL");
    // EXCLUDE and DELETE are dispatched separately, so the deletion is the latest step. It takes
    // out three lines that are not adjacent, and the single undo below must bring all of them back
    // to their places.
    Run("DELETE X");
    ASSERT_EQ(Lines(task), (std::vector<std::string>{"b2", "b4", "b6"}));
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Saved(task), kSix);
}

TEST_F(LocateTest, DeleteInBrowseIsRefused)
{
    Profile("T", kProfV80);
    // The last argument opens the file in browse mode.
    TaskRec *task = Open("f.txt", "a\nb\n", "T", 1);
    ClearMessages();
    EXPECT_EQ(LineDeleteCmd(task, "ALL"), -1);
    EXPECT_EQ(MsgText("LINE5"), "In BROWSE, no modify allowed");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "b"}));
}

// ---- RESET ----

class ResetTest : public LineCommandsTest {
protected:
    TaskRec *OpenSix()
    {
        TaskRec *task = OpenWith(kProfV80, kSix);
        ClearMessages();
        return task;
    }
    // Lists the type of every line in the chain, markers and notes included, so comparing two
    // lists reveals any line that was added, removed or turned into another type.
    static std::vector<int> TypesOf(TaskRec *task)
    {
        std::vector<int> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            out.push_back(LineGetType(l));
        return out;
    }
    // Walks the whole chain, since markers, notes and hex rows are lines between the data lines
    // and TextLine does not count them.
    static int Count(TaskRec *task, int type)
    {
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            n += LineGetType(l) == type;
        return n;
    }
};

TEST_F(ResetTest, BareResetClearsHighlightsMarksExclusionsAndSpecialLines)
{
    TaskRec *task = OpenSix();
    Run("FIND a ALL");
    LineSetChanged(TextLine(task, 2), 1);
    LineSetError(TextLine(task, 4), 1);
    Run("EXCLUDE b6");
    TaskSetCursorRow(task, 2);
    TaskNoteLine(task, "a note");
    // These checks make sure there is something to remove. Without them the zero counts after the
    // RESET would prove nothing.
    ASSERT_EQ(Count(task, LINE_EXCLUDED), 1);
    ASSERT_EQ(Count(task, LINE_NOTE), 1);
    TaskReset(task, "");
    for (int n = 1; n <= 6; n++) {
        LineRec *l = TextLine(task, n);
        EXPECT_FALSE(LineIsFindHit(l) || LineIsChanged(l) || LineIsError(l) || !LineIsVisible(l)) << n;
    }
    EXPECT_EQ(Count(task, LINE_EXCLUDED), 0);
    EXPECT_EQ(Count(task, LINE_NOTE), 0);
    EXPECT_TRUE(TaskNeedsRepaint(task));
}

TEST_F(ResetTest, EachWordResetsOnlyItsOwnKind)
{
    // The flags say what must still be set after the RESET, so true means untouched. FIND leaves
    // only the hit cleared, while "EXC ERROR" clears two kinds at once. HIDE beside FIND leaves
    // even the hit in place, because HIDE suppresses the work on the lines.
    static const struct {
        const char *words;
        bool findHit, changed, error, hidden;
    } kCases[] = {
        {"FIND", false, true, true, true},   {"f", false, true, true, true},
        {"CHANGE", true, false, true, true}, {"chg", true, false, true, true},
        {"ERR", true, true, false, true},    {"X", true, true, true, false},
        {"EXC ERROR", true, true, false, false}, {"LABEL", true, true, true, true},
        {"HIDE FIND", true, true, true, true},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenSix();
        FindHighlightHit(task, TextLine(task, 1), 1, 1);
        LineSetChanged(TextLine(task, 2), 1);
        LineSetError(TextLine(task, 3), 1);
        Run("EXCLUDE b6");
        TaskReset(task, c.words);
        EXPECT_EQ(LineIsFindHit(TextLine(task, 1)) != 0, c.findHit) << c.words;
        EXPECT_EQ(LineIsChanged(TextLine(task, 2)) != 0, c.changed) << c.words;
        EXPECT_EQ(LineIsError(TextLine(task, 3)) != 0, c.error) << c.words;
        EXPECT_EQ(!LineIsVisible(TextLine(task, 6)), c.hidden) << c.words;
        EXPECT_EQ(Count(task, LINE_EXCLUDED), c.hidden ? 1 : 0) << c.words;
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(ResetTest, SelectionGoesWithSelAndBareResetButNotWithOtherWords)
{
    // A label alone names a range but no kind of mark, so it acts like a bare RESET and the
    // selection goes. FIND names a kind that has nothing to do with selection and keeps it.
    static const struct {
        const char *words;
        bool kept;
    } kCases[] = {{"", false}, {"SEL", false}, {"selection find", false}, {"FIND", true}, {".A", false}};
    for (const auto &c : kCases) {
        TaskRec *task = OpenSix();
        LineSetLabel(TextLine(task, 1), ".A");
        SelectAll(task);
        // The held mouse button is set as well, because it has to be released together with the
        // selection, or a drag would seem to be still in progress.
        TaskSetLeftButtonHeld(task, 1);
        ASSERT_TRUE(TaskHasSelection(task));
        TaskReset(task, c.words);
        EXPECT_EQ(TaskHasSelection(task) != 0, c.kept) << c.words;
        EXPECT_EQ(TaskIsLeftButtonHeld(task) != 0, c.kept) << c.words;
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(ResetTest, ChangeClearsTheHighlightOfChangedLinesAndFindOfTheOthers)
{
    TaskRec *task = OpenSix();
    FindHighlightHit(task, TextLine(task, 1), 1, 1);
    FindHighlightHit(task, TextLine(task, 2), 1, 1);
    LineSetChanged(TextLine(task, 2), 1);
    TaskReset(task, "FIND");
    EXPECT_FALSE(LineIsFindHit(TextLine(task, 1)));
    EXPECT_TRUE(LineIsFindHit(TextLine(task, 2))); // changed: FIND leaves it
    TaskReset(task, "CHANGE");
    EXPECT_FALSE(LineIsFindHit(TextLine(task, 2)));
    EXPECT_FALSE(LineIsChanged(TextLine(task, 2)));
}

TEST_F(ResetTest, HideShowsTheMarkersAgainAndSkipsTheLines)
{
    TaskRec *task = OpenSix();
    Run("FIND a ALL;EXCLUDE b ALL;HIDE X");
    ASSERT_TRUE(TaskHidesMarkers(task));
    TaskReset(task, "HIDE FIND");
    EXPECT_FALSE(TaskHidesMarkers(task));
    EXPECT_TRUE(LineIsFindHit(TextLine(task, 1)));
    EXPECT_FALSE(LineIsVisible(TextLine(task, 2)));
}

TEST_F(ResetTest, SpecialKeepsHexDisplaysAndHxKeepsPlainNotes)
{
    TaskRec *task = OpenSix();
    Run("LOCATE 1;:HX");
    TaskSetCursorRow(task, 1);
    TaskNoteLine(task, "plain");
    // Hex rows made by HX have the same type as ordinary notes, so only the two row checks tell
    // them apart. The lambda walks the list anew at each call and thus gives the current count.
    auto plainNotes = [&] {
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            n += LineGetType(l) == LINE_NOTE && !LineIsHexRow1(l) && !LineIsHexRow2(l);
        return n;
    };
    // The number of hex rows is taken from what HX produced and not written down, so the test
    // depends only on there being some.
    int hexNotes = Count(task, LINE_NOTE) - plainNotes();
    ASSERT_EQ(plainNotes(), 1);
    ASSERT_GT(hexNotes, 0);
    TaskReset(task, "SPECIAL");
    EXPECT_EQ(plainNotes(), 0);
    EXPECT_EQ(Count(task, LINE_NOTE), hexNotes);
    TaskNoteLine(task, "plain");
    TaskReset(task, "HEX");
    // One note in total and one plain note together mean that no hex row is left.
    EXPECT_EQ(Count(task, LINE_NOTE), 1);
    EXPECT_EQ(plainNotes(), 1);
}

TEST_F(ResetTest, CommandWithLabelsClearsThePendingCommandsOfTheRangeOnly)
{
    TaskRec *task = OpenSix();
    LineSetLabel(TextLine(task, 1), ".A");
    LineSetLabel(TextLine(task, 3), ".B");
    for (int n : {2, 5}) {
        // A pending command lives in two places, on the line and in the task's list of commands.
        // The checks below look at both, since clearing just one would leave them disagreeing.
        LineSetCommand(task, TextLine(task, n), "CC");
        TaskAddLineCmd(task, TextLine(task, n));
    }
    TaskReset(task, "CMD .B .A");
    EXPECT_FALSE(LineHasCommand(TextLine(task, 2)));
    EXPECT_TRUE(LineHasCommand(TextLine(task, 5)));
    ASSERT_NE(TaskGetFirstLineCmd(task), nullptr);
    EXPECT_EQ(TaskGetFirstLineCmd(task)->line, TextLine(task, 5));
    TaskReset(task, "COMMAND");
    EXPECT_FALSE(LineHasCommand(TextLine(task, 5)));
    EXPECT_FALSE(TaskHasLineCmds(task));
}

// The label file follows the labels: a full RESET LABEL deletes it; a ranged one
// deletes it and writes it again when labels remain outside the range.
TEST_F(ResetTest, TheLabelFileIsDeletedAndRewrittenForTheLabelsThatRemain)
{
    static const struct {
        const char *words;
        const char *file; // the label file afterwards; null when there is none
        std::vector<bool> labelled; // lines 1, 3, 5
    } kCases[] = {
        {"LABEL", nullptr, {false, false, false}},
        {"LABEL .A .B", ".C = 5\n", {false, false, true}},
        {"LABEL .A .C", nullptr, {false, false, false}},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenSix();
        LineSetLabel(TextLine(task, 1), ".A");
        LineSetLabel(TextLine(task, 3), ".B");
        LineSetLabel(TextLine(task, 5), ".C");
        std::string labelFile = std::string(TaskGetPath(task)) + ".lyml";
        // The file is written to agree with the labels just set, so RESET has something to delete
        // and an outdated entry would be noticed.
        WriteFile(labelFile, ".A = 1\n.B = 3\n.C = 5\n");
        TaskReset(task, c.words);
        if (c.file) {
            EXPECT_EQ(ReadFile(labelFile), c.file) << c.words;
        } else {
            EXPECT_FALSE(std::filesystem::exists(labelFile)) << c.words;
        }
        std::vector<bool> labelled;
        for (int n : {1, 3, 5})
            labelled.push_back(LineHasLabel(TextLine(task, n)) != 0);
        EXPECT_EQ(labelled, c.labelled) << c.words;
        TaskFree(task);
        SessDropAllActivities(sess);
        // Removing the file keeps one case from feeding the next. It is no error when RESET has
        // already deleted it.
        std::filesystem::remove(labelFile);
    }
}

TEST_F(ResetTest, BadWordsShowTheirMessageAndChangeNothing)
{
    // Valid words come before the bad one in these operands, so a RESET that acted while still
    // parsing would be caught. An unknown first label gives TASK20 and an unknown second one
    // TASK17, with the same text.
    static const struct {
        const char *words;
        const char *id;
        const char *text;
    } kCases[] = {
        {"LABELS BOGUS", "TASK15", "'BOGUS' unknown parameter."},
        {"hide x .A .A .A", "TASK10", "Too many labels specified."},
        {"LABELS .Q", "TASK20", "Label '.Q' not found."},
        {"X LAB .A .Q", "TASK17", "Label '.Q' not found."},
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenSix();
        LineSetLabel(TextLine(task, 1), ".A");
        Run("EXCLUDE b ALL;HIDE X");
        // The snapshot is taken once the exclusion and HIDE are in effect, so it includes the
        // markers that a partly executed RESET would remove.
        std::vector<int> types = TypesOf(task);
        ClearMessages();
        TaskReset(task, c.words);
        // The whole list is compared, so a second message fails the case as well.
        EXPECT_EQ(Ids(), std::vector<std::string>{c.id}) << c.words;
        EXPECT_EQ(MsgText(c.id), c.text) << c.words;
        EXPECT_TRUE(LineLabelEquals(TextLine(task, 1), ".A")) << c.words;
        EXPECT_TRUE(TaskHidesMarkers(task)) << c.words;
        EXPECT_FALSE(LineIsVisible(TextLine(task, 2))) << c.words;
        EXPECT_EQ(TypesOf(task), types) << c.words;
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

// ---- MATCH ----

class MatchTest : public LineCommandsTest {
protected:
    // The find colour differs from the edit colour, so the span can be read from the colours.
    void SetUp() override
    {
        // The base set-up has to come first, since the colour settings below need its session.
        LineCommandsTest::SetUp();
        ColorPairSet(sess, 0, "0,15");
        ColorPairSet(sess, 3, "12,1");
    }
    TaskRec *OpenText(const std::string &text, const std::string &prof = kProfV80)
    {
        TaskRec *task = OpenWith(prof, text);
        // With the top of data on row 1, data line n is on row n + 1, which CursorAt relies on.
        // Excluded lines or notes above line n would break that sum.
        TaskSetTopLine(task, TaskGetFirstLine(task));
        ClearMessages();
        return task;
    }
    // Puts the cursor on data column col of data line n (row n + 1 below the top of data).
    static void CursorAt(TaskRec *task, int n, int col)
    {
        TaskSetCursorRow(task, n + 1);
        // The screen column depends on the layout of the view, so it is converted from the data
        // column and not used directly.
        TaskSetCursorCol(task, TaskScreenColFromDataCol(task, col));
    }
    // For each data line: the highlighted columns as "first-last", "" when none.
    std::vector<std::string> Spans(TaskRec *task)
    {
        int32_t fg = 0, bg = 0;
        SessGetColorPair(sess, 3, &fg, &bg);
        // A colour byte holds the foreground times 16 plus the background: the pair "12,1" gives
        // 12 * 16 + 1 = 193. The cast to char matches the type of the buffer, where such a value
        // can be negative.
        char find = static_cast<char>(fg * 16 + bg);
        std::vector<std::string> out;
        for (LineRec *l = TextLine(task, 1); l; l = ListNextAs(l)) {
            // Notes and markers are passed over, so entry i of the result belongs to data line i +
            // 1.
            if (LineGetType(l) != LINE_TEXT)
                continue;
            std::string span;
            const char *colors = LineGetColorBuf(l);
            if (LineIsFindHit(l) && colors) {
                // Columns count from 1, so 0 means nothing found yet. A line flagged as a hit but
                // without the find colour yields "0-0" and cannot be mistaken for an unmarked
                // line. Just the outer ends are recorded, so a gap inside a span would not show.
                int first = 0, last = 0;
                for (int c = 1; c <= LineGetLength(l); c++)
                    if (colors[c - 1] == find) {
                        first = first ? first : c;
                        last = c;
                    }
                span = std::to_string(first) + "-" + std::to_string(last);
            }
            out.push_back(span);
        }
        return out;
    }
};

TEST_F(MatchTest, PartnersAreFoundAcrossNestingAndLines)
{
    // In "x(a(b)c)y" the parenthesis in column 2 skips the nested pair in columns 4 to 6 and ends
    // at column 8. Over several lines the first is marked from the start symbol to its end, those
    // between in full, and the last up to the end symbol. The word "beginning" must not count as a
    // begin, or the single end would close it and leave the first begin without a partner.
    static const struct {
        const char *name;
        const char *text;
        int line, col;
        std::vector<std::string> spans;
    } kCases[] = {
        {"outer parenthesis", "x(a(b)c)y\n", 1, 2, {"2-8"}},
        {"closing parenthesis searches back", "x(a(b)c)y\n", 1, 8, {"2-8"}},
        {"inner bracket", "[a[b]c]\n", 1, 3, {"3-5"}},
        {"braces over lines", "f {\n  g {}\n}\nz\n", 1, 3, {"3-3", "1-6", "1-1", ""}},
        {"comment over four lines", "/* a\nb\nc\n*/ d\n", 1, 1, {"1-4", "1-1", "1-1", "1-2"}},
        {"comment close searches back", "x /* y */\n", 1, 8, {"3-9"}},
        {"angle brackets", "<a<b>>\n", 1, 6, {"1-6"}},
        {"begin and end words", "begin\n beginning\nend\n", 1, 1, {"1-5", "1-10", "1-3"}},
        {"end searches back", "BEGIN x BEGIN y END END\n", 1, 21, {"1-23"}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenText(c.text);
        CursorAt(task, c.line, c.col);
        TaskMatch(task);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages().front().text);
        EXPECT_EQ(Spans(task), c.spans);
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(MatchTest, NoteLinesAreNotSearched)
{
    TaskRec *task = OpenText("(a\nb)\n");
    TaskSetCursorRow(task, 3); // the second data line
    // The note holds a closing parenthesis nearer than the real one. The match must pass it by and
    // end in column 2 of the second data line.
    TaskNoteLine(task, ")");
    CursorAt(task, 1, 1);
    TaskMatch(task);
    EXPECT_EQ(Spans(task), (std::vector<std::string>{"1-2", "1-2"}));
}

TEST_F(MatchTest, RefusalsAndMisses)
{
    TaskRec *task = OpenText("(abc\nxyz\n");
    // A highlight left from earlier is placed on a line that the match does not reach, to show
    // that old hits are cleared even when no partner is found.
    FindHighlightHit(task, TextLine(task, 2), 1, 1);
    CursorAt(task, 1, 1);
    TaskMatch(task);
    EXPECT_EQ(MsgText("TASK30"), "Matching ')' not found");
    EXPECT_FALSE(LineIsFindHit(TextLine(task, 2))); // RESET FIND ran first
    // Column 2 holds a letter, and column 9 lies beyond the four characters of the line. Both give
    // the same refusal.
    for (int col : {2, 9}) {
        ClearMessages();
        CursorAt(task, 1, col);
        TaskMatch(task);
        EXPECT_EQ(MsgText("TASK35"),
                  "MATCH: cursor not on text line or data at current cursor position is non-matchable.");
    }
    ClearMessages();
    // Row 0 is the command field. This test sets no home position, so MATCH has no text position
    // to fall back on.
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    TaskMatch(task);
    EXPECT_TRUE(Shown("TASK35"));
    TaskFree(task);
    SessDropAllActivities(sess);
    // The character set in the profile alone causes the refusal, although the bytes of this file
    // are plain ASCII.
    task = OpenText("(a)\n", "Recfm=VARIABLE\nMaxRecLen=80\nCharsetFile=EBCDIC\n");
    CursorAt(task, 1, 1);
    TaskMatch(task);
    EXPECT_EQ(MsgText("TASK25"), "MATCH command is not supported in EBCDIC files");
}

TEST_F(MatchTest, TheHomePositionIsUsedFromTheCommandField)
{
    TaskRec *task = OpenText("a(b)\n");
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    // The home position is kept as a record number and a data column, independent of the rows on
    // screen. MATCH turns it back into a cursor position, here row 2 because the top of data is on
    // row 1.
    TaskSetHomeRecNum(task, LineGetRecNum(TextLine(task, 1)));
    TaskSetHomeDataCol(task, 2);
    TaskMatch(task);
    EXPECT_EQ(Spans(task), (std::vector<std::string>{"2-4"}));
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_EQ(TaskGetCursorDataCol(task), 2);
}

} // namespace
