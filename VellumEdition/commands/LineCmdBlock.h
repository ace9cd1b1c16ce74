// Pending line-command blocks: recording block ends and destinations, conflicts, and completion.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;
struct PendingLineCmd;

// Block kinds; each names its pair of block ends in the task (TaskBlock).
enum LcmdBlockKind {
    LCMD_KIND_COPY = 1, LCMD_KIND_COLSHIFT_LEFT, LCMD_KIND_COLSHIFT_RIGHT, LCMD_KIND_DELETE,
    LCMD_KIND_SHIFT_LEFT, LCMD_KIND_SHIFT_RIGHT, LCMD_KIND_HEX, LCMD_KIND_LOWER, LCMD_KIND_MAKEDATA,
    LCMD_KIND_MOVE, LCMD_KIND_OVERLAY, LCMD_KIND_REPEAT, LCMD_KIND_UPPER, LCMD_KIND_EXCLUDE,
    LCMD_KIND_ZBLOCK
};

// Where a block keeps its amount: nowhere, the pair's shift count, or the
// RR repeat count.
enum LcmdAmountSlot { LCMD_AMOUNT_NONE, LCMD_AMOUNT_SHIFT, LCMD_AMOUNT_REPEAT };

// Records one end of a block command in the task's pair (TaskBlock) and
// completes the block once both ends (and any partner) are known.
// 0, or -1 after a message.
int LcmdBlockMark(TaskRec *task, PendingLineCmd *node, int pair, LcmdAmountSlot amount, const char *verb,
                  int32_t defaultAmount, int kind);
// The completion of a kind: 1 while the pair (or a needed partner) is
// incomplete, 0 after the block operation ran.
int LcmdComplete(TaskRec *task, int kind);
int LcmdCompleteCopy(TaskRec *task);
int LcmdCompleteColShiftLeft(TaskRec *task);
int LcmdCompleteColShiftRight(TaskRec *task);
int LcmdCompleteDelete(TaskRec *task);
int LcmdCompleteShiftLeft(TaskRec *task);
int LcmdCompleteShiftRight(TaskRec *task);
int LcmdCompleteHex(TaskRec *task);
int LcmdCompleteLower(TaskRec *task);
int LcmdCompleteMakeData(TaskRec *task);
int LcmdCompleteMove(TaskRec *task);
int LcmdCompleteOverlay(TaskRec *task);
int LcmdCompleteRepeat(TaskRec *task);
int LcmdCompleteUpper(TaskRec *task);
int LcmdCompleteExclude(TaskRec *task);
// Also SELECT ALL: the ZZ pair becomes a whole-line selection.
int LcmdCompleteZBlock(TaskRec *task);

// Conflict checks; each returns 1 after its message, else 0.
// A single-line verb (C, D, ...) against an open block of its own family.
int LcmdFindPendingBlock(TaskRec *task, LineRec *line, const char *singleVerb);
// A line of first..last on a pending destination or inside a pending pair.
int LcmdCheckRangeConflict(TaskRec *task, LineRec *first, LineRec *last, const char *verb);
// Anything pending at all (TE and TF).
int LcmdCheckPendingConflict(TaskRec *task, LineRec *line, const char *verb);
// "LCMDDISP95" against the pending A (or B) destination.
void LcmdReportConflictAt(TaskRec *task, LineRec *line, const char *verb);
void LcmdReportConflict(TaskRec *task, const char *verb, const char *otherVerb, int32_t lineNo,
                        int32_t otherLineNo);

// The last line a single-line command with its count covers (count 0
// becomes 1 in the node). The file is loaded to its end first.
LineRec *LcmdRangeEnd(TaskRec *task, PendingLineCmd *node);
// 1 when b is a or follows it in the line list; 0 otherwise (also for a null a).
int LcmdLineIsBefore(const LineRec *a, const LineRec *b);
// 1 while the node is in the task's pending list (a command that deleted or
// moved its own line took the node with it).
int LcmdNodeIsPending(const TaskRec *task, const PendingLineCmd *node);
// Where the copy for an A on the line goes: the first visible line after it
// that is no excluded-lines marker, so lines hidden below the A line stay above the copy.
LineRec *LcmdAfterTarget(LineRec *line);
// The block kind's pair index in the task (BLK_...), and its block verb.
int LcmdKindPair(int kind);
const char *LcmdKindVerb(int kind);
// Renumbers the file when the profile numbers lines with NumberAuto Full.
void LcmdRenumberIfFull(TaskRec *task);
// Rebuilds the excluded-lines markers after visibility changed.
void LcmdRebuildExcludeMarkers(TaskRec *task);
