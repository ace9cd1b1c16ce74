// Colorization dialogs: the type list and where Edit leads, a new type, the
// word colours with their pair checks, the words of a word set and the
// column fields, each written at once; run through their DIALOG commands.
#include <gtest/gtest.h>

#include <set>

#include "DlgShowFixture.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgClr.h"
#include "files/ClrSpec.h"

namespace fs = std::filesystem;

namespace {

// Points the colorization path at a fresh folder, so the types a test sees are the .clr files it
// wrote. Most tests skip the dialog itself: they put the reply variables, push the activity and
// call the apply step, then look at messages, posted command, activity depth and file.
class DlgClrTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as it supplies the session and tmpDir used below.
        DlgShowTest::SetUp();
        clrDir = tmpDir + "/clr";
        fs::create_directories(clrDir);
        Put("ZPATH.COLORIZATION", clrDir);
    }
    void TearDown() override
    {
        // Ends the edit while the session still exists. It also runs after tests that loaded no
        // type, so it is called with an empty edit slot too.
        DlgClrEditEnd(sess);
        DlgShowTest::TearDown();
    }
    std::string ClrFile(const std::string &type) const { return clrDir + "/" + type + ".clr"; }
    void Type(const std::string &type, const std::string &text) { WriteFile(ClrFile(type), text); }
    // Keeps the order shown and any repeats, so comparing with a one-element list also proves that
    // no second message came.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // Loads the type into the edit slot as the list's Edit does.
    ClrSpec *Edit(const std::string &type)
    {
        Put("ClrType.Popup.Reply", "");
        Put("ClrType.BtnPushed", "Edit");
        // Element 0 is the number of selected rows and element 1 the first of them. The pop-up
        // reply is emptied so that the button decides.
        Put("ClrType.Type.Reply.0", "1");
        Put("ClrType.Type.Reply.1", type);
        // The apply step works on the activity the command would have pushed. It is still there
        // when Edit returns, so most callers drop it before they go on.
        SessPushActivity(sess, "dialog", "CLRTYPE");
        DlgClrTypeApply(sess);
        // Null when the type did not load.
        return DlgClrEditSpec(sess);
    }
    // Applies the word dialog after the user left these values (over the presets).
    void ApplyWord(const char *button, const std::vector<std::pair<const char *, const char *>> &values)
    {
        // The cancelled run fills all ClrWord variables from the type under edit. Every call thus
        // starts from the stored values, and bad input from an earlier call does not leak into the
        // next.
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "DIALOG CLRWORD"); // the presets, then cancelled
        for (const auto &v : values)
            Put(std::string("ClrWord.") + v.first, v.second);
        Put("ClrWord.BtnPushed", button);
        // Messages and posted command are cleared after the preset run, so what is found later
        // comes from the apply step alone.
        ClearMessages();
        SessSetPostedCmd(sess, "");
        SessPushActivity(sess, "dialog", "CLRWORD");
        DlgClrWordApply(sess);
    }

    std::string clrDir;
};

// Set 1 has the colours 2,0 and the word IF, sets 2 to 8 have none, and literals are 4,0. The
// presets and refusals checked below follow from these values.
const char kWordType[] = "COLOR_BLANK_IS_DELIMITER YES\nCOLOR_CASE_SENSE NO\nCOLOR_LITERALS 4,0\n"
                         "COLOR_WORD_SET 2,0\nCOLOR_WORD IF\n";

TEST_F(DlgClrTest, PairTextsGiveTheStoredPairOrTheMessage)
{
    // A null id marks a pair that must be accepted; otherwise it is the one message expected.
    struct Case {
        const char *text;
        int fg, bg;
        const char *id;
    };
    const Case cases[] = {
        {"4,7", 4, 7, nullptr},       {"  4 ,  7", 4, 7, nullptr}, {"0,15", 0, 15, nullptr},
        {"3,3", 0, 0, "DLGCLRIZ12"},  {"16,1", 0, 0, "DLGCLRIZ14"}, {"-1,2", 0, 0, "DLGCLRIZ14"},
        {"1,16", 0, 0, "DLGCLRIZ13"}, {"1,-1", 0, 0, "DLGCLRIZ13"}, {"16,16", 0, 0, "DLGCLRIZ14"},
        {"5", 5, 0, nullptr},
    };
    for (const Case &c : cases) {
        // 99 is no valid colour, so finding it again in fg shows that a refused text left the
        // value alone.
        int32_t fg = 99, bg = 99;
        ClearMessages();
        const int result = ClrColorPairCheck(sess, "Wordset 3", &fg, &bg, c.text);
        if (c.id) {
            EXPECT_EQ(result, -1) << c.text;
            EXPECT_EQ(Ids(), std::vector<std::string>{c.id}) << c.text;
            EXPECT_EQ(fg, 99) << c.text;
        } else {
            EXPECT_EQ(result, 0) << c.text;
            EXPECT_TRUE(Ids().empty()) << c.text;
            EXPECT_EQ(fg, c.fg) << c.text;
            EXPECT_EQ(bg, c.bg) << c.text;
        }
    }
    ClearMessages();
    int32_t fg = 0, bg = 0;
    ClrColorPairCheck(sess, "Wordset 3", &fg, &bg, "3,3");
    EXPECT_EQ(MsgText("DLGCLRIZ12"), "'Wordset 3' foreground color must be different than background color.");
}

TEST_F(DlgClrTest, EditRoutesByWhatTheTypeDefines)
{
    Type("COLS", "COLOR_FIELD 1,2,1,10,Columns\n");
    Type("EMPTY", "COLOR_BLANK_IS_DELIMITER YES\n");
    Type("WORDS", kWordType);
    // Column fields lead to CLRFIELD and words to CLRWORD; a type with neither goes to CLRMODE,
    // where the user chooses.
    const char *const expected[][2] = {{"COLS", "DIALOG CLRFIELD"}, {"EMPTY", "DIALOG CLRMODE"},
                                       {"WORDS", "DIALOG CLRWORD"}};
    for (const auto &e : expected) {
        SessSetPostedCmd(sess, "");
        ASSERT_NE(Edit(e[0]), nullptr) << e[0];
        EXPECT_STREQ(SessGetPostedCmd(sess), e[1]);
        EXPECT_STREQ(DlgClrEditSpec(sess)->name, e[0]);
        // Both steps undo what Edit did, the pushed activity and the loaded type, so that the next
        // round starts clean.
        SessDropActivity(sess);
        DlgClrEditEnd(sess);
    }
}

TEST_F(DlgClrTest, TypeListActions)
{
    Type("C", kWordType);
    // A null row stands for no selection: the reply count is then 0.
    auto apply = [&](const char *button, const char *row) {
        ClearMessages();
        SessSetPostedCmd(sess, "");
        Put("ClrType.Popup.Reply", "");
        Put("ClrType.BtnPushed", button);
        Put("ClrType.Type.Reply.0", row ? "1" : "0");
        Put("ClrType.Type.Reply.1", row ? row : "");
        SessPushActivity(sess, "dialog", "CLRTYPE");
        DlgClrTypeApply(sess);
    };
    apply("New", nullptr);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRNEW");
    // Edit without a row gives its message and posts the list again, so the user can select one.
    apply("Edit", nullptr);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ02"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRTYPE");
    // This row is a list entry that names no type, so it gets another message than an empty
    // selection does.
    apply("Delete", "<In: /X/>");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ01"});
    // Copy and Rename hand over to dialogs shared through variables: the title and the source name
    // are set, then the command is posted.
    apply("Copy", "C");
    EXPECT_EQ(Get("ZCOPYOBJ.TITLE"), "Copy Program Source Colorization");
    EXPECT_EQ(Get("COPYOBJ.FROM"), "C");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COPYOBJ");
    apply("Rename", "C");
    EXPECT_EQ(Get("ZRENAMEOBJ.TITLE"), "Rename Program Source Colorization");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RENAMEOBJ");
    // A type that does not load: its message, the list again, nothing written.
    Type("BAD", "COLOR_DELIMITERS\n");
    apply("Edit", "BAD");
    EXPECT_EQ(Ids(), std::vector<std::string>{"CLRSPEC10"});
    EXPECT_EQ(DlgClrEditSpec(sess), nullptr);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRTYPE");
    EXPECT_EQ(ReadFile(ClrFile("BAD")), "COLOR_DELIMITERS\n");
    apply("Delete", "C");
    EXPECT_FALSE(fs::exists(ClrFile("C")));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRTYPE");
}

TEST_F(DlgClrTest, NewTypeIsWrittenOnceAndAnExistingOneIsRefused)
{
    // Each apply pushes one activity. Back at this depth means the dialog was accepted and popped.
    const int32_t depth = SessGetActivityCount(sess);
    auto apply = [&](const char *type) {
        ClearMessages();
        SessSetPostedCmd(sess, "");
        Put("ClrNew.Type", type);
        SessPushActivity(sess, "dialog", "CLRNEW");
        DlgClrNewApply(sess);
    };
    apply("");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ15"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRNEW");
    // The name is stored upper-cased, so \"rexx\" makes REXX.clr with the three lines a new word
    // type starts with.
    apply("rexx");
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_EQ(ReadFile(ClrFile("REXX")), "COLOR_BLANK_IS_DELIMITER YES\nCOLOR_CASE_SENSE NO\nCOLOR_LITERALS 0,0\n");
    // The file gets other contents first, so that a second write by the refused call would show.
    WriteFile(ClrFile("REXX"), kWordType);
    apply("Rexx");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ16"});
    EXPECT_EQ(MsgText("DLGCLRIZ16"), "Colorization type 'REXX' already exists.");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRNEW");
    EXPECT_EQ(ReadFile(ClrFile("REXX")), kWordType);
}

TEST_F(DlgClrTest, ModeButtonsLeadToWordsOrFields)
{
    struct Case {
        const char *button, *posted;
    };
    // The second caption is given in lower case and must still match; an unknown caption posts
    // nothing.
    for (const Case &c : {Case{"Edit Word Colors...", "DIALOG CLRWORD"}, Case{"edit field colors...", "DIALOG CLRFIELD"},
                          Case{"Other", ""}}) {
        SessSetPostedCmd(sess, "");
        Put("ClrMode.BtnPushed", c.button);
        DlgClrModeApply(sess);
        EXPECT_STREQ(SessGetPostedCmd(sess), c.posted) << c.button;
    }
}

TEST_F(DlgClrTest, FieldsWrittenExactlyOrRefusedWithNothingWritten)
{
    // The five values are foreground, background, first column, last column and name, as the
    // presets below show.
    Type("COLS", "COLOR_FIELD 1,2,5,9,Old\n");
    ASSERT_NE(Edit("COLS"), nullptr);
    SessDropActivity(sess);
    // Running the command and cancelling fills the variables for all eight rows and must not touch
    // the file. Rows without a field get 0,2, columns 1 to 80 and the name Undefined.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRFIELD");
    EXPECT_EQ(Get("ClrField.Title"), "Field Colorization for type: COLS");
    EXPECT_EQ(Get("ClrField.Color1"), "1,2");
    EXPECT_EQ(Get("ClrField.From1"), "5");
    EXPECT_EQ(Get("ClrField.Name1"), "Old");
    EXPECT_EQ(Get("ClrField.Color2"), "0,2");
    EXPECT_EQ(Get("ClrField.To8"), "80");
    EXPECT_EQ(Get("ClrField.Name8"), "Undefined");
    EXPECT_EQ(ReadFile(ClrFile("COLS")), "COLOR_FIELD 1,2,5,9,Old\n");
    // The variables are not reset between calls, so each refusal below starts from what the one
    // before left, and the earlier bad value has to be mended first.
    auto apply = [&] {
        ClearMessages();
        SessSetPostedCmd(sess, "");
        SessPushActivity(sess, "dialog", "CLRFIELD");
        DlgClrFieldApply(sess);
    };
    // Field 2 from 10 to 5: refused naming field 2, nothing written.
    Put("ClrField.From2", "10");
    Put("ClrField.To2", "5");
    apply();
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ10"});
    EXPECT_EQ(MsgText("DLGCLRIZ10"), "Field 2, 'To' column must be greater or equal to 'From' column.");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRFIELD");
    EXPECT_EQ(ReadFile(ClrFile("COLS")), "COLOR_FIELD 1,2,5,9,Old\n");
    // Columns count from 1, so 0 is refused with a message of its own. To2 is still 5, which makes
    // the order of the two columns valid this time.
    Put("ClrField.From2", "0");
    apply();
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ11"});
    Put("ClrField.BG3", "99");
    // Field 2 now runs from 1 to 5 and passes, so the check gets as far as field 3 and its
    // background 99.
    Put("ClrField.From2", "1");
    apply();
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ13"});
    EXPECT_EQ(MsgText("DLGCLRIZ13"), "'Field 3' background color must be between 0 and 15.");
    // Rows 2 to 8 cleared; row 1 at the presets of a new row.
    for (int n = 1; n <= 8; ++n)
        Put("ClrField.BG" + std::to_string(n), n == 1 ? "2" : "");
    // These are the very values an undefined row is preset with. The row must still be written:
    // being equal to the presets does not make it empty.
    Put("ClrField.FG1", "0");
    Put("ClrField.From1", "1");
    Put("ClrField.To1", "80");
    Put("ClrField.Name1", "Undefined");
    const int32_t depth = SessGetActivityCount(sess);
    apply();
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_EQ(ReadFile(ClrFile("COLS")), "COLOR_FIELD 0,2,1,80,Undefined\n");
    // Every row cleared: a type without fields, written as a word type.
    Put("ClrField.FG1", "");
    apply();
    EXPECT_EQ(DlgClrEditSpec(sess)->fieldCount, 0);
    // rfind with position 0 tests whether the text begins with this keyword.
    EXPECT_EQ(ReadFile(ClrFile("COLS")).rfind("COLOR_BLANK_IS_DELIMITER", 0), 0u);
}

TEST_F(DlgClrTest, FieldsAtTheirPresetsCountThroughTheCommand)
{
    Type("EMPTY", "COLOR_BLANK_IS_DELIMITER YES\n");
    // The CLRTYPE activity is not dropped here. It is counted in depth below and must be on top
    // again after the OK.
    ASSERT_NE(Edit("EMPTY"), nullptr);
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG CLRFIELD");
    EXPECT_FALSE(Shown("DLG350")) << "CLRFIELD.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // OK on untouched presets accepts all eight rows, so the file holds the same line eight times.
    std::string eight;
    for (int n = 0; n < 8; ++n)
        eight += "COLOR_FIELD 0,2,1,80,Undefined\n";
    EXPECT_EQ(ReadFile(ClrFile("EMPTY")), eight);
    // Fatal, because the next line reads the name through this pointer.
    ASSERT_NE(SessGetTopActivity(sess), nullptr);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "CLRTYPE"); // the list shows again
}

TEST_F(DlgClrTest, WordColoursChecksAndComments)
{
    Type("W", kWordType);
    ASSERT_NE(Edit("W"), nullptr);
    SessDropActivity(sess);
    // Every refusal below must leave the file as it was; one comparison after the last of them
    // covers them all.
    const std::string before = ReadFile(ClrFile("W"));
    ApplyWord("OK", {{"FG3", "3"}, {"BG3", "3"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ12"});
    EXPECT_NE(MsgText("DLGCLRIZ12").find("'Wordset 3'"), std::string::npos);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRWORD");
    ApplyWord("OK", {{"FG1", "16"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ14"});
    ApplyWord("OK", {{"FG1", "-1"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ14"});
    // The button would open the words of set 2, but that set has no colours in this type, so it is
    // refused and the dialog comes back.
    ApplyWord("2...", {});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ08"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRWORD");
    // Colours are given, but a begin mark without an end mark is refused.
    ApplyWord("OK", {{"CommentBegin", " /*"}, {"CommentEnd", ""}, {"BegEndFG", "5"}, {"BegEndBG", "1"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ04"});
    // The other way round: both marks are there, but no colours.
    ApplyWord("OK", {{"CommentBegin", "/*"}, {"CommentEnd", "*/"}, {"BegEndFG", ""}, {"BegEndBG", ""}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ03"});
    ApplyWord("OK", {{"CommentToEnd", "--"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ5"});
    // The column for this kind of comment counts from 1. The call after it has a valid column and
    // fails on the empty foreground instead.
    ApplyWord("OK", {{"CommentColToEnd", "*"}, {"ColToEndFG", "6"}, {"ColToEndBG", "0"},
                     {"CommentColToEndCol", "0"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ07"});
    ApplyWord("OK", {{"CommentColToEnd", "*"}, {"CommentColToEndCol", "7"}, {"ColToEndFG", ""}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ06"});
    EXPECT_EQ(ReadFile(ClrFile("W")), before);
    // Accepted: comments, integers 5,5 as no colour, case and delimiters taken.
    const int32_t depth = SessGetActivityCount(sess);
    // Two things are accepted quietly: blanks before the begin mark are removed, and the equal
    // pair 5,5 for integers is stored as 0,0, meaning no colour. For a word set an equal pair is
    // refused, as the first call showed.
    ApplyWord("OK", {{"CommentBegin", "  /*"}, {"CommentEnd", "*/"}, {"BegEndFG", "5"}, {"BegEndBG", "1"},
                     {"ColorIntegersFG", "5"}, {"ColorIntegersBG", "5"}, {"CaseSense", "TRUE"},
                     {"Delimiters", "()"}});
    // The text after the stream operator is evaluated just when the check fails, and then the list
    // has an element 0.
    EXPECT_TRUE(Ids().empty()) << Ids()[0];
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    const ClrSpec *s = DlgClrEditSpec(sess);
    EXPECT_STREQ(s->beginStr, "/*");
    EXPECT_EQ(s->intFg, 0);
    EXPECT_EQ(s->intBg, 0);
    EXPECT_EQ(s->caseSense, 1);
    const std::string written = ReadFile(ClrFile("W"));
    EXPECT_NE(written.find("COLOR_DELIMITERS ()\n"), std::string::npos) << written;
    EXPECT_NE(written.find("COLOR_CASE_SENSE YES\n"), std::string::npos) << written;
    // Integers without colour leave no line in the file at all.
    EXPECT_EQ(written.find("COLOR_INTEGERS"), std::string::npos) << written;
    EXPECT_NE(written.find("COLOR_BEGEND 5,1,/*,*/\n"), std::string::npos) << written;
    // The presets of a pair without colour, and with one.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRWORD");
    EXPECT_EQ(Get("ClrWord.Title"), "Word Colorization for type: W");
    EXPECT_EQ(Get("ClrWord.ColorLiteral"), "4,0");
    EXPECT_EQ(Get("ClrWord.LiteralFG"), "4");
    // A pair without colour still gets 0,2 to be shown in, but its number fields stay empty.
    // Literals have a stored pair, so both the sample and the numbers carry it.
    EXPECT_EQ(Get("ClrWord.Color2"), "0,2");
    EXPECT_EQ(Get("ClrWord.FG2"), "");
    EXPECT_EQ(Get("ClrWord.CommentBegin"), "/*");
    EXPECT_EQ(Get("ClrWord.ColorIntegers"), "0,2");
}

TEST_F(DlgClrTest, WordsOfASetAreAddedListedAndDeleted)
{
    Type("W", kWordType);
    ASSERT_NE(Edit("W"), nullptr);
    SessDropActivity(sess);
    // Set 1 has colours, so the button fills the word list and posts its dialog. Element 0 is the
    // number of words.
    ApplyWord("1...", {});
    EXPECT_TRUE(Ids().empty());
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG WORDS");
    EXPECT_EQ(Get("Words.List.0"), "1");
    EXPECT_EQ(Get("Words.List.1"), "IF");
    // The text is split at blanks, and one bad word does not stop the others: \"if\" is already
    // there as IF, since this type ignores case, 123 is refused, and ELSE is added.
    Put("WordNew.Word", "if  ELSE 123");
    ClearMessages();
    SessPushActivity(sess, "dialog", "WORDNEW");
    DlgWordNewApply(sess);
    // The parentheses keep the comma inside the braces from being read as a separator of macro
    // arguments.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"CLRSPEC45", "CLRSPEC40"}));
    Put("WordNew.Word", "THEN");
    ClearMessages();
    SessPushActivity(sess, "dialog", "WORDNEW");
    DlgWordNewApply(sess);
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Get("Words.List.0"), "3");
    // The list comes back in alphabetical order, not in the order of entry.
    EXPECT_EQ(Get("Words.List.1"), "ELSE");
    EXPECT_EQ(Get("Words.List.2"), "IF");
    EXPECT_EQ(Get("Words.List.3"), "THEN");
    EXPECT_NE(ReadFile(ClrFile("W")).find("COLOR_WORD ELSE"), std::string::npos) << ReadFile(ClrFile("W"));
    // As in the type list, a null selection gives a reply count of 0.
    auto words = [&](const char *button, const char *selected) {
        ClearMessages();
        SessSetPostedCmd(sess, "");
        Put("Words.Popup.Reply", "");
        Put("Words.BtnPushed", button);
        Put("Words.List.Reply.0", selected ? "1" : "0");
        Put("Words.List.Reply.1", selected ? selected : "");
        SessPushActivity(sess, "dialog", "WORDS");
        DlgWordsApply(sess);
    };
    words("Delete", nullptr);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ09"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG WORDS");
    words("Delete", "IF");
    EXPECT_EQ(Get("Words.List.0"), "2");
    EXPECT_EQ(ReadFile(ClrFile("W")).find("COLOR_WORD IF"), std::string::npos);
    // New empties the entry field, which still held THEN from above, before it posts the dialog.
    words("New", nullptr);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG WORDNEW");
    EXPECT_EQ(Get("WordNew.Word"), "");
    // New leaves its activity in place for the dialog it posts, so it is dropped before the depth
    // is taken.
    SessDropActivity(sess);
    const int32_t depth = SessGetActivityCount(sess);
    words("Close", nullptr);
    EXPECT_EQ(SessGetActivityCount(sess), depth); // popped: the word colours show again
}

TEST_F(DlgClrTest, OkAndCancelThroughTheCommands)
{
    Type("W", kWordType);
    const int32_t depth = SessGetActivityCount(sess);
    // Type list: OK is Edit without a row; Cancel ends the list.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG CLRTYPE");
    EXPECT_FALSE(Shown("DLG350")) << "CLRTYPE.dlg not found";
    EXPECT_EQ(Get("ClrType.Type.1"), "W");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ02"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRTYPE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // New type.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRNEW");
    EXPECT_FALSE(Shown("DLG350")) << "CLRNEW.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // The message from the type list would otherwise still be in front of the one expected here.
    ClearMessages();
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG CLRNEW");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRIZ15"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Mode: OK is its default button.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG CLRMODE");
    EXPECT_FALSE(Shown("DLG350")) << "CLRMODE.dlg not found";
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG CLRWORD");
    // Going on to another dialog leaves the mode activity on the stack; without this the depth
    // checks below would be off by one.
    SessDropActivity(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRMODE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Word colours of a type under edit: OK writes, Cancel does not.
    ASSERT_NE(Edit("W"), nullptr);
    SessDropActivity(sess);
    // With the file gone, its existence tells whether a write took place: not after Cancel, but
    // after OK, which writes the type held in memory.
    fs::remove(ClrFile("W"));
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRWORD");
    EXPECT_FALSE(Shown("DLG350")) << "CLRWORD.dlg not found";
    EXPECT_FALSE(fs::exists(ClrFile("W")));
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG CLRWORD");
    EXPECT_TRUE(fs::exists(ClrFile("W")));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Words and new words.
    DlgWordsFill(sess, 1);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG WORDS");
    EXPECT_FALSE(Shown("DLG350")) << "WORDS.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK"); // New, the default button
    GpcmdDispatch(sess, "DIALOG WORDS");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG WORDNEW");
    SessDropActivity(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG WORDNEW");
    EXPECT_FALSE(Shown("DLG350")) << "WORDNEW.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Set before the command runs and still there when OK is applied: opening this dialog does not
    // empty the field, the New button of the word list does.
    Put("WordNew.Word", "DO");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG WORDNEW");
    EXPECT_NE(ReadFile(ClrFile("W")).find("COLOR_WORD DO"), std::string::npos);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG WORDS");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgClrTest, ShippedDefinitionsBindWhatOpenersPresetAndAppliesRead)
{
    // Every name listed must be found in the definition; additional variables or buttons there are
    // not reported.
    struct Binding {
        const char *dialog;
        std::vector<std::string> vars, buttons;
    };
    std::vector<std::string> word = {"ClrWord.Delimiters", "ClrWord.BlankIsDelimiter", "ClrWord.CaseSense",
                                     "ClrWord.LiteralFG", "ClrWord.LiteralBG", "ClrWord.BegEndFG", "ClrWord.BegEndBG",
                                     "ClrWord.CommentBegin", "ClrWord.CommentEnd", "ClrWord.ToEndFG",
                                     "ClrWord.ToEndBG", "ClrWord.CommentToEnd", "ClrWord.ColToEndFG",
                                     "ClrWord.ColToEndBG", "ClrWord.CommentColToEnd", "ClrWord.CommentColToEndCol",
                                     "ClrWord.ColorIntegersFG", "ClrWord.ColorIntegersBG"};
    std::vector<std::string> wordButtons = {"OK", "Cancel", "Help"};
    std::vector<std::string> field;
    // The numbered rows are generated: 16 colour variables and the buttons \"1...\" to \"8...\"
    // for the word dialog, and five variables for each of eight rows, 40 in all, for the field
    // dialog.
    for (int n = 1; n <= 8; ++n) {
        for (const char *v : {"FG", "BG"})
            word.push_back("ClrWord." + std::string(v) + std::to_string(n));
        wordButtons.push_back(std::to_string(n) + "...");
        for (const char *v : {"FG", "BG", "From", "To", "Name"})
            field.push_back("ClrField." + std::string(v) + std::to_string(n));
    }
    const Binding bindings[] = {
        {"CLRTYPE", {"ClrType.Type"}, {"New", "Copy", "Rename", "Delete", "Edit", "Cancel", "Help"}},
        {"CLRNEW", {"ClrNew.Type"}, {"OK", "Cancel", "Help"}},
        {"CLRMODE", {}, {"Edit Word Colors...", "Edit Field Colors...", "Cancel", "Help"}},
        {"CLRWORD", word, wordButtons},
        {"WORDS", {"Words.List"}, {"New", "Delete"}},
        {"WORDNEW", {"WordNew.Word"}, {"OK", "Cancel"}},
        {"CLRFIELD", field, {"OK", "Cancel", "Help"}},
    };
    for (const Binding &b : bindings) {
        SCOPED_TRACE(b.dialog);
        DlgDef *def = DlgDefParse(sess, b.dialog);
        // Fatal, because the loop below walks the objects of this definition.
        ASSERT_NE(def, nullptr);
        std::set<std::string> vars, buttons, colors;
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
            if (o->var[DLGVAR_VAR][0])
                vars.insert(DlgUpper(o->var[DLGVAR_VAR]));
            // An object can name a colour variable in a slot of its own, apart from the variable
            // it edits, so these are collected separately.
            if (o->var[DLGVAR_COLOR][0])
                colors.insert(DlgUpper(o->var[DLGVAR_COLOR]));
            if (o->type == DLGOBJ_BUTTON && o->text)
                buttons.insert(o->text);
        }
        for (const std::string &v : b.vars)
            EXPECT_TRUE(vars.count(DlgUpper(v))) << v;
        for (const std::string &c : b.buttons)
            EXPECT_TRUE(buttons.count(c)) << c;
        // A sample check: the literal pair and the last word set for this dialog, the first field
        // for the other.
        if (std::string(b.dialog) == "CLRWORD") {
            EXPECT_TRUE(colors.count("CLRWORD.COLORLITERAL") && colors.count("CLRWORD.COLOR8"));
        }
        if (std::string(b.dialog) == "CLRFIELD") {
            EXPECT_TRUE(colors.count("CLRFIELD.COLOR1"));
        }
        // Done last, once the objects have been read; the sets keep copies of the names.
        DlgCacheRemove(sess, b.dialog);
    }
}

TEST_F(DlgClrTest, Pictures)
{
    Type("W", kWordType);
    // These three dialogs are shown before any type is loaded; the word and field dialogs below
    // take their titles from the type under edit.
    RunAndPicture("DIALOG CLRTYPE", "CLRTYPE");
    EXPECT_EQ(shownTitle, "Program Source Colorization");
    RunAndPicture("DIALOG CLRNEW", "CLRNEW");
    RunAndPicture("DIALOG CLRMODE", "CLRMODE");
    ASSERT_NE(Edit("W"), nullptr);
    // Drops the list activity that Edit left behind.
    SessDropActivity(sess);
    RunAndPicture("DIALOG CLRWORD", "CLRWORD");
    EXPECT_EQ(shownTitle, "Word Colorization for type: W");
    RunAndPicture("DIALOG CLRFIELD", "CLRFIELD");
    EXPECT_EQ(shownTitle, "Field Colorization for type: W");
    // The word list shows what was filled beforehand, so set 1 is loaded into it first.
    DlgWordsFill(sess, 1);
    RunAndPicture("DIALOG WORDS", "WORDS");
    RunAndPicture("DIALOG WORDNEW", "WORDNEW");
}

} // namespace
