// The command field and its buttons as the edit view subclasses them.
#include "EditViewTestUtil.h"

#include "display/Pcmd.h"

namespace {
// Checks the command field's own handling of focus, Enter, movement keys, characters, Alt and
// function keys, and the two buttons beside it. Enter, the Enter button and mapped keys run their
// command before the message returns, while Page Down and the End button post theirs, so those
// tests run the queue before looking at the result. Many tests first go to the bottom of the file
// and then run TOP, which makes the top line show whether the command ran. The field's text
// afterwards shows whether it was used up or kept.
constexpr intptr_t kMainEnter = PlatMakeKeyData(0x1C, false);
}

// The 40 lines give BOTTOM and TOP something to move over. The field has the focus from the start,
// as the focus tests rely on moving away from it and back.
class CmdFieldTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::string text;
        for (int i = 1; i <= 40; i++)
            text += "line" + std::to_string(i) + "\n";
        task = Open("c.txt", text);
        ASSERT_NE(task, nullptr);
        field = TaskGetCmdWnd(task);
        PlatSetFocus(field);
    }
    // Sends to the field, not the edit area, so the field's own procedure decides what the key
    // does.
    intptr_t Key(uint32_t vk, intptr_t data = PlatMakeKeyData(0, false))
    {
        return PlatSendMessage(field, WM_KEYDOWN, vk, data);
    }
    TaskRec *task = nullptr;
    HWND field = nullptr;
};

TEST_F(CmdFieldTest, FocusPutsTheCursorIntoTheField)
{
    // The focus leaves first, so that setting it to the field is a real change. Mode 3 goes with
    // the edit area and mode 2 with the field, whose cursor position is row 0, column 0.
    PlatSetFocus(TaskGetEditWnd(task));
    EXPECT_EQ(TaskGetFocusMode(task), 3);
    PlatSetFocus(field);
    EXPECT_EQ(TaskGetCursorRow(task), 0);
    EXPECT_EQ(TaskGetCursorCol(task), 0);
    EXPECT_EQ(TaskGetFocusMode(task), 2);
}

TEST_F(CmdFieldTest, EnterRunsTheTextAndEmptiesTheField)
{
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "TOP");
    Key(VK_RETURN, kMainEnter);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "TOP");
}

TEST_F(CmdFieldTest, EnterWithAnAmpersandKeepsTheText)
{
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "&TOP");
    Key(VK_RETURN, kMainEnter);
    // The command did run although its text stays: the ampersand changes what is left in the
    // field, not what is executed.
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(PlatGetWindowTextString(field), "&TOP");
}

TEST_F(CmdFieldTest, EmptyEnterMovesToTheEditArea)
{
    Key(VK_RETURN, kMainEnter);
    // The first screen row and its first cell, which belongs to the prefix area.
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    EXPECT_EQ(TaskGetCursorCol(task), 1);
    EXPECT_EQ(PlatGetFocus(), TaskGetEditWnd(task));
}

TEST_F(CmdFieldTest, ExecuteKeyCtrlEnterWithNewLineEnter)
{
    SessSetEnterStyle(sess, "3270");
    SessSetEnter3270Key(sess, "Ctrl+Enter");
    SessSetEnterCrKey(sess, "Enter");
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "TOP");
    Key(VK_RETURN, kMainEnter);
    // Plain Enter is the new-line key here, so it leaves the text unexecuted and moves to the edit
    // area. The same text is then run with Ctrl held, after the focus has been brought back.
    EXPECT_EQ(PlatGetWindowTextString(field), "TOP");
    EXPECT_EQ(PlatGetFocus(), TaskGetEditWnd(task));
    PlatSetFocus(field);
    PlatTestSetKeyDown(VK_CONTROL, true);
    Key(VK_RETURN, kMainEnter);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(CmdFieldTest, TabAndArrowsGoToTheEditArea)
{
    struct Case {
        uint32_t vk;
        bool shift;
        int row;
        int col;
    };
    // Tab and Down enter at the first row, Shift+Tab and Up at the last, as if the field lay
    // between the bottom and the top of the screen.
    const Case cases[] = {{VK_TAB, false, 1, 1}, {VK_TAB, true, SessGetScreenRows(sess), 1},
                          {VK_UP, false, SessGetScreenRows(sess), 10}, {VK_DOWN, false, 1, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vk);
        PlatSetFocus(field);
        PlatTestClearKeyState();
        PlatTestSetKeyDown(VK_SHIFT, c.shift);
        Key(c.vk);
        EXPECT_EQ(TaskGetCursorRow(task), c.row);
        EXPECT_EQ(TaskGetCursorCol(task), c.col);
        EXPECT_EQ(TaskGetFocusMode(task), 3);
        EXPECT_EQ(PlatGetFocus(), TaskGetEditWnd(task));
    }
}

TEST_F(CmdFieldTest, InsertIsRefusedInTheField)
{
    Key(VK_INSERT);
    EXPECT_TRUE(Shown("PROCPCMD5"));
}

TEST_F(CmdFieldTest, PageDownPostsDownWithTheFieldAsAmount)
{
    Spy(field);
    PlatSetWindowText(field, "5");
    Key(VK_NEXT);
    // The key has only posted its command so far. The amount in the field is used and cleared when
    // the command runs, so the field is checked after the queue.
    EXPECT_TRUE(SpiedOf(WM_COMMAND).empty());
    PlatProcessEvents();
    auto cmds = SpiedOf(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 42u);
    EXPECT_EQ(cmds[0].lParam, 0);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    PlatSetWindowProc(field, SpiedOriginal());
}

TEST_F(CmdFieldTest, TypedCharactersReachTheField)
{
    PlatSetWindowText(field, "");
    PlatSendMessage(field, WM_CHAR, 'f', 0);
    PlatSendMessage(field, WM_CHAR, '\t', 0); // swallowed
    EXPECT_EQ(PlatGetWindowTextString(field), "f");
}

// Ctrl+A with no command bound to it selects the field's text, as in any
// text field of the desktop; a bound Ctrl+A runs its command.
TEST_F(CmdFieldTest, UnboundCtrlASelectsTheFieldText)
{
    PlatSetWindowText(field, "change abc");
    VarStorePut(sess, "ZCTRL.A", "");
    PlatSendMessage(field, WM_CHAR, 1, 0);
    // The result packs the start into the low word and the end into the high word: 0 and 10, the
    // whole of "change abc".
    EXPECT_EQ(PlatSendMessage(field, EM_GETSEL, 0, 0), intptr_t(0 | (10 << 16)));
    EXPECT_FALSE(Shown("CTRLKEY5"));
    EXPECT_EQ(PlatGetWindowTextString(field), "change abc");
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "");
    VarStorePut(sess, "ZCTRL.A", "TOP");
    PlatSendMessage(field, WM_CHAR, 1, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(CmdFieldTest, ButtonsActOnThePress)
{
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "TOP");
    // The press alone is sent, with no release, and the command has already run when it returns.
    PlatSendMessage(TaskGetEnterBtn(task), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    PlatSendMessage(TaskGetEndBtn(task), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(SessGetTaskCount(sess), 1); // END is posted, not run at once
    PlatProcessEvents();
    EXPECT_EQ(SessGetTaskCount(sess), 0);
}

TEST_F(CmdFieldTest, AltKeyRunsItsMappingWithTheFieldText)
{
    // The mapping names a macro that does not exist, so the message XMAC10 proves that the mapping
    // was found and carried out. It is chosen by the key's position, scan code 0x10, and not by
    // the letter A that the layout gives it.
    VarStorePut(sess, "ZALT.Q", "NOSUCHMACRONAME");
    PlatSetWindowText(field, "abc");
    PlatTestSetKeyDown(VK_MENU, true);
    // The key that prints A on this layout sits where Q is on the US layout.
    PlatSendMessage(field, WM_SYSKEYDOWN, 'A', PlatMakeKeyData(0x10, false, true));
    EXPECT_TRUE(Shown("XMAC10"));
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

TEST_F(CmdFieldTest, FunctionKeysRunThePfKeyWithTheFieldText)
{
    VarStorePut(sess, "ZPF03.MAP", "NOSUCHMACRONAME");
    PlatSetWindowText(field, "abc");
    // VK_F1 + 2 is F3, which looks up ZPF03.MAP; the two-digit number is part of the variable's
    // name.
    Key(VK_F1 + 2);
    EXPECT_TRUE(Shown("XMAC10"));
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    // F10 comes as a system key and is handed back as a plain key-down.
    Spy(field);
    PlatSendMessage(field, WM_SYSKEYDOWN, VK_F10, PlatMakeKeyData(0x44, false));
    PlatProcessEvents();
    // The spy counts the plain key-down that the system key was turned into. Exactly one shows
    // that it was passed on once and not sent round again.
    EXPECT_EQ(SpiedOf(WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(Shown("PFKEY5"));
    PlatSetWindowProc(field, SpiedOriginal());
}
