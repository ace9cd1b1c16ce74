// Block operations on a task: the work of the line commands once a range (and a destination) is known.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;

// A range is first..last of the task's line list, first at or before last.
// A last line that is an excluded-lines marker stands for the hidden lines
// after it. Every operation except BlkExclude and TaskHexDisplay is one
// undo step of its own and shows its own messages.

// MD/MDD: NOTE and COLS lines become data lines ("TASKBLK5" for any other type).
void BlkToData(TaskRec *task, LineRec *first, LineRec *last);
// LC/LCC and UC/UCC: the data lines of the range, within the bounds.
void BlkLowerRange(TaskRec *task, LineRec *first, LineRec *last);
void BlkUpperRange(TaskRec *task, LineRec *first, LineRec *last);
// ( and ): column shifts of every data line by n columns.
void BlkColShiftLeft(TaskRec *task, LineRec *first, LineRec *last, int32_t n);
void BlkColShiftRight(TaskRec *task, LineRec *first, LineRec *last, int32_t n);
// < and >: data shifts of every data line by n; "Data shift incomplete." once.
void BlkDataShiftLeft(TaskRec *task, LineRec *first, LineRec *last, int32_t n);
void BlkDataShiftRight(TaskRec *task, LineRec *first, LineRec *last, int32_t n);
// R/RR: n copies of the range below it ("TASKBLK10" at the bottom of data).
void BlkReplicate(TaskRec *task, LineRec *first, LineRec *last, int32_t n);
// D/DD: deletes the range (hidden lines behind a last marker included).
void BlkDelete(TaskRec *task, LineRec *first, LineRec *last);
// C/CC and M/MM: n copies of the range before the destination line.
// 0, or -1 after "TASKBLK15" / "TASKBLK20" (invalid destination).
int BlkCopy(TaskRec *task, LineRec *first, LineRec *last, LineRec *dest, int32_t n);
int BlkMove(TaskRec *task, LineRec *first, LineRec *last, LineRec *dest, int32_t n);
// O/OO: the source block overlays the target range, repeating down it.
// 0, or -1 when some source text could not be placed.
int BlkOverlay(TaskRec *task, LineRec *targetFirst, LineRec *targetLast, LineRec *sourceFirst,
               LineRec *sourceLast);
// X/XX: hides the data lines of the range and their hex rows; the modified
// flag is kept. The caller rebuilds the excluded-lines markers.
void BlkExclude(TaskRec *task, LineRec *first, LineRec *last);
// HX/HXX: two hex NOTE rows after every data line of the range.
void TaskHexDisplay(TaskRec *task, LineRec *first, LineRec *last);

// CREATE (mode 1) and REPLACE (mode 2): write a pending CC or MM block to the
// file, or record the request until such a block arrives ("TASK100", -1).
int TaskCheckPendingBlock(TaskRec *task, const char *file, int mode);
int TaskCreateCmd(TaskRec *task, const char *file);
int TaskReplaceCmd(TaskRec *task, const char *file);

// The last line a range ending at this line covers: for an excluded-lines
// marker the last hidden line after it, otherwise the line itself.
LineRec *BlkExtendOverMarker(LineRec *last);
