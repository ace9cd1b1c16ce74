// Operating-system layer on POSIX: robust file calls, attributes, times, folders, environment and questions.
#include "platform/OS.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mntent.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

int g_lastErrno = 0;

// Set once at start-up by the session; read-only afterwards.
OSHooks g_hooks{};

void Msgf(SessionRec *sess, const char *id, const char *fmt, ...)
{
    if (!g_hooks.msg)
        return;
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_hooks.msg(sess, id, buf);
}

const char *VarGet(SessionRec *sess, const char *name)
{
    const char *value = g_hooks.varGet ? g_hooks.varGet(sess, name) : nullptr;
    return value ? value : "";
}

void VarPut(SessionRec *sess, const char *name, const char *value)
{
    if (g_hooks.varPut)
        g_hooks.varPut(sess, name, value);
}

PlatWnd *MainWnd(SessionRec *sess) { return g_hooks.mainWnd ? g_hooks.mainWnd(sess) : nullptr; }

// Remembers errno for OS_last_errno and gives -1, so failure paths read "return Fail();".
int Fail()
{
    g_lastErrno = errno;
    return -1;
}

// ---- The replaceable table of calls that write user data -------------------

int RealOpen(const char *path, int flags, unsigned int mode)
{
    return ::open(path, flags, static_cast<mode_t>(mode));
}

long RealWrite(int fd, const void *buf, size_t count)
{
    return static_cast<long>(::write(fd, buf, count));
}

int RealFsync(int fd)
{
    return ::fsync(fd);
}

int RealRename(const char *from, const char *to)
{
    return ::rename(from, to);
}

// A rename that never replaces: the kernel's no-replace flag where the file
// system has it, else a check just before the rename.
int RealRenameNoReplace(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

int RealUnlink(const char *path)
{
    return ::unlink(path);
}

int RealClose(int fd)
{
    return ::close(fd);
}

constexpr OsWriteCalls kRealCalls = {RealOpen,   RealWrite,  RealFsync, RealRename,
                                     RealRenameNoReplace, RealUnlink, RealClose};
OsWriteCalls g_calls = kRealCalls;

// ---- Robust wrappers ---------------------------------------------------------

// Opens for writing through the table: close-on-exec, retried when interrupted.
int RobustOpenWrite(const char *path, int flags, unsigned int mode)
{
    int fd;
    do {
        fd = g_calls.openFn(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all bytes through the table; a write that makes no progress is a
// failure (ENOSPC when the call gave no reason).
int RobustWriteAll(int fd, const void *data, size_t count)
{
    const char *p = static_cast<const char *>(data);
    while (count > 0) {
        long n = g_calls.writeFn(fd, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return -1;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

int RobustFsync(int fd)
{
    int rc;
    do {
        rc = g_calls.fsyncFn(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

int RobustOpenRead(const char *path, int flags)
{
    int fd;
    do {
        fd = ::open(path, flags | O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool StatPath(const char *path, struct stat *st)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    return ::stat(path, st) == 0;
}

std::string FolderOf(const std::string &path)
{
    size_t sep = path.rfind('/');
    if (sep == std::string::npos)
        return ".";
    return sep == 0 ? "/" : path.substr(0, sep);
}

std::string NameOf(const std::string &path)
{
    size_t sep = path.rfind('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool OwnerMayWrite(const struct stat &st)
{
    return (st.st_mode & S_IWUSR) != 0;
}

uint32_t AttrsOf(const char *path, const struct stat &st)
{
    std::string name = NameOf(path);
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    uint32_t attrs = 0;
    if (!OwnerMayWrite(st))
        attrs |= OS_ATTR_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attrs |= OS_ATTR_HIDDEN;
    return attrs;
}

// Creation time: the birth time where the file system keeps it, else the change time.
int64_t CreationTime(const char *path, const struct stat &st)
{
    struct statx stx;
    if (::statx(AT_FDCWD, path, 0, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME) != 0)
        return stx.stx_btime.tv_sec;
    return st.st_ctime;
}

void FillStat(const char *path, const struct stat &st, OsFileStat *out)
{
    out->isDir = S_ISDIR(st.st_mode) ? 1 : 0;
    out->isRegular = S_ISREG(st.st_mode) ? 1 : 0;
    out->size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    out->mtime = st.st_mtime;
    out->mtimeNs = static_cast<int32_t>(st.st_mtim.tv_nsec);
    out->atime = st.st_atime;
    out->ctime = CreationTime(path, st);
    out->attrs = AttrsOf(path, st);
    out->device = st.st_dev;
    out->inode = st.st_ino;
    out->links = static_cast<int64_t>(st.st_nlink);
}

void CopyOut(const std::string &text, char *out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    size_t n = text.size() < outSize ? text.size() : outSize - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// "(year month day hour minute second)" in local time.
std::string LocalTimeText(int64_t when)
{
    time_t t = static_cast<time_t>(when);
    struct tm tmv;
    if (::localtime_r(&t, &tmv) == nullptr)
        std::memset(&tmv, 0, sizeof tmv);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d %d %d %d %d %d)", tmv.tm_year + 1900, tmv.tm_mon + 1,
                  tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    return buf;
}

// "AHRS" in that order, "." for each attribute that is clear.
std::string AttrText(uint32_t attrs)
{
    std::string text = "....";
    if (attrs & OS_ATTR_ARCHIVE)
        text[0] = 'A';
    if (attrs & OS_ATTR_HIDDEN)
        text[1] = 'H';
    if (attrs & OS_ATTR_READONLY)
        text[2] = 'R';
    if (attrs & OS_ATTR_SYSTEM)
        text[3] = 'S';
    return text;
}

// The real file behind a symbolic link, so that replacing it keeps the link.
std::string RealTarget(const char *path)
{
    struct stat st;
    if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char *real = ::realpath(path, nullptr);
    if (real == nullptr)
        return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// fsync of the folder makes a rename in it durable; a failure here cannot undo
// the rename, so it is not reported.
void SyncFolder(const std::string &folder)
{
    int fd = RobustOpenRead(folder.c_str(), O_DIRECTORY);
    if (fd < 0)
        return;
    RobustFsync(fd);
    g_calls.closeFn(fd);
}

// Pseudo file systems that hold no user storage.
constexpr const char *kPseudoFs[] = {
    "proc",   "sysfs",     "devtmpfs",   "devpts",      "cgroup",   "cgroup2", "mqueue",
    "debugfs", "tracefs",  "securityfs", "pstore",      "bpf",      "autofs",  "hugetlbfs",
    "fusectl", "configfs", "binfmt_misc", "nsfs",       "efivarfs", "rpc_pipefs", "selinuxfs",
    "ramfs",
};

bool IsPseudoFs(const char *type)
{
    for (const char *name : kPseudoFs)
        if (std::strcmp(type, name) == 0)
            return true;
    return false;
}

// Which beep each ZMSGSOUND digit stands for; there is one system sound here.
bool MsgSoundWanted(SessionRec *sess)
{
    const char *sound = VarGet(sess, "ZMSGSOUND");
    return std::strncmp(sound, "Sound", 5) == 0 && sound[5] >= '1' && sound[5] <= '4';
}

// Copies the bytes of an open source, 64 KiB at a time, to `write`: 0, or -1
// when a read or a write failed.
template <class Write> int CopyBytesWith(int from, Write write)
{
    std::vector<char> buf(1 << 16);
    for (;;) {
        long n = OS_read_full(from, buf.data(), buf.size());
        if (n < 0)
            return -1;
        if (n > 0 && write(buf.data(), static_cast<size_t>(n)) != 0)
            return -1;
        if (static_cast<size_t>(n) < buf.size())
            return 0;
    }
}

// Copies the bytes of an open source to an open target through the table of calls.
int CopyBytesTo(int from, int to)
{
    return CopyBytesWith(from, [to](const char *p, size_t n) { return RobustWriteAll(to, p, n); });
}

int CopyBytes(int from, OsReplace *rep)
{
    return CopyBytesWith(from, [rep](const char *p, size_t n) { return OS_replace_write(rep, p, n); });
}

} // namespace

// ---- Replacing a file in place --------------------------------------------------

struct OsReplace {
    std::string target;    // the file to replace (symbolic links resolved)
    std::string temp;      // the new file beside it; in place: the copy of the old bytes
    int fd;
    bool hadTarget;
    bool noReplace;        // an existing target makes the commit fail
    bool deferSync;        // the caller syncs the whole file system once at the end
    bool inPlace = false;  // fd is the target itself, emptied (OS_replace_begin_in_place)
    struct stat targetStat;
    off_t written = 0;     // bytes written so far
    off_t handedOver = 0;  // bytes whose writing to the disk has been started
};

namespace {

// The name of a file beside target, cut so that it stays within the 255
// bytes a name may have.
std::string StemOf(const std::string &target)
{
    return NameOf(target).substr(0, 200);
}

// Takes the target's state; false (errno set) when it may not be replaced:
// only a plain file is ever replaced, not a folder, nor a FIFO, device or
// socket (renaming over one would put a plain file in its place), nor a
// read-only file.
bool TargetReplaceable(OsReplace *rep)
{
    rep->hadTarget = ::stat(rep->target.c_str(), &rep->targetStat) == 0;
    if (rep->hadTarget && (!S_ISREG(rep->targetStat.st_mode) || !OwnerMayWrite(rep->targetStat))) {
        errno = S_ISDIR(rep->targetStat.st_mode) ? EISDIR : !S_ISREG(rep->targetStat.st_mode) ? EINVAL : EACCES;
        return false;
    }
    return true;
}

// Creates rep->temp, a new file beside the target named
// ".NAME<kind><pid>-<n>" with a name no file has yet; its descriptor, or -1.
int CreateBeside(OsReplace *rep, const char *kind, unsigned int mode)
{
    static unsigned serial = 0;
    std::string folder = FolderOf(rep->target);
    int fd = -1;
    for (int attempt = 0; attempt < 100; attempt++) {
        rep->temp = folder + "/." + StemOf(rep->target) + kind + std::to_string(::getpid()) + "-" +
                    std::to_string(++serial);
        fd = RobustOpenWrite(rep->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    return fd;
}

// A replacement of the file a path names (its link resolved), or null with
// errno ENOENT for no path.
OsReplace *NewReplace(const char *path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        Fail();
        return nullptr;
    }
    OsReplace *rep = new OsReplace();
    rep->target = RealTarget(path);
    return rep;
}

OsReplace *ReplaceBegin(const char *path, bool noReplace)
{
    OsReplace *rep = NewReplace(path);
    if (!rep)
        return nullptr;
    rep->noReplace = noReplace;
    // The new file starts private; commit gives it the old file's permissions.
    rep->fd = TargetReplaceable(rep) ? CreateBeside(rep, ".lymnew", rep->hadTarget ? 0600 : 0666) : -1;
    if (rep->fd < 0) {
        Fail();
        delete rep;
        return nullptr;
    }
    return rep;
}

// Copies the target's bytes into the new file fd (rep->temp), flushed and
// closed, and makes its name durable. 0, or -1 with errno.
int CopyOldBytes(const OsReplace *rep, int fd)
{
    int from = RobustOpenRead(rep->target.c_str(), 0);
    bool ok = from >= 0 && CopyBytesTo(from, fd) == 0 && RobustFsync(fd) == 0;
    int saved = errno;
    if (from >= 0)
        ::close(from);
    if (g_calls.closeFn(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    errno = saved;
    if (!ok)
        return -1;
    SyncFolder(FolderOf(rep->target));
    return 0;
}

// Puts the old bytes back into the target from the copy, with the old
// modification time, so the file is the one it was before; the copy is then
// removed. Otherwise the copy stays and end names it. errno as it was.
void PutOldBytesBack(OsReplace *rep, OsReplaceEnd *end)
{
    int saved = g_lastErrno;
    int to = RobustOpenWrite(rep->target.c_str(), O_WRONLY | O_TRUNC, 0);
    int from = RobustOpenRead(rep->temp.c_str(), 0);
    bool ok = to >= 0 && from >= 0 && CopyBytesTo(from, to) == 0;
    if (from >= 0)
        ::close(from);
    if (ok) {
        struct timespec times[2] = {rep->targetStat.st_atim, rep->targetStat.st_mtim};
        ::futimens(to, times);
        ok = RobustFsync(to) == 0;
    }
    if (to >= 0 && g_calls.closeFn(to) != 0)
        ok = false;
    if (ok) {
        g_calls.unlinkFn(rep->temp.c_str());
        end->restored = 1;
    } else {
        end->kept = rep->temp;
    }
    g_lastErrno = saved;
}

// Flushes and closes the target written in place and removes the copy; on a
// failure the old bytes go back in.
int InPlaceFinish(OsReplace *rep, OsReplaceEnd *end)
{
    int fd = rep->fd;
    rep->fd = -1;
    int rc = RobustFsync(fd) == 0 ? 0 : Fail();
    if (g_calls.closeFn(fd) != 0 && rc == 0)
        rc = Fail();
    if (rc != 0) {
        PutOldBytesBack(rep, end);
        return -1;
    }
    g_calls.unlinkFn(rep->temp.c_str());
    SyncFolder(FolderOf(rep->target));
    g_lastErrno = 0;
    return 0;
}

// A file ".<stem>.lymnew<pid>-<n>" with digits for pid and n: the pid, else 0.
long LeftoverPid(const char *name, const std::string &prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return 0;
    const char *p = name + prefix.size();
    long pid = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits)
        pid = pid * 10 + (*p - '0');
    if (digits == 0 || *p++ != '-' || !(*p >= '0' && *p <= '9'))
        return 0;
    while (*p >= '0' && *p <= '9')
        ++p;
    return *p == '\0' && pid <= INT_MAX ? pid : 0;
}

// True when pid names a running process (one of another user's counts too).
bool ProcessRuns(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Flushes, closes and moves the new file into place; the new file is gone on failure.
int ReplaceFinish(OsReplace *rep)
{
    int fd = rep->fd;
    rep->fd = -1;
    if (rep->hadTarget) {
        // Keeping the owner needs privileges; without them the file stays ours
        // and does not take over set-id bits. A change of owner clears those
        // bits, so the mode is set afterwards.
        bool sameOwner = ::fchown(fd, rep->targetStat.st_uid, rep->targetStat.st_gid) == 0;
        ::fchmod(fd, rep->targetStat.st_mode & (sameOwner ? 07777 : 0777));
    }
    if (!rep->deferSync && RobustFsync(fd) != 0) {
        Fail();
        g_calls.closeFn(fd);
        return -1;
    }
    if (g_calls.closeFn(fd) != 0)
        return Fail();
    int rc = rep->noReplace ? g_calls.renameNoReplaceFn(rep->temp.c_str(), rep->target.c_str())
                            : g_calls.renameFn(rep->temp.c_str(), rep->target.c_str());
    if (rc != 0)
        return Fail();
    if (!rep->deferSync)
        SyncFolder(FolderOf(rep->target));
    g_lastErrno = 0;
    return 0;
}

} // namespace

OsReplace *OS_replace_begin(SessionRec *, const char *path)
{
    return ReplaceBegin(path, false);
}

OsReplace *OS_replace_begin_in_place(SessionRec *, const char *path)
{
    OsReplace *rep = NewReplace(path);
    if (!rep)
        return nullptr;
    rep->inPlace = true;
    if (!TargetReplaceable(rep) || !rep->hadTarget) {
        Fail();
        delete rep;
        return nullptr;
    }
    int copy = CreateBeside(rep, ".lymold", 0600);
    if (copy < 0 || CopyOldBytes(rep, copy) != 0) {
        Fail();
        if (copy >= 0)
            g_calls.unlinkFn(rep->temp.c_str());
        delete rep;
        return nullptr;
    }
    // Opening with O_TRUNC changes nothing when the open fails.
    rep->fd = RobustOpenWrite(rep->target.c_str(), O_WRONLY | O_TRUNC, 0);
    if (rep->fd < 0) {
        Fail();
        g_calls.unlinkFn(rep->temp.c_str());
        delete rep;
        return nullptr;
    }
    return rep;
}

int OS_replace_write(OsReplace *rep, const void *data, size_t count)
{
    if (rep == nullptr || rep->fd < 0) {
        errno = EBADF;
        return Fail();
    }
    if (RobustWriteAll(rep->fd, data, count) != 0)
        return Fail();
    rep->written += static_cast<off_t>(count);
    // The disk starts on each few MiB while the caller goes on producing the
    // rest, so the sync at commit waits for the tail alone. Only a start: the
    // sync at commit still decides, and reports, whether all reached the disk.
    constexpr off_t kWritebackStep = off_t(8) << 20;
    if (!rep->deferSync && rep->written - rep->handedOver >= kWritebackStep) {
        ::sync_file_range(rep->fd, rep->handedOver, rep->written - rep->handedOver, SYNC_FILE_RANGE_WRITE);
        rep->handedOver = rep->written;
    }
    return 0;
}

int OS_replace_commit(OsReplace *rep, OsReplaceEnd *end)
{
    OsReplaceEnd unused;
    if (end == nullptr)
        end = &unused;
    *end = OsReplaceEnd();
    if (rep == nullptr)
        return -1;
    if (rep->inPlace) {
        int rc = InPlaceFinish(rep, end);
        delete rep;
        return rc;
    }
    int rc = rep->fd >= 0 ? ReplaceFinish(rep) : -1;
    if (rc != 0) {
        int saved = g_lastErrno;
        g_calls.unlinkFn(rep->temp.c_str());
        g_lastErrno = saved;
    }
    delete rep;
    return rc;
}

void OS_replace_abort(OsReplace *rep, OsReplaceEnd *end)
{
    OsReplaceEnd unused;
    if (end == nullptr)
        end = &unused;
    *end = OsReplaceEnd();
    if (rep == nullptr)
        return;
    if (rep->fd >= 0)
        g_calls.closeFn(rep->fd);
    if (rep->inPlace)
        PutOldBytesBack(rep, end);
    else
        g_calls.unlinkFn(rep->temp.c_str());
    delete rep;
}

void OS_replace_remove_leftovers(const char *path)
{
    if (path == nullptr || path[0] == '\0')
        return;
    std::string target = RealTarget(path);
    std::string folder = FolderOf(target);
    std::string prefix = "." + StemOf(target) + ".lymnew";
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent *entry = ::readdir(dir)) {
        long pid = LeftoverPid(entry->d_name, prefix);
        if (pid <= 0 || ProcessRuns(pid))
            continue;
        std::string leftover = folder + "/" + entry->d_name;
        struct stat st;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            g_calls.unlinkFn(leftover.c_str());
    }
    ::closedir(dir);
}

namespace {

// True when path is a regular file that holds exactly these bytes.
bool HoldsExactly(const char *path, const void *data, size_t count)
{
    struct stat st;
    if (!StatPath(path, &st) || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != count)
        return false;
    int fd = RobustOpenRead(path, 0);
    if (fd < 0)
        return false;
    std::string bytes(count, '\0');
    long got = OS_read_full(fd, bytes.data(), count);
    ::close(fd);
    return got == static_cast<long>(count) && std::memcmp(bytes.data(), data, count) == 0;
}

} // namespace

int OS_file_replace(SessionRec *sess, const char *path, const void *data, size_t count)
{
    // A file that already holds these bytes is left alone: rewriting it would
    // change nothing but cost two flushes to disk, which on a busy disk keep
    // the program waiting, at exit above all.
    if (HoldsExactly(path, data, count)) {
        g_lastErrno = 0;
        return 0;
    }
    OsReplace *rep = OS_replace_begin(sess, path);
    if (rep == nullptr)
        return -1;
    if (OS_replace_write(rep, data, count) != 0) {
        int saved = g_lastErrno;
        OS_replace_abort(rep);
        g_lastErrno = saved;
        return -2;
    }
    return OS_replace_commit(rep) == 0 ? 0 : -2;
}

void OS_set_hooks(const OSHooks &hooks) { g_hooks = hooks; }

OsWriteCalls *OS_write_calls()
{
    return &g_calls;
}

void OS_write_calls_reset()
{
    g_calls = kRealCalls;
}

int OS_last_errno()
{
    return g_lastErrno;
}

std::string OS_error_text(int err)
{
    char buf[256];
    return ::strerror_r(err, buf, sizeof buf);
}

// ---- Robust reading -----------------------------------------------------------

int OS_read_open(const char *path)
{
    if (path == nullptr) {
        errno = ENOENT;
        return Fail();
    }
    int fd = RobustOpenRead(path, 0);
    return fd >= 0 ? fd : Fail();
}

void *OS_pages_map(size_t size)
{
    if (size == 0 || size % OS_PAGES_ALIGN != 0)
        return nullptr;
    // Map one alignment unit more than asked and trim both ends, so that the
    // memory starts on an OS_PAGES_ALIGN boundary.
    size_t span = size + OS_PAGES_ALIGN;
    void *raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + OS_PAGES_ALIGN - 1) & ~uintptr_t(OS_PAGES_ALIGN - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    size_t tail = start + span - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    return reinterpret_cast<void *>(aligned);
}

void OS_pages_unmap(void *p, size_t size)
{
    if (p)
        ::munmap(p, size);
}

void OS_pages_release(void *p, size_t size)
{
    const uintptr_t page = uintptr_t(::getpagesize());
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + size) & ~(page - 1);
    if (p && to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

void OS_pages_populate(void *p, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    if (p && size > 0)
        ::madvise(p, size, MADV_POPULATE_WRITE);
#else
    (void)p, (void)size;
#endif
}

long OS_read_full(int fd, void *buf, size_t count)
{
    char *p = static_cast<char *>(buf);
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::read(fd, p + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail();
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

int OS_read_close(int fd)
{
    // Linux frees the descriptor even when close is interrupted: never retry.
    return ::close(fd) == 0 ? 0 : Fail();
}

FILE *OS_fopen(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    std::string withCloexec = std::string(mode) + "e";
    FILE *fp;
    do {
        fp = std::fopen(path, withCloexec.c_str());
    } while (fp == nullptr && errno == EINTR);
    if (fp == nullptr)
        Fail();
    return fp;
}

// ---------------------------------------------------------------------------
// Record streams.

FILE *OS_record_open(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return nullptr;
    bool plus = false, text = false, binary = false;
    for (const char *m = mode + 1; *m; m++) {
        bool *seen = *m == '+' ? &plus : *m == 't' ? &text : *m == 'b' ? &binary : nullptr;
        if (seen == nullptr || *seen)
            return nullptr;
        *seen = true;
    }
    std::string clean(1, mode[0]);
    if (plus)
        clean += '+';
    FILE *f = OS_fopen(path, clean.c_str());
    // Records are short: a larger buffer saves most of the system calls of a long file.
    if (f != nullptr)
        std::setvbuf(f, nullptr, _IOFBF, size_t(1) << 16);
    return f;
}

int OS_record_read(FILE *f, char *buf, size_t bufSize, int dropCr, size_t *len)
{
    *len = 0;
    if (f == nullptr || bufSize < 2)
        return -1;
    if (fgets_unlocked(buf, static_cast<int>(bufSize), f) == nullptr)
        return ferror_unlocked(f) ? -1 : 0;
    size_t n = strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
        n--;
        if (dropCr && n > 0 && buf[n - 1] == '\r')
            n--;
    }
    buf[n] = 0;
    *len = n;
    return 1;
}

int OS_record_write(FILE *f, const char *text, size_t len)
{
    if (f == nullptr)
        return -1;
    if (len > 0 && fwrite_unlocked(text, 1, len, f) != len)
        return -1;
    return putc_unlocked('\n', f) == EOF ? -1 : 0;
}

int OS_record_close(FILE *f)
{
    return f == nullptr || std::fclose(f) != 0 ? -1 : 0;
}

// ---------------------------------------------------------------------------
// User libraries.

namespace {

// Owned by the effective user or root, and writable by neither group nor others.
bool OnlyUserMayChange(const struct stat &st)
{
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int OS_file_is_private(const char *path)
{
    if (path == nullptr)
        return 0;
    char real[PATH_MAX];
    if (::realpath(path, real) == nullptr)
        return 0;
    struct stat st;
    if (::stat(real, &st) != 0 || !S_ISREG(st.st_mode) || !OnlyUserMayChange(st))
        return 0;
    std::string folder = real;
    folder.resize(folder.rfind('/') == 0 ? 1 : folder.rfind('/'));
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OnlyUserMayChange(st) ? 1 : 0;
}

void *OS_lib_load(const char *path)
{
    return path != nullptr && path[0] == '/' ? ::dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void *OS_lib_symbol(void *lib, const char *name)
{
    return lib != nullptr && name != nullptr ? ::dlsym(lib, name) : nullptr;
}

bool OS_read_text_line(FILE *f, std::string &line, size_t maxLen)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < maxLen)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// ---- Status queries --------------------------------------------------------------

int OS_file_exists(SessionRec *, const char *path)
{
    struct stat st;
    return StatPath(path, &st) ? 1 : 0;
}

int OS_file_is_readable(SessionRec *, const char *path)
{
    struct stat st;
    if (!StatPath(path, &st) || S_ISDIR(st.st_mode))
        return 0;
    return ::access(path, R_OK) == 0 ? 1 : 0;
}

int OS_file_is_writable(SessionRec *, const char *path)
{
    struct stat st;
    if (!StatPath(path, &st) || S_ISDIR(st.st_mode) || !OwnerMayWrite(st))
        return 0;
    return ::access(path, R_OK | W_OK) == 0 ? 1 : 0;
}

int OS_file_is_dir(SessionRec *, const char *path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    std::string p = path;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    struct stat st;
    return StatPath(p.c_str(), &st) && S_ISDIR(st.st_mode) ? 1 : 0;
}

int64_t OS_file_size(SessionRec *, const char *path)
{
    struct stat st;
    if (!StatPath(path, &st) || S_ISDIR(st.st_mode))
        return 0;
    return st.st_size;
}

int64_t OS_file_mtime(SessionRec *, const char *path)
{
    struct stat st;
    return StatPath(path, &st) ? static_cast<int64_t>(st.st_mtime) : 0;
}

int OS_file_stat(SessionRec *, const char *path, OsFileStat *out)
{
    struct stat st;
    if (out == nullptr || !StatPath(path, &st))
        return Fail();
    FillStat(path, st, out);
    return 0;
}

int OS_file_get_attrs(SessionRec *, const char *path, uint32_t *attrs)
{
    struct stat st;
    if (attrs == nullptr || !StatPath(path, &st))
        return Fail();
    *attrs = AttrsOf(path, st);
    return 0;
}

int OS_file_set_attrs(SessionRec *, const char *path, uint32_t attrs)
{
    struct stat st;
    if (!StatPath(path, &st))
        return Fail();
    // System and archive do not exist here, and hiding is a matter of the name.
    if ((attrs & (OS_ATTR_SYSTEM | OS_ATTR_ARCHIVE)) != 0 ||
        (attrs & OS_ATTR_HIDDEN) != (AttrsOf(path, st) & OS_ATTR_HIDDEN)) {
        errno = ENOTSUP;
        return Fail();
    }
    mode_t mode = st.st_mode & 07777;
    mode = (attrs & OS_ATTR_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (mode == (st.st_mode & 07777))
        return 0;
    return ::chmod(path, mode) == 0 ? 0 : Fail();
}

int OS_same_file(const char *path1, const char *path2)
{
    struct stat a, b;
    if (!StatPath(path1, &a) || !StatPath(path2, &b))
        return 0;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

void OS_file_info(SessionRec *, const char *path, char *out, size_t outSize)
{
    CopyOut("", out, outSize);
    struct stat st;
    if (!StatPath(path, &st))
        return;
    OsFileStat fs;
    FillStat(path, st, &fs);
    std::string line = std::string("Type=") + (fs.isDir ? "Directory" : "File");
    line += " Size=" + std::to_string(fs.size);
    line += " Attrs=" + AttrText(fs.attrs);
    line += " Created=" + LocalTimeText(fs.ctime);
    line += " Accessed=" + LocalTimeText(fs.atime);
    line += " Modified=" + LocalTimeText(fs.mtime);
    CopyOut(line, out, outSize);
}

// ---- Changing files ----------------------------------------------------------------

namespace {

// Copies the bytes of an open source into a new file that then takes target's
// place; the copy carries the source's permission bits.
bool CopyInto(int from, const struct stat &src, const char *target, bool noReplace, bool deferSync = false)
{
    OsReplace *rep = ReplaceBegin(target, noReplace);
    if (rep == nullptr)
        return false;
    rep->deferSync = deferSync;
    rep->hadTarget = true;
    rep->targetStat.st_mode = src.st_mode & 0777;
    rep->targetStat.st_uid = ::geteuid();
    rep->targetStat.st_gid = ::getegid();
    if (CopyBytes(from, rep) != 0) {
        OS_replace_abort(rep);
        return false;
    }
    return OS_replace_commit(rep) == 0;
}

// A read-only target is not overwritten, as a plain copy may not write it.
bool TargetMayBeWritten(const char *target)
{
    struct stat st;
    return !StatPath(target, &st) || (!S_ISDIR(st.st_mode) && OwnerMayWrite(st));
}

} // namespace

namespace {

// Copies source to a target that does not exist yet, creating it directly:
// O_EXCL fails on anything already there (so nothing is ever written into an
// existing file, and the new file cannot be the source itself) and
// O_NOFOLLOW never follows a link. A copy that fails removes the file it
// created, so no half-written target is left behind. Not flushed: the caller
// syncs the whole copy once at its end.
bool CopyToNew(const char *source, const char *target)
{
    int from = RobustOpenRead(source, O_NOFOLLOW);
    if (from < 0)
        return false;
    struct stat st;
    if (::fstat(from, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            errno = EISDIR;
        int saved = errno;
        ::close(from);
        errno = saved;
        return false;
    }
    // The new file starts private and takes the source's permissions when whole.
    int to = RobustOpenWrite(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (to < 0) {
        int saved = errno;
        ::close(from);
        errno = saved;
        return false;
    }
    bool ok = CopyBytesTo(from, to) == 0 && ::fchmod(to, st.st_mode & 0777) == 0;
    int saved = errno;
    ::close(from);
    if (g_calls.closeFn(to) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        g_calls.unlinkFn(target);
        errno = saved;
    }
    return ok;
}

int CopyOneFile(SessionRec *sess, const char *source, const char *target, int overwrite, bool syncNow)
{
    if (!syncNow && overwrite == 0 && source != nullptr && target != nullptr && source[0] != '\0' &&
        target[0] != '\0') {
        if (CopyToNew(source, target))
            return 0;
        Fail();
        Msgf(sess, "OS10", "OS_file_copy: unable to copy '%s'", source);
        return -1;
    }
    struct stat st;
    bool ok = StatPath(source, &st) && !S_ISDIR(st.st_mode) && target != nullptr &&
              !OS_same_file(source, target) && TargetMayBeWritten(target);
    int from = ok ? OS_read_open(source) : -1;
    ok = from >= 0 && CopyInto(from, st, target, overwrite == 0, !syncNow);
    if (from >= 0)
        ::close(from);
    if (ok)
        return 0;
    Msgf(sess, "OS10", "OS_file_copy: unable to copy '%s'", source != nullptr ? source : "");
    return -1;
}

} // namespace

int OS_file_copy(SessionRec *sess, const char *source, const char *target, int overwrite)
{
    return CopyOneFile(sess, source, target, overwrite, true);
}

int OS_file_copy_deferred(SessionRec *sess, const char *source, const char *target, int overwrite)
{
    return CopyOneFile(sess, source, target, overwrite, false);
}

int OS_file_link(const char *source, const char *target)
{
    struct stat st;
    if (source == nullptr || target == nullptr || !StatPath(source, &st) || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1)
        return -1;
    return ::linkat(AT_FDCWD, source, AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0 ? 0 : -1;
}

int OS_file_unshare(const char *path)
{
    struct stat st;
    if (path == nullptr || ::lstat(path, &st) != 0)
        return Fail();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return Fail();
    }
    if (st.st_nlink <= 1)
        return 0;
    int from = OS_read_open(path);
    if (from < 0)
        return -1;
    bool ok = CopyInto(from, st, path, false);
    int saved = g_lastErrno;
    ::close(from);
    g_lastErrno = saved;
    return ok ? 0 : -1;
}

int OS_file_delete(SessionRec *sess, const char *path)
{
    struct stat st;
    if (!StatPath(path, &st)) {
        errno = ENOENT;
        return Fail();
    }
    if (S_ISDIR(st.st_mode)) {
        Msgf(sess, "OS15", "OS_file_delete: '%s' is a directory", path);
        errno = EISDIR;
        return Fail();
    }
    // A read-only file is protected from deletion, as the user expects.
    if (!OwnerMayWrite(st) || ::access(path, W_OK) != 0) {
        errno = EACCES;
        return Fail();
    }
    return g_calls.unlinkFn(path) == 0 ? 0 : Fail();
}

int OS_file_touch(SessionRec *, const char *path)
{
    struct stat st;
    if (!StatPath(path, &st) || S_ISDIR(st.st_mode) || !OwnerMayWrite(st)) {
        errno = EACCES;
        return Fail();
    }
    int fd = RobustOpenWrite(path, O_WRONLY, 0);
    if (fd < 0)
        return Fail();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_NOW;
    int rc = ::futimens(fd, times) == 0 ? 0 : Fail();
    if (g_calls.closeFn(fd) != 0 && rc == 0)
        rc = Fail();
    return rc;
}

int OS_file_rename(SessionRec *, const char *from, const char *to)
{
    if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') {
        errno = ENOENT;
        return Fail();
    }
    return g_calls.renameNoReplaceFn(from, to) == 0 ? 0 : Fail();
}

int OS_dir_create(SessionRec *, const char *path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return Fail();
    }
    return ::mkdir(path, 0777) == 0 ? 0 : Fail();
}

int OS_dir_remove(SessionRec *, const char *path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return Fail();
    }
    return ::rmdir(path) == 0 ? 0 : Fail();
}

int OS_dir_list(SessionRec *, const char *folder, int (*fn)(void *ctx, const OsDirEntry *entry),
                void *ctx)
{
    DIR *dir = folder != nullptr ? ::opendir(folder) : nullptr;
    if (dir == nullptr)
        return Fail();
    while (struct dirent *de = ::readdir(dir)) {
        if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0)
            continue;
        // The entry itself first; only a link needs a second look at what it
        // names (a dangling link keeps its own status).
        struct stat st;
        if (::fstatat(::dirfd(dir), de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        bool link = S_ISLNK(st.st_mode);
        struct stat named;
        if (link && ::fstatat(::dirfd(dir), de->d_name, &named, 0) == 0)
            st = named;
        OsDirEntry entry = {de->d_name, S_ISDIR(st.st_mode) ? 1 : 0,
                            S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size),
                            static_cast<int64_t>(st.st_mtime), link ? 1 : 0};
        if (fn(ctx, &entry) != 0)
            break;
    }
    ::closedir(dir);
    return 0;
}

namespace {

// The entry of dir named like name in any case: the exact name when it is there,
// else of several names that differ only in case the lowest in byte order, so the
// answer does not depend on the directory's order. A folder on the way must be
// a directory (mustBeDir). "" when there is none.
std::string EntryNocase(const std::string &dir, const std::string &name, bool mustBeDir)
{
    struct stat st;
    auto fits = [&](const std::string &entry) {
        std::string path = dir + "/" + entry;
        return mustBeDir ? ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                         : ::lstat(path.c_str(), &st) == 0;
    };
    if (name == "." || name == ".." || fits(name))
        return name;
    std::string found;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (struct dirent *de = ::readdir(d))
            if (::strcasecmp(de->d_name, name.c_str()) == 0 && (found.empty() || found > de->d_name) &&
                fits(de->d_name))
                found = de->d_name;
        ::closedir(d);
    }
    return found;
}

// The relative path resolved one component at a time in any case below base;
// the real names joined by "/", or "" when a component is missing.
std::string ResolveNocase(const std::string &base, const std::string &relative)
{
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= relative.size();) {
        size_t slash = relative.find('/', pos);
        if (slash == std::string::npos)
            slash = relative.size();
        if (slash > pos)
            parts.push_back(relative.substr(pos, slash - pos));
        pos = slash + 1;
    }
    std::string dir = base, real;
    for (size_t i = 0; i < parts.size(); i++) {
        std::string entry = EntryNocase(dir.empty() ? "/" : dir, parts[i], i + 1 < parts.size());
        if (entry.empty())
            return "";
        dir += "/" + entry;
        real += (real.empty() ? "" : "/") + entry;
    }
    return real;
}

} // namespace

int OS_find_name_nocase(const char *folder, const char *name, char *out, size_t outSize)
{
    CopyOut("", out, outSize);
    if (folder == nullptr || name == nullptr || name[0] == '\0')
        return -1;
    // A name that begins at the root is looked up from there, whatever the folder.
    bool rooted = name[0] == '/';
    std::string dirPath = rooted ? "/" : folder[0] != '\0' ? folder : ".";
    std::string prefix = dirPath.back() == '/' ? dirPath : dirPath + "/";
    std::string relative = rooted ? name + 1 : name;
    struct stat st;
    std::string found;
    if (::lstat((prefix + relative).c_str(), &st) == 0)
        found = relative;
    else
        found = ResolveNocase(prefix.substr(0, prefix.size() - 1), relative);
    if (found.empty() || prefix.size() + found.size() >= outSize)
        return -1;
    CopyOut(prefix + found, out, outSize);
    return 0;
}

// ---- Process environment -------------------------------------------------------------

int OS_cwd_get(char *out, size_t outSize)
{
    CopyOut("", out, outSize);
    if (out == nullptr || outSize == 0 || ::getcwd(out, outSize) == nullptr) {
        CopyOut("", out, outSize);
        return Fail();
    }
    return 0;
}

int OS_cwd_set(const char *path)
{
    return path != nullptr && ::chdir(path) == 0 ? 0 : Fail();
}

const char *OS_env_get(const char *name)
{
    return name != nullptr ? std::getenv(name) : nullptr;
}

int OS_env_set(const char *name, const char *value)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    int rc = value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    return rc == 0 ? 0 : Fail();
}

int OS_exe_path(char *out, size_t outSize)
{
    CopyOut("", out, outSize);
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || static_cast<size_t>(n) >= outSize)
        return Fail();
    buf[n] = '\0';
    CopyOut(buf, out, outSize);
    return 0;
}

int OS_disk_space(const char *path, int64_t *freeBytes, int64_t *totalBytes)
{
    struct statvfs vfs;
    if (path == nullptr || ::statvfs(path, &vfs) != 0)
        return Fail();
    if (freeBytes != nullptr)
        *freeBytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    if (totalBytes != nullptr)
        *totalBytes = static_cast<int64_t>(vfs.f_blocks) * static_cast<int64_t>(vfs.f_frsize);
    return 0;
}

int OS_volume_list(int (*fn)(void *ctx, const OsVolume *vol), void *ctx)
{
    FILE *mounts = ::setmntent("/proc/self/mounts", "re");
    if (mounts == nullptr)
        return Fail();
    struct mntent entry;
    char buf[4096];
    while (::getmntent_r(mounts, &entry, buf, sizeof buf) != nullptr) {
        if (IsPseudoFs(entry.mnt_type))
            continue;
        OsVolume vol = {entry.mnt_dir, "", 0, 0, entry.mnt_type};
        if (OS_disk_space(entry.mnt_dir, &vol.freeBytes, &vol.totalBytes) != 0)
            continue;
        if (fn(ctx, &vol) != 0)
            break;
    }
    ::endmntent(mounts);
    return 0;
}

// ---- Sound and questions ------------------------------------------------------------------

void OS_sound(SessionRec *sess)
{
    if (MsgSoundWanted(sess))
        PlatBeep();
}

namespace {

struct AnswerName {
    int id;
    const char *text;
};

constexpr AnswerName kAnswers[] = {{IDYES, "YES"}, {IDNO, "NO"}, {IDCANCEL, "CANCEL"}};

void AskAndStore(SessionRec *sess, const char *text, unsigned int buttons, const char *var,
                 const char *fallback)
{
    OS_sound(sess);
    HWND main = MainWnd(sess);
    int answer = PlatMessageBox(main, text != nullptr ? text : "", "LYM", buttons);
    const char *value = fallback;
    for (const AnswerName &a : kAnswers)
        if (a.id == answer)
            value = a.text;
    VarPut(sess, var, value);
    PlatSetFocus(main);
}

} // namespace

void OS_msg_yes_no(SessionRec *sess, const char *text)
{
    AskAndStore(sess, text, MB_YESNO, "ZYESNOANSWER", "NO");
}

void OS_msg_yes_no_cancel(SessionRec *sess, const char *text)
{
    AskAndStore(sess, text, MB_YESNOCANCEL, "ZYESNOCANCELANSWER", "CANCEL");
}

// ---- Processes ---------------------------------------------------------------------------------

namespace {

// The state of OS_split_words between characters.
enum class SplitQuote { None, Single, Double };

// A NULL-terminated char* vector over argv, built before any fork.
std::vector<char *> ArgPointers(const std::vector<std::string> &argv)
{
    std::vector<char *> ptrs;
    ptrs.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        ptrs.push_back(const_cast<char *>(a.c_str()));
    ptrs.push_back(nullptr);
    return ptrs;
}

// In a forked child: stdin from /dev/null; stdout and stderr to outFd when >= 0.
void ChildRedirect(int outFd)
{
    int nul = ::open("/dev/null", O_RDONLY);
    if (nul >= 0) {
        ::dup2(nul, 0);
        if (nul != 0)
            ::close(nul);
    }
    if (outFd >= 0) {
        ::dup2(outFd, 1);
        ::dup2(outFd, 2);
    }
}

int WaitStatus(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int OS_split_words(const char *text, std::vector<std::string> *words)
{
    std::string t = text ? text : "";
    return OS_split_words_marked(t, std::vector<bool>(t.size(), false), words);
}

int OS_split_words_marked(const std::string &text, const std::vector<bool> &literal, std::vector<std::string> *words)
{
    words->clear();
    std::string word;
    bool inWord = false;
    SplitQuote quote = SplitQuote::None;
    auto isLiteral = [&](size_t i) { return i < literal.size() && literal[i]; };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (isLiteral(i)) {
            word += c;
            inWord = true;
            continue;
        }
        if (quote == SplitQuote::Single) {
            if (c == '\'')
                quote = SplitQuote::None;
            else
                word += c;
            continue;
        }
        if (quote == SplitQuote::Double) {
            if (c == '"') {
                quote = SplitQuote::None;
            } else if (c == '\\' && next && std::strchr("$`\"\\\n", next)) {
                // A backslash-newline is a line continuation, unless the newline is data.
                if (next != '\n' || isLiteral(i + 1))
                    word += next;
                ++i;
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            quote = SplitQuote::Single;
        } else if (c == '"') {
            quote = SplitQuote::Double;
        } else if (c == '\\') {
            if (!next)
                return -1;
            if (next != '\n' || isLiteral(i + 1))
                word += next;
            ++i;
        } else {
            word += c;
        }
    }
    if (quote != SplitQuote::None)
        return -1;
    if (inWord)
        words->push_back(word);
    return 0;
}

int OS_proc_start(const std::vector<std::string> &argv)
{
    if (argv.empty() || argv[0].empty()) {
        errno = ENOENT;
        return Fail();
    }
    std::vector<char *> args = ArgPointers(argv);
    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes it (close-on-exec), so the parent reads end of file.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Fail();
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Fail();
    }
    if (child == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 127 : 0);
        ChildRedirect(-1);
        ::execvp(args[0], args.data());
        int err = errno;
        (void)!::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = WaitStatus(child);
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    if (status != 0 || n > 0) {
        errno = n > 0 ? err : ECHILD;
        return Fail();
    }
    return 0;
}

int OS_proc_run(const std::vector<std::string> &argv, const char *outPath)
{
    if (argv.empty() || argv[0].empty()) {
        errno = ENOENT;
        return Fail();
    }
    std::vector<char *> args = ArgPointers(argv);
    int outFd = -1;
    if (outPath) {
        outFd = ::open(outPath, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (outFd < 0)
            return Fail();
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (outFd >= 0)
            ::close(outFd);
        return Fail();
    }
    pid_t child = ::fork();
    if (child == 0) {
        if (outPath)
            ChildRedirect(outFd);
        ::execvp(args[0], args.data());
        int err = errno;
        (void)!::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (outFd >= 0)
        ::close(outFd);
    if (child < 0) {
        ::close(fds[0]);
        return Fail();
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    int status = WaitStatus(child);
    if (n > 0) {
        errno = err;
        return Fail();
    }
    return status;
}

int OS_program_available(const char *name)
{
    if (!name || !*name)
        return 0;
    if (std::strchr(name, '/'))
        return ::access(name, X_OK) == 0 ? 1 : 0;
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st;
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
            return 1;
        start = end + 1;
    }
    return 0;
}

int OS_temp_file_create(const char *folder, const char *prefix, const char *suffix, unsigned int mode,
                        const std::string &data, std::string *path)
{
    path->clear();
    std::string sfx = suffix ? suffix : "";
    std::string templ = std::string(folder ? folder : "") + "/" + (prefix ? prefix : "") + "XXXXXX" + sfx;
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkostemps opens with O_CREAT | O_EXCL: an existing name or a symbolic
    // link there is never opened, a fresh name is tried instead.
    int fd = ::mkostemps(buf.data(), static_cast<int>(sfx.size()), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Fail();
    size_t done = 0;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    while (ok && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(buf.data());
        errno = err;
        return Fail();
    }
    *path = buf.data();
    return 0;
}
// ---- Symbolic links and canonical paths ----------------------------------------------

int OS_is_link(const char *path)
{
    struct stat st;
    return path != nullptr && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode) ? 1 : 0;
}

int OS_name_exists(const char *path)
{
    struct stat st;
    return path != nullptr && path[0] != '\0' && ::lstat(path, &st) == 0 ? 1 : 0;
}

int OS_link_copy(const char *source, const char *target)
{
    char buf[4096];
    ssize_t n = source != nullptr ? ::readlink(source, buf, sizeof buf - 1) : -1;
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf - 1)
        return Fail();
    buf[n] = '\0';
    return ::symlink(buf, target) == 0 ? 0 : Fail();
}

int OS_link_delete(const char *path)
{
    if (!OS_is_link(path)) {
        errno = EINVAL;
        return Fail();
    }
    return g_calls.unlinkFn(path) == 0 ? 0 : Fail();
}

int OS_path_canonical(const char *path, char *out, size_t outSize)
{
    CopyOut("", out, outSize);
    if (path == nullptr || path[0] == '\0')
        return -1;
    if (char *real = ::realpath(path, nullptr)) {
        std::string r = real;
        std::free(real);
        return r.size() < outSize ? (CopyOut(r, out, outSize), 0) : -1;
    }
    // A target that does not exist yet: resolve its folder and append the name.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return -1;
    std::string folder = slash == 0 ? "/" : p.substr(0, slash);
    char *real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return Fail();
    std::string r = real;
    std::free(real);
    if (r.back() != '/')
        r += '/';
    r += p.substr(slash + 1);
    return r.size() < outSize ? (CopyOut(r, out, outSize), 0) : -1;
}

void OS_set_errno(int err) { g_lastErrno = err; }

int32_t OS_serial_next()
{
    static std::atomic<int32_t> serial{0};
    return ++serial;
}

int OS_sync_fs(const char *path)
{
    int fd = path != nullptr ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return Fail();
    int rc = ::syncfs(fd);
    if (rc != 0)
        Fail();
    ::close(fd);
    return rc == 0 ? 0 : -1;
}
