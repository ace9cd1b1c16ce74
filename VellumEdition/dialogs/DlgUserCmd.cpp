// User commands: named command lines kept as ".ucmd" control files along
// ZPATH.USERCOMMANDS, run by name (USERCMD, FOREACH, the file services' verb)
// and listed, created, edited, copied, renamed and deleted in the usercmd and
// usercmd2 dialogs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/DsnVars.h"
#include "core/Path.h"
#include "core/PathList.h"
#include "core/PObj.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgObj.h"
#include "filelists/DirList.h"
#include "platform/OS.h"

namespace {

// Stores each user command as a control file of keywords and values, and runs or maintains it by
// name. To run one, UserCmdRun reads the file into a UserCmdSlots and passes the values found by
// keyword to UserCmdExec. In the list dialog, DlgUserCmdOpen puts the rows into variables and
// DlgUserCmdApply acts on the first letter of the chosen verb. New and Edit fill the UserCmd2
// variables before they post DIALOG USERCMD2, and DlgUserCmd2Apply checks those variables and
// writes the file.
const char kExt[] = ".ucmd";
const char kPathVar[] = "ZPATH.USERCOMMANDS";
// This table, kDlgVars and the presets in New are matched by index, so a change of order must be
// made in all three. Slot 0 has to stay the name, since Edit and DlgUserCmd2Apply treat it apart.
const char *const kKeywords[USERCMD_SLOTS] = {"Name", "Description", "Command", "Mode",
                                              "Interpret", "Stop", "Batch"};
const char *const kDlgVars[USERCMD_SLOTS] = {"UserCmd2.Name", "UserCmd2.Description", "UserCmd2.Command",
                                             "UserCmd2.Mode", "UserCmd2.Interpret", "UserCmd2.Stop",
                                             "UserCmd2.Batch"};
constexpr int32_t kFoldersKept = 4; // folders whose lists take part in the duplicate test
constexpr size_t kCommandBuf = 1024; // a substituted command line

// The value of keyword among the slots, wherever it stands; "" when missing.
std::string SlotValue(const UserCmdSlots &slots, const char *keyword)
{
    for (int i = 0; i < USERCMD_SLOTS; i++)
        if (std::strcmp(slots.keywords[i], keyword) == 0)
            return slots.values[i];
    return "";
}

int ReadSlots(SessionRec *sess, const std::string &name, UserCmdSlots *slots)
{
    return PObjRead(sess, kPathVar, name.c_str(), kExt, USERCMD_SLOTS, slots->keywordPtr, slots->valuePtr);
}

// Empty pieces are dropped: "a;;b;" gives "a" and "b". ListRows relies on this when it looks at
// the last character of each folder. The list must not be null.
std::vector<std::string> SplitFolders(const char *list)
{
    std::vector<std::string> folders;
    std::string cur;
    for (const char *p = list;; p++) {
        if (*p == ';' || !*p) {
            if (!cur.empty())
                folders.push_back(cur);
            cur.clear();
            if (!*p)
                break;
        } else {
            cur += *p;
        }
    }
    return folders;
}

bool IsNameChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// The row of one command: its name, padded to 12 and followed by the description when it has one.
std::string ListRow(SessionRec *sess, const std::string &name)
{
    char description[POBJ_VALUE_BUF];
    PObjReadKey(sess, kPathVar, name.c_str(), kExt, "Description", description);
    if (!description[0])
        return name;
    std::string row = name;
    if (row.size() < 12)
        row.resize(12, ' ');
    return row + description;
}

// The rows of the usercmd list: every folder's ".ucmd" files by name, a name
// that an earlier (or later) kept folder also holds listed only under the first.
std::vector<std::string> ListRows(SessionRec *sess)
{
    const std::vector<std::string> folders = SplitFolders(VarStoreGet(sess, kPathVar));
    std::vector<DirListHeader *> lists;
    for (const std::string &folder : folders) {
        std::string dir = folder;
        if (dir.back() != '/')
            dir += '/';
        DirListHeader *list = DirList(sess, nullptr, dir.c_str(), "*.ucmd", "", 0, 1, 0);
        if (list)
            DirListSort(sess, list, "NAME ASCENDING");
        // A null list is stored as well, which keeps lists[f] the listing of folders[f]; the loop
        // below skips it after writing the folder's heading.
        lists.push_back(list);
    }
    std::vector<std::string> rows;
    for (size_t f = 0; f < lists.size(); f++) {
        // With several folders each gets a heading row. DlgUserCmdApply knows these rows by their
        // "<In:" start, so the two texts must agree.
        if (folders.size() > 1)
            rows.push_back("<In: " + folders[f] + ">");
        if (!lists[f])
            continue;
        for (ListNode *n = lists[f]->files.first; n; n = n->next) {
            DirEntry *entry = reinterpret_cast<DirEntry *>(n);
            bool dup = false;
            // The test looks at earlier folders only, and at no more than the first four lists.
            // For f = 5 it checks lists 0 to 3, so a name held by lists 4 and 5 alone is shown
            // twice.
            for (size_t o = 0; o < lists.size() && o < (size_t)kFoldersKept && !dup; o++)
                dup = o < f && lists[o] && DirListHasName(lists[f], lists[o], entry);
            if (dup)
                continue;
            std::string name = DlgUpper(entry->name);
            const std::string upExt = DlgUpper(kExt);
            // "BUILD.UCMD" loses its last 5 characters and becomes "BUILD". The strict size test
            // keeps a file called just ".ucmd" from turning into an empty name.
            if (name.size() > upExt.size() && name.compare(name.size() - upExt.size(), upExt.size(), upExt) == 0)
                name.resize(name.size() - upExt.size());
            rows.push_back(ListRow(sess, name));
        }
    }
    // Freed only now, because the entries used above belong to these lists.
    for (DirListHeader *list : lists)
        DirListFree(list);
    return rows;
}

void ShowListAgain(SessionRec *sess) { DlgShowAgain(sess, "USERCMD"); }

void Edit(SessionRec *sess, const std::string &name)
{
    UserCmdSlots slots;
    if (ReadSlots(sess, name, &slots) != 0)
        return ShowListAgain(sess);
    // The name comes from the list row, not from the Name value inside the file, which is why the
    // loop starts at 1. A keyword missing from the file leaves its field empty.
    VarStorePut(sess, kDlgVars[0], name.c_str());
    for (int i = 1; i < USERCMD_SLOTS; i++)
        VarStorePut(sess, kDlgVars[i], SlotValue(slots, kKeywords[i]).c_str());
    SessPostCmd(sess, "DIALOG USERCMD2");
}

void Delete(SessionRec *sess, const std::string &name)
{
    char found[PATHLIST_OUT];
    PathListFind(sess, kPathVar, (name + kExt).c_str(), found);
    // An empty result means that no file was found, so there is nothing to delete; the list is
    // shown again either way.
    if (found[0])
        OS_file_delete(sess, found);
    ShowListAgain(sess);
}

void New(SessionRec *sess)
{
    // Every field is overwritten, or the values of the last edited command would appear in the new
    // one.
    const char *const presets[USERCMD_SLOTS] = {"", "", "", "External", "TRUE", "FALSE", "FALSE"};
    for (int i = 0; i < USERCMD_SLOTS; i++)
        VarStorePut(sess, kDlgVars[i], presets[i]);
    SessPostCmd(sess, "DIALOG USERCMD2");
}

void Refuse2(SessionRec *sess, const char *id, const char *text) { DlgRefuse(sess, "USERCMD2", id, text); }

} // namespace

// The pointer arrays handed to PObjRead and PObjWrite refer to the object's own buffers, so they
// are good only as long as the object lives. The buffers start empty, so a slot that is not filled
// matches no keyword and SlotValue gives "".
UserCmdSlots::UserCmdSlots()
{
    for (int i = 0; i < USERCMD_SLOTS; i++) {
        keywords[i][0] = '\0';
        values[i][0] = '\0';
        keywordPtr[i] = keywords[i];
        valuePtr[i] = values[i];
    }
}

// Without a name this opens the list dialog and returns 0. It returns -1 only when the command's
// file cannot be read; how the command itself fares is not reported, since UserCmdExec returns
// nothing.
int UserCmdRun(SessionRec *sess, const char *name)
{
    if (!name || !name[0]) {
        DlgUserCmdOpen(sess);
        return 0;
    }
    UserCmdSlots slots;
    if (ReadSlots(sess, name, &slots) != 0) {
        DlgReactivateTop(sess, nullptr, nullptr); // the reader said why
        return -1;
    }
    UserCmdExec(sess, SlotValue(slots, "Command").c_str(), SlotValue(slots, "Mode").c_str(),
                SlotValue(slots, "Interpret").c_str(), SlotValue(slots, "Stop").c_str(),
                SlotValue(slots, "Batch").c_str());
    return 0;
}

void UserCmdExec(SessionRec *sess, const char *command, const char *mode, const char *interpret, const char *stop,
                 const char *batch)
{
    // The match is exact and minds case: "External", an empty mode or "macro" all go to the system
    // command.
    if (std::strcmp(mode, "Macro") != 0) {
        // The shell gets the file variables quoted, so a file name never adds a command.
        DlgRunSystemCommand(sess, command, interpret, stop, batch);
        return;
    }
    // On this path the variables are substituted here, into a buffer of 1024 bytes whose size is
    // passed along; interpret, stop and batch play no part.
    std::vector<char> text(kCommandBuf);
    DsnVarsSubstitute(sess, command, text.data(), text.size());
    DlgRunGeneralCommand(sess, text.data());
}

void DlgUserCmdOpen(SessionRec *sess)
{
    const std::vector<std::string> rows = ListRows(sess);
    for (size_t i = 0; i < rows.size(); i++)
        VarStorePut(sess, ("UserCmd.LIST." + std::to_string(i + 1)).c_str(), rows[i].c_str());
    // Rows of an earlier, longer list are not cleared here, so this count is what marks the end of
    // the current ones.
    VarStorePut(sess, "UserCmd.LIST.0", std::to_string(rows.size()).c_str());
    // Must be empty before the run, since the apply step prefers it to the pushed button.
    VarStorePut(sess, "UserCmd.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "usercmd"), DlgUserCmdApply);
}

void DlgUserCmdApply(SessionRec *sess)
{
    std::string action = VarStoreGet(sess, "UserCmd.Popup.Reply");
    if (action.empty())
        action = VarStoreGet(sess, "UserCmd.BtnPushed");
    // Without a verb or a button the letter is NUL; the selection checks still run, and then the
    // default case does nothing.
    const char letter = DlgUpper(action.substr(0, 1)).c_str()[0];
    // Handled before the selection checks because a new command needs no row.
    if (letter == 'N')
        return New(sess);
    if (std::atoi(VarStoreGet(sess, "UserCmd.List.Reply.0")) < 1)
        return DlgRefuse(sess, "USERCMD", "DLGUSERCMD10", "Must select a user command before applying operation.");
    const std::string row = VarStoreGet(sess, "UserCmd.List.Reply.1");
    if (row.rfind("<In:", 0) == 0)
        return DlgRefuse(sess, "USERCMD", "DLGUSERCMD5", "Not allowed to apply operation to path entry: <...>");
    // For a row that is only a name, find gives npos and substr takes the whole row.
    const std::string name = row.substr(0, row.find(' '));
    switch (letter) {
    case 'C':
        VarStorePut(sess, "ZCOPYOBJ.TITLE", "Copy User Command");
        VarStorePut(sess, "COPYOBJ.FROM", name.c_str());
        VarStorePut(sess, "COPYOBJ.TO", "");
        SessPostCmd(sess, "DIALOG COPYOBJ");
        break;
    case 'D': Delete(sess, name); break;
    case 'E': Edit(sess, name); break;
    case 'R':
        VarStorePut(sess, "ZRENAMEOBJ.TITLE", "Rename User Command");
        VarStorePut(sess, "RENAMEOBJ.FROM", name.c_str());
        VarStorePut(sess, "RENAMEOBJ.TO", "");
        SessPostCmd(sess, "DIALOG RENAMEOBJ");
        break;
    case 'S':
        DlgRunGeneralCommand(sess, ("USERCMD " + name).c_str());
        SessPopActivity(sess);
        break;
    default: break;
    }
}

void DlgUserCmd2Open(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "usercmd2"), DlgUserCmd2Apply); }

// The first check that fails shows the dialog again through Refuse2. Nothing is written until all
// have passed, and the activity is popped only after a successful write, so a failed one leaves
// the dialog up for another try.
void DlgUserCmd2Apply(SessionRec *sess)
{
    std::string values[USERCMD_SLOTS];
    for (int i = 0; i < USERCMD_SLOTS; i++)
        values[i] = VarStoreGet(sess, kDlgVars[i]);
    if (values[0].empty() || values[1].empty() || values[2].empty())
        return Refuse2(sess, "DLGUSERCMD25", "NAME, DESCRIPTION, and COMMAND must be specified.");
    // Raised to capitals first because IsNameChar accepts no small letters: "my-cmd" passes as
    // "MY-CMD", while "my cmd" is refused. The check also keeps "/" and "." out of what becomes a
    // file name.
    values[0] = DlgUpper(values[0]);
    for (unsigned char c : values[0])
        if (!IsNameChar(c))
            return Refuse2(sess, "DLGUSERCMD15", "No blanks or punctuation allowed in User Command name.");
    if (values[0].size() > USERCMD_NAME_MAX)
        return Refuse2(sess, "DLGUSERCMD20", "NAME too long.");
    // A value that does not fit the file's line is refused, never cut.
    for (int i = 1; i < USERCMD_SLOTS; i++)
        if (values[i].size() >= (size_t)POBJ_VALUE_BUF)
            return Refuse2(sess, "DLGUSERCMD30", "DESCRIPTION and COMMAND may not exceed 199 characters.");
    UserCmdSlots slots;
    for (int i = 0; i < USERCMD_SLOTS; i++) {
        std::snprintf(slots.keywords[i], POBJ_KEYWORD_BUF, "%s", kKeywords[i]);
        // The length checks above ensure that description, command and the other settings are
        // copied whole.
        std::snprintf(slots.values[i], POBJ_VALUE_BUF, "%s", values[i].c_str());
    }
    if (PObjWrite(sess, kPathVar, values[0].c_str(), kExt, USERCMD_SLOTS, slots.keywordPtr, slots.valuePtr) != 0)
        return DlgShowAgain(sess, "USERCMD2");
    SessPopActivity(sess);
}
