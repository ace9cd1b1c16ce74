// The drive list "DriveList": the mounted file systems with their size, space
// in use, free space, type and label, and a file list of the chosen one's
// mount point opened with the options of the dialog.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/List.h"
#include "core/Mem.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "platform/OS.h"

namespace {

// Turns the session's mounted volumes into selectable rows, and the chosen row into the options of
// a file list. Opening gathers DriveRec records into the session's list, or reuses those held,
// then builds header and rows from them. Applying matches the selected row's text to a record,
// checks the profile, writes the ZOPEN variables and posts the command. Rows and records are tied
// by position, so the list must stay unchanged between building and applying. The session's
// main-ready flag decides whether the next opening gathers again.
constexpr const char *kAgain = "DRIVELIST";
constexpr size_t kNameField = 128;

// One mounted file system of the session's drive list.
struct DriveRec {
    // Must stay the first field: Drives and DriveListFree cast a list node straight to its
    // DriveRec.
    SListNode next;
    uint64_t freeBytes;
    uint64_t totalBytes;
    uint64_t totalFreeBytes;
    // Held by pointer because the record is raw memory from MemAlloc, where no constructor runs.
    std::string *root; // mount point (owned)
    char fsName[kNameField];
    char label[kNameField];
};

int AddVolume(void *ctx, const OsVolume *vol)
{
    SList *list = static_cast<SList *>(ctx);
    auto *d = static_cast<DriveRec *>(MemAlloc(sizeof(DriveRec)));
    if (!d)
        return 1;
    d->root = new std::string(vol->root);
    // Negative sizes are raised to 0 before the cast, since -1 would become a huge unsigned
    // number.
    d->freeBytes = d->totalFreeBytes = (uint64_t)std::max<int64_t>(vol->freeBytes, 0);
    d->totalBytes = (uint64_t)std::max<int64_t>(vol->totalBytes, 0);
    // A missing type or label becomes empty text; longer ones are cut to 127 characters.
    snprintf(d->fsName, sizeof d->fsName, "%s", vol->type ? vol->type : "");
    snprintf(d->label, sizeof d->label, "%s", vol->label ? vol->label : "");
    SListAppend(list, &d->next);
    return 0;
}

std::vector<DriveRec *> Drives(SessionRec *sess)
{
    std::vector<DriveRec *> drives;
    for (SListNode *n = SListFirst(SessGetDriveList(sess)); n; n = n->next)
        drives.push_back(reinterpret_cast<DriveRec *>(n));
    return drives;
}

// Gathers the drives again when start-up or a cancel asked for it (or none is held).
void Gather(SessionRec *sess)
{
    if (!SessIsMainReady(sess) && SListFirst(SessGetDriveList(sess)))
        return;
    // Clearing the flag lets later openings reuse the list until Finish raises it. The old records
    // go first because AddVolume only appends.
    SessSetMainReady(sess, 0);
    DriveListFree(sess);
    OS_volume_list(AddVolume, SessGetDriveList(sess));
}

std::string SpacePart(const DriveRec *d) { return DriveListSpace(d->totalBytes, d->totalFreeBytes); }

void BuildRows(SessionRec *sess)
{
    const std::vector<DriveRec *> drives = Drives(sess);
    // The starting widths are the lengths of "Type" and "Drv", which also keeps typeWidth - 4
    // below from wrapping under zero.
    size_t typeWidth = 4, rootWidth = 3;
    for (const DriveRec *d : drives) {
        typeWidth = std::max(typeWidth, std::string(d->fsName).size());
        rootWidth = std::max(rootWidth, d->root->size());
    }
    // The blanks match DriveListSpace: with figures of up to five digits, the numbers end under
    // the last letters of Total, Alloc and Free, and the type starts 24 characters after the first
    // figure's field. A change to either format needs the other changed too.
    DlgPut(sess, "DriveList.Header", DlgPad("Drv", rootWidth) + "  " + "Total" + "  " + " Alloc" + "  " + "  Free" +
                                      "   " + "Type" + "  " + std::string(typeWidth - 4, ' ') + "Volume");
    std::vector<std::string> rows;
    for (const DriveRec *d : drives)
        rows.push_back(DlgPad(*d->root, rootWidth) + "  " + SpacePart(d) + DlgPad(d->fsName, typeWidth) + "  " +
                       d->label);
    DlgPutRows(sess, "DriveList.List", rows);
}

void Finish(SessionRec *sess, int result)
{
    if (result == DLG_CANCELLED || result == DLG_FAILED)
        SessSetMainReady(sess, 1);
}

// The mount point of the selected row, found among the rows built; "" when none matches.
std::string SelectedRoot(SessionRec *sess)
{
    const std::string row = DlgSelectedRow(sess, "DriveList.List");
    const std::vector<DriveRec *> drives = Drives(sess);
    const long n = DlgDecimal(DlgGet(sess, "DriveList.List.0"));
    // Row i was built from drives[i - 1]. If two rows read the same, the first one wins.
    for (long i = 1; i <= n && i <= (long)drives.size(); i++)
        if (DlgGet(sess, ("DriveList.List." + std::to_string(i)).c_str()) == row)
            return *drives[(size_t)i - 1]->root;
    return "";
}

} // namespace

void DriveListFree(SessionRec *sess)
{
    while (SListNode *n = SListRemoveFront(SessGetDriveList(sess))) {
        auto *d = reinterpret_cast<DriveRec *>(n);
        delete d->root;
        MemFree(d);
    }
}

std::string DriveListSpace(uint64_t totalBytes, uint64_t freeBytes)
{
    uint64_t unit = 1073741824ull;
    char letter = 'G';
    // The unit follows the total alone, so the three figures share it. A total of 20 GiB is 20480
    // MiB, too many for M, so G is used; with 5.5 GiB free the figures are 20G, 15G and 5G, as the
    // divisions drop fractions.
    if (totalBytes / 1024 < 10000) {
        unit = 1024;
        letter = 'K';
    } else if (totalBytes / 1048576 < 9999) {
        unit = 1048576;
        letter = 'M';
    }
    const uint64_t total = totalBytes / unit;
    const uint64_t free = freeBytes / unit;
    // Free is capped at total so that the unsigned subtraction can't wrap.
    const uint64_t figures[] = {total, total - std::min(free, total), free};
    std::string text;
    for (uint64_t f : figures) {
        char buf[40];
        snprintf(buf, sizeof buf, "%5llu%c  ", (unsigned long long)f, letter);
        text += buf;
    }
    return text;
}

void DlgDriveListOpen(SessionRec *sess)
{
    DlgPresetOpenOptions(sess);
    // Set after the presets so that these values are the ones that hold.
    DlgPut(sess, "ZOPEN.SHOW.DIRS", "TRUE");
    DlgPut(sess, "ZOPEN.SHOW.FILES", "TRUE");
    DlgPut(sess, "DriveList.Recurs", "FALSE");
    Gather(sess);
    BuildRows(sess);
    DlgPut(sess, "DriveList.Popup.Reply", "");
    Finish(sess, DlgHandle(sess, "DriveList", DlgDriveListApply));
}

void DlgDriveListApply(SessionRec *sess)
{
    const std::string root = DlgSelectionCount(sess, "DriveList.List") >= 1 ? SelectedRoot(sess) : "";
    if (root.empty())
        return DlgRefuse(sess, kAgain, "DLGDRIVELIST15",
                         "You must select a drive before clicking on OPEN or pressing ENTER.");
    const std::string profile = DlgGet(sess, "ZOPEN.PROFILE");
    if (!profile.empty()) {
        char found[PATHLIST_OUT];
        PathListFind(sess, "ZPATH.FILEPROFILES", (profile + ".fp").c_str(), found);
        if (!found[0]) {
            const std::string text = "File profile override '" + profile + "' does not exist.";
            return DlgRefuse(sess, kAgain, "DLGDRIVELIST20", text.c_str());
        }
    }
    DlgPut(sess, "ZPROFILE", profile);
    DlgPut(sess, "ZIMACRO", DlgGet(sess, "ZOPEN.IMACRO"));
    DlgPut(sess, "ZXMACRO", DlgGet(sess, "ZOPEN.XMACRO"));
    DlgPut(sess, "ZMAXRECLEN", DlgGet(sess, "ZOPEN.MAXRECLEN"));
    DlgPut(sess, "ZBROWSE", DlgGet(sess, "ZOPEN.BROWSE"));
    // A list showing neither folders nor files would be empty, so files are switched on and the
    // user is told.
    if (DlgGet(sess, "ZOPEN.SHOW.DIRS") != "TRUE" && DlgGet(sess, "ZOPEN.SHOW.FILES") != "TRUE") {
        DlgPut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        SessMsg(sess, "DLGDRIVELIST25", "Field 'Show', no directories or files requested, set to default (files=ON).");
    }
    DlgPut(sess, "ZOPEN.RECURS", DlgGet(sess, "DriveList.Recurs"));
    DlgPut(sess, "ZLAST.COD.PATH", root);
    DlgPut(sess, "ZOPEN.PATH", root);
    DlgPut(sess, "ZLAST.COD.NAME", "*.*");
    DlgPut(sess, "ZOPEN.TYPE", "*.*");
    SessPostCmd(sess, "FILELIST NEW");
}
