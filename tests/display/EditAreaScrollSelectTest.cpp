// Real keys, wheel, scroll-bar and mouse messages through the edit area: the frame's top line, the caret, the selection and the clipboard.
#include "EditViewTestUtil.h"

#include <filesystem>

#include "commands/Epcmd.h"
#include "commands/Select.h"
#include "core/Frame.h"
#include "files/FileProf.h"
#include "platform/PlatClip.h"

namespace {

// Sends key, wheel, scroll-bar and mouse messages to the edit window of a 200-line file and checks
// the frame's top line, cursor, caret, scroll bars, selection and clipboard. Messages that post a
// command take effect once PlatProcessEvents runs the queue, while the mouse tests read the
// selection straight after the last message. The helpers turn rows and data columns into pixels in
// the middle of a cell, so a test can name the text it points at. Selections are then checked
// through COPY, CUT or DELETE, which act on whatever the mouse or keys left selected.
class EditAreaScrollSelectTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::string text;
        for (int i = 1; i <= 200; i++)
            text += "line " + std::to_string(i) + " of the file\n";
        task = Open("long.txt", text);
        ASSERT_NE(task, nullptr);
        edit = TaskGetEditWnd(task);
        rows = TaskFrameRows(task);
        ASSERT_GT(rows, 5);
        PlatSetFocus(edit);
        PlatProcessEvents();
        CursorTo(task, 3, 1);
    }
    // 0 means the Top of Data line is on the first row; after scrolling down by n lines the result
    // is n.
    int Top() { return LineGetRecNum(TaskGetTopLine(task)); }
    void Key(uint32_t vk) { PlatSendMessage(edit, WM_KEYDOWN, vk, PlatMakeKeyData(PlatScanCodeOfVk(vk), false)); }
    // The delta travels in the high word of wParam. Going through int16_t and uint16_t keeps a
    // negative delta to 16 bits: -360 becomes 0xFE98 and does not spread sign bits over the rest
    // of the word. One notch is 120, and a negative delta scrolls down.
    void Wheel(int delta) { PlatSendMessage(edit, WM_MOUSEWHEEL, (uintptr_t)(uint16_t)(int16_t)delta << 16, 0); }
    // Cells are 8 pixels wide and the prefix area comes first, so with a prefix of 8 cells data
    // column 2 gives (8 + 2 - 1) * 8 + 4 = 76, the middle of its cell.
    int X(int dataCol) { return (TaskGetLcmdCols(task) + dataCol - 1) * 8 + 4; }
    int Y(int row) { return (row - 1) * 16 + 8; }
    std::string Clip()
    {
        std::string s;
        return PlatClipboardGetBytes(&s) ? s : "<none>";
    }
    TaskRec *task = nullptr;
    HWND edit = nullptr;
    int rows = 0;
};

TEST_F(EditAreaScrollSelectTest, PageDownAndUpKeysScrollAPageAndSendTheCursorToTheField)
{
    Key(VK_NEXT);
    PlatProcessEvents();
    EXPECT_EQ(Top(), rows); // a page of rows below the Top of Data
    EXPECT_EQ(TaskGetCursorRow(task), 0);
    EXPECT_EQ(PlatGetFocus(), TaskGetCmdWnd(task));
    int v = PlatGetScrollPos(TaskGetVScrollWnd(task));
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 100);
    // Page Down left the focus in the command field, so it goes back to the edit area before the
    // next key.
    PlatSetFocus(edit);
    Key(VK_PRIOR);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(PlatGetScrollPos(TaskGetVScrollWnd(task)), 0);
}

TEST_F(EditAreaScrollSelectTest, TheWheelScrollsOneLinePerNotchAndKeepsTheCaretOnItsLine)
{
    // Row 6 minus three notches down is row 3, and two notches back up make it row 5. The line
    // pointer is compared too, because a matching row number alone would not show that the cursor
    // stayed on its text.
    CursorTo(task, 6, 2);
    LineRec *cursorLine = TaskGetCursorLine(task);
    Wheel(-360);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 3);
    EXPECT_EQ(TaskGetCursorRow(task), 3);
    EXPECT_EQ(TaskGetCursorLine(task), cursorLine);
    EXPECT_EQ(PlatGetCaretInfo().y, (3 - 1) * 16 + 1);
    Wheel(240);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(TaskGetCursorRow(task), 5);
    EXPECT_EQ(TaskGetCursorLine(task), cursorLine);
    EXPECT_EQ(PlatGetCaretInfo().y, (5 - 1) * 16 + 1);
}

TEST_F(EditAreaScrollSelectTest, ScrollBarLinesPagesAndThumb)
{
    PlatSendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 1);
    PlatSendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 1 + rows);
    // The thumb position is a percentage of the file: 100 is the end and 0 brings the Top of Data
    // line back to the first row.
    PlatScrollAction(TaskGetVScrollWnd(task), SB_THUMBTRACK, 100);
    PlatProcessEvents();
    EXPECT_EQ(PlatGetScrollPos(TaskGetVScrollWnd(task)), 100);
    PlatScrollAction(TaskGetVScrollWnd(task), SB_THUMBTRACK, 0);
    PlatProcessEvents();
    EXPECT_EQ(Top(), 0);
    TaskGetProfile(task)->MaxRecLen = 200;
    PlatSendMessage(edit, WM_HSCROLL, SB_LINERIGHT, 0);
    PlatProcessEvents();
    // The left column counts the columns scrolled out of sight, so 0 is the unscrolled view and
    // one step right makes it 1.
    EXPECT_EQ(TaskGetLeftCol(task), 1);
    PlatSendMessage(edit, WM_HSCROLL, SB_LINELEFT, 0);
    PlatProcessEvents();
    EXPECT_EQ(TaskGetLeftCol(task), 0);
}

// The thumb shows the share of the file on screen: a screenful of a 200-line
// file is a small thumb, a file that fits on the screen fills the bar.
TEST_F(EditAreaScrollSelectTest, TheThumbIsSizedByTheShareOfLinesShown)
{
    PlatSendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    PlatProcessEvents();
    int32_t total = 0;
    TaskShownLineNumber(task, nullptr, &total);
    // Thumb sizes are in thousandths of the bar: 40 rows of 200 lines would give 200. The margin
    // of 10 allows for one percent of rounding.
    int want = rows * 1000 / total;
    EXPECT_NEAR(PlatGetScrollThumb(TaskGetVScrollWnd(task)), want, 10) << rows << " of " << total;
    TaskRec *small = Open("short.txt", "a\nb\n");
    ASSERT_NE(small, nullptr);
    PlatSendMessage(TaskGetEditWnd(small), WM_VSCROLL, SB_LINEDOWN, 0);
    PlatProcessEvents();
    EXPECT_GE(PlatGetScrollThumb(TaskGetVScrollWnd(small)), 990);
}

TEST_F(EditAreaScrollSelectTest, DoubleClickSelectsTheWordAndCopyPutsItOnTheClipboard)
{
    PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(X(2), Y(3)));
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(X(2), Y(3)));
    PlatSendMessage(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, PlatMakeLParam(X(2), Y(3)));
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetSelMode(task), SELECT_STREAM);
    EXPECT_EQ(LineGetSelStart(TaskGetRowLine(task, 3)), 1);
    // The selection end is exclusive and the blank after a word belongs to it: start 1 and end 6
    // cover columns 1 to 5, "line ".
    EXPECT_EQ(LineGetSelEnd(TaskGetRowLine(task, 3)), 6);
    EXPECT_EQ(TaskGetCursorDataCol(task), 6);
    EXPECT_EQ(PlatGetCaretInfo().x, (TaskGetCursorCol(task) - 1) * 8 + 1);
    EpcmdDispatch(sess, "COPY");
    EXPECT_EQ(Clip(), "line ");
    EXPECT_FALSE(TaskHasSelection(task)); // COPY clears the selection afterwards
    // A plain click clears a selection.
    PlatSendMessage(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, PlatMakeLParam(X(2), Y(3)));
    ASSERT_TRUE(TaskHasSelection(task));
    // This press is on another row, and it must drop the selection without starting a new one when
    // the button comes up on the same cell.
    PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(X(2), Y(4)));
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(X(2), Y(4)));
    EXPECT_FALSE(TaskHasSelection(task));
}

// With the double-click macro on (the shipped setting), the shipped DBLCLICK
// macro does what the double click does without it: the word is selected.
TEST_F(EditAreaScrollSelectTest, TheShippedDoubleClickMacroSelectsTheWord)
{
    // The macro is looked up relative to the running test program, two directories up, and copied
    // into the test's own installation directory. With the error code passed in, a link that can't
    // be read yields an empty path instead of an exception.
    std::error_code ec;
    std::string shipped = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path().string();
    WriteFile(instDir + "/Macros/DBLCLICK.C", ReadFile(shipped + "/Macros/DBLCLICK.C"));
    VarStorePut(sess, "ZDBLCLICKMACRO", "TRUE");
    PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(X(7), Y(3)));
    PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(X(7), Y(3)));
    PlatSendMessage(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, PlatMakeLParam(X(7), Y(3)));
    PlatProcessEvents();
    // A macro that fails reports itself through a message, so each one shown is turned into a
    // failure that names the cause.
    for (const ShownMsg &m : Messages())
        ADD_FAILURE() << m.id << " " << m.text;
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(LineGetSelStart(TaskGetRowLine(task, 3)), 6);
    EXPECT_EQ(LineGetSelEnd(TaskGetRowLine(task, 3)), 8);
}

TEST_F(EditAreaScrollSelectTest, CopiedTextPastesBackThroughTheClipboard)
{
    EpcmdDispatch(sess, "SELECT WHOLELINE 1 1 2 1");
    EpcmdDispatch(sess, "COPY");
    // Whole lines are copied with a line end after each, the last one included; that is what makes
    // the paste below insert lines instead of text within a line.
    EXPECT_EQ(Clip(), "line 1 of the file\r\nline 2 of the file\r\n");
    CursorTo(task, 5, 1);
    EpcmdDispatch(sess, "PASTE");
    EXPECT_EQ(LineText(task, 5), "line 1 of the file");
    EXPECT_EQ(LineText(task, 6), "line 2 of the file");
    EXPECT_EQ(LineText(task, 7), "line 4 of the file");
    // The cursor ends on the line after the pasted ones.
    EXPECT_EQ(TaskGetCursorRow(task), 7);
}

} // namespace

namespace {

// Dragging with the left button held selects as it goes: a stream, a block with Ctrl, whole lines from the prefix area.
class EditAreaDragSelectTest : public EditAreaScrollSelectTest {
protected:
    void Press(int x, int y) { PlatSendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(x, y)); }
    void Drag(int x, int y) { PlatSendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, PlatMakeLParam(x, y)); }
    void Release(int x, int y) { PlatSendMessage(edit, WM_LBUTTONUP, 0, PlatMakeLParam(x, y)); }
};

TEST_F(EditAreaDragSelectTest, DragRightAcrossThreeCellsSelectsThem)
{
    Press(X(5), Y(3));
    Drag(X(8), Y(3));
    Release(X(8), Y(3));
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetSelMode(task), SELECT_STREAM);
    EpcmdDispatch(sess, "COPY");
    EXPECT_EQ(Clip(), " 2 "); // "line 2 of the file", columns 5 to 7
}

TEST_F(EditAreaDragSelectTest, CtrlDragSelectsABlockAndCutTakesIt)
{
    // Ctrl has to be down at the press and during the move for a block. It is let go before the
    // button, which must not turn the block back into a stream.
    PlatTestSetKeyDown(VK_CONTROL, true);
    Press(X(1), Y(3));
    Drag(X(5), Y(5));
    PlatTestSetKeyDown(VK_CONTROL, false);
    Release(X(5), Y(5));
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetSelMode(task), SELECT_BLOCK);
    EpcmdDispatch(sess, "CUT");
    // The cell where the drag ends is outside the block in both directions: columns 1 to 4 of rows
    // 3 and 4 are taken, and row 5 stays whole.
    EXPECT_EQ(Clip(), "line\r\nline\r\n");
    EXPECT_EQ(LineText(task, 3), " 2 of the file");
    EXPECT_EQ(LineText(task, 4), " 3 of the file");
    EXPECT_EQ(LineText(task, 5), "line 4 of the file");
}

TEST_F(EditAreaDragSelectTest, DragFromThePrefixAreaSelectsWholeLines)
{
    // Pixel 4 lies in the first cell of the prefix area. As with a block, the row where the drag
    // ends is left out, so rows 3 and 4 are selected.
    Press(4, Y(3));
    Drag(4, Y(5));
    Release(4, Y(5));
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(TaskGetSelMode(task), SELECT_WHOLELINE);
    EpcmdDispatch(sess, "COPY");
    EXPECT_EQ(Clip(), "line 2 of the file\r\nline 3 of the file\r\n");
}

TEST_F(EditAreaDragSelectTest, ShiftedArrowKeysSelectAndDeleteRemovesTheSelection)
{
    CursorTo(task, 3, 5);
    PlatTestSetKeyDown(VK_SHIFT, true);
    for (int i = 0; i < 3; i++) {
        Key(VK_RIGHT);
        // The arrow key only posts its move, so the queue is run here while Shift is still down.
        PlatProcessEvents();
    }
    PlatTestSetKeyDown(VK_SHIFT, false);
    ASSERT_TRUE(TaskHasSelection(task));
    EpcmdDispatch(sess, "DELETE");
    // Three steps from column 5 cover " 2 ", and the text on both sides closes up.
    EXPECT_EQ(LineText(task, 3), "lineof the file");
    EXPECT_FALSE(TaskHasSelection(task));
}

} // namespace
