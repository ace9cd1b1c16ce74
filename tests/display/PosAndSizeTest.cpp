// Window-position files, the WINDOW and WINDOWSAVE commands, and saving "current" as the main window moves.
#include <filesystem>
#include <string>

#include "EditViewTestUtil.h"
#include "commands/Gpcmd.h"
#include "display/PosAndSize.h"

namespace {

class PosAndSizeTest : public ViewTest {
protected:
    std::string PosFile(const std::string &name) const
    {
        return rwDir + "/System/" + userName + "/LYM" + name + ".pos";
    }
    WinPlacement Read(const char *name)
    {
        WinPlacement p{};
        PosAndSizeRead(sess, &p.x, &p.y, &p.width, &p.height, &p.maximized, name);
        return p;
    }
    WinPlacement Session()
    {
        return WinPlacement{SessGetMainX(sess), SessGetMainY(sess), SessGetMainWidth(sess), SessGetMainHeight(sess),
                            SessIsMaximized(sess)};
    }
    void WorkArea(int *ww, int *wh) { PlatGetWorkArea(ww, wh); }
};

void ExpectPlacement(const WinPlacement &got, int x, int y, int w, int h, int max = 0)
{
    EXPECT_EQ(got.x, x);
    EXPECT_EQ(got.y, y);
    EXPECT_EQ(got.width, w);
    EXPECT_EQ(got.height, h);
    EXPECT_EQ(got.maximized, max);
}

TEST(PosAndSizeDefaultsTest, DefaultsFollowTheWorkArea)
{
    const struct {
        int ww, wh, x, y, w, h;
    } cases[] = {
        {1024, 738, 112, 129, 800, 480}, {600, 400, 0, 20, 600, 360}, {700, 500, 30, 58, 640, 384},
        {800, 400, 0, 0, 800, 480},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        ExpectPlacement(PosAndSizeDefaults(c.ww, c.wh), c.x, c.y, c.w, c.h);
    }
}

TEST(PosAndSizeDefaultsTest, FittingNarrowsAndMovesBackButKeepsNegativePositions)
{
    WinPlacement wide{50, 10, 2000, 300, 0};
    PosAndSizeFit(&wide, 1024, 738);
    ExpectPlacement(wide, 0, 10, 1024, 300);
    WinPlacement right{900, 600, 400, 300, 1};
    PosAndSizeFit(&right, 1024, 738);
    ExpectPlacement(right, 624, 438, 400, 300, 1);
    WinPlacement negative{-8, -8, 1040, 754, 1};
    PosAndSizeFit(&negative, 1024, 738);
    ExpectPlacement(negative, -8, -8, 1024, 738, 1);
}

TEST_F(PosAndSizeTest, WriteGivesFiveLinesWithoutAFinalLineFeed)
{
    SessSetMainX(sess, 12);
    SessSetMainY(sess, -4);
    SessSetMainWidth(sess, 640);
    SessSetMainHeight(sess, 384);
    SessSetMaximized(sess, 0);
    PosAndSizeWrite(sess, "layout1");
    EXPECT_EQ(ReadFile(PosFile("layout1")), "X_POS=12\nY_POS=-4\nX_EXTENT=640\nY_EXTENT=384\nMAXIMIZED=FALSE");
    SessSetMaximized(sess, 1);
    PosAndSizeWrite(sess, "layout1");
    EXPECT_EQ(ReadFile(PosFile("layout1")).substr(44), "MAXIMIZED=TRUE");
    PosAndSizeWrite(sess, "");
    ASSERT_TRUE(Shown("POSANDSIZEWRITE"));
    EXPECT_EQ(Messages().back().text, "name must be specified");
}

TEST_F(PosAndSizeTest, ReadTakesKeysInAnyOrderAndDefaultsTheRest)
{
    int ww = 0, wh = 0;
    WorkArea(&ww, &wh);
    WinPlacement def = PosAndSizeDefaults(ww, wh);
    WriteFile(PosFile("mine"), "MAXIMIZED=TRUE\r\nX_EXTENT=300\r\nx_pos=99\r\nY_POS=7\r\nnoise\r\n");
    ExpectPlacement(Read("mine"), def.x, 7, 300, def.height, 1);
    EXPECT_TRUE(Messages().empty());
    // "current" may be missing; any other name is reported and gives the defaults.
    ExpectPlacement(Read("current"), def.x, def.y, def.width, def.height);
    EXPECT_TRUE(Messages().empty());
    ExpectPlacement(Read("never"), def.x, def.y, def.width, def.height);
    ASSERT_TRUE(Shown("POSANDSIZEREAD"));
    EXPECT_EQ(Messages().back().text, "No LYM window saved under name:  never");
}

// Numbers beyond what a screen holds read as 0, so the arrangement
// arithmetic (position plus extent) cannot overflow.
TEST_F(PosAndSizeTest, NumbersOffTheScreenReadAsZero)
{
    WriteFile(PosFile("huge"), "X_POS=2147483647\r\nY_POS=-99999999999\r\nX_EXTENT=2147483647\r\n"
                               "Y_EXTENT=-5\r\nMAXIMIZED=FALSE\r\n");
    ExpectPlacement(Read("huge"), 0, 0, 0, 0);
}

TEST_F(PosAndSizeTest, WindowSaveAndWindowApplyASavedLayout)
{
    int bar = PlatMenuBarHeight(main);
    PlatMoveWindow(main, 30, 40 - bar, 300, 200 + bar);
    GpcmdDispatch(sess, "WINDOWSAVE small");
    EXPECT_EQ(ReadFile(PosFile("small")), "X_POS=30\nY_POS=40\nX_EXTENT=300\nY_EXTENT=200\nMAXIMIZED=FALSE");
    PlatMoveWindow(main, 10, 10, 500, 400);
    GpcmdDispatch(sess, "WINDOW small");
    ExpectPlacement(Session(), 30, 40, 300, 200);
    int x = 0, y = 0, w = 0, h = 0;
    PlatGetWindowRect(main, &x, &y, &w, &h);
    EXPECT_EQ(y, 40 - bar); // the window's top: the menu bar lies above the client area
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(PosAndSizeTest, WindowWithAnUnsavedNameReportsItAndUsesTheDefaults)
{
    int ww = 0, wh = 0;
    WorkArea(&ww, &wh);
    WinPlacement def = PosAndSizeDefaults(ww, wh);
    PlatMoveWindow(main, 10, 10, 500, 400);
    GpcmdDispatch(sess, "WINDOW nosuch");
    ASSERT_TRUE(Shown("POSANDSIZEREAD"));
    EXPECT_EQ(Messages().back().text, "No LYM window saved under name:  nosuch");
    ExpectPlacement(Session(), def.x, def.y, def.width, def.height);
}

// A layout name is part of a file name in the user's System folder: a name with
// a path separator would reach other folders, so WINDOW and WINDOWSAVE refuse it
// and neither read nor write a file nor move the window.
TEST_F(PosAndSizeTest, NamesWithAPathSeparatorAreRefused)
{
    const std::string bad = "name may not have blanks and must be all alphanumeric (A-Z, a-z, 0-9)";
    std::filesystem::create_directories(rwDir + "/System/" + userName + "/LYM..");
    WriteFile(rwDir + "/System/" + userName + "/outside.pos", "X_POS=1\nY_POS=2\nX_EXTENT=300\nY_EXTENT=200\n");
    PlatMoveWindow(main, 10, 10, 500, 400);
    WinPlacement before = Session();
    for (const char *name : {"../outside", "..\\outside", "a/b"}) {
        SCOPED_TRACE(name);
        ClearMessages();
        GpcmdDispatch(sess, (std::string("WINDOW ") + name).c_str());
        ASSERT_TRUE(Shown("WINDOW"));
        EXPECT_EQ(Messages().back().text, bad);
        ExpectPlacement(Session(), before.x, before.y, before.width, before.height);

        ClearMessages();
        GpcmdDispatch(sess, (std::string("WINDOWSAVE ") + name).c_str());
        ASSERT_TRUE(Shown("WINDOWSAVE"));
        EXPECT_EQ(Messages().back().text, bad);
    }
    // The file functions themselves refuse such a name too.
    ClearMessages();
    PosAndSizeWrite(sess, "../written");
    ASSERT_TRUE(Shown("POSANDSIZEWRITE"));
    EXPECT_EQ(Messages().back().text, bad);
    EXPECT_FALSE(std::filesystem::exists(rwDir + "/System/" + userName + "/written.pos"));
    int ww = 0, wh = 0;
    WorkArea(&ww, &wh);
    WinPlacement def = PosAndSizeDefaults(ww, wh);
    ClearMessages();
    ExpectPlacement(Read("../outside"), def.x, def.y, def.width, def.height);
    ASSERT_TRUE(Shown("POSANDSIZEREAD"));
    EXPECT_EQ(Messages().back().text, bad);
}

TEST_F(PosAndSizeTest, BuiltInArrangementsUseTheWorkArea)
{
    int ww = 0, wh = 0;
    WorkArea(&ww, &wh);
    int bar = PlatMenuBarHeight(main);
    // The window manager's frame and caption lie outside the moved rectangle,
    // and the arrangements keep them within the work area too.
    const int fx = PlatGetSystemMetrics(SM_CXSIZEFRAME), fy = PlatGetSystemMetrics(SM_CYSIZEFRAME);
    const int caption = PlatGetSystemMetrics(SM_CYCAPTION);
    ASSERT_GT(fy + caption, 0);
    const struct {
        const char *cmd;
        int x, y, w, h; // the client area afterwards; -1 keeps the start value
    } cases[] = {
        {"WINDOW lefthalf", fx, 40, ww / 2 - 2 * fx, -1},
        {"WINDOW RIGHTHALF", ww / 2 + fx, 40, ww / 2 - 2 * fx, -1},
        {"WINDOW TopHalf", 20, fy + caption, -1, wh / 2 - 2 * fy - caption - bar},
        {"WINDOW BOTTOMHALF", 20, wh / 2 + fy + caption, -1, wh / 2 - 2 * fy - caption - bar},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        PlatMoveWindow(main, 20, 40, 300, 200 + bar);
        GpcmdDispatch(sess, c.cmd);
        // The session and "current" hold the client area: below the menu bar,
        // down to the window's bottom edge.
        int w = c.w < 0 ? 300 : c.w, h = c.h < 0 ? 200 : c.h;
        ExpectPlacement(Session(), c.x, c.y + bar, w, h);
        ExpectPlacement(Read("current"), c.x, c.y + bar, w, h);
        int x = 0, y = 0;
        PlatGetWindowRect(main, &x, &y, nullptr, nullptr);
        EXPECT_EQ(y, c.y);
        // No part of the window, caption included, is above or left of the work area.
        EXPECT_GE(x - fx, 0);
        EXPECT_GE(y - fy - caption, 0);
        EXPECT_LE(y + bar + h + fy, wh);
    }
    // CASCADE moves right and down and keeps the whole window within the work area.
    PlatMoveWindow(main, 20, 40, ww, 200 + bar);
    GpcmdDispatch(sess, "WINDOW CASCADE");
    EXPECT_EQ(SessGetMainX(sess), 20 + 4 * SessGetEditCharWidth(sess));
    EXPECT_EQ(SessGetMainX(sess) + SessGetMainWidth(sess) + fx, ww);
    EXPECT_EQ(SessGetMainY(sess), 40 + bar + fy + caption);
    // NORMAL acts only on a maximized window.
    PlatMoveWindow(main, 20, 40, 300, 200 + bar);
    GpcmdDispatch(sess, "WINDOW NORMAL");
    ExpectPlacement(Session(), 20, 40 + bar, 300, 200);
}

TEST_F(PosAndSizeTest, MovingAndSizingTheMainWindowSavesCurrent)
{
    int bar = PlatMenuBarHeight(main);
    PlatMoveWindow(main, 33, 44 - bar, 555, 333 + bar);
    EXPECT_EQ(ReadFile(PosFile("current")), "X_POS=33\nY_POS=44\nX_EXTENT=555\nY_EXTENT=333\nMAXIMIZED=FALSE");
    // Minimizing keeps the stored size.
    PlatSendMessage(main, WM_SIZE, SIZE_MINIMIZED, PlatMakeLParam(0, 0));
    EXPECT_EQ(SessGetMainWidth(sess), 555);
    EXPECT_NE(ReadFile(PosFile("current")).find("X_EXTENT=555"), std::string::npos);
}

} // namespace
