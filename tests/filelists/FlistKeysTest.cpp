// File-list keys, buttons, headings, scroll bars and the wheel: real key events
// offscreen, and what each runs at once or posts to the main window.
#include "FlistCmdFixture.h"

#include "core/CmdHist.h"
#include "platform/PlatControls.h"
#include "platform/PlatScroll.h"

class FlistKeysTest : public FlistCmdFixture {
protected:
    void SetUp() override
    {
        FlistCmdFixture::SetUp();
        SessSetEnterStyle(sess, "Windows");
        OpenList(2, 40);
        PlatSetFocus(W(FW_CMD));
        PlatProcessEvents();
        ClearMessages();
    }
    PlatWnd *W(int i) { return Cur()->wnd[i]; }
    void Key(PlatWnd *w, uint32_t vk, unsigned flags = 0)
    {
        PlatTestQueueKeyEx(w, vk, flags);
        // Texts posted while the key is handled arrive with the next round.
        PlatProcessEvents();
        PlatProcessEvents();
    }
    void Field(const char *text) { PlatSetWindowText(W(FW_CMD), text); }
    void Click(int i)
    {
        PlatSendMessage(W(i), WM_LBUTTONDOWN, 1, 0);
        PlatSendMessage(W(i), BM_CLICK, 0, 0);
        PlatProcessEvents();
    }
    void Reset()
    {
        ClearMessages();
        Posted().clear();
    }
};

// Enter in each style: key (with flags) -> posted text, or the cursor moved down.
TEST_F(FlistKeysTest, EnterInEachStyle)
{
    struct Case {
        const char *style, *k3270, *cr;
        unsigned flags;
        const char *field;
        const char *posted; // null: the cursor went down into the list instead
    } cases[] = {
        {"Windows", "", "", 0, "top", "PCMDFILELIST top"},
        {"Windows", "", "", 0, "", nullptr},
        {"3270", "Ctrl", "Enter", PLAT_TEST_CTRL, "", "FILELIST OPEN"},
        {"3270", "Enter", "Ctrl", PLAT_TEST_CTRL, "", nullptr},
        {"3270", "NumEnter", "Enter", PLAT_TEST_RIGHT_OR_KEYPAD, "", "FILELIST OPEN"},
        {"3270", "Enter", "NumEnter", PLAT_TEST_RIGHT_OR_KEYPAD, "", nullptr},
        {"3270", "Enter", "NumEnter", 0, "up 3", "PCMDFILELIST up 3"},
        {"3270", "RightCtrl", "Enter", 0, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.k3270 + " " + c.cr + " flags " + std::to_string(c.flags));
        SessSetEnterStyle(sess, c.style);
        SessSetEnter3270Key(sess, c.k3270);
        SessSetEnterCrKey(sess, c.cr);
        PlatSetFocus(W(FW_CMD));
        Field(c.field);
        Reset();
        Key(W(FW_CMD), VK_RETURN, c.flags);
        if (c.posted) {
            EXPECT_EQ(Posted(), std::vector<std::string>{c.posted});
            EXPECT_EQ(Text(W(FW_CMD)), "");
        } else {
            EXPECT_TRUE(Posted().empty());
            EXPECT_EQ(PlatGetFocus(), W(FW_LIST));
            EXPECT_EQ(Cur()->cursorRow, 1);
        }
    }
    // With a typed line command, Enter of the Windows style runs the line commands.
    SessSetEnterStyle(sess, "Windows");
    PlatSetFocus(W(FW_LIST));
    Cur()->cursorRow = 3;
    Cur()->cursorCol = 1;
    Key(W(FW_LIST), 'E');
    Reset();
    Key(W(FW_LIST), VK_RETURN);
    EXPECT_EQ(Posted(), std::vector<std::string>{"FILELIST OPEN"});
}

// The right Ctrl key alone is Enter on its key-up when so set; with the key
// sent to the list area's procedure as the keyboard gives it.
TEST_F(FlistKeysTest, RightCtrlKeyUpEntersOrMovesDown)
{
    constexpr intptr_t kRightCtrl = PlatMakeKeyData(0x1D, true);
    SessSetEnterStyle(sess, "3270");
    SessSetEnter3270Key(sess, "RightCtrl");
    PlatSendMessage(W(FW_CMD), WM_KEYDOWN, VK_CONTROL, kRightCtrl);
    EXPECT_EQ(Cur()->rightCtrlDown, 1);
    PlatSendMessage(W(FW_CMD), WM_KEYUP, VK_CONTROL, kRightCtrl | (intptr_t)0xC0000000);
    PlatProcessEvents();
    EXPECT_EQ(Posted(), std::vector<std::string>{"FILELIST OPEN"});
    // Another key between them: no Enter.
    Reset();
    PlatSendMessage(W(FW_CMD), WM_KEYDOWN, VK_CONTROL, kRightCtrl);
    PlatSendMessage(W(FW_CMD), WM_KEYDOWN, VK_INSERT, 0);
    PlatSendMessage(W(FW_CMD), WM_KEYUP, VK_CONTROL, kRightCtrl);
    PlatProcessEvents();
    EXPECT_TRUE(Posted().empty());
    // The carriage-return key set to RightCtrl moves the cursor down instead.
    SessSetEnter3270Key(sess, "Enter");
    SessSetEnterCrKey(sess, "RightCtrl");
    PlatSetFocus(W(FW_CMD));
    PlatSendMessage(W(FW_CMD), WM_KEYDOWN, VK_CONTROL, kRightCtrl);
    PlatSendMessage(W(FW_CMD), WM_KEYUP, VK_CONTROL, kRightCtrl);
    EXPECT_EQ(PlatGetFocus(), W(FW_LIST));
    // The left Ctrl key is no Enter.
    EXPECT_EQ(KeyIsRightCtrl(VK_CONTROL, PlatMakeKeyData(0x1D, false)), 0);
    EXPECT_EQ(KeyIsKeypadEnter(VK_RETURN, (intptr_t)0x411C0001), 1);
    EXPECT_EQ(KeyIsKeypadEnter(VK_RETURN, (intptr_t)0x001C0001), 0);
}

// Movement keys: where the cursor goes, or the scrolling command they run.
TEST_F(FlistKeysTest, CursorKeysMoveOrScroll)
{
    FlistContext *fl = Cur();
    int32_t last = FlistVisibleRows(fl);
    ASSERT_GT(fl->rowCount, fl->visibleCount);
    Key(W(FW_CMD), VK_TAB);
    EXPECT_EQ(PlatGetFocus(), W(FW_LIST));
    EXPECT_EQ(fl->cursorRow, 1);
    Key(W(FW_LIST), VK_TAB, PLAT_TEST_SHIFT);
    EXPECT_EQ(PlatGetFocus(), W(FW_CMD));
    EXPECT_EQ(fl->cursorRow, 0);
    Key(W(FW_CMD), VK_TAB, PLAT_TEST_SHIFT);
    EXPECT_EQ(fl->cursorRow, last);
    Key(W(FW_LIST), VK_DOWN);
    EXPECT_EQ(Ran(), std::vector<std::string>{"DOWN 1"});
    // DOWN 1 scrolled by one row and left the cursor on the last row.
    EXPECT_EQ(fl->topRow, 1);
    EXPECT_EQ(fl->cursorRow, last);
    fl->topRow = 0;
    FlistPaint(sess, 1);
    Reset();
    Key(W(FW_LIST), VK_UP);
    EXPECT_EQ(fl->cursorRow, last - 1);
    Key(W(FW_LIST), VK_LEFT);
    EXPECT_FALSE(Shown("FLIST999")) << testing::PrintToString(Ran());
    Key(W(FW_LIST), VK_RIGHT);
    Key(W(FW_LIST), VK_RIGHT);
    EXPECT_EQ(fl->cursorCol, 3);
    VarStorePut(sess, "ZMSGSOUND", "Sound1");
    PlatTestSoundsClear();
    Key(W(FW_LIST), VK_RIGHT);
    EXPECT_EQ(fl->cursorCol, 3);
    EXPECT_FALSE(PlatTestSounds().empty());
    Key(W(FW_LIST), VK_HOME);
    EXPECT_EQ(PlatGetFocus(), W(FW_CMD));
    Key(W(FW_CMD), VK_UP);
    EXPECT_EQ(fl->cursorRow, last);
    Key(W(FW_LIST), VK_HOME);
    Key(W(FW_CMD), VK_DOWN);
    EXPECT_EQ(fl->cursorRow, 1);
    Key(W(FW_LIST), VK_UP);
    EXPECT_EQ(PlatGetFocus(), W(FW_CMD));
    fl->topRow = 4;
    Key(W(FW_CMD), VK_DOWN);
    Key(W(FW_LIST), VK_UP);
    EXPECT_EQ(Ran(), std::vector<std::string>{"UP 1"});
    // At the end of the rows Down goes back to the command field.
    fl->topRow = fl->rowCount + 1 - fl->visibleCount;
    FlistPaint(sess, 1);
    fl->cursorRow = FlistVisibleRows(fl);
    Key(W(FW_LIST), VK_DOWN);
    EXPECT_EQ(PlatGetFocus(), W(FW_CMD));
}

// An Alt key in the command field runs its binding with the field's text, or
// nothing, and types nothing there.
TEST_F(FlistKeysTest, AltKeysInTheCommandFieldTypeNothing)
{
    VarStorePut(sess, "ZALT.COMMA", "DOWN");
    Field("5");
    Key(W(FW_CMD), VK_OEM_COMMA, PLAT_TEST_ALT);
    EXPECT_EQ(Ran(), std::vector<std::string>{"DOWN 5"});
    EXPECT_EQ(Text(W(FW_CMD)), "");
    Reset();
    Field("ab");
    Key(W(FW_CMD), '1', PLAT_TEST_ALT);
    Key(W(FW_CMD), VK_OEM_1, PLAT_TEST_ALT);
    EXPECT_EQ(Text(W(FW_CMD)), "ab");
    EXPECT_TRUE(Ran().empty());
    EXPECT_TRUE(Ids().empty());
}

// The wheel turned over the command field scrolls the list as over the rows.
TEST_F(FlistKeysTest, TheWheelOverTheCommandFieldScrollsTheList)
{
    ASSERT_TRUE(PlatTestWheel(W(FW_CMD), -240));
    ASSERT_TRUE(PlatTestWheel(W(FW_LIST), 120));
    PlatProcessEvents();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"DOWN 2", "UP 1"}));
}

// Paging, Insert, Ctrl letters, the wheel and the scroll bars: the command texts they run.
TEST_F(FlistKeysTest, PagingInsertCtrlWheelAndBars)
{
    Field("5");
    Key(W(FW_CMD), VK_NEXT);
    EXPECT_EQ(Text(W(FW_CMD)), "");
    Key(W(FW_CMD), VK_PRIOR);
    Key(W(FW_CMD), VK_PRIOR, PLAT_TEST_CTRL);
    Key(W(FW_CMD), VK_NEXT, PLAT_TEST_CTRL);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"DOWN 5", "UP", "TOP", "BOTTOM"}));
    Reset();
    Key(W(FW_CMD), VK_INSERT);
    PlatSetFocus(W(FW_LIST));
    Key(W(FW_LIST), VK_INSERT);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"PROCFLIST20", "PROCFLIST15"}));
    // Ctrl letters run their mapping; C, H, I, J, M, V and X are the field's own.
    Reset();
    VarStorePut(sess, "ZCTRL.B", "BOTTOM");
    VarStorePut(sess, "ZCTRL.C", "TOP");
    VarStorePut(sess, "ZCTRL.V", "TOP");
    PlatSetFocus(W(FW_CMD));
    for (uintptr_t c : {2u, 3u, 8u, 9u, 10u, 13u, 22u, 24u})
        PlatSendMessage(W(FW_CMD), WM_CHAR, c, 0);
    EXPECT_EQ(Ran(), std::vector<std::string>{"BOTTOM"});
    Reset();
    PlatSendMessage(W(FW_LIST), WM_CHAR, 2, 0);
    EXPECT_EQ(Ran(), std::vector<std::string>{"BOTTOM"});
    // The wheel: -240 is two notches down; +60 is less than one.
    Reset();
    PlatSendMessage(W(FW_CMD), WM_MOUSEWHEEL, (uintptr_t)(uint16_t)(int16_t)-240 << 16, 0);
    PlatSendMessage(W(FW_CMD), WM_MOUSEWHEEL, (uintptr_t)60 << 16, 0);
    PlatSendMessage(W(FW_LIST), WM_MOUSEWHEEL, (uintptr_t)120 << 16, 0);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"DOWN 2", "UP 1"}));
    // The vertical bar's line and page actions.
    Reset();
    PlatScrollAction(W(FW_VSCROLL), SB_LINELEFT);
    PlatScrollAction(W(FW_VSCROLL), SB_LINERIGHT);
    PlatScrollAction(W(FW_VSCROLL), SB_PAGELEFT);
    PlatScrollAction(W(FW_VSCROLL), SB_PAGERIGHT);
    PlatProcessEvents();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"UP 1", "DOWN 1", "UP", "DOWN"}));
    // Dragging the thumb to the middle puts the middle row on top.
    PlatScrollAction(W(FW_VSCROLL), SB_THUMBTRACK, 50);
    PlatProcessEvents();
    EXPECT_EQ(Cur()->topRow, Cur()->rowCount * 50 / 100);
    EXPECT_EQ(PlatGetFocus(), W(FW_CMD));
}

TEST_F(FlistKeysTest, HorizontalBarWithoutPathColumnSaysSoOncePerRun)
{
    SessForgetShown(sess, SESS_ONCE_FLIST_HSCROLL);
    PlatSendMessage(W(FW_FRAME), WM_HSCROLL, SB_LINERIGHT, 0);
    PlatSendMessage(W(FW_FRAME), WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(Ids(), std::vector<std::string>{"PROCFLIST05"});
    Cur()->pathExtent = 20;
    Reset();
    PlatSendMessage(W(FW_FRAME), WM_HSCROLL, SB_LINERIGHT, 0);
    PlatSendMessage(W(FW_FRAME), WM_HSCROLL, SB_PAGELEFT, 0);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"RIGHT 1", "LEFT"}));
}

// The buttons post their command; the ".." text posts PARENT; a heading posts
// its sort, descending when the list is so sorted ascending already.
TEST_F(FlistKeysTest, ButtonsHeadingsAndParent)
{
    Click(FW_RETRIEVE);
    Click(FW_END);
    Click(FW_PARENT);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"RPCMD", "END", "PCMDFILELIST PARENT"}));
    Reset();
    PlatSetFocus(W(FW_CMD));
    Field("..");
    Key(W(FW_CMD), VK_RETURN);
    EXPECT_EQ(Posted(), std::vector<std::string>{"PCMDFILELIST PARENT"});
    EXPECT_STREQ(CmdHistGetFirst(sess), "PARENT");
    Reset();
    Click(FW_HEAD_SIZE);
    ASSERT_EQ(DirListSort(sess, Cur()->list, "SIZE A"), 0);
    Click(FW_HEAD_SIZE);
    Click(FW_HEAD_NAME);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"PCMDFILELIST SORT SIZE ASCENDING", "PCMDFILELIST SORT SIZE DESCENDING",
                                                  "PCMDFILELIST SORT NAME ASCENDING"}));
    // The Enter button and a blank heading run the line commands.
    Reset();
    Click(FW_ENTER);
    Click(FW_HEAD_LCMD);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"FILELIST OPEN", "FILELIST OPEN"}));
    // A command in the field goes first, whatever was pressed.
    Reset();
    Field("sort date");
    Click(FW_HEAD_SIZE);
    EXPECT_EQ(Posted(), std::vector<std::string>{"PCMDFILELIST sort date"});
}

// d typed on a row, Enter and Yes: the file goes, and the list keeps its top row (lowered by
// one only when the top row is above 1, as the row disappears), whatever ReposList says.
TEST_F(FlistKeysTest, DeleteByTheKeysKeepsTheTopRow)
{
    struct Case {
        const char *repos;
        int32_t top, row, topAfter;
    } cases[] = {
        {"TRUE", 0, 5, 0},
        {"TRUE", 0, 2, 0},
        {"TRUE", 6, 3, 5},
        {"FALSE", 0, 5, 0},
        {"FALSE", 6, 3, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.repos) + " top " + std::to_string(c.top) + " row " + std::to_string(c.row));
        VarStorePut(sess, "ZFLIST.REPOSLIST", c.repos);
        VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "TRUE");
        FlistContext *fl = Cur();
        fl->topRow = c.top;
        FlistPaint(sess, 1);
        ASSERT_NE(fl->visible[c.row - 1], nullptr);
        const std::string name = fl->visible[c.row - 1]->name;
        const std::string above = c.top > 0 ? RowNames()[c.top] : RowNames()[0];
        PlatSetFocus(W(FW_LIST));
        fl->cursorRow = c.row;
        fl->cursorCol = 1;
        Key(W(FW_LIST), 'D');
        Reset();
        Key(W(FW_LIST), VK_RETURN);
        ASSERT_EQ(Posted(), std::vector<std::string>{"FILELIST OPEN"});
        PlatTestAnswerPush("YES");
        FlistExecLineCmds(sess);
        PlatProcessEvents();
        EXPECT_FALSE(std::filesystem::exists(Data(name)));
        fl = Cur();
        ASSERT_NE(fl, nullptr);
        EXPECT_EQ(fl->topRow, c.topAfter);
        if (c.top == 0) {
            EXPECT_EQ(fl->visible[0] ? std::string(fl->visible[0]->name) : "", above);
        }
        if (std::string(c.repos) == "TRUE" && c.top == 0 && c.row == 5) {
            EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-after-delete.png").c_str()));
        }
    }
}
