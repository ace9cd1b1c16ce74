// Frame of a task: the lines shown on the screen rows, row/line lookups, hex view and scroll helpers.
#include "core/Frame.h"

#include <algorithm>

#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/TaskLine.h"
#include "core/TaskRec.h"

namespace {

bool IsHexRowType(int32_t type) { return type == LINE_HEX1 || type == LINE_HEX2 || type == LINE_HEXSEP; }

// Past a hidden line and the hex rows that belong to it.
LineRec *SkipHidden(LineRec *line)
{
    line = LineNextPastHidden(line);
    while (line && IsHexRowType(line->type))
        line = LineNextPastHidden(line);
    return line;
}

// The columns an excluded-lines marker's text fills: the data columns of the
// screen, but no more than a record holds.
int32_t MarkerWidth(const TaskRec *task)
{
    int32_t screen = SessGetScreenCols(task->session) - TaskGetLcmdCols(task);
    int32_t record = TaskGetMaxRecLen(task) - TaskGetProfOffset(task);
    return std::max(1, std::min(screen, record));
}

// A marker's text is made when the marker is first shown: most markers of a
// large exclusion never are.
void MakeMarkerText(TaskRec *task, LineRec *line)
{
    if (line->type == LINE_EXCLUDED && !line->text)
        LineSetExcludedText(task, line, MarkerWidth(task), LineGetExcludedCount(line));
}

void ClearRows(TaskRec *task, int32_t from)
{
    for (int32_t row = std::max(from, 1); row <= TASK_MAX_ROWS; row++)
        task->frame[row] = nullptr;
}

LineRec *NewHexRow(TaskRec *task, int32_t type, int visible)
{
    LineRec *row = LineNew(task, nullptr, 0);
    if (row) {
        row->type = static_cast<uint8_t>(type);
        LineSetVisible(row, visible);
    }
    return row;
}

} // namespace

int32_t TaskFrameRows(const TaskRec *task)
{
    int32_t rows = std::min<int32_t>(SessGetScreenRows(task->session), TASK_MAX_ROWS);
    if (task->hexView) {
        int32_t per = task->hexRows + 1;
        rows = rows / per * per;
    }
    return rows;
}

void TaskBuildFrame(TaskRec *task)
{
    int32_t rows = TaskFrameRows(task);
    task->frameHeight = 0;
    if (rows < 1) {
        ClearRows(task, 1);
        return;
    }
    int32_t rowHeight = SessGetRowHeight(task->session);
    LineRec *line = task->frame[1];
    for (int32_t row = 1; row <= rows; row++) {
        while (line && !LineIsVisible(line))
            line = SkipHidden(line);
        task->frame[row] = line;
        if (line) {
            MakeMarkerText(task, line);
            task->frameHeight += rowHeight;
            line = LineNextPastHidden(line);
        }
    }
    ClearRows(task, rows + 1);
}

void TaskSetTopLine(TaskRec *task, LineRec *line)
{
    task->frame[1] = line;
    TaskBuildFrame(task);
}

LineRec *TaskGetTopLine(const TaskRec *task) { return task->frame[1]; }

LineRec *TaskGetRowLine(const TaskRec *task, int32_t row)
{
    return row >= 1 && row <= TASK_MAX_ROWS ? task->frame[row] : nullptr;
}

void TaskSetRowLine(TaskRec *task, LineRec *line, int32_t row)
{
    if (row >= 1 && row <= TASK_MAX_ROWS)
        task->frame[row] = line;
}

LineRec *TaskGetCursorLine(const TaskRec *task) { return TaskGetRowLine(task, task->cursorRow); }

LineRec *TaskGetBottomLine(const TaskRec *task)
{
    int32_t rows = std::min<int32_t>(TaskFrameRows(task), TASK_MAX_ROWS);
    if (rows < 1 || !task->frame[1])
        return nullptr;
    if (task->frame[rows])
        return task->frame[rows];
    LineRec *last = nullptr;
    for (int32_t row = 1; row <= rows && task->frame[row]; row++)
        last = task->frame[row];
    return last;
}

int TaskLineInFrame(const TaskRec *task, const LineRec *line) { return TaskRowOfLine(task, line) > 0; }

int32_t TaskRowOfLine(const TaskRec *task, const LineRec *line)
{
    if (!line)
        return 0;
    int32_t rows = std::min<int32_t>(TaskFrameRows(task), TASK_MAX_ROWS);
    for (int32_t row = 1; row <= rows; row++)
        if (task->frame[row] == line)
            return row;
    return 0;
}

LineRec *TaskGetDataLine(const TaskRec *task, int32_t n)
{
    if (n < 1)
        return nullptr;
    // A packed run holds data lines only: one that ends before the line
    // sought counts whole, none of its records made a line.
    for (ListNode *node = task->lines.first; node; node = node->next) {
        LineRec *l = reinterpret_cast<LineRec *>(node);
        if (LineIsPacked(l)) {
            int32_t count = LinePackCount(l);
            if (n <= count)
                return LinePackTakeIndex(l, n - 1);
            n -= count;
        } else if (l->type == LINE_TEXT && --n == 0) {
            return l;
        }
    }
    return nullptr;
}

void TaskFrameShiftUp(TaskRec *task)
{
    int32_t rows = TaskFrameRows(task);
    for (int32_t row = 1; row < rows; row++)
        task->frame[row] = task->frame[row + 1];
    if (rows >= 1)
        task->frame[rows] = nullptr;
}

void TaskFrameShiftDown(TaskRec *task)
{
    int32_t rows = TaskFrameRows(task);
    for (int32_t row = rows; row >= 2; row--)
        task->frame[row] = task->frame[row - 1];
    task->frame[1] = nullptr;
}

int32_t TaskGetHexRows(const TaskRec *task) { return task->hexRows; }

void TaskCheckCursorLine(TaskRec *task, LineRec *line)
{
    int32_t row = TaskRowOfLine(task, line);
    if (row == 0) {
        SessMsg(task->session, "TASK110", "Cursor line not in frame buffer.");
        return;
    }
    TaskSetCursorRow(task, row);
    task->refresh = 1;
}

int32_t TaskDataColFromScreenCol(const TaskRec *task, int32_t screenCol)
{
    return screenCol + task->leftCol - task->lcmdCols;
}

int32_t TaskScreenColFromDataCol(const TaskRec *task, int32_t dataCol)
{
    return dataCol - task->leftCol + task->lcmdCols;
}

int TaskIsCursorInData(const TaskRec *task) { return task->cursorCol > task->lcmdCols ? 1 : 0; }

int32_t TaskGetCursorDataCol(const TaskRec *task)
{
    return TaskDataColFromScreenCol(task, task->cursorCol == 0 ? 1 : task->cursorCol);
}

int32_t TaskPixelToCol(const TaskRec *task, int32_t pixel) { return SessPixelToCol(task->session, pixel); }
int32_t TaskPixelToRow(const TaskRec *task, int32_t pixel) { return SessPixelToRow(task->session, pixel); }

int TaskInsertHexRows(TaskRec *task, LineRec *before, int visible)
{
    static const int32_t kTypes[] = {LINE_HEX1, LINE_HEX2, LINE_HEXSEP};
    for (int32_t type : kTypes) {
        LineRec *row = NewHexRow(task, type, visible);
        if (!row)
            return -1;
        ListInsertBefore(&task->lines, AsListNode(before), AsListNode(row));
    }
    return 0;
}

void TaskRemoveHexRows(TaskRec *task)
{
    // A top line that is a hex row moves up to the line the rows belong to.
    task->frame[1] = TaskLineOfHexRow(task->frame[1]);
    for (int32_t row = 2; row <= TASK_MAX_ROWS; row++)
        if (task->frame[row] && IsHexRowType(task->frame[row]->type))
            task->frame[row] = nullptr;
    TaskForgetHexRows(task);
    LineRec *line = TaskGetFirstLine(task);
    while (line) {
        LineRec *next = ListNextAs(line);
        if (IsHexRowType(line->type)) {
            ListRemove(&task->lines, AsListNode(line));
            LineFree(task, line);
        }
        line = next;
    }
}

LineRec *TaskLineOfHexRow(LineRec *line)
{
    while (line && IsHexRowType(line->type))
        line = ListPrevAs(line);
    return line;
}

void TaskHexAllOn(TaskRec *task)
{
    task->hexRows = 3;
    for (LineRec *line = TaskGetFirstLine(task); line;) {
        LineRec *next = ListNextAs(line);
        if (!next)
            break;
        TaskInsertHexRows(task, next, LineIsVisible(line));
        line = next;
    }
}

void TaskFreeOffscreenHexText(TaskRec *task)
{
    if (!task->hexPainted)
        return;
    task->hexPainted = 0;
    LineRec *top = TaskGetTopLine(task);
    LineRec *bottom = TaskGetBottomLine(task);
    bool inside = false;
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line)) {
        if (line == top)
            inside = true;
        if (!inside && IsHexRowType(line->type))
            LineFreeBuffers(task, line);
        if (line == bottom)
            inside = false;
    }
}

void HexByteText(unsigned char byte, char *out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 15];
}

int32_t TaskMaxLineLen(const TaskRec *task)
{
    int32_t most = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        most = std::max<int32_t>(most, l->length);
    return most;
}

int32_t TaskMaxDataLineLen(const TaskRec *task)
{
    int32_t most = 0;
    // Packed records are measured in their runs, without becoming lines.
    for (const ListNode *n = task->lines.first; n; n = n->next) {
        const LineRec *l = reinterpret_cast<const LineRec *>(n);
        if (LineIsPacked(l))
            most = std::max(most, LinePackLongest(l));
        else if (l->type == LINE_TEXT)
            most = std::max<int32_t>(most, l->length);
    }
    return most;
}

void LineGotoVisibleNum(TaskRec *task, int32_t n)
{
    TaskLoadRest(task);
    LineRec *target = TaskGetFirstLine(task);
    if (n > 0) {
        int32_t seen = 0;
        LineRec *line = target;
        for (; line; line = ListNextAs(line)) {
            target = line;
            if (LineIsVisible(line) && ++seen == n)
                break;
        }
    }
    TaskSetCursorRow(task, 1);
    task->refresh = 1;
    TaskSetTopLine(task, target);
    task->repaint = 1;
}

int32_t TaskPercentToLines(TaskRec *task, int32_t p)
{
    TaskLoadRest(task);
    if (p == 1)
        return 0;
    if (p == 100)
        return 999999;
    int64_t visible = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineIsVisible(l))
            visible++;
    return static_cast<int32_t>(visible * p / 100);
}

int32_t TaskPercentOfLrecl(const TaskRec *task, int32_t p)
{
    int32_t lrecl = TaskGetMaxRecLen(task);
    if (lrecl < 1 || p < 1)
        return 1;
    return std::max<int32_t>(1, static_cast<int32_t>(int64_t{lrecl} * p / 100));
}

namespace {

// Walks at most `limit` lines from `from` (a shown line) to `target`. The
// change of the shown-line number on the way: forward, the shown lines after
// `from` up to and including `target`; backward, minus those after `target`
// up to and including `from`. False when `target` is not within reach.
bool WalkTo(LineRec *from, LineRec *target, bool forward, int32_t limit, int32_t *delta)
{
    int32_t n = 0;
    LineRec *l = from;
    for (int32_t i = 0; l && i <= limit; i++) {
        if (l == target) {
            *delta = forward ? n : -n;
            return true;
        }
        if (forward) {
            l = ListNextAs(l);
            if (l && LineIsVisible(l))
                n++;
        } else {
            if (LineIsVisible(l))
                n++;
            l = ListPrevAs(l);
        }
    }
    return false;
}

bool CacheCurrent(const TaskRec *task)
{
    const ShownLineCache &c = task->shown;
    TaskRec *cur = SessGetCurTask(SessGetCurrent());
    return c.valid && c.listGen == task->lines.gen && c.visibleGen == SessGetVisibleGen(SessGetCurrent()) &&
           c.curTask == cur && c.hidesMarkers == (cur ? TaskHidesMarkers(cur) : 0);
}

void CacheRefill(TaskRec *task)
{
    ShownLineCache &c = task->shown;
    TaskRec *cur = SessGetCurTask(SessGetCurrent());
    // LineIsVisible for every line of a large file, with what it asks of the
    // session found once and the links followed in place.
    bool hidesMarkers = cur && TaskHidesMarkers(cur);
    c.total = 0;
    for (const ListNode *n = task->lines.first; n; n = n->next) {
        const LineRec *l = reinterpret_cast<const LineRec *>(n);
        if (LineIsPacked(l))
            c.total += LinePackIsHidden(l) ? 0 : LinePackCount(l); // loaded records nobody reached
        else if ((l->flags & LF_VISIBLE) && !(hidesMarkers && l->type == LINE_EXCLUDED))
            c.total++;
    }
    c.listGen = task->lines.gen;
    c.visibleGen = SessGetVisibleGen(SessGetCurrent());
    c.curTask = cur;
    c.hidesMarkers = cur ? TaskHidesMarkers(cur) : 0;
    c.anchor = nullptr;
    c.anchorNumber = 0;
    c.valid = 1;
}

// The number of a shown line counted from the top; packed runs count whole,
// as they hold no line that could be the one sought.
int32_t ShownNumberFromTop(const TaskRec *task, const LineRec *line)
{
    int32_t number = 0;
    for (const ListNode *n = task->lines.first; n; n = n->next) {
        const LineRec *l = reinterpret_cast<const LineRec *>(n);
        if (LineIsPacked(l)) {
            number += LinePackIsHidden(l) ? 0 : LinePackCount(l);
            continue;
        }
        if (LineIsVisible(l))
            number++;
        if (l == line)
            break;
    }
    return number;
}

} // namespace

int32_t TaskShownLineNumber(TaskRec *task, LineRec *line, int32_t *total)
{
    if (!CacheCurrent(task))
        CacheRefill(task);
    ShownLineCache &c = task->shown;
    *total = c.total;
    if (!line || !LineIsVisible(line))
        return 0;
    // Scrolling moves a page at a time: walk from the last answer, or back from
    // the end, before counting from the top.
    constexpr int32_t kNear = 4096;
    int32_t delta = 0, number = 0;
    LineRec *last = TaskGetLastLine(task);
    if (c.anchor && WalkTo(c.anchor, line, true, kNear, &delta))
        number = c.anchorNumber + delta;
    else if (c.anchor && WalkTo(c.anchor, line, false, kNear, &delta))
        number = c.anchorNumber + delta;
    else if (last && LineIsVisible(last) && WalkTo(last, line, false, kNear, &delta))
        number = c.total + delta;
    else
        number = ShownNumberFromTop(task, line);
    c.anchor = line;
    c.anchorNumber = number;
    return number;
}
