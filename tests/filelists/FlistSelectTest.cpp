// File-list mouse selection, typed line commands and the row menu, through real
// messages to the list area; pictures of a selection, typed commands and the menu.
#include "FlistCmdFixture.h"

#include "platform/PlatDialog.h"
#include "platform/PlatMenu.h"

class FlistSelectTest : public FlistCmdFixture {
protected:
    void SetUp() override
    {
        FlistCmdFixture::SetUp();
        SessSetEnterStyle(sess, "Windows");
        OpenList(2, 12);
        list = Cur()->wnd[FW_LIST];
        PlatSetFocus(list);
        PlatProcessEvents();
        PlatTestLogClear();
    }
    // The pointer at the middle of a visible row (1-based) and a character column (1-based).
    intptr_t At(int row, int col) const { return PlatMakeLParam((col - 1) * cw + cw / 2, (row - 1) * (ch + 2) + ch / 2); }
    int RowOf(const std::string &name)
    {
        for (int i = 0; i < Cur()->visibleCount && Cur()->visible[i]; i++)
            if (name == Cur()->visible[i]->name)
                return i + 1;
        return 0;
    }
    void ClickName(const std::string &name, uintptr_t keys = 0, int col = 8)
    {
        PlatSendMessage(list, WM_LBUTTONDOWN, 1 | keys, At(RowOf(name), col));
        PlatSendMessage(list, WM_LBUTTONUP, 0, At(RowOf(name), col));
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> out;
        for (const ListHead *l : {&Cur()->list->dirs, &Cur()->list->files})
            for (DirEntry *e = ListFirstAs<DirEntry>(l); e; e = ListNextAs(e))
                if (e->selected)
                    out.push_back(e->name);
        return out;
    }
    // The message boxes shown, by their text.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const std::string &line : PlatTestLogLines())
            if (line.find("LYM") != std::string::npos && line.find("\tOK") != std::string::npos)
                for (const char *t : {"Protected entry.", "Protected field.", "Not allowed to select more than one directory."})
                    if (line.find(t) != std::string::npos)
                        out.push_back(t);
        return out;
    }
    // Each character as its key (the test keyboard types letters in capitals).
    void Type(const std::string &keys)
    {
        for (char c : keys) {
            uint32_t vk = c >= 'a' && c <= 'z' ? (uint32_t)(c - 'a' + 'A') : (uint32_t)(unsigned char)c;
            PlatTestQueueKeyEx(list, vk, 0);
            PlatProcessEvents();
            PlatProcessEvents();
        }
    }
    void CursorOn(const std::string &name, int col = 1)
    {
        Cur()->cursorRow = RowOf(name);
        Cur()->cursorCol = col;
    }
    PlatWnd *list = nullptr;
};

TEST_F(FlistSelectTest, ClickCtrlShiftAndTheDirectoryRules)
{
    ClickName("f02.txt");
    EXPECT_EQ(Selected(), std::vector<std::string>{"f02.txt"});
    EXPECT_EQ(Cur()->cursorRow, RowOf("f02.txt"));
    ClickName("f07.txt", MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"f02.txt", "f03.txt", "f04.txt", "f05.txt", "f06.txt", "f07.txt"}));
    ClickName("f10.txt", MK_CONTROL);
    EXPECT_EQ(Selected().size(), 7u);
    ClickName("d1", MK_CONTROL);
    ClickName("d1", MK_SHIFT);
    EXPECT_EQ(Selected().size(), 7u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Not allowed to select more than one directory.",
                                                 "Not allowed to select more than one directory."}));
    // A plain click starts again; a click on the line-command field clears.
    ClickName("f09.txt");
    EXPECT_EQ(Selected(), std::vector<std::string>{"f09.txt"});
    ClickName("f09.txt", 0, 2);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Cur()->list->selectionMade, 0);
    // A directory first; then a range is refused.
    ClickName("d2");
    EXPECT_EQ(Selected(), std::vector<std::string>{"d2"});
    ClickName("f03.txt", MK_SHIFT);
    EXPECT_EQ(Selected(), std::vector<std::string>{"d2"});
    EXPECT_EQ(Ids(), std::vector<std::string>{"FILELISTLYM25"});
    // The pseudo rows are protected.
    PlatTestLogClear();
    PlatSendMessage(list, WM_LBUTTONDOWN, 1, At(1, 8));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Protected entry."});
    EXPECT_EQ(Selected(), std::vector<std::string>{"d2"});
}

TEST_F(FlistSelectTest, DragSelectsAndDraggingBackDeselects)
{
    int r = RowOf("f03.txt");
    PlatSendMessage(list, WM_LBUTTONDOWN, 1, At(r, 8));
    PlatSendMessage(list, WM_MOUSEMOVE, 1, At(r + 1, 8));
    PlatSendMessage(list, WM_MOUSEMOVE, 1, At(r + 3, 8));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"f03.txt", "f04.txt", "f05.txt", "f06.txt"}));
    PlatSendMessage(list, WM_MOUSEMOVE, 1, At(r + 2, 8));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"f03.txt", "f04.txt", "f05.txt"}));
    EXPECT_EQ(Cur()->cursorRow, r + 2);
    PlatSendMessage(list, WM_LBUTTONUP, 0, At(r + 2, 8));
    EXPECT_EQ(Cur()->dragging, 0);
    EXPECT_EQ(Cur()->anchorRow, 0);
    PlatSendMessage(list, WM_MOUSEMOVE, 0, At(r + 5, 8));
    EXPECT_EQ(Selected().size(), 3u);
    FlistPaint(sess, 1);
    PlatProcessEvents();
    EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-selection.png").c_str()));
}

// Typing into the two-character field: letters and blanks, Backspace and
// Delete; the pending list follows in typing order.
TEST_F(FlistSelectTest, TypingLineCommands)
{
    CursorOn("f04.txt");
    Type("M");
    EXPECT_STREQ(Entry("f04.txt")->lineCmd, "M ");
    EXPECT_EQ(Cur()->cursorCol, 2);
    EXPECT_EQ(PendingNames(), std::vector<std::string>{"f04.txt"});
    CursorOn("f02.txt");
    Type("DD");
    EXPECT_STREQ(Entry("f02.txt")->lineCmd, "DD");
    EXPECT_EQ(Cur()->cursorCol, 3);
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"f04.txt", "f02.txt"}));
    // A digit is refused; the field stays.
    CursorOn("f02.txt");
    Type("1");
    EXPECT_EQ(Ids(), std::vector<std::string>{"PROCFLIST10"});
    EXPECT_STREQ(Entry("f02.txt")->lineCmd, "DD");
    // Backspace in column 3 takes the second letter back.
    CursorOn("f02.txt", 3);
    Type("\b");
    EXPECT_STREQ(Entry("f02.txt")->lineCmd, "D ");
    EXPECT_EQ(Cur()->cursorCol, 2);
    // A blank over the only letter removes the row from the pending list.
    CursorOn("f04.txt");
    Type(" ");
    EXPECT_STREQ(Entry("f04.txt")->lineCmd, "  ");
    EXPECT_EQ(PendingNames(), std::vector<std::string>{"f02.txt"});
    // Delete in column 1 moves the second character forward.
    CursorOn("f06.txt");
    Type("AB");
    CursorOn("f06.txt", 1);
    Type(std::string(1, (char)VK_DELETE));
    EXPECT_STREQ(Entry("f06.txt")->lineCmd, "B ");
    // A letter in the second position alone is pending too; display order after sorting.
    CursorOn("d1", 2);
    Type("E");
    EXPECT_STREQ(Entry("d1")->lineCmd, " E");
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"f02.txt", "f06.txt", "d1"}));
    FlistPendingSort(sess, Cur());
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"d1", "f02.txt", "f06.txt"}));
    // The pseudo rows are protected; typing clears a selection.
    ClickName("f09.txt");
    CursorOn("f09.txt", 1);
    Type("x");
    EXPECT_TRUE(Selected().empty());
    PlatTestLogClear();
    Cur()->cursorRow = 1;
    Cur()->cursorCol = 1;
    Type("x");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Protected field."});
    FlistPaint(sess, 1);
    PlatProcessEvents();
    EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-typed-line-commands.png").c_str()));
}

// The row menu: 16 entries on a right click; a verb with rows selected runs on
// them, without rows it says so and is dropped.
TEST_F(FlistSelectTest, RowMenuPostsOpenWithItsVerb)
{
    PlatTestClearPopupRequest();
    int r = RowOf("f05.txt");
    PlatSendMessage(list, WM_RBUTTONDOWN, 2, At(r, 8));
    PlatPopupRequest req = PlatLastPopupRequest();
    ASSERT_NE(req.menu, nullptr);
    EXPECT_EQ(req.owner, list);
    EXPECT_EQ(PlatMenuCount(req.menu), 16);
    const char *items[] = {"Edit", "Browse", "Open", "With", nullptr, "Copy", "Move", "Rename",
                           "Delete", nullptr, "Touch", "Print", "UserCmd", "Xclude", nullptr, "Info"};
    for (int id = 1; id <= 16; id++) {
        std::string text;
        bool has = PlatMenuGetItemText(req.menu, (uintptr_t)id, &text);
        if (items[id - 1]) {
            EXPECT_TRUE(has) << id;
            EXPECT_EQ(text, items[id - 1]);
        }
    }
    EXPECT_TRUE(PlatMenuSavePng(req.menu, list, req.x, req.y, (ArtifactDir() + "/flist-row-menu.png").c_str()));
    PlatSendMessage(list, WM_COMMAND, 9, 0);
    PlatProcessEvents();
    PlatProcessEvents();
    EXPECT_STREQ(Cur()->popupVerb, "Delete");
    EXPECT_EQ(Posted(), std::vector<std::string>{"FILELIST OPEN"});
    FlistExecLineCmds(sess);
    EXPECT_STREQ(Cur()->popupVerb, "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"FLISTCMDS25"});
    // With a command in the field, that command is posted instead.
    Posted().clear();
    PlatSetWindowText(Cur()->wnd[FW_CMD], "top");
    PlatSendMessage(list, WM_COMMAND, 16, 0);
    PlatProcessEvents();
    PlatProcessEvents();
    EXPECT_EQ(Posted(), std::vector<std::string>{"PCMDFILELIST top"});
}
