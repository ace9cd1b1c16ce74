// Numbering inserted lines: a sequence number that fits between the neighbours, renumbering below only as needed.
#include "files/LineNum.h"

#include <cstdio>
#include <cstring>

#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "files/ClrLine.h"
#include "files/FileProf.h"
#include "files/SeqNum.h"

namespace {

// Picks the number for a text line from the values around it and stores it in the line's sequence
// field. LineRenumber takes the field from the profile and walks down: LineSeqNumGenerate reads
// the neighbours and applies the steps of Between, PutNumber writes the digits, and the walk ends
// once the next line's value is higher. When the field has no room for a number, FileRenumber is
// called for the whole file and the walk stops. Digits are read and written in the file's own
// character set.
constexpr int32_t MIN_WIDTH = 4, MAX_WIDTH = 8;

// The sequence field of the task's profile: 0-based start and width.
struct SeqField {
    int32_t start, width;
};

int64_t Largest(int32_t width)
{
    int64_t p = 1;
    for (int32_t i = 0; i < width; i++)
        p *= 10;
    return p - 1;
}

bool IsEbcdicFile(const TaskRec *task) { return TaskGetCharsetFile(task) == CHARSET_EBCDIC; }

bool IsDigit(const TaskRec *task, char c)
{
    // Where char is signed, the EBCDIC digits 0xF0 to 0xF9 are negative, so the comparison needs
    // the unsigned value.
    unsigned char u = static_cast<unsigned char>(c);
    return IsEbcdicFile(task) ? u >= 0xF0 && u <= 0xF9 : u >= '0' && u <= '9';
}

// A field of all digits (the line's flag remembers a positive check).
bool IsNumeric(const TaskRec *task, LineRec *line, SeqField f)
{
    // A set flag is the answer without a look at the text, so it holds only while the field's
    // bytes stay digits. A failed check is not remembered.
    if (LineIsSeqChecked(line))
        return true;
    if (LineGetLength(line) < f.start + f.width)
        return false;
    const char *text = LineGetText(line) + f.start;
    for (int32_t i = 0; i < f.width; i++)
        if (!IsDigit(task, text[i]))
            return false;
    LineSetSeqChecked(line, 1);
    return true;
}

// The value of a numeric field; characters that are not digits count as 0.
int64_t ValueOf(const TaskRec *task, const LineRec *line, SeqField f)
{
    // The extra zero byte ends the string for EbcDigitsToInt. Width must be at most 8 and the line
    // must reach the field's end; neither is checked here.
    char digits[MAX_WIDTH + 1] = {};
    std::memcpy(digits, LineGetText(line) + f.start, static_cast<size_t>(f.width));
    if (IsEbcdicFile(task))
        return EbcDigitsToInt(digits);
    int64_t v = 0;
    for (int32_t i = 0; i < f.width; i++)
        v = v * 10 + (digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0);
    return v;
}

LineRec *NextText(LineRec *line)
{
    for (LineRec *l = line ? ListNextAs(line) : nullptr; l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            return l;
    return nullptr;
}

LineRec *PrevText(LineRec *line)
{
    for (LineRec *l = ListPrevAs(line); l; l = ListPrevAs(l))
        if (LineGetType(l) == LINE_TEXT)
            return l;
    return nullptr;
}

// The first numeric text line from line downward; null when none.
LineRec *FirstNumericFrom(const TaskRec *task, LineRec *line, SeqField f)
{
    for (LineRec *l = line; l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT && IsNumeric(task, l, f))
            return l;
    return nullptr;
}

// The number between p and n (each -1 when missing) by the profile's steps.
int64_t Between(const FileProf *prof, int64_t p, int64_t n)
{
    if (p < 0)
        return prof->NumberStart;
    if (n < 0 || n <= p)
        return p + prof->NumberIncrement;
    // Without a step-down increment, 100 and 200 give a gap of 100, which is not above 100, so the
    // result is 110; 100 and 105 give 101.
    int64_t gap = n - p;
    if (prof->NumberStepdownIncrement > 0 && gap > prof->NumberStepdownIncrement)
        return p + prof->NumberStepdownIncrement;
    if (gap > 100)
        return p + 100;
    if (gap > 10)
        return p + 10;
    if (gap > 1)
        return p + 1;
    return n; // no free number: the lines below are renumbered after this one
}

void WriteDigits(TaskRec *task, int64_t number, int32_t width, char *out)
{
    char text[24];
    // At width 6 the number 120 becomes "000120". A number above Largest(width) would lose its
    // last digits in the copy.
    std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(width), static_cast<long long>(number));
    std::memcpy(out, text, static_cast<size_t>(width));
    out[width] = '\0';
    if (IsEbcdicFile(task))
        CharsetIso8859ToEbcdic(TaskGetSession(task), out, out, width);
}

void NearMaxWarning(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    if (SessFirstTime(TaskGetSession(task), SESS_ONCE_NUMBER_NEAR_MAX))
        SessMsgf(TaskGetSession(task), "LINE35",
                 "Number of records in file is near max for current number settings.\n\nTemporarily adopting "
                 "number increment of '2' to continue operation.\n\nSee menu OPTIONS, item FILE PROFILE, profile "
                 "'%s', fields 'Number*'.",
                 prof ? prof->Name : "");
}

// Writes the number into the line's field: pads, recolours, sets the flag.
bool PutNumber(TaskRec *task, LineRec *line, SeqField f, const char *digits)
{
    if (UndoIsOn(task))
        UndoSaveLine(task, line);
    // The pad has to come first, as the digits are copied up to start + width; the text pointer is
    // fetched after it.
    if (LinePadToLength(task, line, f.start + f.width) != 0)
        return false;
    if (TaskGetColorSpec(task))
        LineColorize(task, line);
    std::memcpy(LineGetText(line) + f.start, digits, static_cast<size_t>(f.width));
    LineSetSeqChecked(line, 1);
    TaskSetModified(task, 1);
    TaskSetRepaint(task, 1);
    return true;
}

} // namespace

void LineSeqNumGenerate(TaskRec *task, LineRec *previous, LineRec *next, char *out, int32_t start,
                        int32_t width)
{
    out[0] = '\0';
    const FileProf *prof = TaskGetProfile(task);
    if (!prof || width < MIN_WIDTH || width > MAX_WIDTH)
        return; // such a field gets no number
    SeqField f{start, width};
    int64_t p = previous && IsNumeric(task, previous, f) ? ValueOf(task, previous, f) : -1;
    LineRec *numeric = FirstNumericFrom(task, next, f);
    int64_t n = numeric ? ValueOf(task, numeric, f) : -1;
    int64_t number = Between(prof, p, n);
    // At width 4 with p 9950 and increment 100, 10050 is above 9999, so 9952 is tried and fits.
    // From 9998 the retry gives 10000, only 2 above p, and the second pass takes the full
    // renumber, so the loop cannot run on.
    while (number > Largest(width)) {
        if (p < 0 || number - p < 3) {
            SessMsg(TaskGetSession(task), "LINE30",
                    "Number of records exceeds available line numbers using current number settings, full "
                    "file renumber required.");
            // out is still empty here, which keeps LineRenumber from writing over the result of
            // the full renumber.
            FileRenumber(task);
            return;
        }
        number = p + 2;
        NearMaxWarning(task);
    }
    WriteDigits(task, number, width, out);
}

void LineRenumber(TaskRec *task, LineRec *line)
{
    const FileProf *prof = TaskGetProfile(task);
    if (!prof || prof->NumberType == 0)
        return;
    SeqField f{prof->NumberColStart - 1, prof->NumberColEnd - prof->NumberColStart + 1};
    while (line && LineGetType(line) == LINE_TEXT) {
        LineRec *next = NextText(line);
        char out[MAX_WIDTH + 1];
        LineSeqNumGenerate(task, PrevText(line), next, out, f.start, f.width);
        if (!out[0] || !PutNumber(task, line, f, out))
            return;
        int64_t value = ValueOf(task, line, f);
        if (!next)
            return;
        // A line too short for the field counts as 0 and so is numbered next; the length test also
        // keeps ValueOf inside the text.
        int64_t following = LineGetLength(next) >= f.start + f.width ? ValueOf(task, next, f) : 0;
        // With 100, the new line, 101, 102 and 200 and no step-down increment, the new line gets
        // 101, the next 102 and the one after it 112, which is below 200, so the walk ends.
        if (following > value)
            return;
        line = next;
    }
}
