// Edit-view identifiers: command texts, key functions, arrow-key rules, the popup menu and the client window.
#include "EditViewTestUtil.h"

#include "commands/Keymap.h"

// Sends edit-view command identifiers through WmCmdDispatch and checks what they do to the open
// task: its top line, command field, cursor, file and messages. SetUp opens a 60-line file, long
// enough for BOTTOM to move the top line, and keeps the task and its command field for the tests.
// Several tests go to the bottom first so that a later TOP leaves a visible trace. Others send
// messages to the edit or client window, or set held keys through the PlatTest calls before
// dispatching, because the arrow and PF key rules depend on that key state.
class WmCmdTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::string text;
        for (int i = 1; i <= 60; i++)
            text += "word" + std::to_string(i) + " more text\n";
        task = Open("w.txt", text);
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a null
        // task.
        ASSERT_NE(task, nullptr);
        field = TaskGetCmdWnd(task);
    }
    TaskRec *task = nullptr;
    HWND field = nullptr;
};

TEST_F(WmCmdTest, NothingWithoutACurrentTask)
{
    SessionRec *other = sess;
    EXPECT_EQ(WmCmdDispatch(nullptr, ID_TOP, 0), 0);
    EXPECT_EQ(WmCmdDispatch(other, ID_REFRESH, 0), 0);
}

TEST_F(WmCmdTest, TopAndBottomRunAsCommands)
{
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    // Without this check the one after TOP would also pass if BOTTOM had done nothing.
    EXPECT_NE(TaskGetTopLine(task), TaskGetFirstLine(task));
    WmCmdDispatch(sess, ID_TOP, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(WmCmdTest, PageDownTakesTheFieldAsAmountOnlyForAPage)
{
    PlatSetWindowText(field, "5");
    // The last argument decides: 1 leaves the 5 in the field, 0 takes it as the amount and empties
    // the field.
    WmCmdDispatch(sess, ID_PAGEDOWN, 1);
    EXPECT_EQ(PlatGetWindowTextString(field), "5");
    WmCmdDispatch(sess, ID_PAGEDOWN, 0);
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

TEST_F(WmCmdTest, ExecuteIdentifierRunsTheFieldAndRemembersIt)
{
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSetWindowText(field, "TOP");
    WmCmdDispatch(sess, ID_EXECUTE, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "TOP");
}

TEST_F(WmCmdTest, CancelTypedEndsTheTaskWithoutKeepingTheChange)
{
    // Path and contents are read now because the task is gone once CANCEL has run.
    std::string path = TaskGetPath(task);
    std::string before = ReadFile(path);
    CursorTo(task, 2, 1);
    PlatSendMessage(TaskGetEditWnd(task), WM_CHAR, 'Q', 0);
    WmCmdDispatch(sess, ID_RUNTEXT, (intptr_t) "CANCEL");
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(WmCmdTest, TypedCommandGetsEnterProcessingFirst)
{
    // A pending D runs before the typed command.
    CursorTo(task, 3, 1);
    // Column 1 as set here lies outside the text, so the D counts as a line command; the column
    // given to CursorTo counts within the text.
    TaskSetCursorCol(task, 1);
    PlatSendMessage(TaskGetEditWnd(task), WM_CHAR, 'D', 0);
    WmCmdDispatch(sess, ID_RUNTEXT, (intptr_t) "TOP");
    EXPECT_FALSE(TaskHasLineCmds(task));
    EXPECT_EQ(LineText(task, 3), "word3 more text");
}

TEST_F(WmCmdTest, ShiftRightWithAPendingLineCommandIsRefused)
{
    TaskSetCursorRow(task, 3);
    TaskSetCursorCol(task, 1);
    PlatSendMessage(TaskGetEditWnd(task), WM_CHAR, 'D', 0);
    CursorTo(task, 4, 3);
    // Saved to show that the refusal also leaves the cursor where it was.
    int32_t col = TaskGetCursorCol(task);
    PlatTestSetKeyDown(VK_SHIFT, true);
    WmCmdDispatch(sess, ID_CURSOR_RIGHT, 0);
    EXPECT_TRUE(Shown("WMCMD5"));
    EXPECT_EQ(TaskGetCursorCol(task), col);
}

struct ArrowCase {
    char mode;
    bool shift;
    uint32_t id;
    const char *message; // null: no message
};

TEST_F(WmCmdTest, CtrlArrowsByArrowKeyMode)
{
    const ArrowCase cases[] = {
        {'L', false, ID_CURSOR_LEFT, "CTRL+LeftArrow has no meaning in ArrowKeyMode=LYM."},
        {'L', false, ID_CURSOR_UP, "CTRL+UpArrow has no meaning in ArrowKeyMode=LYM."},
        {'W', true, ID_CURSOR_DOWN, "CTRL+Shift+DownArrow has no meaning in ArrowKeyMode=WINDOWS."},
        {'W', false, ID_CURSOR_LEFT, nullptr},
    };
    for (const ArrowCase &c : cases) {
        SCOPED_TRACE(c.id);
        // Messages and held keys outlast a dispatch, so each case starts by clearing both.
        ClearMessages();
        SessSetArrowKeyMode(sess, c.mode);
        PlatTestClearKeyState();
        PlatTestSetKeyDown(VK_CONTROL, true);
        PlatTestSetKeyDown(VK_SHIFT, c.shift);
        WmCmdDispatch(sess, c.id, 0);
        auto msgs = Messages();
        if (c.message) {
            ASSERT_FALSE(msgs.empty());
            EXPECT_EQ(msgs.back().id, "WMCMD15");
            EXPECT_EQ(msgs.back().text, c.message);
        } else {
            EXPECT_TRUE(msgs.empty());
        }
    }
}

TEST_F(WmCmdTest, CtrlLeftInWindowsModeMovesAWordLeft)
{
    SessSetArrowKeyMode(sess, 'W');
    CursorTo(task, 2, 9); // in "more"
    PlatTestSetKeyDown(VK_CONTROL, true);
    WmCmdDispatch(sess, ID_CURSOR_LEFT, 0);
    // In "word2 more text" column 9 is the r of "more": the first move reaches its m at 7, the
    // second the w at 1.
    EXPECT_EQ(TaskGetCursorDataCol(task), 7);
    WmCmdDispatch(sess, ID_CURSOR_LEFT, 0);
    EXPECT_EQ(TaskGetCursorDataCol(task), 1);
}

TEST_F(WmCmdTest, PopupItemsSkipEmptyEntries)
{
    // The gap between the commas gets no number, so BOTTOM is item 1 and TOP item 2. Were it
    // counted, the second item would be blank and the view would stay at the bottom.
    VarStorePut(sess, "ZEDIT.POPUP", "BOTTOM,,TOP");
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    WmCmdDispatch(sess, ID_POPUP_FIRST + 1, 0); // item 2: TOP
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    WmCmdDispatch(sess, ID_POPUP_FIRST + 5, 0); // no such item: nothing
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(WmCmdTest, DoubleClickIdentifierRunsTheMacro)
{
    WmCmdDispatch(sess, ID_DBLCLICK, 0);
    EXPECT_TRUE(Shown("XMAC10"));
}

TEST_F(WmCmdTest, ClientWindowRoutesKeysCommandsAndClose)
{
    HWND client = TaskGetClientWnd(task);
    EXPECT_EQ(PlatSendMessage(client, WM_KEYDOWN, 'A', 0), 0);
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSendMessage(client, WM_COMMAND, ID_TOP, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(PlatSendMessage(client, WM_CLOSE, 0, 0), 0);
    // Default handling of WM_CLOSE would destroy the window; the client answers 0 and stays.
    EXPECT_TRUE(PlatIsWindow(client));
    PlatSendMessage(client, WM_CHAR, 7, 0); // Ctrl+G without a mapping
    EXPECT_TRUE(Shown("CTRLKEY5"));
}

TEST_F(WmCmdTest, PfKeyOnTheClientRunsItsCommandWithTheFieldText)
{
    VarStorePut(sess, "ZPF03.MAP", "TOP");
    WmCmdDispatch(sess, ID_BOTTOM, 0);
    PlatSendMessage(TaskGetClientWnd(task), WM_KEYDOWN, VK_F1 + 2, 0);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    PlatSendMessage(TaskGetClientWnd(task), WM_KEYDOWN, VK_F1 + 4, 0);
    EXPECT_TRUE(Shown("PFKEY5"));
}

TEST_F(WmCmdTest, PfNumbersByTheModifiersHeld)
{
    struct Case {
        bool shift, ctrl, alt;
        uint32_t vk;
        int pf;
    };
    // The modifiers add a multiple of 12 to the key's own number: Shift+Ctrl+F3 gives 12 + 3 = 15,
    // Ctrl+Alt+F3 gives 24 + 3 = 27, Alt+F12 gives 36 + 12 = 48. A key that is no function key
    // gives 0.
    const Case cases[] = {{false, false, false, VK_F1 + 2, 3}, {true, true, false, VK_F1 + 2, 15},
                          {false, true, true, VK_F1 + 2, 27},  {false, false, true, VK_F12, 48},
                          {false, false, false, 'A', 0}};
    for (const Case &c : cases) {
        PlatTestClearKeyState();
        PlatTestSetKeyDown(VK_SHIFT, c.shift);
        PlatTestSetKeyDown(VK_CONTROL, c.ctrl);
        PlatTestSetKeyDown(VK_MENU, c.alt);
        EXPECT_EQ(PfKeyFromVk(c.vk), c.pf) << c.vk;
    }
}
