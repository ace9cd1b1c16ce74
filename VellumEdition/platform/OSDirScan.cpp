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
    // Whatever is neither folder nor link, a FIFO or device included, counts as a file here.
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
    // The target goes into a second buffer, so a failed lookup leaves the link's own status in st.
    // A dangling link therefore passes on as a file.
    if (::fstatat(dirFd, name, &named, 0) == 0)
        *st = named;
    return true;
}

// For a link the two bits have different sources: hidden comes from the link's own name, read-only
// from the target's mode.
uint32_t ScanAttrs(const char *name, const struct stat &st)
{
    uint32_t attrs = 0;
    if ((st.st_mode & S_IWUSR) == 0)
        attrs |= OS_ATTR_READONLY;
    if (name[0] == '.')
        attrs |= OS_ATTR_HIDDEN;
    return attrs;
}

// Passes one name on when it is wanted: 0 to go on, 1 when fn asked to stop.
int ScanOne(int dirFd, const char *name, size_t nameLen, unsigned char type, int32_t want,
            int (*keep)(void *ctx, const char *name, size_t nameLen), int (*fn)(void *ctx, const OsScanEntry *entry),
            void *ctx)
{
    // The tests run from cheapest to dearest: announced type, then name, then a status call. So
    // keep may also see a link that the kind test below still drops.
    if (!MayBeWanted(type, want))
        return 0;
    if (keep != nullptr && keep(ctx, name, nameLen) == 0)
        return 0;
    struct stat st;
    bool link;
    if (!EntryStatus(dirFd, name, type, &st, &link))
        return 0;
    // The announced type could not settle links and unknown entries, so the kind is tested again.
    // With want OS_SCAN_DIRS, a link to a plain file passes the first test and is dropped here.
    bool isDir = S_ISDIR(st.st_mode);
    if ((want & (isDir ? OS_SCAN_DIRS : OS_SCAN_FILES)) == 0)
        return 0;
    OsScanEntry entry = {name, nameLen, isDir ? 1 : 0, link ? 1 : 0,
                         isDir ? 0 : static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime),
                         ScanAttrs(name, st), static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return fn(ctx, &entry) != 0 ? 1 : 0;
}

DIR *OpenFolder(const char *folder)
{
    if (folder == nullptr || folder[0] == '\0')
        return nullptr;
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and closedir closes it; only on failure must it be closed
    // here.
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr)
        ::close(fd);
    return dir;
}

} // namespace

int OS_dir_scan(const char *folder, int32_t want, int (*keep)(void *ctx, const char *name, size_t nameLen),
                int (*fn)(void *ctx, const OsScanEntry *entry), void *ctx)
{
    DIR *dir = OpenFolder(folder);
    if (dir == nullptr)
        return -1;
    while (struct dirent *de = ::readdir(dir)) {
        if (!IsDotOrDotDot(de->d_name) &&
            ScanOne(::dirfd(dir), de->d_name, std::strlen(de->d_name), de->d_type, want, keep, fn, ctx) != 0)
            break;
    }
    ::closedir(dir);
    return 0;
}

// Clearing names first means a failed read leaves folder empty, which OS_dir_scan_names answers
// with -1.
int OS_dir_read_names(const char *folder, OsDirNames *names)
{
    *names = OsDirNames{};
    DIR *dir = OpenFolder(folder);
    if (dir == nullptr)
        return -1;
    names->folder = folder;
    while (struct dirent *de = ::readdir(dir)) {
        if (IsDotOrDotDot(de->d_name))
            continue;
        // The offset must be taken before the append. Names "ab" and "c" give starts 0 and 3 in a
        // text of 5 bytes, NULs included.
        names->starts.push_back(static_cast<uint32_t>(names->text.size()));
        names->types.push_back(de->d_type);
        names->text.append(de->d_name, std::strlen(de->d_name) + 1);
    }
    ::closedir(dir);
    return 0;
}

int OS_dir_scan_names(const OsDirNames &names, int32_t want, int (*keep)(void *ctx, const char *name, size_t nameLen),
                      int (*fn)(void *ctx, const OsScanEntry *entry), void *ctx)
{
    // O_PATH gives a handle that serves only as the base for fstatat, so read permission on the
    // folder is not needed.
    int fd = names.folder.empty() ? -1 : ::open(names.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (size_t i = 0; i < names.starts.size(); i++) {
        // end is the position of the name's NUL: one before the next start, or the last byte of
        // text. With "ab" and "c", the ends are 2 and 4, so the lengths are 2 and 1.
        size_t end = i + 1 < names.starts.size() ? names.starts[i + 1] - 1 : names.text.size() - 1;
        const char *name = names.text.data() + names.starts[i];
        if (ScanOne(fd, name, end - names.starts[i], names.types[i], want, keep, fn, ctx) != 0)
            break;
    }
    ::close(fd);
    return 0;
}
