// File-list rows as text: the row, its size and date columns, the status line and the list written to a file.
#include "filelists/Flist.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

// The action column's words by action code; null where the hit count shows instead.
const char *const kActionWords[] = {
    "........", "Browse  ", nullptr,    "Copy    ", "Create  ", "Delete  ", "Edit    ", nullptr,    "Info    ",
    "Move    ", "Open    ", "Print   ", "Rename  ", nullptr,    "SetEOR  ", "Touch   ", "UserCmd ", "With    ",
};

std::string Commas(uint64_t n)
{
    char out[FMT_NUMBER_BUF];
    FmtNumberWithCommas(out, n);
    return out;
}

std::string PadRight(std::string s, size_t width)
{
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

std::string PadLeft(const std::string &s, size_t width)
{
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// " __  ", or a blank and the field's two positions (a blank for a non-letter) and two blanks.
std::string LineCmdField(const DirEntry *e)
{
    char a = e->lineCmd[0], b = a ? e->lineCmd[1] : '\0';
    if (!IsLetter(a) && !IsLetter(b))
        return " __  ";
    std::string s = " ";
    s += IsLetter(a) ? a : ' ';
    s += IsLetter(b) ? b : ' ';
    return s + "  ";
}

// "Top of List" centred between asterisks, or its name alone in a narrow list.
std::string PseudoRowText(const FlistContext *fl, const DirEntry *e)
{
    std::string name = e->name ? e->name : "";
    if (fl->columns < 27)
        return name;
    int32_t room = fl->columns - (int32_t)name.size() - 10;
    int32_t n = room > 0 ? room / 2 : 0;
    std::string stars(n, '*');
    return "     " + stars + " " + name + " " + stars + (room > 0 && room % 2 ? "*" : "");
}

std::string ActionText(const DirEntry *e)
{
    int32_t a = e->action;
    const char *hits = a == DIRACT_CHANGE ? "%dChange" : a == DIRACT_FIND ? "%dFind" : a == DIRACT_SEARCH ? "%dSearch" : nullptr;
    if (hits) {
        char buf[32];
        std::snprintf(buf, sizeof buf, hits, e->hitCount);
        return PadRight(std::string(buf).substr(0, 8), 8);
    }
    return a > 0 && a < (int32_t)std::size(kActionWords) ? kActionWords[a] : kActionWords[0];
}

// A name as the list file writes it: a line end in it would split its row,
// so CR, LF and the backslash that begins such an escape are written as "\r",
// "\n" and "\\"; every other byte as it is.
std::string OneLine(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// The entry's folder without its final "/" (kept for the root), from the left offset on.
std::string PathText(const FlistContext *fl, const DirEntry *e)
{
    std::string dir = e->directory ? e->directory : "";
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (fl->leftOffset <= 0)
        return dir;
    return (int32_t)dir.size() > fl->leftOffset ? "..." + dir.substr((size_t)fl->leftOffset) : "...";
}

std::string AttrText(const DirEntry *e)
{
    std::string s = "....";
    if (e->attrArchive) s[0] = 'A';
    if (e->attrReadOnly) s[1] = 'R';
    if (e->attrSystem) s[2] = 'S';
    if (e->attrHidden) s[3] = 'H';
    return s;
}

// The date column is as wide as its longest form ("USA" one less), so the
// columns after it stay under their headings whatever the form.
std::string DateColumn(SessionRec *sess, const FlistContext *fl, const DirEntry *e)
{
    return PadRight(FlistFormatDate(sess, e), fl->dateForm == "USA" ? 19 : 20);
}

// Walks the shown rows (pseudo rows left out) of one entry list.
template <typename F> void ForShown(const ListHead *entries, F visit)
{
    for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        if (!e->hidden && !e->pseudoRow)
            visit(e);
}

std::string SortText(const DirListHeader *list, bool longForm)
{
    std::string key = list ? list->sortKey : "";
    bool down = list && list->sortDir == 'D';
    if (longForm)
        return key + " " + (down ? "DESCENDING" : "ASCENDING");
    return key + " " + (down ? "DESCENDING" : "");
}

// "//" lines framing a title: dashes, the text, dashes.
void AppendFramed(std::string &out, const std::string &text)
{
    std::string dashes = "//" + std::string(text.size(), '-') + "\n";
    out += dashes + "//" + text + "\n" + dashes;
}

std::string ListTitle(const FlistContext *fl)
{
    const char *first = fl->paths.empty() ? "" : fl->paths.front().c_str();
    std::string t = fl->list && fl->list->severalDirs ? " Multi-path File List:  " + fl->typeMask
                                                       : " File List:  " + OneLine(first) + fl->typeMask;
    if (!fl->captionNote.empty())
        t += "  (" + fl->captionNote + ")";
    return t;
}

} // namespace

std::string FlistFormatSize(uint64_t size)
{
    if (size == 0)
        return "0K";
    if (size < 1024)
        return "1K";
    uint64_t k = size / 1024 + (size % 1024 >= 513 ? 1 : 0);
    return Commas(k) + "K";
}

std::string FlistFormatDate(SessionRec *sess, const DirEntry *e)
{
    const char *form = VarStoreGet(sess, "ZFLIST.FORMAT.DATE");
    char buf[64];
    if (std::strcmp(form, "USA") == 0) {
        int hour = e->hour > 12 ? e->hour - 12 : e->hour;
        std::snprintf(buf, sizeof buf, "%2d/%02d/%04d  %2d:%02d%s", e->month, e->day, e->year, hour, e->minute,
                      e->hour < 12 ? "AM" : "PM");
    } else if (std::strcmp(form, "EUR") == 0) {
        std::snprintf(buf, sizeof buf, "%2d.%02d.%04d  %2d.%02d.%02d", e->day, e->month, e->year, e->hour, e->minute,
                      e->second);
    } else if (std::strcmp(form, "ISO") == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d  %02d.%02d.%02d", e->year, e->month, e->day, e->hour,
                      e->minute, e->second);
    } else if (std::strcmp(form, "JIS") == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d  %02d:%02d:%02d", e->year, e->month, e->day, e->hour,
                      e->minute, e->second);
    } else {
        return "\\????  ??:??:??";
    }
    return buf;
}

namespace {

// One row's text; in the list file (toFile) the name and the path keep to one line.
std::string RowText(SessionRec *sess, FlistContext *flist, const DirEntry *entry, bool toFile)
{
    if (entry->pseudoRow)
        return PseudoRowText(flist, entry);
    std::string row = LineCmdField(entry);
    std::string name = entry->displayName ? entry->displayName : entry->name ? entry->name : "";
    row += PadRight(toFile ? OneLine(name) : name, (size_t)flist->nameWidth);
    if (flist->showSize) {
        std::string size = entry->isDir ? "<DIR>" : FlistFormatSize(entry->size);
        row += "  " + PadLeft(size.size() > 8 ? "SeeInfo" : size, 8);
    }
    if (flist->showDate)
        row += "  " + DateColumn(sess, flist, entry);
    if (flist->showAttr)
        row += "  " + AttrText(entry);
    if (flist->showAction)
        row += "  " + ActionText(entry);
    if (flist->list && flist->list->severalDirs)
        row += "  " + (toFile ? OneLine(PathText(flist, entry)) : PathText(flist, entry));
    return row;
}

} // namespace

std::string FlistFormatRow(SessionRec *sess, FlistContext *flist, const DirEntry *entry)
{
    return RowText(sess, flist, entry, false);
}

void DirEntryMakeDisplayName(DirEntry *entry, int32_t width)
{
    if (entry->displayName || !entry->name || entry->nameLen <= width || width < 4)
        return;
    auto *shown = static_cast<char *>(MemAlloc(width + 1));
    if (!shown)
        return;
    std::memcpy(shown, entry->name, (size_t)width - 3);
    std::memcpy(shown + width - 3, "...", 4);
    entry->displayName = shown;
}

std::string FlistStatusText(SessionRec *, FlistContext *fl)
{
    int32_t total = fl->shownDirs + fl->shownFiles;
    if (total == 0)
        return " No directories or files match open criteria";
    int32_t at = fl->topRow + 1 + (fl->cursorRow > 0 ? fl->cursorRow - 1 : 0) - (fl->pseudoMade ? 1 : 0);
    if (at > total)
        at = 0;
    std::string s = " At " + std::to_string(at) + " of " + std::to_string(total) + " ";
    if (fl->shownFiles == 0)
        s += "Dirs";
    else if (fl->shownDirs == 0)
        s += "Files";
    else
        s += "Entries  " + Commas((uint64_t)fl->shownDirs) + " Dirs  " + Commas((uint64_t)fl->shownFiles) + " Files";
    if (fl->shownFiles > 0 && fl->totalBytes != 0)
        s += "  " + Commas(fl->totalBytes) + " Bytes";
    if (fl->locked)
        s += "  Locked";
    return s + "  Sorted by " + SortText(fl->list, false);
}

int FlistListToFile(SessionRec *sess, const char *path)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return 0;
    std::string out = "\n";
    AppendFramed(out, ListTitle(fl));
    out += "\n";
    if (fl->list && fl->showDirs)
        ForShown(&fl->list->dirs, [&](const DirEntry *e) { out += RowText(sess, fl, e, true).substr(4) + "\n"; });
    if (fl->list && fl->showFiles)
        ForShown(&fl->list->files, [&](const DirEntry *e) { out += RowText(sess, fl, e, true).substr(4) + "\n"; });
    std::string totals = " " + Commas((uint64_t)fl->shownDirs) + " Directories, " + Commas((uint64_t)fl->shownFiles) +
                         " Files, " + Commas(fl->totalBytes) + " Bytes, Sorted by " + SortText(fl->list, true);
    out += "\n";
    AppendFramed(out, totals);
    if (OS_file_replace(sess, path, out.data(), out.size()) != 0) {
        SessMsgf(sess, "FILELIST11", "Unable to write File List to '%s'", path);
        return -1;
    }
    return 0;
}
