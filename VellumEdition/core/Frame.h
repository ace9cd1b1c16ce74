// Frame of a task: the lines shown on the screen rows, row/line lookups, hex view and scroll helpers.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// Refills rows 1..screen rows from the top line, skipping hidden lines (and
// the hex rows of hidden lines); rows below become null.
void TaskBuildFrame(TaskRec *task);
// Row 1 := line, then rebuild.
void TaskSetTopLine(TaskRec *task, LineRec *line);
LineRec *TaskGetTopLine(const TaskRec *task);
// Row 1..200; null outside.
LineRec *TaskGetRowLine(const TaskRec *task, int32_t row);
void TaskSetRowLine(TaskRec *task, LineRec *line, int32_t row);
// The line on the cursor row; null when the cursor row is below 1.
LineRec *TaskGetCursorLine(const TaskRec *task);
// The line on the last usable row, else the last filled row; null when row 1 is empty.
LineRec *TaskGetBottomLine(const TaskRec *task);
// Number of usable rows: screen rows, in hex view rounded down to whole lines.
int32_t TaskFrameRows(const TaskRec *task);
int TaskLineInFrame(const TaskRec *task, const LineRec *line);
// The row 1..screen rows showing the line; 0 when none.
int32_t TaskRowOfLine(const TaskRec *task, const LineRec *line);
// The n-th LINE_TEXT line (n >= 1); null when fewer or n < 1.
LineRec *TaskGetDataLine(const TaskRec *task, int32_t n);
void TaskFrameShiftUp(TaskRec *task);
void TaskFrameShiftDown(TaskRec *task);
int32_t TaskGetHexRows(const TaskRec *task);
// Moves the cursor row; invalidates the old and new row when the session
// highlights the cursor line.
void TaskSetCursorRow(TaskRec *task, int32_t row);
// Cursor row to the line's row and refresh; "TASK110" when not in the frame.
void TaskCheckCursorLine(TaskRec *task, LineRec *line);
// Screen column and data column of the task's view, both 1-based: data
// column = screen column + left column - prefix width. No edge rule is
// applied: a data column below 1 lies in the prefix area or scrolled off to
// the left, and callers clamp as their command requires.
int32_t TaskDataColFromScreenCol(const TaskRec *task, int32_t screenCol);
int32_t TaskScreenColFromDataCol(const TaskRec *task, int32_t dataCol);
// 1 when the cursor stands right of the prefix area, else 0.
int TaskIsCursorInData(const TaskRec *task);
// The 1-based data column under the cursor (a cursor column of 0 counts as 1).
int32_t TaskGetCursorDataCol(const TaskRec *task);
int32_t TaskPixelToCol(const TaskRec *task, int32_t pixel);
int32_t TaskPixelToRow(const TaskRec *task, int32_t pixel);
void TaskInvalidateRows(TaskRec *task, int32_t first, int32_t last, int erase);
void TaskRepaintFieldbar(TaskRec *task);
void TaskShowFieldbar(TaskRec *task, int on);
// Inserts LINE_HEX1, LINE_HEX2, LINE_HEXSEP before the line; 0 or -1.
int TaskInsertHexRows(TaskRec *task, LineRec *before, int visible);
// Unlinks and frees every hex row; whatever the task kept pointing at one
// (pending command, block end, frame row) is dropped first.
void TaskRemoveHexRows(TaskRec *task);
// The line itself, or for a hex row the line its rows follow; null for null.
LineRec *TaskLineOfHexRow(LineRec *line);
void TaskHexAllOn(TaskRec *task);
void TaskFreeOffscreenHexText(TaskRec *task);
// Two upper-case hex digits of a byte into out[0..1].
void HexByteText(unsigned char byte, char *out);
int32_t TaskMaxLineLen(const TaskRec *task);
int32_t TaskMaxDataLineLen(const TaskRec *task);
// The line's number among the task's shown lines (from 1; 0 when it is hidden)
// and, in total, how many lines are shown. Remembered between calls, so a
// scroll by a page costs a walk over that page, not over the file.
int32_t TaskShownLineNumber(TaskRec *task, LineRec *line, int32_t *total);
// Vertical scroll-bar tracking: the n-th visible line becomes the top line.
void LineGotoVisibleNum(TaskRec *task, int32_t n);
// Lines for a scroll-bar percentage: 0 for 1, 999999 for 100, else visible * p / 100.
int32_t TaskPercentToLines(TaskRec *task, int32_t p);
// MaxRecLen * p / 100, at least 1.
int32_t TaskPercentOfLrecl(const TaskRec *task, int32_t p);
