// Adding files to the open project by picking them in the open dialog.
#include "dialogs/Cod.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/FlistOps.h"

namespace {

// Lets the user pick files in the open dialog and adds each to the open project through
// ProjectAddFile. The dialog starts from the folder and filter remembered in persistent variables.
// These are updated, and the project marked modified, only when at least one file was added; a
// cancel or a complete failure leaves both as they were.
constexpr const char *kAddTitle = "Navigate to directory, select files to add (ESC to cancel)";
constexpr size_t ADD_RESULT_BUF = 2048;

void PutPersistent(SessionRec *sess, const char *name, const std::string &value)
{
    VarStorePut(sess, name, value.c_str());
    VarStoreSetPersist(sess, name, 1);
}

} // namespace

void ProjectAddFiles(SessionRec *sess)
{
    Project *project = SessGetProject(sess);
    if (!project) {
        SessMsg(sess, "PROJECT15", "Must create project before adding files.");
        return;
    }
    // Taken before anything is added, so one value holds for the whole selection; a project
    // without entries skips the duplicate check.
    const int checkDuplicates = SListFirst(&project->entries) != nullptr;
    std::string start = VarStoreGet(sess, "ZLAST.PROJ.PATH");
    if (start.empty())
        start = CodStartFolder(sess);
    int filterIndex = std::atoi(VarStoreGet(sess, "ZLAST.PROJ.FILTER"));
    int readOnly = 0;
    int kind = COD_CANCELLED;
    std::vector<char> result(ADD_RESULT_BUF);
    CodGetOpenFileName(sess, kAddTitle, start.c_str(), nullptr, result.data(), &kind, &filterIndex, &readOnly,
                       result.size(), 1, 0);
    std::string folder;
    if (kind == COD_ONE_FILE) {
        const std::string path = result.data();
        // Keeps the trailing '/', as the branch for several files does.
        folder = path.substr(0, path.rfind('/') + 1);
        if (ProjectAddFile(sess, path.c_str(), checkDuplicates) != 0)
            return;
    } else if (kind == COD_FILES) {
        folder = result.data();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        int added = 0;
        // The buffer holds the folder, then the names, each ended by a zero byte, with an empty
        // name as the end. Names starting with '/' are used as full paths.
        for (const char *name = result.data() + std::strlen(result.data()) + 1; *name; name += std::strlen(name) + 1)
            added += ProjectAddFile(sess, (name[0] == '/' ? std::string(name) : folder + name).c_str(),
                                    checkDuplicates) == 0;
        if (added == 0)
            return;
    } else {
        return;
    }
    PutPersistent(sess, "ZLAST.PROJ.PATH", folder);
    PutPersistent(sess, "ZLAST.PROJ.FILTER", std::to_string(filterIndex));
    project->modified = 1;
}
