// SELECT, the selection commands and the clipboard: before lines / selection / command, after lines / clipboard bytes.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"
#include "core/TaskBlock.h"
#include "core/TaskLine.h"
#include "commands/Find.h"
#include "commands/Select.h"
#include "core/Frame.h"
#include "platform/PlatClip.h"

namespace {

// The shared starting text. Tests compare against it again to prove that a refused or read-only
// command left the lines alone.
const std::vector<std::string> kFive = {"alpha beta", "second line", "third", "fourth row", "fifth"};

// The last line gets its LF too, so the file opened from the result does not end in an
// unterminated record.
std::string JoinLf(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

std::string Clipboard()
{
    std::string s;
    return PlatClipboardGetBytes(&s) ? s : std::string("<none>");
}

// The length is passed along with the pointer, so a NUL inside the text reaches the clipboard
// instead of ending it.
void SetClipboard(const std::string &bytes) { PlatClipboardSetBytes(bytes.data(), bytes.size()); }

class SelectClipTest : public CmdFixture {
protected:
    // Defines the profile before opening the file, then sets a 6-column prefix and puts the cursor
    // on row 2, the first data line. A failed open returns null, so callers assert on the result
    // before using it.
    TaskRec *OpenLines(const std::vector<std::string> &lines, const std::string &prof = kProfV80)
    {
        Profile("T", prof);
        TaskRec *task = Open("f.txt", JoinLf(lines));
        if (task) {
            TaskSetLcmdCols(task, 6);
            TaskSetCursorRow(task, 2);
        }
        return task;
    }
    void SetUp() override
    {
        CmdFixture::SetUp();
        SessSetScreenCols(sess, 72);
    }
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
    // Cursor on data line n (row n + 1 below the Top of Data) at a data column.
    void CursorAt(TaskRec *task, int line, int dataCol)
    {
        TaskSetCursorRow(task, line + 1);
        // The data column goes through the task's own conversion, so tests can speak of record
        // columns without adding the prefix width themselves.
        TaskSetCursorCol(task, TaskScreenColFromDataCol(task, dataCol));
    }
};

// One table covers the selection kinds: the selection is made by SELECT, then
// the command runs with the cursor on data line `cursorLine`.
struct SelCase {
    const char *name;
    // An empty string means that no SELECT is run, and the command then falls back to the cursor
    // line.
    const char *select;
    int cursorLine;
    const char *command;
    // The text and clipboard expected after the command; the starting text is kFive for every
    // case.
    std::vector<std::string> lines;
    std::string clipboard;
};

TEST_F(SelectClipTest, SelectionKindsThroughCopyCutDeletePasteAndCase)
{
    const std::string pre = "pre";
    const SelCase cases[] = {
        {"whole lines copied with line ends", "SELECT WHOLELINE 2 1 3 1", 2, "COPY", kFive,
         "second line\r\nthird\r\n"},
        {"part of one line copied without a line end", "SELECT STREAM 1 7 1 10", 1, "COPY", kFive, "beta"},
        {"stream over three lines cut", "SELECT STREAM 2 4 4 3", 2, "CUT",
         {"alpha beta", "sec", "rth row", "fifth"}, "ond line\r\nthird\r\nfou\r\n"},
        {"block copied", "SELECT BLOCK 2 2 3 4", 2, "COPY", kFive, "eco\r\nhir\r\n"},
        {"block cut", "SELECT BLOCK 2 2 3 4", 2, "CUT", {"alpha beta", "snd line", "td", "fourth row", "fifth"},
         "eco\r\nhir\r\n"},
        {"whole lines deleted", "SELECT WHOLELINE 2 1 3 1", 2, "DELETE", {"alpha beta", "fourth row", "fifth"}, pre},
        {"stream deleted", "SELECT STREAM 2 4 4 3", 2, "DELETE", {"alpha beta", "sec", "rth row", "fifth"}, pre},
        {"whole lines upper-cased", "SELECT WHOLELINE 1 1 2 1", 1, "STOUPPER",
         {"ALPHA BETA", "SECOND LINE", "third", "fourth row", "fifth"}, pre},
        {"whole lines lower-cased", "SELECT WHOLELINE 1 1 1 1", 1, "STOLOWER", kFive, pre},
        {"stream refused by STOUPPER", "SELECT STREAM 1 1 1 3", 1, "STOUPPER", kFive, pre},
        {"everything copied", "SELECT ALL", 1, "COPY", kFive,
         "alpha beta\r\nsecond line\r\nthird\r\nfourth row\r\nfifth\r\n"},
        {"selected line replaced by a stream into the next line", "SELECT WHOLELINE 2 1 2 1", 2, "PASTE",
         {"alpha beta", "prethird", "fourth row", "fifth"}, pre},
        {"stream replaced by a stream", "SELECT STREAM 1 1 1 5", 1, "PASTE",
         {"pre beta", "second line", "third", "fourth row", "fifth"}, pre},
        {"no selection: the cursor line is copied", "", 3, "COPY", kFive, "third\r\n"},
        {"no selection: the cursor line is cut", "", 3, "CUT", {"alpha beta", "second line", "fourth row", "fifth"},
         "third\r\n"},
    };
    for (const SelCase &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenLines(kFive);
        ASSERT_NE(task, nullptr);
        // A known clipboard shows whether a command wrote to it: DELETE, PASTE and the case
        // commands must leave "pre" in place.
        SetClipboard(pre);
        CursorAt(task, c.cursorLine, 1);
        if (*c.select)
            Run(c.select);
        // Set again because SELECT can move the cursor, and the cases without a selection act on
        // the line under it.
        CursorAt(task, c.cursorLine, 1);
        Run(c.command);
        EXPECT_EQ(Lines(task), c.lines);
        EXPECT_EQ(Clipboard(), c.clipboard);
        // Each case reopens f.txt, so the task and the session's activities go first and the next
        // case starts from the original text.
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(SelectClipTest, SelectWithCoordinatesMarksTheColumns)
{
    TaskRec *task = OpenLines({"1234567890", "1234567890", "1234567890", "1234567890", "1234567890",
                               "1234567890", "1234567890"});
    ASSERT_NE(task, nullptr);
    Run("SELECT STREAM 3 5 7 10");
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetSelFirstLine(task), TextLine(task, 3));
    EXPECT_EQ(TaskGetSelMode(task), SELECT_STREAM);
    // Selection bounds sit on the lines themselves, with a start that counts from 1 and an end one
    // past the last column. End column 10 is therefore stored as 11, and a middle line runs from 1
    // to 81 with records of 80. A start of 0 marks a line outside the selection.
    EXPECT_EQ(LineGetSelStart(TextLine(task, 3)), 5);
    EXPECT_EQ(LineGetSelStart(TextLine(task, 4)), 1);
    EXPECT_EQ(LineGetSelEnd(TextLine(task, 4)), 81); // to MaxRecLen
    EXPECT_EQ(LineGetSelEnd(TextLine(task, 7)), 11);
    EXPECT_EQ(LineGetSelStart(TextLine(task, 2)), 0);
    // A last line beyond the file selects to the end.
    Run("SELECT WHOLELINE 6 1 99 1");
    EXPECT_EQ(LineGetSelStart(TextLine(task, 3)), 0);
    EXPECT_EQ(LineGetSelStart(TextLine(task, 7)), 1);
    EXPECT_EQ(LineGetType(TaskGetSelEndLine(task)), LINE_BOF);
}

TEST_F(SelectClipTest, SelectRefusalsShowTheirMessages)
{
    const struct {
        const char *text;
        const char *id; // "" when accepted
    } cases[] = {
        {"SELECT", "SELECT5"},
        {"SELECT SIDEWAYS 1 1 1 1", "SELECT10"},
        {"SELECT STREAM .NOPE 1 2 1", "SELECT15"},
        {"SELECT STREAM x 1 2 1", "SELECT20"},
        {"SELECT STREAM 1 x 2 1", "SELECT25"},
        {"SELECT STREAM 1 1 .NOPE 1", "SELECT30"},
        {"SELECT STREAM 1 1 x 1", "SELECT35"},
        {"SELECT STREAM 1 1 2 x", "SELECT40"},
        {"SELECT STREAM 1 1 2 1 9", "SELECT45"},
        {"SELECT WHOLELINE 3 1 7", "SELECT50"},
        {"SELECT STREAM 3 9 3 5", "SELECT55"},
        {"SELECT STREAM 3 9 4 5", ""},
        {"SELECT STREAM 1 0 2 1", "SELECT60"},
        {"SELECT BLOCK 3 5 2 10", "SELECT65"},
        {"SELECT STREAM 0 1 1 1", "SELECT70"},
        {"SELECT STREAM 9 1 9 1", "SELECT75"},
    };
    TaskRec *task = OpenLines(kFive);
    ASSERT_NE(task, nullptr);
    for (const auto &c : cases) {
        ClearMessages();
        Run(c.text);
        if (*c.id) {
            EXPECT_TRUE(Shown(c.id)) << c.text;
            // The accepted case leaves a selection behind, and the refused one after it must find
            // none, so a refused SELECT also drops what was selected before.
            EXPECT_FALSE(TaskHasSelection(task)) << c.text;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.text;
            EXPECT_TRUE(TaskHasSelection(task)) << c.text;
        }
    }
    // The messages are cleared before each case, so this earlier refusal is gone and has to be
    // provoked again to read its text.
    EXPECT_EQ(MsgText("SELECT55"), "");
    ClearMessages();
    Run("SELECT STREAM 3 9 3 5");
    EXPECT_EQ(MsgText("SELECT55"), "Parameter 5, end col number must be equal or greater than start col number");
}

TEST_F(SelectClipTest, SelectEolAndWordFollowTheCursor)
{
    TaskRec *task = OpenLines({"x", "alpha beta", "abc   "});
    ASSERT_NE(task, nullptr);
    CursorAt(task, 1, 1);
    Run("SELECT EOL");
    // The single character "x" gives start 1 and end 2, and the cursor moves to the column behind
    // the selection.
    EXPECT_EQ(LineGetSelStart(TextLine(task, 1)), 1);
    EXPECT_EQ(LineGetSelEnd(TextLine(task, 1)), 2);
    EXPECT_EQ(TaskGetCursorDataCol(task), 2);
    // Behind the last non-blank nothing is selected and nothing said.
    CursorAt(task, 3, 5);
    // Column 5 lies in the trailing blanks of "abc   ", whose last non-blank is in column 3.
    ClearMessages();
    Run("SELECT EOL");
    EXPECT_FALSE(TaskHasSelection(task));
    EXPECT_TRUE(Messages().empty());
    // In the prefix area: SELECT80.
    TaskSetCursorCol(task, 1);
    // Screen column 1 belongs to the 6-column prefix, so there is no data column to start from.
    Run("SELECT EOL");
    EXPECT_TRUE(Shown("SELECT80"));
    // WORD: the word and the blank after it; at the end of the line, the word alone.
    CursorAt(task, 2, 2);
    Run("SELECT WORD");
    Run("COPY");
    EXPECT_EQ(Clipboard(), "alpha ");
    CursorAt(task, 2, 8);
    // Column 8 is inside "beta", so the selection goes back to the word's start at 7 and the
    // cursor ends at 11, behind its last letter.
    Run("SELECT WORD");
    EXPECT_EQ(LineGetSelStart(TextLine(task, 2)), 7);
    EXPECT_EQ(TaskGetCursorDataCol(task), 11);
    Run("COPY");
    EXPECT_EQ(Clipboard(), "beta");
}

TEST_F(SelectClipTest, SelectAllOfAFileWithoutTextSaysSo)
{
    Profile("T", kProfV80);
    TaskRec *task = Open("empty.txt", "");
    ASSERT_NE(task, nullptr);
    Run("SELECT ALL");
    EXPECT_TRUE(Shown("SELECT77"));
    EXPECT_FALSE(TaskHasSelection(task));
}

TEST_F(SelectClipTest, SelectResetsTheTaskFirst)
{
    TaskRec *task = OpenLines(kFive);
    ASSERT_NE(task, nullptr);
    Run("SELECT WHOLELINE 2 1 3 1");
    Run("SXCLUDE");
    ASSERT_FALSE(LineIsVisible(TextLine(task, 2)));
    Run("SELECT ALL");
    EXPECT_TRUE(LineIsVisible(TextLine(task, 2)));
    EXPECT_EQ(LineGetSelStart(TextLine(task, 2)), 1);
}

TEST_F(SelectClipTest, SxcludeHidesTheSelectedLines)
{
    TaskRec *task = OpenLines(kFive);
    ASSERT_NE(task, nullptr);
    Run("SELECT WHOLELINE 2 1 3 1");
    Run("SXCLUDE");
    EXPECT_FALSE(LineIsVisible(TextLine(task, 2)));
    EXPECT_FALSE(LineIsVisible(TextLine(task, 3)));
    EXPECT_TRUE(LineIsVisible(TextLine(task, 4)));
    // SXCLUDE uses up the selection. The lines are hidden and not removed, so the full text still
    // compares equal.
    EXPECT_FALSE(TaskHasSelection(task));
    EXPECT_EQ(Lines(task), kFive);
}

TEST_F(SelectClipTest, EbcdicCopyCarriesTheMarkerAndEbcdicLineEnds)
{
    Profile("E", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n");
    // X'C1' and X'C2' are the EBCDIC letters A and B, and X'25' is the EBCDIC line feed that ends
    // the records.
    TaskRec *task = Open("e.txt", "\xC1\xC2\x25\xC3\x25", "E");
    ASSERT_NE(task, nullptr);
    TaskSetCursorRow(task, 2);
    Run("SELECT ALL");
    Run("COPY");
    // The marker in front tells a later PASTE that the bytes are EBCDIC. The line ends follow the
    // same code: X'0D25' takes the place of CR LF.
    EXPECT_EQ(Clipboard(), std::string(kSelectEbcdicMarker) + "\xC1\xC2\x0D\x25\xC3\x0D\x25");
    // Pasted into another EBCDIC file the bytes stay; into an ASCII file they become ISO 8859.
    TaskRec *other = Open("e2.txt", "\xC4\x25", "E");
    ASSERT_NE(other, nullptr);
    TaskSetCursorRow(other, 2);
    Run("PASTE");
    EXPECT_EQ(Lines(other), (std::vector<std::string>{"\xC1\xC2", "\xC3", "\xC4"}));
    Profile("T", kProfV80);
    TaskRec *ascii = Open("a.txt", "z\n");
    ASSERT_NE(ascii, nullptr);
    TaskSetCursorRow(ascii, 2);
    Run("PASTE");
    // The marker steers the conversion and is not pasted as text; the new lines go in before the
    // cursor line.
    EXPECT_EQ(Lines(ascii), (std::vector<std::string>{"AB", "C", "z"}));
    // And back: ASCII text pasted into an EBCDIC file becomes EBCDIC.
    SetClipboard("AB\r\n");
    // The clipboard now holds plain text without the marker, so the paste into the EBCDIC file has
    // to translate it.
    TaskFree(ascii);
    SessDropAllActivities(sess);
    TaskRec *e3 = Open("e3.txt", "\xC4\x25", "E");
    ASSERT_NE(e3, nullptr);
    TaskSetCursorRow(e3, 2);
    Run("PASTE");
    EXPECT_EQ(Lines(e3), (std::vector<std::string>{"\xC1\xC2", "\xC4"}));
}

TEST_F(SelectClipTest, PasteModesAndDestinations)
{
    TaskRec *task = OpenLines({"one", "two"});
    ASSERT_NE(task, nullptr);
    // Without line ends: a stream at the cursor column.
    SetClipboard("XY");
    // Column 2 of "one" is between "o" and "n", so "XY" gives "oXYne" and the cursor moves from 2
    // to 4, behind the inserted text.
    CursorAt(task, 1, 2);
    Run("PASTE");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"oXYne", "two"}));
    EXPECT_EQ(TaskGetCursorDataCol(task), 4);
    // LINE: the same text as a new line before the cursor line.
    CursorAt(task, 2, 1);
    Run("PASTE LINE");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"oXYne", "XY", "two"}));
    // STREAM: line ends become blanks.
    SetClipboard("a\r\nb");
    CursorAt(task, 3, 1);
    // CR and LF each turn into one blank, so "a" CR LF "b" becomes "a  b" with two blanks and
    // stays within the cursor line.
    Run("PASTE STREAM");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"oXYne", "XY", "a  btwo"}));
    // An unknown mode is said and pasted as is.
    SetClipboard("L\r\n");
    CursorAt(task, 1, 1);
    Run("PASTE SIDEWAYS");
    EXPECT_TRUE(Shown("SELECT122"));
    EXPECT_EQ(Lines(task).front(), "L");
}

TEST_F(SelectClipTest, PasteAfterAnALineAndIntoAnEmptyFile)
{
    TaskRec *task = OpenLines({"one", "two", "three"});
    ASSERT_NE(task, nullptr);
    LineSetCommand(task, TextLine(task, 1), "A");
    TaskAddLineCmd(task, TextLine(task, 1));
    EditEnterProcess(task);
    ASSERT_EQ(TaskGetDestA(task), TextLine(task, 1));
    // A stream cannot go after an A line: refused, nothing changes.
    SetClipboard("s");
    EXPECT_EQ(SelectPaste(task, "STREAM"), -1);
    EXPECT_TRUE(Shown("SELECT125"));
    EXPECT_EQ(TaskGetDestA(task), TextLine(task, 1));
    SetClipboard("new\r\n");
    // Row 0 leaves no cursor line, so the paste has only the A line to go by.
    TaskSetCursorRow(task, 0);
    EXPECT_EQ(SelectPaste(task, nullptr), 0);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"one", "new", "two", "three"}));
    // A successful paste uses up the A destination, while the refused one above had kept it.
    EXPECT_EQ(TaskGetDestA(task), nullptr);
    TaskFree(task);
    SessDropAllActivities(sess);
    // Without a cursor line or destination: refused, unless the file holds no lines at all.
    task = OpenLines({"one"});
    TaskSetCursorRow(task, 0);
    EXPECT_EQ(SelectPaste(task, nullptr), -1);
    EXPECT_TRUE(Shown("SELECT135"));
    TaskFree(task);
    SessDropAllActivities(sess);
    Profile("T", kProfV80);
    TaskRec *empty = Open("empty.txt", "");
    ASSERT_NE(empty, nullptr);
    TaskSetCursorRow(empty, 0);
    // The clipboard still holds "new" with its line end from the paste after the A line. A file
    // without lines accepts it even though the cursor is on no line.
    Run("PASTE");
    EXPECT_EQ(Lines(empty), (std::vector<std::string>{"new"}));
}

TEST_F(SelectClipTest, LongLinesAreFoldedAtTheRecordLength)
{
    TaskRec *task = OpenLines({"z"});
    ASSERT_NE(task, nullptr);
    // Records hold 80 columns, so the 100 characters become 80 + 20 and the 90 become 80 + 10.
    SetClipboard(std::string(100, 'q') + "\r\n" + std::string(90, 'r') + "\r\n");
    CursorAt(task, 1, 1);
    Run("PASTE");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{std::string(80, 'q'), std::string(20, 'q'),
                                                     std::string(80, 'r'), std::string(10, 'r'), "z"}));
    // Two lines are folded in this paste, yet the message may appear just once.
    int folded = 0;
    for (const ShownMsg &m : Messages())
        folded += m.id == "SELECT150";
    EXPECT_EQ(folded, 1);
}

// A refused paste changes nothing: neither the lines nor the selection.
TEST_F(SelectClipTest, RefusedPasteKeepsTheSelectionAndTheLines)
{
    // The text ends at the first NUL, so a clipboard that begins with one counts as empty. 81
    // characters in stream mode exceed the 80-column record, and fixed-length records take no
    // stream at all.
    const struct {
        const char *name;
        std::string clipboard;
        const char *mode;
        char recfm;
        const char *id;
    } cases[] = {
        {"empty clipboard", "", "", 'V', "SELECT155"},
        {"NUL only", std::string(1, '\0') + "x", "", 'V', "SELECT155"},
        {"stream longer than a record", std::string(81, 'w'), "STREAM", 'V', "CHAR75"},
        {"stream into fixed records", "ab", "STREAM", 'F', "SELECT140"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenLines(kFive);
        ASSERT_NE(task, nullptr);
        // Changes the record format in the open task's profile, so the one set of lines serves
        // both formats.
        TaskGetProfile(task)->Recfm = c.recfm;
        std::vector<std::string> before = Lines(task);
        SetClipboard(c.clipboard);
        Run("SELECT WHOLELINE 2 1 3 1");
        CursorAt(task, 2, 1);
        ClearMessages();
        EXPECT_EQ(SelectPaste(task, c.mode), -1);
        EXPECT_TRUE(Shown(c.id));
        EXPECT_EQ(Lines(task), before);
        // The selection would be replaced by a paste that succeeds. It has to survive here, which
        // means the checks must come before the deletion.
        EXPECT_TRUE(TaskHasSelection(task));
        EXPECT_EQ(LineGetSelStart(TextLine(task, 2)), 1);
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(SelectClipTest, CutWithOnlyVisibleCopyKeepsTheHiddenLines)
{
    TaskRec *task = OpenLines(kFive);
    ASSERT_NE(task, nullptr);
    VarStorePut(sess, "ZCOPYCUTONLYVISIBLE", "TRUE");
    // SELECT resets the task (hidden lines come back), so line 3 is hidden inside the selection afterwards.
    Run("SELECT WHOLELINE 2 1 4 1");
    BlkExclude(task, TextLine(task, 3), TextLine(task, 3));
    FindRebuildExcludeMarkers(task);
    ASSERT_FALSE(LineIsVisible(TextLine(task, 3)));
    Run("CUT");
    EXPECT_EQ(Clipboard(), "second line\r\nfourth row\r\n");
    // The hidden "third" was not copied, so it must not be deleted either; otherwise its text
    // would be lost.
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"alpha beta", "third", "fifth"}));
}

// CUT deletes only what its copy put on the clipboard: a copy that failed deletes nothing and says so.
TEST_F(SelectClipTest, CutWhoseCopyFailedDeletesNothing)
{
    TaskRec *task = OpenLines(kFive);
    ASSERT_NE(task, nullptr);
    SetClipboard("before");
    Run("SELECT WHOLELINE 2 1 3 1");
    PlatTestSetClipboardRefused(true);
    Run("CUT");
    // The refusal is lifted before the checks, so that the clipboard is read under normal
    // conditions and shows the old "before".
    PlatTestSetClipboardRefused(false);
    EXPECT_TRUE(Shown("SELECT245"));
    EXPECT_EQ(Lines(task), kFive);
    EXPECT_EQ(Clipboard(), "before");
}

TEST_F(SelectClipTest, NulInTheCopyIsWarnedAndTheTextEndsThereOnPaste)
{
    // The explicit length of 3 keeps the NUL and the "b"; built from the bare literal, the string
    // would end after "a".
    TaskRec *task = OpenLines({std::string("a\0b", 3), "c"});
    ASSERT_NE(task, nullptr);
    Run("SELECT WHOLELINE 1 1 1 1");
    Run("COPY");
    EXPECT_TRUE(Shown("SELECT240"));
    // COPY writes the full record, five bytes with CR LF, and the warning concerns what a later
    // paste will make of it.
    EXPECT_EQ(Clipboard(), std::string("a\0b\r\n", 5));
    CursorAt(task, 2, 1);
    Run("PASTE");
    // What is left ("a") has no line end: a stream into the cursor line.
    EXPECT_EQ(Lines(task), (std::vector<std::string>{std::string("a\0b", 3), "ac"}));
}

TEST_F(SelectClipTest, BrowseRefusesCutPasteAndDelete)
{
    Profile("T", kProfV80);
    TaskRec *task = Open("b.txt", JoinLf(kFive), "T", 1);
    ASSERT_NE(task, nullptr);
    TaskSetCursorRow(task, 2);
    SetClipboard("x\r\n");
    EXPECT_EQ(SelectPaste(task, nullptr), -1);
    EXPECT_TRUE(Shown("SELECT120"));
    // Nothing is selected, so CUT and DELETE would act on the cursor line, "alpha beta"; the final
    // comparison shows that it is still there.
    SelectCut(task);
    EXPECT_TRUE(Shown("SELECT117"));
    SelectDelete(task);
    EXPECT_TRUE(Shown("SELECT165"));
    EXPECT_EQ(Lines(task), kFive);
}

TEST_F(SelectClipTest, NumberedStreamCopyPadsTheNumberField)
{
    // COBOL numbers in columns 1-6: a two-line stream from column 10 starts with six zeros and three blanks.
    TaskRec *task = OpenLines({"000100   abcdef", "000200   ghijkl"}, std::string(kProfV80) + "NumberType=COBOL\n");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(TaskGetNumberType(task), 1);
    Run("SELECT STREAM 1 10 2 12");
    Run("COPY");
    // The first line starts at column 10, so columns 1 to 9 are filled in to keep "abcdef" in its
    // place. The second line is taken from column 1 to 12 and keeps its own number.
    EXPECT_EQ(Clipboard(), "000000   abcdef\r\n000200   ghi\r\n");
    // Deleting a stream from column 3 of a COBOL-numbered file is refused.
    Run("SELECT STREAM 1 3 1 8");
    // The stream from 3 to 8 would cut into the number field in columns 1 to 6.
    Run("DELETE");
    EXPECT_TRUE(Shown("SELECT170"));
    EXPECT_EQ(Lines(task).front(), "000100   abcdef");
}

} // namespace

// A block whose end is an excluded-lines marker covers the lines hidden behind it, for
// every command that works on the block: it takes L1, L2 and the hidden L3, L4, never L5.
struct MarkerEndCase {
    const char *name;
    const char *blockVerb; // typed on line 1 and on the marker
    // Runs after both ends of the block are marked; the remaining fields are the text, clipboard
    // and file expected afterwards.
    const char *command;
    std::vector<std::string> lines;
    std::string clipboard;
    std::string written; // what the command wrote to out.txt ("<none>": nothing)
};

TEST_F(SelectClipTest, BlockEndingOnAMarkerCoversItsHiddenLinesForEveryConsumer)
{
    const std::vector<std::string> five = {"L1", "L2", "L3", "L4", "L5"};
    const std::string pre = "pre", all4 = "L1\r\nL2\r\nL3\r\nL4\r\n", none = "<none>";
    const MarkerEndCase cases[] = {
        {"CUT", "zz", "CUT", {"L5"}, all4, none},
        {"COPY", "zz", "COPY", five, all4, none},
        {"EXPORT", "zz", "EXPORT out.txt", five, pre, "L1\nL2\nL3\nL4\n"},
        {"DELETE", "zz", "DELETE", {"L5"}, pre, none},
        {"STOLOWER", "zz", "STOLOWER", {"l1", "l2", "l3", "l4", "L5"}, pre, none},
        {"CREATE of a CC block", "cc", "CREATE out.txt", five, pre, "L1\nL2\nL3\nL4\n"},
    };
    for (const MarkerEndCase &c : cases) {
        SCOPED_TRACE(c.name);
        // EXPORT and CREATE write the same file, and a leftover from an earlier case would be
        // taken for output of this one.
        std::filesystem::remove(Data("out.txt"));
        // Sets LF for new files, so the written file has LF line ends while the clipboard has CR
        // LF.
        TaskRec *task = OpenLines(five, std::string(kProfV80) + "NewFileRecordTerminator=LF\n");
        ASSERT_NE(task, nullptr);
        // Makes the data directory the place for the plain name out.txt, where the test looks for
        // the file.
        VarStorePut(sess, "ZDSNPATH", dataDir.c_str());
        SetClipboard(pre);
        Run("LOCATE 3 1");
        Run(":x2");
        // The marker stands in the list directly before the first line it hides, here L3.
        LineRec *marker = ListPrevAs(TextLine(task, 3));
        ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
        Run(std::string(":") + c.blockVerb);
        Run("LOCATE 1 1");
        Run(std::string(":") + c.blockVerb);
        Run(c.command);
        EXPECT_EQ(Lines(task), c.lines);
        EXPECT_EQ(Clipboard(), c.clipboard);
        EXPECT_EQ(std::filesystem::exists(Data("out.txt")) ? ReadFile(Data("out.txt")) : none, c.written);
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}
