// File services: opening a file for edit or browse by path, here or in a new instance.
#include "files/FileServ.h"

#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileHooks.h"
#include "files/FileServPriv.h"
#include "platform/OS.h"

namespace {

// Values of ZNEWEDITS that ask for a new program instance per opened file.
const char *const kNewSessionValues[] = {"NewSessionFullOverlay", "NewSessionCascade", "NewSessionSideBySide",
                                         "NewSessionOverUnder"};

bool WantsNewInstance(SessionRec *sess)
{
    if (!SessGetCurTask(sess))
        return false;
    const char *mode = VarStoreGet(sess, "ZNEWEDITS");
    for (const char *value : kNewSessionValues)
        if (std::strcmp(mode, value) == 0)
            return true;
    return false;
}

// The folder a relative name is taken against: the edited file's folder when a
// task is on top, the file list's folder when one is, else the current folder.
std::string BaseFolder(SessionRec *sess)
{
    std::string base;
    if (SessTopIs(sess, "task"))
        base = VarStoreGet(sess, "ZDSNPATH");
    else if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess) && FileFlistFolder(SessGetCurFlist(sess)))
        base = FileFlistFolder(SessGetCurFlist(sess));
    if (base.empty()) {
        char cwd[PATH_BUF];
        if (OS_cwd_get(cwd, sizeof cwd) == 0)
            base = cwd;
    }
    if (base.empty() || base.back() != '/')
        base += '/';
    return base;
}

} // namespace

int FileServEditBrowse(SessionRec *sess, const char *path, int browse)
{
    std::string full, name;
    if (PathIsFullyQualified(path)) {
        full = path;
        const char *slash = std::strrchr(path, '/');
        name = slash ? slash + 1 : path;
    } else {
        full = BaseFolder(sess) + path;
        name = path;
    }
    if (full.size() >= 256) {
        SessMsgf(sess, "FILESERV125", "Drive+Path+Filename too long '%s'", full.c_str());
        return -1;
    }
    if (WantsNewInstance(sess))
        return FileServNewInstance(sess, browse ? 1 : 0, full.c_str());
    SessPushActivity(sess, "task", name.c_str());
    if (!FileOpenTask(sess, full.c_str(), browse ? 1 : 0)) {
        SessPopActivity(sess);
        return -1;
    }
    // The file list shows what was done with its entry, or reads its folder
    // again when the file is new there.
    if (!FileServMarkEntry(sess, full.c_str(), browse ? FS_ACT_BROWSE : FS_ACT_EDIT) && SessGetCurFlist(sess)) {
        const char *folder = FileFlistFolder(SessGetCurFlist(sess));
        std::string dir = full.substr(0, full.rfind('/') + 1);
        if (folder != nullptr && (dir == folder || dir == std::string(folder) + "/"))
            FileServMarkReread(sess);
    }
    return 0;
}

int FileEdit(SessionRec *sess, const char *path) { return FileServEditBrowse(sess, path, 0); }
int FileBrowse(SessionRec *sess, const char *path) { return FileServEditBrowse(sess, path, 1); }
