// A file specification split into the folder and the mask an open dialog starts from.
#include <cstdio>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "dialogs/Dlg.h"

namespace {

void CopyOut(char *out, const std::string &text) { snprintf(out, PATH_BUF, "%s", text.c_str()); }

} // namespace

void FileSpecSplitMask(SessionRec *sess, char *dir, char *mask, const char *path)
{
    const std::string spec = path ? path : "";
    if (spec.empty()) {
        CopyOut(dir, SessGetDriveRoot(sess));
        CopyOut(mask, "*.*");
        return;
    }
    const size_t slash = spec.rfind('/');
    // The mask comes from the last dot of the name (any dot without a separator).
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = spec.rfind('.');
    CopyOut(mask, dot == std::string::npos || dot < nameStart ? std::string("*.*") : "*." + spec.substr(dot + 1));
    // The folder ends before the last separator; the root's own separator stays,
    // and a name without any starts at the root.
    if (slash == std::string::npos)
        CopyOut(dir, SessGetDriveRoot(sess));
    else
        CopyOut(dir, spec.substr(0, slash == 0 ? 1 : slash));
}
