// The main window behind a modal dialog: the file stays painted there, and the
// dialog opens centred on the main window.
#include "EditViewTestUtil.h"

#include <functional>

#include "core/Mem.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatDialog.h"
#include "platform/PlatDraw.h"

namespace {

// Compares the main window's pixels before and during a modal dialog, and checks where the dialog
// opens. DlgRun does not return until the dialog ends, so the checks inside it run from a timer on
// a helper window. RunWith sets that up and ends the dialog after the action. TearDown then clears
// the dialog state and the helper window before the base class takes the rest down.
class DialogBackdropTest : public ViewTest {
protected:
    void TearDown() override
    {
        PlatProcessEvents();
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess));
        // Cleared after the free so that the base TearDown does not meet a freed pointer.
        SessSetCurDialog(sess, nullptr);
        if (actor)
            PlatDestroyWindow(actor);
        ViewTest::TearDown();
    }
    // Runs the dialog with the action called inside its modal loop; the action ends it.
    int RunWith(const char *name, std::function<void(HWND dlg)> action)
    {
        // The helper window holds the address of this local, so it is valid only until RunWith
        // returns.
        std::function<void()> inside = [&] {
            DlgCache *cache = DlgCacheGet(sess, 0);
            if (cache && cache->shown && cache->shown->window) {
                HWND dlg = cache->shown->window;
                action(dlg);
                // The 0 given here becomes the result of DlgRun, which the test expects.
                PlatEndDialog(dlg, 0);
            }
        };
        PlatRegisterClass("BackdropAction", TimerActionProc, 1);
        actor = PlatCreateWindow("BackdropAction", "", 0, 0, 0, 0, 0, nullptr, 0);
        PlatSetWindowWord(actor, 0, (intptr_t)&inside);
        // Set before DlgRun, which blocks; the timer fires once the modal loop handles events.
        PlatSetTimer(actor, 1, 0);
        return DlgRun(sess, name);
    }
    static std::string FileText()
    {
        std::string text;
        for (int i = 1; i <= 60; i++)
            text += "Line " + std::to_string(i) + " of the edited file, painted behind the dialog\n";
        return text;
    }
    HWND actor = nullptr;
};

size_t Differing(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    // A difference in size counts as differing pixels, so an empty picture against one of 100
    // pixels gives 100, not 0.
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        n += a[i] != b[i];
    return n;
}

TEST_F(DialogBackdropTest, TheFileStaysPaintedBehindTheDialogCentredOnTheMainWindow)
{
    WriteFile(instDir + "/Dialogs/BACKTRY.dlg", "dialog { TITLE='Locate' }\n"
                                               "obj { TYPE=INPUT ROW=1 COL=2 WIDTH=30 LABEL='Line number or label:' VAR=&LineNumber }\n"
                                               "obj { TYPE=BUTTON ROW=2 COL=2 TEXT=OK DEFAULT=YES }\n");
    SessSetPaletteColor(sess, 0, PlatRgb(0, 0, 0));
    SessSetPaletteColor(sess, 3, PlatRgb(255, 255, 255));
    for (int pair = 0; pair < 32; pair++)
        SessSetColorPair(sess, pair, 0, 3); // black text on white, as a person reads it
    Open("a.txt", FileText());
    PlatShowWindow(main, SW_SHOW);
    PlatProcessEvents();
    int w = 0, h = 0;
    const std::vector<uint32_t> before = PlatTestGrabClient(main, &w, &h);
    ASSERT_GT(w * h, 0);
    // Compared with a plain picture in the colour of the middle pixel: more than one pixel in 50
    // must differ, so a blank window fails here.
    ASSERT_GT(Differing(before, std::vector<uint32_t>(before.size(), before[before.size() / 2])), before.size() / 50)
        << "the file is painted before the dialog";

    std::vector<uint32_t> during;
    int mx = 0, my = 0, mw = 0, mh = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    EXPECT_EQ(RunWith("BACKTRY",
                      [&](HWND dlg) {
                          int dwid = 0, dhgt = 0;
                          // Taken while the dialog is open, because its window is gone once DlgRun
                          // returns.
                          during = PlatTestGrabClient(main, &dwid, &dhgt);
                          PlatGetWindowRect(main, &mx, &my, &mw, &mh);
                          PlatGetWindowRect(dlg, &dx, &dy, &dw, &dh);
                          EXPECT_TRUE(PlatTestSaveOwnerAndDialogPng(
                              main, dlg, (EditViewArtifactDir() + "/dialog-over-the-file.png").c_str()));
                      }),
              0);
    SessPopActivity(sess);
    ASSERT_FALSE(during.empty()) << "the dialog ran its modal loop";
    EXPECT_LT(Differing(before, during), before.size() / 100) << "behind the dialog the file is still shown";
    ASSERT_GT(dw, 0);
    // Halving whole numbers drops the odd pixel, so the two centres may be one apart.
    EXPECT_LE(std::abs((dx + dw / 2) - (mx + mw / 2)), 1) << "centred across the main window";
    EXPECT_LE(std::abs((dy + dh / 2) - (my + mh / 2)), 1) << "centred along the main window";
}

} // namespace
