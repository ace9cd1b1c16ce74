// SORT, BOUNDS, SETEOR, IMPORT and COPYL driven through the edit dispatcher: file and command chain in, saved bytes out.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CmdTestFixture.h"
#include "Unprivileged.h"
#include "commands/Bounds.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"
#include "commands/Sort.h"
#include "core/Undo.h"
#include "files/FileLoad.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

class LineLevelCmdTest : public CmdFixture {
protected:
    void SetUp() override {
        // The base set-up creates the session and the data folder that the lines below use.
        CmdFixture::SetUp();
        VarStorePut(sess, "ZUNDO", "TRUE");
        SessSetUndoOn(sess, 1);
        // IMPORT and COPYL name their files without a folder, so the search path has to lead to
        // the test's data.
        VarStorePut(sess, "ZDSNPATH", dataDir.c_str());
        // Profiles of the files IMPORT reads, chosen by their extensions.
        Profile("V", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n");
        // Eight columns and tab stops every four make long.v8 show both effects: "abcdefghij" is
        // folded into "abcdefgh" and "ij", and the tab after t fills up to column 5, giving "t
        // u".
        Profile("V8", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=4\nTabsOut=0\nTrailingBlanksOption=None\n");
        Profile("E", "Recfm=FIXED\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nCharsetFile=EBCDIC\n");
        Profile("R", "Recfm=RDP\nMaxRecLen=80\n");
        WriteFile(Data("eight.v"), "r1\nr2\nr3\nr4\nr5\nr6\nr7\nr8\n");
        WriteFile(Data("three.v"), "r1\nr2\nr3\n");
        WriteFile(Data("crlf.v"), "x\r\ny\r\n");
        // Nine bytes under a fixed length of eight make two records, the second holding one
        // character that is padded with blanks on import.
        WriteFile(Data("ebc.e"), "\xC1\xC2\x81\x82\x40\x40\x40\x40\xF1");
        WriteFile(Data("long.v8"), "abcdefghij\n12345678\nt\tu\n");
        // The length is given because the first byte is zero and would end a C string at once. The
        // literal is split because a and b are hex digits and would otherwise be read as part of
        // the escape before them.
        WriteFile(Data("rdp.r"), std::string("\x00\x02" "ab", 4));
        WriteFile(Data("ab.v"), "ab\n");
    }
    // Opens name with bytes under profile T (the text given), the cursor on the first data line.
    TaskRec *OpenFile(const std::string &name, const std::string &bytes, const std::string &prof) {
        Profile("T", prof);
        TaskRec *task = Open(name, bytes);
        // A failed open is passed on as null for the caller to check. Otherwise undo recording
        // starts here, so the freshly loaded text is the state it begins from.
        if (task) {
            UndoNew(task);
            TaskSetTopLine(task, TaskGetFirstLine(task));
            TaskSetCursorRow(task, 2);
        }
        return task;
    }
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
    void Drop(TaskRec *task) {
        TaskFree(task);
        SessDropAllActivities(sess);
    }
};

// Tabs and trailing blanks are left alone in both directions, so the saved bytes show what the
// command did and not what loading or saving tidied up.
const char kV[] = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n";
const char kV3[] = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\nBounds=1,3\n";
// Fixed records have no terminators: the file is cut every eight bytes. The 17 bytes of the sort
// case are three records, and the last is padded to eight when saved.
const char kF8[] = "Recfm=FIXED\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\n";
const char kEbcdicF8[] = "Recfm=FIXED\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nCharsetFile=EBCDIC\n";

// One case: the file's bytes under a profile, a command chain ending in SAVE,
// and the bytes the file then holds.
struct SavedCase {
    // The members with defaults come last, so most cases can stop after msgId. As the commands
    // have to include SAVE themselves, a chain without it would compare the bytes first written.
    const char *name;
    const char *prof;
    std::string file;
    const char *commands;
    std::string saved;
    const char *msgId; // a message that must be shown, or ""
    std::vector<std::pair<int, const char *>> labels = {}; // data line number and label, set first
    const char *fileName = "f.t"; // extension T, the profile's name
    int cursorRow = 2;            // the first data line; 1 is the top of data
    std::vector<std::pair<int, const char *>> typed = {}; // line commands typed before the chain, then Enter
};

TEST_F(LineLevelCmdTest, CommandChainsGiveTheSavedBytes)
{
    // Under bounds 1 to 3 only those columns move: "tail" stays on the third line while "aa3"
    // leaves it for the first. When "zz" takes the place of "aaa" before an X in column 4, it is
    // padded to three columns and gives "zz X". Equal keys keep their order ascending but come out
    // reversed descending, so a1, a2, a3 become a3, a2, a1. In "sort 1 1 d 2 2" the d belongs to
    // the first key alone, and the second stays ascending.
    const SavedCase kCases[] = {
        {"sort all ascending", kV, "c\nb\na\n", "sort;save", "a\nb\nc\n", "SORT40"},
        {"sort descending", kV, "a\nc\nb\n", "sort d;save", "c\nb\na\n", "SORT40"},
        {"sort by columns", kV, "1z\n2y\n3x\n", "sort 2 2;save", "3x\n2y\n1z\n", "SORT40"},
        {"equal keys keep their order ascending", kV, "a1\nb0\na2\nb1\na3\n", "sort 1 1;save",
         "a1\na2\na3\nb0\nb1\n", ""},
        {"equal keys reverse descending", kV, "a1\nb0\na2\nb1\na3\n", "sort 1 1 d;save", "b1\nb0\na3\na2\na1\n",
         ""},
        {"secondary key", kV, "b2\na2\nb1\na1\n", "sort 1 1 d 2 2;save", "b1\nb2\na1\na2\n", ""},
        {"own trailing blanks stay", kV, "b  \na\nc \n", "sort;save", "a\nb  \nc \n", ""},
        {"short lines sort as if blank-padded", kV, "ab\na\naa\n", "sort;save", "a\naa\nab\n", ""},
        {"columns outside the bounds stay", kV3, "cc1\nbb2\naa3tail\n", "sort;save", "aa3\nbb2\ncc1tail\n",
         ""},
        {"shorter lines within the bounds", kV3, "zz\nb\naaaX\n", "sort;save", "aaa\nb\nzz X\n", ""},
        {"label range", kV, "z\nc\nb\na\ny\n", "sort .b .a;save", "z\na\nb\nc\ny\n", "", {{2, ".A"}, {4, ".B"}}},
        {"one line", kV, "only\n", "sort;save", "only\n", ""},
        {"fields overlap", kV, "bcd\nabc\n", "sort 1 2 2 3;save", "bcd\nabc\n", "SORT30"},
        {"bad word", kV, "b\na\n", "sort what;save", "b\na\n", "SORT20"},
        {"missing label", kV, "b\na\n", "sort .nope;save", "b\na\n", "SORT5"},
        {"start beyond text", kV, "b\na\n", "sort 5 6;save", "b\na\n", "SORT45"},
        {"fixed records", kF8, "ddddddddccccccccb", "sort;save", "b       ccccccccdddddddd", ""},
        {"ebcdic fixed records", kEbcdicF8, "\xC2\xC2\xC2\xC2\xC2\xC2\xC2\xC2\xC1\xC1", "sort;save",
         "\xC1\xC1\x40\x40\x40\x40\x40\x40\xC2\xC2\xC2\xC2\xC2\xC2\xC2\xC2", ""},
        {"bounds then change obeys them", kV, "abcabc\n", "bounds 4 6;change 'a' 'x' all;save", "abcxbc\n", ""},
        {"bounds outside the record", kV, "ab\n", "bounds 1 81;change 'a' 'x' all;save", "xb\n", "TASK122"},
        {"seteor lf", kV, "a\r\nb\r\n", "seteor lf;save", "a\nb\n", ""},
        {"seteor mismatch", kV, "a\r\nb\r\n", "seteor lf;save", "a\r\nb\r\n", "TASK135", {}, "f.txt"},
        {"seteor mixextok", kV, "a\r\nb\r\n", "seteor lf mixextok;save", "a\nb\n", "", {}, "f.txt"},
        {"seteor on fixed records", kF8, "abcdefgh", "seteor lf;save", "abcdefgh", "TASK135"},
        {"import a record range", kV, "a\nb\n", "import eight.v 5 7;save", "r5\nr6\nr7\na\nb\n", ""},
        {"import a range in any order of words", kV, "a\n", "import 2 'eight.v' 3;save", "r2\nr3\na\n", ""},
        {"import start past the end", kV, "a\n", "import three.v 5;save", "a\n", "TASK85"},
        {"import end before start", kV, "a\n", "import three.v 3 2;save", "a\n", "TASK55"},
        {"import number zero", kV, "a\n", "import three.v 0;save", "a\n", "TASK60"},
        {"import cr lf records", kV, "a\n", "import crlf.v;save", "x\ny\na\n", ""},
        {"import as notes saves nothing", kV, "a\n", "import three.v asnotes;save", "a\n", ""},
        {"import from the top of data", kV, "a\nb\n", "import three.v 1 1;save", "r1\na\nb\n", "", {}, "f.t", 1},
        {"import before the last line", kV, "a\nb\n", "import three.v 3;save", "a\nr3\nb\n", "", {}, "f.t", 3},
        {"import ebcdic into ascii", kV, "a\n", "import ebc.e;save", "ABab    \n1       \na\n", ""},
        {"import ascii into ebcdic", kEbcdicF8, "\xC1\xC1\xC1\xC1\xC1\xC1\xC1\xC1", "import ab.v;save",
         "\x81\x82\x40\x40\x40\x40\x40\x40\xC1\xC1\xC1\xC1\xC1\xC1\xC1\xC1", ""},
        {"import folds long records and expands tabs", kV, "a\n", "import long.v8;save",
         "abcdefgh\nij\n12345678\nt   u\na\n", "TASK80"},
        {"import a missing file", kV, "a\n", "import nothere.v;save", "a\n", "TASK75"},
        {"import a folder", kV, "a\n", "import ../data;save", "a\n", "TASK65"},
        {"import an rdp file", kV, "a\n", "import rdp.r;save", "a\n", "TASK79"},
        {"copyl after A", kV, "a\nb\n", "copyl three.v 2;save", "a\nb\nr2\nr3\n", "", {}, "f.t", 2, {{2, "A"}}},
        {"copyl before B", kV, "a\nb\n", "copyl three.v 3;save", "r3\na\nb\n", "", {}, "f.t", 3, {{1, "B"}}},
        {"copyl without a destination", kV, "a\nb\n", "copyl three.v;save", "a\nb\n", "TASK45"},
        {"copyl into an empty file", kV, "", "copyl three.v 2 2;save", "r2\r\n", ""},
    };
    for (const SavedCase &c : kCases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenFile(c.fileName, c.file, c.prof);
        ASSERT_NE(task, nullptr);
        for (const auto &[n, label] : c.labels)
            LineSetLabel(TextLine(task, n), label);
        TaskSetCursorRow(task, c.cursorRow);
        for (const auto &[n, cmd] : c.typed) {
            // The command is set on the line and also entered in the task's list, as if it had
            // been typed. Enter then processes it, so that the A or B is waiting as the
            // destination when COPYL runs.
            LineSetCommand(task, TextLine(task, n), cmd);
            TaskAddLineCmd(task, TextLine(task, n));
        }
        if (!c.typed.empty())
            EditEnterProcess(task);
        // Messages from the open and from Enter are dropped, leaving those of the chain.
        ClearMessages();
        Run(c.commands);
        EXPECT_EQ(ReadFile(Data(c.fileName)), c.saved);
        if (*c.msgId) {
            EXPECT_TRUE(Shown(c.msgId)) << c.msgId;
        }
        Drop(task);
    }
}

// A file that may not be read is refused ("Unable to open for read") and
// nothing is inserted; run as an ordinary user, so the permission binds under CI's root.
TEST_F(LineLevelCmdTest, ImportOfAnUnreadableFileChangesNothing)
{
    std::string secret = WriteFile(Data("secret.v"), "s1\ns2\n");
    std::filesystem::permissions(secret, std::filesystem::perms::none);
    // The body reports through its return value, because the ASSERT macros need a function
    // returning void. A failed open therefore counts as a failed test.
    EXPECT_TRUE(RunUnprivileged(tmpDir, [&] {
        TaskRec *task = OpenFile("f.t", "a\n", kV);
        if (!task)
            return false;
        ClearMessages();
        Run("import secret.v;save");
        bool refused = Shown("TASK90") && ReadFile(Data("f.t")) == "a\n";
        Drop(task);
        return refused;
    }));
}

TEST_F(LineLevelCmdTest, BoundsSetsTheProfileAndRedrawsBndsLines)
{
    // Without an operand the bounds take in all columns outside the number field: numbers in 1 to
    // 6 leave 7 to 80, and numbers in 73 to 80 leave 1 to 72. An asterisk stands for the outermost
    // column on its side. Refused operands must leave 1 and 80 as they were.
    static const struct {
        const char *prof;
        const char *operand;
        int left, right;
        const char *msgId;
    } kCases[] = {
        {"Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberColStart=1\nNumberColEnd=6\n", "", 7, 80, ""},
        {"Recfm=VARIABLE\nMaxRecLen=80\nNumberType=STANDARD\nNumberColStart=73\nNumberColEnd=80\n", "", 1, 72, ""},
        {kV, "* 40", 1, 40, ""},
        {kV, "10", 1, 80, "TASK125"},
        {kV, "50 40", 1, 80, "TASK130"},
        {kV, "0 40", 1, 80, "TASK115"},
        {kV, "x 40", 1, 80, "TASK120"},
        {kV, "5 *", 5, 80, ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.operand);
        TaskRec *task = OpenFile("f.txt", "abc\n", c.prof);
        ASSERT_NE(task, nullptr);
        // Known bounds are set first, so a refusal can be checked against them.
        TaskGetProfile(task)->BoundLeft = 1;
        TaskGetProfile(task)->BoundRight = 80;
        // The BNDS line starts with the text "x", which no redraw would produce. It tells whether
        // the line was rewritten or left alone.
        LineRec *bnds = LineNew(task, "x", 1);
        LineSetType(bnds, LINE_BNDS);
        TaskInsertLine(task, TextLine(task, 1), bnds);
        ClearMessages();
        Run(std::string("bounds ") + c.operand);
        EXPECT_EQ(TaskGetBoundLeft(task), c.left);
        EXPECT_EQ(TaskGetBoundRight(task), c.right);
        if (*c.msgId) {
            EXPECT_TRUE(Shown(c.msgId)) << c.msgId;
            EXPECT_EQ(std::string(LineGetText(bnds), LineGetLength(bnds)), "x");
        } else {
            // The line is as long as the right bound, with each mark at its column less one
            // because strings count from 0. Bounds 5 and 80 give 80 characters with "<" at index 4
            // and ">" at index 79.
            std::string want(c.right, ' ');
            want[c.left - 1] = '<';
            want[c.right - 1] = '>';
            EXPECT_EQ(std::string(LineGetText(bnds), LineGetLength(bnds)), want);
        }
        Drop(task);
    }
}

TEST_F(LineLevelCmdTest, SeteorChangesOnlyWhenAskedForAnotherTerminator)
{
    TaskRec *task = OpenFile("f.t", "a\r\nb\r\n", kV);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TaskSetEor(task, "LF"), 0);
    EXPECT_TRUE(TaskIsModified(task));
    // The flag is cleared so that the second call is judged by itself: asking for the terminator
    // already in use must not mark the file as modified.
    TaskSetModified(task, 0);
    EXPECT_EQ(TaskSetEor(task, "lf"), 0);
    EXPECT_FALSE(TaskIsModified(task));
    EXPECT_EQ(TaskSetEor(task, "CR+LFCR"), 0); // keywords need no blank; the last counts
    EXPECT_STREQ(FileTerminatorOf(task), "CR");
    // MIXEXTOK only qualifies a terminator and is refused without one. Since keywords may run
    // together, "CRX" and "LFF" test that letters left over after a valid keyword are not ignored.
    for (const char *bad : {"", "MIXEXTOK", "CRX", "LFF"}) {
        ClearMessages();
        EXPECT_EQ(TaskSetEor(task, bad), -1) << bad;
        EXPECT_EQ(MsgText("TASK135"), "Correct form: SETEOR  CR | LF | CR+LF  [MIXEXTOK]") << bad;
    }
    Drop(task);
}

TEST_F(LineLevelCmdTest, SortKeepsEarlierChangesUndoable)
{
    TaskRec *task = OpenFile("f.txt", "c\nz\nb\n", kV);
    ASSERT_NE(task, nullptr);
    Run("change 'z' 'a' all");
    Run("sort");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "b", "c"}));
    Run("undo");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"z", "b", "c"}));
    EXPECT_FALSE(Shown("UNDO10"));
    Drop(task);
}

TEST_F(LineLevelCmdTest, SortWithinBoundsKeepsEarlierChangesUndoable)
{
    // Columns 1 to 3 move; what lies beyond them stays with its line, also when the change is undone.
    TaskRec *task = OpenFile("f.t", "cc1\nbb2\naa3tail\n", kV3);
    ASSERT_NE(task, nullptr);
    Run("change 'bb' 'zz' all");
    Run("sort");
    // The changed "zz2" sorts last and lands on the third line, where "tail" has stayed. The undo
    // then has to find those columns in their new line and leave "tail" untouched.
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aa3", "cc1", "zz2tail"}));
    Run("undo");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aa3", "cc1", "bb2tail"}));
    Drop(task);
}

// Many lines, so that the sort reaches its progress points.
std::string Descending(int n)
{
    std::string text;
    char buf[16];
    for (int i = n; i > 0; i--) {
        // Leading zeros make the text order equal the numeric order. Six digits, the newline and
        // the ending zero need 8 of the 16 bytes.
        snprintf(buf, sizeof buf, "%06d\n", i);
        text += buf;
    }
    return text;
}

TEST_F(LineLevelCmdTest, EscStopsTheSortAndLeavesEveryLineAsItWas)
{
    std::string file = Descending(12000);
    TaskRec *task = OpenFile("f.txt", file, kV);
    ASSERT_NE(task, nullptr);
    std::vector<std::string> before = Lines(task);
    // The key is queued beforehand, so it is already waiting when the sort first looks for Esc,
    // and the result does not depend on timing.
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    Run("sort");
    EXPECT_TRUE(Shown("SORT70"));
    EXPECT_FALSE(Shown("SORT40"));
    // Stopping is all or nothing: no partly sorted order may remain, and the check below makes
    // sure the task is not left marked as sorting.
    EXPECT_EQ(Lines(task), before);
    EXPECT_FALSE(TaskIsSortActive(task));
    Drop(task);
}

// A window procedure is a plain function without access to the fixture, so the count is kept at
// namespace level and set to zero by the test that uses it.
int keysSeen = 0;
intptr_t KeyCountProc(HWND, uint32_t msg, uintptr_t, intptr_t)
{
    if (msg == WM_KEYDOWN)
        keysSeen++;
    return 0;
}

TEST_F(LineLevelCmdTest, KeysTypedDuringTheSortArriveAfterIt)
{
    PlatRegisterClass("SortKeyWnd", KeyCountProc, 0);
    HWND wnd = PlatCreateWindow("SortKeyWnd", "", 0, 0, 0, 10, 10, nullptr, 0);
    ASSERT_NE(wnd, nullptr);
    TaskRec *task = OpenFile("f.txt", Descending(12000), kV);
    ASSERT_NE(task, nullptr);
    keysSeen = 0;
    PlatTestQueueKey(wnd, 'A');
    Run("sort");
    EXPECT_TRUE(Shown("SORT40"));
    // The sort looks at the keyboard for Esc while it runs. Any other key must be neither
    // delivered in the middle of the sort nor lost, so the count is still zero here.
    EXPECT_EQ(keysSeen, 0);
    // The number of rounds is limited, so a lost key makes the test fail and not hang.
    for (int i = 0; i < 20 && keysSeen == 0; i++)
        PlatProcessEvents();
    EXPECT_EQ(keysSeen, 1);
    PlatDestroyWindow(wnd);
    Drop(task);
}

TEST_F(LineLevelCmdTest, SortOrdersLargeInputsWhateverTheirOrder)
{
    static const int kLines = 20000;
    std::string equal;
    for (int i = 0; i < kLines; i++)
        equal += "same\n";
    // Fully reversed lines and lines that are all equal are the inputs on which a simple quicksort
    // turns quadratic or recurses too deeply.
    for (const std::string &file : {Descending(kLines), equal}) {
        TaskRec *task = OpenFile("f.txt", file, kV);
        ASSERT_NE(task, nullptr);
        std::vector<std::string> lines = Lines(task);
        // The library sort supplies the expected order. It compares whole lines, which agrees with
        // "sort 1 6" because no line here is longer than six columns.
        std::stable_sort(lines.begin(), lines.end());
        Run("sort 1 6");
        EXPECT_EQ(Lines(task), lines);
        Drop(task);
    }
}

} // namespace
