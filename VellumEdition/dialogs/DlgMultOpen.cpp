// The multi-path list dialogs: "multopen" shows the folders of ZMULT.PATH with
// the name mask and options of the new list, and adds (through "AddPath"),
// deletes, moves to the top or opens them.
#include <string>
#include <vector>

#include "core/Path.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "filelists/Flist.h"
#include "platform/OS.h"

namespace {

// Keeps an ordered list of folders in session variables, lets two dialogs edit it and opens a file
// list from it. The folders are ZMULT.PATH.1 onwards, with their number in ZMULT.PATH.0. Each
// change reads the whole list through Folders, alters that copy and stores it with PutFolders.
// DlgMultOpenApply turns the chosen action into adding, removing, moving or opening, and Open
// starts the file list only after OpenChecks has passed. A refusal gives a message and shows the
// dialog again.
constexpr const char *kAgain = "MULTOPEN";

std::string LeftTrim(const std::string &text)
{
    // Only blanks count here, not tabs. Text made up wholly of blanks becomes empty, so
    // NameRefusal reports it as a missing name.
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// Number 0 is the count and not a folder, so callers pass 1 or more: Entry(2) gives
// "ZMULT.PATH.2".
std::string Entry(int i) { return "ZMULT.PATH." + std::to_string(i); }

std::vector<std::string> Folders(SessionRec *sess)
{
    std::vector<std::string> folders;
    // The count alone decides how far to read. A count of zero or less gives an empty vector, and
    // entries above the count are ignored even when they still hold text.
    const long n = DlgDecimal(DlgGet(sess, "ZMULT.PATH.0"));
    for (long i = 1; i <= n; i++)
        folders.push_back(DlgGet(sess, Entry((int)i)));
    return folders;
}

// Writes the folders as entries 1 onwards and their number, all persistent.
// Entries above the new number keep their values.
void PutFolders(SessionRec *sess, const std::vector<std::string> &folders)
{
    for (size_t i = 0; i < folders.size(); i++) {
        DlgPut(sess, Entry((int)i + 1), folders[i]);
        VarStoreSetPersist(sess, Entry((int)i + 1).c_str(), 1);
    }
    // The count is what shortens the list. When three folders become two, entries 1 and 2 are
    // rewritten and this becomes "2"; entry 3 keeps its old text, but Folders stops before it.
    DlgPut(sess, "ZMULT.PATH.0", std::to_string(folders.size()));
    VarStoreSetPersist(sess, "ZMULT.PATH.0", 1);
}

void DefaultWhenEmpty(SessionRec *sess, const char *var, const char *value)
{
    // A value that is already set stays, so the masks of the last use come back when the dialog
    // opens again.
    if (DlgGet(sess, var).empty())
        DlgPut(sess, var, value);
}

bool HasWildcard(const std::string &text) { return text.find_first_of("*?") != std::string::npos; }

// Every folder must be a directory; each one that is not is reported.
bool FoldersExist(SessionRec *sess)
{
    bool good = true;
    // The loop goes on after a bad folder so that one attempt reports them all. An empty list
    // passes.
    for (const std::string &folder : Folders(sess)) {
        if (OS_file_is_dir(sess, folder.c_str()))
            continue;
        SessMsgf(sess, "DLGMULTOPEN20", "'%s' is not a valid path", folder.c_str());
        good = false;
    }
    return good;
}

// Returns the text of the first failed check, or null when the mask is good. The order matters: an
// empty mask would also fail the wildcard test and get the less helpful message. "*.c;*.h" passes,
// "*.c *.h" is refused for its blank and "main.c" for having no wildcard.
const char *NameRefusal(const std::string &name)
{
    if (name.empty())
        return "NAME field is required.";
    if (name.find(' ') != std::string::npos)
        return "NAME field has embedded blank, use semicolon(;) to separate types.";
    if (!HasWildcard(name))
        return "NAME field requires '?' or '*' wildcard character.";
    return nullptr;
}

// The checks of Open; the options go over to the settings as they pass.
bool OpenChecks(SessionRec *sess)
{
    if (!FoldersExist(sess)) {
        DlgShowAgain(sess, kAgain);
        return false;
    }
    // Leading blanks are dropped for the check only; ZOPEN.TYPE itself keeps them.
    if (const char *refusal = NameRefusal(LeftTrim(DlgGet(sess, "ZOPEN.TYPE")))) {
        DlgRefuse(sess, kAgain, "DLGMULTOPEN25", refusal);
        return false;
    }
    if (!HasWildcard(DlgGet(sess, "ZOPEN.DIRMASK"))) {
        DlgRefuse(sess, kAgain, "DLGMULTOPEN30", "Field 'DirMask' must have wildcard.");
        return false;
    }
    DlgPut(sess, "ZIMACRO", DlgGet(sess, "ZOPEN.IMACRO"));
    DlgPut(sess, "ZXMACRO", DlgGet(sess, "ZOPEN.XMACRO"));
    const std::string profile = DlgGet(sess, "ZOPEN.PROFILE");
    // An empty profile means no override: the lookup is skipped and ZPROFILE is set to empty
    // below, which clears an earlier override.
    if (!profile.empty()) {
        char found[PATHLIST_OUT];
        // The user types the bare name, so "COBOL" is looked up as "COBOL.fp". An empty result
        // means that no folder of the list has it.
        PathListFind(sess, "ZPATH.FILEPROFILES", (profile + ".fp").c_str(), found);
        if (!found[0]) {
            const std::string text = "File profile override '" + profile + "' does not exist.";
            DlgRefuse(sess, kAgain, "DLGMULTOPEN35", text.c_str());
            return false;
        }
    }
    DlgPut(sess, "ZPROFILE", profile);
    DlgPut(sess, "ZMAXRECLEN", DlgGet(sess, "ZOPEN.MAXRECLEN"));
    DlgPut(sess, "ZBROWSE", DlgGet(sess, "ZOPEN.BROWSE"));
    return true;
}

void Open(SessionRec *sess)
{
    if (!OpenChecks(sess))
        return;
    // With both switches off the list would have nothing to show, so files are turned on and the
    // user is told; the open still goes ahead.
    if (DlgGet(sess, "ZOPEN.SHOW.DIRS") != "TRUE" && DlgGet(sess, "ZOPEN.SHOW.FILES") != "TRUE") {
        DlgPut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        SessMsg(sess, "DLGMULTOPEN40",
                "Field 'Show', no directories or files requested, set to default (files=ON).");
    }
    // FlistOpenFromVars gets nothing but the session, so this mark and the options stored by
    // OpenChecks must be in the variables before the call.
    DlgPut(sess, "ZMULTILIST", "TRUE");
    FlistOpenFromVars(sess);
}

// The canonical form of a folder, or the folder itself when it has none.
std::string Canonical(const std::string &folder)
{
    char out[PATH_BUF];
    // The fallback lets a folder that cannot be resolved still be compared by its own text.
    return OS_path_canonical(folder.c_str(), out, sizeof out) == 0 ? std::string(out) : folder;
}

void AddPathAgain(SessionRec *sess)
{
    // The current activity is dropped before AddPath opens anew, so that repeated refusals do not
    // stack one dialog on another.
    SessDropActivity(sess);
    DlgAddPathOpen(sess);
}

void AddPathRefuse(SessionRec *sess, const char *id, const std::string &text)
{
    SessMsg(sess, id, text.c_str());
    AddPathAgain(sess);
}

} // namespace

void DlgMultOpenOpen(SessionRec *sess)
{
    DefaultWhenEmpty(sess, "ZOPEN.TYPE", "*.*");
    DefaultWhenEmpty(sess, "ZOPEN.DIRMASK", "*.*");
    DlgPutRows(sess, "MULTOPEN.LIST", Folders(sess));
    DlgPresetOpenOptions(sess);
    // Unlike the masks, this option does not carry over: it starts as FALSE at each opening.
    DlgPut(sess, "ZOPEN.RECURS", "FALSE");
    // Cleared so that a popup choice from an earlier run is not taken for a new one.
    DlgPut(sess, "Multopen.Popup.Reply", "");
    DlgHandle(sess, "multopen", DlgMultOpenApply);
}

void DlgMultOpenApply(SessionRec *sess)
{
    // The row means something only when the count is at least 1, so each case tests this flag
    // before using it.
    const bool selected = DlgSelectionCount(sess, "Multopen.List") >= 1;
    const std::string row = DlgSelectedRow(sess, "Multopen.List");
    switch (DlgListAction(sess, "Multopen")) {
    case 'A':
        // A selected folder is offered as the starting text for the new one, which helps when
        // adding a neighbour.
        if (selected)
            DlgPut(sess, "AddPath.NewPath", row);
        return DlgAddPathOpen(sess);
    case 'D':
        if (!selected)
            SessMsg(sess, "DLGMULTOPEN10", "Select path entry before applying DELETE");
        else
            MultListRemove(sess, row.c_str());
        return DlgShowAgain(sess, kAgain);
    case 'M':
        if (!selected)
            SessMsg(sess, "DLGMULTOPEN15", "Select path entry before applying MOVETOTOP");
        else
            MultListMoveToTop(sess, row.c_str());
        return DlgShowAgain(sess, kAgain);
    // Whatever is not A, D or M counts as a request to open the list.
    default: return Open(sess);
    }
}

void MultListRemove(SessionRec *sess, const char *folder)
{
    std::vector<std::string> left;
    // Entries are compared by exact text, so each entry equal to the folder goes, while another
    // spelling of the same folder stays.
    for (const std::string &f : Folders(sess))
        if (f != folder)
            left.push_back(f);
    // Deleting the last folder leaves the drive root in its place, so this function does not store
    // an empty list.
    if (left.empty())
        left.push_back(SessGetDriveRoot(sess));
    PutFolders(sess, left);
}

void MultListMoveToTop(SessionRec *sess, const char *folder)
{
    std::vector<std::string> folders = Folders(sess);
    // Already being first is reported and nothing is written. The test for an empty list must come
    // first, because front() needs an element.
    if (!folders.empty() && folders.front() == folder) {
        SessMsgf(sess, "DLGMULTOPEN45", "'%s' already at top of list", folder);
        return;
    }
    std::vector<std::string> moved{folder};
    // The other folders follow in their old order: moving C up in A, B, C gives C, A, B.
    for (const std::string &f : folders)
        if (f != folder)
            moved.push_back(f);
    moved.resize(folders.size());
    PutFolders(sess, moved);
}

void DlgAddPathOpen(SessionRec *sess) { DlgHandle(sess, "AddPath", DlgAddPathApply); }

void DlgAddPathApply(SessionRec *sess)
{
    if (DlgGet(sess, "AddPath.BtnPushed") == "...") {
        char folder[PATH_BUF] = "";
        CodBrowseFolder(sess, folder);
        // The buffer starts empty, so when browsing leaves it empty the text typed before is kept.
        if (folder[0])
            DlgPut(sess, "AddPath.NewPath", folder);
        return AddPathAgain(sess);
    }
    const std::string typed = DlgGet(sess, "AddPath.NewPath");
    if (typed.empty())
        return AddPathRefuse(sess, "DLGADDPATH15", "New path required.");
    const std::string folder = StrTrimBlanks(typed);
    if (!OS_file_is_dir(sess, folder.c_str()))
        return AddPathRefuse(sess, "DLGADDPATH10", "'" + folder + "' is not a valid path");
    std::vector<std::string> folders = Folders(sess);
    // The plain comparison comes first and saves resolving equal texts. The canonical one catches
    // two spellings of one folder, such as "/a/b/../c" and "/a/c".
    for (const std::string &f : folders)
        if (f == folder || Canonical(f) == Canonical(folder))
            return AddPathRefuse(sess, "DLGADDPATH5", "Path specified is already in Multilist.");
    // The folder goes to the end of the list as typed, less the blanks that were trimmed, and not
    // in its canonical form.
    folders.push_back(folder);
    PutFolders(sess, folders);
    SessPopActivity(sess);
}
