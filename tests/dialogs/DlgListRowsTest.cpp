// List dialogs answered unattended with a ROWS answer: the rows named are
// selected in the dialog's list before its button, so Edit, Delete, MoveToTop
// and Open act on them through the dialogs' real openers, and the property
// sheet's Edit opens the editor of the selected property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgShowFixture.h"
#include "dialogs/PropSheet.h"

namespace fs = std::filesystem;

namespace {

class DlgListRowsTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        userSys = DlgShowUserSystemDir(sess);
        Put("ZPATH.FILEPROFILES", userSys); // the registered lists are read along it
        WriteFile(userSys + "/OptionsRegApp.txt",
                  "Name=ONE\nDescription=First\nOpenWith=true\nInterpret=FALSE\n\n"
                  "Name=TWO\nDescription=Second\nOpenWith=true\nInterpret=FALSE\n\n"
                  "Name=THREE\nDescription=Third\nOpenWith=true\nInterpret=FALSE\n\n");
        WriteFile(userSys + "/OptionsRegExt.txt", "Extension=C\nApplication=ONE\n\nExtension=H\nApplication=TWO\n\n");
        PlatTestLogClear();
    }
    void TearDown() override
    {
        if (PropSheet *sheet = SessGetPropSheet(sess))
            PropSheetFree(sess, sheet);
        DlgShowTest::TearDown();
    }
    // Queues the answers in order and runs the command.
    void Run(const char *command, const std::vector<const char *> &answers)
    {
        for (const char *a : answers)
            PlatTestAnswerPush(a);
        ClearMessages();
        SessSetPostedCmd(sess, "");
        GpcmdDispatch(sess, command);
    }
    std::string Apps() { return ReadFile(userSys + "/OptionsRegApp.txt"); }
    // The names of the applications in the options file, in order.
    std::vector<std::string> AppNames()
    {
        std::vector<std::string> out;
        const std::string text = Apps();
        for (size_t at = text.find("Name="); at != std::string::npos; at = text.find("Name=", at + 1))
            out.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
        return out;
    }
    std::string userSys;
};

using Names = std::vector<std::string>;

// One row per case: the answers to DIALOG REGAPP (and to what it opens), the
// applications left in the options file, the message and the command posted.
struct RegAppCase {
    const char *what;
    std::vector<const char *> answers;
    Names after;
    const char *message; // message ID shown, or ""
    const char *posted;
};

class RegAppRowsTest : public DlgListRowsTest, public ::testing::WithParamInterface<RegAppCase> {};

const RegAppCase kRegAppCases[] = {
    {"MoveToTop of the third row", {"ROWS:3", "MoveToTop"}, {"THREE", "ONE", "TWO"}, "", "DIALOG REGAPP"},
    {"Delete of the second row", {"ROWS:2", "Delete"}, {"ONE", "THREE"}, "", "DIALOG REGAPP"},
    {"MoveToTop with no row", {"MoveToTop"}, {"ONE", "TWO", "THREE"}, "DLGREGAPP15", "DIALOG REGAPP"},
    {"Delete with no row", {"Delete"}, {"ONE", "TWO", "THREE"}, "DLGREGAPP5", "DIALOG REGAPP"},
    {"Edit with no row", {"Edit"}, {"ONE", "TWO", "THREE"}, "DLGREGAPP10", "DIALOG REGAPP"},
    {"Open with no row", {"Open"}, {"ONE", "TWO", "THREE"}, "DLGREGAPP20", "DIALOG REGAPP"},
    // Edit runs RegAppEdit at once with the record's values; its OK writes the list.
    {"Edit of the second row", {"ROWS:2", "Edit", "OK"}, {"ONE", "TWO", "THREE"}, "", "DIALOG REGAPP"},
    // A row the list does not have selects nothing.
    {"Delete of a row past the end", {"ROWS:9", "Delete"}, {"ONE", "TWO", "THREE"}, "DLGREGAPP5", "DIALOG REGAPP"},
};

TEST_P(RegAppRowsTest, TheButtonActsOnTheRowsSelected)
{
    const RegAppCase &c = GetParam();
    Run("DIALOG REGAPP", c.answers);
    EXPECT_FALSE(Shown("DLG350"));
    EXPECT_EQ(AppNames(), c.after);
    if (*c.message)
        EXPECT_TRUE(Shown(c.message)) << c.message;
    else
        EXPECT_TRUE(Messages().empty()) << Messages().front().id;
    EXPECT_STREQ(SessGetPostedCmd(sess), c.posted);
    EXPECT_FALSE(PlatTestAnswersPending());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RegAppRowsTest, ::testing::ValuesIn(kRegAppCases),
                         [](const ::testing::TestParamInfo<RegAppCase> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST_F(DlgListRowsTest, EditPresetsTheEditDialogFromTheSelectedRowAndTheAnswersAreLogged)
{
    Run("DIALOG REGAPP", {"ROWS:2", "Edit", "CANCEL"});
    EXPECT_EQ(Get("RegApp.List.Reply.0"), "1");
    EXPECT_EQ(Get("RegApp.List.Reply.1"), "TWO     Second");
    EXPECT_EQ(Get("RegAppEdit.Name"), "TWO");
    EXPECT_EQ(Get("RegAppEdit.Description"), "Second");
    EXPECT_TRUE(DlgShowLogHas("REGAPP\tdialog\tROWS:2 Edit"));
    EXPECT_TRUE(DlgShowLogHas("REGAPPEDIT\tdialog\tCANCEL"));
}

TEST_F(DlgListRowsTest, ExtensionEditOfTheSecondRowEditsThatAssociation)
{
    Run("DIALOG REGEXT", {"ROWS:2", "Edit", "OK"});
    EXPECT_EQ(Get("RegExtEdit.Extension"), "H");
    EXPECT_EQ(Get("RegExtEdit.Application"), "TWO");
    EXPECT_EQ(ReadFile(userSys + "/OptionsRegExt.txt"), "Extension=C\nApplication=ONE\n\nExtension=H\nApplication=TWO\n\n");
    Run("DIALOG REGEXT", {"ROWS:1", "Delete"});
    EXPECT_EQ(ReadFile(userSys + "/OptionsRegExt.txt"), "Extension=H\nApplication=TWO\n\n");
}

// A ROWS answer with no answer after it ends the dialog by its default button, as OK does.
TEST_F(DlgListRowsTest, RowsAloneTakeTheDefaultButton)
{
    Run("DIALOG REGAPP", {"ROWS:1"});
    EXPECT_TRUE(DlgShowLogHas("REGAPP\tdialog\tROWS:1 OK default"));
    EXPECT_EQ(AppNames(), (Names{"ONE", "TWO", "THREE"}));
}

// A dialog without a list says so in the log and takes its button all the same.
TEST_F(DlgListRowsTest, RowsForADialogWithoutAListAreLogged)
{
    Run("DIALOG REGEXTEDIT", {"ROWS:1", "CANCEL"});
    EXPECT_TRUE(DlgShowLogHas("REGEXTEDIT\tdialog\tno list: rows not selected"));
    EXPECT_TRUE(DlgShowLogHas("REGEXTEDIT\tdialog\tROWS:1 CANCEL"));
}

// ---- the property sheet and its four editors, through the print-style list ----

class SheetRowsTest : public DlgListRowsTest {
protected:
    void SetUp() override
    {
        DlgListRowsTest::SetUp();
        const std::string dir = tmpDir + "/styles";
        fs::create_directories(dir);
        Put("ZPATH.PRINTSTYLES", dir);
        Put("ZPRNSTYLE", "DEFAULT");
        WriteFile(dir + "/MY.pstl", "Name=MY\nDescribe=Mine\nTopMarg=3\nHdrText=top\nHdrAlign=LEFT\nHdrShow=FALSE\n");
        // The list shows its folder first: find the style's row.
        Run("DIALOG PRNSTYLE", {"CANCEL"});
        for (int i = 1; i <= std::atoi(Get("PrnStyle.List.0").c_str()); i++)
            if (Get("PrnStyle.List." + std::to_string(i)).rfind("MY ", 0) == 0)
                styleRow = "ROWS:" + std::to_string(i);
        ASSERT_FALSE(styleRow.empty());
    }
    std::string styleRow;
};

// Sheet rows: 3 MarginTop (number), 7 HeaderShow (bool), 9 HeaderText
// (string), 10 HeaderAlign (choice).
TEST_F(SheetRowsTest, EditOfASelectedPropertyOpensItsEditorWithItsValue)
{
    Run("DIALOG PRNSTYLE", {styleRow.c_str(), "Edit",       // the list
                            "ROWS:3", "Edit", "CANCEL",     // PSNUMBER
                            "ROWS:7", "Edit", "CANCEL",     // PSBOOL
                            "ROWS:9", "Edit", "CANCEL",     // PSSTRING
                            "ROWS:10", "Edit", "CANCEL",    // PSCHOICE
                            "CANCEL"});                     // the sheet
    EXPECT_FALSE(PlatTestAnswersPending());
    EXPECT_EQ(Get("PsNumber.Name"), "MarginTop");
    EXPECT_EQ(Get("PsNumber.Value"), "3");
    EXPECT_EQ(Get("PsBool.Name"), "HeaderShow");
    EXPECT_EQ(Get("PsBool.Value"), "FALSE");
    EXPECT_EQ(Get("PsString.Name"), "HeaderText");
    EXPECT_EQ(Get("PsString.Value"), "top");
    EXPECT_EQ(Get("PsChoice.Name"), "HeaderAlign");
    EXPECT_EQ(Get("PsChoice.Value"), "LEFT");
    for (const char *editor : {"PSNUMBER", "PSBOOL", "PSSTRING", "PSCHOICE"})
        EXPECT_TRUE(DlgShowLogHas(std::string(editor) + "\tdialog\tCANCEL")) << editor;
    EXPECT_FALSE(Shown("PROPSHEET55"));
}

// The editors' OK stores into the sheet; the sheet's OK writes the style.
TEST_F(SheetRowsTest, EditorsOkAndTheSheetsOkWriteTheStyle)
{
    Run("DIALOG PRNSTYLE", {styleRow.c_str(), "Edit", "ROWS:10", "Edit", "OK", "ROWS:3", "Edit", "OK", "OK"});
    EXPECT_FALSE(PlatTestAnswersPending());
    const std::string written = ReadFile(tmpDir + "/styles/MY.pstl");
    EXPECT_NE(written.find("TopMarg=3\n"), std::string::npos) << written;
    EXPECT_NE(written.find("HdrAlign=LEFT\n"), std::string::npos) << written;
    EXPECT_TRUE(Messages().empty()) << Messages().front().id;
}

// Without ROWS the sheet's Edit has no property to edit.
TEST_F(SheetRowsTest, EditWithNoSelectedPropertySaysSo)
{
    Run("DIALOG PRNSTYLE", {styleRow.c_str(), "Edit", "Edit", "CANCEL"});
    EXPECT_TRUE(Shown("PROPSHEET55"));
}

} // namespace
