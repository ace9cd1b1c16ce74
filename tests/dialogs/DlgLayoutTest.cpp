// Dialog layout in dialog units, runtime properties and the in-memory template bytes.
#include <cstring>
#include <string>
#include "VeTest.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgLayout.h"
#include "platform/PlatControls.h"

namespace {

// Parses small dialog definitions and checks what becomes of them: runtime properties read from
// session variables, positions in dialog units, and the bytes of the template built from both.
// DlgResolveRuntime has to run before DlgLayoutObjects, since the sizes may come from variables;
// DlgPrepare yields the finished template in one call. The fixture holds one definition at a time,
// so a test that parses in a loop frees the previous one first. TmplReader then walks the template
// in the order its fields are stored.
class DlgLayoutTest : public VeTest {
protected:
    // Puts a dialog line in front of the objects and keeps the result in def, overwriting the
    // pointer without freeing an older one. The name matters beyond the title: with "LAY", a
    // property given as &R is read from the variable LAY.R.
    DlgDef *Parse(const std::string &objects, const char *name = "LAY")
    {
        def = DlgDefParseText(sess, name, "dialog { TITLE=Layout }\n" + objects);
        return def;
    }
    // The definition is freed while the session still exists, because DlgFree needs it.
    void TearDown() override
    {
        if (def)
            DlgFree(sess, def);
        VeTest::TearDown();
    }
    // Counts from 1, in the order of the definition text, and returns null past the last object. A
    // definition must have been parsed before.
    DlgObj *Obj(int n)
    {
        DlgObj *o = ListFirstAs<DlgObj>(&def->objects);
        while (o && --n > 0)
            o = ListNextAs(o);
        return o;
    }
    DlgDef *def = nullptr;
};

// Reads the template back: little-endian words and UTF-16 strings.
struct TmplReader {
    const uint8_t *base;
    size_t pos = 0;
    uint32_t U16() { uint32_t v = base[pos] | (base[pos + 1] << 8); pos += 2; return v; }
    // The cast to 16 bits brings the sign back, so the word 0xFFFF reads as -1 and not 65535.
    int S16() { return static_cast<int16_t>(U16()); }
    // The low word is read in a statement of its own. Inside one expression the order of the two
    // U16 calls would not be fixed, and both move pos.
    uint32_t U32() { uint32_t lo = U16(); return lo | (U16() << 16); }
    // Stops at the zero word and leaves pos behind it, so the next field can be read at once.
    // Characters above 255 become '?'.
    std::string Str()
    {
        std::string s;
        while (uint32_t c = U16())
            s += static_cast<char>(c < 256 ? c : '?');
        return s;
    }
    // Rounds pos up to a multiple of 4, where a dialog template's items have to start: 22 becomes
    // 24, and 24 stays.
    void Align() { pos = (pos + 3) & ~size_t(3); }
};

// Horizontally a character is 4 units wide, vertically 8 units high, and half the divisor is added
// to round. For 63 pixels at width 7 this gives (252 + 3) / 7 = 36.
TEST_F(DlgLayoutTest, PixelUnitConversions)
{
    EXPECT_EQ(DlgPixelsToUnitsX(8, 8), 4);
    EXPECT_EQ(DlgPixelsToUnitsY(16, 16), 8);
    EXPECT_EQ(DlgPixelsToUnitsX(7 * 9, 7), 36);
    EXPECT_EQ(DlgPixelsToUnitsX(5, 10), 2); // (20 + 5) / 10
    EXPECT_EQ(DlgPixelsToUnitsY(3, 13), 2); // (24 + 6) / 13
}

TEST_F(DlgLayoutTest, GridPositionsAndDialogSize)
{
    ASSERT_NE(Parse("obj { TYPE=INPUT ROW=1 COL=1 WIDTH=10 VAR=&A }\n"), nullptr);
    ASSERT_EQ(DlgResolveRuntime(sess, def), 0);
    DlgLayoutObjects(def, 7, 15);
    EXPECT_EQ(Obj(1)->x, 3);
    EXPECT_EQ(Obj(1)->y, 4);
    EXPECT_EQ(Obj(1)->cx, 40);
    EXPECT_EQ(Obj(1)->cy, 12);
    // The dialog ends 6 units right of the widest object and 7 below the last row: 3 + 40 + 6 = 49
    // and 4 + 12 + 7 = 23.
    EXPECT_EQ(def->cx, 49);
    EXPECT_EQ(def->cy, 23);
}

TEST_F(DlgLayoutTest, PlacementByType)
{
    struct Case {
        std::string obj;
        int x, y, cx, cy, dlgCx, dlgCy;
    };
    // Rows are 16 units apart and columns 4, so row 2 starts at 20 and column 5 at 19. Buttons sit
    // 1 unit lower than inputs, output and static texts 2 lower. A list takes its whole depth, 8 *
    // 16 = 128, while a combo counts as one row whatever its DEPTH.
    const Case cases[] = {
        {"obj { TYPE=INPUT ROW=2 COL=1 WIDTH=10 VAR=&A }", 3, 20, 40, 12, 49, 39},
        {"obj { TYPE=LIST ROW=1 COL=1 WIDTH=10 DEPTH=8 VAR=&A }", 3, 4, 40, 128, 49, 135},
        {"obj { TYPE=COMBO ROW=1 COL=1 WIDTH=10 DEPTH=8 CHOICES=a VAR=&A }", 3, 4, 40, 12, 49, 23},
        {"obj { TYPE=BUTTON ROW=3 COL=5 TEXT=OK }", 19, 37, 8, 12, 33, 55},
        {"obj { TYPE=OUTPUT ROW=3 COL=1 WIDTH=2 VAR=&A }", 3, 38, 8, 12, 17, 55},
        {"obj { TYPE=STATIC ROW=3 COL=1 TEXT=ab }", 3, 38, 8, 12, 17, 55},
        {"obj { TYPE=SEPARATOR ROW=1 }", 0, 4, 7, 12, 7, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.obj);
        if (def)
            DlgFree(sess, def);
        ASSERT_NE(Parse(c.obj), nullptr);
        DlgResolveRuntime(sess, def);
        DlgLayoutObjects(def, 8, 16);
        EXPECT_EQ(Obj(1)->x, c.x);
        EXPECT_EQ(Obj(1)->y, c.y);
        EXPECT_EQ(Obj(1)->cx, c.cx);
        EXPECT_EQ(Obj(1)->cy, c.cy);
        EXPECT_EQ(def->cx, c.dlgCx);
        EXPECT_EQ(def->cy, c.dlgCy);
    }
}

TEST_F(DlgLayoutTest, SeparatorRunsAcrossTheDialog)
{
    // The separator comes first on purpose: its width is right only if it is set after the later,
    // wider input has been measured, 3 + 20 * 4 + 6 = 89.
    ASSERT_NE(Parse("obj { TYPE=SEPARATOR ROW=2 }\nobj { TYPE=INPUT ROW=1 COL=1 WIDTH=20 VAR=&A }\n"), nullptr);
    DlgResolveRuntime(sess, def);
    DlgLayoutObjects(def, 8, 16);
    EXPECT_EQ(def->cx, 89);
    EXPECT_EQ(Obj(1)->x, 0);
    EXPECT_EQ(Obj(1)->cx, 89);
}

TEST_F(DlgLayoutTest, ControlIdsAndRuntimeProperties)
{
    VarStorePut(sess, "LAY.R", "3");
    VarStorePut(sess, "LAY.W", "12");
    VarStorePut(sess, "LAY.CH", "x,y");
    VarStorePut(sess, "LAY.POP", "Edit,Browse");
    VarStorePut(sess, "LAY.NM", "Files");
    VarStorePut(sess, "LAY.CLR", "4,14");
    // LAY.D is the one variable left unset. The references are in mixed case, such as &Pop, while
    // the variables were stored in upper case.
    ASSERT_NE(Parse("obj { TYPE=LIST ROW=&R COL=2 WIDTH=&W DEPTH=&D POPUP=&Pop NAME=&Nm VAR=&L }\n"
                    "obj { TYPE=COMBO ROW=1 COL=1 WIDTH=3 CHOICES=&Ch VAR=&C }\n"
                    "obj { TYPE=STATIC ROW=1 COL=1 TEXT=x COLOR=&Clr }\n"),
              nullptr);
    ASSERT_EQ(DlgResolveRuntime(sess, def), 0);
    // Control ids start at 32 and follow the order of the objects.
    EXPECT_EQ(Obj(1)->ctlId, 32);
    EXPECT_EQ(Obj(2)->ctlId, 33);
    EXPECT_EQ(Obj(3)->ctlId, 34);
    EXPECT_EQ(Obj(1)->row, 3);
    EXPECT_EQ(Obj(1)->width, 12);
    EXPECT_EQ(Obj(1)->depth, 0) << "an empty DEPTH variable reads as 0";
    EXPECT_STREQ(Obj(1)->popup, "Edit,Browse");
    EXPECT_STREQ(Obj(1)->name, "Files");
    EXPECT_STREQ(Obj(2)->choices, "x,y");
    EXPECT_EQ(Obj(3)->hasColor, 1);
    EXPECT_EQ(Obj(3)->fg, 4);
    EXPECT_EQ(Obj(3)->bg, 14);
    EXPECT_TRUE(Messages().empty());
}

// Runtime sizes come from variables: off the grid they count as 1, so the
// layout neither overflows nor gives a control a negative size.
TEST_F(DlgLayoutTest, RuntimeSizesOffTheGridCountAsOne)
{
    // Covers a plain negative, both ends of a 32-bit int, a number too large for one, and 4001,
    // which is already off the grid.
    const char *values[] = {"-5", "-2147483648", "2147483647", "99999999999", "4001"};
    for (const char *v : values) {
        SCOPED_TRACE(v);
        for (const char *var : {"LAY.R", "LAY.C", "LAY.W", "LAY.D"})
            VarStorePut(sess, var, v);
        ASSERT_NE(Parse("obj { TYPE=LIST ROW=&R COL=&C WIDTH=&W DEPTH=&D VAR=&L }\n"), nullptr);
        ASSERT_EQ(DlgResolveRuntime(sess, def), 0);
        DlgObj *o = Obj(1);
        EXPECT_EQ(o->row, 1);
        EXPECT_EQ(o->col, 1);
        EXPECT_EQ(o->width, 1);
        EXPECT_EQ(o->depth, 1);
        DlgLayoutObjects(def, 8, 16);
        EXPECT_GE(o->cx, 0);
        EXPECT_GE(o->cy, 0);
        EXPECT_GT(def->cx, 0);
        EXPECT_GT(def->cy, 0);
        DlgFree(sess, def);
        // Cleared because the definition was just freed, and TearDown would otherwise free it
        // again.
        def = nullptr;
    }
}

TEST_F(DlgLayoutTest, BadRuntimeColourFallsBackToBlackOnWhite)
{
    struct Case {
        const char *value;
        const char *text;
    };
    // The range is checked before the equality: "16,16" is reported as out of range, not as equal
    // colours, and the background is named when both are wrong. A lone "0" leaves the background
    // at 0 as well, so it counts as equal.
    const Case cases[] = {
        {"4,4", "Dialog LAY,  FG color must be different than BG color."},
        {"16,2", "Dialog LAY,  FG color must be in range 0..15."},
        {"16,16", "Dialog LAY,  BG color must be in range 0..15."},
        {"3,-1", "Dialog LAY,  BG color must be in range 0..15."},
        {"0", "Dialog LAY,  FG color must be different than BG color."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        if (def)
            DlgFree(sess, def);
        ClearMessages();
        VarStorePut(sess, "LAY.CLR", c.value);
        ASSERT_NE(Parse("obj { TYPE=OUTPUT ROW=1 COL=1 WIDTH=3 COLOR=&Clr VAR=&O }\n"), nullptr);
        DlgResolveRuntime(sess, def);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].id, "DLG5");
        EXPECT_EQ(Messages()[0].text,
                  std::string(c.text) + "\n\nDefault color set to BLACK text on WHITE background.");
        // The default is written back to the variable too, so the variable and the object agree
        // afterwards.
        EXPECT_STREQ(VarStoreGet(sess, "LAY.CLR"), "0,3");
        EXPECT_EQ(Obj(1)->fg, 0);
        EXPECT_EQ(Obj(1)->bg, 3);
        EXPECT_EQ(Obj(1)->hasColor, 1);
    }
}

TEST_F(DlgLayoutTest, LongRuntimeNameIsCutEverywhere)
{
    std::string longName(40, 'n');
    VarStorePut(sess, "LAY.NM", longName.c_str());
    ASSERT_NE(Parse("obj { TYPE=INPUT ROW=1 COL=1 WIDTH=3 NAME=&Nm VAR=&O }\n"), nullptr);
    DlgResolveRuntime(sess, def);
    EXPECT_TRUE(Shown("DLG20"));
    // The 40 characters are cut to 31 both in the object and in its variable, so later comparisons
    // of the two still match.
    EXPECT_EQ(std::string(Obj(1)->name), longName.substr(0, 31));
    EXPECT_EQ(std::string(VarStoreGet(sess, "LAY.NM")), longName.substr(0, 31));
}

TEST_F(DlgLayoutTest, TwoObjectsGetAn832ByteTemplate)
{
    ASSERT_NE(Parse("obj { TYPE=INPUT ROW=1 COL=1 WIDTH=10 VAR=&A }\nobj { TYPE=BUTTON ROW=2 COL=1 TEXT=OK }\n"),
              nullptr);
    ASSERT_EQ(DlgPrepare(sess, def), 0);
    EXPECT_EQ(def->tmplSize, 832);
}

TEST_F(DlgLayoutTest, TemplateBytesOfHeaderAndItems)
{
    VarStorePut(sess, "ZFONT.DIALOG", "Arial,9");
    ASSERT_NE(Parse("obj { TYPE=INPUT ROW=1 COL=1 WIDTH=10 VAR=&A PASSWORD=YES UPCASE=YES }\n"
                    "obj { TYPE=COMBO ROW=2 COL=1 WIDTH=10 DEPTH=8 CHOICES=a VAR=&C MODIFIABLE=YES VSCROLL=YES }\n"
                    "obj { TYPE=STATIC ROW=3 COL=1 TEXT=Caf\xe9 }\n"
                    "obj { TYPE=BUTTON ROW=4 COL=1 TEXT=OK DEFAULT=YES }\n"
                    "obj { TYPE=LIST ROW=5 COL=1 WIDTH=5 VAR=&L MULTISELECT=YES SORT=YES }\n"
                    "obj { TYPE=CHECKBOX ROW=6 COL=1 TEXT=Box VAR=&B }\n"),
              nullptr);
    ASSERT_EQ(DlgPrepare(sess, def), 0);
    TmplReader r{def->tmpl};
    // The fields follow the order of a Win32 dialog template: style, extended style, item count,
    // position and size, menu, window class, title, and then the font.
    EXPECT_EQ(r.U32(), 0x10C80000u | DS_SETFONT);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U16(), 6u);
    EXPECT_EQ(r.S16(), 2);
    EXPECT_EQ(r.S16(), 3);
    EXPECT_EQ(r.S16(), def->cx);
    EXPECT_EQ(r.S16(), def->cy);
    EXPECT_EQ(r.U16(), 0u);
    EXPECT_EQ(r.U16(), 0u);
    EXPECT_EQ(r.Str(), "Layout");
    // Point size and face name are present only because DS_SETFONT is in the style.
    EXPECT_EQ(r.U16(), 9u);
    EXPECT_EQ(r.Str(), "Arial");
    r.Align();
    struct Item {
        uint32_t style, exStyle;
        int x, y, cx, cy, id;
        std::string cls, caption;
    };
    // Here the combo's height is 96, 8 * 12, though the layout counts it as 12. The list has no
    // DEPTH and gets the 128 of eight rows. The push button's caption is expected empty despite
    // its TEXT, while the static text and the checkbox carry theirs.
    const Item items[] = {
        {0x50810000 | ES_PASSWORD | ES_UPPERCASE, 0x200, 3, 4, 40, 12, 32, "EDIT", ""},
        {0x50210000 | CBS_DROPDOWN, 0, 3, 20, 40, 96, 33, "COMBOBOX", ""},
        {0x50000000, 0, 3, 38, 16, 12, 34, "STATIC", "Caf?"},
        {0x50010000 | BS_DEFPUSHBUTTON, 0, 3, 53, 8, 12, 35, "BUTTON", ""},
        {0x50810000 | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_SORT, 0x200, 3, 68, 20, 128, 36, "LISTBOX", ""},
        {0x50010003, 0, 3, 84, 24, 12, 37, "BUTTON", "Box"},
    };
    for (const Item &it : items) {
        SCOPED_TRACE(it.cls);
        EXPECT_EQ(r.U32(), it.style);
        EXPECT_EQ(r.U32(), it.exStyle);
        EXPECT_EQ(r.S16(), it.x);
        EXPECT_EQ(r.S16(), it.y);
        EXPECT_EQ(r.S16(), it.cx);
        EXPECT_EQ(r.S16(), it.cy);
        EXPECT_EQ(r.S16(), it.id);
        EXPECT_EQ(r.Str(), it.cls);
        std::string cap;
        size_t at = r.pos;
        cap = r.Str();
        // "Caf?" only marks this case in the table. The fourth character lies 3 * 2 = 6 bytes
        // after the start of the caption, and its low byte comes first.
        if (it.caption == "Caf?") {
            EXPECT_EQ(def->tmpl[at + 6], 0xE9) << "ANSI e-acute as UTF-16";
            EXPECT_EQ(cap, "Caf\xe9");
        } else {
            EXPECT_EQ(cap, it.caption);
        }
        // The word after the caption is the length of the item's creation data, which is 0 here.
        // The next item starts at the following multiple of 4.
        EXPECT_EQ(r.U16(), 0u);
        r.Align();
    }
    EXPECT_LE(r.pos, static_cast<size_t>(def->tmplSize));
}

// The style bits each property gives a control, one object per dialog.
TEST_F(DlgLayoutTest, StylesOfTheControls)
{
    struct Case {
        std::string obj;
        uint32_t style, exStyle;
    };
    // VSCROLL=YES gives a list different bits depending on MULTICOL. A combo is CBS_DROPDOWNLIST
    // unless MODIFIABLE=YES makes it CBS_DROPDOWN. The 0x200 extended style belongs to lists and
    // inputs, not to combos, buttons or texts.
    const Case cases[] = {
        {"TYPE=LIST WIDTH=5 MULTICOL=YES VSCROLL=YES VAR=&V", 0x50910200 | LBS_NOTIFY, 0x200},
        {"TYPE=LIST WIDTH=5 VSCROLL=YES VAR=&V", 0x50A10000 | LBS_NOTIFY, 0x200},
        {"TYPE=LIST WIDTH=5 VAR=&V", 0x50810000 | LBS_NOTIFY, 0x200},
        {"TYPE=INPUT_NUMBER WIDTH=5 HSCROLL=YES LOWCASE=YES VAR=&V", 0x50810000 | ES_AUTOHSCROLL | ES_LOWERCASE, 0x200},
        {"TYPE=COMBO WIDTH=5 CHOICES=a HSCROLL=YES UPCASE=YES VAR=&V", 0x50010000 | CBS_AUTOHSCROLL | CBS_UPPERCASE | CBS_DROPDOWNLIST, 0},
        {"TYPE=COMBO WIDTH=5 CHOICES=a LOWCASE=YES MODIFIABLE=YES VAR=&V", 0x50010000 | CBS_LOWERCASE | CBS_DROPDOWN, 0},
        {"TYPE=BUTTON TEXT=Go", 0x50010000, 0},
        {"TYPE=OUTPUT WIDTH=5 VAR=&V", 0x50000000, 0},
        {"TYPE=SEPARATOR", 0x50000000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.obj);
        if (def)
            DlgFree(sess, def);
        ASSERT_NE(Parse("obj { ROW=1 COL=1 " + c.obj + " }\n"), nullptr);
        ASSERT_EQ(DlgPrepare(sess, def), 0);
        TmplReader r{def->tmpl};
        // Skips the fixed part of the header: two 4-byte styles, five words for count, position
        // and size, and the two zero words for menu and class, 8 + 10 + 4 = 22 bytes.
        r.pos = 22;
        r.Str(); // title
        r.U16(); // point size
        r.Str(); // face
        r.Align();
        EXPECT_EQ(r.U32(), c.style);
        EXPECT_EQ(r.U32(), c.exStyle);
    }
}

TEST_F(DlgLayoutTest, FontRulesOfTheTemplate)
{
    struct Case {
        const char *var, *value, *dialog;
        bool setFont;
        const char *face;
        uint32_t size;
    };
    // An empty ZFONT.DIALOG means Courier in size 10. A value without a size, or with the size 5,
    // leaves the font out altogether. ZFONT.EDIT counts for the dialog HEXIN and is ignored for
    // LAY.
    const Case cases[] = {
        {"ZFONT.DIALOG", "", "LAY", true, "Courier", 10},
        {"ZFONT.DIALOG", "Arial,9", "LAY", true, "Arial", 9},
        {"ZFONT.DIALOG", "Arial", "LAY", false, "", 0},
        {"ZFONT.DIALOG", "Tahoma,5", "LAY", false, "", 0},
        {"ZFONT.EDIT", "Mono,12", "HEXIN", true, "Mono", 12},
        {"ZFONT.EDIT", "Mono,12", "LAY", true, "Courier", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.dialog);
        // Both variables are emptied first, so a font from the case before cannot decide this one.
        VarStorePut(sess, "ZFONT.DIALOG", "");
        VarStorePut(sess, "ZFONT.EDIT", "");
        VarStorePut(sess, c.var, c.value);
        if (def)
            DlgFree(sess, def);
        ASSERT_NE(Parse("obj { TYPE=STATIC ROW=1 COL=1 TEXT=x }\n", c.dialog), nullptr);
        ASSERT_EQ(DlgPrepare(sess, def), 0);
        TmplReader r{def->tmpl};
        EXPECT_EQ((r.U32() & DS_SETFONT) != 0, c.setFont);
        r.pos = 22;
        r.Str();
        // Without DS_SETFONT the template holds no size or face, and reading on would take bytes
        // of the first item for them.
        if (c.setFont) {
            EXPECT_EQ(r.U16(), c.size);
            EXPECT_EQ(r.Str(), c.face);
        }
    }
}

TEST_F(DlgLayoutTest, LongTextsGetALargerTemplate)
{
    std::string text(3000, 'x');
    ASSERT_NE(Parse("obj { TYPE=STATIC ROW=1 COL=1 TEXT='" + text + "' }\n"), nullptr);
    ASSERT_EQ(DlgPrepare(sess, def), 0);
    // Each character takes 2 bytes as UTF-16, so the 3000 characters alone need 6000 bytes and the
    // size has to grow with the text.
    EXPECT_GE(def->tmplSize, 6000);
}

} // namespace
