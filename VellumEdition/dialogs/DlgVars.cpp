// The variables dialogs: "vars" lists every variable with a value, "vars2"
// edits one, "varfind" scrolls the list to a name.
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "dialogs/DlgApply.h"

namespace {

// Shows the variable store as a list from which entries can be edited, deleted, added or found.
// DlgVarsOpen turns the table into numbered row variables, and DlgVarsApply chooses the action by
// letter. Edit and New pass their data to the second dialog in the Vars2 variables, and
// DlgVars2Apply writes the result to the store. Vars.List.Top holds the list's scroll position,
// counted from 0.
const char kVarsAgain[] = "VARS";
constexpr int BLANK_ROWS = 26;

// Without this test the rows stored for the last list would themselves be listed as variables.
// Only the start of the name counts: "VARS.LIST.0" is hidden, "MYVARS.X" is not.
bool IsDialogsOwn(const char *name)
{
    for (const char *prefix : {"VARS.", "VARS2.", "VARFIND."})
        if (std::string(name).rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Name, blanks to the longest name, two blanks, the persist column, two blanks, the value.
std::string Row(const VarNode *v, size_t width)
{
    // Both persist texts are 7 wide, so values line up: with names padded to 10, the value starts
    // at offset 10 + 2 + 7 + 2 = 21.
    return DlgPad(v->name, width) + "  " + (v->persist ? "  YES  " : "  NO   ") + "  " + v->value;
}

std::vector<std::string> Rows(SessionRec *sess, size_t width)
{
    std::vector<std::string> rows;
    VarTable *table = SessGetVarTable(sess);
    for (int b = 0; table && b < 26; b++) {
        for (VarNode *v = ListFirstAs<VarNode>(&table->buckets[b]); v; v = ListNextAs(v)) {
            if (v->value && *v->value && !IsDialogsOwn(v->name))
                rows.push_back(Row(v, width));
        }
    }
    // These rows can be selected too; DeleteSelected and EditSelected recognise one by its empty
    // first word.
    for (int i = 0; i < BLANK_ROWS; i++)
        rows.emplace_back(8, ' ');
    return rows;
}

void DeleteSelected(SessionRec *sess)
{
    long n = DlgSelectionCount(sess, "Vars.List");
    if (n == 0) {
        SessMsg(sess, "DLGVARS5", "No selection.");
    } else if (n > 1) {
        SessMsg(sess, "DLGVARS10", "Only one selection allowed.");
    } else {
        const std::string name = DlgFirstWord(DlgSelectedRow(sess, "Vars.List"));
        if (!name.empty()) {
            VarStoreClear(sess, name.c_str());
            DlgPut(sess, "Vars.List.Top", "0");
        }
    }
    // Reached after refusals as well, so the list comes back in every case.
    DlgShowAgain(sess, kVarsAgain);
}

// The value and persist flag come from the store by name: the row shows the
// value cut and without its leading blanks, so taking it from there would
// change the variable on a plain OK.
void EditSelected(SessionRec *sess)
{
    long n = DlgSelectionCount(sess, "Vars.List");
    if (n != 1) {
        if (n == 0)
            SessMsg(sess, "DLGVARS15", "No selection.");
        else
            SessMsg(sess, "DLGVARS20", "Only one selection allowed.");
        DlgShowAgain(sess, kVarsAgain);
        return;
    }
    DlgPut(sess, "Vars2.Title", "Edit Variable");
    const std::string name = DlgFirstWord(DlgSelectedRow(sess, "Vars.List"));
    if (name.empty()) {
        DlgShowAgain(sess, kVarsAgain);
        return;
    }
    DlgPut(sess, "Vars.List.Top", "0");
    DlgPut(sess, "Vars2.Name", name);
    // The lookup may give null, in which case the persist field is set to FALSE.
    const VarNode *v = VarStoreFind(sess, name.c_str());
    DlgPut(sess, "Vars2.Persist", v && v->persist ? "TRUE" : "FALSE");
    DlgPut(sess, "Vars2.Value", VarStoreGet(sess, name.c_str()));
    SessPostCmd(sess, "DIALOG VARS2");
}

// Finds the first row that begins with the text, ignoring case, among the rows DlgVarsOpen stored
// rather than in the table. Rows count from 1 and Top from 0, so a match in row 8 sets Top to 7.
// The find dialog's activity is popped whether or not there is a match.
void FindApply(SessionRec *sess)
{
    const std::string find = DlgUpper(VarStoreGet(sess, "VarFind.Find"));
    if (find.empty()) {
        SessMsg(sess, "DLGVARS30", "FIND requires variable name.");
    } else {
        const long count = DlgDecimal(VarStoreGet(sess, "Vars.List.0"));
        long found = 0;
        for (long i = 1; i <= count && !found; i++) {
            const std::string row = VarStoreGet(sess, ("Vars.List." + std::to_string(i)).c_str());
            if (DlgUpper(row.substr(0, find.size())) == find)
                found = i;
        }
        if (found)
            DlgPut(sess, "Vars.List.Top", std::to_string(found - 1));
        else
            SessMsgf(sess, "DLGVARS25", "Variable '%s' not found.", find.c_str());
    }
    SessPopActivity(sess);
}

// DlgRun leaves its activity on the stack even when it fails, so that case pops it too. DLG_RETURN
// does not pop, because DlgRun has already posted a RETURN command.
void FindOpen(SessionRec *sess)
{
    switch (DlgRun(sess, "varfind")) {
    case DLG_DONE: FindApply(sess); break;
    case DLG_HELP:
        SessMsg(sess, "DLGVARS35", "No HELP available for this dialog.");
        SessPopActivity(sess);
        break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

void NewVariable(SessionRec *sess)
{
    // All fields are reset so that nothing from the last edited variable shows up.
    DlgPut(sess, "Vars2.Title", "New Variable");
    DlgPut(sess, "Vars2.Name", "");
    DlgPut(sess, "Vars2.Value", "");
    DlgPut(sess, "Vars2.Persist", "FALSE");
    SessPostCmd(sess, "DIALOG VARS2");
}

} // namespace

void DlgVarsOpen(SessionRec *sess)
{
    VarTable *table = SessGetVarTable(sess);
    const size_t width = table ? static_cast<size_t>(table->longestName) : 0;
    DlgPutRows(sess, "Vars.List", Rows(sess, width));
    // Padded to the same width as the rows, which keeps the headings above their columns.
    DlgPut(sess, "Vars.Header", DlgPad("      Name", width) + "  Persist        Value");
    DlgPut(sess, "Vars.Popup.Reply", "");
    DlgHandle(sess, "vars", DlgVarsApply);
}

void DlgVarsApply(SessionRec *sess)
{
    switch (DlgListAction(sess, "Vars")) {
    case 'D': DeleteSelected(sess); break;
    case 'E': EditSelected(sess); break;
    case 'F': FindOpen(sess); break;
    case 'N': NewVariable(sess); break;
    default: SessPopActivity(sess); break; // OK closes the list
    }
}

void DlgVars2Open(SessionRec *sess) { DlgHandle(sess, "vars2", DlgVars2Apply); }

void DlgVars2Apply(SessionRec *sess)
{
    const std::string name = VarStoreGet(sess, "Vars2.Name");
    if (name.empty()) {
        DlgRefuse(sess, kVarsAgain, "DLGVARS40", "VAR name must be specified.");
        return;
    }
    const std::string value = VarStoreGet(sess, "Vars2.Value");
    // The value goes in first, so that a new variable exists before its persist flag is set. Any
    // persist text other than exactly "TRUE" clears the flag.
    VarStorePut(sess, name.c_str(), value.c_str());
    VarStoreSetPersist(sess, name.c_str(), std::string(VarStoreGet(sess, "Vars2.Persist")) == "TRUE" ? 1 : 0);
    SessPopActivity(sess);
}
