// Windows: creation, data words, text, focus, geometry, subclassing, close and destroy.
#include "PlatFixture.h"

#include <QWidget>
#include <stdexcept>
#include "platform/PlatWinImpl.h"

namespace {

// Drives windows of a message-recording class and compares return values, the state the getters
// report and the messages collected in seen. The procedures defined here stand in where a test
// needs a refused creation, an intercepted message or an exception. Several tests clear seen after
// their set-up so that creation messages do not disturb the counts. A sent message has been
// handled when the call returns, while a posted one waits for PlatProcessEvents. Tests that close
// their windows by message or through Qt empty created afterwards, as its handles are then dead.
intptr_t RefuseCreateProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_CREATE)
        return -1;
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

// Kept at file level because a window procedure has no argument through which a test could hand it
// the procedure to call next.
WNDPROC originalProc = nullptr;
int subclassCalls = 0;

// Answers WM_USER + 5 itself, so a result of 55 proves that the subclass ran and did not need the
// original. Other messages are counted and passed on, which keeps text and recording working.
intptr_t SubclassProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    subclassCalls++;
    if (msg == WM_USER + 5)
        return 55;
    return PlatCallWindowProc(originalProc, hwnd, msg, wParam, lParam);
}

// Throws for WM_USER alone. Later messages such as WM_USER + 1 are still recorded, which shows
// whether dispatching survived the exception.
intptr_t ThrowingProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_USER)
        throw std::runtime_error("boom");
    return RecordingProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(PlatTest, CreateSendsCreateSizeMoveInOrder)
{
    int marker = 0;
    HWND h = PlatCreateWindow("PlatTestWnd", "Main", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200,
                              nullptr, 0, &marker);
    ASSERT_NE(nullptr, h);
    created.push_back(h);
    // Stops here if fewer than three messages came, since the indexes below would run past the
    // end. Further messages after the first three are allowed.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(WM_CREATE, seen[0].msg);
    EXPECT_EQ(WM_SIZE, seen[1].msg);
    // The size reported is the 300 by 200 asked for, with nothing taken off for a frame.
    EXPECT_EQ(PlatMakeLParam(300, 200), seen[1].lParam);
    EXPECT_EQ(WM_MOVE, seen[2].msg);
    EXPECT_EQ(PlatMakeLParam(10, 20), seen[2].lParam);
    EXPECT_EQ("Main", PlatGetWindowTextString(h));
    EXPECT_EQ("PlatTestWnd", PlatGetClassName(h));
    EXPECT_FALSE(PlatIsWindowVisible(h));
}

TEST_F(PlatTest, CreateParamsReachCreateMessage)
{
    // These are static because the member function of a local struct cannot reach the test's
    // ordinary local variables.
    static int marker = 0;
    static void *got = nullptr;
    struct Local {
        static intptr_t Proc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
        {
            // During WM_CREATE lParam points to the creation parameters, and param holds the last
            // argument given to PlatCreateWindow.
            if (msg == WM_CREATE)
                got = ((const PlatCreateParams *)lParam)->param;
            return PlatDefWindowProc(hwnd, msg, wParam, lParam);
        }
    };
    ASSERT_EQ(0, PlatRegisterClass("PlatTestParams", Local::Proc, 0));
    HWND h = PlatCreateWindow("PlatTestParams", "", 0, 0, 0, 10, 10, nullptr, 0, &marker);
    created.push_back(h);
    EXPECT_EQ(&marker, got);
}

TEST_F(PlatTest, UnknownClassOrRefusedCreateGivesNull)
{
    EXPECT_EQ(nullptr, PlatCreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, 0));
    ASSERT_EQ(0, PlatRegisterClass("PlatTestRefuse", RefuseCreateProc, 0));
    // The class is known here, so the null comes from the -1 its procedure returns for WM_CREATE.
    EXPECT_EQ(nullptr, PlatCreateWindow("PlatTestRefuse", "", 0, 0, 0, 1, 1, nullptr, 0));
    EXPECT_EQ(-1, PlatRegisterClass("", RecordingProc, 0));
    EXPECT_EQ(-1, PlatRegisterClass("X", nullptr, 0));
}

TEST_F(PlatTest, ClassNamesCompareWithoutCase)
{
    HWND h = PlatCreateWindow("plattestwnd", "", 0, 0, 0, 1, 1, nullptr, 0);
    created.push_back(h);
    EXPECT_NE(nullptr, h);
}

TEST_F(PlatTest, WindowDataWordsHoldTagAndPointer)
{
    HWND h = NewTopWindow();
    int session = 0;
    // Setting a word returns its previous value, so the first store gives 0 and the later store of
    // 5 gives back the tag.
    EXPECT_EQ(0, PlatSetWindowWord(h, 0, PLAT_WINDOW_TAG));
    EXPECT_EQ(0, PlatSetWindowWord(h, 1, (intptr_t)&session));
    EXPECT_EQ(PLAT_WINDOW_TAG, PlatGetWindowWord(h, 0));
    EXPECT_EQ((intptr_t)&session, PlatGetWindowWord(h, 1));
    EXPECT_EQ(PLAT_WINDOW_TAG, PlatSetWindowWord(h, 0, 5));
    // Beyond the class's two words nothing is stored.
    EXPECT_EQ(0, PlatSetWindowWord(h, 2, 9));
    EXPECT_EQ(0, PlatGetWindowWord(h, 2));
    // A negative index or a null handle reads as 0, which a caller cannot tell from a stored 0.
    EXPECT_EQ(0, PlatGetWindowWord(h, -1));
    EXPECT_EQ(0, PlatGetWindowWord(nullptr, 0));
}

TEST_F(PlatTest, TextIsKeptAsBytesAndCutToTheBuffer)
{
    HWND h = NewTopWindow();
    const char *text = "Caf\xE9 \x80 5";
    ASSERT_EQ(0, PlatSetWindowText(h, text));
    EXPECT_EQ(text, PlatGetWindowTextString(h));
    EXPECT_EQ("Caf\xE9 \x80 5", PlatTestShownText(h)); // the title, back to bytes
    char buf[5];
    // Five bytes hold four of text and the closing null, so the text is cut after the \xE9 and the
    // result is the number of bytes copied, not the full length.
    EXPECT_EQ(4, PlatGetWindowText(h, buf, sizeof buf));
    EXPECT_STREQ("Caf\xE9", buf);
    EXPECT_EQ(WM_SETTEXT, SeenOf(WM_SETTEXT).at(0).msg);
    // A null text is accepted and clears the title.
    EXPECT_EQ(0, PlatSetWindowText(h, nullptr));
    EXPECT_EQ("", PlatGetWindowTextString(h));
}

TEST_F(PlatTest, ChildrenFoundByIdAndParent)
{
    HWND top = NewTopWindow();
    HWND a = PlatCreateWindow("PlatTestWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, 500);
    HWND b = PlatCreateWindow("PlatTestWnd", "", WS_CHILD, 0, 0, 5, 5, top, 501);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(top, PlatGetParent(a));
    EXPECT_EQ(a, PlatGetDlgItem(top, 500));
    EXPECT_EQ(b, PlatGetDlgItem(top, 501));
    EXPECT_EQ(nullptr, PlatGetDlgItem(top, 502));
    EXPECT_EQ(500, PlatGetWindowId(a));
}

TEST_F(PlatTest, VisibilityFollowsShowAndAncestors)
{
    HWND top = NewTopWindow();
    HWND kid = PlatCreateWindow("PlatTestWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, 1);
    EXPECT_FALSE(PlatIsWindowVisible(kid)); // its parent is hidden
    // PlatShowWindow returns whether the window was visible before the call: false for the hidden
    // top, then true for the shown child. The child needs no call of its own to appear, as its
    // WS_VISIBLE takes effect once the parent is shown.
    EXPECT_FALSE(PlatShowWindow(top, SW_SHOW));
    EXPECT_TRUE(PlatIsWindowVisible(kid));
    EXPECT_TRUE(PlatShowWindow(kid, SW_HIDE));
    EXPECT_FALSE(PlatIsWindowVisible(kid));
    EXPECT_TRUE(PlatIsWindowVisible(top));
}

TEST_F(PlatTest, MoveSendsSizeAndMoveOnlyWhenChanged)
{
    HWND h = NewTopWindow();
    seen.clear();
    // The new window already has this rectangle, so the call must stay silent.
    PlatMoveWindow(h, 10, 20, 300, 200);
    EXPECT_TRUE(seen.empty());
    // Only the size differs here, so no WM_MOVE may come. The later move to 0, 0 then accounts for
    // the single WM_MOVE counted.
    PlatMoveWindow(h, 10, 20, 400, 250);
    ASSERT_EQ(1u, SeenOf(WM_SIZE).size());
    EXPECT_EQ(PlatMakeLParam(400, 250), SeenOf(WM_SIZE)[0].lParam);
    EXPECT_TRUE(SeenOf(WM_MOVE).empty());
    PlatMoveWindow(h, 0, 0, 0, 0);
    EXPECT_EQ(1u, SeenOf(WM_MOVE).size());
    int x, y, w, hh;
    PlatGetWindowRect(h, &x, &y, &w, &hh);
    EXPECT_EQ(0, w + hh + x + y);
}

TEST_F(PlatTest, FocusMovesWithKillAndSetMessages)
{
    HWND a = NewTopWindow();
    HWND b = NewTopWindow();
    // Focus is put on a before seen is cleared, so that just the change from a to b is recorded.
    PlatSetFocus(a);
    seen.clear();
    EXPECT_EQ(a, PlatSetFocus(b));
    EXPECT_EQ(b, PlatGetFocus());
    auto kill = SeenOf(WM_KILLFOCUS);
    auto set = SeenOf(WM_SETFOCUS);
    ASSERT_EQ(1u, kill.size());
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ(a, kill[0].hwnd);
    // Each message names the other window: WM_KILLFOCUS carries the one gaining focus, WM_SETFOCUS
    // the one losing it.
    EXPECT_EQ((uintptr_t)b, kill[0].wParam);
    EXPECT_EQ(b, set[0].hwnd);
    EXPECT_EQ((uintptr_t)a, set[0].wParam);
    seen.clear();
    PlatSetFocus(b); // no change, no messages
    EXPECT_TRUE(seen.empty());
    PlatDestroyWindow(b);
    // Destroying the focused window leaves no focus at all; it does not go back to a.
    EXPECT_EQ(nullptr, PlatGetFocus());
}

TEST_F(PlatTest, EnableReportsPreviousState)
{
    HWND h = NewTopWindow();
    // The result tells whether the window was disabled before the call, not whether it was
    // enabled. A new window therefore gives false, and enabling it again gives true.
    EXPECT_FALSE(PlatEnableWindow(h, false));
    EXPECT_FALSE(PlatIsWindowEnabled(h));
    EXPECT_TRUE(PlatEnableWindow(h, true));
    EXPECT_TRUE(PlatIsWindowEnabled(h));
}

TEST_F(PlatTest, CloseByDefaultDestroysParentThenChildren)
{
    HWND top = NewTopWindow();
    HWND kid = PlatCreateWindow("PlatTestWnd", "", WS_CHILD, 0, 0, 5, 5, top, 1);
    seen.clear();
    PlatSendMessage(top, WM_CLOSE, 0, 0);
    EXPECT_FALSE(PlatIsWindow(top));
    EXPECT_FALSE(PlatIsWindow(kid));
    auto destroyed = SeenOf(WM_DESTROY);
    ASSERT_EQ(2u, destroyed.size());
    // The parent hears WM_DESTROY before its child, so a parent's handler runs ahead of the
    // child's.
    EXPECT_EQ(top, destroyed[0].hwnd);
    EXPECT_EQ(kid, destroyed[1].hwnd);
    created.clear();
    // Calls on the dead handle do nothing.
    EXPECT_EQ(-1, PlatDestroyWindow(top));
    EXPECT_EQ(0, PlatSendMessage(top, WM_USER, 0, 0));
    EXPECT_EQ(-1, PlatPostMessage(top, WM_USER, 0, 0));
}

TEST_F(PlatTest, PostedCloseDestroysWhenDispatched)
{
    HWND h = NewTopWindow();
    ASSERT_EQ(0, PlatPostMessage(h, WM_CLOSE, 0, 0));
    // Posting only queues the message, so the window must still exist until events are processed.
    EXPECT_TRUE(PlatIsWindow(h));
    PlatProcessEvents();
    EXPECT_FALSE(PlatIsWindow(h));
    EXPECT_EQ(1u, SeenOf(WM_DESTROY).size());
    created.clear();
}

TEST_F(PlatTest, SubclassSeesMessagesFirstAndCallsThrough)
{
    HWND h = NewTopWindow();
    subclassCalls = 0;
    // The returned procedure has to be kept, because SubclassProc passes messages on through it.
    originalProc = PlatSetWindowProc(h, SubclassProc);
    EXPECT_EQ((WNDPROC)RecordingProc, originalProc);
    EXPECT_EQ(55, PlatSendMessage(h, WM_USER + 5, 0, 0));
    seen.clear();
    PlatSetWindowText(h, "x");
    // One call is the WM_USER + 5 above and the other is WM_SETTEXT; clearing seen does not reset
    // this counter.
    EXPECT_EQ(2, subclassCalls);
    EXPECT_EQ(1u, SeenOf(WM_SETTEXT).size());
    EXPECT_EQ("x", PlatGetWindowTextString(h));
}

TEST_F(PlatTest, ExceptionFromProcedureIsCaughtAndLogged)
{
    ASSERT_EQ(0, PlatRegisterClass("PlatTestThrow", ThrowingProc, 0));
    HWND h = PlatCreateWindow("PlatTestThrow", "", 0, 0, 0, 1, 1, nullptr, 0);
    created.push_back(h);
    // Both messages are queued before any is dispatched, so the second is already waiting when the
    // first one throws.
    PlatPostMessage(h, WM_USER, 0, 0);
    PlatPostMessage(h, WM_USER + 1, 0, 0);
    PlatProcessEvents();
    EXPECT_EQ(1u, SeenOf(WM_USER + 1).size()); // dispatching went on
    auto lines = PlatTestLogLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("PLAT5\texception\tException in window procedure: boom", lines[0]);
}

TEST_F(PlatTest, QtEventsOnTheCanvasReachTheProcedure)
{
    HWND h = NewTopWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    QWidget *w = PlatWidgetOf(h);
    ASSERT_NE(nullptr, w);
    seen.clear();
    // Resizes the Qt widget directly, bypassing PlatMoveWindow, so the WM_SIZE has to come from
    // the Qt event.
    w->resize(320, 240); // as a person resizing the window
    PlatProcessEvents();
    ASSERT_FALSE(SeenOf(WM_SIZE).empty());
    // Takes the last WM_SIZE, since showing the window may have led to earlier ones.
    EXPECT_EQ(PlatMakeLParam(320, 240), SeenOf(WM_SIZE).back().lParam);

    // Qt gives keyboard focus only within the active window, so activation comes first.
    w->activateWindow();
    w->setFocus();
    PlatProcessEvents();
    ASSERT_TRUE(w->hasFocus());
    EXPECT_EQ(h, PlatGetFocus());
    EXPECT_EQ(1u, SeenOf(WM_SETFOCUS).size());

    w->close(); // the close box: the procedure gets WM_CLOSE, the default destroys
    EXPECT_EQ(1u, SeenOf(WM_CLOSE).size());
    EXPECT_FALSE(PlatIsWindow(h));
    created.clear();
}
