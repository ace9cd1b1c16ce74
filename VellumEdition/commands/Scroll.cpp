// Scrolling of a task's view by lines, pages and columns: UP, DOWN, LEFT, RIGHT and the one-step scrolls.
#include "commands/Scroll.h"

#include <cctype>
#include <cstring>

#include "commands/Find.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "platform/PlatWin.h"

namespace {

// A scroll amount as its first character decides it.
enum AmountKind { AMOUNT_BAD, AMOUNT_NUMBER, AMOUNT_PAGE, AMOUNT_HALF, AMOUNT_DATA, AMOUNT_CSR, AMOUNT_MAX };

// The kind stays AMOUNT_BAD unless parsing recognises the first character; number counts for
// AMOUNT_NUMBER alone.
struct Amount {
    AmountKind kind = AMOUNT_BAD;
    int32_t number = 0;
    char text[16] = {}; // the examined text, for the message
};

struct AmountLetter {
    char letter;
    AmountKind kind;
};
// One letter is enough, so "P", "PAGE" and "PXY" all mean a page.
constexpr AmountLetter kAmountLetters[] = {
    {'P', AMOUNT_PAGE}, {'H', AMOUNT_HALF}, {'D', AMOUNT_DATA}, {'C', AMOUNT_CSR}, {'M', AMOUNT_MAX},
};

// The operand, or the variable's value when there is none; at most 15 characters, upper-cased.
Amount ParseAmount(TaskRec *task, const char *operand, const char *variable)
{
    Amount a;
    const char *src = operand;
    while (src && *src == ' ')
        src++;
    // An operand of blanks counts as none. The order is operand, then variable, then "PAGE", so
    // there is always a text to examine.
    if (!src || !*src)
        src = VarStoreGet(TaskGetSession(task), variable);
    if (!src || !*src)
        src = "PAGE";
    size_t n = 0;
    for (; src[n] && n < sizeof a.text - 1; n++)
        a.text[n] = (char)std::toupper((unsigned char)src[n]);
    a.text[n] = 0;
    char first = a.text[0];
    if (first >= '0' && first <= '9') {
        a.kind = AMOUNT_NUMBER;
        // Digits are taken up to the first other character, so "5X" is 5. The limit is tested
        // before each step: the largest value multiplied is 99999999, giving at most 999999999,
        // which still fits in int32_t.
        for (size_t i = 0; a.text[i] >= '0' && a.text[i] <= '9' && a.number < 100000000; i++)
            a.number = a.number * 10 + (a.text[i] - '0');
        return a;
    }
    // When no letter matches, the kind remains AMOUNT_BAD and the caller shows its own message
    // with the text.
    for (const AmountLetter &l : kAmountLetters)
        if (l.letter == first)
            a.kind = l.kind;
    return a;
}

// Hidden runs of packed records are passed over without making their lines.
LineRec *NextShown(LineRec *line)
{
    // The search starts after the given line, so that line itself is not returned; a null line
    // gives null.
    for (LineRec *l = line ? LineNextPastHidden(line) : nullptr; l; l = LineNextPastHidden(l))
        if (LineIsVisible(l))
            return l;
    return nullptr;
}

LineRec *PrevShown(LineRec *line)
{
    for (LineRec *l = line ? LinePrevPastHidden(line) : nullptr; l; l = LinePrevPastHidden(l))
        if (LineIsVisible(l))
            return l;
    return nullptr;
}

bool IsHexRow(const LineRec *line)
{
    int32_t t = line ? LineGetType(line) : 0;
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

// A scroll moves the view away from the last hit: RFIND and RCHANGE no longer wrap.
void ClearWrapArmed(TaskRec *task)
{
    TaskSetRwrap(task, FIND_WRAP_RFIND_ARMED, 0);
    TaskSetRwrap(task, FIND_WRAP_RCHANGE_ARMED, 0);
}

int32_t Rows(TaskRec *task) { return TaskFrameRows(task); }
// A data line takes its own row plus its hex rows: with a hex row count of 3 each line fills 4
// rows.
int32_t RowsPerLine(TaskRec *task) { return TaskIsHexView(task) ? TaskGetHexRows(task) + 1 : 1; }

// The keyboard focus goes to the command field.
void EndToCommandField(TaskRec *task)
{
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    TaskSetFocusMode(task, 2);
    if (TaskGetCmdWnd(task))
        PlatSetFocus(TaskGetCmdWnd(task));
    TaskSetRefresh(task, 1);
}

// The cursor stays where the focus is: in the edit area it is brought up to date.
void EndByFocus(TaskRec *task)
{
    // Focus mode 3 is the edit area; from any other mode the focus goes to the command field.
    if (TaskGetFocusMode(task) == 3)
        TaskSetRefresh(task, 1);
    else
        EndToCommandField(task);
}

void FreeOffscreenHex(TaskRec *task)
{
    if (TaskIsHexView(task))
        TaskFreeOffscreenHexText(task);
}

// DATA: one row less than a page; in hex view whole data lines, one fewer than fit.
int32_t DataAmount(TaskRec *task)
{
    // With 24 rows the plain view moves 23. With 40 rows and 4 per line, 10 lines fit, so it moves
    // (10 - 1) * 4 = 36 rows.
    int32_t per = RowsPerLine(task);
    if (per == 1)
        return Rows(task) - 1;
    return (Rows(task) / per - 1) * per;
}

void ScrollUpLines(TaskRec *task, int32_t n)
{
    // The one-line scroll steps over hex rows by itself, so a 1 moves a whole data line in hex
    // view, where the rounding below would make it 0.
    if (n == 1) {
        ScrollUpOneLine(task, 0);
        return;
    }
    int32_t per = RowsPerLine(task);
    // Rounded down to whole data lines, so the top does not land on a hex row: with 4 rows per
    // line, 10 becomes 8.
    n = n / per * per;
    int32_t rows = Rows(task);
    LineRec *top = TaskGetTopLine(task);
    int32_t row = TaskGetCursorRow(task);
    for (int32_t i = 0; i < n; i++) {
        LineRec *prev = PrevShown(top);
        if (!prev)
            break;
        top = prev;
        // The cursor moves down with its line until it reaches the last row. Row 0, outside the
        // edit area, is left alone.
        if (row >= 1 && row <= rows - 1)
            row++;
    }
    TaskSetTopLine(task, top);
    if (row != TaskGetCursorRow(task))
        TaskSetCursorRow(task, row);
    TaskSetRepaint(task, 1);
}

void ScrollDownLines(TaskRec *task, int32_t n)
{
    if (n == 1) {
        ScrollDownOneLine(task, 0);
        return;
    }
    int32_t per = RowsPerLine(task);
    n = n / per * per;
    int32_t rows = Rows(task);
    LineRec *top = TaskGetTopLine(task);
    int32_t row = TaskGetCursorRow(task);
    for (int32_t i = 0; i < n; i++) {
        // Reads a further batch after each screenful, so that a long scroll does not end where the
        // loaded lines do: with 40 rows and n = 100 this happens at i = 40 and 80. The test on
        // rows keeps the remainder from dividing by zero.
        if (rows > 0 && i > 0 && i % rows == 0)
            FileLoadBatch(task);
        LineRec *next = NextShown(top);
        if (!next)
            break;
        top = next;
        // The cursor moves up with its line and stops at row 1.
        if (row > 1)
            row--;
    }
    TaskSetTopLine(task, top);
    if (row != TaskGetCursorRow(task))
        TaskSetCursorRow(task, row);
    TaskSetRepaint(task, 1);
}

bool OnLineOfType(TaskRec *task, int32_t type)
{
    // Without a cursor line the top line is tested in its place.
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        line = TaskGetTopLine(task);
    return line && LineGetType(line) == type;
}

void ShowInvalid(TaskRec *task, const char *id, const Amount &a)
{
    SessMsgf(TaskGetSession(task), id, "Invalid scroll amount %s", a.text);
}

// UP CSR: the cursor's line becomes the last usable row.
void UpToCursor(TaskRec *task)
{
    LineRec *top = TaskGetTopLine(task);
    LineRec *cur = TaskGetCursorLine(task);
    // From the top-of-file line down to the cursor's line everything is already on screen, so only
    // the cursor moves.
    if (top && LineGetType(top) == LINE_TOF && cur && LineGetType(cur) == LINE_BOF) {
        TaskSetCursorRow(task, 1);
        EndByFocus(task);
        return;
    }
    int32_t rows = Rows(task), row = TaskGetCursorRow(task), last = rows;
    if (TaskIsHexView(task)) {
        // A cursor on a hex row stands for the data line above it, so the row is walked back to
        // that line first.
        while (row > 1 && IsHexRow(TaskGetRowLine(task, row)))
            row--;
        int32_t per = RowsPerLine(task);
        // The last row at which a whole data line with its hex rows still fits: 40 rows at 4 per
        // line give (10 - 1) * 4 + 1 = 37.
        last = (rows / per - 1) * per + 1;
        if (row != TaskGetCursorRow(task))
            TaskSetCursorRow(task, row);
    }
    if (row >= 1 && row < last) {
        // A cursor on row 10 with last = 40 scrolls by 30 lines. The row is set afterwards because
        // the scroll moves it too.
        ScrollUpLines(task, last - row);
        TaskSetCursorRow(task, last);
        EndByFocus(task);
        return;
    }
    // With the cursor outside the edit area, or already at or below the last usable row, CSR acts
    // as a full page.
    ScrollUpLines(task, rows);
    EndToCommandField(task);
}

// DOWN CSR: the cursor's line becomes the top line.
void DownToCursor(TaskRec *task)
{
    int32_t row = TaskGetCursorRow(task);
    // On row 1 the line is already at the top, and row 0 has no line to bring there, so a full
    // page is scrolled instead.
    if (row < 2) {
        ScrollDownLines(task, Rows(task));
        EndToCommandField(task);
        return;
    }
    while (row > 1 && IsHexRow(TaskGetRowLine(task, row)))
        row--;
    // The row's line is made the top directly, with no counting of lines, and the cursor goes
    // along to row 1.
    TaskSetTopLine(task, TaskGetRowLine(task, row));
    TaskSetCursorRow(task, 1);
    TaskSetRepaint(task, 1);
    EndByFocus(task);
}

// The data columns on screen, at most the record length: 132 screen columns less a prefix of 8 are
// 124, but 80 for records of 80.
int32_t PageWidth(TaskRec *task)
{
    int32_t w = SessGetScreenCols(TaskGetSession(task)) - TaskGetLcmdCols(task);
    int32_t lrecl = TaskGetMaxRecLen(task);
    return lrecl < w ? lrecl : w;
}

// The column counts of number, HALF, DATA and PAGE; -1 for the others.
int32_t ColumnCount(const Amount &a, int32_t width)
{
    // CSR and MAX depend on the cursor or the record length, so the callers work them out when
    // they see -1; an invalid amount also ends there.
    switch (a.kind) {
    case AMOUNT_NUMBER: return a.number;
    case AMOUNT_HALF: return width / 2;
    case AMOUNT_DATA: return width - 1;
    case AMOUNT_PAGE: return width;
    default: return -1;
    }
}

void EndColumnScroll(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskRepaintFieldbar(task);
    EndByFocus(task);
}

// RIGHT by n columns, never beyond a left column of MaxRecLen - 1.
void RightColumns(TaskRec *task, int32_t n)
{
    // With a MaxRecLen of 80, a left column of 70 and n = 20, the left column stops at 79 after 9
    // steps. The cursor follows its text left by as many columns, but not into the prefix area.
    int32_t limit = TaskGetMaxRecLen(task) - 1, first = TaskGetLcmdCols(task) + 1;
    int32_t left = TaskGetLeftCol(task), col = TaskGetCursorCol(task);
    for (int32_t i = 0; i < n && left < limit; i++) {
        left++;
        if (col > first)
            col--;
    }
    TaskSetLeftCol(task, left);
    TaskSetCursorCol(task, col);
}

} // namespace

void PageUp(TaskRec *task, const char *amount)
{
    ClearWrapArmed(task);
    // At the top of the file this returns before the amount is parsed, so even an invalid one
    // shows no message.
    if (OnLineOfType(task, LINE_TOF))
        return;
    Amount a = ParseAmount(task, amount, "ZSCROLL.VERT");
    // The row is read before scrolling, since ScrollUpLines changes it and the test below needs
    // the old one.
    int32_t rows = Rows(task), row = TaskGetCursorRow(task);
    switch (a.kind) {
    case AMOUNT_NUMBER:
    case AMOUNT_HALF: {
        int32_t n = a.kind == AMOUNT_HALF ? rows / 2 : a.number;
        ScrollUpLines(task, n);
        // The cursor's line would leave the screen at the bottom: from row 30 of 40, 15 lines send
        // the focus to the command field, while 5 keep it by EndByFocus.
        if (row + n > rows)
            EndToCommandField(task);
        else
            EndByFocus(task);
        break;
    }
    case AMOUNT_PAGE: ScrollUpLines(task, rows); EndToCommandField(task); break;
    case AMOUNT_DATA: ScrollUpLines(task, DataAmount(task)); EndByFocus(task); break;
    case AMOUNT_CSR: UpToCursor(task); break;
    case AMOUNT_MAX: EditTop(task); EndToCommandField(task); break;
    // Nothing has moved, so this leaves without the clean-up of hex texts below.
    default: ShowInvalid(task, "PAGE5", a); return;
    }
    FreeOffscreenHex(task);
}

void PageDown(TaskRec *task, const char *amount)
{
    ClearWrapArmed(task);
    if (OnLineOfType(task, LINE_BOF))
        return;
    // Loaded before the scroll so that there are lines to move onto; ScrollDownLines reads more
    // only after its first screenful.
    FileLoadBatch(task);
    Amount a = ParseAmount(task, amount, "ZSCROLL.VERT");
    int32_t rows = Rows(task), row = TaskGetCursorRow(task);
    switch (a.kind) {
    case AMOUNT_NUMBER:
    case AMOUNT_HALF: {
        int32_t n = a.kind == AMOUNT_HALF ? rows / 2 : a.number;
        ScrollDownLines(task, n);
        // The cursor's line would leave at the top: from row 10, 9 lines bring it to row 1, but 10
        // push it off the screen.
        if (row <= n)
            EndToCommandField(task);
        else
            EndByFocus(task);
        break;
    }
    case AMOUNT_PAGE: ScrollDownLines(task, rows); EndToCommandField(task); break;
    case AMOUNT_DATA: ScrollDownLines(task, DataAmount(task)); EndByFocus(task); break;
    case AMOUNT_CSR: DownToCursor(task); break;
    case AMOUNT_MAX: EditBottom(task); EndToCommandField(task); break;
    default: ShowInvalid(task, "PAGE10", a); return;
    }
    FreeOffscreenHex(task);
}

void PageLeft(TaskRec *task, const char *amount)
{
    Amount a = ParseAmount(task, amount, "ZSCROLL.HORIZ");
    int32_t w = PageWidth(task), p = TaskGetLcmdCols(task), c = TaskGetCursorCol(task);
    int32_t left = TaskGetLeftCol(task);
    int32_t n = ColumnCount(a, w);
    if (n >= 0) {
        // No further than column 0, so the cursor below is shifted by the columns really scrolled.
        n = n < left ? n : left;
        TaskSetLeftCol(task, left - n);
        // The cursor follows its text to the right up to the last data column. With w = 80, p = 8
        // and n = 30, column 20 becomes 50 and column 70 becomes 88.
        if (c > 0)
            TaskSetCursorCol(task, c + n < w + p ? c + n : w + p);
    } else if (a.kind == AMOUNT_CSR) {
        // The cursor's column is to become the rightmost: with w = 80 and p = 8, column 28 needs
        // 60, as 28 + 60 = 88. A cursor in the prefix area or at the right edge scrolls a full
        // width.
        n = (c > p && c < w + p) ? w - c + p : w;
        n = n < left ? n : left;
        TaskSetLeftCol(task, left - n);
        TaskSetCursorCol(task, w + p);
    } else if (a.kind == AMOUNT_MAX) {
        TaskSetLeftCol(task, 0);
        TaskSetCursorCol(task, p + 1);
    } else {
        ShowInvalid(task, "PAGE15", a);
        return;
    }
    EndColumnScroll(task);
}

void PageRight(TaskRec *task, const char *amount)
{
    Amount a = ParseAmount(task, amount, "ZSCROLL.HORIZ");
    int32_t w = PageWidth(task), p = TaskGetLcmdCols(task), c = TaskGetCursorCol(task);
    int32_t n = ColumnCount(a, w);
    if (n >= 0) {
        RightColumns(task, n);
    } else if (a.kind == AMOUNT_CSR) {
        // The cursor's column is to become the first data column: with p = 8, column 28 scrolls by
        // 19 and RightColumns takes the cursor to 9. In the first data column or left of it, a
        // full width is scrolled.
        RightColumns(task, c > p + 1 ? c - p - 1 : w);
    } else if (a.kind == AMOUNT_MAX) {
        // The last column of the record becomes the leftmost one shown.
        TaskSetCursorCol(task, p + 1);
        TaskSetLeftCol(task, TaskGetMaxRecLen(task) - 1);
    } else {
        ShowInvalid(task, "PAGE20", a);
        return;
    }
    EndColumnScroll(task);
}

void ScrollUpOneLine(TaskRec *task, int keepCursorOnRow1)
{
    ClearWrapArmed(task);
    LineRec *prev = PrevShown(TaskGetTopLine(task));
    if (!prev)
        return;
    int32_t row = TaskGetCursorRow(task);
    // The cursor is either held on row 1 or moves down with its line as far as the last row; row 0
    // is not touched.
    if (row >= 1) {
        if (keepCursorOnRow1)
            row = 1;
        else if (row < Rows(task))
            row++;
        TaskSetCursorRow(task, row);
    }
    TaskSetTopLine(task, prev);
    // The top must not rest on a hex row, so the scroll repeats until a data line is reached.
    // Repaint and focus are left to the call that gets there.
    if (IsHexRow(prev)) {
        ScrollUpOneLine(task, keepCursorOnRow1);
        return;
    }
    TaskSetRepaint(task, 1);
    EndByFocus(task);
}

void ScrollDownOneLine(TaskRec *task, int keepCursorOnLastRow)
{
    FileLoadBatch(task);
    ClearWrapArmed(task);
    LineRec *top = TaskGetTopLine(task);
    if (!top)
        return;
    int32_t rows = Rows(task);
    LineRec *last = TaskGetRowLine(task, rows);
    // False when the last row has no line or nothing shown follows it, that is, when the end is
    // already on screen.
    bool more = last && NextShown(last);
    // Scrolling goes on past that point until the bottom-of-file line itself is the top.
    if (!more && LineGetType(top) == LINE_BOF)
        return;
    LineRec *newTop = NextShown(top);
    if (!newTop)
        return;
    int32_t row = TaskGetCursorRow(task);
    if (row >= 1) {
        // The cursor is held on the last row only while new lines come in there; at the end of the
        // file it moves up with its line.
        if (keepCursorOnLastRow && more)
            row = rows;
        else if (row > 1)
            row--;
        TaskSetCursorRow(task, row);
    }
    TaskSetTopLine(task, newTop);
    // As in ScrollUpOneLine, hex rows are stepped over one call at a time until a data line is the
    // top.
    if (IsHexRow(newTop)) {
        ScrollDownOneLine(task, keepCursorOnLastRow);
        return;
    }
    TaskSetRepaint(task, 1);
    EndByFocus(task);
}

void ScrollLeftOneCol(TaskRec *task)
{
    // The cursor goes to the first data column even when the view is already at column 0.
    TaskSetCursorCol(task, TaskGetLcmdCols(task) + 1);
    if (TaskGetLeftCol(task) > 0)
        TaskSetLeftCol(task, TaskGetLeftCol(task) - 1);
    EndColumnScroll(task);
}

void ScrollRightOneCol(TaskRec *task)
{
    int32_t p = TaskGetLcmdCols(task), cols = SessGetScreenCols(TaskGetSession(task));
    // The left side is the last record column on screen. With p = 8, 88 screen columns and records
    // of 100, the view moves until the left column is 20; records of 80 do not move at all.
    if (TaskGetLeftCol(task) - p + cols < TaskGetMaxRecLen(task)) {
        TaskSetCursorCol(task, cols);
        TaskSetLeftCol(task, TaskGetLeftCol(task) + 1);
    }
    EndColumnScroll(task);
}
