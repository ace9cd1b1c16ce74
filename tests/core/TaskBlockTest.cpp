// Block operations on a task: replicate, copy, move, delete, overlay, exclude, hex rows and make-data.
#include <gtest/gtest.h>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/TaskBlock.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture that holds one task built from plain texts. D finds a data line by its number at the
// moment of the call, so the same number can mean another line after a block operation.
class TaskBlockTest : public VeTest {
protected:
    void TearDown() override {
        // The pointer is null when a test has freed its task itself. The task goes before the base
        // class tears down the session it belongs to.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    // The old pointer is overwritten without a free, so a test that builds several tasks must free
    // each one before the next call.
    TaskRec *Make(const Strings &texts, bool undo = false) {
        task = MakeTask(sess, texts, 25, undo);
        return task;
    }
    LineRec *D(int n) const { return TaskGetDataLine(task, n); }
    LineRec *Bottom() const { return TaskGetLastLine(task); }
    // Shown data lines, hidden ones in brackets.
    Strings Lines() const {
        // Only text lines are listed; the top and bottom lines and notes are left out.
        Strings out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (l->type == LINE_TEXT)
                out.push_back(LineIsVisible(l) ? TextOf(l) : "[" + TextOf(l) + "]");
        return out;
    }
    TaskRec *task = nullptr;
};

TEST_F(TaskBlockTest, ReplicateGoesBelowTheRange) {
    Make({"a", "b", "c"});
    int32_t change = TaskGetChangeNo(task);
    BlkReplicate(task, D(3), D(3), 2);
    EXPECT_EQ(Lines(), (Strings{"a", "b", "c", "c", "c"}));
    EXPECT_EQ(TaskGetCursorLine(task), D(4));
    EXPECT_EQ(TaskGetChangeNo(task), change + 1);
    // A range is repeated as a whole below its last line: 1 to 2 gives a, b, a, b and not a, a, b,
    // b.
    BlkReplicate(task, D(1), D(2), 1);
    EXPECT_EQ(Lines(), (Strings{"a", "b", "a", "b", "c", "c", "c"}));
}

TEST_F(TaskBlockTest, ReplicatingTheBottomOfDataIsRefusedButCountsAsAChange) {
    Make({"a"});
    int32_t change = TaskGetChangeNo(task);
    BlkReplicate(task, Bottom(), Bottom(), 1);
    EXPECT_TRUE(Shown("TASKBLK10"));
    EXPECT_EQ(Messages().back().text, "Can't replicate Bottom of File line.");
    EXPECT_EQ(Lines(), Strings{"a"});
    EXPECT_EQ(TaskGetChangeNo(task), change + 1);
}

// One copy or move on the lines a, b, c, d. An empty id means that the call succeeds; otherwise it
// names the expected message.
struct DestCase {
    const char *name;
    int first, last, dest; // data-line numbers; dest 0 is the bottom of data
    int n;
    bool move;
    const char *id;
    Strings after;
};

TEST_F(TaskBlockTest, CopyAndMoveDestinations) {
    const DestCase cases[] = {
        {"copy in front of itself", 2, 3, 2, 1, false, "", {"a", "b", "c", "b", "c", "d"}},
        {"copy into itself", 2, 3, 3, 1, false, "TASKBLK15", {"a", "b", "c", "d"}},
        {"move onto its first line", 2, 3, 2, 1, true, "TASKBLK20", {"a", "b", "c", "d"}},
        {"three copies in order", 1, 1, 0, 3, false, "", {"a", "b", "c", "d", "a", "a", "a"}},
        {"move to the end", 1, 2, 0, 1, true, "", {"c", "d", "a", "b"}},
        {"move twice", 4, 4, 1, 2, true, "", {"d", "d", "a", "b", "c"}},
    };
    // The destination is the line the block goes in front of. "move twice" takes d, puts two
    // copies in front of a and removes the original, giving d, d, a, b, c. A copy may go in front
    // of its own first line, but a move to that place is refused.
    for (const DestCase &c : cases) {
        SCOPED_TRACE(c.name);
        Make({"a", "b", "c", "d"});
        ClearMessages();
        int32_t change = TaskGetChangeNo(task);
        LineRec *dest = c.dest ? D(c.dest) : Bottom();
        int rc = c.move ? BlkMove(task, D(c.first), D(c.last), dest, c.n)
                        : BlkCopy(task, D(c.first), D(c.last), dest, c.n);
        EXPECT_EQ(rc, c.id[0] ? -1 : 0);
        if (c.id[0]) {
            EXPECT_TRUE(Shown(c.id));
        }
        // A refused copy or move leaves the change number alone, unlike the refused replicate
        // above.
        EXPECT_EQ(TaskGetChangeNo(task), c.id[0] ? change : change + 1);
        EXPECT_EQ(Lines(), c.after);
        // Each case starts from a fresh task. The pointer is cleared so that TearDown does not
        // free the last one again.
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(TaskBlockTest, MoveAndDeleteAreUndoneInOneStep) {
    // The second argument turns on undo, which both UndoRun calls need.
    Make({"a", "b", "c", "d"}, true);
    ASSERT_EQ(BlkMove(task, D(1), D(2), Bottom(), 1), 0);
    EXPECT_EQ(Lines(), (Strings{"c", "d", "a", "b"}));
    // A move both adds and removes lines, yet one undo must bring back all four in their old
    // order.
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(), (Strings{"a", "b", "c", "d"}));
    BlkDelete(task, D(2), D(4));
    EXPECT_EQ(Lines(), Strings{"a"});
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(), (Strings{"a", "b", "c", "d"}));
}

TEST_F(TaskBlockTest, OverlayRepeatsTheSourceDownTheTarget) {
    Make({"1", "2", " ", " ", " ", " ", " "});
    // Five target lines take a source of two, so the source starts over after every second line:
    // 1, 2, 1, 2, 1. The last round is cut short.
    EXPECT_EQ(BlkOverlay(task, D(3), D(7), D(1), D(2)), 0);
    EXPECT_EQ(Lines(), (Strings{"1", "2", "1", "2", "1", "2", "1"}));
}

TEST_F(TaskBlockTest, ExcludeInHexViewHidesTheHexRowsAndKeepsModified) {
    Make({"a", "b"});
    TaskSetHexView(task, 1);
    TaskHexAllOn(task);
    // Building the hex view may have set the flag. Clearing it here makes the last check speak for
    // the exclude alone.
    TaskSetModified(task, 0);
    BlkExclude(task, D(1), D(1));
    int hidden = 0;
    for (LineRec *l = ListNextAs(D(1)); l && l->type != LINE_TEXT; l = ListNextAs(l))
        hidden += !LineIsVisible(l);
    EXPECT_EQ(hidden, 3);
    EXPECT_FALSE(LineIsVisible(D(1)));
    EXPECT_TRUE(LineIsVisible(D(2)));
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(TaskBlockTest, MakeDataConvertsNoteAndWarnsOnce) {
    Make({"a", "b"});
    LineRec *note = LineNew(task, "note", 4);
    note->type = LINE_NOTE;
    // The note goes in front of "a", which makes it the first text line once it is converted.
    TaskInsertLine(task, D(1), note);
    BlkToData(task, note, D(3));
    EXPECT_EQ(LineGetType(note), LINE_TEXT);
    EXPECT_TRUE(LineIsFromNote(note));
    int warnings = 0;
    // The range also holds lines that are not notes, and the warning must still come exactly once.
    for (const ShownMsg &m : Messages())
        warnings += m.id == "TASKBLK5";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Lines(), (Strings{"note", "a", "b"}));
}

TEST_F(TaskBlockTest, HexDisplayTwiceLeavesOnePair) {
    Make({"ab", "", "c"});
    TaskSetModified(task, 0);
    TaskHexDisplay(task, D(1), D(1));
    TaskHexDisplay(task, D(1), D(3));
    int rows = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        rows += l->type == LINE_NOTE;
    EXPECT_EQ(rows, 4); // two for "ab", two for "c", none for the empty line
    EXPECT_TRUE(Shown("HX02"));
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(TaskBlockTest, CaseChangesStayWithinBounds) {
    Make({"abc", "Def"});
    BlkUpperRange(task, D(1), D(2));
    EXPECT_EQ(Lines(), (Strings{"ABC", "DEF"}));
    BlkLowerRange(task, D(2), D(2));
    EXPECT_EQ(Lines(), (Strings{"ABC", "def"}));
    EXPECT_TRUE(TaskIsModified(task));
}

} // namespace
