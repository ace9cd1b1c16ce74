// File-list search and filter commands: FIND (SEARCH) keeps the files holding
// a string, CHANGE changes a string in every listed file and keeps those it
// changed, ANYWHERE keeps the files whose names hold a text, LOCATE scrolls to
// a name. FIND and CHANGE hide what they drop at a new dismiss level, which
// END takes back; a list they or ANYWHERE narrowed is locked.
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileProfCache.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

std::string Upper(std::string text)
{
    for (char &c : text)
        c = (char)std::toupper((unsigned char)c);
    return text;
}

std::string FullPath(const DirEntry *e) { return std::string(e->directory ? e->directory : "") + e->name; }

bool Listed(const DirEntry *e) { return !e->hidden && !e->pseudoRow; }

void HideAt(DirEntry *e, int32_t level)
{
    e->hidden = 1;
    e->dismissLevel = level;
}

// A new dismiss level: directories are hidden at it, hit counts start at 0.
// false (and no level) when every level slot is taken.
bool StartLevel(SessionRec *sess, FlistContext *fl)
{
    if (fl->dismissLevel + 1 >= FLIST_LOCK_LEVELS) {
        SessMsg(sess, "PCMDFLIST285", "Too many FIND and CHANGE levels in this File List, END one first.");
        return false;
    }
    fl->dismissLevel++;
    fl->captionNote.clear();
    fl->lockPerLevel[fl->dismissLevel] = fl->locked;
    PlatSetFocus(SessGetMainWnd(sess));
    if (fl->list) {
        for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->dirs); e; e = ListNextAs(e))
            if (Listed(e)) {
                HideAt(e, fl->dismissLevel);
                fl->rowCount--;
            }
        for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e))
            e->hitCount = 0;
    }
    fl->shownDirs = 0;
    return true;
}

// Counts, layout, lock, top row, thumb and repaint of a narrowed list.
void ShowNarrowed(SessionRec *sess, FlistContext *fl)
{
    FlistComputeTotals(sess);
    FlistRelayout(sess);
    fl->locked = 1;
    fl->topRow = 0;
    FlistPaint(sess, 1);
    FlistSetVScrollPos(sess);
    FlistFocusCommandField(sess);
}

// A string as messages show it: as it is when quoted, else between single quotes.
std::string Quoted(const std::string &s)
{
    if (!s.empty() && (s[0] == '\'' || s[0] == '"'))
        return s;
    return "'" + s + "'";
}

// The find strings: the operand whole, or ZOPEN.FIND.1 .. 4 (then emptied).
std::vector<std::string> FindStrings(SessionRec *sess, const char *operand, bool *fromOpen)
{
    std::vector<std::string> strings;
    *fromOpen = !operand || !operand[0];
    if (!*fromOpen) {
        strings.push_back(operand);
        return strings;
    }
    for (int i = 1; i <= 4; i++) {
        const std::string var = "ZOPEN.FIND." + std::to_string(i);
        strings.push_back(VarStoreGet(sess, var.c_str()));
        VarStorePut(sess, var.c_str(), "");
    }
    return strings;
}

// The hits of the first string found in the file (0: none, -1: FIND failed).
int FindInFile(SessionRec *sess, const std::string &path, const std::vector<std::string> &strings)
{
    int result = 0;
    for (size_t i = 0; i < strings.size() && result == 0; i++) {
        if (strings[i].empty())
            continue;
        VarStorePut(sess, "ZFIND.SAVE", "TRUE");
        result = FlistBatchFind(sess, path.c_str(), strings[i].c_str());
    }
    return result;
}

// Showing a path repaints the progress window at once and looking for Esc
// runs the event loop: each takes longer than judging a small file from its
// bytes. A walk does each after its first file and then whenever the last time
// lies kUiInterval back: the window keeps up with the eye, and Esc ends the
// walk within that time of its press.
constexpr std::chrono::milliseconds kUiInterval{25};

// True, noting now as the last time, when the last time lies kUiInterval back.
bool UiDue(std::chrono::steady_clock::time_point *last)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - *last < kUiInterval)
        return false;
    *last = now;
    return true;
}

// Removes the pending line commands that name the entry.
void DropPending(FlistContext *fl, const DirEntry *entry)
{
    for (SListNode *n = SListFirst(&fl->pending); n;) {
        SListNode *next = SListNext(n);
        if (reinterpret_cast<FlistPending *>(n)->entry == entry) {
            SListRemove(&fl->pending, n);
            MemFree(n);
        }
        n = next;
    }
}

std::string BaseName(const char *name)
{
    std::string upper = Upper(name);
    size_t dot = upper.rfind('.');
    return dot == std::string::npos ? upper : upper.substr(0, dot);
}

// The index among the shown rows (as the painter counts them) of the first
// entry of the kind whose name or extension begins with the prefix; -1 when none.
int32_t RowOfPrefix(FlistContext *fl, bool dirs, const std::string &prefix, bool ext)
{
    int32_t index = 0;
    auto walk = [&](const ListHead *entries, bool match) -> int32_t {
        for (DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e)) {
            if (e->hidden)
                continue;
            if (match && !e->pseudoRow && Upper(ext ? e->ext : e->name).compare(0, prefix.size(), prefix) == 0)
                return index;
            index++;
        }
        return -1;
    };
    if (fl->showDirs) {
        int32_t row = walk(&fl->list->dirs, dirs);
        if (dirs)
            return row;
    }
    return fl->showFiles ? walk(&fl->list->files, true) : -1;
}

int32_t CountShown(const ListHead *entries)
{
    int32_t n = 0;
    for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        n += Listed(e);
    return n;
}

} // namespace

int32_t FlistFindEntryByPrefix(SessionRec *, const ListHead *entries, const char *prefix, const char *what)
{
    const bool ext = what && std::strcmp(what, "EXT") == 0;
    const size_t len = std::strlen(prefix);
    int32_t index = 0;
    for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e)) {
        if (e->hidden)
            continue;
        if (!e->pseudoRow && Upper(ext ? e->ext : e->name).compare(0, len, prefix) == 0)
            return index;
        index++;
    }
    return -1;
}

int FlistCmdFind(SessionRec *sess, const char *operand)
{
    bool fromOpen = false;
    const std::vector<std::string> strings = FindStrings(sess, operand, &fromOpen);
    if (strings[0].empty()) {
        SessMsg(sess, "PCMDFLIST70", "FIND requires at least one parameter: P1=...find-string...");
        return 0;
    }
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list || !StartLevel(sess, fl))
        return 0;
    const int32_t level = fl->dismissLevel;
    VarStorePut(sess, "ZSUPPRESSIANDX", "TRUE");
    SessProgressShow(sess, "File List Find");
    // The file services choose each file type's profile once for the walk.
    fl->findProfiles = FileProfCacheNew();
    std::chrono::steady_clock::time_point shown{}, polled{}; // the clock's start: due at once
    int found = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        if (!Listed(e))
            continue;
        const std::string path = FullPath(e);
        if (UiDue(&shown))
            SessProgressText(sess, path.c_str());
        int result = FindInFile(sess, path, strings);
        if (result < 0) {
            SessMsg(sess, "PCMDFLIST55", "File List FIND request terminated due to error, correct error and try again.");
            break;
        }
        if (result == 0) {
            HideAt(e, level);
        } else {
            found++;
            e->hitCount = result;
            DirEntrySetAction(e, DIRACT_FIND);
        }
        if (UiDue(&polled) && PlatPollEsc()) {
            SessMsg(sess, "PCMDFLIST60", "File List FIND cancelled via ESC key");
            break;
        }
    }
    FileProfCacheFree(sess, fl->findProfiles);
    fl->findProfiles = nullptr;
    VarStorePut(sess, "ZSUPPRESSIANDX", "FALSE");
    SessProgressHide(sess);
    if (found == 0) {
        std::string text = std::string("String") + (strings.size() > 1 && !strings[1].empty() ? "s" : "") + " " +
                           Quoted(strings[0]);
        for (size_t i = 1; i < strings.size(); i++)
            if (!strings[i].empty())
                text += ", " + Quoted(strings[i]);
        SessMsg(sess, "PCMDFLIST65", (text + " not found in any files in list.").c_str());
        FlistDismissLevelPop(sess);
        return 0;
    }
    fl->captionNote = "FIND";
    for (const std::string &s : strings)
        if (!s.empty())
            fl->captionNote += "  " + s;
    ShowNarrowed(sess, fl);
    if (fromOpen)
        fl->dismissLevel = 0; // the filtered list is the list as opened: END closes it
    return found;
}

int FlistCmdChange(SessionRec *sess, const char *operand)
{
    if (!operand || !operand[0]) {
        SessMsg(sess, "PCMDFLIST35",
                "CHANGE requires at least two parameters: P1=...find-string...  P2=...change-to-string...");
        return 0;
    }
    int answer = PlatMessageBox(SessGetMainWnd(sess), "Change ALL occurences in ALL files in File List?", "LYM",
                                MB_YESNO | MB_ICONQUESTION);
    FlistContext *fl = SessGetCurFlist(sess);
    if (answer != IDYES || !fl || !fl->list || !StartLevel(sess, fl))
        return 0;
    const int32_t level = fl->dismissLevel;
    const std::string promptOnExit = VarStoreGet(sess, "ZPROMPTONEXIT");
    const int undoOn = SessIsUndoOn(sess);
    VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    SessSetUndoOn(sess, 0);
    VarStorePut(sess, "ZSUPPRESSIANDX", "TRUE");
    SessProgressShow(sess, "File List Change");
    int changed = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        if (!Listed(e) || e->hitCount != 0)
            continue;
        const std::string path = FullPath(e);
        SessProgressText(sess, path.c_str());
        VarStorePut(sess, "ZFIND.SAVE", "TRUE");
        int result = FlistBatchChange(sess, path.c_str(), operand);
        if (result > 0) {
            changed++;
            e->hitCount = result;
            DirEntrySetAction(e, DIRACT_CHANGE);
        } else {
            HideAt(e, level);
        }
        if (PlatPollEsc()) {
            SessMsg(sess, "PCMDFLIST25", "File List CHANGE cancelled via ESC key");
            break;
        }
    }
    // Put back on every path, the Esc one included.
    VarStorePut(sess, "ZSUPPRESSIANDX", "FALSE");
    SessProgressHide(sess);
    VarStorePut(sess, "ZPROMPTONEXIT", promptOnExit.c_str());
    SessSetUndoOn(sess, undoOn);
    if (changed == 0) {
        SessMsg(sess, "PCMDFLIST30", ("String " + Quoted(operand) + " not found in any files in list.").c_str());
        FlistDismissLevelPop(sess);
        return 0;
    }
    fl->captionNote = std::string("CHANGE  ") + operand;
    ShowNarrowed(sess, fl);
    return changed;
}

void FlistCmdAnywhere(SessionRec *sess, const char *operand)
{
    if (!operand || !operand[0]) {
        SessMsg(sess, "PCMDFLIST15", "ANYWHERE command requires one parameter:  P1 = file-name-segment");
        return;
    }
    const std::string segment = Upper(operand);
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    std::vector<DirEntry *> dropped;
    bool anyKept = false;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        if (!Listed(e))
            continue;
        if (BaseName(e->name).find(segment) != std::string::npos)
            anyKept = true;
        else
            dropped.push_back(e);
    }
    // The names are tested first: with no match the list stays whole.
    if (!anyKept) {
        SessMsgf(sess, "PCMDFLIST20", "No file name in this File List contains '%s'.", segment.c_str());
        return;
    }
    for (DirEntry *e : dropped) {
        DropPending(fl, e);
        e->selected = 0;
        DirEntryUnlink(e); // stays valid until the list is freed; out of the list until REFRESH
    }
    ShowNarrowed(sess, fl);
}

void FlistCmdLocate(SessionRec *sess, const char *operand)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    if (!operand || !operand[0]) {
        SessMsg(sess, "PCMDFLIST125", "LOCATE requires at least one parameter: P1 = file-name (or prefix)");
        FlistFocusCommandField(sess);
        return;
    }
    const int32_t dirsShown = fl->showDirs ? CountShown(&fl->list->dirs) : 0;
    const int32_t filesShown = fl->showFiles ? CountShown(&fl->list->files) : 0;
    bool searchDirs = dirsShown > 0, searchFiles = filesShown > 0, ext = false, kindGiven = false;
    std::string prefix;
    bool havePrefix = false;
    const std::string text = Upper(operand);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty())
            continue;
        if (word == "/FILE" || word == "/DIR") {
            if (!kindGiven) {
                kindGiven = true;
                searchDirs = word == "/DIR";
                searchFiles = word == "/FILE";
                continue;
            }
        } else if (word == "/EXT") {
            ext = true;
            continue;
        }
        if (!havePrefix) {
            prefix = word;
            havePrefix = true;
        }
    }
    int32_t row = -1;
    if (searchDirs && dirsShown > 0) {
        row = prefix.empty() ? 0 : RowOfPrefix(fl, true, prefix, ext);
        if (row >= 0) {
            fl->topRow = row;
            FlistRefresh(sess);
            FlistFocusCommandField(sess);
            return;
        }
    }
    if (searchFiles && filesShown > 0) {
        row = RowOfPrefix(fl, false, prefix, ext);
        if (row >= 0) {
            fl->topRow = row;
            FlistRefresh(sess);
            FlistFocusCommandField(sess);
            return;
        }
    }
    if (searchDirs)
        SessMsgf(sess, "PCMDFLIST120", "Directory name starting with '%s' not found.", prefix.c_str());
    else
        SessMsgf(sess, "PCMDFLIST120", "File name starting with '%s' not found.",
                 searchFiles ? prefix.c_str() : text.c_str());
    FlistFocusCommandField(sess);
}
