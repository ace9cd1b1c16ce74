// The task's selection (whole lines, a stream of text or a column block), SELECT, and the clipboard commands.
#pragma once

#include <cstdint>
#include <string>

struct TaskRec;
struct LineRec;

// Selection modes of the task's selection record.
enum SelectMode : int32_t { SELECT_NONE = 0, SELECT_BLOCK = 1, SELECT_STREAM = 2, SELECT_WHOLELINE = 3 };

// The selection record names a first line and the line after the last one;
// each selected line carries its own columns (start, one past the end;
// LINE_SEL_TO_END for the rest of the line).

// SELECT with its operands: ALL, EOL, WORD, or mode, first line, start
// column, last line, end column. A refusal shows its SELECTnn message.
void SelectCommand(TaskRec *task, const char *operands);
void SelectAll(TaskRec *task);
void SelectToEol(TaskRec *task);
// The word under the cursor and the blank after it; also the double click.
void SelectWord(TaskRec *task);
// No selection afterwards: line marks, ZZ pair and record cleared, repaint requested.
void SelectClear(TaskRec *task);
// Without a selection, the cursor's data line becomes a whole-line selection.
void SelectCursorLine(TaskRec *task);
// The last line a selection reaching this line covers (hidden lines behind a marker).
LineRec *SelectMarkerRun(TaskRec *task, LineRec *line);
// Deletes the selection (or the cursor's data line).
void SelectDelete(TaskRec *task);
// The same; with keepHidden, hidden lines of a stream or whole-line selection
// stay (a visible-only copy did not take them).
void SelectDeleteKeeping(TaskRec *task, bool keepHidden);
// STOLOWER (L), STOUPPER (U) and SXCLUDE (X) of a whole-line selection.
void SelectLineCmd(TaskRec *task, char letter);
void SelectToLower(TaskRec *task);
void SelectToUpper(TaskRec *task);
void SelectExclude(TaskRec *task);

// The clipboard. Text format: for an EBCDIC file the marker line comes first
// and lines end with x'0D' x'25'; otherwise lines end with CR LF.
extern const char kSelectEbcdicMarker[];
// COPY: 0 when the clipboard took the text, -1 after a message or when
// nothing was selected.
int SelectCopy(TaskRec *task);
// CUT: deletes what the copy put on the clipboard; nothing when the copy failed.
void SelectCut(TaskRec *task);
// PASTE in mode STREAM, LINE or as is (null). 0, or -1 after a message; a
// refused paste leaves the selection and the lines as they were.
int SelectPaste(TaskRec *task, const char *mode);
// Copies first..last (stream or whole lines) / a column block. 0 or -1.
int SelectCopyStream(TaskRec *task, LineRec *first, LineRec *last);
int SelectCopyBlock(TaskRec *task, LineRec *first, LineRec *last, int32_t startCol, int32_t endCol);
// Converts pasted bytes in place to the task's file character set.
void SelectConvertCharset(TaskRec *task, char *buf, int32_t length, int fromEbcdic);
