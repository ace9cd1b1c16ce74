// Line edit primitives: overtype, insert and delete at a column under the file profile's rules.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// Overtypes count bytes at the 1-based column. 0, or -1 after a refusal
// (number field under NUMAUTO, beyond MaxRecLen); a line that cannot be typed
// on shows a message and gives 0 unchanged. No browse check.
int CharOvertypeString(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count);
// Inserts count bytes at the column, within the data region of fixed-length or
// numbered lines. 0, or -1 after a refusal (bytes inserted before it stay).
int CharInsertString(TaskRec *task, LineRec *line, const char *text, int32_t column, int32_t count);
// Deletes up to count bytes at the column; past the end does nothing. 0 or -1.
int CharDeleteChars(TaskRec *task, LineRec *line, int32_t column, int32_t count);
