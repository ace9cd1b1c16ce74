// File services: carrying out a COPY or MOVE from the Copy dialog's fields.
#include "files/FileServ.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServPriv.h"
#include "platform/OS.h"

namespace {

std::string DirOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool Exists(const std::string &path) { return OS_file_exists(nullptr, path.c_str()) || OS_is_link(path.c_str()); }

// A failure inside the apply step: the activity goes and the dialog comes back
// (posted, so that it runs after this command, not inside it).
void Retry(SessionRec *sess)
{
    SessDropActivity(sess);
    SessPostCmd(sess, "DIALOG COPY");
}

// "..": the folder above the source's folder, then the rest of the target.
bool ResolveParentTarget(SessionRec *sess, const std::string &source, std::string *target)
{
    std::string dir = DirOf(source);
    if (dir.empty() || dir == "/") {
        SessMsg(sess, "PCMDFLIST280", "Already at root directory.");
        return false;
    }
    std::string parent = DirOf(dir);
    if (parent.back() != '/')
        parent += '/';
    *target = parent + (target->size() > 3 ? target->substr(3) : "");
    return true;
}

// A folder is never copied onto itself or below itself (the copy would never end).
bool TargetInsideSource(const std::string &source, const std::string &target)
{
    char s[4096], t[4096];
    if (OS_path_canonical(source.c_str(), s, sizeof s) != 0 || OS_path_canonical(target.c_str(), t, sizeof t) != 0)
        return false;
    size_t n = std::strlen(s);
    return std::strcmp(s, t) == 0 || (std::strncmp(s, t, n) == 0 && (t[n] == '/' || (n == 1 && s[0] == '/')));
}

enum class Overwrite { Copy, Stop, Nothing };

// What to do with an existing target file by ZCOPY.OVERWRITE.
Overwrite AskOverwrite(SessionRec *sess, const std::string &target)
{
    std::string mode = VarStoreGet(sess, "ZCOPY.OVERWRITE");
    if (mode == "ALWAYS")
        return Overwrite::Copy;
    if (mode == "NEVER") {
        SessMsgf(sess, "FILESERV95", "COPY/MOVE: did not copy, duplicate file in target directory:\n\n%s",
                 target.c_str());
        return Overwrite::Stop;
    }
    if (mode == "PROMPT") {
        std::string q = "OK to overwrite:\n\n" + target;
        OS_msg_yes_no(sess, q.c_str());
        return std::strcmp(VarStoreGet(sess, "ZYESNOANSWER"), "YES") == 0 ? Overwrite::Copy : Overwrite::Stop;
    }
    return Overwrite::Nothing;
}

// Copies one file; false after the messages (the dialog comes back).
bool CopyOneFile(SessionRec *sess, const std::string &source, const std::string &target, bool replace)
{
    // A file is never copied onto itself, by whatever name: the copy would
    // destroy it, and a MOVE would then delete the only copy.
    if (OS_same_file(source.c_str(), target.c_str())) {
        OS_set_errno(EINVAL);
        FileServErrnoMsg(sess, source.c_str(), "COPY/MOVE");
        return false;
    }
    // A link in the target's place is replaced by the file, never written through.
    int rc = replace && OS_is_link(target.c_str()) ? FileServReplaceLink(sess, source.c_str(), target.c_str(), false)
                                                   : OS_file_copy(sess, source.c_str(), target.c_str(), replace ? 1 : 0);
    if (rc != 0) {
        FileServErrnoMsg(sess, source.c_str(), "COPY/MOVE");
        return false;
    }
    SessSetFileCopied(sess, 1);
    if (Upper(DirOf(source)) == Upper(DirOf(target)))
        FileServNoteNewPath(sess, target.c_str(), 0);
    return true;
}

// The folder source copied into target (made when new); false after the messages.
bool CopyFolder(SessionRec *sess, const std::string &source, const std::string &target, bool *made)
{
    if (TargetInsideSource(source, target)) {
        OS_set_errno(EINVAL);
        FileServErrnoMsg(sess, source.c_str(), "COPY/MOVE");
        return false;
    }
    if (!Exists(target)) {
        if (OS_dir_create(sess, target.c_str()) != 0) {
            FileServErrnoMsg(sess, target.c_str(), "MAKEDIR");
            return false;
        }
        *made = true;
    }
    if (!OS_file_is_dir(sess, target.c_str())) {
        SessMsg(sess, "FILESERV90", "Not allowed to copy DIR to file.");
        return false;
    }
    VarStorePut(sess, "ZCOPY.TODONE", "TRUE");
    if (FileServCopyTree(sess, source.c_str(), target.c_str()) != 0)
        return false;
    SessSetFileCopied(sess, 1);
    return true;
}

// The target text of the dialog resolved to a full path; false after a message.
bool ResolveTarget(SessionRec *sess, const std::string &source, std::string *target)
{
    if (target->compare(0, 2, "..") == 0 && !ResolveParentTarget(sess, source, target))
        return false;
    if (target->empty()) {
        SessMsg(sess, "FILESERV100", "COPY/MOVE: 'To' field must be specified.");
        return false;
    }
    if (target->find_first_of("*?") != std::string::npos) {
        SessMsg(sess, "FILESERV85", "Not allowed to specify wildcard in TO file, specify directory only.");
        return false;
    }
    if (!PathIsFullyQualified(target->c_str()))
        *target = DirOf(source) + "/" + *target;
    while (target->size() > 1 && target->back() == '/')
        target->pop_back();
    return true;
}

// Copies a file source to target (a file or a folder); sets *made for a new
// file. 1 done, 0 failed (dialog again), -1 stopped (NEVER or No).
int CopyFileSource(SessionRec *sess, const std::string &source, std::string target, bool *made)
{
    if (OS_file_is_dir(sess, target.c_str())) {
        VarStorePut(sess, "ZCOPY.TODONE", "TRUE");
        target += "/" + LastOf(source);
    }
    if (!Exists(target)) {
        *made = true;
        return CopyOneFile(sess, source, target, false) ? 1 : 0;
    }
    if (OS_file_is_dir(sess, target.c_str())) {
        OS_set_errno(EISDIR);
        FileServErrnoMsg(sess, source.c_str(), "COPY/MOVE");
        return 0;
    }
    switch (AskOverwrite(sess, target)) {
    case Overwrite::Copy: return CopyOneFile(sess, source, target, true) ? 1 : 0;
    case Overwrite::Stop: return -1;
    default: return 1;
    }
}

} // namespace

void FileServCopyApply(SessionRec *sess)
{
    std::string source = VarStoreGet(sess, "Copy.FromName");
    if (std::strcmp(VarStoreGet(sess, "Copy.BtnPushed"), "...") == 0) {
        char dir[4096] = "", out[260] = "";
        std::string mask = "*.*";
        std::string name = LastOf(source);
        if (size_t dot = name.rfind('.'); dot != std::string::npos && dot + 1 < name.size())
            mask = "*." + name.substr(dot + 1);
        std::snprintf(dir, sizeof dir, "%s", DirOf(source).c_str());
        FileServSelectFile(sess, out, dir, mask.c_str());
        VarStorePut(sess, "ZCOPY.TO", out);
        FileServCopyToAdd(sess, out);
        Retry(sess);
        return;
    }
    std::string target = VarStoreGet(sess, "ZCOPY.TO");
    FileServCopyToAdd(sess, target.c_str());
    if (!ResolveTarget(sess, source, &target))
        return Retry(sess);
    bool made = false;
    if (OS_file_is_dir(sess, source.c_str()) && !OS_is_link(source.c_str())) {
        if (!CopyFolder(sess, source, target, &made))
            return Retry(sess);
    } else {
        int rc = CopyFileSource(sess, source, target, &made);
        if (rc == 0)
            return Retry(sess);
        if (rc < 0)
            return SessDropActivity(sess);
    }
    FileServMarkEntry(sess, source.c_str(), FS_ACT_COPY);
    if (made && Upper(DirOf(source)) == Upper(DirOf(target)))
        FileServMarkReread(sess);
    SessDropActivity(sess);
}
