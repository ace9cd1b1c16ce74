// Directory lists: the entries found by scanning folders, their records and services.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/List.h"

struct SessionRec;
struct MemPool;
struct DirListHeader;
struct DirScanCache;

// Action codes of a file-list entry, shown in the list's action column.
enum DirAction : int32_t {
    DIRACT_NONE = 0,
    DIRACT_BROWSE = 1, DIRACT_CHANGE = 2, DIRACT_COPY = 3, DIRACT_CREATE = 4, DIRACT_DELETE = 5,
    DIRACT_EDIT = 6, DIRACT_FIND = 7, DIRACT_INFO = 8, DIRACT_MOVE = 9, DIRACT_OPEN = 10,
    DIRACT_PRINT = 11, DIRACT_RENAME = 12, DIRACT_SEARCH = 13, DIRACT_SETEOR = 14,
    DIRACT_TOUCH = 15, DIRACT_USERCMD = 16, DIRACT_WITH = 17,
};

constexpr int32_t DIR_EXT_FIELD = 16;      // extension: at most 15 characters
constexpr int32_t DIR_LINE_CMD_FIELD = 12; // line-command field of a row
constexpr int32_t DIR_SORT_KEY_FIELD = 16; // sort key word: at most 15 characters
constexpr int32_t DIR_SCANNED_ROOTS = 4;   // folders remembered as scanned for subfolders
constexpr int32_t DIR_DEFAULT_LIMIT = 10000;

// One directory or file of a list, also one row of a file list. Allocated
// zero-filled from its list's pool.
// Invariant: a directory entry (isDir 1) is in its list's `dirs`, every other
// entry in `files`; only the two pseudo rows of a file list have no directory.
struct DirEntry {
    ListNode link;            // place in the directory or file list
    DirListHeader *list;      // owning list
    char *directory;          // the entry's folder ending in "/" (MemAlloc, 3 spare bytes), or null
    char *name;               // name as the system gave it (MemAlloc)
    char *displayName;        // name cut to the name column with "...", made by the painter, or null
    int32_t action;           // DirAction of the last verb run on the entry
    uint64_t size;            // size in bytes
    int32_t nameLen;
    int32_t extLen;
    int32_t sizeWidth;        // width of the size written with thousands separators
    int32_t hitCount;         // hits of the last FIND, CHANGE or SEARCH in the file
    int32_t dismissLevel;     // file-list dismiss level at which a filter hid the entry
    int32_t year, month, day, hour, minute, second; // last write, local time; all 0 when unknown
    int32_t pseudoRow;        // 1 for "Top of List" and "Bottom of List"
    int32_t hidden;           // 1 when not shown (filtered, or a folder kept only for recursion)
    int32_t selected;         // 1 when selected in the file-list window
    int32_t attrArchive, attrReadOnly, attrSystem, attrHidden; // attributes at scan time
    int32_t isDir;            // 1 for a directory
    int32_t isLink;           // 1 when the name is a symbolic link (the other fields describe its target)
    uint64_t device, inode;   // identity of the file or folder named (of the link itself when dangling)
    int32_t unlinked;         // 1 once DirEntryUnlink took it off (it waits in the list's `unlinked`)
    char ext[DIR_EXT_FIELD];  // extension of the name (DirNameSplitExt)
    char lineCmd[DIR_LINE_CMD_FIELD]; // the row's line-command field as typed
};

// The result of scanning one or more folders. Owns the pool from which every
// entry comes; made by DirList, released by DirListFree.
// Invariant: dirCount + fileCount == totalCount; dirs holds the directory
// entries and files the others (pseudo rows are not counted).
struct DirListHeader {
    ListHead dirs;            // directory entries, in scan order until sorted
    ListHead files;           // file entries, in scan order until sorted
    ListHead unlinked;        // entries taken off by DirEntryUnlink and not freed: still valid, freed with the list
    MemPool *pool;            // "DirList()": every entry of the list
    int32_t limit;            // most entries a scan adds (ZFLIST.MAXENTRIES)
    int32_t dirCount;         // directory entries added by scans (less those unlinked)
    int32_t fileCount;        // file entries added by scans (less those unlinked)
    int32_t totalCount;       // dirCount + fileCount; a scan stops at the limit
    int32_t wantDirs;         // as passed to the last DirList call
    int32_t wantFiles;
    int32_t severalDirs;      // 1 when the entries come from more than one folder
    int32_t cancelled;        // 1 after Esc in a recursive scan; reset by each DirList call
    int32_t selectionMade;    // 1 while at least one entry is selected
    std::string fileMask;     // masks of the last DirList call, whole
    std::string dirMask;
    char sortKey[DIR_SORT_KEY_FIELD]; // key of the last successful sort, "" before it
    char sortDir;             // 'A' or 'D'
    std::string scannedRoots[DIR_SCANNED_ROOTS]; // first folders scanned for subfolders with "*.*"
    DirScanCache *scanCache;  // names of folders read for subfolders, until their files are scanned
    std::map<std::pair<uint64_t, uint64_t>, DirEntry *> byIdentity; // listed entries by device and inode
};

// Lists the entries of folder that match the masks, into list (a new list
// when null); returns the list, or null when memory runs out. wantDirs /
// wantFiles choose what is listed, recursive descends into subfolders (never
// through a link to a folder). A file or folder is listed once, however many
// names reach it (links, one folder scanned twice): a name whose device and
// inode the list holds already is left out (and not descended into), except
// that its own name takes the place of a link listed for it.
// Masks match in any case; a file mask of blank-separated words is scanned
// once per word. A folder that cannot be read adds nothing. Several calls on
// one list combine masks and folders.
// Stops at the list's limit (DIRLIST10 once per run) and on Esc in a
// recursive scan (DIRLIST15, cancelled set).
DirListHeader *DirList(SessionRec *sess, DirListHeader *list, const char *folder, const char *fileMask,
                       const char *dirMask, int wantDirs, int wantFiles, int recursive);
// Scans one folder (ending in "/") for directories (dirs 1) or files (dirs 0)
// matching mask; the worker of DirList.
void DirListScan(SessionRec *sess, DirListHeader *list, const char *folder, const char *mask, int recursive,
                 int dirs);
// Frees the list and its entries; null is ignored.
void DirListFree(DirListHeader *list);
// 1 when other holds an entry whose upper-cased name equals entry's; 0 when
// other is null, the same list, or has none.
int DirListHasName(DirListHeader *list, DirListHeader *other, DirEntry *entry);
// Takes the entry off its list and lowers that list's count and the total
// (pseudo rows are not counted); a later scan may list its file again. The
// entry stays valid until DirEntryFree or DirListFree. A second call does
// nothing.
void DirEntryUnlink(DirEntry *entry);
// Unlinks the entry when it is still listed, frees its strings and returns
// it to its list's pool.
void DirEntryFree(DirEntry *entry);
// The entry's directory, or null for a null entry or a pseudo row.
const char *DirEntryGetPath(const DirEntry *entry);
// Sets the entry's size and the width of its size text (with commas); returns the width.
int32_t DirEntrySetSize(DirEntry *entry, uint64_t size);
// Sets the entry's date and time from a file time (seconds since 1970, local
// time); null or a time without a local form gives all zero.
void DirEntrySetDateTime(DirEntry *entry, const int64_t *fileTime);
// Sets an entry's action code.
void DirEntrySetAction(DirEntry *entry, int32_t action);
// The extension of name into ext (DIR_EXT_FIELD bytes): after the last '.'
// that is not leading, "" without one or beyond 15 characters.
void DirNameSplitExt(const char *name, char *ext);
// Length of size written with a ',' every three digits.
int32_t DirSizeDisplayWidth(uint64_t size);
// Shows "Directory List <phase>  " and a growing run of dots in the main
// window's title.
void DirListProgress(SessionRec *sess, const char *phase);

// ---- Sorting ----
// Sorts both lists by text ("NAME", "EXT", "SIZE", "DATE", "ATTR", "ACTION" or
// "PATH", and "A"/"ASCENDING" or "D"/"DESCENDING"; null or "" is NAME A).
// 0, or -1 after DIRLIST20 / DIRLIST25 with nothing changed. A cancelled list
// is left as it is (0).
int DirListSort(SessionRec *sess, DirListHeader *list, const char *text);
// Sort one entry list by the named key; direction 'A' or 'D'. Ties keep the
// order the sort's rules give from the list's previous order.
void DirListSortByName(SessionRec *sess, ListHead *entries, char direction);
void DirListSortByExt(SessionRec *sess, ListHead *entries, char direction);
void DirListSortBySize(SessionRec *sess, ListHead *entries, char direction);
void DirListSortByDate(SessionRec *sess, ListHead *entries, char direction);
void DirListSortByAttr(SessionRec *sess, ListHead *entries, char direction);
void DirListSortByAction(SessionRec *sess, ListHead *entries, char direction);
void DirListSortByPath(SessionRec *sess, ListHead *entries, char direction);
// Inserts entry into a list ordered by name (lower-cased byte order), behind
// the first equal name.
void DirListInsertByName(ListHead *entries, DirEntry *entry);
// Moves every entry of source to the end of target, in order.
void DirListAppendList(ListHead *target, ListHead *source);
// Reverses the order of a list.
void DirListReverse(ListHead *entries);
// Seconds since the start of year 1 of the entry's date.
int64_t DirEntryDateKey(const DirEntry *entry);
// "ARSH" letters or '.' into key (5 bytes); no attribute gives "ZZZZ".
void DirEntryAttrKey(const DirEntry *entry, char *key);
// The action's word in capitals ("ZZZZZZZ" for none) into key (8 bytes).
void DirEntryActionKey(const DirEntry *entry, char *key);
