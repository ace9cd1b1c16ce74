// The toolbar control's button pictures: a built-in picture is made when the button is
// first shown, and a standard icon set before that replaces it without it being made.
#include "PlatFixture.h"

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "platform/PlatMenu.h"
#include "platform/PlatWinImpl.h"

namespace {

const QRgb kLabelFrame = qRgb(0, 0, 128); // the frame drawn around a label picture

QAction *ActionOf(HWND toolbar, uintptr_t id)
{
    auto *bar = qobject_cast<QToolBar *>(PlatWidgetOf(toolbar));
    if (!bar)
        return nullptr;
    for (QAction *a : bar->actions())
        if (!a->isSeparator() && a->data().toULongLong() == id)
            return a;
    return nullptr;
}

// Whether some pixel is the frame's dark blue, allowing for the blending of a picture
// scaled to the button's icon size.
bool HasFrameBlue(const QImage &image)
{
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) {
            QColor c = image.pixelColor(x, y);
            if (c.blue() >= 100 && c.red() <= 60 && c.green() <= 60)
                return true;
        }
    return false;
}

class PlatToolbarTest : public PlatTest {
protected:
    void SetUp() override
    {
        PlatTest::SetUp();
        top = NewTopWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(top, nullptr);
        bar = PlatToolbarCreate(top, 7, 0, 0, 400, 28);
        ASSERT_NE(bar, nullptr);
    }
    HWND top = nullptr;
    HWND bar = nullptr;
};

} // namespace

// A program picture (a label in a frame) is what the button shows once painted, the
// same at every question the toolkit asks: size, null test, pixmap.
TEST_F(PlatToolbarTest, DrawnPictureIsMadeWhenTheButtonIsShown)
{
    ASSERT_EQ(PlatToolbarAddButton(bar, 384, TB_IMG_PROGRAM + 0, "RF"), 0);
    QAction *a = ActionOf(bar, 384);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->icon().isNull());
    EXPECT_EQ(a->icon().availableSizes(), QList<QSize>{QSize(20, 20)});
    EXPECT_EQ(a->icon().actualSize(QSize(16, 16)), QSize(16, 16));
    QImage full = a->icon().pixmap(20, 20).toImage();
    ASSERT_EQ(full.size(), QSize(20, 20));
    EXPECT_EQ(full.pixel(0, 0) & 0xFFFFFF, kLabelFrame & 0xFFFFFF);
    EXPECT_EQ(full.pixel(19, 19) & 0xFFFFFF, kLabelFrame & 0xFFFFFF);
    EXPECT_EQ(PlatToolbarIconSource(bar, 384), "drawn");

    // Painted through the toolbar: the button shows the framed label.
    PlatWidgetOf(top)->show();
    auto *button = qobject_cast<QToolButton *>(qobject_cast<QToolBar *>(PlatWidgetOf(bar))->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(HasFrameBlue(button->grab().toImage()));
}

// The built-in pictures of New, Open and Save are the toolkit's own; a copy of the
// icon answers like the original.
TEST_F(PlatToolbarTest, BuiltInPicturesAnswerThroughCopies)
{
    for (int image : {TB_IMG_NEW, TB_IMG_OPEN, TB_IMG_SAVE}) {
        ASSERT_EQ(PlatToolbarAddButton(bar, 100 + image, image, "N"), 0);
        QAction *a = ActionOf(bar, 100 + image);
        ASSERT_NE(a, nullptr);
        QIcon copy = a->icon();
        copy.detach();
        EXPECT_FALSE(copy.isNull()) << image;
        EXPECT_FALSE(copy.pixmap(16, 16).isNull()) << image;
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << image;
    }
}

// A standard icon set before the toolbar is shown is what the button paints; a
// name without one leaves the drawn picture, which still paints.
TEST_F(PlatToolbarTest, StandardIconReplacesTheBuiltInPicture)
{
    ASSERT_EQ(PlatToolbarAddButton(bar, 390, TB_IMG_SAVE, "S"), 0);
    ASSERT_EQ(PlatToolbarAddButton(bar, 374, TB_IMG_PROGRAM + 1, "RC"), 0);
    ASSERT_EQ(PlatToolbarSetIcon(bar, 390, "document-save"), 0);
    EXPECT_EQ(PlatToolbarSetIcon(bar, 374, "no-such-icon-name"), -1);
    std::string source = PlatToolbarIconSource(bar, 390);
    EXPECT_TRUE(source == "theme" || source == "style") << source;
    EXPECT_EQ(PlatToolbarIconSource(bar, 374), "drawn");
    PlatWidgetOf(top)->show();
    PlatProcessEvents();
    QImage shown = PlatWidgetOf(bar)->grab().toImage();
    EXPECT_TRUE(HasFrameBlue(shown));
    QAction *save = ActionOf(bar, 390);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(HasFrameBlue(save->icon().pixmap(16, 16).toImage()));
}

// A button offered a standard icon looks it up only when it is first painted; then it
// shows the icon (or, for a name without one, its drawn picture) and says where the
// icon came from.
TEST_F(PlatToolbarTest, OfferedIconIsLookedUpWhenFirstPainted)
{
    ASSERT_EQ(PlatToolbarAddButtonWithIcon(bar, 390, TB_IMG_SAVE, "S", "document-save"), 0);
    ASSERT_EQ(PlatToolbarAddButtonWithIcon(bar, 374, TB_IMG_PROGRAM + 1, "RC", "no-such-icon-name"), 0);
    ASSERT_EQ(PlatToolbarAddButtonWithIcon(bar, 30, TB_IMG_PROGRAM + 2, "Cm", nullptr), 0);
    EXPECT_EQ(PlatToolbarAddButtonWithIcon(bar, 31, TB_IMG_PROGRAM + 3, nullptr, "edit-find"), 0);
    QAction *save = ActionOf(bar, 390);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_FALSE(save->property("iconSource").isValid()) << "looked up before it was shown";

    PlatWidgetOf(top)->show();
    PlatProcessEvents();
    QImage shown = PlatWidgetOf(bar)->grab().toImage();
    QString source = save->property("iconSource").toString();
    EXPECT_TRUE(source == "theme" || source == "style") << source.toStdString();
    EXPECT_FALSE(HasFrameBlue(save->icon().pixmap(16, 16).toImage()));
    EXPECT_TRUE(HasFrameBlue(shown)); // the drawn pictures of RC and Cm
    EXPECT_EQ(PlatToolbarIconSource(bar, 374), "drawn");
    EXPECT_EQ(PlatToolbarIconSource(bar, 30), "drawn");
    EXPECT_EQ(PlatToolbarIconSource(bar, 390), source.toStdString());
    EXPECT_EQ(PlatToolbarAddButtonWithIcon(nullptr, 1, TB_IMG_NEW, "N", "document-new"), -1);
}

// Asked where its icon comes from before it is ever shown, a button looks it up then.
TEST_F(PlatToolbarTest, OfferedIconSourceAskedBeforeShowing)
{
    ASSERT_EQ(PlatToolbarAddButtonWithIcon(bar, 34, TB_IMG_CUT, "Ct", "edit-cut"), 0);
    ASSERT_EQ(PlatToolbarAddButtonWithIcon(bar, 384, TB_IMG_PROGRAM, "RF", "no-such-icon-name"), 0);
    EXPECT_EQ(PlatToolbarIconSource(bar, 34), "theme");
    EXPECT_EQ(PlatToolbarIconSource(bar, 384), "drawn");
    QAction *cut = ActionOf(bar, 34);
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->icon().pixmap(16, 16).isNull());
}
