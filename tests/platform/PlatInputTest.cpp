// Canvas input as messages, scroll bars, menus, the caret and dropped files.
#include "PlatFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "filelists/Flist.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWinImpl.h"

namespace {

// Tests send Qt events to this widget, so input takes the widget's own event path before it turns
// into messages.
QWidget *W(HWND h) { return PlatWidgetOf(h); }

void Press(HWND h, int key, Qt::KeyboardModifiers mods, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    // sendEvent returns after the event has been handled, so the event can live on the stack and
    // the messages can be checked right after the call.
    QApplication::sendEvent(W(h), &e);
}

} // namespace

class PlatInputTest : public PlatTest {
protected:
    void SetUp() override
    {
        PlatTest::SetUp();
        // Forced key states are kept outside the fixture, so one left by another test would change
        // the modifiers seen here.
        PlatTestClearKeyState();
        top = NewTopWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(top, nullptr);
        // Creating and showing the window has recorded messages too; dropping them lets a test
        // take seen[0] as the first result of its own input.
        seen.clear();
    }
    HWND top = nullptr;
};

// One key press with the messages it must produce: Qt's view of the key first, then the expected
// message, key code, character and extended flag.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
    uint32_t downMsg;
    uint32_t vk;
    int ch;        // -1: no character message
    bool extended;
};

TEST_F(PlatInputTest, KeyPressesBecomeKeyAndCharacterMessages)
{
    // The rows that need care: keypad Enter differs from Return only in the extended flag, Backtab
    // arrives without text yet gives Tab with character 9, and Alt+X and F10 are system keys
    // without a WM_CHAR. VK_F1 + 2 is F3.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", WM_KEYDOWN, 'A', 'a', false},
        {Qt::Key_A, Qt::ControlModifier, "\x01", WM_KEYDOWN, 'A', 1, false},
        {Qt::Key_Return, Qt::NoModifier, "\r", WM_KEYDOWN, VK_RETURN, 13, false},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", WM_KEYDOWN, VK_RETURN, 13, true},
        {Qt::Key_Tab, Qt::NoModifier, "\t", WM_KEYDOWN, VK_TAB, 9, false},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", WM_KEYDOWN, VK_TAB, 9, false},
        {Qt::Key_X, Qt::AltModifier, "x", WM_SYSKEYDOWN, 'X', -1, false},
        {Qt::Key_F10, Qt::NoModifier, "", WM_SYSKEYDOWN, VK_F10, -1, false},
        {Qt::Key_F3, Qt::NoModifier, "", WM_KEYDOWN, VK_F1 + 2, -1, false},
        {Qt::Key_Left, Qt::NoModifier, "", WM_KEYDOWN, VK_LEFT, -1, true},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.vk);
        // Each row starts with an empty record, since index 0 is taken below as the key message of
        // this row.
        seen.clear();
        Press(top, c.key, c.mods, QString::fromLatin1(c.text));
        ASSERT_FALSE(seen.empty());
        // The key message has to come first, ahead of the character message made from the same
        // press.
        EXPECT_EQ(seen[0].msg, c.downMsg);
        EXPECT_EQ(seen[0].wParam, c.vk);
        EXPECT_EQ(PlatKeyRepeat(seen[0].lParam), 1);
        EXPECT_EQ(PlatKeyIsExtended(seen[0].lParam), c.extended);
        auto chars = SeenOf(WM_CHAR);
        if (c.ch < 0) {
            // Alt+X carries the text "x", so this also checks that text alone does not cause a
            // character message.
            EXPECT_TRUE(chars.empty());
        } else {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ((int)chars[0].wParam, c.ch);
        }
    }
}

TEST_F(PlatInputTest, KeyReleaseCarriesTheReleaseBits)
{
    // Qt::Key_Control is the same for both Ctrl keys; the native codes passed after the modifiers
    // are what can tell the right one from the left.
    QKeyEvent e(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xFFE4, 0);
    QApplication::sendEvent(W(top), &e);
    auto ups = SeenOf(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, VK_CONTROL);
    EXPECT_TRUE(PlatKeyIsExtended(ups[0].lParam)); // the right-hand Ctrl key
    EXPECT_EQ(KeyIsRightCtrl(VK_CONTROL, ups[0].lParam), 1);
    // Bit 31 marks a release. The cast cuts lParam to 32 bits, so sign extension in a 64-bit value
    // cannot affect the test.
    EXPECT_NE((uint32_t)ups[0].lParam & 0x80000000u, 0u);
}

TEST_F(PlatInputTest, MouseAndWheelBecomeMessages)
{
    QWidget *w = W(top);
    // A position in widget coordinates; mapToGlobal supplies the matching screen position that the
    // Qt events also need.
    QPointF at(30, 40);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QMouseEvent right(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &right);
    // The pixel delta is left empty and the angle delta is -240, two wheel steps of 120 towards
    // the user.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    auto downs = SeenOf(WM_LBUTTONDOWN);
    // Two left-button events were sent, but the double click must arrive as its own message and
    // not as a second WM_LBUTTONDOWN.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].lParam, PlatMakeLParam(30, 40));
    // Shift comes from the event's modifiers, not from the keyboard, as no key is pressed here.
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(SeenOf(WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(SeenOf(WM_RBUTTONDOWN).size(), 1u);
    auto wheels = SeenOf(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    // The high word is signed: -240 is stored as x'FF10', which would read as 65296 without the
    // cast to int16_t.
    EXPECT_EQ((int16_t)((wheels[0].wParam >> 16) & 0xFFFF), -240);
}

TEST_F(PlatInputTest, ScrollBarActionsGoToTheParent)
{
    // The SCROLLBAR class has to be registered before a window of that class can be created.
    PlatScrollRegister();
    HWND bar = PlatCreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 100, top, 7);
    ASSERT_NE(bar, nullptr);
    PlatSetScrollRange(bar, 0, 100);
    PlatSetScrollPos(bar, 30);
    seen.clear();
    PlatScrollAction(bar, SB_LINEDOWN);
    PlatScrollAction(bar, SB_PAGEUP);
    PlatScrollAction(bar, SB_THUMBTRACK, 70);
    auto v = SeenOf(WM_VSCROLL);
    // The bar may send further notifications, so three is a minimum; the first three must follow
    // the order of the actions.
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[0].wParam & 0xFFFF, SB_LINEDOWN);
    // The bar's handle in lParam tells the parent which of its bars was used.
    EXPECT_EQ(v[0].lParam, (intptr_t)bar);
    EXPECT_EQ(v[1].wParam & 0xFFFF, SB_PAGEUP);
    EXPECT_EQ(v[2].wParam & 0xFFFF, SB_THUMBTRACK);
    // The tracked position travels in the high word, above the action code in the low word.
    EXPECT_EQ((v[2].wParam >> 16) & 0xFFFF, 70u);
    EXPECT_TRUE(SeenOf(WM_HSCROLL).empty());
    PlatSetScrollPos(bar, 45);
    EXPECT_EQ(PlatGetScrollPos(bar), 45);
}

TEST_F(PlatInputTest, LineActionsLeaveTheThumbToTheParent)
{
    PlatScrollRegister();
    HWND bar = PlatCreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 100, 16, top, 8);
    PlatSetScrollPos(bar, 30);
    PlatScrollAction(bar, SB_LINERIGHT);
    // The line action only notifies the parent. The thumb stays at 30 until the parent calls
    // PlatSetScrollPos, so a bar that moved itself would get ahead of the content.
    EXPECT_EQ(PlatGetScrollPos(bar), 30);
    EXPECT_EQ(SeenOf(WM_HSCROLL).size(), 1u);
}

TEST_F(PlatInputTest, MenuBarTakesItsHeightFromTheClientArea)
{
    int w0 = 0, h0 = 0;
    // Measured before the menu is attached, as the reference for the height the bar takes away.
    PlatGetClientSize(top, &w0, &h0);
    PlatMenu *menu = PlatMenuCreate();
    PlatMenu *file = PlatMenuAppendSub(menu, "&File");
    PlatMenuAppend(file, 42, "&Open");
    PlatMenuAppend(file, 0, nullptr);
    PlatMenuAppend(file, 43, "E&xit");
    ASSERT_EQ(PlatSetMenu(top, menu), 0);
    int w = 0, h = 0;
    PlatGetClientSize(top, &w, &h);
    EXPECT_EQ(w, w0);
    // Only the height shrinks; the width was compared with its old value just above.
    EXPECT_EQ(h, h0 - PlatMenuBarHeight(top));
    EXPECT_GT(PlatMenuBarHeight(top), 0);
    // Children live below the bar.
    HWND child = PlatCreateWindow("PlatTestWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 5);
    ASSERT_NE(child, nullptr);
    // The child's parent is the client widget and not the top widget, so y = 0 for the child is
    // already below the bar.
    EXPECT_EQ(W(child)->parentWidget(), PlatClientWidgetOf(top));
    EXPECT_GE(W(child)->mapTo(W(top), QPoint(0, 0)).y(), PlatMenuBarHeight(top));
    seen.clear();
    EXPECT_EQ(PlatMenuChoose(top, 43), 0);
    // No events are processed in between, so the command must have been sent at once and not
    // posted.
    auto cmds = SeenOf(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 43u);
    // Item 43 sits in the File pop-up, yet the call names the menu above it: the lookup has to go
    // down into nested menus.
    PlatMenuEnableItem(menu, 43, false);
    // A disabled item and an unknown id both give -1.
    EXPECT_EQ(PlatMenuChoose(top, 43), -1);
    EXPECT_EQ(PlatMenuChoose(top, 99), -1);
}

// A menu of the bar gets its entries when it opens, from the model as it is
// Drawing the bar again after items changed keeps its menus (they fill from the model as they
// open), so doing it after every command makes no new ones; a new title or pop-up shows.
TEST_F(PlatInputTest, MenuBarIsRebuiltOnlyWhenItsPopupsChange)
{
    PlatMenu *menu = PlatMenuCreate();
    PlatMenu *file = PlatMenuAppendSub(menu, "&File");
    PlatMenuAppend(file, 42, "&Open");
    ASSERT_EQ(PlatSetMenu(top, menu), 0);
    auto *bar = W(top)->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    auto titles = [&] {
        QStringList out;
        for (QAction *a : bar->actions())
            out << a->text();
        return out;
    };
    // Kept to compare the pointer later: the same QMenu object must survive the redraws, not just
    // one with the same title.
    QMenu *shown = bar->actions()[0]->menu();
    const auto menusBefore = bar->findChildren<QMenu *>().size();
    for (int i = 0; i < 20; i++) {
        // The state flips on each pass, so every redraw follows a real change in the model.
        PlatMenuEnableItem(menu, 42, i % 2 == 0);
        PlatDrawMenuBar(top);
    }
    EXPECT_EQ(bar->actions()[0]->menu(), shown);
    // Menus from a needless rebuild would pile up under the bar and raise this count.
    EXPECT_EQ(bar->findChildren<QMenu *>().size(), menusBefore);
    PlatMenuAppendSub(menu, "&Edit");
    PlatDrawMenuBar(top);
    EXPECT_EQ(titles(), QStringList({"&File", "&Edit"}));
    // Positions start at 0, so this removes Edit and leaves File.
    PlatMenuRemoveAt(menu, 1);
    PlatDrawMenuBar(top);
    EXPECT_EQ(titles(), QStringList({"&File"}));
}

// then; a nested menu likewise when it opens in turn.
TEST_F(PlatInputTest, MenuOfTheBarIsFilledWhenItOpens)
{
    PlatMenu *menu = PlatMenuCreate();
    PlatMenu *file = PlatMenuAppendSub(menu, "&File");
    PlatMenuAppend(file, 42, "&Open");
    PlatMenu *recent = PlatMenuAppendSub(file, "&Recent");
    PlatMenuAppend(recent, 44, "one.txt");
    ASSERT_EQ(PlatSetMenu(top, menu), 0);
    PlatMenuAppend(file, 43, "E&xit"); // after the bar was built
    auto *bar = W(top)->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu *fileMenu = bar->actions()[0]->menu();
    ASSERT_NE(fileMenu, nullptr);
    // popup shows the menu and returns without waiting for a choice, unlike exec, so the entries
    // can be read while it is open.
    fileMenu->popup(QPoint(0, 0));
    QStringList texts;
    for (QAction *a : fileMenu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"&Open", "&Recent", "E&xit"}));
    // Index 1 is Recent. Its entries are checked only after it has been opened itself.
    QMenu *recentMenu = fileMenu->actions()[1]->menu();
    ASSERT_NE(recentMenu, nullptr);
    recentMenu->popup(QPoint(0, 0));
    ASSERT_EQ(recentMenu->actions().size(), 1);
    EXPECT_EQ(recentMenu->actions()[0]->text(), "one.txt");
    // The nested menu is closed before the one it belongs to.
    recentMenu->hide();
    fileMenu->hide();
}

TEST_F(PlatInputTest, PopupMenuIsNotShownUnattendedButRemembered)
{
    PlatSetUnattended(true);
    PlatMenu *menu = PlatMenuCreate();
    PlatMenuAppend(menu, 50, "FIND");
    // -1 means that nothing was chosen; the request is still stored with its menu, owner and
    // position.
    EXPECT_EQ(PlatMenuTrackPopup(menu, top, 5, 6), -1);
    PlatPopupRequest r = PlatLastPopupRequest();
    EXPECT_EQ(r.menu, menu);
    EXPECT_EQ(r.owner, top);
    EXPECT_EQ(r.x, 5);
    // Destroyed last, because the stored request is compared with this pointer above.
    PlatMenuDestroy(menu);
}

TEST_F(PlatInputTest, CaretFollowsItsOwner)
{
    // A new caret starts hidden and needs PlatShowCaret before it counts as shown.
    ASSERT_EQ(PlatCreateCaret(top, 2, 14), 0);
    EXPECT_FALSE(PlatGetCaretInfo().shown);
    PlatShowCaret(top);
    // No window is passed: the position applies to the one current caret, which is why the same
    // call fails with -1 once that caret is destroyed.
    PlatSetCaretPos(17, 33);
    PlatCaretInfo c = PlatGetCaretInfo();
    EXPECT_EQ(c.owner, top);
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.x, 17);
    EXPECT_EQ(c.y, 33);
    EXPECT_EQ(c.width, 2);
    PlatHideCaret(top);
    EXPECT_FALSE(PlatGetCaretInfo().shown);
    PlatDestroyCaret();
    EXPECT_EQ(PlatGetCaretInfo().owner, nullptr);
    EXPECT_EQ(PlatSetCaretPos(1, 1), -1);
}

TEST_F(PlatInputTest, ForcedKeyStateForTests)
{
    EXPECT_FALSE(PlatIsKeyDown(VK_SHIFT));
    // Forcing the left Shift key must also make the general VK_SHIFT read as down.
    PlatTestSetKeyDown(VK_LSHIFT, true);
    EXPECT_TRUE(PlatIsKeyDown(VK_SHIFT));
    PlatTestClearKeyState();
    EXPECT_FALSE(PlatIsKeyDown(VK_SHIFT));
}
