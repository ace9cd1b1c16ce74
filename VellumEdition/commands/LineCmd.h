// Line commands: parsing and processing the pending prefix-area commands of a task.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;
struct LineRec;
struct PendingLineCmd;

// One row of the line-command table: the verb, its code (synonyms share a
// code) and whether a browse task may run it.
struct LcmdTableRow {
    const char *verb;
    int32_t code;
    int32_t browseOk;
};

// The 57 rows, ended by a row with an empty verb.
const LcmdTableRow *LcmdGetTable();
// Exact lookup; a verb beginning with '.' matches the label row. Null when none.
const LcmdTableRow *LcmdTableLookup(const char *verb);

// Processes every pending line command of the task in one pass: the number
// of commands carried out; 1 when none was but an error stopped the pass;
// 0 when nothing happened. Shows its own messages.
int LcmdProcessAll(TaskRec *task);
// A parse or validation error of one pending command ("LCMD5" with the
// text): the cursor goes to its line and the node is freed (the prefix text stays).
void LcmdNodeError(TaskRec *task, PendingLineCmd *node, const char *text);
// End of a pass: honours the redisplay request of X, XX, F, L and S on the
// session's current task.
void LcmdRedisplayAfterExclude(SessionRec *sess);
// Inserts n new data lines below the line (the cursor moves to the first)
// and overtypes each with the profile's mask line when it has one.
void LcmdInsertLines(TaskRec *task, LineRec *line, int32_t n);
