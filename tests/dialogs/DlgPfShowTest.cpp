// The PFShow dialog run by DIALOG PFSHOW: unattended OK and CANCEL, a box a
// person clears, and a picture; the PF-key bar follows what was applied.
#include <QTimer>

#include <string>

#include "DlgShowFixture.h"
#include "dialogs/DlgApply.h"
#include "display/PfShow.h"
#include "display/Startup.h"
#include "platform/PlatControls.h"

namespace {

// The order matters: SetUp pairs these names by index with its list of values.
const char *const kPfShowVars[] = {"ZPFSHOW.GLOBAL",   "ZPFSHOW.F01TOF12", "ZPFSHOW.F13TOF24",
                                   "ZPFSHOW.F25TOF36", "ZPFSHOW.F37TOF48", "ZPFSHOW.LEGENDS"};

// Fixture with a real PF-key bar in the session. Each test changes the settings through the dialog
// and then checks the variables, the saved profile and the size and legends of the bar.
class DlgPfShowTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        StartupInstallHooks(); // the dialog runner lays the bar out as the program's does
        // The window class has to be registered before PfShowCreate can make a window of it.
        PlatRegisterClass("LYMPFShow", PfShowWndProc, 0);
        ASSERT_NE(PfShowCreate(sess), nullptr);
        SessSetMainWidth(sess, 800);
        SessSetProfileLoaded(sess, 1); // the profile is written only once it was read
        PlatTestLogClear();
        // By index: the bar is on, rows F13 to F24 and F37 to F48 are shown, the other two are
        // hidden, and legends are labels. That makes the two rows the tests expect.
        const char *const values[] = {"TRUE", "FALSE", "TRUE", "FALSE", "TRUE", "Labels"};
        for (size_t i = 0; i < 6; i++)
            Put(kPfShowVars[i], values[i]);
        // The row count is worked out from the variables first, because the layout sizes the bar
        // by it.
        PfShowSetRows(sess);
        PfShowLayout(sess);
    }
    void TearDown() override
    {
        // The bar is destroyed while the session still exists, and its handle is cleared so that
        // the base does not meet a dead window.
        PlatDestroyWindow(SessGetPfBarWnd(sess));
        SessSetPfBarWnd(sess, nullptr);
        DlgShowTest::TearDown();
    }
    int BarHeight()
    {
        int x = 0, y = 0, w = 0, h = 0;
        PlatGetWindowRect(SessGetPfBarWnd(sess), &x, &y, &w, &h);
        return h;
    }
    // Buttons count from 0, so index 12 is F13.
    std::string Legend(int k) { return PlatGetWindowTextString(SessGetPfButtons(sess)[k]); }
    std::string SavedProfile() { return ReadFile(DlgShowUserSystemDir(sess) + "/lymqm.prf"); }
    // Buttons are found by their exact text, including any "&"; other objects by their variable
    // name in upper case. Returns null if nothing matches.
    DlgObj *Object(DlgDef *def, int type, const std::string &key)
    {
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
            if (o->type == type && (type == DLGOBJ_BUTTON ? std::string(o->text ? o->text : "")
                                                          : DlgUpper(o->var[DLGVAR_VAR])) == key)
                return o;
        return nullptr;
    }
};

TEST_F(DlgPfShowTest, OkKeepsWhatItShowsSavesItAndLaysTheBarOut)
{
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG PFSHOW");
    EXPECT_FALSE(Shown("DLG350")) << "PFSHOW.dlg not found";
    EXPECT_FALSE(Shown("DLG999"));
    EXPECT_TRUE(DlgShowLogHas("PFSHOW\tdialog\tOK"));
    // OK must mark all six settings to be kept, including those whose value did not change.
    for (const char *var : kPfShowVars) {
        ASSERT_NE(VarStoreFind(sess, var), nullptr) << var;
        EXPECT_EQ(VarStoreFind(sess, var)->persist, 1) << var;
    }
    EXPECT_EQ(Get("ZPFSHOW.F13TOF24"), "TRUE");
    EXPECT_EQ(Get("ZPFSHOW.F01TOF12"), "FALSE");
    EXPECT_EQ(Get("ZPFSHOW.LEGENDS"), "Labels");
    EXPECT_NE(SavedProfile().find("ZPFSHOW.F37TOF48=TRUE"), std::string::npos) << SavedProfile();
    EXPECT_EQ(SessGetPfBarRows(sess), 2);
    // The height of a bar with two rows; the Cancel test expects the same, while a hidden bar has
    // height 0.
    EXPECT_EQ(BarHeight(), 37);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
}

// An empty legends setting means numbers: the choice shows Numbers and OK stores it.
TEST_F(DlgPfShowTest, OkWithNoLegendsChosenStoresNumbers)
{
    Put("ZPFSHOW.LEGENDS", "");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG PFSHOW");
    EXPECT_EQ(Get("ZPFSHOW.LEGENDS"), "Numbers");
    EXPECT_EQ(Legend(12), "F13");
}

TEST_F(DlgPfShowTest, CancelChangesNothingAndSavesNothing)
{
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PFSHOW");
    EXPECT_FALSE(Shown("DLG350")) << "PFSHOW.dlg not found";
    EXPECT_TRUE(DlgShowLogHas("PFSHOW\tdialog\tCANCEL"));
    // Cancel must not mark the setting to be kept, which is what would put it into the profile.
    EXPECT_NE(VarStoreFind(sess, "ZPFSHOW.F13TOF24")->persist, 1);
    EXPECT_EQ(SavedProfile(), "");
    EXPECT_EQ(SessGetPfBarRows(sess), 2);
    EXPECT_EQ(BarHeight(), 37);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
}

// A person clears the first box and clicks OK: the bar goes away and stays off.
TEST_F(DlgPfShowTest, TheFirstBoxClearedHidesTheBar)
{
    // Set by the timer callback and checked after the command returns, to tell a real click from a
    // dialog that was merely closed.
    bool clicked = false;
    QTimer person; // fires until the dialog is on screen
    // No answer is queued, so the dispatch below blocks until the dialog ends. The clicks
    // therefore have to come from a timer served by the dialog's own event loop.
    QObject::connect(&person, &QTimer::timeout, [&] {
        DlgDef *def = ShownDef();
        // The first ticks may come before the dialog has a window; they return and wait for the
        // next one.
        if (clicked || !def || !def->window)
            return;
        // Stopped before clicking, because a click can process events and would otherwise let the
        // timer fire again in the middle.
        person.stop();
        DlgObj *box = Object(def, DLGOBJ_CHECKBOX, "ZPFSHOW.GLOBAL");
        DlgObj *ok = Object(def, DLGOBJ_BUTTON, "OK");
        clicked = box && ok && PlatTestMouseClick(box->window) && PlatTestMouseClick(ok->window);
        // If an object is missing or a click fails, the dialog is ended here; otherwise the
        // dispatch would never return and the test would hang.
        if (!clicked)
            PlatEndDialog(def->window, 0);
    });
    person.start(10);
    GpcmdDispatch(sess, "DIALOG PFSHOW");
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Get("ZPFSHOW.GLOBAL"), "FALSE");
    // The rows for F13 and F37 are still switched on, but the first box overrides them and leaves
    // no rows.
    EXPECT_EQ(SessGetPfBarRows(sess), 0);
    EXPECT_EQ(BarHeight(), 0);
    EXPECT_NE(SavedProfile().find("ZPFSHOW.GLOBAL=FALSE"), std::string::npos) << SavedProfile();
}

TEST_F(DlgPfShowTest, Picture)
{
    RunAndPicture("DIALOG PFSHOW", "PFSHOW");
    EXPECT_EQ(shownTitle, "PF Key Bar");
    // Taking the picture must leave the bar with the two rows it had.
    EXPECT_EQ(SessGetPfBarRows(sess), 2);
}

} // namespace
