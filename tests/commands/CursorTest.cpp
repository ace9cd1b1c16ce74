// Cursor steps at the screen's edges, CURSORMOVE, and the selection that selecting moves extend.
#include <string>

#include "CmdTestFixture.h"
#include "commands/Cursor.h"
#include "commands/Epcmd.h"
#include "commands/Find.h"
#include "core/Frame.h"

namespace {

class CursorTest : public CmdFixture {
protected:
    // A file of n numbered lines, prefix width 7, 60 data columns, 20 rows; cursor on data line 1.
    TaskRec *OpenLines(int n, const std::string &profExtra = "")
    {
        Profile("T", std::string(kProfV80) + profExtra);
        SessSetScreenCols(sess, 67);
        VarStorePut(sess, "ZCURSOR.HSCROLL", "TRUE");
        std::string text;
        for (int i = 1; i <= n; i++)
            text += "line " + std::to_string(i) + " has some words\n";
        task = Open("c.txt", text);
        if (task) {
            TaskSetLcmdCols(task, 7);
            TaskSetFocusMode(task, 3); // the keyboard focus is in the edit area
            At(2, 1);
        }
        return task;
    }
    void At(int32_t row, int32_t dataCol)
    {
        TaskSetCursorRow(task, row);
        // Screen column 67 is data column 60 unscrolled, and data column 80 once the left column
        // is 20.
        TaskSetCursorCol(task, TaskGetLcmdCols(task) + dataCol - TaskGetLeftCol(task));
    }
    int32_t RecOfRow(int32_t row) { return LineGetRecNum(TaskGetRowLine(task, row)); }
    int32_t CursorRec() { return LineGetRecNum(TaskGetCursorLine(task)); }
    bool ShownId(const std::string &id) const
    {
        for (const ShownMsg &m : Messages())
            if (m.id == id)
                return true;
        return false;
    }
    // The selected columns of a line as "start-end" (end inclusive), "" when none.
    static std::string Marks(LineRec *line)
    {
        // A start column of 0 marks a line without a selection.
        if (!line || LineGetSelStart(line) == 0)
            return "";
        // The stored end is one past the last selected column, so 1 is taken off for display. A
        // value of LINE_SEL_TO_END or more means the selection runs to the end of the line.
        int32_t end = LineGetSelEnd(line);
        return std::to_string(LineGetSelStart(line)) + "-" +
               (end >= LINE_SEL_TO_END ? std::string("end") : std::to_string(end - 1));
    }
    TaskRec *task = nullptr;
};

TEST_F(CursorTest, UpOnRowOneScrollsAndOnTheTopOfDataGoesToTheCommandField)
{
    ASSERT_NE(OpenLines(40), nullptr);
    TaskSetTopLine(task, TextLine(task, 10));
    At(1, 4);
    CursorUp(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    EXPECT_EQ(RecOfRow(1), 9);
    TaskSetTopLine(task, TaskGetFirstLine(task));
    At(1, 4);
    CursorUp(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorRow(task), 0);
    EXPECT_EQ(TaskGetCursorCol(task), 0);
}

TEST_F(CursorTest, DownOnTheLastRowScrolls)
{
    ASSERT_NE(OpenLines(40), nullptr);
    At(TaskFrameRows(task), 3);
    int32_t before = CursorRec();
    CursorDown(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorRow(task), TaskFrameRows(task));
    // The row stays the same while the record under it is the next one, which shows that the text
    // moved.
    EXPECT_EQ(CursorRec(), before + 1);
}

TEST_F(CursorTest, RightAtTheLastScreenColumnScrollsThenWrapsAtTheRecordEnd)
{
    ASSERT_NE(OpenLines(5), nullptr);
    At(2, 60);
    ASSERT_EQ(TaskGetCursorCol(task), 67);
    // Column 67 is the edge of the screen but not of the 80-byte record, so the view shifts by one
    // and the cursor gains a data column.
    CursorRight(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetLeftCol(task), 1);
    EXPECT_EQ(TaskGetCursorDataCol(task), 61);
    // With 20 columns scrolled off, data column 80 is on screen column 67 again. This time the
    // record ends there, so the cursor goes to the prefix of the next row instead of scrolling.
    TaskSetLeftCol(task, 20);
    At(2, 80);
    CursorRight(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
}

TEST_F(CursorTest, VerticalMovesDisarmTheRepeatWrap)
{
    ASSERT_NE(OpenLines(5), nullptr);
    // Both flags are armed by hand, as if a repeated find and a repeated change were about to
    // wrap. One vertical move must clear them both.
    TaskSetRwrap(task, FIND_WRAP_RFIND_ARMED, 1);
    TaskSetRwrap(task, FIND_WRAP_RCHANGE_ARMED, 1);
    CursorDown(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetRwrap(task, FIND_WRAP_RFIND_ARMED), 0);
    EXPECT_EQ(TaskGetRwrap(task, FIND_WRAP_RCHANGE_ARMED), 0);
}

struct MoveCase {
    const char *operands;
    int32_t row, col;    // where the cursor ends (screen column), from row 2 data column 50
    const char *message; // "" none
};

TEST_F(CursorTest, CursorMoveReadsCountAndDirection)
{
    // The start is screen column 57, which is 7 plus 50. With two counts the last one applies, so
    // RIGHT 2 4 ends in column 61. An unknown word after DOWN is reported, but the single step
    // down is still made. Without a direction nothing moves and the whole operand is reported.
    const MoveCase cases[] = {
        {"DOWN 3", 5, 57, ""},     {"3 DOWN", 5, 57, ""},    {"down3", 5, 57, ""},
        {"UP", 1, 57, ""},         {"RIGHT 2 4", 2, 61, ""},
        // 99 steps left: 56 to column 1, then on from the last column of the row above.
        {"500 LEFT", 1, 67 - 42, ""},
        {"DOWN X", 3, 57, "CURSORMOVE unknown parameter: X"},
        {"DOWNX", 3, 57, "CURSORMOVE unknown parameter: X"},
        {"SIDEWAYS 2", 2, 57, "CURSORMOVE unknown parameter: SIDEWAYS 2"},
        {"", 2, 57, "CURSORMOVE command requires parameter"},
    };
    ASSERT_NE(OpenLines(40), nullptr);
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.operands);
        // An earlier case may have moved the cursor or the view, so each starts again from the
        // same place.
        TaskSetLeftCol(task, 0);
        At(2, 50);
        ClearMessages();
        CursorMoveCmd(task, c.operands);
        EXPECT_EQ(TaskGetCursorRow(task), c.row);
        EXPECT_EQ(TaskGetCursorCol(task), c.col);
        EXPECT_EQ(MsgText("CURSOR5"), c.message);
    }
}

TEST_F(CursorTest, CursorCommandGoesToTheCommandField)
{
    ASSERT_NE(OpenLines(3), nullptr);
    // The command is dispatched through the session and acts on its current task. The focus mode
    // changes from the 3 that OpenLines set to 2.
    EpcmdDispatch(sess, "CURSOR");
    EXPECT_EQ(TaskGetCursorRow(task), 0);
    EXPECT_EQ(TaskGetCursorCol(task), 0);
    EXPECT_EQ(TaskGetFocusMode(task), 2);
}

TEST_F(CursorTest, ShiftRightSelectsAStreamAndShiftDownExtendsIt)
{
    ASSERT_NE(OpenLines(5), nullptr);
    At(2, 5);
    // Three steps from column 5 leave the cursor in column 8. Columns 5 to 7 are selected, and the
    // column under the cursor is not.
    for (int i = 0; i < 3; i++)
        CursorRight(task, CURSOR_SEL_STREAM);
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(Marks(TextLine(task, 1)), "5-7");
    EXPECT_EQ(TaskGetSelStartCol(task), 5);
    EXPECT_EQ(TaskGetSelEndCol(task), 8);
    // The cursor is now in column 8 of the second line, so the stream covers the first line from
    // column 5 on and the second up to column 7.
    CursorDown(task, CURSOR_SEL_STREAM);
    EXPECT_EQ(Marks(TextLine(task, 1)), "5-end");
    EXPECT_EQ(Marks(TextLine(task, 2)), "1-7");
    EXPECT_EQ(TaskGetSelFirstLine(task), TextLine(task, 1));
    // The selection's end line is one past the last line it touches, while the block pair below
    // names the last line itself.
    EXPECT_EQ(TaskGetSelEndLine(task), TextLine(task, 3));
    // The selection is the ZZ block pair.
    EXPECT_EQ(TaskGetBlockFirst(task, BLK_ZZ), TextLine(task, 1));
    EXPECT_EQ(TaskGetBlockLast(task, BLK_ZZ), TextLine(task, 2));
    // Back up: one line again.
    CursorUp(task, CURSOR_SEL_STREAM);
    EXPECT_EQ(Marks(TextLine(task, 1)), "5-7");
    EXPECT_EQ(Marks(TextLine(task, 2)), "");
}

TEST_F(CursorTest, ShiftLeftFromTheStartGrowsTheStreamLeftwards)
{
    ASSERT_NE(OpenLines(5), nullptr);
    At(2, 5);
    CursorLeft(task, CURSOR_SEL_STREAM);
    CursorLeft(task, CURSOR_SEL_STREAM);
    // The cursor moves from column 5 to 3. The column where the selection began is left out when
    // it grows to the left, so 3 and 4 are marked.
    EXPECT_EQ(Marks(TextLine(task, 1)), "3-4");
}

TEST_F(CursorTest, BlockSelectionIsARectangle)
{
    ASSERT_NE(OpenLines(5), nullptr);
    At(2, 2);
    CursorRight(task, CURSOR_SEL_BLOCK);
    CursorRight(task, CURSOR_SEL_BLOCK);
    // The rectangle has the columns 2 and 3 from the two steps right. Two steps down put the
    // cursor on the third line, which is not included, so two lines are marked.
    CursorDown(task, CURSOR_SEL_BLOCK);
    CursorDown(task, CURSOR_SEL_BLOCK);
    EXPECT_EQ(Marks(TextLine(task, 1)), "2-3");
    EXPECT_EQ(Marks(TextLine(task, 2)), "2-3");
    EXPECT_EQ(Marks(TextLine(task, 3)), "");
    EXPECT_EQ(TaskGetSelMode(task), CURSOR_SEL_BLOCK);
}

TEST_F(CursorTest, WholeLineSelectionTakesWholeLines)
{
    ASSERT_NE(OpenLines(5), nullptr);
    // Starting in the prefix makes no difference to the marks: each line passed is taken from
    // column 1 to its end, and the line the cursor stops on is left out.
    TaskSetCursorCol(task, 3); // prefix area
    CursorDown(task, CURSOR_SEL_LINES);
    CursorDown(task, CURSOR_SEL_LINES);
    EXPECT_EQ(Marks(TextLine(task, 1)), "1-end");
    EXPECT_EQ(Marks(TextLine(task, 2)), "1-end");
    EXPECT_EQ(Marks(TextLine(task, 3)), "");
}

TEST_F(CursorTest, SelectingMovesOnlyMoveWithPendingLineCommands)
{
    ASSERT_NE(OpenLines(5), nullptr);
    // A selection is itself a block pair and would mix with the waiting D, so the selecting step
    // becomes a plain one: the cursor goes to column 6 and nothing is marked.
    LineSetCommand(task, TextLine(task, 4), "D");
    TaskAddLineCmd(task, TextLine(task, 4));
    At(2, 5);
    CursorRight(task, CURSOR_SEL_STREAM);
    EXPECT_FALSE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetCursorDataCol(task), 6);
}

TEST_F(CursorTest, SelectingUpFromTheFirstDataLineDoesNothing)
{
    ASSERT_NE(OpenLines(5), nullptr);
    At(2, 5);
    // A plain move would go on to the Top of Data line, but that line cannot be selected, so the
    // cursor stays too.
    CursorUp(task, CURSOR_SEL_STREAM);
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_FALSE(TaskHasSelection(task));
}

TEST_F(CursorTest, WordMovesSkipToWordStarts)
{
    ASSERT_NE(OpenLines(3), nullptr);
    At(2, 1); // "line 1 has some words"
    // The move goes from the start of line to the 1 in column 6, then to has in column 8, and back
    // again.
    CursorWordRight(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorDataCol(task), 6);
    CursorWordRight(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorDataCol(task), 8);
    CursorWordLeft(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorDataCol(task), 6);
    // From the first data column: to the end of the text of the line above.
    At(3, 1);
    CursorWordLeft(task, CURSOR_SEL_NONE);
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_EQ(TaskGetCursorDataCol(task), 22); // after "line 1 has some words"
}

TEST_F(CursorTest, LineIsBeforeWalksTheList)
{
    ASSERT_NE(OpenLines(5), nullptr);
    EXPECT_EQ(CursorLineIsBefore(TextLine(task, 1), TextLine(task, 4)), 1);
    EXPECT_EQ(CursorLineIsBefore(TextLine(task, 4), TextLine(task, 1)), 0);
    // A line is not before itself, so callers can rely on a strict order.
    EXPECT_EQ(CursorLineIsBefore(TextLine(task, 2), TextLine(task, 2)), 0);
}

TEST_F(CursorTest, TheScrollBarShowsZeroWithTheTopOfDataOnTop)
{
    ASSERT_NE(OpenLines(40), nullptr);
    TaskSetTopLine(task, TaskGetFirstLine(task));
    CursorUpdateScrollCaret(task);
    // The formula below would give 1 * 100 / 42, or 2, for the first line; the top position has to
    // be shown as 0.
    EXPECT_EQ(TaskGetVScrollPos(task), 0);
    TaskSetTopLine(task, TextLine(task, 20)); // the 21st of 42 shown lines
    CursorUpdateScrollCaret(task);
    // The 40 data lines plus the Top and Bottom of Data lines make 42, and 2100 / 42 is exactly
    // 50.
    EXPECT_EQ(TaskGetVScrollPos(task), 21 * 100 / 42);
}

} // namespace
