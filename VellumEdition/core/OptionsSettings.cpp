// Options files of single settings: keyword files, display codes, filters and key maps.
#include "core/OptionsSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace {

// Moves single settings between options files and the session's variable store, where both
// directions meet: readers put file values or built-in defaults into variables, and writers build
// their text from those variables. Keyword files are driven by tables that tie a key to a variable
// and a default, key maps name their variables directly, and filters are numbered by line. Colours
// and display codes also feed session state outside the store: the colour pairs and a table of 256
// flags. Opening, line reading and replacing are left to the shared functions of Options.h, so
// writes reach only the user's own copy.
constexpr size_t LINE_BUF = 255; // 254 characters and the NUL

// One key of a keyword file: the key as written, its variable and its default.
struct SettingKey {
    // Matched without regard to case when read and written back as spelled here.
    const char *key;
    const char *var;
    // Used when the variable is still empty after the file was read, so a line with the key but no
    // value ends up with this default too.
    const char *def;
};

// One keyword file: its keys and its message ID for write errors.
struct KeywordFile {
    const char *name;
    // Also identifies the file: StoreSetting compares this pointer with COLOR_KEYS to decide
    // whether a colour pair must follow.
    const SettingKey *keys;
    size_t count;
    const char *writeMsgId;
};

// Reading does not depend on the order of the entries, but a written file lists its lines in this
// order. TRUE must be in capitals for the switches that OptionsReadEditor copies to the session,
// since it compares the text exactly.
const SettingKey EDITOR_KEYS[] = {
    {"NewEdits", "ZNEWEDITS", "KeepInCurrentSession"},
    {"NoMatchOnFileProf", "ZNOMATCHONFILEPROF", "SYSTEM"},
    {"PopupCommands", "ZEDIT.POPUP", "Cut,Copy,Paste,Delete,:I,:TS,:TJ"},
    {"ScrollModeVertical", "ZSCROLL.VERT", "PAGE"},
    {"ScrollModeHorizontal", "ZSCROLL.HORIZ", "PAGE"},
    {"ScrollSpeedExtendedSelect", "ZSCROLLSPEED", "5"},
    {"LineCmdFieldWidthEdit", "ZLCMDCOLS.EDIT", "7"},
    {"LineCmdFieldWidthBrowse", "ZLCMDCOLS.BROWSE", "0"},
    {"DefaultColShiftAmount", "ZSHIFT", "2"},
    {"LinePosAfterFind", "ZLINEPOSAFTERFIND", "2"},
    {"LineLeading", "ZLINELEADING", "0"},
    {"CursorWidthInsert", "ZCURSORWIDTH.INSERT", "Narrow"},
    {"CursorWidthOvertype", "ZCURSORWIDTH.OVERTYPE", "Wide"},
    {"ArrowKeyMode", "ZARROWKEYMODE", "LYM"},
    {"CopyCutOnlyVisible", "ZCOPYCUTONLYVISIBLE", "FALSE"},
    {"ShowLineNumbers", "ZSHOWLINENUM", "TRUE"},
    {"ShowToolbar", "ZTOOLBAR", "TRUE"},
    {"ShowVerticalScrollBar", "ZSCROLL.VERT.BAR", "TRUE"},
    {"ShowHorizontalScrollBar", "ZSCROLL.HORIZ.BAR", "TRUE"},
    {"ScrollHWhenCursorAtEdge", "ZCURSOR.HSCROLL", "TRUE"},
    {"ScrollVWhenEnterAtBottom", "ZENTERSCROLL", "TRUE"},
    {"LegacyDataShiftInChange", "ZDATASHIFTINCHANGE", "FALSE"},
    {"LegacyPadBlanksInFind", "ZPADBLANKSINFIND", "FALSE"},
    {"LocateLiteral", "ZLOCATELITERAL", "FALSE"},
    {"PromptForSaveOnExit", "ZPROMPTONEXIT", "TRUE"},
    {"PromptOnCancel", "ZPROMPTONCANCEL", "TRUE"},
    {"DblClickToMacro", "ZDBLCLICKMACRO", "TRUE"},
    {"UndoEnable", "ZUNDO", "TRUE"},
    {"FindGlobal", "ZFIND.GLOBAL", "TRUE"},
    {"FindVerbose", "ZFIND.VERBOSE", "TRUE"},
    {"CheckFullStop", "ZCHECKFULLSTOP", "FALSE"},
    {"EditWriteLock", "ZEDITWRITELOCK", "TRUE"},
    {"EditVirtualLoad", "ZEDITVIRTUALLOAD", "TRUE"},
    {"ColorCursorLine", "ZCOLORCURSORLINE", "FALSE"},
};

const SettingKey FILELIST_KEYS[] = {
    {"DateFormat", "ZFLIST.FORMAT.DATE", "USA"},
    {"VscrollMode", "ZFLIST.VSCROLL.MODE", "PAGE"},
    {"MaxEntries", "ZFLIST.MAXENTRIES", "30000"},
    {"Dismiss", "ZFLIST.DISMISS", "TRUE"},
    {"ReposList", "ZFLIST.REPOSLIST", "TRUE"},
    {"ConfirmDelete", "ZFLIST.CONFIRMDELETE", "TRUE"},
    {"Overwrite", "ZFLIST.OVERWRITE", "PROMPT"},
};

const SettingKey GENERAL_KEYS[] = {
    {"MsgSound", "ZMSGSOUND", "Sound1"},
    {"WantTaskList", "ZWANTTASKLIST", "TRUE"},
};

// The colour keys; the pair of key i is COLOR_PAIRS[i] (13 and 17 have no key).
const SettingKey COLOR_KEYS[] = {
    {"EDIT_TEXT", "ZCOLOR.EDIT.EDIT", "0,3"},
    {"BROWSE_TEXT", "ZCOLOR.EDIT.BROWSE", "0,3"},
    {"SELECT_TEXT", "ZCOLOR.EDIT.SELECT", "3,0"},
    {"FIND_TEXT", "ZCOLOR.EDIT.FIND", "0,14"},
    {"LINE_NUMBERS", "ZCOLOR.EDIT.NUMBERS", "3,0"},
    {"LINE_COMMANDS", "ZCOLOR.EDIT.LCMDS", "0,11"},
    {"LINE_LABELS", "ZCOLOR.EDIT.OTHER", "7,10"},
    {"CURSOR_LINE", "ZCOLOR.EDIT.LINE.CURSOR", "0,11"},
    {"INSERT_LINE", "ZCOLOR.EDIT.LINE.INSERT", "0,2"},
    {"TOFBOF_LINE", "ZCOLOR.EDIT.LINE.TOF", "0,2"},
    {"BNDS_LINE", "ZCOLOR.EDIT.LINE.BNDS", "0,2"},
    {"COLS_LINE", "ZCOLOR.EDIT.LINE.COLS", "0,2"},
    {"EXCLUDE_LINE", "ZCOLOR.EDIT.LINE.EXCLUDE", "0,2"},
    {"HEX_LINE", "ZCOLOR.EDIT.LINE.HEX", "0,2"},
    {"MASK_LINE", "ZCOLOR.EDIT.LINE.MASK", "0,2"},
    {"NOTE_LINE", "ZCOLOR.EDIT.LINE.NOTE", "0,2"},
    {"TABS_LINE", "ZCOLOR.EDIT.LINE.TABS", "0,2"},
    {"FLIST_SELECT", "ZCOLOR.FLIST.SELECT", "7,0"},
    {"FLIST_DIR", "ZCOLOR.FLIST.DIR", "3,10"},
    {"FLIST_FILE", "ZCOLOR.FLIST.FILE", "0,3"},
};
// Matched to COLOR_KEYS by position: HEX_LINE is entry 13 and sets pair 14, TABS_LINE is entry 16
// and sets pair 18. A new colour key needs its pair number inserted at the same position.
const int32_t COLOR_PAIRS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21};
// Catches a missing entry in either table, but not entries in the wrong order.
static_assert(std::size(COLOR_KEYS) == std::size(COLOR_PAIRS));

const KeywordFile EDITOR_FILE = {"OptionsEditor.txt", EDITOR_KEYS, std::size(EDITOR_KEYS), "OPTIONS25"};
const KeywordFile FILELIST_FILE = {"OptionsFileList.txt", FILELIST_KEYS, std::size(FILELIST_KEYS), "OPTIONS30"};
const KeywordFile GENERAL_FILE = {"OptionsGeneral.txt", GENERAL_KEYS, std::size(GENERAL_KEYS), "OPTIONS45"};
const KeywordFile COLORS_FILE = {"OptionsDisplayColors.txt", COLOR_KEYS, std::size(COLOR_KEYS), "OPTIONS20"};

const char DISPLAY_CODES_FILE[] = "OptionsDisplayCodes.txt";
const char FILTERS_FILE[] = "OptionsFilters.txt";
const char PFKEYS_FILE[] = "OptionsPFKeys.txt";
const char CTRLKEYS_FILE[] = "OptionsCtrlKeys.txt";
const char ALTKEYS_FILE[] = "OptionsAltKeys.txt";

// The position gives the filter number, counted from 1: the first entry becomes ZFILTERS.1, the
// last ZFILTERS.10. Description and patterns stay one string and are stored unsplit.
const char *const DEFAULT_FILTERS[] = {
    "COBOL Program Source      *.cbl",
    "COBOL Copybook            *.cpy",
    "COBOL All                 *.cbl;*.cpy",
    "C++ and C Program Source  *.cpp;*.c",
    "C++ and C Data Structures *.h",
    "Java Program Source       *.java",
    "HTML Document Source      *.html;*.htm",
    "SGML Document Source      *.sgml",
    "Text Files                *.txt",
    "All Files                 *.*",
};

// Built-in keys for a missing key file: {variable, value}.
struct KeyDefault {
    const char *var;
    const char *value;
};

// PF keys 25 to 39 and 41 to 48 have no built-in command, although OptionsWritePFKeys saves them
// once they are set.
const KeyDefault DEFAULT_PFKEYS[] = {
    {"ZPF01.MAP", "Help"},     {"ZPF02.MAP", "SplitH"},   {"ZPF03.MAP", "End"},      {"ZPF04.MAP", "Return"},
    {"ZPF05.MAP", "Rfind"},    {"ZPF06.MAP", "Rchange"},  {"ZPF07.MAP", "Up"},       {"ZPF08.MAP", "Down"},
    {"ZPF09.MAP", "Swap"},     {"ZPF10.MAP", "Left"},     {"ZPF11.MAP", "Right"},    {"ZPF12.MAP", "Retrieve"},
    {"ZPF13.MAP", "Cut"},      {"ZPF14.MAP", "Copy"},     {"ZPF15.MAP", "Paste"},    {"ZPF16.MAP", "Export"},
    {"ZPF17.MAP", "Export"},   {"ZPF18.MAP", "Stoupper"}, {"ZPF19.MAP", "Stolower"}, {"ZPF20.MAP", "Sxclude"},
    {"ZPF21.MAP", "Delete"},   {"ZPF22.MAP", "Left"},     {"ZPF23.MAP", "Right"},    {"ZPF24.MAP", "Retrieve Back"},
    {"ZPF40.MAP", "Exit"},
};

const KeyDefault DEFAULT_CTRLKEYS[] = {
    {"ZCTRL.C", "COPY"}, {"ZCTRL.N", "NEW"},  {"ZCTRL.O", "LISTFILE"}, {"ZCTRL.P", "PRINT"},
    {"ZCTRL.S", "SAVE"}, {"ZCTRL.V", "PASTE"}, {"ZCTRL.X", "CUT"},     {"ZCTRL.Z", "UNDO"},
};

// Alt keys whose variable ends in a word instead of one character. OptionsWriteAltKeys saves the
// words listed here, so a new one must be added to survive a write.
const char *const ALT_NAMED_KEYS[] = {
    "ZALT.APOSTROPHE", "ZALT.BRACKETLEFT", "ZALT.BRACKETRIGHT", "ZALT.COMMA",
    "ZALT.EQUAL",      "ZALT.HYPHEN",      "ZALT.PERIOD",       "ZALT.QUOTESINGLE",
    "ZALT.SEMICOLON",  "ZALT.SLASH",       "ZALT.SLASHBACK",
};

std::string Upper(const char *text)
{
    std::string out = text;
    // The cast matters for characters above 127: where char is signed they are negative, and
    // toupper is undefined for negative values other than EOF.
    for (char &c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits a line into its key (up to the first blank) and value (after the blanks).
void SplitKeyLine(const char *line, std::string *key, const char **value)
{
    // "UndoEnable   TRUE" gives the key UndoEnable and a value pointer to TRUE. Without a blank
    // the whole line is the key and the value is empty. The value points into the line buffer, so
    // it must be used before the next line is read; blanks at its end are kept.
    const char *blank = std::strchr(line, ' ');
    size_t len = blank ? size_t(blank - line) : std::strlen(line);
    key->assign(line, len);
    const char *p = line + len;
    while (*p == ' ')
        p++;
    *value = p;
}

bool IsEmptyVar(SessionRec *sess, const char *var) { return VarStoreGet(sess, var)[0] == '\0'; }

// Stores a key's value; colour keys also set their pair.
void StoreSetting(SessionRec *sess, const KeywordFile &file, size_t i, const char *value)
{
    VarStorePut(sess, file.keys[i].var, value);
    if (file.keys == COLOR_KEYS)
        ColorPairSet(sess, COLOR_PAIRS[i], value);
}

// Gives every variable of the file that is empty its default.
void FillEmptyDefaults(SessionRec *sess, const KeywordFile &file)
{
    // A variable that already has a value keeps it when the file does not name it. Going through
    // StoreSetting lets colour defaults reach their pairs as well.
    for (size_t i = 0; i < file.count; i++)
        if (IsEmptyVar(sess, file.keys[i].var))
            StoreSetting(sess, file, i, file.keys[i].def);
}

// Reads a keyword file; a known key (compared upper-cased) sets its variable,
// the last of repeated keys wins. Afterwards a setting still empty gets its default.
void ReadKeywordFile(SessionRec *sess, const KeywordFile &file)
{
    // A missing file is no error here: the loop is skipped and the defaults alone apply.
    if (FILE *f = OptionsFileOpen(sess, file.name, "r")) {
        char line[LINE_BUF];
        std::string key;
        const char *value = nullptr;
        while (OptionsReadLine(f, line, sizeof line)) {
            SplitKeyLine(line, &key, &value);
            key = Upper(key.c_str());
            // Both sides are upper-cased, so "undoenable" also sets ZUNDO. A line whose key is not
            // in the table changes nothing.
            for (size_t i = 0; i < file.count; i++)
                if (key == Upper(file.keys[i].key))
                    StoreSetting(sess, file, i, value);
        }
        std::fclose(f);
    }
    // Must run after the file is read. If the defaults came first, a key written without a value
    // would leave its variable empty.
    FillEmptyDefaults(sess, file);
}

// Writes every key of the table, defaults included, so the user's copy then fixes those values
// even if the shared copy changes later. Lines with other keys that stood in the user's copy are
// gone afterwards, because the file is replaced as a whole.
int WriteKeywordFile(SessionRec *sess, const KeywordFile &file)
{
    std::string text;
    for (size_t i = 0; i < file.count; i++)
        text += std::string(file.keys[i].key) + " " + VarStoreGet(sess, file.keys[i].var) + "\n";
    return OptionsWriteFile(sess, file.name, text, file.writeMsgId);
}

// Lower-case digits give -1, so the text must be upper-cased first, as OptionsReadDisplayCodes
// does.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte value of a display-code key "HEXnn" (already upper-cased), or -1.
int DisplayCodeOf(const std::string &key)
{
    // The length test comes first so that the two digit positions exist when they are read.
    if (key.size() < 5 || key.compare(0, 3, "HEX") != 0)
        return -1;
    int hi = HexDigit(key[3]);
    int lo = HexDigit(key[4]);
    // HEX1F gives 1 * 16 + 15 = 31. The largest result is 15 * 16 + 15 = 255, the last index of
    // the flag table.
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Reads a key file: each line names a variable, blanks, and its value. Any
// variable may be set this way (the store checks and upper-cases the name), so
// a file may also bind keys that its dialog does not show, such as Alt+digit.
// A missing file gives the built-in keys.
void ReadKeyFile(SessionRec *sess, const char *fileName, const KeyDefault *defaults, size_t defaultCount)
{
    FILE *f = OptionsFileOpen(sess, fileName, "r");
    // Built-in keys and file are alternatives, not layers: once a file is found, a key it does not
    // name gets no built-in value from here.
    if (!f) {
        for (size_t i = 0; i < defaultCount; i++)
            VarStorePut(sess, defaults[i].var, defaults[i].value);
        return;
    }
    char line[LINE_BUF];
    std::string name;
    const char *value = nullptr;
    while (OptionsReadLine(f, line, sizeof line)) {
        SplitKeyLine(line, &name, &value);
        // A blank line, or one that starts with a blank, gives an empty name and is skipped.
        if (!name.empty())
            VarStorePut(sess, name.c_str(), value);
    }
    std::fclose(f);
}

// An unset key leaves no line. It stays unset at the next start, because ReadKeyFile finds the
// written file and does not fall back on the built-in keys.
void AppendKeyLine(SessionRec *sess, std::string *text, const std::string &var)
{
    const char *value = VarStoreGet(sess, var.c_str());
    if (value[0])
        *text += var + " " + value + "\n";
}

std::string LetterKeyText(SessionRec *sess, const char *prefix)
{
    std::string text;
    // Counting through the letters relies on A to Z having consecutive codes, as in ASCII.
    for (char c = 'A'; c <= 'Z'; c++)
        AppendKeyLine(sess, &text, std::string(prefix) + c);
    return text;
}

// The numbers n of the variables ZFILTERS.n that exist, ascending.
std::vector<int> FilterNumbers(SessionRec *sess)
{
    std::vector<int> numbers;
    VarTable *table = SessGetVarTable(sess);
    if (!table)
        return numbers;
    const char prefix[] = "ZFILTERS.";
    // One bucket is scanned, the one for the first letter: 'Z' - 'A' = 25. This depends on how the
    // store spreads names over its buckets and must change along with it.
    for (VarNode *node = ListFirstAs<VarNode>(&table->buckets['Z' - 'A']); node; node = ListNextAs(node)) {
        const char *digits = node->name + sizeof prefix - 1;
        // The prefix test must come first: for a name shorter than the prefix, digits points
        // beyond its end and must not be read. The limit of six digits keeps the number within the
        // range atoi can return.
        if (std::strncmp(node->name, prefix, sizeof prefix - 1) != 0 || !*digits ||
            std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 6)
            continue;
        numbers.push_back(std::atoi(digits));
    }
    // Sorting by number puts 2 before 10, so the filters keep their order whatever the order in
    // the bucket.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Reads a decimal number at p after blanks (no digits give 0); returns the end.
const char *ReadNumber(const char *p, int32_t *out)
{
    while (*p == ' ')
        p++;
    int64_t value = 0;
    // The cap applies at each digit, so the product always fits in 64 bits and a long run of
    // digits ends at INT32_MAX instead of overflowing. A minus sign is not a digit and stops the
    // number at 0.
    for (; *p >= '0' && *p <= '9'; p++)
        value = std::min<int64_t>(value * 10 + (*p - '0'), INT32_MAX);
    *out = int32_t(value);
    return p;
}

} // namespace

// "0,14" gives foreground 0 and background 14. A missing part counts as 0, so "12" means 12 on 0,
// while null or empty text becomes 0 on 0 and returns -1.
int ColorPairSet(SessionRec *sess, int32_t index, const char *text)
{
    int32_t fg = 0;
    int32_t bg = 0;
    const char *p = text ? text : "";
    ReadNumber(p, &fg);
    if (const char *comma = std::strchr(p, ','))
        ReadNumber(comma + 1, &bg);
    // Runs for out-of-range numbers too; the test after it only decides the return value.
    ColorPairCheck(sess, index, fg, bg);
    // Both colours must lie in 0..15 and differ: "0,3" passes, "3,3" and "16,0" do not.
    bool valid = index >= 0 && index < SESS_COLOR_PAIRS && fg >= 0 && fg <= 15 && bg >= 0 && bg <= 15 && fg != bg;
    return valid ? 0 : -1;
}

// ---- Keyword files ----

void OptionsReadEditor(SessionRec *sess)
{
    ReadKeywordFile(sess, EDITOR_FILE);
    // Runs after the file and the defaults are in the store. The session flags set from it are
    // copies, so changing one of these variables later does not change its flag. Text other than
    // exactly TRUE, such as "true", counts as off.
    auto isTrue = [&](const char *var) { return std::strcmp(VarStoreGet(sess, var), "TRUE") == 0 ? 1 : 0; };
    SessSetShowLineNum(sess, isTrue("ZSHOWLINENUM"));
    SessSetUndoOn(sess, isTrue("ZUNDO"));
    SessSetCursorLineHighlight(sess, isTrue("ZCOLORCURSORLINE"));
}

void OptionsReadFileList(SessionRec *sess) { ReadKeywordFile(sess, FILELIST_FILE); }
void OptionsReadGeneral(SessionRec *sess) { ReadKeywordFile(sess, GENERAL_FILE); }
void OptionsReadDisplayColors(SessionRec *sess) { ReadKeywordFile(sess, COLORS_FILE); }

int OptionsWriteEditor(SessionRec *sess) { return WriteKeywordFile(sess, EDITOR_FILE); }
int OptionsWriteFileList(SessionRec *sess) { return WriteKeywordFile(sess, FILELIST_FILE); }
int OptionsWriteGeneral(SessionRec *sess) { return WriteKeywordFile(sess, GENERAL_FILE); }

int OptionsWriteDisplayColors(SessionRec *sess)
{
    // Sets the pairs from the variables before saving, so a colour that was changed in the store
    // alone takes effect together with the write.
    for (size_t i = 0; i < std::size(COLOR_KEYS); i++)
        ColorPairSet(sess, COLOR_PAIRS[i], VarStoreGet(sess, COLOR_KEYS[i].var));
    return WriteKeywordFile(sess, COLORS_FILE);
}

// ---- Display codes ----

void OptionsReadDisplayCodes(SessionRec *sess)
{
    FILE *f = OptionsFileOpen(sess, DISPLAY_CODES_FILE, "r");
    if (!f)
        return;
    unsigned char *codes = SessGetDisplayCodes(sess);
    // Clearing waits until the file is open, so without a file the present codes stay as they are.
    // With one, each code it does not list is off.
    std::memset(codes, 0, 256);
    char line[LINE_BUF];
    std::string key;
    const char *value = nullptr;
    while (OptionsReadLine(f, line, sizeof line)) {
        SplitKeyLine(line, &key, &value);
        int code = DisplayCodeOf(Upper(key.c_str()));
        // The value must be exactly TRUE, while the key was upper-cased and may be written as
        // Hex0A or HEX0A.
        if (code >= 0 && std::strcmp(value, "TRUE") == 0)
            codes[code] = 1;
    }
    std::fclose(f);
}

int OptionsWriteDisplayCodes(SessionRec *sess)
{
    const unsigned char *codes = SessGetDisplayCodes(sess);
    std::string text;
    char line[16];
    for (int i = 0; i < 256; i++) {
        if (!codes[i])
            continue;
        // Code 10 gives "Hex0A TRUE", which takes 12 bytes with line feed and NUL and fits the
        // 16-byte buffer. Codes that are off need no line, since reading clears the table first.
        std::snprintf(line, sizeof line, "Hex%02X TRUE\n", i);
        text += line;
    }
    return OptionsWriteFile(sess, DISPLAY_CODES_FILE, text, "OPTIONS20");
}

// ---- Filters ----

void OptionsReadFilters(SessionRec *sess)
{
    char var[32];
    FILE *f = OptionsFileOpen(sess, FILTERS_FILE, "r");
    if (!f) {
        for (size_t i = 0; i < std::size(DEFAULT_FILTERS); i++) {
            std::snprintf(var, sizeof var, "ZFILTERS.%zu", i + 1);
            VarStorePut(sess, var, DEFAULT_FILTERS[i]);
        }
        return;
    }
    char line[LINE_BUF];
    // The line's position is the filter's number, and a blank line uses one up: a blank third line
    // sets ZFILTERS.3 to an empty text.
    for (int n = 1; OptionsReadLine(f, line, sizeof line); n++) {
        std::snprintf(var, sizeof var, "ZFILTERS.%d", n);
        VarStorePut(sess, var, line);
    }
    std::fclose(f);
}

int OptionsWriteFilters(SessionRec *sess)
{
    std::string text;
    char var[32];
    // The file keeps the order but not the numbers. With only ZFILTERS.1 and ZFILTERS.3 set, two
    // lines are written, and the next read numbers them 1 and 2.
    for (int n : FilterNumbers(sess)) {
        std::snprintf(var, sizeof var, "ZFILTERS.%d", n);
        const char *value = VarStoreGet(sess, var);
        if (value[0])
            text += std::string(value) + "\n";
    }
    return OptionsWriteFile(sess, FILTERS_FILE, text, "OPTIONS35");
}

// ---- Key files ----

void OptionsReadPFKeys(SessionRec *sess)
{
    ReadKeyFile(sess, PFKEYS_FILE, DEFAULT_PFKEYS, std::size(DEFAULT_PFKEYS));
}

void OptionsReadCtrlKeys(SessionRec *sess)
{
    ReadKeyFile(sess, CTRLKEYS_FILE, DEFAULT_CTRLKEYS, std::size(DEFAULT_CTRLKEYS));
}

// The Alt keys have no built-in values.
void OptionsReadAltKeys(SessionRec *sess) { ReadKeyFile(sess, ALTKEYS_FILE, nullptr, 0); }

int OptionsWritePFKeys(SessionRec *sess)
{
    std::string text;
    char var[16];
    // Each key can give two lines, its command and its label. The two-digit form must match the
    // names in DEFAULT_PFKEYS, ZPF01 and not ZPF1; the longest name, such as ZPF48.LABEL, takes 12
    // of the 16 bytes.
    for (int n = 1; n <= 48; n++) {
        std::snprintf(var, sizeof var, "ZPF%02d.MAP", n);
        AppendKeyLine(sess, &text, var);
        std::snprintf(var, sizeof var, "ZPF%02d.LABEL", n);
        AppendKeyLine(sess, &text, var);
    }
    return OptionsWriteFile(sess, PFKEYS_FILE, text, "OPTIONS55");
}

int OptionsWriteCtrlKeys(SessionRec *sess)
{
    // Saves the bindings of ZCTRL.A to ZCTRL.Z that have a value.
    return OptionsWriteFile(sess, CTRLKEYS_FILE, LetterKeyText(sess, "ZCTRL."), "OPTIONS60");
}

int OptionsWriteAltKeys(SessionRec *sess)
{
    // Letters, named keys and digits are gathered in turn. Since the file is replaced as a whole,
    // an Alt variable outside these three groups is not saved.
    std::string text = LetterKeyText(sess, "ZALT.");
    for (const char *name : ALT_NAMED_KEYS)
        AppendKeyLine(sess, &text, name);
    // Alt+digit has no field in the dialog; a binding the file gave stays in it.
    for (char c = '0'; c <= '9'; c++)
        AppendKeyLine(sess, &text, std::string("ZALT.") + c);
    return OptionsWriteFile(sess, ALTKEYS_FILE, text, "OPTIONS62");
}
