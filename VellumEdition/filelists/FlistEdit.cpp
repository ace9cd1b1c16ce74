// EDIT and BROWSE by path, and the folder of the current activity.
#include "filelists/Flist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServ.h"
#include "platform/OS.h"

namespace {

std::string CurrentFolder()
{
    char cwd[PATH_BUF];
    return OS_cwd_get(cwd, sizeof cwd) == 0 ? std::string(cwd) : std::string("/");
}

// The base folder and name mask a typed path is taken against: the file
// list's folder, or the edited file's folder and extension mask, else the
// current folder and "*.*".
void BaseAndMask(SessionRec *sess, std::string &base, std::string &mask)
{
    if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess)) {
        const char *first = FlistGetFirstPath(SessGetCurFlist(sess));
        base = first ? first : "";
        mask.clear();
    } else if (SessTopIs(sess, "task")) {
        base = VarStoreGet(sess, "ZDSNPATH");
        mask = VarStoreGet(sess, "ZDSNTYPE");
    }
    if (base.empty()) {
        base = CurrentFolder();
        mask = "*.*";
    }
}

// EDIT or BROWSE without a path: the file-list open dialog at the base folder.
void OpenDialogAt(SessionRec *sess, std::string base, const std::string &mask, int browse)
{
    VarStorePut(sess, "ZBROWSE", browse ? "TRUE" : "FALSE");
    if (base.size() > 1 && base.back() == '/')
        base.pop_back();
    VarPushValue(sess, "ZOPEN.PATH", base.c_str(), 1);
    VarPushValue(sess, "ZOPEN.TYPE", mask.c_str(), 1);
    VarStorePut(sess, "ZOPEN.DIRMASK", "*.*");
    SessPostCmd(sess, "DIALOG FLISTOPENLYM");
}

} // namespace

void FlistEditBrowsePath(SessionRec *sess, const char *path, int browse)
{
    std::string base, mask;
    BaseAndMask(sess, base, mask);
    if (!path || !*path)
        return OpenDialogAt(sess, base, mask, browse);
    char full[PATH_BUF];
    if (PathResolve(sess, base.c_str(), path, full) != 0) {
        SessMsgf(sess, "FILESERV125", "Drive+Path+Filename too long '%s'", path);
        return;
    }
    if (std::strpbrk(full, "?*")) {
        // A pattern: a file list of its folder with the pattern as the mask.
        const char *slash = std::strrchr(full, '/');
        std::string dir = slash == full ? "/" : std::string(full, slash ? size_t(slash - full) : 0);
        FlistOpen(sess, dir.c_str(), slash ? slash + 1 : full);
    } else if (!OS_file_is_dir(sess, full)) {
        browse ? FileBrowse(sess, full) : FileEdit(sess, full);
    } else {
        FlistOpen(sess, full, mask.c_str());
    }
}

std::string FlistContextDir(SessionRec *sess)
{
    std::string dir;
    if (SessTopIs(sess, "task"))
        dir = VarStoreGet(sess, "ZDSNPATH");
    else if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess) && FlistGetFirstPath(SessGetCurFlist(sess)))
        dir = FlistGetFirstPath(SessGetCurFlist(sess));
    if (dir.empty() && SessGetCurFlist(sess) && FlistGetFirstPath(SessGetCurFlist(sess)))
        dir = FlistGetFirstPath(SessGetCurFlist(sess));
    if (dir.empty())
        dir = CurrentFolder();
    return dir;
}
