// The PF-key bar: its layout along the main window and the PFSHOW command.
#include "EditViewTestUtil.h"

#include <filesystem>
#include <functional>

#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "display/PfShow.h"
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"

namespace {

class PfShowTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_NE(PfShowCreate(sess), nullptr);
    }
    void Rect(PlatWnd *wnd, int &x, int &y, int &w, int &h) { PlatGetWindowRect(wnd, &x, &y, &w, &h); }
    // Shows exactly one row (or none with nullptr) and lays the bar out.
    void ShowOnly(const char *group)
    {
        VarStorePut(sess, "ZPFSHOW.GLOBAL", "TRUE");
        for (const char *g : {"ZPFSHOW.F01TOF12", "ZPFSHOW.F13TOF24", "ZPFSHOW.F25TOF36", "ZPFSHOW.F37TOF48"})
            VarStorePut(sess, g, group && std::string(g) == group ? "TRUE" : "FALSE");
        PfShowSetRows(sess);
        PfShowLayout(sess);
    }
    std::string Caption(int k) { return PlatGetWindowTextString(SessGetPfButtons(sess)[k]); }
    // Clicks button k as a person would, with a mouse press and release on the
    // button; the button tells the bar through WM_COMMAND.
    void Click(int k) { ASSERT_TRUE(PlatTestMouseClick(SessGetPfButtons(sess)[k])); }
};

TEST_F(PfShowTest, LegendsByMode)
{
    VarStorePut(sess, "ZPF05.LABEL", "");
    VarStorePut(sess, "ZPF06.LABEL", "Find");
    VarStorePut(sess, "ZPF40.MAP", "Exit");
    VarStorePut(sess, "ZPF41.MAP", "");
    const struct {
        const char *mode;
        int n;
        const char *legend;
    } cases[] = {
        {"", 48, "F48"},          {"Numbers", 1, "F1"},      {"Labels", 5, "NoLabel"}, {"Labels", 6, "Find"},
        {"MapVal", 40, "Exit"},   {"MapVal", 41, "NoValue"}, {"numbers", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.n));
        VarStorePut(sess, "ZPFSHOW.LEGENDS", c.mode);
        EXPECT_EQ(PfShowLegend(sess, c.n), c.legend);
    }
}

// Each row shows its own group of keys (plain, Shift, Ctrl, Alt) in the first
// row of the bar, and a picture of each is kept with the build.
TEST_F(PfShowTest, EachShiftStateShowsItsTwelveKeys)
{
    SessSetMainWidth(sess, 800);
    VarStorePut(sess, "ZPFSHOW.LEGENDS", "Numbers");
    const struct {
        const char *group;
        int first;
        const char *picture;
    } rows[] = {{"ZPFSHOW.F01TOF12", 0, "pfbar-plain.png"},
                {"ZPFSHOW.F13TOF24", 12, "pfbar-shift.png"},
                {"ZPFSHOW.F25TOF36", 24, "pfbar-ctrl.png"},
                {"ZPFSHOW.F37TOF48", 36, "pfbar-alt.png"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.group);
        ShowOnly(r.group);
        EXPECT_EQ(SessGetPfBarRows(sess), 1);
        int x, y, w, h;
        Rect(SessGetPfBarWnd(sess), x, y, w, h);
        EXPECT_EQ(h, 20);
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(Caption(r.first + i), "F" + std::to_string(r.first + i + 1));
            Rect(SessGetPfButtons(sess)[r.first + i], x, y, w, h);
            EXPECT_EQ(y, 2);
            EXPECT_EQ(h, 16);
        }
        EXPECT_TRUE(PlatDialogSavePng(SessGetPfBarWnd(sess), (EditViewArtifactDir() + "/" + r.picture).c_str()));
    }
}

TEST_F(PfShowTest, LegendsFollowTheKeyMapsWhenTheBarIsLaidOutAgain)
{
    SessSetMainWidth(sess, 800);
    VarStorePut(sess, "ZPFSHOW.LEGENDS", "MapVal");
    VarStorePut(sess, "ZPF05.MAP", "Rfind");
    ShowOnly("ZPFSHOW.F01TOF12");
    EXPECT_EQ(Caption(4), "Rfind");
    VarStorePut(sess, "ZPF05.MAP", "Rchange");
    VarStorePut(sess, "ZPF06.MAP", "");
    PfShowLayout(sess); // as after the key-settings dialog closes
    EXPECT_EQ(Caption(4), "Rchange");
    EXPECT_EQ(Caption(5), "NoValue");
}

// The bar is hidden while a dialog runs and laid out again after it, so keys
// defined in a dialog show their new values at once.
TEST_F(PfShowTest, AfterADialogTheLegendsShowTheChangedKeyMaps)
{
    DlgSetHooks({PfShowHide, PfShowLayout, nullptr, nullptr});
    WriteFile(instDir + "/Dialogs/KEYTRY.dlg", "dialog { TITLE='Keys' }\n"
                                              "obj { TYPE=BUTTON ROW=1 COL=2 TEXT=OK DEFAULT=YES }\n");
    SessSetMainWidth(sess, 800);
    VarStorePut(sess, "ZPFSHOW.LEGENDS", "MapVal");
    VarStorePut(sess, "ZPF13.MAP", "Cut");
    ShowOnly("ZPFSHOW.F13TOF24");
    ASSERT_EQ(Caption(12), "Cut");
    int hiddenHeight = -1;
    std::function<void()> inside = [&] {
        DlgCache *cache = DlgCacheGet(sess, 0);
        if (!cache || !cache->shown || !cache->shown->window)
            return;
        int x, y, w;
        Rect(SessGetPfBarWnd(sess), x, y, w, hiddenHeight);
        VarStorePut(sess, "ZPF13.MAP", "Copy"); // what a key-definition dialog stores
        PlatEndDialog(cache->shown->window, 0);
    };
    PlatRegisterClass("PfTryAction", TimerActionProc, 1);
    PlatWnd *actor = PlatCreateWindow("PfTryAction", "", 0, 0, 0, 0, 0, nullptr, 0);
    PlatSetWindowWord(actor, 0, (intptr_t)&inside);
    PlatSetTimer(actor, 1, 0);
    EXPECT_EQ(DlgRun(sess, "KEYTRY"), 0);
    SessPopActivity(sess);
    EXPECT_EQ(hiddenHeight, 0);
    EXPECT_EQ(Caption(12), "Copy");
    int x, y, w, h;
    Rect(SessGetPfBarWnd(sess), x, y, w, h);
    EXPECT_EQ(h, 20);
    PlatProcessEvents();
    DlgCacheFreeAll(sess);
    MemFree(SessGetCurDialog(sess));
    SessSetCurDialog(sess, nullptr);
    DlgSetHooks({});
    PlatDestroyWindow(actor);
}

TEST_F(PfShowTest, AClickRunsTheKeyOfTheButton)
{
    SessSetMainWidth(sess, 800);
    ShowOnly("ZPFSHOW.F37TOF48");
    VarStorePut(sess, "ZPF41.MAP", "");
    Click(40);
    ASSERT_TRUE(Shown("PFKEY5"));
    EXPECT_EQ(Messages().back().text, "F41 has no mapping value, see OPTIONS, item KEYS, item PF Keys");

    // With nothing on top the key's command goes to the general commands.
    VarStorePut(sess, "ZPF42.MAP", "WINDOWSAVE byclick");
    Click(41);
    EXPECT_TRUE(std::filesystem::exists(rwDir + "/System/" + userName + "/LYMbyclick.pos"));

    // Any other message goes to the default procedure and runs nothing.
    ClearMessages();
    PlatSendMessage(SessGetPfBarWnd(sess), WM_COMMAND, PlatMakeWParam(40, 1), 0);
    PlatSendMessage(SessGetPfBarWnd(sess), WM_COMMAND, PlatMakeWParam(48, 0), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PfShowTest, AClickGivesTheFocusBackToTheTask)
{
    TaskRec *task = Open("a.txt", "one\ntwo\n");
    VarStorePut(sess, "ZPF41.MAP", "");
    ShowOnly("ZPFSHOW.F37TOF48");
    PlatSetFocus(TaskGetClientWnd(task));
    PlatWnd *expected = PlatGetFocus(); // the task's client window hands its focus on
    PlatSetFocus(SessGetPfButtons(sess)[40]); // a mouse press takes the focus to the button
    ASSERT_NE(PlatGetFocus(), expected);
    Click(40);
    EXPECT_EQ(PlatGetFocus(), expected);
}

TEST_F(PfShowTest, RowsAndButtonsFollowTheMainWindow)
{
    VarStorePut(sess, "ZPFSHOW.GLOBAL", "TRUE");
    VarStorePut(sess, "ZPFSHOW.F01TOF12", "TRUE");
    VarStorePut(sess, "ZPFSHOW.F37TOF48", "TRUE");
    SessSetMainWidth(sess, 800);
    PfShowSetRows(sess);
    PfShowLayout(sess);
    EXPECT_EQ(SessGetPfBarRows(sess), 2);
    int x, y, w, h;
    Rect(SessGetPfBarWnd(sess), x, y, w, h);
    EXPECT_EQ(w, 798);
    EXPECT_EQ(h, PfShowHeight(sess));
    PlatWnd **buttons = SessGetPfButtons(sess);
    for (int k : {0, 1, 11}) {
        Rect(buttons[k], x, y, w, h);
        EXPECT_EQ(x, 2 + 66 * k) << k;
        EXPECT_EQ(w, 65) << k;
    }
    // The second row holds F37 to F48 right below F1 to F12.
    int x1, y1, w1, h1, x37, y37, w37, h37;
    Rect(buttons[0], x1, y1, w1, h1);
    Rect(buttons[36], x37, y37, w37, h37);
    EXPECT_EQ(x37, x1);
    EXPECT_GT(y37, y1);

    VarStorePut(sess, "ZPFSHOW.F01TOF12", "FALSE");
    VarStorePut(sess, "ZPFSHOW.F37TOF48", "FALSE");
    PfShowSetRows(sess);
    PfShowLayout(sess);
    Rect(SessGetPfBarWnd(sess), x, y, w, h);
    EXPECT_EQ(h, 0); // on, but no row chosen: hidden and no height
}

// On a first start the shipped PF keys label themselves: the key bar shows
// which key runs which command, not only "F1" to "F12".
TEST_F(PfShowTest, TheShippedKeysShowTheirLabelsOnAFirstStart)
{
    std::error_code ec;
    std::string shipped = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path().string() +
                          "/Profiles/OptionsPFKeys.txt";
    WriteFile(instDir + "/Profiles/OptionsPFKeys.txt", ReadFile(shipped));
    ProfileRead(sess); // -1: there is no profile yet
    EXPECT_STREQ(VarStoreGet(sess, "ZPF05.MAP"), "Rfind");
    ShowOnly("ZPFSHOW.F01TOF12");
    const char *const want[] = {"F1=Help", "F2=Split", "F3=End",  "F4=Return", "F5=RFind",  "F6=RChange",
                                "F7=Up",   "F8=Down",  "F9=Swap", "F10=Left",  "F11=Right", "F12=Retrieve"};
    for (int k = 0; k < 12; k++)
        EXPECT_EQ(Caption(k), want[k]);
}

TEST_F(PfShowTest, PfshowTogglesTheBarAndKeepsTheSettings)
{
    GpcmdDispatch(sess, "PFSHOW");
    EXPECT_STREQ(VarStoreGet(sess, "ZPFSHOW.GLOBAL"), "TRUE");
    EXPECT_STREQ(VarStoreGet(sess, "ZPFSHOW.F01TOF12"), "TRUE"); // no row was chosen
    EXPECT_EQ(SessGetPfBarRows(sess), 1);
    EXPECT_EQ(VarStoreFind(sess, "ZPFSHOW.GLOBAL")->persist, 1);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr); // the stand-in activity is gone again

    GpcmdDispatch(sess, "PFSHOW");
    EXPECT_STREQ(VarStoreGet(sess, "ZPFSHOW.GLOBAL"), "FALSE");
    EXPECT_EQ(SessGetPfBarRows(sess), 0);

    VarStorePut(sess, "ZPFSHOW.F01TOF12", "FALSE");
    VarStorePut(sess, "ZPFSHOW.F25TOF36", "TRUE");
    GpcmdDispatch(sess, "PFSHOW");
    EXPECT_EQ(SessGetPfBarRows(sess), 1); // only F25 to F36
    EXPECT_STREQ(VarStoreGet(sess, "ZPFSHOW.F01TOF12"), "FALSE");
}

} // namespace
