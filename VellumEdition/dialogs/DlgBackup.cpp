// The backup path dialogs: "backup" lists the pairs of a folder and the folder
// that receives its backups, "BackupNew" asks for a new pair. The list is
// written to its options file after every change.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Path.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "platform/OS.h"

namespace {

const char kAgain[] = "BACKUP";
const char kFrom[] = "From: ";
const char kTo[] = "To:   ";
constexpr size_t PREFIX = 6;
const char kSequence[] = "List content sequence error, expected  'From:'  followed by  'To:'";

bool StartsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

std::string Row(SessionRec *sess, long i) { return VarStoreGet(sess, ("Backup.List." + std::to_string(i)).c_str()); }

void FreeList(SList *list)
{
    while (SListNode *node = SListRemoveFront(list))
        MemFree(node);
    list->tail = nullptr;
}

std::string Trim(const std::string &s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Rebuilds the list from the rows, leaving out the pair whose From row is
// `skip`. False after a row out of sequence (the pairs before it are kept).
bool Rebuild(SessionRec *sess, const std::string &skip)
{
    FreeList(OptionsBackupPathList(sess));
    const long count = DlgDecimal(VarStoreGet(sess, "Backup.List.0"));
    for (long i = 1; i <= count; i += 2) {
        const std::string from = Row(sess, i), to = Row(sess, i + 1);
        if (!StartsWith(from, kFrom)) {
            DlgRefuse(sess, kAgain, "DLGBACKUP15", kSequence);
            return false;
        }
        if (!StartsWith(to, kTo)) {
            DlgRefuse(sess, kAgain, "DLGBACKUP10", kSequence);
            return false;
        }
        if (from != skip)
            BackupPairAdd(sess, from.substr(PREFIX).c_str(), to.substr(PREFIX).c_str());
    }
    return true;
}

// Runs BackupNew until it is applied or left; cancelling it leaves its
// activity on top for the caller to end.
void RunNew(SessionRec *sess)
{
    VarStorePut(sess, "ZBACKUP.NEW.FROM", "");
    VarStorePut(sess, "ZBACKUP.NEW.TO", "");
    switch (DlgRun(sess, "BackupNew")) {
    case DLG_DONE: DlgBackupNewApply(sess); break;
    case DLG_HELP: DlgRunGeneralCommand(sess, "HELP"); break; // help runs before the opener returns
    default: break;
    }
}

bool NewIsOnTop(SessionRec *sess)
{
    const ActivityRec *top = SessGetTopActivity(sess);
    return top && std::string(top->kind) == "dialog" && std::string(top->name) == "BACKUPNEW";
}

void AddNew(SessionRec *sess)
{
    RunNew(sess);
    if (NewIsOnTop(sess))
        SessDropActivity(sess);
    const std::string from = VarStoreGet(sess, "ZBACKUP.NEW.FROM"), to = VarStoreGet(sess, "ZBACKUP.NEW.TO");
    if (!from.empty() && !to.empty() && BackupPairAdd(sess, from.c_str(), to.c_str()) == 0)
        OptionsWriteBackupPaths(sess);
    DlgShowAgain(sess, kAgain);
}

// A folder for the path: not empty, a directory, and without a double quote
// (the options file keeps each path between double quotes).
bool ValidFolder(SessionRec *sess, const std::string &path)
{
    return path.find('"') == std::string::npos && OS_file_is_dir(sess, path.c_str());
}

// Picks a folder into the field and shows BackupNew again at once.
void PickFolder(SessionRec *sess, const char *field)
{
    char chosen[PATH_BUF] = "";
    CodBrowseFolder(sess, chosen);
    VarStorePut(sess, field, chosen);
    SessDropActivity(sess);
    RunNew(sess);
}

void RefuseNew(SessionRec *sess, const char *id, const char *text)
{
    SessMsg(sess, id, text);
    SessDropActivity(sess);
    RunNew(sess); // again at once, with the user's entries
}

} // namespace

int BackupPairAdd(SessionRec *sess, const char *path, const char *backupPath)
{
    if (!*path || !OS_file_is_dir(sess, path)) {
        SessMsgf(sess, "DLGBACKUP25", "'%s' is not a directory", path);
        return -1;
    }
    if (!*backupPath || !OS_file_is_dir(sess, backupPath)) {
        SessMsgf(sess, "DLGBACKUP20", "'%s' is not a directory", backupPath);
        return -1;
    }
    BackupPathRec *rec = static_cast<BackupPathRec *>(MemAlloc(sizeof(BackupPathRec)));
    if (!rec)
        return -1;
    snprintf(rec->path, sizeof rec->path, "%s", path);
    snprintf(rec->backupPath, sizeof rec->backupPath, "%s", backupPath);
    SListAppend(OptionsBackupPathList(sess), AsSListNode(rec));
    return 0;
}

void DlgBackupOpen(SessionRec *sess)
{
    OptionsReadBackupPaths(sess);
    std::vector<std::string> rows;
    for (SListNode *n = SListFirst(OptionsBackupPathList(sess)); n; n = SListNext(n)) {
        const BackupPathRec *rec = reinterpret_cast<const BackupPathRec *>(n);
        rows.push_back(std::string(kFrom) + rec->path);
        rows.push_back(std::string(kTo) + rec->backupPath);
    }
    DlgPutRows(sess, "Backup.List", rows);
    VarStorePut(sess, "Backup.Popup.Reply", "");
    DlgHandle(sess, "backup", DlgBackupApply);
}

void DlgBackupApply(SessionRec *sess)
{
    const std::string choice = DlgListChoice(sess, "Backup");
    if (choice == "New") {
        AddNew(sess);
        return;
    }
    std::string skip;
    const bool isDelete = choice == "Delete";
    if (isDelete) {
        skip = DlgSelectedRow(sess, "Backup.List");
        if (DlgSelectionCount(sess, "Backup.List") < 1 || !StartsWith(skip, kFrom)) {
            DlgRefuse(sess, kAgain, "DLGBACKUP5",
                      "Click on 'From:' portion of entry before applying 'Delete' operation.");
            return;
        }
    }
    if (!Rebuild(sess, skip))
        return;
    OptionsWriteBackupPaths(sess);
    if (isDelete)
        DlgShowAgain(sess, kAgain);
    else
        SessPopActivity(sess);
}

// Run on its own, BackupNew only sets ZBACKUP.NEW.FROM and ZBACKUP.NEW.TO; a
// cancelled run ends its activity, which re-activates what lies below.
void DlgBackupNewOpen(SessionRec *sess)
{
    RunNew(sess);
    if (NewIsOnTop(sess))
        SessPopActivity(sess);
}

void DlgBackupNewApply(SessionRec *sess)
{
    const std::string pushed = VarStoreGet(sess, "BackupNew.BtnPushed");
    if (pushed == "F ... F") {
        PickFolder(sess, "BackupNew.From");
        return;
    }
    if (pushed == "T ... T") {
        PickFolder(sess, "BackupNew.To");
        return;
    }
    const std::string from = Trim(VarStoreGet(sess, "BackupNew.From"));
    const std::string to = Trim(VarStoreGet(sess, "BackupNew.To"));
    if (VarStoreGet(sess, "BackupNew.From")[0] == '\0')
        return RefuseNew(sess, "DLGBACKUPNEW20", "FROM path required.");
    if (VarStoreGet(sess, "BackupNew.To")[0] == '\0')
        return RefuseNew(sess, "DLGBACKUPNEW15", "TO path required.");
    if (!ValidFolder(sess, from))
        return RefuseNew(sess, "DLGBACKUPNEW10", ("'" + from + "' is not a valid path").c_str());
    if (!ValidFolder(sess, to))
        return RefuseNew(sess, "DLGBACKUPNEW5", ("'" + to + "' is not a valid path").c_str());
    VarStorePut(sess, "ZBACKUP.NEW.FROM", from.c_str());
    VarStorePut(sess, "ZBACKUP.NEW.TO", to.c_str());
    SessDropActivity(sess);
}
