// LOCATE (a line to the top by number, label, literal number or kind) and DELETE with operands.
#pragma once

struct SessionRec;
struct TaskRec;

// LOCATE: with an operand LineLocate, without one the "locate" dialog (result 0).
int LineLocateCmd(TaskRec *task, const char *operand);
// Brings the line the operand names to the top of the edit area; with a column
// the cursor goes there. 0, or -1 (after a message, except for an empty operand).
int LineLocate(TaskRec *task, const char *operand);
// Runs the "locate" dialog and applies its reply (HELP, pop on cancel or failure).
void LineLocateDlg(SessionRec *sess);
// The dialog's reply: its activity goes, and a non-empty Locate.LineNumber is
// located in the session's current task.
void LineLocateDlgDone(SessionRec *sess);
// DELETE with operands: X, NX, ALL and up to two labels. Deletes nothing after
// a message; 0 or -1.
int LineDeleteCmd(TaskRec *task, const char *operand);
