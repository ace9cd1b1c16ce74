// Frame: filling rows from the top line, hidden lines, hex view, lookups and scroll helpers.
#include <functional>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Frame.h"
#include "core/TaskRec.h"

namespace {

std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; i++)
        out.push_back("line " + std::to_string(i));
    return out;
}

} // namespace

class FrameTest : public VeTest {
protected:
    void TearDown() override
    {
        // A test that stops before it builds a task leaves the pointer null. The task was made
        // from the fixture's session, so it is freed before the base class tears down.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    TaskRec *task = nullptr;
};

TEST_F(FrameTest, FillsRowsFromTheTopLineAndClearsTheRest)
{
    task = MakeTask(sess, Numbered(3), 10);
    EXPECT_EQ(TaskGetRowLine(task, 1)->type, LINE_TOF);
    EXPECT_EQ(TaskGetRowLine(task, 2), TaskGetDataLine(task, 1));
    EXPECT_EQ(TaskGetRowLine(task, 5)->type, LINE_BOF);
    EXPECT_EQ(TaskGetRowLine(task, 6), nullptr);
    // The height counts filled rows at 10 each: top, three data lines and bottom give 50, although
    // the frame has room for 10 rows.
    EXPECT_EQ(task->frameHeight, 50);
    // the last usable row is empty: the bottom line is the last filled row's
    EXPECT_EQ(TaskGetBottomLine(task), TaskGetRowLine(task, 5));
}

TEST_F(FrameTest, HiddenLinesAreSkippedEvenAtTheTop)
{
    task = MakeTask(sess, Numbered(5), 4);
    LineSetVisible(TaskGetDataLine(task, 1), 0);
    LineSetVisible(TaskGetDataLine(task, 2), 0);
    TaskSetTopLine(task, TaskGetDataLine(task, 1));
    EXPECT_EQ(TaskGetTopLine(task), TaskGetDataLine(task, 3));
    EXPECT_EQ(TaskGetBottomLine(task), TaskGetLastLine(task));
    EXPECT_EQ(TaskRowOfLine(task, TaskGetDataLine(task, 3)), 1);
    EXPECT_EQ(TaskRowOfLine(task, TaskGetFirstLine(task)), 0); // above the top line
    EXPECT_FALSE(TaskLineInFrame(task, TaskGetDataLine(task, 2)));
}

TEST_F(FrameTest, HexViewUsesWholeLinesOfFourRows)
{
    task = MakeTask(sess, Numbered(10), 25);
    task->hexView = 1;
    TaskHexAllOn(task);
    TaskBuildFrame(task);
    // With its three hex rows each line takes four rows, so 25 rows round down to 24: six whole
    // groups, and row 25 stays empty.
    EXPECT_EQ(TaskFrameRows(task), 24);
    EXPECT_EQ(TaskGetRowLine(task, 1)->type, LINE_TOF);
    EXPECT_EQ(TaskGetRowLine(task, 2)->type, LINE_HEX1);
    EXPECT_EQ(TaskGetRowLine(task, 3)->type, LINE_HEX2);
    EXPECT_EQ(TaskGetRowLine(task, 4)->type, LINE_HEXSEP);
    EXPECT_EQ(TaskGetRowLine(task, 5), TaskGetDataLine(task, 1));
    EXPECT_EQ(TaskGetRowLine(task, 24)->type, LINE_HEXSEP);
    EXPECT_EQ(TaskGetRowLine(task, 25), nullptr);
    TaskRemoveHexRows(task);
    task->hexView = 0;
    TaskBuildFrame(task);
    EXPECT_EQ(TaskGetRowLine(task, 2), TaskGetDataLine(task, 1));
}

// Nothing the task keeps may point at a hex row once the rows are freed: a
// pending command, a block end or a destination on one goes with it.
TEST_F(FrameTest, RemovingHexRowsForgetsWhatPointedAtThem)
{
    task = MakeTask(sess, Numbered(3), 25);
    task->hexView = 1;
    TaskHexAllOn(task);
    TaskBuildFrame(task);
    LineRec *data = TaskGetDataLine(task, 2);
    // The three hex rows follow their data line directly, in the order first digit row, second
    // digit row, separator; the walk below relies on that.
    LineRec *hex1 = ListNextAs(data);
    LineRec *hex2 = ListNextAs(hex1);
    ASSERT_EQ(hex1->type, LINE_HEX1);
    EXPECT_EQ(TaskLineOfHexRow(hex1), data);
    EXPECT_EQ(TaskLineOfHexRow(ListNextAs(hex2)), data);
    EXPECT_EQ(TaskLineOfHexRow(data), data);
    LineSetCommand(task, hex1, "D");
    TaskAddLineCmd(task, hex1);
    // A command on the data line itself must survive, which shows that the removal picks out the
    // hex rows' commands and does not empty the list.
    LineSetCommand(task, data, "X");
    TaskAddLineCmd(task, data);
    task->destA = hex2;
    task->blockFirst[BLK_CC] = hex2;
    TaskRemoveHexRows(task);
    ASSERT_EQ(task->lineCmds.count, 1);
    EXPECT_EQ(TaskGetFirstLineCmd(task)->line, data);
    EXPECT_EQ(task->destA, nullptr);
    EXPECT_EQ(task->blockFirst[BLK_CC], nullptr);
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        EXPECT_FALSE(LineIsHexViewRow(l));
}

TEST_F(FrameTest, HexRowsOfAHiddenLineAreNeverShown)
{
    task = MakeTask(sess, Numbered(3), 25);
    task->hexView = 1;
    LineSetVisible(TaskGetDataLine(task, 1), 0);
    TaskHexAllOn(task);
    // hex rows after the hidden line say visible, yet stay off screen
    LineRec *hex = ListNextAs(TaskGetDataLine(task, 1));
    LineSetVisible(hex, 1);
    TaskBuildFrame(task);
    EXPECT_EQ(TaskGetRowLine(task, 5), TaskGetDataLine(task, 2));
}

TEST_F(FrameTest, ShiftsMoveRows)
{
    task = MakeTask(sess, Numbered(10), 5);
    LineRec *row2 = TaskGetRowLine(task, 2);
    // The shift moves the row entries and leaves the freed row empty; it does not fetch the next
    // line. After the shift down row 1 is empty too, because the line that was there is not
    // brought back.
    TaskFrameShiftUp(task);
    EXPECT_EQ(TaskGetRowLine(task, 1), row2);
    EXPECT_EQ(TaskGetRowLine(task, 5), nullptr);
    TaskFrameShiftDown(task);
    EXPECT_EQ(TaskGetRowLine(task, 1), nullptr);
    EXPECT_EQ(TaskGetRowLine(task, 2), row2);
}

TEST_F(FrameTest, CursorLineAndDataColumn)
{
    task = MakeTask(sess, Numbered(3), 10);
    EXPECT_EQ(TaskGetCursorLine(task), nullptr);
    TaskCheckCursorLine(task, TaskGetDataLine(task, 2));
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_TRUE(TaskNeedsRefresh(task));
    // The line is never put into the task's list, so the check cannot find a row for it: it gives
    // the message and leaves the cursor on row 3. The test has to free the line itself.
    LineRec *stray = LineNew(task, "x", 1);
    TaskCheckCursorLine(task, stray);
    EXPECT_TRUE(Shown("TASK110"));
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    LineFree(task, stray);
    // The data column is the left column plus the cursor column less the prefix width: 10 + 8 - 6
    // = 12. Cursor column 0 counts as 1, which gives 5.
    task->lcmdCols = 6;
    task->leftCol = 10;
    task->cursorCol = 8;
    EXPECT_EQ(TaskGetCursorDataCol(task), 12);
    task->cursorCol = 0;
    EXPECT_EQ(TaskGetCursorDataCol(task), 5);
}

TEST_F(FrameTest, DataLineLookup)
{
    task = MakeTask(sess, Numbered(3), 10);
    EXPECT_EQ(TextOf(TaskGetDataLine(task, 3)), "line 3");
    // Numbers outside 1 to 3 give null, not the top or bottom line.
    EXPECT_EQ(TaskGetDataLine(task, 4), nullptr);
    EXPECT_EQ(TaskGetDataLine(task, 0), nullptr);
}

TEST_F(FrameTest, ScrollPercentages)
{
    task = MakeTask(sess, Numbered(98), 10); // 100 visible lines with top and bottom
    struct Case {
        int p, lines;
    };
    // With 100 visible lines a percentage equals its line count, except at the ends: 1 means the
    // very top, and 100 gives a number far past the last line.
    const Case toLines[] = {{1, 0}, {100, 999999}, {50, 50}, {2, 2}, {99, 99}, {0, 0}};
    for (const Case &c : toLines)
        EXPECT_EQ(TaskPercentToLines(task, c.p), c.lines) << c.p;
    // 100 percent gives 128, so 1 percent is 1.28 and is cut to 1. Zero and negative percentages
    // are raised to 1, so a scroll by this amount still moves.
    const Case ofLrecl[] = {{50, 64}, {1, 1}, {0, 1}, {100, 128}, {-3, 1}};
    for (const Case &c : ofLrecl)
        EXPECT_EQ(TaskPercentOfLrecl(task, c.p), c.lines) << c.p;
}

TEST_F(FrameTest, GotoVisibleNumber)
{
    task = MakeTask(sess, Numbered(5), 10);
    LineSetVisible(TaskGetDataLine(task, 1), 0);
    LineGotoVisibleNum(task, 2); // top of data, then line 2
    EXPECT_EQ(TaskGetTopLine(task), TaskGetDataLine(task, 2));
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    // Numbers past either end stop at the bottom or top line.
    LineGotoVisibleNum(task, 500);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetLastLine(task));
    LineGotoVisibleNum(task, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(FrameTest, HexDigitsAndLongestLines)
{
    // Two bytes leave no room for a NUL, so the text is compared with an explicit length. A small
    // value keeps its leading zero.
    char out[2];
    HexByteText(0xC1, out);
    EXPECT_EQ(std::string(out, 2), "C1");
    HexByteText(0x0A, out);
    EXPECT_EQ(std::string(out, 2), "0A");
    task = MakeTask(sess, {"ab", "abcd"}, 10);
    // The first maximum includes the top and bottom lines, so it can exceed the longest data line,
    // here 4.
    EXPECT_EQ(TaskMaxLineLen(task), 19); // the top-of-data text
    EXPECT_EQ(TaskMaxDataLineLen(task), 4);
}

TEST_F(FrameTest, NoUsableRowsEmptiesTheFrame)
{
    task = MakeTask(sess, Numbered(3), 3);
    task->hexView = 1;
    task->hexRows = 3;
    TaskBuildFrame(task); // 3 rows round down to 0 in hex view
    // The rows filled when the task was made must be emptied as well, or they would still name
    // lines that are no longer shown.
    EXPECT_EQ(TaskGetRowLine(task, 1), nullptr);
    EXPECT_EQ(TaskGetBottomLine(task), nullptr);
}

TEST_F(FrameTest, AtMostTwoHundredRowsAreFilled)
{
    task = MakeTask(sess, Numbered(300), 250);
    // The cap applies to the rows asked for, so lookups, bottom line and height all go by 200 and
    // not by 250.
    EXPECT_EQ(TaskFrameRows(task), 200);
    LineRec *last = TaskGetDataLine(task, 199); // row 1 is the top of data
    EXPECT_EQ(TaskGetRowLine(task, 200), last);
    EXPECT_EQ(TaskGetRowLine(task, 201), nullptr);
    EXPECT_EQ(TaskGetBottomLine(task), last);
    EXPECT_EQ(TaskRowOfLine(task, last), 200);
    EXPECT_FALSE(TaskLineInFrame(task, TaskGetDataLine(task, 200)));
    EXPECT_EQ(task->frameHeight, 200 * 10);
}

TEST_F(FrameTest, ScreenAndDataColumnsConvertThroughTheLeftColumnAndPrefix)
{
    task = MakeTask(sess, Numbered(3), 10);
    TaskSetLcmdCols(task, 7);
    TaskSetLeftCol(task, 20);
    // The conversion adds the left column and takes off the prefix: 8 + 20 - 7 = 21. Screen
    // columns 1 to 7 lie in the prefix and still convert, so both directions must agree there too.
    struct Case {
        int32_t screenCol, dataCol;
    } cases[] = {{8, 21}, {1, 14}, {7, 20}, {30, 43}};
    for (const Case &c : cases) {
        EXPECT_EQ(TaskDataColFromScreenCol(task, c.screenCol), c.dataCol) << c.screenCol;
        EXPECT_EQ(TaskScreenColFromDataCol(task, c.dataCol), c.screenCol) << c.dataCol;
    }
    TaskSetCursorCol(task, 7);
    EXPECT_FALSE(TaskIsCursorInData(task));
    TaskSetCursorCol(task, 8);
    EXPECT_TRUE(TaskIsCursorInData(task));
    EXPECT_EQ(TaskGetCursorDataCol(task), 21);
    TaskSetCursorCol(task, 0); // the command field: counts as screen column 1
    EXPECT_EQ(TaskGetCursorDataCol(task), 14);
}

namespace {

// The shown-line number by a plain count from the top, to check the remembered answers against.
int32_t CountedNumber(TaskRec *task, LineRec *target, int32_t *total)
{
    // The position stays 0 when the target is hidden or not in the list. The walk goes on past the
    // target because the total needs the whole list.
    int32_t n = 0, at = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineIsVisible(l)) {
            n++;
            if (l == target)
                at = n;
        }
    *total = n;
    return at;
}

} // namespace

TEST_F(FrameTest, ShownLineNumbersStayRightThroughScrollsHidingAndEdits)
{
    task = MakeTask(sess, Numbered(10000), 25);
    SessSetCurTask(sess, task);
    struct Step {
        const char *what;
        std::function<void()> change;
        int dataLine; // the line asked about
    };
    // The steps build on each other. The first five change nothing and ask near to and far from
    // the previous answer; the others alter the list or a line's visibility above the line asked
    // about, so a remembered number would be off by one. The insert and the removal cancel out in
    // the numbering, so 9000 in the last step names the same line that was hidden earlier.
    const Step steps[] = {
        {"first ask", [] {}, 5000},
        {"a page further", [] {}, 5025},
        {"a page back", [] {}, 4975},
        {"far away", [] {}, 20},
        {"near the end", [] {}, 9990},
        {"a line above hidden", [&] { LineSetVisible(TaskGetDataLine(task, 9000), 0); }, 9990},
        {"a line inserted at the top", [&] { ListInsertBefore(&task->lines, AsListNode(TaskGetDataLine(task, 1)),
                                                               AsListNode(LineNew(task, "n", 1))); }, 9990},
        {"a line removed", [&] { ListRemove(&task->lines, AsListNode(TaskGetDataLine(task, 2))); }, 9990},
        {"the hidden line shown again", [&] { LineSetVisible(TaskGetDataLine(task, 9000), 1); }, 9990},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Looked up after the change, since the same number can then mean another line.
        LineRec *line = TaskGetDataLine(task, s.dataLine);
        int32_t total = 0, expectTotal = 0;
        int32_t expect = CountedNumber(task, line, &expectTotal);
        EXPECT_EQ(TaskShownLineNumber(task, line, &total), expect);
        EXPECT_EQ(total, expectTotal);
    }
    LineRec *hidden = TaskGetDataLine(task, 30);
    LineSetVisible(hidden, 0);
    int32_t total = 0;
    // A hidden line has no shown number and gives 0.
    EXPECT_EQ(TaskShownLineNumber(task, hidden, &total), 0);
    // The session must not keep pointing at the task, which TearDown frees.
    SessSetCurTask(sess, nullptr);
}
