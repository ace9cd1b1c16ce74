// The edit area's procedure: keys become identifiers, characters edit, Enter styles, mouse, wheel and scroll bars.
#include "EditViewTestUtil.h"

#include "core/CmdHist.h"
#include "files/FileProf.h"

namespace {

// Drives the edit window of a small file message by message and checks what it posts, what it
// changes at once and what it leaves for the queue. Arrow, paging, wheel and scroll-bar step
// messages post WM_COMMAND identifiers, which the tests catch by replacing the window procedure
// with a spy; typing, thumb tracking and mouse presses act directly. Enter is resolved from the
// session's Enter settings together with the key data below, and then runs the command field's
// text or moves the cursor. A second fixture with a longer file covers dragging and the timer that
// scrolls while the mouse is held in the bottom band.
constexpr intptr_t kMainEnter = PlatMakeKeyData(0x1C, false);
// Both Enter keys arrive as VK_RETURN with the same scan code; the extended flag is what tells the
// keypad one apart.
constexpr intptr_t kPadEnter = PlatMakeKeyData(0x1C, true);
// VK_CONTROL stands for either Ctrl key, and again the extended flag marks the right one.
constexpr intptr_t kRightCtrl = PlatMakeKeyData(0x1D, true);

} // namespace

// Row 1 is the Top of Data line, so "alpha", "beta" and "gamma" are on rows 2, 3 and 4, and the
// cursor starts on the "a" of "alpha".
class EditAreaTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        task = Open("a.txt", "alpha\nbeta\ngamma\n");
        ASSERT_NE(task, nullptr);
        edit = TaskGetEditWnd(task);
        field = TaskGetCmdWnd(task);
        CursorTo(task, 2, 1);
    }
    // The message is sent, not queued, so the key handler has finished on return; commands it
    // posted still wait for PlatProcessEvents.
    intptr_t Key(uint32_t vk, intptr_t data = PlatMakeKeyData(0, false))
    {
        return PlatSendMessage(edit, WM_KEYDOWN, vk, data);
    }
    TaskRec *task = nullptr;
    HWND edit = nullptr;
    HWND field = nullptr;
};

// One key with at most one modifier, and the WM_COMMAND identifier it must post.
struct KeyCase {
    uint32_t vk;
    uint32_t modifier; // 0, VK_SHIFT or VK_CONTROL
    uint32_t id;
};

TEST_F(EditAreaTest, KeysPostTheirIdentifiers)
{
    const KeyCase cases[] = {
        {VK_BACK, 0, 210},   {VK_TAB, 0, 324},   {VK_TAB, VK_SHIFT, 212}, {VK_END, 0, 294},
        {VK_LEFT, 0, 278},   {VK_UP, 0, 282},    {VK_RIGHT, 0, 280},      {VK_DOWN, 0, 276},
        {VK_DELETE, 0, 292}, {VK_DELETE, VK_CONTROL, 248}, {VK_PRIOR, 0, 480}, {VK_NEXT, 0, 42},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.vk);
        // Drops the modifier of the case before, or the plain End after Shift+Tab would be tested
        // with Shift down.
        PlatTestClearKeyState();
        if (c.modifier)
            PlatTestSetKeyDown(c.modifier, true);
        Spy(edit);
        Spied().clear();
        Key(c.vk);
        EXPECT_TRUE(SpiedOf(WM_COMMAND).empty()); // posted, not yet run
        PlatProcessEvents();
        auto cmds = SpiedOf(WM_COMMAND);
        ASSERT_FALSE(cmds.empty());
        // The first command is the one compared, since running it may lead to further ones.
        EXPECT_EQ(cmds[0].wParam, c.id);
        EXPECT_EQ(cmds[0].lParam, 0);
        // The original procedure goes back before the next round, so that Spy does not end up
        // wrapping itself. The cursor is reset as well, because the posted commands really ran and
        // moved it or edited the text.
        PlatSetWindowProc(edit, SpiedOriginal());
        CursorTo(task, 2, 2);
    }
}

TEST_F(EditAreaTest, TypedCharactersOvertypeAndMoveTheCursor)
{
    PlatSendMessage(edit, WM_CHAR, 'X', 0);
    PlatSendMessage(edit, WM_CHAR, 'Y', 0);
    // Overtyping replaces "al" and leaves the cursor on column 3; in insert mode the Z then goes
    // in before "pha" and nothing is lost.
    EXPECT_EQ(LineText(task, 2), "XYpha");
    EXPECT_EQ(TaskGetCursorDataCol(task), 3);
    SessSetInsertMode(sess, 1);
    PlatSendMessage(edit, WM_CHAR, 'Z', 0);
    EXPECT_EQ(LineText(task, 2), "XYZpha");
    // Control characters other than Ctrl letters are ignored.
    PlatSendMessage(edit, WM_CHAR, 27, 0);
    EXPECT_EQ(LineText(task, 2), "XYZpha");
}

TEST_F(EditAreaTest, TypingInThePrefixAreaMakesALineCommand)
{
    TaskSetCursorRow(task, 3);
    TaskSetCursorCol(task, 1);
    PlatSendMessage(edit, WM_CHAR, 'D', 0);
    EXPECT_TRUE(TaskHasLineCmds(task));
    // Back to the first prefix column, so that the blank lands on the D and wipes it out; a prefix
    // area without text is no pending command.
    TaskSetCursorCol(task, 1);
    PlatSendMessage(edit, WM_CHAR, ' ', 0);
    EXPECT_FALSE(TaskHasLineCmds(task));
}

TEST_F(EditAreaTest, ArrowKeysMoveTheCursorThroughTheQueue)
{
    // Two moves are queued before either runs: down from row 2 to 3, then right from data column 1
    // to 2. Their order in the queue must be kept.
    Key(VK_DOWN);
    Key(VK_RIGHT);
    PlatProcessEvents();
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorDataCol(task), 2);
    PlatCaretInfo caret = PlatGetCaretInfo();
    // The caret is shared between windows, so its position says something about the edit area only
    // while that window owns it.
    if (caret.owner == edit) {
        EXPECT_EQ(caret.x, (TaskGetCursorCol(task) - 1) * 8 + 1);
        EXPECT_EQ(caret.y, 2 * 16 + 1);
    }
}

TEST_F(EditAreaTest, WindowsEnterOnAnEmptyFieldMovesToTheNextLine)
{
    Key(VK_RETURN, kMainEnter);
    PlatProcessEvents();
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    // This is a screen column, not a data column: the cursor lands on the first cell of the prefix
    // area.
    EXPECT_EQ(TaskGetCursorCol(task), 1);
}

TEST_F(EditAreaTest, WindowsEnterWithALineCommandProcessesIt)
{
    TaskSetCursorRow(task, 3);
    TaskSetCursorCol(task, 1);
    PlatSendMessage(edit, WM_CHAR, 'D', 0);
    // The pending line command takes precedence over moving to the next line. With "beta" gone,
    // "gamma" moves up to row 3.
    Key(VK_RETURN, kMainEnter);
    PlatProcessEvents();
    EXPECT_FALSE(TaskHasLineCmds(task));
    EXPECT_EQ(LineText(task, 3), "gamma"); // "beta" was deleted
}

// The names of the execute and new-line keys, the key actually pressed, and which of the two
// actions must follow. Both flags are false when the key belongs to neither action.
struct EnterCase {
    const char *exec;
    const char *newline;
    bool ctrl;
    intptr_t data;
    bool runs;    // the field's command runs
    bool newLine; // the cursor goes to the next line
};

TEST_F(EditAreaTest, EnterKeysByTheExecuteAndNewLineKeys)
{
    // Keypad Enter is not taken for "Enter" as the execute key (third case), yet it is for "Enter"
    // as the new-line key (last case). Where it is named as the execute key itself, it executes
    // and does not also start a new line (fourth case).
    const EnterCase cases[] = {
        {"Enter", "Ctrl+Enter", false, kMainEnter, true, false},
        {"Enter", "Ctrl+Enter", true, kMainEnter, false, true},
        {"Enter", "Ctrl+Enter", false, kPadEnter, false, false},
        {"NumKeypadEnter", "Enter", false, kPadEnter, true, false},
        {"NumKeypadEnter", "Enter", false, kMainEnter, false, true},
        {"Ctrl+Enter", "Enter", false, kPadEnter, false, true},
    };
    SessSetEnterStyle(sess, "3270");
    for (const EnterCase &c : cases) {
        SCOPED_TRACE(std::string(c.exec) + " / " + c.newline + (c.ctrl ? " ctrl" : "") + (c.data == kPadEnter ? " pad" : ""));
        SessSetEnter3270Key(sess, c.exec);
        SessSetEnterCrKey(sess, c.newline);
        PlatTestClearKeyState();
        PlatTestSetKeyDown(VK_CONTROL, c.ctrl);
        // Starting on row 2, column 3 means that row 3, column 1 can be told from a cursor that
        // did not move.
        CursorTo(task, 2, 3);
        PlatSetWindowText(field, "BOTTOM");
        Key(VK_RETURN, c.data);
        PlatProcessEvents();
        // A command that runs empties the field, so an empty field is the sign that it ran.
        EXPECT_EQ(PlatGetWindowTextString(field).empty(), c.runs);
        EXPECT_EQ(TaskGetCursorRow(task) == 3 && TaskGetCursorCol(task) == 1, c.newLine);
        // BOTTOM may have scrolled the view, and the next case counts its rows from the first line
        // again.
        TaskSetTopLine(task, TaskGetFirstLine(task));
    }
}

TEST_F(EditAreaTest, RightCtrlAloneExecutesButNotWithAnotherKey)
{
    SessSetEnterStyle(sess, "3270");
    SessSetEnter3270Key(sess, "RightCtrl");
    SessSetEnterCrKey(sess, "Enter");
    PlatSetWindowText(field, "BOTTOM");
    // Right Ctrl acts when it is released, and only if no other key came in between: the A makes
    // this a key combination, so the release must leave the field alone.
    Key(VK_CONTROL, kRightCtrl);
    Key('A');
    PlatSendMessage(edit, WM_KEYUP, VK_CONTROL, kRightCtrl);
    PlatProcessEvents();
    EXPECT_EQ(PlatGetWindowTextString(field), "BOTTOM");
    Key(VK_CONTROL, kRightCtrl);
    PlatSendMessage(edit, WM_KEYUP, VK_CONTROL, kRightCtrl);
    PlatProcessEvents();
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

TEST_F(EditAreaTest, AmpersandCommandStaysInTheFieldAndOutOfTheHistory)
{
    // A known older entry makes the check exact: entry 1 is the latest, and it must still be
    // "OLDER" after the command with the ampersand.
    CmdHistAdd(sess, "OLDER");
    PlatSetWindowText(field, "&BOTTOM");
    Key(VK_RETURN, kMainEnter);
    PlatProcessEvents();
    EXPECT_EQ(PlatGetWindowTextString(field), "&BOTTOM");
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "OLDER");
    PlatSetWindowText(field, "TOP");
    Key(VK_RETURN, kMainEnter);
    PlatProcessEvents();
    EXPECT_EQ(PlatGetWindowTextString(field), "");
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "TOP");
}

TEST_F(EditAreaTest, WheelTowardsTheUserPostsOneLineDownPerNotch)
{
    Spy(edit);
    PlatSendMessage(edit, WM_MOUSEWHEEL, (uintptr_t)(uint16_t)(int16_t)-360 << 16, 0);
    // 100 is less than the 120 of one notch and posts nothing, so the three commands counted below
    // all come from the -360.
    PlatSendMessage(edit, WM_MOUSEWHEEL, (uintptr_t)(uint16_t)(int16_t)100 << 16, 0);
    PlatProcessEvents();
    auto cmds = SpiedOf(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 3u);
    for (const SpiedMsg &m : cmds) {
        EXPECT_EQ(m.wParam, 42u);
        // Identifier 42 is also what Page Down posts, there with parameter 0 for a page; 1 asks
        // for a single line.
        EXPECT_EQ(m.lParam, 1);
    }
    PlatSetWindowProc(edit, SpiedOriginal());
}

TEST_F(EditAreaTest, ScrollBarLinesAndPagesPostScrollIdentifiers)
{
    // A scroll-bar code and what it must post: parameter 1 for a line or column step, 0 for a
    // page.
    struct Case {
        uint32_t msg;
        uintptr_t code;
        uint32_t id;
        intptr_t param;
    };
    const Case cases[] = {{WM_HSCROLL, SB_LINELEFT, 326, 1},  {WM_HSCROLL, SB_PAGERIGHT, 386, 0},
                          {WM_VSCROLL, SB_LINEDOWN, 42, 1},   {WM_VSCROLL, SB_PAGEUP, 480, 0}};
    for (const Case &c : cases) {
        Spy(edit);
        Spied().clear();
        PlatSendMessage(edit, c.msg, c.code, 0);
        PlatProcessEvents();
        auto cmds = SpiedOf(WM_COMMAND);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].wParam, c.id);
        EXPECT_EQ(cmds[0].lParam, c.param);
        PlatSetWindowProc(edit, SpiedOriginal());
    }
}

TEST_F(EditAreaTest, HorizontalThumbAtHalfOfEightyColumns)
{
    TaskGetProfile(task)->MaxRecLen = 80;
    // The thumb position sits in the high word and the code in the low word. Halfway through 80
    // columns, 39 are scrolled away and column 40 is the first one shown. No queue is run, since
    // tracking scrolls at once.
    PlatSendMessage(edit, WM_HSCROLL, SB_THUMBTRACK | (50u << 16), 0);
    EXPECT_EQ(TaskGetLeftCol(task), 39);
    EXPECT_EQ(TaskGetFocusMode(task), 3);
}

TEST_F(EditAreaTest, ThumbFromAPersonReachesTheEditArea)
{
    TaskGetProfile(task)->MaxRecLen = 80;
    // Here the action starts at the scroll-bar window, which has to pass it on to the edit area
    // with its position intact.
    PlatScrollAction(TaskGetHScrollWnd(task), SB_THUMBTRACK, 50);
    EXPECT_EQ(TaskGetLeftCol(task), 39);
}

TEST_F(EditAreaTest, ClickMovesTheCursorToTheCell)
{
    int x = (TaskGetLcmdCols(task) + 3 - 1) * 8 + 4;
    // Rows are 16 pixels high, so row 3 covers 32 to 47 and 40 is its middle.
    int y = (3 - 1) * 16 + 8;
    PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(x, y));
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorDataCol(task), 3);
    EXPECT_EQ(TaskIsLeftButtonHeld(task), 1);
    EXPECT_EQ(PlatGetPointer(edit), PLAT_POINTER_IBEAM);
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(x, y));
    EXPECT_EQ(TaskIsLeftButtonHeld(task), 0);
    EXPECT_EQ(PlatGetPointer(edit), PLAT_POINTER_ARROW);
}

TEST_F(EditAreaTest, DragWithPendingLineCommandsWarnsOncePerRun)
{
    TaskSetCursorRow(task, 3);
    TaskSetCursorCol(task, 1);
    PlatSendMessage(edit, WM_CHAR, 'D', 0);
    PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(100, 20));
    // The first move of the drag brings the warning, and the second belongs to the same drag and
    // must stay silent.
    PlatSendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, PlatMakeLParam(120, 20));
    PlatSendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, PlatMakeLParam(130, 20));
    int shown = 0;
    for (const ShownMsg &m : Messages())
        shown += m.id == "PROCEDIT5";
    EXPECT_EQ(shown, 1);
}

TEST_F(EditAreaTest, InsertKeyTogglesTheModeAndTheCaretWidth)
{
    VarStorePut(sess, "ZCURSORWIDTH.INSERT", "Narrow");
    VarStorePut(sess, "ZCURSORWIDTH.OVERTYPE", "Full");
    SessSetInsertMode(sess, 0);
    // Insert works at once, without the queue, and changes the session's mode, the variable
    // ZINSERT and the caret together. "Narrow" gives 2 pixels and "Full" the 8 of a whole cell.
    Key(VK_INSERT);
    EXPECT_TRUE(SessIsInsertMode(sess));
    EXPECT_STREQ(VarStoreGet(sess, "ZINSERT"), "TRUE");
    EXPECT_EQ(PlatGetCaretInfo().width, 2);
    EXPECT_EQ(PlatGetCaretInfo().height, 14);
    Key(VK_INSERT);
    EXPECT_STREQ(VarStoreGet(sess, "ZINSERT"), "FALSE");
    EXPECT_EQ(PlatGetCaretInfo().width, 8);
}

TEST_F(EditAreaTest, HomeRemembersTheCommandCursorAndGoesToTheField)
{
    PlatSetFocus(edit);
    CursorTo(task, 3, 4);
    Key(VK_HOME);
    // Row 3 shows record 2, because the Top of Data line takes the first row. The record number is
    // kept, not the row, so the place still holds after scrolling.
    EXPECT_EQ(TaskGetHomeRecNum(task), 2);
    EXPECT_EQ(TaskGetHomeDataCol(task), 4);
    EXPECT_EQ(PlatGetFocus(), field);
    EXPECT_EQ(TaskGetCursorRow(task), 0);
}

TEST_F(EditAreaTest, CtrlLetterRunsItsMappedCommand)
{
    VarStorePut(sess, "ZCTRL.B", "BOTTOM");
    CursorTo(task, 2, 1);
    // Ctrl with a letter arrives as the letter's place in the alphabet: 2 is B, which is mapped,
    // and 5 is E, which is not and brings the message.
    PlatSendMessage(edit, WM_CHAR, 2, 0);
    EXPECT_FALSE(Shown("CTRLKEY5"));
    PlatSendMessage(edit, WM_CHAR, 5, 0);
    EXPECT_TRUE(Shown("CTRLKEY5"));
}

TEST_F(EditAreaTest, RightButtonOpensThePopupMenuAtThePoint)
{
    VarStorePut(sess, "ZEDIT.POPUP", "FIND,CHANGE");
    // Builds the menu from the variable, so the variable has to be set first.
    EditPopupMenuBuild(sess);
    PlatSendMessage(edit, WM_RBUTTONDOWN, MK_RBUTTON, PlatMakeLParam(90, 40));
    PlatPopupRequest req = PlatLastPopupRequest();
    EXPECT_EQ(req.owner, edit);
    EXPECT_EQ(req.x, 90);
    EXPECT_EQ(req.y, 40);
    // A y of 40 is in row 3: the right button moves the cursor as well as opening the menu.
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    PlatMenuDestroy(SessGetPopupMenu(sess));
    // The session must not keep a pointer to the menu just destroyed.
    SessSetPopupMenu(sess, nullptr);
}

TEST_F(EditAreaTest, TypingIntoAnEbcdicFileStoresEbcdicBytes)
{
    TaskGetProfile(task)->CharsetFile = 2;
    TaskGetProfile(task)->CharsetDisplay = 0;
    PlatSendMessage(edit, WM_CHAR, 'A', 0);
    // The cast matters: where char is signed, 0xC1 would be negative and never equal the expected
    // value. 0xC1 is the letter A in EBCDIC.
    EXPECT_EQ((unsigned char)LineText(task, 2)[0], 0xC1);
}

TEST_F(EditAreaTest, RealKeysEditAndSaveTheFile)
{
    PlatSetFocus(edit);
    CursorTo(task, 2, 1);
    PlatTestQueueKey(edit, 'H');
    PlatTestQueueKey(edit, 'I');
    PlatTestQueueKey(edit, VK_DOWN);
    PlatTestQueueKey(edit, 'Z');
    PlatProcessEvents();
    EXPECT_EQ(LineText(task, 2), "HIpha");
    EXPECT_EQ(LineText(task, 3), "beZa");
    PlatSetFocus(field);
    PlatSetWindowText(field, "SAVE");
    PlatTestQueueKey(field, VK_RETURN);
    PlatProcessEvents();
    EXPECT_EQ(ReadFile(TaskGetPath(task)), "HIpha\nbeZa\ngamma\n");
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

// A file longer than the screen, so that a drag can go on past the last row. The cursor starts on
// data column 5 of row 2, where the presses at y = 24 also land.
class EditAreaDragTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::string text;
        for (int i = 1; i <= 100; i++)
            text += "line " + std::to_string(i) + " of the file\n";
        task = Open("long.txt", text);
        ASSERT_NE(task, nullptr);
        edit = TaskGetEditWnd(task);
        CursorTo(task, 2, 5);
    }
    int X(int dataCol) { return (TaskGetLcmdCols(task) + dataCol - 1) * 8 + 4; }
    // Two pixels above the lower edge of the last row; with 25 rows that is 398, inside row 25.
    int BottomBandY() { return SessGetScreenRows(sess) * 16 - 2; }
    void Press(int x, int y) { PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(x, y)); }
    void Drag(int x, int y) { PlatSendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, PlatMakeLParam(x, y)); }
    TaskRec *task = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditAreaDragTest, DraggingRightWalksTheCursorAcrossTheCells)
{
    Press(X(5), 24);
    Drag(X(7), 24);
    EXPECT_EQ(TaskGetCursorDataCol(task), 7);
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    // A y of 56 is in row 4, so this second move carries the cursor down two rows in one message.
    Drag(X(7), 3 * 16 + 8);
    EXPECT_EQ(TaskGetCursorRow(task), 4);
}

TEST_F(EditAreaDragTest, TheBottomBandScrollsOneStepPerTimerTick)
{
    Press(X(5), 24);
    int rows = SessGetScreenRows(sess);
    ASSERT_GT(rows, 3);
    Drag(X(5), BottomBandY());
    // The move walks to the band once and returns; further steps wait for the timer.
    int32_t afterMove = TaskGetCursorRow(task);
    int firstTop = LineGetRecNum(TaskGetRowLine(task, 1));
    PlatSendMessage(edit, WM_TIMER, 1, 0);
    // A step either moves the cursor down a row or scrolls the text under it. Adding both
    // differences counts one step whichever way it was made.
    int stepped = LineGetRecNum(TaskGetRowLine(task, 1)) - firstTop + TaskGetCursorRow(task) - afterMove;
    EXPECT_EQ(stepped, 1);
    // A release stops the scrolling at once: a late tick does nothing.
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(X(5), BottomBandY()));
    int32_t row = TaskGetCursorRow(task);
    // The line is kept along with the row, because scrolling could leave the cursor on the same
    // row with other text under it.
    LineRec *line = TaskGetRowLine(task, row);
    PlatSendMessage(edit, WM_TIMER, 1, 0);
    EXPECT_EQ(TaskGetCursorRow(task), row);
    EXPECT_EQ(TaskGetRowLine(task, row), line);
}

TEST_F(EditAreaDragTest, HeldInTheBandTheTimerScrollsToTheBottomOfData)
{
    // Speed 9 means no pause between ticks, which keeps the long scroll short.
    VarStorePut(sess, "ZSCROLLSPEED", "9");
    Press(X(5), 24);
    Drag(X(5), BottomBandY());
    // The limit of 2000 rounds stops the test from hanging if the scrolling stalls; the check
    // after the loop then fails.
    for (int i = 0; i < 2000 && LineGetType(TaskGetRowLine(task, TaskGetCursorRow(task))) != LINE_BOF; i++)
        PlatProcessEvents();
    EXPECT_EQ(LineGetType(TaskGetRowLine(task, TaskGetCursorRow(task))), LINE_BOF);
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(X(5), BottomBandY()));
}

TEST_F(EditAreaDragTest, ScrollSpeedIsClampedToZeroToNine)
{
    // The pause is (9 - speed) * 10 milliseconds: speed 5 gives 40. 12 is cut to 9 and gives 0, -3
    // is raised to 0 and gives 90, and text that is no number counts as 5.
    struct Case {
        const char *speed;
        int pause;
    } cases[] = {{"", 40}, {"5", 40}, {"9", 0}, {"0", 90}, {"12", 0}, {"-3", 90}, {"fast", 40}};
    for (const Case &c : cases) {
        VarStorePut(sess, "ZSCROLLSPEED", c.speed);
        EXPECT_EQ(MouseDragPauseMs(sess), c.pause) << "ZSCROLLSPEED=" << c.speed;
    }
}
