// The keyboard as a person uses it: keys queued through the platform layer (modifiers, right Ctrl and
// keypad Enter synthesized) reach the edit area and the command field and change lines, caret and frame.
#include "EditViewTestUtil.h"

#include "commands/Cursor.h"
#include "files/FileProf.h"

namespace {

class KeyboardTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::string text;
        for (int i = 1; i <= 60; i++)
            text += "line " + std::to_string(i) + " of the file\n";
        task = Open("k.txt", text);
        ASSERT_NE(task, nullptr);
        edit = TaskGetEditWnd(task);
        field = TaskGetCmdWnd(task);
        PlatSetFocus(edit);
        CursorTo(task, 2, 1);
    }
    void TearDown() override
    {
        SessSetInsertMode(sess, 0);
        ViewTest::TearDown();
    }
    // Queues the keys and lets the program handle them (and what they post).
    void Press(HWND to, uint32_t vk, unsigned flags = 0)
    {
        PlatTestQueueKeyEx(to, vk, flags);
        PlatProcessEvents();
    }
    void Type(HWND to, const std::string &keys)
    {
        for (char c : keys)
            PlatTestQueueKey(to, c == ' ' ? VK_SPACE : (uint32_t)c);
        PlatProcessEvents();
    }
    // The text of the first message shown under the ID ("" when none).
    std::string MsgText(const std::string &id) const
    {
        for (const ShownMsg &m : Messages())
            if (m.id == id)
                return m.text;
        return "";
    }
    int32_t TopRec() { return LineGetRecNum(TaskGetTopLine(task)); }
    bool IsLastLineShown() { return TaskLineInFrame(task, TaskGetLastLine(task)) != 0; }
    TaskRec *task = nullptr;
    HWND edit = nullptr;
    HWND field = nullptr;
};

TEST_F(KeyboardTest, TypingInsertDeleteAndBackspace)
{
    Type(edit, "AB");
    EXPECT_EQ(LineText(task, 2), "ABne 1 of the file");
    Press(edit, VK_INSERT);
    EXPECT_TRUE(SessIsInsertMode(sess));
    Type(edit, "C");
    EXPECT_EQ(LineText(task, 2), "ABCne 1 of the file");
    Press(edit, VK_DELETE);
    EXPECT_EQ(LineText(task, 2), "ABCe 1 of the file");
    Press(edit, VK_BACK);
    EXPECT_EQ(LineText(task, 2), "ABe 1 of the file");
    EXPECT_EQ(TaskGetCursorDataCol(task), 3);
    Press(edit, VK_DELETE, PLAT_TEST_CTRL); // Ctrl+Delete: to the end of the line
    EXPECT_EQ(LineText(task, 2), "AB");
    // The caret follows the cursor cell.
    PlatCaretInfo caret = PlatGetCaretInfo();
    if (caret.owner == edit) {
        EXPECT_EQ(caret.x, (TaskGetCursorCol(task) - 1) * 8 + 1);
        EXPECT_EQ(caret.y, 1 * 16 + 1);
    }
}

TEST_F(KeyboardTest, EndTabAndShiftTab)
{
    // The profile's tab stops are 2, 4, ... 20.
    Press(edit, VK_END);
    EXPECT_EQ(TaskGetCursorDataCol(task), 19); // after "line 1 of the file"
    Press(edit, VK_TAB);
    EXPECT_EQ(TaskGetCursorDataCol(task), 20);
    Press(edit, VK_TAB); // no stop beyond 20: the next row, column 1
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
    Press(edit, VK_TAB, PLAT_TEST_SHIFT); // Shift+Tab in column 1: from the end of the row above
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_EQ(TaskGetCursorDataCol(task), 20);
    Press(edit, VK_TAB, PLAT_TEST_SHIFT);
    EXPECT_EQ(TaskGetCursorDataCol(task), 18);
}

TEST_F(KeyboardTest, ArrowsScrollAtTheBottomRow)
{
    int32_t rows = TaskFrameRows(task);
    CursorTo(task, rows, 3);
    Press(edit, VK_DOWN);
    EXPECT_EQ(TaskGetCursorRow(task), rows);
    EXPECT_EQ(TopRec(), 1); // the Top of Data scrolled away
    Press(edit, VK_UP);
    EXPECT_EQ(TaskGetCursorRow(task), rows - 1);
}

TEST_F(KeyboardTest, ShiftArrowsSelectAStream)
{
    CursorTo(task, 2, 5);
    for (int i = 0; i < 3; i++)
        Press(edit, VK_RIGHT, PLAT_TEST_SHIFT);
    ASSERT_TRUE(TaskHasSelection(task));
    LineRec *line = TaskGetRowLine(task, 2);
    EXPECT_EQ(LineGetSelStart(line), 5);
    EXPECT_EQ(LineGetSelEnd(line), 8);
    Press(edit, VK_DOWN, PLAT_TEST_SHIFT);
    EXPECT_EQ(LineGetSelEnd(line), LINE_SEL_TO_END);
    EXPECT_EQ(LineGetSelEnd(TaskGetRowLine(task, 3)), 8);
}

TEST_F(KeyboardTest, CtrlArrowsByTheArrowKeyMode)
{
    CursorTo(task, 2, 8);
    SessSetArrowKeyMode(sess, 'L');
    Press(edit, VK_LEFT, PLAT_TEST_CTRL);
    EXPECT_EQ(MsgText("WMCMD15"), "CTRL+LeftArrow has no meaning in ArrowKeyMode=LYM.");
    EXPECT_EQ(TaskGetCursorDataCol(task), 8);
    SessSetArrowKeyMode(sess, 'W');
    Press(edit, VK_LEFT, PLAT_TEST_CTRL);
    EXPECT_EQ(TaskGetCursorDataCol(task), 6);
    Press(edit, VK_DOWN, PLAT_TEST_CTRL);
    EXPECT_EQ(TaskGetCursorRow(task), TaskFrameRows(task));
}

TEST_F(KeyboardTest, RightCtrlAloneExecutesInThe3270Style)
{
    SessSetEnterStyle(sess, "3270");
    SessSetEnter3270Key(sess, "RightCtrl");
    SessSetEnterCrKey(sess, "Enter");
    PlatSetWindowText(field, "BOTTOM");
    // Held across another key, right Ctrl does nothing.
    Press(edit, VK_CONTROL, PLAT_TEST_RIGHT_OR_KEYPAD | PLAT_TEST_PRESS_ONLY);
    Press(edit, 'B', PLAT_TEST_CTRL);
    Press(edit, VK_CONTROL, PLAT_TEST_RIGHT_OR_KEYPAD | PLAT_TEST_RELEASE_ONLY);
    EXPECT_EQ(PlatGetWindowTextString(field), "BOTTOM");
    EXPECT_EQ(TopRec(), 0);
    // Pressed and released alone, it runs the field.
    Press(edit, VK_CONTROL, PLAT_TEST_RIGHT_OR_KEYPAD);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_TRUE(IsLastLineShown());
    // The main Enter key is the new-line key: column 1 of the next row.
    CursorTo(task, 2, 4);
    Press(edit, VK_RETURN);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
}

TEST_F(KeyboardTest, KeypadEnterAsTheExecuteKey)
{
    SessSetEnterStyle(sess, "3270");
    SessSetEnter3270Key(sess, "NumKeypadEnter");
    SessSetEnterCrKey(sess, "Ctrl+Enter");
    PlatSetWindowText(field, "BOTTOM");
    Press(edit, VK_RETURN); // the main Enter key is neither
    EXPECT_EQ(PlatGetWindowTextString(field), "BOTTOM");
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    Press(edit, VK_RETURN, PLAT_TEST_CTRL);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    Press(edit, VK_RETURN, PLAT_TEST_RIGHT_OR_KEYPAD);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_TRUE(IsLastLineShown());
    // In the command field too.
    PlatSetFocus(field);
    PlatSetWindowText(field, "TOP");
    Press(field, VK_RETURN, PLAT_TEST_RIGHT_OR_KEYPAD);
    EXPECT_EQ(TopRec(), 0);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

TEST_F(KeyboardTest, PfKeysThroughShiftCtrlAndAlt)
{
    struct Case {
        uint32_t vk;
        unsigned flags;
        int n;
    };
    const Case cases[] = {
        {VK_F1 + 2, 0, 3},
        {VK_F1 + 2, PLAT_TEST_SHIFT, 15},
        {VK_F1 + 2, PLAT_TEST_SHIFT | PLAT_TEST_CTRL, 15}, // Shift wins
        {VK_F1 + 2, PLAT_TEST_CTRL | PLAT_TEST_ALT, 27},
        {VK_F1 + 3, PLAT_TEST_ALT, 40},                    // Alt+F4 runs PF 40, the window stays
        {VK_F10, 0, 10},                                   // F10 is no menu key here
        {VK_F12, PLAT_TEST_ALT, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        for (int n = 1; n <= 48; n++) {
            char var[16];
            std::snprintf(var, sizeof var, "ZPF%02d.MAP", n);
            VarStorePut(sess, var, n == c.n ? "CURSORMOVE DOWN 3" : "");
        }
        PlatSetFocus(edit);
        CursorTo(task, 2, 4);
        ClearMessages();
        Press(edit, c.vk, c.flags);
        EXPECT_FALSE(Shown("PFKEY5"));
        EXPECT_EQ(TaskGetCursorRow(task), 5);
    }
    EXPECT_EQ(SessGetTaskCount(sess), 1);
}

TEST_F(KeyboardTest, APfKeyTakesTheFieldAsOperands)
{
    VarStorePut(sess, "ZPF03.MAP", "CURSORMOVE");
    VarStorePut(sess, "ZPF04.MAP", "RETURN");
    PlatSetFocus(field);
    PlatSetWindowText(field, "DOWN 2");
    Press(field, VK_F1 + 2);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_EQ(TaskGetCursorRow(task), 2); // two rows down from the command field
    PlatSetWindowText(field, "abc");
    Press(field, VK_F1 + 1, PLAT_TEST_ALT); // Alt+F2 is PF 38: unbound
    EXPECT_EQ(MsgText("PFKEY5"), "F38 has no mapping value, see OPTIONS, item KEYS, item PF Keys");
    EXPECT_EQ(PlatGetWindowTextString(field), "abc");
}

TEST_F(KeyboardTest, RetrieveKeysBringBackTheHistory)
{
    VarStorePut(sess, "ZPF12.MAP", "Retrieve");
    VarStorePut(sess, "ZPF24.MAP", "Retrieve Back");
    PlatSetFocus(field);
    for (const char *cmd : {"CURSORMOVE DOWN 1", "CURSORMOVE RIGHT 1"}) {
        PlatSetWindowText(field, cmd);
        Press(field, VK_RETURN);
    }
    PlatSetFocus(field);
    Press(field, VK_F12);
    EXPECT_EQ(PlatGetWindowTextString(field), "CURSORMOVE RIGHT 1");
    Press(field, VK_F12, PLAT_TEST_SHIFT);
    EXPECT_NE(PlatGetWindowTextString(field), "");
    EXPECT_EQ(PlatGetFocus(), field);
}

TEST_F(KeyboardTest, AltAndCtrlLettersRunTheirMappings)
{
    VarStorePut(sess, "ZALT.Q", "BOTTOM");
    VarStorePut(sess, "ZCTRL.T", "TOP");
    Press(edit, 'Q', PLAT_TEST_ALT);
    EXPECT_TRUE(IsLastLineShown());
    Press(edit, 'T', PLAT_TEST_CTRL);
    EXPECT_EQ(TopRec(), 0);
    ClearMessages();
    Press(edit, 'E', PLAT_TEST_CTRL);
    EXPECT_EQ(MsgText("CTRLKEY5"), "CTRL + E  has no mapping value");
    // In the command field a Ctrl letter takes the field's text as operands.
    VarStorePut(sess, "ZCTRL.D", "CURSORMOVE");
    PlatSetFocus(field);
    PlatSetWindowText(field, "DOWN 4");
    CursorTo(task, 2, 1);
    Press(field, 'D', PLAT_TEST_CTRL);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_EQ(TaskGetCursorRow(task), 6);
}

// Alt with each named punctuation key and with a digit runs that key's binding;
// the name follows the physical key (the US layout's scan codes).
TEST_F(KeyboardTest, NamedAltKeysAndDigitsRunTheirBindings)
{
    const struct {
        uint32_t vk;
        const char *name;
    } cases[] = {
        {VK_OEM_COMMA, "COMMA"},         {VK_OEM_1, "SEMICOLON"},   {VK_OEM_PLUS, "EQUAL"},
        {VK_OEM_3, "APOSTROPHE"},        {VK_OEM_4, "BRACKETLEFT"}, {VK_OEM_6, "BRACKETRIGHT"},
        {VK_OEM_5, "SLASHBACK"},         {VK_OEM_7, "QUOTESINGLE"}, {VK_OEM_PERIOD, "PERIOD"},
        {VK_OEM_2, "SLASH"},             {VK_OEM_MINUS, "HYPHEN"},  {'0', "0"},
        {'9', "9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string var = std::string("ZALT.") + c.name;
        VarStorePut(sess, var.c_str(), "CURSORMOVE DOWN 3");
        PlatSetFocus(edit);
        CursorTo(task, 2, 4);
        ClearMessages();
        Press(edit, c.vk, PLAT_TEST_ALT);
        EXPECT_EQ(TaskGetCursorRow(task), 5);
        EXPECT_EQ(LineText(task, 2), "line 1 of the file"); // the key typed nothing
        EXPECT_TRUE(Messages().empty());
        VarStorePut(sess, var.c_str(), "");
    }
}

// An Alt key in the command field runs its binding or nothing, and types no
// character there: the next command typed runs as typed.
TEST_F(KeyboardTest, AltKeysInTheCommandFieldTypeNothing)
{
    VarStorePut(sess, "ZALT.Q", "BOTTOM");
    PlatSetFocus(field);
    Press(field, 'Q', PLAT_TEST_ALT);
    EXPECT_TRUE(IsLastLineShown());
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    Type(field, "TOP");
    Press(field, VK_RETURN);
    EXPECT_EQ(TopRec(), 0);
    // Unbound Alt keys leave the field as it was, without a message.
    PlatSetFocus(field);
    PlatSetWindowText(field, "abc");
    ClearMessages();
    for (uint32_t vk : {(uint32_t)VK_OEM_COMMA, (uint32_t)VK_OEM_1, (uint32_t)'1', (uint32_t)'Z'})
        Press(field, vk, PLAT_TEST_ALT);
    EXPECT_EQ(PlatGetWindowTextString(field), "abc");
    EXPECT_TRUE(Messages().empty());
    // A bound one takes the field's text as its operands.
    VarStorePut(sess, "ZALT.1", "CURSORMOVE");
    PlatSetWindowText(field, "DOWN 4");
    CursorTo(task, 2, 1);
    PlatSetFocus(field);
    Press(field, '1', PLAT_TEST_ALT);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_EQ(TaskGetCursorRow(task), 6);
}

TEST_F(KeyboardTest, CommandFieldKeys)
{
    PlatSetFocus(field);
    Press(field, VK_TAB, PLAT_TEST_SHIFT);
    EXPECT_EQ(TaskGetCursorRow(task), TaskFrameRows(task));
    EXPECT_EQ(PlatGetFocus(), edit);
    PlatSetFocus(field);
    Press(field, VK_DOWN);
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    EXPECT_EQ(TaskGetCursorCol(task), 10);
    PlatSetFocus(field);
    Press(field, VK_INSERT);
    EXPECT_TRUE(Shown("PROCPCMD5"));
    EXPECT_FALSE(SessIsInsertMode(sess));
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetFocus(field);
    Press(field, VK_PRIOR, PLAT_TEST_CTRL); // Ctrl+PgUp: TOP
    EXPECT_EQ(TopRec(), 0);
    // Typed characters go into the field; Enter runs it and empties it.
    PlatSetWindowText(field, "");
    Type(field, "BOTTOM");
    EXPECT_EQ(PlatGetWindowTextString(field), "BOTTOM");
    Press(field, VK_RETURN);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_TRUE(IsLastLineShown());
}

} // namespace
