// Property sheets: adding typed properties, and the installed sheet and its editors
// run through PropSheetRun, unattended and driven with real key and mouse events.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DlgShowFixture.h"
#include "VeTest.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "dialogs/PropSheet.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

namespace fs = std::filesystem;

namespace {

// The events are delivered at once and straight to the widget, so the press has been handled
// before the release is sent. The key code serves keys such as F4; the text is what a line edit
// inserts.
void Key(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// The key code is 0 because the text alone carries the character. Each byte becomes one character,
// so this suits plain ASCII text.
void Type(QWidget *w, const std::string &text)
{
    for (char c : text)
        Key(w, 0, QString(QChar(c)));
}

// The point is relative to the widget, and the default lies just inside its upper left corner. On
// release the button is named as the cause but no longer counted among the buttons held, as with a
// real mouse.
void Click(QWidget *w, QPoint at = QPoint(4, 4))
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The fixture owns one sheet at a time. A test that builds several in a loop must free each one
// and set the pointer to null, since TearDown frees whatever it still holds.
class PropSheetTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "PropSheetMain");
        DlgShowInstallDialogs(sess, instDir);
        PlatTestAnswersClear();
        // The later checks compare with this depth and do not assume that the stack starts empty.
        baseDepth = SessGetActivityCount(sess);
    }
    void TearDown() override
    {
        PlatTestAnswersClear();
        // The sheet goes before its dialogs. The pointer may be null here when a loop has already
        // freed its last sheet.
        PropSheetFree(sess, sheet);
        PlatProcessEvents();
        DlgShowDropDialogsAndMainWnd(sess, mainWnd);
        VeTest::TearDown();
    }

    // The sheet of the edge cases: an output, a number, a yes/no, a choice and a text.
    void BuildSheet()
    {
        // The order is fixed, because the tests address the properties by number: 1 Version, 2
        // TabWidth, 3 Trunc, 4 Recfm, 5 Comment.
        sheet = PropSheetNew(sess, "Options", "EDITOR");
        ASSERT_EQ(PropertyAdd(sess, sheet, "Version", "OUTPUT", "6.0"), 0);
        ASSERT_EQ(PropertyAdd(sess, sheet, "TabWidth", "number,1,100", "50"), 0);
        ASSERT_EQ(PropertyAdd(sess, sheet, "Trunc", "BOOL", "FALSE"), 0);
        ASSERT_EQ(PropertyAdd(sess, sheet, "Recfm", "CHOICE,FIXED,VARIABLE,RDP", "VARIABLE"), 0);
        ASSERT_EQ(PropertyAdd(sess, sheet, "Comment", "STRING", ""), 0);
    }

    // Counts from 1 and gives null when the sheet has fewer properties. The casts rely on the list
    // link being the first member of Property.
    Property *Prop(int n)
    {
        Property *p = reinterpret_cast<Property *>(SListFirst(&sheet->properties));
        while (p && --n > 0)
            p = reinterpret_cast<Property *>(SListNext(&p->link));
        return p;
    }

    // The list has the numbers of the changed properties, each followed by a blank, so two changes
    // read "2 5 " and none reads "".
    std::string Changed()
    {
        char list[PROPSHEET_LIST_BUF];
        PropSheetChangedList(sess, sheet, list, sizeof list);
        return list;
    }

    // Null both when no dialog is cached and when the cached one is not on screen. Widget and
    // Button use the result without a test, so they may be called just while a dialog is shown.
    DlgDef *Def() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }

    // The nth object of a type in the shown dialog (from 1).
    QWidget *Widget(int32_t type, int nth = 1)
    {
        // The type is compared first, so nth counts down on objects of that type alone.
        for (DlgObj *o = ListFirstAs<DlgObj>(&Def()->objects); o; o = ListNextAs(o))
            if (o->type == type && --nth == 0)
                return PlatWidgetOf(o->window);
        return nullptr;
    }
    // The whole text has to match, capitals included: the sheet's buttons are "Edit" and "Cancel",
    // although their unattended answers may be written differently.
    QWidget *Button(const char *text)
    {
        for (DlgObj *o = ListFirstAs<DlgObj>(&Def()->objects); o; o = ListNextAs(o))
            if (o->type == DLGOBJ_BUTTON && o->text && std::string(o->text) == text)
                return PlatWidgetOf(o->window);
        return nullptr;
    }
    static QWidget *Focused() { return PlatWidgetOf(PlatGetFocus()); }
    QListWidget *List() { return static_cast<QListWidget *>(Widget(DLGOBJ_LIST)); }

    // Rows count from 1, list items from 0. The click goes to the viewport because visualItemRect
    // gives its rectangle in the viewport's coordinates.
    void SelectRow(int row)
    {
        QListWidget *list = List();
        Click(list->viewport(), list->visualItemRect(list->item(row - 1)).center());
    }
    // A full click comes first, as with a real mouse, and selects the row that the double click
    // then opens.
    void DoubleClickRow(int row)
    {
        QListWidget *list = List();
        QPoint at = list->visualItemRect(list->item(row - 1)).center();
        Click(list->viewport(), at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dbl);
    }
    // Backspace empties the field even when there is nothing to type, which the empty-number case
    // needs.
    void ReplaceText(QWidget *edit, const std::string &text)
    {
        static_cast<QLineEdit *>(edit)->selectAll();
        Key(edit, Qt::Key_Backspace);
        Type(edit, text);
    }
    void Picture(const std::string &name) { EXPECT_TRUE(DlgShowSavePicture(Def()->window, name)) << name; }

    // One dialog of a run and what the person does in it. The action has to end that dialog, or no
    // later step gets its turn.
    struct Step {
        const char *dialog; // the dialog this step expects to be shown
        std::function<void()> act;
    };

    // Runs the sheet; each dialog shown is handed to the next step, which must end it.
    // A dialog left open or an unexpected one ends the run with a failure.
    int RunSheet(std::vector<Step> steps)
    {
        size_t next = 0;
        QTimer driver;
        // PropSheetRun does not return while the sheet is open, so the steps run from this timer,
        // inside the dialog's own event loop. It looks every millisecond whether a new window has
        // appeared.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            DlgDef *def = Def();
            QWidget *w = def && def->window ? PlatWidgetOf(def->window) : nullptr;
            // A window that has had its step is left alone while it stays open. When the sheet
            // comes back after an editor its window has no mark, so it takes the next step.
            if (!w || w->property("psActed").toBool())
                return;
            // The mark is set before the action, because the action can run events and bring the
            // timer back here for the same window.
            w->setProperty("psActed", true);
            if (next >= steps.size()) {
                ADD_FAILURE() << "no step left for " << def->name;
                PlatEndDialog(def->window, 0);
                return;
            }
            // A wrong dialog is reported, but the step still runs, so the run can go on to its
            // end.
            EXPECT_STREQ(def->name, steps[next].dialog) << "step " << next;
            // The index moves on before the action starts, so a dialog opened from within the
            // action already finds its own step.
            steps[next++].act();
        });
        driver.start(1);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "a dialog was left open";
            // Answers still queued are dropped, so none is taken by a dialog that appears after
            // this one is closed.
            PlatTestAnswersClear();
            if (Def() && Def()->window)
                PlatSendMessage(Def()->window, WM_CLOSE, 0, 0);
        });
        guard.start(10000);
        int r = PropSheetRun(sess, sheet);
        // Fewer dialogs than steps is a failure too, for instance when an expected editor did not
        // open.
        EXPECT_EQ(next, steps.size()) << "steps left over";
        return r;
    }

    // The sheet's activity is on top after every run; the caller ends it.
    void ExpectSheetActivityOnTop()
    {
        ActivityRec *top = SessGetTopActivity(sess);
        // An ASSERT, since the lines below read through the pointer.
        ASSERT_TRUE(top);
        EXPECT_STREQ(top->kind, "dialog");
        EXPECT_STREQ(top->name, "PROPSHEET");
        EXPECT_EQ(SessGetActivityCount(sess), baseDepth + 1) << "no editor activity is left behind";
        // Ending the activity here brings the stack back to baseDepth, so a test can run a sheet
        // several times and repeat the same check.
        SessPopActivity(sess);
    }

    HWND mainWnd = nullptr;
    PropSheet *sheet = nullptr;
    int32_t baseDepth = 0;
};

// ---- PropertyAdd ----

struct AddCase {
    const char *spec;
    const char *value;
    const char *msgId; // "" when added
    // Compared when the property is added; the rows that expect a message leave them 0.
    int32_t type, minimum, maximum;
    const char *stored;
};

// Type words are taken in any case, but a BOOL value is not: TRUE is stored and True refused. A
// CHOICE value outside its list gives way to the first choice, so UNDEFINED becomes FIXED, while
// RDP is kept. NUMBER,5 lacks its maximum and gets PROPSHEET25; NUMBER with no range at all gets
// PROPSHEET35, like an unknown type.
const AddCase kAddCases[] = {
    {"number,1,100", "50", "", PROPERTY_NUMBER, 1, 100, "50"},
    {"NUMBER, 1, 100", "", "", PROPERTY_NUMBER, 1, 100, ""},
    {"NUMBER,5", "1", "PROPSHEET25", 0, 0, 0, ""},
    {"NUMBER,1,x", "1", "PROPSHEET20", 0, 0, 0, ""},
    {"NUMBER,1,100", "5x", "PROPSHEET45", 0, 0, 0, ""},
    {"CHOICE,FIXED,VARIABLE,RDP", "UNDEFINED", "", PROPERTY_CHOICE, 0, 0, "FIXED"},
    {"CHOICE,FIXED,VARIABLE,RDP", "RDP", "", PROPERTY_CHOICE, 0, 0, "RDP"},
    {"CHOICE,FIXED,VARIABLE", "fixed", "", PROPERTY_CHOICE, 0, 0, "FIXED"},
    {"CHOICE,", "x", "PROPSHEET35", 0, 0, 0, ""},
    {"CHOICE,a,0123456789012345678901234567890123456789012345678", "a", "PROPSHEET30", 0, 0, 0, ""},
    {"bool", "TRUE", "", PROPERTY_BOOL, 0, 0, "TRUE"},
    {"bool", "True", "PROPSHEET40", 0, 0, 0, ""},
    {"String", "any text", "", PROPERTY_STRING, 0, 0, "any text"},
    {"OUTPUT", "shown", "", PROPERTY_OUTPUT, 0, 0, "shown"},
    {"DATE", "x", "PROPSHEET35", 0, 0, 0, ""},
    {"NUMBER", "1", "PROPSHEET35", 0, 0, 0, ""},
};

TEST_F(PropSheetTest, PropertyAddTakesOrRefusesEachSpecAndValue)
{
    for (const AddCase &c : kAddCases) {
        SCOPED_TRACE(std::string(c.spec) + " / " + c.value);
        ClearMessages();
        sheet = PropSheetNew(sess, "t", "ID");
        int r = PropertyAdd(sess, sheet, "P", c.spec, c.value);
        if (*c.msgId) {
            EXPECT_EQ(r, -1);
            EXPECT_TRUE(Shown(c.msgId));
            // A refused property must leave nothing behind in the sheet.
            EXPECT_EQ(SListCount(&sheet->properties), 0);
        } else {
            ASSERT_EQ(r, 0);
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(Prop(1)->type, c.type);
            EXPECT_EQ(Prop(1)->minimum, c.minimum);
            EXPECT_EQ(Prop(1)->maximum, c.maximum);
            EXPECT_STREQ(Prop(1)->value, c.stored);
            // The value given at the start does not count as a change.
            EXPECT_EQ(Prop(1)->changed, 0);
        }
        PropSheetFree(sess, sheet);
        // TearDown would otherwise free the same sheet a second time.
        sheet = nullptr;
    }
}

// Both sides of each limit are tried: a name of 31 characters is taken and 32 refused, a value of
// 95 is taken and 96 refused.
TEST_F(PropSheetTest, PropertyAddRefusesLongNamesLongValuesAndDuplicates)
{
    sheet = PropSheetNew(sess, "t", "ID");
    EXPECT_EQ(PropertyAdd(sess, sheet, std::string(32, 'n').c_str(), "STRING", ""), -1);
    EXPECT_TRUE(Shown("PROPSHEET5"));
    EXPECT_EQ(PropertyAdd(sess, sheet, std::string(31, 'n').c_str(), "STRING", std::string(95, 'v').c_str()), 0);
    EXPECT_EQ(PropertyAdd(sess, sheet, "V", "STRING", std::string(96, 'v').c_str()), -1);
    EXPECT_TRUE(Shown("PROPSHEET10"));
    EXPECT_EQ(PropertyAdd(sess, sheet, "A", "STRING", ""), 0);
    // The second A has another type and is still a duplicate, since the name alone decides.
    EXPECT_EQ(PropertyAdd(sess, sheet, "A", "BOOL", "TRUE"), -1);
    EXPECT_TRUE(Shown("PROPSHEET15"));
    EXPECT_EQ(PropertyAdd(sess, sheet, "a", "BOOL", "TRUE"), 0) << "names are compared exactly";
    // The three that were added are the long name, A and a; the refused ones are not counted.
    EXPECT_EQ(SListCount(&sheet->properties), 3);
}

TEST_F(PropSheetTest, TenChoicesKeepEight)
{
    // The start value c9 is in the list as written but beyond the eight that are kept, so it is
    // treated like an unknown value and c1 takes its place.
    sheet = PropSheetNew(sess, "t", "ID");
    ASSERT_EQ(PropertyAdd(sess, sheet, "C", "CHOICE,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10", "c9"), 0);
    EXPECT_EQ(Prop(1)->choiceCount, 8);
    EXPECT_STREQ(Prop(1)->choices[7], "c8");
    EXPECT_STREQ(Prop(1)->value, "c1") << "the ninth choice is not kept";
}

TEST_F(PropSheetTest, TheSheetIsTheSessionsWhileItLivesAndItsTitleCarriesTheHint)
{
    sheet = PropSheetNew(sess, "File profile TXT", "FILEPROFILE_TOO_LONG");
    EXPECT_EQ(SessGetPropSheet(sess), sheet);
    EXPECT_STREQ(sheet->title, "File profile TXT (dbl-click on item to edit it)");
    // The id is cut to 15 characters: FILEPROFILE has 11 and _TOO makes 15.
    EXPECT_STREQ(sheet->id, "FILEPROFILE_TOO");
    // The newer sheet becomes the session's. Its title of 200 letters is shortened so that the
    // hint still fits: of the 127 characters the hint takes 31, which leaves 96 letters.
    PropSheet *other = PropSheetNew(sess, std::string(200, 't').c_str(), "X");
    EXPECT_EQ(std::string(other->title).size(), 127u);
    EXPECT_NE(std::string(other->title).find(" (dbl-click on item to edit it)"), std::string::npos);
    PropSheetFree(sess, other);
    // Freeing the session's sheet leaves it with none; the older sheet, still alive here, does not
    // come back.
    EXPECT_EQ(SessGetPropSheet(sess), nullptr);
}

TEST_F(PropSheetTest, ChangedListAndItems)
{
    BuildSheet();
    EXPECT_EQ(Changed(), "");
    // The flags are set directly, so this checks the list on its own, without running a dialog.
    Prop(2)->changed = Prop(5)->changed = 1;
    EXPECT_EQ(Changed(), "2 5 ");
    char item[PROPSHEET_ITEM_BUF];
    PropSheetGetItem(sess, sheet, item, sizeof item, 4);
    EXPECT_STREQ(item, "Recfm=VARIABLE");
    // The sheet has five properties, so 6 lies past the end and 0 before the start. Both give an
    // empty text.
    PropSheetGetItem(sess, sheet, item, sizeof item, 6);
    EXPECT_STREQ(item, "");
    PropSheetGetItem(sess, sheet, item, sizeof item, 0);
    EXPECT_STREQ(item, "");
}

// ---- the sheet unattended ----

TEST_F(PropSheetTest, UnattendedOkEndsTheSheetWithItsRowsPreset)
{
    BuildSheet();
    // The queued answer ends the sheet with nobody present, and OK makes the run return 1.
    PlatTestAnswerPush("OK");
    EXPECT_EQ(PropSheetRun(sess, sheet), 1);
    EXPECT_FALSE(Shown("DLG350")) << "PROPSHEET.dlg not found";
    EXPECT_EQ(Changed(), "");
    EXPECT_EQ(std::string(VarStoreGet(sess, "ZPROPSHEETTITLE")), "Options (dbl-click on item to edit it)");
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.Header")), " Property   Value");
    // Element 0 is the number of rows; the rows themselves start at 1.
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.List.0")), "5");
    // The value starts after 11 characters: the longest name, TabWidth, has 8 and three blanks
    // follow. Version has 7, so it gets four blanks.
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.List.1")), "Version    6.0");
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.List.2")), "TabWidth   50");
    // An empty value is displayed as NONE; the property itself stays empty.
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.List.5")), "Comment    NONE");
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.BtnPushed")), "OK");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, TheNameColumnWidensForALongName)
{
    sheet = PropSheetNew(sess, "t", "ID");
    ASSERT_EQ(PropertyAdd(sess, sheet, "AVeryLongName", "STRING", "v"), 0);
    ASSERT_EQ(PropertyAdd(sess, sheet, "B", "STRING", "w"), 0);
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(PropSheetRun(sess, sheet), 0);
    // AVeryLongName has 13 characters, and with three blanks the values start after 16. The header
    // and the short name B are padded to the same width, the header having one blank more in
    // front.
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.Header")), " Property        Value");
    EXPECT_EQ(std::string(VarStoreGet(sess, "PropSheet.List.2")), "B               w");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, UnattendedCancelClearsEveryChangedFlag)
{
    BuildSheet();
    // Marked by hand before the run, so that Cancel has something to clear.
    Prop(2)->changed = 1;
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(PropSheetRun(sess, sheet), 0);
    EXPECT_EQ(Changed(), "");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, EditWithoutASelectedRowIsRefusedAndTheSheetComesBack)
{
    BuildSheet();
    // The answers are taken in order. Edit is refused because no row is selected, the sheet is
    // shown again, and OK then ends it.
    PlatTestAnswerPush("Edit");
    PlatTestAnswerPush("OK");
    EXPECT_EQ(PropSheetRun(sess, sheet), 1);
    EXPECT_TRUE(Shown("PROPSHEET55"));
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, HelpIsPostedAndTheSheetComesBack)
{
    BuildSheet();
    PlatTestAnswerPush("HELP");
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(PropSheetRun(sess, sheet), 0);
    // Help is left as a posted command and not run from inside the sheet, which is why the sheet
    // can come back and take CANCEL.
    EXPECT_STREQ(SessGetPostedCmd(sess), "HELP");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, AMissingDefinitionFailsTheSheet)
{
    BuildSheet();
    // Removed from the test's installation folder, where ZPATH.DIALOGS points, so the build tree
    // keeps its copy.
    fs::remove(instDir + "/Dialogs/PROPSHEET.dlg");
    Prop(3)->changed = 1;
    // The caller gets the same result as for Cancel: 0, with the changed flags cleared and the
    // activity still on the stack.
    EXPECT_EQ(PropSheetRun(sess, sheet), 0);
    EXPECT_TRUE(Shown("DLG350"));
    EXPECT_EQ(Changed(), "");
    ExpectSheetActivityOnTop();
}

// ---- the sheet and its editors with a person's keys and clicks ----

TEST_F(PropSheetTest, EditingTheSecondAndFifthThenOkGivesTheChangedList)
{
    BuildSheet();
    int r = RunSheet({
        {"PROPSHEET", [&] { Picture("propsheet"); SelectRow(2); Click(Button("Edit")); }},
        {"PSNUMBER", [&] { Picture("psnumber"); ReplaceText(Widget(DLGOBJ_INPUT), "75"); Click(Button("OK")); }},
        {"PROPSHEET", [&] {
             // Item 1 is the second row. The sheet has come back with its rows made again from the
             // stored values.
             EXPECT_EQ(List()->item(1)->text().toStdString(), "TabWidth   75");
             SelectRow(5);
             Click(Button("Edit"));
         }},
        {"PSSTRING", [&] { Picture("psstring"); Type(Widget(DLGOBJ_INPUT), "hello"); Click(Button("OK")); }},
        {"PROPSHEET", [&] { Click(Button("OK")); }},
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Changed(), "2 5 ");
    char item[PROPSHEET_ITEM_BUF];
    PropSheetGetItem(sess, sheet, item, sizeof item, 5);
    // The item has the plain form name=value, without the padding of the rows on screen.
    EXPECT_STREQ(item, "Comment=hello");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, ADoubleClickedRowOpensItsEditorAndAChoiceOffersItsKeptChoices)
{
    BuildSheet();
    int r = RunSheet({
        {"PROPSHEET", [&] { DoubleClickRow(4); }},
        {"PSCHOICE", [&] {
             Picture("pschoice");
             auto *combo = static_cast<QComboBox *>(Widget(DLGOBJ_COMBO));
             ASSERT_EQ(combo->count(), 3);
             EXPECT_EQ(combo->currentText().toStdString(), "VARIABLE");
             // The choices are FIXED, VARIABLE and RDP in that order, so one step down from
             // VARIABLE gives RDP.
             Key(combo, Qt::Key_Down); // the next choice
             Click(Button("OK"));
         }},
        {"PROPSHEET", [&] { DoubleClickRow(3); }},
        {"PSBOOL", [&] { Picture("psbool"); Click(Widget(DLGOBJ_CHECKBOX)); Click(Button("OK")); }},
        {"PROPSHEET", [&] { Click(Button("OK")); }},
    });
    EXPECT_EQ(r, 1);
    // Recfm was edited before Trunc, but the list follows the order of the sheet, not that of the
    // edits.
    EXPECT_EQ(Changed(), "3 4 ");
    EXPECT_STREQ(Prop(4)->value, "RDP");
    EXPECT_STREQ(Prop(3)->value, "TRUE");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, TheChoiceEditorOffersOnlyTheEightKeptChoices)
{
    sheet = PropSheetNew(sess, "t", "ID");
    // The start value c2 is among the eight kept choices, so it stands, and the test is about the
    // list offered.
    ASSERT_EQ(PropertyAdd(sess, sheet, "C", "CHOICE,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10", "c2"), 0);
    RunSheet({
        {"PROPSHEET", [&] { DoubleClickRow(1); }},
        {"PSCHOICE", [&] {
             auto *combo = static_cast<QComboBox *>(Widget(DLGOBJ_COMBO));
             EXPECT_EQ(combo->count(), 8);
             // Index 7 is the eighth and last entry, so c9 and c10 are not offered.
             EXPECT_EQ(combo->itemText(7).toStdString(), "c8");
             Click(Button("Cancel"));
         }},
        {"PROPSHEET", [&] { Click(Button("Cancel")); }},
    });
    ExpectSheetActivityOnTop();
}

// Each editor answered unattended while the sheet is shown to a person.
struct EditorCase {
    int row;
    const char *dialog;
    // The answer waiting in the queue when the editor opens.
    const char *answer;
    const char *changed;
};

// OK marks the property as changed even though nothing was typed; CANCEL leaves the list empty.
const EditorCase kEditorCases[] = {
    {2, "PSNUMBER", "OK", "2 "}, {2, "PSNUMBER", "CANCEL", ""}, {3, "PSBOOL", "OK", "3 "},
    {3, "PSBOOL", "CANCEL", ""}, {4, "PSCHOICE", "OK", "4 "},   {4, "PSCHOICE", "CANCEL", ""},
    {5, "PSSTRING", "OK", "5 "}, {5, "PSSTRING", "CANCEL", ""},
};

TEST_F(PropSheetTest, EachEditorAnsweredOkStoresItsValueAndCancelStoresNothing)
{
    for (const EditorCase &c : kEditorCases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.answer);
        BuildSheet();
        // The log is cleared so that the line looked for below comes from this case.
        PlatTestLogClear();
        std::string before = Prop(c.row)->value;
        // The answer is queued once the sheet is already on screen; queued earlier, the sheet
        // itself would take it. The editor is answered without being shown, so it has no step of
        // its own.
        int r = RunSheet({
            {"PROPSHEET", [&] { SelectRow(c.row); PlatTestAnswerPush(c.answer); Click(Button("Edit")); }},
            {"PROPSHEET", [&] { Click(Button("OK")); }},
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(Changed(), c.changed);
        // OK writes back what the editor displayed, so the text must come through unchanged for
        // each type.
        EXPECT_EQ(Prop(c.row)->value, before) << "the value shown is the value stored";
        EXPECT_TRUE(DlgShowLogHas(std::string(c.dialog) + "\tdialog\t" + c.answer)) << "the editor took the answer";
        ExpectSheetActivityOnTop();
        PropSheetFree(sess, sheet);
        sheet = nullptr;
    }
}

TEST_F(PropSheetTest, ANumberBelowTheMinimumIsRefusedAndTheOldValueShownAgain)
{
    BuildSheet();
    // TabWidth allows 1 to 100, so 0 is just below the range. The editor is not opened again after
    // the refusal: the next dialog is the sheet, still with 50.
    RunSheet({
        {"PROPSHEET", [&] { SelectRow(2); Click(Button("Edit")); }},
        {"PSNUMBER", [&] { ReplaceText(Widget(DLGOBJ_INPUT), "0"); Click(Button("OK")); }},
        {"PROPSHEET", [&] {
             EXPECT_EQ(List()->item(1)->text().toStdString(), "TabWidth   50");
             Click(Button("OK"));
         }},
    });
    EXPECT_TRUE(Shown("PROPSHEET70"));
    EXPECT_EQ(Changed(), "");
    ExpectSheetActivityOnTop();
}

struct NumberCase {
    const char *typed;
    const char *msgId;
};

// The range is 1 to 100, so 101 is the first number too big. The long row of nines exceeds a
// 64-bit integer and must get the same message, not wrap to a smaller value. "1a" is refused
// although it starts with a digit.
const NumberCase kNumberCases[] = {
    {"", "PROPSHEET80"}, {"1a", "PROPSHEET75"}, {"101", "PROPSHEET65"}, {"99999999999999999999", "PROPSHEET65"},
};

TEST_F(PropSheetTest, TheNumberEditorRefusesEmptyNonDigitsAndTooBig)
{
    for (const NumberCase &c : kNumberCases) {
        SCOPED_TRACE(c.typed);
        BuildSheet();
        // Cleared in each round, since two cases expect the same message and the second could
        // otherwise pass on the first one's.
        ClearMessages();
        RunSheet({
            {"PROPSHEET", [&] { SelectRow(2); Click(Button("Edit")); }},
            {"PSNUMBER", [&] { ReplaceText(Widget(DLGOBJ_INPUT), c.typed); Click(Button("OK")); }},
            {"PROPSHEET", [&] { Click(Button("OK")); }},
        });
        EXPECT_TRUE(Shown(c.msgId));
        EXPECT_EQ(Changed(), "");
        // A refused entry leaves the value as well as the flag alone.
        EXPECT_STREQ(Prop(2)->value, "50");
        ExpectSheetActivityOnTop();
        PropSheetFree(sess, sheet);
        sheet = nullptr;
    }
}

TEST_F(PropSheetTest, AnOutputIsReadOnly)
{
    BuildSheet();
    // Two sheet steps follow each other directly: a double click on an output brings the sheet
    // back with no editor in between.
    RunSheet({
        {"PROPSHEET", [&] { DoubleClickRow(1); }},
        {"PROPSHEET", [&] { Click(Button("OK")); }},
    });
    bool shown = false;
    // The text is compared along with the ID, to check that the message names the property.
    for (const ShownMsg &m : Messages())
        shown = shown || (m.id == "PROPSHEET50" && m.text == "Property 'Version' is read-only, it can not be edited.");
    EXPECT_TRUE(shown);
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, CancellingTheSheetAfterTwoEditsLeavesNoChange)
{
    BuildSheet();
    int r = RunSheet({
        {"PROPSHEET", [&] { DoubleClickRow(3); }},
        {"PSBOOL", [&] { Click(Widget(DLGOBJ_CHECKBOX)); Click(Button("OK")); }},
        {"PROPSHEET", [&] { DoubleClickRow(5); }},
        {"PSSTRING", [&] { Type(Widget(DLGOBJ_INPUT), "x"); Click(Button("OK")); }},
        {"PROPSHEET", [&] { Click(Button("Cancel")); }},
    });
    EXPECT_EQ(r, 0);
    // Both editors were ended with OK, so the flags had been set before Cancel cleared them. The
    // flags are checked here, not the values.
    EXPECT_EQ(Changed(), "");
    ExpectSheetActivityOnTop();
}

TEST_F(PropSheetTest, F4InAnEditorStoresNothingAndInTheSheetEndsIt)
{
    BuildSheet();
    // F4 goes to the widget with the focus, as a real key would. In PSBOOL it discards the click
    // on the checkbox; in the sheet it works like Cancel, so the edit of row 5 that was confirmed
    // with OK is no longer listed either.
    int r = RunSheet({
        {"PROPSHEET", [&] { DoubleClickRow(3); }},
        {"PSBOOL", [&] { Click(Widget(DLGOBJ_CHECKBOX)); Key(Focused(), Qt::Key_F4); }},
        {"PROPSHEET", [&] { DoubleClickRow(5); }},
        {"PSSTRING", [&] { Type(Widget(DLGOBJ_INPUT), "x"); Click(Button("OK")); }},
        {"PROPSHEET", [&] { Key(Focused(), Qt::Key_F4); }},
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Changed(), "");
    EXPECT_STREQ(Prop(3)->value, "FALSE");
    EXPECT_TRUE(Shown("DLG35"));
    // F4 ends just the dialog it was pressed in and must not leave a RETURN command waiting for
    // the session.
    EXPECT_STRNE(SessGetPostedCmd(sess), "RETURN");
    ExpectSheetActivityOnTop();
}

} // namespace
