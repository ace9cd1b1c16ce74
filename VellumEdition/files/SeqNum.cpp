// Sequence numbers: RENUMBER (with increment step-down) and UNNUMBER.
#include "files/SeqNum.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/FileHooks.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

// Numbers a whole file or blanks its number columns. Both entry points load the rest of the file
// first, because they work through all its lines. FileRenumber tests with NumbersFit whether the
// last number fits before it touches a line, lowers the profile's increment until it does, and
// then lets WriteNumbers fill the columns. EditUnnumber clears the columns and, as its last step,
// runs the command that turns numbering off.
int64_t PowerOfTen(int32_t w) {
    int64_t p = 1;
    while (w-- > 0) p *= 10;
    return p;
}

int32_t CountTextLines(const TaskRec *task) {
    int32_t n = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT) ++n;
    return n;
}

// True when every TEXT line gets a number of at most w digits.
bool NumbersFit(const FileProf *p, int32_t lines, int32_t w) {
    // Other widths and an empty file count as fitting, which ends FileRenumber's loop at once;
    // WriteNumbers then writes no digits.
    if (w < 4 || w > 8 || lines == 0) return true;
    // The product is taken in 64 bits, as 3000000 lines by 1000 would overflow 32. With start and
    // increment 100 at width 4, 99 lines end at 9900 and fit; 100 lines end at 10000 and do not.
    int64_t last = (int64_t)p->NumberStart + (int64_t)(lines - 1) * p->NumberIncrement;
    return p->NumberStart < PowerOfTen(w) && last < PowerOfTen(w);
}

// 1000 -> 100 -> 10 -> 5 -> 2 -> 1.
int32_t SteppedDown(int32_t inc) {
    switch (inc) {
    case 1000: return 100;
    case 100: return 10;
    case 10: return 5;
    case 5: return 2;
    // An increment outside the list, such as 50, drops straight to 1, so repeated calls reach 1
    // from any value.
    default: return 1;
    }
}

// The digits of n in the file's character set.
void FormatNumber(TaskRec *task, const FileProf *p, int64_t n, int32_t w, char *out) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*lld", (int)w, (long long)n);
    // Exactly w bytes are copied, without an ending zero. NumbersFit has made sure that n has no
    // more than w digits.
    std::memcpy(out, text, (size_t)w);
    if (p->CharsetFile != CHARSET_EBCDIC) return;
    if (p->CharsetDisplay == CHARSET_IBMPC)
        CharsetIbmpcToEbcdic(TaskGetSession(task), out, out, w);
    else
        CharsetIso8859ToEbcdic(TaskGetSession(task), out, out, w);
}

// Pads each TEXT line to the number field's end and writes the numbers.
void WriteNumbers(TaskRec *task, const FileProf *p, int32_t w) {
    int64_t n = p->NumberStart;
    char digits[16];
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT) continue;
        // The pad makes room up to the last number column before the copy below writes there.
        if (LinePadToLength(task, l, p->NumberColEnd) != 0) return;
        if (w < 4 || w > 8) continue;
        FormatNumber(task, p, n, w, digits);
        std::memcpy(LineGetText(l) + p->NumberColStart - 1, digits, (size_t)w);
        n += p->NumberIncrement;
    }
}

bool IsTypeWord(const char *word) {
    static const char *const words[] = {"COB", "COBOL", "STD", "STANDARD", "COB+STD", "OTHER"};
    for (const char *w : words)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

// Reads the UNNUMBER operands: whether a type word and QUIET were given.
void ReadUnnumberWords(const char *operands, bool *typeGiven, bool *quiet) {
    // strtok writes zeros into the text it splits, so it gets a copy, cut at 255 characters.
    char text[256];
    std::snprintf(text, sizeof text, "%s", operands ? operands : "");
    for (char *c = text; *c; ++c) *c = (char)std::toupper((unsigned char)*c);
    *typeGiven = *quiet = false;
    for (char *word = std::strtok(text, " "); word; word = std::strtok(nullptr, " ")) {
        // Which type was named makes no difference; its presence lets EditUnnumber go on while the
        // profile has numbering off. Unknown words are ignored.
        if (IsTypeWord(word)) *typeGiven = true;
        if (std::strcmp(word, "QUIET") == 0) *quiet = true;
    }
}

} // namespace

void FileRenumber(TaskRec *task) {
    FileLoadRest(task);
    FileProf *p = TaskGetProfile(task);
    if (!p || p->NumberType == 0) return;
    SessionRec *sess = TaskGetSession(task);
    int32_t w = p->NumberColEnd - p->NumberColStart + 1;
    int32_t lines = CountTextLines(task);
    bool stepped = false;
    while (!NumbersFit(p, lines, w)) {
        if (p->NumberIncrement == 1) {
            // Even the smallest increment cannot number every line in the
            // field; the numbers are left as they are.
            SessMsgf(sess, "FILE106",
                     "Number of records in file (%d) exceeds line numbers available in columns %d "
                     "to %d.\n\nFile not renumbered, File Profile '%s'.",
                     (int)lines, (int)p->NumberColStart, (int)p->NumberColEnd, p->Name);
            return;
        }
        p->NumberIncrement = SteppedDown(p->NumberIncrement);
        // The start follows the increment: 100 lines at width 4 with both at 100 step down to 10
        // and 10, and the last number is then 1000.
        p->NumberStart = p->NumberIncrement;
        FileProfWrite(sess, p, 0);
        stepped = true;
    }
    WriteNumbers(task, p, w);
    TaskSetRepaint(task, 1);
    TaskSetModified(task, 1);
    if (stepped)
        SessMsgf(sess, "FILE105",
                 "Number of records in file exceeds line numbers available under current number "
                 "settings.\n\nNew settings:  NumberStart=%d,  NumberIncrement=%d,  File Profile "
                 "'%s'.",
                 (int)p->NumberStart, (int)p->NumberIncrement, p->Name);
}

void EditUnnumber(TaskRec *task, const char *operands) {
    FileLoadRest(task);
    FileProf *p = TaskGetProfile(task);
    if (!p) return;
    bool typeGiven = false, quiet = false;
    ReadUnnumberWords(operands, &typeGiven, &quiet);
    SessionRec *sess = TaskGetSession(task);
    if (!typeGiven && p->NumberType == 0) {
        SessMsgf(sess, "FILE115",
                 "Line numbering currently off, specify line number type or set line numbering on "
                 "in File Profile %s",
                 p->Name);
        return;
    }
    int32_t start = p->NumberColStart, end = p->NumberColEnd;
    if (start == 0 || end == 0 || end - start + 1 <= 0) return;
    char blank = TaskBlankChar(task);
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        // Lines that end before the last number column are skipped, which keeps memset inside the
        // text: with columns 73 to 80, a line of 78 characters stays as it is.
        if (LineGetType(l) != LINE_TEXT || LineGetLength(l) < end) continue;
        std::memset(LineGetText(l) + start - 1, blank, (size_t)(end - start + 1));
    }
    TaskSetModified(task, 1);
    if (!quiet)
        SessMsgf(sess, "FILE110", "Columns %d to %d cleared, line numbers now OFF for file type %s.",
                 (int)start, (int)end, p->Name);
    // QUIET holds back only the message above; this command runs either way.
    FileRunEditCommand(sess, "number off");
}
