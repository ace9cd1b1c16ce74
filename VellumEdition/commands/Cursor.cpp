// Cursor steps of the edit area: arrows, words, first and last row, the cell under the mouse.
#include "commands/Cursor.h"

#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "commands/CmdHooks.h"
#include "platform/PlatInput.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

LineRec *NextLine(LineRec *line) { return line ? reinterpret_cast<LineRec *>(line->links.next) : nullptr; }
LineRec *PrevLine(LineRec *line) { return line ? reinterpret_cast<LineRec *>(line->links.prev) : nullptr; }

LineRec *PrevShown(LineRec *line)
{
    for (LineRec *l = PrevLine(line); l; l = PrevLine(l))
        if (LineIsVisible(l))
            return l;
    return nullptr;
}

int32_t ScreenRows(TaskRec *task) { return TaskFrameRows(task); }
int32_t ScreenCols(TaskRec *task) { return SessGetScreenCols(TaskGetSession(task)); }
int32_t FirstDataCol(TaskRec *task) { return TaskGetLcmdCols(task) + 1; }

void Redraw(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

void ToCommandField(TaskRec *task)
{
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    TaskSetFocusMode(task, 2);
    PlatSetFocus(TaskGetCmdWnd(task));
}

void ScrollUpOneLine(TaskRec *task)
{
    LineRec *prev = PrevShown(TaskGetTopLine(task));
    if (!prev)
        return;
    TaskSetTopLine(task, prev);
    Redraw(task);
}

void ScrollDownOne(TaskRec *task)
{
    LineRec *top = TaskGetTopLine(task);
    if (!top || LineGetType(top) == LINE_BOF || !TaskGetRowLine(task, 2))
        return;
    TaskSetTopLine(task, TaskGetRowLine(task, 2));
    Redraw(task);
}

void ScrollCols(TaskRec *task, int32_t by)
{
    int32_t left = TaskGetLeftCol(task) + by;
    if (left < 0)
        left = 0;
    TaskSetLeftCol(task, left);
    Redraw(task);
    TaskRepaintFieldbar(task);
}

bool IsBlank(TaskRec *task, char c) { return c == TaskBlankChar(task); }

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

} // namespace

void CursorUp(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        line = TaskGetTopLine(task);
    if (line && LineGetType(line) == LINE_TOF) {
        if (mode == CURSOR_SEL_NONE)
            ToCommandField(task);
        return;
    }
    int32_t row = TaskGetCursorRow(task);
    if (row > 1)
        TaskSetCursorRow(task, row - 1);
    else
        ScrollUpOneLine(task);
}

void CursorDown(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (line && LineGetType(line) == LINE_BOF) {
        if (mode == CURSOR_SEL_NONE)
            ToCommandField(task);
        return;
    }
    int32_t row = TaskGetCursorRow(task);
    if (row < ScreenRows(task)) {
        if (TaskGetRowLine(task, row + 1))
            TaskSetCursorRow(task, row + 1);
    } else {
        ScrollDownOne(task);
    }
}

void CursorLeft(TaskRec *task, int mode)
{
    if (!TaskGetCursorLine(task))
        return;
    int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
    if (col != FirstDataCol(task)) {
        if (col > 1) {
            TaskSetCursorCol(task, col - 1);
        } else if (mode == CURSOR_SEL_NONE) {
            CursorUp(task, mode);
            TaskSetCursorCol(task, ScreenCols(task));
            TaskRepaintFieldbar(task);
        }
        return;
    }
    if (TaskGetLeftCol(task) > 0 && TaskIsCursorHScroll(task))
        ScrollCols(task, -1);
    else if (TaskGetLcmdCols(task) > 0)
        TaskSetCursorCol(task, col - 1);
    else {
        CursorUp(task, mode);
        TaskSetCursorCol(task, ScreenCols(task));
    }
}

void CursorRight(TaskRec *task, int mode)
{
    if (!TaskGetCursorLine(task))
        return;
    int32_t col = TaskGetCursorCol(task);
    bool data = col > TaskGetLcmdCols(task);
    if (data && col >= ScreenCols(task)) {
        if (TaskGetCursorDataCol(task) < TaskGetMaxRecLen(task) && TaskIsCursorHScroll(task)) {
            ScrollCols(task, 1);
        } else if (mode == CURSOR_SEL_NONE) {
            CursorDown(task, mode);
            TaskSetCursorCol(task, 1);
            TaskRepaintFieldbar(task);
        }
        return;
    }
    TaskSetCursorCol(task, col + 1);
}

void CursorWordLeft(TaskRec *task, int mode)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT)
        return;
    if (TaskGetCursorCol(task) <= TaskGetLcmdCols(task)) {
        TaskSetCursorCol(task, 1);
        return;
    }
    int32_t col = TaskGetCursorDataCol(task);
    if (col > LineGetLength(line) + 1) {
        TaskSetCursorCol(task, TaskGetCursorCol(task) - (col - LineGetLength(line) - 1));
        return;
    }
    int32_t target = col - 1;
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
    while (target <= len && !IsBlank(task, ByteAt(task, line, target)))
        target++;
    while (target <= len && IsBlank(task, ByteAt(task, line, target)))
        target++;
    for (int32_t i = col; i < target; i++)
        CursorRight(task, mode);
}

void CursorToFirstRow(TaskRec *task)
{
    TaskSetCursorRow(task, 1);
}

void CursorToLastDataRow(TaskRec *task)
{
    LineRec *bottom = TaskGetBottomLine(task);
    int32_t row = TaskRowOfLine(task, bottom);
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
    int32_t h = lrecl > 0 ? TaskGetLeftCol(task) * 100 / lrecl : 0;
    TaskSetVScrollPos(task, v);
    TaskSetHScrollPos(task, h);
    PlatSetScrollPos(TaskGetVScrollWnd(task), v);
    PlatSetScrollPos(TaskGetHScrollWnd(task), h);
    CmdShowStatus(sess);
    int32_t row = TaskGetCursorRow(task), col = TaskGetCursorCol(task);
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
    if (col > prefix && TaskDataColFromScreenCol(task, col) > TaskGetMaxRecLen(task))
        col = TaskScreenColFromDataCol(task, TaskGetMaxRecLen(task));
    while (row > 1 && !TaskGetRowLine(task, row))
        row--;
    TaskSetCursorRow(task, row);
    TaskSetCursorCol(task, col < 1 ? 1 : col);
}
