// The copyobj and renameobj dialogs: a new name for a named object file (file
// profile, print style, user command, project, dynamic list, colorization),
// copied or renamed inside the folder where the old one was found.
#include <cstring>
#include <string>

#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgObj.h"
#include "platform/OS.h"

namespace {

// One kind of object file: the titles that select it, its extension and folder list.
struct ObjKind {
    const char *copyTitle;
    const char *renameTitle;
    const char *ext;
    const char *pathVar;
};

// Dynamic lists live along ZPATH.PROJECTS and colorizations along
// ZPATH.FILEPROFILES: start-up sets each pair to the same folders.
const ObjKind kKinds[] = {
    {"Copy File Profile", "Rename File Profile", "fp", "ZPATH.FILEPROFILES"},
    {"Copy Print Style", "Rename Print Style", "pstl", "ZPATH.PRINTSTYLES"},
    {"Copy User Command", "Rename User Command", "ucmd", "ZPATH.USERCOMMANDS"},
    {"Copy Project", "Rename Project", "prj", "ZPATH.PROJECTS"},
    {"Copy Dynamic List", "Rename Dynamic List", "dld", "ZPATH.PROJECTS"},
    {"Copy Program Source Colorization", "Rename Program Source Colorization", "clr", "ZPATH.FILEPROFILES"},
};

bool IsObjName(const std::string &name)
{
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

const ObjKind *KindOf(const char *title, bool copy)
{
    for (const ObjKind &kind : kKinds)
        if (std::strcmp(title, copy ? kind.copyTitle : kind.renameTitle) == 0)
            return &kind;
    return nullptr;
}

// The folder part of a full path, up to and including its last "/".
std::string FolderOf(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The messages of the copy and of the rename, each with its own IDs.
struct ObjMsgIds {
    const char *notFound;  // "'%s' not found." with the old name
    const char *exists;    // "'%s' already exists, request ignored." with the new name
    const char *failed;    // the copy or rename itself failed
    const char *failedFmt; // its text, with the old name
};
const ObjMsgIds kCopyIds{"DLGCOPYOBJ20", "DLGCOPYOBJ10", "DLGCOPYOBJ15", "Unable to copy '%s'"};
const ObjMsgIds kRenameIds{"DLGRENOBJ20", "DLGRENOBJ10", "DLGRENOBJ15", "Unable to rename '%s'"};

// The work shared by the copy and the rename: look the old file up, refuse an
// existing target, then copy or rename without ever replacing a file.
void ObjFileCopyOrRename(SessionRec *sess, const char *oldName, const char *newName, const char *ext,
                         const char *pathVar, bool copy)
{
    const ObjMsgIds &ids = copy ? kCopyIds : kRenameIds;
    const std::string oldFile = std::string(oldName) + "." + ext;
    char found[PATHLIST_OUT];
    PathListFind(sess, pathVar, oldFile.c_str(), found);
    if (!found[0]) {
        SessMsgf(sess, ids.notFound, "'%s' not found.", oldName);
    } else {
        const std::string target = FolderOf(found) + newName + "." + ext;
        if (OS_name_exists(target.c_str()))
            SessMsgf(sess, ids.exists, "'%s' already exists, request ignored.", newName);
        else if ((copy ? OS_file_copy(sess, found, target.c_str(), 0) : OS_file_rename(sess, found, target.c_str())) != 0)
            SessMsgf(sess, ids.failed, ids.failedFmt, oldName);
    }
    SessPopActivity(sess);
}

void ObjApply(SessionRec *sess, bool copy)
{
    const std::string to = VarStoreGet(sess, copy ? "CopyObj.To" : "RenameObj.To");
    if (!IsObjName(to)) {
        if (copy)
            return DlgRefuse(sess, "COPYOBJ", "DLGCOPYOBJ5",
                             "Copy name characters must be from set A..Z, 0..9, and - (hyphen)");
        return DlgRefuse(sess, "RENAMEOBJ", "DLGRENOBJ5",
                         "New name characters must be from set A..Z, 0..9, and - (hyphen)");
    }
    const ObjKind *kind = KindOf(VarStoreGet(sess, copy ? "ZCOPYOBJ.TITLE" : "ZRENAMEOBJ.TITLE"), copy);
    if (!kind)
        return;
    const std::string from = VarStoreGet(sess, copy ? "CopyObj.From" : "RenameObj.From");
    if (copy)
        ObjFileCopy(sess, from.c_str(), to.c_str(), kind->ext, kind->pathVar);
    else
        ObjFileRename(sess, from.c_str(), to.c_str(), kind->ext, kind->pathVar);
}

} // namespace

void ObjFileCopy(SessionRec *sess, const char *oldName, const char *newName, const char *ext, const char *pathVar)
{
    ObjFileCopyOrRename(sess, oldName, newName, ext, pathVar, true);
}

void ObjFileRename(SessionRec *sess, const char *oldName, const char *newName, const char *ext,
                   const char *pathVar)
{
    ObjFileCopyOrRename(sess, oldName, newName, ext, pathVar, false);
}

void DlgCopyObjApply(SessionRec *sess) { ObjApply(sess, true); }
void DlgRenameObjApply(SessionRec *sess) { ObjApply(sess, false); }

void DlgCopyObjOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "copyobj"), DlgCopyObjApply); }
void DlgRenameObjOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "renameobj"), DlgRenameObjApply); }
