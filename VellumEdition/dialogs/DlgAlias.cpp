// The alias dialogs: "AliasCmd" and "AliasPrf" list the command and profile
// aliases and delete them, "AEditCmd" and "AEditPrf" add (or change) one.
// Every change is written to the table's options file at once.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Alias.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"

namespace {

// Width given to the alias in a list row, ahead of the two blanks that separate it from the actual
// name.
constexpr size_t ALIAS_COLUMN = 15;

// One of the two tables and its dialogs.
struct AliasTable {
    // Both dialog names also serve as the prefix of their fields' variables, so they must match
    // the names used in the Apply functions below.
    const char *list;   // list dialog
    const char *edit;   // entry dialog
    const char *again;  // the list dialog shown again
    const char *noSelectionId;
    // Asked for again at each use instead of being stored, because the list belongs to a session
    // while these tables are constants shared by all sessions.
    SList *(*entries)(SessionRec *sess);
    int (*write)(SessionRec *sess, SList *list);
    void (*openEdit)(SessionRec *sess);
};
const AliasTable kCmds{"AliasCmd", "AEditCmd", "ALIASCMD", "DLGALCMD5", SessGetAliasCmdList,
                       OptionsWriteAliasCmds, DlgAEditCmdOpen};
const AliasTable kProfs{"AliasPrf", "AEditPrf", "ALIASPRF", "DLGALPRF5", SessGetAliasProfList,
                        OptionsWriteAliasProfs, DlgAEditPrfOpen};

// Var("AliasCmd", "List") gives "AliasCmd.List", the variable behind that dialog field.
std::string Var(const char *dlg, const char *field) { return std::string(dlg) + "." + field; }

// Rebuilds the rows from the table on each opening, so the list reflects entries added or removed
// since it was last shown.
void ListOpen(SessionRec *sess, const AliasTable &t, DlgApplyFn apply)
{
    std::vector<std::string> rows;
    for (SListNode *n = SListFirst(t.entries(sess)); n; n = SListNext(n)) {
        // The cast is valid only while the list node is the first member of AliasEntry.
        const AliasEntry *e = reinterpret_cast<const AliasEntry *>(n);
        // The two blanks keep the names apart even when an alias fills its column. ListApply
        // depends on that, as it gets the alias back as the first word of the row.
        rows.push_back(DlgPad(e->alias, ALIAS_COLUMN) + "  " + e->actual);
    }
    DlgPutRows(sess, Var(t.list, "List"), rows);
    // Emptied so that a reply from an earlier showing is not still there when the dialog runs.
    VarStorePut(sess, Var(t.list, "Popup.Reply").c_str(), "");
    DlgHandle(sess, t.list, apply);
}

// Except after 'N', each path ends by showing the list again, including a delete without a
// selection and an action that is neither 'N' nor 'D'.
void ListApply(SessionRec *sess, const AliasTable &t)
{
    const char action = DlgListAction(sess, t.list);
    if (action == 'N') {
        t.openEdit(sess); // the list's activity stays below the entry dialog
        return;
    }
    if (action == 'D') {
        const std::string list = Var(t.list, "List");
        if (DlgSelectionCount(sess, list) >= 1) {
            // The entry is looked up by name, not by row number, so a row whose alias is no longer
            // in the table deletes nothing. At most one entry is removed per pass, even with
            // several rows selected.
            const std::string alias = DlgFirstWord(DlgSelectedRow(sess, list));
            if (AliasEntry *e = AliasFind(sess, t.entries(sess), alias.c_str())) {
                AliasRemove(sess, t.entries(sess), e);
                // Must follow the removal, since the file is written from the list as it now
                // stands.
                t.write(sess, t.entries(sess));
            }
        } else {
            SessMsg(sess, t.noSelectionId, "Must select entry to delete.");
        }
    }
    DlgShowAgain(sess, t.again);
}

// Both fields start empty, so to change an existing profile alias the user types its name again.
void EditOpen(SessionRec *sess, const AliasTable &t, DlgApplyFn apply)
{
    VarStorePut(sess, Var(t.edit, "Alias").c_str(), "");
    VarStorePut(sess, Var(t.edit, "Actual").c_str(), "");
    DlgHandle(sess, t.edit, apply);
}

// Upper-cases the field in place and returns it.
std::string TakeUpper(SessionRec *sess, const std::string &var)
{
    const std::string value = DlgUpper(VarStoreGet(sess, var.c_str()));
    VarStorePut(sess, var.c_str(), value.c_str());
    return value;
}

// Accepts upper-case letters only, so callers must convert first: "A1" passes, "a1" and "A-1" do
// not. An empty text passes too, which is why CheckCmdAlias tests for that beforehand.
bool IsAlnum(const std::string &s)
{
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The first check that the command alias fails, as its message; ok when none.
bool CheckCmdAlias(SessionRec *sess, const std::string &alias, const std::string &actual)
{
    // The order decides which single message appears. With both fields empty, only the missing
    // alias is reported.
    if (alias.empty()) {
        SessMsg(sess, "DLGALCMD35", "Alias field not specified, CHANGE ignored.");
    } else if (!IsAlnum(alias)) {
        // Also keeps blanks out of the alias, which the joined "alias actual" text needs in order
        // to split in the right place.
        SessMsg(sess, "DLGALCMD10", "Alias must be verb using A..Z, 0..9 characters only.");
    } else if (DlgIsPrimaryCommand(sess, alias.c_str())) {
        // A name already in use is refused, so a command alias can't be redefined in place as a
        // profile alias can; it has to be deleted first.
        SessMsgf(sess, "DLGALCMD15",
                 "'%s' is already an LYM primary command or alias.\n\nIf alias, delete current entry then "
                 "re-assign.\n\nIf LYM primary command, pick a different name.",
                 alias.c_str());
    } else if (actual.empty()) {
        SessMsg(sess, "DLGALCMD30", "Actual field not specified, CHANGE ignored.");
    } else if (actual.find(' ') != std::string::npos) {
        // Tested ahead of the command lookup so that "EDIT X" gets the message about parameters,
        // not the one about an unknown command.
        SessMsg(sess, "DLGALCMD25", "'Actual' field may contain only primary command name, no parms allowed");
    } else if (!DlgIsPrimaryCommand(sess, actual.c_str())) {
        SessMsgf(sess, "DLGALCMD20", "'%s' is not an LYM primary command.", actual.c_str());
    } else {
        return true;
    }
    return false;
}

} // namespace

// Each opener pairs a table with the Apply function for that same table. Mixing them up would make
// one dialog's reply act on the other list.
void DlgAliasCmdOpen(SessionRec *sess) { ListOpen(sess, kCmds, DlgAliasCmdApply); }
void DlgAliasPrfOpen(SessionRec *sess) { ListOpen(sess, kProfs, DlgAliasPrfApply); }
void DlgAliasCmdApply(SessionRec *sess) { ListApply(sess, kCmds); }
void DlgAliasPrfApply(SessionRec *sess) { ListApply(sess, kProfs); }
void DlgAEditCmdOpen(SessionRec *sess) { EditOpen(sess, kCmds, DlgAEditCmdApply); }
void DlgAEditPrfOpen(SessionRec *sess) { EditOpen(sess, kProfs, DlgAEditPrfApply); }

// Every refusal ends the entry dialog; the list below shows again unchanged.
void DlgAEditCmdApply(SessionRec *sess)
{
    const std::string alias = TakeUpper(sess, "AEditCmd.Alias");
    const std::string actual = TakeUpper(sess, "AEditCmd.Actual");
    if (CheckCmdAlias(sess, alias, actual)) {
        // Both parts are free of blanks after the checks, so the one between them is the only
        // separator, as in "E EDIT".
        const std::string text = alias + " " + actual;
        AliasAdd(sess, SessGetAliasCmdList(sess), text.c_str());
        OptionsWriteAliasCmds(sess, SessGetAliasCmdList(sess));
    }
    SessPopActivity(sess);
}

// The alias decides the case: a known one is removed when the actual name is empty and otherwise
// overwritten in place, while an unknown one is added, or refused when the actual name is empty.
// The file is written only in the cases that change the list.
void DlgAEditPrfApply(SessionRec *sess)
{
    const std::string alias = TakeUpper(sess, "AEditPrf.Alias");
    const std::string actual = TakeUpper(sess, "AEditPrf.Actual");
    SList *list = SessGetAliasProfList(sess);
    if (alias.empty()) {
        SessMsg(sess, "DLGALPRF15", "Alias field not specified, CHANGE ignored.");
    } else if (AliasEntry *e = AliasFind(sess, list, alias.c_str())) {
        if (actual.empty())
            AliasRemove(sess, list, e);
        else
            snprintf(e->actual, sizeof e->actual, "%s", actual.c_str());
        OptionsWriteAliasProfs(sess, list);
    } else if (!actual.empty()) {
        const std::string text = alias + " " + actual;
        AliasAdd(sess, list, text.c_str());
        OptionsWriteAliasProfs(sess, list);
    } else {
        SessMsg(sess, "DLGALPRF10", "Actual field not specified, CHANGE ignored.");
    }
    // Reached on every path, refusals included, so the entry dialog's activity is popped exactly
    // once.
    SessPopActivity(sess);
}
