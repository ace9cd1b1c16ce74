// The FILEPROFILE property sheet: the properties of the profile under edit for
// its record format, and each changed property's text turned back into the
// profile's fields.
#include "dialogs/DlgFileProf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/FileProfRec.h"
#include "core/Sess.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "dialogs/PropSheet.h"
#include "files/ClrSpec.h"

namespace {

// Turns a file profile into rows of a property sheet and turns edited rows back into profile
// fields. Two tables keyed by property name do the work: kProps makes the text that is shown,
// kSetters stores the text that comes back. An opener picks a record format, OpenSheet fills a
// sheet from the session's profile under edit, and DlgFpRecfmApply then runs it. Changed rows
// return through DlgFpSetProperty as "name=value" and are matched against kSetters. Both
// directions work on the same FileProf, and some setters change more fields than the one they are
// named after, so the order in which properties are applied can matter.
constexpr int TAB_STOPS_MAX = 31;

// In these four tables a name's position is the number stored in the profile, so entries must not
// be reordered. The choice lists in kProps have their own order: Caps offers AUTO,ON,OFF, but AUTO
// is stored as 2.
const char *const kCharsetFileNames[] = {"ASCII-ISO8859", "ASCII-IBMPC", "EBCDIC"};
const char *const kCaps[] = {"OFF", "ON", "AUTO"};
const char *const kNumberTypes[] = {"NONE", "COBOL", "STANDARD", "COB+STD", "OTHER"};
const char *const kNumberAuto[] = {"NONE", "FULL", "INCR"};

template <size_t N>
const char *NameOf(const char *const (&names)[N], int32_t value, const char *other)
{
    // The sign is tested before the cast, because a negative number cast to size_t would become a
    // huge index. Out-of-range values show the caller's fallback name.
    return value >= 0 && (size_t)value < N ? names[value] : other;
}

template <size_t N>
int IndexOf(const char *const (&names)[N], const std::string &text)
{
    // The match is exact and case-sensitive, so the spellings here and in the choice lists of
    // kProps must agree.
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
            return (int)i;
    return -1;
}

std::string Num(int32_t n) { return std::to_string(n); }
// Any nonzero flag shows as TRUE; the setters store exactly 1 or 0.
const char *Bool(int32_t b) { return b ? "TRUE" : "FALSE"; }

// Leading decimal digits; none give 0.
int32_t Number(const std::string &text) { return (int32_t)std::strtol(text.c_str(), nullptr, 10); }

template <size_t N>
void CopyText(char (&field)[N], const std::string &text)
{
    // N is deduced from the array, so text that is too long is cut to N - 1 characters and still
    // terminated. The "%s" keeps a percent sign in the text from being read as a format.
    std::snprintf(field, N, "%s", text.c_str());
}

std::string TabStopsText(const FileProf *prof)
{
    // A first stop of 0 means that no stops are set. It shows as "0", which SetTabStops reads back
    // as an empty list.
    if (prof->TabStops[0] == 0)
        return "0";
    std::string out;
    // The list ends at the first 0 or after 31 stops. Stops 5, 10, 0 give "5,10".
    for (int i = 0; i < TAB_STOPS_MAX && prof->TabStops[i]; ++i)
        out += (i ? "," : "") + Num(prof->TabStops[i]);
    return out;
}

const char *RecordFormatName(char recfm) { return recfm == 'F' ? "FIXED" : recfm == 'R' ? "RDP" : "VARIABLE"; }

// One property of the sheet: the record formats that carry it and how it is added.
struct PropRow {
    const char *name;
    // The letters of the record formats whose sheet shows the row; DlgFpSheetFill looks for its
    // letter in this string.
    const char *formats; // of "FRV"
    // Gives the kind of the value with its range or choices. It receives the profile because some
    // limits depend on it, such as the highest numbering column.
    std::string (*spec)(const FileProf *p);
    std::string (*value)(const FileProf *p);
};

// Makes the lambdas below return std::string; one returning a bare literal would not convert to
// the function pointer type in PropRow.
std::string Spec(const char *s) { return s; }

// Row order is the order on the sheet, and a name must be spelled as in kSetters for its change to
// be stored. The "output" rows FileType, RecordFormat and Bounds have no setter. MaxRecLen appears
// under two names: RecordLength for F, MaxRecordLength for R and V. Limits taken from the profile
// are fixed when the sheet is filled: with MaxRecLen 80, NumberColumnStart gets "number,0,80" even
// if the length is edited afterwards.
const PropRow kProps[] = {
    {"FileType", "FRV", [](const FileProf *) { return Spec("output"); }, [](const FileProf *p) { return std::string(p->Name); }},
    {"RecordFormat", "FRV", [](const FileProf *) { return Spec("output"); },
     [](const FileProf *p) { return std::string(RecordFormatName(p->Recfm)); }},
    {"RecordLength", "F", [](const FileProf *) { return Spec("number,1,64000"); },
     [](const FileProf *p) { return Num(p->MaxRecLen); }},
    {"MaxRecordLength", "RV",
     [](const FileProf *p) { return Spec(p->Recfm == 'R' ? "number,8,64000" : "number,1,64000"); },
     [](const FileProf *p) { return Num(p->MaxRecLen); }},
    {"RDPAddToReclen", "R", [](const FileProf *) { return Spec("number,0,8"); },
     [](const FileProf *p) { return Num(p->RDPAddToReclen); }},
    {"RDPReclenByteOrder", "R", [](const FileProf *) { return Spec("choice,Intel,IBM"); },
     [](const FileProf *p) { return std::string(p->RDPReclenByteOrder); }},
    {"RDPStaticBefore", "R", [](const FileProf *) { return Spec("string"); },
     [](const FileProf *p) { return std::string(p->RDPStaticBefore); }},
    {"RDPStaticAfter", "R", [](const FileProf *) { return Spec("string"); },
     [](const FileProf *p) { return std::string(p->RDPStaticAfter); }},
    {"LongRecordOption", "V", [](const FileProf *) { return Spec("choice,AutoIncrease,Fold,Notify,Truncate"); },
     [](const FileProf *p) { return std::string(p->LongRecordOption); }},
    {"TrailingBlanksOption", "V",
     [](const FileProf *) { return Spec("choice,StripBlanksOnWrite,PadBlanksOnWrite,LeaveBlanksAsIs"); },
     [](const FileProf *p) { return std::string(p->TrailingBlanksOption); }},
    {"NewFileRecordTerminator", "V", [](const FileProf *) { return Spec("choice,CR+LF,LF,CR"); },
     [](const FileProf *p) { return std::string(p->NewFileRecordTerminator); }},
    {"Bounds", "FRV", [](const FileProf *) { return Spec("output"); },
     [](const FileProf *p) { return Num(p->BoundLeft) + "," + Num(p->BoundRight); }},
    {"CharsetFile", "FRV", [](const FileProf *) { return Spec("choice,ASCII-ISO8859,ASCII-IBMPC,EBCDIC"); },
     [](const FileProf *p) { return std::string(NameOf(kCharsetFileNames, p->CharsetFile, "ASCII-ISO8859")); }},
    {"CharsetDisplay", "FRV", [](const FileProf *) { return Spec("choice,ASCII-ISO8859,ASCII-IBMPC"); },
     [](const FileProf *p) {
         // Only 1 shows as ASCII-IBMPC; every other stored number shows as ASCII-ISO8859.
         return std::string(p->CharsetDisplay == 1 ? "ASCII-IBMPC" : "ASCII-ISO8859");
     }},
    {"Caps", "FRV", [](const FileProf *) { return Spec("choice,AUTO,ON,OFF"); },
     [](const FileProf *p) { return std::string(NameOf(kCaps, p->CapsMode, "OFF")); }},
    {"ColorType", "FRV", [](const FileProf *) { return Spec("string"); }, [](const FileProf *p) { return std::string(p->Color); }},
    {"LanguageTemplate", "FRV", [](const FileProf *) { return Spec("string"); },
     [](const FileProf *p) { return std::string(p->Template); }},
    {"Imacro", "FRV", [](const FileProf *) { return Spec("string"); }, [](const FileProf *p) { return std::string(p->Imacro); }},
    {"Xmacro", "FRV", [](const FileProf *) { return Spec("string"); }, [](const FileProf *p) { return std::string(p->Xmacro); }},
    {"NumberType", "FRV", [](const FileProf *) { return Spec("choice,COBOL,STANDARD,COB+STD,OTHER,NONE"); },
     [](const FileProf *p) { return std::string(NameOf(kNumberTypes, p->NumberType, "NONE")); }},
    {"NumberAuto", "FRV", [](const FileProf *) { return Spec("choice,FULL,INCR,NONE"); },
     [](const FileProf *p) { return std::string(NameOf(kNumberAuto, p->NumberAuto, "NONE")); }},
    {"NumberStart", "FRV", [](const FileProf *) { return Spec("number,0,1000"); },
     [](const FileProf *p) { return Num(p->NumberStart); }},
    {"NumberIncrement", "FRV", [](const FileProf *) { return Spec("number,0,10000"); },
     [](const FileProf *p) { return Num(p->NumberIncrement); }},
    {"NumberStepdownIncrement", "FRV", [](const FileProf *) { return Spec("number,0,1000"); },
     [](const FileProf *p) { return Num(p->NumberStepdownIncrement); }},
    {"NumberColumnStart", "FRV", [](const FileProf *p) { return "number,0," + Num(p->MaxRecLen); },
     [](const FileProf *p) { return Num(p->NumberColStart); }},
    {"NumberColumnEnd", "FRV", [](const FileProf *p) { return "number,0," + Num(p->MaxRecLen); },
     [](const FileProf *p) { return Num(p->NumberColEnd); }},
    {"PromptAfterKeystrokes", "FRV", [](const FileProf *) { return Spec("number,0,999999"); },
     [](const FileProf *p) { return Num(p->PromptKeystrokeLimit); }},
    {"TabsExpandOnRead", "V", [](const FileProf *) { return Spec("number,0,8"); }, [](const FileProf *p) { return Num(p->TabsIn); }},
    {"TabsInsertOnWrite", "V", [](const FileProf *) { return Spec("number,0,8"); }, [](const FileProf *p) { return Num(p->TabsOut); }},
    {"TabKeyStopsAt", "FRV", [](const FileProf *) { return Spec("string"); }, TabStopsText},
    {"Backup", "FRV", [](const FileProf *) { return Spec("BOOL"); }, [](const FileProf *p) { return std::string(Bool(p->BOOLbackup)); }},
    {"BackupAlternatePath", "FRV", [](const FileProf *) { return Spec("string"); },
     [](const FileProf *p) { return std::string(p->BackupPath); }},
    {"Lock", "FRV", [](const FileProf *) { return Spec("BOOL"); }, [](const FileProf *p) { return std::string(Bool(p->BOOLlock)); }},
    {"EndOfFileCharRead", "V", [](const FileProf *) { return Spec("BOOL"); },
     [](const FileProf *p) { return std::string(Bool(p->BOOLeofread)); }},
    {"EndOfFileCharWrite", "V", [](const FileProf *) { return Spec("BOOL"); },
     [](const FileProf *p) { return std::string(Bool(p->BOOLeofwrite)); }},
    {"ReadEORStrict", "V", [](const FileProf *) { return Spec("BOOL"); },
     [](const FileProf *p) { return std::string(Bool(p->BOOLreadeorstrict)); }},
};

// Marks in the dialog cache that a numbering property was set, even if the new value equals the
// old one. Without a cache nothing is recorded. The setters of all properties whose names start
// with "Number" call it.
void TouchNumbering(SessionRec *sess)
{
    if (DlgCache *cache = DlgCacheGet(sess, 1))
        cache->fpNumberingTouched = 1;
}

void SetColorType(SessionRec *sess, FileProf *p, const std::string &text)
{
    const std::string value = DlgUpper(text);
    if (!p->Color[0])
        CopyText(p->Color, value);
    if (value == p->Color)
        return;
    CopyText(p->Color, value);
    // The profile holds one loaded spec, so the old one is freed before its pointer is
    // overwritten. An empty name leaves a null pointer instead of loading anything.
    ClrSpecFree(p->ColorSpec);
    p->ColorSpec = p->Color[0] ? ClrSpecLoad(sess, p->Color) : nullptr;
}

void SetNumberType(FileProf *p, const std::string &value)
{
    struct Preset {
        const char *name;
        int32_t type, colStart, colEnd, maxRecLen, offset; // -1: unchanged
    };
    // The type numbers must equal the positions in kNumberTypes, or the sheet would show another
    // name than the one chosen. COB+STD sets type 3, columns 1 to 6, record length 80 and offset
    // 6. Going from there to NONE clears the columns and the offset but leaves the length at 80.
    // OTHER changes the type alone, and an unknown name changes nothing.
    const Preset presets[] = {
        {"NONE", 0, 0, 0, -1, 0},      {"COBOL", 1, 1, 6, -1, 6}, {"STANDARD", 2, 73, 80, 80, 0},
        {"COB+STD", 3, 1, 6, 80, 6},   {"OTHER", 4, -1, -1, -1, -1},
    };
    for (const Preset &s : presets) {
        if (value != s.name)
            continue;
        p->NumberType = s.type;
        if (s.colStart >= 0) p->NumberColStart = s.colStart;
        if (s.colEnd >= 0) p->NumberColEnd = s.colEnd;
        if (s.maxRecLen >= 0) p->MaxRecLen = s.maxRecLen;
        if (s.offset >= 0) p->Offset = s.offset;
    }
}

// Digits, then a run of "," and a run of blanks, again and again; anything else ends the list.
void SetTabStops(FileProf *p, const std::string &value)
{
    // Cleared first, so that a shorter list leaves no stops of the longer one behind.
    for (int i = 0; i < TAB_STOPS_MAX; ++i)
        p->TabStops[i] = 0;
    size_t pos = 0;
    int n = 0;
    while (n < TAB_STOPS_MAX && pos < value.size() && value[pos] >= '0' && value[pos] <= '9') {
        int32_t stop = 0;
        while (pos < value.size() && value[pos] >= '0' && value[pos] <= '9')
            stop = stop * 10 + (value[pos++] - '0');
        p->TabStops[n++] = stop;
        // A stop of 0 is also the end mark of the stored list, so nothing after it could be seen.
        if (stop == 0)
            break;
        // Commas are skipped before blanks, and only in that order. "5, 10,,15 20" gives 5, 10, 15
        // and 20, but "5 ,10" gives only 5, because after the blank a comma stands where a digit
        // is needed.
        while (pos < value.size() && value[pos] == ',')
            ++pos;
        while (pos < value.size() && value[pos] == ' ')
            ++pos;
    }
    // The loops above reach index 30 at most, so a full list of 31 stops gets its end mark here.
    // The array therefore needs at least 32 entries.
    p->TabStops[TAB_STOPS_MAX] = 0;
}

template <size_t N>
void SetStatic(SessionRec *sess, char (&field)[N], const std::string &value)
{
    // Clearing the field on the sheet stores the word NONE, not an empty text.
    if (value.empty())
        return CopyText(field, "NONE");
    // NONE is tested first because it is not hex and would otherwise bring up an error message.
    // Text that fails both tests leaves the old value in place, after the message from
    // DlgFpCheckHex.
    if (DlgUpper(value) == "NONE" || DlgFpCheckHex(sess, value.c_str()))
        CopyText(field, value);
}

template <size_t N>
void SetChoice(int32_t &field, const char *const (&names)[N], const std::string &value)
{
    // A text that is not in the table leaves the field as it was.
    const int i = IndexOf(names, value);
    if (i >= 0)
        field = i;
}

using Setter = void (*)(SessionRec *sess, FileProf *p, const std::string &v);

struct SetterRow {
    const char *name;
    Setter set;
};

// Looked up by exact name in DlgFpSetProperty, so the order of rows has no effect. Setters report
// no result: a value that is not accepted simply leaves the field alone.
const SetterRow kSetters[] = {
    {"RecordLength", [](SessionRec *, FileProf *p, const std::string &v) { p->MaxRecLen = Number(v); }},
    {"MaxRecordLength",
     [](SessionRec *, FileProf *p, const std::string &v) {
         // A right bound that sat at the old record length moves with it; any other bound stays.
         // With length 80 and bound 80, a new length of 120 makes the bound 120, while a bound of
         // 72 remains 72. The test must come before MaxRecLen is overwritten, since it needs the
         // old length.
         if (p->BoundRight == p->MaxRecLen)
             p->BoundRight = Number(v);
         p->MaxRecLen = Number(v);
     }},
    {"RDPAddToReclen", [](SessionRec *, FileProf *p, const std::string &v) { p->RDPAddToReclen = Number(v); }},
    {"RDPReclenByteOrder", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->RDPReclenByteOrder, v); }},
    {"RDPStaticBefore", [](SessionRec *s, FileProf *p, const std::string &v) { SetStatic(s, p->RDPStaticBefore, v); }},
    {"RDPStaticAfter", [](SessionRec *s, FileProf *p, const std::string &v) { SetStatic(s, p->RDPStaticAfter, v); }},
    {"LongRecordOption", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->LongRecordOption, v); }},
    {"TrailingBlanksOption",
     [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->TrailingBlanksOption, v); }},
    {"NewFileRecordTerminator",
     [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->NewFileRecordTerminator, v); }},
    {"CharsetFile",
     [](SessionRec *, FileProf *p, const std::string &v) {
         SetChoice(p->CharsetFile, kCharsetFileNames, v);
         // EBCDIC also sets strict record ends and the LF terminator, even on F and R sheets,
         // which do not list those two properties. Choosing another character set later does not
         // undo this, and a ReadEORStrict or NewFileRecordTerminator item applied afterwards
         // replaces it.
         if (v == "EBCDIC") {
             p->BOOLreadeorstrict = 1;
             CopyText(p->NewFileRecordTerminator, "LF");
         }
     }},
    {"CharsetDisplay",
     [](SessionRec *, FileProf *p, const std::string &v) {
         // A table of its own with two names, because EBCDIC is no choice for display; that text
         // would leave the field unchanged.
         const char *const names[] = {"ASCII-ISO8859", "ASCII-IBMPC"};
         SetChoice(p->CharsetDisplay, names, v);
     }},
    {"Caps", [](SessionRec *, FileProf *p, const std::string &v) { SetChoice(p->CapsMode, kCaps, v); }},
    {"ColorType", SetColorType},
    {"LanguageTemplate", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->Template, DlgUpper(v)); }},
    {"Imacro", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->Imacro, v); }},
    {"Xmacro", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->Xmacro, v); }},
    {"NumberType",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         // The preset also writes the numbering columns, so a NumberColumnStart or NumberColumnEnd
         // applied earlier is overwritten, while one applied later wins.
         SetNumberType(p, v);
         TouchNumbering(s);
     }},
    {"NumberAuto",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         SetChoice(p->NumberAuto, kNumberAuto, v);
         TouchNumbering(s);
     }},
    {"NumberStart",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         p->NumberStart = Number(v);
         TouchNumbering(s);
     }},
    {"NumberIncrement",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         p->NumberIncrement = Number(v);
         TouchNumbering(s);
     }},
    {"NumberStepdownIncrement",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         p->NumberStepdownIncrement = Number(v);
         TouchNumbering(s);
     }},
    {"NumberColumnStart",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         p->NumberColStart = Number(v);
         TouchNumbering(s);
     }},
    {"NumberColumnEnd",
     [](SessionRec *s, FileProf *p, const std::string &v) {
         p->NumberColEnd = Number(v);
         TouchNumbering(s);
     }},
    {"PromptAfterKeystrokes",
     [](SessionRec *, FileProf *p, const std::string &v) { p->PromptKeystrokeLimit = Number(v); }},
    {"TabsExpandOnRead", [](SessionRec *, FileProf *p, const std::string &v) { p->TabsIn = Number(v); }},
    {"TabsInsertOnWrite", [](SessionRec *, FileProf *p, const std::string &v) { p->TabsOut = Number(v); }},
    {"TabKeyStopsAt", [](SessionRec *, FileProf *p, const std::string &v) { SetTabStops(p, v); }},
    {"Backup", [](SessionRec *, FileProf *p, const std::string &v) { p->BOOLbackup = v == "TRUE"; }},
    {"BackupAlternatePath", [](SessionRec *, FileProf *p, const std::string &v) { CopyText(p->BackupPath, v); }},
    {"Lock", [](SessionRec *, FileProf *p, const std::string &v) { p->BOOLlock = v == "TRUE"; }},
    {"EndOfFileCharRead", [](SessionRec *, FileProf *p, const std::string &v) { p->BOOLeofread = v == "TRUE"; }},
    {"EndOfFileCharWrite", [](SessionRec *, FileProf *p, const std::string &v) { p->BOOLeofwrite = v == "TRUE"; }},
    {"ReadEORStrict", [](SessionRec *, FileProf *p, const std::string &v) { p->BOOLreadeorstrict = v == "TRUE"; }},
};

// The sheet for one record format, run on the profile under edit.
void OpenSheet(SessionRec *sess, char recfm)
{
    // With no profile under edit there is nothing to show, and no sheet is created.
    FileProf *prof = DlgFpEditProfile(sess);
    if (!prof)
        return;
    PropSheet *sheet = PropSheetNew(sess, "File Profile Options", "FILEPROFILE");
    if (!sheet)
        return;
    // OpenSheet is called only with F, R or V, so a nonzero result here means that a property
    // could not be added.
    if (DlgFpSheetFill(sess, sheet, prof, recfm) != 0) {
        // Not shown: the edit ends here, so another profile can be edited.
        PropSheetFree(sess, sheet);
        DlgFpEditEnd(sess);
        return;
    }
    // This call frees the sheet and ends the edit, so neither sheet nor prof may be used after it.
    DlgFpRecfmApply(sess, sheet, prof);
}

} // namespace

int DlgFpSheetFill(SessionRec *sess, PropSheet *sheet, FileProf *prof, char recfm)
{
    // Checked before the loop because strchr also finds the terminating zero: a zero letter would
    // otherwise match every row.
    if (recfm != 'F' && recfm != 'R' && recfm != 'V')
        return recfm;
    int result = 0;
    // The letter chooses the rows, but the RecordFormat value and the lower limit of
    // MaxRecordLength come from prof->Recfm. The two should agree, or an R sheet could offer 1
    // instead of 8 as the smallest length.
    for (const PropRow &row : kProps) {
        if (!std::strchr(row.formats, recfm))
            continue;
        // One failure does not stop the loop; the remaining properties are still tried and the
        // result stays -1. The temporary strings live until the call returns, so PropertyAdd must
        // not keep these pointers.
        if (PropertyAdd(sess, sheet, row.name, row.spec(prof).c_str(), row.value(prof).c_str()) != 0)
            result = -1;
    }
    return result;
}

int DlgFpSetProperty(SessionRec *sess, FileProf *prof, const char *item)
{
    // Only the first "=" splits the item, so a value may contain more of them: "Imacro=a=b" stores
    // "a=b". Nothing after the sign means an empty value, which still reaches the setter.
    const char *eq = item ? std::strchr(item, '=') : nullptr;
    if (!eq)
        return -1;
    const std::string name(item, (size_t)(eq - item));
    for (const SetterRow &row : kSetters) {
        if (name == row.name) {
            row.set(sess, prof, eq + 1);
            return 0;
        }
    }
    return -1;
}

int DlgFpCheckHex(SessionRec *sess, const char *text)
{
    // Null counts as empty text, and empty text passes both tests and returns 1. SetStatic handles
    // an empty value before it gets here.
    const std::string s = text ? text : "";
    // The length is tested first, so a text with both errors gets only the message about pairs:
    // "XYZ" reports pairs, "0G" reports the digit set.
    if (s.size() % 2 != 0) {
        SessMsgf(sess, "DLGFILEPROF82",
                 "Hex string '%s' has a syntax error.\n\nError:  hex digits must be specified in pairs.", s.c_str());
        return 0;
    }
    if (s.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        SessMsgf(sess, "DLGFILEPROF83", "Hex string '%s' has a syntax error.\n\nError:  hex digits must be in set 0..9, A..F",
                 s.c_str());
        return 0;
    }
    return 1;
}

// The opener fixes the format of the sheet and does not look at the profile's own Recfm, so the
// caller has to pick the one that fits the profile under edit.
void DlgFpRecfmFOpen(SessionRec *sess) { OpenSheet(sess, 'F'); }
void DlgFpRecfmROpen(SessionRec *sess) { OpenSheet(sess, 'R'); }
void DlgFpRecfmVOpen(SessionRec *sess) { OpenSheet(sess, 'V'); }
