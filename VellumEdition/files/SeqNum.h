// Sequence numbers: RENUMBER and UNNUMBER.
#pragma once

struct TaskRec;

// Writes sequence numbers into every TEXT line by the profile's numbering;
// steps the increment down (rewriting the profile, "FILE105") when they do
// not fit, and stops with a message when even increment 1 cannot fit.
void FileRenumber(TaskRec *task);
// UNNUMBER: clears the sequence-number columns; operands as typed.
void EditUnnumber(TaskRec *task, const char *operands);
