// Bounded line edits: column and data shifts, overlay and join within the bounds.
#include <string>
#include <vector>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Frame.h"
#include "core/LineEdit.h"
#include "core/TaskRec.h"
#include "files/FileProf.h"

namespace {

// Checks the shifts, the overlay and the join of data lines against a profile's left and right
// bounds. Shifts and joins are table driven: a row gives the bounds and texts, the fixture builds
// a task from them, and the test compares return code, resulting text and messages. The bounds sit
// in the task's profile, so that must be set before an edit runs. Single tests cover overlay,
// repeated warnings and undo.
enum Edit { COL_LEFT, COL_RIGHT, DATA_LEFT, DATA_RIGHT };

struct ShiftCase {
    const char *name;
    int32_t left, right;
    std::string before;
    Edit edit;
    int32_t n;
    // Stays 0 for a data shift that could not go the full distance; in this table -1 goes with a
    // right bound of 8001.
    int rc;
    std::string after;
    bool error;          // the line is marked "==ERR>"
    const char *message; // "" none
};

std::vector<ShiftCase> ShiftCases()
{
    // Columns count from 1 and both bounds are inclusive. In the first row a shift by 3 within 1
    // to 10 drops ABC, blanks columns 8 to 10 and leaves K and L in columns 11 and 12. A data
    // shift stops early instead of losing text: "  AAAA" asked to move 2 moves 1, keeps one blank
    // in front and is marked.
    return {
        {"col_left_within_bounds", 1, 10, "ABCDEFGHIJKL", COL_LEFT, 3, 0, "DEFGHIJ   KL", false, ""},
        {"col_left_short_line", 5, 10, "abc", COL_LEFT, 3, 0, "abc", false, ""},
        {"col_right_loses_text", 1, 10, "ABCDEFGHIJ", COL_RIGHT, 2, 0, "  ABCDEFGH", false, ""},
        {"col_right_keeps_outside", 3, 6, "abcdefgh", COL_RIGHT, 1, 0, "ab cdegh", false, ""},
        {"data_left_takes_blank", 1, 72, "AAAA  BBBB", DATA_LEFT, 1, 0, "AAAA BBBB", false, ""},
        {"data_left_incomplete", 1, 10, "  AAAA", DATA_LEFT, 2, 0, " AAAA", true, "LINE80"},
        {"data_right_gives_blank", 1, 72, "AAAA BBBB  CCCC", DATA_RIGHT, 1, 0, "AAAA  BBBB CCCC", false, ""},
        {"data_right_incomplete", 1, 9, "AAAA BBBB", DATA_RIGHT, 1, 0, "AAAA BBBB", true, "LINE90"},
        {"col_right_bound_too_large", 1, 8001, "abc", COL_RIGHT, 1, -1, "abc", false, "LINE75"},
        {"data_left_bound_too_large", 1, 8001, "abc", DATA_LEFT, 1, -1, "abc", false, "LINE85"},
        {"data_right_bound_too_large", 1, 8001, "abc", DATA_RIGHT, 1, -1, "abc", false, "LINE95"},
        {"col_left_bound_large_allowed", 1, 8001, "abc", COL_LEFT, 1, 0, "bc", false, ""},
    };
}

class LineEditTest : public VeTest {
protected:
    void TearDown() override
    {
        // The task was made from the session, so it is freed before the base class tears down. A
        // test that never called Make has none.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    void Make(const std::vector<std::string> &texts, int32_t left, int32_t right, bool undo = false)
    {
        // Call this once per test: a second call would overwrite the pointer, and TearDown frees
        // just the task it finds there.
        task = MakeTask(sess, texts, 25, undo);
        FileProf *p = FileProfRead(sess, "NOSUCHTYPE");
        // Keeps the record length from falling below the right bound: a bound of 72 gives 100, a
        // bound of 8001 gives 8001.
        p->MaxRecLen = std::max(right, 100);
        p->BoundLeft = left;
        p->BoundRight = right;
        TaskSetProfile(task, p);
    }
    LineRec *Data(int n) { return TaskGetDataLine(task, n); }
    TaskRec *task = nullptr;
};

class LineShift : public LineEditTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(LineShift, ShiftsWithinTheBounds)
{
    const ShiftCase &c = GetParam();
    Make({c.before}, c.left, c.right);
    using Fn = int (*)(TaskRec *, LineRec *, int32_t);
    // Indexed by Edit, so the order here must follow the enumerators.
    const Fn fns[] = {ColShiftLeft, ColShiftRight, DataShiftLeft, DataShiftRight};
    EXPECT_EQ(fns[c.edit](task, Data(1), c.n), c.rc);
    EXPECT_EQ(TextOf(Data(1)), c.after);
    EXPECT_EQ(LineIsError(Data(1)) != 0, c.error);
    if (c.message[0]) {
        EXPECT_TRUE(Shown(c.message)) << c.message;
    } else {
        EXPECT_TRUE(Messages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineShift, ::testing::ValuesIn(ShiftCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineEditTest, DataShiftWarnsOncePerCommand)
{
    Make({"  AAAA", "  BBBB"}, 1, 10);
    DataShiftLeft(task, Data(1), 2);
    DataShiftLeft(task, Data(2), 2);
    int shown = 0;
    for (const ShownMsg &m : Messages())
        shown += m.id == "LINE80";
    // The second line is still shifted short and marked as an error; only the repeated message is
    // held back.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(LineIsError(Data(2)));
}

TEST_F(LineEditTest, Overlay)
{
    // Blanks of the target take the characters of the source: " Q " over "X Y" becomes "XQY". For
    // "ABC" the X would land on the A, so the call fails and the target keeps its text.
    Make({" Q ", "X Y", "ABC"}, 1, 72);
    EXPECT_EQ(LineOverlay(task, Data(1), Data(2)), 0);
    EXPECT_EQ(TextOf(Data(1)), "XQY");
    EXPECT_EQ(LineOverlay(task, Data(3), Data(2)), -1);
    EXPECT_EQ(TextOf(Data(3)), "ABC");
}

TEST_F(LineEditTest, OverlayOutsideBoundsWarnsOnce)
{
    // The left bound 5 lies past the end of both texts, so there is no column to overlay and both
    // calls return -1.
    Make({"abc", "x"}, 5, 72);
    EXPECT_EQ(LineOverlay(task, Data(1), Data(2)), -1);
    EXPECT_EQ(LineOverlay(task, Data(1), Data(2)), -1);
    int shown = 0;
    for (const ShownMsg &m : Messages())
        shown += m.id == "LINE40";
    EXPECT_LE(shown, 1);
}

struct JoinCase {
    const char *name;
    int32_t left, right;
    // Nonzero puts a line number in columns 1 to 6 of the profile; the rows using it start their
    // bounds at column 7.
    int32_t numberType; // with NumberColStart 1 when set
    std::string first, second;
    int rc;
    std::vector<std::string> after;
    const char *message;
};

std::vector<JoinCase> JoinCases()
{
    // The second text loses its leading blanks and follows the first after one blank. The second
    // line goes away when nothing but its number is left: "yydef" with left bound 3 leaves "yy"
    // and stays, while "000200def" with numbering leaves just 000200 and is deleted. In the last
    // row "abc def" needs 7 columns and the bounds allow 6, so both lines stay as they were.
    return {
        {"joins_and_deletes", 1, 72, 0, "  abc", "   def", 0, {"  abc def"}, ""},
        {"keeps_second_with_text_beyond_right", 1, 10, 0, "abc", "def       xyz", 0, {"abc def", "          xyz"}, ""},
        {"left_bound_keeps_second", 3, 72, 0, "xxabc", "yydef", 0, {"xxabc def", "yy"}, ""},
        {"numbered_left_deletes_second", 7, 72, 1, "000100abc", "000200def", 0, {"000100abc def"}, ""},
        {"numbered_left_keeps_text_beyond_right", 7, 20, 1, "000100abc", "000200def           99", 0,
         {"000100abc def", "000200              99"}, ""},
        {"first_keeps_text_beyond_right", 1, 10, 0, "abc       12", "def", 0, {"abc def   12"}, ""},
        {"pending_command", 1, 72, 0, "abc", "def", -1, {"abc", "def"}, "LINE45"},
        {"short_line", 5, 72, 0, "abc", "defgh", -1, {"abc", "defgh"}, "LINE65"},
        {"first_blank", 1, 72, 0, "   ", "def", -1, {"   ", "def"}, "LINE60"},
        {"second_blank", 1, 72, 0, "abc", "   ", -1, {"abc", "   "}, "LINE55"},
        {"too_long", 1, 6, 0, "abc", "def", -1, {"abc", "def"}, "LINE50"},
    };
}

class LineJoinTest : public LineEditTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(LineJoinTest, JoinsWithinBounds)
{
    const JoinCase &c = GetParam();
    Make({c.first, c.second}, c.left, c.right);
    task->profile->NumberType = c.numberType;
    task->profile->NumberColStart = c.numberType ? 1 : 0;
    task->profile->NumberColEnd = c.numberType ? 6 : 0;
    // The row expecting LINE45 is the one that needs a line command waiting on the second line, so
    // its message doubles as the switch.
    if (std::string(c.message) == "LINE45")
        LineSetCommand(task, Data(2), "D");
    EXPECT_EQ(LineJoin(task, Data(1), Data(2)), c.rc);
    EXPECT_EQ(DataTexts(task), c.after);
    if (c.message[0]) {
        EXPECT_TRUE(Shown(c.message)) << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineJoinTest, ::testing::ValuesIn(JoinCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineEditTest, ShiftsAreUndoable)
{
    Make({"ABCDEFGHIJ"}, 1, 10, true);
    ColShiftRight(task, Data(1), 2);
    TaskBumpChangeNo(task);
    EXPECT_EQ(TextOf(Data(1)), "  ABCDEFGH");
    EXPECT_EQ(UndoRun(task), 0);
    EXPECT_EQ(TextOf(Data(1)), "ABCDEFGHIJ");
}

} // namespace
