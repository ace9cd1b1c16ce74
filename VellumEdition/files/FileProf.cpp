// File profiles: reading, normalising, writing and choosing ".fp" files.
#include "files/FileProf.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Alias.h"
#include "core/Line.h"
#include "core/IntText.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/ClrSpec.h"
#include "files/FileHooks.h"
#include "core/PathList.h"
#include "platform/OS.h"

namespace {

const char PROF_TAG[] = "FILEPROF";
const char PROF_PATH_VAR[] = "ZPATH.FILEPROFILES";
const int LINE_MAX = 511;   // characters of one profile line
const int ITEM_MAX = 255;   // characters of a key or a value

// Copies text into a fixed field of `size` bytes, cutting it to fit.
void CopyField(char *field, size_t size, const char *text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}

void UpperCase(char *text) {
    for (; *text; ++text) *text = (char)std::toupper((unsigned char)*text);
}

// Stores a text value in a fixed field; false (the field unchanged) when the
// value is longer than the field holds, for a cut value would be a guess.
bool ApplyText(char *field, size_t size, const char *value) {
    if (std::strlen(value) >= size) return false;
    CopyField(field, size, value);
    return true;
}

// One row of a word table: the value's word and the number it stands for.
struct WordValue {
    const char *word;
    int32_t value;
};

// The number of a word in a table ended by a null word; -1 when absent.
int32_t WordLookup(const WordValue *table, const char *word) {
    for (; table->word; ++table)
        if (std::strcmp(table->word, word) == 0) return table->value;
    return -1;
}

const WordValue CAPS_WORDS[] = {{"ON", 1}, {"OFF", 0}, {"AUTO", 2}, {nullptr, 0}};
const WordValue CHARSET_FILE_WORDS[] = {
    {"ASCII-ISO8859", 0}, {"ASCII-IBMPC", 1}, {"EBCDIC", 2}, {nullptr, 0}};
const WordValue CHARSET_DISPLAY_WORDS[] = {{"ASCII-ISO8859", 0}, {"ASCII-IBMPC", 1}, {nullptr, 0}};
const WordValue NUMBER_AUTO_WORDS[] = {{"None", 0}, {"Full", 1}, {"Incr", 2}, {nullptr, 0}};
const WordValue NUMBER_TYPE_WORDS[] = {{"COB", 1},     {"COBOL", 1}, {"STD", 2},
                                       {"STANDARD", 2}, {"COB+STD", 3}, {"OTHER", 4},
                                       {"NONE", 0},     {nullptr, 0}};
const WordValue RECFM_WORDS[] = {{"FIXED", 'F'}, {"RDP", 'R'}, {"VARIABLE", 'V'}, {nullptr, 0}};
const WordValue BOOL_WORDS[] = {{"TRUE", 1}, {"FALSE", 0}, {nullptr, 0}};
const WordValue TERMINATOR_WORDS[] = {{"CR", 1}, {"CR+LF", 2}, {"LF", 3}, {nullptr, 0}};

// Names written back for the numeric settings, indexed by value.
const char *const RECFM_NAMES_F_R_V[] = {"FIXED", "RDP", "VARIABLE"};
const char *const CHARSET_NAMES[] = {"ASCII-ISO8859", "ASCII-IBMPC", "EBCDIC"};
const char *const NUMBER_TYPE_NAMES[] = {"None", "COBOL", "STANDARD", "COB+STD", "OTHER"};
const char *const NUMBER_AUTO_NAMES[] = {"None", "Full", "Incr"};
const char *const CAPS_NAMES[] = {"OFF", "ON", "AUTO"};

const char *NameOf(const char *const *names, int32_t count, int32_t value) {
    return (value >= 0 && value < count) ? names[value] : names[0];
}

// Applies one value to the profile; false for a bad value.
using KeyApply = bool (*)(SessionRec *sess, FileProf *prof, const char *value);

bool ApplyIntField(int32_t *field, const char *value, int32_t lo, int32_t hi) {
    return IntTextRead(value, lo, hi, field);
}

bool ApplyWordField(int32_t *field, const WordValue *table, const char *value) {
    int32_t v = WordLookup(table, value);
    if (v < 0) return false;
    *field = v;
    return true;
}

const int32_t NO_LIMIT = INT32_MAX;
const int32_t REC_LEN_MIN = 8;
// The length prefix of a RECFM R record has 16 bits: a larger amount added
// to it has no meaning.
const int32_t RDP_ADD_LIMIT = 65535;
// The readers and writers take at most 8 static bytes before and after the
// length prefix: 16 hex digits.
const size_t RDP_STATIC_DIGITS = 16;

bool ApplyBackupPath(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->BackupPath, sizeof p->BackupPath, v);
}

bool ApplyBounds(SessionRec *, FileProf *p, const char *v) {
    const char *rest = nullptr;
    int32_t left = 0, right = 0;
    if (!IntTextRead(v, 1, MAX_REC_LEN, &left, &rest)) return false;
    while (*rest == ',' || *rest == ' ') ++rest;
    if (!IntTextRead(rest, left, MAX_REC_LEN, &right)) return false;
    p->BoundLeft = left;
    p->BoundRight = right;
    return true;
}

bool ApplyCapsMode(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->CapsMode, CAPS_WORDS, v);
}

bool ApplyCharsetFile(SessionRec *, FileProf *p, const char *v) {
    int32_t c = WordLookup(CHARSET_FILE_WORDS, v);
    p->CharsetFile = c < 0 ? 0 : c;
    return true;
}

bool ApplyCharsetDisplay(SessionRec *, FileProf *p, const char *v) {
    int32_t c = WordLookup(CHARSET_DISPLAY_WORDS, v);
    p->CharsetDisplay = c < 0 ? 0 : c;
    return true;
}

bool ApplyColor(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->Color, sizeof p->Color, v);
}

bool ApplyImacro(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->Imacro, sizeof p->Imacro, v);
}

bool ApplyLongRecordOption(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->LongRecordOption, sizeof p->LongRecordOption, v);
}

// The opening quote is skipped; the mask ends before the next "'".
bool ApplyMaskLine(SessionRec *, FileProf *p, const char *v) {
    const char *text = *v ? v + 1 : v;
    size_t n = std::strcspn(text, "'");
    if (n >= sizeof p->MaskLine) return false;
    std::memcpy(p->MaskLine, text, n);
    p->MaskLine[n] = 0;
    return true;
}

void ShowBadValue(SessionRec *sess, const char *key, const char *value) {
    SessMsgf(sess, "FILEPROF5", "Invalid file profile keyword or value:   %s=%s", key, value);
}

// ZMAXRECLEN, when set, is taken instead of the line's value. A ZMAXRECLEN
// out of range is named in its own message; the line's value then stands,
// and the record length counts as refused.
bool ApplyMaxRecLen(SessionRec *sess, FileProf *p, const char *v) {
    const char *forced = VarStoreGet(sess, "ZMAXRECLEN");
    if (*forced && ApplyIntField(&p->MaxRecLen, forced, REC_LEN_MIN, MAX_REC_LEN)) return true;
    if (*forced) {
        ShowBadValue(sess, "ZMAXRECLEN", forced);
        p->RecordKeyRefused = 1;
    }
    return ApplyIntField(&p->MaxRecLen, v, REC_LEN_MIN, MAX_REC_LEN);
}

bool ApplyTerminator(SessionRec *, FileProf *p, const char *v) {
    if (WordLookup(TERMINATOR_WORDS, v) < 0) return false;
    return ApplyText(p->NewFileRecordTerminator, sizeof p->NewFileRecordTerminator, v);
}

bool ApplyNumberAuto(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->NumberAuto, NUMBER_AUTO_WORDS, v);
}

bool ApplyNumberColEnd(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->NumberColEnd, v, 1, NO_LIMIT);
}

bool ApplyNumberColStart(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->NumberColStart, v, 1, NO_LIMIT);
}

bool ApplyNumberIncrement(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->NumberIncrement, v, 0, 10000);
}

bool ApplyNumberStepdown(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->NumberStepdownIncrement, v, 0, 1000);
}

bool ApplyNumberStart(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->NumberStart, v, 1, NO_LIMIT);
}

// Upper-cased first, then looked up.
bool ApplyUpperWord(int32_t *field, const WordValue *table, const char *v) {
    char word[ITEM_MAX + 1];
    CopyField(word, sizeof word, v);
    UpperCase(word);
    return ApplyWordField(field, table, word);
}

bool ApplyNumberType(SessionRec *, FileProf *p, const char *v) {
    return ApplyUpperWord(&p->NumberType, NUMBER_TYPE_WORDS, v);
}

bool ApplyOffset(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->Offset, v, 0, 63999);
}

bool ApplyPromptLimit(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->PromptKeystrokeLimit, v, 0, NO_LIMIT);
}

bool ApplyRdpAdd(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->RDPAddToReclen, v, -RDP_ADD_LIMIT, RDP_ADD_LIMIT);
}

bool ApplyRdpOrder(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->RDPReclenByteOrder, sizeof p->RDPReclenByteOrder, v);
}

// Static bytes: empty or beginning with "N" (none), else pairs of hex digits,
// at most as many bytes as the readers take.
bool IsStaticText(const char *v) {
    if (!v[0] || v[0] == 'N' || v[0] == 'n') return true;
    size_t n = std::strlen(v);
    if (n % 2 != 0 || n > RDP_STATIC_DIGITS) return false;
    for (; *v; ++v)
        if (!std::isxdigit((unsigned char)*v)) return false;
    return true;
}

bool ApplyRdpBefore(SessionRec *, FileProf *p, const char *v) {
    return IsStaticText(v) && ApplyText(p->RDPStaticBefore, sizeof p->RDPStaticBefore, v);
}

bool ApplyRdpAfter(SessionRec *, FileProf *p, const char *v) {
    return IsStaticText(v) && ApplyText(p->RDPStaticAfter, sizeof p->RDPStaticAfter, v);
}

bool ApplyRecfm(SessionRec *, FileProf *p, const char *v) {
    int32_t recfm = 0;
    if (!ApplyUpperWord(&recfm, RECFM_WORDS, v)) return false;
    p->Recfm = (char)recfm;
    return true;
}

// A list of ascending columns up to 4000; 0 ends it; at most 31 stops.
bool ApplyTabs(SessionRec *, FileProf *p, const char *v) {
    int32_t stops[32] = {0};
    int count = 0;
    const char *s = v;
    while (*s) {
        while (*s == ' ' || *s == ',') ++s;
        if (!std::isdigit((unsigned char)*s)) return false;
        int32_t col = 0;
        if (!IntTextRead(s, 0, 4000, &col, &s)) return false;
        if (col == 0) break;
        int32_t prev = count ? stops[count - 1] : 0;
        if (col <= prev || count == 31) return false;
        stops[count++] = col;
    }
    std::memcpy(p->TabStops, stops, sizeof stops);
    return true;
}

bool ApplyTabsIn(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->TabsIn, v, 0, 9);
}

bool ApplyTabsOut(SessionRec *, FileProf *p, const char *v) {
    return ApplyIntField(&p->TabsOut, v, 0, 9);
}

bool ApplyTemplate(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->Template, sizeof p->Template, v);
}

bool ApplyTrailing(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->TrailingBlanksOption, sizeof p->TrailingBlanksOption, v);
}

bool ApplyXmacro(SessionRec *, FileProf *p, const char *v) {
    return ApplyText(p->Xmacro, sizeof p->Xmacro, v);
}

bool ApplyBackup(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->BOOLbackup, BOOL_WORDS, v);
}

bool ApplyEofRead(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->BOOLeofread, BOOL_WORDS, v);
}

bool ApplyEofWrite(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->BOOLeofwrite, BOOL_WORDS, v);
}

bool ApplyLock(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->BOOLlock, BOOL_WORDS, v);
}

bool ApplyEorStrict(SessionRec *, FileProf *p, const char *v) {
    return ApplyWordField(&p->BOOLreadeorstrict, BOOL_WORDS, v);
}

struct KeyRow {
    const char *key;
    KeyApply apply;
    bool decidesRecords;  // the key decides how the file's records are read or written
};

// The keys of a profile file, in lookup order; compared exactly.
const KeyRow KEY_TABLE[] = {
    {"BackupPath", ApplyBackupPath, false},
    {"Bounds", ApplyBounds, false},
    {"CapsMode", ApplyCapsMode, false},
    {"Charset", ApplyCharsetFile, true},
    {"CharsetFile", ApplyCharsetFile, true},
    {"CharsetDisplay", ApplyCharsetDisplay, false},
    {"Color", ApplyColor, false},
    {"Imacro", ApplyImacro, false},
    {"LongRecordOption", ApplyLongRecordOption, true},
    {"MaskLine", ApplyMaskLine, false},
    {"MaxRecLen", ApplyMaxRecLen, true},
    {"NewFileRecordTerminator", ApplyTerminator, true},
    {"NumberAuto", ApplyNumberAuto, false},
    {"NumberColEnd", ApplyNumberColEnd, false},
    {"NumberColStart", ApplyNumberColStart, false},
    {"NumberIncrement", ApplyNumberIncrement, false},
    {"NumberStepdownIncrement", ApplyNumberStepdown, false},
    {"NumberStart", ApplyNumberStart, false},
    {"NumberType", ApplyNumberType, false},
    {"Offset", ApplyOffset, false},
    {"PromptKeystrokeLimit", ApplyPromptLimit, false},
    {"RDPAddToReclen", ApplyRdpAdd, true},
    {"RDPReclenByteOrder", ApplyRdpOrder, true},
    {"RDPStaticBefore", ApplyRdpBefore, true},
    {"RDPStaticAfter", ApplyRdpAfter, true},
    {"Recfm", ApplyRecfm, true},
    {"Tabs", ApplyTabs, false},
    {"TabsIn", ApplyTabsIn, true},
    {"TabsOut", ApplyTabsOut, true},
    {"Template", ApplyTemplate, false},
    {"TrailingBlanksOption", ApplyTrailing, true},
    {"Xmacro", ApplyXmacro, false},
    {"BOOLbackup", ApplyBackup, false},
    {"BOOLeofread", ApplyEofRead, true},
    {"BOOLeofwrite", ApplyEofWrite, true},
    {"BOOLlock", ApplyLock, false},
    {"BOOLreadeorstrict", ApplyEorStrict, true},
};

const KeyRow *KeyFind(const char *key) {
    for (const KeyRow &row : KEY_TABLE)
        if (std::strcmp(row.key, key) == 0) return &row;
    return nullptr;
}

void SetDefaultTabStops(FileProf *p) {
    std::memset(p->TabStops, 0, sizeof p->TabStops);
    for (int i = 0; i < 10; ++i) p->TabStops[i] = 2 * (i + 1);
}

// The settings of a type that has no profile file at all.
void SetBuiltInDefaults(FileProf *p) {
    p->MaxRecLen = MAX_REC_LEN;
    p->Recfm = 'V';
    p->BoundLeft = p->Offset + 1;
    p->BoundRight = 255;
    p->TabsIn = 2;
    p->BOOLbackup = 1;
    SetDefaultTabStops(p);
}

// The three settings without which a profile is unusable start at their
// built-in values, so a file that leaves them out still works.
void SetEssentialDefaults(FileProf *p) {
    p->MaxRecLen = MAX_REC_LEN;
    p->Recfm = 'V';
    p->BoundLeft = 1;
    p->BoundRight = 255;
}

// Reads one line of at most LINE_MAX characters without its line end (LF or
// CR LF); *cut is set when the line was longer (the rest is skipped). False at
// the end of the file.
bool ReadLine(std::FILE *f, char *buf, bool *cut) {
    int c, n = 0;
    bool any = false;
    *cut = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < LINE_MAX)
            buf[n++] = (char)c;
        else if (c != '\r')
            *cut = true;
    }
    if (n > 0 && buf[n - 1] == '\r' && c == '\n') --n;
    buf[n] = 0;
    return any;
}

// Splits a profile line into key and value; false for an empty or comment
// line. *cut is set when the key or the value had to be cut to ITEM_MAX.
bool SplitLine(const char *line, char *key, char *value, bool *cut) {
    while (*line == ' ' || *line == '\t') ++line;
    if (!*line || std::strncmp(line, "//", 2) == 0) return false;
    size_t n = std::strcspn(line, " =");
    if (n > ITEM_MAX) *cut = true;
    CopyField(key, ITEM_MAX + 1, std::string(line, n).c_str());
    line += n;
    while (*line == ' ' || *line == '=') ++line;
    if (std::strlen(line) > ITEM_MAX) *cut = true;
    CopyField(value, ITEM_MAX + 1, line);
    return true;
}

// Applies every line. A line whose value fails its check (or had to be cut)
// shows FILEPROF5 and changes nothing, so its key keeps its default, and the
// lines after it are read as usual; when the key decides how records are read
// or written, RecordKeyRefused is set. False when any line was refused.
bool ReadProfileLines(SessionRec *sess, FileProf *p, std::FILE *f) {
    char line[LINE_MAX + 1], key[ITEM_MAX + 1], value[ITEM_MAX + 1];
    bool good = true, cut = false;
    while (ReadLine(f, line, &cut)) {
        if (!SplitLine(line, key, value, &cut)) continue;
        const KeyRow *row = KeyFind(key);
        if (!row) continue;
        int32_t refusedBefore = p->RecordKeyRefused;
        bool applied = !cut && row->apply(sess, p, value);
        if (p->RecordKeyRefused != refusedBefore) good = false;  // the value of ZMAXRECLEN
        if (applied) continue;
        ShowBadValue(sess, key, value);
        good = false;
        if (row->decidesRecords) p->RecordKeyRefused = 1;
    }
    return good;
}

void NormaliseNumbering(FileProf *p) {
    switch (p->NumberType) {
    case 0:
        p->NumberAuto = p->NumberStart = p->NumberIncrement = 0;
        p->NumberStepdownIncrement = p->NumberColStart = p->NumberColEnd = 0;
        p->Offset = 0;
        break;
    case 1:
    case 2:
    case 3:
        if (p->NumberIncrement == 0) p->NumberIncrement = 100;
        if (p->NumberStart == 0) p->NumberStart = p->NumberIncrement;
        p->NumberColStart = p->NumberType == 2 ? 73 : 1;
        p->NumberColEnd = p->NumberType == 2 ? 80 : 6;
        break;
    default:
        break;
    }
}

void ClampToRecLen(int32_t *field, int32_t limit) {
    if (*field > limit) *field = limit;
}

void NormaliseBounds(FileProf *p) {
    if (p->BoundLeft > p->MaxRecLen) p->BoundLeft = 1;
    if (p->BoundRight > p->MaxRecLen) p->BoundRight = p->MaxRecLen;
    if (p->BoundLeft <= p->Offset) p->BoundLeft = p->Offset + 1;
    int32_t limit = p->MaxRecLen - 1;
    ClampToRecLen(&p->Offset, limit);
    ClampToRecLen(&p->TabsIn, limit);
    ClampToRecLen(&p->TabsOut, limit);
    for (int i = 0; i < 31; ++i) ClampToRecLen(&p->TabStops[i], limit);
    // The sequence-number field lies within a record: its columns are 1-based,
    // so the last one may be MaxRecLen itself.
    ClampToRecLen(&p->NumberColStart, p->MaxRecLen);
    ClampToRecLen(&p->NumberColEnd, p->MaxRecLen);
}

void Normalise(FileProf *p) {
    if (!p->NewFileRecordTerminator[0]) CopyField(p->NewFileRecordTerminator, 8, "CR+LF");
    NormaliseNumbering(p);
    NormaliseBounds(p);
}

// Opens "<type>.fp" along the profile folders; null when none has it.
std::FILE *OpenProfileFile(SessionRec *sess, const char *type) {
    char file[ITEM_MAX + 8];
    std::snprintf(file, sizeof file, "%s.fp", type);
    return FileOpenByPath(sess, PROF_PATH_VAR, file, "r");
}

bool ProfileFileExists(SessionRec *sess, const char *type) {
    char file[ITEM_MAX + 8], found[PATHLIST_OUT];
    std::snprintf(file, sizeof file, "%s.fp", type);
    PathListFind(sess, PROF_PATH_VAR, file, found);
    return found[0] != 0;
}

void WriteTabs(std::FILE *f, const FileProf *p) {
    std::fputs("Tabs=", f);
    if (p->TabStops[0] == 0) std::fputs("0", f);
    for (int i = 0; i < 31 && p->TabStops[i]; ++i)
        std::fprintf(f, i ? ",%d" : "%d", (int)p->TabStops[i]);
    std::fputs("\n", f);
}

void WriteIfNotZero(std::FILE *f, const char *key, int32_t value) {
    if (value) std::fprintf(f, "%s=%d\n", key, (int)value);
}

void WriteIfNotEmpty(std::FILE *f, const char *key, const char *value) {
    if (value[0]) std::fprintf(f, "%s=%s\n", key, value);
}

const char *BoolText(int32_t v) { return v ? "TRUE" : "FALSE"; }

void WriteLayout(std::FILE *f, const FileProf *p) {
    const char *recfm = p->Recfm == 'F'   ? RECFM_NAMES_F_R_V[0]
                        : p->Recfm == 'R' ? RECFM_NAMES_F_R_V[1]
                        : p->Recfm == 'V' ? RECFM_NAMES_F_R_V[2]
                                          : "";
    std::fprintf(f, "Recfm=%s\n", recfm);
    std::fprintf(f, "MaxRecLen=%d\nRDPAddToReclen=%d\n", (int)p->MaxRecLen, (int)p->RDPAddToReclen);
    std::fprintf(f, "RDPReclenByteOrder=%s\nRDPStaticBefore=%s\nRDPStaticAfter=%s\n",
                 p->RDPReclenByteOrder, p->RDPStaticBefore, p->RDPStaticAfter);
    std::fprintf(f, "Offset=%d\nBounds=%d,%d\n", (int)p->Offset, (int)p->BoundLeft,
                 (int)p->BoundRight);
    WriteTabs(f, p);
    WriteIfNotZero(f, "PromptKeystrokeLimit", p->PromptKeystrokeLimit);
    std::fprintf(f, "CharsetFile=%s\n", NameOf(CHARSET_NAMES, 3, p->CharsetFile));
    std::fprintf(f, "CharsetDisplay=%s\n", NameOf(CHARSET_NAMES, 2, p->CharsetDisplay));
}

void WriteNumbering(std::FILE *f, const FileProf *p) {
    std::fprintf(f, "NumberType=%s\n", NameOf(NUMBER_TYPE_NAMES, 5, p->NumberType));
    if (p->NumberType == 0) return;
    std::fprintf(f, "NumberAuto=%s\n", NameOf(NUMBER_AUTO_NAMES, 3, p->NumberAuto));
    WriteIfNotZero(f, "NumberStart", p->NumberStart);
    WriteIfNotZero(f, "NumberIncrement", p->NumberIncrement);
    WriteIfNotZero(f, "NumberStepdownIncrement", p->NumberStepdownIncrement);
    WriteIfNotZero(f, "NumberColStart", p->NumberColStart);
    WriteIfNotZero(f, "NumberColEnd", p->NumberColEnd);
}

void WriteEditing(SessionRec *sess, std::FILE *f, const FileProf *p) {
    std::fprintf(f, "CapsMode=%s\n", NameOf(CAPS_NAMES, 3, p->CapsMode));
    WriteIfNotEmpty(f, "Color", p->Color);
    WriteIfNotEmpty(f, "Imacro", p->Imacro);
    WriteIfNotEmpty(f, "Xmacro", p->Xmacro);
    WriteIfNotEmpty(f, "Template", p->Template);
    if (std::strchr(p->MaskLine, '\''))
        SessMsg(sess, "FILEPROF10", "Can not write mask line with embedded quote.");
    else if (p->MaskLine[0])
        std::fprintf(f, "MaskLine='%s'\n", p->MaskLine);
    WriteIfNotEmpty(f, "BackupPath", p->BackupPath);
    std::fprintf(f, "BOOLbackup=%s\nBOOLlock=%s\n", BoolText(p->BOOLbackup), BoolText(p->BOOLlock));
}

void WriteVariableOptions(std::FILE *f, const FileProf *p) {
    if (p->Recfm != 'V') return;
    std::fprintf(f, "NewFileRecordTerminator=%s\nLongRecordOption=%s\nTrailingBlanksOption=%s\n",
                 p->NewFileRecordTerminator, p->LongRecordOption, p->TrailingBlanksOption);
    std::fprintf(f, "TabsIn=%d\nTabsOut=%d\n", (int)p->TabsIn, (int)p->TabsOut);
    std::fprintf(f, "BOOLeofread=%s\nBOOLeofwrite=%s\nBOOLreadeorstrict=%s\n",
                 BoolText(p->BOOLeofread), BoolText(p->BOOLeofwrite),
                 BoolText(p->BOOLreadeorstrict));
}

bool AllDigits(const char *text) {
    if (!*text) return false;
    for (; *text; ++text)
        if (!std::isdigit((unsigned char)*text)) return false;
    return true;
}


// The first profile alias equal to the name (exactly) replaces it.
void ApplyProfileAlias(SessionRec *sess, char *name) {
    SList *list = SessGetAliasProfList(sess);
    for (SListNode *n = list ? SListFirst(list) : nullptr; n; n = SListNext(n)) {
        const AliasEntry *a = reinterpret_cast<const AliasEntry *>(n);
        if (std::strcmp(a->alias, name) == 0) {
            CopyField(name, 64, a->actual);
            return;
        }
    }
}

void PromptForProfile(SessionRec *sess, const char *path, const char *ext, char *name) {
    VarStorePut(sess, "ZNOMATCHFILENAME", path);
    VarStorePut(sess, "ZNOMATCHRESPONSE", "");
    VarStorePut(sess, "ZNOMATCHEXT", *ext ? ext : "NONE");
    FileNoMatchDialog(sess);
    char answer[ITEM_MAX + 1];
    CopyField(answer, sizeof answer, VarStoreGet(sess, "ZNOMATCHRESPONSE"));
    if (!answer[0]) {
        SessMsgf(sess, "FILEPROF17",
                 "You did not specify an alternate File Profile.\n\nFile Profile '%s' will be used.",
                 name);
    } else if (ProfileFileExists(sess, answer)) {
        CopyField(name, 64, answer);
    } else {
        SessMsgf(sess, "FILEPROF17",
                 "You specified File Profile '%s' which does not exist.\n\nFile Profile '%s' "
                 "will be used instead.",
                 answer, name);
    }
}

void OfferNewProfile(SessionRec *sess, const char *ext, char *name) {
    char question[2 * ITEM_MAX + 128];
    std::snprintf(question, sizeof question,
                  "There is no File Profile for file type '%s'.\n\nWould you like to create new "
                  "File Profile '%s'?",
                  ext, ext);
    OS_msg_yes_no(sess, question);
    if (std::strcmp(VarStoreGet(sess, "ZYESNOANSWER"), "YES") != 0) {
        SessMsgf(sess, "FILEPROF20",
                 "You did not create a new File Profile.\n\nFile Profile '%s' will be used.", name);
        return;
    }
    VarStorePut(sess, "FPNew.Type", ext);
    FileNewProfileDialog(sess);
    if (*ext && ProfileFileExists(sess, ext)) {
        CopyField(name, 64, ext);
        return;
    }
    SessMsgf(sess, "FILEPROF18",
             "You did not create File Profile '%s'.\n\nFile Profile '%s' will be used.", ext, name);
}

// What to do when no profile file matched, by ZNOMATCHONFILEPROF.
void ResolveNoMatch(SessionRec *sess, const char *path, const char *ext, char *name) {
    const char *mode = VarStoreGet(sess, "ZNOMATCHONFILEPROF");
    if (std::strcmp(mode, "SYSTEM") == 0) return;
    if (std::strcmp(mode, "PROMPT") == 0) return PromptForProfile(sess, path, ext, name);
    if (std::strcmp(mode, "CREATE") == 0) return OfferNewProfile(sess, ext, name);
    CopyField(name, 64, mode);
}

} // namespace

FileProf *FileProfRead(SessionRec *sess, const char *type) {
    FileProf *p = static_cast<FileProf *>(MemAlloc((int32_t)sizeof(FileProf)));
    if (!p) return nullptr;
    std::memcpy(p->Tag, PROF_TAG, sizeof PROF_TAG);
    CopyField(p->Name, sizeof p->Name, type);
    UpperCase(p->Name);
    std::FILE *f = OpenProfileFile(sess, type ? type : "");
    if (!f) f = OpenProfileFile(sess, "DEFAULT");
    bool good = true;
    if (!f) {
        SetBuiltInDefaults(p);
    } else {
        SetEssentialDefaults(p);
        good = ReadProfileLines(sess, p, f);
        // Every line was read and each refused key kept its default, so the
        // record is normalised like any other.
        Normalise(p);
        std::fclose(f);
    }
    if (!p->LongRecordOption[0]) CopyField(p->LongRecordOption, 16, "Notify");
    if (!p->TrailingBlanksOption[0]) CopyField(p->TrailingBlanksOption, 24, "StripBlanksOnWrite");
    // The profile owns the colorization type it names; a failed load leaves
    // ColorSpec null. A profile with a bad value skips the load.
    if (good && p->Color[0])
        p->ColorSpec = ClrSpecLoad(sess, p->Color);
    SessSetIbmpcInput(sess, p->CharsetFile == 1 ? 1 : 0);
    return p;
}

void FileProfWrite(SessionRec *sess, FileProf *prof, int respectLock) {
    if (!prof || (respectLock == 1 && prof->BOOLlock == 1) || !prof->Name[0]) return;
    char file[sizeof prof->Name + 4];
    std::snprintf(file, sizeof file, "%s.fp", prof->Name);
    // The profile is built in a scratch file and then put in place whole, so
    // a full disk never leaves a cut-short profile behind.
    std::FILE *f = std::tmpfile();
    if (!f) return;
    WriteLayout(f, prof);
    WriteNumbering(f, prof);
    WriteEditing(sess, f, prof);
    WriteVariableOptions(f, prof);
    std::string bytes;
    bool good = std::fflush(f) == 0 && std::fseek(f, 0, SEEK_SET) == 0;
    char chunk[4096];
    for (size_t n; good && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    good = good && !std::ferror(f);
    std::fclose(f);
    if (good)
        FileWriteByPath(sess, PROF_PATH_VAR, file, bytes.data(), bytes.size());
}

void FileProfFree(SessionRec *, FileProf *prof) {
    if (!prof || std::memcmp(prof->Tag, PROF_TAG, sizeof PROF_TAG) != 0) return;
    ClrSpecFree(prof->ColorSpec);
    prof->ColorSpec = nullptr;
    prof->Tag[0] = 0;
    MemFree(prof);
}

const char *FileProfExtensionOf(const char *path) {
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char *dot = std::strrchr(name, '.');
    return dot ? dot + 1 : "";
}

void FileProfSelect(SessionRec *sess, const char *path, char *name) {
    name[0] = 0;
    const char *forced = VarStoreGet(sess, "ZPROFILE");
    if (*forced) {
        CopyField(name, 64, forced);
        UpperCase(name);
        return;
    }
    const char *ext = FileProfExtensionOf(path ? path : "");
    if (*ext) {
        CopyField(name, 64, ext);
        UpperCase(name);
        ApplyProfileAlias(sess, name);
    }
    if (!name[0]) {
        CopyField(name, 64, "NOTYPE");
        return ResolveNoMatch(sess, path, ext, name);
    }
    if (std::strcmp(name, "PRN") == 0) {
        CopyField(name, 64, "TXT");
        if (SessFirstTime(sess, SESS_ONCE_PRN_ALIAS))
            SessMsg(sess, "FILEPROF15",
                    "File profile PRN automatically aliased to TXT to avoid collision with "
                    "reserved system name. To set a different alias, click menu OPTIONS, item "
                    "ALIAS PROFILES.");
    }
    if (ProfileFileExists(sess, name)) return;
    CopyField(name, 64, AllDigits(name) ? "NUMBER" : "TXT");
    ResolveNoMatch(sess, path, ext, name);
}
