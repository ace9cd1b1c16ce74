// UP, DOWN, LEFT and RIGHT by every kind of amount: the frame's top line, the left column and where the cursor ends.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/Scroll.h"
#include "core/Frame.h"

namespace {

// Opens 100 numbered lines on a 72-column screen with a 6-column prefix, so data starts at screen
// column 7 and a line's record number equals the number in its text.
class ScrollTest : public CmdFixture {
protected:
    void SetUp() override
    {
        CmdFixture::SetUp();
        SessSetScreenCols(sess, 72);
        Profile("T", kProfV80);
        std::string text;
        for (int i = 1; i <= 100; i++)
            text += "line " + std::to_string(i) + "\n";
        task = Open("f.txt", text);
        ASSERT_NE(task, nullptr);
        TaskSetLcmdCols(task, 6);
    }
    // The top line's record number (0 for the Top of Data).
    int Top() { return LineGetRecNum(TaskGetTopLine(task)); }
    // Puts the frame into a known state before a scroll; focus mode 3 is what the tests expect
    // whenever the cursor is on a row rather than in the command field.
    void Start(int top, int row, int col = 10)
    {
        TaskSetTopLine(task, TextLine(task, top));
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, col);
        TaskSetFocusMode(task, 3);
    }
    TaskRec *task = nullptr;
};

struct VCase {
    const char *command;
    int row;      // cursor row before
    int top;      // top line's record number after
    int rowAfter; // cursor row after; 0 = the command field
};

TEST_F(ScrollTest, VerticalAmountsMoveTheTopLineAndPlaceTheCursor)
{
    const VCase cases[] = {
        {"UP 5", 3, 25, 8},      {"UP 20", 3, 10, 0},   {"DOWN 5", 9, 35, 4},  {"DOWN 5", 3, 35, 0},
        {"DOWN HALF", 15, 40, 5}, {"UP HALF", 3, 20, 13}, {"DOWN", 5, 50, 0},   {"UP PAGE", 5, 10, 0},
        {"DOWN DATA", 5, 49, 1}, {"UP DATA", 1, 11, 20}, {"DOWN CSR", 7, 36, 1}, {"UP CSR", 7, 17, 20},
        {"DOWN 1", 5, 31, 4},    {"UP 1", 5, 29, 6},    {"UP MAX", 5, 0, 0},   {"DOWN MAX", 5, 82, 0},
        {"down 3x", 9, 33, 6},
    };
    for (const VCase &c : cases) {
        SCOPED_TRACE(c.command);
        Start(30, c.row);
        EpcmdDispatch(sess, c.command);
        EXPECT_EQ(Top(), c.top);
        EXPECT_EQ(TaskGetCursorRow(task), c.rowAfter);
        EXPECT_EQ(TaskGetFocusMode(task) == 3, c.rowAfter != 0);
    }
}

TEST_F(ScrollTest, TheScrollVariableIsTheDefaultAmount)
{
    VarStorePut(sess, "ZSCROLL.VERT", "HALF");
    Start(30, 15);
    EpcmdDispatch(sess, "DOWN");
    EXPECT_EQ(Top(), 40);
    VarStorePut(sess, "ZSCROLL.VERT", "SIDEWAYS");
    ClearMessages();
    EpcmdDispatch(sess, "UP");
    EXPECT_EQ(MsgText("PAGE5"), "Invalid scroll amount SIDEWAYS");
    EXPECT_EQ(Top(), 40);
}

TEST_F(ScrollTest, InvalidAmountsNameTheTextAndScrollNothing)
{
    const struct {
        const char *command;
        const char *id;
    } cases[] = {{"UP XYZ", "PAGE5"}, {"DOWN XYZ", "PAGE10"}, {"LEFT XYZ", "PAGE15"}, {"RIGHT XYZ", "PAGE20"}};
    for (const auto &c : cases) {
        Start(30, 5);
        // A left column of 5 leaves room to move either way, so a LEFT that scrolled in spite of
        // the bad amount would show.
        TaskSetLeftCol(task, 5);
        ClearMessages();
        EpcmdDispatch(sess, c.command);
        EXPECT_EQ(MsgText(c.id), "Invalid scroll amount XYZ") << c.command;
        EXPECT_EQ(Top(), 30);
        EXPECT_EQ(TaskGetLeftCol(task), 5);
    }
}

TEST_F(ScrollTest, NothingScrollsUpFromTheTopOrDownFromTheBottom)
{
    TaskSetTopLine(task, TaskGetFirstLine(task));
    TaskSetCursorRow(task, 1);
    PageUp(task, "5");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    TaskSetTopLine(task, TaskGetLastLine(task));
    PageDown(task, "5");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetLastLine(task));
    ScrollDownOneLine(task, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetLastLine(task));
}

// The left column counts the hidden data columns. RIGHT 10 takes the cursor from 20 to 10 with its
// text; RIGHT 100 stops at 79, so one of the 80 columns stays visible. LEFT HALF moves 33: 40 - 33
// = 7 and 20 + 33 = 53. LEFT CSR wants 72 - 20 = 52, but only 40 columns are hidden, so it stops
// at 0.
struct HCase {
    const char *command;
    int left;     // left column before
    int col;      // cursor column before
    int leftAfter;
    int colAfter;
};

TEST_F(ScrollTest, HorizontalAmountsMoveTheLeftColumn)
{
    // 72 screen columns, a prefix of 6, records of 80: a page is 66 columns.
    const HCase cases[] = {
        {"RIGHT 10", 0, 20, 10, 10},  {"RIGHT 100", 0, 20, 79, 7}, {"RIGHT MAX", 0, 20, 79, 7},
        {"RIGHT CSR", 0, 20, 13, 7},  {"LEFT 5", 10, 20, 5, 25},    {"LEFT 50", 10, 20, 0, 30},
        {"LEFT HALF", 40, 20, 7, 53}, {"LEFT MAX", 40, 20, 0, 7},   {"LEFT CSR", 40, 20, 0, 72},
        {"RIGHT", 0, 20, 66, 7},
    };
    for (const HCase &c : cases) {
        SCOPED_TRACE(c.command);
        Start(30, 5, c.col);
        TaskSetLeftCol(task, c.left);
        EpcmdDispatch(sess, c.command);
        EXPECT_EQ(TaskGetLeftCol(task), c.leftAfter);
        EXPECT_EQ(TaskGetCursorCol(task), c.colAfter);
    }
}

TEST_F(ScrollTest, OneColumnStepsStopAtTheEdges)
{
    Start(30, 5);
    // A one-column step puts the cursor on the edge it moves toward, 7 for left and 72 for right,
    // even when the left column is already 0.
    ScrollLeftOneCol(task);
    EXPECT_EQ(TaskGetLeftCol(task), 0);
    EXPECT_EQ(TaskGetCursorCol(task), 7);
    ScrollRightOneCol(task);
    EXPECT_EQ(TaskGetLeftCol(task), 1);
    EXPECT_EQ(TaskGetCursorCol(task), 72);
    TaskSetLeftCol(task, 14); // 14 - 6 + 72 = 80: the last record column is on the screen
    ScrollRightOneCol(task);
    EXPECT_EQ(TaskGetLeftCol(task), 14);
}

TEST_F(ScrollTest, HexViewScrollsWholeDataLines)
{
    EpcmdDispatch(sess, "HEX ON");
    ASSERT_TRUE(TaskIsHexView(task));
    ASSERT_EQ(TaskGetHexRows(task), 3);
    TaskSetTopLine(task, TextLine(task, 10));
    TaskSetCursorRow(task, 1);
    TaskSetFocusMode(task, 3);
    // Nine rows up are two data lines with their three hex rows each.
    PageUp(task, "9");
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 8));
    // One-line steps count data lines in hex view, not screen rows: the top goes from 8 to 9 and
    // back.
    ScrollDownOneLine(task, 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 9));
    ScrollUpOneLine(task, 0);
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 8));
}

} // namespace
