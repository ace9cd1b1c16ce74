// Temporary: a picture of the whole main window for a person to look at.
#include "EditViewTestUtil.h"

#include <QPixmap>
#include <QWidget>

#include "core/Profile.h"
#include "display/PfShow.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWinImpl.h"

// Builds the main window with its optional bars switched on, opens a three-line file in it and
// saves a picture to /tmp. Apart from the file opening, nothing is checked. The switches are
// stored after the profile is read, so that values read from it cannot replace them.
TEST_F(ViewTest, ShotOfTheMainWindow)
{
    ProfileRead(sess);
    VarStorePut(sess, "ZTOOLBAR", "TRUE");
    VarStorePut(sess, "ZSCROLL.VERT.BAR", "TRUE");
    VarStorePut(sess, "ZSCROLL.HORIZ.BAR", "TRUE");
    VarStorePut(sess, "ZPFSHOW.GLOBAL", "TRUE");
    VarStorePut(sess, "ZPFSHOW.F01TOF12", "TRUE");
    SessSetPfBarRows(sess, 1);
    PlatFont *font = PlatCreateFont("Courier", 16, 400, 0);
    PlatTextMetrics tm{};
    PlatGetFontMetrics(font, &tm);
    // The cell size comes from the metrics of the font just created, so the grid computed below
    // matches the drawn text.
    SessSetEditFont(sess, font);
    SessSetEditCharWidth(sess, tm.aveCharWidth);
    SessSetEditCharHeight(sess, tm.height);
    SessSetRowHeight(sess, tm.height + tm.externalLeading);
    PfShowCreate(sess);
    PlatMoveWindow(main, 0, 0, 900, 600);
    PlatShowWindow(main, SW_SHOW);
    TaskRec *task = Open("sample.txt", "Hello world\nsecond line\nthird line\n");
    ASSERT_NE(task, nullptr);
    TaskShowFieldbar(task, 1);
    TaskSetRulerOn(task, 1);
    WinComputeGrid(sess);
    WinLayoutAll(sess);
    PfShowLayout(sess);
    CursorTo(task, 2, 3);
    PlatSetFocus(TaskGetEditWnd(task));
    // Pending events are handled before the grab, so that the picture shows the finished layout.
    PlatProcessEvents();
    QPixmap pm = PlatWidgetOf(main)->grab();
    pm.save("/tmp/view-shot.png");
}
