// The registered applications ("RegApp", "RegAppEdit") and extension
// associations ("RegExt", "RegExtEdit"): each list dialog reads its options
// file afresh, each change is written back at once.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Options.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgEditState.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "dialogs/DlgApply.h"
#include "files/RegApp.h"

namespace {

// The cast relies on the list node and its record sharing one address, so the link must stay at
// the start of each record type.
template <class Rec> Rec *First(SList *list) { return reinterpret_cast<Rec *>(SListFirst(list)); }

// Text too long for the field is cut to size - 1 characters and still terminated. The "%s" format
// keeps percent signs in the text from being read as formats.
void CopyField(char *field, size_t size, const std::string &text) { snprintf(field, size, "%s", text.c_str()); }

// The list of a family, read from its options file when it is not held.
// Null after the reader's message.
SList *Apps(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    if (!state)
        return nullptr;
    // The flag is set only after a successful read. A failed read therefore leaves it clear, and
    // the next call frees whatever was read so far and tries again.
    if (!state->regAppsLoaded) {
        RegAppListFree(sess, &state->regApps);
        if (OptionsReadRegApp(sess, &state->regApps) != 0)
            return nullptr;
        state->regAppsLoaded = 1;
    }
    // The caller gets a pointer into the edit state, not a copy. Records reached through it are
    // gone once the list is dropped.
    return &state->regApps;
}

// Works as Apps does, with a list and a flag of its own, so either family can be dropped without
// touching the other.
SList *Exts(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    if (!state)
        return nullptr;
    if (!state->regExtsLoaded) {
        RegExtListFree(sess, &state->regExts);
        if (OptionsReadRegExt(sess, &state->regExts) != 0)
            return nullptr;
        state->regExtsLoaded = 1;
    }
    return &state->regExts;
}

// What the two list dialogs share.
struct Family {
    // Serves both as the name of the dialog to run and as the prefix of its variables.
    const char *dlg;      // "RegApp"
    const char *again;    // "REGAPP": the list shown again
    const char *editCmd;  // "DIALOG REGAPPEDIT"
    // The message IDs of Delete, Edit, MoveToTop and Open without a selected row.
    const char *idDelete, *idEdit, *idMove, *idOpen;
    // Drops the list held in the edit state, so that the next access reads the options file again.
    void (*drop)(SessionRec *sess);
    // Writes the whole list; there is no writing of a single record.
    int (*write)(SessionRec *sess, SList *list);
};
const Family kApps{"RegApp",      "REGAPP",      "DIALOG REGAPPEDIT",     "DLGREGAPP5", "DLGREGAPP10",
                   "DLGREGAPP15", "DLGREGAPP20", DlgEditStateDropRegApps, OptionsWriteRegApp};
// The extension list has no Open.
const Family kExts{"RegExt",      "REGEXT", "DIALOG REGEXTEDIT",     "DLGREGEXT5",      "DLGREGEXT10",
                   "DLGREGEXT15", nullptr,  DlgEditStateDropRegExts, OptionsWriteRegExt};

// For the applications, the field "List" gives "RegApp.List".
std::string Var(const Family &f, const char *field) { return std::string(f.dlg) + "." + field; }

// Frees the list and shows the list dialog again, read afresh.
void Again(SessionRec *sess, const Family &f)
{
    // The drop ends the life of every record of the list, so callers must not use a record pointer
    // after this call.
    f.drop(sess);
    DlgShowAgain(sess, f.again);
}

void NoSelection(SessionRec *sess, const Family &f, const char *id, const char *verb)
{
    SessMsgf(sess, id, "Select entry in list then apply '%s'.", verb);
    Again(sess, f);
}

// The record whose key equals the first word of the selected row; null when
// no row is selected or none has that key.
template <class Rec> Rec *Selected(SessionRec *sess, const Family &f, SList *list, char *(*key)(Rec *))
{
    const std::string list0 = Var(f, "List");
    if (DlgSelectionCount(sess, list0) < 1)
        return nullptr;
    // Rows start with the key, followed by padding and at least three spaces, so the first word
    // gives the key back. If two records share a key, the first in list order is taken.
    const std::string word = DlgFirstWord(DlgSelectedRow(sess, list0));
    for (Rec *r = First<Rec>(list); r; r = r->next)
        if (word == key(r))
            return r;
    return nullptr;
}

char *AppKey(RegAppRec *r) { return r->Name; }
char *ExtKey(RegExtRec *r) { return r->Extension; }

template <class Rec>
void Remove(SessionRec *sess, const Family &f, SList *list, Rec *r)
{
    // The record is unlinked while its link is still readable, then freed, and only then is the
    // list written, so the file no longer contains it. The caller's pointer is dead afterwards.
    SListRemove(list, AsSListNode(r));
    MemFree(r);
    f.write(sess, list);
}

template <class Rec>
void MoveToTop(SessionRec *sess, const Family &f, SList *list, Rec *r)
{
    // The record itself is moved, not copied, and the list is written at once so that the new
    // order outlasts the re-read.
    SListRemove(list, AsSListNode(r));
    SListInsertFront(list, AsSListNode(r));
    f.write(sess, list);
}

// The action of a list dialog on its selected record: Delete, Edit, MoveToTop, New (and Open).
template <class Rec>
void ListApply(SessionRec *sess, const Family &f, SList *list, char *(*key)(Rec *), Rec **underEdit,
               void (*onNew)(SessionRec *), void (*onOpen)(SessionRec *, Rec *))
{
    const char action = DlgListAction(sess, f.dlg);
    // A selected row and a found record are separate conditions: without a row the user gets a
    // message, while a row that matches no record changes nothing.
    const bool any = DlgSelectionCount(sess, Var(f, "List")) >= 1;
    Rec *r = list ? Selected<Rec>(sess, f, list, key) : nullptr;
    switch (action) {
    case 'D':
        if (!any)
            return NoSelection(sess, f, f.idDelete, "Delete");
        if (r)
            Remove(sess, f, list, r);
        return Again(sess, f);
    case 'M':
        if (!any)
            return NoSelection(sess, f, f.idMove, "MoveToTop");
        if (r)
            MoveToTop(sess, f, list, r);
        return Again(sess, f);
    case 'E':
        if (!any)
            return NoSelection(sess, f, f.idEdit, "Edit");
        // The edit dialog gets a pointer into the held list. That is why this path, unlike Delete
        // and MoveToTop, does not drop the list.
        if (r) {
            *underEdit = r;
            DlgRunGeneralCommand(sess, f.editCmd);
        }
        return;
    case 'N':
        *underEdit = nullptr;
        // The cleared record pointer tells the edit dialog to create a new record. Only the
        // applications pass a preset, because their edit dialog leaves its variables alone when
        // there is no record.
        if (onNew)
            onNew(sess);
        DlgRunGeneralCommand(sess, f.editCmd);
        return;
    case 'O':
        // A family without an Open handler falls through to the common exit, which drops the list
        // and closes the dialog.
        if (onOpen) {
            if (!any)
                return NoSelection(sess, f, f.idOpen, "Open");
            onOpen(sess, r);
            return;
        }
        break;
    default: break;
    }
    f.drop(sess);
    SessPopActivity(sess); // OK closes the list
}

// Clears what an earlier edit left in the variables, since DlgRegAppEditOpen fills them only from
// an existing record.
void PresetNewApp(SessionRec *sess)
{
    DlgPut(sess, "RegAppEdit.Name", "");
    DlgPut(sess, "RegAppEdit.Description", "");
    DlgPut(sess, "RegAppEdit.OpenWith", "");
    DlgPut(sess, "RegAppEdit.Interpret", "FALSE");
}

void OpenWithApp(SessionRec *sess, RegAppRec *r)
{
    // The launch must come before the drop below, which frees the record whose name is used here.
    if (r)
        RegAppLaunch(sess, r->Name, VarStoreGet(sess, "ZREGAPPFILESPEC"));
    // The file specification serves one opening only; clearing it keeps a later one from picking
    // it up.
    DlgPut(sess, "ZREGAPPFILESPEC", "");
    DlgEditStateDropRegApps(sess);
    SessPopActivity(sess);
}

// Runs a list dialog; every way out but a done run frees its list.
void RunList(SessionRec *sess, const Family &f, DlgApplyFn apply)
{
    const int r = DlgRun(sess, f.dlg);
    // The list stays held here because the apply function looks up the selected record in it.
    if (r == DLG_DONE) {
        apply(sess);
        return;
    }
    // This way out leaves the list and the activity stack as they are.
    if (r == DLG_RETURN)
        return;
    f.drop(sess);
    // HELP keeps the dialog's activity, so the list can come back afterwards; the remaining
    // results close it.
    if (r == DLG_HELP)
        SessPostCmd(sess, "HELP");
    else
        SessPopActivity(sess);
}

} // namespace

void DlgRegAppOpen(SessionRec *sess)
{
    // Dropping first makes Apps read the options file, so changes made to the file since the last
    // showing appear.
    DlgEditStateDropRegApps(sess);
    SList *list = Apps(sess);
    if (!list)
        return;
    // The widest name sets the column. With the names "AB" and "LONGER" the width is 6, and both
    // descriptions start 9 characters into the row: 6 for the name and 3 spaces.
    size_t w = 0;
    for (RegAppRec *r = First<RegAppRec>(list); r; r = r->next)
        w = std::max(w, strlen(r->Name));
    std::vector<std::string> rows;
    for (RegAppRec *r = First<RegAppRec>(list); r; r = r->next)
        rows.push_back(DlgPad(r->Name, w) + "   " + r->Description);
    DlgPutRows(sess, "RegApp.List", rows);
    DlgPut(sess, "RegApp.FieldHeader", DlgPad(" Name", 1 + w) + "    Description");
    DlgPut(sess, "RegApp.Popup.Reply", "");
    RunList(sess, kApps, DlgRegAppApply);
}

void DlgRegAppApply(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    // Without an edit state, this local takes the record pointer, so ListApply can write through
    // its argument without a test.
    RegAppRec *none = nullptr;
    ListApply<RegAppRec>(sess, kApps, Apps(sess), AppKey, state ? &state->regAppEdit : &none, PresetNewApp,
                         OpenWithApp);
}

void DlgRegAppEditOpen(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    // Without a record the variables keep what they hold, such as the blanks set by PresetNewApp.
    if (RegAppRec *r = state ? state->regAppEdit : nullptr) {
        DlgPut(sess, "RegAppEdit.Name", r->Name);
        DlgPut(sess, "RegAppEdit.Description", r->Description);
        DlgPut(sess, "RegAppEdit.OpenWith", r->OpenWith);
        DlgPut(sess, "RegAppEdit.Interpret", r->Interpret);
    }
    DlgHandle(sess, "RegAppEdit", DlgRegAppEditApply);
}

// The list is read first when this dialog runs without the list dialog, so
// that writing it keeps the applications already registered.
void DlgRegAppEditApply(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    SList *list = Apps(sess);
    if (!state || !list) {
        SessPopActivity(sess);
        return;
    }
    const std::string pushed = DlgUpper(DlgGet(sess, "RegAppEdit.BtnPushed"));
    DlgPut(sess, "RegAppEdit.BtnPushed", pushed);
    RegAppRec *r = state->regAppEdit;
    if (!r) {
        r = static_cast<RegAppRec *>(MemAlloc(sizeof(RegAppRec)));
        if (!r) {
            SessPopActivity(sess);
            return;
        }
        // Remembering the new record makes a later pass through this function update it instead of
        // creating a second one.
        state->regAppEdit = r;
    }
    // The fields are stored before the button is looked at, so text already typed survives a file
    // selection: the next showing is filled from this record.
    CopyField(r->Name, sizeof r->Name, DlgUpper(DlgGet(sess, "RegAppEdit.Name")));
    CopyField(r->Description, sizeof r->Description, DlgGet(sess, "RegAppEdit.Description"));
    CopyField(r->OpenWith, sizeof r->OpenWith, DlgGet(sess, "RegAppEdit.OpenWith"));
    CopyField(r->Interpret, sizeof r->Interpret, DlgGet(sess, "RegAppEdit.Interpret"));
    bool listed = false;
    // Compares addresses, not names. A record picked in the list, or appended by an earlier file
    // selection, is found here and is not linked a second time.
    for (RegAppRec *a = First<RegAppRec>(list); a && !listed; a = a->next)
        listed = a == r;
    // Any button but OK leads to the file selection, whose result replaces OpenWith in the record
    // before the dialog is shown again.
    if (pushed != "OK") {
        char chosen[PATH_BUF] = "";
        CodSelectFile(sess, chosen, "/", "*");
        CopyField(r->OpenWith, sizeof r->OpenWith, chosen);
        if (!listed)
            SListAppend(list, AsSListNode(r)); // kept, so the next showing finds it; written on OK
        DlgShowAgain(sess, "REGAPPEDIT");
        return;
    }
    if (!listed)
        SListAppend(list, AsSListNode(r));
    OptionsWriteRegApp(sess, list);
    SessPopActivity(sess);
}

void DlgRegExtOpen(SessionRec *sess)
{
    DlgEditStateDropRegExts(sess);
    SList *list = Exts(sess);
    if (!list)
        return;
    // The column is at least 3 wide, so that the short heading " Ext" fits even over one-letter
    // extensions.
    size_t w = 3;
    for (RegExtRec *r = First<RegExtRec>(list); r; r = r->next)
        w = std::max(w, strlen(r->Extension));
    std::vector<std::string> rows;
    for (RegExtRec *r = First<RegExtRec>(list); r; r = r->next)
        rows.push_back(DlgPad(r->Extension, w) + "   " + r->Application);
    DlgPutRows(sess, "RegExt.List", rows);
    // " Extension" takes 10 characters, which is 1 + w only from w = 9 on. With w = 5 the heading
    // is " Ext", padded to 6.
    DlgPut(sess, "RegExt.FieldHeader", DlgPad(w < 9 ? " Ext" : " Extension", 1 + w) + "    Application");
    DlgPut(sess, "RegExt.Popup.Reply", "");
    RunList(sess, kExts, DlgRegExtApply);
}

void DlgRegExtApply(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    RegExtRec *none = nullptr;
    // No preset is passed because DlgRegExtEditOpen blanks its own fields, and no Open handler
    // because this list has no such action.
    ListApply<RegExtRec>(sess, kExts, Exts(sess), ExtKey, state ? &state->regExtEdit : &none, nullptr, nullptr);
}

void DlgRegExtEditOpen(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    RegExtRec *r = state ? state->regExtEdit : nullptr;
    // Both variables are set on every opening, so a new association starts blank whatever was
    // edited before.
    DlgPut(sess, "RegExtEdit.Extension", r ? r->Extension : "");
    DlgPut(sess, "RegExtEdit.Application", r ? r->Application : "");
    DlgHandle(sess, "RegExtEdit", DlgRegExtEditApply);
}

void DlgRegExtEditApply(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    SList *list = Exts(sess);
    if (!state || !list) {
        SessPopActivity(sess);
        return;
    }
    RegExtRec *r = state->regExtEdit;
    if (!r) {
        r = static_cast<RegExtRec *>(MemAlloc(sizeof(RegExtRec)));
        if (!r) {
            SessPopActivity(sess);
            return;
        }
        // This dialog has no file selection to come back from, so a new record can join the list
        // at once; the same pass fills and writes it.
        SListAppend(list, AsSListNode(r));
        state->regExtEdit = r;
    }
    // Both fields are stored upper-cased, and the application thus has the same form as the names
    // stored by DlgRegAppEditApply.
    CopyField(r->Extension, sizeof r->Extension, DlgUpper(DlgGet(sess, "RegExtEdit.Extension")));
    CopyField(r->Application, sizeof r->Application, DlgUpper(DlgGet(sess, "RegExtEdit.Application")));
    // The file is written before the dialog closes, because the list dialog reads it again when it
    // opens.
    OptionsWriteRegExt(sess, list);
    SessPopActivity(sess);
}
