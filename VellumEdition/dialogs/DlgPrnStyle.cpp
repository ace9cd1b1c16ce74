// Print styles: the list of styles (prnstyle) with New, Edit, Copy, Rename,
// Delete and Select, the PRINTSTYLE sheet that creates and edits one, and the
// print setup that chooses the printer the session keeps.
#include "dialogs/DlgPrnStyle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/PObj.h"
#include "core/PathList.h"
#include "core/PrintStyle.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgFileProf.h"
#include "dialogs/PropSheet.h"
#include "platform/OS.h"
#include "platform/PlatCommonDlg.h"
#include "platform/PlatPrint.h"

namespace {

// Lets the user manage print style files and keeps the chosen printer in the session. A style
// being edited lives in two forms: the slots hold the file's keywords and values as read, and the
// record holds one string for each entry of kFields. New and Edit fill both, show the record in a
// property sheet, copy changed properties back, check them and write the file, which also makes
// that style the active one in ZPRNSTYLE. DlgPrnStyleApply chooses the operation from the list's
// reply; Copy and Rename are handed to their own dialogs by a posted command.
const char kStylePath[] = "ZPATH.PRINTSTYLES";
const char kExt[] = ".pstl";
// The sheet keeps at most this many characters of a typed name.
constexpr size_t kSheetNameMax = 15;
// A listed name shorter than this is padded to kListPad before its description.
constexpr size_t kListShort = 16;
constexpr size_t kListPad = 17;

// Describes one field of a style. Its index ties together the record's field, the sheet's property
// and the file key, so a new field must take the same position in kFields and in PrintStyleKeys.
struct Field {
    const char *property;
    // The type that PropertyAdd gets for the property, with its limits or choices after commas, as
    // in "number,0,8".
    const char *spec;
    size_t most; // characters the record holds
    const char *fresh; // the value of a new style
};

// In record order, which is also the order of PrintStyleKeys (the file keys).
constexpr Field kFields[PRINT_STYLE_KEYS] = {
    {"Name", "string", 31, "?"},
    {"Description", "string", 95, "?"},
    {"MarginTop", "number,0,8", 3, "2"},
    {"MarginBottom", "number,0,8", 3, "2"},
    {"MarginLeft", "number,0,8", 3, "2"},
    {"MarginRight", "number,0,8", 3, "2"},
    {"HeaderShow", "bool", 7, "TRUE"},
    {"HeaderRuler", "bool", 7, "FALSE"},
    {"HeaderText", "string", 95, "&f||&d &t"},
    {"HeaderAlign", "choice,LEFT,CENTER,RIGHT,SPREAD", 7, "SPREAD"},
    {"HeaderSpace", "number,0,8", 3, "1"},
    {"FooterShow", "bool", 7, "TRUE"},
    {"FooterRuler", "bool", 7, "FALSE"},
    {"FooterText", "string", 95, "Page &p"},
    {"FooterAlign", "choice,LEFT,CENTER,RIGHT,SPREAD", 7, "CENTER"},
    {"FooterSpace", "number,0,8", 3, "1"},
    {"FoldAtColumn", "number,0,999", 7, "0"},
    {"FoldLongLines", "bool", 7, "FALSE"},
    {"ColOneFormFeed", "bool", 7, "TRUE"},
    {"ColorPrint", "bool", 7, "FALSE"},
    {"LineNumbersLeft", "bool", 7, "FALSE"},
};

// A style's row: its name, and its description after it when it has one.
std::string StyleRow(SessionRec *sess, const std::string &fileName)
{
    // "draft.pstl" gives "draft". The row shows the name in upper case, while the description is
    // looked up with the name as the file has it.
    const std::string stem = fileName.substr(0, fileName.find(kExt));
    std::string row = DlgUpper(stem);
    char describe[POBJ_VALUE_BUF];
    PObjReadKey(sess, kStylePath, stem.c_str(), kExt, "Describe", describe);
    if (!describe[0])
        return row;
    // Lines the descriptions up: "DRAFT" has 5 characters and gets 12 blanks, so its text starts
    // after 17. A name of 16 or more gets two blanks. At least one blank must follow the name,
    // because DlgPrnStyleApply cuts the row at the first one.
    row += row.size() < kListShort ? std::string(kListPad - row.size(), ' ') : std::string(2, ' ');
    return row + describe;
}

// The rows of the styles in the folders of ZPATH.PRINTSTYLES, as the type
// lists are built, with each folder row showing the folder as written.
void ListStyles(SessionRec *sess)
{
    // DlgPrnStyleApply knows a folder row by its first word, "<In:", so a change to this text must
    // be made there too.
    auto asWritten = [](const std::string &folder) { return "<In: " + folder + ">"; };
    ObjTypeListRows(sess, kStylePath, "*.pstl", "PrnStyle.LIST", StyleRow, asWritten);
}

void ShowListAgain(SessionRec *sess) { DlgShowAgain(sess, "PRNSTYLE"); }

void Refuse(SessionRec *sess, const char *id, const char *text) { DlgRefuse(sess, "PRNSTYLE", id, text); }

// Fills the record from a read style: every slot whose keyword is a file key.
// False after PROPSHEET10 when a value is longer than its field holds.
bool FromSlots(SessionRec *sess, const PrintStyleSlots &slots, PrnStyleRec *rec)
{
    // Slots with other keywords are passed over, and a field with no slot keeps the value it had,
    // here the default. If a keyword comes twice, the later slot wins.
    for (int s = 0; s < PRINT_STYLE_SLOTS; ++s)
        for (int f = 0; f < PRINT_STYLE_KEYS; ++f)
            if (std::strcmp(slots.keyword[s], PrintStyleKeys[f]) == 0) {
                // The limit itself still fits: a name of 31 characters is taken and one of 32 is
                // refused. The fields filled before the refusal stay changed, so the caller must
                // not use the record after false.
                if (std::strlen(slots.value[s]) > kFields[f].most) {
                    SessMsgf(sess, "PROPSHEET10", "PropertyAdd: value too long: %s", slots.value[s]);
                    return false;
                }
                rec->field[f] = slots.value[s];
            }
    return true;
}

// Lower case is not accepted, so Checked turns the name into upper case before it tests the
// characters.
bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// The first failed check of an edited style, after its message; true when it passes.
bool Checked(SessionRec *sess, PrnStyleRec *rec)
{
    std::string &name = rec->field[PRNSTYLE_NAME];
    if (name.empty()) {
        SessMsg(sess, "DLGPRINTSTYLE25", "Name required.");
        return false;
    }
    if (rec->field[PRNSTYLE_DESCRIPTION].empty()) {
        SessMsg(sess, "DLGPRINTSTYLE30", "Description required.");
        return false;
    }
    // The name is a reference into the record, so the upper-case form is also the one that
    // PrnStyleWrite uses.
    name = DlgUpper(name);
    for (char c : name)
        if (!IsNameChar(c)) {
            SessMsg(sess, "DLGPRINTSTYLE35", "No blanks or punctuation allowed in name.");
            return false;
        }
    // At most 15 characters pass, which keeps the name within the padded column of the list. The
    // sheet cuts a typed name to 15 already, but a name read from a file may have up to 31.
    if (name.size() >= kListShort) {
        SessMsg(sess, "DLGPRINTSTYLE40", "Name too long.");
        return false;
    }
    return true;
}

// Creates the sheet and fills it; null after a failure (the sheet freed).
PropSheet *FilledSheet(SessionRec *sess, PrnStyleRec *rec)
{
    PropSheet *sheet = PropSheetNew(sess, "Print Style Options", "PRINTSTYLE");
    // The caller gets either a complete sheet, which it then owns, or null with nothing left to
    // free.
    if (sheet && PrnStyleSheetFill(sess, sheet, rec) != 0) {
        PropSheetFree(sess, sheet);
        return nullptr;
    }
    return sheet;
}

void NewStyle(SessionRec *sess)
{
    PrintStyleSlots slots; // a new style has no lines of another style's
    PrintStyleSlotsClear(&slots);
    PrnStyleRec rec;
    // The default name "?" is not a valid name character, so a new style cannot be written until
    // the user has given it a name.
    PrnStyleDefaults(&rec);
    if (PropSheet *sheet = FilledSheet(sess, &rec))
        return PrnStyleEdit(sess, sheet, &rec, &slots);
    ShowListAgain(sess);
}

void EditStyle(SessionRec *sess, const std::string &name)
{
    PrintStyleSlots slots;
    PrnStyleRec rec;
    // A failed read, a value that is too long and a failed sheet all end below, back at the list.
    if (PrnStyleReadForEdit(sess, name.c_str(), &rec, &slots))
        if (PropSheet *sheet = FilledSheet(sess, &rec))
            return PrnStyleEdit(sess, sheet, &rec, &slots);
    ShowListAgain(sess);
}

void DeleteStyle(SessionRec *sess, const std::string &name)
{
    // DEFAULT must stay because deleting the active style falls back to it just below. RAW is
    // protected in the same way.
    if (name == "DEFAULT" || name == "RAW") {
        SessMsgf(sess, "DLGPRINTSTYLE10", "Not allowed to delete print style %s", name.c_str());
        return ShowListAgain(sess);
    }
    // The active style is switched first, so that ZPRNSTYLE does not go on naming the deleted
    // style.
    if (name == DlgGet(sess, "ZPRNSTYLE")) {
        SessMsg(sess, "DLGPRINTSTYLE15", "Deleting active style, style set to DEFAULT");
        DlgPut(sess, "ZPRNSTYLE", "DEFAULT");
    }
    char found[PATHLIST_OUT];
    PathListFind(sess, kStylePath, (name + kExt).c_str(), found);
    // When the lookup finds no file there is nothing to delete, and the list is simply shown
    // again.
    if (found[0])
        OS_file_delete(sess, found);
    ShowListAgain(sess);
}

} // namespace

void PrnStyleDefaults(PrnStyleRec *rec)
{
    for (int f = 0; f < PRINT_STYLE_KEYS; ++f)
        rec->field[f] = kFields[f].fresh;
}

bool PrnStyleReadForEdit(SessionRec *sess, const char *name, PrnStyleRec *rec, PrintStyleSlots *slots)
{
    PrintStyleSlotsClear(slots);
    // The defaults go in before the file is read, so a style file that lacks a key still gives a
    // complete record.
    PrnStyleDefaults(rec);
    return PrintStyleRead(sess, name, slots) == 0 && FromSlots(sess, *slots, rec);
}

// Gives null for an index outside the table.
const char *PrnStyleProperty(int f) { return f >= 0 && f < PRINT_STYLE_KEYS ? kFields[f].property : nullptr; }

int PrnStyleSheetFill(SessionRec *sess, PropSheet *sheet, const PrnStyleRec *rec)
{
    int result = 0;
    // One failed property does not stop the loop; the others are still added and the result is -1
    // at the end.
    for (int f = 0; f < PRINT_STYLE_KEYS; ++f)
        if (PropertyAdd(sess, sheet, kFields[f].property, kFields[f].spec, rec->field[f].c_str()) != 0)
            result = -1;
    return result;
}

int PrnStyleSetProperty(PrnStyleRec *rec, const char *item)
{
    // The first "=" ends the property name, so the value may hold more of them: "HeaderText=a=b"
    // stores "a=b". An item without "=" or with an unknown name gives -1 and leaves the record
    // unchanged.
    const char *eq = std::strchr(item, '=');
    if (!eq)
        return -1;
    const std::string name(item, static_cast<size_t>(eq - item));
    const std::string value = eq + 1;
    for (int f = 0; f < PRINT_STYLE_KEYS; ++f)
        if (name == kFields[f].property) {
            // Only the name is cut: 20 typed characters become the first 15, which Checked then
            // accepts as to length.
            rec->field[f] = f == PRNSTYLE_NAME ? value.substr(0, kSheetNameMax) : value;
            return 0;
        }
    return -1;
}

int PrnStyleApplyChanged(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec)
{
    char list[PROPSHEET_LIST_BUF];
    PropSheetChangedList(sess, sheet, list, sizeof list);
    int applied = 0;
    const char *cursor = list;
    // Each call moves the cursor on and gives the number of the next changed item; 0 ends the
    // loop.
    while (const int32_t n = PropSheetNextChanged(&cursor)) {
        char item[PROPSHEET_ITEM_BUF];
        PropSheetGetItem(sess, sheet, item, sizeof item, n);
        if (!item[0])
            continue;
        // An item that cannot be stored ends the loop, but the changes made before it stay and
        // still count as applied.
        if (PrnStyleSetProperty(rec, item) != 0)
            break;
        applied = 1;
    }
    return applied;
}

int PrnStyleSheetRun(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec)
{
    // Only a result of 1 has the changes read back. They must be read before the sheet is freed,
    // which happens on either path, so the caller must not touch the sheet afterwards.
    const int applied = PropSheetRun(sess, sheet) == 1 ? PrnStyleApplyChanged(sess, sheet, rec) : 0;
    PropSheetFree(sess, sheet);
    return applied;
}

void PrnStyleEdit(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec, PrintStyleSlots *slots)
{
    // With no change applied, the checks and the write are both skipped. A failed check has given
    // its message and nothing is written; the activity ends in each case.
    if (PrnStyleSheetRun(sess, sheet, rec) && Checked(sess, rec))
        PrnStyleWrite(sess, rec, slots);
    SessPopActivity(sess);
}

int PrnStyleWrite(SessionRec *sess, const PrnStyleRec *rec, PrintStyleSlots *slots)
{
    const char *values[PRINT_STYLE_KEYS];
    // These pointers borrow the record's strings, so the record must stay unchanged until
    // PrintStyleWrite returns.
    for (int f = 0; f < PRINT_STYLE_KEYS; ++f)
        values[f] = rec->field[f].c_str();
    const int result = PrintStyleWrite(sess, rec->field[PRNSTYLE_NAME].c_str(), slots, values);
    // The saved style becomes the active one only after a good write; a failed write leaves the
    // earlier choice in place.
    if (result == 0)
        DlgPut(sess, "ZPRNSTYLE", rec->field[PRNSTYLE_NAME]);
    return result;
}

void DlgPrnStyleOpen(SessionRec *sess)
{
    DlgPut(sess, "PrnStyle.Name", DlgGet(sess, "ZPRNSTYLE"));
    ListStyles(sess);
    // Cleared because DlgPrnStyleApply prefers the popup's reply to the button, and an old reply
    // would hide the button just pushed.
    DlgPut(sess, "PrnStyle.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "prnstyle"), DlgPrnStyleApply);
}

void DlgPrnStyleApply(SessionRec *sess)
{
    std::string choice = DlgGet(sess, "PrnStyle.Popup.Reply");
    if (choice.empty())
        choice = DlgGet(sess, "PrnStyle.BtnPushed");
    const char action = choice.empty() ? '\0' : choice[0];
    // New needs no selected row, so it is handled before the selection is tested.
    if (action == 'N')
        return NewStyle(sess);
    // Reply.0 is the number of selected rows. Empty text reads as 0 and is refused like no
    // selection.
    if (std::strtol(VarStoreGet(sess, "PrnStyle.List.Reply.0"), nullptr, 10) < 1)
        return Refuse(sess, "DLGPRINTSTYLE20", "Must select a print style before applying operation.");
    const std::string row = DlgGet(sess, "PrnStyle.List.Reply.1");
    // The first word is the style: a row of "DRAFT", blanks and a description gives "DRAFT". A row
    // without a blank is taken whole.
    const std::string name = row.substr(0, row.find(' '));
    if (name == "<In:")
        return Refuse(sess, "DLGPRINTSTYLE5", "Not allowed to apply operation to path entry: <...>");
    switch (action) {
    case 'C':
        // The copy dialog finds the extension and folder list by comparing this title exactly with
        // its table, so the two texts must stay the same.
        DlgPut(sess, "ZCOPYOBJ.TITLE", "Copy Print Style");
        DlgPut(sess, "COPYOBJ.FROM", name);
        DlgPut(sess, "COPYOBJ.TO", "");
        SessPostCmd(sess, "DIALOG COPYOBJ");
        break;
    case 'R':
        // This title is matched in the same way as the copy title, against the rename column of
        // that table.
        DlgPut(sess, "ZRENAMEOBJ.TITLE", "Rename Print Style");
        DlgPut(sess, "RENAMEOBJ.FROM", name);
        DlgPut(sess, "RENAMEOBJ.TO", "");
        SessPostCmd(sess, "DIALOG RENAMEOBJ");
        break;
    case 'D': DeleteStyle(sess, name); break;
    case 'E': EditStyle(sess, name); break;
    case 'S':
        DlgPut(sess, "ZPRNSTYLE", name);
        ShowListAgain(sess);
        break;
    default: break;
    }
}

void DlgPrnSetupOpen(SessionRec *sess)
{
    // The session keeps the printer as an untyped pointer; it is null when none has been chosen
    // yet.
    auto *held = static_cast<PlatPrinter *>(SessGetPrintSetup(sess));
    PlatPrinter *chosen = PlatPrintSetupDialog(SessGetMainWnd(sess), held);
    // A cancel keeps a printer chosen before; the first cancel leaves none.
    if (!chosen)
        return;
    // The new printer is stored before the old one is freed, so the session does not hold a freed
    // pointer in between.
    SessSetPrintSetup(sess, chosen);
    PlatPrinterFree(held);
}
