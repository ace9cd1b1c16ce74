// Scrolling of a task's view: the UP, DOWN, LEFT and RIGHT commands and the one-step scrolls.
#pragma once

#include <cstdint>

struct TaskRec;

// UP, DOWN, LEFT, RIGHT. The amount is a number, PAGE, HALF, DATA, CSR or MAX
// (only its first character decides); null or empty takes ZSCROLL.VERT or
// ZSCROLL.HORIZ. An invalid amount shows PAGE5/10/15/20 and scrolls nothing.
void PageUp(TaskRec *task, const char *amount);
void PageDown(TaskRec *task, const char *amount);
void PageLeft(TaskRec *task, const char *amount);
void PageRight(TaskRec *task, const char *amount);
// One more line at the top (bottom) of the view; a data line and its hex rows
// are never split at the top. With keep set the cursor takes row 1 (the last row).
void ScrollUpOneLine(TaskRec *task, int keepCursorOnRow1);
void ScrollDownOneLine(TaskRec *task, int keepCursorOnLastRow);
// One column; the cursor goes to the first data column (the last screen column).
void ScrollLeftOneCol(TaskRec *task);
void ScrollRightOneCol(TaskRec *task);
