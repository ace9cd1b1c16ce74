// Column commands: tables of (lines, command) against lines and clipboard, and their refusals.
#include "LineCmdTestUtil.h"
#include "commands/Select.h"
#include "commands/SelectCols.h"
#include "core/Frame.h"
#include "platform/PlatClip.h"

namespace {

using Strings = std::vector<std::string>;

std::string Clipboard()
{
    std::string s;
    return PlatClipboardGetBytes(&s) ? s : std::string("<none>");
}

void SetClipboard(const std::string &bytes) { PlatClipboardSetBytes(bytes.data(), bytes.size()); }

class SelectColsTest : public LcmdFixture {
protected:
    void Label(int n, const char *label) { LineSetLabel(L(n), label); }
};

TEST_F(SelectColsTest, CopyLengthensShortLinesAndCopiesTheBlock) {
    Open({"abcd", "ef", "ghij"});
    // The block is columns 2 to 3. "ef" has no column 3, so its row is filled with a blank to "f "
    // and the rows keep the same width.
    EXPECT_EQ(ColsCopy(task, "2 3"), 0);
    EXPECT_EQ(Clipboard(), "bc\r\nf \r\nhi\r\n");
}

TEST_F(SelectColsTest, DeleteBetweenLabels) {
    Open({"123456ab", "123456cd", "123456ef", "123456gh"});
    Label(2, ".A");
    Label(3, ".B");
    EXPECT_EQ(ColsDelete(task, ".A .B 1 6"), 0);
    EXPECT_EQ(Lines(), (Strings{"123456ab", "cd", "ef", "123456gh"}));
    EXPECT_EQ(TaskGetCursorLine(task), L(2));
}

TEST_F(SelectColsTest, CutCopiesThenDeletesTheSelectedBlock) {
    Open({"abcd", "efgh", "ijkl"});
    TaskSetSelection(task, L(1), L(3), SELECT_BLOCK, 2, 4);
    ColsCut(task, "");
    EXPECT_EQ(Clipboard(), "bc\r\nfg\r\n");
    EXPECT_EQ(Lines(), (Strings{"ad", "eh", "ijkl"}));
    EXPECT_FALSE(TaskHasSelection(task));
}

TEST_F(SelectColsTest, InsertBlanks) {
    // Records of 1000 leave room for the insert below, so the record length is not what limits it.
    Open({"abc", "de"}, "Recfm=VARIABLE\nMaxRecLen=1000\n");
    ColsInsert(task, "2 3");
    EXPECT_EQ(Lines(), (Strings{"a   bc", "d   e"}));
    // The operands are a column and a count. 300 is cut to 256 with a message, so the second line
    // grows from 5 to 261 characters.
    ColsInsert(task, "1 300");
    EXPECT_TRUE(Shown("SELECT190"));
    EXPECT_EQ(Lines()[1].size(), 5u + 256u);
}

TEST_F(SelectColsTest, PasteAddsLinesAtTheBottomOfData) {
    Open({"aaaa", "bbbb", "cccc"});
    Label(2, ".P");
    SetClipboard("XY\r\nZW\r\nQQ\r\n");
    ColsPaste(task, ".P 2");
    EXPECT_EQ(Lines(), (Strings{"aaaa", "bXYbbb", "cZWccc", " QQ"}));
}

TEST_F(SelectColsTest, PasteRefusals) {
    struct Case {
        const char *clip, *ops, *id;
    };
    // A paste takes one column and at most one label. The clipboard must be rows with line ends
    // and of equal width, which "abc" without a line end and "ab" followed by "abc" are not.
    const Case cases[] = {
        {"ab\r\n", "1 2", "SELECT200"},       {"ab\r\n", ".A .B", "SELECT205"},
        {"ab\r\n", "x", "SELECT210"},         {"", "1", "SELECT235"},
        {"abc", "1", "SELECT220"},            {"ab\r\nabc\r\n", "1", "SELECT225"},
        {"ab\r\n", "", "SELECT215"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Open({"one", "two"});
        Label(1, ".A");
        Label(2, ".B");
        TaskSetCursorRow(task, 1);
        // With empty operands the column comes from the cursor, and the prefix area has none to
        // offer.
        TaskSetCursorCol(task, 1); // in the prefix area
        SetClipboard(c.clip);
        ColsPaste(task, c.ops);
        EXPECT_TRUE(Shown(c.id));
        if (std::string(c.id) != "SELECT225") {
            EXPECT_EQ(Lines(), (Strings{"one", "two"}));
        }
        TaskFree(task);
        // The record was just freed, so the member must not keep pointing at it.
        task = nullptr;
    }
}

TEST_F(SelectColsTest, WideBlockIsRefused) {
    Open({"one"});
    SetClipboard(std::string(1024, 'x') + "\r\n");
    ColsPaste(task, "1");
    EXPECT_TRUE(Shown("SELECT230"));
}

TEST_F(SelectColsTest, RangeRefusals) {
    struct Case {
        const char *ops, *id;
    };
    // In turn: no operands and no selection, a column that is no number, an end before its start,
    // a column below 1, and a label that is not set.
    const Case cases[] = {
        {"", "SELECT280"}, {"1 x", "SELECT270"}, {"5 3", "SELECT285"}, {"0", "SELECT290"}, {".NONE 1", "LINE100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Open({"abcdef"});
        EXPECT_EQ(ColsDelete(task, c.ops), -1);
        EXPECT_TRUE(Shown(c.id));
        EXPECT_EQ(Lines(), (Strings{"abcdef"}));
        TaskFree(task);
        task = nullptr;
    }
    Open({"abcdef", "x"});
    // A stream selection has no fixed columns from line to line, so it cannot stand in for a
    // column range.
    TaskSetSelection(task, L(1), L(2), SELECT_STREAM, 1, 3);
    EXPECT_EQ(ColsCopy(task, nullptr), -1);
    EXPECT_TRUE(Shown("SELECT275"));
}

TEST_F(SelectColsTest, BrowseRefusesChanges) {
    // The last argument opens the file for browsing, where delete, insert and paste are each
    // refused with their own message.
    Open({"abc"}, "Recfm=VARIABLE\nMaxRecLen=80\n", 1);
    EXPECT_EQ(ColsDelete(task, "1 2"), -1);
    EXPECT_TRUE(Shown("SELECT180"));
    ColsInsert(task, "1 2");
    EXPECT_TRUE(Shown("SELECT185"));
    ColsPaste(task, "1");
    EXPECT_TRUE(Shown("SELECT195"));
    EXPECT_EQ(Lines(), (Strings{"abc"}));
}

} // namespace
