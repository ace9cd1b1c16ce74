// Line-command processing: parsing verb and count, table checks, order, browse and the end of a pass.
#include "LineCmdTestUtil.h"
#include "commands/LineCmd.h"

namespace {

// Commands typed into prefix fields go through a whole Enter pass, and the tests check what was
// parsed, what ran, what stayed in the field and what stayed queued. The field text and the queue
// of command nodes are separate state: a waiting command can keep its text without a node, and a
// failed one can keep its node. Table rows are looked up directly, while the other tests go
// through Type and Enter.
class LineCmdProcessTest : public LcmdFixture {};

TEST_F(LineCmdProcessTest, TableHasFiftySevenRowsEndedByAnEmptyVerb) {
    int rows = 0;
    // The loop ends at the row with an empty verb and does not count it, so adding a verb to the
    // table means raising the expected 57.
    for (const LcmdTableRow *r = LcmdGetTable(); r->verb[0]; r++)
        rows++;
    EXPECT_EQ(rows, 57);
    struct Case { const char *verb; int code; int browse; };
    const Case cases[] = {{".ANY", 0, 1}, {"BND", 11, 0}, {"COLS", 14, 1}, {"LCLC", 23, 0},
                          {"UUC", 40, 0}, {"XX", 42, 1}, {"ZZ", 44, 1}, {"TF", 36, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verb);
        const LcmdTableRow *row = LcmdTableLookup(c.verb);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->code, c.code);
        EXPECT_EQ(row->browseOk, c.browse);
    }
    EXPECT_EQ(LcmdTableLookup("CCC"), nullptr);
    EXPECT_EQ(LcmdTableLookup("c"), nullptr); // exact compare after the parse's upper-casing
}

TEST_F(LineCmdProcessTest, LowerCaseCommandAfterBlanksIsUpperCasedAndRun) {
    Open(Numbered(6));
    Type(2, "  d3");
    EXPECT_EQ(Enter(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"l1", "l5", "l6"}));
    Type(1, "  cc");
    Enter();
    EXPECT_EQ(Field(1), "CC");
}

TEST_F(LineCmdProcessTest, TextAfterABlankIsDropped) {
    Open(Numbered(4));
    // If the 5 were taken as a count, more than l1 would be copied. The field is cut back to C,
    // and one line arrives after l3.
    Type(1, "C 5");
    Enter();
    EXPECT_EQ(Field(1), "C");
    Type(3, "A");
    Enter();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"l1", "l2", "l3", "l1", "l4"}));
    EXPECT_EQ(Saved(), "l1\nl2\nl3\nl1\nl4\n");
}

struct ParseError {
    const char *cmd;
    const char *text;
};

// The bad command sits below a valid D, so this fails if commands run as soon as they are parsed.
// The three cases are a count before the verb, a count with too many digits and an unknown verb.
TEST_F(LineCmdProcessTest, ParseErrorsStopThePassBeforeAnythingRuns) {
    const ParseError cases[] = {
        {"3D", "Correct format for line command:  VERBnnn"},
        {"D123456", "Invalid line command repeat count"},
        {"Q", "'Q' is not a valid line command."},
    };
    for (const ParseError &c : cases) {
        SCOPED_TRACE(c.cmd);
        Open(Numbered(5));
        Type(1, "D");
        Type(3, c.cmd);
        EXPECT_EQ(Enter(), 1);
        ASSERT_TRUE(Shown("LCMD5"));
        EXPECT_EQ(LastText(), c.text);
        EXPECT_EQ(Lines().size(), 5u);               // D on line 1 did not run
        EXPECT_EQ(Field(3), c.cmd);                  // the text stays in the field
        EXPECT_FALSE(LineIsError(L(3)));             // a parse error is no ==ERR> line
        EXPECT_EQ(TaskGetCursorLine(task), L(3));
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdProcessTest, ErrorNodeIsDroppedUntilTypedAgain) {
    Open(Numbered(3));
    Type(2, "Q");
    Enter();
    // Without this, the LCMD5 from the first pass would still be found after the second one.
    ClearMessages();
    EXPECT_EQ(Enter(), 0); // the node went; the field alone does nothing
    EXPECT_FALSE(Shown("LCMD5"));
}

// The digit is split off as a count and does not become part of the name, so .ab1 sets the label
// .AB.
TEST_F(LineCmdProcessTest, DotLabelTakesLettersAndCount) {
    Open(Numbered(3));
    Type(2, ".ab1");
    Enter();
    EXPECT_TRUE(LineLabelEquals(L(2), ".AB"));
    EXPECT_EQ(Field(2), "");
}

TEST_F(LineCmdProcessTest, ExcludeRunsAfterTheOtherCommands) {
    Open(Numbered(14));
    Type(10, "X");
    Type(12, "D");
    EXPECT_EQ(Enter(), 2);
    std::vector<std::string> lines = Lines();
    // Stops the test before the indexing below. Indexes start at 0: lines[9] is l10, hidden but
    // still a data line, and lines[11] is l13 because l12 is gone.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[9], "[l10]");
    EXPECT_EQ(lines[10], "l11");
    EXPECT_EQ(lines[11], "l13");
}

TEST_F(LineCmdProcessTest, BrowseRefusesModifyingCommandsAndGoesOn) {
    Open(Numbered(5), "Recfm=VARIABLE\nMaxRecLen=80\n", 1);
    Type(1, "D");
    Type(3, "X");
    // The refused D is not counted, so the result is 1 for the X, which still runs.
    EXPECT_EQ(Enter(), 1);
    EXPECT_TRUE(Shown("LCMD10"));
    EXPECT_EQ(Messages().front().text, "In BROWSE, 'D' line command not allowed");
    EXPECT_EQ(Field(1), "");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"l1", "l2", "[l3]", "l4", "l5"}));
}

TEST_F(LineCmdProcessTest, CommandsAfterASelectionAreIgnored) {
    Open(Numbered(6));
    Type(2, "Z");
    Type(4, "D");
    Enter();
    EXPECT_TRUE(Shown("LCMD20"));
    EXPECT_EQ(Field(4), "");
    EXPECT_EQ(Lines().size(), 6u);
    EXPECT_EQ(TaskGetSelFirstLine(task), L(2));
    EXPECT_EQ(TaskGetSelEndLine(task), L(3));
    EXPECT_EQ(LineGetSelEnd(L(2)), LINE_SEL_TO_END);
    EXPECT_FALSE(TaskHasLineCmds(task));
}

TEST_F(LineCmdProcessTest, LoneBlockEndWaitsSilently) {
    for (const char *style : {"Windows", "3270"}) {
        SCOPED_TRACE(style);
        VarStorePut(sess, "ZENTER.STYLE", style);
        Open(Numbered(5));
        TaskSetCursorRow(task, 3);
        TaskSetCursorCol(task, 4);
        Type(2, "CC");
        EXPECT_EQ(Enter(), 1);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Field(2), "CC");
        // The waiting CC lives on in the field alone; its node has left the queue.
        EXPECT_FALSE(TaskHasLineCmds(task));
        EXPECT_EQ(TaskGetCursorCol(task), 1);
        // The cursor starts on row 3. Windows style steps it down to row 4, 3270 style leaves it
        // there, and both move it to column 1.
        EXPECT_EQ(TaskGetCursorRow(task), std::string(style) == "Windows" ? 4 : 3);
        TaskFree(task);
        task = nullptr;
    }
}

// Unlike a parse error, a refusal by the dispatcher leaves the node queued, so a second Enter with
// nothing typed gives the same message again.
TEST_F(LineCmdProcessTest, DispatcherErrorKeepsTheNodeForTheNextEnter) {
    Open(Numbered(4));
    Type(2, "F");
    EXPECT_EQ(Enter(), 1);
    EXPECT_TRUE(Shown("LCMDDISP20"));
    EXPECT_TRUE(TaskHasLineCmds(task));
    EXPECT_EQ(TaskGetCursorLine(task), L(2));
    ClearMessages();
    Enter();
    EXPECT_TRUE(Shown("LCMDDISP20"));
}

TEST_F(LineCmdProcessTest, HexViewRowsAreRemovedAndPutBack) {
    Open(Numbered(4));
    TaskSetHexView(task, 1);
    TaskHexAllOn(task);
    TaskBuildFrame(task);
    Type(2, "D");
    Enter();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"l1", "l3", "l4"}));
    // The top of data and the three remaining lines have three rows each, 12 in total. Rows left
    // over from the deleted line would make it 15.
    int hexRows = 0;
    for (int t : Types())
        hexRows += t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
    EXPECT_EQ(hexRows, 3 * 4); // every line but the bottom of data has its rows again
}

} // namespace
