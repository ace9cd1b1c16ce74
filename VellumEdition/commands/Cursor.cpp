// Cursor steps of the edit area: arrows, words, first and last row, the cell under the mouse.
#include "commands/Cursor.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "commands/CmdStubs.h"
#include "commands/Find.h"
#include "commands/Scroll.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "commands/CmdHooks.h"
#include "files/ClrLine.h"
#include "platform/PlatInput.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

// Null in gives null out, so the walks below can run off either end of the list without a check of
// their own.
LineRec *NextLine(LineRec *line) { return line ? ListNextAs(line) : nullptr; }
LineRec *PrevLine(LineRec *line) { return line ? ListPrevAs(line) : nullptr; }

// The search starts with the line before the given one, which is itself never returned; null when
// no visible line lies above.
LineRec *PrevShown(LineRec *line)
{
    for (LineRec *l = PrevLine(line); l; l = PrevLine(l))
        if (LineIsVisible(l))
            return l;
    return nullptr;
}

int32_t ScreenRows(TaskRec *task) { return TaskFrameRows(task); }
int32_t ScreenCols(TaskRec *task) { return SessGetScreenCols(TaskGetSession(task)); }
// The prefix area takes up the first screen columns: 8 prefix columns put the data at screen
// column 9, and none puts it at 1.
int32_t FirstDataCol(TaskRec *task) { return TaskGetLcmdCols(task) + 1; }

// Only sets the two request flags; CursorApplyScreenFlags carries them out and clears them.
void Redraw(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

// Row 0 and column 0 lie outside the edit area. CursorUpdateScrollCaret moves the caret only for a
// row and column above 0, so it leaves the caret alone while the cursor is here.
void ToCommandField(TaskRec *task)
{
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    TaskSetFocusMode(task, 2);
    PlatSetFocus(TaskGetCmdWnd(task));
}

bool IsBlank(TaskRec *task, char c) { return c == TaskBlankChar(task); }

// Data columns count from 1. A column outside the text reads as a blank, so the word scans need no
// bounds checks for short lines.
char ByteAt(TaskRec *task, LineRec *line, int32_t dataCol)
{
    if (dataCol < 1 || dataCol > LineGetLength(line))
        return TaskBlankChar(task);
    return LineGetText(line)[dataCol - 1];
}

int32_t VisibleLineNumber(TaskRec *task, LineRec *target, int32_t *total)
{
    return TaskShownLineNumber(task, target, total);
}

// ---- Selection by keys ----

bool IsType(LineRec *line, std::initializer_list<int32_t> types)
{
    // A null line is of no type, so callers may pass one unchecked; a negated test is then true
    // for it.
    if (!line)
        return false;
    for (int32_t t : types)
        if (LineGetType(line) == t)
            return true;
    return false;
}

// The cursor's cell line: the frame's line on the cursor row, else the top line.
LineRec *CellLine(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    return line ? line : TaskGetTopLine(task);
}

// The cell's data column (1 in the prefix area).
int32_t CellDataCol(TaskRec *task)
{
    return TaskGetCursorCol(task) > TaskGetLcmdCols(task) ? TaskGetCursorDataCol(task) : 1;
}

// Counterpart of PrevShown: starts after the given line and skips those not visible; null at the
// end of the list.
LineRec *NextShown(LineRec *line)
{
    for (LineRec *l = NextLine(line); l; l = NextLine(l))
        if (LineIsVisible(l))
            return l;
    return nullptr;
}

// A move asks for the scroll bars, status line and caret to follow the cursor.
void FollowCursor(TaskRec *task) { TaskSetRefresh(task, 1); }

// The vertical moves begin with this: besides the refresh request it drops a wrap armed for RFIND
// or RCHANGE, so a repeat after the move does not find it still armed.
void DisarmWrap(TaskRec *task)
{
    FollowCursor(task);
    TaskSetRwrap(task, FIND_WRAP_RFIND_ARMED, 0);
    TaskSetRwrap(task, FIND_WRAP_RCHANGE_ARMED, 0);
}

// Conditions under which a selecting move only moves.
bool SelectionBlocked(TaskRec *task) { return TaskIsHexView(task) || TaskHasLineCmds(task); }

// Whole-line selections have no columns to change, so a sideways move leaves them as they are. The
// listed line types take no part in a sideways extension, and the Bottom of Data line is barred
// only for a stream.
bool HorizontalMayExtend(TaskRec *task, LineRec *line, int mode)
{
    if (mode == CURSOR_SEL_NONE || mode == CURSOR_SEL_LINES || SelectionBlocked(task))
        return false;
    if (IsType(line, {LINE_BNDS, LINE_COLS, LINE_MASK, LINE_NOTE, LINE_TABS, LINE_EXCLUDED, LINE_TOF}))
        return false;
    return !(mode == CURSOR_SEL_STREAM && IsType(line, {LINE_BOF}));
}

bool VerticalMayExtend(TaskRec *task, LineRec *line, bool up, int mode)
{
    if (mode == CURSOR_SEL_NONE || SelectionBlocked(task))
        return false;
    // An existing selection may be extended from any line; the type test below only matters for
    // starting a new one.
    if (TaskHasSelection(task))
        return true;
    return !IsType(line, {up ? LINE_BOF : LINE_TOF});
}

// Before a move: mode 0 clears a selection; a selecting move without one starts it here.
void BeginMove(TaskRec *task, int mode, bool &extend)
{
    // A plain move drops the selection before the cursor moves.
    if (mode == CURSOR_SEL_NONE) {
        if (TaskHasSelection(task))
            SelectClear(task);
        return;
    }
    // The start must be recorded before the cursor moves, since StartSel reads the current cursor
    // cell. StartSel may refuse the line, so extend is read back from the task; otherwise the
    // caller would go on to extend nothing.
    if (extend && !TaskHasSelection(task)) {
        CursorExtendSelection(task, 0, 0, mode);
        extend = TaskHasSelection(task) != 0;
    }
}

// A half-open range in both directions: first and start belong to the selection, end and stop lie
// just past it. When end equals first, no line is covered yet.
struct Sel {
    LineRec *first, *end;
    int32_t mode, start, stop; // stop: the end column
};

Sel ReadSel(TaskRec *task)
{
    return {TaskGetSelFirstLine(task), TaskGetSelEndLine(task), TaskGetSelMode(task), TaskGetSelStartCol(task),
            TaskGetSelEndCol(task)};
}

// A start column of 0 marks a line as unselected; real columns count from 1.
void ClearMarks(LineRec *line)
{
    if (line)
        LineSetSelStart(line, 0);
}

// The last selected line: the one before the end line.
LineRec *LastSelected(const Sel &s) { return s.end ? PrevLine(s.end) : nullptr; }

// False for an empty range as well: when end equals first, the last selected line would be the one
// above first.
bool OneLine(const Sel &s) { return s.first && LastSelected(s) == s.first; }

// Gives every line of the selection its marks and the ZZ pair its lines.
void MarkSelection(TaskRec *task, const Sel &s)
{
    // Each line's old marks go first, because the skips below would otherwise leave stale ones
    // showing.
    for (LineRec *l = s.first; l && l != s.end; l = NextLine(l)) {
        ClearMarks(l);
        if (IsType(l, {LINE_TOF, LINE_BOF}))
            continue;
        bool isFirst = l == s.first, isLast = NextLine(l) == s.end;
        if (s.mode == CURSOR_SEL_BLOCK) {
            if (s.start == s.stop)
                continue;
            // A block needs its columns to exist in each text line, so short ones are padded: with
            // stop 10, a line of length 5 grows to 9. This changes the line itself, hence the
            // recolouring.
            if (LineGetType(l) == LINE_TEXT && LineGetLength(l) < s.stop - 1) {
                LinePadToLength(task, l, s.stop - 1);
                LineColorize(task, l);
            }
            LineSetSelStart(l, s.start);
            LineSetSelEnd(l, s.stop);
        } else if (s.mode == CURSOR_SEL_STREAM) {
            if (OneLine(s) && s.start == s.stop)
                continue;
            // A stream runs from start on the first line to stop on the last and covers the lines
            // between in full. With start 4 and stop 7 over three lines, the first is marked from
            // 4 to its end, the second whole, the third from 1 up to 7.
            LineSetSelStart(l, isFirst ? s.start : 1);
            LineSetSelEnd(l, isLast ? s.stop : LINE_SEL_TO_END);
        } else {
            LineSetSelStart(l, 1);
            LineSetSelEnd(l, LINE_SEL_TO_END);
        }
    }
    LineRec *last = LastSelected(s);
    TaskSetBlockFirst(task, BLK_ZZ, s.first);
    // An empty range still gives the pair a valid line: first serves as both ends.
    TaskSetBlockLast(task, BLK_ZZ, last && s.end != s.first ? last : s.first);
}

// Every change to a selection ends here, so the task's record, the marks of the lines and the ZZ
// pair stay in step. Lines that have left the range are not visited; the caller must clear their
// marks beforehand.
void StoreSel(TaskRec *task, const Sel &s)
{
    TaskSetSelection(task, s.first, s.end, s.mode, s.start, s.stop);
    if (s.first)
        MarkSelection(task, s);
    TaskSetRepaint(task, 1);
}

void StartSel(TaskRec *task, int mode)
{
    LineRec *line = CellLine(task);
    if (!line || IsType(line, {LINE_TOF, LINE_BOF, LINE_BNDS, LINE_COLS, LINE_MASK, LINE_NOTE, LINE_TABS}))
        return;
    // An excluded line can start a selection from the prefix area, but not from the data area.
    if (TaskGetCursorCol(task) > TaskGetLcmdCols(task) && IsType(line, {LINE_EXCLUDED}))
        return;
    if (TaskHasSelection(task))
        SelectClear(task);
    int32_t d = CellDataCol(task);
    // A stream covers the cursor line from the start, so its end is the line after it. The other
    // modes start empty, with the cursor line as the exclusive end, and gain it when the cursor
    // moves off it.
    LineRec *end = mode == CURSOR_SEL_STREAM ? NextLine(line) : line;
    StoreSel(task, {line, end, mode, d, d});
}

// The cursor has already moved, and d is its new column. Which edge moves depends on where the
// cursor was: with columns 5 to 8, arriving at 4 moves start to 4, while arriving at 7 pulls stop
// back to 7.
void ExtendLeft(Sel &s, LineRec *line, int32_t d)
{
    if (s.mode == CURSOR_SEL_BLOCK) {
        if (d < s.start)
            s.start--;
        else
            s.stop--;
    } else if (s.mode == CURSOR_SEL_STREAM) {
        // On a single line the column decides which edge follows the cursor; over several lines
        // the cursor's line does, the first line owning start and the others stop.
        if (OneLine(s))
            (d < s.start ? s.start : s.stop) = d;
        else
            (line == s.first ? s.start : s.stop) = d;
    }
}

// Mirror of ExtendLeft: with columns 5 to 8, arriving at 9 moves stop to 9, while arriving at 6
// means the cursor was at the left edge, and start moves to 6.
void ExtendRight(Sel &s, LineRec *line, int32_t d)
{
    if (s.mode == CURSOR_SEL_BLOCK) {
        if (d > s.stop)
            s.stop++;
        else
            s.start++;
    } else if (s.mode == CURSOR_SEL_STREAM) {
        if (OneLine(s))
            (d <= s.stop ? s.start : s.stop) = d;
        else
            (line == LastSelected(s) ? s.stop : s.start) = d;
    }
}

void ExtendUp(Sel &s, LineRec *line, int32_t d)
{
    // Above the old first line the selection grows at its top; otherwise the cursor was at the
    // bottom edge and the selection shrinks from there.
    if (CursorLineIsBefore(line, s.first)) {
        s.first = line;
        if (s.mode == CURSOR_SEL_STREAM)
            s.start = d;
        return;
    }
    if (s.mode == CURSOR_SEL_STREAM) {
        // In a stream the cursor line stays selected, so the exclusive end is the next visible
        // line after it. In the other modes the cursor line itself is the end.
        LineRec *next = NextShown(line);
        s.end = next ? next : line;
        if (IsType(s.end, {LINE_BOF}))
            s.stop = d;
    } else {
        s.end = line;
    }
    // The new end line has just left the selection, and MarkSelection stops before it, so its
    // marks must be cleared here.
    ClearMarks(s.end);
}

// Shrinks the selection from its top after a move down inside it; false when it is gone.
bool ShrinkFromTop(Sel &s, LineRec *line, int32_t d)
{
    // The cursor has reached the last line of a stream, leaving that line alone: it runs from the
    // cursor to the end column its marks hold. That column is read before StoreSel rewrites the
    // marks.
    if (s.mode == CURSOR_SEL_STREAM && line == LastSelected(s)) {
        ClearMarks(s.first);
        int32_t lineEnd = LineGetSelEnd(line);
        s.first = line;
        s.start = d;
        s.stop = lineEnd;
    } else {
        // The old first line drops out, and its marks go with it, because MarkSelection will start
        // below it.
        ClearMarks(s.first);
        LineRec *next = NextShown(s.first);
        s.first = next ? next : s.end;
    }
    if (s.first == s.end && s.start == s.stop + 1)
        return false;
    if (s.first == s.end && s.start < s.stop + 1)
        s.stop++;
    return true;
}

bool ExtendDown(Sel &s, LineRec *line, int32_t d)
{
    // True only for a line strictly past the current end. Reaching the end itself does not count,
    // as that line is the exclusive limit.
    auto beyondEnd = [&](LineRec *l) { return l && l != s.end && !CursorLineIsBefore(l, s.end); };
    if (s.mode == CURSOR_SEL_STREAM) {
        // The end must lie one visible line past the cursor line for a stream to include it; at
        // the Bottom of Data that line itself serves as the end.
        LineRec *next = IsType(line, {LINE_BOF}) ? line : NextShown(line);
        if (beyondEnd(next)) {
            s.end = next;
            s.stop = d;
            return true;
        }
    } else if (beyondEnd(line)) {
        s.end = line;
        return true;
    }
    // The end did not grow, so the cursor was at the top edge and the move takes lines away there.
    return ShrinkFromTop(s, line, d);
}


// ---- CURSORMOVE ----

std::string UpperTrimmed(const char *text)
{
    std::string s;
    // A null text counts as empty. The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF.
    for (const char *p = text ? text : ""; *p; p++)
        s.push_back((char)std::toupper((unsigned char)*p));
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool IsNumber(const std::string &word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Declared ahead for the table in DirectionOf; the definitions close the file.
void StepUp(TaskRec *task, int mode);
void StepDown(TaskRec *task, int mode);
void StepLeft(TaskRec *task, int mode);
void StepRight(TaskRec *task, int mode);

// The move a word begins with (UP, DOWN, LEFT, RIGHT); *used = its length.
void (*DirectionOf(const std::string &word, size_t *used))(TaskRec *, int)
{
    struct Dir {
        const char *name;
        void (*step)(TaskRec *, int);
    };
    static const Dir kDirs[] = {{"UP", StepUp}, {"DOWN", StepDown}, {"LEFT", StepLeft}, {"RIGHT", StepRight}};
    for (const Dir &d : kDirs) {
        size_t n = std::string(d.name).size();
        // Only the beginning of the word has to match: UP5 gives UP with a length of 2, and the
        // caller reads the 5 next. A word shorter than the name does not match.
        if (word.compare(0, n, d.name) == 0) {
            *used = n;
            return d.step;
        }
    }
    return nullptr;
}

void RepeatMove(TaskRec *task, void (*step)(TaskRec *, int), int32_t count)
{
    // These are plain moves, so an existing selection is cleared as it would be by the arrow keys.
    for (int32_t i = 0; i < count; i++)
        step(task, CURSOR_SEL_NONE);
}


// Word-left from the start of a line: to the end of the text of the line above.
void WordLeftToLineAbove(TaskRec *task, LineRec *line, int mode)
{
    // The nearest visible line above decides: if it is not a text line, or there is none, the
    // cursor stays put.
    LineRec *above = PrevShown(line);
    if (!above || LineGetType(above) != LINE_TEXT)
        return;
    TaskSetLeftCol(task, 0);
    Redraw(task);
    CursorUp(task, mode);
    TaskSetCursorCol(task, FirstDataCol(task));
    // The target is the cell after the text, column 13 for a line of 12. Going there by
    // CursorRight lets the display scroll and a selection grow as with single steps.
    int32_t target = LineGetLength(above) + 1;
    int32_t row = TaskGetCursorRow(task);
    while (TaskGetCursorDataCol(task) < target && TaskGetCursorDataCol(task) < TaskGetMaxRecLen(task)) {
        int32_t before = TaskGetCursorDataCol(task);
        CursorRight(task, mode);
        // CursorRight may wrap to the next row or not move at all; either would keep the loop from
        // reaching its target.
        if (TaskGetCursorRow(task) != row || TaskGetCursorDataCol(task) == before)
            break;
    }
}

} // namespace

void CursorUp(TaskRec *task, int mode)
{
    DisarmWrap(task);
    LineRec *line = CellLine(task);
    bool extend = VerticalMayExtend(task, line, true, mode);
    // Only a plain move leaves the edit area from the Top of Data line. The return comes before
    // BeginMove, so a selection stays as it is.
    if (line && LineGetType(line) == LINE_TOF) {
        if (mode == CURSOR_SEL_NONE)
            ToCommandField(task);
        return;
    }
    // A selecting move does not go from the first record up onto the Top of Data line.
    if (mode != CURSOR_SEL_NONE && line && LineGetType(line) == LINE_TEXT && LineGetRecNum(line) == 1)
        return;
    BeginMove(task, mode, extend);
    int32_t row = TaskGetCursorRow(task);
    if (row > 1) {
        if (TaskGetRowLine(task, row - 1))
            TaskSetCursorRow(task, row - 1);
    } else {
        ScrollUpOneLine(task, 1);
    }
    // The extension comes after the move or scroll, since it reads the new cursor cell.
    if (extend)
        CursorExtendSelection(task, 0, -1, mode);
}

void CursorDown(TaskRec *task, int mode)
{
    DisarmWrap(task);
    LineRec *line = CellLine(task);
    bool extend = VerticalMayExtend(task, line, false, mode);
    if (line && LineGetType(line) == LINE_BOF) {
        if (mode == CURSOR_SEL_NONE)
            ToCommandField(task);
        return;
    }
    BeginMove(task, mode, extend);
    int32_t row = TaskGetCursorRow(task);
    if (row < ScreenRows(task)) {
        // Below the last line of a short file the rows have no line; the cursor does not go there.
        if (TaskGetRowLine(task, row + 1))
            TaskSetCursorRow(task, row + 1);
    } else {
        ScrollDownOneLine(task, 1);
    }
    if (extend)
        CursorExtendSelection(task, 0, 1, mode);
}

void CursorLeft(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        return;
    FollowCursor(task);
    bool extend = HorizontalMayExtend(task, line, mode);
    BeginMove(task, mode, extend);
    int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
    // Anywhere but the first data column the step is a plain one, be it in the data or in the
    // prefix area. The first data column needs the cases below: scroll, enter the prefix area, or
    // wrap.
    if (col != FirstDataCol(task)) {
        if (col > 1) {
            TaskSetCursorCol(task, col - 1);
        } else if (mode == CURSOR_SEL_NONE) {
            // A plain step left of the screen's first column wraps to the right edge of the row
            // above; a selecting one does not wrap.
            CursorUp(task, mode);
            TaskSetCursorCol(task, ScreenCols(task));
            TaskRepaintFieldbar(task);
        }
    } else if (TaskGetLeftCol(task) > 0 && TaskIsCursorHScroll(task)) {
        ScrollLeftOneCol(task);
    } else if (TaskGetLcmdCols(task) > 0) {
        TaskSetCursorCol(task, col - 1);
    } else if (mode == CURSOR_SEL_NONE) {
        CursorUp(task, mode);
        TaskSetCursorCol(task, ScreenCols(task));
        TaskRepaintFieldbar(task);
    }
    // A step that ended in the prefix area has no data column to extend to.
    if (extend && TaskGetCursorCol(task) > TaskGetLcmdCols(task))
        CursorExtendSelection(task, -1, 0, mode);
}

void CursorRight(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        return;
    FollowCursor(task);
    bool extend = HorizontalMayExtend(task, line, mode);
    BeginMove(task, mode, extend);
    int32_t col = TaskGetCursorCol(task);
    bool data = col > TaskGetLcmdCols(task);
    // At the right screen edge the display scrolls while the record has more columns and scrolling
    // by cursor is on; otherwise a plain move wraps to column 1 of the next row.
    if (data && col >= ScreenCols(task)) {
        if (TaskGetCursorDataCol(task) < TaskGetMaxRecLen(task) && TaskIsCursorHScroll(task)) {
            ScrollRightOneCol(task);
        } else if (mode == CURSOR_SEL_NONE) {
            CursorDown(task, mode);
            TaskSetCursorCol(task, 1);
            TaskRepaintFieldbar(task);
        }
    } else {
        TaskSetCursorCol(task, col + 1);
    }
    if (extend)
        CursorExtendSelection(task, 1, 0, mode);
}

void CursorWordLeft(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT)
        return;
    int32_t screenCol = TaskGetCursorCol(task), prefix = TaskGetLcmdCols(task);
    // Inside the prefix area a word step just goes to its first column.
    if (screenCol > 1 && screenCol <= prefix) {
        TaskSetCursorCol(task, 1);
        return;
    }
    int32_t col = TaskGetCursorDataCol(task);
    bool lineStart = screenCol <= 1 || col <= 1 || (screenCol == prefix + 1 && TaskGetLeftCol(task) == 0);
    if (lineStart) {
        WordLeftToLineAbove(task, line, mode);
        return;
    }
    // Past the end of the text the first step goes to the cell after it: from data column 15 on a
    // line of length 10 the cursor goes back 4 cells to column 11.
    if (col > LineGetLength(line) + 1) {
        TaskSetCursorCol(task, screenCol - (col - LineGetLength(line) - 1));
        return;
    }
    int32_t target = col - 1;
    // First over the blanks to the left, then to the start of the word found. In "ab  cd" from
    // column 5, the first loop stops at 2 and the second at 1, which makes four steps left.
    while (target > 1 && IsBlank(task, ByteAt(task, line, target)))
        target--;
    while (target > 1 && !IsBlank(task, ByteAt(task, line, target - 1)))
        target--;
    for (int32_t i = col; i > target && i > 1; i--)
        CursorLeft(task, mode);
}

void CursorWordRight(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT)
        return;
    if (TaskGetCursorCol(task) <= TaskGetLcmdCols(task)) {
        TaskSetCursorCol(task, FirstDataCol(task));
        return;
    }
    int32_t col = TaskGetCursorDataCol(task);
    int32_t len = LineGetLength(line);
    // From the last character on, the step goes to the line directly below, if that is a text
    // line, with the display scrolled back to the left.
    if (col >= len) {
        LineRec *next = NextLine(line);
        if (next && LineGetType(next) == LINE_TEXT) {
            TaskSetLeftCol(task, 0);
            CursorDown(task, mode);
            TaskSetCursorCol(task, FirstDataCol(task));
            Redraw(task);
        }
        return;
    }
    int32_t target = col;
    // Over the rest of this word, then over the blanks after it: "ab  cd" from column 1 stops at 3
    // and then 5. With no further word the target is the cell after the text.
    while (target <= len && !IsBlank(task, ByteAt(task, line, target)))
        target++;
    while (target <= len && IsBlank(task, ByteAt(task, line, target)))
        target++;
    for (int32_t i = col; i < target; i++)
        CursorRight(task, mode);
}

void CursorExtendSelection(TaskRec *task, int dx, int dy, int mode)
{
    // The mode counts only here, when a selection starts; later steps use the mode stored with the
    // selection.
    if (dx == 0 && dy == 0) {
        StartSel(task, mode);
        return;
    }
    if (!TaskHasSelection(task))
        return;
    Sel s = ReadSel(task);
    // This is the cell after the move; the direction in dx and dy tells the helpers where the
    // cursor came from.
    LineRec *line = CellLine(task);
    int32_t d = CellDataCol(task);
    bool keep = true;
    if (dx < 0)
        ExtendLeft(s, line, d);
    else if (dx > 0)
        ExtendRight(s, line, d);
    if (dy < 0)
        ExtendUp(s, line, d);
    else if (dy > 0)
        keep = ExtendDown(s, line, d);
    if (!keep) {
        SelectClear(task);
        return;
    }
    StoreSel(task, s);
}

int CursorLineIsBefore(LineRec *lineA, LineRec *lineB)
{
    // Null lines and a line compared with itself give 0, so "not before" does not mean "after";
    // ExtendDown tests for equality separately.
    if (!lineA || !lineB || lineA == lineB)
        return 0;
    // Walk both ways from A at once, so the cost follows the distance between them.
    for (LineRec *fwd = NextLine(lineA), *back = PrevLine(lineA); fwd || back;) {
        if (fwd == lineB)
            return 1;
        if (back == lineB)
            return 0;
        fwd = NextLine(fwd);
        back = PrevLine(back);
    }
    return 0;
}

void CursorToCommandLine(TaskRec *task)
{
    ToCommandField(task);
}

void CursorMoveCmd(TaskRec *task, const char *operands)
{
    SessionRec *sess = TaskGetSession(task);
    std::string text = UpperTrimmed(operands);
    if (text.empty()) {
        SessMsg(sess, "CURSOR5", "CURSORMOVE command requires parameter");
        return;
    }
    void (*step)(TaskRec *, int) = nullptr;
    int32_t count = 1;
    size_t at = text.find_first_not_of(' ');
    while (at != std::string::npos) {
        size_t stop = text.find(' ', at);
        size_t len = (stop == std::string::npos ? text.size() : stop) - at;
        std::string word = text.substr(at, len);
        size_t next = at + len;
        // A number may stand before or after the direction, and the last one read counts: "2 UP 7"
        // moves 7 times. Values are held to 1..99, so 0 gives 1 and a number too large for strtol
        // gives 99.
        if (IsNumber(word)) {
            long n = std::strtol(word.c_str(), nullptr, 10);
            count = n < 1 ? 1 : n > 99 ? 99 : (int32_t)n;
        } else if (step) {
            // Anything but a number after the direction is an error, yet the moves asked for so
            // far are still made before the message. The message shows the rest of the operands
            // from the bad word on.
            RepeatMove(task, step, count);
            SessMsgf(sess, "CURSOR5", "CURSORMOVE unknown parameter: %s", text.c_str() + at);
            return;
        } else {
            size_t used = 0;
            step = DirectionOf(word, &used);
            if (!step) {
                SessMsgf(sess, "CURSOR5", "CURSORMOVE unknown parameter: %s", text.c_str() + at);
                return;
            }
            next = at + used; // the rest of the word is read as the next word
        }
        // Directly after a direction the next word may begin without a space, as in UP5; otherwise
        // the blanks are skipped. At the end of the text the search gives npos, which ends the
        // loop.
        at = next < text.size() && text[next] != ' ' ? next : text.find_first_not_of(' ', next);
    }
    // A number alone sets no direction, and then nothing moves.
    if (step)
        RepeatMove(task, step, count);
}

void CursorToFirstRow(TaskRec *task)
{
    FollowCursor(task);
    TaskSetCursorRow(task, 1);
}

void CursorToLastDataRow(TaskRec *task)
{
    FollowCursor(task);
    LineRec *bottom = TaskGetBottomLine(task);
    int32_t row = TaskRowOfLine(task, bottom);
    // Under hex view the bottom line may be one of a data line's hex rows; step up to the data
    // line itself.
    while (row > 1 && TaskGetRowLine(task, row) && (LineGetType(TaskGetRowLine(task, row)) == LINE_HEX1 ||
                                                    LineGetType(TaskGetRowLine(task, row)) == LINE_HEX2 ||
                                                    LineGetType(TaskGetRowLine(task, row)) == LINE_HEXSEP))
        row--;
    if (row > 0)
        TaskSetCursorRow(task, row);
}

void CursorUpdateScrollCaret(TaskRec *task)
{
    if (!task)
        return;
    SessionRec *sess = TaskGetSession(task);
    LineRec *top = TaskGetTopLine(task);
    int32_t v = 0;
    if (top && LineGetType(top) == LINE_BOF) {
        v = 100;
    } else if (top && LineGetType(top) != LINE_TOF) {
        int32_t total = 0;
        int32_t at = VisibleLineNumber(task, top, &total);
        v = total > 0 ? at * 100 / total : 0;
    }
    int32_t lrecl = TaskGetMaxRecLen(task);
    // Scrolled by 20 columns in records of 80, the horizontal bar stands at 25; a record length of
    // 0 would otherwise divide by zero.
    int32_t h = lrecl > 0 ? TaskGetLeftCol(task) * 100 / lrecl : 0;
    TaskSetVScrollPos(task, v);
    TaskSetHScrollPos(task, h);
    PlatSetScrollPos(TaskGetVScrollWnd(task), v);
    PlatSetScrollPos(TaskGetHScrollWnd(task), h);
    int32_t lines = 0;
    // Called without a target line just to get the total for the thumb size.
    TaskShownLineNumber(task, nullptr, &lines);
    PlatSetScrollThumb(TaskGetVScrollWnd(task), SessGetScreenRows(sess), lines);
    PlatSetScrollThumb(TaskGetHScrollWnd(task), SessGetScreenCols(sess) - TaskGetLcmdCols(task), lrecl);
    CmdShowStatus(sess);
    int32_t row = TaskGetCursorRow(task), col = TaskGetCursorCol(task);
    // Cells count from 1, pixels from 0, plus one pixel of margin: at a character width of 8,
    // column 5 gives x = 33.
    if (row > 0 && col > 0)
        PlatSetCaretPos((col - 1) * SessGetEditCharWidth(sess) + 1, (row - 1) * SessGetRowHeight(sess) + 1);
}

void CursorApplyScreenFlags(TaskRec *task)
{
    if (TaskNeedsRepaint(task)) {
        TaskInvalidateRows(task, 1, SessGetScreenRows(TaskGetSession(task)), 0);
        TaskSetRepaint(task, 0);
    }
    if (TaskNeedsRefresh(task)) {
        // The flag is cleared before the update runs, so a refresh requested during it would stay
        // pending for the next call.
        TaskSetRefresh(task, 0);
        CursorUpdateScrollCaret(task);
    }
}

void CursorFromPoint(SessionRec *sess, TaskRec *task, int32_t x, int32_t y)
{
    (void)sess;
    int32_t col = TaskPixelToCol(task, x);
    int32_t row = TaskPixelToRow(task, y);
    int32_t prefix = TaskGetLcmdCols(task);
    // A click right of the longest possible record lands on its last column; the prefix area is
    // exempt, as it has no data columns.
    if (col > prefix && TaskDataColFromScreenCol(task, col) > TaskGetMaxRecLen(task))
        col = TaskScreenColFromDataCol(task, TaskGetMaxRecLen(task));
    // A click below the last line goes up to the nearest row that holds one, or to row 1.
    while (row > 1 && !TaskGetRowLine(task, row))
        row--;
    TaskSetCursorRow(task, row);
    TaskSetCursorCol(task, col < 1 ? 1 : col);
}

namespace {

void StepUp(TaskRec *task, int mode) { CursorUp(task, mode); }
void StepDown(TaskRec *task, int mode) { CursorDown(task, mode); }
void StepLeft(TaskRec *task, int mode) { CursorLeft(task, mode); }
void StepRight(TaskRec *task, int mode) { CursorRight(task, mode); }

} // namespace
