// Directory lists: scanning folders into entries, with masks, the entry limit and Esc.
#include "filelists/DirList.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/IntText.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/OSDirScan.h"
#include "platform/PlatWin.h"

// The folders read for their subfolders whose files have not been scanned yet.
struct DirScanCache {
    std::unordered_map<std::string, OsDirNames> folders;
};

namespace {

constexpr int32_t kTitleBuf = 1024;
constexpr int32_t kDirSpareBytes = 3; // the directory string's room beyond its terminator

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Glob matching in any ASCII case: '*' any run, '?' one character.
bool GlobMatches(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            p++;
            n++;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

// A mask admits a name in any case. A mask ending in ".*" also admits the
// names its front admits, so "*.*" admits every name, dotted or not.
bool MaskMatches(std::string_view mask, std::string_view name)
{
    if (GlobMatches(mask, name))
        return true;
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
           GlobMatches(mask.substr(0, mask.size() - 2), name);
}

// The upper-cased extension of the mask's name part; "" when it holds a
// wildcard, so only a literal extension filters.
void ExtFilterOf(std::string_view mask, char *filter)
{
    size_t slash = mask.rfind('/');
    std::string namePart(slash == std::string_view::npos ? mask : mask.substr(slash + 1));
    DirNameSplitExt(namePart.c_str(), filter);
    for (char *c = filter; *c; c++) {
        if (*c == '?' || *c == '*') {
            filter[0] = '\0';
            return;
        }
        *c = UpperAscii(*c);
    }
}

bool ExtPasses(const char *filter, const char *name)
{
    if (filter[0] == '\0')
        return true;
    char ext[DIR_EXT_FIELD];
    DirNameSplitExt(name, ext);
    for (char *c = ext; *c; c++)
        *c = UpperAscii(*c);
    return std::strcmp(ext, filter) == 0;
}

char *CopyText(std::string_view text, int32_t spare)
{
    if (text.size() + 1 + spare > 65000)
        return nullptr;
    char *copy = static_cast<char *>(MemAlloc(static_cast<int32_t>(text.size() + 1 + spare)));
    if (copy)
        std::memcpy(copy, text.data(), text.size());
    return copy;
}

// What a scan tells of one name besides the name.
struct FoundStatus {
    int32_t isDir;
    int32_t isLink;
    uint64_t size;
    int64_t mtime;
    uint32_t attrs;
    uint64_t device;
    uint64_t inode;
};

// A subfolder found, kept while its folder is read.
struct Found {
    std::string name;
    FoundStatus status;
};

enum class Added { New, Known, NoMemory };

// Whether the list holds the file or folder already, so that the name found
// adds nothing. A link listed for it gives way to a name that is no link: the
// folder it names is then entered, and the row shows the file's own name.
bool AlreadyListed(DirListHeader *list, const FoundStatus &f)
{
    auto it = list->byIdentity.find({f.device, f.inode});
    if (it == list->byIdentity.end())
        return false;
    if (f.isLink || !it->second->isLink)
        return true;
    DirEntryFree(it->second);
    return false;
}

// Counts and appends one entry for a name found in folder. Known (nothing
// added) when the list holds the file or folder already under another name,
// so that a command over the list reaches each file once.
Added AddEntry(DirListHeader *list, const std::string &folder, std::string_view name, const FoundStatus &f)
{
    if (AlreadyListed(list, f))
        return Added::Known;
    auto *e = static_cast<DirEntry *>(MemPoolAlloc(list->pool, int32_t(sizeof(DirEntry))));
    if (!e)
        return Added::NoMemory;
    e->directory = CopyText(folder, kDirSpareBytes);
    e->name = CopyText(name, 0);
    if (!e->directory || !e->name) {
        MemFree(e->directory);
        MemFree(e->name);
        MemPoolFree(list->pool, e);
        return Added::NoMemory;
    }
    list->byIdentity[{f.device, f.inode}] = e;
    e->list = list;
    e->isDir = f.isDir;
    e->isLink = f.isLink;
    e->device = f.device;
    e->inode = f.inode;
    e->nameLen = static_cast<int32_t>(name.size());
    DirNameSplitExt(e->name, e->ext);
    e->extLen = static_cast<int32_t>(std::strlen(e->ext));
    e->attrArchive = (f.attrs & OS_ATTR_ARCHIVE) ? 1 : 0;
    e->attrHidden = (f.attrs & OS_ATTR_HIDDEN) ? 1 : 0;
    e->attrReadOnly = (f.attrs & OS_ATTR_READONLY) ? 1 : 0;
    e->attrSystem = (f.attrs & OS_ATTR_SYSTEM) ? 1 : 0;
    DirEntrySetSize(e, f.size);
    DirEntrySetDateTime(e, &f.mtime);
    (f.isDir ? list->dirCount : list->fileCount)++;
    list->totalCount++;
    ListAppend(f.isDir ? &list->dirs : &list->files, AsListNode(e));
    return Added::New;
}

bool IsSkippedDirName(std::string_view name) { return name == "RECYCLED" || name == "RECYCLER"; }

// One pass over a folder: the names the pattern and the extension filter admit.
struct ScanPass {
    SessionRec *sess;
    DirListHeader *list;
    const std::string *folder;
    std::string_view pattern;
    char extFilter[DIR_EXT_FIELD];
    bool dirs;
    bool found;                   // something matched: progress was shown
    std::vector<Found> subdirs;   // directories, added once the folder is closed
};

int KeepName(void *ctx, const char *name, size_t nameLen)
{
    auto *pass = static_cast<ScanPass *>(ctx);
    return MaskMatches(pass->pattern, std::string_view(name, nameLen)) && ExtPasses(pass->extFilter, name);
}

int TakeEntry(void *ctx, const OsScanEntry *e)
{
    auto *pass = static_cast<ScanPass *>(ctx);
    if (!pass->found) {
        pass->found = true;
        DirListProgress(pass->sess, "Loading");
    }
    std::string_view name(e->name, e->nameLen);
    FoundStatus status{e->isDir, e->isLink, e->size, e->mtime, e->attrs, e->device, e->inode};
    if (pass->dirs) {
        if (!IsSkippedDirName(name))
            pass->subdirs.push_back({std::string(name), status});
        return 0;
    }
    DirListHeader *list = pass->list;
    if (list->cancelled || list->totalCount >= list->limit)
        return 1;
    return AddEntry(list, *pass->folder, name, status) == Added::NoMemory ? 1 : 0;
}

// Esc waiting for the main window ends every level of a recursive scan.
bool EscPressed(SessionRec *sess, DirListHeader *list)
{
    if (!PlatPollEsc())
        return false;
    list->cancelled = 1;
    SessMsg(sess, "DIRLIST15", "Recursive File List cancelled via ESC key.");
    return true;
}

// Adds the directories one pass found, each followed at once by its own
// subdirectories when the scan recurses. A link to a folder is listed but not
// entered, and a folder the list holds already is neither listed nor entered
// again, so a link loop cannot fill the list.
void AddSubdirs(ScanPass &pass, const std::string &mask, int recursive)
{
    DirListHeader *list = pass.list;
    for (const Found &f : pass.subdirs) {
        if (list->cancelled || list->totalCount >= list->limit)
            return;
        Added added = AddEntry(list, *pass.folder, f.name, f.status);
        if (added == Added::NoMemory)
            return;
        if (added == Added::Known || !recursive)
            continue;
        if (EscPressed(pass.sess, list))
            return;
        if (!f.status.isLink)
            DirListScan(pass.sess, list, (*pass.folder + f.name + "/").c_str(), mask.c_str(), recursive, 1);
    }
}

// 1 when folder was scanned for subdirectories before; otherwise remembers it
// in the first free slot (while there is one) and gives 0.
bool AlreadyScannedRoot(DirListHeader *list, const std::string &folder)
{
    for (const std::string &root : list->scannedRoots)
        if (!root.empty() && root == folder)
            return true;
    for (std::string &root : list->scannedRoots)
        if (root.empty()) {
            root = folder;
            break;
        }
    return false;
}

DirListHeader *DirListNew()
{
    MemPool *pool = MemPoolNew("DirList()");
    if (!pool)
        return nullptr;
    auto *list = new DirListHeader{};
    list->pool = pool;
    return list;
}

// Hides the directories whose names do not begin with the file mask's front
// (up to its first '*'; '?' there matches any character).
void HideByMaskPrefix(DirListHeader *list, std::string_view fileMask)
{
    std::string prefix(fileMask.substr(0, fileMask.find('*')));
    for (char &c : prefix)
        c = UpperAscii(c);
    for (auto *e = ListFirstAs<DirEntry>(&list->dirs); e; e = ListNextAs(e)) {
        for (size_t i = 0; i < prefix.size(); i++) {
            if (prefix[i] == '?')
                continue;
            if (i >= size_t(e->nameLen) || UpperAscii(e->name[i]) != prefix[i]) {
                e->hidden = 1;
                break;
            }
        }
    }
}

bool DirsDiffer(const ListHead *entries)
{
    auto *first = ListFirstAs<DirEntry>(entries);
    for (auto *e = first; e; e = ListNextAs(e))
        if (e->directory && first->directory && std::strcmp(e->directory, first->directory) != 0)
            return true;
    return false;
}

// The words of a file mask separated by blanks; a recursive list passes its
// whole type text here, and every word is a pattern of its own.
std::vector<std::string> MaskWords(const char *mask)
{
    std::vector<std::string> words;
    std::string_view text(mask);
    size_t pos = 0;
    while ((pos = text.find_first_not_of(' ', pos)) != std::string_view::npos) {
        size_t end = text.find(' ', pos);
        words.emplace_back(text.substr(pos, end == std::string_view::npos ? text.npos : end - pos));
        pos = end;
    }
    return words;
}

void ScanFolder(SessionRec *sess, DirListHeader *list, const char *folder, const char *fileMask,
                const char *dirMask, int wantDirs, int wantFiles, int recursive)
{
    std::string dir(folder);
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    list->fileMask = fileMask;
    list->dirMask = dirMask;
    list->wantDirs = wantDirs ? 1 : 0;
    list->wantFiles = wantFiles ? 1 : 0;
    if (wantDirs)
        DirListScan(sess, list, dir.c_str(), dirMask, recursive, 1);
    if (wantFiles)
        for (const std::string &word : MaskWords(fileMask))
            DirListScan(sess, list, dir.c_str(), word.c_str(), recursive, 0);
    if (recursive && wantDirs && fileMask[0] != '*')
        HideByMaskPrefix(list, fileMask);
}

void FreeStrings(DirEntry *e)
{
    MemFree(e->directory);
    MemFree(e->name);
    MemFree(e->displayName);
    e->directory = e->name = e->displayName = nullptr;
}

// The list an entry is kept in: directories in `dirs`, other entries in
// `files`; a pseudo row stands first or last in either.
ListHead *HomeOf(DirEntry *e)
{
    DirListHeader *list = e->list;
    if (!e->pseudoRow)
        return e->isDir ? &list->dirs : &list->files;
    ListNode *node = AsListNode(e);
    return (list->dirs.first == node || list->dirs.last == node) ? &list->dirs : &list->files;
}

// Reads the folder's names for its subfolders, and keeps them for the scan of
// its files that usually follows, so that the folder is read once.
int ReadDirsOnce(DirListHeader *list, const std::string &folder, ScanPass *pass)
{
    OsDirNames names;
    if (OS_dir_read_names(folder.c_str(), &names) != 0)
        return -1;
    OS_dir_scan_names(names, OS_SCAN_DIRS, KeepName, TakeEntry, pass);
    if (!list->scanCache)
        list->scanCache = new DirScanCache;
    list->scanCache->folders[folder] = std::move(names);
    return 0;
}

// Scans the folder's files, from the names kept by ReadDirsOnce when there are.
int ScanFiles(DirListHeader *list, const std::string &folder, ScanPass *pass)
{
    if (list->scanCache) {
        auto it = list->scanCache->folders.find(folder);
        if (it != list->scanCache->folders.end()) {
            OsDirNames names = std::move(it->second);
            list->scanCache->folders.erase(it);
            return OS_dir_scan_names(names, OS_SCAN_FILES, KeepName, TakeEntry, pass);
        }
    }
    return OS_dir_scan(folder.c_str(), OS_SCAN_FILES, KeepName, TakeEntry, pass);
}

} // namespace

DirListHeader *DirList(SessionRec *sess, DirListHeader *list, const char *folder, const char *fileMask,
                       const char *dirMask, int wantDirs, int wantFiles, int recursive)
{
    char title[kTitleBuf];
    SessGetMainText(sess, title, kTitleBuf);
    SessSetDirListDots(sess, 0);
    if (!list && !(list = DirListNew()))
        return nullptr;
    list->cancelled = 0;
    list->limit = IntTextOr(VarStoreGet(sess, "ZFLIST.MAXENTRIES"), 1, INT32_MAX, DIR_DEFAULT_LIMIT);
    if (list->totalCount < list->limit)
        ScanFolder(sess, list, folder ? folder : "", fileMask ? fileMask : "", dirMask ? dirMask : "", wantDirs,
                   wantFiles, recursive);
    if (list->totalCount >= list->limit && SessFirstTime(sess, SESS_ONCE_DIRLIST_LIMIT))
        SessMsgf(sess, "DIRLIST10", "File List limited to %d files, click on menu OPTIONS, item FILE LIST to change limit.",
                 static_cast<int>(list->limit));
    if (!list->severalDirs && (DirsDiffer(&list->dirs) || DirsDiffer(&list->files)))
        list->severalDirs = 1;
    SessSetTitle(sess, title);
    return list;
}

void DirListScan(SessionRec *sess, DirListHeader *list, const char *folder, const char *mask, int recursive,
                 int dirs)
{
    std::string dir(folder);
    ScanPass pass{sess, list, &dir, mask, {}, dirs != 0, false, {}};
    if (dirs && (recursive || std::strcmp(mask, "*.*") == 0)) {
        if (AlreadyScannedRoot(list, dir))
            return;
        pass.pattern = "*.*";
    }
    ExtFilterOf(pass.pattern, pass.extFilter);
    // A mask with a folder part searches that folder, as a path pattern does.
    std::string searched = dir;
    size_t slash = pass.pattern.rfind('/');
    if (slash != std::string_view::npos) {
        searched += pass.pattern.substr(0, slash + 1);
        pass.pattern = pass.pattern.substr(slash + 1);
        pass.folder = &searched;
    }
    if ((dirs ? ReadDirsOnce(list, searched, &pass) : ScanFiles(list, searched, &pass)) != 0)
        return;
    AddSubdirs(pass, mask, recursive);
    if (pass.found)
        DirListProgress(sess, "Loading");
}

void DirListFree(DirListHeader *list)
{
    if (!list)
        return;
    for (ListHead *entries : {&list->dirs, &list->files, &list->unlinked})
        for (auto *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
            FreeStrings(e);
    MemPoolDelete(list->pool);
    delete list->scanCache;
    delete list;
}

int DirListHasName(DirListHeader *list, DirListHeader *other, DirEntry *entry)
{
    if (!list || !other || other == list || !entry || !entry->name)
        return 0;
    for (auto *e = ListFirstAs<DirEntry>(&other->files); e; e = ListNextAs(e)) {
        if (!e->name || e->nameLen != entry->nameLen)
            continue;
        int32_t i = 0;
        while (i < e->nameLen && UpperAscii(e->name[i]) == UpperAscii(entry->name[i]))
            i++;
        if (i == e->nameLen)
            return 1;
    }
    return 0;
}

void DirEntryUnlink(DirEntry *entry)
{
    if (!entry || !entry->list || entry->unlinked)
        return;
    DirListHeader *list = entry->list;
    ListNode *node = AsListNode(entry);
    ListHead *home = HomeOf(entry);
    if (node->prev || node->next || home->first == node)
        ListRemove(home, node);
    ListAppend(&list->unlinked, node);
    entry->unlinked = 1;
    auto known = list->byIdentity.find({entry->device, entry->inode});
    if (known != list->byIdentity.end() && known->second == entry)
        list->byIdentity.erase(known);
    if (entry->pseudoRow)
        return; // the pseudo rows were never counted
    (entry->isDir ? list->dirCount : list->fileCount)--;
    list->totalCount--;
}

void DirEntryFree(DirEntry *entry)
{
    if (!entry)
        return;
    FreeStrings(entry);
    if (!entry->list)
        return;
    DirEntryUnlink(entry);
    ListRemove(&entry->list->unlinked, AsListNode(entry));
    MemPoolFree(entry->list->pool, entry);
}

const char *DirEntryGetPath(const DirEntry *entry) { return entry ? entry->directory : nullptr; }

int32_t DirEntrySetSize(DirEntry *entry, uint64_t size)
{
    if (!entry)
        return 0;
    entry->size = size;
    entry->sizeWidth = DirSizeDisplayWidth(size);
    return entry->sizeWidth;
}

void DirEntrySetDateTime(DirEntry *entry, const int64_t *fileTime)
{
    if (!entry)
        return;
    OsLocalTime t{};
    if (fileTime)
        OS_local_time(*fileTime, &t);
    entry->year = t.year;
    entry->month = t.month;
    entry->day = t.day;
    entry->hour = t.hour;
    entry->minute = t.minute;
    entry->second = t.second;
}

void DirEntrySetAction(DirEntry *entry, int32_t action)
{
    if (entry)
        entry->action = action;
}

void DirNameSplitExt(const char *name, char *ext)
{
    ext[0] = '\0';
    if (!name)
        return;
    while (*name == '.')
        name++;
    const char *dot = std::strrchr(name, '.');
    if (!dot)
        return;
    size_t len = std::strlen(dot + 1);
    if (len == 0 || len >= size_t(DIR_EXT_FIELD))
        return;
    std::memcpy(ext, dot + 1, len + 1);
}

int32_t DirSizeDisplayWidth(uint64_t size)
{
    int32_t digits = 1;
    while (size >= 10) {
        size /= 10;
        digits++;
    }
    return digits + (digits - 1) / 3;
}

void DirListProgress(SessionRec *sess, const char *phase)
{
    int32_t dots = SessGetDirListDots(sess);
    if (dots > 99)
        dots = 0;
    SessSetDirListDots(sess, ++dots);
    char text[160];
    int n = std::snprintf(text, sizeof text, "Directory List %s  ", phase);
    std::memset(text + n, '.', size_t(dots));
    text[n + dots] = '\0';
    SessSetTitle(sess, text);
}
