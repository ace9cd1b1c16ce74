// Line edit primitives: overtype, insert and delete under MaxRecLen, RECFM F, number fields and caps.
#include <string>
#include <vector>

#include "../core/TaskTestUtil.h"
#include "VeTest.h"
#include "commands/CharEdit.h"
#include "core/Frame.h"
#include "files/FileProf.h"

namespace {

enum Op { OVER, INS, DEL };

// One edit with its profile, its result and its message. Columns count from 1: "Z" over column 2
// of "ab" gives "aZ".
struct EditCase {
    const char *name;
    char recfm;
    int32_t maxRec;
    int32_t numberType, numberAuto; // 0 none / 1 COBOL / 2 STANDARD ...
    std::string before;
    Op op;
    int32_t column;
    std::string text;  // bytes to overtype or insert; for DEL its length is the count
    // A result of -1 does not mean that the line is unchanged: inserting "zz" into "abcdefg" with
    // room for 8 returns -1 but leaves "zabcdefg".
    int rc;
    std::string after;
    const char *message; // "" none
};

std::vector<EditCase> Cases()
{
    std::string full80(80, 'x');
    // The blank in column 80 can be given up, so an insert fits here although the line is as long
    // as full80, where it is refused.
    std::string oneBlank = std::string(79, 'x') + " ";
    // Columns 1 to 72 are data, 73 to 80 the number. Inserting "Z" at 70 turns "bc " into "Zbc" by
    // using up the blank in 72; deleting at 70 leaves "c  ". The number stays in place both times.
    std::string std80 = std::string(69, 'a') + "bc " + "00010000";
    // The number field is columns 1 to 6 and its last column is blank. Inserting "9" at 5 uses
    // that blank and gives "000190abc", with "abc" unmoved; cobolFull has no blank to give up.
    std::string cobol = "00010 abc";
    std::string cobolFull = "000100abc";
    return {
        {"overtype_beyond_record", 'V', 80, 0, 0, "abc", OVER, 81, "z", -1, "abc", "CHAR90"},
        {"overtype_pads_gap", 'V', 80, 0, 0, "abcd", OVER, 10, "z", 0, "abcd     z", ""},
        {"overtype_fixed_pads_record", 'F', 8, 0, 0, "ab", OVER, 2, "Z", 0, "aZ      ", ""},
        {"overtype_number_field_numauto", 'V', 80, 1, 2, cobol, OVER, 5, "9", -1, cobol, "CHAR85"},
        {"overtype_number_field_no_numauto", 'V', 80, 1, 0, cobol, OVER, 5, "9", 0, "00019 abc", ""},
        {"insert_full_line", 'V', 80, 0, 0, full80, INS, 10, "z", -1, full80, "CHAR75"},
        {"insert_drops_trailing_blank", 'V', 80, 0, 0, oneBlank, INS, 10, "z",
         0, std::string(9, 'x') + "z" + std::string(70, 'x'), ""},
        {"insert_past_end_overtypes", 'V', 80, 0, 0, "ab", INS, 5, "z", 0, "ab  z", ""},
        {"insert_standard_numbered", 'V', 80, 2, 0, std80, INS, 70, "Z", 0,
         std::string(69, 'a') + "Zbc" + "00010000", ""},
        {"delete_standard_numbered", 'V', 80, 2, 0, std80, DEL, 70, "x", 0,
         std::string(69, 'a') + "c  " + "00010000", ""},
        {"insert_cobol_numauto", 'V', 80, 1, 2, cobol, INS, 5, "9", -1, cobol, "CHAR70"},
        {"insert_cobol_room", 'V', 80, 1, 0, cobol, INS, 5, "9", 0, "000190abc", ""},
        {"insert_cobol_no_room", 'V', 80, 1, 0, cobolFull, INS, 5, "9", -1, cobolFull, "CHAR65"},
        {"insert_fixed_region", 'F', 8, 0, 0, "abcdefg", INS, 1, "zz", -1, "zabcdefg", "CHAR65"},
        {"delete_fixed_region", 'F', 8, 0, 0, "abcdefgh", DEL, 2, "xx", 0, "adefgh  ", ""},
        {"delete_number_field", 'V', 80, 2, 0, std80, DEL, 75, "x", 0, std::string(69, 'a') + "bc " + "0010000 ",
         ""},
        {"delete_number_field_numauto", 'V', 80, 2, 1, std80, DEL, 75, "x", -1, std80, "CHAR120"},
        {"delete_past_end", 'V', 80, 0, 0, "ab", DEL, 5, "x", 0, "ab", ""},
        {"delete_cuts_to_end", 'V', 80, 0, 0, "abcdef", DEL, 3, "xxxxxxxx", 0, "ab", ""},
    };
}

class CharEdit : public VeTest, public ::testing::WithParamInterface<EditCase> {
protected:
    void TearDown() override
    {
        // The task was made on the base fixture's session, so it is freed before the base tears
        // down. It is null when a test ended before Make.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    void Make(const std::string &text, char recfm, int32_t maxRec, int32_t numberType, int32_t numberAuto)
    {
        task = MakeTask(sess, {text}, 25, true);
        FileProf *p = FileProfRead(sess, "NOSUCHTYPE");
        p->Recfm = recfm;
        p->MaxRecLen = maxRec;
        // The right bound follows the record length, so that the length and not a narrower bound
        // limits the edits.
        p->BoundRight = maxRec;
        p->NumberType = numberType;
        p->NumberAuto = numberAuto;
        // Type 2 has its number in columns 73 to 80, other types but 0 in columns 1 to 6, and type
        // 0 has none, shown by 0 for both ends.
        p->NumberColStart = numberType == 2 ? 73 : numberType ? 1 : 0;
        p->NumberColEnd = numberType == 2 ? 80 : numberType ? 6 : 0;
        TaskSetProfile(task, p);
    }
    // Data lines count from 1 and leave out the special line that comes first in the task.
    LineRec *Line1() { return TaskGetDataLine(task, 1); }
    TaskRec *task = nullptr;
};

TEST_P(CharEdit, EditsUnderTheProfile)
{
    const EditCase &c = GetParam();
    Make(c.before, c.recfm, c.maxRec, c.numberType, c.numberAuto);
    // For a delete just the length of the text matters: "xx" means two characters.
    int32_t n = static_cast<int32_t>(c.text.size());
    int rc = c.op == OVER  ? CharOvertypeString(task, Line1(), c.text.data(), c.column, n)
             : c.op == INS ? CharInsertString(task, Line1(), c.text.data(), c.column, n)
                           : CharDeleteChars(task, Line1(), c.column, n);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(TextOf(Line1()), c.after);
    if (c.message[0]) {
        EXPECT_TRUE(Shown(c.message)) << c.message;
    } else {
        // The text after << is evaluated only when the check fails, so Messages()[0] is not
        // reached on an empty list.
        EXPECT_TRUE(Messages().empty()) << Messages()[0].id;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CharEdit, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

using CharEditMore = CharEdit;

// The tests from here on take no table row, so they must not call GetParam and set up their own
// line through Make.
TEST_F(CharEditMore, CapsUpperCasesTheWholeLine)
{
    Make("abc, def", 'V', 80, 0, 0);
    TaskGetProfile(task)->CapsInEffect = 1;
    EXPECT_EQ(CharOvertypeString(task, Line1(), "x", 1, 1), 0);
    // One byte was typed, yet "def" is upper-cased as well.
    EXPECT_EQ(TextOf(Line1()), "XBC, DEF");
}

TEST_F(CharEditMore, CapsInEbcdicUsesTheEbcdicLetters)
{
    Make("\x81\x6B\x82", 'V', 80, 0, 0); // a , b
    TaskGetProfile(task)->CapsInEffect = 1;
    TaskGetProfile(task)->CharsetFile = 2;
    EXPECT_EQ(CharOvertypeString(task, Line1(), "\x83", 3, 1), 0);
    // EBCDIC capitals lie 0x40 above the small letters: 81 becomes C1 and 83 becomes C3. The
    // comma, 6B, must stay; ASCII rules would take it for a "k" and change it.
    EXPECT_EQ(TextOf(Line1()), "\xC1\x6B\xC3");
}

TEST_F(CharEditMore, ChangesAreJournaledAndMarkModified)
{
    Make("abc", 'V', 80, 0, 0);
    EXPECT_EQ(CharInsertString(task, Line1(), "x", 2, 1), 0);
    EXPECT_EQ(CharDeleteChars(task, Line1(), 1, 1), 0);
    EXPECT_TRUE(TaskIsModified(task));
    // The number is raised after both edits, so they belong to one change and the single UndoRun
    // below takes both back: "abc", "axbc", "xbc", then "abc" again.
    TaskBumpChangeNo(task);
    EXPECT_EQ(TextOf(Line1()), "xbc");
    EXPECT_EQ(UndoRun(task), 0);
    EXPECT_EQ(TextOf(Line1()), "abc");
}

TEST_F(CharEditMore, SpecialLinesAndRefusals)
{
    Make("abc", 'V', 80, 0, 0);
    LineRec *tof = TaskGetFirstLine(task);
    // Overtyping this special line shows a message but returns 0, whereas insert and delete on it
    // return -1.
    EXPECT_EQ(CharOvertypeString(task, tof, "x", 1, 1), 0);
    EXPECT_TRUE(Shown("CHAR95"));
    EXPECT_EQ(CharInsertString(task, tof, "x", 1, 1), -1);
    EXPECT_TRUE(Shown("CHAR80"));
    EXPECT_EQ(CharDeleteChars(task, tof, 1, 1), -1);
    EXPECT_TRUE(Shown("CHAR125"));
    LineRec *hex = LineNew(task, "41", 2);
    LineSetType(hex, LINE_HEX1);
    TaskInsertLine(task, ListNextAs(tof), hex);
    EXPECT_EQ(CharDeleteChars(task, hex, 1, 1), -1);
    EXPECT_TRUE(Shown("CHAR124"));
    LineRec *bnds = LineNew(task, "<   >", 5);
    LineSetType(bnds, LINE_BNDS);
    TaskInsertLine(task, ListNextAs(tof), bnds);
    // A bounds line does accept overtyping; the edit also marks the bounds as changed and makes
    // this line the task's bounds line.
    EXPECT_EQ(CharOvertypeString(task, bnds, ">", 3, 1), 0);
    EXPECT_TRUE(TaskIsBndsChanged(task));
    EXPECT_EQ(TaskGetBndsLine(task), bnds);
}

} // namespace
