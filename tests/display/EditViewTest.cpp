// The edit view: its shared windows, the grid, the layout, the toolbar, the popup menu and the status line.
#include "EditViewTestUtil.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/FileProf.h"

namespace {

// One row of the expected window set: the slot in EditWindowSet::wnd, the window class and the
// identifier that slot must have.
struct ChildCase {
    int index;
    const char *cls;
    intptr_t id;
};

// The slot index is the key here, not the identifier: TW_TOOLBAR and TW_CORNER both carry 1002, so
// a lookup by identifier alone could not tell them apart.
const ChildCase kChildren[] = {
    {TW_CLIENT, "LYMClient", 4095}, {TW_TOOLBAR, "LYMToolbarCtl", 1002}, {TW_CMDPANEL, "STATIC", 1007},
    {TW_CMDLABEL, "STATIC", 1008},  {TW_CMD, "EDIT", 1009},               {TW_RETRIEVE, "BUTTON", 1010},
    {TW_ENTER, "BUTTON", 1011},     {TW_END, "BUTTON", 1012},             {TW_FIELDBAR, "LYMFieldbar", 1005},
    {TW_EDIT, "LYMEdit", 1004},     {TW_HSCROLL, "SCROLLBAR", 1006},      {TW_VSCROLL, "SCROLLBAR", 1020},
    {TW_CORNER, "STATIC", 1002},    {TW_MSG, "STATIC", 1016},             {TW_STATUS, "STATIC", 1018},
};

} // namespace

// Builds the set with no task open, checks every slot against kChildren, then the parent links,
// and lastly opens a task to show that it uses the session's edit window instead of getting its
// own.
TEST_F(ViewTest, WindowSetIsCreatedOnceWithItsClassesAndIdentifiers)
{
    EditWindowSet *set = EditWindowSetCreate(sess);
    ASSERT_NE(set, nullptr);
    for (const ChildCase &c : kChildren) {
        SCOPED_TRACE(c.index);
        ASSERT_NE(set->wnd[c.index], nullptr);
        EXPECT_EQ(PlatGetClassName(set->wnd[c.index]), c.cls);
        EXPECT_EQ(PlatGetWindowId(set->wnd[c.index]), c.id);
    }
    EXPECT_EQ(PlatGetParent(set->wnd[TW_CLIENT]), main);
    EXPECT_EQ(PlatGetParent(set->wnd[TW_CMD]), set->wnd[TW_CMDPANEL]);
    EXPECT_EQ(PlatGetParent(set->wnd[TW_STATUS]), set->wnd[TW_EDIT]);
    EXPECT_EQ(PlatGetWindowTextString(set->wnd[TW_CMDLABEL]), "Command");
    EXPECT_EQ(PlatGetWindowTextString(set->wnd[TW_RETRIEVE]), "<--");
    // A second call must hand back the same set; a fresh one would leave two groups of windows for
    // one session.
    EXPECT_EQ(EditWindowSetCreate(sess), set);
    // The panel controls are subclassed; their own procedures are kept in the session.
    EXPECT_NE(SessGetCmdFieldProc(sess), nullptr);
    EXPECT_NE(SessGetEndBtnProc(sess), nullptr);
    TaskRec *task = Open("a.txt", "one\n");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TaskGetEditWnd(task), set->wnd[TW_EDIT]);
}

// By division alone 35 pixels at 8 per column give 4 columns and 34 pixels at 16 per row give 2
// rows, so the expected 9 and 3 can only come from the lower limits.
TEST_F(ViewTest, GridOfATinyWindowKeepsTheMinimum)
{
    EditWindowSetCreate(sess);
    // A client area of 60 x 110 leaves 35 x 34 pixels for text without the toolbar.
    VarStorePut(sess, "ZTOOLBAR", "FALSE");
    PlatMoveWindow(main, 0, 0, 60, 200);
    int w = 0, h = 0;
    PlatGetClientSize(main, &w, &h);
    // The move sets the outer size while the grid uses the client size. The first move measures
    // the frame as 200 - h, and this one adds that to the wanted 110: a client height of 180 would
    // mean a 20-pixel frame and an outer height of 130.
    PlatMoveWindow(main, 0, 0, 60, 200 + 110 - h);
    PlatGetClientSize(main, &w, &h);
    ASSERT_EQ(h, 110);
    WinComputeGrid(sess);
    EXPECT_EQ(SessGetScreenCols(sess), 9);
    EXPECT_EQ(SessGetScreenRows(sess), 3);
}

// Repeats the grid arithmetic with the real client size and scroll bar sizes. For a client area of
// 800 x 600 and 16-pixel bars it would be 775 / 8 = 96 columns and 496 / 16 = 31 rows, both
// rounded down.
TEST_F(ViewTest, GridComputedFromTheClientArea)
{
    EditWindowSetCreate(sess);
    int W = 0, H = 0;
    PlatGetClientSize(main, &W, &H);
    int vt = SessGetVScrollWidth(sess), ht = SessGetHScrollHeight(sess);
    WinComputeGrid(sess);
    EXPECT_EQ(SessGetScreenCols(sess), (W - 6 - vt - 3) / 8);
    // The 28 is the toolbar, 30 the command area and 22 the message line. The field bar's 20
    // pixels are not taken off here, although its height is set.
    EXPECT_EQ(SessGetScreenRows(sess), (H - 4 - 28 - 30 - ht - 22 - 4) / 16);
    EXPECT_EQ(SessGetFieldbarHeight(sess), 20);
    EXPECT_EQ(SessGetCmdAreaHeight(sess), 30);
    EXPECT_EQ(SessGetMsgLineHeight(sess), 22);
}

// With the row height equal to the pixels gained, the rounded-down quotient rises by exactly one
// whatever the remainder was: 496 / 28 is 17 and 524 / 28 is 18.
TEST_F(ViewTest, TurningTheToolbarOffGivesTwentyEightPixels)
{
    EditWindowSetCreate(sess);
    PlatMoveWindow(main, 0, 0, 800, 600);
    int W = 0, H = 0;
    PlatGetClientSize(main, &W, &H);
    // A height where the extra 28 pixels make exactly one more 28-pixel row.
    SessSetRowHeight(sess, 28);
    WinComputeGrid(sess);
    int with = SessGetScreenRows(sess);
    VarStorePut(sess, "ZTOOLBAR", "FALSE");
    WinComputeGrid(sess);
    EXPECT_EQ(SessGetScreenRows(sess), with + 1);
}

// The corner fills the square between the two bars, so switching off the horizontal one must
// shrink both that bar and the corner to zero width while the vertical bar keeps its width.
TEST_F(ViewTest, CornerBoxOnlyWithBothScrollBars)
{
    TaskRec *task = Open("a.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    WinLayoutAll(sess);
    int w = 0, h = 0;
    PlatGetClientSize(TaskGetCornerWnd(task), &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    VarStorePut(sess, "ZSCROLL.HORIZ.BAR", "FALSE");
    // The changed setting is checked only after a new layout, which is what resizes the windows.
    WinLayoutAll(sess);
    PlatGetClientSize(TaskGetCornerWnd(task), &w, &h);
    EXPECT_EQ(w, 0);
    PlatGetClientSize(TaskGetHScrollWnd(task), &w, &h);
    EXPECT_EQ(w, 0);
    PlatGetClientSize(TaskGetVScrollWnd(task), &w, &h);
    EXPECT_GT(w, 0);
}

// Checks positions against the client size. The edit area starts at 57, one pixel above the
// panel's lower edge at 58, so the two overlap by a pixel.
TEST_F(ViewTest, LayoutPlacesThePanelAndEditArea)
{
    TaskRec *task = Open("a.txt", "one\n");
    ASSERT_NE(task, nullptr);
    // Some text has to be in the field first, or the check for an empty field below would pass
    // even if the layout left it alone.
    PlatSetWindowText(TaskGetCmdWnd(task), "find x");
    WinLayoutAll(sess);
    int W = 0, H = 0;
    PlatGetClientSize(main, &W, &H);
    int x, y, w, h;
    PlatGetWindowRect(TaskGetCmdPanelWnd(task), &x, &y, &w, &h);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 28);
    EXPECT_EQ(w, W - 4);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(PlatGetWindowTextString(TaskGetCmdWnd(task)), ""); // layout empties the field
    PlatGetWindowRect(TaskGetEditWnd(task), &x, &y, &w, &h);
    EXPECT_EQ(y, 27 + 30);
    EXPECT_EQ(h, H - 28 - 3 - 30);
    PlatGetWindowRect(TaskGetEndBtn(task), &x, &y, &w, &h);
    // Measured inside the panel, whose width is W - 4: the 16-pixel button ends 5 pixels before
    // the panel's right edge. With W = 800 it starts at 775 and ends at 791 of 796.
    EXPECT_EQ(x, (W - 4) - 16 - 5);
    EXPECT_EQ(w, 16);
}

TEST_F(ViewTest, StatusEstimateAndTextOfTwoTasks)
{
    std::string text;
    for (int i = 1; i <= 150; i++)
        text += "line\n";
    // Opened first so that a.txt ends on top; the status text is asked for by session, not by
    // task, and must describe a.txt as task 1 of 2.
    TaskRec *second = Open("b.txt", "x\n");
    TaskRec *task = Open("a.txt", text);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(task, nullptr);
    ASSERT_NE(TaskGetProfile(task), nullptr);
    // The record length, left column, prefix width and screen width are set by hand, so the
    // expected status does not depend on the profile or on the window's size.
    TaskGetProfile(task)->MaxRecLen = 80;
    TaskSetLeftCol(task, 0);
    TaskSetLcmdCols(task, 8);
    SessSetScreenCols(sess, 80);
    ASSERT_EQ(TaskGetLineCount(task), 152); // top and bottom of data count too
    EXPECT_EQ(TaskStatusEstimate(sess, task), 11 + 10 + 8 + 14);
    CursorTo(task, 2, 5);
    char out[256];
    ASSERT_TRUE(TaskStatusText(sess, out, sizeof out));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The visible columns run from 1 to 80 - 8 = 72.
    EXPECT_EQ(std::string(out).rfind(" COLS 01 72  Line 1  Col 5", 0), 0u) << out;
    EXPECT_NE(std::string(out).find("  Task 1 of 2"), std::string::npos) << out;
    TaskShowStatus(sess);
    EXPECT_EQ(PlatGetWindowTextString(TaskGetStatusWnd(task)), out);
}

// A file that grows to more digits of lines after the layout widens its
// status field when the status is next shown, so "Line 1234" is not cut.
TEST_F(ViewTest, StatusFieldWidensWhenTheLineCountGainsADigit)
{
    TaskRec *task = Open("a.txt", "one\n");
    ASSERT_NE(task, nullptr);
    // Fixes the status width while the file counts only 3 lines, so the later difference comes
    // from the inserted lines.
    WinLayoutScrollBars(sess);
    int x = 0, y = 0, before = 0, h = 0, after = 0;
    PlatGetWindowRect(TaskGetStatusWnd(task), &x, &y, &before, &h);
    ASSERT_EQ(TaskInsertBelow(task, TaskGetFirstLine(task), 1200), 0);
    TaskShowStatus(sess);
    PlatGetWindowRect(TaskGetStatusWnd(task), &x, &y, &after, &h);
    // The count goes from 3 to 1203, three digits more, yet the field grows by two characters: the
    // first width already had room for a two-digit line number.
    EXPECT_EQ(after - before, 2 * SessGetEditCharWidth(sess));
}

// The cursor column is set directly because it counts from the left edge of the screen. Column 3
// lies within the 8 prefix columns, whereas CursorTo would give 9 for the first data column.
TEST_F(ViewTest, CursorInThePrefixAreaShowsNoColumn)
{
    TaskRec *task = Open("a.txt", "abc\n");
    ASSERT_NE(task, nullptr);
    TaskSetCursorRow(task, 2);
    TaskSetCursorCol(task, 3);
    char out[256];
    ASSERT_TRUE(TaskStatusText(sess, out, sizeof out));
    EXPECT_NE(std::string(out).find("Col -"), std::string::npos) << out;
}

// The empty entry between the two commas yields no item and uses up no identifier, but the
// separator does both: the count is 4 and TOP gets 53.
TEST_F(ViewTest, PopupMenuFromTheSettingWithASeparator)
{
    VarStorePut(sess, "ZEDIT.POPUP", "FIND,,CHANGE,--------,TOP");
    EditPopupMenuBuild(sess);
    PlatMenu *menu = SessGetPopupMenu(sess);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(PlatMenuCount(menu), 4);
    std::string text;
    EXPECT_TRUE(PlatMenuGetItemText(menu, 50, &text));
    EXPECT_EQ(text, "FIND");
    EXPECT_TRUE(PlatMenuGetItemText(menu, 51, &text));
    EXPECT_EQ(text, "CHANGE");
    EXPECT_FALSE(PlatMenuGetItemText(menu, 52, &text)); // the separator took 52
    EXPECT_TRUE(PlatMenuGetItemText(menu, 53, &text));
    EXPECT_EQ(text, "TOP");
    PlatMenuDestroy(menu);
    // The menu was destroyed just above, so the session's pointer is cleared too; otherwise it
    // would refer to a freed menu.
    SessSetPopupMenu(sess, nullptr);
}

// Covers the tips read from the bar, the tip request answered by the client window, and a click
// that has to reach the Save command.
TEST_F(ViewTest, ToolbarButtonsTipsAndClicks)
{
    TaskRec *task = Open("a.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    HWND bar = TaskGetToolbarWnd(task);
    EXPECT_EQ(PlatToolbarButtonCount(bar), 14);
    EXPECT_EQ(PlatToolbarTip(bar, 390), "Save");
    EXPECT_EQ(PlatToolbarTip(bar, 30), "Usercmd 'Compile'");
    PlatToolTipRequest req{};
    // The button is named by idFrom, and 1002 in the message is the toolbar's own identifier. A
    // known button fills in the text and returns 1; the unknown 9999 returns 0.
    req.hdr = PlatNotifyHeader{bar, 384, TTN_GETDISPINFO};
    EXPECT_EQ(PlatSendMessage(TaskGetClientWnd(task), WM_NOTIFY, 1002, (intptr_t)&req), 1);
    EXPECT_STREQ(req.text, "RFind");
    req.hdr.idFrom = 9999;
    EXPECT_EQ(PlatSendMessage(TaskGetClientWnd(task), WM_NOTIFY, 1002, (intptr_t)&req), 0);
    // Save from the toolbar writes the typed change.
    CursorTo(task, 2, 1);
    // The typed character replaces the one under the cursor, so "one" becomes "Xne" and not
    // "Xone".
    PlatSendMessage(TaskGetEditWnd(task), WM_CHAR, 'X', 0);
    ASSERT_EQ(PlatToolbarClick(bar, 390), 0);
    // Events are run before the file is read, so that anything the click left in the queue has
    // been handled.
    PlatProcessEvents();
    EXPECT_EQ(ReadFile(TaskGetPath(task)), "Xne\ntwo\n");
}

// Buttons whose meaning has a standard icon show it (the desktop's theme, else the
// toolkit's picture); the tool tips stay. A picture of the toolbar goes to the artifacts.
TEST_F(ViewTest, ToolbarButtonsShowStandardIcons)
{
    TaskRec *task = Open("a.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    HWND bar = TaskGetToolbarWnd(task);
    // Eleven buttons are marked standard; RFind, RChange and Compile have no standard icon and
    // must report "drawn".
    static const struct {
        uint32_t id;
        const char *tip;
        bool standard;
    } kButtons[] = {
        {92, "New", true},      {94, "Open", true},    {390, "Save", true},    {364, "Print", true},
        {34, "Cut", true},      {32, "Copy", true},    {338, "Paste", true},   {38, "Delete", true},
        {116, "Find", true},    {12, "Change", true},  {384, "RFind", false},  {374, "RChange", false},
        {30, "Usercmd 'Compile'", false},              {388, "Usercmd 'Run'", true},
    };
    for (const auto &b : kButtons) {
        std::string source = PlatToolbarIconSource(bar, b.id);
        if (b.standard)
            EXPECT_TRUE(source == "theme" || source == "style") << b.tip << ": " << source;
        else
            EXPECT_EQ(source, "drawn") << b.tip;
        EXPECT_EQ(PlatToolbarTip(bar, b.id), b.tip);
    }
    // The icons that the toolkit has no picture for need the desktop's theme.
    for (uint32_t id : {364u, 34u, 32u, 338u, 116u, 12u})
        EXPECT_EQ(PlatToolbarIconSource(bar, id), "theme") << id;
    // A failed change must leave the button as it was, which the next check confirms through its
    // source. The later call fails for the other reason: the button does not exist.
    EXPECT_EQ(PlatToolbarSetIcon(bar, 384, "no-such-icon-name"), -1);
    EXPECT_EQ(PlatToolbarIconSource(bar, 384), "drawn");
    EXPECT_EQ(PlatToolbarSetIcon(bar, 9999, "document-save"), -1);

    const char *build = std::getenv("VE_BUILD_DIR");
    std::string dir = std::string(build ? build : tmpDir.c_str()) + "/test-artifacts";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(PlatToolbarSavePng(bar, (dir + "/toolbar.png").c_str()));
}

// The toolbar's icons are looked up when it is first painted: that first picture is the
// same as one painted again after every icon's source has been asked for.
TEST_F(ViewTest, ToolbarPaintedFirstShowsItsIcons)
{
    TaskRec *task = Open("a.txt", "one\n");
    ASSERT_NE(task, nullptr);
    HWND bar = TaskGetToolbarWnd(task);
    std::string first = tmpDir + "/toolbar-first.png";
    std::string again = tmpDir + "/toolbar-again.png";
    // Must come before any call to PlatToolbarIconSource, since asking for a source would look the
    // icons up and hide a first painting that lacks them.
    ASSERT_TRUE(PlatToolbarSavePng(bar, first.c_str()));
    for (uint32_t id : {92u, 94u, 390u, 364u, 34u, 32u, 338u, 38u, 116u, 12u, 388u})
        EXPECT_EQ(PlatToolbarIconSource(bar, id), "theme") << id;
    for (uint32_t id : {384u, 374u, 30u})
        EXPECT_EQ(PlatToolbarIconSource(bar, id), "drawn") << id;
    ASSERT_TRUE(PlatToolbarSavePng(bar, again.c_str()));
    std::string png = ReadFile(first);
    // Two empty results would also compare equal, so the size check makes sure there is a picture
    // to compare.
    EXPECT_GT(png.size(), 100u);
    EXPECT_EQ(png, ReadFile(again));
}

TEST_F(ViewTest, HidingTheTaskFrameSizesTheClientToNothing)
{
    TaskRec *task = Open("a.txt", "one\n");
    ASSERT_NE(task, nullptr);
    WinHideTaskFrame(sess);
    // Starting from -1 shows that the zeros were written by the size call.
    int w = -1, h = -1;
    PlatGetClientSize(TaskGetClientWnd(task), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Hiding is not lasting: the next full layout gives the client window its size back.
    WinLayoutAll(sess);
    PlatGetClientSize(TaskGetClientWnd(task), &w, &h);
    EXPECT_GT(w, 0);
}
