// The system profile "lymqm.prf", the folder lists and persistent defaults set at start-up,
// and the per-user folders below the read/write directory.
#include "core/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

// Restores the settings of the last run at start-up and writes them back as NAME=VALUE lines.
// ProfileRead takes the file first and the defaults later, because a default fills a variable only
// while it is empty. The variable store is the state the steps share: the persist mark of a
// variable decides whether ProfileText puts it into the file. ProfileRead sets the loaded flag
// last, and ProfileWrite does nothing until it is set. SessUserDir supplies the folder for reading
// and writing alike, and creates it when it is missing.
const char PROFILE_FILE[] = "lymqm.prf";
constexpr size_t PROFILE_LINE_BUF = 2048; // 2047 characters and the NUL

// Persistent defaults: {variable, default}.
struct VarDefault {
    const char *var;
    const char *value;
};

const VarDefault OPEN_DEFAULTS[] = {
    {"ZOPEN.DIRMASK", "*.*"},
    {"ZOPEN.ATTR.ARCHIVE", "Ignore"},
    {"ZOPEN.ATTR.READONLY", "Ignore"},
    {"ZOPEN.ATTR.SYSTEM", "Ignore"},
    {"ZOPEN.ATTR.HIDDEN", "Ignore"},
    {"ZMULT.TYPE", "*.*"},
    {"ZBROWSE", "FALSE"},
    {"ZFLIST.LASTSORT", "NAME ASCENDING"},
    {"ZMULT.PATH.0", "1"},
    {"ZOPEN.SHOW.FIELD.SIZE", "TRUE"},
    {"ZOPEN.SHOW.FIELD.DATE", "TRUE"},
    {"ZOPEN.SHOW.FIELD.ATTR", "TRUE"},
    {"ZOPEN.SHOW.FIELD.ACTION", "TRUE"},
    {"ZOPEN.SHOW.FILES", "TRUE"},
    {"ZOPEN.SHOW.DIRS", "TRUE"},
    {"ZRECENT.SORTBYNAME", "FALSE"},
};

const VarDefault COMPARE_DEFAULTS[] = {
    {"ZCOMP.TERMINATORS", "TRUE"},
    {"ZCOMP.EBCDIC", "FALSE"},
    {"ZCOMP.MAXRECLEN", "255"},
    {"ZCOMP.COL.START", "1"},
    {"ZCOMP.COL.END", "255"},
    {"ZCOMP.MODE", "Quick"},
    {"ZCOMP.IGNORE.WHITESPACE", "FALSE"},
    {"ZCOMP.IGNORE.EMPTYLINES", "FALSE"},
    {"ZCOMP.IGNORE.CASE", "FALSE"},
};

// These get the persist mark but no default. ProfileText skips empty values, so one of them
// reaches the file only once it has been given a value.
const char *const COMPARE_ALWAYS_PERSISTENT[] = {
    "ZCOMP.SPEC.NEW", "ZCOMP.SPEC.OLD", "ZCOMPDIR.PATHA", "ZCOMPDIR.PATHB", "ZCOMPDIR.PATHREPORT", "ZCOMPDIR.FILETYPE",
};

const uint32_t DEFAULT_PALETTE[16] = {
    0,     8421504, 12632256, 16777215, 32768,    32896,    65280,    65535,
    8388608, 8421440, 16711680, 16776960, 128, 8388736, 255, 16711935,
};

const char *const PFSHOW_ROWS[] = {"ZPFSHOW.F01TOF12", "ZPFSHOW.F13TOF24", "ZPFSHOW.F25TOF36", "ZPFSHOW.F37TOF48"};

bool IsTrue(SessionRec *sess, const char *var) { return std::strcmp(VarStoreGet(sess, var), "TRUE") == 0; }

// Stores the default and marks the variable persistent when it is empty.
void SetDefault(SessionRec *sess, const char *var, const char *value)
{
    if (VarStoreGet(sess, var)[0])
        return;
    VarStorePut(sess, var, value);
    VarStoreSetPersist(sess, var, 1);
}

// Stores a folder list rebuilt at every start: never persistent, so it is never
// written to the profile and a profile's value is replaced.
void SetFolderList(SessionRec *sess, const char *var, const std::string &value)
{
    VarStorePut(sess, var, value.c_str());
    // TakeProfileLine marks what it reads as persistent, so a ZPATH line in the profile would keep
    // its mark unless it is cleared here.
    VarStoreSetPersist(sess, var, 0);
}

bool EqualsNoCase(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

std::string ParentOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// ---- Reading the profile ----

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '='; }

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
}

// A line not beginning with "Z" is taken only when its name (after leading
// blanks) is followed by a separator and holds only letters, digits and dots.
bool LineHasValidName(const char *line)
{
    const char *p = line;
    while (*p == ' ')
        p++;
    const char *name = p;
    while (*p && !IsSeparator(*p))
        p++;
    // An empty name ("=5") and a line without a separator ("[Fonts]") are refused. "; note" gets
    // past this test, as a blank follows the ";", and then fails on the characters of the name.
    if (p == name || !*p)
        return false;
    return std::all_of(name, p, IsNameChar);
}

// Takes one profile line. NAME=VALUE keeps the value exactly as written; the
// forms NAME,VALUE and NAME VALUE skip every blank, comma and "=" before the value.
void TakeProfileLine(SessionRec *sess, char *line)
{
    line[std::strcspn(line, "\r\n")] = '\0';
    // A line with "Z" in its first column skips the name check, so its name may hold other
    // characters, and without a separator it is taken with an empty value.
    if (line[0] != 'Z' && !LineHasValidName(line))
        return;
    const char *p = line;
    while (*p == ' ')
        p++;
    const char *nameStart = p;
    while (*p && !IsSeparator(*p))
        p++;
    std::string name(nameStart, size_t(p - nameStart));
    // Only "=" directly after the name keeps leading blanks: "ZNAME= a" stores " a", while "ZNAME
    // = a" stops at the blank, skips " = " and stores "a".
    if (*p == '=') {
        p++;
    } else {
        while (IsSeparator(*p))
            p++;
    }
    if (VarStorePut(sess, name.c_str(), p) == 0)
        VarStoreSetPersist(sess, name.c_str(), 1);
}

FILE *OpenProfileIn(const std::string &folder)
{
    char path[1024];
    if (OS_find_name_nocase(folder.c_str(), PROFILE_FILE, path, sizeof path) != 0)
        return nullptr;
    return OS_fopen(path, "r");
}

int ReadProfileFile(SessionRec *sess, const std::string &user, const std::string &shared)
{
    FILE *f = OpenProfileIn(user);
    // The shared profile stands in for a missing user profile as a whole. The two are not merged,
    // so once the user has a file the shared one is no longer read.
    if (!f)
        f = OpenProfileIn(shared);
    if (!f)
        return -1;
    std::vector<char> line(PROFILE_LINE_BUF);
    while (OptionsReadLine(f, line.data(), line.size()))
        TakeProfileLine(sess, line.data());
    std::fclose(f);
    return 0;
}

// ---- Start-up steps after the file ----

// The installation's help folder: "HELP", or the folder that differs only in case.
std::string HelpFolder(SessionRec *sess)
{
    char found[1024];
    std::string inst = SessGetInstallDir(sess);
    if (OS_find_name_nocase(inst.c_str(), "HELP", found, sizeof found) == 0)
        return found;
    return inst + "/HELP";
}

void SetFolderLists(SessionRec *sess, const std::string &user, const std::string &shared)
{
    std::string profiles = std::string(SessGetInstallDir(sess)) + "/Profiles";
    // For user joe below /d this is "/d/System/joe;/d/System/AllUsers;" followed by the
    // installation's Profiles folder. The user's folder must stay first, since a new print style
    // is written into the first folder of ZPATH.PRINTSTYLES.
    std::string search = user + ";" + shared + ";" + profiles;
    for (const char *var : {"ZPATH.COLORIZATION", "ZPATH.FILEPROFILES", "ZPATH.PRINTSTYLES", "ZPATH.USERCOMMANDS"})
        SetFolderList(sess, var, search);
    SetFolderList(sess, "ZPATH.HELP", HelpFolder(sess));
    for (const char *var : {"ZPATH.PROJECTS", "ZPATH.DYNLIST", "ZPATH.WINSAVED"})
        SetFolderList(sess, var, user);
    char temp[USER_DIR_BUF];
    SessUserDir(sess, temp, "Temp");
    SetFolderList(sess, "ZPATH.TEMP", temp);
    // Macro user libraries load only from these folders.
    SetFolderList(sess, "ZPATH.USERLIBS", user + "/Libs;" + SessGetInstallDir(sess) + "/Libs");
}

void ReadOptionsFiles(SessionRec *sess)
{
    OptionsReadAliasCmds(sess, SessGetAliasCmdList(sess));
    OptionsReadAliasProfs(sess, SessGetAliasProfList(sess));
    OptionsReadDisplayCodes(sess);
    OptionsReadEditor(sess);
    PfShowSetRows(sess);
    OptionsReadFileList(sess);
    OptionsReadFilters(sess);
    OptionsReadGeneral(sess);
    OptionsReadMessages(sess);
    OptionsReadPFKeys(sess);
    OptionsReadCtrlKeys(sess);
    OptionsReadAltKeys(sess);
    SessUpdateMenus(sess);
    SessSetArrowKeyMode(sess, VarStoreGet(sess, "ZARROWKEYMODE")[0]);
}

void SetOpenDefaults(SessionRec *sess)
{
    const char *root = SessGetDriveRoot(sess);
    SetDefault(sess, "ZFILTERS.LASTINDEX", "0");
    VarListInit(sess, "ZOPEN.PATH", root);
    VarListInit(sess, "ZOPEN.TYPE", "*.*");
    for (const VarDefault &d : OPEN_DEFAULTS)
        SetDefault(sess, d.var, d.value);
    SetDefault(sess, "ZMULT.PATH.1", root);
    // Put without a test for an existing value, so both start as FALSE in each run whatever the
    // profile held.
    VarStorePut(sess, "ZOPEN.BROWSE", "FALSE");
    VarStorePut(sess, "ZOPEN.RECURS", "FALSE");
}

void SetPalette(SessionRec *sess)
{
    for (int32_t slot = 0; slot < 16; slot++)
        ClrPaletteSlotInit(sess, DEFAULT_PALETTE[slot], slot);
    OptionsReadDisplayColors(sess);
}

void SetKeyboardDefaults(SessionRec *sess)
{
    SetDefault(sess, "ZINSERT", "TRUE");
    SessSetInsertMode(sess, IsTrue(sess, "ZINSERT") ? 1 : 0);
    SetDefault(sess, "ZENTER.STYLE", "Windows");
    SetDefault(sess, "ZENTER.KEY.3270", "Ctrl+Enter");
    SetDefault(sess, "ZENTER.KEY.CR", "Enter");
    // The shipped PF keys have labels that name key and command: show them.
    SetDefault(sess, "ZPFSHOW.LEGENDS", "Labels");
    SessSetEnterStyle(sess, VarStoreGet(sess, "ZENTER.STYLE"));
    SessSetEnter3270Key(sess, VarStoreGet(sess, "ZENTER.KEY.3270"));
    SessSetEnterCrKey(sess, VarStoreGet(sess, "ZENTER.KEY.CR"));
}

void SetCompareDefaults(SessionRec *sess)
{
    for (const VarDefault &d : COMPARE_DEFAULTS)
        SetDefault(sess, d.var, d.value);
    for (const char *var : COMPARE_ALWAYS_PERSISTENT)
        VarStoreSetPersist(sess, var, 1);
}

// ---- Writing the profile ----

// The persistent, non-empty variables as profile lines, sorted by name (the folder
// lists rebuilt at start-up are not persistent; the others, ZPATH.MACROS and the
// like, are written as any other setting). A value
// is cut at a line end and so that its line keeps within 2047 characters.
std::string ProfileText(SessionRec *sess)
{
    std::vector<std::string> lines;
    VarTable *table = SessGetVarTable(sess);
    for (int b = 0; table && b < 26; b++) {
        for (VarNode *node = ListFirstAs<VarNode>(&table->buckets[b]); node; node = ListNextAs(node)) {
            if (!node->persist || !node->value || !node->value[0])
                continue;
            std::string line = std::string(node->name) + "=";
            // Text after a line end would come back as a profile line of its own, so only the part
            // before it is written.
            line.append(node->value, std::strcspn(node->value, "\r\n"));
            // The limit covers name, "=" and value together: a name of 9 characters leaves 2037
            // for the value.
            if (line.size() > PROFILE_LINE_BUF - 1)
                line.resize(PROFILE_LINE_BUF - 1);
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end(), [](const std::string &a, const std::string &b) {
        // Compares names alone. With whole lines "=" would take part, and it sorts after ".", so a
        // variable ZCOMP would land behind ZCOMP.MODE; by name the shorter one comes first.
        return a.substr(0, a.find('=')) < b.substr(0, b.find('='));
    });
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// ---- User folders ----

// Creates the folder and any missing folders above it. 0 or -1.
int MakeFolders(SessionRec *sess, const std::string &path)
{
    if (OS_file_is_dir(sess, path.c_str()))
        return 0;
    std::string parent = ParentOf(path);
    // With /d missing too, "/d/System" first makes "/d" by recursion, then itself. An empty parent
    // means a folder directly below the root or a relative name, where nothing above needs making.
    if (!parent.empty() && parent != path && MakeFolders(sess, parent) != 0)
        return -1;
    // A failed create still counts as success when the folder is there afterwards, as when another
    // process made it in the meantime.
    return OS_dir_create(sess, path.c_str()) == 0 || OS_file_is_dir(sess, path.c_str()) ? 0 : -1;
}

// What SeedOneFile needs, passed through the void pointer of OS_dir_list. It lives on the stack of
// SessUserDir and is meant for the time of that call.
struct SeedCopy {
    SessionRec *sess;
    std::string from;
    std::string to;
};

// Copies one file of the shared System folder into a new user folder; the
// shared system profile is left out.
int SeedOneFile(void *ctx, const OsDirEntry *entry)
{
    SeedCopy *seed = static_cast<SeedCopy *>(ctx);
    // Folders are skipped because the System folder also holds the folders of the individual users
    // and AllUsers. The profile's name is compared without case, as OpenProfileIn finds it that
    // way.
    if (entry->isDir || EqualsNoCase(entry->name, PROFILE_FILE))
        return 0;
    std::string from = seed->from + "/" + entry->name;
    std::string to = seed->to + "/" + entry->name;
    OS_file_copy(seed->sess, from.c_str(), to.c_str(), 0);
    return 0;
}

void AnnounceUserDir(SessionRec *sess, const char *kind, const std::string &path)
{
    std::string text = std::string("Created user directory for LYM ") +
                       (std::strcmp(kind, "Temp") == 0 ? "temporary" : "options") + " files:\n\n" + path;
    SessBeep(sess);
    PlatMessageBox(SessGetMainWnd(sess), text.c_str(), "LYM", MB_OK);
    SessFocusTop(sess);
}

void CopyOut(char *out, const std::string &text)
{
    // out must have USER_DIR_BUF bytes; a longer path is cut to 511 characters to leave room for
    // the NUL.
    size_t len = std::min(text.size(), USER_DIR_BUF - 1);
    std::memcpy(out, text.data(), len);
    out[len] = '\0';
}

} // namespace

int ProfileRead(SessionRec *sess)
{
    char userDir[USER_DIR_BUF];
    SessUserDir(sess, userDir, "System");
    std::string user = userDir;
    std::string shared = ParentOf(user) + "/AllUsers";
    int result = ReadProfileFile(sess, user, shared);
    SetDefault(sess, "ZBACKUP", "FILEPROF");
    SetDefault(sess, "ZXLATESUBCHAR", "?");
    // Must come after the file, because it replaces any of these ZPATH lists that the profile
    // brought along.
    SetFolderLists(sess, user, shared);
    for (const char *var : {"ZFONT.DIALOG", "ZFONT.EDIT", "ZFONT.PRINT"})
        SetDefault(sess, var, "Courier,10,Normal,DEFAULT");
    SetDefault(sess, "ZPRNSTYLE", "DEFAULT");
    ReadOptionsFiles(sess);
    SetOpenDefaults(sess);
    SetPalette(sess);
    SetKeyboardDefaults(sess);
    SetCompareDefaults(sess);
    // Set last: before this a write would store a half-filled set of variables over the user's
    // profile.
    SessSetProfileLoaded(sess, 1);
    return result;
}

int ProfileWrite(SessionRec *sess)
{
    if (!SessIsProfileLoaded(sess))
        return 0;
    char userDir[USER_DIR_BUF];
    SessUserDir(sess, userDir, "System");
    std::string path = std::string(userDir) + "/" + PROFILE_FILE;
    std::string text = ProfileText(sess);
    // The text is complete before the file is touched and is handed over in one call. -1 means the
    // file could not be opened, another nonzero value that writing failed.
    int rc = OS_file_replace(sess, path.c_str(), text.data(), text.size());
    if (rc == -1) {
        SessMsgf(sess, "PROFILE5", "Unable to open file profile '%s' for WRITE.", path.c_str());
        return -1;
    }
    // Opened, but the bytes did not all reach the disk (a full disk, say): the
    // old profile is whole, and the message tells what failed.
    if (rc != 0) {
        // Taken before anything else runs, since a later call may change the error number. When it
        // is 0 the last two parts of the message are empty.
        int err = OS_last_errno();
        SessMsgf(sess, "PROFILE5", "Error writing file:\n\n%s%s%s", path.c_str(), err ? "\n\n" : "",
                 err ? OS_error_text(err).c_str() : "");
        return -1;
    }
    return 0;
}

void VarListInit(SessionRec *sess, const char *listName, const char *defaultValue)
{
    std::string v = listName;
    VarStorePut(sess, (v + ".SIZE").c_str(), "10");
    // The ".0" variable is set only together with an empty ".1", so a list read from the profile
    // keeps its own ".0".
    if (!VarStoreGet(sess, (v + ".1").c_str())[0]) {
        VarStorePut(sess, (v + ".0").c_str(), "1");
        VarStorePut(sess, (v + ".1").c_str(), defaultValue);
    }
    for (const char *suffix : {".SIZE", ".0", ".1"})
        VarStoreSetPersist(sess, (v + suffix).c_str(), 1);
    // Of the slots 2 to 10 only the empty ones are marked here; they stay out of the file until
    // they get a value.
    for (int i = 2; i <= 10; i++) {
        std::string slot = v + "." + std::to_string(i);
        if (!VarStoreGet(sess, slot.c_str())[0])
            VarStoreSetPersist(sess, slot.c_str(), 1);
    }
}

void PfShowSetRows(SessionRec *sess)
{
    int32_t rows = 0;
    // Without ZPFSHOW.GLOBAL the bar has 0 rows whatever the row variables say. With it, each row
    // variable that is TRUE adds one, so F01TOF12 and F25TOF36 give 2.
    if (IsTrue(sess, "ZPFSHOW.GLOBAL"))
        for (const char *var : PFSHOW_ROWS)
            rows += IsTrue(sess, var) ? 1 : 0;
    SessSetPfBarRows(sess, rows);
}

void ClrPaletteSlotInit(SessionRec *sess, uint32_t defaultColor, int32_t slot)
{
    char var[32];
    std::snprintf(var, sizeof var, "ZCOLOR.PALETTE.%02d", int(slot));
    SetDefault(sess, var, std::to_string(defaultColor).c_str());
    // Reads the variable back, so a colour from the profile beats the default. A value that does
    // not begin with a number gives 0.
    SessSetPaletteColor(sess, slot, uint32_t(std::strtoul(VarStoreGet(sess, var), nullptr, 10)));
}

void SessUserDir(SessionRec *sess, char *out, const char *kind)
{
    std::string kindDir = std::string(SessGetRwDir(sess)) + "/" + kind;
    std::string path = kindDir + "/" + SessGetUserName(sess);
    // Filled before the first step that can fail, because callers use out without a result to
    // test.
    CopyOut(out, path);
    bool kindCreated = !OS_file_is_dir(sess, kindDir.c_str());
    if (kindCreated && MakeFolders(sess, kindDir) != 0) {
        SessMsgf(sess, "SESSION52", "Unable to create path for user control files:\n\n%s", kindDir.c_str());
        return;
    }
    // With an empty user name, path is the kind folder itself with a trailing slash, so it exists
    // as soon as that folder has been made. Testing kindCreated as well still gets a new folder
    // announced.
    if (!kindCreated && OS_file_is_dir(sess, path.c_str()))
        return;
    if (!OS_file_is_dir(sess, path.c_str()) && OS_dir_create(sess, path.c_str()) != 0) {
        SessMsgf(sess, "SESSION52", "Unable to create path for user control files:\n\n%s", path.c_str());
        return;
    }
    AnnounceUserDir(sess, kind, path);
    // Only System is seeded; Temp starts empty. If the System folder itself was only just made,
    // there is nothing in it to copy.
    if (std::strcmp(kind, "System") == 0) {
        SeedCopy seed{sess, kindDir, path};
        OS_dir_list(sess, kindDir.c_str(), SeedOneFile, &seed);
    }
}
