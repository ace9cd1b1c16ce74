// Fonts: FONTSET's fields and what each context does, the face list, the
// size, weight and character-set choices, and font1 and font2 run through
// their commands.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "dialogs/DlgFont.h"
#include "platform/PlatDraw.h"

namespace {

// The whole usage text is compared, so line breaks and runs of blanks count as well.
const char kFontset15[] = "FONTSET requires five parameters separated by comma:\n\nP1 = Edit | Dialog | Print\n\n"
                          "P2 = ...face...\n\nP3 = ...size...\n\nP4 = Normal | Bold\n\nP5 = ANSI | DEFAULT | OEM\n\n"
                          "Example:   fontset  Edit,Courier,10,Normal,DEFAULT";

class DlgFontTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        Put("ZFONT.EDIT", "Courier,10,Normal,DEFAULT");
        Put("ZFONT.DIALOG", "Courier,10,Normal,DEFAULT");
        Put("ZFONT.PRINT", "Courier,10,Normal,DEFAULT");
    }
    void TearDown() override
    {
        // The session's pointer is set to null right after the font is deleted, so the base
        // class's teardown finds no dead font there.
        PlatDeleteFont(SessGetPrintFont(sess));
        SessSetPrintFont(sess, nullptr);
        DlgShowTest::TearDown();
    }
    std::vector<std::string> Faces()
    {
        // The list links plain SListNode parts. The cast holds only as long as that part is the
        // first member of FontFaceNode.
        std::vector<std::string> out;
        for (SListNode *n = SListFirst(SessGetFontList(sess)); n; n = n->next)
            out.push_back(reinterpret_cast<FontFaceNode *>(n)->face);
        return out;
    }
    // Comparing the whole list of ids also shows that no other message came up.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
};

TEST_F(DlgFontTest, FontsetOperandsGiveVariablesOrTheUsage)
{
    struct Case {
        const char *operand, *var, *value; // var null: FONTSET15
    };
    // Empty and blank fields are skipped, so Edit,,Courier,10,Normal has only four and gets the
    // usage. Leading blanks are dropped but trailing ones stay, which keeps the blank in "Courier
    // ,10". A sixth field is ignored. The context is put in upper case to name the variable and
    // need not be a known one, while the values keep their case.
    const Case cases[] = {
        {"Edit,Courier New,12,Bold,ANSI", "ZFONT.EDIT", "Courier New,12,Bold,ANSI"},
        {"print,Lucida Console,9,normal,oem", "ZFONT.PRINT", "Lucida Console,9,normal,oem"},
        {"Other,Face,8,Normal,ANSI", "ZFONT.OTHER", "Face,8,Normal,ANSI"},
        {" ,,Dialog,  Courier ,10,Normal,DEFAULT", "ZFONT.DIALOG", "Courier ,10,Normal,DEFAULT"},
        {"Print,Courier,10,,,Bold,OEM", "ZFONT.PRINT", "Courier,10,Bold,OEM"},
        {"Print,Courier,10,Bold,OEM,more", "ZFONT.PRINT", "Courier,10,Bold,OEM"},
        {"Edit,Courier,10,Normal", nullptr, nullptr},
        {"Edit,,Courier,10,Normal", nullptr, nullptr},
        {"", nullptr, nullptr},
        {",,,,", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operand);
        // Set anew for every case: after a usage message it must still say keep, and after a good
        // Print it must not.
        Put("ZFONT.PRINT", "keep");
        ClearMessages();
        FontSetCommand(sess, c.operand);
        if (!c.var) {
            EXPECT_EQ(Ids(), std::vector<std::string>{"FONTSET15"});
            EXPECT_EQ(MsgText("FONTSET15"), kFontset15);
            EXPECT_EQ(Get("ZFONT.PRINT"), "keep");
            continue;
        }
        EXPECT_TRUE(Ids().empty());
        EXPECT_EQ(Get(c.var), c.value);
    }
    std::string f[FONTSET_FIELDS];
    // The result is the number of fields found. The size field holds 7 characters, so 1234567890
    // is cut to 1234567.
    EXPECT_EQ(FontSetSplit("Edit,Courier,1234567890,Normal,DEFAULT", f), 5);
    EXPECT_EQ(f[2], "1234567");
}

TEST_F(DlgFontTest, EditMakesTheFontAndGridAgain)
{
    FontSetCommand(sess, "Edit,Courier,10,Normal,DEFAULT");
    // Both heights are read before the second command replaces the font. Only larger is asked for,
    // as the exact pixels depend on the installed font.
    const int32_t small = SessGetEditCharHeight(sess);
    const int32_t smallRow = SessGetRowHeight(sess);
    ASSERT_GT(small, 0);
    FontSetCommand(sess, "Edit,Courier,20,Normal,DEFAULT");
    EXPECT_GT(SessGetEditCharHeight(sess), small);
    EXPECT_GT(SessGetRowHeight(sess), smallRow);
    EXPECT_EQ(Get("ZFONT.EDIT"), "Courier,20,Normal,DEFAULT");
}

TEST_F(DlgFontTest, DialogDropsCachedDefinitionsAndPrintClearsThePrintFont)
{
    // Parsing a definition fills the cache; without this the count of 0 after the command would
    // prove nothing.
    ASSERT_NE(DlgDefParse(sess, "FONT2"), nullptr);
    EXPECT_GT(DlgCacheGet(sess, 0)->definitions.count, 0);
    FontSetCommand(sess, "Dialog,Courier,9,Normal,ANSI");
    EXPECT_EQ(DlgCacheGet(sess, 0)->definitions.count, 0);
    // A font is put in place by hand so that there is something for Print to clear.
    SessSetPrintFont(sess, PlatCreateFont("Courier", 12, 400, 0));
    FontSetCommand(sess, "Print,Courier,9,Normal,ANSI");
    EXPECT_EQ(SessGetPrintFont(sess), nullptr);
    EXPECT_EQ(Get("ZFONT.DIALOG"), "Courier,9,Normal,ANSI");
}

TEST_F(DlgFontTest, TheFaceListIsUniqueByteSortedFixedPitchAndBuiltOnce)
{
    for (const char *face : {"b", "a", "B", "a", "Courier New", "Courier"})
        FontEnumProc(sess, face);
    // The second a is dropped, and byte order puts capitals before small letters, so B comes
    // before a.
    EXPECT_EQ(Faces(), (std::vector<std::string>{"B", "Courier", "Courier New", "a", "b"}));
    // The invented faces are removed and freed, so the list is empty when the real faces are
    // collected.
    while (SListNode *n = SListRemoveFront(SessGetFontList(sess)))
        MemFree(n);
    FontEnumFixedFaces(sess);
    const std::vector<std::string> faces = Faces();
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    // In a sorted list equal names stand side by side, so finding no equal neighbours means there
    // are no duplicates.
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
    // Needs the DejaVu fonts on the machine: the Mono face must be listed, the proportional one
    // must not.
    EXPECT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans Mono"), faces.end());
    EXPECT_EQ(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());
    // font1 does not build it again.
    FontEnumProc(sess, "zzz");
    PlatTestAnswerPush("CANCEL");
    Put("ZFONTCONTEXT", "PRINT");
    GpcmdDispatch(sess, "DIALOG FONT1");
    // The added face is still there, and the count has grown by just that one, so opening font1
    // left the list alone.
    EXPECT_EQ(Faces().back(), "zzz");
    EXPECT_EQ(Faces().size(), faces.size() + 1);
}

TEST_F(DlgFontTest, SizesByFace)
{
    struct Case {
        const char *face, *sizes;
    };
    // Face names are compared with their case: Fixedsys has only size 11, while FixedSys counts as
    // some other face and gets the general range of 6 to 14, as DejaVu Sans Mono does.
    for (const Case &c : {Case{"Courier", "10,12"}, Case{"Courier New", "8,9,10,11,12,14"}, Case{"Fixedsys", "11"},
                          Case{"FixedSys", "6,7,8,9,10,11,12,13,14"}, Case{"MS LineDraw", "8,9,10,11,12,13,14"},
                          Case{"Terminal", "6,9,12,14"}, Case{"DejaVu Sans Mono", "6,7,8,9,10,11,12,13,14"}}) {
        // The index is the size itself: for Courier only flags[10] and flags[12] are set, which
        // the loop turns into 10,12.
        int flags[FONT_SIZE_FLAGS];
        FontSizeChoices(sess, c.face, flags);
        std::string sizes;
        for (int n = 0; n < FONT_SIZE_FLAGS; ++n)
            if (flags[n])
                sizes += (sizes.empty() ? "" : ",") + std::to_string(n);
        EXPECT_EQ(sizes, c.sizes) << c.face;
    }
}

TEST_F(DlgFontTest, Font2ChoicesByContextAndFace)
{
    struct Case {
        const char *context, *face, *current;
        const char *sizes, *size, *weights, *weight, *charsets, *charset;
    };
    // A size or weight from the current font is preset only if it is offered. Fixedsys has no 12,
    // so its size stays empty; Heavy is not a choice, so the weight stays empty. Where Normal is
    // the only weight it is preset in place of Bold. The character set is preset even when not
    // offered, as OEM is for Fixedsys.
    const Case cases[] = {
        {"EDIT", "Courier", "Courier,12,Bold,ANSI", "10,12", "12", "Normal,Bold", "Bold", "ANSI,DEFAULT", "ANSI"},
        {"DIALOG", "Courier", "Courier,12,Bold,ANSI", "10,12", "12", "Normal", "Normal", "ANSI,DEFAULT", "ANSI"},
        {"PRINT", "Fixedsys", "Courier,12,Bold,OEM", "11", "", "Normal", "Normal", "ANSI,DEFAULT", "OEM"},
        {"PRINT", "FixedSys", "Courier,12,Bold,OEM", "6,7,8,9,10,11,12,13,14", "12", "Normal,Bold", "Bold",
         "ANSI,DEFAULT", "OEM"},
        {"EDIT", "Terminal", "Terminal,9,Heavy,OEM", "6,9,12,14", "9", "Normal,Bold", "", "DEFAULT,OEM", "OEM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.context) + " " + c.face);
        Put("ZFONTCONTEXT", c.context);
        Put(std::string("ZFONT.") + c.context, c.current);
        Put("Font2.Face", c.face);
        // Emptied so that the presets come from the current font and not from the case before.
        Put("Font2.Size", "");
        Put("Font2.Weight", "");
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "DIALOG FONT2");
        EXPECT_FALSE(Shown("DLG350")) << "FONT2.dlg not found";
        EXPECT_EQ(Get("ZFONT2DLGTITLE"), std::string("Font for ") + c.context);
        EXPECT_EQ(Get("ZSIZECHOICES"), c.sizes);
        EXPECT_EQ(Get("Font2.Size"), c.size);
        EXPECT_EQ(Get("ZWEIGHTCHOICES"), c.weights);
        EXPECT_EQ(Get("Font2.Weight"), c.weight);
        EXPECT_EQ(Get("ZCHARSETCHOICES"), c.charsets);
        EXPECT_EQ(Get("Font2.Charset"), c.charset);
        EXPECT_EQ(Get(std::string("ZFONT.") + c.context), c.current); // cancelled
    }
}

TEST_F(DlgFontTest, Font1OffersFacesAndDefaultGoesOnWithCourier)
{
    // The list is filled by hand. As font1 does not rebuild a filled list, the choices below are
    // known on any machine.
    for (const char *face : {"Courier", "Terminal", "DejaVu Sans Mono"})
        FontEnumProc(sess, face);
    Put("ZFONTCONTEXT", "DIALOG");
    Put("ZFONT.DIALOG", "DejaVu Sans Mono,10,Normal,ANSI");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG FONT1");
    EXPECT_FALSE(Shown("DLG350")) << "FONT1.dlg not found";
    EXPECT_EQ(Ids(), std::vector<std::string>{"FONTSET05"});
    // For dialogs Terminal is left out and FONTSET05 is shown; the print context further down
    // offers all three faces.
    EXPECT_EQ(Get("ZFACECHOICES"), "Courier,DejaVu Sans Mono");
    EXPECT_EQ(Get("Font1.Face"), "DejaVu Sans Mono");
    EXPECT_EQ(Get("ZFONT1DLGTITLE"), "Font for DIALOG");
    Put("ZFONTCONTEXT", "PRINT");
    const int32_t depth = SessGetActivityCount(sess);
    // Default, then font2 confirmed with its presets: Courier 10 for print.
    PlatTestAnswerPush("Default");
    // The second answer is for font2, which the first one leads to.
    PlatTestAnswerPush("OK");
    ClearMessages();
    GpcmdDispatch(sess, "DIALOG FONT1");
    EXPECT_EQ(Get("ZFACECHOICES"), "Courier,DejaVu Sans Mono,Terminal");
    // These are Courier's sizes, so font2 was reached with that face.
    EXPECT_EQ(Get("ZSIZECHOICES"), "10,12");
    EXPECT_EQ(Get("ZWEIGHTCHOICES"), "Normal,Bold");
    EXPECT_EQ(Get("ZFONT.PRINT"), "Courier,10,Normal,DEFAULT");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // OK takes the chosen face to font2, which is cancelled.
    Put("ZFONT.PRINT", "Terminal,9,Normal,OEM");
    PlatTestAnswerPush("OK");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG FONT1");
    // Font1 was preset with the face in ZFONT.PRINT, so OK without a choice hands on Terminal, and
    // its own character sets follow.
    EXPECT_EQ(Get("Font2.Face"), "Terminal");
    EXPECT_EQ(Get("ZCHARSETCHOICES"), "DEFAULT,OEM");
    EXPECT_EQ(Get("ZFONT.PRINT"), "Terminal,9,Normal,OEM");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFontTest, TheEditFontIsNotChangedFromWithinAnEdit)
{
    // The open file is what makes the difference. No answer is queued because no dialog should
    // open, only the message.
    ASSERT_NE(Open("f.txt", "a\n"), nullptr);
    Put("ZFONTCONTEXT", "EDIT");
    ClearMessages();
    const int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "DIALOG FONT1");
    EXPECT_EQ(Ids(), std::vector<std::string>{"FONTDLG06"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFontTest, Font2OkRunsFontset)
{
    Put("ZFONTCONTEXT", "PRINT");
    Put("ZFONT.PRINT", "Courier New,11,Bold,ANSI");
    Put("Font2.Face", "Courier New");
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG FONT2");
    EXPECT_EQ(Get("ZFONT.PRINT"), "Courier New,11,Bold,ANSI");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // The other fields keep what the dialog left in them, so only the size changes, from 11 to 14.
    Put("Font2.Size", "14");
    // DlgFont2Apply is called directly, so the activity that an open dialog would have is pushed
    // by hand. The call must end it again, as the count below shows.
    SessPushActivity(sess, "dialog", "FONT2");
    DlgFont2Apply(sess);
    EXPECT_EQ(Get("ZFONT.PRINT"), "Courier New,14,Bold,ANSI");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFontTest, Pictures)
{
    FontEnumFixedFaces(sess);
    Put("ZFONTCONTEXT", "EDIT");
    // The edit context is allowed here because no file is open.
    RunAndPicture("DIALOG FONT1", "FONT1");
    EXPECT_EQ(shownTitle, "Font for EDIT");
    // Font2 is opened on its own and not from font1, so it has to be given a face.
    Put("Font2.Face", "Courier");
    RunAndPicture("DIALOG FONT2", "FONT2");
    EXPECT_EQ(shownTitle, "Font for EDIT");
}

} // namespace
