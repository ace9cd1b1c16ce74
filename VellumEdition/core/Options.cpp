// Options files: lookup along the user, shared and installation folders, restore
// defaults, and the files whose lines become record lists.
#include "core/Options.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "core/Alias.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "core/PathList.h"
#include "platform/OS.h"

namespace {

// Finds the copy of an options file that applies to a user, turns its lines into linked records,
// and turns such lists back into text. A reader opens the file, pulls lines through
// OptionsReadLine, parses them and appends the results to a list of the caller or the session. A
// writer builds the whole text in memory and passes it to OptionsWriteFile, which replaces the
// user's copy alone. Backup paths also depend on a loaded flag in the session, so the list and the
// flag must change together. Records are cast to and from SListNode, so the link must stay their
// first member.
constexpr size_t LINE_BUF = 255;        // 254 characters and the NUL
constexpr size_t REGAPP_LINE_BUF = 256; // 255 characters and the NUL
// Two full paths of 255 characters, four quotes and the blank between them make 515 characters, so
// a line from OptionsWriteBackupPaths is read back uncut.
constexpr size_t BACKUP_LINE_BUF = 600; // 599 characters and the NUL

const char ALIAS_CMDS_FILE[] = "OptionsAliasCmds.txt";
const char ALIAS_PROFS_FILE[] = "OptionsAliasProfs.txt";
const char BACKUP_PATHS_FILE[] = "OptionsBackupPaths.txt";
const char MESSAGES_FILE[] = "OptionsMessages.txt";
const char REGAPP_FILE[] = "OptionsRegApp.txt";
const char REGEXT_FILE[] = "OptionsRegExt.txt";

// The built-in command aliases, in the order they are added.
const char *const BUILTIN_ALIASES[] = {
    "B BROWSE",          "BOT BOTTOM",        "BND BOUNDS",         "BNDS BOUNDS",      "C CHANGE",
    "CAN CANCEL",        "CHG CHANGE",        "COL RULER",          "COLS RULER",       "CRE CREATE",
    "DEL DELETE",        "DOS SYSTEM",        "E EDIT",             "EX EXCLUDE",       "EXC EXCLUDE",
    "F FIND",            "FSPLIT SPLITF",     "HSPLIT SPLITH",      "L LOCATE",         "LOC LOCATE",
    "LABELRESTORE LABELSRESTORE",             "LBLRESTORE LABELSRESTORE",               "LABELSAVE LABELSSAVE",
    "LBLSAVE LABELSSAVE",                     "MD MAKEDIR",         "NUM NUMBER",       "O OPEN",
    "PRI PRINT",         "PR PROFILE",        "PRO PROFILE",        "PROF PROFILE",     "REDIT LISTRECENT",
    "REN RENUMBER",      "RENUM RENUMBER",    "REP REPLACE",        "REPL REPLACE",     "RES RESET",
    "S SAVE",            "SAV SAVE",          "SPLIT SPLITH",       "TAB TABS",         "TSO SYSTEM",
    "UNN UNNUMBER",      "UNNUM UNNUMBER",    "USER USERCMD",       "VSPLIT SPLITV",    "X EXCLUDE",
};

// Copies at most size-1 bytes and adds a NUL, so a value too long for its field is cut without a
// message. With size 16 and len 20, 15 bytes are copied and the NUL lands in dst[15]. The size
// must be at least 1, because size-1 would wrap to a huge limit for 0.
void CopyCut(char *dst, size_t size, const char *src, size_t len)
{
    if (len > size - 1)
        len = size - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

void CopyCut(char *dst, size_t size, const char *src) { CopyCut(dst, size, src, std::strlen(src)); }

// Skips the space character only; a tab stops it and counts as part of the value that follows.
const char *SkipBlanks(const char *p)
{
    while (*p == ' ')
        p++;
    return p;
}

// Compares with regard to case, so a line must spell its key exactly as the code does: "name="
// does not match "Name=".
bool StartsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

std::string UserFolder(SessionRec *sess)
{
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    return dir;
}

// The user's, the shared and the installation's folder, in lookup order.
void OptionsFolders(SessionRec *sess, std::string folders[3])
{
    folders[0] = UserFolder(sess);
    // The shared folder is a sibling of the user's: the user folder "/data/lym/U1" gives
    // "/data/lym/AllUsers".
    size_t slash = folders[0].rfind('/');
    folders[1] = (slash == std::string::npos ? std::string() : folders[0].substr(0, slash)) + "/AllUsers";
    folders[2] = std::string(SessGetInstallDir(sess)) + "/Profiles";
}

// A mode starting with 'r' goes through the directory search, which needs an existing file. For
// other modes the file may not exist yet, so the path is simply joined from the folder and the
// name as given.
FILE *OpenInFolder(const std::string &folder, const char *fileName, const char *mode)
{
    char path[1024];
    if (mode[0] == 'r') {
        if (OS_find_name_nocase(folder.c_str(), fileName, path, sizeof path) != 0)
            return nullptr;
        return OS_fopen(path, mode);
    }
    return OS_fopen((folder + "/" + fileName).c_str(), mode);
}

// MemAlloc fills the block with zeros, so fields that a file never sets read as empty strings and
// the link starts as null. The result can be null, and callers test it before they store anything.
template <class Rec> Rec *NewRec() { return static_cast<Rec *>(MemAlloc(int32_t(sizeof(Rec)))); }

// Unlinks each node before freeing it, so the list never leads to a freed record. The node address
// equals the address MemAlloc returned because the link is the record's first member, and MemFree
// needs exactly that address.
void FreeRecords(SList *list)
{
    while (SListNode *node = SListRemoveFront(list))
        MemFree(node);
    // Leaves no pointer to the last freed record that a later append could follow.
    list->tail = nullptr;
}

// ---- Aliases ----

void ReadAliasFile(SessionRec *sess, SList *list, const char *fileName)
{
    FILE *f = OptionsFileOpen(sess, fileName, "r");
    if (!f) {
        // The built-in aliases stand in only when no folder has the command file. A file that
        // exists but is empty gives no aliases, and a missing profile alias file adds none.
        if (std::strcmp(fileName, ALIAS_CMDS_FILE) == 0)
            for (const char *alias : BUILTIN_ALIASES)
                AliasAdd(sess, list, alias);
        return;
    }
    char line[LINE_BUF];
    while (OptionsReadLine(f, line, sizeof line))
        AliasAdd(sess, list, line);
    std::fclose(f);
}

// Writes lines such as "B BROWSE", the same form as the built-in table, so ReadAliasFile can hand
// each one to AliasAdd unchanged.
int WriteAliasFile(SessionRec *sess, SList *list, const char *fileName, const char *msgId)
{
    std::string text;
    for (SListNode *n = SListFirst(list); n; n = SListNext(n)) {
        const AliasEntry *e = reinterpret_cast<const AliasEntry *>(n);
        text += std::string(e->alias) + " " + e->actual + "\n";
    }
    return OptionsWriteFile(sess, fileName, text, msgId);
}

// ---- Backup paths ----


// A quoted path: skips an opening quote and copies up to the next quote or the end.
const char *TakeQuoted(const char *p, char *out, size_t size)
{
    if (*p == '"')
        p++;
    // Without a closing quote the rest of the line is the path. The returned pointer is behind the
    // closing quote or on the NUL, even when the copy was cut to fit, so parsing can go on from
    // there.
    const char *end = std::strchr(p, '"');
    size_t len = end ? size_t(end - p) : std::strlen(p);
    CopyCut(out, size, p, len);
    return end ? end + 1 : p + len;
}

// For the line "/a b" "/bak" the first call yields /a b and stops at the blank after its closing
// quote; the second call starts after the blanks and yields /bak. A line with a single quoted path
// leaves backupPath empty.
void ParseBackupLine(const char *line, BackupPathRec *rec)
{
    const char *p = TakeQuoted(line, rec->path, sizeof rec->path);
    TakeQuoted(SkipBlanks(p), rec->backupPath, sizeof rec->backupPath);
}

// ---- Messages ----

void AddMsgSetting(SessionRec *sess, const char *line)
{
    const char *p = line;
    std::string id;
    if (StartsWith(p, "MsgID=")) {
        p += 6;
        // The ID ends at the first blank, which drops the padding added by OptionsWriteMessages:
        // "MsgID=EDIT5    " gives EDIT5.
        const char *end = std::strchr(p, ' ');
        size_t len = end ? size_t(end - p) : std::strlen(p);
        id.assign(p, len);
        p += len;
    }
    p = SkipBlanks(p);
    std::string action;
    if (StartsWith(p, "Action="))
        action = p + 7;
    // A setting needs both parts, the ID first. Other lines are dropped here, before a record is
    // allocated.
    if (id.empty() || action.empty())
        return;
    MsgSettingRec *rec = NewRec<MsgSettingRec>();
    if (!rec)
        return;
    CopyCut(rec->MsgID, sizeof rec->MsgID, id.c_str());
    CopyCut(rec->Action, sizeof rec->Action, action.c_str());
    SListAppend(SessGetMsgSettings(sess), AsSListNode(rec));
}

// ---- Registered applications and extensions ----

// One keyword line of a record file: the field it sets and its size.
struct KeyField {
    const char *key;
    // Offset and size must describe one char array of the record type the table is used with,
    // because the reader writes there through a plain byte pointer.
    size_t offset;
    size_t size;
};

// The first entry must stay first: reading its key starts a new record. The entries are also
// written in this order, so a written file begins each record with that key.
const KeyField REGAPP_FIELDS[] = {
    {"Name=", offsetof(RegAppRec, Name), sizeof(RegAppRec::Name)},
    {"Description=", offsetof(RegAppRec, Description), sizeof(RegAppRec::Description)},
    {"OpenWith=", offsetof(RegAppRec, OpenWith), sizeof(RegAppRec::OpenWith)},
    {"Interpret=", offsetof(RegAppRec, Interpret), sizeof(RegAppRec::Interpret)},
};

const KeyField REGEXT_FIELDS[] = {
    {"Extension=", offsetof(RegExtRec, Extension), sizeof(RegExtRec::Extension)},
    {"Application=", offsetof(RegExtRec, Application), sizeof(RegExtRec::Application)},
};

// Reads a record file: the first key starts a record, the others fill the
// record under construction; lines before the first record are ignored.
template <class Rec, size_t N>
int ReadRecordFile(SessionRec *sess, SList *list, const char *fileName, const KeyField (&fields)[N],
                   const char *msgId)
{
    *list = SList{};
    // The list has just been reset without freeing anything, so records a caller still had in it
    // must be freed beforehand. After a failed open the caller gets an empty list.
    FILE *f = FileOpenByPath(sess, "ZPATH.FILEPROFILES", fileName, "r");
    if (!f) {
        SessMsgf(sess, msgId, "Unable to read option file '%s'", fileName);
        return -1;
    }
    Rec *cur = nullptr;
    char line[REGAPP_LINE_BUF];
    while (OptionsReadLine(f, line, sizeof line)) {
        const char *p = SkipBlanks(line);
        for (size_t i = 0; i < N; i++) {
            if (!StartsWith(p, fields[i].key))
                continue;
            if (i == 0) {
                // A record joins the list when the next one starts, once its own lines have all
                // been read; the last one is appended after the loop.
                if (cur)
                    SListAppend(list, AsSListNode(cur));
                // If this allocation fails, the fields that follow are dropped until the next
                // starting key. The previous record is already in the list.
                cur = NewRec<Rec>();
            }
            // The value is everything after the equals sign, blanks included, cut to the field's
            // size. A key repeated within a record overwrites the earlier value.
            if (cur)
                CopyCut(reinterpret_cast<char *>(cur) + fields[i].offset, fields[i].size, p + std::strlen(fields[i].key));
            break;
        }
    }
    if (cur)
        SListAppend(list, AsSListNode(cur));
    std::fclose(f);
    return 0;
}

// Writes every field of the table even when it is empty. The blank line after each record matches
// no key, so the reader passes over it.
template <size_t N> std::string RecordFileText(SList *list, const KeyField (&fields)[N])
{
    std::string text;
    for (SListNode *n = SListFirst(list); n; n = SListNext(n)) {
        const char *rec = reinterpret_cast<const char *>(n);
        for (const KeyField &field : fields)
            text += std::string(field.key) + (rec + field.offset) + "\n";
        text += "\n";
    }
    return text;
}

} // namespace

// ---- Lookup and the common rules ----

FILE *OptionsFileOpen(SessionRec *sess, const char *fileName, const char *mode)
{
    std::string folders[3];
    OptionsFolders(sess, folders);
    // Writing goes to the user's own copy only; the shared copies are never overwritten.
    int count = mode[0] == 'r' ? 3 : 1;
    // The first copy that opens is used whole; entries from the other folders are not merged into
    // it.
    for (int i = 0; i < count; i++)
        if (FILE *f = OpenInFolder(folders[i], fileName, mode))
            return f;
    return nullptr;
}

int OptionsReadLine(FILE *f, char *buf, size_t size)
{
    size_t len = 0;
    int c = std::fgetc(f);
    // Only an end of file before the first character ends the reading. An empty line returns 1
    // with an empty buffer, so callers must not take an empty text for the end, and a last line
    // without a line feed is still delivered.
    if (c == EOF)
        return 0;
    // Surplus characters are consumed but not stored, so the next call starts on the next line.
    // With size 5 the line "ABCDEFG" gives "ABCD".
    for (; c != EOF && c != '\n'; c = std::fgetc(f))
        if (len + 1 < size)
            buf[len++] = char(c);
    if (c == '\n' && len > 0 && buf[len - 1] == '\r')
        len--;
    // This write needs a size of at least 1, even for an empty line.
    buf[len] = '\0';
    return 1;
}

int OptionsWriteFile(SessionRec *sess, const char *fileName, const std::string &text, const char *msgId)
{
    // The path comes straight from the user folder, not from the three-folder lookup. Once the
    // file is written there, it hides the shared and installed copies from OptionsFileOpen.
    std::string path = UserFolder(sess) + "/" + fileName;
    if (OS_file_replace(sess, path.c_str(), text.data(), text.size()) != 0) {
        SessMsgf(sess, msgId, "Unable to write option file '%s'", fileName);
        return -1;
    }
    return 0;
}

std::string OptionsFirstFolder(SessionRec *sess, const char *listVar)
{
    std::string list = VarStoreGet(sess, listVar);
    size_t start = 0;
    // Empty entries are passed over: in ";;/a;/b" the first two rounds find nothing between the
    // separators and the third returns "/a". A list of separators alone ends with start beyond its
    // size and gives "".
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            return list.substr(start, end - start);
        start = end + 1;
    }
    return "";
}

// ---- Restore defaults ----

void OptionsRestoreDefaults(SessionRec *sess, const char *fileName, const char *title)
{
    std::string path = UserFolder(sess) + "/" + fileName;
    // Only the user's own copy counts here. OPTIONS95 is therefore shown even when a shared copy
    // differs from the built-in defaults.
    if (!OS_file_exists(sess, path.c_str())) {
        SessMsgf(sess, "OPTIONS95", "'%s' options are already at default settings.", title);
        return;
    }
    if (OS_file_delete(sess, path.c_str()) != 0) {
        SessMsgf(sess, "OPTIONS90", "Unable to restore '%s' options", title);
        return;
    }
    SessMsgf(sess, "OPTIONS85",
             "'%s' options restored to defaults.\n\nDefaults will take effect on the next invocation of LYM.", title);
}

void OptionsRestoreAliasCmds(SessionRec *sess) { OptionsRestoreDefaults(sess, ALIAS_CMDS_FILE, "Alias Commands"); }
void OptionsRestoreAliasProfs(SessionRec *sess) { OptionsRestoreDefaults(sess, ALIAS_PROFS_FILE, "Alias Profiles"); }
void OptionsRestoreBackupPaths(SessionRec *sess) { OptionsRestoreDefaults(sess, BACKUP_PATHS_FILE, "Backup Paths"); }
void OptionsRestoreDisplayColors(SessionRec *sess)
{
    OptionsRestoreDefaults(sess, "OptionsDisplayColors.txt", "Display Colors");
}
void OptionsRestoreEditor(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsEditor.txt", "Editor"); }
void OptionsRestoreFileList(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsFileList.txt", "File List"); }
void OptionsRestoreFilters(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsFilters.txt", "Filters"); }
void OptionsRestoreGeneral(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsGeneral.txt", "General"); }
void OptionsRestoreMessages(SessionRec *sess) { OptionsRestoreDefaults(sess, MESSAGES_FILE, "Messages"); }
void OptionsRestorePFKeys(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsPFKeys.txt", "PF Keys"); }
void OptionsRestoreCtrlKeys(SessionRec *sess) { OptionsRestoreDefaults(sess, "OptionsCtrlKeys.txt", "CTRL Keys"); }
void OptionsRestoreRegApp(SessionRec *sess) { OptionsRestoreDefaults(sess, REGAPP_FILE, "Registered App"); }
void OptionsRestoreRegExt(SessionRec *sess) { OptionsRestoreDefaults(sess, REGEXT_FILE, "Registered Ext"); }

// ---- Aliases ----

void OptionsReadAliasCmds(SessionRec *sess, SList *list) { ReadAliasFile(sess, list, ALIAS_CMDS_FILE); }
void OptionsReadAliasProfs(SessionRec *sess, SList *list) { ReadAliasFile(sess, list, ALIAS_PROFS_FILE); }

int OptionsWriteAliasCmds(SessionRec *sess, SList *list)
{
    return WriteAliasFile(sess, list, ALIAS_CMDS_FILE, "OPTIONS5");
}

int OptionsWriteAliasProfs(SessionRec *sess, SList *list)
{
    return WriteAliasFile(sess, list, ALIAS_PROFS_FILE, "OPTIONS10");
}

// ---- Backup paths ----

BackupPathRec *OptionsReadBackupPaths(SessionRec *sess)
{
    SList *list = SessGetBackupPathList(sess);
    // While the flag is unset, each call empties the list and looks for the file again. Once it is
    // set, the list is returned as it stands, edits made in place included.
    if (!SessIsBackupPathsLoaded(sess)) {
        FreeRecords(list);
        if (FILE *f = OptionsFileOpen(sess, BACKUP_PATHS_FILE, "r")) {
            // Set as soon as the file opens, so an empty file also counts as loaded and is not
            // opened again.
            SessSetBackupPathsLoaded(sess, 1);
            char line[BACKUP_LINE_BUF];
            while (OptionsReadLine(f, line, sizeof line)) {
                BackupPathRec *rec = NewRec<BackupPathRec>();
                // When memory runs out, the records read so far stay in the list.
                if (!rec)
                    break;
                ParseBackupLine(line, rec);
                SListAppend(list, AsSListNode(rec));
            }
            std::fclose(f);
        }
    }
    return reinterpret_cast<BackupPathRec *>(SListFirst(list));
}

SList *OptionsBackupPathList(SessionRec *sess) { return SessGetBackupPathList(sess); }

void OptionsFreeBackupPaths()
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return;
    // List and flag are reset together. If the flag stayed set, the next read would return the
    // emptied list without opening the file.
    FreeRecords(SessGetBackupPathList(sess));
    SessSetBackupPathsLoaded(sess, 0);
}

int OptionsWriteBackupPaths(SessionRec *sess)
{
    std::string text;
    for (SListNode *n = SListFirst(SessGetBackupPathList(sess)); n; n = SListNext(n)) {
        const BackupPathRec *rec = reinterpret_cast<const BackupPathRec *>(n);
        // Both paths are quoted so that blanks inside them survive; TakeQuoted strips the quotes
        // again on reading.
        text += "\"" + std::string(rec->path) + "\" \"" + rec->backupPath + "\"\n";
    }
    return OptionsWriteFile(sess, BACKUP_PATHS_FILE, text, "OPTIONS15");
}

// ---- Message settings ----

void OptionsReadMessages(SessionRec *sess)
{
    FILE *f = OptionsFileOpen(sess, MESSAGES_FILE, "r");
    if (!f)
        return;
    char line[LINE_BUF];
    while (OptionsReadLine(f, line, sizeof line))
        if (line[0])
            AddMsgSetting(sess, line);
    std::fclose(f);
}

int OptionsWriteMessages(SessionRec *sess)
{
    SList *list = SessGetMsgSettings(sess);
    // The first pass finds the longest ID and the second pads the others to it. With EDIT5 and
    // OPTIONS85 the width is 9, so EDIT5 gets four blanks and the actions line up. No ID is longer
    // than the width, so resize cuts none.
    size_t width = 0;
    for (SListNode *n = SListFirst(list); n; n = SListNext(n))
        width = std::max(width, std::strlen(reinterpret_cast<const MsgSettingRec *>(n)->MsgID));
    std::string text;
    for (SListNode *n = SListFirst(list); n; n = SListNext(n)) {
        const MsgSettingRec *rec = reinterpret_cast<const MsgSettingRec *>(n);
        std::string id = rec->MsgID;
        id.resize(width, ' ');
        text += "MsgID=" + id + "  Action=" + rec->Action + "\n";
    }
    return OptionsWriteFile(sess, MESSAGES_FILE, text, "OPTIONS50");
}

// ---- Registered applications and extensions ----

int OptionsReadRegApp(SessionRec *sess, SList *list)
{
    // This lookup follows ZPATH.FILEPROFILES instead of the three folders of OptionsFileOpen, and
    // a missing file is reported as an error because there are no built-in records.
    return ReadRecordFile<RegAppRec>(sess, list, REGAPP_FILE, REGAPP_FIELDS, "OPTIONS65");
}

int OptionsReadRegExt(SessionRec *sess, SList *list)
{
    return ReadRecordFile<RegExtRec>(sess, list, REGEXT_FILE, REGEXT_FIELDS, "OPTIONS75");
}

int OptionsWriteRegApp(SessionRec *sess, SList *list)
{
    return OptionsWriteFile(sess, REGAPP_FILE, RecordFileText(list, REGAPP_FIELDS), "OPTIONS70");
}

int OptionsWriteRegExt(SessionRec *sess, SList *list)
{
    return OptionsWriteFile(sess, REGEXT_FILE, RecordFileText(list, REGEXT_FIELDS), "OPTIONS80");
}
