// The rows of a file list: reading its folders into a directory list, the masks, the filters and the pseudo rows.
#include "filelists/Flist.h"

#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace {

// An attribute filter: the variable and the entry flag it looks at.
struct AttrFilter {
    const char *var;
    int32_t DirEntry::*flag;
};

const AttrFilter kAttrFilters[] = {
    {"ZOPEN.ATTR.ARCHIVE", &DirEntry::attrArchive},
    {"ZOPEN.ATTR.READONLY", &DirEntry::attrReadOnly},
    {"ZOPEN.ATTR.SYSTEM", &DirEntry::attrSystem},
    {"ZOPEN.ATTR.HIDDEN", &DirEntry::attrHidden},
};

bool HasRootPath(const FlistContext *fl)
{
    for (const std::string &p : fl->paths)
        if (!p.empty() && PathIsRootPos(p.c_str(), p.size() - 1))
            return true;
    return false;
}

// The previous rows leave the context: freed at once, or kept while pending
// line commands may still name their entries.
void DetachList(FlistContext *fl)
{
    DirListHeader *old = fl->list;
    fl->list = nullptr;
    fl->pseudoMade = 0;
    for (DirEntry *&v : fl->visible)
        v = nullptr;
    if (!old)
        return;
    if (SListFirst(&fl->pending))
        fl->retired.push_back(old);
    else
        DirListFree(old);
}

// One DirList call on the context's list; false when the scan failed or was cancelled.
bool Scan(SessionRec *sess, FlistContext *fl, const std::string &folder, const char *fileMask, const char *dirMask,
          int dirs, int files, int recursive)
{
    DirListHeader *result = DirList(sess, fl->list, folder.c_str(), fileMask, dirMask, dirs, files, recursive);
    if (!result)
        return false;
    fl->list = result;
    return !result->cancelled;
}

bool ScanDirectories(SessionRec *sess, FlistContext *fl)
{
    std::vector<std::string> words = FlistMaskWords(VarStoreGet(sess, "ZOPEN.DIRMASK"));
    for (const std::string &path : fl->paths)
        for (const std::string &w : words)
            if (!Scan(sess, fl, path, "", w.c_str(), 1, 0, fl->recursive))
                return false;
    return true;
}

// Files of every listed folder, and with recursion of every folder found but
// a link to a folder. Every folder, the top ones included, is scanned once per
// mask word. Several masks or paths that find one file again ("*.c a*", a
// folder given twice, once through a link) add no second row: the directory
// list keeps each file once.
bool ScanFiles(SessionRec *sess, FlistContext *fl)
{
    std::vector<std::string> words = FlistMaskWords(fl->typeMask.c_str());
    for (const std::string &path : fl->paths)
        for (const std::string &w : words)
            if (!Scan(sess, fl, path, w.c_str(), "", 0, 1, 0))
                return false;
    if (fl->recursive && fl->list)
        for (DirEntry *d = ListFirstAs<DirEntry>(&fl->list->dirs); d; d = ListNextAs(d)) {
            if (d->isLink)
                continue;
            std::string folder = std::string(d->directory ? d->directory : "") + d->name + "/";
            for (const std::string &w : words)
                if (!Scan(sess, fl, folder, w.c_str(), "", 0, 1, 0))
                    return false;
        }
    return true;
}

// True when the entry fails one of the attribute filters.
bool FilteredOut(const DirEntry *e, const char *const values[])
{
    for (size_t i = 0; i < std::size(kAttrFilters); i++) {
        int32_t set = e->*kAttrFilters[i].flag;
        if ((std::strcmp(values[i], "MustBeOn") == 0 && !set) || (std::strcmp(values[i], "MustBeOff") == 0 && set))
            return true;
    }
    return false;
}

void FilterList(ListHead *entries, const char *const values[])
{
    DirEntry *e = ListFirstAs<DirEntry>(entries);
    while (e) {
        DirEntry *next = ListNextAs(e);
        if (FilteredOut(e, values)) {
            DirEntryUnlink(e);
            DirEntryFree(e);
        }
        e = next;
    }
}

void ApplyAttrFilters(SessionRec *sess, FlistContext *fl)
{
    const char *values[std::size(kAttrFilters)];
    bool any = false;
    for (size_t i = 0; i < std::size(kAttrFilters); i++) {
        values[i] = VarStoreGet(sess, kAttrFilters[i].var);
        any = any || std::strcmp(values[i], "MustBeOn") == 0 || std::strcmp(values[i], "MustBeOff") == 0;
    }
    if (!any || !fl->list)
        return;
    FilterList(&fl->list->dirs, values);
    FilterList(&fl->list->files, values);
}

void GrowPathExtent(FlistContext *fl, const ListHead *entries)
{
    for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        if (!e->hidden && !e->pseudoRow && e->directory && (int32_t)std::strlen(e->directory) > fl->pathExtent)
            fl->pathExtent = (int32_t)std::strlen(e->directory);
}

// A pseudo row of the list's pool, put first or last into entries.
DirEntry *NewPseudoRow(DirListHeader *list, ListHead *entries, const char *name, bool first)
{
    auto *e = static_cast<DirEntry *>(MemPoolAlloc(list->pool, sizeof(DirEntry)));
    if (!e)
        return nullptr;
    size_t len = std::strlen(name);
    e->name = static_cast<char *>(MemAlloc((int32_t)len + 1));
    if (!e->name) {
        MemPoolFree(list->pool, e);
        return nullptr;
    }
    std::memcpy(e->name, name, len + 1);
    e->list = list;
    e->nameLen = (int32_t)len;
    e->pseudoRow = 1;
    e->isDir = entries == &list->dirs;
    if (first)
        ListPrepend(entries, AsListNode(e));
    else
        ListAppend(entries, AsListNode(e));
    return e;
}

} // namespace

std::vector<std::string> FlistMaskWords(const char *value)
{
    std::vector<std::string> words;
    const char *p = value ? value : "";
    for (;;) {
        while (*p == ';' || *p == ' ')
            p++;
        const char *start = p;
        while (*p && *p != ';' && *p != ' ')
            p++;
        words.push_back(p > start ? std::string(start, p) : std::string("*.*"));
        if (!*p)
            return words;
    }
}

void FlistResetNameLimit(SessionRec *, FlistContext *flist)
{
    flist->nameLimit = flist->columns - 10 < 12 ? 12 : flist->columns - 10;
}

void FlistFreeRetiredLists(FlistContext *flist)
{
    for (DirListHeader *list : flist->retired)
        DirListFree(list);
    flist->retired.clear();
}

int FlistBuildEntries(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return -1;
    DetachList(fl);
    if (fl->recursive && HasRootPath(fl)) {
        SessMsg(sess, "FILELISTLYM10", "Not allowed to specify recursive File List for root directory.");
        return -1;
    }
    if (fl->recursive && fl->typeMask.find(';') != std::string::npos) {
        SessMsg(sess, "FILELISTLYM12", "Not allowed to specify recursive File List with compound file type.");
        return -1;
    }
    if ((fl->showDirs || fl->recursive) && !ScanDirectories(sess, fl))
        return -1;
    if (fl->showFiles && !ScanFiles(sess, fl))
        return -1;
    ApplyAttrFilters(sess, fl);
    if (fl->list && fl->paths.size() > 1)
        fl->list->severalDirs = 1;
    if (fl->recursive && fl->list) {
        GrowPathExtent(fl, &fl->list->dirs);
        GrowPathExtent(fl, &fl->list->files);
    }
    FlistResetNameLimit(sess, fl);
    return 0;
}

void FlistMakePseudoRows(FlistContext *flist)
{
    DirListHeader *list = flist->list;
    if (!list || flist->pseudoMade)
        return;
    if (flist->showDirs)
        NewPseudoRow(list, &list->dirs, "Top of List", true);
    else if (flist->showFiles)
        NewPseudoRow(list, &list->files, "Top of List", true);
    if (flist->showFiles)
        NewPseudoRow(list, &list->files, "Bottom of List", false);
    else if (flist->showDirs)
        NewPseudoRow(list, &list->dirs, "Bottom of List", false);
    flist->pseudoMade = 1;
}
