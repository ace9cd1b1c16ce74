// File-list row services: finding, adding and removing rows after the file
// services changed the disk, the row number of an entry, one verb on one row,
// showing hidden directories again, and scrolling the path column.
#include <cstring>
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "files/FileProf.h"
#include "files/FileServ.h"
#include "platform/OS.h"

namespace {

// Keeps the current file list in step with the disk and runs one verb on one row. The public
// functions work on the list that SessGetCurFlist returns and leave without effect when there is
// none. A new path is not inserted as a row: FlistNoteNewPath checks it with FlistPathFitsList and
// only asks for a refresh. FlistExecLineCmd gets the row number from FlistEntryRowNumber, settles
// the scroll position, and then hands the path to FlistOpen, a new instance or
// FileServDispatchVerb.
bool VarTrue(SessionRec *sess, const char *name) { return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0; }

// Folds ASCII letters only, so the bytes of a UTF-8 name above 127 pass through unchanged whatever
// the locale.
std::string Upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

// The lists a file list shows, by the list's own switches (fixed when it was
// opened), directories first.
template <typename Fn> DirEntry *FindShown(FlistContext *fl, Fn match)
{
    // The showDirs switch leaves out the directories; the files are searched in either case.
    const ListHead *lists[2] = {fl->showDirs ? &fl->list->dirs : nullptr, &fl->list->files};
    for (const ListHead *entries : lists) {
        if (!entries)
            continue;
        for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
            if (!e->hidden && !e->pseudoRow && match(e))
                return e;
    }
    return nullptr;
}

// The folder part of a path without its trailing "/" (the root stays "/").
std::string FolderOf(const std::string &withSlash)
{
    // Cuts the last character without looking at it, so the argument must end in "/": "/tmp/"
    // gives "/tmp".
    return withSlash.size() > 1 ? withSlash.substr(0, withSlash.size() - 1) : withSlash;
}

void ScrollPathColumn(SessionRec *sess, FlistContext *fl, int32_t offset)
{
    // Offset 5 scrolled left by 8 would be -3 and becomes 0; there is no upper limit here.
    fl->leftOffset = offset < 0 ? 0 : offset;
    FlistRefresh(sess);
    FlistSetHScrollPos(sess);
    FlistComputeFieldWidths(sess);
    FlistMoveHeaderWindows(sess);
}

// The match is exact and case-sensitive: "EDIT" is found, while "edit" or "E" gives DIRACT_NONE,
// which FlistExecLineCmd reports as unknown.
int32_t ActionOfVerb(const char *verb)
{
    static constexpr struct {
        const char *verb;
        int32_t action;
    } kActions[] = {
        {"BROWSE", DIRACT_BROWSE}, {"COPY", DIRACT_COPY},   {"DELETE", DIRACT_DELETE},   {"EDIT", DIRACT_EDIT},
        {"INFO", DIRACT_INFO},     {"MOVE", DIRACT_MOVE},   {"OPEN", DIRACT_OPEN},       {"PRINT", DIRACT_PRINT},
        {"RENAME", DIRACT_RENAME}, {"TOUCH", DIRACT_TOUCH}, {"USERCMD", DIRACT_USERCMD}, {"WITH", DIRACT_WITH},
    };
    for (const auto &a : kActions)
        if (std::strcmp(a.verb, verb) == 0)
            return a.action;
    return DIRACT_NONE;
}

// EDIT of a file starts a new instance when ZIMACRO or the file's profile names an initial macro.
bool HasInitialMacro(SessionRec *sess, const char *path)
{
    // A non-empty ZIMACRO settles the question, and the profile is then not read.
    if (*VarStoreGet(sess, "ZIMACRO"))
        return true;
    char type[64] = "";
    FileProfSelect(sess, path, type);
    FileProf *prof = FileProfRead(sess, type);
    // Taken as a flag before FileProfFree, because prof must not be read after that call.
    bool has = prof && prof->Imacro[0];
    FileProfFree(sess, prof);
    return has;
}

} // namespace

// Splits the path at its last "/": "/home/a.c" is looked up as folder "/home/" and name "a.c".
// Returns null for a path without a slash. The exact spelling is tried over the whole list first,
// so it wins over an entry that matches only through a link.
DirEntry *FlistFindEntryByPath(SessionRec *sess, const char *path)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || !path)
        return nullptr;
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return nullptr;
    std::string dir(path, (size_t)(slash - path) + 1);
    const char *name = slash + 1;
    // The same name in the same folder, byte for byte: names differing only in
    // case are different files here.
    if (DirEntry *e = FindShown(fl, [&](const DirEntry *e) {
            return std::strcmp(e->name, name) == 0 && e->directory && dir == e->directory;
        }))
        return e;
    // The same name in the same folder reached by another path (a link).
    std::string folder = FolderOf(dir);
    return FindShown(fl, [&](const DirEntry *e) {
        // The name is compared first, so OS_same_file runs only for entries of that name.
        return std::strcmp(e->name, name) == 0 && e->directory &&
               OS_same_file(FolderOf(e->directory).c_str(), folder.c_str());
    });
}

// Returns 1 only for a list of a single folder with the path directly in it; a file in a subfolder
// does not fit, even in a recursive list. Directories skip the mask test.
int FlistPathFitsList(SessionRec *sess, const char *path, int isDir)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !path || fl->paths.size() != 1)
        return 0;
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return 0;
    if (!isDir) {
        const std::string &mask = fl->typeMask;
        // With mask "*.c" the name "MAIN.C" fits, since both extensions are upper-cased. A mask
        // that starts with "*.*" takes any name, also one without a dot. A mask such as "a*" is
        // not worked out here and counts as no fit.
        if (mask.compare(0, 2, "*.") != 0)
            return 0;
        if (mask.size() < 3 || mask[2] != '*') {
            const char *dot = std::strrchr(slash + 1, '.');
            if (!dot || Upper(mask.substr(2)) != Upper(dot + 1))
                return 0;
        }
    }
    // In "/notes" the only slash is the first character, so the folder would come out empty
    // without this case.
    std::string folder = slash == path ? "/" : std::string(path, (size_t)(slash - path));
    const std::string &listed = fl->paths.front();
    return folder + "/" == listed || FolderOf(listed) == folder ||
           OS_same_file(folder.c_str(), FolderOf(listed).c_str());
}

// The result is 0 on every path, so it does not tell the caller whether a refresh was requested.
// With ZFLIST.REPOSLIST on, a new file "/tmp/a.c" also leaves "/FILE a.c" in ZFLIST.PEND.LOCATE.
int FlistNoteNewPath(SessionRec *sess, const char *path, int isDir)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !path)
        return 0;
    if (isDir ? !fl->showDirs : !fl->showFiles)
        return 0;
    if (!FlistPathFitsList(sess, path, isDir))
        return 0;
    fl->refreshWanted = 1;
    const char *slash = std::strrchr(path, '/');
    std::string locate = std::string(isDir ? "/DIR " : "/FILE ") + (slash ? slash + 1 : path);
    if (VarTrue(sess, "ZFLIST.REPOSLIST"))
        VarStorePut(sess, "ZFLIST.PEND.LOCATE", locate.c_str());
    return 0;
}

// Unlinks the entry but does not free it, unlike FilterList in FlistRows.cpp, which does both.
void FlistRemoveEntry(SessionRec *sess, DirEntry *entry)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !entry)
        return;
    // The entry stays valid with its list's pool: pending nodes may still name it.
    DirEntryUnlink(entry);
    fl->frameRepaint = 0;
    fl->popupVerb[0] = '\0';
    FlistComputeTotals(sess);
    FlistMoveChildWindows(sess);
    FlistMoveHeaderWindows(sess);
    FlistFocusCommandField(sess);
    FlistRefresh(sess);
}

// Counts the entries before this one that are not hidden. The "Top of List" pseudo row counts too
// and is row 0, so with a and b behind it, b is row 2. A count above rowCount gives 0, so 0 can
// also mean that there is no usable row.
int32_t FlistEntryRowNumber(SessionRec *sess, const DirEntry *entry)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || !entry)
        return 0;
    int32_t count = 0;
    const ListHead *lists[2] = {fl->showDirs ? &fl->list->dirs : nullptr, &fl->list->files};
    for (const ListHead *entries : lists) {
        if (!entries)
            continue;
        for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e)) {
            if (e == entry)
                return count <= fl->rowCount ? count : 0;
            if (!e->hidden)
                count++;
        }
    }
    return count <= fl->rowCount ? count : 0;
}

// Returns -1 for a refused verb, 0 when there is nothing to do or a folder was opened, and
// otherwise the result of the file service.
int FlistExecLineCmd(SessionRec *sess, DirEntry *entry, const char *verb)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || fl->rowCount == 0 || !entry || !verb)
        return 0;
    int32_t row = FlistEntryRowNumber(sess, entry);
    int32_t action = ActionOfVerb(verb);
    // A row that goes away (DELETE, MOVE) is no place to scroll the list to:
    // the rows above it stay where the user saw them.
    bool rowGoes = action == DIRACT_DELETE || action == DIRACT_MOVE;
    if (VarTrue(sess, "ZFLIST.REPOSLIST")) {
        if (!rowGoes)
            fl->topRow = row;
    } else {
        // The row's place in the visible part, counted from 1: row 7 with topRow 5 gives 3.
        fl->returnRow = row + 1 - fl->topRow;
        fl->returnRowSet = 1;
    }
    std::string path = std::string(entry->directory ? entry->directory : "") + entry->name;
    // EDIT or BROWSE of a folder opens a file list on it with the same type mask, so it must be
    // caught before the verb reaches the file services.
    if (entry->isDir && (std::strcmp(verb, "EDIT") == 0 || std::strcmp(verb, "BROWSE") == 0)) {
        VarStorePut(sess, "ZBROWSE", verb[0] == 'B' ? "TRUE" : "FALSE");
        std::string mask = fl->typeMask;
        FlistOpen(sess, path.c_str(), mask.c_str());
        return 0;
    }
    if (action == DIRACT_NONE) {
        SessMsgf(sess, "FILELISTLYM20", "'%c' unknown line command.", verb[0]);
        FlistFocusCommandField(sess);
        return -1;
    }
    DirEntrySetAction(entry, action);
    if (entry->isDir && action == DIRACT_PRINT) {
        SessMsg(sess, "FILELISTLYM15", "Print not available for directories.");
        FlistFocusCommandField(sess);
        return -1;
    }
    if (action == DIRACT_EDIT && HasInitialMacro(sess, path.c_str()))
        return FileServNewInstance(sess, 0, path.c_str());
    if (rowGoes && fl->topRow > 1)
        fl->topRow--;
    return FileServDispatchVerb(sess, path.c_str(), verb);
}

// Clears the flag on directories only; hidden files stay hidden. The list goes back to its top.
void FlistUnhideDirs(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    fl->topRow = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->dirs); e; e = ListNextAs(e))
        e->hidden = 0;
    FlistComputeTotals(sess);
    FlistPaint(sess, 1);
    FlistMoveChildWindows(sess);
    FlistFocusCommandField(sess);
    FlistSetVScrollPos(sess);
}

// A count below 1 moves by one column.
void FlistScrollLeft(SessionRec *sess, int32_t n)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        ScrollPathColumn(sess, fl, fl->leftOffset - (n < 1 ? 1 : n));
}

void FlistScrollRight(SessionRec *sess, int32_t n)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        ScrollPathColumn(sess, fl, fl->leftOffset + (n < 1 ? 1 : n));
}

void FlistScrollLeftPage(SessionRec *sess) { FlistScrollLeft(sess, 8); }
void FlistScrollRightPage(SessionRec *sess) { FlistScrollRight(sess, 8); }
