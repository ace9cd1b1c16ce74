// The saved window list "WinSaved": the window positions saved with
// WINDOWSAVE, restored or deleted by name.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Path.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "platform/OS.h"

namespace {

// Lists the window positions saved as files in the ZPATH.WINSAVED folder and restores or deletes
// the one picked. DlgWinSavedOpen turns the folder's file names into upper-cased rows and hands
// the list to DlgHandleList with DlgWinSavedApply as its handler. Since the rows have lost the
// case of the file names, a restore reads the folder again through FileName to get the spelling on
// disk. Refusals, and deletions that leave rows behind, pass this name on to have the dialog shown
// again.
const char kAgain[] = "WINSAVED";

// Changes ASCII letters only and keeps the length, so a position found in the lowered copy is
// valid in the original too.
std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The saved name of a file "LYM<name>.pos" (prefix and extension in any case), or "".
std::string SavedName(const std::string &file)
{
    const std::string lower = Lower(file);
    const size_t dot = lower.rfind('.');
    // The dot < 3 test keeps the subtraction below from wrapping around.
    if (dot == std::string::npos || lower.substr(dot) != ".pos" || lower.rfind("lym", 0) != 0 || dot < 3)
        return "";
    // Cut from the original text to keep its case: "LYMmain.pos" has its last dot at 7, so four
    // characters from position 3 give "main".
    return file.substr(3, dot - 3);
}

int CollectName(void *ctx, const OsDirEntry *entry)
{
    if (!entry->isDir)
        static_cast<std::vector<std::string> *>(ctx)->push_back(entry->name);
    return 0;
}

// The saved names in the folder of ZPATH.WINSAVED, upper-cased, "current" left out.
std::vector<std::string> Files(SessionRec *sess)
{
    std::string folder = VarStoreGet(sess, "ZPATH.WINSAVED");
    // Only the first folder of a ';' list is read; without a ';' find gives npos and the whole
    // text stays.
    folder = folder.substr(0, folder.find(';'));
    std::vector<std::string> files;
    OS_dir_list(sess, folder.c_str(), CollectName, &files);
    // Sorted by file name, which fixes the row order and which file FileName meets first when two
    // names differ only in case.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SavedNames(SessionRec *sess)
{
    std::vector<std::string> rows;
    for (const std::string &file : Files(sess)) {
        const std::string name = SavedName(file);
        if (!name.empty() && name != "current")
            rows.push_back(DlgUpper(name));
    }
    return rows;
}

// The saved name as its file writes it, for a listed (upper-cased) name.
std::string FileName(SessionRec *sess, const std::string &listed)
{
    for (const std::string &file : Files(sess))
        if (DlgUpper(SavedName(file)) == listed)
            return SavedName(file);
    // Reached when no file matches any more, for example one removed while the list was shown.
    return listed;
}

void Delete(SessionRec *sess, const std::string &name)
{
    // Starts empty, so that an empty path afterwards means no file was found and nothing is
    // deleted.
    char path[PATHLIST_OUT] = "";
    const std::string file = "LYM" + name + ".pos";
    PathListFind(sess, "ZPATH.WINSAVED", file.c_str(), path);
    if (path[0])
        OS_file_delete(sess, path);
    // The count is still that of the list as shown: 1 means its only row was just handled, so the
    // dialog ends instead of coming back empty.
    if (std::string(VarStoreGet(sess, "WinSaved.List.0")) == "1")
        SessPopActivity(sess);
    else
        DlgShowAgain(sess, kAgain);
}

} // namespace

void DlgWinSavedOpen(SessionRec *sess)
{
    const std::vector<std::string> rows = SavedNames(sess);
    if (rows.empty()) {
        return DlgReactivateTop(sess, "DLGWINSAVED05",
                                "No saved windows found.\n\nUse primary command  'WINDOWSAVE  name'  to save window "
                                "position and size.");
    }
    DlgPutRows(sess, "WinSaved.List", rows);
    DlgHandleList(sess, "WinSaved", DlgWinSavedApply);
}

void DlgWinSavedApply(SessionRec *sess)
{
    const std::string choice = DlgUpper(DlgListChoice(sess, "WinSaved"));
    if (DlgSelectionCount(sess, "WinSaved.List") == 0) {
        DlgRefuse(sess, kAgain, "DLGWINSAVED10", "You must select a list entry before applying an operation.");
        return;
    }
    const std::string name = DlgSelectedRow(sess, "WinSaved.List");
    if (choice == "DELETE") {
        Delete(sess, name);
        return;
    }
    if (choice != "OK" && choice != "SELECT") {
        SessPopActivity(sess); // no other button: the dialog ends
        return;
    }
    DlgArrangeWindows(sess, FileName(sess, name).c_str());
    SessFocusTop(sess);
    SessPopActivity(sess);
}
