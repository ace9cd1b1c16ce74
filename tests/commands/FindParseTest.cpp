// The FIND/CHANGE/EXCLUDE operand parser: operand texts to parameter blocks or error IDs.
#include <cstring>
#include <string>
#include <vector>

#include "FindTestFixture.h"
#include "commands/Find.h"
#include "core/Charset.h"

namespace {

// A compact picture of a parsed block, so one table line states all of it.
std::string Describe(const FindParms *fp)
{
    // Both strings are cut by their stored lengths, so blanks and raw bytes show exactly: the
    // operands ' ' and '  ' give "s1=", one blank, a separator, "s2=" and two blanks.
    std::string s = "s1=" + std::string(fp->str1, fp->len1) + " s2=" + std::string(fp->str2, fp->len2);
    s += " occ=" + std::to_string(fp->occurrence) + " f=" + std::to_string(fp->filter) +
         " m=" + std::to_string(fp->match) + " c=" + std::to_string(fp->colStart) + "-" +
         std::to_string(fp->colEnd);
    // The order here fixes the order of the flag words in the picture, so an expected text has to
    // list them the same way, for example "exact1 hex1" and not "hex1 exact1".
    const std::pair<const char *, int32_t> flags[] = {
        {"quiet", fp->quiet}, {"exact1", fp->exact1}, {"exact2", fp->exact2}, {"hex1", fp->hex1},
        {"hex2", fp->hex2}, {"pic1", fp->picture1}, {"pic2", fp->picture2}, {"blank1", fp->blank1},
        {"blank2", fp->blank2}, {"quoted2", fp->quoted2}};
    // A clear flag adds nothing, which keeps plain rows short, yet a flag set by mistake still
    // lengthens the text and fails the comparison.
    for (const auto &f : flags)
        if (f.second)
            s += std::string(" ") + f.first;
    // Labels appear in block order, not typing order: ".zl .zf" is expected as "L=.ZF,.ZL",
    // upper-cased and with the earlier line first.
    if (fp->lblStart[0])
        s += std::string(" L=") + fp->lblStart + "," + fp->lblEnd;
    return s;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// just letters, digits and underscores. An expected text that begins with "FIND" is taken as a
// message ID; a picture from Describe() begins with "s1=", so the two can't be confused.
struct ParseCase {
    const char *name;
    char cmd;          // 'F' FIND (1,1,1), 'C' CHANGE (1,2,1), 'X' EXCLUDE (0,1,0)
    std::string text;
    std::string expect; // Describe() of the block, or the message ID of the error
};

// Rows rely on the 100-byte record length of kVProfile: without column operands the range is
// 1-100, and 90 120 is refused. A lone start column gives a range as long as the string, so "abc
// 10" ends at 10 + 3 - 1 = 12.
std::vector<ParseCase> Cases()
{
    // Numbers serve as strings while strings are still wanted: CHANGE reads "1 2 10 20" as two
    // strings and two columns, FIND reads "1 2" as string 1 in column 2, and "5 abc" leaves 5 as a
    // column because abc is the string. An empty quoted second string sets quoted2, which tells
    // "change to nothing" from a missing string2.
    return {
        {"string_then_all", 'F', "abc ALL", "s1=abc s2= occ=4 f=0 m=0 c=1-100"},
        {"all_then_string", 'F', "ALL abc", "s1=abc s2= occ=4 f=0 m=0 c=1-100"},
        {"quoted_keyword_is_text", 'F', "'ALL'", "s1=ALL s2= occ=3 f=0 m=0 c=1-100"},
        {"later_keyword_wins", 'F', "abc ALL FIRST", "s1=abc s2= occ=0 f=0 m=0 c=1-100"},
        {"keywords_any_case", 'F', "abc prev word nx quiet", "s1=abc s2= occ=2 f=2 m=5 c=1-100 quiet"},
        {"last_x_eol", 'F', "abc LAST X EOL", "s1=abc s2= occ=1 f=1 m=2 c=1-100"},
        {"prefix_suffix", 'F', "abc PREFIX SUFFIX", "s1=abc s2= occ=3 f=0 m=4 c=1-100"},
        {"label_is_no_string", 'F', ".abc", "FIND170"},
        {"change_numbers", 'C', "1 2 10 20", "s1=1 s2=2 occ=3 f=0 m=0 c=10-20"},
        {"find_two_numbers", 'F', "1 2", "s1=1 s2= occ=3 f=0 m=0 c=2-2"},
        {"find_number_string", 'F', "5 abc", "s1=abc s2= occ=3 f=0 m=0 c=5-7"},
        {"start_column_only", 'F', "abc 10", "s1=abc s2= occ=3 f=0 m=0 c=10-12"},
        {"empty_quoted_string2", 'C', "abc ''", "s1=abc s2= occ=3 f=0 m=0 c=1-100 quoted2"},
        {"no_string2", 'C', "abc", "s1=abc s2= occ=3 f=0 m=0 c=1-100"},
        {"exact_strings", 'C', "c'aB' C\"x'y\"", "s1=aB s2=x'y occ=3 f=0 m=0 c=1-100 exact1 exact2 quoted2"},
        {"hex_string", 'F', "X'C1c2'", "s1=\xC1\xC2 s2= occ=3 f=0 m=0 c=1-100 exact1 hex1"},
        {"hex_odd", 'F', "X'C1C'", "FIND135"},
        {"hex_bad_digit", 'F', "X'G1'", "FIND135"},
        {"picture_bad_class", 'C', "P'##' P'#'", "FIND145"},
        {"picture_case_ok", 'C', "P'##' P'<<'", "s1=## s2=<< occ=3 f=0 m=0 c=1-100 pic1 pic2"},
        {"picture_lengths", 'C', "P'##' P'<'", "FIND175"},
        {"blanks", 'C', "' ' '  '", "s1=  s2=   occ=3 f=0 m=0 c=1-100 blank1 blank2 quoted2"},
        {"find_two_strings", 'F', "abc def", "FIND195"},
        {"exclude_two_strings", 'X', "abc def", "FIND195"},
        {"exclude_all_no_string", 'X', "ALL", "s1= s2= occ=4 f=0 m=0 c=1-100"},
        {"too_many_star", 'F', "abc def *", "FIND100"},
        {"too_many_labels", 'F', "abc .a .b .c", "FIND115"},
        {"label_too_long", 'F', "abc .abcdefg", "FIND120"},
        {"too_many_exact", 'C', "c'a' c'b' c'c'", "FIND125"},
        {"too_many_hex", 'C', "x'41' x'42' x'43'", "FIND130"},
        {"too_many_picture", 'C', "p'a' p'b' p'c'", "FIND140"},
        {"too_many_quoted", 'C', "'a' 'b' 'c'", "FIND150"},
        {"too_many_plain", 'C', "a b c", "FIND155"},
        {"too_many_columns", 'F', "abc 1 2 3", "FIND160"},
        {"column_zero", 'F', "abc 0", "FIND165"},
        {"range_beyond_record", 'F', "abc 90 120", "FIND177"},
        {"empty_string", 'F', "''", "FIND180"},
        {"missing_label", 'F', "abc .nolbl", "FIND185"},
        {"missing_second_label", 'F', "abc .zf .nolbl", "FIND190"},
        {"labels_upper_cased", 'F', "abc .zl .zf", "s1=abc s2= occ=3 f=0 m=0 c=1-100 L=.ZF,.ZL"},
        {"selection_after_string", 'F', "abc SELECTION", "FIND105"},
        {"selection_missing", 'F', "SELECTION", "FIND110"},
        {"too_long", 'F', std::string(256, 'a'), "FIND95"},
        {"duplines_needs_no_string", 'F', "DUPLINES", "s1= s2= occ=3 f=0 m=1 c=1-100"},
    };
}

class FindParse : public FindFixture, public ::testing::WithParamInterface<ParseCase> {};

// The numbers passed to the parser differ by command. The second is how many strings it accepts:
// "abc def" fits CHANGE with 2, but gives FIND195 with 1. EXCLUDE passes 0 first, and its row
// "ALL" has no string at all.
TEST_P(FindParse, OperandsToBlock)
{
    const ParseCase &c = GetParam();
    TaskRec *task = Open(kVProfile, "abc\ndef\n");
    ASSERT_NE(task, nullptr);
    // The kind is kept on the task and isn't among the parser's arguments, so it has to be set
    // before the parse.
    TaskSetFindKind(task, c.cmd == 'X' ? FIND_KIND_EXCLUDE : c.cmd == 'C' ? FIND_KIND_CHANGE : FIND_KIND_FIND);
    if (c.cmd == 'X')
        FindParseParms(sess, c.text.c_str(), 0, 1, 0);
    else if (c.cmd == 'C')
        FindParseParms(sess, c.text.c_str(), 1, 2, 1);
    else
        FindParseParms(sess, c.text.c_str(), 1, 1, 1);
    FindParms *fp = TaskGetFindBlock(task);
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test.
    if (c.expect.rfind("FIND", 0) == 0) {
        EXPECT_TRUE(Shown(c.expect)) << c.name;
        EXPECT_EQ(fp->error, 1);
    } else {
        // On an unexpected error the first message ID is printed, which names the rule that
        // refused the operands.
        EXPECT_EQ(fp->error, 0) << (Messages().empty() ? "" : Messages()[0].id);
        EXPECT_EQ(Describe(fp), c.expect);
    }
}

// The lambda replaces the default numeric suffix, so a failure is reported by the row's name.
INSTANTIATE_TEST_SUITE_P(Table, FindParse, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

using FindParseMore = FindFixture;

// The first parse fills string, occurrence, match, filter and columns, so anything it leaves
// behind would show up in the byte comparison after the second.
TEST_F(FindParseMore, EachParseStartsFromAZeroedBlock)
{
    TaskRec *task = Open(kVProfile, "abc\n");
    FindParseParms(sess, "abc ALL WORD X 3 5", 1, 1, 1);
    FindParseParms(sess, "X'G1'", 1, 1, 1);
    FindParms expect{};
    // A bad hex string stops the parse before the columns get their defaults: apart from the
    // default occurrence and the error mark, the block is still zero.
    expect.occurrence = FIND_NEXT;
    expect.error = 1;
    EXPECT_EQ(std::memcmp(TaskGetFindBlock(task), &expect, sizeof expect), 0);
    // Empty operands are no error, and the block stays zero throughout, without even the default
    // occurrence.
    FindParseParms(sess, "", 1, 1, 1);
    FindParms zero{};
    EXPECT_EQ(std::memcmp(TaskGetFindBlock(task), &zero, sizeof zero), 0);
}

// The last string is remembered as typed, with its prefix and quotes, so that "*" can be parsed
// again into the same kind of string.
TEST_F(FindParseMore, StarRepeatsThePreviousStringInItsKind)
{
    TaskRec *task = Open(kVProfile, "abc\n");
    TaskSetFindKind(task, FIND_KIND_FIND);
    FindParseParms(sess, "c'AbC' ALL", 1, 1, 1);
    EXPECT_STREQ(TaskGetFindStr(task, 1), "c'AbC'");
    // The string and its exact1 flag come back but ALL does not: the occurrence is the default 3
    // again, not 4.
    FindParseParms(sess, "*", 1, 1, 1);
    FindParms *fp = TaskGetFindBlock(task);
    EXPECT_EQ(Describe(fp), "s1=AbC s2= occ=3 f=0 m=0 c=1-100 exact1");
    // Byte 27 is an apostrophe in ASCII. Keeping the hex notation instead of the converted bytes
    // avoids a stray quote inside the remembered text.
    FindParseParms(sess, "x'4127'", 1, 1, 1);
    EXPECT_STREQ(TaskGetFindStr(task, 1), "x'4127'");
    // The double quotes have to be kept as well, since the apostrophe would end a string in single
    // quotes.
    FindParseParms(sess, "\"it's\"", 1, 1, 1);
    EXPECT_STREQ(TaskGetFindStr(task, 1), "\"it's\"");
    EXPECT_STREQ(VarStoreGet(sess, "ZFIND.LAST.STR1"), "\"it's\"");
}

// ZFIND.SAVE is a one-shot request: the parse that sees TRUE stores the operands for both FIND and
// CHANGE and then empties the variable, so the later "def" doesn't replace them.
TEST_F(FindParseMore, SaveRequestKeepsTheOperandTextOnce)
{
    TaskRec *task = Open(kVProfile, "abc\n");
    VarStorePut(sess, "ZFIND.SAVE", "TRUE");
    FindParseParms(sess, "abc ALL", 1, 2, 1);
    EXPECT_STREQ(TaskGetPrevFindText(task), "abc ALL");
    EXPECT_STREQ(TaskGetPrevChangeText(task), "abc ALL");
    EXPECT_STREQ(VarStoreGet(sess, "ZFIND.SAVE"), "");
    FindParseParms(sess, "def", 1, 1, 1);
    EXPECT_STREQ(TaskGetPrevFindText(task), "abc ALL");
}

TEST_F(FindParseMore, EbcdicFilesSearchTranslatedStrings)
{
    // The file is the letter a (81) and the EBCDIC line feed (25).
    TaskRec *task = Open("Recfm=VARIABLE\nMaxRecLen=100\nCharsetFile=EBCDIC\n", "\x81\x25");
    FindParseParms(sess, "aB q", 1, 2, 1);
    // The pointer stays in use after the later parses below, because they refill the same block of
    // the task.
    FindParms *fp = TaskGetFindBlock(task);
    ASSERT_EQ(fp->error, 0);
    // The string is held three ways: as typed (a = 81, B = C2), in lower case (81 82) and in upper
    // case (C1 C2), each already in the file's character set.
    EXPECT_EQ(std::string(fp->str1, 2), "\x81\xC2");
    EXPECT_EQ(std::string(fp->lower1, 2), "\x81\x82");
    EXPECT_EQ(std::string(fp->upper1, 2), "\xC1\xC2");
    EXPECT_EQ(std::string(fp->str2, 1), "\x98");
    EXPECT_STREQ(TaskGetFindStr(task, 1), "'aB'"); // kept in ISO 8859
    FindParseParms(sess, "aB x'C1'", 1, 2, 1);
    EXPECT_EQ(std::string(fp->str2, 1), "\xC1"); // hex strings are never translated
    // A blank is 40 in EBCDIC, so blank1 has to be recognized despite the translation.
    FindParseParms(sess, "' '", 1, 1, 1);
    EXPECT_EQ(fp->blank1, 1);
    EXPECT_EQ(fp->str1[0], '\x40');
}

// CapsMode=ON in the profile is what turns the replacement xyz into XYZ; with it off the case
// would stay as typed.
TEST_F(FindParseMore, CapsUpperCasesString2)
{
    TaskRec *task = Open(std::string(kVProfile) + "CapsMode=ON\n", "ABC\n");
    FindParseParms(sess, "abc xyz", 1, 2, 1);
    EXPECT_EQ(std::string(TaskGetFindBlock(task)->str2), "XYZ");
}

TEST_F(FindParseMore, SelectionTakesTheSelectedText)
{
    TaskRec *task = Open(kVProfile, "one two three\n");
    // Columns 5 to 8 hold "two" because the end is exclusive: t, w and o are columns 5, 6 and 7.
    // The end line is likewise the one after the selected line.
    TaskSetSelection(task, TextLine(task, 1), ListNextAs(TextLine(task, 1)), 2, 5, 8);
    VarStorePut(sess, "ZFIND.SAVE", "TRUE");
    FindParseParms(sess, "SELECTION ALL", 1, 1, 1);
    FindParms *fp = TaskGetFindBlock(task);
    EXPECT_EQ(std::string(fp->str1), "two");
    EXPECT_EQ(fp->occurrence, FIND_ALL);
    // The saved text has "*" and eight blanks in place of the nine letters of SELECTION, so ALL
    // keeps its position and the text can be repeated without the selection.
    EXPECT_STREQ(TaskGetPrevFindText(task), "*         ALL");
}

TEST(FindHex, Converts)
{
    char out[8];
    // Starting at -1 proves that empty input, which is valid, really stores a length of 0.
    int32_t n = -1;
    EXPECT_EQ(FindHexToBytes("", out, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(FindHexToBytes("0aFf", out, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(out, 2), "\x0a\xff");
    // An odd number of digits and a non-hex digit are both refused with -1.
    EXPECT_EQ(FindHexToBytes("abc", out, &n), -1);
    EXPECT_EQ(FindHexToBytes("zz", out, &n), -1);
}

TEST_F(FindParseMore, PictureClassesFollowTheCharset)
{
    TaskRec *ascii = Open(kVProfile, "x\n");
    // Each row is a character, a picture character and the expected result. Picture characters
    // that name no class stand for themselves ignoring case, so k matches K but not j.
    struct { char text, pic; int ascii; } rows[] = {
        {'5', '#', 1}, {'a', '#', 0}, {'%', '$', 1}, {' ', '$', 0}, {'a', '-', 1}, {'1', '-', 0},
        {'\x05', '.', 1}, {'a', '.', 0}, {'a', '<', 1}, {'A', '<', 0}, {'A', '>', 1}, {'q', '=', 1},
        {'Q', '@', 1}, {'1', '@', 0}, {' ', '^', 0}, {'x', '^', 1}, {'k', 'K', 1}, {'k', 'j', 0}, {'+', '+', 1},
    };
    // Both arguments are addresses of single characters with no terminator behind them, so the
    // matcher may read just one byte of each.
    for (const auto &r : rows)
        EXPECT_EQ(FindPictureMatch(ascii, &r.text, &r.pic), r.ascii) << r.text << " " << r.pic;
    TaskFree(ascii);
    TaskRec *ebc = Open("Recfm=VARIABLE\nMaxRecLen=100\nCharsetFile=EBCDIC\n", "x\n");
    // EBCDIC codes: F5 is the digit 5, 81 and C1 are a and A, 40 is the blank, and 8A lies between
    // i (89) and j (91).
    char digit = '\xF5', lowerA = '\x81', upperA = '\xC1', blank = '\x40', gap = '\x8A';
    EXPECT_EQ(FindPictureMatch(ebc, &digit, "#"), 1);
    EXPECT_EQ(FindPictureMatch(ebc, &lowerA, "<"), 1);
    EXPECT_EQ(FindPictureMatch(ebc, &upperA, ">"), 1);
    EXPECT_EQ(FindPictureMatch(ebc, &blank, "^"), 0);
    EXPECT_EQ(FindPictureMatch(ebc, &gap, "<"), 1); // the gap between i and j is in the range
    // Class marks such as "#" are passed in the source character set, while a letter to be
    // compared is given in the file's own, here C1 for A.
    EXPECT_EQ(FindPictureMatch(ebc, &lowerA, "\xC1"), 1); // same letter ignoring case
}

} // namespace
