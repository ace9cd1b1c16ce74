// What the settings dialogs do with their answers: list rows, selections,
// checks in order, the variables and options files they write.
#include <sys/stat.h>

#include <cerrno>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DlgShowFixture.h"
#include "commands/Epcmd.h"
#include "core/Alias.h"
#include "core/Options.h"
#include "core/Profile.h"
#include "dialogs/DlgSettings.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// Takes its argument by value, so the caller's string stays as it was. The cast to unsigned char
// is needed because toupper is undefined for a negative char, which a non-ASCII byte can be.
std::string UpperText(std::string s)
{
    for (char &c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// The tests reach the dialogs in two ways. GpcmdDispatch with a queued answer runs a dialog from
// its command, which fills its list and header variables. Apply skips the dialog and runs just the
// step behind it, on variables the test has set as the user would have left them. Results are then
// read from variables, messages, the posted command and the files under userSys.
class SettingsApplyTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        // The base must come first, because userSys is worked out from the session it sets up.
        DlgShowTest::SetUp();
        userSys = DlgShowUserSystemDir(sess);
    }
    // Runs the apply step as it runs after its dialog: the dialog's activity on top.
    void Apply(const char *dialog, void (*apply)(SessionRec *))
    {
        // The pushed activity is not taken off here. Some apply steps remove it themselves, as the
        // alias ones do; others leave it, as the conversion questions do, and a loop over those
        // has to drop it after each round.
        SessPushActivity(sess, "dialog", dialog);
        apply(sess);
    }
    // A list lives in numbered variables: the count under ".0" and the rows from 1 up.
    // Row("Vars.List", 1) reads "Vars.List.1".
    std::string Row(const std::string &list, int i) { return Get(list + "." + std::to_string(i)); }
    // Writes a selection in the form the apply steps read: the number of chosen rows, then the
    // row's full text. An empty row stands for "nothing selected" and gives a count of 0.
    void Select(const std::string &list, const std::string &row)
    {
        Put(list + ".Reply.0", row.empty() ? "0" : "1");
        Put(list + ".Reply.1", row);
    }
    // The posted command is read, not run. A test that wants the follow-up dialog has to dispatch
    // it itself.
    std::string Posted() { return SessGetPostedCmd(sess); }
    bool Logged(const std::string &line) { return DlgShowLogHas(line); }
    std::string userSys;
};

// ---- vars ----

TEST_F(SettingsApplyTest, VarsListsEveryVariableWithAValueAndEndsWith26BlankRows)
{
    // The check on row 1 below relies on AAVAR coming before the other listed variables, while
    // ABEMPTY has no value and must be left out.
    Put("AAVAR", "x");
    Put("ABEMPTY", "");
    VarStoreSetPersist(sess, "AAVAR", 1);
    Put("VARS2.NAME", "own"); // the dialogs' own variables are not listed
    // The answer has to be queued before the dispatch, since the dialog takes it while the
    // dispatch is still running.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG VARS");
    // The name column is as wide as the longest name in the table, so the expected row is computed
    // and not written out. If the longest name has 12 characters, the five of AAVAR are followed
    // by 7 blanks of padding and 4 more before YES.
    const size_t width = (size_t)SessGetVarTable(sess)->longestName;
    EXPECT_EQ(Row("Vars.List", 1), std::string("AAVAR") + std::string(width - 5, ' ') + "    YES    x");
    const int count = std::stoi(Get("Vars.List.0"));
    std::vector<std::string> rows;
    // Rows count from 1 but the vector from 0. With 40 rows, the 26 blank ones are rows 15 to 40,
    // which are indexes 14 to 39 in the loop below.
    for (int i = 1; i <= count; i++)
        rows.push_back(Row("Vars.List", i));
    for (int i = count - 26; i < count; i++)
        EXPECT_EQ(rows[(size_t)i], "        ");
    // rfind with start position 0 can match at the very beginning and nowhere else, so a result of
    // 0 means "starts with".
    for (const std::string &r : rows) {
        EXPECT_NE(r.rfind("ABEMPTY", 0), 0u);
        EXPECT_NE(r.rfind("VARS2.", 0), 0u);
    }
    // "      Name" is already 10 characters wide, so a width of 14 adds 4 blanks. The test for
    // width > 10 also keeps the unsigned subtraction from wrapping round to a huge count.
    EXPECT_EQ(Get("Vars.Header"), std::string("      Name") + std::string(width > 10 ? width - 10 : 0, ' ') +
                                      "  Persist        Value");
}

// The row shows a value without what the row cuts; Edit takes it from the store.
TEST_F(SettingsApplyTest, VarsEditPresetsValueAndPersistFromTheStoreSoOkAloneChangesNothing)
{
    Put("ZLEAD", "   three leading blanks");
    VarStoreSetPersist(sess, "ZLEAD", 1);
    // The action is named by the button, with the popup reply emptied so that it names no other
    // one.
    Put("Vars.BtnPushed", "Edit");
    Put("Vars.Popup.Reply", "");
    // This row has lost the three leading blanks of the value. Were the edit field filled from it,
    // pressing OK would write the shortened value back.
    Select("Vars.List", "ZLEAD    YES  three leading blanks");
    Apply("VARS", DlgVarsApply);
    EXPECT_EQ(Get("Vars2.Name"), "ZLEAD");
    EXPECT_EQ(Get("Vars2.Value"), "   three leading blanks");
    EXPECT_EQ(Get("Vars2.Persist"), "TRUE");
    EXPECT_EQ(Get("Vars2.Title"), "Edit Variable");
    EXPECT_EQ(Posted(), "DIALOG VARS2");
    // OK is given without touching a field, so what is stored afterwards is exactly what Edit
    // preset.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG VARS2");
    EXPECT_EQ(Get("ZLEAD"), "   three leading blanks");
    EXPECT_EQ(Posted(), "DIALOG VARS"); // the list below shows again
}

// Goes through the other buttons of the variables dialog in turn. Delete without a selection gives
// a message, and with one it empties the variable and posts the list again. Find moves the top of
// the list, and New prepares the fields of the second dialog, whose own apply step is then run
// with an empty and with a good name.
TEST_F(SettingsApplyTest, VarsDeleteFindAndNew)
{
    Put("ZPAX", "1");
    Put("Vars.BtnPushed", "Delete");
    Select("Vars.List", "");
    Apply("VARS", DlgVarsApply);
    EXPECT_TRUE(Shown("DLGVARS5"));
    Select("Vars.List", "ZPAX  NO   1");
    Apply("VARS", DlgVarsApply);
    EXPECT_EQ(Get("ZPAX"), "");
    EXPECT_EQ(Posted(), "DIALOG VARS");

    // The rows are set by hand so that the position Find arrives at is known.
    Put("Vars.List.0", "3");
    Put("Vars.List.1", "ABC  NO  1");
    Put("Vars.List.2", "ZPATH.X  NO  2");
    Put("Vars.List.3", "ZPATH.Y  NO  3");
    Put("VarFind.Find", "zpa");
    Put("Vars.BtnPushed", "Find");
    // Find asks for its text in a dialog of its own, which needs an answer while the apply step
    // runs.
    PlatTestAnswerPush("OK");
    Apply("VARS", DlgVarsApply);
    // The lower-case "zpa" matches row 2, the first of the two ZPATH rows. Top counts from 0, so
    // row 2 is "1".
    EXPECT_EQ(Get("Vars.List.Top"), "1");
    Put("VarFind.Find", "nosuch");
    PlatTestAnswerPush("OK");
    Apply("VARS", DlgVarsApply);
    EXPECT_EQ(MsgText("DLGVARS25"), "Variable 'NOSUCH' not found.");

    Put("Vars.BtnPushed", "New");
    Apply("VARS", DlgVarsApply);
    EXPECT_EQ(Get("Vars2.Title"), "New Variable");
    EXPECT_EQ(Get("Vars2.Persist"), "FALSE");
    // An empty name is refused, and the command posted afterwards leads back to the list, not to
    // the edit dialog.
    Put("Vars2.Name", "");
    Apply("VARS2", DlgVars2Apply);
    EXPECT_EQ(MsgText("DLGVARS40"), "VAR name must be specified.");
    EXPECT_EQ(Posted(), "DIALOG VARS");
    Put("Vars2.Name", "NEWONE");
    Put("Vars2.Value", "v");
    Put("Vars2.Persist", "TRUE");
    Apply("VARS2", DlgVars2Apply);
    EXPECT_EQ(Get("NEWONE"), "v");
    // Persist is text in the dialog but a number in the store: "TRUE" becomes 1.
    EXPECT_EQ(VarStoreFind(sess, "NEWONE")->persist, 1);
}

// ---- messages ----

TEST_F(SettingsApplyTest, ANewMessageSettingIsStoredInCapitalsAndSuppressSilencesItsNextMessage)
{
    Put("Messages.BtnPushed", "New");
    Put("Messages.Popup.Reply", "");
    PlatTestAnswerPush("CANCEL"); // the MessageEdit the New button runs
    Apply("MESSAGES", DlgMessagesApply);
    EXPECT_TRUE(Logged("MESSAGEEDIT\tdialog\tCANCEL"));
    // The ID is given in small letters and must come out as FIND35 in the list and in the file.
    // The action keeps its mixed case, as the row "FIND35   Suppress" below shows.
    Put("MessageEdit.MsgID", "find35");
    Put("MessageEdit.MsgAction", "Suppress");
    Apply("MESSAGEEDIT", DlgMessageEditApply);
    // A new setting goes to the end of the list, so the tail is the one just added. The cast below
    // holds as long as the list node stands at the start of MsgSettingRec.
    SListNode *last = SessGetMsgSettings(sess)->tail;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(reinterpret_cast<MsgSettingRec *>(last)->MsgID, "FIND35");
    EXPECT_NE(ReadFile(userSys + "/OptionsMessages.txt").find("FIND35"), std::string::npos);
    // The setting works at once in the running session: the message is raised under the stored ID,
    // and the log records it as suppressed.
    SessMsg(sess, "FIND35", "not to be seen");
    EXPECT_TRUE(Logged("FIND35\tsuppressed"));

    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG MESSAGES");
    EXPECT_EQ(Get("Messages.FieldHeader"), " ID       Action");
    // The action starts after the six letters of FIND35 and three blanks, at offset 9. The header
    // has a leading blank and so stands one column further right, at offset 10.
    EXPECT_EQ(Row("Messages.List", 1), "FIND35   Suppress");
}

// With a ten-character ID in the list, the column grows to 13, ten plus three blanks, so A1 is
// followed by 11 blanks. The header changes from "ID" to "MsgID" and again stands one column to
// the right of the rows. The rest goes through the buttons on these two settings.
TEST_F(SettingsApplyTest, MessagesEditMoveDeleteAndTheWideHeader)
{
    for (const char *id : {"A1", "LONGERID99"}) {
        Put("MessageEdit.MsgID", id);
        Put("MessageEdit.MsgAction", "ShowPopupMsg");
        Apply("MESSAGEEDIT", DlgMessageEditApply);
    }
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG MESSAGES");
    EXPECT_EQ(Get("Messages.FieldHeader"), " MsgID        Action");
    EXPECT_EQ(Row("Messages.List", 1), "A1           ShowPopupMsg");

    Put("Messages.BtnPushed", "Delete");
    // Without a selection Delete must leave the list alone, hence the count of 2 after the
    // message.
    Select("Messages.List", "");
    Apply("MESSAGES", DlgMessagesApply);
    EXPECT_EQ(MsgText("DLGMESSAGES5"), "Select entry in list then apply verb.");
    EXPECT_EQ(SListCount(SessGetMsgSettings(sess)), 2);

    Put("Messages.BtnPushed", "MoveToTop");
    // LONGERID99 was added second, so it is row 2 until the move makes it the first node.
    Select("Messages.List", Row("Messages.List", 2));
    Apply("MESSAGES", DlgMessagesApply);
    EXPECT_STREQ(reinterpret_cast<MsgSettingRec *>(SListFirst(SessGetMsgSettings(sess)))->MsgID, "LONGERID99");

    Put("Messages.BtnPushed", "Edit");
    // The selection is the row's text and not its number, so it still names A1 after the move has
    // changed the order.
    Select("Messages.List", "A1           ShowPopupMsg");
    // Edit runs the MessageEdit dialog inside the apply step, so its OK must be waiting. Once it
    // ends, the list dialog is posted again.
    PlatTestAnswerPush("OK");
    Apply("MESSAGES", DlgMessagesApply);
    EXPECT_EQ(Get("MessageEdit.MsgID"), "A1");
    EXPECT_EQ(Get("MessageEdit.MsgAction"), "ShowPopupMsg");
    EXPECT_EQ(Posted(), "DIALOG MESSAGES");

    Put("Messages.BtnPushed", "Delete");
    Select("Messages.List", "A1           ShowPopupMsg");
    Apply("MESSAGES", DlgMessagesApply);
    EXPECT_EQ(SListCount(SessGetMsgSettings(sess)), 1);
    EXPECT_EQ(ReadFile(userSys + "/OptionsMessages.txt").find("A1 "), std::string::npos);
}

// ---- paths, About, dialog test ----

TEST_F(SettingsApplyTest, PathsStoresTheValidListsAndShowsTheDialogAgainForTheBadOne)
{
    // Three fields go through one apply step and are judged separately. Dialogs has one good and
    // one missing folder, and the missing one is enough to reject the whole list, so the old value
    // set here stays. Macros and Templates are stored all the same.
    Put("ZPATH.DIALOGS", instDir + "/Dialogs");
    Put("Paths.Dialogs", dataDir + ";" + tmpDir + "/missing");
    // A trailing semicolon does not make the list invalid, and it is stored as typed.
    Put("Paths.Macros", dataDir + ";");
    Put("Paths.Templates", "");
    Apply("PATHS", DlgPathsApply);
    EXPECT_EQ(MsgText("DLGPATHS5"), "'" + tmpDir + "/missing' is not a valid path.");
    EXPECT_EQ(Get("ZPATH.DIALOGS"), instDir + "/Dialogs");
    EXPECT_EQ(Get("ZPATH.MACROS"), dataDir + ";");
    // An emptied list is still stored as a variable, and one that persists: the entry must exist
    // in the store for this line to read it.
    EXPECT_EQ(VarStoreFind(sess, "ZPATH.TEMPLATES")->persist, 1);
    EXPECT_EQ(Posted(), "DIALOG PATHS");
}

TEST_F(SettingsApplyTest, AboutNamesTheProductWithItsVersion)
{
    // The version in the About text is taken from this variable, so the expected text does not
    // depend on the build.
    Put("ZLYMVERSION", "6.0");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "HELP ABOUT");
    EXPECT_EQ(Get("About.Product"), "LYM/QM 6.0 Vellum Edition");
    EXPECT_EQ(Get("About.Home"), SessGetInstallDir(sess));
}

TEST_F(SettingsApplyTest, DialogTestOfAMissingDefinitionShowsDLG350AndTheTestDialogAgain)
{
    Put("DlgTest.Name", "NOSUCHDIALOG");
    // Taken before Apply pushes its activity. Exactly one more afterwards means that the missing
    // dialog left none of its own behind.
    const int32_t depth = SessGetActivityCount(sess);
    Apply("DLGTEST", DlgTestApply);
    EXPECT_TRUE(Shown("DLG350"));
    EXPECT_EQ(Posted(), "DIALOG DLGTEST");
    EXPECT_EQ(SessGetActivityCount(sess), depth + 1); // the test dialog's own activity
}

// ---- aliases ----

struct AliasCase {
    // The alias and the text it stands for, as typed, and the ID of the message expected for them.
    const char *alias, *actual, *id; // id null: added
};
// The order of the checks shows in the rows with two faults. "s-v" and "save" both have an empty
// command as well, yet they must report the bad name (10) and the name already taken (15), not the
// missing command (30). With a good alias, "save x" fails for its second word and "nosuch" for not
// being a command. The last row passes them all.
const AliasCase kAliasCases[] = {
    {"", "SAVE", "DLGALCMD35"},  {"s-v", "", "DLGALCMD10"},   {"save", "", "DLGALCMD15"},
    {"sv", "", "DLGALCMD30"},    {"sv", "save x", "DLGALCMD25"}, {"sv", "nosuch", "DLGALCMD20"},
    {"sv", "save", nullptr},
};

// Runs the table from top to bottom, so the one good row comes last and SV must be absent until
// then. The alias it adds is afterwards found in the list dialog and deleted there.
TEST_F(SettingsApplyTest, AEditCmdChecksInOrderAndAddsInCapitals)
{
    for (const AliasCase &c : kAliasCases) {
        // Messages of an earlier row must not count for this one. It is also why DLGALCMD20 reads
        // as empty after the loop, although the row before the last one showed it.
        ClearMessages();
        Put("AEditCmd.Alias", c.alias);
        Put("AEditCmd.Actual", c.actual);
        const int32_t depth = SessGetActivityCount(sess);
        Apply("AEDITCMD", DlgAEditCmdApply);
        // The step takes the activity of its dialog off again, whether it accepts the alias or
        // refuses it.
        EXPECT_EQ(SessGetActivityCount(sess), depth) << c.alias;
        if (c.id) {
            EXPECT_TRUE(Shown(c.id)) << c.alias << " " << c.actual;
            EXPECT_EQ(AliasFind(sess, SessGetAliasCmdList(sess), "SV"), nullptr);
        }
    }
    EXPECT_EQ(MsgText("DLGALCMD20"), "");
    AliasEntry *e = AliasFind(sess, SessGetAliasCmdList(sess), "SV");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->actual, "SAVE");
    // The dialog's own field is put in capitals too, not just the stored alias.
    EXPECT_EQ(Get("AEditCmd.Alias"), "SV");
    EXPECT_NE(ReadFile(userSys + "/OptionsAliasCmds.txt").find("SV"), std::string::npos);

    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "ALIASCMD");
    // The list can hold other aliases, so the rows are searched and no fixed position is expected.
    // SV is padded to 17 columns.
    bool listed = false;
    for (int i = 1; i <= std::stoi(Get("AliasCmd.List.0")); i++)
        listed |= Row("AliasCmd.List", i) == "SV               SAVE";
    EXPECT_TRUE(listed);

    Put("AliasCmd.BtnPushed", "Delete");
    Put("AliasCmd.Popup.Reply", "");
    // Nothing is selected at first: Delete has to ask for an entry and show the list again. The
    // same button then works once the row is given.
    Select("AliasCmd.List", "");
    Apply("ALIASCMD", DlgAliasCmdApply);
    EXPECT_EQ(MsgText("DLGALCMD5"), "Must select entry to delete.");
    EXPECT_EQ(Posted(), "DIALOG ALIASCMD");
    Select("AliasCmd.List", "SV               SAVE");
    Apply("ALIASCMD", DlgAliasCmdApply);
    EXPECT_EQ(AliasFind(sess, SessGetAliasCmdList(sess), "SV"), nullptr);
}

TEST_F(SettingsApplyTest, TheMessageOfAnAliasThatIsACommandNamesIt)
{
    // The command field is not set here. The alias is checked first, so "save" is refused whatever
    // it would stand for.
    Put("AEditCmd.Alias", "save");
    Apply("AEDITCMD", DlgAEditCmdApply);
    EXPECT_EQ(MsgText("DLGALCMD15"), "'SAVE' is already an LYM primary command or alias.\n\nIf alias, delete current "
                                     "entry then re-assign.\n\nIf LYM primary command, pick a different name.");
}

TEST_F(SettingsApplyTest, AProfileAliasIsAddedChangedAndDeleted)
{
    // The same alias goes through its three states: LOG is added as TXT, changed to CPP, then
    // removed by an empty text. An empty text is thus a deletion here, while for a command alias
    // it is an error.
    for (const char *actual : {"txt", "cpp", ""}) {
        Put("AEditPrf.Alias", "log");
        Put("AEditPrf.Actual", actual);
        Apply("AEDITPRF", DlgAEditPrfApply);
        AliasEntry *e = AliasFind(sess, SessGetAliasProfList(sess), "LOG");
        if (*actual) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(std::string(e->actual), UpperText(actual));
        } else {
            EXPECT_EQ(e, nullptr);
        }
    }
    // Deleting needs something to delete: an empty text for an alias that does not exist gives a
    // message.
    Put("AEditPrf.Alias", "new");
    Put("AEditPrf.Actual", "");
    Apply("AEDITPRF", DlgAEditPrfApply);
    EXPECT_TRUE(Shown("DLGALPRF10"));
}

// "sv" typed into AEditCmd with real keys, then typed in a task, saves the file.
TEST_F(SettingsApplyTest, AnAliasTypedIntoTheDialogSavesTheFileWhenTypedInATask)
{
    Profile("T", kDlgProfV80);
    ASSERT_NE(Open("f.txt", "abc\n"), nullptr);
    // Set by the timer's function below. It tells a dialog that never appeared from one that took
    // the keys wrongly.
    bool typed = false;
    QTimer typist;
    typist.setSingleShot(true);
    // The dispatch further down does not return while the dialog is open, so the typing has to
    // come from a timer. Its delay of 0 lets it fire as soon as events are processed, which
    // happens inside the dialog.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        DlgDef *def = ShownDef();
        if (!def || !def->window)
            return;
        typed = true;
        // No focus is set before these two keys, so they go to the field that has it when the
        // dialog opens, the alias.
        for (uint32_t vk : {(uint32_t)'S', (uint32_t)'V'})
            PlatTestQueueKey(nullptr, vk);
        // The queued keys must be handled before the focus moves. Otherwise S and V would arrive
        // in the second field together with SAVE.
        PlatProcessEvents();
        // The field is found by the variable it is bound to, so the test does not depend on the
        // order of the dialog's objects.
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
            if (std::string(o->var[DLGVAR_VAR]) == "AEDITCMD.Actual")
                PlatSetFocus(o->window); // as a click into the field does
        // Return at the end closes the dialog as a user would, which lets the dispatch go on to
        // the apply step.
        for (uint32_t vk : {(uint32_t)'S', (uint32_t)'A', (uint32_t)'V', (uint32_t)'E', (uint32_t)VK_RETURN})
            PlatTestQueueKey(nullptr, vk);
    });
    typist.start(0);
    // If the keys fail to close the dialog, it is ended after five seconds, so the test fails at
    // the checks below instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (ShownDef() && ShownDef()->window)
            PlatEndDialog(ShownDef()->window, 0);
    });
    guard.start(5000);
    GpcmdDispatch(sess, "DIALOG AEDITCMD");
    ASSERT_TRUE(typed);
    AliasEntry *e = AliasFind(sess, SessGetAliasCmdList(sess), "SV");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->actual, "SAVE");
    // The text is changed first so that a save can be seen: the file holds "abc" until the alias
    // runs, and "xyz" afterwards.
    EpcmdDispatch(sess, "CHANGE abc xyz ALL");
    EpcmdDispatch(sess, "sv");
    EXPECT_EQ(ReadFile(Data("f.txt")), "xyz\n");
}

// ---- filters ----

class FiltersTest : public SettingsApplyTest {
protected:
    // Writes all 16 slots, emptying those without a text, so no filter set earlier can take part.
    // Slots count from 1 and the vector from 0: a single text goes into ZFILTERS.1, and slots 2 to
    // 16 become empty.
    void Slots(const std::vector<std::string> &texts)
    {
        for (int i = 1; i <= 16; i++)
            Put("ZFILTERS." + std::to_string(i), i <= (int)texts.size() ? texts[(size_t)i - 1] : "");
    }
    void Choose(const char *button)
    {
        Put("Filters.BtnPushed", button);
        Put("Filters.Popup.Reply", "");
    }
    // Runs the dialog and cancels it, which fills the rows, the header and ZFILTERS.HIGH.INDEX
    // from the slots. It has to be called again after the slots change. In this class the name
    // hides the Open that takes a file name and a text.
    void Open()
    {
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "DIALOG FILTERS");
    }
};

// The longest description, "C and C++ source", has 16 characters, and three blanks follow it, so
// the types start at column 19. "All files" gets 10 blanks to reach the same column, and the
// header is padded likewise.
TEST_F(FiltersTest, RowsPadTheDescriptionsAndEditFindsThePaddedRow)
{
    Slots({"All files *.*", "C and C++ source *.c;*.cpp"});
    Open();
    EXPECT_EQ(Get("Filters.List.0"), "16");
    EXPECT_EQ(Row("Filters.List", 1), "All files          *.*");
    EXPECT_EQ(Row("Filters.List", 2), "C and C++ source   *.c;*.cpp");
    EXPECT_EQ(Row("Filters.List", 3), "");
    EXPECT_EQ(Get("Filters.Header"), "File Content       File Type(s)");
    // The highest used slot is counted from 0, so two filters give "1".
    EXPECT_EQ(Get("ZFILTERS.HIGH.INDEX"), "1");
    Choose("Edit");
    // The padded row is no longer the text of slot 1, yet Edit must find that slot, hand over its
    // number counted from 0 and present the filter without the padding.
    Select("Filters.List", Row("Filters.List", 1));
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(Get("Filters.Zindex"), "0");
    EXPECT_EQ(Get("Filters2.Filter"), "All files *.*");
    EXPECT_EQ(Posted(), "DIALOG FILTERS2");
    // The type is the last word and may be a bare star. The words before it are the description.
    Put("Filters2.Filter", "Every file *");
    Apply("FILTERS2", DlgFilters2Apply);
    EXPECT_EQ(Get("ZFILTERS.1"), "Every file *");
    EXPECT_EQ(ReadFile(userSys + "/OptionsFilters.txt").find("Every file *"), 0u);
}

// With no slot used, New fills slot 1: the open dialog's type search stops
// at the first empty slot.
TEST_F(FiltersTest, NewWithAllSlotsEmptyFillsSlotOne)
{
    // This is the edge where "one after the highest slot" has no highest slot to start from. It
    // must give index 0, not 1.
    Slots({});
    Open();
    Choose("New");
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(Get("Filters.Zindex"), "0");
    Put("Filters2.Filter", "Text *.txt");
    Apply("FILTERS2", DlgFilters2Apply);
    EXPECT_EQ(Get("ZFILTERS.1"), "Text *.txt");
    EXPECT_EQ(Get("ZFILTERS.2"), "");
}

// With slot 1 in use New picks index 1, which is ZFILTERS.2. With slot 16 in use there is no next
// one, so a message comes and the list is posted again.
TEST_F(FiltersTest, NewGoesAfterTheHighestSlotAndIsRefusedWhenSlot16IsUsed)
{
    Slots({"A *.a"});
    Open();
    Choose("New");
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(Get("Filters.Zindex"), "1");
    std::vector<std::string> full(16, "X *.x");
    Slots(full);
    // Opened again so that the list and the highest index describe the 16 full slots and not the
    // single one from before.
    Open();
    Choose("New");
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(MsgText("DLGFILTERS15"), "Maximum number of filters allowed is 16.");
    EXPECT_EQ(Posted(), "DIALOG FILTERS");
}

TEST_F(FiltersTest, AFilterNeedsATypeWithAStarAndIsShownAgainWithTheUsersText)
{
    Put("Filters.Zindex", "0");
    Put("Filters2.Filter", "Oneword");
    // A refused filter makes the apply step show its dialog again, and this is the answer that
    // dialog takes. The text the user typed must survive that.
    PlatTestAnswerPush("CANCEL");
    Apply("FILTERS2", DlgFilters2Apply);
    EXPECT_EQ(MsgText("DLGFILTERS25"), "Filter requires file type (e.g. 'All files *.*')");
    EXPECT_EQ(Get("Filters2.Filter"), "Oneword");
    // This has a second word to serve as the type, but no star in it, so it passes the first check
    // and fails the next.
    Put("Filters2.Filter", "Two words");
    PlatTestAnswerPush("CANCEL");
    Apply("FILTERS2", DlgFilters2Apply);
    EXPECT_TRUE(Shown("DLGFILTERS20"));
    EXPECT_EQ(Get("ZFILTERS.1"), "");
}

// Deletion closes the gap: D moves from slot 4 to 3, E from 5 to 4, and slot 5 becomes empty. The
// file gets one line for each of the four used slots and none for the empty ones.
TEST_F(FiltersTest, DeletingSlot3Of5MovesTheLaterSlotsUp)
{
    Slots({"A *.a", "B *.b", "C *.c", "D *.d", "E *.e"});
    Open();
    Choose("Delete");
    Select("Filters.List", Row("Filters.List", 3));
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(Get("ZFILTERS.3"), "D *.d");
    EXPECT_EQ(Get("ZFILTERS.4"), "E *.e");
    EXPECT_EQ(Get("ZFILTERS.5"), "");
    EXPECT_EQ(ReadFile(userSys + "/OptionsFilters.txt"), "A *.a\nB *.b\nD *.d\nE *.e\n");
    Choose("Edit");
    Select("Filters.List", "");
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(MsgText("DLGFILTERS10"), "Must select at least one entry.");
    // A row that matches no slot is told apart from no row at all and has its own message.
    Select("Filters.List", "Z  *.z");
    Apply("FILTERS", DlgFiltersApply);
    EXPECT_EQ(MsgText("DLGFILTERS5"), "Selected entry is not a ZFILTERS* var");
}

// Stands in for the open call in the table of write calls. It fails as a real one does, with errno
// set and -1 returned. Unlike a folder made read-only, this also fails when the tests run as root.
int OpenDenied(const char *, int, unsigned int)
{
    errno = EACCES;
    return -1;
}

// A write that fails leaves the old options file whole; the slots keep their new values.
TEST_F(FiltersTest, AFailedWriteLeavesTheOldFileWhole)
{
    Slots({"A *.a", "B *.b"});
    Open();
    Choose("Delete");
    Select("Filters.List", Row("Filters.List", 2));
    Apply("FILTERS", DlgFiltersApply);
    const std::string before = ReadFile(userSys + "/OptionsFilters.txt");
    EXPECT_EQ(before, "A *.a\n");
    // Put in place after the first deletion, so the file to be compared was written in the normal
    // way.
    OS_write_calls()->openFn = OpenDenied;
    Choose("Delete");
    // Two blanks stand between the words here and one in the slot "A *.a", yet the row still finds
    // slot 1.
    Select("Filters.List", "A  *.a");
    Apply("FILTERS", DlgFiltersApply);
    // The table outlives this test, so the real calls must be back before anything else writes a
    // file.
    OS_write_calls_reset();
    EXPECT_TRUE(Shown("OPTIONS35"));
    EXPECT_EQ(Get("ZFILTERS.1"), "");
    EXPECT_EQ(ReadFile(userSys + "/OptionsFilters.txt"), before);
}

// ---- file-list options ----

TEST_F(SettingsApplyTest, MaxEntriesMustLieBetween1000And200000)
{
    // Both limits are allowed values: 1000 and 200000 pass, while 999 and 200001, one step
    // outside, do not. "abc" is refused with the same message as a number out of range.
    const struct {
        const char *value;
        bool accepted;
    } cases[] = {{"999", false}, {"200001", false}, {"abc", false}, {"1000", true}, {"200000", true}};
    for (const auto &c : cases) {
        ClearMessages();
        // Put back in each round, so a refused value shows as an unchanged 5000 and not as what an
        // earlier round left.
        Put("ZFLIST.MAXENTRIES", "5000");
        Put("FlistOptionsLYM.MaxEntries", c.value);
        Put("FlistOptionsLYM.DateFormat", "ISO");
        Apply("FLISTOPTIONSLYM", DlgFlistOptionsApply);
        EXPECT_EQ(Shown("DLGFLISTOPTIONS15"), !c.accepted) << c.value;
        EXPECT_EQ(Get("ZFLIST.MAXENTRIES"), c.accepted ? c.value : "5000") << c.value;
        if (!c.accepted) {
            EXPECT_EQ(MsgText("DLGFLISTOPTIONS15"), "MaxEntries must be between 1000 and 200000.");
            EXPECT_EQ(Posted(), "DIALOG FLISTOPTIONSLYM");
        }
    }
    EXPECT_EQ(Get("ZFLIST.FORMAT.DATE"), "ISO");
}

// ---- attributes ----

class AttributesTest : public SettingsApplyTest {
protected:
    // Builds the file list the dialog works on: a pseudo row, three shown files, one dismissed
    // file and another pseudo row. The pseudo rows get neither folder nor name, so a walk that
    // treated them as files would have nothing to build a path from.
    void SetUp() override
    {
        SettingsApplyTest::SetUp();
        folder = dataDir + "/";
        AddPseudo();
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            Add(name, 0);
        Add("dismissed.txt", 1);
        AddPseudo();
        ctx.list = &list;
        // The context points at members of this fixture, so it must have its list before it is
        // pushed and must be popped again before the fixture goes away.
        SessPushFlist(sess, &ctx);
    }
    void TearDown() override
    {
        SessPopFlist(sess);
        SettingsApplyTest::TearDown();
    }
    DirEntry *Add(const std::string &name, int hidden)
    {
        // The file is really created, because the apply step changes the mode of files on disk.
        WriteFile(folder + name, "x");
        entries.push_back(std::make_unique<DirEntry>());
        DirEntry *e = entries.back().get();
        names.push_back(name);
        // The entry keeps bare pointers into strings the fixture owns. That is why folder must not
        // change once entries exist, and why the name is stored before its address is taken.
        e->directory = folder.data();
        e->name = names.back().data();
        // Means dismissed from the list, which has nothing to do with the Hidden attribute of the
        // dialog.
        e->hidden = hidden;
        ListAppend(&list.files, AsListNode(e));
        return e;
    }
    void AddPseudo()
    {
        entries.push_back(std::make_unique<DirEntry>());
        entries.back()->pseudoRow = 1;
        ListAppend(&list.files, AsListNode(entries.back().get()));
    }
    // Looks at the owner's write bit itself. Asking access() would report write permission for
    // root even on a read-only file.
    bool Writable(const std::string &name)
    {
        struct stat st {};
        stat((folder + name).c_str(), &st);
        return (st.st_mode & S_IWUSR) != 0;
    }
    // The arguments follow the order archive, read-only, system, hidden, so Check(false, true,
    // false, false) is read-only alone.
    void Check(bool archive, bool readOnly, bool system, bool hidden)
    {
        Put("Attributes.Attr.Archive", archive ? "TRUE" : "FALSE");
        Put("Attributes.Attr.ReadOnly", readOnly ? "TRUE" : "FALSE");
        Put("Attributes.Attr.System", system ? "TRUE" : "FALSE");
        Put("Attributes.Attr.Hidden", hidden ? "TRUE" : "FALSE");
    }
    std::string folder;
    // The list links the entries by address. Holding them by unique_ptr keeps those addresses when
    // the vector grows.
    std::vector<std::unique_ptr<DirEntry>> entries;
    // A deque does not move its elements when one is added at the end. In a vector, short strings
    // would move together with their characters, and the names in earlier entries would dangle.
    std::deque<std::string> names; // stable addresses for the entries
    DirListHeader list{};
    FlistContext ctx{};
};

// Read-only must reach the three shown files and pass over the dismissed one.
TEST_F(AttributesTest, ReadOnlySetsEveryShownFileAndLeavesHiddenEntriesAlone)
{
    Check(false, true, false, false);
    Apply("ATTRIBUTES", DlgAttributesApply);
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_FALSE(Writable(name)) << name;
    EXPECT_TRUE(Writable("dismissed.txt"));
    // The choice is remembered for the open dialog as well: a checked attribute becomes MustBeOn
    // and an unchecked one Ignore.
    EXPECT_EQ(Get("ZOPEN.ATTR.READONLY"), "MustBeOn");
    EXPECT_EQ(Get("ZOPEN.ATTR.ARCHIVE"), "Ignore");
    EXPECT_EQ(ctx.refreshWanted, 1);
    // With nothing checked the step is refused. It does not count as a wish to clear the
    // attributes, so a.txt stays read-only.
    Check(false, false, false, false);
    Apply("ATTRIBUTES", DlgAttributesApply);
    EXPECT_EQ(MsgText("DLGATTRIBUTES15"), "ATTRIBUTES command, must check at least one attribute.");
    EXPECT_FALSE(Writable("a.txt"));
}

// Read-only is checked too and could have been applied. The count of one message and the still
// writable a.txt show that the refusal comes before the files are walked, not once for each of
// them.
TEST_F(AttributesTest, ArchiveOrSystemIsRefusedOnceBeforeAnyFileChanges)
{
    Check(true, true, false, false);
    Apply("ATTRIBUTES", DlgAttributesApply);
    EXPECT_EQ(Count("DLGATTRIBUTES20"), 1);
    EXPECT_EQ(MsgText("DLGATTRIBUTES20"), "Archive and System attributes do not exist on this system.");
    EXPECT_TRUE(Writable("a.txt"));
    EXPECT_EQ(Posted(), "DIALOG ATTRIBUTES");
}

TEST_F(AttributesTest, AFileWhoseNameDisagreesWithHiddenFailsAndTheWalkGoesOn)
{
    // A leading dot is what makes a file hidden on this platform. With Hidden unchecked the name
    // contradicts the request, so the file is reported with its full path while the others still
    // become read-only.
    Add(".dot", 0);
    Check(false, true, false, false);
    Apply("ATTRIBUTES", DlgAttributesApply);
    EXPECT_EQ(MsgText("DLGATTRIBUTES10"), "ATTRDLG01: Error setting file attributes for:\n\n" + folder + ".dot");
    EXPECT_FALSE(Writable("c.txt"));
    EXPECT_EQ(Posted(), "DIALOG ATTRIBUTES");
}

// ---- backup paths ----

TEST_F(SettingsApplyTest, BackupNewAddsAPairAtTheEndAndDeleteTakesItOut)
{
    // Both folders must exist, since the new pair is checked against the disk.
    fs::create_directories(dataDir + "/src");
    fs::create_directories(dataDir + "/bak");
    // The leading blanks must be gone from the stored path, as the check on ZBACKUP.NEW.FROM
    // shows.
    Put("BackupNew.From", "  " + dataDir + "/src");
    Put("BackupNew.To", dataDir + "/bak");
    // Two dialogs run within the one dispatch and take the answers in order: New closes the list,
    // then OK closes the dialog for the new pair.
    PlatTestAnswerPush("New");
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG BACKUP");
    EXPECT_EQ(Get("ZBACKUP.NEW.FROM"), dataDir + "/src");
    // A pair is one line in the file, with each path in double quotes and a blank between them.
    EXPECT_EQ(ReadFile(userSys + "/OptionsBackupPaths.txt"),
              "\"" + dataDir + "/src\" \"" + dataDir + "/bak\"\n");
    EXPECT_EQ(Posted(), "DIALOG BACKUP");

    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG BACKUP");
    // One pair takes two rows in the list, so the row count is twice the number of pairs.
    EXPECT_EQ(Get("Backup.List.0"), "2");
    EXPECT_EQ(Row("Backup.List", 1), "From: " + dataDir + "/src");
    EXPECT_EQ(Row("Backup.List", 2), "To:   " + dataDir + "/bak");

    // OK without a change must leave the file with the same text.
    Put("Backup.BtnPushed", "OK");
    Put("Backup.Popup.Reply", "");
    Apply("BACKUP", DlgBackupApply);
    EXPECT_EQ(ReadFile(userSys + "/OptionsBackupPaths.txt"),
              "\"" + dataDir + "/src\" \"" + dataDir + "/bak\"\n");

    Put("Backup.BtnPushed", "Delete");
    // Row 2 is the "To:" half of the pair. Delete accepts the "From:" row alone, and that then
    // removes both halves.
    Select("Backup.List", Row("Backup.List", 2));
    Apply("BACKUP", DlgBackupApply);
    EXPECT_EQ(MsgText("DLGBACKUP5"), "Click on 'From:' portion of entry before applying 'Delete' operation.");
    Select("Backup.List", Row("Backup.List", 1));
    Apply("BACKUP", DlgBackupApply);
    // Deleting the last pair leaves an empty file behind.
    EXPECT_EQ(ReadFile(userSys + "/OptionsBackupPaths.txt"), "");
    EXPECT_EQ(Posted(), "DIALOG BACKUP");
}

TEST_F(SettingsApplyTest, BackupNewChecksItsFieldsAndRefusesAQuote)
{
    // A folder with a quote in its name really exists here, so its refusal further down comes from
    // the quote and not from a missing path. In the options file, quotes mark where a path begins
    // and ends.
    fs::create_directories(dataDir + "/q\"d");
    // Missing fields come first, then paths that do not exist. Each row has a single fault, and
    // "/" serves as a path that is there.
    const struct {
        const char *from, *to, *id;
    } cases[] = {
        {"", "x", "DLGBACKUPNEW20"}, {"x", "", "DLGBACKUPNEW15"}, {"/nonexistent", "/", "DLGBACKUPNEW10"},
        {"/", "/nonexistent", "DLGBACKUPNEW5"},
    };
    for (const auto &c : cases) {
        ClearMessages();
        Put("BackupNew.From", c.from);
        Put("BackupNew.To", c.to);
        Put("BackupNew.BtnPushed", "OK");
        PlatTestAnswerPush("CANCEL"); // the dialog shown again
        Apply("BACKUPNEW", DlgBackupNewApply);
        EXPECT_TRUE(Shown(c.id)) << c.id;
        // A refused pair must not be remembered as the last one entered.
        EXPECT_EQ(Get("ZBACKUP.NEW.FROM"), "");
        // The step leaves its activity in place, so it is dropped here to keep them from piling up
        // over the rounds.
        SessDropActivity(sess);
    }
    ClearMessages();
    Put("BackupNew.From", dataDir + "/q\"d");
    Put("BackupNew.To", "/");
    PlatTestAnswerPush("CANCEL");
    Apply("BACKUPNEW", DlgBackupNewApply);
    EXPECT_EQ(MsgText("DLGBACKUPNEW10"), "'" + dataDir + "/q\"d' is not a valid path");
}

// ---- saved windows ----

TEST_F(SettingsApplyTest, WinSavedHidesCurrentAndDoesNotOpenWithNothingElse)
{
    Put("ZPATH.WINSAVED", userSys);
    // The file name is "LYM", the window's name and ".pos". The one called "current" is not
    // offered, so a folder with nothing else counts as empty.
    WriteFile(userSys + "/LYMcurrent.pos", "0 0 1 1 0\n");
    const int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "DIALOG WINSAVED");
    EXPECT_EQ(MsgText("DLGWINSAVED05"), "No saved windows found.\n\nUse primary command  'WINDOWSAVE  name'  to save "
                                        "window position and size.");
    // The log would have a line for the dialog had it opened. The message replaces it, and the
    // activity count is back where it was.
    EXPECT_FALSE(Logged("WINSAVED\tdialog"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(SettingsApplyTest, WinSavedListsNamesInCapitalsAndDeletes)
{
    Put("ZPATH.WINSAVED", userSys);
    WriteFile(userSys + "/LYMcurrent.pos", "0 0 1 1 0\n");
    WriteFile(userSys + "/LYMwork.pos", "0 0 1 1 0\n");
    // Prefix and ending are recognised in either case, and the name is shown as HOME. WORK stands
    // before it, so the rows are not in alphabetical order.
    WriteFile(userSys + "/lymHome.POS", "0 0 1 1 0\n");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG WINSAVED");
    EXPECT_EQ(Get("WinSaved.List.0"), "2");
    EXPECT_EQ(Row("WinSaved.List", 1), "WORK");
    EXPECT_EQ(Row("WinSaved.List", 2), "HOME");

    Put("WinSaved.BtnPushed", "OK");
    Put("WinSaved.Popup.Reply", "");
    // A button other than DELETE needs a selection as well.
    Select("WinSaved.List", "");
    Apply("WINSAVED", DlgWinSavedApply);
    EXPECT_EQ(MsgText("DLGWINSAVED10"), "You must select a list entry before applying an operation.");
    EXPECT_EQ(Posted(), "DIALOG WINSAVED");

    Put("WinSaved.BtnPushed", "DELETE");
    Select("WinSaved.List", "WORK");
    Apply("WINSAVED", DlgWinSavedApply);
    EXPECT_FALSE(fs::exists(userSys + "/LYMwork.pos"));
    EXPECT_EQ(Posted(), "DIALOG WINSAVED");
    const int32_t depth = SessGetActivityCount(sess);
    // Says that the list has a single row left. Deleting it leaves nothing to show, so the step
    // also takes off the activity that Apply pushed, and the count is unchanged.
    Put("WinSaved.List.0", "1");
    Select("WinSaved.List", "HOME");
    Apply("WINSAVED", DlgWinSavedApply);
    // The row says HOME, but the file to remove is spelled "lymHome.POS", so the deletion must
    // find it regardless of case.
    EXPECT_FALSE(fs::exists(userSys + "/lymHome.POS"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// ---- record-format questions ----

TEST_F(SettingsApplyTest, ConversionQuestionsStoreTheirAnswersAndPostTheNextQuestion)
{
    // The questions form a chain that ends at convert3. From convv1, V-to-F needs a new length and
    // goes through convv2, while changing terminators goes straight to the end. From convf1 the
    // way leads to convf2, then to convf3 for a new length or to convf4 for F-to-V. A bad length
    // posts the same question again with a message, and such a row has no variable to check.
    const struct {
        const char *dialog;
        void (*apply)(SessionRec *);
        const char *field, *value, *var, *posted, *id;
    } cases[] = {
        {"CONVV1", DlgConvv1Apply, "Convv1.Vmode", "RECFM=V-to-RECFM=F", "ZCONVERT.VMODE", "DIALOG convv2", nullptr},
        {"CONVV1", DlgConvv1Apply, "Convv1.Vmode", "ChangeTerminators", "ZCONVERT.VMODE", "DIALOG convert3", nullptr},
        {"CONVV2", DlgConvv2Apply, "CONVV2.NEWLRECL", "0", nullptr, "DIALOG convv2", "DLGCNVRT07"},
        {"CONVV2", DlgConvv2Apply, "CONVV2.NEWLRECL", "40", "ZCONVERT.NEWLRECL", "DIALOG convert3", nullptr},
        {"CONVF1", DlgConvf1Apply, "CONVF1.LRECL", "x", nullptr, "DIALOG convf1", "DLGCNVRT08"},
        {"CONVF1", DlgConvf1Apply, "CONVF1.LRECL", "80", "ZCONVERT.LRECL", "DIALOG convf2", nullptr},
        {"CONVF2", DlgConvf2Apply, "Convf2.Fmode", "ChangeFixedRecordLength", "ZCONVERT.FMODE", "DIALOG convf3",
         nullptr},
        {"CONVF2", DlgConvf2Apply, "Convf2.Fmode", "RECFM=F-to-RECFM=V", "ZCONVERT.FMODE", "DIALOG convf4", nullptr},
        {"CONVF3", DlgConvf3Apply, "Convf3.NewLrecl", "", nullptr, "DIALOG convf3", "DLGCNVRT09"},
        {"CONVF3", DlgConvf3Apply, "Convf3.NewLrecl", "72", "ZCONVERT.NEWLRECL", "DIALOG convert3", nullptr},
        {"CONVF4", DlgConvf4Apply, "Convf4.DeleteTrailing", "FALSE", "ZCONVERT.DELETETRAILING", "DIALOG convert3",
         nullptr},
        {"CONVC1", DlgConvc1Apply, "Convc1.Cmode", "EBCDIC-to-ASCII", "ZCONVERT.CMODE", "DIALOG convert3", nullptr},
    };
    for (const auto &c : cases) {
        ClearMessages();
        // Both lengths are emptied so that a value stored by an earlier row, such as the 40 before
        // the 72, cannot make a later one pass.
        Put("ZCONVERT.LRECL", "");
        Put("ZCONVERT.NEWLRECL", "");
        Put(c.field, c.value);
        const int32_t depth = SessGetActivityCount(sess);
        Apply(c.dialog, c.apply);
        EXPECT_EQ(SessGetActivityCount(sess), depth + 1) << c.dialog; // the activity stays
        EXPECT_EQ(Posted(), c.posted) << c.dialog << " " << c.value;
        if (c.var) {
            EXPECT_EQ(Get(c.var), c.value) << c.dialog;
        }
        if (c.id) {
            EXPECT_TRUE(Shown(c.id)) << c.dialog;
        }
        // Puts the count back for the next round, since these steps leave their activity in place.
        SessDropActivity(sess);
    }
    // Without a mode there is nothing to convert, so the last step of the chain opens no dialog.
    Put("ZCONVERT.MODE", "");
    GpcmdDispatch(sess, "DIALOG convert3");
    EXPECT_FALSE(Logged("CONVERT"));
}

// ---- external command ----

TEST_F(SettingsApplyTest, XcmdRunsTheCommandBeforeTheDialogReturns)
{
    // The file is read right after Apply returns, so the test passes only if the command has
    // finished by then. The redirection needs a shell, and printf adds no line end, which is why
    // the text is exactly "ok".
    const std::string out = Data("out.txt");
    Put("Xcmd.Command", "printf ok > '" + out + "'");
    Put("Xcmd.Interpret", "TRUE");
    Put("Xcmd.Stop", "FALSE");
    Put("Xcmd.Batch", "FALSE");
    Apply("XCMD", DlgXcmdApply);
    EXPECT_EQ(ReadFile(out), "ok");

    // The switches from above stay set, and the empty command alone causes the refusal.
    Put("Xcmd.Command", "");
    Apply("XCMD", DlgXcmdApply);
    EXPECT_EQ(MsgText("DLGXCMD5"), "COMMAND must be specified.");
    EXPECT_EQ(Posted(), "DIALOG XCMD");
}

TEST_F(SettingsApplyTest, XcmdShowsThePreviousCommandWithItsSwitchesPreset)
{
    Put("Xcmd.Command", "echo hi");
    // Set to the opposite of its preset. The dialog keeps the previous command but puts its
    // switches back to TRUE, TRUE and FALSE.
    Put("Xcmd.Batch", "TRUE");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG XCMD");
    EXPECT_EQ(Get("Xcmd.Command"), "echo hi");
    EXPECT_EQ(Get("Xcmd.Interpret"), "TRUE");
    EXPECT_EQ(Get("Xcmd.Stop"), "TRUE");
    EXPECT_EQ(Get("Xcmd.Batch"), "FALSE");
}

// ---- registered applications and extensions ----

class RegAppTest : public SettingsApplyTest {
protected:
    // Writes both options files before a dialog reads them. Records are lines of key=value with a
    // blank line after each. In OpenWith, "true" is the name of a program and not a switch. THREE
    // has no extension at first, so that one can be moved to it later.
    void SetUp() override
    {
        SettingsApplyTest::SetUp();
        Put("ZPATH.FILEPROFILES", userSys + ";" + profDir);
        WriteFile(userSys + "/OptionsRegApp.txt",
                  "Name=ONE\nDescription=First\nOpenWith=true\nInterpret=FALSE\n\n"
                  "Name=TWO\nDescription=Second\nOpenWith=true\nInterpret=FALSE\n\n"
                  "Name=THREE\nDescription=Third\nOpenWith=true\nInterpret=FALSE\n\n");
        WriteFile(userSys + "/OptionsRegExt.txt", "Extension=C\nApplication=ONE\n\nExtension=H\nApplication=TWO\n\n");
    }
    // Loads the applications and fills the list variables, then cancels.
    void OpenApps()
    {
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "REGAPP");
    }
    void Choose(const char *dlg, const char *button)
    {
        Put(std::string(dlg) + ".BtnPushed", button);
        Put(std::string(dlg) + ".Popup.Reply", "");
    }
};

// The longest name, THREE, has 5 letters and 3 blanks follow it, so descriptions start at column 8
// and ONE gets 5 blanks.
TEST_F(RegAppTest, RowsAndHeaderStandOneColumnApart)
{
    OpenApps();
    EXPECT_EQ(Get("RegApp.List.0"), "3");
    EXPECT_EQ(Row("RegApp.List", 1), "ONE     First");
    EXPECT_EQ(Row("RegApp.List", 3), "THREE   Third");
    EXPECT_EQ(Get("RegApp.FieldHeader"), " Name     Description");
}

TEST_F(RegAppTest, MoveToTopMakesTheThirdApplicationTheFirst)
{
    OpenApps();
    Choose("RegApp", "MoveToTop");
    Select("RegApp.List", Row("RegApp.List", 3));
    SessPushActivity(sess, "dialog", "REGAPP");
    DlgRegAppApply(sess);
    // The new order must be in the file at once. Opening the dialog again below checks the list as
    // well.
    EXPECT_EQ(ReadFile(userSys + "/OptionsRegApp.txt").rfind("Name=THREE\n", 0), 0u);
    EXPECT_EQ(Posted(), "DIALOG REGAPP");
    OpenApps();
    EXPECT_EQ(Row("RegApp.List", 1), "THREE   Third");

    Choose("RegApp", "Edit");
    Select("RegApp.List", "");
    SessPushActivity(sess, "dialog", "REGAPP");
    DlgRegAppApply(sess);
    EXPECT_EQ(MsgText("DLGREGAPP10"), "Select entry in list then apply 'Edit'.");
    EXPECT_EQ(Posted(), "DIALOG REGAPP");
}

TEST_F(RegAppTest, NewWithALowerCaseNameIsListedInCapitals)
{
    OpenApps();
    Choose("RegApp", "New");
    SessPushActivity(sess, "dialog", "REGAPP");
    // New runs the edit dialog inside the apply step. It is cancelled here, and the fields set
    // below then stand for a user who filled it in and pressed OK.
    PlatTestAnswerPush("CANCEL");
    DlgRegAppApply(sess);
    EXPECT_EQ(Get("RegAppEdit.Interpret"), "FALSE");
    Put("RegAppEdit.Name", "viewer");
    Put("RegAppEdit.Description", "A viewer");
    Put("RegAppEdit.OpenWith", "true");
    Put("RegAppEdit.BtnPushed", "OK");
    Apply("REGAPPEDIT", DlgRegAppEditApply);
    OpenApps();
    EXPECT_EQ(Get("RegApp.List.0"), "4");
    // The new application goes to the end. Its six letters are now the longest name, which widens
    // the column from 8 to 9.
    EXPECT_EQ(Row("RegApp.List", 4), "VIEWER   A viewer");
}

TEST_F(RegAppTest, TheProgramButtonWithACancelledChooserEmptiesOpenWith)
{
    OpenApps();
    Choose("RegApp", "Edit");
    Select("RegApp.List", Row("RegApp.List", 1));
    SessPushActivity(sess, "dialog", "REGAPP");
    // Ends the edit dialog by its Program button. The chooser does not come yet: the step posts
    // the edit dialog again, and OpenWith still holds its old value.
    PlatTestAnswerPush("Program");
    DlgRegAppApply(sess);
    EXPECT_EQ(Get("RegAppEdit.OpenWith"), "true");
    EXPECT_EQ(Posted(), "DIALOG REGAPPEDIT");
    // The button is acted on in this second run. Cancelling empties OpenWith, while the name ONE
    // stays.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG REGAPPEDIT");
    EXPECT_EQ(Get("RegAppEdit.Name"), "ONE");
    EXPECT_EQ(Get("RegAppEdit.OpenWith"), "");
}

// Run without its list, the edit dialog keeps the applications already registered.
TEST_F(RegAppTest, RegAppEditAloneAppendsToTheFilesList)
{
    // No dialog has loaded the applications in this test. The step has to read the file before it
    // writes, or MORE would be the only one left.
    Put("RegAppEdit.Name", "more");
    Put("RegAppEdit.BtnPushed", "OK");
    Apply("REGAPPEDIT", DlgRegAppEditApply);
    const std::string file = ReadFile(userSys + "/OptionsRegApp.txt");
    EXPECT_EQ(file.rfind("Name=ONE\n", 0), 0u);
    EXPECT_NE(file.find("Name=MORE\n"), std::string::npos);
}

// Extensions are padded to at least three characters, and three blanks follow, so C gets 5 blanks
// and the application starts at column 6.
TEST_F(RegAppTest, ExtensionsPadToThreeAndEditStoresInCapitals)
{
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "REGEXT");
    EXPECT_EQ(Get("RegExt.FieldHeader"), " Ext    Application");
    EXPECT_EQ(Row("RegExt.List", 1), "C     ONE");
    Choose("RegExt", "Edit");
    Select("RegExt.List", Row("RegExt.List", 2));
    // Cancelling leaves the fields as Edit preset them. The extension H is kept, and the
    // application is then changed before the edit step is run by itself.
    PlatTestAnswerPush("CANCEL");
    SessPushActivity(sess, "dialog", "REGEXT");
    DlgRegExtApply(sess);
    EXPECT_EQ(Get("RegExtEdit.Extension"), "H");
    // Given in small letters, it must be stored as THREE, which is how the application is
    // registered.
    Put("RegExtEdit.Application", "three");
    Apply("REGEXTEDIT", DlgRegExtEditApply);
    EXPECT_NE(ReadFile(userSys + "/OptionsRegExt.txt").find("Extension=H\nApplication=THREE\n"), std::string::npos);
    Choose("RegExt", "Delete");
    Select("RegExt.List", "");
    SessPushActivity(sess, "dialog", "REGEXT");
    DlgRegExtApply(sess);
    EXPECT_EQ(MsgText("DLGREGEXT5"), "Select entry in list then apply 'Delete'.");
}

// ---- network drives ----

TEST_F(SettingsApplyTest, DriveMappingSaysDriveLettersDoNotExistAndOpensNothing)
{
    // The escapes make this \\server\share. It is set beforehand to show that the refused commands
    // leave an existing mapping alone.
    Put("ZMAPNETWORKDRIVE.E", "\\\\server\\share");
    // The command and both dialogs are refused in the same way, with no activity left behind and
    // no dialog in the log.
    for (const char *command : {"MAPNETWORKDRIVE", "DIALOG DRIVETOURL", "DIALOG DRIVETOURL2"}) {
        ClearMessages();
        const int32_t depth = SessGetActivityCount(sess);
        GpcmdDispatch(sess, command);
        EXPECT_EQ(MsgText("DLGDRIVETOURL15"), "Drive letters do not exist on this system. Mount the network share "
                                              "with the system's tools and use its path.");
        EXPECT_EQ(SessGetActivityCount(sess), depth);
    }
    EXPECT_FALSE(Logged("DRIVETOURL"));
    EXPECT_EQ(Get("ZMAPNETWORKDRIVE.E"), "\\\\server\\share");
}

} // namespace
