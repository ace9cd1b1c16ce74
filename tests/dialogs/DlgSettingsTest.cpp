// The settings dialogs as installed: every definition binds what its opener
// presets and its apply reads, and each runs through its real caller with
// OK and with CANCEL, and is pictured as a person sees it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DlgShowFixture.h"
#include "core/Profile.h"
#include "dialogs/DlgDef.h"

namespace {

// Takes its own copy of the string, so the caller's text is untouched. Variable names from the
// table and from the parsed definition both pass through here before they are compared, so
// "CONVV2.NEWLRECL" and "Convv2.NewLrecl" count as the same variable.
std::string Upper(std::string s)
{
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)toupper(c); });
    return s;
}

// One row per definition. Both lists are minimum sets: a definition may bind more variables or
// have more buttons and still pass. Variables match without regard to case, captions only exactly.
struct DefCase {
    const char *dialog;
    std::vector<const char *> vars;    // variables its fields bind
    std::vector<const char *> buttons; // captions its apply relies on
};

// The dialog name also becomes the test name, so it has to be unique in the table and made of
// characters GoogleTest accepts there, meaning letters, digits and underscores.
const DefCase kDefs[] = {
    {"VARS", {"Vars.Header", "Vars.List"}, {"New", "Edit", "Delete", "Find", "OK", "Cancel"}},
    {"VARS2", {"Vars2.Name", "Vars2.Value", "Vars2.Persist"}, {"OK", "Cancel"}},
    {"VARFIND", {"VarFind.Find"}, {"OK", "Cancel"}},
    {"MESSAGES", {"Messages.FieldHeader", "Messages.List"}, {"New", "Edit", "Delete", "MoveToTop", "OK"}},
    {"MESSAGEEDIT", {"MessageEdit.MsgID", "MessageEdit.MsgAction"}, {"OK", "Cancel"}},
    {"PATHS", {"Paths.Dialogs", "Paths.Macros", "Paths.Templates"}, {"OK", "Cancel", "Help"}},
    {"GENOPTIONS", {"GenOptions.MsgSound", "GenOptions.WantTasklist"}, {"OK", "Cancel"}},
    {"ABOUT", {"About.Build", "About.Product", "About.Home"}, {"OK"}},
    {"DLGTEST", {"DlgTest.Name"}, {"OK", "Cancel"}},
    {"ALIASCMD", {"AliasCmd.List"}, {"New", "Delete", "Cancel"}},
    {"ALIASPRF", {"AliasPrf.List"}, {"New", "Delete", "Cancel"}},
    {"AEDITCMD", {"AEditCmd.Alias", "AEditCmd.Actual"}, {"OK", "Cancel"}},
    {"AEDITPRF", {"AEditPrf.Alias", "AEditPrf.Actual"}, {"OK", "Cancel"}},
    {"FILTERS", {"Filters.Header", "Filters.List"}, {"New", "Edit", "Delete", "OK"}},
    {"FILTERS2", {"Filters2.Filter"}, {"OK", "Cancel"}},
    {"FLISTOPTIONSLYM",
     {"FlistOptionsLYM.DateFormat", "FlistOptionsLYM.VscrollMode", "FlistOptionsLYM.MaxEntries",
      "FlistOptionsLYM.Dismiss", "FlistOptionsLYM.ReposList", "FlistOptionsLYM.ConfirmDelete"},
     {"OK", "Cancel"}},
    {"ATTRIBUTES",
     {"Attributes.Attr.Archive", "Attributes.Attr.ReadOnly", "Attributes.Attr.System", "Attributes.Attr.Hidden"},
     {"OK", "Cancel"}},
    {"BACKUP", {"Backup.List"}, {"New", "Delete", "OK", "Cancel"}},
    {"BACKUPNEW", {"BackupNew.From", "BackupNew.To"}, {"F ... F", "T ... T", "OK", "Cancel"}},
    {"WINSAVED", {"WinSaved.List"}, {"SELECT", "DELETE", "OK", "Cancel"}},
    {"CONVV1", {"Convv1.Vmode"}, {"OK", "Cancel"}},
    {"CONVV2", {"CONVV2.NEWLRECL"}, {"OK", "Cancel"}},
    {"CONVF1", {"CONVF1.LRECL"}, {"OK", "Cancel"}},
    {"CONVF2", {"Convf2.Fmode"}, {"OK", "Cancel"}},
    {"CONVF3", {"Convf3.NewLrecl"}, {"OK", "Cancel"}},
    {"CONVF4", {"Convf4.DeleteTrailing"}, {"OK", "Cancel"}},
    {"CONVC1", {"Convc1.Cmode"}, {"OK", "Cancel"}},
    {"XCMD", {"Xcmd.Command", "Xcmd.Interpret", "Xcmd.Stop", "Xcmd.Batch"}, {"OK", "Cancel"}},
    {"REGAPP", {"RegApp.FieldHeader", "RegApp.List"}, {"Open", "New", "Edit", "Delete", "MoveToTop", "OK"}},
    {"REGAPPEDIT",
     {"RegAppEdit.Name", "RegAppEdit.Description", "RegAppEdit.OpenWith", "RegAppEdit.Interpret"},
     {"OK", "Cancel"}},
    {"REGEXT", {"RegExt.FieldHeader", "RegExt.List"}, {"New", "Edit", "Delete", "MoveToTop", "OK"}},
    {"REGEXTEDIT", {"RegExtEdit.Extension", "RegExtEdit.Application"}, {"OK", "Cancel"}},
};

class SettingsDefTest : public DlgShowTest, public ::testing::WithParamInterface<DefCase> {};

// Parses the definition without showing it, collects what its objects bind and which captions its
// buttons carry, then looks up each entry of the row in those two lists.
TEST_P(SettingsDefTest, TheInstalledDefinitionBindsTheOpenersVariablesAndButtons)
{
    DlgDef *def = DlgDefParse(sess, GetParam().dialog);
    // ASSERT rather than EXPECT, because the loop below dereferences def and must not run on null.
    ASSERT_NE(def, nullptr) << GetParam().dialog;
    std::vector<std::string> vars, buttons;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        // Objects that bind no variable have an empty name in this slot and are passed over.
        if (o->var[DLGVAR_VAR][0])
            vars.push_back(Upper(o->var[DLGVAR_VAR]));
        // The text pointer is tested first since building a std::string from null is undefined.
        // Limiting this to buttons keeps a label that happens to read "Delete" from standing in
        // for a missing Delete button.
        if (o->type == DLGOBJ_BUTTON && o->text)
            buttons.push_back(o->text);
    }
    // EXPECT lets the loop go on after a miss, so one run reports every absent variable, each with
    // its dialog name.
    for (const char *v : GetParam().vars)
        EXPECT_NE(std::find(vars.begin(), vars.end(), Upper(v)), vars.end()) << GetParam().dialog << " " << v;
    // No case folding here: a button captioned "Select" would not satisfy the "SELECT" that
    // WINSAVED asks for.
    for (const char *b : GetParam().buttons)
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), b), buttons.end()) << GetParam().dialog << " " << b;
    DlgCacheRemove(sess, GetParam().dialog); // the parse put it into the cache
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SettingsDefTest, ::testing::ValuesIn(kDefs),
                         [](const ::testing::TestParamInfo<DefCase> &info) { return std::string(info.param.dialog); });

// ---- OK, CANCEL and a picture through the real caller ----

struct RunCase {
    const char *command; // what a person or the menu runs
    const char *dialog;  // the definition it shows
    // An empty title makes the Picture test skip its title check.
    const char *title;
};

// Command and dialog are separate because they can differ: "HELP ABOUT" shows ABOUT and
// "FLISTOPTIONS" shows FLISTOPTIONSLYM. The dialog name is what the log is searched for, and it
// names the test, so it must be unique here too.
const RunCase kRuns[] = {
    {"DIALOG VARS", "VARS", "Variables"},
    {"DIALOG VARS2", "VARS2", ""},
    {"DIALOG MESSAGES", "MESSAGES", "Message Settings"},
    {"DIALOG MESSAGEEDIT", "MESSAGEEDIT", "Message Setting"},
    {"DIALOG PATHS", "PATHS", "Paths"},
    {"DIALOG GENOPTIONS", "GENOPTIONS", "General Options"},
    {"HELP ABOUT", "ABOUT", "About"},
    {"DIALOGTEST", "DLGTEST", "Dialog Test"},
    {"ALIASCMD", "ALIASCMD", "Command Aliases"},
    {"ALIASPRF", "ALIASPRF", "Profile Aliases"},
    {"DIALOG AEDITCMD", "AEDITCMD", "New Alias"},
    {"DIALOG AEDITPRF", "AEDITPRF", "New Alias"},
    {"DIALOG FILTERS", "FILTERS", "File Filters"},
    {"DIALOG FILTERS2", "FILTERS2", "File Filter"},
    {"FLISTOPTIONS", "FLISTOPTIONSLYM", "File List Options"},
    {"DIALOG ATTRIBUTES", "ATTRIBUTES", "File Attributes"},
    {"DIALOG BACKUP", "BACKUP", "Backup Paths"},
    {"DIALOG BACKUPNEW", "BACKUPNEW", "New Backup Path"},
    {"DIALOG WINSAVED", "WINSAVED", "Saved Windows"},
    {"DIALOG CONVV1", "CONVV1", "Convert RECFM=V"},
    {"DIALOG CONVV2", "CONVV2", "Convert RECFM=V to RECFM=F"},
    {"DIALOG CONVF1", "CONVF1", "Convert RECFM=F"},
    {"DIALOG CONVF2", "CONVF2", "Convert RECFM=F"},
    {"DIALOG CONVF3", "CONVF3", "Change RECFM=F Record Length"},
    {"DIALOG CONVF4", "CONVF4", "Convert RECFM=F to RECFM=V"},
    {"DIALOG CONVC1", "CONVC1", "Convert Character Set"},
    {"DIALOG XCMD", "XCMD", "External Command"},
    {"REGAPP", "REGAPP", "Registered Applications"},
    {"DIALOG REGAPPEDIT", "REGAPPEDIT", "Registered Application"},
    {"REGEXT", "REGEXT", "Registered Extensions"},
    {"DIALOG REGEXTEDIT", "REGEXTEDIT", "Registered Extension"},
};

// Seeds files and variables before each test, so the dialogs start from known data whichever row
// is running.
class SettingsRunTest : public DlgShowTest, public ::testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines below work on the session and the profile
        // directory.
        DlgShowTest::SetUp();
        userSys = DlgShowUserSystemDir(sess);
        Put("ZPATH.WINSAVED", userSys);
        WriteFile(userSys + "/LYMwork.pos", "0 0 640 480 0\n");
        // Two directories in one semicolon-separated value, the user's system directory ahead of
        // the profile directory.
        Put("ZPATH.FILEPROFILES", userSys + ";" + profDir);
        // One record of Key=value lines closed by a blank line. The extension record written next
        // names this VIEW entry as its application, so the two files must stay in step.
        WriteFile(userSys + "/OptionsRegApp.txt", "Name=VIEW\nDescription=Viewer\nOpenWith=true\nInterpret=FALSE\n\n");
        WriteFile(userSys + "/OptionsRegExt.txt", "Extension=TXT\nApplication=VIEW\n\n");
        Put("Xcmd.Command", "true");
        Put("Xcmd.Stop", "FALSE");
    }
    // True if the show log holds this row's dialog with the given answer. For the VARS row and
    // CANCEL it looks for "VARS", "dialog" and "CANCEL" joined by tabs.
    bool Ran(const std::string &answer)
    {
        return DlgShowLogHas(std::string(GetParam().dialog) + "\tdialog\t" + answer);
    }
    std::string userSys;
};

TEST_P(SettingsRunTest, CancelEndsTheDialogAndRestoresTheActivityStack)
{
    // Read before the dispatch, so the final check compares against the depth this test started
    // with rather than a fixed number.
    const int32_t depth = SessGetActivityCount(sess);
    // The answer has to be queued before the command is dispatched, because the checks directly
    // after the dispatch expect the dialog to have been answered already.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, GetParam().command);
    EXPECT_TRUE(Ran("CANCEL")) << GetParam().command;
    EXPECT_FALSE(Shown("DLG350"));
    EXPECT_FALSE(Shown("DLG999"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_P(SettingsRunTest, OkRunsTheApplyStep)
{
    // OK must be pushed first so that the dialog under test receives it; the CANCEL behind it is
    // left for a follow-up dialog.
    PlatTestAnswerPush("OK");
    PlatTestAnswerPush("CANCEL"); // whatever the apply step runs next
    GpcmdDispatch(sess, GetParam().command);
    // This proves that the dialog was answered with OK. What the apply step changed is not
    // examined, only that neither of the two panels below appeared.
    EXPECT_TRUE(Ran("OK")) << GetParam().command;
    EXPECT_FALSE(Shown("DLG350"));
    EXPECT_FALSE(Shown("DLG999"));
}

TEST_P(SettingsRunTest, Picture)
{
    // Has to come before the title check, which reads the shownTitle left by this run.
    RunAndPicture(GetParam().command, GetParam().dialog);
    if (*GetParam().title) {
        EXPECT_EQ(shownTitle, GetParam().title);
    }
}

// Rows are named by dialog as in the definition suite; the suite name keeps the two VARS tests
// apart.
INSTANTIATE_TEST_SUITE_P(Dialogs, SettingsRunTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.dialog); });

} // namespace
