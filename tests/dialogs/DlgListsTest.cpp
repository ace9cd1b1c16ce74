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
#include "dialogs/DlgLists.h"
#include "filelists/Flist.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

using Vars = std::vector<std::pair<std::string, std::string>>;

// One row of a dialog's table. With an apply step the dialog's activity is
// pushed and the step runs on the presets (a list selection cannot be made by
// an answer); otherwise the command runs the opener and the answers end the dialog.
struct Case {
    const char *name;
    const char *command;             // what runs the opener, or the dialog's name for apply
    void (*apply)(SessionRec *sess); // null: run the command
    Vars presets;                    // "$D" stands for the data folder, "$U" for the user's System folder
    std::vector<const char *> answers;
    std::vector<const char *> messages; // IDs shown, in order
    const char *posted;                 // the last command posted ("" none; null not looked at)
    Vars after;                         // variables afterwards
    const char *stack;                  // the activities, top first, down to the base
};

std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ListDialogsTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        char dir[USER_DIR_BUF];
        SessUserDir(sess, dir, "System");
        fs::create_directories(dir);
        userSys = dir;
        Put("ZPATH.DYNLIST", userSys);
        fs::create_directories(Data("sub"));
        WriteFile(Data("README.TXT"), "read me\n");
        Profile("P", kDlgProfV80);
        PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4); // a multi-path list opens at once
        PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
        SessPushActivity(sess, "dummy", "BASE");
        SessSetPostedCmd(sess, "");
    }
    std::string Expand(const std::string &text) { return Replace(Replace(text, "$D", dataDir), "$U", userSys); }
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
    void Run(const Case &c)
    {
        for (const auto &[var, value] : c.presets)
            Put(var, Expand(value));
        for (const char *a : c.answers)
            PlatTestAnswerPush(a);
        if (c.apply) {
            SessPushActivity(sess, "dialog", c.command);
            c.apply(sess);
        } else {
            GpcmdDispatch(sess, c.command);
        }
        std::vector<std::string> want(c.messages.begin(), c.messages.end());
        EXPECT_EQ(MessageIds(), want) << c.name;
        if (c.posted) { // null: what the opened list posts is its own
            EXPECT_EQ(std::string(SessGetPostedCmd(sess)), c.posted) << c.name;
        }
        for (const auto &[var, value] : c.after)
            EXPECT_EQ(Get(var), Expand(value)) << c.name << " " << var;
        EXPECT_EQ(Stack(), c.stack) << c.name;
    }
    std::string userSys;
};

class ListDialogsTable : public ListDialogsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ListDialogsTable, AnswerGivesMessagesPostedCommandVariablesAndStack) { Run(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }

// ---- FlistOpenLYM ----

// The folder and name fields are combos that show entry 1 of their lists.
const Vars kFlistGood = {{"ZOPEN.PATH.1", "$D"},       {"ZOPEN.TYPE.1", "*.txt"}, {"ZOPEN.DIRMASK", "*"},
                         {"ZOPEN.SHOW.FILES", "TRUE"}, {"ZOPEN.SHOW.DIRS", "FALSE"}, {"ZPROFILE", ""},
                         {"ZBROWSE", "FALSE"}};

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

const Case kFlistCases[] = {
    {"OpensTheListAndStaysBelowIt", "LISTFILE", nullptr, kFlistGood, {"OK"}, {}, "FILELIST NEW",
     {{"ZOPEN.PATH", "$D"}, {"ZOPEN.PATH.1", "$D"}, {"ZOPEN.TYPE.1", "*.txt"}, {"ZOPEN.RECURS", "FALSE"}},
     "dialog:FLISTOPENLYM < dummy:BASE"},
    {"EntryOneIsTheFieldsValue", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZOPEN.PATH", "/nowhere"}, {"ZOPEN.PATH.1", "$D"}, {"ZOPEN.PATH.2", "/x"}}), {"OK"}, {},
     "FILELIST NEW", {{"ZOPEN.PATH", "$D"}, {"ZPATHCHOICES", "$D,/x"}, {"ZOPEN.PATH.SIZE", "10"}},
     "dialog:FLISTOPENLYM < dummy:BASE"},
    {"TrimmedFolderIsStoredBack", "FLISTOPENLYM", DlgFlistOpenApply,
     With(kFlistGood, {{"ZOPEN.PATH", "  $D  "}, {"ZOPEN.TYPE", "  *.txt "}, {"ZOPEN.PATH.SIZE", "10"},
                       {"ZOPEN.TYPE.SIZE", "10"}}),
     {}, {}, "FILELIST NEW", {{"ZOPEN.PATH", "$D"}, {"ZOPEN.TYPE", "*.txt"}}, "dialog:FLISTOPENLYM < dummy:BASE"},
    {"RelativeFolderKeepsItsCase", "FLISTOPENLYM", DlgFlistOpenApply,
     With(kFlistGood, {{"ZOPEN.PATH", "."}, {"ZOPEN.TYPE", "*.txt"}, {"ZOPEN.PATH.SIZE", "10"},
                       {"ZOPEN.TYPE.SIZE", "10"}}),
     {}, {}, "FILELIST NEW", {{"ZOPEN.PATH", "."}, {"ZOPEN.PATH.1", "."}}, "dialog:FLISTOPENLYM < dummy:BASE"},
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
     {{"ZPROFILE", "P"}, {"ZIMACRO", "im"}, {"ZMAXRECLEN", "80"}}, "dialog:FLISTOPENLYM < dummy:BASE"},
    {"NoShowSwitchShowsFiles", "DIALOG FLISTOPENLYM", nullptr, With(kFlistGood, {{"ZOPEN.SHOW.FILES", "FALSE"}}),
     {"OK"}, {"DLGFLISTOPENLYM25"}, "FILELIST NEW", {{"ZOPEN.SHOW.FILES", "TRUE"}},
     "dialog:FLISTOPENLYM < dummy:BASE"},
    {"NameWithoutWildcardEditsThatFile", "DIALOG FLISTOPENLYM", nullptr,
     With(kFlistGood, {{"ZOPEN.TYPE.1", "README.TXT"}}), {"OK"}, {}, "", {{"ZOPEN.TYPE.1", "README.TXT"}},
     "task:README.TXT < dialog:FLISTOPENLYM < dummy:BASE"},
    {"CancelEndsTheDialog", "DIALOG FLISTOPENLYM", nullptr, kFlistGood, {"CANCEL"}, {}, "", {}, "dummy:BASE"},
    {"FolderPickerShowsTheDialogAgain", "DIALOG FLISTOPENLYM", nullptr, kFlistGood, {"Look for path ..."},
     {"DLG999"}, "DIALOG FLISTOPENLYM", {}, "dummy:BASE"},
};
INSTANTIATE_TEST_SUITE_P(FlistOpenLYM, ListDialogsTable, ::testing::ValuesIn(kFlistCases), CaseName);

// ---- multopen and AddPath ----

const Vars kMultTwo = {{"ZMULT.PATH.0", "2"},        {"ZMULT.PATH.1", "$D"},     {"ZMULT.PATH.2", "$D/sub"},
                       {"ZOPEN.TYPE", "*.txt"},      {"ZOPEN.DIRMASK", "*"},     {"ZOPEN.SHOW.FILES", "TRUE"},
                       {"Multopen.Popup.Reply", ""}, {"Multopen.List.Reply.0", "0"}};

Vars Selected(const Vars &base, const char *button, const char *row)
{
    return With(base, {{"Multopen.BtnPushed", button}, {"Multopen.List.Reply.0", "1"}, {"Multopen.List.Reply.1", row}});
}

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
    Put("ZMULT.PATH.0", "0");
    Put("AddPath.NewPath", dataDir);
    Put("AddPath.BtnPushed", "OK");
    SessPushActivity(sess, "dialog", "ADDPATH");
    DlgAddPathApply(sess);
    EXPECT_EQ(Get("ZMULT.PATH.1"), dataDir);
    ASSERT_NE(VarStoreFind(sess, "ZMULT.PATH.1"), nullptr);
    EXPECT_EQ(VarStoreFind(sess, "ZMULT.PATH.1")->persist, 1);
    EXPECT_EQ(VarStoreFind(sess, "ZMULT.PATH.0")->persist, 1);
}

} // namespace
