// The message queue: send and post order, command texts, loops, timers, Esc polling.
#include "PlatFixture.h"

#include <QEvent>
#include <QWidget>
#include <cstring>
#include "platform/PlatWinImpl.h"

namespace {

constexpr uint32_t WM_TEST_QUIT = WM_USER + 1;     // wParam: exit code
constexpr uint32_t WM_TEST_END_MODAL = WM_USER + 2; // wParam: result
constexpr uint32_t WM_TEST_POLL = WM_USER + 3;      // runs a long operation that polls

// Results that LoopProc and the event filter leave for the tests; SetUp resets all four.
int ticks = 0;
bool escDuringPoll = false;
int keysSeen = 0;
// -1 stands for a poll that never ran, which keeps it apart from a poll that saw 0 keys.
int keysDuringPoll = -1;

// Counts the key presses that reach a window's widget.
class KeyCounter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            keysSeen++;
        // false lets the event go on to the window, so counting changes nothing in its handling.
        return false;
    }
};

// Records first and acts afterwards, so a message that ends a loop is in the record as well.
intptr_t LoopProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    RecordingProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_TEST_QUIT: PlatPostQuitMessage((int)wParam); return 0;
    case WM_TEST_END_MODAL: PlatEndModalLoop((int)wParam); return 0;
    case WM_TIMER:
        // The third tick ends the modal loop with the tick count, so PlatRunModalLoop returns 3.
        if (++ticks == 3)
            PlatEndModalLoop(ticks);
        return 0;
    case WM_TEST_POLL:
        // A long operation: messages posted meanwhile must wait for its end.
        PlatPostMessage(hwnd, WM_USER + 10, 0, 0);
        // Both keys are queued before the poll: it has to find Esc behind the 'A' without
        // delivering the 'A'.
        PlatTestQueueKey(hwnd, 'A');
        PlatTestQueueKey(hwnd, VK_ESCAPE);
        escDuringPoll = PlatPollEsc();
        // Taken right after the poll, before control returns to the loop, to show whether a key
        // got through during it.
        keysDuringPoll = keysSeen;
        return 0;
    default: return 0;
    }
}

class PlatQueueTest : public PlatTest {
protected:
    void SetUp() override
    {
        PlatTest::SetUp();
        ticks = 0;
        escDuringPoll = false;
        keysSeen = 0;
        keysDuringPoll = -1;
        ASSERT_EQ(0, PlatRegisterClass("PlatLoopWnd", LoopProc, 0));
        wnd = PlatCreateWindow("PlatLoopWnd", "", 0, 0, 0, 10, 10, nullptr, 0);
        created.push_back(wnd);
        seen.clear();
    }
    // Leaves out everything below WM_USER, so system messages cannot disturb the order the tests
    // compare.
    std::vector<uint32_t> SeenUserMsgs()
    {
        std::vector<uint32_t> out;
        for (const SeenMsg &m : seen) {
            if (m.msg >= WM_USER)
                out.push_back(m.msg);
        }
        return out;
    }
    HWND wnd = nullptr;
};

} // namespace

TEST_F(PlatQueueTest, SendRunsAtOncePostsRunLaterInOrder)
{
    PlatPostMessage(wnd, WM_USER + 20, 1, 0);
    PlatPostMessage(wnd, WM_USER + 21, 2, 0);
    EXPECT_EQ(0, PlatSendMessage(wnd, WM_USER + 22, 3, 0));
    // The sent message has run although two posts were made before it; those still wait for events
    // to be processed.
    EXPECT_EQ((std::vector<uint32_t>{WM_USER + 22}), SeenUserMsgs());
    PlatProcessEvents();
    EXPECT_EQ((std::vector<uint32_t>{WM_USER + 22, WM_USER + 20, WM_USER + 21}), SeenUserMsgs());
    EXPECT_EQ(2u, seen.back().wParam);
}

TEST_F(PlatQueueTest, EachPostedCommandRunsItsOwnText)
{
    // One buffer serves both posts and is overwritten before they run, so each post must take its
    // own copy of the text.
    char field[256];
    strcpy(field, "DIALOG FIRST");
    ASSERT_EQ(0, PlatPostCommandText(wnd, field));
    strcpy(field, "DIALOG SECOND");
    ASSERT_EQ(0, PlatPostCommandText(wnd, field));
    strcpy(field, "overwritten");
    PlatProcessEvents();
    auto cmds = SeenOf(WM_COMMAND);
    ASSERT_EQ(2u, cmds.size());
    EXPECT_EQ("DIALOG FIRST", cmds[0].text);
    EXPECT_EQ("DIALOG SECOND", cmds[1].text);
    EXPECT_EQ(0u, cmds[0].wParam);
    EXPECT_EQ(-1, PlatPostCommandText(nullptr, "X"));
}

TEST_F(PlatQueueTest, PostsToADestroyedWindowAreDropped)
{
    PlatPostCommandText(wnd, "LOST");
    PlatDestroyWindow(wnd);
    // The window is already destroyed, so its handle is removed from the list TearDown would
    // destroy again.
    created.clear();
    seen.clear();
    PlatProcessEvents();
    EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
}

TEST_F(PlatQueueTest, QuitEndsTheLoopWithItsCode)
{
    PlatPostMessage(wnd, WM_USER + 20, 0, 0);
    PlatPostMessage(wnd, WM_TEST_QUIT, 7, 0);
    EXPECT_EQ(7, PlatRunMessageLoop());
    EXPECT_EQ((std::vector<uint32_t>{WM_USER + 20, WM_TEST_QUIT}), SeenUserMsgs());
}

TEST_F(PlatQueueTest, QuitPostedBeforeTheLoopEndsItAtOnce)
{
    // No loop is running yet, so the quit must stay pending until one starts.
    PlatPostQuitMessage(3);
    EXPECT_EQ(3, PlatRunMessageLoop());
}

TEST_F(PlatQueueTest, ModalLoopDispatchesPostedMessagesUntilEnded)
{
    PlatPostCommandText(wnd, "INSIDE");
    // Posted behind the command text, so the command runs before the loop ends.
    PlatPostMessage(wnd, WM_TEST_END_MODAL, 42, 0);
    EXPECT_EQ(42, PlatRunModalLoop());
    auto cmds = SeenOf(WM_COMMAND);
    ASSERT_EQ(1u, cmds.size());
    EXPECT_EQ("INSIDE", cmds[0].text);
}

TEST_F(PlatQueueTest, QuitEndsAModalLoopAndStaysForTheMainLoop)
{
    PlatPostMessage(wnd, WM_TEST_QUIT, 9, 0);
    // -1 reports that a quit ended the modal loop. The quit is not used up, and the main loop
    // below still returns its code 9.
    EXPECT_EQ(-1, PlatRunModalLoop());
    EXPECT_EQ(9, PlatRunMessageLoop());
}

TEST_F(PlatQueueTest, TimerSendsTimerMessagesUntilKilled)
{
    // Success returns the timer's own id, which also arrives as wParam of WM_TIMER; 0 means
    // failure, as for id 0 below.
    ASSERT_EQ(5u, PlatSetTimer(wnd, 5, 5));
    EXPECT_EQ(3, PlatRunModalLoop());
    auto timers = SeenOf(WM_TIMER);
    ASSERT_EQ(3u, timers.size());
    EXPECT_EQ(5u, timers[0].wParam);
    EXPECT_EQ(0, PlatKillTimer(wnd, 5));
    // The timer is gone after the first call, so a second one reports -1.
    EXPECT_EQ(-1, PlatKillTimer(wnd, 5));
    EXPECT_EQ(0u, PlatSetTimer(wnd, 0, 5));
}

TEST_F(PlatQueueTest, EscPollSeesEscAndHoldsOtherWork)
{
    KeyCounter counter;
    // The counter is destroyed at the end of the test, before TearDown destroys the window; Qt
    // drops a filter whose object is gone.
    PlatWidgetOf(wnd)->installEventFilter(&counter);
    PlatPostMessage(wnd, WM_TEST_POLL, 0, 0);
    // Posted before the operation starts, so it runs ahead of WM_USER + 10, which is posted from
    // within the operation.
    PlatPostMessage(wnd, WM_USER + 11, 0, 0);
    // The poll runs inside WM_TEST_POLL while 'A' and Esc are typed.
    PlatProcessEvents();
    EXPECT_TRUE(escDuringPoll);
    EXPECT_EQ(0, keysDuringPoll);
    EXPECT_EQ(1, keysSeen); // 'A' reached the window after the operation; Esc did not
    // What arrived during the operation ran after it, in posting order.
    EXPECT_EQ((std::vector<uint32_t>{WM_TEST_POLL, WM_USER + 11, WM_USER + 10}), SeenUserMsgs());
}

TEST_F(PlatQueueTest, EscPollWithoutEscIsFalseAndHeldMessagesRunLater)
{
    PlatPostMessage(wnd, WM_USER + 12, 0, 0);
    // The poll looks for Esc alone: it must neither report one that was not typed nor run the
    // waiting message.
    EXPECT_FALSE(PlatPollEsc());
    EXPECT_TRUE(SeenUserMsgs().empty()); // held while the "operation" runs
    PlatPostMessage(wnd, WM_USER + 13, 0, 0);
    PlatProcessEvents();
    EXPECT_EQ((std::vector<uint32_t>{WM_USER + 12, WM_USER + 13}), SeenUserMsgs());
}

TEST_F(PlatQueueTest, TimersDoNotFireDuringAPoll)
{
    // With an interval of 0 the timer is due at once, so a poll that let timers through would
    // record WM_TIMER within the five passes.
    PlatSetTimer(wnd, 1, 0);
    for (int i = 0; i < 5; i++)
        PlatPollEsc();
    EXPECT_TRUE(SeenOf(WM_TIMER).empty());
    PlatKillTimer(wnd, 1);
}
