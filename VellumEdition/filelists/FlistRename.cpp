// File-list rename commands: RENEXT changes one extension to another, PREFIX
// replaces, removes or adds a leading part of the names (each asking per
// file), ALLUPPER and ALLLOWER change the case of every name (asking once).
// No rename ever replaces an existing file.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Sess.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

// Two routes lead to a rename on disk. RENEXT and PREFIX hand RenameEach a function that makes the
// new name; each file it accepts is confirmed, renamed by RenameFile and updated in place by
// RenameEntry, after which ShowRenamed lays the list out again. ALLUPPER and ALLLOWER share
// FlistRenameAllCase, which asks once, leaves the entries alone and refreshes the list unless it
// is locked. On both routes the disk comes first, so a failed rename leaves the entry with its old
// name.
bool Listed(const DirEntry *e) { return !e->hidden && !e->pseudoRow; }

// isalnum depends on the locale and may accept letters above 127, so those are refused separately.
bool IsExtWord(const std::string &w)
{
    for (unsigned char c : w)
        if (!std::isalnum(c) || c > 127)
            return false;
    return true;
}

bool ConfirmRename(SessionRec *sess, const std::string &oldName, const std::string &newName)
{
    const std::string text =
        "OK to rename file?\n\n    Old name:  '" + oldName + "'\n\n    New name:  '" + newName + "'";
    return PlatMessageBox(SessGetMainWnd(sess), text.c_str(), "LYM", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Renames the entry's file; 0, or -1 when it failed (an existing target included).
int RenameFile(SessionRec *sess, const DirEntry *e, const std::string &newName)
{
    // Both paths get the same directory, so a file stays in its folder as long as the new name has
    // no "/".
    const std::string dir = e->directory ? e->directory : "";
    return OS_file_rename(sess, (dir + e->name).c_str(), (dir + newName).c_str());
}

// The entry takes its new name: name, length, extension and display name renewed.
void RenameEntry(DirEntry *e, const std::string &newName)
{
    // The new memory is obtained before the old name is freed, so when it fails the entry still
    // has a complete name.
    auto *name = static_cast<char *>(MemAlloc((int32_t)newName.size() + 1));
    if (!name)
        return;
    std::memcpy(name, newName.c_str(), newName.size() + 1);
    MemFree(e->name);
    e->name = name;
    e->nameLen = (int32_t)newName.size();
    // The extension is split from the new name, so this has to follow the exchange of the pointer
    // above.
    DirNameSplitExt(e->name, e->ext);
    e->extLen = (int32_t)std::strlen(e->ext);
    MemFree(e->displayName);
    // The shortened name belonged to the old one. Painting makes a new one if the name is wider
    // than its column.
    e->displayName = nullptr;
}

// The position among the file entries (hidden ones counted), from 0.
int32_t FilePosition(const FlistContext *fl, const DirEntry *entry)
{
    int32_t pos = 0;
    for (const DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e && e != entry; e = ListNextAs(e))
        pos++;
    return pos;
}

// After renames: the name width from the longest name, thumb, repaint, command field.
void ShowRenamed(SessionRec *sess, FlistContext *fl)
{
    // The old width is kept for the comparison, so the windows are laid out again only when the
    // longest name calls for another width.
    const int32_t width = fl->nameWidth;
    FlistComputeTotals(sess);
    if (FlistComputeNameWidth(fl) != width)
        FlistRelayout(sess);
    FlistSetVScrollPos(sess);
    FlistPaint(sess, 1);
    FlistFocusCommandField(sess);
}

// The next prefix of PREFIX's operand: a word, or a text between a pair of quotes (may be empty).
std::string NextPrefix(const std::string &text, size_t *pos)
{
    while (*pos < text.size() && text[*pos] == ' ')
        (*pos)++;
    // The test is ">=" because a missing closing quote leaves pos one past the end of the text.
    if (*pos >= text.size())
        return "";
    const char quote = text[*pos];
    // Quotes let a prefix hold blanks or be empty: the operand '' new_ gives an empty first prefix
    // and then "new_". Without a closing quote the rest of the text is the prefix.
    if (quote == '\'' || quote == '"') {
        size_t end = text.find(quote, *pos + 1);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(*pos + 1, end - *pos - 1);
        *pos = end + 1;
        return word;
    }
    size_t end = text.find(' ', *pos);
    if (end == std::string::npos)
        end = text.size();
    std::string word = text.substr(*pos, end - *pos);
    *pos = end;
    return word;
}

// Walks the listed files, renaming those newNameOf gives a name to (after a
// confirmation each); stops at the first failed rename with failId/failText.
// The number renamed.
template <typename NewName>
int RenameEach(SessionRec *sess, FlistContext *fl, NewName newNameOf, const char *failId, const char *failFmt)
{
    int renamed = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        std::string newName;
        // Listed is tested first, so newNameOf is never asked about hidden entries or pseudo rows.
        if (!Listed(e) || !newNameOf(e, &newName))
            continue;
        // Cancel skips this one file; the walk goes on and asks about the next.
        if (!ConfirmRename(sess, e->name, newName))
            continue;
        // Files renamed before the failure keep their new names and are counted in the result.
        if (RenameFile(sess, e, newName) != 0) {
            SessMsgf(sess, failId, failFmt, e->name);
            break;
        }
        // The first renamed file becomes the top row, so the repaint afterwards starts at the
        // changes.
        if (renamed++ == 0)
            fl->topRow = FilePosition(fl, e);
        RenameEntry(e, newName);
    }
    return renamed;
}

} // namespace

void FlistCmdRenExt(SessionRec *sess, const char *operand)
{
    std::vector<std::string> words;
    std::string text = operand ? operand : "";
    // Only two words are collected; anything after them is ignored.
    for (size_t pos = 0; words.size() < 2;) {
        while (pos < text.size() && text[pos] == ' ')
            pos++;
        if (pos >= text.size())
            break;
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    const char *extText = "RENEXT, characters in EXT must be from set:  a to z,  A to Z,  0 to 9.";
    // The characters are checked before the number of words, so a single bad word gets the message
    // about the character set.
    if (words.size() >= 1 && !IsExtWord(words[0]))
        return SessMsg(sess, "PCMDFLIST195", extText);
    if (words.size() >= 2 && !IsExtWord(words[1]))
        return SessMsg(sess, "PCMDFLIST200", extText);
    if (words.size() < 2)
        return SessMsg(sess, "PCMDFLIST205", "RENEXT requires two parameters:  P1 = old-ext  P2 = new-ext");
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    const std::string oldExt = words[0], newExt = words[1];
    int renamed = RenameEach(
        sess, fl,
        [&](const DirEntry *e, std::string *newName) {
            const std::string name = e->name;
            size_t dot = name.rfind('.');
            // Only the part after the last dot is compared, and its case counts: changing "gz" to
            // "zip" turns "a.tar.gz" into "a.tar.zip" and leaves "a.GZ" alone. A name without a
            // dot never matches.
            if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, oldExt) != 0)
                return false;
            *newName = name.substr(0, dot + 1) + newExt;
            return true;
        },
        "PCMDFLIST210", "RENEXT, rename failed on '%s'");
    if (renamed == 0)
        return SessMsgf(sess, "PCMDFLIST215", "File extension '%s' not found in any file names in this list",
                        oldExt.c_str());
    ShowRenamed(sess, fl);
}

void FlistCmdPrefix(SessionRec *sess, const char *operand)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !fl->list)
        return;
    const std::string text = operand ? operand : "";
    size_t pos = 0;
    // The operand "old_ new_" replaces the prefix, "old_" alone removes it, and '' new_ adds one.
    const std::string oldPrefix = NextPrefix(text, &pos);
    const std::string newPrefix = NextPrefix(text, &pos);
    // A "/" would move the files into another folder: refused as "." is.
    const char *periodText = "PREFIX command, prefix can not contain period(.) character.";
    if (oldPrefix.find_first_of("./") != std::string::npos)
        return SessMsg(sess, "PCMDFLIST130", periodText);
    if (newPrefix.find_first_of("./") != std::string::npos)
        return SessMsg(sess, "PCMDFLIST135", periodText);
    if (oldPrefix.empty() && newPrefix.empty())
        return SessMsg(sess, "PCMDFLIST140", "PREFIX command at least one parameter:  P1 = old-prefix  [P2 = new-prefix]");
    int renamed = RenameEach(
        sess, fl,
        [&](const DirEntry *e, std::string *newName) {
            const std::string name = e->name;
            // An empty old prefix matches every name, which is how a prefix is added. A name
            // shorter than the prefix cannot match.
            if (name.compare(0, oldPrefix.size(), oldPrefix) != 0)
                return false;
            *newName = newPrefix + name.substr(oldPrefix.size());
            // A file named exactly like a prefix being removed would end up without a name, so it
            // is passed over unasked.
            return !newName->empty();
        },
        "PCMDFLIST145", "Rename failed on '%s'");
    if (renamed == 0)
        return SessMsgf(sess, "PCMDFLIST150", "prefix '%s' not found in any file names in list", oldPrefix.c_str());
    ShowRenamed(sess, fl);
}

int FlistRenameAllCase(SessionRec *sess, const char *mode)
{
    FlistContext *fl = SessGetCurFlist(sess);
    const bool upper = mode && std::strcmp(mode, "UPCASE") == 0;
    // A null mode or any word but the two known ones returns 0 before the question is put.
    if (!fl || !fl->list || (!upper && !(mode && std::strcmp(mode, "LOWCASE") == 0)))
        return 0;
    const std::string question =
        std::string("Rename ALL files in current list to ") + (upper ? "ALL uppercase?" : "ALL lowercase?");
    if (PlatMessageBox(SessGetMainWnd(sess), question.c_str(), "LYM", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    int renamed = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        if (!Listed(e))
            continue;
        std::string newName = e->name;
        // The extension changes too: "Read.Me" becomes "READ.ME" or "read.me".
        for (char &c : newName)
            c = (char)(upper ? std::toupper((unsigned char)c) : std::tolower((unsigned char)c));
        // A name already in the wanted case is neither renamed nor counted.
        if (newName == e->name)
            continue;
        // Unlike in RenameEach, a failure is reported and the walk goes on with the next file.
        if (RenameFile(sess, e, newName) != 0)
            SessMsg(sess, "FLISTCMDS40", "Rename failed.");
        else
            renamed++;
    }
    if (renamed == 0)
        return 0;
    // The entries still hold the old names here. The refresh brings in the new ones, while a
    // locked list goes on showing the old.
    if (fl->locked)
        SessMsg(sess, upper ? "PCMDFLIST10" : "PCMDFLIST5", "File List is locked, new names are not displayed.");
    else
        FlistCmdRefresh(sess);
    return renamed;
}

void FlistCmdAllUpper(SessionRec *sess) { FlistRenameAllCase(sess, "UPCASE"); }
void FlistCmdAllLower(SessionRec *sess) { FlistRenameAllCase(sess, "LOWCASE"); }
