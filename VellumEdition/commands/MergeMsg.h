// MERGEMSG: compiler messages merged into the edited source as NOTE lines.
#pragma once

struct TaskRec;

// Reads the message file named by operand (a name without "/" is taken from
// the edited file's folder) and inserts each message for this source as a
// NOTE line before the line it names. Two layouts are read: fixed columns
// (line number at byte 65, ":" at byte 79) and "name(line[,col]) : text" after
// a first line naming the compiled source. NOTE lines are no change of the
// file: the task's modified flag is the same afterwards.
void MergeMsgCmd(TaskRec *task, const char *operand);
