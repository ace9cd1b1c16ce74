// Block operations on a task: the work of the line commands once a range (and a destination) is known.
#include "core/TaskBlock.h"

#include <cstdio>
#include <vector>

#include "core/LineEdit.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskRec.h"
#include "core/Undo.h"
#include "core/FileProfRec.h"
#include "core/TaskHooks.h"

namespace {

// Carries out edits on ranges of a task's linked line list, from case changes and shifts to copy,
// move, delete, overlay, exclude and hex rows. Most operations open an undo group, widen the end
// of the range through BlkExtendOverMarker so that a closing marker brings its hidden lines along,
// and then walk from first to last. Copy and move collect line pointers before they insert
// anything, then put the view and cursor on the new lines. Neighbours, row positions and marker
// state are read before the list changes, because they cannot be recovered afterwards. CREATE and
// REPLACE turn a pending block into a selection and export it, or store the request in the task.
enum { NUMBER_AUTO_INCR = 2 };

bool UndoWanted(const TaskRec *task) { return SessIsUndoOn(task->session) != 0; }

bool IsHexRow(const LineRec *line)
{
    return line->type == LINE_HEX1 || line->type == LINE_HEX2 || line->type == LINE_HEXSEP;
}

bool IsHexNote(const LineRec *line)
{
    // Either flag is enough, since TaskHexDisplay gives each of its rows just one of them. A NOTE
    // with neither flag does not match and so survives the removal of old hex rows.
    return line->type == LINE_NOTE && (line->flags & (LF_HEXROW1 | LF_HEXROW2));
}

// Calls fn for every line of first..last (last included); fn may not unlink
// the line it is given.
template <typename Fn> void ForRange(LineRec *first, LineRec *last, Fn fn)
{
    // The next line is read after fn returns, which is why fn must leave its line linked. If last
    // is not reachable from first, the walk runs to the end of the list.
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        fn(l);
        if (l == last)
            break;
    }
}

bool InRange(const LineRec *first, const LineRec *last, const LineRec *line)
{
    // Compares pointers, not contents, and counts both ends as inside.
    for (const LineRec *l = first; l; l = ListNextAs(l)) {
        if (l == line)
            return true;
        if (l == last)
            break;
    }
    return false;
}

// Copied data lines get a sequence number of their own when the profile
// numbers inserted lines incrementally.
void NumberInsertedLine(TaskRec *task, LineRec *line)
{
    const FileProf *prof = TaskGetProfile(task);
    if (line->type == LINE_TEXT && prof && prof->NumberAuto == NUMBER_AUTO_INCR && prof->NumberType != 0)
        TaskRenumberLine(task, line);
}

// The cursor row moves to the line when the frame shows it.
void CursorRowTo(TaskRec *task, LineRec *line)
{
    int32_t row = TaskRowOfLine(task, line);
    if (row > 0)
        TaskSetCursorRow(task, row);
}

// Markers are copied along with data, while NOTE, COLS and the top and bottom lines are left out
// of copies and moves.
bool Copyable(const LineRec *line) { return line->type == LINE_TEXT || line->type == LINE_EXCLUDED; }

// A copy of the line with its visibility, inserted before `before`.
LineRec *InsertCopy(TaskRec *task, LineRec *line, LineRec *before)
{
    LineRec *copy = LineCopy(task, line);
    if (!copy)
        return nullptr;
    // Set before the insert, so a copy of a hidden line enters the list already hidden.
    LineSetVisible(copy, (line->flags & LF_VISIBLE) != 0);
    TaskInsertLine(task, before, copy);
    task->modified = 1;
    NumberInsertedLine(task, copy);
    return copy;
}

// Copies the copyable lines of first..last before `before` n times; the
// first copy made, or null.
LineRec *CopyRangeBefore(TaskRec *task, LineRec *first, LineRec *last, LineRec *before, int32_t n)
{
    // The sources are fixed before the first insert, so copies never become sources themselves.
    // Every copy goes directly before the same line, which keeps the order: A B with n = 2 gives A
    // B A B.
    std::vector<LineRec *> source;
    ForRange(first, last, [&](LineRec *l) {
        if (Copyable(l))
            source.push_back(l);
    });
    LineRec *firstCopy = nullptr;
    for (int32_t pass = 0; pass < n; pass++)
        for (LineRec *l : source) {
            LineRec *copy = InsertCopy(task, l, before);
            // Copies made before a failure stay in the task, and the caller still gets the first
            // of them to place the cursor on.
            if (!copy)
                return firstCopy;
            if (!firstCopy)
                firstCopy = copy;
        }
    return firstCopy;
}

// The line after a range, scrolling the view down one line first when the
// range ends on the bottom row.
void BringRangeEndIntoView(TaskRec *task, LineRec *last)
{
    if (last == TaskGetBottomLine(task)) {
        // Making row 2 the new top frees one row at the bottom, where the first copy can show.
        if (LineRec *second = TaskGetRowLine(task, 2))
            TaskSetTopLine(task, second);
    } else if (!TaskLineInFrame(task, last)) {
        TaskSetTopLine(task, last);
        TaskSetCursorRow(task, 1);
    }
}

// Two hidden runs meet when the range between them goes away.
bool MarkerRepairNeeded(LineRec *first, LineRec *last, bool markerWithCommandCounts)
{
    // Must run while the range is still linked, as it looks at the lines on both sides. A repair
    // is due when a hidden line stands before the range and a marker follows it: removal would
    // leave that marker in the middle of one hidden run.
    LineRec *before = ListPrevAs(first);
    LineRec *after = ListNextAs(last);
    if (!before || !after || LineIsVisible(before) || after->type != LINE_EXCLUDED)
        return false;
    // A marker that carries a line command holds the repair back for BlkDelete, which passes
    // false, but not for BlkMove, which passes true.
    return markerWithCommandCounts || !LineHasCommand(after);
}

void ApplyToText(TaskRec *task, LineRec *first, LineRec *last, int (*edit)(TaskRec *, LineRec *, int32_t), int32_t n)
{
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (l->type == LINE_TEXT) {
            // Lines before the refused one keep their shift. With three data lines and a refusal
            // on the second, the first stays shifted and the third is never tried.
            if (edit(task, l, n) != 0)
                break; // a refused shift shows its message once and stops
            LineSetChanged(l, 1);
            task->modified = 1;
        }
        if (l == last)
            break;
    }
    task->repaint = 1;
}

void CaseRange(TaskRec *task, LineRec *first, LineRec *last, int mode)
{
    UndoGroupGuard group(task);
    // Widening the end means that hidden lines behind a closing marker change case too.
    ForRange(first, BlkExtendOverMarker(last), [&](LineRec *l) {
        if (l->type != LINE_TEXT)
            return;
        LineCaseConvert(task, l, mode);
        LineSetChanged(l, 1);
        task->modified = 1;
    });
    task->repaint = 1;
}

// Makes start..end the whole-line selection, as a ZZ block would.
void SelectBlockLines(TaskRec *task, LineRec *start, LineRec *end)
{
    task->blockFirst[BLK_ZZ] = start;
    task->blockLast[BLK_ZZ] = end;
    TaskCompleteZBlock(task);
}

} // namespace

LineRec *BlkExtendOverMarker(LineRec *last)
{
    if (!last || last->type != LINE_EXCLUDED)
        return last;
    // Stops before the first visible line or at the end of the list. For marker, h1, h2, v with v
    // visible, the result is h2; with no hidden line after it, the marker itself is returned.
    for (LineRec *l = ListNextAs(last); l && !(l->flags & LF_VISIBLE); l = ListNextAs(l))
        last = l;
    return last;
}

void BlkToData(TaskRec *task, LineRec *first, LineRec *last)
{
    UndoGroupGuard group(task);
    bool warned = false;
    ForRange(first, last, [&](LineRec *l) {
        if (l->type != LINE_NOTE && l->type != LINE_COLS) {
            // One message covers the whole range; lines of other types are skipped and the
            // conversion goes on.
            if (!warned)
                SessMsg(task->session, "TASKBLK5", "Only NOTE and COLS lines can be converted to data.");
            warned = true;
            return;
        }
        if (l->type == LINE_NOTE)
            LineSetFromNote(l, 1);
        else
            LineSetFromCols(l, 1);
        // The type changes only after the conversion, which was chosen by the old type, and before
        // the numbering, which accepts nothing but LINE_TEXT.
        l->type = LINE_TEXT;
        TaskColorizeLine(task, l);
        LineSetChanged(l, 1);
        task->modified = 1;
        task->renumberNeeded = 1;
        NumberInsertedLine(task, l);
        // Journalled as an insert once text, type and number are final, because the line was not
        // data before.
        if (UndoWanted(task))
            UndoSaveInsert(task, l);
    });
    task->repaint = 1;
}

void BlkLowerRange(TaskRec *task, LineRec *first, LineRec *last) { CaseRange(task, first, last, LineToLower); }
void BlkUpperRange(TaskRec *task, LineRec *first, LineRec *last) { CaseRange(task, first, last, LineToUpper); }

void BlkColShiftLeft(TaskRec *task, LineRec *first, LineRec *last, int32_t n)
{
    UndoGroupGuard group(task);
    ApplyToText(task, first, BlkExtendOverMarker(last), ColShiftLeft, n);
}

void BlkColShiftRight(TaskRec *task, LineRec *first, LineRec *last, int32_t n)
{
    UndoGroupGuard group(task);
    ApplyToText(task, first, BlkExtendOverMarker(last), ColShiftRight, n);
}

void BlkDataShiftLeft(TaskRec *task, LineRec *first, LineRec *last, int32_t n)
{
    UndoGroupGuard group(task);
    // Resets the per-task flag so that a warning from an earlier shift does not silence this one.
    TaskSetShiftWarned(task, 0);
    ApplyToText(task, first, BlkExtendOverMarker(last), DataShiftLeft, n);
}

void BlkDataShiftRight(TaskRec *task, LineRec *first, LineRec *last, int32_t n)
{
    UndoGroupGuard group(task);
    TaskSetShiftWarned(task, 0);
    ApplyToText(task, first, BlkExtendOverMarker(last), DataShiftRight, n);
}

void BlkReplicate(TaskRec *task, LineRec *first, LineRec *last, int32_t n)
{
    UndoGroupGuard group(task);
    last = BlkExtendOverMarker(last);
    BringRangeEndIntoView(task, last);
    // Copies go before the line that follows the range, so a range ending on the last line of the
    // list has no place for them.
    LineRec *before = ListNextAs(last);
    if (!before) {
        SessMsg(task->session, "TASKBLK10", "Can't replicate Bottom of File line.");
        task->repaint = 1;
        return;
    }
    LineRec *firstCopy = CopyRangeBefore(task, first, last, before, n);
    task->cursorCol = 1;
    // The copies have moved the rows, so the frame is rebuilt before the cursor is checked against
    // it.
    TaskBuildFrame(task);
    if (firstCopy)
        TaskCheckCursorLine(task, firstCopy);
    task->repaint = 1;
}

void BlkDelete(TaskRec *task, LineRec *first, LineRec *last)
{
    UndoGroupGuard group(task);
    bool repair = MarkerRepairNeeded(first, BlkExtendOverMarker(last), false);
    last = BlkExtendOverMarker(last);
    // Fetched before the loop, since last may be gone after it.
    LineRec *after = ListNextAs(last);
    for (LineRec *l = first; l;) {
        // Both the successor and the end test are taken before the delete, after which l can no
        // longer be relied on.
        LineRec *next = ListNextAs(l);
        bool end = l == last;
        // The top and bottom of data stay; deleting from the top of data
        // would take the line after it instead.
        if (l->type != LINE_TOF && l->type != LINE_BOF)
            TaskDeleteLine(task, l, 1, 1, 1);
        if (end)
            break;
        l = next;
    }
    TaskBuildFrame(task);
    task->repaint = 1;
    // The cursor goes to the line that closed the gap, or to the last line of the task when
    // nothing followed. It stays put if that line has no row in the frame.
    LineRec *n = after ? after : TaskGetLastLine(task);
    int32_t row = TaskRowOfLine(task, n);
    if (task->cursorRow > 0 && row > 0) {
        TaskSetCursorRow(task, row);
        task->cursorCol = 1;
    }
    if (repair)
        TaskRebuildExcludeMarkers(task);
}

int BlkCopy(TaskRec *task, LineRec *first, LineRec *last, LineRec *dest, int32_t n)
{
    last = BlkExtendOverMarker(last);
    // The first line is a valid destination, as the copies then land just above the range. For A B
    // C, destination A is accepted and B or C is refused, before anything has changed.
    if (dest != first && InRange(first, last, dest)) {
        SessMsg(task->session, "TASKBLK15", "C/CC invalid destination.");
        return -1;
    }
    UndoGroupGuard group(task);
    // Lines inserted before row 1 would fall above the view, so in that case, or when the
    // destination is not shown, the first copy becomes the top line. From row 2 on, the top stays.
    bool keepTop = TaskRowOfLine(task, dest) > 1;
    LineRec *firstCopy = CopyRangeBefore(task, first, last, dest, n);
    if (firstCopy) {
        if (!keepTop)
            TaskSetTopLine(task, firstCopy);
        TaskBuildFrame(task);
        task->cursorCol = 1;
        CursorRowTo(task, firstCopy);
    }
    task->repaint = 1;
    task->refresh = 1;
    return 0;
}

int BlkMove(TaskRec *task, LineRec *first, LineRec *last, LineRec *dest, int32_t n)
{
    bool repair = MarkerRepairNeeded(first, BlkExtendOverMarker(last), true);
    last = BlkExtendOverMarker(last);
    // Stricter than BlkCopy: the first line is refused as well, because the destination would
    // itself be taken out of the list.
    if (InRange(first, last, dest)) {
        SessMsg(task->session, "TASKBLK20", "M/MM invalid destination.");
        return -1;
    }
    UndoGroupGuard group(task);
    bool keepTop = TaskRowOfLine(task, dest) > 1;
    bool undo = UndoWanted(task);
    std::vector<LineRec *> held;
    for (LineRec *l = first; l;) {
        LineRec *next = ListNextAs(l);
        bool end = l == last;
        if (Copyable(l)) {
            // With the journal on, the taken-out line stays with it and a copy moves.
            LineRec *keep = l;
            if (undo) {
                keep = LineCopy(task, l);
                if (keep) {
                    LineSetVisible(keep, (l->flags & LF_VISIBLE) != 0);
                    LineSetLabel(keep, LineGetLabel(l));
                    keep->recNum = l->recNum;
                }
            }
            // With the journal off, the same record is inserted again further down, so this call
            // must only unlink it.
            TaskDeleteLine(task, l, 1, undo ? 1 : 0, 1);
            if (keep)
                held.push_back(keep);
        }
        if (end)
            break;
        l = next;
    }
    TaskBuildFrame(task);
    task->repaint = 1;
    // A range of nothing but uncopyable lines, such as notes, loses nothing and counts as success.
    if (held.empty())
        return 0;
    LineRec *firstNew = nullptr;
    for (int32_t pass = 0; pass < n; pass++) {
        bool lastPass = pass == n - 1;
        for (LineRec *l : held) {
            // Only the last pass places the held lines; earlier passes insert copies of them. With
            // n = 3, passes 0 and 1 copy and pass 2 uses the originals, so n must be at least 1.
            LineRec *ins = lastPass ? l : LineCopy(task, l);
            if (!ins)
                continue;
            if (!lastPass)
                LineSetVisible(ins, (l->flags & LF_VISIBLE) != 0);
            TaskInsertLine(task, dest, ins);
            NumberInsertedLine(task, ins);
            if (!firstNew)
                firstNew = ins;
        }
    }
    // Runs after the inserts, when the hidden runs have their final shape, and before the frame is
    // built from them.
    if (repair)
        TaskRebuildExcludeMarkers(task);
    if (!keepTop && firstNew)
        TaskSetTopLine(task, firstNew);
    TaskBuildFrame(task);
    if (firstNew)
        CursorRowTo(task, firstNew);
    task->cursorCol = 1;
    task->repaint = 1;
    return 0;
}

int BlkOverlay(TaskRec *task, LineRec *targetFirst, LineRec *targetLast, LineRec *sourceFirst,
               LineRec *sourceLast)
{
    UndoGroupGuard group(task);
    // A marker at the start is stepped over to the first line it hides, unless nothing follows it.
    if (targetFirst->type == LINE_EXCLUDED && ListNextAs(targetFirst))
        targetFirst = ListNextAs(targetFirst);
    if (sourceFirst->type == LINE_EXCLUDED && ListNextAs(sourceFirst))
        sourceFirst = ListNextAs(sourceFirst);
    targetLast = BlkExtendOverMarker(targetLast);
    sourceLast = BlkExtendOverMarker(sourceLast);
    std::vector<LineRec *> source;
    ForRange(sourceFirst, sourceLast, [&](LineRec *l) {
        if (l->type == LINE_TEXT)
            source.push_back(l);
    });
    int rc = 0;
    size_t next = 0;
    ForRange(targetFirst, targetLast, [&](LineRec *l) {
        // The empty test also protects the modulo below from a zero size.
        if (l->type != LINE_TEXT || source.empty())
            return;
        int r = LineOverlay(task, l, source[next]);
        // The source starts over when used up: two source lines over five target lines are applied
        // as 1 2 1 2 1. Surplus source lines are not used.
        next = (next + 1) % source.size();
        TaskColorizeLine(task, l);
        LineSetChanged(l, 1);
        task->modified = 1;
        // The first failure is kept as the result, yet the remaining target lines are still
        // overlaid.
        if (r != 0 && rc == 0)
            rc = r;
    });
    task->repaint = 1;
    return rc;
}

void BlkExclude(TaskRec *task, LineRec *first, LineRec *last)
{
    // Hiding lines is no edit, so the flag is put back at the end whatever the calls in between do
    // to it.
    int wasModified = task->modified;
    last = BlkExtendOverMarker(last);
    for (LineRec *l = first; l;) {
        bool end = l == last;
        LineRec *next = ListNextAs(l);
        if (l->type == LINE_TEXT) {
            LineSetVisible(l, 0);
            while (next && IsHexRow(next)) {
                LineSetVisible(next, 0);
                // Hex rows follow their data line into hiding even beyond the range. When last is
                // one of those rows, the walk has to end here, as it would otherwise step past
                // last and never meet it.
                end = end || next == last;
                next = ListNextAs(next);
            }
        }
        if (end)
            break;
        l = next;
    }
    task->modified = wasModified;
}

void TaskHexDisplay(TaskRec *task, LineRec *first, LineRec *last)
{
    int wasModified = task->modified;
    bool added = false, warnedEmpty = false, warnedType = false;
    for (LineRec *l = first; l;) {
        bool end = l == last;
        // Old hex rows go first, so a repeated command replaces them instead of stacking up more.
        while (ListNextAs(l) && IsHexNote(ListNextAs(l)))
            TaskDeleteLine(task, ListNextAs(l), 1, 1, 1);
        // Read after that removal. Both new rows are inserted before this line, which puts the
        // first row directly under the data and the second below it.
        LineRec *next = ListNextAs(l);
        if (l->type == LINE_TEXT && l->length > 0) {
            for (uint16_t flag : {LF_HEXROW1, LF_HEXROW2}) {
                LineRec *row = LineNew(task, nullptr, 0);
                if (!row)
                    break;
                row->type = LINE_NOTE;
                row->flags = static_cast<uint16_t>(row->flags | flag);
                // Hex rows of a hidden line are hidden too.
                LineSetVisible(row, LineIsVisible(l));
                TaskInsertLine(task, next, row);
                added = true;
            }
        } else if (l->type == LINE_TEXT) {
            if (!warnedEmpty)
                SessMsg(task->session, "HX02", "HX/HXX does not display on empty lines.");
            warnedEmpty = true;
        } else if (!IsHexNote(l)) {
            if (!warnedType)
                SessMsg(task->session, "HX01", "HX/HXX does not display on non-data lines.");
            warnedType = true;
        }
        if (end)
            break;
        l = next;
    }
    if (added) {
        TaskBuildFrame(task);
        if (!TaskLineInFrame(task, first))
            TaskSetTopLine(task, first);
        TaskCheckCursorLine(task, first);
        task->repaint = 1;
    }
    task->cursorCol = 1;
    // Hex rows are display only, so adding or removing them does not count as a modification.
    task->modified = wasModified;
}

int TaskCheckPendingBlock(TaskRec *task, const char *file, int mode)
{
    int pair = -1;
    // A CC block wins when both kinds are pending.
    if (task->blockFirst[BLK_CC])
        pair = BLK_CC;
    else if (task->blockFirst[BLK_MM])
        pair = BLK_MM;
    if (pair >= 0) {
        LineRec *start = task->blockFirst[pair], *end = task->blockLast[pair];
        LineSetCommand(task, start, "");
        if (end)
            LineSetCommand(task, end, "");
        // The block is used up before the export, so it is no longer pending even if the export
        // fails.
        task->blockFirst[pair] = task->blockLast[pair] = nullptr;
        if (end) {
            end = BlkExtendOverMarker(end);
            SelectBlockLines(task, start, end);
            int rc = TaskExportSelection(task, file, mode);
            // A moved block leaves the file only once it was written.
            if (rc == 0 && pair == BLK_MM) {
                // Selected again so that the deletion does not depend on the export leaving the
                // selection in place.
                SelectBlockLines(task, start, end);
                TaskDeleteSelection(task);
            }
            return rc;
        }
    }
    task->crMode = mode;
    // A name too long for the field is cut to fit, and the result is always terminated.
    snprintf(task->crFile, sizeof task->crFile, "%s", file ? file : "");
    task->crWaiting = 1;
    SessMsg(task->session, "TASK100",
            mode == 1 ? "CREATE waiting for CC or MM block." : "REPLACE waiting for CC or MM block.");
    // A failed export can also give -1, so this value alone does not tell the caller that the
    // request is waiting.
    return -1;
}

int TaskCreateCmd(TaskRec *task, const char *file) { return TaskCheckPendingBlock(task, file, 1); }
int TaskReplaceCmd(TaskRec *task, const char *file) { return TaskCheckPendingBlock(task, file, 2); }
