// The field bar: the COLS ruler from the left column offset, and the column-field names.
#include "EditViewTestUtil.h"

#include <cstring>

#include "files/ClrSpec.h"
#include "display/FieldBar.h"
#include "files/FileProf.h"
#include "platform/PlatDraw.h"

class FieldBarTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        task = Open("f.txt", "one\n");
        ASSERT_NE(task, nullptr);
        TaskSetLcmdCols(task, 6);
        TaskShowFieldbar(task, 1);
    }
    TaskRec *task = nullptr;
};

TEST_F(FieldBarTest, RulerStartsAtTheLeftColumnOffset)
{
    TaskSetRulerOn(task, 1);
    FieldbarText t[4];
    ASSERT_EQ(FieldbarTexts(task, t, 4), 1);
    std::string whole = t[0].text;
    EXPECT_EQ(t[0].x, 6 * 8 + 1);
    EXPECT_EQ(t[0].y, 1);
    TaskSetLeftCol(task, 10);
    ASSERT_EQ(FieldbarTexts(task, t, 4), 1);
    EXPECT_EQ(t[0].text.substr(0, 20), whole.substr(10, 20));
    EXPECT_LE((int)t[0].text.size(), SessGetScreenCols(sess) - 6);
}

TEST_F(FieldBarTest, ColumnFieldNamesAboveTheirColumns)
{
    ClrSpec *spec = new ClrSpec();
    spec->fieldCount = 2;
    spec->fields[0] = ClrSpecField{73, 80, 1, 2, "SEQ"};
    spec->fields[1] = ClrSpecField{1, 6, 1, 2, "Undefined"};
    ClrSpec *old = TaskGetProfile(task)->ColorSpec;
    TaskGetProfile(task)->ColorSpec = spec;
    TaskSetRulerOn(task, 0);
    FieldbarText t[4];
    ASSERT_EQ(FieldbarTexts(task, t, 4), 1);
    EXPECT_EQ(t[0].text, "SEQ");
    EXPECT_EQ(t[0].x, (73 - 0 - 1 + 6) * 8 + 3);
    TaskGetProfile(task)->ColorSpec = old;
    delete spec;
}

TEST_F(FieldBarTest, PaintsOnlyWhenTheBarIsShown)
{
    TaskSetRulerOn(task, 1);
    WinLayoutAll(sess);
    HWND bar = TaskGetFieldbarWnd(task);
    PlatImage *img = PlatPaintWindowToImage(bar);
    ASSERT_NE(img, nullptr);
    // Something other than white was drawn where the ruler stands.
    bool drawn = false;
    for (int x = 6 * 8 + 1; x < 6 * 8 + 1 + 80 && !drawn; x++)
        for (int y = 1; y < 12 && !drawn; y++)
            drawn = PlatImagePixel(img, x, y) != PlatRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
    PlatImageFree(img);
    TaskShowFieldbar(task, 0);
    EXPECT_EQ(FieldbarTexts(task, nullptr, 0), 0);
}
