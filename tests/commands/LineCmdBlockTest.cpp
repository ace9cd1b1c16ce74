// Pending blocks across passes: pairing, destinations, conflicts and completions.
#include "LineCmdTestUtil.h"
#include "commands/LineCmdBlock.h"
#include "core/TaskBlock.h"

namespace {

using Strings = std::vector<std::string>;

// One pass: the commands typed before an Enter, by data-line number.
struct Pass {
    // Commands in one pass are handled together at its Enter; those in different passes test what
    // stays pending in between.
    std::vector<std::pair<int, const char *>> typed;
};

class LineCmdBlockTest : public LcmdFixture {
protected:
    // Opens eight numbered lines and runs the passes, each ended by Enter.
    void OpenAndRun(const std::vector<Pass> &passes) {
        // Numbered(8) supplies the lines l1 to l8, which the expected lists use to show where each
        // line went.
        Open(Numbered(8));
        for (const Pass &p : passes) {
            for (const auto &[line, cmd] : p.typed)
                Type(line, cmd);
            Enter();
        }
    }
};

// In the expected lines, square brackets mark a line that is hidden, as in the XX case.
struct BlockCase {
    const char *name;
    std::vector<Pass> passes;
    Strings after;
};

// Neither the order of the block ends nor that of block and destination matters: the work is done
// once both ends and, where needed, a destination are there. Counts multiply the result: A2
// inserts l1 l2 twice, and RR2 adds two more copies of l7 l8 for three in all. MM takes l2 l3 out
// and puts them before l7. CC typed again on its own line is still one end, so nothing happens.
TEST_F(LineCmdBlockTest, BlocksPairAcrossPassesWithTheirDestinations) {
    const BlockCase cases[] = {
        {"CC then CC then A", {{{{3, "CC"}}}, {{{5, "CC"}}}, {{{8, "A"}}}},
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l3", "l4", "l5"}},
        {"A first", {{{{8, "A"}}}, {{{3, "CC"}}}, {{{5, "CC"}}}},
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l3", "l4", "l5"}},
        {"ends in reverse order", {{{{5, "CC"}, {1, "B"}}}, {{{3, "CC"}}}},
         {"l3", "l4", "l5", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"}},
        {"A2 copies twice", {{{{1, "CC"}, {2, "CC"}, {8, "A2"}}}},
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l1", "l2", "l1", "l2"}},
        {"MM to B", {{{{2, "MM"}, {3, "MM"}, {7, "B"}}}},
         {"l1", "l4", "l5", "l6", "l2", "l3", "l7", "l8"}},
        {"DD", {{{{2, "DD"}}}, {{{7, "DD"}}}}, {"l1", "l8"}},
        {"RR with a count", {{{{7, "RR2"}, {8, "RR"}}}},
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l7", "l8", "l7", "l8"}},
        {"UCC", {{{{1, "UCC"}, {2, "ucc"}}}}, {"L1", "L2", "l3", "l4", "l5", "l6", "l7", "l8"}},
        {"XX", {{{{2, "XX"}, {4, "XX"}}}},
         {"l1", "[l2]", "[l3]", "[l4]", "l5", "l6", "l7", "l8"}},
        {"same line twice does nothing", {{{{4, "CC"}}}, {{{4, "CC"}}}}, Numbered(8)},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndRun(c.passes);
        EXPECT_EQ(Lines(), c.after);
        EXPECT_FALSE(Shown("LCMDDISP95")) << LastText();
        // The task is freed and the member cleared, so the next case opens its own file with no
        // pending commands left and no pointer to a freed task.
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdBlockTest, CompletedCopyIsSavedAndOneUndoStep) {
    // Undo is switched on before the file is opened, and its record is started before the first
    // edit, so the state to return to is the file as loaded.
    SessSetUndoOn(sess, 1);
    Open(Numbered(4));
    UndoNew(task);
    Type(1, "CC");
    Type(2, "CC");
    Type(4, "A");
    Enter();
    EXPECT_EQ(Saved(), "l1\nl2\nl3\nl4\nl1\nl2\n");
    // One call takes away both copied lines, so the whole block operation counts as a single step,
    // as does the DD below.
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(), Numbered(4));
    Type(2, "DD");
    Type(3, "DD");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l4"}));
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(), Numbered(4));
}

// Counts on the two ends are not added: 3 and 5 shift by 5, leaving fgh of abcdefgh. With no count
// ZSHIFT applies, so 4 leaves efgh, and an empty ZSHIFT falls back to 2, leaving cdefgh.
TEST_F(LineCmdBlockTest, ShiftBlockAmountIsTheLargerCountElseZshift) {
    struct Case {
        const char *first, *second, *zshift;
        const char *after;
    };
    const Case cases[] = {
        {"((3", "((5", "", "fgh"},
        {"((", "((", "4", "efgh"},
        {"((", "((", "", "cdefgh"},
        {"((5", "((", "", "fgh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second + " ZSHIFT=" + c.zshift);
        // Set for each case, even to empty, so that the 4 of one case doesn't carry over to the
        // next.
        VarStorePut(sess, "ZSHIFT", c.zshift);
        Open({"abcdefgh", "abcdefgh"});
        Type(1, c.first);
        Type(2, c.second);
        Enter();
        EXPECT_EQ(Lines(), (Strings{c.after, c.after}));
        TaskFree(task);
        task = nullptr;
    }
}

struct ConflictCase {
    const char *name;
    std::vector<Pass> passes;
    const char *text;
};

TEST_F(LineCmdBlockTest, Conflicts) {
    const ConflictCase cases[] = {
        {"C while a CC waits", {{{{2, "CC"}}}, {{{5, "C"}}}},
         "Line command 'C' on line 5 conflicts with line command 'CC' on line 2.\n\n"
         "Manually alter line command to clear conflict or use RESET to clear pending line commands."},
        {"D3 over a pending MM", {{{{4, "MM"}, {6, "MM"}}}, {{{3, "D3"}}}},
         "Line command 'D' on line 3 conflicts with line command 'MM' on line 4.\n\n"
         "Manually alter line command to clear conflict or use RESET to clear pending line commands."},
        {"second A", {{{{2, "A"}}}, {{{5, "A"}}}},
         "Line command 'A' on line 5 conflicts with line command 'A' on line 2.\n\n"
         "Manually alter line command to clear conflict or use RESET to clear pending line commands."},
        {"B while an A waits", {{{{2, "A"}}}, {{{5, "B"}}}},
         "Line command 'B' on line 5 conflicts with line command 'A' on line 2.\n\n"
         "Manually alter line command to clear conflict or use RESET to clear pending line commands."},
        {"TE while a block waits", {{{{2, "CC"}}}, {{{5, "TE"}}}},
         "Can not process line command 'TE' on line 5 when line command 'CC' is pending on line 2.\n\n"
         "Use RESET to clear pending line commands."},
    };
    for (const ConflictCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndRun(c.passes);
        EXPECT_EQ(LastText(), c.text);
        // A refused command must leave the text as it was, including the lines of the block that
        // waits.
        EXPECT_EQ(Lines(), Numbered(8));
        TaskFree(task);
        task = nullptr;
    }
}

// Two OO ends without a source form a complete block that stays pending, so a third end can't be
// paired and is refused.
TEST_F(LineCmdBlockTest, ThirdEndOfACompleteBlockIsRefused) {
    Open(Numbered(8));
    Type(2, "OO");
    Type(4, "OO");
    Enter();
    Type(6, "OO");
    Enter();
    EXPECT_TRUE(Shown("LCMDDISP110"));
    EXPECT_EQ(LastText(), "OO line block already pending, do RESET or clear one of the OO line commands.");
}

TEST_F(LineCmdBlockTest, HexBlockStartDoesNotStopADelete) {
    Open(Numbered(4));
    Type(2, "HXX");
    Enter();
    Type(2, "D");
    Enter();
    EXPECT_FALSE(Shown("LCMDDISP95"));
    EXPECT_EQ(Lines(), (Strings{"l1", "l3", "l4"}));
}

TEST_F(LineCmdBlockTest, SelectionEndingOnAMarkerReachesPastTheHiddenRun) {
    Open(Numbered(14));
    Type(10, "X3");
    Enter();
    LineRec *marker = ListPrevAs(L(10));
    ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
    Type(4, "ZZ");
    Type(marker, "ZZ");
    Enter();
    EXPECT_EQ(TaskGetSelFirstLine(task), L(4));
    EXPECT_EQ(TaskGetSelEndLine(task), L(13));
    EXPECT_EQ(LineGetSelStart(L(9)), 1);
    EXPECT_EQ(Field(4), "");
}

// The single source line is laid over each line of the OO block, and just the blanks are filled:
// "a  b" over " x" gives a, the kept x, a blank and b. The shorter target grows to the source's
// length.
TEST_F(LineCmdBlockTest, CopySourceOverlaysATargetBlock) {
    Open({"a  b", " x", " y", "c"});
    Type(1, "C");
    Type(2, "OO");
    Type(3, "OO");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"a  b", "ax b", "ay b", "c"}));
    EXPECT_EQ(Saved(), "a  b\nax b\nay b\nc\n");
}

// "ab" can't go over "yy", so that line stays as it is while "  z" still becomes "abz". Because
// one target was missed, the moved line is kept and its M stays pending; removing it would lose
// text.
TEST_F(LineCmdBlockTest, OverlayFromAMoveThatDoesNotFitKeepsTheMovedLines) {
    Open({"ab", "  x", "yy", "  z"});
    Type(1, "M");
    Type(3, "OO");
    Type(4, "OO");
    Enter();
    EXPECT_TRUE(Shown("LCMDDISP105"));
    EXPECT_EQ(Lines(), (Strings{"ab", "  x", "yy", "abz"}));
    EXPECT_EQ(Field(1), "M");

    TaskFree(task);
    Open({"ab", "  x", "  z"});
    Type(1, "M");
    Type(2, "O2");
    Enter();
    EXPECT_FALSE(Shown("LCMDDISP105"));
    EXPECT_EQ(Lines(), (Strings{"abx", "abz"}));
}

TEST_F(LineCmdBlockTest, ReplaceWaitsForABlock) {
    Open(Numbered(4));
    // The -1 means that no block is there yet, not that the request is dropped: the task remembers
    // it, and the next completed CC or MM block is written.
    EXPECT_EQ(TaskReplaceCmd(task, "out.txt"), -1);
    EXPECT_EQ(LastText(), "REPLACE waiting for CC or MM block.");
    Type(1, "CC");
    Type(2, "CC");
    Enter();
    EXPECT_FALSE(TaskIsCrWaiting(task));
    EXPECT_EQ(Field(1), "");
    EXPECT_EQ(Lines(), Numbered(4));
    // Writing the block goes through the selection's export, beside the file.
    EXPECT_TRUE(Shown("SELECT110"));
    // The written lines end in CR LF. The file also has to exist for the second half of this test.
    EXPECT_EQ(ReadFile(tmpDir + "/data/out.txt"), "l1\r\nl2\r\n");

    // A moved block whose export failed (CREATE of an existing file) stays where it was.
    TaskFree(task);
    Open(Numbered(4));
    Type(2, "MM");
    Type(3, "MM");
    Enter();
    ClearMessages();
    // The MM block is already complete, so CREATE tries to write at once and fails because out.txt
    // exists. The lines of a move may be deleted after a successful write alone, otherwise they
    // would be lost; the MM commands are cleared all the same.
    EXPECT_EQ(TaskCreateCmd(task, "out.txt"), -1);
    EXPECT_TRUE(Shown("SELECT90"));
    EXPECT_FALSE(Shown("TASK100"));
    EXPECT_EQ(Lines(), Numbered(4));
    EXPECT_EQ(Field(2), "");
}

TEST_F(LineCmdBlockTest, RangeEndCountsVisibleLines) {
    Open(Numbered(8));
    Type(3, "X2");
    Enter();
    PendingLineCmd node{};
    node.line = L(2);
    node.count = 2;
    LineRec *marker = ListNextAs(L(2));
    ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
    EXPECT_EQ(LcmdRangeEnd(task, &node), marker);
    node.count = 3;
    EXPECT_EQ(LcmdRangeEnd(task, &node), L(5));
    // A count of 0 is treated as 1, and the corrected value is written back to the node.
    node.count = 0;
    EXPECT_EQ(LcmdRangeEnd(task, &node), L(2));
    EXPECT_EQ(node.count, 1);
    // The answer depends on list order, and a null first line gives 0.
    EXPECT_EQ(LcmdLineIsBefore(L(2), L(5)), 1);
    EXPECT_EQ(LcmdLineIsBefore(L(5), L(2)), 0);
    EXPECT_EQ(LcmdLineIsBefore(nullptr, L(2)), 0);
}

} // namespace
