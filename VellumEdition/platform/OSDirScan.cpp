// Fast folder scans on POSIX: readdir with the entry type, fstatat only for the entries wanted.
#include "platform/OSDirScan.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OS.h"

namespace {

bool IsDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether the entry can be of a wanted kind judging by its type alone; links
// and unknown types need a status to tell.
bool MayBeWanted(unsigned char type, int32_t want)
{
    if (type == DT_DIR)
        return (want & OS_SCAN_DIRS) != 0;
    if (type == DT_LNK || type == DT_UNKNOWN)
        return true;
    return (want & OS_SCAN_FILES) != 0;
}

// The status of the entry with links followed; a dangling link keeps its own.
// False when neither can be read.
bool EntryStatus(int dirFd, const char *name, unsigned char type, struct stat *st, bool *isLink)
{
    *isLink = false;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return ::fstatat(dirFd, name, st, AT_SYMLINK_NOFOLLOW) == 0;
    if (::fstatat(dirFd, name, st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(st->st_mode))
        return true;
    *isLink = true;
    struct stat named;
    if (::fstatat(dirFd, name, &named, 0) == 0)
        *st = named;
    return true;
}

uint32_t ScanAttrs(const char *name, const struct stat &st)
{
    uint32_t attrs = 0;
    if ((st.st_mode & S_IWUSR) == 0)
        attrs |= OS_ATTR_READONLY;
    if (name[0] == '.')
        attrs |= OS_ATTR_HIDDEN;
    return attrs;
}

} // namespace

int OS_dir_scan(const char *folder, int32_t want, int (*keep)(void *ctx, const char *name, size_t nameLen),
                int (*fn)(void *ctx, const OsScanEntry *entry), void *ctx)
{
    if (folder == nullptr || folder[0] == '\0')
        return -1;
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return -1;
    }
    while (struct dirent *de = ::readdir(dir)) {
        const char *name = de->d_name;
        if (IsDotOrDotDot(name) || !MayBeWanted(de->d_type, want))
            continue;
        size_t nameLen = std::strlen(name);
        if (keep != nullptr && keep(ctx, name, nameLen) == 0)
            continue;
        struct stat st;
        bool link;
        if (!EntryStatus(fd, name, de->d_type, &st, &link))
            continue;
        bool isDir = S_ISDIR(st.st_mode);
        if ((want & (isDir ? OS_SCAN_DIRS : OS_SCAN_FILES)) == 0)
            continue;
        OsScanEntry entry = {name, nameLen, isDir ? 1 : 0, link ? 1 : 0,
                             isDir ? 0 : static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime),
                             ScanAttrs(name, st)};
        if (fn(ctx, &entry) != 0)
            break;
    }
    ::closedir(dir);
    return 0;
}
