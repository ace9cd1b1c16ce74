// Line commands in hex view: commands aimed at hex rows act on their data line, and the cursor
// ends on a line's own row when the hex rows come back.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"
#include "commands/LineCmd.h"
#include "core/Undo.h"
#include "files/FileSave.h"

namespace {

using Strings = std::vector<std::string>;

class LineCmdHexTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        SessSetUndoOn(sess, 1);
        VarStorePut(sess, "ZLCMDCOLS.EDIT", "6");
        SessSetScreenCols(sess, 80);
        Profile("T", kProfV80);
    }
    // L1..Ln in hex view, undo on, the cursor on the top row.
    void OpenInHex(int n = 6) {
        path = Data("h.txt");
        std::string bytes;
        for (int i = 1; i <= n; i++)
            bytes += "L" + std::to_string(i) + "\n";
        task = Open("h.txt", bytes);
        ASSERT_NE(task, nullptr);
        UndoNew(task);
        TaskSetCursorRow(task, 1);
        TaskSetCursorCol(task, 1);
        Run("HEX ON");
        ClearMessages();
    }
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
    // Puts the cursor on the row of the data line n, or on one of its hex rows (offset 1..3).
    void CursorTo(int n, int offset = 0) {
        int32_t row = TaskRowOfLine(task, TextLine(task, n));
        ASSERT_GT(row, 0);
        TaskSetCursorRow(task, row + offset);
    }
    // Every TEXT line is followed by its three hex rows, and only they are.
    bool HexRowsWhole() const {
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
            if (LineGetType(l) == LINE_BOF)
                return ListNextAs(l) == nullptr;
            for (int type : {LINE_HEX1, LINE_HEX2, LINE_HEXSEP}) {
                l = ListNextAs(l);
                if (!l || LineGetType(l) != type)
                    return false;
            }
        }
        return false;
    }
    int CursorLineType() const {
        LineRec *line = TaskGetCursorLine(task);
        return line ? LineGetType(line) : -1;
    }

    TaskRec *task = nullptr;
    std::string path;
};

// The defect's own sequence: X leaves the cursor on the marker, D there
// deletes the hidden line, UNDO brings it back and the save keeps the file.
TEST_F(LineCmdHexTest, ExcludeDeleteUndoSaveKeepsTheFile)
{
    OpenInHex();
    Run("FIND L3");
    Run(":X");
    EXPECT_EQ(CursorLineType(), LINE_EXCLUDED);
    Run(":D");
    EXPECT_EQ(Lines(task), (Strings{"L1", "L2", "L4", "L5", "L6"}));
    EXPECT_TRUE(HexRowsWhole());
    Run("UNDO");
    EXPECT_EQ(Lines(task), (Strings{"L1", "L2", "L3", "L4", "L5", "L6"}));
    EXPECT_FALSE(Shown("UNDO10"));
    EXPECT_FALSE(Shown("TASK110"));
    EXPECT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "L1\nL2\nL3\nL4\nL5\nL6\n");
}

// A ":" command given while the cursor is on any of a line's hex rows acts
// on that line; no pending command is left behind on a hex row.
TEST_F(LineCmdHexTest, ColonCommandOnAHexRowActsOnItsDataLine)
{
    const struct {
        const char *cmd;
        Strings after;
    } kCases[] = {
        {":D", {"L1", "L3", "L4", "L5", "L6"}},
        {":R", {"L1", "L2", "L2", "L3", "L4", "L5", "L6"}},
        {":LC", {"L1", "l2", "L3", "L4", "L5", "L6"}},
        {":TJ", {"L1", "L2 L3", "L4", "L5", "L6"}},
    };
    for (const auto &c : kCases) {
        for (int offset = 1; offset <= 3; offset++) {
            SCOPED_TRACE(std::string(c.cmd) + " on hex row " + std::to_string(offset));
            OpenInHex();
            CursorTo(2, offset);
            Run(c.cmd);
            EXPECT_EQ(Lines(task), c.after);
            EXPECT_FALSE(TaskHasLineCmds(task));
            EXPECT_TRUE(HexRowsWhole());
            EXPECT_TRUE(Messages().empty()) << Messages().front().id;
            TaskFree(task);
            task = nullptr;
            SessDropAllActivities(sess);
        }
    }
}

// Windows Enter style: a waiting C steps the cursor onto the next screen
// row, a hex row. An A given there is the data line's own: it replaces the C
// and waits on that line for the copy that a later C brings.
TEST_F(LineCmdHexTest, DestinationGivenOnAHexRowWaitsOnItsDataLine)
{
    VarStorePut(sess, "ZENTER.STYLE", "Windows");
    OpenInHex();
    CursorTo(4);
    Run(":C");
    EXPECT_EQ(CursorLineType(), LINE_HEX1);
    Run(":A");
    EXPECT_EQ(std::string(LineGetCommand(TextLine(task, 4)), 1), "A");
    EXPECT_TRUE(HexRowsWhole());
    CursorTo(1);
    Run(":C");
    EXPECT_EQ(Lines(task), (Strings{"L1", "L2", "L3", "L4", "L1", "L5", "L6"}));
    EXPECT_FALSE(TaskHasLineCmds(task));
    EXPECT_TRUE(HexRowsWhole());
    EXPECT_TRUE(Messages().empty()) << Messages().front().id;
}

// After X, F and L the cursor goes back to a line's own row, not to a hex
// row that took the row when the hex rows came back.
TEST_F(LineCmdHexTest, CursorEndsOnALineAfterExcludeAndShow)
{
    OpenInHex();
    CursorTo(4);
    Run(":X");
    EXPECT_EQ(CursorLineType(), LINE_EXCLUDED);
    CursorTo(2);
    Run(":X");
    EXPECT_EQ(CursorLineType(), LINE_EXCLUDED);
    Run(":F");
    EXPECT_EQ(TaskGetCursorLine(task), TextLine(task, 2));
    EXPECT_TRUE(HexRowsWhole());
    EXPECT_FALSE(Shown("TASK110"));
}

// A D typed on an excluded-lines marker in hex view, with the view scrolled
// down, deletes the hidden run quietly and leaves the cursor on a line.
TEST_F(LineCmdHexTest, DeleteOnAMarkerIsQuiet)
{
    OpenInHex(12);
    TaskSetTopLine(task, TextLine(task, 5));
    CursorTo(7);
    Run(":X2");
    LineRec *marker = TaskGetFirstLine(task);
    while (marker && LineGetType(marker) != LINE_EXCLUDED)
        marker = ListNextAs(marker);
    ASSERT_NE(marker, nullptr);
    TaskSetCursorRow(task, TaskRowOfLine(task, marker));
    ClearMessages();
    LineSetCommand(task, marker, "D");
    TaskAddLineCmd(task, marker);
    EditEnterProcess(task);
    EXPECT_EQ(Lines(task), (Strings{"L1", "L2", "L3", "L4", "L5", "L6", "L9", "L10", "L11", "L12"}));
    EXPECT_TRUE(Messages().empty()) << Messages().front().id;
    EXPECT_EQ(TaskGetCursorLine(task), TextLine(task, 7));
    EXPECT_TRUE(HexRowsWhole());
}

} // namespace
