// Bounded line edits: column and data shifts, overlay and join within the task's bounds.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// "(" n: the text between the bounds moves n columns left; what passes the left bound is lost. 0.
int ColShiftLeft(TaskRec *task, LineRec *line, int32_t n);
// ")" n: the text between the bounds moves right; what passes the right bound is lost. 0 or -1 ("LINE75").
int ColShiftRight(TaskRec *task, LineRec *line, int32_t n);
// "<" n and ">" n: move text into or out of surplus blanks, never losing a
// non-blank. 0 or -1 when refused; an incomplete shift marks the line in error.
int DataShiftLeft(TaskRec *task, LineRec *line, int32_t n);
int DataShiftRight(TaskRec *task, LineRec *line, int32_t n);
// Copies the source's non-blanks into blank positions of the target within
// the bounds. 0, or -1 on a conflict or when the source has no text in bounds.
int LineOverlay(TaskRec *task, LineRec *target, LineRec *source);
// Joins the second line's bounded text onto the first's; 0, or -1 after a refusal.
int LineJoin(TaskRec *task, LineRec *first, LineRec *second);
