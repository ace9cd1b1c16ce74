// File services: the verb dispatcher and the single-file verbs (delete, rename,
// touch, print, open, with, user command, properties), with their hook table.
#include "files/FileServ.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/DsnVars.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServPriv.h"
#include "files/RegApp.h"
#include "platform/OS.h"

namespace {

// Set once at start-up; read-only afterwards.
FileServHooks g_hooks{};

// A symbolic link counts as existing even when its target is gone, because OS_is_link is asked as
// well. Without that second test a dangling link could be neither deleted nor renamed here.
bool Exists(const char *path) { return OS_file_exists(nullptr, path) || OS_is_link(path); }

// False for a symbolic link, even one that points to a directory. FileServDelete depends on this:
// such a link is removed by itself and never reaches FileServDeleteTree.
bool IsDir(SessionRec *sess, const char *path) { return OS_file_is_dir(sess, path) && !OS_is_link(path); }

// Adapters such as this one exist because the verb table can pass only a session and a path. This
// one sets the title variable before FileServCopy starts; MoveVerb puts its own text into the same
// variable, so each must set it on every call.
int CopyVerb(SessionRec *sess, const char *path)
{
    VarStorePut(sess, "ZCOPY.TITLE", "Copy File or Directory");
    return FileServCopy(sess, path);
}

int MoveVerb(SessionRec *sess, const char *path)
{
    VarStorePut(sess, "ZCOPY.TITLE", "Move File or Directory");
    return FileServMove(sess, path);
}

// Browse and edit share one service; the last argument, 1 or 0, tells it which of the two is
// wanted.
int BrowseVerb(SessionRec *sess, const char *path) { return FileServEditBrowse(sess, path, 1); }
int EditVerb(SessionRec *sess, const char *path) { return FileServEditBrowse(sess, path, 0); }

// One verb and its handler. The handler's int goes back to the caller of FileServDispatchVerb
// unchanged.
struct VerbRow {
    const char *verb;
    int (*run)(SessionRec *sess, const char *path);
};

// Names are matched exactly and in upper case. A new verb needs only a row here, as long as its
// handler has this signature.
const VerbRow kVerbs[] = {
    {"BROWSE", BrowseVerb},        {"COPY", CopyVerb},         {"DELETE", FileServDelete},
    {"EDIT", EditVerb},            {"INFO", FileServPropsDlg}, {"MOVE", MoveVerb},
    {"PRINT", FileServPrint},      {"RENAME", FileServRename}, {"USERCMD", FileServUserCmd},
    {"OPEN", FileServOpen},        {"WITH", FileServWith},     {"TOUCH", FileServTouch},
};

// The part after the last slash: "/a/b.txt" gives "b.txt", a name without a slash comes back
// whole, and "/a/" gives an empty string.
std::string LastOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part before the last slash: "/a/b.txt" gives "/a". A file directly under the root gives "/"
// rather than an empty string, which is kept for a name with no slash at all.
std::string DirOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

// Result of a dialog run by a verb: 0 apply, 1 help, 4 failure; 1 and 4 fail.
bool DialogFailed(SessionRec *sess, int result)
{
    if (result == 1)
        SessPostCmd(sess, "HELP");
    // Any other nonzero result, such as 2, is not a failure. The calling verb then skips its apply
    // step as well and returns 0 with nothing changed.
    return result == 1 || result == 4;
}

} // namespace

// The table is copied by value, so the caller's own may go away afterwards. Any hook may be null:
// each wrapper below tests its pointer before calling through it.
void FileServSetHooks(const FileServHooks &hooks) { g_hooks = hooks; }

int FileServRunDialog(SessionRec *sess, const char *name)
{
    return g_hooks.runDialog ? g_hooks.runDialog(sess, name) : 4;
}
void FileServRunGeneral(SessionRec *sess, const char *text)
{
    if (g_hooks.runGeneralCommand)
        g_hooks.runGeneralCommand(sess, text);
}
void FileServSelectFile(SessionRec *sess, char *out, const char *dir, const char *mask)
{
    // Emptied before the hook is tested, so the caller finds a valid empty string when no hook is
    // installed.
    out[0] = '\0';
    if (g_hooks.selectFile)
        g_hooks.selectFile(sess, out, dir, mask);
}
int FileServMarkEntry(SessionRec *sess, const char *path, int action)
{
    // Without a hook the answer is 0, which FileServRenameApply takes as "not in the list" and so
    // leaves the list alone.
    return g_hooks.flistMarkEntry ? g_hooks.flistMarkEntry(sess, path, action) : 0;
}
void FileServRemovePath(SessionRec *sess, const char *path)
{
    if (g_hooks.flistRemovePath)
        g_hooks.flistRemovePath(sess, path);
}
void FileServNoteNewPath(SessionRec *sess, const char *path, int isDir)
{
    if (g_hooks.flistNoteNewPath)
        g_hooks.flistNoteNewPath(sess, path, isDir);
}
void FileServMarkReread(SessionRec *sess)
{
    if (g_hooks.flistMarkReread)
        g_hooks.flistMarkReread(sess);
}
void FileServRefreshList(SessionRec *sess)
{
    if (g_hooks.flistRefresh)
        g_hooks.flistRefresh(sess);
}
int FileServUserCmdRun(SessionRec *sess, const char *name)
{
    return g_hooks.userCmdRun ? g_hooks.userCmdRun(sess, name) : 0;
}
bool FileServCanPrint() { return g_hooks.printFile != nullptr; }
void FileServPrintFile(SessionRec *sess, const char *path)
{
    if (g_hooks.printFile)
        g_hooks.printFile(sess, path);
}

void FileServPrintPath(SessionRec *sess, const char *path) { FileServPrintFile(sess, path); }

// An unknown verb gives -1 without a message, so a caller that wants to tell the user must do so
// itself.
int FileServDispatchVerb(SessionRec *sess, const char *path, const char *verb)
{
    for (const VerbRow &row : kVerbs)
        if (std::strcmp(row.verb, verb) == 0)
            return row.run(sess, path);
    return -1;
}

void FileServErrnoMsg(SessionRec *sess, const char *path, const char *op)
{
    SessMsgf(sess, "FILESERV150", "%s, %s error.", path, op);
}

int FileServDelete(SessionRec *sess, const char *path)
{
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV15", "%s does not exist.", path);
        return -1;
    }
    if (!PathIsFullyQualified(path)) {
        SessMsg(sess, "FILESERV20", "DELETE requires fully qualified file name.");
        return -1;
    }
    // The question comes only for a directory, since its whole tree goes with it. A plain file or
    // a link is deleted without asking here.
    if (IsDir(sess, path)) {
        std::string q = std::string("OK to delete DIRECTORY and ALL its files?\n\n") + path;
        OS_msg_yes_no(sess, q.c_str());
        // The answer comes back through a session variable, not a return value. Anything but
        // exactly "YES" leaves the directory untouched and returns -1.
        if (std::strcmp(VarStoreGet(sess, "ZYESNOANSWER"), "YES") != 0)
            return -1;
        if (FileServDeleteTree(sess, path) != 0)
            return -1;
    } else {
        // For a link, only the link goes and the file it names stays.
        int rc = OS_is_link(path) ? OS_link_delete(path) : OS_file_delete(sess, path);
        if (rc != 0) {
            FileServErrnoMsg(sess, path, "DELETE");
            return -1;
        }
    }
    // Reached only after a successful delete, so a file that could not be deleted keeps its entry
    // in the list.
    FileServRemovePath(sess, path);
    return 0;
}

// Passes the names to the dialog through the Rename variables. The new name starts as the old one
// without its directory, and FileServRenameApply reads both back once the dialog returns 0.
int FileServRename(SessionRec *sess, const char *path)
{
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV75", "%s does not exist.", path);
        return -1;
    }
    if (!PathIsFullyQualified(path)) {
        SessMsg(sess, "FILESERV77", "RENAME requires fully qualified file name.");
        return -1;
    }
    VarStorePut(sess, "Rename.OldName", path);
    VarStorePut(sess, "Rename.NewName", LastOf(path).c_str());
    int result = FileServRunDialog(sess, "Rename");
    bool failed = DialogFailed(sess, result);
    if (result == 0)
        failed = FileServRenameApply(sess) != 0;
    // Done for every dialog result, and after the apply step, so a failed rename passes through
    // here too.
    SessDropActivity(sess);
    return failed ? -1 : 0;
}

// Works from the Rename variables alone. An empty new name is not an error: nothing is renamed and
// 0 is returned. Failures return 1, which FileServRename turns into -1.
int FileServRenameApply(SessionRec *sess)
{
    std::string oldPath = VarStoreGet(sess, "Rename.OldName");
    std::string newName = VarStoreGet(sess, "Rename.NewName");
    if (newName.empty())
        return 0;
    if (newName.find_first_of("*?") != std::string::npos) {
        SessMsg(sess, "FILESERV115", "RENAME: not allowed to specify wildcard characters in new name.");
        return 1;
    }
    // A bare name stays in the old file's directory: "/home/a.txt" with "b.txt" gives
    // "/home/b.txt". A fully qualified name is used as given, so it can name another directory.
    std::string newPath = PathIsFullyQualified(newName.c_str()) ? newName : DirOf(oldPath) + "/" + newName;
    // Must be asked before the rename, because afterwards nothing is left under the old path to
    // ask about.
    bool wasDir = IsDir(sess, oldPath.c_str());
    if (OS_file_rename(sess, oldPath.c_str(), newPath.c_str()) != 0) {
        FileServErrnoMsg(sess, oldPath.c_str(), "RENAME");
        return 1;
    }
    // The mark doubles as a test for whether the list knows the old path. Only then is the old
    // entry replaced by the new one and the list refreshed.
    if (FileServMarkEntry(sess, oldPath.c_str(), 0)) {
        FileServRemovePath(sess, oldPath.c_str());
        FileServNoteNewPath(sess, newPath.c_str(), wasDir ? 1 : 0);
        FileServRefreshList(sess);
    }
    return 0;
}

int FileServTouch(SessionRec *sess, const char *path)
{
    if (IsDir(sess, path)) {
        SessMsg(sess, "FILESERV80", "Can not TOUCH directory.");
        return -1;
    }
    if (OS_file_touch(sess, path) != 0) {
        SessMsgf(sess, "FILESERV82", "Unable to change date and time on file:\n\n%s", path);
        return -1;
    }
    FileServNoteNewPath(sess, path, 0);
    return 0;
}

int FileServPrint(SessionRec *sess, const char *path)
{
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV70", "%s does not exist.", path);
        return -1;
    }
    // Printing files is not built yet: say so rather than report success.
    if (!FileServCanPrint()) {
        FileServErrnoMsg(sess, path, "PRINT");
        return -1;
    }
    FileServPrintFile(sess, path);
    return 0;
}

int FileServOpen(SessionRec *sess, const char *path)
{
    if (IsDir(sess, path)) {
        SessMsg(sess, "FILESERV45", "Can not apply 'Open' verb to a directory.");
        return -1;
    }
    // Any nonzero result brings up the message about an unbound extension, and the same value is
    // returned to the caller.
    int rc = RegExtOpen(sess, path);
    if (rc != 0) {
        char ext[260];
        RegExtGetExt(sess, path, ext);
        SessMsgf(sess, "FILESERV50",
                 "File extension  '%s'  is not bound to an application.\n\nClick on menu OPTIONS, item REGISTER EXT "
                 "to create a new registered extension.",
                 ext);
    }
    return rc;
}

int FileServWith(SessionRec *sess, const char *path)
{
    if (IsDir(sess, path)) {
        SessMsg(sess, "FILESERV55", "Can not apply 'With' verb to a directory.");
        return 0;
    }
    // The path travels in this variable, as the command text below does not carry it, so it has to
    // be set before the command runs.
    VarStorePut(sess, "ZREGAPPFILESPEC", path);
    FileServRunGeneral(sess, "DIALOG REGAPP");
    return 0;
}

int FileServUserCmd(SessionRec *sess, const char *path)
{
    DsnVarsSet(sess, path);
    FileServUserCmdRun(sess, "");
    // The entry is marked whatever the command returned, and the verb itself reports 0.
    FileServMarkEntry(sess, path, FS_ACT_USERCMD);
    return 0;
}

// Writes local time into out, which must hold 64 bytes. The form names must match exactly. For 5
// March 2024, 14:07:09, USA gives "03/05/2024  02:07PM " (14 - 12 = 2, no seconds) and ISO gives
// "2024-03-05  14.07.09". An unknown form writes a placeholder and shows a message, so out is
// filled in every case.
void FileServFormatDate(SessionRec *sess, char *out, int64_t time)
{
    time_t t = static_cast<time_t>(time);
    struct tm tmv {};
    localtime_r(&t, &tmv);
    // struct tm counts years from 1900 and months from 0, hence the two corrections.
    int y = tmv.tm_year + 1900, mo = tmv.tm_mon + 1, d = tmv.tm_mday, h = tmv.tm_hour, mi = tmv.tm_min,
        s = tmv.tm_sec;
    std::string form = VarStoreGet(sess, "ZFLIST.FORMAT.DATE");
    if (form == "USA")
        std::snprintf(out, 64, "%02d/%02d/%d  %02d:%02d%s ", mo, d, y, h > 12 ? h - 12 : h, mi, h < 12 ? "AM" : "PM");
    else if (form == "EUR")
        std::snprintf(out, 64, "%2d.%02d.%04d  %2d.%02d.%02d", d, mo, y, h, mi, s);
    else if (form == "ISO")
        std::snprintf(out, 64, "%04d-%02d-%02d  %02d.%02d.%02d", y, mo, d, h, mi, s);
    else if (form == "JIS")
        std::snprintf(out, 64, "%04d-%02d-%02d  %02d:%02d:%02d", y, mo, d, h, mi, s);
    else {
        std::snprintf(out, 64, "\\????  ??:??:??");
        SessMsg(sess, "FILESERV120", "Unknown date form.");
    }
}

// Fills the Property variables, runs the dialog and lets FileServPropsApply write the attributes
// when it returns 0. Everything is read before the first variable is set, so an early failure
// leaves the variables of the last call as they were.
int FileServPropsDlg(SessionRec *sess, const char *path)
{
    if (!Exists(path)) {
        SessMsgf(sess, "FILESERV25", "%s does not exist.", path);
        return -1;
    }
    uint32_t attrs = 0;
    if (OS_file_get_attrs(sess, path, &attrs) != 0) {
        SessMsgf(sess, "FILESERV35", "Unable to get properties for '%s'.", path);
        return -1;
    }
    OsFileStat st;
    if (OS_file_stat(sess, path, &st) != 0) {
        SessMsgf(sess, "FILESERV30", "Unable to get status for '%s'.", path);
        return -1;
    }
    char created[64], modified[64], accessed[64];
    FileServFormatDate(sess, created, st.ctime);
    // A directory shows its ctime in all three date fields; only a file has its own modified and
    // accessed times shown.
    FileServFormatDate(sess, modified, st.isDir ? st.ctime : st.mtime);
    FileServFormatDate(sess, accessed, st.isDir ? st.ctime : st.atime);
    if (char *blank = std::strchr(accessed, ' '))
        *blank = '\0';
    char size[32];
    std::snprintf(size, sizeof size, "%s", "0");
    if (!st.isDir)
        FileServFmtCommas(size, static_cast<uint32_t>(st.size));
    VarStorePut(sess, "Property.Type", st.isDir ? "Directory" : "File");
    VarStorePut(sess, "Property.Size", size);
    VarStorePut(sess, "Property.DateCreated", created);
    VarStorePut(sess, "Property.DateModified", modified);
    VarStorePut(sess, "Property.DateAccessed", accessed);
    VarStorePut(sess, "Property.ReadOnly", attrs & OS_ATTR_READONLY ? "TRUE" : "FALSE");
    VarStorePut(sess, "Property.Hidden", attrs & OS_ATTR_HIDDEN ? "TRUE" : "FALSE");
    VarStorePut(sess, "Property.System", attrs & OS_ATTR_SYSTEM ? "TRUE" : "FALSE");
    VarStorePut(sess, "Property.Archive", attrs & OS_ATTR_ARCHIVE ? "TRUE" : "FALSE");
    VarStorePut(sess, "Property.FileSpec", path);
    // The path is stored twice: Property.FileSpec is the field the user can type over, while this
    // copy is the one the apply step trusts for the real name.
    VarStorePut(sess, "ZFILEPROPSPEC", path);
    int result = FileServRunDialog(sess, "Property");
    bool failed = DialogFailed(sess, result);
    if (result == 0)
        failed = FileServPropsApply(sess) != 0;
    SessPopActivity(sess);
    return failed ? -1 : 0;
}

int FileServPropsApply(SessionRec *sess)
{
    std::string path = VarStoreGet(sess, "ZFILEPROPSPEC");
    // An edited name only brings up a message. The attributes are still applied, to the path the
    // dialog was opened for.
    if (path != VarStoreGet(sess, "Property.FileSpec"))
        SessMsg(sess, "FILESERV105",
                "'Name' field is presented non-static to provide horizontal scroll and name copy capability only, "
                "use RENAME to rename file.");
    const struct {
        const char *field;
        uint32_t bit;
    } fields[] = {{"Property.ReadOnly", OS_ATTR_READONLY},
                  {"Property.Hidden", OS_ATTR_HIDDEN},
                  {"Property.System", OS_ATTR_SYSTEM},
                  {"Property.Archive", OS_ATTR_ARCHIVE}};
    // Built up from zero, not from the current attributes, so a field that is not exactly "TRUE"
    // clears its bit. With ReadOnly and Archive "TRUE" the value is OS_ATTR_READONLY |
    // OS_ATTR_ARCHIVE and the other two bits are off.
    uint32_t attrs = 0;
    for (const auto &f : fields)
        if (std::strcmp(VarStoreGet(sess, f.field), "TRUE") == 0)
            attrs |= f.bit;
    if (OS_file_set_attrs(sess, path.c_str(), attrs) != 0) {
        SessMsg(sess, "FILESERV110", "Error setting file attributes.");
        return 1;
    }
    // The list is touched only once the attributes have been set, so a failed change leaves no
    // mark on the entry.
    FileServMarkEntry(sess, path.c_str(), FS_ACT_INFO);
    FileServMarkReread(sess);
    return 0;
}
