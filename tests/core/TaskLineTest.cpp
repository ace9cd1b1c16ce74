// Task line operations: pending line commands, insert, delete, renumber, I, S, TJ, TS, DATALINE and NOTELINE.
#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Frame.h"
#include "core/TaskLine.h"
#include "core/TaskRec.h"
#include "files/FileProf.h"

// Fixture for one task whose fields the tests also set directly. Data looks a line up by its
// current number, so after an insert or delete the same number can give another line.
class TaskLineTest : public VeTest {
protected:
    void TearDown() override
    {
        // The task is freed before the base class tears down the session it was made in.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    void Make(const std::vector<std::string> &texts, bool undo = false)
    {
        task = MakeTask(sess, texts, 25, undo);
    }
    // A profile of the built-in defaults the test can change.
    FileProf *Profile()
    {
        // The profile is read once and stored in the task, so later calls change the same object
        // that the task operations use. Make must have run first.
        if (!task->profile)
            task->profile = FileProfRead(sess, "NOSUCHTYPE");
        return task->profile;
    }
    LineRec *Data(int n) { return TaskGetDataLine(task, n); }
    // Gives an empty text when nothing was shown, because back() on an empty list is undefined.
    std::string LastText() const { return Messages().empty() ? "" : Messages().back().text; }
    std::string LastId() const { return Messages().empty() ? "" : Messages().back().id; }
    TaskRec *task = nullptr;
};

TEST_F(TaskLineTest, PendingCommandsStayInLineOrder)
{
    Make({"a", "b", "c", "d"});
    // The commands are queued as 3, 1, 4, 2, and the list must come out as 1, 2, 3, 4: a new node
    // is put in by line position, not at the end.
    for (int n : {3, 1, 4, 2}) {
        LineSetCommand(task, Data(n), "D");
        TaskAddLineCmd(task, Data(n));
    }
    TaskAddLineCmd(task, Data(3)); // already pending: nothing
    LineRec *blank = TaskGetFirstLine(task);
    TaskAddLineCmd(task, blank);   // blank command field: no node
    std::vector<LineRec *> order;
    for (PendingLineCmd *p = TaskGetFirstLineCmd(task); p; p = ListNextAs(p))
        order.push_back(p->line);
    EXPECT_EQ(order, (std::vector<LineRec *>{Data(1), Data(2), Data(3), Data(4)}));
    TaskRemoveLineCmd(task, TaskGetFirstLineCmd(task));
    EXPECT_EQ(TaskGetFirstLineCmd(task)->line, Data(2));
    EXPECT_TRUE(TaskHasLineCmds(task));
}

TEST_F(TaskLineTest, InsertedLinesQueueAfterTheirNeighbour)
{
    Make({"a", "b"});
    LineRec *fresh = LineNew(task, "new", 3);
    fresh->type = LINE_TEXT;
    TaskInsertLine(task, Data(2), fresh); // between a (1) and b (2)
    // The new line carries the same record number as "a", so the number alone can't tell which of
    // the two comes first.
    EXPECT_EQ(LineGetRecNum(fresh), 1);
    // After the insert, Data(3) is "b" and Data(2) is the new line. It is queued last and must
    // still end up between the other two.
    for (LineRec *l : {Data(1), Data(3), Data(2)}) {
        LineSetCommand(task, l, "C");
        TaskAddLineCmd(task, l);
    }
    std::vector<std::string> order;
    for (PendingLineCmd *p = TaskGetFirstLineCmd(task); p; p = ListNextAs(p))
        order.push_back(TextOf(p->line));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "new", "b"}));
}

TEST_F(TaskLineTest, ForgettingALineClearsItsPairsButNotHxx)
{
    Make({"a", "b", "c"});
    task->blockFirst[BLK_CC] = Data(1);
    task->blockLast[BLK_CC] = Data(3);
    task->blockFirst[BLK_SHIFT_COL_LEFT] = Data(1);
    task->shiftCount[BLK_SHIFT_COL_LEFT] = 4;
    task->blockFirst[BLK_RR] = Data(2);
    task->blockLast[BLK_RR] = Data(1);
    task->countRR = 3;
    task->blockFirst[BLK_HXX] = Data(1);
    task->destA = Data(2);
    task->destB = Data(1);
    TaskForgetLineInBlocks(task, Data(1));
    EXPECT_EQ(task->blockFirst[BLK_CC], nullptr);
    EXPECT_EQ(task->blockLast[BLK_CC], Data(3)); // the other end stays
    EXPECT_EQ(task->destA, Data(2));
    EXPECT_EQ(task->destB, nullptr);
    EXPECT_EQ(task->blockFirst[BLK_HXX], Data(1));
    task->blockFirst[BLK_SHIFT_COL_LEFT] = Data(1);
    task->blockLast[BLK_RR] = Data(1);
    task->destB = Data(1);
    TaskForgetLine(task, Data(1));
    EXPECT_EQ(task->blockFirst[BLK_SHIFT_COL_LEFT], nullptr);
    EXPECT_EQ(task->shiftCount[BLK_SHIFT_COL_LEFT], 0);
    EXPECT_EQ(task->blockFirst[BLK_RR], nullptr);
    EXPECT_EQ(task->countRR, 0);
    EXPECT_EQ(task->destA, nullptr); // A and B are one pair here
    EXPECT_EQ(task->blockFirst[BLK_HXX], Data(1));
    // A null line must be accepted and do nothing that crashes.
    TaskForgetLine(task, nullptr);
}

TEST_F(TaskLineTest, DeleteSkipsTopAndStopsAtBottom)
{
    Make({"a", "b"});
    LineRec *bof = TaskGetLastLine(task);
    // Starting at the bottom line deletes nothing and returns 0. The count of 4 is the top line,
    // "a", "b" and the bottom line.
    EXPECT_EQ(TaskDeleteLine(task, bof, 1, 1, 0), 0);
    EXPECT_EQ(TaskGetLineCount(task), 4);
    EXPECT_FALSE(TaskIsModified(task));
    // The top line is passed over without using up the count, so the one deletion falls on "a".
    // The return value is the number of lines deleted.
    EXPECT_EQ(TaskDeleteLine(task, TaskGetFirstLine(task), 1, 1, 0), 1); // deletes "a"
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_TRUE(TaskNeedsRenumber(task));
    EXPECT_TRUE(TaskNeedsRepaint(task));
}

TEST_F(TaskLineTest, DeletingTheTopLineMovesTheTop)
{
    Make({"a", "b", "c"});
    TaskSetTopLine(task, Data(1));
    // The line at the top of the screen is the one that goes, so the next line, "b", has to take
    // its place.
    TaskDeleteLine(task, Data(1), 1, 1, 0);
    EXPECT_EQ(TextOf(TaskGetTopLine(task)), "b");
}

TEST_F(TaskLineTest, FreedLineLeavesNoReferenceBehind)
{
    Make({"a", "b", "c"});
    // Undo is off, so the deletion frees this line. Every field set below points at it and would
    // be left dangling if the deletion missed one.
    LineRec *b = Data(2);
    LineSetCommand(task, b, "D");
    TaskAddLineCmd(task, b);
    task->blockFirst[BLK_HXX] = b;
    task->blockLast[BLK_MM] = b;
    task->lastFoundLine = b;
    task->selFirst = b;
    task->selEnd = Data(3);
    TaskDeleteLine(task, b, 1, 1, 1); // frame kept on purpose
    EXPECT_FALSE(TaskHasLineCmds(task));
    // Here even HXX is cleared, although TaskForgetLine keeps it: the memory of the line is gone.
    EXPECT_EQ(task->blockFirst[BLK_HXX], nullptr);
    EXPECT_EQ(task->blockLast[BLK_MM], nullptr);
    EXPECT_EQ(task->lastFoundLine, nullptr);
    // Only the first end was on the deleted line, yet the whole selection is dropped.
    EXPECT_FALSE(TaskHasSelection(task));
    // Screen rows count from 1, so the last row is included.
    for (int row = 1; row <= TASK_MAX_ROWS; row++)
        EXPECT_NE(TaskGetRowLine(task, row), b);
}

TEST_F(TaskLineTest, UndoKeepsDeletedDataLinesAlive)
{
    Make({"a", "b"}, true);
    LineRec *a = Data(1);
    TaskDeleteLine(task, a, 1, 1, 0);
    // still readable: the journal owns it (a sanitizer build would catch a free)
    EXPECT_EQ(TextOf(a), "a");
    // The kept line is taken out of the list, so it no longer leads to "b".
    EXPECT_EQ(ListNextAs(a), nullptr);
}

TEST_F(TaskLineTest, RenumberContinuesFromTheTopOfData)
{
    Make({"a", "b", "c"});
    TaskDeleteLine(task, Data(2), 1, 1, 0);
    // Line "c" is now the second data line and gets number 2, which closes the gap left by "b".
    // The request to renumber is cleared as well.
    TaskRenumberData(task);
    EXPECT_EQ(LineGetRecNum(Data(1)), 1);
    EXPECT_EQ(LineGetRecNum(Data(2)), 2);
    EXPECT_FALSE(TaskNeedsRenumber(task));
}

TEST_F(TaskLineTest, InsertBelow)
{
    Make({"    indented", "b"});
    // Nothing may follow the bottom line, so the insert is refused there.
    EXPECT_EQ(TaskInsertBelow(task, TaskGetLastLine(task), 1), -1);
    EXPECT_EQ(LastText(), "Can't insert below this line.");
    EXPECT_EQ(LastId(), "TASKLINE5");
    ASSERT_EQ(TaskInsertBelow(task, Data(1), 2), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"    indented", "", "", "b"}));
    EXPECT_TRUE(LineIsInsertPending(Data(2)));
    EXPECT_EQ(TaskGetCursorLine(task), Data(2));
    // Text column 1 is screen column 7, so an indentation of four puts the cursor in screen column
    // 11.
    EXPECT_EQ(TaskGetCursorCol(task), 4 + 6 + 1); // under the first non-blank
}

TEST_F(TaskLineTest, AutoIndentInCobolFilesStartsAtColumnSeven)
{
    Make({"x", ""});
    Profile()->NumberType = 1;
    // The indent works on the cursor line, so the cursor has to be on the line first.
    TaskCheckCursorLine(task, Data(2));
    TaskCursorAutoIndent(task);
    // Text column 7 is screen column 13, even though the line above starts in column 1.
    EXPECT_EQ(TaskGetCursorCol(task), 6 + 6 + 1);
}

TEST_F(TaskLineTest, ShowLeastIndentedRevealsTheShallowestLines)
{
    Make({"top", "    four", "        eight", "        eight", "    four2", "after"});
    LineRec *marker = LineNew(task, nullptr, 0);
    marker->type = LINE_EXCLUDED;
    ListInsertBefore(&task->lines, AsListNode(Data(2)), AsListNode(marker));
    for (int n = 2; n <= 5; n++)
        LineSetVisible(Data(n), 0);
    // The hidden lines are indented by 4, 8, 8 and 4. Asked for two lines, the call shows the two
    // with indentation 4 though they are not neighbours, and returns the first one shown.
    LineRec *first = TaskShowLeastIndented(task, marker, 2);
    EXPECT_EQ(first, Data(2));
    EXPECT_TRUE(LineIsVisible(Data(2)));
    EXPECT_FALSE(LineIsVisible(Data(3)));
    EXPECT_FALSE(LineIsVisible(Data(4)));
    EXPECT_TRUE(LineIsVisible(Data(5)));
    // Hides the two lines again, so that the next call starts from a fully excluded block.
    LineSetVisible(Data(2), 0);
    LineSetVisible(Data(5), 0);
    TaskShowLeastIndented(task, marker, -1); // reveals every level
    EXPECT_TRUE(LineIsVisible(Data(2)));
    EXPECT_TRUE(LineIsVisible(Data(3)));
    EXPECT_TRUE(LineIsVisible(Data(4)));
}

TEST_F(TaskLineTest, JoinRefusals)
{
    Make({"a", "b"});
    // The record format is what refuses the join here; it is set back to V below so that the line
    // itself decides.
    Profile()->Recfm = 'F';
    EXPECT_EQ(TaskJoinLines(task, Data(1)), -1);
    EXPECT_EQ(LastText(), "Can't join RECFM=F record.");
    EXPECT_EQ(LastId(), "TASKLINE10");
    Profile()->Recfm = 'V';
    EXPECT_EQ(TaskJoinLines(task, TaskGetFirstLine(task)), -1);
    EXPECT_EQ(LastText(), "Can't join non-text line.");
    EXPECT_EQ(LastId(), "TASKLINE5");
    // The bottom line is no text line either, but it gives 0 and not -1: having no next line is
    // not an error.
    EXPECT_EQ(TaskJoinLines(task, TaskGetLastLine(task)), 0); // no successor: nothing
}

TEST_F(TaskLineTest, JoinAppendsTheNextLineAndMovesTheChangeNumberOn)
{
    Make({"hello", "   world", "c"});
    int32_t before = TaskGetChangeNo(task);
    // The leading blanks of the second line are dropped and one blank is put between the parts:
    // "hello" and "   world" give "hello world".
    ASSERT_EQ(TaskJoinLines(task, Data(1)), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"hello world", "c"}));
    EXPECT_EQ(TaskGetChangeNo(task), before + 1);
}

TEST_F(TaskLineTest, SplitRefusalsInOrder)
{
    Make({"abc def"});
    TaskCheckCursorLine(task, Data(1));
    struct Case {
        char recfm;
        int boundRight;
        LineRec *line;
        int column;
        const char *id;
        const char *text;
    };
    LineRec *tof = TaskGetFirstLine(task);
    // Each case leaves a later reason in place to prove the order. In the first two the right
    // bound of 255 is above the maximum of 128, yet the format and then the line type are
    // reported. The last two use a bound of 100, so only the column can fail: 0 lies left of the
    // bounds, and 9 is past the seven characters of the text.
    const Case cases[] = {
        {'F', 255, Data(1), 5, "TASKLINE45", "Can't split RECFM=F record."},
        {'V', 255, tof, 5, "TASKLINE40", "Can't split non-text line."},
        {'V', 300, Data(1), 5, "TASKLINE35",
         "Line split not allowed when right bound is greater than MaxRecLen 128."},
        {'V', 100, Data(1), 0, "TASKLINE20", "SPLIT point outside BOUNDS, SPLIT ignored."},
        {'V', 100, Data(1), 9, "TASKLINE15", "No text right of SPLIT point, SPLIT ignored."},
    };
    Profile()->MaxRecLen = 128;
    for (const Case &c : cases) {
        Profile()->Recfm = c.recfm;
        Profile()->BoundRight = c.boundRight;
        EXPECT_EQ(TaskSplitLine(task, c.line, c.column), -1);
        EXPECT_EQ(LastText(), c.text);
        EXPECT_EQ(LastId(), c.id);
    }
    // Row 1 shows the top line. Format, bounds and column 5 would now allow the split, so the
    // cursor is the only reason left to refuse.
    TaskSetCursorRow(task, 1);
    EXPECT_EQ(TaskSplitLine(task, Data(1), 5), -1);
    EXPECT_EQ(LastText(), "Cursor must be on SPLIT line, SPLIT ignored.");
    EXPECT_EQ(LastId(), "TASKLINE25");
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"abc def"}));
}

TEST_F(TaskLineTest, SplitKeepsTheIndentation)
{
    Make({"  abc def"});
    Profile()->BoundRight = 128;
    TaskCheckCursorLine(task, Data(1));
    // Column 7 is the "d". The blank before it is dropped from the first part, and the new line
    // gets the two leading blanks of the old one.
    ASSERT_EQ(TaskSplitLine(task, Data(1), 7), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"  abc", "  def"}));
    EXPECT_EQ(TaskGetCursorLine(task), Data(2));
    // Two blanks of indentation put the cursor in screen column 9, on the "d".
    EXPECT_EQ(TaskGetCursorCol(task), 6 + 1 + 2);
}

TEST_F(TaskLineTest, SplitInACobolFileKeepsTheSequenceArea)
{
    Make({"000100 MOVE A TO B."});
    FileProf *prof = Profile();
    prof->NumberType = 1;
    // The bounds leave columns 1 to 6, which hold the number, outside the area that is split.
    prof->BoundLeft = 7;
    prof->BoundRight = 72;
    prof->MaxRecLen = 80;
    TaskCheckCursorLine(task, Data(1));
    // Column 15 is the "T" of "TO". The new line repeats "000100" from the old one, and its text
    // starts under "MOVE" in column 8.
    ASSERT_EQ(TaskSplitLine(task, Data(1), 15), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"000100 MOVE A", "000100 TO B."}));
}

TEST_F(TaskLineTest, DataAndNoteLines)
{
    Make({"a", "b"});
    // An empty operand and a null one are both refused with the same kind of message.
    EXPECT_EQ(TaskDataLine(task, ""), -1);
    EXPECT_EQ(LastText(), "DATALINE reqires one parameter: P1 = line text");
    EXPECT_EQ(LastId(), "TASK40");
    EXPECT_EQ(TaskNoteLine(task, nullptr), -1);
    EXPECT_EQ(LastText(), "NOTELINE reqires one parameter: P1 = line text");
    EXPECT_EQ(LastId(), "TASK42");
    // Row 0 is outside the data area, so there is no line to insert at.
    task->cursorRow = 0;
    EXPECT_EQ(TaskDataLine(task, "x"), -1);
    EXPECT_EQ(LastText(), "DATALINE must be in data area, command ignored.");
    EXPECT_EQ(LastId(), "TASK44");
    TaskCheckCursorLine(task, Data(2));
    // The operand ends at its closing double quote, so "rest" is dropped while the apostrophe
    // inside stays. The new line goes in front of the cursor line.
    ASSERT_EQ(TaskDataLine(task, "\"it's\" rest"), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"a", "it's", "b"}));
    EXPECT_TRUE(TaskIsModified(task));
    // The data line has set the flag. It is reset here to show that a note does not count as a
    // change to the file.
    task->modified = 0;
    TaskCheckCursorLine(task, Data(1));
    ASSERT_EQ(TaskNoteLine(task, "a note"), 0);
    EXPECT_FALSE(TaskIsModified(task));
    LineRec *note = ListNextAs(TaskGetFirstLine(task));
    EXPECT_EQ(note->type, LINE_NOTE);
    EXPECT_EQ(TextOf(note), "a note");
}

TEST_F(TaskLineTest, DataLineOnTheTopOfDataGoesBelowIt)
{
    Make({"a"});
    // Row 1 shows the top line. Nothing may stand in front of it, so the new line goes below.
    TaskSetCursorRow(task, 1);
    ASSERT_EQ(TaskDataLine(task, "first"), 0);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"first", "a"}));
}

TEST_F(TaskLineTest, BulkDeleteTakesTheChosenLinesAndRebuildsTheFrameOnce)
{
    Make({"a", "bx", "c", "dx", "e"});
    // The screen starts at "bx", and "dx" has both the pending command and the last find. Both
    // lines are about to go.
    TaskSetTopLine(task, Data(2));
    LineSetCommand(task, Data(4), "D");
    TaskAddLineCmd(task, Data(4));
    task->lastFoundLine = Data(4);
    // The length is tested first, so an empty line is never read in front of its text.
    auto endsInX = [](LineRec *l, void *) { return l->length > 0 && l->text[l->length - 1] == 'x'; };
    // The whole list, top and bottom of data included: those two always stay.
    EXPECT_EQ(TaskDeleteLinesIf(task, TaskGetFirstLine(task), TaskGetLastLine(task), endsInX, nullptr), 2);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(TaskGetTopLine(task), Data(2)); // the old top went: the next line that stays
    // The screen now starts at "c": rows 1 to 3 show "c", "e" and the bottom line, and row 4 is
    // empty.
    EXPECT_EQ(TaskGetRowLine(task, 3), TaskGetLastLine(task));
    EXPECT_EQ(TaskGetRowLine(task, 4), nullptr);
    EXPECT_FALSE(TaskHasLineCmds(task));
    EXPECT_EQ(task->lastFoundLine, nullptr);
    EXPECT_TRUE(TaskIsModified(task));
    // Only first..last is looked at.
    EXPECT_EQ(TaskDeleteLinesIf(task, Data(2), Data(2), [](LineRec *, void *) { return true; }, nullptr), 1);
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"a", "e"}));
}
