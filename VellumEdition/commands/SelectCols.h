// Column commands: COLSCOPY, COLSCUT, COLSDELETE, COLSINSERT and COLSPASTE on
// a block selection or on a range of columns and labelled lines.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// A range of lines (both included) and columns (both included, 1-based);
// all zero when there is none.
struct ColRange {
    LineRec *first = nullptr;
    LineRec *last = nullptr;
    int32_t startCol = 0;
    int32_t endCol = 0;
};

// The range of the operands (numbers: start column the first time, end column
// every time; labels: first line, then last line) or, without operands, of
// the block selection. With columnsRequired the columns are checked. True
// with the range; false with a cleared range, after a message where one applies.
bool SelectParseCols(TaskRec *task, ColRange *range, const char *operands, int columnsRequired);
// COLSCOPY: the range to the clipboard as a block. 0, or -1 when no range results.
int ColsCopy(TaskRec *task, const char *operands);
// COLSCUT: COLSCOPY, then COLSDELETE with the same operands when the copy succeeded.
void ColsCut(TaskRec *task, const char *operands);
// COLSDELETE: 0 when every deletion succeeded, the result of a refused one,
// or -1 when refused before deleting.
int ColsDelete(TaskRec *task, const char *operands);
// COLSINSERT: blanks inserted at the start column (as many as the end column, at most 256).
void ColsInsert(TaskRec *task, const char *operands);
// COLSPASTE: the clipboard's block inserted at a column from a line downwards.
void ColsPaste(TaskRec *task, const char *operands);
