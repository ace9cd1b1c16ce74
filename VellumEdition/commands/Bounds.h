// BOUNDS and SETEOR: the edit bounds of a task's file profile and the record terminator of a RECFM V file.
#pragma once

struct TaskRec;

// BOUNDS [left right]: sets the profile's bounds (from its numbering without
// an operand; "*" keeps a bound), writes the profile and redraws every BNDS
// line. 0, or -1 after a message with nothing changed.
int TaskBounds(TaskRec *task, const char *operand);
// SETEOR CR | LF | CR+LF [MIXEXTOK]: the terminator the next save of a RECFM V
// file writes. 0 when it changed or already was the one asked for, -1 after a
// message with nothing changed.
int TaskSetEor(TaskRec *task, const char *operand);
