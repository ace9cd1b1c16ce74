// The idle title, the menu states that follow the tasks, and SWAP, SWAPBACK and direct switching.
#include <string>

#include "../display/EditViewTestUtil.h"
#include "commands/Gpcmd.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "display/Main.h"
#include "platform/PlatMenu.h"

namespace {

// Fixture that works on the main window of the view tests. Enabled asks the menu of that window,
// so the menu must exist before a test opens or ends tasks and looks at the items.
class SessTitleTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // A menu that is already attached stays, so a second one is built only when the window has
        // none.
        if (!PlatGetMenu(main))
            PlatSetMenu(main, MainMenuBuild());
    }
    bool Enabled(uintptr_t id) { return PlatMenuIsItemEnabled(PlatGetMenu(main), id); }
    TaskRec *OpenNamed(const std::string &name) { return Open(name, "one\n"); }
};

TEST_F(SessTitleTest, IdleTitleNamesBothEnterKeys)
{
    const struct {
        const char *style, *key3270, *keyCr, *title;
    } cases[] = {
        {"Windows", "RightCtrl", "Ctrl+Enter", "Vellum Edition  (3270-ENTER = Enter,  CR = Enter)"},
        {"3270", "RightCtrl", "Enter", "Vellum Edition  (3270-ENTER = RightCtrl,  CR = Enter)"},
        {"3270", "Ctrl+Enter", "NumKeypadEnter", "Vellum Edition  (3270-ENTER = Ctrl+Enter,  CR = NumKeypadEnter)"},
        {"3270", "Xyz", "", "Vellum Edition  (3270-ENTER = ,  CR = )"},
    };
    // With the style "Windows" both names come out as Enter, whatever the two keys are set to.
    // With "3270" the title repeats the keys, and an unknown name such as "Xyz" leaves its place
    // blank.
    for (const auto &c : cases) {
        SessSetEnterStyle(sess, c.style);
        SessSetEnter3270Key(sess, c.key3270);
        SessSetEnterCrKey(sess, c.keyCr);
        SessBuildIdleTitle(sess);
        EXPECT_STREQ(SessGetIdleTitle(sess), c.title) << c.style << " " << c.key3270;
    }
}

TEST_F(SessTitleTest, MenuItemsFollowTheTasks)
{
    SessUpdateMenus(sess);
    for (uintptr_t id : {327, 328, 329, 330, 490, 492, 494, 496})
        EXPECT_TRUE(Enabled(id)) << id;
    for (uintptr_t id : {8, 10, 12, 22, 32, 34, 38, 80, 90, 116, 172, 333, 335, 338, 364, 374, 381, 384, 390, 392,
                         394, 476, 478, 486})
        EXPECT_FALSE(Enabled(id)) << id;
    // The first task turns on 390 and 478. 486 needs a second task, so it must still be off here.
    ASSERT_NE(OpenNamed("a.txt"), nullptr);
    EXPECT_TRUE(Enabled(390));
    EXPECT_TRUE(Enabled(478));
    EXPECT_FALSE(Enabled(486));
    ASSERT_NE(OpenNamed("b.txt"), nullptr);
    EXPECT_TRUE(Enabled(486));
    // Each END closes one task, so two of them bring the count from 2 to 0 and the items must go
    // off again.
    GpcmdDispatch(sess, "END");
    GpcmdDispatch(sess, "END");
    EXPECT_EQ(SessGetTaskCount(sess), 0);
    EXPECT_FALSE(Enabled(390));
    EXPECT_FALSE(Enabled(486));
}

TEST_F(SessTitleTest, SwapNeedsATaskOnTopAndAnotherTask)
{
    SessSwapNext(sess);
    EXPECT_TRUE(Shown("SESSION10"));
    SessSwapPrev(sess);
    EXPECT_TRUE(Shown("SESSION20"));
    // With one task open the refusals change their ids: SESSION10 becomes SESSION7 for next, and
    // SESSION20 becomes SESSION15 for previous.
    TaskRec *a = OpenNamed("a.txt");
    ClearMessages();
    SessSwapNext(sess);
    ASSERT_TRUE(Shown("SESSION7"));
    EXPECT_EQ(Messages()[0].text,
              "No other Edit/Browse tasks in this session.\n\nTo SWAP between independent LYM sessions use the "
              "Windows task bar.");
    SessSwapPrev(sess);
    EXPECT_TRUE(Shown("SESSION15"));
    SessSwapDirect(sess, a);
    EXPECT_EQ(SessGetCurTask(sess), a);
    // An activity above the task makes SWAP refuse, and this is reported before the lack of
    // another task.
    SessPushActivity(sess, "dialog", "X");
    ClearMessages();
    SessSwapNext(sess);
    EXPECT_EQ(Messages().at(0).text, "SWAP only allowed when Edit/Browse is top dialog.");
}

TEST_F(SessTitleTest, SwapGoesToOlderTasksAndSwapBackToNewer)
{
    // The task list has to be off, or three open tasks would bring up the list instead of a direct
    // switch.
    VarStorePut(sess, "ZWANTTASKLIST", "FALSE");
    TaskRec *a = OpenNamed("a.txt");
    TaskRec *b = OpenNamed("b.txt");
    TaskRec *c = OpenNamed("c.txt");
    ASSERT_EQ(SessGetCurTask(sess), c);
    // Swapping does not reorder the tasks: next walks c, b, a and wraps to c, and previous from c
    // wraps back to a.
    SessSwapNext(sess);
    EXPECT_EQ(SessGetCurTask(sess), b);
    SessSwapNext(sess);
    EXPECT_EQ(SessGetCurTask(sess), a);
    SessSwapNext(sess);
    EXPECT_EQ(SessGetCurTask(sess), c);
    SessSwapPrev(sess);
    EXPECT_EQ(SessGetCurTask(sess), a);
    SessSwapDirect(sess, b);
    EXPECT_EQ(SessGetCurTask(sess), b);
    EXPECT_NE(PlatGetWindowTextString(main).find("b.txt"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SessTitleTest, TheTaskListTakesOverSwapWithMoreThanTwoTasks)
{
    VarStorePut(sess, "ZWANTTASKLIST", "TRUE");
    TaskRec *a = OpenNamed("a.txt");
    TaskRec *b = OpenNamed("b.txt");
    SessSwapNext(sess);
    EXPECT_EQ(SessGetCurTask(sess), a) << "two tasks switch directly";
    SessSwapNext(sess);
    EXPECT_EQ(SessGetCurTask(sess), b);
    // The third task is the one that makes SWAP open the list. The current task is read after the
    // open, so the check shows that SWAP itself switched nothing.
    OpenNamed("c.txt");
    TaskRec *cur = SessGetCurTask(sess);
    ClearMessages();
    GpcmdDispatch(sess, "SWAP");
    EXPECT_EQ(SessGetCurTask(sess), cur) << "the task-list dialog decides";
    EXPECT_STREQ(VarStoreGet(sess, "TASKLIST.LIST.0"), "3") << "the task list was opened";
}

} // namespace
