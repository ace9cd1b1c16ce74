// Line edit primitives: overtype, insert and delete at a column under the file profile's rules.
#include "commands/CharEdit.h"

#include <algorithm>
#include <cstring>

#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "files/ClrLine.h"
#include "files/FileProf.h"

namespace {

// Overtypes, inserts and deletes bytes at a 1-based column of one line. Each operation first turns
// away lines that cannot be edited and flags a BNDS, MASK or TABS line as changed, then applies
// its column limits. Insert and delete ask DataRegion whether the edit must stay inside a fixed
// column range, so that columns outside it keep their place; without such a range the line grows
// or shrinks. A text line is saved for undo before its bytes are moved or replaced, and afterwards
// the task is marked modified and the line recoloured.
enum { NUM_NONE = 0, NUM_COBOL = 1, NUM_STANDARD = 2, NUM_COBSTD = 3, NUM_OTHER = 4 };

// Inclusive column range of a line's data region.
struct Region {
    int32_t lo;
    int32_t hi;
};

bool IsEditableType(const LineRec *line)
{
    int32_t t = LineGetType(line);
    return t == LINE_BNDS || t == LINE_MASK || t == LINE_TABS || t == LINE_TEXT;
}

bool IsText(const LineRec *line) { return LineGetType(line) == LINE_TEXT; }

// Typing on a BNDS, MASK or TABS line hands it to Enter processing.
void MarkSpecialChanged(TaskRec *task, LineRec *line)
{
    switch (LineGetType(line)) {
    case LINE_BNDS: TaskSetBndsLine(task, line); TaskSetBndsChanged(task, 1); break;
    case LINE_MASK: TaskSetMaskLine(task, line); TaskSetMaskChanged(task, 1); break;
    case LINE_TABS: TaskSetTabsLine(task, line); TaskSetTabsChanged(task, 1); break;
    default: break;
    }
}

// Without a profile NUMAUTO counts as off.
int32_t NumberAuto(const TaskRec *task)
{
    const FileProf *p = TaskGetProfile(task);
    return p ? p->NumberAuto : 0;
}

int32_t NumberColEnd(const TaskRec *task)
{
    const FileProf *p = TaskGetProfile(task);
    return p ? p->NumberColEnd : 0;
}

bool CapsOn(const TaskRec *task)
{
    const FileProf *p = TaskGetProfile(task);
    return p && p->CapsInEffect;
}

// The data region for an insert or delete at column c; false when the line
// has none (not a text line, or neither RECFM F nor numbered).
bool DataRegion(const TaskRec *task, const LineRec *line, int32_t c, bool insert, Region *r)
{
    if (!IsText(line))
        return false;
    int32_t type = TaskGetNumberType(task);
    int32_t mrl = TaskGetMaxRecLen(task);
    bool autoNum = NumberAuto(task) != 0;
    if (type == NUM_NONE) {
        // A fixed-length record must not grow, so the whole record becomes the region and an
        // insert uses up blanks at its end.
        if (TaskGetRecfm(task) != 'F')
            return false;
        *r = {1, mrl};
        return true;
    }
    // Each of the three column ranges is edited on its own. With NUMAUTO on, column 3 gets the
    // region 7 to 72, does not lie in it, and is therefore refused by the caller.
    if (type == NUM_COBSTD) {
        if (c <= 6 && !autoNum)
            *r = {1, 6};
        else if (c < 73)
            *r = {7, 72};
        else
            *r = {73, 80};
        return true;
    }
    int32_t ns = TaskGetNumberColStart(task), ne = NumberColEnd(task);
    // With NUMAUTO off, the number field is a region of its own, so edits in it leave the data
    // alone. With NUMAUTO on, the data region is chosen instead and the caller refuses the column
    // as outside it.
    if (c >= ns && c <= ne && !autoNum) {
        *r = {ns, ne};
        return true;
    }
    // Decides on which side of the numbers the data lies. In an 80-byte record a field 73 to 80
    // gives the region 1 to 72, and a field 1 to 6 gives 7 to 80.
    bool before = insert ? ne >= mrl : ns != 1;
    if (before)
        *r = {1, ns - 1};
    else
        *r = {ne + 1, std::min(mrl, 1000)};
    return true;
}

// True when columns first..last touch a number field of the profile.
bool SpanInNumberField(const TaskRec *task, int32_t first, int32_t last)
{
    // Two inclusive ranges overlap when each starts no later than the other ends: typing in
    // columns 70 to 73 touches a field 73 to 80.
    auto overlaps = [&](int32_t a, int32_t b) { return first <= b && last >= a; };
    switch (TaskGetNumberType(task)) {
    case NUM_NONE: return false;
    case NUM_COBSTD: return overlaps(1, 6) || overlaps(73, 80);
    default: return overlaps(TaskGetNumberColStart(task), NumberColEnd(task));
    }
}

void UpperCaseLine(TaskRec *task, LineRec *line)
{
    // The file's charset decides which bytes are lower-case letters; outside EBCDIC just a to z
    // are changed and accented letters stay.
    bool ebcdic = TaskGetCharsetFile(task) == CHARSET_EBCDIC;
    char *t = LineGetText(line);
    for (int32_t i = 0; i < LineGetLength(line); i++) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (ebcdic)
            t[i] = static_cast<char>(EbcToUpper(c));
        else if (c >= 'a' && c <= 'z')
            t[i] = static_cast<char>(c - 'a' + 'A');
    }
}

// An inserted line still pending is coloured when it is taken in.
void Recolor(TaskRec *task, LineRec *line)
{
    if (!LineIsInsertPending(line))
        LineColorize(task, line);
}

// Caps, modified flag and colours after a text line got new bytes.
void AfterTextChange(TaskRec *task, LineRec *line)
{
    // Upper-casing comes before Recolor, so that the colours are worked out from the final text.
    if (CapsOn(task))
        UpperCaseLine(task, line);
    TaskSetModified(task, 1);
    Recolor(task, line);
}

// Fills a short fixed-length record with padding up to its full length before the edit looks at
// its columns.
void PadFixedText(TaskRec *task, LineRec *line)
{
    if (IsText(line) && TaskGetRecfm(task) == 'F' && LineGetLength(line) < TaskGetMaxRecLen(task))
        LinePadToMaxRecLen(task, line);
}

// Insert within a data region: each byte shifts the rest of the region right
// and drops one trailing blank of the region.
int InsertInRegion(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count, Region r)
{
    SessionRec *sess = TaskGetSession(task);
    // DataRegion may return a region that does not contain the column; this test is what turns
    // that into a refusal.
    if (column < r.lo || column > r.hi) {
        SessMsg(sess, "CHAR70", "Not allowed to insert chars in line number field, use overtype.");
        return -1;
    }
    UndoSaveLineOnce(task, line);
    // The region must exist up to its last column, since the blank count and the shifts below
    // reach r.hi.
    if (LinePadToLength(task, line, r.hi) != 0)
        return -1;
    char *t = LineGetText(line);
    char blank = TaskPadCharFor(task, line);
    int32_t room = 0;
    // Counts the blanks at the region's end, but not left of the insert column. In a region 1 to
    // 72 with text up to column 70, two bytes fit and a third is refused.
    for (int32_t c = r.hi; c >= column && t[c - 1] == blank; c--)
        room++;
    int32_t done = 0;
    for (; done < count; done++) {
        if (room == 0)
            break;
        int32_t at = column + done; // 1-based column of this byte
        // Moves columns at to r.hi - 1 one place right over the blank at the end. Since room is
        // above zero, at is never beyond r.hi, where the count becomes 0.
        std::memmove(t + at, t + at - 1, static_cast<size_t>(r.hi - at));
        t[at - 1] = text[done];
        room--;
    }
    if (done > 0)
        AfterTextChange(task, line);
    if (done < count) {
        SessMsg(sess, "CHAR65", "Insert would exceed maximum record length or overrun line number field.");
        return -1;
    }
    return 0;
}

// Insert on a line without a data region: the line grows, taking the excess
// over MaxRecLen from its trailing blanks.
int InsertGrowing(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t len = LineGetLength(line);
    // Behind the line's end there is nothing to shift, so the overtype does the work and fills the
    // gap with blanks.
    if (column > len)
        return CharOvertypeString(task, line, text, column, count);
    // Bytes over the maximum have to come out of trailing blanks: length 78 plus 5 bytes with a
    // maximum of 80 is 3 too many, so 3 blanks go and 75 bytes are kept.
    int32_t excess = len + count - TaskGetMaxRecLen(task);
    int32_t keep = len;
    if (excess > 0) {
        char blank = TaskPadCharFor(task, line);
        const char *t = LineGetText(line);
        int32_t trailing = 0;
        while (trailing < len && t[len - 1 - trailing] == blank)
            trailing++;
        if (len == 0 || trailing < excess) {
            SessMsg(sess, "CHAR75", "Insert would exceed maximum record length.");
            return -1;
        }
        keep = len - excess;
    }
    if (IsText(line))
        UndoSaveLineOnce(task, line);
    if (LineIncreaseLength(task, line, keep + count) != 0)
        return -1;
    char *t = LineGetText(line);
    std::memmove(t + column - 1 + count, t + column - 1, static_cast<size_t>(keep - (column - 1)));
    std::memcpy(t + column - 1, text, static_cast<size_t>(count));
    LineSetLength(line, keep + count);
    if (IsText(line))
        AfterTextChange(task, line);
    return 0;
}

} // namespace

int CharOvertypeString(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count)
{
    SessionRec *sess = TaskGetSession(task);
    if (!line || !IsEditableType(line)) {
        SessMsg(sess, "CHAR95", "This line is not modifiable.");
        return 0;
    }
    if (count <= 0 || column < 1)
        return 0;
    MarkSpecialChanged(task, line);
    PadFixedText(task, line);
    // The last column touched, inclusive: 3 bytes at column 10 end at 12.
    int32_t end = column + count - 1;
    if (IsText(line) && NumberAuto(task) != 0 && SpanInNumberField(task, column, end)) {
        SessMsg(sess, "CHAR85", "Not allowed to overtype line number field when NUMAUTO is on.");
        return -1;
    }
    if (end > TaskGetMaxRecLen(task)) {
        SessMsg(sess, "CHAR90", "Overtype string would exceed maximum record length.");
        return -1;
    }
    // Overtyping never shortens a line, so room is asked for the larger of the new end and the
    // present length.
    if (LineIncreaseLength(task, line, std::max(end, LineGetLength(line))) != 0)
        return -1;
    if (IsText(line)) {
        TaskSetModified(task, 1);
        UndoSaveLineOnce(task, line);
    }
    // Fills the gap in front of the new bytes: typing at column 10 of a 5-byte line first blanks
    // columns 6 to 9.
    if (LinePadToLength(task, line, column - 1) != 0)
        return -1;
    std::memcpy(LineGetText(line) + column - 1, text, static_cast<size_t>(count));
    if (end > LineGetLength(line))
        LineSetLength(line, end);
    if (CapsOn(task))
        UpperCaseLine(task, line);
    Recolor(task, line);
    return 0;
}

int CharInsertString(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count)
{
    if (!line || !IsEditableType(line)) {
        SessMsg(TaskGetSession(task), "CHAR80", "This line is not modifiable.");
        return -1;
    }
    if (count <= 0 || column < 1)
        return 0;
    MarkSpecialChanged(task, line);
    PadFixedText(task, line);
    Region r;
    // For an insert this choice decides what gives way: blanks inside a region, or the line's
    // length.
    if (DataRegion(task, line, column, true, &r))
        return InsertInRegion(task, line, text, column, count, r);
    return InsertGrowing(task, line, text, column, count);
}

int CharDeleteChars(TaskRec *task, LineRec *line, int32_t column, int32_t count)
{
    SessionRec *sess = TaskGetSession(task);
    if (!line || !IsEditableType(line)) {
        int32_t t = line ? LineGetType(line) : 0;
        if (t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP)
            SessMsg(sess, "CHAR124",
                    "Not allowed to delete character on hex data line.\nDelete the character on the text line.");
        else
            SessMsg(sess, "CHAR125", "This line is not modifiable.");
        return -1;
    }
    if (count <= 0 || column < 1)
        return 0;
    MarkSpecialChanged(task, line);
    Region r;
    if (DataRegion(task, line, column, false, &r)) {
        if (column < r.lo || column > r.hi) {
            SessMsg(sess, "CHAR120", "Not allowed to delete chars in the line number field, use overtype.");
            return -1;
        }
        UndoSaveLineOnce(task, line);
        if (LinePadToLength(task, line, r.hi) != 0)
            return -1;
        // The count is cut at the region's end: in a region 1 to 72, deleting 10 bytes at column
        // 70 removes 3.
        int32_t n = std::min(count, r.hi - column + 1);
        char *t = LineGetText(line);
        std::memmove(t + column - 1, t + column - 1 + n, static_cast<size_t>(r.hi - column + 1 - n));
        // Refills the columns freed at the region's end, so the line keeps its length and whatever
        // follows the region stays in its columns.
        std::memset(t + r.hi - n, TaskPadCharFor(task, line), static_cast<size_t>(n));
    } else {
        int32_t len = LineGetLength(line);
        if (column > len)
            return 0;
        if (IsText(line))
            UndoSaveLineOnce(task, line);
        // Without a region the count is cut at the line's end, and the line becomes shorter by
        // that many bytes.
        int32_t n = std::min(count, len - column + 1);
        char *t = LineGetText(line);
        std::memmove(t + column - 1, t + column - 1 + n, static_cast<size_t>(len - (column - 1) - n));
        LineSetLength(line, len - n);
    }
    if (IsText(line)) {
        TaskSetModified(task, 1);
        Recolor(task, line);
    }
    return 0;
}
