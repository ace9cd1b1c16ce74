// Line insertion, deletion, join and split on a task, and its pending line commands.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;
struct PendingLineCmd;

// Pending line commands (kept in ascending record number).
void TaskAddLineCmd(TaskRec *task, LineRec *line);
void TaskRemoveLineCmd(TaskRec *task, PendingLineCmd *node);
int TaskHasLineCmds(const TaskRec *task);
PendingLineCmd *TaskGetFirstLineCmd(const TaskRec *task);
// Drops the line from every A/B destination and block end (not HXX).
void TaskForgetLineInBlocks(TaskRec *task, LineRec *line);
// Drops the line's pending node and clears every pair that has it at an end.
void TaskForgetLine(TaskRec *task, LineRec *line);

// RESET COMMAND over the whole task: the CREATE/REPLACE request, every
// pending line command, every block end and destination (not the HXX pair),
// the pending shift amounts and the RR count are cleared.
void TaskClearPendingCommands(TaskRec *task);

// A line about to be freed: every reference the task keeps to it (blocks,
// HXX included, destinations, frame rows, selection, remembered lines) goes.
void TaskDropLineRefs(TaskRec *task, LineRec *line);
// Hex rows about to be freed: every pending command, block end, destination,
// selection end and remembered line that is a hex row is dropped as above.
void TaskForgetHexRows(TaskRec *task);

// Links a new line before `before`; sets modified; journals text lines.
void TaskInsertLine(TaskRec *task, LineRec *before, LineRec *line);
// Deletes up to count lines from line (top of data skipped, bottom of data
// stops); frees them when asked (text lines stay with the journal while undo
// is on). Returns the number of lines deleted.
int32_t TaskDeleteLine(TaskRec *task, LineRec *line, int32_t count, int free, int keepFrame);
// Deletes the lines of first..last (top and bottom of data never) that chosen
// picks, freeing them as TaskDeleteLine does. chosen sees each line before it
// goes and may look ahead. The frame is emptied first and rebuilt once from
// the old top line (or the first line after it that stays), so a bulk delete
// does not search the screen rows for every line. Returns the number deleted.
int32_t TaskDeleteLinesIf(TaskRec *task, LineRec *first, LineRec *last, bool (*chosen)(LineRec *line, void *ctx),
                          void *ctx);
// Deletes the n lines given, in any order (top and bottom of data never),
// freeing them as TaskDeleteLine does. The frame is emptied first and rebuilt
// once, as TaskDeleteLinesIf does, and the lines between them are not walked:
// many lines far apart go at the cost of a few.
void TaskDeleteLineList(TaskRec *task, LineRec *const *lines, int32_t n);
// Record numbers of the text lines become consecutive after the top of data's.
void TaskRenumberData(TaskRec *task);

// I line command: n new empty text lines below the line. 0 or -1.
int TaskInsertBelow(TaskRec *task, LineRec *line, int32_t n);
void TaskCursorAutoIndent(TaskRec *task);
// S on an excluded-lines marker: reveals the n least indented lines.
LineRec *TaskShowLeastIndented(TaskRec *task, LineRec *marker, int32_t n);
int TaskLineIsBlank(const LineRec *line);
// TJ and TS; 0 or -1 after a message.
int TaskJoinLines(TaskRec *task, LineRec *line);
int TaskSplitLine(TaskRec *task, LineRec *line, int32_t column);
// Inserts a DATA or NOTE line before the cursor line; 0 or -1.
int TaskInsertLineAtCursor(TaskRec *task, const char *text, const char *kind, int type);
int TaskDataLine(TaskRec *task, const char *operand);
int TaskNoteLine(TaskRec *task, const char *operand);
