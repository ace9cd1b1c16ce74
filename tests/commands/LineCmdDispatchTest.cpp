// Line-command dispatcher: edge-line rules, single-line commands, destinations, special lines, TE/TF/TJ/TS.
#include "LineCmdTestUtil.h"
#include "commands/LineCmdDispatch.h"

namespace {

using Strings = std::vector<std::string>;

// Commands are recorded on lines with Type and run by Enter, and the tests then compare the
// resulting lines, prefix fields, cursor and message ids with fixed expectations. Most tests open
// a small file first, since Open replaces the fixture's task and with it the state of earlier
// commands. Lines() reports data lines, with hidden ones in brackets, so special lines, notes and
// markers must be reached through their neighbours with ListPrevAs or ListNextAs. Table-driven
// tests free the task after each case, because Open does not release the one it overwrites.
class LineCmdDispatchTest : public LcmdFixture {};

// An empty text means that LCMDDISP5 must stay away; it does not check what the allowed command
// did.
struct EdgeCase {
    int line; // 0 top of data, -1 bottom of data
    const char *cmd;
    const char *text; // refusal text, or "" when allowed
};

TEST_F(LineCmdDispatchTest, TopAndBottomOfDataRules) {
    const EdgeCase cases[] = {
        {0, "D", "'D' not allowed on TOF Line.."},  {0, "B", "'B' not allowed on TOF Line.."},
        {0, "C", "'C' not allowed on TOF Line.."},  {-1, "D", "'D' not allowed on BOF Line.."},
        {-1, "R", "'R' not allowed on BOF Line.."}, {-1, "TE", "'TE' not allowed on BOF Line.."},
        {0, "I", ""},  {0, "A", ""},  {-1, "B", ""}, {-1, "COLS", ""}, {-1, "TABS", ""},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + " on " + std::to_string(c.line));
        Open(Numbered(2));
        Type(c.line, c.cmd);
        Enter();
        // LastText gives the last message shown, so the refusal must also be the final message of
        // the pass.
        if (c.text[0]) {
            EXPECT_TRUE(Shown("LCMDDISP5"));
            EXPECT_EQ(LastText(), c.text);
        } else {
            EXPECT_FALSE(Shown("LCMDDISP5"));
        }
        TaskFree(task);
        // TearDown frees a task that is not null, so leaving the old pointer here would free it
        // twice after the last case.
        task = nullptr;
    }
}

// An empty file has no data line above the bottom for the insert to follow. The new line must land
// between the two edge lines, which is why the line after L(0) has to be L(1).
TEST_F(LineCmdDispatchTest, InsertOnBottomOfEmptyFileGoesBelowTop) {
    Open({});
    Type(-1, "I");
    Enter();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(ListNextAs(L(0)), L(1));
    EXPECT_EQ(TaskGetAutoInsLine(task, 0), L(1));
}

TEST_F(LineCmdDispatchTest, InsertWithMaskLeavesCursorOnFirstNewLine) {
    Open(Numbered(3), "Recfm=VARIABLE\nMaxRecLen=80\nMaskLine='  /* */'\n");
    Type(3, "I3");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3", "  /* */", "  /* */", "  /* */"}));
    EXPECT_EQ(TaskGetCursorLine(task), L(4));
    EXPECT_EQ(TaskGetAutoInsLine(task, 0), L(4));
    EXPECT_EQ(TaskGetAutoInsLine(task, 1), L(6));
}

TEST_F(LineCmdDispatchTest, DestinationOnBottomOfData) {
    Open(Numbered(3));
    Type(-1, "A");
    Enter();
    // An A typed on the bottom of data is moved to the last data line and waits there, so the
    // bottom's own field is blank again before the C arrives.
    EXPECT_EQ(Field(3), "A");
    EXPECT_EQ(Field(-1), "");
    Type(1, "C");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3", "l1"}));

    // Here source and destination come in one pass. The file has four lines by now, so B on the
    // bottom puts the copy of l2 after the copied l1.
    Type(2, "C");
    Type(-1, "B");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3", "l1", "l2"}));
}

TEST_F(LineCmdDispatchTest, CopyWaitsForADestinationAcrossPasses) {
    Open(Numbered(6));
    Type(1, "C3");
    Enter();
    EXPECT_EQ(Lines().size(), 6u);
    EXPECT_EQ(Field(1), "C3");
    // The count on A repeats the whole block: three lines copied twice add six, so the file grows
    // from 6 to 12 lines. Both fields are cleared once the copy is done.
    Type(5, "A2");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3", "l4", "l5", "l1", "l2", "l3", "l1", "l2", "l3", "l6"}));
    EXPECT_EQ(Field(1), "");
    EXPECT_EQ(Field(5), "");
    EXPECT_EQ(Saved(), "l1\nl2\nl3\nl4\nl5\nl1\nl2\nl3\nl1\nl2\nl3\nl6\n");
}

TEST_F(LineCmdDispatchTest, AfterALineFollowedByHiddenLinesCopiesBelowThem) {
    Open(Numbered(5));
    Type(3, "X2");
    Enter();
    Type(2, "A");
    Type(1, "C");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "[l3]", "[l4]", "l1", "l5"}));
}

TEST_F(LineCmdDispatchTest, SingleLineCommandsOnAFile) {
    struct Case {
        const char *cmd;
        int line;
        Strings after;
    };
    const Case cases[] = {
        {"D2", 2, {"ab cd"}},
        {"R2", 1, {"ab cd", "ab cd", "ab cd", "Ef", "GH"}},
        {"UC2", 1, {"AB CD", "EF", "GH"}},
        {"LC3", 1, {"ab cd", "ef", "gh"}},
        {"(", 1, {" cd", "Ef", "GH"}},
        {"(1", 1, {"b cd", "Ef", "GH"}},
        {")3", 3, {"ab cd", "Ef", "   GH"}},
        {">", 1, {"ab   cd", "Ef", "GH"}},
        {"M", 1, {"Ef", "GH", "ab cd"}}, // with B on the bottom of data below
        {"TJ", 1, {"ab cd Ef", "GH"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        Open({"ab cd", "Ef", "GH"});
        Type(c.line, c.cmd);
        if (std::string(c.cmd) == "M")
            Type(-1, "B");
        Enter();
        EXPECT_EQ(Lines(), c.after);
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdDispatchTest, ShiftUsesZshiftOrTwo) {
    Open({"abcdefgh"});
    // The variable is set after the file is open and still applies: with 3, a bare ( removes
    // "abc".
    VarStorePut(sess, "ZSHIFT", "3");
    Type(1, "(");
    Enter();
    EXPECT_EQ(Lines(), Strings{"defgh"});
}

TEST_F(LineCmdDispatchTest, LabelsMoveAndBadNamesAreRefused) {
    Open(Numbered(3));
    Type(1, ".abc");
    Enter();
    Type(3, ".ABC");
    Enter();
    EXPECT_FALSE(LineHasLabel(L(1)));
    EXPECT_TRUE(LineLabelEquals(L(3), ".ABC"));
    for (const char *bad : {".z1", ".1"}) {
        SCOPED_TRACE(bad);
        ClearMessages();
        Type(2, bad);
        Enter();
        EXPECT_TRUE(Shown("LCMDDISP10"));
        EXPECT_EQ(LastText(), "Label name must be a-z/A-Z chars, Z not allowed as first character.");
        // A refused command stays queued, so its node is taken off before the next name is typed
        // into the same line.
        TaskRemoveLineCmd(task, TaskGetFirstLineCmd(task));
    }
}

TEST_F(LineCmdDispatchTest, SpecialLinesKeepTheModifiedFlag) {
    struct Case {
        const char *cmd;
        const char *prof;
        int type;
        const char *text;
    };
    // Bounds=3,12 puts < in column 3 and > in column 12, and Tabs=4,10 puts stars in columns 4 and
    // 10. The expected length therefore ends at the last mark, except for COLS, which fills the 40
    // columns of the record.
    const Case cases[] = {
        {"COLS", "MaxRecLen=40\n", LINE_COLS, "----+----10---+----20---+----30---+----+"},
        {"BNDS", "MaxRecLen=20\nBounds=3,12\n", LINE_BNDS, "  <        >"},
        {"TABS", "MaxRecLen=20\nTabs=4,10\n", LINE_TABS, "   *     *"},
        {"MASK", "MaxRecLen=20\nMaskLine='**  x'\n", LINE_MASK, "**  x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        Open(Numbered(2), std::string("Recfm=VARIABLE\n") + c.prof);
        Type(2, c.cmd);
        Enter();
        LineRec *special = ListPrevAs(L(2));
        ASSERT_EQ(LineGetType(special), c.type);
        EXPECT_EQ(std::string(LineGetText(special), LineGetLength(special)), c.text);
        EXPECT_FALSE(TaskIsModified(task));
        EXPECT_EQ(TaskGetCursorLine(task), special);
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdDispatchTest, ColsRulerDigits) {
    char buf[64];
    // A tens number starts in its own column and its zero takes the next one, so 10 covers columns
    // 10 and 11. At width 30 there is no room for the zero of 30, and the last column gets +
    // instead.
    ASSERT_EQ(LcmdBuildColsRuler(sess, buf, 30), 30);
    EXPECT_EQ(std::string(buf, 30), "----+----10---+----20---+----+");
    ASSERT_EQ(LcmdBuildColsRuler(sess, buf, 14), 14);
    EXPECT_EQ(std::string(buf, 14), "----+----10---");
}

TEST_F(LineCmdDispatchTest, TextEntryLimits) {
    struct Case {
        const char *prof;
        const char *cmd;
        const char *id;
        int bound;
    };
    // A bound of 0 means that text entry did not start. TE300 shows a message but still starts,
    // with the bound cut to 255. Without a count the bound is 80 - 7 - 1 = 72, where 7 is the
    // prefix width set by the fixture.
    const Case cases[] = {
        {"Recfm=FIXED\nMaxRecLen=80\n", "TE", "LCMDDISP65", 0},
        {"Recfm=VARIABLE\nMaxRecLen=80\n", "TE5", "LCMDDISP60", 0},
        {"Recfm=VARIABLE\nMaxRecLen=1024\n", "TE300", "LCMDDISP50", 255},
        {"Recfm=VARIABLE\nMaxRecLen=80\n", "TE40", "", 40},
        {"Recfm=VARIABLE\nMaxRecLen=80\n", "TE", "", 80 - 7 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        Open(Numbered(2), c.prof);
        size_t before = Lines().size();
        Type(1, c.cmd);
        Enter();
        if (c.id[0]) {
            EXPECT_TRUE(Shown(c.id));
        }
        EXPECT_EQ(TaskGetTeBound(task), c.bound);
        // Starting text entry adds one data line; a refusal leaves the number of lines as it was.
        EXPECT_EQ(Lines().size(), before + (c.bound ? 1 : 0));
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdDispatchTest, TextFlowChecksBeforeFlowing) {
    Open(Numbered(3), "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\n");
    Type(1, "TF");
    Type(2, "D");
    // The result is 2, although TF was refused because of the COBOL numbering: a dispatcher
    // refusal does not end the pass.
    EXPECT_EQ(Enter(), 2);
    EXPECT_TRUE(Shown("LCMDDISP80"));
    EXPECT_EQ(Lines().size(), 2u); // the pass went on to D
    TaskFree(task);
    Open(Numbered(3));
    Type(1, "TF40");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1 l2 l3"}));
}

TEST_F(LineCmdDispatchTest, FirstAndLastOnAMarker) {
    struct Case {
        const char *cmd;
        Strings after;
    };
    const Case cases[] = {
        {"F2", {"l1", "l2", "l3", "[l4]", "[l5]", "[l6]", "l7"}},
        {"L2", {"l1", "[l2]", "[l3]", "[l4]", "l5", "l6", "l7"}},
        {"L9", {"l1", "l2", "l3", "l4", "l5", "l6", "l7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        Open(Numbered(7));
        Type(2, "X5");
        Enter();
        LineRec *marker = ListPrevAs(L(2));
        ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
        Type(marker, c.cmd);
        Enter();
        EXPECT_EQ(Lines(), c.after);
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdDispatchTest, Refusals) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, const char *>> typed;
        const char *id, *text;
    };
    const Case cases[] = {
        {"S off a marker", {{2, "S"}}, "LCMDDISP40", "S line command only allowed on exclude line."},
        {"L off a marker", {{2, "L"}}, "LCMDDISP30", "LAST only allowed on excluded line."},
        {"I on the bottom below a command", {{3, "CC"}, {-1, "I"}}, "LCMDDISP25", "I not allowed on BOF line."},
        {"A on the bottom below a command", {{3, "CC"}, {-1, "A"}}, "LCMDDISP15", "A not allowed on BOF line."},
        {"TS on a special line", {{0, "TS"}}, "LCMDDISP5", "'TS' not allowed on TOF Line.."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(Numbered(3));
        for (const auto &[line, cmd] : c.typed)
            Type(line, cmd);
        Enter();
        EXPECT_TRUE(Shown(c.id));
        EXPECT_EQ(LastText(), c.text);
        EXPECT_EQ(Lines(), Numbered(3));
        TaskFree(task);
        task = nullptr;
    }
}

TEST_F(LineCmdDispatchTest, ShowLeastIndentedOnAMarker) {
    Open({"top", "    a", "        b", "        c", "    d", "end"});
    Type(2, "X4");
    Enter();
    LineRec *marker = ListPrevAs(L(2));
    ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
    // The hidden lines are indented by 4, 8, 8 and 4 columns. S2 shows the two with the smallest
    // indent, even though they are not next to each other, and the two between them stay hidden.
    Type(marker, "S2");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"top", "    a", "[        b]", "[        c]", "    d", "end"}));
}

TEST_F(LineCmdDispatchTest, MakeDataTurnsANoteLineIntoData) {
    Open(Numbered(2));
    TaskBuildFrame(task);
    // Row 1 holds the top of data, so row 3 is l2 and the note goes in just above it.
    TaskSetCursorRow(task, 3);
    ASSERT_EQ(TaskNoteLine(task, "a note"), 0);
    LineRec *note = ListPrevAs(L(2));
    ASSERT_EQ(LineGetType(note), LINE_NOTE);
    Type(note, "MD");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"l1", "a note", "l2"}));
    // Saving checks that the former note is written to the file as ordinary data.
    EXPECT_EQ(Saved(), "l1\na note\nl2\n");
}

TEST_F(LineCmdDispatchTest, JoinOfTheLastDataLineIsRefused) {
    Open(Numbered(2));
    Type(2, "TJ");
    Enter();
    EXPECT_TRUE(Shown("LCMDDISP85"));
    EXPECT_EQ(Lines(), Numbered(2));
}

TEST_F(LineCmdDispatchTest, SplitAtTheCount) {
    Open({"abcdef"});
    TaskBuildFrame(task);
    TaskSetCursorRow(task, 2);
    // The count names the column that starts the new line: with 4, columns 1 to 3 stay and "def"
    // moves down.
    Type(1, "TS4");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"abc", "def"}));
}

TEST_F(LineCmdDispatchTest, ExcludeOnTheTopLineMovesTheTopBack) {
    Open(Numbered(30));
    TaskSetTopLine(task, L(10));
    Type(10, "X");
    Enter();
    EXPECT_EQ(TaskGetTopLine(task), L(9));
    EXPECT_FALSE(LineIsVisible(L(10)));
}

TEST_F(LineCmdDispatchTest, HexOnALine) {
    Open(Numbered(3));
    Type(2, "HX");
    Enter();
    LineRec *row1 = ListNextAs(L(2));
    ASSERT_EQ(LineGetType(row1), LINE_NOTE);
    EXPECT_TRUE(LineIsHexRow1(row1));
    EXPECT_TRUE(LineIsHexRow2(ListNextAs(row1)));
    // The two hex rows are note lines below the data line, so adding them does not count as a
    // change to the file.
    EXPECT_FALSE(TaskIsModified(task));
    TaskSetHexView(task, 1);
    Type(1, "HX");
    Enter();
    EXPECT_TRUE(Shown("LCMDDISPxx"));
}

} // namespace
