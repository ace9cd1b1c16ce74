// Fast folder scans for directory lists: one pass over a folder with one status per wanted entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of a folder scan ("." and ".." are never passed).
struct OsScanEntry {
    const char *name;  // valid during the callback only
    size_t nameLen;
    int32_t isDir;     // symbolic links are followed
    int32_t isLink;    // 1 for a symbolic link (the other fields describe its target; a
                       // dangling link describes itself)
    uint64_t size;     // 0 for a folder
    int64_t mtime;     // last write, seconds since 1970 (UTC)
    uint32_t attrs;    // OS_ATTR_ bits (platform/OS.h): read-only, hidden
    uint64_t device;   // device and inode of what the other fields describe: two
    uint64_t inode;    // names with the same pair are the same file or folder
};

// What a scan passes on.
enum : int32_t {
    OS_SCAN_DIRS = 1,
    OS_SCAN_FILES = 2,
};

// Calls fn for every entry of folder of a kind in want, in the order the
// system gives. keep (may be null) sees each name first: 0 skips the entry
// before its status is read, so a scan with a narrow mask reads few. fn
// returns 0 to go on, non-zero to stop. An entry whose status cannot be read
// is skipped. 0, or -1 when the folder cannot be read (no message).
int OS_dir_scan(const char *folder, int32_t want, int (*keep)(void *ctx, const char *name, size_t nameLen),
                int (*fn)(void *ctx, const OsScanEntry *entry), void *ctx);

// The names one read of a folder gave ("." and ".." left out), with the type
// each entry announced, so that a later scan of the same folder need not read
// it again.
struct OsDirNames {
    std::string folder;
    std::string text;             // the names, each ended by a NUL
    std::vector<uint32_t> starts; // where each name begins in text
    std::vector<unsigned char> types;
};
// Reads the names of folder into names. 0, or -1 when the folder cannot be read.
int OS_dir_read_names(const char *folder, OsDirNames *names);
// OS_dir_scan over the names of an earlier read; the status of each wanted
// name is read now (a name gone meanwhile is skipped). 0, or -1 when the
// folder cannot be opened any more.
int OS_dir_scan_names(const OsDirNames &names, int32_t want,
                      int (*keep)(void *ctx, const char *name, size_t nameLen),
                      int (*fn)(void *ctx, const OsScanEntry *entry), void *ctx);
