// File services: COPY and MOVE of files and folder trees, and DELETE of trees.
#include "files/FileServ.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServPriv.h"
#include "platform/OS.h"

namespace {

struct TreeEntry {
    std::string name;
    bool isDir, isLink;
};

int CollectEntry(void *ctx, const OsDirEntry *e)
{
    static_cast<std::vector<TreeEntry> *>(ctx)->push_back({e->name, e->isDir != 0 && e->isLink == 0, e->isLink != 0});
    return 0;
}

// The entries of a folder, or false when it cannot be read.
bool ListFolder(SessionRec *sess, const std::string &dir, std::vector<TreeEntry> *out)
{
    return OS_dir_list(sess, dir.c_str(), CollectEntry, out) == 0;
}

// Whether anything (a dangling link included) has the name.
bool Exists(const std::string &path) { return OS_name_exists(path.c_str()) != 0; }

// Whether an existing target file may be replaced inside a tree copy; false
// after the messages of a stop.
bool TreeMayOverwrite(SessionRec *sess, const std::string &src, const std::string &dst)
{
    std::string mode = VarStoreGet(sess, "ZCOPY.OVERWRITE");
    if (mode == "ALWAYS")
        return true;
    if (mode == "PROMPT") {
        std::string q = "OK to overwrite:\n\n" + dst;
        OS_msg_yes_no(sess, q.c_str());
        if (std::strcmp(VarStoreGet(sess, "ZYESNOANSWER"), "YES") == 0)
            return true;
    } else if (mode == "NEVER") {
        SessMsgf(sess, "FILESERV140",
                 "File not copied:\n\n%s\n\nSet field 'Overwrite' to 'ALWAYS' or 'PROMPT' to enable overwrite",
                 dst.c_str());
    }
    SessMsgf(sess, "FILESERV145", "File not copied:\n\n%s", dst.c_str());
    OS_set_errno(EEXIST);
    FileServErrnoMsg(sess, src.c_str(), "COPY");
    return false;
}

// Copies one file or link of a tree; 0 or -1 after the messages. A tree copy
// never writes through a link standing in the target: a file takes the
// link's place.
int TreeCopyLeaf(SessionRec *sess, const std::string &src, const std::string &dst, bool isLink)
{
    bool exists = Exists(dst);
    if (exists && !TreeMayOverwrite(sess, src, dst))
        return -1;
    int rc;
    if (!isLink && exists && OS_is_link(dst.c_str())) {
        rc = FileServReplaceLink(sess, src.c_str(), dst.c_str(), true);
    } else if (isLink) {
        // A link replaces only a file or link, never a folder.
        rc = exists && (OS_file_is_dir(sess, dst.c_str()) && !OS_is_link(dst.c_str())) ? -1 : 0;
        if (rc == 0 && exists)
            rc = OS_is_link(dst.c_str()) ? OS_link_delete(dst.c_str()) : OS_file_delete(sess, dst.c_str());
        if (rc == 0)
            rc = OS_link_copy(src.c_str(), dst.c_str());
    } else {
        rc = OS_file_copy_deferred(sess, src.c_str(), dst.c_str(), exists ? 1 : 0);
    }
    if (rc != 0)
        FileServErrnoMsg(sess, src.c_str(), "COPY");
    return rc;
}

} // namespace

int FileServReplaceLink(SessionRec *sess, const char *source, const char *target, bool deferSync)
{
    std::string dst = target;
    size_t slash = dst.rfind('/');
    std::string folder = slash == std::string::npos ? "." : dst.substr(0, slash + 1);
    // Cut so that the temporary name stays within the 255 bytes a name may have.
    std::string name = dst.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
    std::string temp = folder + "." + name + ".lymcopy" + std::to_string(OS_serial_next());
    int rc = deferSync ? OS_file_copy_deferred(sess, source, temp.c_str(), 0) : OS_file_copy(sess, source, temp.c_str(), 0);
    if (rc != 0)
        return -1;
    if (OS_link_delete(target) != 0 || OS_file_rename(sess, temp.c_str(), target) != 0) {
        int saved = OS_last_errno();
        OS_file_delete(sess, temp.c_str());
        OS_set_errno(saved);
        return -1;
    }
    return 0;
}

namespace {

// "*" matches any run of characters, "?" any one; everything else itself.
bool MaskMatches(const char *mask, const char *name)
{
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || *mask == *name) {
            mask++;
            name++;
        } else if (star) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        mask++;
    return *mask == 0;
}

// Copies the entries of one folder (those matching the mask, when given) into the target folder.
int CopyTreeLevel(SessionRec *sess, const char *source, const char *target, const char *mask = nullptr)
{
    std::vector<TreeEntry> entries;
    if (!ListFolder(sess, source, &entries)) {
        // An unreadable folder is a failure: a MOVE must keep its source.
        FileServErrnoMsg(sess, source, "COPY");
        return -1;
    }
    for (const TreeEntry &e : entries) {
        if (mask && !MaskMatches(mask, e.name.c_str()))
            continue;
        std::string src = std::string(source) + "/" + e.name;
        std::string dst = std::string(target) + "/" + e.name;
        if (!e.isDir) {
            if (TreeCopyLeaf(sess, src, dst, e.isLink) != 0)
                return -1;
            continue;
        }
        if (!OS_file_is_dir(sess, dst.c_str()) || OS_is_link(dst.c_str())) {
            if (OS_dir_create(sess, dst.c_str()) != 0) {
                FileServErrnoMsg(sess, src.c_str(), "COPY");
                return -1;
            }
        }
        if (CopyTreeLevel(sess, src.c_str(), dst.c_str()) != 0)
            return -1;
    }
    return 0;
}

} // namespace

int FileServCopyTree(SessionRec *sess, const char *source, const char *target)
{
    if (CopyTreeLevel(sess, source, target) != 0)
        return -1;
    // The files were not flushed one by one: the whole copy is on disk before
    // it counts as done (and before a MOVE deletes its source).
    if (OS_sync_fs(target) != 0) {
        FileServErrnoMsg(sess, target, "COPY");
        return -1;
    }
    return 0;
}

int FileServCopyTreeMatching(SessionRec *sess, const char *source, const char *mask, const char *target)
{
    if (CopyTreeLevel(sess, source, target, mask) != 0)
        return -1;
    if (OS_sync_fs(target) != 0) {
        FileServErrnoMsg(sess, target, "COPY");
        return -1;
    }
    return 0;
}

int FileServDeleteTree(SessionRec *sess, const char *dir)
{
    std::vector<TreeEntry> entries;
    if (!ListFolder(sess, dir, &entries)) {
        FileServErrnoMsg(sess, dir, "DELETE");
        return -1;
    }
    for (const TreeEntry &e : entries) {
        std::string path = std::string(dir) + "/" + e.name;
        if (e.isDir) {
            if (FileServDeleteTree(sess, path.c_str()) != 0)
                return -1;
            continue;
        }
        int rc = e.isLink ? OS_link_delete(path.c_str()) : OS_file_delete(sess, path.c_str());
        if (rc != 0) {
            FileServErrnoMsg(sess, path.c_str(), "DELETE");
            return -1;
        }
    }
    if (OS_dir_remove(sess, dir) != 0) {
        FileServErrnoMsg(sess, dir, "DELETE");
        return -1;
    }
    return 0;
}

int FileServCopy(SessionRec *sess, const char *path)
{
    SessSetFileCopied(sess, 0);
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV5", "%s does not exist.", path);
        return 0;
    }
    if (!PathIsFullyQualified(path)) {
        SessMsg(sess, "FILESERV10", "Operation requires fully qualified file name.");
        return 0;
    }
    VarStorePut(sess, "Copy.FromName", path);
    if (std::strcmp(VarStoreGet(sess, "ZCOPY.TODONE"), "TRUE") == 0) {
        SessPushActivity(sess, "dialog", "copy");
        FileServCopyApply(sess);
    } else {
        FileServCopyDlg(sess);
    }
    return 0;
}

int FileServMove(SessionRec *sess, const char *path)
{
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV40", "%s does not exist.", path);
        return -1;
    }
    if (FileServCopy(sess, path) != 0 || !SessIsFileCopied(sess))
        return 0;
    return FileServDelete(sess, path);
}

void FileServCopyDlg(SessionRec *sess)
{
    std::string choices;
    for (int i = 1; i <= 8; ++i) {
        std::string name = "ZCOPY.TO.CHOICE." + std::to_string(i);
        const char *value = VarStoreGet(sess, name.c_str());
        if (value[0] == '\0')
            continue;
        if (!choices.empty())
            choices += ",";
        choices += std::string("\"") + value + "\"";
    }
    VarStorePut(sess, "ZCOPY.TO.CHOICES", choices.c_str());
    switch (FileServRunDialog(sess, "Copy")) {
    case 0: FileServCopyApply(sess); break;
    case 1: SessPostCmd(sess, "HELP"); break;
    case 3:
    case 4: SessPopActivity(sess); break;
    default: break;
    }
}

void FileServCopyToAdd(SessionRec *sess, const char *target)
{
    if (target == nullptr || target[0] == '\0')
        return;
    std::vector<std::string> old;
    for (int i = 1; i <= 8; ++i) {
        std::string name = "ZCOPY.TO.CHOICE." + std::to_string(i);
        old.emplace_back(VarStoreGet(sess, name.c_str()));
    }
    for (std::string &o : old)
        if (o == target) {
            o.clear();
            break;
        }
    std::vector<std::string> slots{std::string(target).substr(0, 255)};
    for (const std::string &o : old)
        if (!o.empty() && slots.size() < 8)
            slots.push_back(o);
    for (size_t i = 0; i < slots.size(); ++i) {
        std::string name = "ZCOPY.TO.CHOICE." + std::to_string(i + 1);
        VarStorePut(sess, name.c_str(), slots[i].c_str());
        VarStoreSetPersist(sess, name.c_str(), 1);
    }
}
