// Numbering inserted lines: a sequence number that fits between the neighbours, renumbering below only as needed.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// Writes into out (W characters and a NUL; out needs 9 bytes) the number for a
// line between previous and next (either may be null), in the file's digits.
// out is left empty when the field is not 4..8 wide or the numbers are used
// up; in the latter case the whole file has been renumbered ("LINE30").
void LineSeqNumGenerate(TaskRec *task, LineRec *previous, LineRec *next, char *out, int32_t start,
                        int32_t width);
// Gives a text line a number between its neighbours and renumbers the text
// lines below while they are out of order. Nothing for other lines or when
// the profile does not number.
void LineRenumber(TaskRec *task, LineRec *line);
