// Typing and the editing keys in the data area: TE wrap, hex rows, the SAVE reminder, Tab, End, DELEOL,
// DELWORD, DATA and HEXIN.
#include <string>

#include "CmdTestFixture.h"
#include "commands/CharKey.h"
#include "commands/EnterProc.h"
#include "core/Frame.h"

namespace {

// The helpers work on the member task, so OpenWith must succeed before At or Type is called.
// Message checks look at what was shown since the last ClearMessages, which is why tests clear
// just before the step they examine.
class CharType : public CmdFixture {
protected:
    // Opens the file under a profile of these extra lines, prefix width 7, cursor on data line 1 column 1.
    TaskRec *OpenWith(const std::string &bytes, const std::string &profExtra = "Tabs=0\n")
    {
        // The extra lines follow the base profile. The fixed record case repeats Recfm and
        // MaxRecLen and expects its later values to count.
        Profile("T", std::string(kProfV80) + profExtra);
        SessSetScreenCols(sess, 87); // the prefix and 80 data columns
        task = Open("t.txt", bytes);
        if (task) {
            TaskSetLcmdCols(task, 7);
            TaskSetFocusMode(task, 3); // the keyboard focus is in the edit area
            At(2, 1);
        }
        return task;
    }
    // Cursor on a frame row and a data column (unscrolled).
    void At(int32_t row, int32_t dataCol)
    {
        TaskSetCursorRow(task, row);
        // Turns a data column into a screen column: with prefix width 7 and no scroll, data column
        // 1 is screen column 8. A scrolled view moves it left by the left column.
        TaskSetCursorCol(task, TaskGetLcmdCols(task) + dataCol - TaskGetLeftCol(task));
    }
    void Type(const std::string &text)
    {
        for (char c : text)
            CharTyped(task, (unsigned char)c);
    }
    std::string Row(int32_t row)
    {
        LineRec *l = TaskGetRowLine(task, row);
        return l ? std::string(LineGetText(l), (size_t)LineGetLength(l)) : std::string();
    }
    // Looks for the ID anywhere among the messages, so other messages and their order do not
    // matter.
    bool ShownId(const std::string &id) const
    {
        for (const ShownMsg &m : Messages())
            if (m.id == id)
                return true;
        return false;
    }
    TaskRec *task = nullptr;
};

TEST_F(CharType, OvertypeAndInsertFollowTheSessionMode)
{
    ASSERT_NE(OpenWith("abcdef\n"), nullptr);
    SessSetInsertMode(sess, 0);
    Type("XY");
    EXPECT_EQ(Lines(task)[0], "XYcdef");
    SessSetInsertMode(sess, 1);
    // The cursor stands in column 3 after XY, so Z pushes cdef one column right and the cursor
    // moves on to column 4.
    Type("Z");
    EXPECT_EQ(Lines(task)[0], "XYZcdef");
    EXPECT_EQ(TaskGetCursorDataCol(task), 4);
    // The mode is kept in the session, not in the task, so the test puts it back itself.
    SessSetInsertMode(sess, 0);
}

struct TypeCase {
    const char *name;
    const char *profile;
    // A null line stands for a full record of 80 x characters.
    const char *line;
    int insert;
    int32_t dataCol;
    char typed;
    int rc;
    // Null means that the resulting text is not compared.
    const char *after;
    const char *message; // "" none
};

// Typing meets the record length, the fixed record format and the number fields.
TEST_F(CharType, TypingObeysRecordLengthFormatAndNumberFields)
{
    // Column 80 is the last one MaxRecLen allows, so overtyping there works, while an insert into
    // 80 bytes would need 81. In the numbered line, columns 1 to 6 hold 000100: column 3 is
    // refused, and column 8 is the a that X replaces.
    const TypeCase cases[] = {
        {"overtype at the last column", "Tabs=0\n", "ab", 0, 80, 'z', 0, nullptr, ""},
        {"insert into a full line", "Tabs=0\n", nullptr, 1, 5, 'z', -1, nullptr, "CHAR75"},
        {"fixed record insert", "Tabs=0\nRecfm=FIXED\nMaxRecLen=8\n", "abcdefgh", 1, 1, 'z', -1, "abcdefgh",
         "CHAR65"},
        {"numbered field under NUMAUTO", "Tabs=0\nNumberType=COBOL\nNumberAuto=Full\n", "000100 abc", 0, 3, '9', -1,
         "000100 abc", "CHAR85"},
        {"numbered data area", "Tabs=0\nNumberType=COBOL\nNumberAuto=Full\n", "000100 abc", 0, 8, 'X', 0,
         "000100 Xbc", ""},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string full(80, 'x');
        ASSERT_NE(OpenWith(std::string(c.line ? c.line : full.c_str()) + "\n", c.profile), nullptr);
        SessSetInsertMode(sess, c.insert);
        At(2, c.dataCol);
        // Messages from opening the file must not count towards the case.
        ClearMessages();
        EXPECT_EQ(CharTyped(task, (unsigned char)c.typed), c.rc);
        if (c.after) {
            EXPECT_EQ(Lines(task)[0], c.after);
        }
        if (*c.message) {
            EXPECT_TRUE(ShownId(c.message));
        } else {
            EXPECT_TRUE(Ids().empty()) << Ids().front();
        }
        SessSetInsertMode(sess, 0);
        // Each case needs its own profile, so the task and its activity are dropped before the
        // next file opens. Clearing the member keeps At and Type from using a freed task.
        TaskFree(task);
        SessDropAllActivities(sess);
        task = nullptr;
    }
}

TEST_F(CharType, TypingBeyondTheTeBoundWrapsTheLastWord)
{
    ASSERT_NE(OpenWith("aaa\nbbb\n"), nullptr);
    At(2, 1);
    // At supplied the row; column 1 moves the cursor into the prefix, so TE20 is typed as a line
    // command instead of text.
    TaskSetCursorCol(task, 1);
    Type("TE20");
    // Typing alone just fills the field. Enter processing runs the command, sets the bound to 20
    // and leaves the cursor on an empty line for the text.
    EditEnterProcess(task);
    ASSERT_EQ(TaskGetTeBound(task), 20);
    LineRec *typed = TaskGetCursorLine(task);
    ASSERT_NE(typed, nullptr);
    ASSERT_EQ(LineGetLength(typed), 0);
    // Typing has to begin in data column 1, or the column count below would not reach the bound
    // exactly.
    At(TaskGetCursorRow(task), 1);
    // These are exactly 20 bytes: four12 fills columns 15 to 20 and the cursor ends in column 21.
    // No wrap happens until another byte is typed there.
    Type("one two three four12");
    EXPECT_EQ(TaskGetCursorDataCol(task), 21);
    Type("Z");
    // The Z in column 21 is past the bound, so four12 moves to a new line and Z joins it. The
    // blank before the word goes too, leaving 13 bytes here. The new line holds 7 bytes with the
    // cursor in column 8.
    EXPECT_EQ(std::string(LineGetText(typed), (size_t)LineGetLength(typed)), "one two three");
    LineRec *next = TaskGetCursorLine(task);
    ASSERT_NE(next, typed);
    EXPECT_EQ(std::string(LineGetText(next), (size_t)LineGetLength(next)), "four12Z");
    EXPECT_EQ(TaskGetCursorDataCol(task), 8);
}

TEST_F(CharType, AWrapWithoutABlankIsRefused)
{
    ASSERT_NE(OpenWith("aaa\n"), nullptr);
    // Setting the bound directly skips the TE command. Column 6 lies past the bound of 5, and aaa
    // has no blank where it could be split, so the byte is refused with CHAR20.
    TaskSetTeBound(task, 5);
    At(2, 6);
    ClearMessages();
    EXPECT_EQ(CharTyped(task, 'q'), -1);
    EXPECT_TRUE(ShownId("CHAR20"));
}

TEST_F(CharType, ADigitOnAHexRowPairsWithTheOtherRow)
{
    ASSERT_NE(OpenWith("AB\n"), nullptr);
    TaskHexAllOn(task);
    TaskSetHexView(task, 1);
    // The row numbers used below hold only with the first line on top of the frame.
    TaskSetTopLine(task, TaskGetFirstLine(task));
    // Rows: 1 top of data and its three hex rows, 5 the data line, 6 and 7 its hex digits, 8 the separator.
    ASSERT_EQ(LineGetType(TaskGetRowLine(task, 6)), LINE_HEX1);
    // The upper hex row holds the high digit. A is 41, so typing 1 over the 4 gives 11, the low
    // digit staying as it was. The cursor stays on the same hex row and moves one column right,
    // ready for the next byte.
    At(6, 1);
    EXPECT_EQ(CharTyped(task, '1'), 0);
    EXPECT_EQ((unsigned char)Lines(task)[0][0], 0x11);
    EXPECT_EQ(TaskGetCursorRow(task), 6);
    EXPECT_EQ(TaskGetCursorDataCol(task), 2);
    At(7, 2); // 'B' is 42: the low digit becomes F
    EXPECT_EQ(CharTyped(task, 'F'), 0);
    EXPECT_EQ((unsigned char)Lines(task)[0][1], 0x4F);
    At(7, 4); // beyond the line: the other digit counts as 0
    EXPECT_EQ(CharTyped(task, '7'), 0);
    // Typing in column 4 of a two-byte line lengthens it to 4 bytes, column 3 being filled in
    // between.
    EXPECT_EQ(Lines(task)[0].size(), 4u);
    EXPECT_EQ((unsigned char)Lines(task)[0][3], 0x07);
    // The separator row has no digits to change, so even a valid digit is refused.
    At(8, 1);
    ClearMessages();
    EXPECT_EQ(CharTyped(task, '1'), -1);
    EXPECT_TRUE(ShownId("CHAR15"));
    // Back on a digit row, so that it is the G, and not the row, that causes the refusal.
    At(6, 1);
    ClearMessages();
    EXPECT_EQ(CharTyped(task, 'G'), -1);
    EXPECT_TRUE(ShownId("CHAR45"));
}

TEST_F(CharType, TheSaveReminderComesAfterTheLimit)
{
    ASSERT_NE(OpenWith("x\n", "Tabs=0\nPromptKeystrokeLimit=100\n"), nullptr);
    ClearMessages();
    for (int i = 0; i < 100; i++) {
        // Going back to column 1 overtypes the same byte each time. Without it, 100 keystrokes
        // would run past the 80-byte record.
        At(2, 1);
        CharTyped(task, 'a');
    }
    // The limit itself does not trigger the reminder. It comes with keystroke 101, which also sets
    // the count back to 0.
    EXPECT_FALSE(ShownId("CHAR25"));
    At(2, 1);
    CharTyped(task, 'b');
    EXPECT_NE(MsgText("CHAR25").find("after 101 keystrokes"), std::string::npos) << MsgText("CHAR25");
    EXPECT_EQ(TaskGetKeyCount(task), 0);
}

TEST_F(CharType, ARefusedKeystrokeStillCounts)
{
    ASSERT_NE(OpenWith("x\n", "Tabs=0\nPromptKeystrokeLimit=5\n"), nullptr);
    // Typing far beyond the one-byte text stretches the line to its full 80 columns, so the next
    // insert has no room. The limit of 5 is high enough that no reminder resets the count in
    // between.
    At(2, 80);
    SessSetInsertMode(sess, 1);
    CharTyped(task, 'a'); // the line reaches column 80
    At(2, 80);
    EXPECT_EQ(CharTyped(task, 'b'), -1); // an insert beyond MaxRecLen
    SessSetInsertMode(sess, 0);
    EXPECT_EQ(TaskGetKeyCount(task), 2);
}

TEST_F(CharType, BrowseRefusesTyping)
{
    Profile("T", kProfV80);
    SessSetScreenCols(sess, 87);
    // The last argument opens the task in browse mode. OpenWith has no such argument, so the test
    // makes its own setup.
    task = Open("b.txt", "abc\n", "T", 1);
    ASSERT_NE(task, nullptr);
    // At reads the prefix width from the task, so it fits the width the task has without setting
    // one.
    At(2, 1);
    ClearMessages();
    EXPECT_EQ(CharTyped(task, 'x'), -1);
    EXPECT_TRUE(ShownId("CHAR10"));
    EXPECT_EQ(Lines(task)[0], "abc");
}

TEST_F(CharType, TabWalksTheTabStopsThenTheNextRow)
{
    ASSERT_NE(OpenWith("a\nb\n", "Tabs=10,20\n"), nullptr);
    At(2, 12);
    // From column 12 the next stop is 20, even though the text is one byte long. With no stop
    // after 20, the second Tab goes to the prefix of the row below.
    CharTab(task);
    EXPECT_EQ(TaskGetCursorDataCol(task), 20);
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    CharTab(task);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
    CharTab(task); // from the prefix area to the first data column
    EXPECT_EQ(TaskGetCursorDataCol(task), 1);
    // Back Tab from the first data column steps into the prefix of the same row.
    CharBackTab(task);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
    At(2, 15);
    CharBackTab(task);
    EXPECT_EQ(TaskGetCursorDataCol(task), 10);
    CharBackTab(task); // no stop left of 10: the first data column
    EXPECT_EQ(TaskGetCursorDataCol(task), 1);
}

TEST_F(CharType, TabWithoutStopsGoesToTheNextRow)
{
    ASSERT_NE(OpenWith("a\nb\n"), nullptr);
    At(2, 5);
    // With Tabs=0 there is no stop to walk to, so a Tab in the data area leaves for the next row's
    // prefix at once.
    CharTab(task);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
    TaskSetCursorRow(task, 1); // the Top of Data line: down one row
    CharTab(task);
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    // Two data lines put the Bottom of Data line on row 4. Row 0 with column 0 is the command
    // field.
    At(4, 3); // the Bottom of Data line: to the command field
    CharTab(task);
    EXPECT_EQ(TaskGetCursorRow(task), 0);
    EXPECT_EQ(TaskGetCursorCol(task), 0);
}

TEST_F(CharType, EndGoesAfterTheTextAndStopsBeforeTheNumberField)
{
    ASSERT_NE(OpenWith("abc  \n"), nullptr);
    At(2, 1);
    CharEndKey(task);
    // Trailing blanks do not count as text: the cursor goes to column 4, right after the c, and
    // not to column 6.
    EXPECT_EQ(TaskGetCursorDataCol(task), 4);
    TaskSetCursorCol(task, 2); // prefix area: to its last column
    CharEndKey(task);
    EXPECT_EQ(TaskGetCursorCol(task), 7);
}

TEST_F(CharType, EndOnAStandardNumberedLineIgnoresTheNumbers)
{
    // Ten letters and 62 blanks fill columns 1 to 72, and the eight digits take 73 to 80. End must
    // look past the digits and the blanks and stop at column 11.
    std::string line = std::string(10, 'a') + std::string(62, ' ') + "00010000";
    ASSERT_NE(OpenWith(line + "\n", "Tabs=0\nNumberType=STANDARD\n"), nullptr);
    At(2, 1);
    CharEndKey(task);
    EXPECT_EQ(TaskGetCursorDataCol(task), 11);
}

TEST_F(CharType, DeleteToEndOfLineInDataAndPrefix)
{
    ASSERT_NE(OpenWith("abcdef\nxyz\n"), nullptr);
    At(2, 3);
    // The byte under the cursor goes as well: from column 3, cdef is removed.
    CharDeleteToEol(task);
    EXPECT_EQ(Lines(task)[0], "ab");
    LineRec *line = TextLine(task, 2);
    LineSetCommand(task, line, "DD");
    // The field text and the task's record of pending commands are set separately. DELEOL in the
    // prefix must drop the pending entry too, or a later Enter could still find a command.
    TaskAddLineCmd(task, line);
    TaskSetCursorRow(task, 3);
    TaskSetCursorCol(task, 1);
    CharDeleteToEol(task);
    EXPECT_FALSE(TaskHasLineCmds(task));
    // Row 0 is the command field, neither data nor prefix, so the key is refused with a message.
    TaskSetCursorRow(task, 0);
    ClearMessages();
    CharDeleteToEol(task);
    EXPECT_TRUE(ShownId("CHAR115"));
}

TEST_F(CharType, DeleteWordTakesTheWordAndItsBlanks)
{
    ASSERT_NE(OpenWith("one two   three\n"), nullptr);
    // Column 6 is the middle of two, which spans columns 5 to 7. The whole word goes with the
    // three blanks after it, and the cursor moves back to column 5, where three now begins.
    At(2, 6);
    CharDeleteWord(task);
    EXPECT_EQ(Lines(task)[0], "one three");
    EXPECT_EQ(TaskGetCursorDataCol(task), 5);
    // Column 4 is now the blank between the words, so there is no word to delete.
    At(2, 4);
    ClearMessages();
    CharDeleteWord(task);
    EXPECT_TRUE(ShownId("CHAR118"));
    TaskSetCursorCol(task, 2);
    CharDeleteWord(task);
    EXPECT_TRUE(ShownId("CHAR119"));
}

TEST_F(CharType, DataTypesItsOperand)
{
    ASSERT_NE(OpenWith("........\n"), nullptr);
    At(2, 1);
    // Leading blanks are skipped and the quotes are not typed. The four bytes between them
    // overtype columns 1 to 4 and leave the cursor in column 5, where the next call goes on.
    EXPECT_EQ(CharDataCmd(task, "  'ab c'"), 0);
    EXPECT_EQ(Lines(task)[0], "ab c....");
    // An operand without quotes is taken whole, its inner blank included.
    EXPECT_EQ(CharDataCmd(task, "x y"), 0);
    EXPECT_EQ(Lines(task)[0], "ab cx y.");
    ClearMessages();
    EXPECT_EQ(CharDataCmd(task, ""), -1);
    EXPECT_TRUE(ShownId("CHAR35"));
    TaskSetCursorCol(task, 1);
    EXPECT_EQ(CharDataCmd(task, "a"), -1);
    EXPECT_TRUE(ShownId("CHAR40"));
}

TEST_F(CharType, HexInTypesPairs)
{
    ASSERT_NE(OpenWith("....\n"), nullptr);
    At(2, 1);
    // A blank between pairs is skipped, and lower case digits are accepted.
    EXPECT_EQ(CharHexIn(task, "C1 c2"), 0);
    EXPECT_EQ(Lines(task)[0], "\xC1\xC2..");
    ClearMessages();
    // The pair 41 is stored before the single C is found to lack a partner. A failing call
    // therefore keeps the bytes it has already typed.
    EXPECT_EQ(CharHexIn(task, "41C"), -1);
    // The literal is split because a hex escape takes every hex digit that follows, so the A would
    // otherwise be read as part of it.
    EXPECT_EQ(Lines(task)[0], "\xC1\xC2" "A.");
    EXPECT_TRUE(ShownId("CHAR50"));
    EXPECT_EQ(CharHexIn(task, "4G"), -1);
    EXPECT_TRUE(ShownId("CHAR45"));
    TaskSetCursorCol(task, 1);
    EXPECT_EQ(CharHexIn(task, "41"), -1);
    EXPECT_TRUE(ShownId("CHAR60"));
    // Row 1 is the Top of Data line, which holds no data. The column is still 1 from the step
    // above, yet the message expected is the one for the row.
    TaskSetCursorRow(task, 1);
    EXPECT_EQ(CharHexIn(task, "41"), -1);
    EXPECT_TRUE(ShownId("CHAR55"));
}

// The conversion needs no session, so this test has no fixture.
TEST(CharHexPair, DigitsAndOtherCharacters)
{
    EXPECT_EQ(CharHexPairToByte('C', '1'), 0xC1);
    EXPECT_EQ(CharHexPairToByte('0', 'F'), 0x0F);
    // A character that is no hex digit counts as 0. A byte whose value is 2 counts as the digit 2,
    // just as the character 2 would.
    EXPECT_EQ(CharHexPairToByte('4', 'x'), 0x40);
    EXPECT_EQ(CharHexPairToByte('\x02', '3'), 0x23);
}

} // namespace
