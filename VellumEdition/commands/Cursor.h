// Cursor movement of a task by cells, words and rows; scroll bars, status line and caret in step.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;
struct LineRec;

// Selection modes of the moves: 0 plain move, 1 block, 2 stream, 3 whole lines.
enum CursorSelMode { CURSOR_SEL_NONE = 0, CURSOR_SEL_BLOCK = 1, CURSOR_SEL_STREAM = 2, CURSOR_SEL_LINES = 3 };

// One step; at the edge of the screen the display scrolls. Row 1 up from the
// Top of Data line (or down from the Bottom of Data) goes to the command field.
void CursorUp(TaskRec *task, int mode);
void CursorDown(TaskRec *task, int mode);
void CursorLeft(TaskRec *task, int mode);
void CursorRight(TaskRec *task, int mode);
// To the previous or next word start (TEXT lines only).
void CursorWordLeft(TaskRec *task, int mode);
void CursorWordRight(TaskRec *task, int mode);
// Extends the selection after a one-cell move (dx, dy each -1, 0 or 1) in the
// selection mode; (0, 0) starts one at the cursor. The cursor cell is the
// selection's exclusive corner.
void CursorExtendSelection(TaskRec *task, int dx, int dy, int mode);
// 1 when lineA lies before lineB in the line list, else 0.
int CursorLineIsBefore(LineRec *lineA, LineRec *lineB);
// Cursor to row 0, column 0 and the keyboard focus to the command field.
void CursorToCommandLine(TaskRec *task);
// CURSORMOVE [n] UP|DOWN|LEFT|RIGHT [n]: n (1..99) plain moves; "CURSOR5" on a bad word.
void CursorMoveCmd(TaskRec *task, const char *operands);
// Cursor row 1 / the row of the frame's bottom line.
void CursorToFirstRow(TaskRec *task);
void CursorToLastDataRow(TaskRec *task);
// Scroll bars (0..100), status line and caret of the task after a move.
void CursorUpdateScrollCaret(TaskRec *task);
// Carries out what the task asked for after a change: repaints all screen rows when a
// repaint is pending, brings scroll bars and caret up to date when a refresh is; clears both.
void CursorApplyScreenFlags(TaskRec *task);
// Cursor to the cell under pixel x, y of the edit area.
void CursorFromPoint(SessionRec *sess, TaskRec *task, int32_t x, int32_t y);
