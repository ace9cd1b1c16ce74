// RESET: clears pending commands, highlights, marks, exclusions, special lines, labels and the selection.
#pragma once

struct TaskRec;

// RESET with its blank-separated words (keywords and up to two labels). Every
// word is checked before anything is reset: after a message nothing changes.
void TaskReset(TaskRec *task, const char *operand);
