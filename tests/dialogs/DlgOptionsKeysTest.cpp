// Settings dialogs: the editor options sheet and the key-mapping dialogs, run
// through their DIALOG commands and applied with the values a user would leave.
#include <gtest/gtest.h>

#include <set>

#include "DlgShowFixture.h"
#include "core/OptionsSettings.h"
#include "core/Profile.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDisplay.h"
#include "dialogs/DlgEdOpt.h"
#include "dialogs/DlgKeys.h"
#include "dialogs/PropSheet.h"
#include "platform/PlatCommonDlg.h"

#include <cstring>

namespace fs = std::filesystem;

namespace {

// Fixture for the options and key dialogs. Most tests queue an answer with PlatTestAnswerPush and
// then dispatch a DIALOG command, since the dialog takes its answer while the command runs. Others
// fill the field variables and call the apply function directly, pushing a dialog activity first
// for it to pop. Results are read back from the variable store, the session getters, the option
// files and the list of shown messages.
class DlgOptionsKeysTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        // The base creates the session that the following lines use, so it has to run first.
        DlgShowTest::SetUp();
        OptionsReadEditor(sess); // the settings a first start has
        // Messages shown while the settings were read must not count, because tests compare the
        // complete list from Ids().
        ClearMessages();
    }
    void TearDown() override
    {
        // A failed ASSERT returns before a test's own PropSheetFree, so a sheet still attached to
        // the session is freed here, while the session exists.
        if (PropSheet *sheet = SessGetPropSheet(sess))
            PropSheetFree(sess, sheet);
        DlgShowTest::TearDown();
    }
    std::string UserFile(const char *name)
    {
        char dir[USER_DIR_BUF];
        SessUserDir(sess, dir, "System");
        return std::string(dir) + "/" + name;
    }
    std::string UserFileText(const char *name)
    {
        const std::string path = UserFile(name);
        return fs::exists(path) ? ReadFile(path) : "<none>";
    }
    // Ids in the order shown, so comparing the vector checks the number and order of messages as
    // well as their names.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // Pushes the activity a dialog run leaves on top, as DlgRun does.
    void Pushed(const char *name) { SessPushActivity(sess, "dialog", name); }
};

// ---- Editor options ----

TEST_F(DlgOptionsKeysTest, TheSheetHasTheThirtyFourPropertiesInOrderWithTheirValues)
{
    // Properties are numbered from 1 and this table from 0, so property n is names[n - 1]. A
    // property added to or moved in the sheet needs the same change here.
    const char *const names[] = {"NewEdits", "NoMatchOnFileProf", "PopupCommands", "ScrollModeVertical",
                                 "ScrollModeHorizontal", "CursorWidthInsert", "CursorWidthOvertype", "ArrowKeyMode",
                                 "ScrollSpeedExtendedSelect", "LineCmdFieldWidthEdit", "LineCmdFieldWidthBrowse",
                                 "DefaultColShiftAmount", "LinePosAfterFind", "LineLeading", "ColorCursorLine",
                                 "CopyCutOnlyVisible", "ShowLineNumbers", "ShowToolbar", "ShowHorizontalScrollBar",
                                 "ShowVerticalScrollBar", "ScrollHWhenCursorAtEdge", "ScrollVWhenEnterAtBottom",
                                 "LegacyDataShiftInChange", "LegacyPadBlanksInFind", "LocateLiteral",
                                 "PromptForSaveOnExit", "PromptOnCancel", "DblClickToMacro", "UndoEnable",
                                 "FindGlobal", "FindVerbose", "CheckFullStop", "EditWriteLock", "EditVirtualLoad"};
    // Set before the fill, so that the check of item 10 below proves the value comes from the
    // variable.
    Put("ZLCMDCOLS.EDIT", "6");
    PropSheet *sheet = PropSheetNew(sess, "Editor Options", "EDITOR");
    ASSERT_EQ(DlgEdOptGenFill(sess, sheet), 0) << (Messages().empty() ? "" : Messages()[0].text);
    for (int n = 1; n <= EDOPT_PROPERTIES; ++n) {
        char item[PROPSHEET_ITEM_BUF];
        PropSheetGetItem(sess, sheet, item, sizeof item, n);
        const std::string text = item;
        // Items have the form "Name=value". Cutting at the '=' compares the name alone, whatever
        // the value is.
        EXPECT_EQ(text.substr(0, text.find('=')), names[n - 1]) << n;
        EXPECT_STREQ(DlgEdOptProperty(n), names[n - 1]);
    }
    char item[PROPSHEET_ITEM_BUF];
    PropSheetGetItem(sess, sheet, item, sizeof item, 10);
    EXPECT_STREQ(item, "LineCmdFieldWidthEdit=6");
    // One past the last property: the buffer must come back empty, not with the text of item 10
    // left in it.
    PropSheetGetItem(sess, sheet, item, sizeof item, 35);
    EXPECT_STREQ(item, "");
    PropSheetFree(sess, sheet);
}

// One run of the sheet: variables set beforehand, properties the user edits, then the variables
// and message ids expected after the apply.
struct SheetCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> before; // variables
    std::vector<std::pair<const char *, const char *>> changes; // property, new value (in any order)
    std::vector<std::pair<const char *, const char *>> after;   // variables
    std::vector<const char *> ids;
};

// The first four rows cover how the write lock and virtual load depend on each other. Virtual load
// cannot stay on without the lock: asking for lock FALSE and virtual TRUE ends with both FALSE.
// Turning on the lock alone also turns on virtual load, but an explicit FALSE for virtual load in
// the same apply is kept. The remaining rows cover upper-casing, the note shown after a popup
// change, and values stored as typed.
const SheetCase kSheetCases[] = {
    {"LockOnVirtualOff",
     {{"ZEDITWRITELOCK", "FALSE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {{"EditVirtualLoad", "FALSE"}, {"EditWriteLock", "TRUE"}},
     {{"ZEDITWRITELOCK", "TRUE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {}},
    {"LockOffVirtualOn",
     {{"ZEDITWRITELOCK", "TRUE"}, {"ZEDITVIRTUALLOAD", "TRUE"}},
     {{"EditWriteLock", "FALSE"}, {"EditVirtualLoad", "TRUE"}},
     {{"ZEDITWRITELOCK", "FALSE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {}},
    {"VirtualWithoutLock",
     {{"ZEDITWRITELOCK", "FALSE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {{"EditVirtualLoad", "TRUE"}},
     {{"ZEDITWRITELOCK", "FALSE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {}},
    {"LockAloneTurnsVirtualOn",
     {{"ZEDITWRITELOCK", "FALSE"}, {"ZEDITVIRTUALLOAD", "FALSE"}},
     {{"EditWriteLock", "TRUE"}},
     {{"ZEDITWRITELOCK", "TRUE"}, {"ZEDITVIRTUALLOAD", "TRUE"}},
     {}},
    {"NoMatchUpperCased", {}, {{"NoMatchOnFileProf", "txt"}}, {{"ZNOMATCHONFILEPROF", "TXT"}}, {}},
    {"PopupNote", {}, {{"PopupCommands", "Save,End"}}, {{"ZEDIT.POPUP", "Save,End"}}, {"DLGEDITOR20"}},
    {"PlainStores", {{"ZSHIFT", "2"}}, {{"DefaultColShiftAmount", "5"}, {"FindGlobal", "TRUE"}},
     {{"ZSHIFT", "5"}, {"ZFIND.GLOBAL", "TRUE"}}, {}},
};

// Adds the table row as a test parameter while keeping the session set-up and helpers of the base
// fixture.
class DlgEdOptSheetTest : public DlgOptionsKeysTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(DlgEdOptSheetTest, ChangesGiveVariablesAndFile)
{
    const SheetCase &c = GetParam();
    // The variables must be in place before DlgEdOptGenFill, which builds the sheet from them.
    for (const auto &v : c.before)
        Put(v.first, v.second);
    PropSheet *sheet = PropSheetNew(sess, "Editor Options", "EDITOR");
    ASSERT_EQ(DlgEdOptGenFill(sess, sheet), 0);
    // Edits the sheet as a user would: each named property is looked up in the list, given its new
    // text and flagged. The position of a change in the row therefore has no effect on the order
    // of the properties in the sheet.
    for (const auto &change : c.changes)
        for (SListNode *n = SListFirst(&sheet->properties); n; n = n->next) {
            // The cast is valid only as long as the list node is the first member of Property.
            Property *p = reinterpret_cast<Property *>(n);
            if (std::string(p->name) == change.first) {
                snprintf(p->value, sizeof p->value, "%s", change.second);
                // The apply step works on changed properties, so new text without this flag would
                // not count as an edit.
                p->changed = 1;
            }
        }
    // Drops anything the fill reported, so that the ids compared below belong to the apply.
    ClearMessages();
    DlgEdOptGenApplyChanged(sess, sheet);
    PropSheetFree(sess, sheet);
    for (const auto &v : c.after)
        EXPECT_EQ(Get(v.first), v.second) << v.first;
    EXPECT_EQ(Ids(), std::vector<std::string>(c.ids.begin(), c.ids.end()));
    const std::string file = UserFileText("OptionsEditor.txt");
    // Both lines are expected even in rows that edit neither property, such as PopupNote, so the
    // file has to hold more than the edited options. The closing newline makes the match cover the
    // complete value.
    EXPECT_NE(file.find(std::string("EditWriteLock ") + Get("ZEDITWRITELOCK") + "\n"), std::string::npos) << file;
    EXPECT_NE(file.find(std::string("EditVirtualLoad ") + Get("ZEDITVIRTUALLOAD") + "\n"), std::string::npos)
        << file;
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Changes, DlgEdOptSheetTest, ::testing::ValuesIn(kSheetCases),
                         [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });

// Applies single "Name=value" items without a sheet. Accepted items return 0 and must also reach
// the copies the session keeps; malformed or unknown ones return -1 and change nothing.
TEST_F(DlgOptionsKeysTest, ApplyItemsSetTheSessionCopiesAndRefuseUnknownNames)
{
    EXPECT_EQ(DlgEdOptGenApply(sess, "ArrowKeyMode=Windows"), 0);
    // The session keeps a single letter for the mode: "Windows" becomes 'W'.
    EXPECT_EQ(SessGetArrowKeyMode(sess), 'W');
    EXPECT_EQ(DlgEdOptGenApply(sess, "UndoEnable=TRUE"), 0);
    EXPECT_TRUE(SessIsUndoOn(sess));
    // Only the exact text TRUE switches undo on. Lower-case "true" is accepted with 0 but leaves
    // undo off, which is why undo is turned on just before.
    EXPECT_EQ(DlgEdOptGenApply(sess, "UndoEnable=true"), 0);
    EXPECT_FALSE(SessIsUndoOn(sess));
    EXPECT_EQ(DlgEdOptGenApply(sess, "ShowLineNumbers=TRUE"), 0);
    EXPECT_TRUE(SessIsShowLineNum(sess));
    EXPECT_EQ(DlgEdOptGenApply(sess, "ColorCursorLine=TRUE"), 0);
    EXPECT_TRUE(SessIsCursorLineHighlight(sess));
    // Removed so that a file found at the end could only have been written by one of the refused
    // items.
    fs::remove(UserFile("OptionsEditor.txt"));
    Put("ZSHIFT", "2");
    // Three ways to be refused: a name that is not a property, a property name in the wrong case,
    // and a name without "=value".
    EXPECT_EQ(DlgEdOptGenApply(sess, "shift=4"), -1);
    EXPECT_EQ(DlgEdOptGenApply(sess, "defaultcolshiftamount=4"), -1);
    EXPECT_EQ(DlgEdOptGenApply(sess, "DefaultColShiftAmount"), -1);
    EXPECT_EQ(Get("ZSHIFT"), "2");
    EXPECT_FALSE(fs::exists(UserFile("OptionsEditor.txt")));
}

TEST_F(DlgOptionsKeysTest, AHandEditedValueTheSheetRefusesShowsItsMessageAndWritesNothing)
{
    // The sheet is stricter than the single-item apply: a lower-case "true" in the variable stops
    // it from opening and gives a message.
    Put("ZUNDO", "true");
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG EDOPTGEN");
    EXPECT_FALSE(Ids().empty());
    EXPECT_EQ(SessGetPropSheet(sess), nullptr);
    // The early exit must still clean up: no sheet stays attached and the activity stack is back
    // at its former depth.
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_FALSE(fs::exists(UserFile("OptionsEditor.txt")));
    // Drops answers that were not used, so that none can reply to a later dialog.
    PlatTestAnswersClear();
}

TEST_F(DlgOptionsKeysTest, EdOptGenOkAndCancelThroughTheCommand)
{
    // With nothing edited, OK has to behave like CANCEL: no file is written and the sheet and its
    // activity are gone.
    for (const char *answer : {"OK", "CANCEL"}) {
        const int32_t depth = SessGetActivityCount(sess);
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG EDOPTGEN");
        EXPECT_FALSE(Shown("DLG350")) << answer;
        EXPECT_EQ(SessGetPropSheet(sess), nullptr) << answer;
        EXPECT_EQ(SessGetActivityCount(sess), depth) << answer;
        EXPECT_FALSE(fs::exists(UserFile("OptionsEditor.txt"))) << answer; // nothing was changed
    }
}

// The options dialog does not open the sheet itself. Its General button posts DIALOG EDOPTGEN as a
// command to run afterwards.
TEST_F(DlgOptionsKeysTest, EdOptGeneralPostsTheSheetOtherButtonsDoNothing)
{
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG EDOPT");
    EXPECT_FALSE(Shown("DLG350")) << "EDOPT.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Emptied first, so that the posted command checked below is known to come from this run.
    SessSetPostedCmd(sess, "");
    PlatTestAnswerPush("OK"); // the default button: General
    GpcmdDispatch(sess, "DIALOG EDOPT");
    EXPECT_EQ(Get("EdOpt.BtnPushed"), "GENERAL");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG EDOPTGEN");
    SessPopActivity(sess);
    SessSetPostedCmd(sess, "");
    // Calls the apply directly with a button name it does not handle; the posted command must stay
    // empty.
    Put("EdOpt.BtnPushed", "Other");
    DlgEdOptApply(sess);
    EXPECT_STREQ(SessGetPostedCmd(sess), "");
}

// ---- Keys ----

TEST_F(DlgOptionsKeysTest, PfBanksStoreLabelsThenMapsAndRewriteTheFile)
{
    // A bank of twelve function keys. The offset turns the field number into the PF key number:
    // F02 in the Ctrl bank is 24 + 2, so ZPF26.
    struct Bank {
        const char *command, *prefix;
        int offset;
    };
    for (const Bank &b : {Bank{"DIALOG KEYSPFBASE", "KeysPFBase", 0}, Bank{"DIALOG KEYSPFSHIFT", "KeysPFShift", 12},
                          Bank{"DIALOG KEYSPFCTRL", "KeysPFCtrl", 24}, Bank{"DIALOG KEYSPFALT", "KeysPFAlt", 36}}) {
        SCOPED_TRACE(b.command);
        // All 48 keys get a value carrying their own number, so a wrong offset shows up as the
        // wrong number and not as an equal string.
        for (int n = 1; n <= 48; ++n) {
            char var[32];
            snprintf(var, sizeof var, "ZPF%02d.MAP", n);
            Put(var, "Map" + std::to_string(n));
            snprintf(var, sizeof var, "ZPF%02d.LABEL", n);
            Put(var, "Lbl" + std::to_string(n));
        }
        // The previous bank's OK wrote this file, so it must go before the check that Cancel
        // writes none.
        fs::remove(UserFile("OptionsPFKeys.txt"));
        // Cancel stores nothing.
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, b.command);
        EXPECT_FALSE(Shown("DLG350"));
        EXPECT_FALSE(fs::exists(UserFile("OptionsPFKeys.txt")));
        // The opener copies the stored keys into the fields before the answer is taken, so they
        // are filled even after Cancel. For the Alt bank, F01 shows Map37.
        EXPECT_EQ(Get(std::string(b.prefix) + ".F01"), "Map" + std::to_string(b.offset + 1));
        EXPECT_EQ(Get(std::string(b.prefix) + ".F02.Label"), "Lbl" + std::to_string(b.offset + 2));
        // What the user leaves in the fields when OK is pressed.
        Put(std::string(b.prefix) + ".F02", "");
        // These edits are made before the dialog opens, and opening presets the fields again. With
        // offset 12, ZPF14.MAP therefore stays Map14 although F02 was emptied here.
        Put(std::string(b.prefix) + ".F03.Label", "New");
        const int32_t depth = SessGetActivityCount(sess);
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, b.command);
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        char var[32];
        snprintf(var, sizeof var, "ZPF%02d.MAP", b.offset + 2);
        EXPECT_EQ(Get(var), "Map" + std::to_string(b.offset + 2)); // the opener preset it again
        const std::string file = UserFileText("OptionsPFKeys.txt");
        EXPECT_NE(file, "<none>");
        // PF key 42 would be F06 of the Alt bank (36 + 6). That bank has no such field, so its
        // stored values must survive.
        EXPECT_EQ(Get("ZPF42.MAP"), "Map42");
        EXPECT_EQ(Get("ZPF42.LABEL"), "Lbl42");
    }
}

// Calls the apply directly, so that edited field values reach it without the opener presetting
// them again.
TEST_F(DlgOptionsKeysTest, PfBankApplyStoresEveryFieldAndLeavesPf42)
{
    Put("ZPF42.MAP", "Keep");
    Put("ZPF42.LABEL", "K");
    // Each field holds its own name behind an "x", so a stored value tells which field it was
    // taken from. The lower-case dialog name also shows that the lookup ignores case.
    for (const std::string &f : DlgKeysFieldNames("keyspfalt"))
        Put(f, "x" + f);
    // The two F06 variables are not fields of this bank. They are filled to prove that the apply
    // does not copy them to PF key 42.
    Put("KeysPFAlt.F06", "Six");
    Put("KeysPFAlt.F06.Label", "6");
    // An emptied field is a real value: it must clear ZPF37.MAP, not leave the old mapping.
    Put("KeysPFAlt.F01", "");
    Pushed("KEYSPFALT");
    DlgKeysPfAltApply(sess);
    EXPECT_EQ(Get("ZPF42.MAP"), "Keep");
    EXPECT_EQ(Get("ZPF42.LABEL"), "K");
    EXPECT_EQ(Get("ZPF37.MAP"), "");
    // 36 + 12 gives key 48, and F07 in the next check gives key 43. The gap at F06 must not shift
    // the keys after it.
    EXPECT_EQ(Get("ZPF48.MAP"), "xKeysPFAlt.F12");
    EXPECT_EQ(Get("ZPF43.LABEL"), "xKeysPFAlt.F07.Label");
    const std::string file = UserFileText("OptionsPFKeys.txt");
    // Key 42 is still written to the file although the dialog cannot edit it; otherwise a save
    // from this bank would lose it.
    EXPECT_NE(file.find("Keep"), std::string::npos) << file;
    // Eleven keys with a label and a map each make 22 fields. The labels come first, so the first
    // name is a label and the last is a map.
    EXPECT_EQ(DlgKeysFieldNames("KEYSPFALT").size(), 22u);
    EXPECT_EQ(DlgKeysFieldNames("KEYSPFALT").front(), "KeysPFAlt.F01.Label");
    EXPECT_EQ(DlgKeysFieldNames("KEYSPFALT").back(), "KeysPFAlt.F12");
}

TEST_F(DlgOptionsKeysTest, CtrlAndAltKeysThroughTheirDialogs)
{
    Put("ZCTRL.A", "Top");
    // The Ctrl dialog must leave this key alone, both through the command and through the direct
    // apply below.
    Put("ZCTRL.H", "Untouched");
    Put("ZALT.SLASHBACK", "Cmd");
    for (const char *answer : {"CANCEL", "OK"}) {
        // Each dispatch opens one dialog, so one answer is queued before each.
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG KEYSCTRL");
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG KEYSALT");
        EXPECT_FALSE(Shown("DLG350")) << answer;
    }
    EXPECT_EQ(Get("KeysCtrl.CtrlA"), "Top");
    EXPECT_EQ(Get("KeysAlt.Alt.SlashBack"), "Cmd");
    EXPECT_NE(UserFileText("OptionsCtrlKeys.txt"), "<none>");
    EXPECT_NE(UserFileText("OptionsAltKeys.txt"), "<none>");
    // The apply is now called without the opener, so these edits are kept: one clears a key and
    // one sets a key.
    Put("KeysCtrl.CtrlA", "");
    Put("KeysAlt.Alt.Period", "Dot");
    Pushed("KEYSCTRL");
    DlgKeysCtrlApply(sess);
    Pushed("KEYSALT");
    DlgKeysAltApply(sess);
    EXPECT_EQ(Get("ZCTRL.A"), "");
    EXPECT_EQ(Get("ZCTRL.H"), "Untouched");
    EXPECT_EQ(Get("ZALT.PERIOD"), "Dot");
    // The field counts are fixed here; a key added to either dialog has to be counted here too.
    EXPECT_EQ(DlgKeysFieldNames("keysctrl").size(), 22u);
    EXPECT_EQ(DlgKeysFieldNames("keysalt").size(), 37u);
}

// Checks how the two Enter signals are accepted, refused or accepted with a notice. Each row calls
// the apply directly with field values the user could have chosen.
TEST_F(DlgOptionsKeysTest, EnterKeySignals)
{
    struct Case {
        const char *old3270, *style, *s3270, *cr;
        const char *after3270, *afterCr;
        std::vector<const char *> ids;
        const char *posted;
    };
    // Row one gives both signals the key Enter: DLGKEYS5 is shown, the stored keys stay as they
    // were and the dialog is posted again, yet the new style is kept. Row two changes the 3270 key
    // to RightCtrl, which is stored with the notice DLGKEYS10. Row three starts with RightCtrl
    // already stored, so no notice appears. Row four is a plain change.
    const Case cases[] = {
        {"Ctrl+Enter", "LYM", "Enter", "Enter", "Ctrl+Enter", "Enter", {"DLGKEYS5"}, "DIALOG KEYSENTER"},
        {"Ctrl+Enter", "LYM", "RightCtrl", "Enter", "RightCtrl", "Enter", {"DLGKEYS10"}, ""},
        {"RightCtrl", "Windows", "RightCtrl", "NumKeypadEnter", "RightCtrl", "NumKeypadEnter", {}, ""},
        {"Ctrl+Enter", "Windows", "NumKeypadEnter", "Enter", "NumKeypadEnter", "Enter", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.s3270) + "/" + c.cr);
        // Reset for each row, so that a style of LYM afterwards can only come from the apply.
        Put("ZENTER.STYLE", "Windows");
        Put("ZENTER.KEY.3270", c.old3270);
        Put("ZENTER.KEY.CR", "Enter");
        Put("KeysEnter.EnterMode", c.style);
        Put("KeysEnter.Signal3270Enter", c.s3270);
        Put("KeysEnter.SignalCarriageReturn", c.cr);
        ClearMessages();
        SessSetPostedCmd(sess, "");
        // Taken before the push: the apply has to remove exactly the activity that Pushed adds,
        // even when it refuses the keys.
        const int32_t depth = SessGetActivityCount(sess);
        Pushed("KEYSENTER");
        DlgKeysEnterApply(sess);
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        EXPECT_EQ(Get("ZENTER.STYLE"), c.style);
        EXPECT_STREQ(SessGetEnterStyle(sess), c.style);
        EXPECT_EQ(Get("ZENTER.KEY.3270"), c.after3270);
        EXPECT_EQ(Get("ZENTER.KEY.CR"), c.afterCr);
        EXPECT_EQ(Ids(), std::vector<std::string>(c.ids.begin(), c.ids.end()));
        EXPECT_STREQ(SessGetPostedCmd(sess), c.posted);
    }
    // The session keeps its own copy of the key, which must match what the last row stored.
    EXPECT_STREQ(SessGetEnter3270Key(sess), "NumKeypadEnter");
    // The notice depends on a change to RightCtrl, so the old key is set to something else before
    // its full text is checked.
    Put("ZENTER.KEY.3270", "Ctrl+Enter");
    Put("KeysEnter.Signal3270Enter", "RightCtrl");
    Put("KeysEnter.SignalCarriageReturn", "Enter");
    ClearMessages();
    Pushed("KEYSENTER");
    DlgKeysEnterApply(sess);
    EXPECT_EQ(MsgText("DLGKEYS10"), "The following dialogs do not respond to Right-CTRL key:\n\n Common Open Dialog\n"
                                    " Colors Dialog\n Message Box Dialog\n Trace Dialog\n Popup menus");
}

TEST_F(DlgOptionsKeysTest, EnterKeyOkAndCancelThroughTheCommand)
{
    // Known keys that do not clash, so OK on the untouched dialog can store them back without a
    // message.
    Put("ZENTER.STYLE", "Windows");
    Put("ZENTER.KEY.3270", "Ctrl+Enter");
    Put("ZENTER.KEY.CR", "Enter");
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG KEYSENTER");
    EXPECT_FALSE(Shown("DLG350")) << "KEYSENTER.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG KEYSENTER");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_EQ(Get("ZENTER.KEY.3270"), "Ctrl+Enter");
    // The field still holds what the opener preset from ZENTER.KEY.CR.
    EXPECT_EQ(Get("KeysEnter.SignalCarriageReturn"), "Enter");
}

// ---- Display colours, palette and display codes ----

TEST_F(DlgOptionsKeysTest, ColorsDisplaySplitsStoredPairs)
{
    struct Case {
        const char *value, *fg, *bg;
    };
    // The split is at the first comma, so "1,2,3" gives 1 and "2,3". The foreground is cut to
    // seven characters: "12345678" becomes "1234567". Without a comma the background is empty, and
    // an empty value has to clear both fields left by the row before.
    for (const Case &c : {Case{"7", "7", ""}, Case{"3,12", "3", "12"}, Case{"1,2,3", "1", "2,3"},
                          Case{"12345678,1", "1234567", "1"}, Case{"", "", ""}}) {
        DlgColorsDisplaySetPair(sess, "Edit", c.value);
        EXPECT_EQ(Get("ColorsDisplay.Edit.FG"), c.fg) << c.value;
        EXPECT_EQ(Get("ColorsDisplay.Edit.BG"), c.bg) << c.value;
    }
}

TEST_F(DlgOptionsKeysTest, ColorsDisplayStoresInOrderUpToTheFirstBadPairAndAlwaysWrites)
{
    // Loads the stored colours, so that there are values to compare with after the refused pair.
    OptionsReadDisplayColors(sess);
    for (int i = 0; i < DISPLAY_ELEMENTS; ++i)
        DlgColorsDisplaySetPair(sess, DlgColorsDisplayElement(i), "1,2");
    // Edit and Find come before the bad pair and must be stored as 4,2 and 1,9. Numbers stops the
    // run, so the valid 5 for Lcmds is never stored.
    Put("ColorsDisplay.Edit.FG", "4");
    Put("ColorsDisplay.Find.BG", "9");
    Put("ColorsDisplay.Numbers.FG", "16"); // refused: Lcmds and after keep their values
    Put("ColorsDisplay.Lcmds.FG", "5");
    const std::string lcmds = Get("ZCOLOR.EDIT.LCMDS");
    // Remembers the session's pair at index 5, which lies behind the refused one and must not
    // change.
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, 5, &fg, &bg);
    fs::remove(UserFile("OptionsDisplayColors.txt"));
    ClearMessages();
    Pushed("COLORSDISPLAY");
    // Read after the push, unlike in the Enter key test, so the apply has to leave the stack one
    // lower.
    const int32_t depth = SessGetActivityCount(sess);
    DlgColorsDisplayApply(sess);
    EXPECT_EQ(Ids(), std::vector<std::string>{"SESSION50"});
    EXPECT_EQ(Get("ZCOLOR.EDIT.EDIT"), "4,2");
    EXPECT_EQ(Get("ZCOLOR.EDIT.FIND"), "1,9");
    EXPECT_EQ(Get("ZCOLOR.EDIT.LCMDS"), lcmds);
    int32_t fg2 = 0, bg2 = 0;
    SessGetColorPair(sess, 5, &fg2, &bg2);
    EXPECT_EQ(fg2, fg);
    EXPECT_EQ(bg2, bg);
    // Index 3 is the pair filled from Find, which shows that an accepted pair reaches the session
    // as numbers too.
    SessGetColorPair(sess, 3, &fg2, &bg2);
    EXPECT_EQ(fg2, 1);
    EXPECT_EQ(bg2, 9);
    // The file is written although a pair was refused, and it contains the pairs accepted before
    // that.
    const std::string file = UserFileText("OptionsDisplayColors.txt");
    EXPECT_NE(file.find("4,2"), std::string::npos) << file;
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COLORSDISPLAY");
    EXPECT_EQ(SessGetActivityCount(sess), depth - 1);
}

TEST_F(DlgOptionsKeysTest, ColorsDisplayOkShowsAgainAndCancelEnds)
{
    OptionsReadDisplayColors(sess);
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG COLORSDISPLAY");
    EXPECT_FALSE(Shown("DLG350")) << "COLORSDISPLAY.dlg not found";
    // OK posts the same dialog again, so the user returns to it with the new colours; Cancel is
    // the way out.
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COLORSDISPLAY");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_NE(UserFileText("OptionsDisplayColors.txt"), "<none>");
    // Removed so that a file present after Cancel could only come from the Cancel run.
    fs::remove(UserFile("OptionsDisplayColors.txt"));
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COLORSDISPLAY");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_EQ(UserFileText("OptionsDisplayColors.txt"), "<none>");
}

TEST_F(DlgOptionsKeysTest, PaletteTakesTheCustomColoursOrRefusesDuplicates)
{
    // The old palette holds greys, such as 0x030303 in slot 3. The new one counts up from
    // 0x00102030, so its sixteen colours differ from each other and from the old ones.
    uint32_t before[16], chosen[16];
    for (int i = 0; i < 16; ++i) {
        before[i] = static_cast<uint32_t>(i * 0x010101);
        SessSetPaletteColor(sess, i, before[i]);
        chosen[i] = 0x00102030u + static_cast<uint32_t>(i);
    }
    const int32_t depth = SessGetActivityCount(sess);
    // Cancel changes nothing.
    PlatTestQueueCustomColors(chosen);
    PlatTestAnswerPush("CANCEL");
    // Emptied so that the last log line belongs to the chooser opened next.
    PlatTestLogClear();
    GpcmdDispatch(sess, "DIALOG CLRPALETTE");
    EXPECT_EQ(SessGetPaletteColor(sess, 3), before[3]);
    // Logged with the chooser's title and the answer.
    const std::vector<std::string> log = PlatTestLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("\tcolor\tCANCEL"), std::string::npos) << log.back();
    // The title comes before the first tab, so a tab at position 0 would mean the chooser had
    // none.
    EXPECT_NE(log.back().find('\t'), 0u) << "no title";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Two equal colours: one message, no slot changed.
    chosen[7] = chosen[2];
    // Slots 2 and 7 both hold 0x00102032 now. The duplicate must be found before any slot is
    // stored, since all sixteen are compared with the old palette.
    PlatTestQueueCustomColors(chosen);
    PlatTestAnswerPush("OK");
    ClearMessages();
    GpcmdDispatch(sess, "DIALOG CLRPALETTE");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGCLRPAL5"});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SessGetPaletteColor(sess, i), before[i]) << i;
    // Sixteen different colours: every slot and its variable as decimal 0x00BBGGRR.
    chosen[7] = 0x00FF0080u;
    // The colours are queued again for this run, now with slot 7 different from the rest.
    PlatTestQueueCustomColors(chosen);
    PlatTestAnswerPush("OK");
    ClearMessages();
    GpcmdDispatch(sess, "DIALOG CLRPALETTE");
    EXPECT_TRUE(Ids().empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SessGetPaletteColor(sess, i), chosen[i]) << i;
    // Variable numbers start at 00 like the slots and are written in decimal: 0x00FF0080 is stored
    // as 16711808.
    EXPECT_EQ(Get("ZCOLOR.PALETTE.07"), std::to_string(0x00FF0080u));
    EXPECT_EQ(Get("ZCOLOR.PALETTE.15"), std::to_string(0x00102030u + 15));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // OK without touching the colours keeps them as they are.
    PlatTestAnswerPush("OK");
    // No colours are queued this time, so the chooser returns those it was opened with.
    GpcmdDispatch(sess, "DIALOG CLRPALETTE");
    EXPECT_EQ(SessGetPaletteColor(sess, 7), 0x00FF0080u);
}

TEST_F(DlgOptionsKeysTest, DisplayCodesWriteOnlyCheckedCodesAndTheCharacterPersists)
{
    // Points at the session's own table of 256 flags, so the checks below see what the apply wrote
    // without fetching it again.
    unsigned char *codes = SessGetDisplayCodes(sess);
    // Starts from an empty table, so that exactly two codes are checked when the dialog opens.
    std::memset(codes, 0, 256);
    codes[0x00] = 1;
    codes[0x1A] = 1;
    Put("ZALTDISPLAYCHAR", ".");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG DISPLAYCODES");
    EXPECT_FALSE(Shown("DLG350")) << "DISPLAYCODES.dlg not found";
    // The opener turns each flag into a TRUE or FALSE field, even though the dialog is then
    // cancelled.
    EXPECT_EQ(Get("DisplayCodes.Hex1A"), "TRUE");
    EXPECT_EQ(Get("DisplayCodes.Hex1B"), "FALSE");
    EXPECT_EQ(Get("DisplayCodes.AltDisplayChar"), ".");
    EXPECT_EQ(UserFileText("OptionsDisplayCodes.txt"), "<none>");
    // One code is switched off and one on, while 1A keeps its preset value. This covers both
    // directions and the unchanged case.
    Put("DisplayCodes.Hex00", "FALSE");
    Put("DisplayCodes.HexFF", "TRUE");
    Put("DisplayCodes.AltDisplayChar", "#!");
    Pushed("DISPLAYCODES");
    DlgDisplayCodesApply(sess);
    EXPECT_EQ(codes[0x00], 0);
    EXPECT_EQ(codes[0x1A], 1);
    EXPECT_EQ(codes[0xFF], 1);
    EXPECT_EQ(Get("ZALTDISPLAYCHAR"), "#!");
    // The replacement character is kept through the variable's persist flag, while the codes go to
    // their own file.
    EXPECT_TRUE(VarStoreFind(sess, "ZALTDISPLAYCHAR")->persist);
    const std::string file = UserFileText("OptionsDisplayCodes.txt");
    // The search covers the complete file, so the digits 00 may not occur anywhere in it, not even
    // inside other text.
    EXPECT_EQ(file.find("00"), std::string::npos) << file;
    EXPECT_NE(file.find("1A"), std::string::npos) << file;
    EXPECT_NE(file.find("FF"), std::string::npos) << file;
    // OK through the command keeps what was preset.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG DISPLAYCODES");
    EXPECT_EQ(codes[0x1A], 1);
    EXPECT_EQ(codes[0x00], 0);
}

// ---- Shipped definitions ----

struct Bound {
    std::set<std::string> vars, buttons, choices; // variables upper-cased; captions without "&"
};

// Reads a dialog definition and collects the names it binds. The result holds copies, so it stays
// usable after the definition is dropped from the cache.
Bound Parse(SessionRec *sess, const char *name)
{
    Bound b;
    DlgDef *def = DlgDefParse(sess, name);
    EXPECT_NE(def, nullptr) << name;
    // The function returns a value, so it cannot use ASSERT. It records the failure and gives back
    // empty sets instead.
    if (!def)
        return b;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        if (o->var[DLGVAR_VAR][0])
            b.vars.insert(DlgUpper(o->var[DLGVAR_VAR]));
        if (o->type == DLGOBJ_BUTTON && o->text) {
            std::string caption;
            // The "&" marks the access key and is not part of the caption, so "&Help" is collected
            // as "Help".
            for (const char *p = o->text; *p; ++p)
                if (*p != '&')
                    caption += *p;
            b.buttons.insert(caption);
        }
        std::string choices = o->choices ? o->choices : "";
        // Splits the list at its commas. For "A,B", at goes 0, 2 and then 4, which is past the
        // size of 3 and ends the loop. An empty list is skipped, while a trailing comma gives one
        // empty choice.
        for (size_t at = 0; at <= choices.size() && !choices.empty();) {
            size_t comma = choices.find(',', at);
            b.choices.insert(choices.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            at = comma == std::string::npos ? choices.size() + 1 : comma + 1;
        }
    }
    // The definition must not be used after this; a later use of the name parses it afresh.
    DlgCacheRemove(sess, name);
    return b;
}

// Checks in one direction: what the code needs must be in the definition, but extra variables,
// buttons or choices are not reported. Variable names are compared without regard to case,
// captions and choices exactly.
void ExpectBinds(SessionRec *sess, const char *name, const std::vector<std::string> &vars,
                 const std::vector<std::string> &buttons, const std::vector<std::string> &choices = {})
{
    SCOPED_TRACE(name);
    const Bound b = Parse(sess, name);
    for (const std::string &v : vars)
        EXPECT_TRUE(b.vars.count(DlgUpper(v))) << v;
    for (const std::string &c : buttons)
        EXPECT_TRUE(b.buttons.count(c)) << c;
    for (const std::string &c : choices)
        EXPECT_TRUE(b.choices.count(c)) << c;
}

// More than 256 objects: the usual template size would exceed the largest block.
TEST_F(DlgOptionsKeysTest, DisplayCodesWithAllItsBoxesIsShown)
{
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(DlgRun(sess, "DisplayCodes"), DLG_CANCELLED);
    // Ids()[0] is evaluated only when the check fails, so an empty list is not indexed.
    EXPECT_TRUE(Ids().empty()) << Ids()[0];
    // DlgRun is called without the command around it, so the activity it leaves has to be popped
    // here.
    SessPopActivity(sess);
}

TEST_F(DlgOptionsKeysTest, ShippedDefinitionsBindWhatOpenersPresetAndAppliesRead)
{
    ExpectBinds(sess, "EDOPT", {}, {"General", "Cancel", "Help"});
    // The expected variables come from the same field list that the key code offers, so a renamed
    // field in either place fails here.
    for (const char *name : {"KEYSPFBASE", "KEYSPFSHIFT", "KEYSPFCTRL", "KEYSPFALT", "KEYSCTRL", "KEYSALT", "KEYSENTER"})
        ExpectBinds(sess, name, DlgKeysFieldNames(name), {"OK", "Cancel", "Help"});
    ExpectBinds(sess, "KEYSENTER", {}, {}, {"Windows", "Enter", "Ctrl+Enter", "RightCtrl", "NumKeypadEnter"});
    std::vector<std::string> colors;
    for (int i = 0; i < DISPLAY_ELEMENTS; ++i)
        for (const char *part : {".FG", ".BG"})
            colors.push_back(std::string("ColorsDisplay.") + DlgColorsDisplayElement(i) + part);
    ExpectBinds(sess, "COLORSDISPLAY", colors, {"OK", "Cancel", "Help"});
    std::vector<std::string> codes = {"DisplayCodes.AltDisplayChar"};
    for (int code = 0; code < 256; ++code) {
        char name[32];
        // Two upper-case hex digits, so code 26 is DisplayCodes.Hex1A.
        snprintf(name, sizeof name, "DisplayCodes.Hex%02X", code);
        codes.push_back(name);
    }
    ExpectBinds(sess, "DISPLAYCODES", codes, {"OK", "Cancel", "Help"});
    ExpectBinds(sess, "PRNSTYLE", {"PrnStyle.Name", "PrnStyle.List"},
                {"New", "Edit", "Copy", "Rename", "Delete", "Select", "Cancel", "Help"});
    ExpectBinds(sess, "FONT1", {"Font1.Face"}, {"OK", "Default", "Cancel", "Help"});
    ExpectBinds(sess, "FONT2", {"Font2.Face", "Font2.Size", "Font2.Weight", "Font2.Charset"}, {"OK", "Cancel", "Help"});
    // The Alt bank has no field for key 6 (PF key 42).
    const Bound alt = Parse(sess, "KEYSPFALT");
    EXPECT_FALSE(alt.vars.count("KEYSPFALT.F06"));
    EXPECT_FALSE(alt.vars.count("KEYSPFALT.F06.LABEL"));
    // The total closes the gap left by ExpectBinds: the Alt definition may bind nothing beyond its
    // 22 fields.
    EXPECT_EQ(alt.vars.size(), 22u);
}

TEST_F(DlgOptionsKeysTest, PicturesOfEditorOptionsAndKeys)
{
    for (const char *name : {"EDOPT", "KEYSPFBASE", "KEYSPFSHIFT", "KEYSPFCTRL", "KEYSPFALT", "KEYSCTRL", "KEYSALT",
                             "KEYSENTER"})
    {
        RunAndPicture((std::string("DIALOG ") + name).c_str(), name);
        // These dialogs are expected to open without a word, so each message shown is reported as
        // a failure with its text.
        for (const ShownMsg &m : Messages())
            ADD_FAILURE() << name << ": " << m.id << " " << m.text;
        ClearMessages();
    }
    RunAndPicture("DIALOG EDOPTGEN", "EDITOR");
    // Loads the colours the next dialog displays before its picture is taken.
    OptionsReadDisplayColors(sess);
    for (const char *name : {"COLORSDISPLAY", "DISPLAYCODES"}) {
        RunAndPicture((std::string("DIALOG ") + name).c_str(), name);
        // The whole dialog fits a 1024 x 768 screen: the PNG header's width and height.
        const std::string png = ReadFile(DlgShowBuildDir() + "/test-artifacts/dialogs/" + name + ".png");
        // Width and height end at byte 24 of a PNG: 8 bytes of signature, 4 of length, 4 of chunk
        // type, then 4 for each number. A shorter file would be read out of bounds.
        ASSERT_GE(png.size(), 24u);
        // Puts together a big-endian number, so the bytes 00 00 04 00 give 1024. Without the
        // casts, bytes from 0x80 up could be sign-extended and spoil the result.
        auto be32 = [&](size_t at) {
            return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 |
                   (unsigned char)png[at + 3];
        };
        EXPECT_LE(be32(16), 1024) << name;
        // The limit is below 768, which leaves 28 pixels of the screen height free.
        EXPECT_LE(be32(20), 740) << name;
    }
    const std::string dir = DlgShowBuildDir() + "/test-artifacts/dialogs";
    fs::create_directories(dir);
    // An old picture would satisfy the final check, so it is removed first.
    fs::remove(dir + "/CLRPALETTE.png");
    // The colour chooser is a common dialog and has its own picture request, which must be made
    // before the command opens it.
    PlatTestPictureNextCommonDialog((dir + "/CLRPALETTE.png").c_str());
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG CLRPALETTE");
    EXPECT_TRUE(fs::exists(dir + "/CLRPALETTE.png"));
}

} // namespace
