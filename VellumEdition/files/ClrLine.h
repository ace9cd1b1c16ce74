// Line colorizer: the colour attribute of every character of a data line from its task's colorization type.
#pragma once

struct TaskRec;
struct LineRec;

// Fills the line's colour buffer (fg * 16 + bg per text byte) from the type of
// the task's profile, carrying an open block comment in the task from line to
// line. Frees the buffer instead when there are no windows, no type, or the line
// is not a non-empty TEXT line. A line holding x'00' gets the default colours
// ("LINECLR5" once per task).
void LineColorize(TaskRec *task, LineRec *line);
