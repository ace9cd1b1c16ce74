// The message settings dialogs: "Messages" lists the per-ID display settings,
// "MessageEdit" edits one; every change is written to the options file at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgEditState.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"

namespace {

// Passed to DlgShowAgain and DlgRefuse to name the dialog that comes back after a verb.
const char kAgain[] = "MESSAGES";

// The cast relies on the list link sitting at the start of MsgSettingRec. Null when the list is
// empty.
MsgSettingRec *First(SessionRec *sess)
{
    return reinterpret_cast<MsgSettingRec *>(SListFirst(SessGetMsgSettings(sess)));
}

// Exact, case-sensitive compare; with duplicate IDs the first in the list wins. MessageEdit stores
// IDs in upper case.
MsgSettingRec *FindById(SessionRec *sess, const std::string &id)
{
    for (MsgSettingRec *m = First(sess); m; m = m->next)
        if (id == m->MsgID)
            return m;
    return nullptr;
}

// The ID is the first word of a row as DlgMessagesOpen builds it. Without a selection the result
// is empty, which the verbs answer with a message.
std::string SelectedId(SessionRec *sess)
{
    if (DlgSelectionCount(sess, "Messages.List") < 1)
        return "";
    return DlgFirstWord(DlgSelectedRow(sess, "Messages.List"));
}

void Delete(SessionRec *sess, const std::string &id)
{
    if (id.empty()) {
        SessMsg(sess, "DLGMESSAGES5", "Select entry in list then apply verb.");
    } else if (MsgSettingRec *m = FindById(sess, id)) {
        // Unlink first, free last: the list and the edit state must both let go of the record
        // before its memory is released.
        SListRemove(SessGetMsgSettings(sess), AsSListNode(m));
        DlgEditState *state = DlgEditStateGet(sess);
        // Otherwise MessageEdit could later open or fill a record that no longer exists.
        if (state && state->msgEdit == m)
            state->msgEdit = nullptr;
        MemFree(m);
        OptionsWriteMessages(sess);
    }
    DlgShowAgain(sess, kAgain);
}

// Relinks the same record at the front, so pointers to it stay valid, and saves the new order at
// once.
void MoveToTop(SessionRec *sess, const std::string &id)
{
    if (id.empty()) {
        SessMsg(sess, "DLGMESSAGES15", "Select entry in list then apply verb.");
    } else if (MsgSettingRec *m = FindById(sess, id)) {
        SListRemove(SessGetMsgSettings(sess), AsSListNode(m));
        SListInsertFront(SessGetMsgSettings(sess), AsSListNode(m));
        OptionsWriteMessages(sess);
    }
    DlgShowAgain(sess, kAgain);
}

// Runs MessageEdit at once on the setting (null: a new one); this list's
// activity stays below and shows again when MessageEdit ends.
void RunEdit(SessionRec *sess, MsgSettingRec *m)
{
    // The edit state is the only way the setting reaches MessageEdit, so it has to be set before
    // the command runs.
    if (DlgEditState *state = DlgEditStateGet(sess))
        state->msgEdit = m;
    DlgRunGeneralCommand(sess, "DIALOG MESSAGEEDIT");
}

void Edit(SessionRec *sess, const std::string &id)
{
    if (id.empty()) {
        DlgRefuse(sess, kAgain, "DLGMESSAGES10", "Select entry in list then apply verb.");
        return;
    }
    if (MsgSettingRec *m = FindById(sess, id))
        RunEdit(sess, m);
}

void CopyField(char *field, size_t size, const std::string &text) { snprintf(field, size, "%s", text.c_str()); }

} // namespace

void DlgMessagesOpen(SessionRec *sess)
{
    // The longest ID sets the column width, so that the actions line up: with "DLG5" and
    // "DLGKEYS10" it is 9.
    size_t width = 0;
    for (MsgSettingRec *m = First(sess); m; m = m->next)
        width = std::max(width, strlen(m->MsgID));
    std::vector<std::string> rows;
    for (MsgSettingRec *m = First(sess); m; m = m->next)
        rows.push_back(DlgPad(m->MsgID, width) + "   " + m->Action);
    DlgPutRows(sess, "Messages.List", rows);
    const std::string header = DlgPad(width < 9 ? " ID" : " MsgID", width) + "    Action";
    VarStorePut(sess, "Messages.FieldHeader", header.c_str());
    // Clears the popup's last reply, so an old verb is not taken for a new one.
    VarStorePut(sess, "Messages.Popup.Reply", "");
    DlgHandle(sess, "Messages", DlgMessagesApply);
}

void DlgMessagesApply(SessionRec *sess)
{
    // Read before the action is chosen; "N" ignores it and works without a selection.
    const std::string id = SelectedId(sess);
    switch (DlgListAction(sess, "Messages")) {
    case 'D': Delete(sess, id); break;
    case 'E': Edit(sess, id); break;
    case 'M': MoveToTop(sess, id); break;
    case 'N': RunEdit(sess, nullptr); break;
    default: SessPopActivity(sess); break; // OK closes the list
    }
}

void DlgMessageEditOpen(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    // Null stands for a new setting, and then both fields start empty.
    MsgSettingRec *m = state ? state->msgEdit : nullptr;
    VarStorePut(sess, "MessageEdit.MsgID", m ? m->MsgID : "");
    VarStorePut(sess, "MessageEdit.MsgAction", m ? m->Action : "");
    DlgHandle(sess, "MessageEdit", DlgMessageEditApply);
}

// The ID and action are cut to the 15 characters the record holds.
void DlgMessageEditApply(SessionRec *sess)
{
    DlgEditState *state = DlgEditStateGet(sess);
    MsgSettingRec *m = state ? state->msgEdit : nullptr;
    // Remembered now, because m is no longer null after the allocation and the append below
    // depends on it.
    const bool isNew = m == nullptr;
    if (isNew)
        m = static_cast<MsgSettingRec *>(MemAlloc(sizeof(MsgSettingRec)));
    // Without memory for a new record the dialog closes and nothing is stored.
    if (!m) {
        SessPopActivity(sess);
        return;
    }
    CopyField(m->MsgID, sizeof m->MsgID, DlgUpper(VarStoreGet(sess, "MessageEdit.MsgID")));
    CopyField(m->Action, sizeof m->Action, VarStoreGet(sess, "MessageEdit.MsgAction"));
    // A new record joins the list only once it is filled; an edited one keeps its place.
    if (isNew)
        SListAppend(SessGetMsgSettings(sess), AsSListNode(m));
    // The edit is over, so the state must not keep pointing to a record the list may delete later.
    if (state)
        state->msgEdit = nullptr;
    OptionsWriteMessages(sess);
    SessPopActivity(sess);
}
