// The "STATIC" control: text kept as set, "&" shown as a person sees it, frames.
#include "PlatFixture.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWinImpl.h"

#include <QLabel>

namespace {

// Creates STATIC controls under a new top window and compares what went in with what comes out:
// the stored text, the text shown after ampersand handling, the frame of the QLabel behind the
// control, and its font. The table feeds one control per row to the first test. The other tests go
// through window messages and style bits instead.
struct ShownCase {
    const char *text;
    uint32_t style;
    const char *shown;
};

// In "a&&&b&" the first two ampersands make one visible "&", the third marks the b and vanishes,
// and the last has nothing to mark and vanishes too, giving "a&b". SS_NOPREFIX switches this off.
const ShownCase kShown[] = {
    {"Save && exit", 0, "Save & exit"},
    {"&File", 0, "File"},
    {"a&&&b&", 0, "a&b"},
    {"X5: A && B", SS_NOPREFIX, "X5: A && B"},
    {"", 0, ""},
    {"\x80 50", 0, "\x80 50"},
};

} // namespace

TEST_F(PlatTest, StaticKeepsTextAndShowsAmpersandsAsAPersonSeesThem)
{
    HWND top = NewTopWindow();
    for (const ShownCase &c : kShown) {
        SCOPED_TRACE(c.text);
        HWND s = PlatCreateWindow("STATIC", c.text, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 50, 10, top, 7);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.text, PlatGetWindowTextString(s));
        EXPECT_EQ(c.shown, PlatTestShownText(s));
        PlatDestroyWindow(s);
    }
}

TEST_F(PlatTest, StaticTextSetAndReadThroughMessages)
{
    HWND top = NewTopWindow();
    HWND s = PlatCreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, top, 500);
    PlatSendMessage(s, WM_SETTEXT, 0, (intptr_t)" X5: a && b");
    char buf[64];
    // The count leaves out the closing null: the stored text has 11 bytes with both ampersands,
    // although only 10 characters are shown.
    EXPECT_EQ(11, PlatSendMessage(s, WM_GETTEXT, sizeof buf, (intptr_t)buf));
    EXPECT_STREQ(" X5: a && b", buf);
    EXPECT_EQ(11, PlatSendMessage(s, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_EQ(" X5: a & b", PlatTestShownText(s));
    EXPECT_EQ(s, PlatGetDlgItem(top, 500));
}

TEST_F(PlatTest, StaticBorderAndSunkenStyles)
{
    HWND top = NewTopWindow();
    HWND plain = PlatCreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, top, 1);
    HWND border = PlatCreateWindow("STATIC", "", WS_CHILD | WS_BORDER, 0, 0, 5, 5, top, 2);
    HWND sunken = PlatCreateWindow("STATIC", "", WS_CHILD | WS_BORDER | SS_SUNKEN, 0, 0, 5, 5, top, 3);
    auto frameOf = [](HWND h) { return qobject_cast<QLabel *>(PlatWidgetOf(h))->frameStyle(); };
    EXPECT_EQ(QFrame::NoFrame, frameOf(plain));
    EXPECT_EQ(QFrame::Box | QFrame::Plain, frameOf(border));
    // With both style bits given, SS_SUNKEN decides the frame and the plain box is not used.
    EXPECT_EQ(QFrame::Panel | QFrame::Sunken, frameOf(sunken));
}

TEST_F(PlatTest, ControlsDrawInTheFontTheyAreGiven)
{
    HWND top = NewTopWindow();
    HWND s = PlatCreateWindow("STATIC", "Command", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, top, 7);
    ASSERT_NE(nullptr, s);
    PlatFont *font = PlatCreateFont("Courier", 23, FW_BOLD, DEFAULT_CHARSET);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(0, PlatSendMessage(s, WM_GETFONT, 0, 0));
    PlatSendMessage(s, WM_SETFONT, (uintptr_t)font, 1);
    EXPECT_EQ((intptr_t)font, PlatSendMessage(s, WM_GETFONT, 0, 0));
    QFont shown = PlatWidgetOf(s)->font();
    EXPECT_EQ(PlatQFontOf(font), shown);
    EXPECT_GT(shown.pixelSize(), 15); // the cell height of 23 holds the em and the leading
    EXPECT_EQ(QFont::Bold, shown.weight());
    // The control goes before its font, so it never outlives the font it was given.
    PlatDestroyWindow(s);
    PlatDeleteFont(font);
}
