// Enter processing of an edit task: special lines, inserted lines, pending line commands.
#pragma once

struct TaskRec;

// The Enter moment: new bounds, mask and tabs from typed-over special lines,
// the end of the current undo change, tidying of inserted lines with the
// automatic insert, the pending line commands and renumbering. Returns the
// line commands' result when some were pending, else 1 after an automatic
// insert, else 0.
int EditEnterProcess(TaskRec *task);
// Bounds from the typed-over BNDS line ('<' and '>'), run as a BOUNDS command.
void EditBoundsFromLine(TaskRec *task);
// The profile's mask line from the typed-over MASK line; writes the profile.
void EditMaskFromLine(TaskRec *task);
// The profile's tab stops from the '*' of the typed-over TABS line; writes the profile.
void EditTabsFromLine(TaskRec *task);
// Drops inserted lines left empty (or equal to the mask), pads (format F) and
// recolours the others, numbers the insert run and closes it.
void EditProcessChangedLines(TaskRec *task);
