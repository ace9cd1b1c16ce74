// Typing in the prefix area: bytes go into the line-command field silently, a blank in column 1 clears it.
#include <string>

#include "CmdTestFixture.h"
#include "commands/CharKey.h"

namespace {

// OpenAt puts the cursor on frame row 2, because row 1 shows the Top of Data line. The tests
// therefore reach the same line as TextLine(task, 1), counting data lines alone. Field reads the
// stored command back for comparison.
class CharKeyPrefix : public CmdFixture {
protected:
    // A three-line file with the cursor on the first data line, prefix column col,
    // and the prefix width of an edit task as shipped.
    TaskRec *OpenAt(int32_t col, int32_t width = 7) {
        Profile("T", kProfV80);
        TaskRec *task = Open("k.txt", "aaa\nbbb\nccc\n");
        if (task) {
            TaskSetLcmdCols(task, width);
            TaskSetCursorRow(task, 2);
            TaskSetCursorCol(task, col);
        }
        return task;
    }
    static std::string Field(LineRec *line) { return LineGetCommand(line); }
};

TEST_F(CharKeyPrefix, TypingALineCommandIsSilent)
{
    TaskRec *task = OpenAt(1);
    ASSERT_NE(task, nullptr);
    int32_t width = TaskGetLcmdCols(task);
    // Two bytes typed from column 1 leave the cursor in column 3, which must still be inside the
    // prefix.
    ASSERT_GT(width, 2);
    ClearMessages();
    for (char c : std::string("d3"))
        EXPECT_EQ(CharTyped(task, c), 0);
    // The streamed front() runs only when the expectation fails, so there is an entry to show.
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    LineRec *line = TextLine(task, 1);
    EXPECT_EQ(Field(line).substr(0, 2), "d3");
    // The rest of the field is blanks, not a shorter string.
    EXPECT_EQ(Field(line).find_first_not_of(' ', 2), std::string::npos);
    EXPECT_EQ(TaskGetCursorCol(task), 3);
}

TEST_F(CharKeyPrefix, ABlankInColumnOneClearsTheFieldSilently)
{
    TaskRec *task = OpenAt(1);
    ASSERT_NE(task, nullptr);
    LineRec *line = TextLine(task, 1);
    LineSetCommand(task, line, "CC");
    ClearMessages();
    EXPECT_EQ(CharTyped(task, ' '), 0);
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    EXPECT_EQ(Field(line).find_first_not_of(' '), std::string::npos);
}

TEST_F(CharKeyPrefix, TypingInTheLastPrefixColumnStaysWithinTheWidth)
{
    for (int32_t width : {1, 5, 7, 9}) {
        TaskRec *task = OpenAt(width, width);
        ASSERT_NE(task, nullptr);
        ClearMessages();
        EXPECT_EQ(CharTyped(task, 'x'), 0);
        EXPECT_TRUE(Ids().empty()) << width << " " << Ids().front();
        // The field is 9 bytes long whatever the prefix width: width 5 gives four blanks, the x
        // and four blanks, and width 9 gives eight blanks and the x.
        EXPECT_EQ(Field(TextLine(task, 1)), std::string(width - 1, ' ') + "x" + std::string(9 - width, ' '))
            << width;
        // Open pushes an activity on each pass, so both the task and its activity go before the
        // next width opens the same file.
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(CharKeyPrefix, DeleteInThePrefixIsSilent)
{
    TaskRec *task = OpenAt(1);
    ASSERT_NE(task, nullptr);
    LineRec *line = TextLine(task, 1);
    LineSetCommand(task, line, "DD");
    ClearMessages();
    CharDeleteKey(task);
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    // One D is taken out and the field closes up, leaving D and a blank.
    EXPECT_EQ(Field(line).substr(0, 2), "D ");
}

} // namespace
