// Print styles in dialogs: the list rows and its actions, the PRINTSTYLE sheet,
// the checks and the exact bytes of a written style; the print setup.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgPrnStyle.h"
#include "dialogs/PropSheet.h"
#include "platform/PlatCommonDlg.h"
#include "platform/PlatPrint.h"

namespace fs = std::filesystem;

namespace {

// The exact bytes expected when the default record is saved with only its name and description
// changed: 21 keyword lines, then four "=" lines for slots with neither keyword nor value, 25
// lines together. Another test cuts this text at the first "=\n=\n", so that sequence must not
// turn up earlier.
const char kMyStyle[] = "Name=MY-STYLE\nDescribe=Test style\nTopMarg=2\nBotMarg=2\nLeftMarg=2\nRightMarg=2\n"
                        "HdrShow=TRUE\nRulerInHdr=FALSE\nHdrText=&f||&d &t\nHdrAlign=SPREAD\nHdrSpace=1\n"
                        "FtrShow=TRUE\nRulerInFtr=FALSE\nFtrText=Page &p\nFtrAlign=CENTER\nFtrSpace=1\n"
                        "FoldAtColumn=0\nFold=FALSE\nFormFeed=TRUE\nColor=FALSE\nLineNumbers=FALSE\n=\n=\n=\n=\n";

// Gives each test its own style folder as the search path, with DEFAULT as the active style.
// EditWith drives the property sheet directly, while Apply goes through the action code behind the
// list's buttons.
class DlgPrnStyleTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        styleDir = tmpDir + "/styles";
        fs::create_directories(styleDir);
        Put("ZPATH.PRINTSTYLES", styleDir);
        Put("ZPRNSTYLE", "DEFAULT");
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its sheet in the session, so it is freed
        // here, before the base class takes the session down.
        if (PropSheet *sheet = SessGetPropSheet(sess))
            PropSheetFree(sess, sheet);
        // The session holds the printer as an untyped pointer, so the test frees it. The pointer
        // is null in tests that never ran the print setup, and it is cleared afterwards so that
        // nothing later meets a freed printer.
        PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
        SessSetPrintSetup(sess, nullptr);
        DlgShowTest::TearDown();
    }
    std::string StyleFile(const std::string &name) const { return styleDir + "/" + name + ".pstl"; }
    void Style(const std::string &name, const std::string &text) { WriteFile(StyleFile(name), text); }
    // Returns the ids in the order shown. Comparing the whole vector proves both that the expected
    // message came and that no other one did.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // Runs a sheet filled from rec whose properties are changed as a user
    // would and confirmed with OK, then checked and written.
    void EditWith(PrnStyleRec &rec, PrintStyleSlots &lines,
                  const std::vector<std::pair<const char *, const char *>> &changes)
    {
        PropSheet *sheet = PropSheetNew(sess, "Print Style Options", "PRINTSTYLE");
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
        // own checks.
        ASSERT_EQ(PrnStyleSheetFill(sess, sheet, &rec), 0);
        for (const auto &change : changes) {
            bool found = false;
            for (SListNode *n = SListFirst(&sheet->properties); n; n = n->next) {
                // The cast from node to Property holds only while the list node is the first
                // member of Property.
                Property *p = reinterpret_cast<Property *>(n);
                if (std::string(p->name) == change.first) {
                    // The value goes straight into the property, cut to its buffer, without
                    // running an editor dialog. The changed flag must therefore be set by hand, as
                    // it is what marks the sheet as edited.
                    snprintf(p->value, sizeof p->value, "%s", change.second);
                    p->changed = 1;
                    found = true;
                }
            }
            // The names here are those of the sheet, such as Description, not the keywords of the
            // file, such as Describe. A misspelt one fails here instead of passing as an edit that
            // did nothing.
            ASSERT_TRUE(found) << change.first;
        }
        SessPushActivity(sess, "dialog", "PRNSTYLE");
        // Taken after the list's own entry is pushed, so the later comparison shows that the sheet
        // removed exactly what it added.
        const int32_t depth = SessGetActivityCount(sess);
        // The answer has to be queued before PrnStyleEdit, which runs the sheet and returns only
        // when it has ended.
        PlatTestAnswerPush("OK");
        PrnStyleEdit(sess, sheet, &rec, &lines);
        EXPECT_EQ(SessGetActivityCount(sess), depth); // the sheet's activity popped, the list stays
        EXPECT_EQ(SessGetPropSheet(sess), nullptr);
        SessDropActivity(sess);
    }
    // Applies a list button with the row selected (null: none).
    void Apply(const char *button, const char *row)
    {
        // Messages and the posted command are cleared first, so the result of an earlier Apply in
        // the same test cannot pass for this one.
        ClearMessages();
        SessSetPostedCmd(sess, "");
        // A popup choice wins over the pushed button, so an old reply would hide the button under
        // test.
        Put("PrnStyle.Popup.Reply", "");
        Put("PrnStyle.BtnPushed", button);
        // Reply.0 is the number of selected rows and Reply.1 the text of the first, the form in
        // which a list hands back its selection.
        Put("PrnStyle.List.Reply.0", row ? "1" : "0");
        Put("PrnStyle.List.Reply.1", row ? row : "");
        // Pushed on every call and not dropped here. Tests that look at the activity count drop
        // the entry themselves.
        SessPushActivity(sess, "dialog", "PRNSTYLE");
        DlgPrnStyleApply(sess);
    }

    std::string styleDir;
};

TEST_F(DlgPrnStyleTest, NewWritesTheStyleExactlyAndMakesItActive)
{
    PrnStyleRec rec;
    PrnStyleDefaults(&rec);
    PrintStyleSlots lines;
    PrintStyleSlotsClear(&lines);
    // The name is typed in lower case, but the file name, the Name line and the active style all
    // come out as MY-STYLE.
    EditWith(rec, lines, {{"Name", "my-style"}, {"Description", "Test style"}});
    EXPECT_TRUE(Ids().empty()) << Ids()[0];
    EXPECT_EQ(ReadFile(StyleFile("MY-STYLE")), kMyStyle);
    EXPECT_EQ(Get("ZPRNSTYLE"), "MY-STYLE");
}

TEST_F(DlgPrnStyleTest, TheSheetHasTheTwentyOnePropertiesWithTheRecordsValues)
{
    PrnStyleRec rec;
    PrnStyleDefaults(&rec);
    PropSheet *sheet = PropSheetNew(sess, "Print Style Options", "PRINTSTYLE");
    ASSERT_EQ(PrnStyleSheetFill(sess, sheet, &rec), 0);
    // The expected items in sheet order. A new record shows "?" for its name and description,
    // which the user has to replace.
    const char *const items[] = {"Name=?", "Description=?", "MarginTop=2", "MarginBottom=2", "MarginLeft=2",
                                 "MarginRight=2", "HeaderShow=TRUE", "HeaderRuler=FALSE", "HeaderText=&f||&d &t",
                                 "HeaderAlign=SPREAD", "HeaderSpace=1", "FooterShow=TRUE", "FooterRuler=FALSE",
                                 "FooterText=Page &p", "FooterAlign=CENTER", "FooterSpace=1", "FoldAtColumn=0",
                                 "FoldLongLines=FALSE", "ColOneFormFeed=TRUE", "ColorPrint=FALSE",
                                 "LineNumbersLeft=FALSE", ""};
    // Items are numbered from 1, so 22 asks for one past the last property and gets an empty
    // string.
    for (int n = 1; n <= 22; ++n) {
        char item[PROPSHEET_ITEM_BUF];
        PropSheetGetItem(sess, sheet, item, sizeof item, n);
        EXPECT_STREQ(item, items[n - 1]);
    }
    EXPECT_STREQ(sheet->title, "Print Style Options (dbl-click on item to edit it)");
    PropSheetFree(sess, sheet);
    // Twenty letters are cut to the first fifteen, "abcdefghijklmno". The case is kept at this
    // point; the upper-casing seen in written styles comes later.
    EXPECT_EQ(PrnStyleSetProperty(&rec, "Name=abcdefghijklmnopqrst"), 0);
    EXPECT_EQ(rec.field[PRNSTYLE_NAME], "abcdefghijklmno");
    // The item is split at its first "=", so the value may contain another one. Field 8, counted
    // from zero, is HeaderText, the ninth property.
    EXPECT_EQ(PrnStyleSetProperty(&rec, "HeaderText=a=b"), 0);
    EXPECT_EQ(rec.field[8], "a=b");
    // Property names are matched with their case, and an item without "=" is refused. Both give
    // -1.
    EXPECT_EQ(PrnStyleSetProperty(&rec, "name=x"), -1);
    EXPECT_EQ(PrnStyleSetProperty(&rec, "Name"), -1);
}

// One edit and its outcome. With id and written both null, the sheet was confirmed unchanged: no
// message and no file.
struct CheckCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> changes;
    const char *id;      // null: written
    const char *written; // the style written
};

// OnlyDescription leaves the name at its default "?", which fails with the same message as the
// blank inside "A B". In the cut case "abcdefghij0123456789" keeps 15 characters and is
// upper-cased to ABCDEFGHIJ01234.
const CheckCase kCheckCases[] = {
    {"NoChange", {}, nullptr, nullptr},
    {"OnlyDescription", {{"Description", "Wide"}}, "DLGPRINTSTYLE35", nullptr},
    {"EmptyName", {{"Name", ""}, {"Description", "x"}}, "DLGPRINTSTYLE25", nullptr},
    {"EmptyDescription", {{"Name", "A"}, {"Description", ""}}, "DLGPRINTSTYLE30", nullptr},
    {"Blank", {{"Name", "A B"}, {"Description", "x"}}, "DLGPRINTSTYLE35", nullptr},
    {"TwentyTypedCutToFifteen", {{"Name", "abcdefghij0123456789"}, {"Description", "x"}}, nullptr, "ABCDEFGHIJ01234"},
    {"LowerCase", {{"Name", "wide-1"}, {"Description", "x"}}, nullptr, "WIDE-1"},
};

// A class of its own is needed because the TEST_F tests of the base class have no parameter to
// read.
class DlgPrnStyleCheckTest : public DlgPrnStyleTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DlgPrnStyleCheckTest, FirstFailureOnlyAndNothingWritten)
{
    const CheckCase &c = GetParam();
    PrnStyleRec rec;
    PrnStyleDefaults(&rec);
    PrintStyleSlots lines;
    PrintStyleSlotsClear(&lines);
    EditWith(rec, lines, c.changes);
    // At most one id is expected, so a second failing check must stay silent once the first has
    // reported.
    EXPECT_EQ(Ids(), c.id ? std::vector<std::string>{c.id} : std::vector<std::string>{});
    std::vector<std::string> files;
    // Listing the folder also catches a style written under an unexpected name, which a test for
    // one file would miss.
    for (const auto &e : fs::directory_iterator(styleDir))
        files.push_back(e.path().filename().string());
    if (c.written) {
        EXPECT_EQ(files, std::vector<std::string>{std::string(c.written) + ".pstl"});
        EXPECT_EQ(Get("ZPRNSTYLE"), c.written);
    } else {
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(Get("ZPRNSTYLE"), "DEFAULT");
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Checks, DlgPrnStyleCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST_F(DlgPrnStyleTest, ASixteenCharacterStyleIsReadButNotWrittenBack)
{
    // The name has sixteen letters, one more than a sheet accepts. Reading keeps it whole instead
    // of cutting it to fifteen, and the refusal to write must leave the file byte for byte as it
    // was.
    Style("ABCDEFGHIJKLMNOP", "Name=ABCDEFGHIJKLMNOP\nDescribe=Long\n");
    PrnStyleRec rec;
    PrintStyleSlots lines;
    ASSERT_TRUE(PrnStyleReadForEdit(sess, "ABCDEFGHIJKLMNOP", &rec, &lines));
    EditWith(rec, lines, {{"Description", "Longer"}});
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE40"});
    EXPECT_EQ(ReadFile(StyleFile("ABCDEFGHIJKLMNOP")), "Name=ABCDEFGHIJKLMNOP\nDescribe=Long\n");
}

// Lines past the 21 keys belong to the style read: a New style and a style
// of 21 lines read after a longer one get "=" lines there.
TEST_F(DlgPrnStyleTest, ExtraLinesOfAnotherStyleAreNeverWritten)
{
    std::string big = kMyStyle;
    // The cut removes the four "=" lines and the Extra lines take their places, so BIG also has 25
    // lines, with real content in slots 21 to 24 counted from zero.
    big = big.substr(0, big.find("=\n=\n")) + "Extra1=a\nExtra2=b\nExtra3=c\nExtra4=d\n";
    big.replace(big.find("MY-STYLE"), 8, "BIG");
    Style("BIG", big);
    std::string small = kMyStyle;
    // Cut at the same place but with nothing added, so SMALL ends after its 21 keyword lines.
    small = small.substr(0, small.find("=\n=\n"));
    for (const char *from : {"MY-STYLE", "Test style"})
        small.replace(small.find(from), std::strlen(from), std::string(from) == "MY-STYLE" ? "SMALL" : "Small");
    Style("SMALL", small);
    PrnStyleRec rec;
    PrintStyleSlots lines;
    ASSERT_TRUE(PrnStyleReadForEdit(sess, "BIG", &rec, &lines));
    EXPECT_STREQ(lines.keyword[21], "Extra1");
    // The longer style's own lines stay with it.
    EditWith(rec, lines, {{"FooterText", "p &p"}});
    EXPECT_NE(ReadFile(StyleFile("BIG")).find("FtrText=p &p\nFtrAlign=CENTER\nFtrSpace=1\nFoldAtColumn=0\nFold=FALSE\n"
                                              "FormFeed=TRUE\nColor=FALSE\nLineNumbers=FALSE\nExtra1=a\nExtra2=b\n"),
              std::string::npos)
        << ReadFile(StyleFile("BIG"));
    // The same rec and lines are passed again on purpose: they still hold BIG's Extra lines, which
    // this read has to clear.
    ASSERT_TRUE(PrnStyleReadForEdit(sess, "SMALL", &rec, &lines));
    // The new text equals the old one. The changed flag alone causes the write, which adds the
    // four "=" lines that the file did not have.
    EditWith(rec, lines, {{"FooterText", "Page &p"}});
    EXPECT_NE(ReadFile(StyleFile("SMALL")).find("LineNumbers=FALSE\n=\n=\n=\n=\n"), std::string::npos)
        << ReadFile(StyleFile("SMALL"));
    // New through the list after an Edit read the longer style.
    ASSERT_TRUE(PrnStyleReadForEdit(sess, "BIG", &rec, &lines));
    // Cancelled, so New opens its sheet and ends without writing, right after BIG was read.
    PlatTestAnswerPush("CANCEL");
    Apply("New", nullptr);
    EXPECT_FALSE(Shown("DLG350"));
    EXPECT_EQ(SessGetPropSheet(sess), nullptr);
    PrnStyleDefaults(&rec);
    PrintStyleSlotsClear(&lines);
    EditWith(rec, lines, {{"Name", "my-style"}, {"Description", "Test style"}});
    EXPECT_EQ(ReadFile(StyleFile("MY-STYLE")), kMyStyle);
}

TEST_F(DlgPrnStyleTest, AnOverLongValueIsRefusedAndNothingIsWritten)
{
    // TopMarg has four digits, too long for its property. The read fails as a whole instead of
    // cutting the number to a different margin.
    Style("WIDE", "Name=WIDE\nDescribe=Wide\nTopMarg=1234\n");
    PrnStyleRec rec;
    PrintStyleSlots lines;
    EXPECT_FALSE(PrnStyleReadForEdit(sess, "WIDE", &rec, &lines));
    EXPECT_EQ(Ids(), std::vector<std::string>{"PROPSHEET10"});
    // The name ends at the first blank of the row, so two blanks serve as well as the full padding
    // of a real row. Apply cleared the earlier message, so the one checked next comes from Edit
    // itself.
    Apply("Edit", "WIDE  Wide");
    EXPECT_EQ(Ids(), std::vector<std::string>{"PROPSHEET10"});
    EXPECT_EQ(SessGetPropSheet(sess), nullptr);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PRNSTYLE");
    EXPECT_EQ(ReadFile(StyleFile("WIDE")), "Name=WIDE\nDescribe=Wide\nTopMarg=1234\n");
}

TEST_F(DlgPrnStyleTest, ListRowsAndActions)
{
    Style("DEFAULT", "Name=DEFAULT\nDescribe=Default style\n");
    Style("RAW", "Name=RAW\n");
    Style("WIDE1", "Name=WIDE1\nDescribe=Wide pages\n");
    // The file name is in lower case and differs from the Name line. The row shows the upper-cased
    // file name, not X.
    Style("abcdefghijklmnop", "Name=X\nDescribe=Sixteen\n");
    Put("ZPRNSTYLE", "WIDE1");
    PlatTestAnswerPush("CANCEL");
    const int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "DIALOG PRNSTYLE");
    EXPECT_FALSE(Shown("DLG350")) << "PRNSTYLE.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_EQ(Get("PrnStyle.Name"), "WIDE1");
    EXPECT_EQ(Get("PrnStyle.LIST.0"), "4");
    // Names are padded to 15 and followed by two blanks, so a description normally starts at
    // offset 17. This 16-letter name pushes its description to 18. RAW has no description and its
    // row ends with the name.
    EXPECT_EQ(Get("PrnStyle.LIST.1"), "ABCDEFGHIJKLMNOP  Sixteen");
    EXPECT_EQ(Get("PrnStyle.LIST.2"), "DEFAULT          Default style");
    EXPECT_EQ(Get("PrnStyle.LIST.3"), "RAW");
    EXPECT_EQ(Get("PrnStyle.LIST.4"), "WIDE1            Wide pages");
    // Two folders: a folder row as written before each.
    const std::string second = tmpDir + "/more";
    fs::create_directories(second);
    WriteFile(second + "/Other.pstl", "Name=OTHER\n");
    Put("ZPATH.PRINTSTYLES", styleDir + ";" + second);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PRNSTYLE");
    EXPECT_EQ(Get("PrnStyle.LIST.1"), "<In: " + styleDir + ">");
    // Row 1 is the first folder, rows 2 to 5 its four styles, so the second folder comes at row 6
    // and its style at row 7.
    EXPECT_EQ(Get("PrnStyle.LIST.6"), "<In: " + second + ">");
    EXPECT_EQ(Get("PrnStyle.LIST.7"), "OTHER");
    Put("ZPATH.PRINTSTYLES", styleDir);

    Apply("Edit", nullptr);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE20"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PRNSTYLE");
    // A folder row names no style, so it gets a message of its own instead of being taken as a
    // name.
    Apply("Delete", ("<In: " + styleDir + ">").c_str());
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE5"});
    Apply("Copy", "RAW");
    EXPECT_EQ(Get("ZCOPYOBJ.TITLE"), "Copy Print Style");
    // Only the name goes to the copy dialog, which the posted command then opens; the same holds
    // for Rename below.
    EXPECT_EQ(Get("COPYOBJ.FROM"), "RAW");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COPYOBJ");
    SessDropActivity(sess);
    Apply("Rename", "WIDE1            Wide pages");
    EXPECT_EQ(Get("ZRENAMEOBJ.TITLE"), "Rename Print Style");
    EXPECT_EQ(Get("RENAMEOBJ.FROM"), "WIDE1");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RENAMEOBJ");
    SessDropActivity(sess);
    // Neither of the two is the active style here, as WIDE1 still is, so the refusal depends on
    // the name and not on use.
    for (const char *kept : {"DEFAULT          Default style", "RAW"}) {
        Apply("Delete", kept);
        EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE10"});
    }
    EXPECT_TRUE(fs::exists(StyleFile("RAW")));
    EXPECT_TRUE(fs::exists(StyleFile("DEFAULT")));
    // WIDE1 is the active style, so deleting it must also set ZPRNSTYLE back to DEFAULT.
    Apply("Delete", "WIDE1            Wide pages");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE15"});
    EXPECT_EQ(Get("ZPRNSTYLE"), "DEFAULT");
    EXPECT_FALSE(fs::exists(StyleFile("WIDE1")));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PRNSTYLE");
    Apply("Select", "RAW");
    EXPECT_EQ(Get("ZPRNSTYLE"), "RAW");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PRNSTYLE");
    // Set by hand because Apply clears the popup reply. The popup says Select and the button
    // Delete; only Select can turn the active style from RAW to DEFAULT.
    Put("PrnStyle.Popup.Reply", "Select");
    Put("PrnStyle.BtnPushed", "Delete");
    Put("PrnStyle.List.Reply.0", "1");
    Put("PrnStyle.List.Reply.1", "DEFAULT          Default style");
    SessPushActivity(sess, "dialog", "PRNSTYLE");
    DlgPrnStyleApply(sess);
    EXPECT_EQ(Get("ZPRNSTYLE"), "DEFAULT");
}

TEST_F(DlgPrnStyleTest, ListOkAndCancelThroughTheCommand)
{
    Style("RAW", "Name=RAW\n");
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK"); // Select without a row
    GpcmdDispatch(sess, "DIALOG PRNSTYLE");
    // The scripted OK is stored as the caption of the list's button, Select.
    EXPECT_EQ(Get("PrnStyle.BtnPushed"), "Select");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGPRINTSTYLE20"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PRNSTYLE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PRNSTYLE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgPrnStyleTest, NewAndEditSheetsOkAndCancelWriteNothingUnchanged)
{
    Style("RAW", "Name=RAW\nDescribe=Raw\n");
    for (const char *answer : {"OK", "CANCEL"}) {
        PlatTestAnswerPush(answer);
        Apply("New", nullptr);
        // The one entry left is the list's, pushed by Apply. It is dropped before the next action
        // so that the count starts from zero in the second round too.
        EXPECT_EQ(SessGetActivityCount(sess), 1) << answer; // the list shows again
        SessDropActivity(sess);
        PlatTestAnswerPush(answer);
        Apply("Edit", "RAW              Raw");
        SessDropActivity(sess);
        EXPECT_EQ(SessGetPropSheet(sess), nullptr);
    }
    // Even OK writes nothing when no property was changed. A write would show, because it would
    // add the keywords that this short file lacks.
    EXPECT_EQ(ReadFile(StyleFile("RAW")), "Name=RAW\nDescribe=Raw\n");
    EXPECT_EQ(Get("ZPRNSTYLE"), "DEFAULT");
}

// Each unattended print setup is logged with the dialog's title and the answer it took.
bool PrintSetupLogged(const std::string &answer)
{
    for (const std::string &line : PlatTestLogLines()) {
        // A line is title, tab, "print", tab, answer. The searched part is 7 characters long, so
        // the answer starts at how + 7, and how > 0 demands a title. The rest is compared whole,
        // so "CANCEL" does not match "CANCEL default".
        const size_t how = line.find("\tprint\t");
        if (how != std::string::npos && how > 0 && line.substr(how + 7) == answer)
            return true;
    }
    return false;
}

TEST_F(DlgPrnStyleTest, PrintSetupKeepsAConfirmedPrinterAndTheFirstCancelLeavesNone)
{
    PlatTestLogClear();
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    EXPECT_EQ(SessGetPrintSetup(sess), nullptr);
    EXPECT_TRUE(PrintSetupLogged("CANCEL"));
    const std::string pdf = tmpDir + "/out.pdf";
    // A path as the answer chooses printing to that file, and the printer then carries the path as
    // its name.
    PlatTestAnswerPush(pdf.c_str());
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    auto *printer = static_cast<PlatPrinter *>(SessGetPrintSetup(sess));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(std::string(PlatPrinterName(printer)), pdf);
    EXPECT_TRUE(PrintSetupLogged(pdf));
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    // The pointer itself is compared: a cancel must keep the very printer chosen before.
    EXPECT_EQ(SessGetPrintSetup(sess), printer);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    ASSERT_NE(SessGetPrintSetup(sess), nullptr);
    // Only the name is compared after OK, since confirming may replace the printer object.
    EXPECT_EQ(std::string(PlatPrinterName(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)))), pdf);
    GpcmdDispatch(sess, "DIALOG PRNSETUP"); // no answer: cancelled
    EXPECT_NE(SessGetPrintSetup(sess), nullptr);
    EXPECT_TRUE(PrintSetupLogged("CANCEL default"));
    // Freed and cleared so that the last OK starts with no earlier printer and has to supply one
    // itself.
    PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
    SessSetPrintSetup(sess, nullptr);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    EXPECT_NE(SessGetPrintSetup(sess), nullptr);
}

TEST_F(DlgPrnStyleTest, Pictures)
{
    Style("DEFAULT", "Name=DEFAULT\nDescribe=Default style\n");
    Style("RAW", "Name=RAW\n");
    RunAndPicture("DIALOG PRNSTYLE", "PRNSTYLE");
    EXPECT_EQ(shownTitle, "Print Styles");
    RunAndPicture([&] { Apply("New", nullptr); }, "PRINTSTYLE");
    const std::string dir = DlgShowBuildDir() + "/test-artifacts/dialogs";
    // A picture from an earlier run is removed first, so finding the file afterwards proves that
    // this run drew it.
    fs::remove(dir + "/PRNSETUP.png");
    // The request concerns the next common dialog, so it has to come before the command that opens
    // the print setup.
    PlatTestPictureNextCommonDialog((dir + "/PRNSETUP.png").c_str());
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PRNSETUP");
    EXPECT_TRUE(fs::exists(dir + "/PRNSETUP.png"));
}

} // namespace
