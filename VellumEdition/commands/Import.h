// IMPORT and COPYL: records of another file inserted into the edited file.
#pragma once

struct TaskRec;

// IMPORT [file] [ASNOTES] [start [end]]: inserts the records start..end of the
// file, read by its own file profile, before the cursor line (as NOTE lines
// with ASNOTES). Text of an EBCDIC file is translated for an ASCII task and
// the other way round. Without a file name the "IMPORT" dialog asks for the
// operands. 0, or -1 after a message (lines inserted before a read error stay).
int TaskImport(TaskRec *task, const char *operand);
// COPYL: IMPORT at the destination an A or B line command marks.
int TaskCopyLines(TaskRec *task, const char *operand);
