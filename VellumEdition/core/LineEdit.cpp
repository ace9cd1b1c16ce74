// Bounded line edits: column and data shifts, overlay and join within the task's bounds.
#include "core/LineEdit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/TaskHooks.h"

namespace {

// Highest right bound at which ColShiftRight and the two data shifts still work. They pad the line
// out to the right bound before moving text, so this also caps how far such a shift lengthens a
// line. ColShiftLeft does not pad and is not checked against it.
constexpr int32_t kMaxShiftBound = 8000;

// Columns are 1-based throughout; At(line, c) is the byte of column c.
char &At(LineRec *line, int32_t c) { return LineGetText(line)[c - 1]; }

// Must run before the first change to a line, padding included, so that the undo entry holds the
// line as it was.
void Journal(TaskRec *task, LineRec *line)
{
    if (UndoIsOn(task))
        UndoSaveLine(task, line);
}

// Closes an edit. Stripping comes first, so that blanks added only as working room are gone where
// the record format allows it, and the colours are made for the final text.
void Finish(TaskRec *task, LineRec *line)
{
    LineStripTrailingPad(task, line);
    TaskColorizeLine(task, line);
}

// Stops at the line's length and never extends it: a caller that needs blanks further right has to
// pad first.
void BlankColumns(TaskRec *task, LineRec *line, int32_t from, int32_t to)
{
    char blank = TaskBlankChar(task);
    for (int32_t c = from; c <= to && c <= LineGetLength(line); c++)
        At(line, c) = blank;
}

// True means the message is out and the caller must refuse. A right bound of 8000 passes, 8001
// does not. The callers ask before journaling, so a refused shift leaves the line and the undo
// journal alone.
bool ShiftBoundTooLarge(TaskRec *task, const char *id, const char *what)
{
    if (TaskGetBoundRight(task) <= kMaxShiftBound)
        return false;
    SessMsgf(TaskGetSession(task), id, "%s not allowed when right bound is greater than %d.", what,
             kMaxShiftBound);
    return true;
}

// The first run of two or more blanks starting at or after column from and
// ending by column right; 0 when none. *end gets its last column.
int32_t FindDoubleBlankRun(TaskRec *task, LineRec *line, int32_t from, int32_t right, int32_t *end)
{
    char blank = TaskBlankChar(task);
    // Column c + 1 is read too, so c stays below right. The line must already reach column right,
    // which DataShift ensures by padding.
    for (int32_t c = from; c < right; c++) {
        if (At(line, c) != blank || At(line, c + 1) != blank)
            continue;
        int32_t e = c + 1;
        while (e < right && At(line, e + 1) == blank)
            e++;
        *end = e;
        return c;
    }
    return 0;
}

// One pass of the left data shift; the number of columns moved.
int32_t DataShiftLeftPass(TaskRec *task, LineRec *line, int32_t left, int32_t right, int32_t n)
{
    int32_t aEnd = 0, bEnd = 0;
    // Run a is the gap to close and run b the surplus blanks that end the text being moved; text
    // without a double blank after it cannot move.
    int32_t a = FindDoubleBlankRun(task, line, left, right, &aEnd);
    if (!a)
        return 0;
    int32_t b = FindDoubleBlankRun(task, line, aEnd + 1, right, &bEnd);
    if (!b)
        return 0;
    char blank = TaskBlankChar(task);
    int32_t moved = 0;
    // Each turn drops one blank at a and gives it back at b - 1, so columns from b on stay put.
    // The test on a + 1 leaves one blank in the gap. With "AB", three blanks, "CD" and two blanks,
    // a is 3 and b is 8; n = 2 moves "CD" from column 6 to 4, and a third turn is refused.
    while (moved < n && At(line, a) == blank && At(line, a + 1) == blank) {
        char *t = LineGetText(line);
        std::memmove(t + a - 1, t + a, static_cast<size_t>(b - 1 - a));
        At(line, b - 1) = blank;
        b--;
        moved++;
    }
    return moved;
}

// One pass of the right data shift; the number of columns moved.
int32_t DataShiftRightPass(TaskRec *task, LineRec *line, int32_t left, int32_t right, int32_t n)
{
    char blank = TaskBlankChar(task);
    int32_t s = 0;
    // Text at the left bound is an anchor: the shift then starts at the first text after a blank.
    // If the bound column is blank, the first text found is the one to move.
    if (At(line, left) == blank) {
        for (int32_t c = left; c <= right && !s; c++)
            if (At(line, c) != blank)
                s = c;
    } else {
        for (int32_t c = left + 1; c <= right && !s; c++)
            if (At(line, c) != blank && At(line, c - 1) == blank)
                s = c;
    }
    if (!s)
        return 0;
    int32_t bEnd = 0;
    // The search can start at s + 1 because column s holds a non-blank. The run found is the room
    // the text moves into.
    int32_t b = FindDoubleBlankRun(task, line, s + 1, right, &bEnd);
    if (!b)
        return 0;
    int32_t moved = 0;
    // Each turn takes one blank at b and puts one at s, keeping a blank after the text. With a
    // blank, "AB" and three blanks up to right bound 6, s is 2 and b is 4; two turns bring "AB" to
    // columns 4 and 5, then b + 1 passes the bound.
    while (moved < n && b + 1 <= right && At(line, b) == blank && At(line, b + 1) == blank) {
        char *t = LineGetText(line);
        std::memmove(t + s, t + s - 1, static_cast<size_t>(b - s));
        At(line, s) = blank;
        s++;
        b++;
        moved++;
    }
    return moved;
}

// An incomplete data shift: error flag, and the message once per command.
void DataShiftIncomplete(TaskRec *task, LineRec *line, const char *id)
{
    LineSetError(line, 1);
    if (TaskIsShiftWarned(task))
        return;
    TaskSetShiftWarned(task, 1);
    SessMsg(TaskGetSession(task), id, "Data shift incomplete.");
}

// Repeats passes because one pass ends when its gap is down to a single blank; the next pass scans
// again and may find another gap. What remains of n when a pass moves nothing makes the shift
// incomplete, yet the result is still 0.
int DataShift(TaskRec *task, LineRec *line, int32_t n, bool toLeft)
{
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    Journal(task, line);
    while (n > 0) {
        // A line ending before the left bound has nothing to move. Padding to the right bound lets
        // blanks past the end of the text count as room.
        if (LineGetLength(line) < left || LinePadToLength(task, line, right) != 0)
            break;
        int32_t moved = toLeft ? DataShiftLeftPass(task, line, left, right, n)
                               : DataShiftRightPass(task, line, left, right, n);
        if (moved == 0)
            break;
        n -= moved;
    }
    Finish(task, line);
    if (n > 0)
        DataShiftIncomplete(task, line, toLeft ? "LINE80" : "LINE90");
    return 0;
}

// Last column in from..to holding a non-blank; 0 when none.
int32_t LastNonBlank(TaskRec *task, LineRec *line, int32_t from, int32_t to)
{
    char blank = TaskBlankChar(task);
    for (int32_t c = to; c >= from; c--)
        if (At(line, c) != blank)
            return c;
    return 0;
}

// The first column holding a non-blank, or 0, which is free to mean "none" as columns start at 1.
// The range must lie within the line's length, which is not checked here.
int32_t FirstNonBlank(TaskRec *task, LineRec *line, int32_t from, int32_t to)
{
    char blank = TaskBlankChar(task);
    for (int32_t c = from; c <= to; c++)
        if (At(line, c) != blank)
            return c;
    return 0;
}

bool HasTextBeyond(TaskRec *task, LineRec *line, int32_t right)
{
    // The length test must come first, as LastNonBlank would otherwise read past the text.
    return LineGetLength(line) > right && LastNonBlank(task, line, right + 1, LineGetLength(line)) != 0;
}

// The checks of a join; the two texts to join, or false after a message.
bool JoinTexts(TaskRec *task, LineRec *first, LineRec *second, std::string *t1, std::string *t2)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    if (LineHasCommand(second)) {
        SessMsg(sess, "LINE45", "Second line has pending line command, can't join.");
        return false;
    }
    if (LineGetLength(first) < left || LineGetLength(second) < left) {
        SessMsg(sess, "LINE65", "First or second line has no text within bounds, can't join.");
        return false;
    }
    // The first text runs from the left bound, leading blanks included, to its last non-blank; the
    // second is trimmed at both ends.
    int32_t e1 = LastNonBlank(task, first, left, std::min(right, LineGetLength(first)));
    if (!e1) {
        SessMsg(sess, "LINE60", "First line has no text within bounds, can't join.");
        return false;
    }
    int32_t end2 = std::min(right, LineGetLength(second));
    int32_t s2 = FirstNonBlank(task, second, left, end2);
    if (!s2) {
        SessMsg(sess, "LINE55", "Second line has no text within bounds, can't join.");
        return false;
    }
    int32_t e2 = LastNonBlank(task, second, s2, end2);
    t1->assign(&At(first, left), static_cast<size_t>(e1 - left + 1));
    t2->assign(&At(second, s2), static_cast<size_t>(e2 - s2 + 1));
    // Counts the columns before the left bound, both texts and the blank between them. With bounds
    // 1 and 20, texts of 12 and 7 fit exactly; 12 and 8 make 21 and are refused.
    if ((left - 1) + static_cast<int32_t>(t1->size() + 1 + t2->size()) > right) {
        SessMsg(sess, "LINE50", "Joined text would be beyond right bound, can't join.");
        return false;
    }
    return true;
}

// The buffer grows before the length is set, because LineSetLength clamps to the capacity.
int SetText(TaskRec *task, LineRec *line, const std::string &text)
{
    if (LineIncreaseLength(task, line, static_cast<int32_t>(text.size())) != 0)
        return -1;
    std::memcpy(LineGetText(line), text.data(), text.size());
    LineSetLength(line, static_cast<int32_t>(text.size()));
    return 0;
}

} // namespace

int ColShiftLeft(TaskRec *task, LineRec *line, int32_t n)
{
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    int32_t len = LineGetLength(line);
    if (len == 0 || len < left || n <= 0)
        return 0;
    Journal(task, line);
    int32_t e = std::min(right, len);
    // Clamped to the width in use, so that the byte count of the move cannot go negative. With
    // bounds 1 and 10, "ABCDEF" shifted by 2 becomes "CDEF" and two blanks; a shift by 9 counts as
    // 6 and blanks it all.
    int32_t k = std::min(n, e - left + 1);
    char *t = LineGetText(line);
    std::memmove(t + left - 1, t + left - 1 + k, static_cast<size_t>(e - left + 1 - k));
    BlankColumns(task, line, e - k + 1, e);
    Finish(task, line);
    return 0;
}

int ColShiftRight(TaskRec *task, LineRec *line, int32_t n)
{
    if (ShiftBoundTooLarge(task, "LINE75", "ColShiftRight"))
        return -1;
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    int32_t len = LineGetLength(line);
    if (len == 0 || len < left || n <= 0)
        return 0;
    Journal(task, line);
    // The text needs real columns up to the right bound to move into; columns beyond that bound
    // are left as they are.
    if (LinePadToLength(task, line, right) != 0)
        return -1;
    int32_t k = std::min(n, right - left + 1);
    char *t = LineGetText(line);
    std::memmove(t + left - 1 + k, t + left - 1, static_cast<size_t>(right - left + 1 - k));
    BlankColumns(task, line, left, left + k - 1);
    Finish(task, line);
    return 0;
}

int DataShiftLeft(TaskRec *task, LineRec *line, int32_t n)
{
    if (ShiftBoundTooLarge(task, "LINE85", "DataShiftLeft"))
        return -1;
    return DataShift(task, line, n, true);
}

int DataShiftRight(TaskRec *task, LineRec *line, int32_t n)
{
    if (ShiftBoundTooLarge(task, "LINE95", "DataShiftRight"))
        return -1;
    return DataShift(task, line, n, false);
}

int LineOverlay(TaskRec *task, LineRec *target, LineRec *source)
{
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    int32_t srcLen = LineGetLength(source);
    Journal(task, target);
    // Makes every source column exist in the target, so the loop below can index both lines
    // without a length test.
    if (LinePadToLength(task, target, srcLen) != 0)
        return -1;
    if (left > srcLen) {
        if (SessFirstTime(TaskGetSession(task), SESS_ONCE_OVERLAY_BOUNDS))
            SessMsg(TaskGetSession(task), "LINE40", "Overlay text is not within current bounds, command ignored.");
        // Drops the padding added above, where stripping applies, though nothing was overlaid.
        Finish(task, target);
        return -1;
    }
    char blank = TaskBlankChar(task);
    int result = 0;
    for (int32_t c = left; c <= std::min(right, srcLen); c++) {
        char s = At(source, c);
        // Equal characters are no conflict. A real conflict keeps the target's character and the
        // loop goes on, so a result of -1 can come with a partly merged line: "A C" overlaid with
        // "XB" becomes "ABC".
        if (s == blank || s == At(target, c))
            continue;
        if (At(target, c) == blank)
            At(target, c) = s;
        else
            result = -1;
    }
    Finish(task, target);
    return result;
}

int LineJoin(TaskRec *task, LineRec *first, LineRec *second)
{
    std::string t1, t2;
    // All refusals happen here, before either line is journaled or changed. The texts come back as
    // copies, so replacing the first line's buffer later cannot disturb them.
    if (!JoinTexts(task, first, second, &t1, &t2))
        return -1;
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    char blank = TaskBlankChar(task);
    std::string joined(LineGetText(first), static_cast<size_t>(left - 1));
    joined += t1;
    joined += blank;
    joined += t2;
    // Text past the right bound must keep its columns, so the gap up to the bound is filled with
    // blanks. The resize cannot cut anything, as JoinTexts checked that the joined text ends by
    // the bound.
    if (HasTextBeyond(task, first, right)) {
        joined.resize(static_cast<size_t>(right), blank);
        joined.append(&At(first, right + 1), static_cast<size_t>(LineGetLength(first) - right));
    }
    Journal(task, first);
    if (SetText(task, first, joined) != 0)
        return -1;
    Finish(task, first);
    // A second line that still holds text beyond the right bound is kept in
    // every case, so that text is never lost.
    bool numberedFromOne = TaskGetNumberType(task) != 0 && TaskGetNumberColStart(task) == 1;
    // With a left bound above 1, columns before it may hold text that was not joined, so the line
    // is kept and only its bounded part blanked, unless line numbers start in column 1.
    bool deletable = !HasTextBeyond(task, second, right) && (left == 1 || numberedFromOne);
    if (deletable) {
        TaskDeleteLine(task, second, 1, 1, 0);
        return 0;
    }
    Journal(task, second);
    if (LinePadToLength(task, second, right) != 0)
        return -1;
    BlankColumns(task, second, left, right);
    Finish(task, second);
    return 0;
}
