// The PF-key bar: its layout along the main window and the PFSHOW command.
#include "EditViewTestUtil.h"

#include "commands/Gpcmd.h"
#include "core/Profile.h"
#include "display/PfShow.h"

namespace {

class PfShowTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_NE(PfShowCreate(sess), nullptr);
    }
    void Rect(PlatWnd *wnd, int &x, int &y, int &w, int &h) { PlatGetWindowRect(wnd, &x, &y, &w, &h); }
};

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
