// The main window: menu routing, posted commands, close, keys, dropped files, recent files, size and move.
#include "EditViewTestUtil.h"

#include "files/FileProf.h"

// Sends the main window the messages that menus, keys, dropped files and the platform would cause,
// then checks the session, the shown messages and the files on disk. Sent messages are handled
// before the call returns, while posted command text runs once events are processed. Scripted
// prompt answers must therefore be queued before the message that needs them. Tests that end in a
// pending quit reset the queue, so that the quit does not reach later event handling.
class MainTest : public ViewTest {
protected:
    // Row 1 of the opened task is the Top of Data line, so "one" stands in row 2.
    TaskRec *OpenNamed(const std::string &name) { return Open(name, "one\ntwo\n"); }
    int Count(const std::string &id)
    {
        int n = 0;
        for (const ShownMsg &m : Messages())
            n += m.id == id;
        return n;
    }
};

TEST_F(MainTest, TheMenuHasItsPopupsAndItems)
{
    PlatMenu *menu = PlatGetMenu(main);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(PlatMenuCount(menu), 7);
    std::string text;
    EXPECT_TRUE(PlatMenuGetItemText(menu, 329, &text));
    EXPECT_EQ(text, "File List (LYM)...");
    EXPECT_TRUE(PlatMenuGetItemText(menu, 562, &text));
    EXPECT_EQ(text, "ASCII(ISO8859)  to  EBCDIC...");
    EXPECT_TRUE(PlatMenuGetItemText(menu, 134, &text));
    EXPECT_EQ(text, "&About...");
}

// Each item shows the key bound to its command as the keys are when its menu
// opens: a key bound again moves its name, an item no key runs shows none.
TEST_F(MainTest, MenuItemsShowTheKeysBoundToTheirCommands)
{
    PlatMenu *menu = PlatGetMenu(main);
    ASSERT_NE(menu, nullptr);
    const struct {
        uintptr_t id;
        const char *text;
    } cases[] = {
        {ID_RFIND, "Repeat F&ind\tF5"}, {ID_RCHANGE, "Repeat C&hange\tF6"}, {ID_SAVE, "&Save\tCtrl+S"},
        {ID_UNDO, "&Undo\tCtrl+Z"},     {88, "E&xit\tAlt+F4"},                {ID_TOP, "&Top"},
    };
    // The command is matched without regard to case or surrounding blanks: "Rfind" and " rchange "
    // both find their items.
    VarStorePut(sess, "ZPF05.MAP", "Rfind");
    VarStorePut(sess, "ZPF06.MAP", " rchange ");
    VarStorePut(sess, "ZCTRL.S", "SAVE");
    VarStorePut(sess, "ZCTRL.Z", "UNDO");
    // Alt adds 36 to the function key's number, so PF 40 is 36 + 4 and the item shows Alt+F4.
    VarStorePut(sess, "ZPF40.MAP", "Exit");
    VarStorePut(sess, "ZPF01.MAP", "Help");
    // Storing a mapping does not rename the items by itself here; the message sent when a menu
    // opens brings their key names up to date.
    PlatSendMessage(main, WM_INITMENUPOPUP, 0, 0);
    std::string text;
    for (const auto &c : cases) {
        EXPECT_TRUE(PlatMenuGetItemText(menu, c.id, &text));
        EXPECT_EQ(text, c.text);
    }
    // The old key is cleared first, so that F12 is the one function key left that runs the
    // command.
    VarStorePut(sess, "ZPF05.MAP", "");
    VarStorePut(sess, "ZPF12.MAP", "RFIND");
    PlatSendMessage(main, WM_INITMENUPOPUP, 0, 0);
    EXPECT_TRUE(PlatMenuGetItemText(menu, ID_RFIND, &text));
    EXPECT_EQ(text, "Repeat F&ind\tF12");
}

TEST_F(MainTest, ClosingEndsEveryTaskAndQuits)
{
    ASSERT_NE(OpenNamed("a.txt"), nullptr);
    ASSERT_NE(OpenNamed("b.txt"), nullptr);
    ASSERT_NE(OpenNamed("c.txt"), nullptr);
    // An activity without a task lies on top, so closing has to clear the activity stack as well
    // as the tasks.
    SessPushActivity(sess, "dialog", "SOMEDIALOG");
    PlatSendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
    EXPECT_TRUE(PlatQuitPending());
    PlatTestResetQueue();
}

TEST_F(MainTest, ClosingEndsMoreTasksThanTheSpareRounds)
{
    // At one task per round, a limit of MAIN_CLOSE_ROUNDS alone would leave six tasks open.
    for (int i = 0; i < MAIN_CLOSE_ROUNDS + 6; i++)
        ASSERT_NE(OpenNamed("f" + std::to_string(i) + ".txt"), nullptr);
    PlatSendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    EXPECT_TRUE(PlatQuitPending());
    PlatTestResetQueue();
}

TEST_F(MainTest, ACancelledSavePromptKeepsTheProgramRunning)
{
    TaskRec *a = OpenNamed("a.txt");
    TaskRec *b = OpenNamed("b.txt");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CursorTo(b, 2, 1);
    // Only a modified task can bring up the save prompt. The change is made in b, the task on top,
    // so the close meets the prompt before it ends a task and both tasks remain.
    PlatSendMessage(TaskGetEditWnd(b), WM_CHAR, 'Z', 0);
    ASSERT_TRUE(TaskIsModified(b));
    VarStorePut(sess, "ZPROMPTONEXIT", "TRUE");
    PlatTestAnswerPush("CANCEL");
    PlatSendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(PlatQuitPending());
    EXPECT_EQ(SessGetTaskCount(sess), 2);
    EXPECT_EQ(SessGetCurTask(sess), b);
    // A close that is called off must also take back the closing state, or the session would go on
    // as if it were ending.
    EXPECT_FALSE(SessIsClosing(sess));
    // The main window passes the focus on to the task on top.
    EXPECT_TRUE(PlatGetFocus() == TaskGetCmdWnd(b) || PlatGetFocus() == TaskGetEditWnd(b));
}

TEST_F(MainTest, AnActivityThatDoesNotEndNeverLeavesTasksBehind)
{
    ASSERT_NE(OpenNamed("a.txt"), nullptr);
    // A file list whose END does nothing stands above the task.
    SessPushActivity(sess, "filelist", "LIST");
    PlatSendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(PlatQuitPending());
    EXPECT_EQ(SessGetTaskCount(sess), 1);
    EXPECT_FALSE(SessIsClosing(sess));
}

TEST_F(MainTest, ClosingWithNothingOpenQuits)
{
    PlatSendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PlatQuitPending());
    PlatTestResetQueue();
}

TEST_F(MainTest, PostedCommandTextRunsAsAGeneralCommand)
{
    // No macro has this name, so the XMAC10 message proves that the posted text reached the
    // general command handling.
    SessPostCmd(sess, "NOSUCHMACRONAME");
    PlatProcessEvents();
    EXPECT_TRUE(Shown("XMAC10"));
}

TEST_F(MainTest, MenuIdentifiersRunTheirCommands)
{
    PlatSendMessage(main, WM_COMMAND, 118, 0);
    ASSERT_TRUE(Shown("LYMMAIN17"));
    // A search from position 0 that returns 0 means the message starts with this text; what
    // follows it is left open.
    EXPECT_EQ(Messages().back().text.rfind("For multi-file search use File List and FIND primary command.", 0), 0u);
    // Both font items write the same variable, so each value is checked before the next item
    // replaces it.
    PlatSendMessage(main, WM_COMMAND, 126, 0);
    EXPECT_STREQ(VarStoreGet(sess, "ZFONTCONTEXT"), "EDIT");
    PlatSendMessage(main, WM_COMMAND, 124, 0);
    EXPECT_STREQ(VarStoreGet(sess, "ZFONTCONTEXT"), "DIALOG");
}

TEST_F(MainTest, EditViewIdentifiersNeedATask)
{
    PlatSendMessage(main, WM_COMMAND, ID_SAVE, 0); // dropped without a task
    TaskRec *task = OpenNamed("a.txt");
    ASSERT_NE(task, nullptr);
    CursorTo(task, 2, 1);
    // Insert mode is off, so the Z replaces the "o" of "one" and the saved line reads "Zne".
    PlatSendMessage(TaskGetEditWnd(task), WM_CHAR, 'Z', 0);
    ASSERT_EQ(PlatMenuChoose(main, ID_SAVE), 0);
    EXPECT_EQ(ReadFile(TaskGetPath(task)), "Zne\ntwo\n");
}

TEST_F(MainTest, DroppedFilesOpenInOrder)
{
    std::string one = WriteFile(tmpDir + "/x1.txt", "one\n");
    std::string two = WriteFile(tmpDir + "/x2.txt", "two\n");
    const char *paths[] = {one.c_str(), two.c_str()};
    // The list holds only pointers into the two strings above, which must live until the message
    // has been handled.
    PlatDropList list{2, paths};
    PlatSendMessage(main, WM_DROPFILES, (uintptr_t)&list, 0);
    // Each path ran as its own "edit" general command: the last one is on top.
    ASSERT_EQ(SessGetTaskCount(sess), 2);
    EXPECT_EQ(std::string(TaskGetPath(SessGetCurTask(sess))), two);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "x2.txt");
    EXPECT_STREQ(SessGetPrevActivity(sess)->name, "x1.txt");
}

TEST_F(MainTest, RecentFileItemOpensThePathWithSingleAmpersands)
{
    std::string path = WriteFile(tmpDir + "/a&b.txt", "text\n");
    PlatMenu *file = PlatMenuGetSub(PlatGetMenu(main), 0);
    // A menu item doubles an ampersand to show it, and the single one marks the shortcut digit.
    // The path is what follows the number and blanks, with "a&&b.txt" turned back into "a&b.txt".
    std::string item = "&1  " + tmpDir + "/a&&b.txt";
    PlatMenuAppend(file, 98, item.c_str());
    PlatMenuAppend(file, 100, "&2");
    PlatSendMessage(main, WM_COMMAND, 100, 0); // nothing after the blank: nothing runs
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    PlatSendMessage(main, WM_COMMAND, 98, 0);
    ASSERT_EQ(SessGetTaskCount(sess), 1);
    EXPECT_EQ(std::string(TaskGetPath(SessGetCurTask(sess))), path);
}

TEST_F(MainTest, CtrlLetterOnTheMainWindowRunsItsMapping)
{
    VarStorePut(sess, "ZCTRL.K", "NOSUCHMACRONAME");
    // Ctrl with a letter arrives as the letter's place in the alphabet: 11 is Ctrl+K, which has a
    // mapping, and 12 is Ctrl+L, which has none and gives the message.
    PlatSendMessage(main, WM_CHAR, 11, 0);
    EXPECT_TRUE(Shown("XMAC10"));
    PlatSendMessage(main, WM_CHAR, 12, 0);
    EXPECT_TRUE(Shown("CTRLKEY5"));
}

TEST_F(MainTest, SizeStoresTheClientAndLaysOutTheView)
{
    TaskRec *task = OpenNamed("a.txt");
    ASSERT_NE(task, nullptr);
    PlatSendMessage(main, WM_SIZE, SIZE_RESTORED, PlatMakeLParam(700, 500));
    EXPECT_EQ(SessGetMainWidth(sess), 700);
    EXPECT_EQ(SessGetMainHeight(sess), 500);
    EXPECT_FALSE(SessIsMaximized(sess));
    // Minimizing reports a client of 0 by 0, which must not replace the stored 700 by 500.
    PlatSendMessage(main, WM_SIZE, SIZE_MINIMIZED, PlatMakeLParam(0, 0));
    EXPECT_EQ(SessGetMainWidth(sess), 700);
    PlatSendMessage(main, WM_MOVE, 0, PlatMakeLParam(40, 50));
    EXPECT_EQ(SessGetMainX(sess), 40);
    PlatSendMessage(main, WM_MOVE, 0, PlatMakeLParam(3200, 3200)); // a minimized window's position
    EXPECT_EQ(SessGetMainX(sess), 40);
    EXPECT_EQ(SessGetMainY(sess), 50);
}
