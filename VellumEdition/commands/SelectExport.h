// EXPORT of the selection to a file (also the writer of CREATE and REPLACE)
// and PRINT of the selection.
#pragma once

struct TaskRec;

// How an existing target is treated: CREATE refuses it, REPLACE replaces it,
// EXPORT asks first.
enum ExportMode { EXPORT_CREATE = 1, EXPORT_REPLACE = 2, EXPORT_ASK = 3 };

// Writes the selected lines (through the last line a marker covers) to the
// file, resolved against ZDSNPATH, in the task's record format; without a
// file name the file-open dialog asks. The selection is cleared in every
// case. 0 when written, -1 after a message or a cancelled question.
int SelectExport(TaskRec *task, const char *file, int mode);
// PRINT with its operand: SCREEN, PART, X, NX or the selection's (or the
// file's) lines.
void SelectPrint(TaskRec *task, const char *operand);
