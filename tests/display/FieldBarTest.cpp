// The field bar: the COLS ruler from the left column offset, and the column-field names.
#include "EditViewTestUtil.h"

#include <cstring>

#include "files/ClrSpec.h"
#include "display/FieldBar.h"
#include "files/FileProf.h"
#include "platform/PlatDraw.h"

// Gives each test an open task with the field bar showing and 6 prefix columns, so at 8 pixels a
// character the data starts 48 pixels from the left.
class FieldBarTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        task = Open("f.txt", "one\n");
        ASSERT_NE(task, nullptr);
        // Comes after Open because ViewTest's setting asks for 8 prefix columns in new tasks; the
        // positions expected below are built on 6.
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
    // Scrolled by 10, the ruler must begin with what stood at index 10 of the unscrolled text, and
    // must still fit in the screen columns left beside the prefix.
    TaskSetLeftCol(task, 10);
    ASSERT_EQ(FieldbarTexts(task, t, 4), 1);
    EXPECT_EQ(t[0].text.substr(0, 20), whole.substr(10, 20));
    EXPECT_LE((int)t[0].text.size(), SessGetScreenCols(sess) - 6);
}

// Two fields are defined but one text is expected: the field named "Undefined" is left out.
TEST_F(FieldBarTest, ColumnFieldNamesAboveTheirColumns)
{
    ClrSpec *spec = new ClrSpec();
    spec->fieldCount = 2;
    spec->fields[0] = ClrSpecField{73, 80, 1, 2, "SEQ"};
    spec->fields[1] = ClrSpecField{1, 6, 1, 2, "Undefined"};
    ClrSpec *old = TaskGetProfile(task)->ColorSpec;
    TaskGetProfile(task)->ColorSpec = spec;
    // With the ruler off, the single text counted is the field name and not the ruler.
    TaskSetRulerOn(task, 0);
    FieldbarText t[4];
    ASSERT_EQ(FieldbarTexts(task, t, 4), 1);
    EXPECT_EQ(t[0].text, "SEQ");
    // Column 73 with no scrolling stands 72 data columns plus 6 prefix columns from the left, so
    // the name starts at 78 * 8 + 3 = 627.
    EXPECT_EQ(t[0].x, (73 - 0 - 1 + 6) * 8 + 3);
    // The profile must get its own specification back before the test's one is deleted, or it
    // would keep a pointer to freed memory.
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
    // Looks through 80 pixels, ten characters wide, from where the ruler text starts, and stops at
    // the first pixel that is not white.
    for (int x = 6 * 8 + 1; x < 6 * 8 + 1 + 80 && !drawn; x++)
        for (int y = 1; y < 12 && !drawn; y++)
            drawn = PlatImagePixel(img, x, y) != PlatRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
    PlatImageFree(img);
    TaskShowFieldbar(task, 0);
    // A hidden bar yields no texts, so a null array with room for none is enough here.
    EXPECT_EQ(FieldbarTexts(task, nullptr, 0), 0);
}

// Opening a file: the field bar shows exactly when the profile's colorization
// names column fields, and the edit area starts below it.
class FieldBarOpenTest : public ViewTest {};

// Each extension selects a profile, and the profile's Color entry selects a colorization: cbl
// leads to SEQF with a column field, txt to WORDS with words only.
TEST_F(FieldBarOpenTest, ShownWhenTheProfileColorizationHasFields)
{
    VarStorePut(sess, "ZPATH.FILEPROFILES", (tmpDir + "/prof").c_str());
    VarStorePut(sess, "ZPATH.COLORIZATION", (tmpDir + "/clr").c_str());
    WriteFile(tmpDir + "/clr/SEQF.clr", "COLOR_FIELD 1,2,73,80,Sequence\n");
    WriteFile(tmpDir + "/clr/WORDS.clr", "COLOR_WORD_SET 1,0\nCOLOR_WORD move\n");
    WriteFile(tmpDir + "/prof/CBL.fp", "Color=SEQF\n");
    WriteFile(tmpDir + "/prof/TXT.fp", "Color=WORDS\n");
    // The order shown, hidden, shown checks both changes, as the tasks opened one after another
    // use the same windows.
    const struct {
        const char *file;
        int shown;
    } cases[] = {{"p.cbl", 1}, {"p.txt", 0}, {"p.cbl", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TaskRec *task = Open(c.file, "one\n");
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(TaskShowsFieldbar(task), c.shown);
        int x, y, w, h, barY, barH;
        PlatGetWindowRect(TaskGetEditWnd(task), &x, &y, &w, &h);
        PlatGetWindowRect(TaskGetFieldbarWnd(task), &x, &barY, &w, &barH);
        EXPECT_EQ(barH > 0, c.shown == 1);
        if (c.shown) {
            // The one pixel taken off allows the edit area to overlap the bar's last pixel row.
            EXPECT_GE(y, barY + barH - 1) << "the edit area starts below the field bar";
        }
    }
}
