// FIND, RFIND, CHANGE, RCHANGE, EXCLUDE and FLIP on loaded files: commands to resulting lines, messages and saved bytes.
#include <string>
#include <vector>

#include "FindTestFixture.h"
#include "commands/CharEdit.h"
#include "commands/Find.h"
#include "commands/FindPriv.h"
#include "core/Frame.h"
#include "core/TaskLine.h"
#include "core/Undo.h"

namespace {

// One row of the table: RunsToResult opens the file under the profile, runs the commands in order
// on that one task, then compares what is left. Shape, message, counts and saved bytes are
// separate checks, and the last three are switched off by their default values.
struct CommandCase {
    const char *name;
    std::string profile;
    std::string file;
    std::vector<std::string> commands;
    // In these strings "T:" is a visible line, "X:n" a marker standing for n excluded lines, and
    // "t:" one of the excluded lines after it. A row must always give this, since it is compared
    // even when empty.
    std::vector<std::string> shape; // Shape() after the commands
    std::string saved;              // bytes written by SAVE ("" = not checked)
    // An empty ID asserts nothing at all, so such a row does not prove that the commands stayed
    // silent.
    std::string message;            // ID that must have been shown ("" = none checked)
    // A strs of 0 or more turns on both comparisons, so a row that gives strs must give lines as
    // well, or the count is compared with -1.
    int strs = -1, lines = -1;      // found counts (-1 = not checked)
};

const std::string V = kVProfile;
// V must stay above this line: these strings are built at start-up in the order they are defined,
// and this one is made from V.
const std::string V20 = V + "Bounds=1,20\n";
const std::string VSHIFT = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nNewFileRecordTerminator=LF\n";
// Records are cut by length and not by a terminator: "QRSTUVWXabc" loads as "QRSTUVWX" and "abc".
// After abc becomes xy the last record is filled with blanks to eight bytes again, both in the
// line and in the saved file.
const std::string F8 = "Recfm=FIXED\nMaxRecLen=8\n";
// Lines keep the file's own bytes, so the expected shapes are EBCDIC as well: a is 0x81, A is 0xC1
// and z is 0xA9. The commands are typed as ordinary text, and ignoring case has to pair 0x81 with
// 0xC1.
const std::string EBC = "Recfm=VARIABLE\nMaxRecLen=100\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n";
// With this numbering columns 1 to 6 hold the number field, which is why CHANGE 0 1 ALL 1 6 is
// refused with FIND60 and the line keeps its 000100.
const std::string NUMAUTO = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nNumberType=COBOL\nNumberAuto=Incr\n"
                            "NewFileRecordTerminator=LF\n";

// The rows in test form. Columns refer to the text as it was before the change: in "banana
// bandana", CHANGE a '' ALL 1 10 removes the four a's at 2, 4, 6 and 9. The two that slide into
// columns 8 and 10 stay, giving "bnn bndana". PREFIX and SUFFIX want a longer word around the
// string, so a word that is just abc counts for neither, while WORD accepts "(abc)".
std::vector<CommandCase> Cases()
{
    // With bounds 1 to 20 a longer text pushes the rest to the right. If q becomes yyyy and that
    // would drive aaa past column 20, FIND210 is shown. If the new text itself does not fit, as
    // from column 19, it is FIND205. A shorter text pulls the rest left and blanks go in before
    // the bound, so the zz at column 21 stays where it was.
    return {
        {"change_all_three_in_one_line", V, "abc abc abc\nxyz\n", {"CHANGE abc xyz ALL"},
         {"T:xyz xyz xyz", "T:xyz"}, "xyz xyz xyz\nxyz\n", "FIND70", 3, 1},
        {"change_all_delete_within_columns", V, "banana bandana\n", {"CHANGE a '' ALL 1 10"},
         {"T:bnn bndana"}, "bnn bndana\n", "FIND70", 4, 1},
        {"change_without_string2", V, "abc\n", {"CHANGE abc"}, {"T:abc"}, "abc\n", "FIND65", 0, 0},
        {"change_to_empty", V, "xabcx\n", {"CHANGE abc ''"}, {"T:xx"}, "xx\n", "", 1, 1},
        {"change_bounds_error", V20, "q                aaa\n", {"CHANGE q yyyy"},
         {"T:q                aaa"}, "", "FIND210", -1, -1},
        {"change_overflow_right_bound", V20, "                  q\n", {"CHANGE q yyyy"},
         {"T:                  q"}, "", "FIND205", -1, -1},
        {"change_longer_keeps_text_beyond_bound", V20, "ab     x\n", {"CHANGE ab abcd"},
         {"T:abcd     x"}, "abcd     x\n", "", 1, 1},
        {"change_shorter_refills_before_bound", V20, "abcd  x             zz\n", {"CHANGE abcd ab"},
         {"T:ab  x               zz"}, "", "", 1, 1},
        {"change_blank_to_nothing_on_excluded", V, "a b\nc d\n", {"EXCLUDE c", "CHANGE ' ' '' ALL X"},
         {"T:a b", "T:cd"}, "", "FIND70", 1, 1},
        {"change_number_field", NUMAUTO, "000100abc\n", {"CHANGE 0 1 ALL 1 6"}, {"T:000100abc"}, "",
         "FIND60", -1, -1},
        {"change_one_char_case_insensitive", V, "aAbA\n", {"CHANGE a z ALL"}, {"T:zzbz"}, "zzbz\n", "", 3, 1},
        {"change_picture_upper", V, "ab1 cd2\n", {"CHANGE P'<#' P'>=' ALL"}, {"T:aB1 cD2"}, "", "", 2, 1},
        {"change_fixed_pads_record", F8, "QRSTUVWXabc", {"CHANGE abc xy ALL"}, {"T:QRSTUVWX", "T:xy      "},
         "QRSTUVWXxy      ", "", 1, 1},
        {"change_ebcdic_case_insensitive", EBC, "\x81\xC1\x82\x25", {"CHANGE a z ALL"}, {"T:\xA9\xA9\x82"},
         "\xA9\xA9\x82\x25", "", 2, 1},
        {"change_ebcdic_picture_upper", EBC, "\x81\x82\x25", {"CHANGE P'<<' P'>>' ALL"}, {"T:\xC1\xC2"}, "", "", 1, 1},
        {"rchange_without_previous", V, "a\n", {"RCHANGE"}, {"T:a"}, "", "FIND20", -1, -1},
        {"rchange_at_bottom", V, "a\na\n", {"CHANGE a b", "RCHANGE", "RCHANGE"}, {"T:b", "T:b"}, "b\nb\n", "FIND45",
         0, 0},
        {"find_ebcdic_case_insensitive", EBC, "\x81\xC1\x82\x25", {"FIND A ALL"}, {"T:\x81\xC1\x82"}, "", "FIND35",
         2, 1},
        {"find_all_counts", V, "abc abc\nx\nabc\n", {"FIND abc ALL"}, {"T:abc abc", "T:x", "T:abc"}, "", "FIND35",
         3, 2},
        {"find_all_shows_excluded", V, "abc\nabc abc\nx\n", {"EXCLUDE ALL", "FIND abc ALL X"},
         {"T:abc", "T:abc abc", "X:1", "t:x"}, "", "FIND35", 3, 2},
        {"find_not_found", V, "abc\n", {"FIND zzz"}, {"T:abc"}, "", "FIND50", 0, 0},
        {"find_quiet_not_found", V, "abc\n", {"FIND zzz ALL QUIET"}, {"T:abc"}, "", "", 0, 0},
        {"find_word", V, "abcd xabc (abc)\n", {"FIND abc WORD ALL"}, {"T:abcd xabc (abc)"}, "", "", 1, 1},
        {"find_prefix", V, "abcd xabc abc\n", {"FIND abc PREFIX ALL"}, {"T:abcd xabc abc"}, "", "", 1, 1},
        {"find_suffix", V, "abcd xabc abc\n", {"FIND abc SUFFIX ALL"}, {"T:abcd xabc abc"}, "", "", 1, 1},
        {"find_eol", V, "q a\nq  \nqa\n", {"FIND q EOL ALL"}, {"T:q a", "T:q", "T:qa"}, "", "", 1, 1},
        {"find_label_range", V, "a\na\na\na\n", {"FIND a ALL .zf .zf"}, {"T:a", "T:a", "T:a", "T:a"}, "", "", 1, 1},
        {"exclude_all", V, "a\nb\nc\n", {"EXCLUDE ALL"}, {"X:3", "t:a", "t:b", "t:c"}, "a\nb\nc\n", "", 3, 3},
        {"exclude_string_all", V, "abc abc\nx\nabc\n", {"EXCLUDE abc ALL"}, {"X:1", "t:abc abc", "T:x", "X:1", "t:abc"},
         "", "FIND10", 3, 2},
        {"exclude_needs_string", V, "a\n", {"EXCLUDE NEXT"}, {"T:a"}, "", "FIND5", -1, -1},
        {"exclude_not_found", V, "a\n", {"EXCLUDE zz ALL"}, {"T:a"}, "", "FIND50", 0, 0},
        {"flip", V, "a\nb\nc\n", {"EXCLUDE b", "FLIP"}, {"X:1", "t:a", "T:b", "X:1", "t:c"}, "", "", -1, -1},
        {"flip_twice", V, "a\nb\nc\n", {"EXCLUDE b", "FLIP", "FLIP"}, {"T:a", "X:1", "t:b", "T:c"}, "", "", -1, -1},
        {"duplines", V, "a\nb\na\nc\nb\n", {"EXCLUDE ALL", "FIND DUPLINES"}, {"T:a", "T:b", "T:a", "X:1", "t:c", "T:b"},
         "", "FIND200", 0, 0},
        {"duplines_short_lines", V, "ab\nab\nabc\n", {"EXCLUDE ALL", "FIND DUPLINES"}, {"T:ab", "T:ab", "X:1",
         "t:abc"}, "", "FIND200", 0, 0},
        {"duplines_columns", V, "1xa\n2xb\n3ya\n", {"EXCLUDE ALL", "FIND DUPLINES 2 2"}, {"T:1xa", "T:2xb", "X:1",
         "t:3ya"}, "", "FIND200", 0, 0},
    };
}

// Joins the fixture with the parameter interface, so that each row gets a newly constructed
// fixture and no state held in it passes from one row to the next.
class FindCommand : public FindFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(FindCommand, RunsToResult)
{
    const CommandCase &c = GetParam();
    TaskRec *task = Open(c.profile, c.file);
    // A fatal check, because everything below uses the task.
    ASSERT_NE(task, nullptr);
    // Later commands rely on what earlier ones left behind: RCHANGE repeats the CHANGE before it,
    // and a second FLIP turns the first one back.
    for (const std::string &cmd : c.commands)
        Run(task, cmd);
    EXPECT_EQ(Shape(task), c.shape);
    if (!c.message.empty()) {
        EXPECT_TRUE(Shown(c.message)) << c.message;
    }
    if (c.strs >= 0) {
        EXPECT_EQ(TaskGetFindStrCount(task), c.strs);
        EXPECT_EQ(TaskGetFindLineCount(task), c.lines);
    }
    // Saving comes last, so the shape, messages and counts above are those the commands left and
    // not those after a save.
    if (!c.saved.empty()) {
        EXPECT_EQ(Saved(task), c.saved);
    }
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, FindCommand, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

using FindCommandMore = FindFixture;

// Four texts on three lines are changed at most in each round, yet a single UndoRun has to bring
// every line back. The second round shows that undo still works after an earlier undo.
TEST_F(FindCommandMore, ChangeAllIsOneUndoStep)
{
    TaskRec *task = Open(kVProfile, "ab ab\ncd\nab\n", true);
    Run(task, "CHANGE ab xyz ALL");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"xyz xyz", "cd", "xyz"}));
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"ab ab", "cd", "ab"}));
    Run(task, "CHANGE a q ALL");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"qb qb", "cd", "qb"}));
    EXPECT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"ab ab", "cd", "ab"}));
}

// A file of several read blocks keeps its records packed while FIND passes
// over them: each hit is found in its place, forward, from the bottom and in
// any case, and the records passed over are not made lines.
TEST_F(FindCommandMore, FindPassesOverPackedRecordsWithoutMakingTheirLines)
{
    constexpr int kRecords = 5000; // about 130,000 bytes: three read blocks
    std::string text;
    for (int i = 1; i <= kRecords; ++i)
        text += "record " + std::to_string(i) + (i == 4000 ? " Quokka" : "") + " filler\n";
    TaskRec *task = Open(kVProfile, text);
    ASSERT_NE(task, nullptr);
    // This counts list nodes, not records: a packed run of many records is one node. It is the
    // base line for the growth allowed at the end.
    int32_t nodes = TaskGetLineList(task)->count;
    EXPECT_LT(nodes, 100) << "records are packed as they load";
    struct Step {
        const char *command;
        int32_t recNum; // 0: not found
        int32_t col;
    };
    // In "record 4000 Quokka filler" the Q is at column 13 and the bytes 6B 6B 61, "kka", start at
    // 16. C'quokka' demands the exact case and so fails, and 'record 4000 filler' fails because
    // Quokka stands between the words. FIRST and LAST make a step independent of where the
    // previous one left the cursor.
    const Step steps[] = {
        {"FIND QUOKKA", 4000, 13},
        {"FIND C'quokka' FIRST", 0, 0},
        {"FIND 'record 5000' LAST", 5000, 1},
        {"FIND 'record 2 ' FIRST", 2, 1},
        {"FIND 'record 4000 filler' LAST", 0, 0},
        {"FIND x'6B6B61' FIRST", 4000, 16},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        Run(task, s.command);
        // A failed search leaves no found line and column 0, so a null here is turned into record
        // number 0 to match the table.
        LineRec *hit = TaskGetLastFoundLine(task);
        EXPECT_EQ(hit ? LineGetRecNum(hit) : 0, s.recNum);
        EXPECT_EQ(TaskGetLastHitCol(task), s.col);
        // The line count covers packed records too, plus two lines that are not records, so it
        // must not move when a run is split up.
        EXPECT_EQ(TaskGetLineCount(task), kRecords + 2);
    }
    // Runs hold up to 512 records: those of the hits and the screens around them.
    EXPECT_LT(TaskGetLineList(task)->count, nodes + 4 * 600);
    // Packed records and those made into lines have to be written back in their order and with the
    // same bytes.
    EXPECT_EQ(Saved(task), text);
}

// CHANGE ALL makes lines of the records it changes only; the highlights it
// leaves are cleared by the next search without making the others lines.
TEST_F(FindCommandMore, ChangeAllAndItsHighlightsLeaveOtherRecordsPacked)
{
    constexpr int kRecords = 5000;
    std::string text, changed;
    for (int i = 1; i <= kRecords; ++i) {
        // Records 1000, 2000, 3000, 4000 and 5000 alone carry abc, which gives the five changes
        // expected below.
        std::string r = "record " + std::to_string(i) + " filler";
        text += r + (i % 1000 == 0 ? " abc" : "") + "\n";
        changed += r + (i % 1000 == 0 ? " xyz" : "") + "\n";
    }
    TaskRec *task = Open(kVProfile, text);
    ASSERT_NE(task, nullptr);
    int32_t nodes = TaskGetLineList(task)->count;
    Run(task, "CHANGE abc xyz ALL");
    EXPECT_EQ(TaskGetFindStrCount(task), 5);
    EXPECT_EQ(TaskGetFindHits(task), 5);
    // The blank before the closing quote keeps records 10 or 1000 from matching. The search itself
    // is what has to clear the five old highlights.
    Run(task, "FIND 'record 1 '");
    EXPECT_LT(TaskGetLineList(task)->count, nodes + 200);
    int highlighted = 0;
    // Walks the list nodes and adds up their flags. The sum must equal the task's own tally,
    // because a tally that drifted from the flags could leave highlights behind or look for ones
    // that are gone. At most the new hit may remain.
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        highlighted += LineIsFindHit(l);
    EXPECT_EQ(highlighted, TaskGetFindHits(task));
    EXPECT_LE(highlighted, 1);
    EXPECT_EQ(Saved(task), changed);
}

// RCHANGE repeats the strings of the last CHANGE but not its ALL, so of three a's only the first
// changes and the count is 1.
TEST_F(FindCommandMore, RchangeAfterChangeAllChangesTheNextOnly)
{
    TaskRec *task = Open(kVProfile, "a a a\n");
    Run(task, "CHANGE a b ALL");
    EXPECT_EQ(Lines(task)[0], "b b b");
    // Puts the old text back directly instead of by a command, so the CHANGE above stays the one
    // that RCHANGE repeats.
    CharOvertypeString(task, TextLine(task, 1), "a a a", 1, 5);
    TaskSetCursorRow(task, 0);
    EXPECT_EQ(Run(task, "RCHANGE"), 0);
    EXPECT_EQ(Lines(task)[0], "b a a");
    EXPECT_EQ(TaskGetFindStrCount(task), 1);
}

// With this setting a run of two or more blanks takes up the difference in length. In "ab  x" the
// extra c uses one of two blanks and x stays at column 5. In "abcd x  y" the single blank is no
// such gap, so x moves from 6 to 4, while the wider gap grows and y stays at 9.
TEST_F(FindCommandMore, DataShiftKeepsTextFurtherRight)
{
    VarStorePut(sess, "ZDATASHIFTINCHANGE", "TRUE");
    TaskRec *task = Open(VSHIFT, "ab  x\nabcd x  y\n");
    Run(task, "CHANGE ab abc");
    EXPECT_EQ(Lines(task)[0], "abc x");
    TaskSetCursorRow(task, 0);
    Run(task, "CHANGE abcd ab");
    EXPECT_EQ(Lines(task)[1], "ab x    y");
}

TEST_F(FindCommandMore, FindNextStepsPastTheOccurrenceUnderTheCursor)
{
    TaskRec *task = Open(kVProfile, "abc abc\nabc\n");
    Run(task, "FIND abc");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 1));
    EXPECT_EQ(TaskGetLastHitCol(task), 1);
    EXPECT_EQ(TaskGetCursorDataCol(task), 1);
    // The cursor now stands on the hit at column 1, so a search starting at the cursor itself
    // would find the same abc for ever.
    Run(task, "FIND abc");
    EXPECT_EQ(TaskGetLastHitCol(task), 5);
    Run(task, "FIND abc");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 2));
    // Moved elsewhere: the search starts at the cursor column itself.
    TaskSetCursorRow(task, TaskRowOfLine(task, TextLine(task, 1)));
    // The prefix takes six screen columns, so this is data column 5, where the second abc starts.
    TaskSetCursorCol(task, 6 + 5);
    Run(task, "FIND abc");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 1));
    EXPECT_EQ(TaskGetLastHitCol(task), 5);
}

TEST_F(FindCommandMore, FindPrevFromColumnOneContinuesOnThePreviousLine)
{
    TaskRec *task = Open(kVProfile, "x abc abc\nzzz\n");
    TaskSetCursorRow(task, TaskRowOfLine(task, TextLine(task, 2)));
    TaskSetCursorCol(task, 7);
    Run(task, "FIND abc PREV");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 1));
    EXPECT_EQ(TaskGetLastHitCol(task), 7);
}

TEST_F(FindCommandMore, RfindWrapsAfterBottom)
{
    TaskRec *task = Open(kVProfile, "abc\nx\n");
    Run(task, "FIND abc");
    EXPECT_EQ(TaskGetLastHitCol(task), 1);
    // Messages pile up over the commands, so they are cleared before each RFIND to tell which of
    // the two showed FIND40.
    ClearMessages();
    Run(task, "RFIND");
    EXPECT_EQ(MsgText("FIND40"), "RFIND at bottom, 'abc' not found.");
    EXPECT_EQ(TaskGetRwrap(task, FIND_WRAP_RFIND_ARMED), 1);
    ClearMessages();
    Run(task, "RFIND");
    EXPECT_FALSE(Shown("FIND40"));
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 1));
    EXPECT_EQ(TaskGetRwrap(task, FIND_WRAP_RFIND_ARMED), 0);
}

TEST_F(FindCommandMore, RfindRepeatsTheSearchOfAChange)
{
    TaskRec *task = Open(kVProfile, "a\nb\nb\n");
    Run(task, "CHANGE b c");
    EXPECT_EQ(Lines(task)[1], "c");
    TaskSetCursorRow(task, 0);
    Run(task, "RFIND");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 3));
    EXPECT_FALSE(Shown("FIND195"));
}

TEST_F(FindCommandMore, RfindWithoutPrevious)
{
    TaskRec *task = Open(kVProfile, "a\n");
    VarStorePut(sess, "ZFIND.GLOBAL", "FALSE");
    // RFIND can repeat a FIND or a CHANGE, so both remembered texts must be emptied before there
    // is nothing to repeat.
    TaskGetPrevFindText(task)[0] = TaskGetPrevChangeText(task)[0] = '\0';
    Run(task, "RFIND");
    EXPECT_TRUE(Shown("FIND30"));
    // With operands RFIND runs them as a find command: F abc is accepted in the next test, while Q
    // abc is not such a command and gives FIND25.
    Run(task, "RFIND Q abc");
    EXPECT_TRUE(Shown("FIND25"));
}

TEST_F(FindCommandMore, RfindWithOperandsGoesToTheHistory)
{
    TaskRec *task = Open(kVProfile, "a\nabc\n");
    Run(task, "RFIND F abc");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 2));
    ASSERT_NE(SessGetCmdHist(sess, 1), nullptr);
    // The history gets the command that was run, without the word RFIND in front.
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "F abc");
}

TEST_F(FindCommandMore, EveryOldHighlightGoesAtTheNextSearch)
{
    TaskRec *task = Open(kVProfile, "abc\nx\nabc\ny\n");
    ASSERT_FALSE(SessIsNoWindowMode(sess));
    Run(task, "FIND abc");
    EXPECT_TRUE(LineIsFindHit(TextLine(task, 1)));
    Run(task, "FIND y");
    EXPECT_FALSE(LineIsFindHit(TextLine(task, 1)));
    // A copy of a highlighted line is highlighted too, and both lose it.
    ASSERT_TRUE(LineIsFindHit(TextLine(task, 4)));
    TaskInsertLine(task, TextLine(task, 1), LineCopy(task, TextLine(task, 4)));
    Run(task, "FIND 'x' FIRST");
    ASSERT_TRUE(LineIsFindHit(TextLine(task, 3)));
    for (int n : {1, 2, 4, 5})
        EXPECT_FALSE(LineIsFindHit(TextLine(task, n))) << n;
    // The highlighted line deleted: nothing is left to clear.
    TaskDeleteLine(task, TextLine(task, 3), 1, 1, 0);
    Run(task, "FIND abc ALL");
    EXPECT_EQ(TaskGetFindLineCount(task), 2);
    Run(task, "FIND y FIRST");
    for (int n : {2, 3})
        EXPECT_FALSE(LineIsFindHit(TextLine(task, n))) << n;
}

TEST_F(FindCommandMore, ChangeAllHighlightsTheNewTexts)
{
    ColorPairCheck(sess, 0, 7, 0); // EDIT
    ColorPairCheck(sess, 3, 14, 1); // FIND
    TaskRec *task = Open(kVProfile, "abc abc abc\n");
    Run(task, "CHANGE abc xyz ALL");
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, 3, &fg, &bg);
    const char *colors = LineGetColorBuf(TextLine(task, 1));
    ASSERT_NE(colors, nullptr);
    std::string found;
    // A colour byte is the foreground times 16 plus the background. With 14 and 1 that is 225,
    // which does not fit a signed char, so the expected value is cast to char before comparing.
    // Eleven columns cover "xyz xyz xyz", and the dots show that the blanks between hits keep
    // another colour.
    for (int c = 0; c < 11; c++)
        found += colors[c] == static_cast<char>(fg * 16 + bg) ? 'F' : '.';
    EXPECT_EQ(found, "FFF.FFF.FFF");
    EXPECT_TRUE(LineIsFindHit(TextLine(task, 1)));
}

// Lines changed alike show their own highlights, whatever is later done to
// the colours of one of them, and UNDO still gives every text back.
TEST_F(FindCommandMore, LinesChangedAlikeKeepTheirOwnHighlights)
{
    ColorPairCheck(sess, 0, 7, 0); // EDIT
    ColorPairCheck(sess, 3, 14, 1); // FIND
    TaskRec *task = Open(kVProfile, "aa abc\nbb abc\ncc abc\ndd abc abc\nee abc\nff\n");
    UndoNew(task);
    Run(task, "CHANGE abc xyz ALL");
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, 3, &fg, &bg);
    // Draws a line's colours as text, F for each column in the FIND colour. A line without a
    // colour buffer gives an empty string, which is how a freed buffer is told from one with no
    // highlights.
    auto shown = [&](int n) {
        const LineRec *l = TextLine(task, n);
        const char *colors = LineGetColorBuf(l);
        std::string found;
        for (int c = 0; colors && c < LineGetLength(l); c++)
            found += colors[c] == static_cast<char>(fg * 16 + bg) ? 'F' : '.';
        return found;
    };
    for (int n : {1, 2, 3, 5})
        EXPECT_EQ(shown(n), "...FFF") << n;
    EXPECT_EQ(shown(4), "...FFF.FFF");
    // Compares the pointers, not the contents: lines with the same pattern share one buffer, so
    // whoever writes to or frees a colour buffer must allow for other lines still using it.
    EXPECT_EQ(LineGetColorBuf(TextLine(task, 1)), LineGetColorBuf(TextLine(task, 5))) << "one buffer for both";
    FindHighlightHit(task, TextLine(task, 2), 1, 2);
    EXPECT_EQ(shown(2), "FF.FFF");
    for (int n : {1, 3, 5})
        EXPECT_EQ(shown(n), "...FFF") << n;
    LineFreeColorBuf(task, TextLine(task, 3));
    EXPECT_EQ(shown(3), "");
    EXPECT_EQ(shown(5), "...FFF");
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Shape(task), (std::vector<std::string>{"T:aa abc", "T:bb abc", "T:cc abc", "T:dd abc abc", "T:ee abc",
                                                     "T:ff"}));
}

TEST_F(FindCommandMore, PositionAfterHitScrollsTheOccurrenceIntoView)
{
    // 86 screen columns less a 6-column prefix show 80 data columns.
    TaskRec *task = Open("Recfm=VARIABLE\nMaxRecLen=200\nTabsIn=0\n", " abc\n" + std::string(149, '.') + "abc\n");
    Run(task, "FIND abc LAST");
    // The left column is the number of columns scrolled off. With 72 off, columns 73 to 152 are in
    // view, so the abc at 150 to 152 just fits at the right edge. One column less would cut off
    // its c.
    EXPECT_EQ(TaskGetLeftCol(task), 72);
    EXPECT_EQ(TaskGetCursorCol(task), 6 - 72 + 150);
    Run(task, "FIND abc FIRST");
    // Coming back, the view moves only until column 2 is the first one shown, so one column stays
    // scrolled off and the cursor is at screen column 7, right after the prefix.
    EXPECT_EQ(TaskGetLeftCol(task), 1);
    EXPECT_EQ(TaskGetCursorCol(task), 6 - 1 + 2);
}

TEST_F(FindCommandMore, ChangeWithoutOperandsIsRefused)
{
    TaskRec *task = Open(kVProfile, "abc\n");
    // Called directly with an empty operand string, and the line must come out untouched.
    TextChangeByParms(task, "");
    EXPECT_EQ(MsgText("FIND90"), "CHANGE requires two parameters:  p1=find-string  p2=replace-string");
    EXPECT_EQ(Lines(task)[0], "abc");
}

// Prepares a command for repeating: ALL becomes next, LAST becomes prev and quiet is dropped,
// leaving its blanks. Words inside quotes are search text and stay, with or without a leading c.
TEST_F(FindCommandMore, StripRepeatWords)
{
    EXPECT_STREQ(FindStripRepeatWords("abc ALL quiet 'ALL' c'first' LAST First"), "abc next  'ALL' c'first' prev First");
}

// The string 'x ' matches at column 2 only if the blank after the two-byte line is supplied by
// padding. That padding must not become part of the line, so its length stays 2.
TEST_F(FindCommandMore, PaddedSearchLeavesTheLineLength)
{
    VarStorePut(sess, "ZPADBLANKSINFIND", "TRUE");
    TaskRec *task = Open(kVProfile, "xx\n");
    Run(task, "FIND 'x ' 2 3");
    EXPECT_EQ(TaskGetLastHitCol(task), 2);
    EXPECT_EQ(LineGetLength(TextLine(task, 1)), 2);
}

TEST_F(FindCommandMore, ExcludeKeepsModifiedAndMarkersNeverAdjacent)
{
    TaskRec *task = Open(kVProfile, "a\nb\nc\nd\n");
    EXPECT_FALSE(TaskIsModified(task));
    Run(task, "EXCLUDE a");
    // The cursor goes back to the top before the next search. Excluding b beside the excluded a
    // must give one marker for two lines, not two markers in a row.
    TaskSetCursorRow(task, 0);
    Run(task, "EXCLUDE b");
    EXPECT_EQ(Shape(task), (std::vector<std::string>{"X:2", "t:a", "t:b", "T:c", "T:d"}));
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(FindCommandMore, PendingDestinationOnAMarkerStopsTheRebuild)
{
    TaskRec *task = Open(kVProfile, "a\nb\nc\n");
    Run(task, "EXCLUDE a");
    LineRec *marker = ListNextAs(TaskGetFirstLine(task));
    ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
    // The marker now carries a pending A line command, so rebuilding must not remove or replace
    // it.
    LineSetCommand(task, marker, "A");
    // Only flags the line; making markers is left to the rebuild. As the rebuild stops at the
    // pending command, c ends up excluded with no marker before it, hence "t:c" without an "X:1".
    FindExcludeLine(task, TextLine(task, 3));
    FindRebuildExcludeMarkers(task);
    EXPECT_EQ(Shape(task), (std::vector<std::string>{"X:1", "t:a", "T:b", "t:c"}));
}

TEST_F(FindCommandMore, PositionAfterHitByLinePosSetting)
{
    std::string file;
    for (int i = 1; i <= 60; i++)
        file += (i == 50 ? "target\n" : "line\n");
    TaskRec *task = Open(kVProfile, file);
    Run(task, "FIND target");
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 49));
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_EQ(TaskGetCursorCol(task), 7);
    VarStorePut(sess, "ZLINEPOSAFTERFIND", "1");
    // Scrolls back to the start, since otherwise the target would already be in view and the
    // second search would not have to position anything.
    TaskSetTopLine(task, TaskGetFirstLine(task));
    TaskSetCursorRow(task, 0);
    Run(task, "FIND target FIRST");
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 50));
    EXPECT_EQ(TaskGetCursorRow(task), 1);
}

TEST_F(FindCommandMore, BoundsErrorMarksTheLineAndKeepsEarlierChanges)
{
    TaskRec *task = Open(std::string(kVProfile) + "Bounds=1,10\n", "q\nq        z\nq\n", true);
    Run(task, "CHANGE q yy ALL");
    EXPECT_TRUE(Shown("FIND210"));
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"yy", "q        z", "q"}));
    EXPECT_TRUE(LineIsError(TextLine(task, 2)));
    EXPECT_FALSE(LineIsChanged(TextLine(task, 2)));
    EXPECT_EQ(TaskGetFindStrCount(task), 1);
    EXPECT_TRUE(TaskIsModified(task));
}

TEST_F(FindCommandMore, ExcludePutsTheNewMarkerOnTop)
{
    TaskRec *task = Open(kVProfile, "a\nb\nc\n");
    Run(task, "EXCLUDE b");
    EXPECT_TRUE(Shown("FIND10"));
    // An excluded line still counts as a text line here, so the marker is found as the list
    // neighbour just before it.
    LineRec *marker = ListPrevAs(TextLine(task, 2));
    EXPECT_EQ(LineGetType(marker), LINE_EXCLUDED);
    EXPECT_EQ(TaskGetTopLine(task), marker);
    EXPECT_EQ(TaskGetCursorRow(task), 1);
}

TEST_F(FindCommandMore, ChangeInBrowseIsRefused)
{
    WriteFile(profDir + "/T.fp", kVProfile);
    std::string p = WriteFile(dataDir + "/b.t", "abc\n");
    // The task is built by hand instead of by Open, to pass 1 as the last argument. The profile is
    // set before loading because it decides how the file is split into records.
    TaskRec *task = TaskCreate(sess, p.c_str(), 1);
    TaskSetProfile(task, FileProfRead(sess, "T"));
    ASSERT_EQ(TaskLoad(task), 0);
    Run(task, "CHANGE a b ALL");
    EXPECT_TRUE(Shown("FIND55"));
    EXPECT_EQ(Lines(task)[0], "abc");
}

} // namespace

namespace {

// The byte scan behind every plain search, against a byte-by-byte scan, for
// every length up to three blocks and every position of the first match.
TEST(FindFirstOfTwoScan, AgreesWithAPlainScan)
{
    // The pairs cover two bytes that differ in one bit, two equal bytes, two that differ in
    // several bits, and bytes above 0x7F, which are negative where char is signed.
    const char pairs[][2] = {{'n', 'N'}, {'x', 'x'}, {'a', '7'}, {'\x81', '\xC1'}};
    for (const auto &pr : pairs) {
        for (size_t n = 0; n <= 48; n++) {
            // The last round, at equal to n, places no match, so the scan has to return null. For
            // n of 0 that is the only round.
            for (size_t at = 0; at <= n; at++) {
                for (char which : {pr[0], pr[1]}) {
                    std::string text(n, '.');
                    if (at < n)
                        text[at] = which;
                    if (at + 3 < n)
                        text[at + 3] = pr[0]; // a later match must not be taken
                    const char *hit = FindFirstOfTwo(text.data(), n, pr[0], pr[1]);
                    // The length 2 is needed because a pair has no terminating zero.
                    size_t want = text.find_first_of(std::string(pr, 2));
                    if (want == std::string::npos)
                        EXPECT_EQ(hit, nullptr) << n << " " << at;
                    else
                        EXPECT_EQ(hit, text.data() + want) << n << " " << at;
                }
            }
        }
    }
}

// The two-byte scan behind searches for strings of two or more bytes, against
// a byte-by-byte scan: lengths up to three blocks, every position of the
// first pair, first bytes alone (which must not count) before it, and the
// pair's second byte as the one past the scanned range.
TEST(FindFirstOfTwoPairsScan, AgreesWithAPlainScan)
{
    // As the plain scan shows, a or b may be the first byte and c or d the one right after it, in
    // any combination.
    struct Pair {
        char a, b, c, d;
    };
    const Pair pairs[] = {{'q', 'Q', 'u', 'U'}, {'x', 'x', 'y', 'y'}, {'a', '7', 'b', '8'}, {'\x81', '\xC1', '\x82', '\xC2'}};
    // Looks at t[i + 1] for each i below n, so the text must hold n + 1 bytes.
    auto plain = [](const std::string &t, size_t n, const Pair &p) -> long {
        for (size_t i = 0; i < n; i++)
            if ((t[i] == p.a || t[i] == p.b) && (t[i + 1] == p.c || t[i + 1] == p.d))
                return long(i);
        return -1;
    };
    for (const Pair &pr : pairs) {
        for (size_t n = 0; n <= 48; n++) {
            for (size_t at = 0; at <= n; at++) {
                // The two forms cross the alternatives, a with d and b with c, so a scan that
                // accepted only matching sides would fail.
                for (int form = 0; form < 2; form++) {
                    // n counts the places where a pair may start. With at equal to n - 1 the
                    // second byte is at index n, which is why the text is one byte longer.
                    std::string text(n + 1, '.');
                    if (at < n) {
                        text[at] = form ? pr.b : pr.a;
                        text[at + 1] = form ? pr.c : pr.d;
                    }
                    if (at >= 2)
                        text[at - 2] = pr.a; // a first byte without its second
                    // Since at + 4 is below n, at + 5 is at most n and still inside the text.
                    if (at + 4 < n) {
                        text[at + 4] = pr.a; // a later pair must not be taken
                        text[at + 5] = pr.c;
                    }
                    const char *hit = FindFirstOfTwoPairs(text.data(), n, pr.a, pr.b, pr.c, pr.d);
                    long want = plain(text, n, pr);
                    if (want < 0)
                        EXPECT_EQ(hit, nullptr) << n << " " << at;
                    else
                        EXPECT_EQ(hit, text.data() + want) << n << " " << at;
                }
            }
        }
    }
}

} // namespace

// A count covers only the columns searched: when a record reaches past the
// right one, FIND ALL and CHANGE ALL say which columns those were, so a hit
// beyond them is not taken for "no other". Packed records count too.
TEST_F(FindCommandMore, CountsNameTheColumnsWhenRecordsReachPastThem)
{
    const std::string beyond = "abc" + std::string(27, ' ') + "abc\n"; // second abc at column 31
    // The rows differ in how far records reach, not in hits alone: a record of forty q's holds no
    // abc, yet it passes column 20 and so brings the columns into the message.
    struct Case {
        const char *name;
        std::string profile, file;
        const char *command, *id, *text;
    } const cases[] = {
        {"find_past_bound", V20, beyond, "FIND abc ALL", "FIND35", "Found 1 occurrences in 1 lines between cols 1 and 20."},
        {"change_past_bound", V20, beyond, "CHANGE abc xyz ALL", "FIND70", "Changed 1 occurrences in 1 lines between cols 1 and 20"},
        {"find_past_bound_in_packed_record", V20, "abc\nq\n" + std::string(40, 'q') + "\nr\n", "FIND abc ALL",
         "FIND35", "Found 1 occurrences in 1 lines between cols 1 and 20."},
        {"find_within_bound", V20, "abc\nx abc\n", "FIND abc ALL", "FIND35", "Found 2 occurrences in 2 lines."},
        {"change_within_bound", V20, "abc\n", "CHANGE abc xyz ALL", "FIND70", "Changed 1 occurrences in 1 lines"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run in one session, so a FIND35 or FIND70 left by an earlier row could
        // otherwise be read as this one's.
        ClearMessages();
        TaskRec *task = Open(c.profile, c.file);
        ASSERT_NE(task, nullptr);
        Run(task, c.command);
        EXPECT_EQ(MsgText(c.id), c.text);
        TaskFree(task);
    }
}
