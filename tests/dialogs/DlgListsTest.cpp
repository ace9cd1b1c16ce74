// The dialogs that open file lists, run through their real callers from their
// installed definitions: one table per dialog of (preset variables, answer) ->
// messages, posted command, variables and activity stack; then what each
// builds (choices, rows, recipe files) and a picture of each.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DlgShowFixture.h"
#include "core/FileHist.h"
#include "core/Profile.h"
#include "dialogs/Cod.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

using Vars = std::vector<std::pair<std::string, std::string>>;

// One row of a dialog's table. With an apply step the dialog's activity is
// pushed and the step runs on the presets (a list selection cannot be made by
// an answer); otherwise the command runs the opener and the answers end the dialog.
struct Case {
    // Doubles as the googletest name of the case through CaseName, so it has to be unique within
    // its table and hold nothing but letters, digits and underscores.
    const char *name;
    const char *command;             // what runs the opener, or the dialog's name for apply
    void (*apply)(SessionRec *sess); // null: run the command
    Vars presets;                    // "$D" stands for the data folder, "$U" for the user's System folder
    // Queued in order before the opener or the apply step starts, with $D and $U expanded. Answers
    // for a dialog or question the step opens by itself belong here too, after those for the first
    // dialog.
    std::vector<const char *> answers;
    // Compared as a whole list: a missing, extra or reordered message fails the case, and an empty
    // list demands that nothing was shown.
    std::vector<const char *> messages; // IDs shown, in order
    const char *posted;                 // the last command posted ("" none; null not looked at)
    // Checked one by one, with $D and $U expanded. A variable not named here may have changed
    // without failing the case.
    Vars after;                         // variables afterwards
    // Written as Stack() builds it, kind:name joined by " < ", and compared exactly. "dummy:BASE"
    // alone means the dialog has left the stack.
    const char *stack;                  // the activities, top first, down to the base
};

// Replaces every occurrence and resumes the search behind the inserted text, so a replacement that
// contains the searched text is not expanded again. The searched text must not be empty, because
// find would then match at each position and the loop would not end.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The recipe "MINE" every test finds in the user's System folder.
const char kRecipe[] = "Description=C sources\nPath=$D\nType=*.txt\nShowFiles=TRUE\nAttrArchive=Ignore\n"
                       "AttrReadOnly=Ignore\nAttrSystem=Ignore\nAttrHidden=Ignore\n";

// Gives each test a session with a data folder holding README.TXT and sub, a profile P, a recipe
// MINE in the user's System folder and one base activity. Run plays a table row; the derived
// fixtures instead write the variables a dialog would leave behind and call its apply function
// themselves.
class ListDialogsTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        // Has to come first, since sess and the folders used below are inherited from the base
        // fixture.
        DlgShowTest::SetUp();
        char dir[USER_DIR_BUF];
        SessUserDir(sess, dir, "System");
        fs::create_directories(dir);
        // Must be set before the first Expand, which puts this value in for $U.
        userSys = dir;
        // Makes the folder that receives MINE.dld below the one searched for recipes, so the tests
        // don't depend on recipes installed elsewhere.
        Put("ZPATH.DYNLIST", userSys);
        fs::create_directories(Data("sub"));
        WriteFile(Data("README.TXT"), "read me\n");
        Profile("P", kDlgProfV80);
        // The recipe text carries $D in its Path line, so it is expanded before writing; the file
        // then names this test's own data folder.
        WriteFile(userSys + "/MINE.dld", Expand(kRecipe));
        PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4); // a multi-path list opens at once
        PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
        // A floor for the stack. Expected stacks end in it, which shows that a step dropped its
        // own dialog and nothing below.
        SessPushActivity(sess, "dummy", "BASE");
        // Done last so that an expected "" means the code under test posted nothing, and not that
        // a leftover from the setup was overlooked.
        SessSetPostedCmd(sess, "");
    }
    std::string Expand(const std::string &text) { return Replace(Replace(text, "$D", dataDir), "$U", userSys); }
    // Walks from the top activity downwards, so the newest comes first, as in "task:README.TXT <
    // dialog:RECENT < dummy:BASE". An empty stack gives an empty string.
    std::string Stack()
    {
        std::string out;
        for (ActivityRec *a = SessGetTopActivity(sess); a; a = ListNextAs(a))
            out += std::string(out.empty() ? "" : " < ") + a->kind + ":" + a->name;
        return out;
    }
    std::vector<std::string> MessageIds()
    {
        std::vector<std::string> ids;
        for (const ShownMsg &m : Messages())
            ids.push_back(m.id);
        return ids;
    }
    // Plays one table row in a fixed order: presets, queued answers, the opener or apply step,
    // then the checks on messages, posted command, variables and stack. The checks are EXPECTs, so
    // one failing row reports all its differences at once.
    void Run(const Case &c)
    {
        for (const auto &[var, value] : c.presets)
            Put(var, Expand(value));
        // Queued before anything runs, because the dialogs open and finish inside the calls below
        // and there is no later moment to answer them.
        for (const char *a : c.answers)
            PlatTestAnswerPush(Expand(a).c_str());
        if (c.apply) {
            // Here command is a dialog name and not something to dispatch. Pushing it stands in
            // for the opener, so that the apply step finds its own dialog on top of the stack and
            // can end it.
            SessPushActivity(sess, "dialog", c.command);
            c.apply(sess);
        } else {
            GpcmdDispatch(sess, c.command);
        }
        // Converted to strings so that the comparison looks at the text of the IDs and not at
        // pointers.
        std::vector<std::string> want(c.messages.begin(), c.messages.end());
        EXPECT_EQ(MessageIds(), want) << c.name;
        if (c.posted) { // null: what the opened list posts is its own
            EXPECT_EQ(std::string(SessGetPostedCmd(sess)), c.posted) << c.name;
        }
        for (const auto &[var, value] : c.after)
            EXPECT_EQ(Get(var), Expand(value)) << c.name << " " << var;
        EXPECT_EQ(Stack(), c.stack) << c.name;
    }
    // Matches the start of a logged line, so a caller may leave off its tail. For a check that
    // something was not logged, a shorter text is the stricter one: "PROJOPEN\tdialog" rules out
    // any answer to that dialog.
    bool Logged(const std::string &line)
    {
        for (const std::string &l : PlatTestLogLines())
            if (l.rfind(line, 0) == 0)
                return true;
        return false;
    }
    std::string userSys;
};

// One parameterised suite shared by three tables; the prefix given at each instantiation
// (FlistOpenLYM, MultOpen, DynList) tells them apart, so the same case name, such as
// DirMaskNeedsAWildcard, can appear in two of them.
class ListDialogsTable : public ListDialogsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ListDialogsTable, AnswerGivesMessagesPostedCommandVariablesAndStack) { Run(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }

// ---- FlistOpenLYM ----

// The folder and name fields are combos that show entry 1 of their lists.
const Vars kFlistGood = {{"ZOPEN.PATH.1", "$D"},       {"ZOPEN.TYPE.1", "*.txt"}, {"ZOPEN.DIRMASK", "*"},
                         {"ZOPEN.SHOW.FILES", "TRUE"}, {"ZOPEN.SHOW.DIRS", "FALSE"}, {"ZPROFILE", ""},
                         {"ZBROWSE", "FALSE"}};

// Returns the base with the given variables replaced, or appended where the base lacks them. The
// base is taken by value, so the shared constants stay as they are. Names are compared exactly: a
// different letter case appends a second entry, and Run would then put both, the later one last.
Vars With(Vars base, const Vars &more)
{
    for (const auto &m : more) {
        auto it = std::find_if(base.begin(), base.end(), [&](const auto &b) { return b.first == m.first; });
        if (it != base.end())
            it->second = m.second;
        else
            base.push_back(m);
    }
    return base;
}

// Rows that run a command set ZOPEN.PATH.1, since the opener copies entry 1 into the field:
// "/nowhere" in ZOPEN.PATH gives way to $D. Rows with DlgFlistOpenApply skip the opener, so they
// set the field itself and the .SIZE values that DlgFlistOpenChoices would have left at 10. A
// refusal posts the dialog's own command again and drops its activity; the NoShowSwitch row shows
// a message yet still opens the list.
const Case kFlistCases[] = {
    {"OpensTheListAndEnds", "LISTFILE", nullptr, kFlistGood, {"OK"}, {}, "FILELIST NEW",
     {{"ZOPEN.PATH", "$D"}, {"ZOPEN.PATH.1", "$D"}, {"ZOPEN.TYPE.1", "*.txt"}, {"ZOPEN.RECURS", "FALSE"}},
     "dummy:BASE"},
    {"EntryOneIsTheFieldsValue", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZOPEN.PATH", "/nowhere"}, {"ZOPEN.PATH.1", "$D"}, {"ZOPEN.PATH.2", "/x"}}), {"OK"}, {},
     "FILELIST NEW", {{"ZOPEN.PATH", "$D"}, {"ZPATHCHOICES", "$D,/x"}, {"ZOPEN.PATH.SIZE", "10"}},
     "dummy:BASE"},
    {"TrimmedFolderIsStoredBack", "FLISTOPENLYM", DlgFlistOpenApply,
     With(kFlistGood, {{"ZOPEN.PATH", "  $D  "}, {"ZOPEN.TYPE", "  *.txt "}, {"ZOPEN.PATH.SIZE", "10"},
                       {"ZOPEN.TYPE.SIZE", "10"}}),
     {}, {}, "FILELIST NEW", {{"ZOPEN.PATH", "$D"}, {"ZOPEN.TYPE", "*.txt"}}, "dummy:BASE"},
    {"RelativeFolderKeepsItsCase", "FLISTOPENLYM", DlgFlistOpenApply,
     With(kFlistGood, {{"ZOPEN.PATH", "."}, {"ZOPEN.TYPE", "*.txt"}, {"ZOPEN.PATH.SIZE", "10"},
                       {"ZOPEN.TYPE.SIZE", "10"}}),
     {}, {}, "FILELIST NEW", {{"ZOPEN.PATH", "."}, {"ZOPEN.PATH.1", "."}}, "dummy:BASE"},
    {"MissingFolderIsRefused", "DIALOG FLISTOPENLYM", nullptr, With(kFlistGood, {{"ZOPEN.PATH.1", "$D/none "}}),
     {"OK"}, {"DLGFLISTOPENLYM5"}, "DIALOG FLISTOPENLYM", {{"ZOPEN.PATH.1", "$D/none "}}, "dummy:BASE"},
    {"EmptyNameIsRefused", "FLISTOPENLYM", DlgFlistOpenApply,
     With(kFlistGood, {{"ZOPEN.PATH", "$D"}, {"ZOPEN.TYPE", "  "}, {"ZOPEN.PATH.SIZE", "10"}}), {},
     {"DLGFLISTOPENLYM10"}, "DIALOG FLISTOPENLYM", {}, "dummy:BASE"},
    {"DirMaskNeedsAWildcard", "DIALOG FLISTOPENLYM", nullptr, With(kFlistGood, {{"ZOPEN.DIRMASK", "abc"}}), {"OK"},
     {"DLGFLISTOPENLYM15"}, "DIALOG FLISTOPENLYM", {}, "dummy:BASE"},
    {"MissingProfileIsRefused", "DIALOG FLISTOPENLYM", nullptr, With(kFlistGood, {{"ZPROFILE", "NOPE"}}), {"OK"},
     {"DLGFLISTOPENLYM20"}, "DIALOG FLISTOPENLYM", {}, "dummy:BASE"},
    {"ProfileFoundCarriesOver", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZPROFILE", "P"}, {"ZIMACRO", "im"}, {"ZMAXRECLEN", "80"}}), {"OK"}, {}, "FILELIST NEW",
     {{"ZPROFILE", "P"}, {"ZIMACRO", "im"}, {"ZMAXRECLEN", "80"}}, "dummy:BASE"},
    {"NoShowSwitchShowsFiles", "DIALOG FLISTOPENLYM", nullptr, With(kFlistGood, {{"ZOPEN.SHOW.FILES", "FALSE"}}),
     {"OK"}, {"DLGFLISTOPENLYM25"}, "FILELIST NEW", {{"ZOPEN.SHOW.FILES", "TRUE"}},
     "dummy:BASE"},
    {"NameWithoutWildcardEditsThatFile", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZOPEN.TYPE.1", "README.TXT"}}), {"OK"}, {}, "", {{"ZOPEN.TYPE.1", "README.TXT"}},
     "task:README.TXT < dummy:BASE"},
    {"CancelEndsTheDialog", "DIALOG FLISTOPENLYM", nullptr, kFlistGood, {"CANCEL"}, {}, "", {}, "dummy:BASE"},
    {"FolderPickerPushesTheChosenFolderAndShowsTheDialogAgain", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZOPEN.PATH.0", "1"}}),
     {"Look for path ...", "$D/sub"}, {}, "DIALOG FLISTOPENLYM", {{"ZOPEN.PATH.1", "$D/sub"}, {"ZOPEN.PATH.2", "$D"}},
     "dummy:BASE"},
    {"FolderPickerCancelledChangesNothing", "DIALOG FLISTOPENLYM", nullptr, kFlistGood,
     {"Look for path ...", "CANCEL"}, {}, "DIALOG FLISTOPENLYM", {{"ZOPEN.PATH.1", "$D"}}, "dummy:BASE"},
};
INSTANTIATE_TEST_SUITE_P(FlistOpenLYM, ListDialogsTable, ::testing::ValuesIn(kFlistCases), CaseName);

// On the first day the folder list holds only the drive's root: the field then
// starts in the working folder (no file is open), as the choosers do; a list
// the user has added to keeps its first entry.
TEST_F(ListDialogsTest, AFolderListOfOnlyTheRootStartsInTheWorkingFolder)
{
    // The rows vary the two conditions separately: one entry that is the root, two entries
    // starting with the root, and one entry that is another folder. The working folder is expected
    // just where both hold, a count of 1 and an entry of "/".
    const struct {
        Vars presets;
        std::string field;
    } cases[] = {
        {{{"ZOPEN.PATH.0", "1"}, {"ZOPEN.PATH.1", "/"}}, fs::current_path().string()},
        {{{"ZOPEN.PATH.0", "2"}, {"ZOPEN.PATH.1", "/"}, {"ZOPEN.PATH.2", "$D"}}, "/"},
        {{{"ZOPEN.PATH.0", "1"}, {"ZOPEN.PATH.1", "$D"}}, dataDir},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Starts again from the full set of presets in each pass, because the OK of the pass
        // before has rewritten the ZOPEN variables in the same session.
        for (const auto &[var, value] : With(kFlistGood, c.presets))
            Put(var, Expand(value));
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, "LISTFILE");
        EXPECT_EQ(Get("ZOPEN.PATH.1"), c.field) << "the field's folder is pushed on OK";
        EXPECT_EQ(Get("ZOPEN.PATH"), c.field);
        // Takes off any dialog the pass left behind, so the next pass starts from the base. The
        // loop stops at BASE because its kind is "dummy".
        while (SessGetTopActivity(sess) && std::string(SessGetTopActivity(sess)->kind) == "dialog")
            SessDropActivity(sess);
    }
}

TEST_F(ListDialogsTest, ChoicesStopAtTheFirstEmptyEntryAndQuoteACommaSoTheComboKeepsItWhole)
{
    // Entry 1 holds a comma and comes back in double quotes; entry 3 holds a comma and double
    // quotes, so single quotes surround it. Entry 4 is empty and ends the list, which is why entry
    // 5 does not appear although it is set.
    Put("ZOPEN.PATH.1", "/a,b");
    Put("ZOPEN.PATH.2", "/c");
    Put("ZOPEN.PATH.3", "/\"q,\"");
    Put("ZOPEN.PATH.4", "");
    Put("ZOPEN.PATH.5", "/after-the-gap");
    // With the first type entry empty there is nothing to copy into the field, so the text in
    // ZOPEN.TYPE has to survive. The size variable is still set to 10 for the empty list.
    Put("ZOPEN.TYPE.1", "");
    Put("ZOPEN.TYPE", "typed");
    DlgFlistOpenChoices(sess);
    EXPECT_EQ(Get("ZPATHCHOICES"), "\"/a,b\",/c,'/\"q,\"'");
    EXPECT_EQ(Get("ZOPEN.PATH"), "/a,b");
    EXPECT_EQ(Get("ZTYPECHOICES"), "");
    EXPECT_EQ(Get("ZOPEN.TYPE"), "typed");
    EXPECT_EQ(Get("ZOPEN.PATH.SIZE"), "10");
    EXPECT_EQ(Get("ZOPEN.TYPE.SIZE"), "10");
}

// ---- multopen and AddPath ----

const Vars kMultTwo = {{"ZMULT.PATH.0", "2"},        {"ZMULT.PATH.1", "$D"},     {"ZMULT.PATH.2", "$D/sub"},
                       {"ZOPEN.TYPE", "*.txt"},      {"ZOPEN.DIRMASK", "*"},     {"ZOPEN.SHOW.FILES", "TRUE"},
                       {"Multopen.Popup.Reply", ""}, {"Multopen.List.Reply.0", "0"}};

// Adds what the dialog would leave after a button press with one row selected: the button, a count
// of 1 and the row's text, which in this list is the folder itself.
Vars Selected(const Vars &base, const char *button, const char *row)
{
    return With(base, {{"Multopen.BtnPushed", button}, {"Multopen.List.Reply.0", "1"}, {"Multopen.List.Reply.1", row}});
}

// Deleting $D from two entries lowers the count to 1 and moves $D/sub to entry 1, while entry 2
// keeps its old text, so a reader of the list must go by ZMULT.PATH.0. In the bad-folder row,
// entries 1 and 3 are missing and entry 2 is good, hence two messages. A refused AddPath asks
// again within the same call, so those rows need a CANCEL to end it. "$D/sub/" counts as the
// listed "$D/sub".
const Case kMultCases[] = {
    {"OpenChecksEveryFolderThenOpens", "LISTMULTI", nullptr, kMultTwo, {"Open"}, {}, nullptr,
     {{"ZMULTILIST", ""}, {"MULTOPEN.LIST.0", "2"}, {"MULTOPEN.LIST.2", "$D/sub"}},
     "filelist:FLIST < dialog:MULTOPEN < dummy:BASE"},
    {"EveryBadFolderIsReported", "DIALOG MULTOPEN", nullptr,
     With(kMultTwo, {{"ZMULT.PATH.0", "3"}, {"ZMULT.PATH.1", "/no/a"}, {"ZMULT.PATH.3", "/no/b"}}), {"Open"},
     {"DLGMULTOPEN20", "DLGMULTOPEN20"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"EmptyNameIsRequired", "DIALOG MULTOPEN", nullptr, With(kMultTwo, {{"ZOPEN.TYPE", "   "}}), {"Open"},
     {"DLGMULTOPEN25"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"BlankBetweenTypesIsRefused", "DIALOG MULTOPEN", nullptr, With(kMultTwo, {{"ZOPEN.TYPE", "*.c *.h"}}),
     {"Open"}, {"DLGMULTOPEN25"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"NameNeedsAWildcard", "DIALOG MULTOPEN", nullptr, With(kMultTwo, {{"ZOPEN.TYPE", "a.c"}}), {"Open"},
     {"DLGMULTOPEN25"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"DirMaskNeedsAWildcard", "DIALOG MULTOPEN", nullptr, With(kMultTwo, {{"ZOPEN.DIRMASK", "x"}}), {"Open"},
     {"DLGMULTOPEN30"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"MissingProfileIsRefused", "DIALOG MULTOPEN", nullptr, With(kMultTwo, {{"ZPROFILE", "NOPE"}}), {"Open"},
     {"DLGMULTOPEN35"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"DeleteWithoutSelection", "MULTOPEN", DlgMultOpenApply, With(kMultTwo, {{"Multopen.BtnPushed", "Delete"}}), {},
     {"DLGMULTOPEN10"}, "DIALOG MULTOPEN", {{"ZMULT.PATH.0", "2"}}, "dummy:BASE"},
    {"DeleteRemovesTheFolder", "MULTOPEN", DlgMultOpenApply, Selected(kMultTwo, "Delete", "$D"), {}, {},
     "DIALOG MULTOPEN", {{"ZMULT.PATH.0", "1"}, {"ZMULT.PATH.1", "$D/sub"}, {"ZMULT.PATH.2", "$D/sub"}},
     "dummy:BASE"},
    {"DeletingTheLastLeavesTheRoot", "MULTOPEN", DlgMultOpenApply,
     Selected(With(kMultTwo, {{"ZMULT.PATH.0", "1"}}), "Delete", "$D"), {}, {}, "DIALOG MULTOPEN",
     {{"ZMULT.PATH.0", "1"}, {"ZMULT.PATH.1", "/"}}, "dummy:BASE"},
    {"MoveToTopWithoutSelection", "MULTOPEN", DlgMultOpenApply, With(kMultTwo, {{"Multopen.BtnPushed", "MoveToTop"}}),
     {}, {"DLGMULTOPEN15"}, "DIALOG MULTOPEN", {}, "dummy:BASE"},
    {"MoveToTop", "MULTOPEN", DlgMultOpenApply, Selected(kMultTwo, "MoveToTop", "$D/sub"), {}, {},
     "DIALOG MULTOPEN", {{"ZMULT.PATH.0", "2"}, {"ZMULT.PATH.1", "$D/sub"}, {"ZMULT.PATH.2", "$D"}}, "dummy:BASE"},
    {"MoveToTopOfTheFirst", "MULTOPEN", DlgMultOpenApply, Selected(kMultTwo, "MoveToTop", "$D"), {},
     {"DLGMULTOPEN45"}, "DIALOG MULTOPEN", {{"ZMULT.PATH.1", "$D"}}, "dummy:BASE"},
    {"AddRunsAddPathWithTheRowAndAddsIt", "MULTOPEN", DlgMultOpenApply,
     With(Selected(kMultTwo, "Add", "$D/sub"), {{"ZMULT.PATH.0", "1"}}), {"OK"}, {}, "DIALOG MULTOPEN",
     {{"ZMULT.PATH.0", "2"}, {"ZMULT.PATH.2", "$D/sub"}}, "dialog:MULTOPEN < dummy:BASE"},
    {"AddOfAListedFolderAsksAgain", "MULTOPEN", DlgMultOpenApply,
     With(Selected(kMultTwo, "Add", "$D"), {{"ZMULT.PATH.0", "1"}}), {"OK", "CANCEL"}, {"DLGADDPATH5"},
     "DIALOG MULTOPEN", {{"ZMULT.PATH.0", "1"}, {"AddPath.NewPath", "$D"}}, "dialog:MULTOPEN < dummy:BASE"},
    {"AddPathPickerFillsTheFieldAndAsksAgain", "ADDPATH", DlgAddPathApply,
     {{"AddPath.NewPath", "x"}, {"AddPath.BtnPushed", "..."}}, {"$D/sub", "CANCEL"}, {}, "",
     {{"AddPath.NewPath", "$D/sub"}}, "dummy:BASE"},
    {"AddPathEmptyIsRequired", "ADDPATH", DlgAddPathApply, {{"AddPath.NewPath", ""}}, {"CANCEL"},
     {"DLGADDPATH15"}, "", {}, "dummy:BASE"},
    {"AddPathNotADirectory", "ADDPATH", DlgAddPathApply, {{"AddPath.NewPath", " $D/README.TXT"}}, {"CANCEL"},
     {"DLGADDPATH10"}, "", {}, "dummy:BASE"},
    {"AddPathAlreadyListed", "ADDPATH", DlgAddPathApply,
     With(kMultTwo, {{"AddPath.NewPath", "$D/sub/"}, {"AddPath.BtnPushed", "OK"}}), {"CANCEL"}, {"DLGADDPATH5"}, "",
     {}, "dummy:BASE"},
    {"AddPathAppendsAPersistentFolder", "ADDPATH", DlgAddPathApply,
     With(kMultTwo, {{"ZMULT.PATH.0", "1"}, {"AddPath.NewPath", " $D/sub "}, {"AddPath.BtnPushed", "OK"}}), {}, {},
     "", {{"ZMULT.PATH.0", "2"}, {"ZMULT.PATH.2", "$D/sub"}}, "dummy:BASE"},
};
INSTANTIATE_TEST_SUITE_P(MultOpen, ListDialogsTable, ::testing::ValuesIn(kMultCases), CaseName);

TEST_F(ListDialogsTest, AddedFolderIsPersistent)
{
    // An empty list, so the new folder becomes entry 1 and both the entry and the count are
    // written by the apply step.
    Put("ZMULT.PATH.0", "0");
    Put("AddPath.NewPath", dataDir);
    Put("AddPath.BtnPushed", "OK");
    SessPushActivity(sess, "dialog", "ADDPATH");
    DlgAddPathApply(sess);
    EXPECT_EQ(Get("ZMULT.PATH.1"), dataDir);
    // Stops the test here if the variable is missing, because the next line dereferences the
    // result.
    ASSERT_NE(VarStoreFind(sess, "ZMULT.PATH.1"), nullptr);
    EXPECT_EQ(VarStoreFind(sess, "ZMULT.PATH.1")->persist, 1);
    // The count has to persist along with the entry: the list is read by its count, so a saved
    // folder without it would not be seen.
    EXPECT_EQ(VarStoreFind(sess, "ZMULT.PATH.0")->persist, 1);
}

// ---- DynListOpen and DynListNew ----


Vars Pick(const char *button, const char *row)
{
    // Builds what the recipe list leaves after a button press. A null row means nothing was
    // selected: the count is 0, and the row text is blanked too, so no earlier selection remains.
    // The recipe's name is the first word of the row.
    return {{"DynListOpen.Popup.Reply", ""},
            {"DynListOpen.BtnPushed", button},
            {"DynListOpen.List.Reply.0", row ? "1" : "0"},
            {"DynListOpen.List.Reply.1", row ? row : ""}};
}

// A complete set of valid fields except DynListNew.Name, which each user adds through With. Mode
// is New, so saving over an existing recipe asks first unless a test changes it to Edit.
const Vars kNewFields = {{"DynListNew.Mode", "New"},       {"DynListNew.Description", ""},
                         {"DynListNew.Path", "$D"},         {"DynListNew.Type", "*.c"},
                         {"DynListNew.QueueCmd", ""},       {"DynListNew.Profile", ""},
                         {"DynListNew.Imacro", ""},         {"DynListNew.Xmacro", ""},
                         {"DynListNew.Show.Field.Size", "TRUE"}, {"DynListNew.Show.Field.Date", "TRUE"},
                         {"DynListNew.Show.Field.Attr", "TRUE"}, {"DynListNew.Show.Field.Action", "TRUE"},
                         {"DynListNew.Show.Dirs", "FALSE"}, {"DynListNew.Show.Files", "TRUE"},
                         {"DynListNew.Browse", "FALSE"},    {"DynListNew.Attr.Archive", "Ignore"},
                         {"DynListNew.Attr.ReadOnly", "Ignore"}, {"DynListNew.Attr.System", "Ignore"},
                         {"DynListNew.Attr.Hidden", "Ignore"}};

// Keys that the recipe MINE lacks come out as defaults when it is opened: ShowDirs gives FALSE,
// the size field TRUE and the folder mask "*.*". Names are put in upper case before they are
// checked, so "my_list" is refused but reads MY_LIST afterwards, and "mine" meets the existing
// MINE. Copy, Rename, New and Edit leave DYNLISTOPEN on the stack; a refusal or a successful open
// drops it.
const Case kDynCases[] = {
    {"NoRecipesSaysSoAndStillOpens", "LISTDYNAMIC", nullptr,
     {{"ZDYNLISTCOMPILED", "FALSE"}, {"ZPATH.DYNLIST", "$D/sub"}}, {"CANCEL"},
     {"DLGDYNLIST5"}, "", {{"DynListOpen.List.0", "0"}, {"ZDYNLISTCOMPILED", "TRUE"}}, "dummy:BASE"},
    {"NewRunsDynListNewWithTheDefaults", "DYNLISTOPEN", DlgDynListOpenApply, Pick("New", nullptr), {"CANCEL"}, {},
     "DIALOG DYNLISTOPEN",
     {{"DynListNew.Mode", "New"}, {"DynListNew.Path", "/"}, {"DynListNew.Type", "*.*"},
      {"DynListNew.Show.Dirs", "FALSE"}, {"DynListNew.Attr.Hidden", "Ignore"}, {"ZDYNLISTTITLE", "Create New Dynamic List"},
      {"ZDYNLISTCOMPILED", "FALSE"}},
     "dialog:DYNLISTOPEN < dummy:BASE"},
    {"ActionNeedsARow", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Edit", nullptr), {}, {"DLGDYNLIST15"},
     "DIALOG DYNLISTOPEN", {}, "dummy:BASE"},
    {"OpenRunsTheFileListOpenApply", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Open", "MINE  C sources"), {}, {},
     "FILELIST NEW",
     {{"ZOPEN.PATH", "$D"}, {"ZOPEN.TYPE", "*.txt"}, {"ZOPEN.SHOW.DIRS", "FALSE"}, {"ZOPEN.DIRMASK", "*.*"},
      {"ZOPEN.RECURS", "FALSE"}, {"ZOPEN.SHOW.FIELD.SIZE", "TRUE"}, {"ZOPEN.ATTR.ARCHIVE", "Ignore"}},
     "dummy:BASE"},
    {"OpenOfAMissingRecipe", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Select", "GONE  x"), {}, {"DLGDYNLIST30"},
     "DIALOG DYNLISTOPEN", {}, "dummy:BASE"},
    {"CopyPostsTheCopyDialog", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Copy", "MINE  C sources"), {}, {},
     "DIALOG COPYOBJ",
     {{"ZCOPYOBJ.TITLE", "Copy Dynamic List"}, {"COPYOBJ.FROM", "MINE"}, {"COPYOBJ.TO", ""},
      {"ZDYNLISTCOMPILED", "FALSE"}},
     "dialog:DYNLISTOPEN < dummy:BASE"},
    {"RenamePostsTheRenameDialog", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Rename", "MINE  C sources"), {}, {},
     "DIALOG RENAMEOBJ", {{"ZRENAMEOBJ.TITLE", "Rename Dynamic List"}, {"RENAMEOBJ.FROM", "MINE"}},
     "dialog:DYNLISTOPEN < dummy:BASE"},
    {"EditRunsDynListNewFromTheRecipe", "DYNLISTOPEN", DlgDynListOpenApply, Pick("Edit", "MINE  C sources"),
     {"CANCEL"}, {}, "DIALOG DYNLISTOPEN",
     {{"DynListNew.Mode", "Edit"}, {"DynListNew.Name", "MINE"}, {"DynListNew.Description", "C sources"},
      {"DynListNew.Path", "$D"}, {"ZDYNLISTTITLE", "Edit Dynamic List"}},
     "dialog:DYNLISTOPEN < dummy:BASE"},
    {"NameIsRequired", "DYNLISTNEW", DlgDynListNewApply, With(kNewFields, {{"DynListNew.Name", ""}}), {},
     {"DLGDYNLIST25"}, "DIALOG DYNLISTNEW", {}, "dummy:BASE"},
    {"NameCharactersAreChecked", "DYNLISTNEW", DlgDynListNewApply, With(kNewFields, {{"DynListNew.Name", "my_list"}}),
     {}, {"DLGDYNLIST20"}, "DIALOG DYNLISTNEW", {{"DynListNew.Name", "MY_LIST"}}, "dummy:BASE"},
    {"NewOverAnExistingOneAsksCancel", "DYNLISTNEW", DlgDynListNewApply,
     With(kNewFields, {{"DynListNew.Name", "mine"}}), {"CANCEL"}, {}, "DIALOG DYNLISTNEW", {}, "dummy:BASE"},
    {"NewSavesAndEnds", "DYNLISTNEW", DlgDynListNewApply, With(kNewFields, {{"DynListNew.Name", "my-list"}}), {}, {},
     "", {{"DynListNew.Name", "MY-LIST"}}, "dummy:BASE"},
};
INSTANTIATE_TEST_SUITE_P(DynList, ListDialogsTable, ::testing::ValuesIn(kDynCases), CaseName);

class DynListTest : public ListDialogsTest {
protected:
    // The name must be given as the file is stored, in upper case, since saving converts it.
    std::string Recipe(const std::string &name) { return ReadFile(userSys + "/" + name + ".dld"); }
    // Puts the fields, then runs the apply step as if OK had been pressed in DYNLISTNEW. The
    // optional answer is for the overwrite question, which is asked inside the apply call and so
    // has to be queued before it.
    void Save(const Vars &fields, const char *answer = nullptr)
    {
        for (const auto &[var, value] : fields)
            Put(var, Expand(value));
        if (answer)
            PlatTestAnswerPush(answer);
        SessPushActivity(sess, "dialog", "DYNLISTNEW");
        DlgDynListNewApply(sess);
    }
};

TEST_F(DynListTest, RecipeIsWrittenByteExactInKeyOrder)
{
    // Nearly every field gets a value, so the expected text fixes the order of all the keys. The
    // name "my-list" ends up as the file MY-LIST.dld and is not written into the recipe itself.
    Save(With(kNewFields, {{"DynListNew.Name", "my-list"},
                           {"DynListNew.Description", "all"},
                           {"DynListNew.QueueCmd", "SORT NAME"},
                           {"DynListNew.Profile", "P"},
                           {"DynListNew.Imacro", "im"},
                           {"DynListNew.Xmacro", "xm"},
                           {"DynListNew.Show.Field.Date", "FALSE"},
                           {"DynListNew.Show.Dirs", "TRUE"},
                           {"DynListNew.Browse", "TRUE"},
                           {"DynListNew.Attr.System", "MustBeOff"}}));
    EXPECT_EQ(Recipe("MY-LIST"), Expand("Description=all\nPath=$D\nType=*.c\nQueueCmd=SORT NAME\nProfile=P\n"
                                        "Imacro=im\nXmacro=xm\nShowFieldSize=TRUE\nShowFieldDate=FALSE\n"
                                        "ShowFieldAttr=TRUE\nShowFieldAction=TRUE\nShowDirs=TRUE\nShowFiles=TRUE\n"
                                        "Browse=TRUE\nAttrArchive=Ignore\nAttrReadOnly=Ignore\n"
                                        "AttrSystem=MustBeOff\nAttrHidden=Ignore\n"));
}

TEST_F(DynListTest, EmptyValuesFalseSwitchesAndAPathOfLowerCaseAreWrittenAsTheRuleSays)
{
    Save(With(kNewFields, {{"DynListNew.Name", "low"},
                           {"DynListNew.Path", "src"},
                           {"DynListNew.Type", ""},
                           {"DynListNew.Show.Field.Size", ""},
                           {"DynListNew.Attr.Archive", ""}}));
    // An empty Type, Description or size switch leaves no line. ShowDirs and Browse at FALSE leave
    // none either, although the test above shows ShowFieldDate=FALSE being written. An empty
    // AttrArchive keeps its key with nothing after the equals sign. The relative path stays in
    // lower case.
    EXPECT_EQ(Recipe("LOW"), "Path=src\nShowFieldDate=TRUE\nShowFieldAttr=TRUE\nShowFieldAction=TRUE\n"
                             "ShowFiles=TRUE\nAttrArchive=\nAttrReadOnly=Ignore\nAttrSystem=Ignore\n"
                             "AttrHidden=Ignore\n");
}

TEST_F(DynListTest, EditReplacesWithoutAskingNewAsksFirst)
{
    Save(With(kNewFields, {{"DynListNew.Name", "MINE"}, {"DynListNew.Mode", "Edit"}}));
    // The description is empty in the saved fields, so the new file begins with Path. The recipe
    // from the setup began with Description, which proves that it was replaced.
    EXPECT_EQ(Recipe("MINE").rfind("Path=", 0), 0u);
    // Has to be checked before the second save, because that one logs the question and the log is
    // not cleared in between.
    EXPECT_FALSE(Logged("LYM\tquestion"));
    Save(With(kNewFields, {{"DynListNew.Name", "MINE"}, {"DynListNew.Type", "*.h"}}), "OK");
    EXPECT_TRUE(Logged("LYM\tquestion\tOK to overwrite existing Dynamic File List 'MINE'?\tOK"));
    EXPECT_NE(Recipe("MINE").find("Type=*.h\n"), std::string::npos);
}

TEST_F(DynListTest, AFailedWriteSaysSoShowsTheDialogAgainAndKeepsTheOldRecipe)
{
    // The folder occupies the name the recipe would get, so writing fails whatever rights the test
    // runs with. Mode is Edit to keep the overwrite question out of the way.
    fs::create_directories(userSys + "/BUSY.dld"); // a folder where the recipe goes
    Save(With(kNewFields, {{"DynListNew.Name", "busy"}, {"DynListNew.Mode", "Edit"}}));
    EXPECT_TRUE(Shown("DLGDYNLIST35"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG DYNLISTNEW");
    // The typed fields must survive the failure, since the dialog is posted again to let the user
    // go on from them.
    EXPECT_EQ(Get("DynListNew.Type"), "*.c");
    EXPECT_TRUE(fs::is_directory(userSys + "/BUSY.dld"));
}

TEST_F(DynListTest, ReadingLooksForLaterKeysInTheRestOfTheLine)
{
    // The Description line yields two values: its whole text "Path=/tmp" without the carriage
    // return, and "/tmp" for Path, which has no line of its own. The last line, with a leading
    // blank and a lower-case key, does not replace the type "*.c" found before it.
    WriteFile(userSys + "/ODD.dld", "Description=Path=/tmp\r\nType=*.c\nTypo=x\n type=*.h\n");
    ASSERT_EQ(DynListRead(sess, "ODD"), 0);
    EXPECT_EQ(Get("DYNLIST.READ.DESCRIPTION"), "Path=/tmp");
    EXPECT_EQ(Get("DYNLIST.READ.PATH"), "/tmp");
    EXPECT_EQ(Get("DYNLIST.READ.TYPE"), "*.c");
    EXPECT_EQ(Get("DYNLIST.READ.SHOW.DIRS"), "FALSE");
    // An empty recipe is still read successfully and every value checked below is a default.
    WriteFile(userSys + "/EMPTY.dld", "");
    ASSERT_EQ(DynListRead(sess, "EMPTY"), 0);
    EXPECT_EQ(Get("DYNLIST.READ.PATH"), "/");
    EXPECT_EQ(Get("DYNLIST.READ.TYPE"), "*.*");
    EXPECT_EQ(Get("DYNLIST.READ.ATTR.READONLY"), "Ignore");
}

TEST_F(DynListTest, RowsShowNameAndDescriptionAndDeleteDropsOne)
{
    // The longer name sets the width of the name column: 11 characters and two blanks, so MINE is
    // followed by nine blanks before its description. The file is empty, which gives the row the
    // substitute text for a missing description.
    WriteFile(userSys + "/LONGER-NAME.dld", "");
    // Makes the opener gather the recipes again; once it has done so it sets the variable to TRUE.
    Put("ZDYNLISTCOMPILED", "FALSE");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG DYNLISTOPEN");
    std::vector<std::string> rows{Get("DynListOpen.List.1"), Get("DynListOpen.List.2")};
    // The order in which the folder's files are found is not fixed, so the rows are sorted before
    // they are compared.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"LONGER-NAME  no description available for this entry",
                                               "MINE         C sources"}));
    for (const auto &[var, value] : Pick("Delete", "MINE         C sources"))
        Put(var, value);
    SessPushActivity(sess, "dialog", "DYNLISTOPEN");
    DlgDynListOpenApply(sess);
    EXPECT_FALSE(fs::exists(userSys + "/MINE.dld"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG DYNLISTOPEN");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG DYNLISTOPEN");
    // One row is left although this test did not reset ZDYNLISTCOMPILED after the deletion: the
    // delete step itself has to cause the new gathering.
    EXPECT_EQ(Get("DynListOpen.List.0"), "1");
}

TEST_F(DynListTest, SavedShowSwitchesReopenAsSaved)
{
    // Folders without files is the combination at risk: a switch lost between saving and reading
    // would either turn files on again or leave neither switch set, which brings up
    // DLGFLISTOPENLYM25.
    Save(With(kNewFields, {{"DynListNew.Name", "DIRS"}, {"DynListNew.Show.Files", "FALSE"},
                           {"DynListNew.Show.Dirs", "TRUE"}, {"DynListNew.Type", "*"}}));
    SessPushActivity(sess, "dialog", "DYNLISTOPEN");
    ASSERT_EQ(DynListOpenList(sess, "DIRS"), 0);
    EXPECT_EQ(Get("ZOPEN.SHOW.FILES"), "FALSE");
    EXPECT_EQ(Get("ZOPEN.SHOW.DIRS"), "TRUE");
    EXPECT_FALSE(Shown("DLGFLISTOPENLYM25"));
}

// ---- DriveList ----

TEST(DriveListSpace, UnitByTotalAndFiguresThatAddUp)
{
    // The columns are total, allocated and free. Total and free are cut to whole units and
    // allocated is the difference of the cut figures: 8000000K is 7812M, 3000000K is 2929M, and
    // 7812 - 2929 = 4883. Converting the allocated bytes directly would give 4882, and the row
    // would not add up.
    EXPECT_EQ(DriveListSpace(8000000ull * 1024, 3000000ull * 1024), " 7812M   4883M   2929M  ");
    EXPECT_EQ(DriveListSpace(9000ull * 1024, 1000ull * 1024 + 512), " 9000K   8000K   1000K  ");
    // Here 20000M is cut to 19G and 5000M to 4G, leaving 15G allocated.
    EXPECT_EQ(DriveListSpace(20000ull * 1048576, 5000ull * 1048576), "   19G     15G      4G  ");
    // Six digits fill the figure's column completely, so this row checks that the width still
    // holds for a very large drive.
    EXPECT_EQ(DriveListSpace(123456ull * 1073741824, 0), "123456G  123456G      0G  ");
}

class DriveListTest : public ListDialogsTest {
protected:
    // The row of the root file system, from an opening that was cancelled.
    std::string RootRow()
    {
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "LISTDRIVE");
        const long n = std::stol(Get("DriveList.List.0"));
        for (long i = 1; i <= n; i++) {
            const std::string row = Get("DriveList.List." + std::to_string(i));
            // The blank after the slash keeps other mount points such as "/home" from matching.
            if (row.rfind("/ ", 0) == 0)
                return row;
        }
        return "";
    }
    // Leaves the selection as the dialog would and runs the apply step; an empty row stands for no
    // selection. The values are put as they are, so $D and $U are not expanded here.
    void Apply(const std::string &row, const Vars &more = {})
    {
        Put("DriveList.List.Reply.0", row.empty() ? "0" : "1");
        Put("DriveList.List.Reply.1", row);
        for (const auto &[var, value] : more)
            Put(var, value);
        SessPushActivity(sess, "dialog", "DRIVELIST");
        DlgDriveListApply(sess);
    }
};

TEST_F(DriveListTest, RowsHaveMountPointSpaceTypeAndNoFloppies)
{
    const std::string root = RootRow();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(Stack(), "dummy:BASE");
    EXPECT_EQ(SessIsMainReady(sess), 1); // a cancel gathers again next time
    EXPECT_EQ(Get("DriveList.List.1").rfind("A:", 0), std::string::npos);
    EXPECT_EQ(Get("DriveList.Header").rfind("Drv", 0), 0u);
    EXPECT_NE(Get("DriveList.Header").find("Total   Alloc    Free   Type  "), std::string::npos);
    EXPECT_FALSE(Shown("DLGDRIVELIST5"));
}

TEST_F(DriveListTest, OpenTakesTheChosenMountPointAndRecurs)
{
    const std::string root = RootRow();
    ASSERT_FALSE(root.empty());
    // Both show switches are off on purpose: the step has to turn files on and say so with
    // DLGDRIVELIST25, and still open the list. Profile P exists from the setup, so it passes the
    // check.
    Apply(root, {{"DriveList.Recurs", "TRUE"}, {"ZOPEN.PROFILE", "P"}, {"ZOPEN.BROWSE", "TRUE"},
                 {"ZOPEN.SHOW.DIRS", "FALSE"}, {"ZOPEN.SHOW.FILES", "FALSE"}});
    EXPECT_EQ(Get("ZOPEN.PATH"), "/");
    EXPECT_EQ(Get("ZLAST.COD.PATH"), "/");
    EXPECT_EQ(Get("ZOPEN.TYPE"), "*.*");
    EXPECT_EQ(Get("ZLAST.COD.NAME"), "*.*");
    EXPECT_EQ(Get("ZOPEN.RECURS"), "TRUE");
    EXPECT_EQ(Get("ZPROFILE"), "P");
    EXPECT_EQ(Get("ZBROWSE"), "TRUE");
    EXPECT_EQ(Get("ZOPEN.SHOW.FILES"), "TRUE");
    EXPECT_TRUE(Shown("DLGDRIVELIST25"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "FILELIST NEW");
    // Unlike after a refusal, the dialog's activity stays on the stack.
    EXPECT_EQ(Stack(), "dialog:DRIVELIST < dummy:BASE");
}

TEST_F(DriveListTest, RefusalsShowTheDialogAgain)
{
    const std::string root = RootRow();
    Apply("");
    EXPECT_TRUE(Shown("DLGDRIVELIST15"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG DRIVELIST");
    EXPECT_EQ(Stack(), "dummy:BASE");
    // A row that the opener did not build is treated like no selection, so the same message
    // appears a second time.
    Apply("Z:   not a row we built");
    EXPECT_EQ(Count("DLGDRIVELIST15"), 2);
    Apply(root, {{"ZOPEN.PROFILE", "NOPE"}});
    EXPECT_TRUE(Shown("DLGDRIVELIST20"));
    EXPECT_EQ(Stack(), "dummy:BASE");
    // The refused profile must be found before the chosen drive is stored, otherwise the file list
    // fields would already point at the root.
    EXPECT_NE(Get("ZOPEN.PATH"), "/");
}

// ---- recent ----

class RecentTest : public ListDialogsTest {
protected:
    // Replaces the whole history: each slot is first set to the empty marker, then the paths go in
    // from slot 0 in the given order. At most SESS_FILE_HIST paths fit. Saving at the end passes
    // the slots on to the stored history.
    void History(const std::vector<std::string> &paths)
    {
        for (int i = 0; i < SESS_FILE_HIST; i++)
            if (char *slot = SessGetFileHist(sess, i))
                snprintf(slot, SESS_HIST_BUF, "%s", SESS_FILE_HIST_EMPTY);
        for (size_t i = 0; i < paths.size(); i++)
            snprintf(SessGetFileHist(sess, (int)i), SESS_HIST_BUF, "%s", Expand(paths[i]).c_str());
        FileHistSave(sess);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const long n = std::stol(Get("ZMRULIST.0"));
        for (long i = 1; i <= n; i++)
            rows.push_back(Get("ZMRULIST." + std::to_string(i)));
        return rows;
    }
    // Runs the real opener and cancels it, which builds the ZMRULIST rows that Rows and Apply work
    // with. Call it again after a change to the history to get fresh rows.
    void Open(const char *sort = "FALSE")
    {
        Put("ZRECENT.SORTBYNAME", sort);
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "LISTRECENT");
    }
    // Writes the button and the full text of the selected rows, then runs the apply step. The
    // popup reply is blanked so that the button decides what is done.
    void Apply(const char *verb, const std::vector<std::string> &rows)
    {
        Put("Recent.BtnPushed", verb);
        Put("RECENT.POPUP.REPLY", "");
        Put("ZMRULIST.REPLY.0", std::to_string(rows.size()));
        for (size_t i = 0; i < rows.size(); i++)
            Put("ZMRULIST.REPLY." + std::to_string(i + 1), rows[i]);
        SessPushActivity(sess, "dialog", "RECENT");
        DlgRecentApply(sess);
    }
};

TEST_F(RecentTest, RowsSortedByNameCutLongNamesAndListOnlyPaths)
{
    // A 40-character name is cut to 29 characters and three dots, 32 columns in all, and the
    // shorter names are padded to the same width. The path after the arrow stays whole. "plain"
    // has no folder and is left out, so five entries give four rows.
    const std::string longName(40, 'n');
    History({"$D/b.txt", "$D/A.txt", "plain", "$D/a.c", "$D/" + longName});
    Open("TRUE");
    const std::string cut = std::string(29, 'n') + "...";
    // The order ignores letter case: a.c comes before A.txt, where a plain comparison of character
    // codes would put the capital first.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          Expand(DlgPad("a.c", 32) + "  --> $D/a.c"), Expand(DlgPad("A.txt", 32) + "  --> $D/A.txt"),
                          Expand(DlgPad("b.txt", 32) + "  --> $D/b.txt"), Expand(cut + "  --> $D/" + longName)}));
    Open("FALSE");
    // Without sorting, the rows follow the history, in which b.txt was put first.
    EXPECT_EQ(Rows().front(), Expand(DlgPad("b.txt", 32) + "  --> $D/b.txt"));
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(RecentTest, NoSelectionSaysSoUnlessTheSortChanged)
{
    History({"$D/b.txt"});
    Open("FALSE");
    Apply("OK", {});
    EXPECT_EQ(Count("DLGRECENT5"), 1);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RECENT");
    EXPECT_EQ(Stack(), "dummy:BASE");
    // The switch now differs from the one the dialog was opened with, so OK without a row counts
    // as a request to sort again: the message count stays at 1 and the dialog is posted.
    Put("ZRECENT.SORTBYNAME", "TRUE");
    Apply("OK", {});
    EXPECT_EQ(Count("DLGRECENT5"), 1);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RECENT");
}

TEST_F(RecentTest, XcludeRemovesEachRowAndResetEmptiesTheHistory)
{
    History({"$D/a.txt", "$D/b.txt", "$D/c.txt"});
    Open();
    // The selection passes row texts, not numbers, so removing row 1 cannot shift row 3 onto
    // another file.
    Apply("Xclude", {Get("ZMRULIST.1"), Get("ZMRULIST.3")});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RECENT");
    EXPECT_EQ(Stack(), "dummy:BASE");
    Open();
    // The longest name is now five characters, so no padding stands between the name and the
    // arrow's own blanks; the column is 32 wide only when names are that long.
    EXPECT_EQ(Rows(), (std::vector<std::string>{Expand("b.txt  --> $D/b.txt")}));
    Apply("Reset", {});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RECENT");
    Open();
    EXPECT_EQ(Get("ZMRULIST.0"), "0");
}

TEST_F(RecentTest, ThePathIsReadAfterTheNameFieldEvenWhenTheNameHoldsTheArrow)
{
    fs::create_directories(Data("odd"));
    WriteFile(Data("odd/x --> y"), "z\n");
    // The row reads "x --> y  --> " followed by the path, which holds the arrow once more. Taking
    // the path after the first arrow would give a wrong one, and the entry would stay in the
    // history.
    History({"$D/odd/x --> y", "$D/a.txt"});
    Open();
    Apply("Xclude", {Get("ZMRULIST.1")});
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{Expand("a.txt  --> $D/a.txt")}));
}

TEST_F(RecentTest, EditOfANewFileLeavesTheDialogBelowItAndOfAnOpenOneEndsIt)
{
    History({"$D/README.TXT"});
    Open();
    const std::string row = Get("ZMRULIST.1");
    Apply("OK", {row});
    EXPECT_EQ(Stack(), "task:README.TXT < dialog:RECENT < dummy:BASE");
    Apply("Edit", {row}); // already open: the task count stays, so the dialog ends
    EXPECT_EQ(Stack().rfind("task:README.TXT < dialog:RECENT < dummy:BASE", 0), std::string::npos);
}

// ---- ProjOpen and project ----

class ProjectDialogsTest : public ListDialogsTest {
protected:
    void SetUp() override
    {
        ListDialogsTest::SetUp();
        projDir = tmpDir + "/proj";
        fs::create_directories(projDir);
        // Two folders, of which the second is not created. The opener cuts the variable to the
        // first, as the test without projects checks.
        Put("ZPATH.PROJECTS", projDir + ";" + tmpDir + "/other");
        WriteFile(Data("one.txt"), "1\n");
        WriteFile(Data("two.txt"), "2\n");
    }
    void TearDown() override
    {
        // Closing comes before the base teardown because it uses the session and may rewrite the
        // project file in the temporary folder. It also runs after tests that opened no project or
        // closed theirs.
        ProjectClose(sess);
        ListDialogsTest::TearDown();
    }
    void Project(const std::string &name, const std::string &text) { WriteFile(projDir + "/" + name + ".prj", Expand(text)); }
    // Stands in for a button press in the project list. A null row means no selection. The opener
    // does not run, so a test whose verb depends on ProjOpen.List.0 has to put that count itself.
    void ApplyOpen(const char *verb, const char *row)
    {
        Put("ProjOpen.BtnPushed", verb);
        Put("ProjOpen.Popup.Reply", "");
        Put("ProjOpen.List.Reply.0", row ? "1" : "0");
        Put("ProjOpen.List.Reply.1", row ? row : "");
        SessPushActivity(sess, "dialog", "PROJOPEN");
        DlgProjOpenApply(sess);
    }
    // Opens the project and applies the verb on the rows (numbers from 1).
    void ApplyProject(const char *verb, const std::vector<int> &rows)
    {
        // Acts on the project that is open at this point, with row texts copied from Project.List,
        // so OpenTwo or an equivalent has to run before.
        Put("Project.BtnPushed", verb);
        Put("Project.Popup.Reply", "");
        Put("Project.List.Reply.0", std::to_string(rows.size()));
        for (size_t i = 0; i < rows.size(); i++)
            Put("Project.List.Reply." + std::to_string(i + 1), Get("Project.List." + std::to_string(rows[i])));
        SessPushActivity(sess, "dialog", "PROJECT");
        DlgProjectApply(sess);
    }
    void OpenTwo()
    {
        Project("WORK", "File=$D/one.txt\nFile=$D/two.txt\n");
        ProjectOpen(sess, "WORK");
        // Fills the Project.List rows without showing the dialog, so that ApplyProject has texts
        // to copy.
        ProjectListFill(sess);
        // Opening a project posts DIALOG PROJECT; clearing it makes sure that a later check sees
        // what the verb posted.
        SessSetPostedCmd(sess, "");
    }
    std::string projDir;
};

TEST_F(ProjectDialogsTest, NoProjectsSaysSoAndShowsNoDialog)
{
    GpcmdDispatch(sess, "LISTPROJECT");
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"DLGPROJECT5"}));
    EXPECT_EQ(Get("ZPATH.PROJECTS"), projDir);
    EXPECT_FALSE(Logged("PROJOPEN\tdialog"));
    EXPECT_EQ(Stack(), "dummy:BASE");
}

TEST_F(ProjectDialogsTest, ProjOpenListsTheProjectsAndNeedsARow)
{
    Project("work", "File=$D/one.txt\n");
    // OK is given without a ROWS answer before it, so no row is selected and the dialog is
    // refused. The project file was written as "work" and is listed in upper case.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG PROJOPEN");
    EXPECT_EQ(Get("ProjOpen.List.0"), "1");
    EXPECT_EQ(Get("ProjOpen.List.1"), "WORK");
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"DLGPROJECT10"}));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJOPEN");
    EXPECT_EQ(Stack(), "dummy:BASE");
}

TEST_F(ProjectDialogsTest, ProjOpenVerbs)
{
    Project("A", "File=$D/one.txt\n");
    Project("B", "File=$D/two.txt\n");
    // The count tells Delete whether projects remain. With 2 the list is posted again after A is
    // gone; with 1, set further down, deleting B ends the dialog with nothing posted.
    Put("ProjOpen.List.0", "2");
    ApplyOpen("Copy", "A");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COPYOBJ");
    EXPECT_EQ(Get("ZCOPYOBJ.TITLE"), "Copy Project");
    EXPECT_EQ(Get("COPYOBJ.FROM"), "A");
    EXPECT_EQ(Stack(), "dialog:PROJOPEN < dummy:BASE");
    // Copy and Rename leave the dialog on the stack below the one they post, so it is dropped by
    // hand before the next verb pushes its own.
    SessDropActivity(sess);
    ApplyOpen("Rename", "A");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RENAMEOBJ");
    EXPECT_EQ(Get("ZRENAMEOBJ.TITLE"), "Rename Project");
    SessDropActivity(sess);
    ApplyOpen("Delete", "A");
    EXPECT_FALSE(fs::exists(projDir + "/A.prj"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJOPEN");
    EXPECT_EQ(Stack(), "dummy:BASE");
    Put("ProjOpen.List.0", "1");
    SessSetPostedCmd(sess, "");
    ApplyOpen("Delete", "B");
    EXPECT_FALSE(fs::exists(projDir + "/B.prj"));
    EXPECT_STREQ(SessGetPostedCmd(sess), ""); // the last one: the dialog ends
    EXPECT_EQ(Stack(), "dummy:BASE");
}

TEST_F(ProjectDialogsTest, OkOpensTheProjectWhichPostsItsDialog)
{
    Project("WORK", "File=$D/one.txt\n");
    ApplyOpen("OK", "WORK");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    EXPECT_EQ(Stack(), "dialog:PROJOPEN < dummy:BASE");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG PROJECT");
    EXPECT_EQ(Get("ZPROJ.NAME"), ""); // closed
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJOPEN"); // the list below shows again
    EXPECT_EQ(Stack(), "dialog:PROJOPEN < dummy:BASE");
}

TEST_F(ProjectDialogsTest, ExcludeRemovesTheRowsAndTheCloseRewritesTheFile)
{
    OpenTwo();
    ApplyProject("Exclude", {1});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    EXPECT_EQ(Stack(), "dummy:BASE");
    // Exclude takes the file out of the project and leaves it on disk, unlike Delete.
    EXPECT_TRUE(fs::exists(Data("one.txt")));
    // The project file is rewritten on closing, so it can be compared only after this call.
    ProjectClose(sess);
    EXPECT_EQ(ReadFile(projDir + "/WORK.prj"), Expand("File=$D/two.txt\n"));
}

TEST_F(ProjectDialogsTest, NoSelectionAndAMissingFileShowTheDialogAgain)
{
    OpenTwo();
    ApplyProject("Info", {});
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"DLGPROJECT20"}));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    fs::remove(Data("one.txt"));
    // MessageIds returns everything shown so far, so the first message has to go before the next
    // exact comparison.
    ClearMessages();
    ApplyProject("Info", {1, 2});
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"DLGPROJECT15"}));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    EXPECT_EQ(Stack(), "dummy:BASE");
}

TEST_F(ProjectDialogsTest, DeleteAsksOnceForASelectionAndNoDeletesNothing)
{
    OpenTwo();
    // Switches the question on; the answers queued below are meant for it.
    Put("ZFLIST.CONFIRMDELETE", "TRUE");
    PlatTestAnswerPush("NO");
    ApplyProject("Delete", {1, 2});
    // Two rows give one question about the selection, while a single row, tested below, is asked
    // about by its path. NO has to keep the files in both cases.
    EXPECT_TRUE(Logged("LYM\tquestion\tOK to delete all files in selection?\tNO"));
    EXPECT_TRUE(fs::exists(Data("one.txt")));
    EXPECT_TRUE(fs::exists(Data("two.txt")));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    PlatTestAnswerPush("NO");
    ApplyProject("Delete", {2});
    EXPECT_TRUE(Logged(Expand("LYM\tquestion\tOK to delete $D/two.txt?\tNO")));
    EXPECT_TRUE(fs::exists(Data("two.txt")));
}

TEST_F(ProjectDialogsTest, EditOfTwoFilesOpensBothAndTheDialogDoesNotComeBack)
{
    OpenTwo();
    ApplyProject("Edit", {1, 2});
    EXPECT_EQ(SessGetTaskCount(sess), 2);
    // The comparison covers the start of the command, so DIALOG PROJECT with anything after it
    // would fail as well.
    EXPECT_EQ(std::string(SessGetPostedCmd(sess)).rfind("DIALOG PROJECT", 0), std::string::npos);
    // The files open in row order, which leaves the last one on top.
    EXPECT_EQ(Stack(), "task:two.txt < task:one.txt < dialog:PROJECT < dummy:BASE");
}

// ---- the definitions and their pictures ----

struct DefCase {
    const char *dialog;
    // The variables the definition must at least bind. They are compared in upper case, so the
    // spelling here need not match the definition's, and further variables in it don't fail the
    // test.
    std::vector<const char *> vars;
    // Button texts have to match exactly, including case and dots, because the openers tell the
    // buttons apart by them.
    std::vector<const char *> buttons;
};

const DefCase kDefs[] = {
    {"FLISTOPENLYM",
     {"ZOPEN.PATH", "ZOPEN.TYPE", "ZOPEN.DIRMASK", "ZOPEN.SHOW.DIRS", "ZOPEN.SHOW.FILES", "ZOPEN.RECURS",
      "ZOPEN.IMACRO", "ZOPEN.XMACRO", "ZOPEN.PROFILE", "ZOPEN.MAXRECLEN", "ZOPEN.BROWSE"},
     {"Look for path ...", "OK", "Cancel", "Help"}},
    {"MULTOPEN",
     {"MULTOPEN.LIST", "ZOPEN.TYPE", "ZOPEN.DIRMASK", "ZOPEN.SHOW.DIRS", "ZOPEN.SHOW.FILES", "ZOPEN.RECURS",
      "ZOPEN.IMACRO", "ZOPEN.XMACRO", "ZOPEN.PROFILE", "ZOPEN.MAXRECLEN", "ZOPEN.BROWSE"},
     {"Add", "Delete", "MoveToTop", "Open", "Cancel"}},
    {"ADDPATH", {"AddPath.NewPath"}, {"...", "OK", "Cancel"}},
    {"DYNLISTOPEN", {"DynListOpen.List"}, {"Open", "New", "Edit", "Copy", "Rename", "Delete", "Cancel"}},
    {"DYNLISTNEW",
     {"DynListNew.Name", "DynListNew.Description", "DynListNew.Path", "DynListNew.Type", "DynListNew.QueueCmd",
      "DynListNew.Profile", "DynListNew.Imacro", "DynListNew.Xmacro", "DynListNew.Show.Field.Size",
      "DynListNew.Show.Field.Date", "DynListNew.Show.Field.Attr", "DynListNew.Show.Field.Action",
      "DynListNew.Show.Dirs", "DynListNew.Show.Files", "DynListNew.Browse", "DynListNew.Attr.Archive",
      "DynListNew.Attr.ReadOnly", "DynListNew.Attr.System", "DynListNew.Attr.Hidden"},
     {"OK", "Cancel"}},
    {"DRIVELIST",
     {"DriveList.Header", "DriveList.List", "DriveList.Recurs", "ZOPEN.PROFILE", "ZOPEN.IMACRO", "ZOPEN.XMACRO",
      "ZOPEN.MAXRECLEN", "ZOPEN.SHOW.DIRS", "ZOPEN.SHOW.FILES", "ZOPEN.BROWSE"},
     {"Open", "Cancel"}},
    {"RECENT", {"ZMRULIST", "ZRECENT.SORTBYNAME"}, {"OK", "Browse", "Xclude", "Reset", "Cancel"}},
    {"PROJOPEN", {"ProjOpen.List"}, {"OK", "Copy", "Rename", "Delete", "Cancel"}},
    {"PROJECT", {"Project.List", "Project.FileProf"}, {"Edit", "Browse", "Info", "AddFile", "Exclude", "Delete", "Cancel"}},
};

class ListDialogsDefTest : public ListDialogsTest, public ::testing::WithParamInterface<DefCase> {};

TEST_P(ListDialogsDefTest, TheInstalledDefinitionBindsTheOpenersVariablesAndButtons)
{
    DlgDef *def = DlgDefParse(sess, GetParam().dialog);
    // Ends the test if the definition cannot be read, since the loop below walks through def.
    ASSERT_NE(def, nullptr) << GetParam().dialog;
    std::vector<std::string> vars, buttons;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        // Objects without a variable are passed over, and a button without text is not recorded,
        // so neither can satisfy an expected name.
        if (o->var[DLGVAR_VAR][0])
            vars.push_back(DlgUpper(o->var[DLGVAR_VAR]));
        if (o->type == DLGOBJ_BUTTON && o->text)
            buttons.push_back(o->text);
    }
    for (const char *v : GetParam().vars)
        EXPECT_NE(std::find(vars.begin(), vars.end(), DlgUpper(v)), vars.end()) << GetParam().dialog << " " << v;
    for (const char *b : GetParam().buttons)
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), b), buttons.end()) << GetParam().dialog << " " << b;
    DlgCacheRemove(sess, GetParam().dialog);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ListDialogsDefTest, ::testing::ValuesIn(kDefs),
                         [](const ::testing::TestParamInfo<DefCase> &info) { return std::string(info.param.dialog); });

struct PictureCase {
    // Mostly a command to dispatch, but "ADDPATH" and "PROJECT" are matched by the test body,
    // which opens these two in its own way.
    const char *command;
    const char *dialog;
    const char *title;
};

const PictureCase kPictures[] = {
    {"LISTFILE", "FLISTOPENLYM", "Open File List"},
    {"LISTMULTI", "MULTOPEN", "Open Multi-Path File List"},
    {"ADDPATH", "ADDPATH", "Add Path"},
    {"LISTDYNAMIC", "DYNLISTOPEN", "Dynamic File Lists"},
    {"DIALOG DYNLISTNEW", "DYNLISTNEW", "Create New Dynamic List"},
    {"LISTDRIVE", "DRIVELIST", "Drive List"},
    {"LISTRECENT", "RECENT", "Recent Files"},
    {"LISTPROJECT", "PROJOPEN", "Projects"},
    {"PROJECT", "PROJECT", "File List for WORK"},
};

class ListDialogsPictureTest : public ListDialogsTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ListDialogsPictureTest, Picture)
{
    // The presets down to the project file serve all the dialogs together, so each picture has
    // content whichever case runs. FALSE here makes the recipe list gather its rows.
    Put("ZDYNLISTCOMPILED", "FALSE");
    Put("DynListNew.Mode", "New");
    Put("ZOPEN.PATH.1", dataDir);
    Put("ZOPEN.TYPE.1", "*.txt");
    Put("ZMULT.PATH.0", "2");
    Put("ZMULT.PATH.1", dataDir);
    Put("ZMULT.PATH.2", Data("sub"));
    snprintf(SessGetFileHist(sess, 0), SESS_HIST_BUF, "%s", Data("README.TXT").c_str());
    FileHistSave(sess);
    fs::create_directories(tmpDir + "/proj");
    Put("ZPATH.PROJECTS", tmpDir + "/proj");
    WriteFile(tmpDir + "/proj/WORK.prj", "File=" + Data("README.TXT") + "\n");
    // Add Path is opened through its function instead of a command, so the call is wrapped in a
    // lambda.
    if (std::string(GetParam().command) == "ADDPATH") {
        RunAndPicture([&] { DlgAddPathOpen(sess); }, GetParam().dialog);
    } else if (std::string(GetParam().command) == "PROJECT") {
        // The dialog shows the open project and takes its title, "File List for WORK", from it, so
        // the project is opened before and closed after the picture.
        ProjectOpen(sess, "WORK");
        RunAndPicture("DIALOG PROJECT", GetParam().dialog);
        ProjectClose(sess);
    } else {
        RunAndPicture(GetParam().command, GetParam().dialog);
    }
    EXPECT_EQ(shownTitle, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ListDialogsPictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.dialog); });

} // namespace

TEST_F(ProjectDialogsTest, AddFileTakesThePickedFilesOnceAndRemembersTheFolder)
{
    WriteFile(Data("three.txt"), "3\n");
    OpenTwo();
    // One answer stands for a choice of several files, separated by a bar. The listed two.txt
    // gives PROJECT20 and is not added again, while three.txt still goes in.
    PlatTestAnswerPush(Expand("$D/two.txt|$D/three.txt").c_str()); // two.txt is listed already
    ApplyProject("AddFile", {});
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"PROJECT20"}));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG PROJECT");
    // The folder of the picked files is kept with its trailing slash, and persistently.
    EXPECT_EQ(Get("ZLAST.PROJ.PATH"), Expand("$D/"));
    EXPECT_EQ(VarStoreFind(sess, "ZLAST.PROJ.PATH")->persist, 1);
    ClearMessages();
    // A cancelled picker must show no message and leave the list as it was; the file compared at
    // the end has three lines, in the order the files were added.
    PlatTestAnswerPush("CANCEL");
    ApplyProject("AddFile", {});
    EXPECT_TRUE(MessageIds().empty());
    ProjectClose(sess);
    EXPECT_EQ(ReadFile(projDir + "/WORK.prj"), Expand("File=$D/one.txt\nFile=$D/two.txt\nFile=$D/three.txt\n"));
}

TEST_F(ProjectDialogsTest, AddFileWithoutAnOpenProjectSaysSo)
{
    // Called directly, since no project is open and the dialog's apply step is not needed for this
    // refusal.
    ProjectAddFiles(sess);
    EXPECT_EQ(MessageIds(), (std::vector<std::string>{"PROJECT15"}));
}
