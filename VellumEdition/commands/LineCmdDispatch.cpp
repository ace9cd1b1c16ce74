// Line-command dispatcher: carries out one parsed line command on its line.
#include "commands/LineCmdDispatch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/CharEdit.h"
#include "commands/Find.h"
#include "commands/LineCmd.h"
#include "commands/LineCmdBlock.h"
#include "core/IntText.h"
#include "core/Line.h"
#include "core/RouteTable.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskBlock.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

// The code reads a number type of 0 as a file without line numbers. NUMBER_COBSTD counts both as
// COBOL (IsCobolNumbered) and as standard (TextEntryWidth), so a test for one style must include
// it.
enum { NUMBER_COBOL = 1, NUMBER_STANDARD = 2, NUMBER_COBSTD = 3 };
// RULER_MAX caps the column ruler. The TE values bound the text entry width: at most 71 in files
// with standard numbers, at most 255 otherwise, and a width below 8 is refused.
enum { RULER_MAX = 32768, TE_MAX = 255, TE_NUMBERED_MAX = 71, TE_MIN = 8 };

using Handler = int (*)(TaskRec *, PendingLineCmd *);

void ClearField(TaskRec *task, LineRec *line) { LineSetCommand(task, line, ""); }

// A null line counts as record 0, so callers can compare record numbers without testing the
// pointer first.
int32_t RecNum(const LineRec *line) { return line ? line->recNum : 0; }

int32_t NumberType(const TaskRec *task) { return TaskGetNumberType(task); }

// A task without a profile reports 0, the value ApplyMask takes as no automatic numbering.
int32_t NumberAuto(const TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    return prof ? prof->NumberAuto : 0;
}

const char *MaskText(const TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    return prof ? prof->MaskLine : "";
}

bool IsCobolNumbered(const TaskRec *task)
{
    return NumberType(task) == NUMBER_COBOL || NumberType(task) == NUMBER_COBSTD;
}

// ZSHIFT, when it is a shift a record can take (1..64000), else 0 (none).
int32_t DefaultShift(TaskRec *task) { return IntTextOr(VarStoreGet(TaskGetSession(task), "ZSHIFT"), 1, MAX_REC_LEN, 0); }

// The first visible line after the line.
LineRec *NextVisible(LineRec *line)
{
    LineRec *l = ListNextAs(line);
    // Hidden lines are stepped over. The result is null when no visible line follows in the list
    // as loaded so far.
    while (l && !LineIsVisible(l))
        l = ListNextAs(l);
    return l;
}

// Puts the cursor on the line's row (column 1) when it is on the screen.
void CursorToLine(TaskRec *task, LineRec *line)
{
    // A row of 0 or less means the line is not on the screen, and the cursor then stays where it
    // is.
    int32_t row = TaskRowOfLine(task, line);
    if (row > 0) {
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, 1);
    }
}

// ---- Single lines and blocks -------------------------------------------------

// The single-line form of a block command: the line and its count make the
// range, which becomes the pair and is completed at once.
int SingleRange(TaskRec *task, PendingLineCmd *node, int kind)
{
    LineRec *line = node->line;
    const char *verb = node->verb;
    // The pair slots written below are shared with the block form of the command, so an open block
    // of the same family has to be ruled out before they are overwritten.
    if (LcmdFindPendingBlock(task, line, verb))
        return -1;
    // The end is needed before the conflict check, because the check covers the whole range and
    // not just the line that holds the command.
    LineRec *end = LcmdRangeEnd(task, node);
    if (LcmdCheckRangeConflict(task, line, end, verb))
        return -1;
    // Set before completion, because the block operation can delete or move this line and take the
    // node with it.
    node->done = 1;
    int pair = LcmdKindPair(kind);
    TaskSetBlockFirst(task, pair, line);
    TaskSetBlockLast(task, pair, end);
    // Passes on 1 while a needed partner is missing and 0 once the operation ran. Callers
    // therefore treat only a negative result as failure.
    return LcmdComplete(task, kind);
}

// Looks up the pair and the block verb of the kind, so a handler names only the kind, where the
// amount goes and its default.
int BlockEnd(TaskRec *task, PendingLineCmd *node, int kind, LcmdAmountSlot amount, int32_t defaultAmount)
{
    return LcmdBlockMark(task, node, LcmdKindPair(kind), amount, LcmdKindVerb(kind), defaultAmount, kind);
}

// A block end that renumbers the file once its block has run.
int BlockEndRenumbered(TaskRec *task, PendingLineCmd *node, int kind)
{
    int pair = LcmdKindPair(kind);
    // Of the kinds routed through here only RR carries a number, its repeat count, with 1 as the
    // default.
    LcmdAmountSlot amount = kind == LCMD_KIND_REPEAT ? LCMD_AMOUNT_REPEAT : LCMD_AMOUNT_NONE;
    if (BlockEnd(task, node, kind, amount, 1) != 0)
        return -1;
    // A filled first slot after the mark means the block still waits for its other end or a
    // destination. Nothing has changed in the file then, so renumbering is left until the slot is
    // empty.
    if (!TaskGetBlockFirst(task, pair))
        LcmdRenumberIfFull(task);
    return 0;
}

// Here the count is the shift amount, not a number of lines, so the range is this one line. With a
// count of 4 the pair gets shift count 4 and the same line as both of its ends.
int ShiftSingle(TaskRec *task, PendingLineCmd *node, int kind)
{
    LineRec *line = node->line;
    if (LcmdFindPendingBlock(task, line, node->verb) ||
        LcmdCheckRangeConflict(task, line, line, node->verb))
        return -1;
    node->done = 1;
    int pair = LcmdKindPair(kind);
    // The completion receives only the task and the kind, so the amount must be in the task before
    // LcmdComplete runs.
    TaskSetShiftCount(task, pair, node->count);
    TaskSetBlockFirst(task, pair, line);
    TaskSetBlockLast(task, pair, line);
    LcmdComplete(task, kind);
    return 0;
}

// An end typed without an amount falls back on ZSHIFT, or on 0 when that variable holds no usable
// shift.
int ShiftBlock(TaskRec *task, PendingLineCmd *node, int kind)
{
    return BlockEnd(task, node, kind, LCMD_AMOUNT_SHIFT, DefaultShift(task));
}

int OnColShiftLeft(TaskRec *t, PendingLineCmd *n) { return ShiftSingle(t, n, LCMD_KIND_COLSHIFT_LEFT); }
int OnColShiftRight(TaskRec *t, PendingLineCmd *n) { return ShiftSingle(t, n, LCMD_KIND_COLSHIFT_RIGHT); }
int OnShiftLeft(TaskRec *t, PendingLineCmd *n) { return ShiftSingle(t, n, LCMD_KIND_SHIFT_LEFT); }
int OnShiftRight(TaskRec *t, PendingLineCmd *n) { return ShiftSingle(t, n, LCMD_KIND_SHIFT_RIGHT); }
int OnColShiftLeftBlk(TaskRec *t, PendingLineCmd *n) { return ShiftBlock(t, n, LCMD_KIND_COLSHIFT_LEFT); }
int OnColShiftRightBlk(TaskRec *t, PendingLineCmd *n) { return ShiftBlock(t, n, LCMD_KIND_COLSHIFT_RIGHT); }
int OnShiftLeftBlk(TaskRec *t, PendingLineCmd *n) { return ShiftBlock(t, n, LCMD_KIND_SHIFT_LEFT); }
int OnShiftRightBlk(TaskRec *t, PendingLineCmd *n) { return ShiftBlock(t, n, LCMD_KIND_SHIFT_RIGHT); }

// C and M: the range waits for a destination unless one is known.
int CopyOrMoveSingle(TaskRec *task, PendingLineCmd *node, int kind)
{
    LineRec *line = node->line;
    if (LcmdFindPendingBlock(task, line, node->verb))
        return -1;
    // A waiting node recorded its range on an earlier pass. Returning here keeps it from being
    // recorded again while no destination is known.
    if (node->waiting)
        return 0;
    LineRec *end = LcmdRangeEnd(task, node);
    if (LcmdCheckRangeConflict(task, line, end, node->verb))
        return -1;
    // Marked before completion, since a finished move can take the line and its node away.
    node->done = 1;
    int pair = LcmdKindPair(kind);
    TaskSetBlockFirst(task, pair, line);
    TaskSetBlockLast(task, pair, end);
    int rc = LcmdComplete(task, kind);
    // After a completed operation the node may be gone, so its membership in the pending list is
    // tested before it is written to. A result of 1 leaves it waiting for an A or B.
    if (LcmdNodeIsPending(task, node))
        node->waiting = rc;
    // With a result of 1 nothing was copied or moved yet. The renumbering then falls to
    // OnDestination, when the A or B arrives.
    if (rc == 0)
        LcmdRenumberIfFull(task);
    return 0;
}

int OnCopy(TaskRec *t, PendingLineCmd *n) { return CopyOrMoveSingle(t, n, LCMD_KIND_COPY); }
int OnMove(TaskRec *t, PendingLineCmd *n) { return CopyOrMoveSingle(t, n, LCMD_KIND_MOVE); }
int OnCopyBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_COPY); }
int OnMoveBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_MOVE); }
int OnDeleteBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_DELETE); }
int OnMakeDataBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_MAKEDATA); }
int OnOverlayBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_OVERLAY); }
int OnRepeatBlk(TaskRec *t, PendingLineCmd *n) { return BlockEndRenumbered(t, n, LCMD_KIND_REPEAT); }
// LC, UC and the select block go straight to BlockEnd, so no renumbering follows them.
int OnLowerBlk(TaskRec *t, PendingLineCmd *n) { return BlockEnd(t, n, LCMD_KIND_LOWER, LCMD_AMOUNT_NONE, 0); }
int OnUpperBlk(TaskRec *t, PendingLineCmd *n) { return BlockEnd(t, n, LCMD_KIND_UPPER, LCMD_AMOUNT_NONE, 0); }
int OnSelectBlk(TaskRec *t, PendingLineCmd *n) { return BlockEnd(t, n, LCMD_KIND_ZBLOCK, LCMD_AMOUNT_NONE, 0); }

// The node is not touched after SingleRange, because deleting its line also removes it from the
// pending list.
int OnDelete(TaskRec *task, PendingLineCmd *node)
{
    if (SingleRange(task, node, LCMD_KIND_DELETE) < 0)
        return -1;
    LcmdRenumberIfFull(task);
    return 0;
}

int OnMakeData(TaskRec *task, PendingLineCmd *node)
{
    if (SingleRange(task, node, LCMD_KIND_MAKEDATA) < 0)
        return -1;
    LcmdRenumberIfFull(task);
    return 0;
}

// An overlay needs a partner, so SingleRange can return 1 here. That is kept in the node as
// waiting and reported to the caller as success, and renumbering happens only when the overlay
// ran.
int OnOverlay(TaskRec *task, PendingLineCmd *node)
{
    int rc = SingleRange(task, node, LCMD_KIND_OVERLAY);
    if (rc < 0)
        return -1;
    if (LcmdNodeIsPending(task, node))
        node->waiting = rc;
    if (rc == 0)
        LcmdRenumberIfFull(task);
    return 0;
}

// Both 0 and 1 from SingleRange become 0, leaving -1 as the one failure value the dispatcher's
// caller sees.
int OnLower(TaskRec *t, PendingLineCmd *n) { return SingleRange(t, n, LCMD_KIND_LOWER) < 0 ? -1 : 0; }
int OnUpper(TaskRec *t, PendingLineCmd *n) { return SingleRange(t, n, LCMD_KIND_UPPER) < 0 ? -1 : 0; }
int OnSelect(TaskRec *t, PendingLineCmd *n) { return SingleRange(t, n, LCMD_KIND_ZBLOCK) < 0 ? -1 : 0; }

// Hex view is tested before any range is built. When it is on, LcmdCheckHexOn has already cleared
// the command, marked the node done and sent the message.
int OnHex(TaskRec *task, PendingLineCmd *node)
{
    if (LcmdCheckHexOn(task, node) != 0)
        return -1;
    return SingleRange(task, node, LCMD_KIND_HEX) < 0 ? -1 : 0;
}

int OnHexBlk(TaskRec *task, PendingLineCmd *node)
{
    if (LcmdCheckHexOn(task, node) != 0)
        return -1;
    return BlockEnd(task, node, LCMD_KIND_HEX, LCMD_AMOUNT_NONE, 0);
}

// The count says how often this one line is repeated, not how many lines are covered, so
// LcmdRangeEnd is not used and both ends are the same line.
int OnRepeat(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    if (LcmdFindPendingBlock(task, line, node->verb) ||
        LcmdCheckRangeConflict(task, line, line, node->verb))
        return -1;
    node->done = 1;
    // A missing count repeats the line once. It is stored first because LcmdCompleteRepeat takes
    // nothing but the task.
    TaskSetCountRR(task, std::max<int32_t>(node->count, 1));
    TaskSetBlockFirst(task, BLK_RR, line);
    TaskSetBlockLast(task, BLK_RR, line);
    LcmdCompleteRepeat(task);
    LcmdRenumberIfFull(task);
    return 0;
}

// ---- Excluding and showing ---------------------------------------------------

// After lines were hidden: the top line to keep, searched from the current
// top forwards, or backwards when the range began at the top line.
void RequestRedisplay(TaskRec *task, bool rangeAtTop, LineRec *cursorLine)
{
    LineRec *top = TaskGetTopLine(task);
    LineRec *found = nullptr;
    for (LineRec *l = top; l; l = rangeAtTop ? ListPrevAs(l) : ListNextAs(l))
        if (l->type != LINE_EXCLUDED && LineIsVisible(l)) {
            found = l;
            break;
        }
    // Without a line to keep on top no redisplay is requested, and the earlier redisplay fields
    // stay as they were.
    if (!found)
        return;
    TaskSetExclRedispPending(task, 1);
    TaskSetExclRedispTop(task, found);
    // The cursor is not left on a marker but goes to the line after it, which is null when the
    // marker ends the list.
    TaskSetExclRedispCursor(task, cursorLine && cursorLine->type == LINE_EXCLUDED ? ListNextAs(cursorLine)
                                                                                  : cursorLine);
}

int OnExclude(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    if (LcmdFindPendingBlock(task, line, node->verb))
        return -1;
    LineRec *end = LcmdRangeEnd(task, node);
    if (LcmdCheckRangeConflict(task, line, end, node->verb))
        return -1;
    node->done = 1;
    // The command is carried out: a line shown again later (S, F, L, RESET)
    // must not bring it back as if it were still pending.
    ClearField(task, line);
    // Compared before the exclusion, while the top line is still the one of the old display. The
    // answer picks the search direction in RequestRedisplay.
    bool atTop = line == TaskGetTopLine(task);
    BlkExclude(task, line, end);
    RequestRedisplay(task, atTop, line);
    return 0;
}

int OnExcludeBlk(TaskRec *task, PendingLineCmd *node)
{
    // Read before BlockEnd, because a completed block empties the slot and the first line could no
    // longer be found for the redisplay.
    LineRec *firstEnd = TaskGetBlockFirst(task, BLK_XX);
    bool atTop = firstEnd && firstEnd == TaskGetTopLine(task);
    if (BlockEnd(task, node, LCMD_KIND_EXCLUDE, LCMD_AMOUNT_NONE, 0) != 0)
        return -1;
    // True only on the call that completes the block: an end was known before the call and the
    // slot is empty after it. The first XX finds no earlier end and asks for no redisplay.
    if (firstEnd && !TaskGetBlockFirst(task, BLK_XX))
        RequestRedisplay(task, atTop, firstEnd);
    return 0;
}

// The hidden data lines of the run after a marker.
void HiddenRunInfo(LineRec *marker, LineRec **firstOut, int32_t *countOut)
{
    *firstOut = nullptr;
    *countOut = 0;
    // The run ends at the first visible line or at the end of the list. Hidden lines of other
    // types do not end it, but they are not counted either. An empty run gives a null first line
    // and a count of 0.
    for (LineRec *l = ListNextAs(marker); l && !(l->flags & LF_VISIBLE); l = ListNextAs(l))
        if (l->type == LINE_TEXT) {
            if (!*firstOut)
                *firstOut = l;
            ++*countOut;
        }
}

// F (fromEnd false) and L (fromEnd true) on an excluded-lines marker.
int ShowPartOfRun(TaskRec *task, PendingLineCmd *node, bool fromEnd)
{
    LineRec *marker = node->line;
    if (LcmdCheckRangeConflict(task, marker, marker, node->verb))
        return -1;
    // The refusal leaves the node not done, unlike the path below, which marks it before showing
    // anything.
    if (marker->type != LINE_EXCLUDED) {
        if (fromEnd)
            SessMsg(TaskGetSession(task), "LCMDDISP30", "LAST only allowed on excluded line.");
        else
            SessMsg(TaskGetSession(task), "LCMDDISP20", "FIRST only allowed on excluded line.");
        return -1;
    }
    node->done = 1;
    LineRec *firstHidden;
    int32_t hidden;
    HiddenRunInfo(marker, &firstHidden, &hidden);
    int32_t n = std::min(std::max<int32_t>(node->count, 1), hidden);
    int32_t skip = fromEnd ? hidden - n : 0;
    LineRec *firstShown = nullptr;
    int32_t seen = 0;
    // Only text lines advance seen, matching how HiddenRunInfo counted them, so skip and n are
    // measured on the same lines.
    for (LineRec *l = firstHidden; l && seen < skip + n; l = ListNextAs(l)) {
        if (l->type != LINE_TEXT)
            continue;
        // The old value of seen is compared. With skip = 7 the values 0 to 6 are passed over and 7
        // is the first line shown.
        if (seen++ < skip)
            continue;
        FindShowLine(task, l);
        if (!firstShown)
            firstShown = l;
    }
    LineRec *top = TaskGetTopLine(task);
    TaskSetExclRedispPending(task, 1);
    // A marker is not handed on as the line to keep on top; null is stored in its place. OnShow
    // differs here and takes the line after the marker.
    TaskSetExclRedispTop(task, top && top->type == LINE_EXCLUDED ? nullptr : top);
    TaskSetExclRedispCursor(task, firstShown);
    return 0;
}

int OnFirst(TaskRec *t, PendingLineCmd *n) { return ShowPartOfRun(t, n, false); }
int OnLast(TaskRec *t, PendingLineCmd *n) { return ShowPartOfRun(t, n, true); }

int OnShow(TaskRec *task, PendingLineCmd *node)
{
    LineRec *marker = node->line;
    if (LcmdCheckRangeConflict(task, marker, marker, node->verb))
        return -1;
    if (marker->type != LINE_EXCLUDED) {
        SessMsg(TaskGetSession(task), "LCMDDISP40", "S line command only allowed on exclude line.");
        return -1;
    }
    node->done = 1;
    // The count is a number of lines to show, at least 1. A null result means nothing more could
    // be shown, which is answered with a message but still counts as a handled command.
    LineRec *first = TaskShowLeastIndented(task, marker, std::max<int32_t>(node->count, 1));
    if (!first) {
        SessMsg(TaskGetSession(task), "LCMDDISP35", "S line command no more indent levels.");
        return 0;
    }
    LineRec *top = TaskGetTopLine(task);
    TaskSetExclRedispPending(task, 1);
    TaskSetExclRedispTop(task, top && top->type == LINE_EXCLUDED ? ListNextAs(top) : top);
    TaskSetExclRedispCursor(task, first);
    return 0;
}

// ---- Labels, destinations and inserted lines -----------------------------------

int OnLabel(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    // The conflict message names the command as LABEL, since the verb itself is the label text.
    if (LcmdCheckRangeConflict(task, line, line, "LABEL"))
        return -1;
    TaskSetCursorCol(task, 1);
    const char *verb = node->verb;
    // The first character of the verb is the label's dot, so the name proper starts at index 1.
    if (!std::isalpha(static_cast<unsigned char>(verb[1])) || verb[1] == 'Z') {
        SessMsg(TaskGetSession(task), "LCMDDISP10",
                "Label name must be a-z/A-Z chars, Z not allowed as first character.");
        return -1;
    }
    node->done = 1;
    ClearField(task, line);
    LineSetLabel(line, "");
    std::string label = ".";
    // Takes letters up to the first other character and stops at nine characters with the dot.
    // ".ABC1" becomes ".ABC", and ".ABCDEFGHIJ" becomes ".ABCDEFGH".
    for (const char *p = verb + 1; *p && std::isalpha(static_cast<unsigned char>(*p)) && label.size() < 9; p++)
        label += *p;
    // A label belongs to one line, so it is first taken from the line that has it. Doing this
    // after LineSetLabel could find this very line and remove the new label again.
    LcmdClearLabel(task, label.c_str());
    LineSetLabel(line, label.c_str());
    TaskSetRepaint(task, 1);
    return 0;
}

void SetDestination(TaskRec *task, bool isA, LineRec *line)
{
    if (isA)
        TaskSetDestA(task, line);
    else
        TaskSetDestB(task, line);
}

// A and B: copy or move a complete block now, else wait for one.
int OnDestination(TaskRec *task, PendingLineCmd *node, bool isA)
{
    LineRec *line = node->line;
    const char *verb = isA ? "A" : "B";
    LineRec *mine = isA ? TaskGetDestA(task) : TaskGetDestB(task);
    LineRec *other = isA ? TaskGetDestB(task) : TaskGetDestA(task);
    // Only one destination may be pending. An A is refused while a B waits, and also while another
    // A waits on a different record; the same record is accepted, so the command can be entered
    // again with a new count.
    if (other || (mine && RecNum(mine) != RecNum(line))) {
        LcmdReportConflictAt(task, line, verb);
        return -1;
    }
    SetDestination(task, isA, nullptr); // a new A (B) on the pending one's line replaces it
    // The slot was emptied just before, so the check does not report this line as being in
    // conflict with its own pending destination.
    if (LcmdCheckRangeConflict(task, line, line, verb))
        return -1;
    // An A on the bottom of data line means after the last line, so the command moves to the line
    // above. It is refused when there is no such line or when that line holds a command of its
    // own, which would be overwritten.
    if (isA && line->type == LINE_BOF) {
        LineRec *above = ListPrevAs(line);
        if (!above || LineHasCommand(above)) {
            SessMsg(TaskGetSession(task), "LCMDDISP15", "A not allowed on BOF line.");
            return -1;
        }
        ClearField(task, line);
        LineSetCommand(task, above, "A");
        // The node follows the command to its new line, so that the node, the command text and the
        // destination slot all name the same line.
        node->line = line = above;
        CursorToLine(task, line);
    }
    node->done = 1;
    // The node keeps the corrected count too, so a destination without a number means one copy
    // wherever the count is read later.
    int32_t count = std::max<int32_t>(node->count, 1);
    node->count = count;
    // Both destinations are turned into a line that the block goes in front of: the line itself
    // for B, the next suitable visible line for A.
    LineRec *target = isA ? LcmdAfterTarget(line) : line;
    // A pair with an end missing is passed over. The first complete pair is used and the function
    // returns, so a complete CC is taken before an MM.
    for (int pair : {BLK_CC, BLK_MM}) {
        LineRec *start = TaskGetBlockFirst(task, pair), *end = TaskGetBlockLast(task, pair);
        if (!start || !end)
            continue;
        // The commands and the pair are cleared before the operation runs, while the ends live on
        // in local variables. Otherwise the copied or moved lines would still carry their block
        // commands, and the pair would still point at them.
        ClearField(task, line);
        ClearField(task, start);
        ClearField(task, end);
        TaskSetBlockFirst(task, pair, nullptr);
        TaskSetBlockLast(task, pair, nullptr);
        FileLoadRest(task);
        int rc = pair == BLK_CC ? BlkCopy(task, start, end, target, count)
                                : BlkMove(task, start, end, target, count);
        if (rc == 0)
            LcmdRenumberIfFull(task);
        return rc;
    }
    // No complete pair exists, so the line and its count are kept in the task for the C, M, CC or
    // MM that comes later. CopyOrMoveSingle and the block ends find them through LcmdComplete.
    SetDestination(task, isA, line);
    if (isA)
        TaskSetCountA(task, count);
    else
        TaskSetCountB(task, count);
    node->waiting = 1;
    return 0;
}

int OnAfter(TaskRec *t, PendingLineCmd *n) { return OnDestination(t, n, true); }
int OnBefore(TaskRec *t, PendingLineCmd *n) { return OnDestination(t, n, false); }

// I (and TE's insert) on the bottom of data moves to the line above.
LineRec *InsertTarget(TaskRec *task, LineRec *line)
{
    if (line->type != LINE_BOF)
        return line;
    LineRec *above = ListPrevAs(line);
    if (!above || LineHasCommand(above)) {
        SessMsg(TaskGetSession(task), "LCMDDISP25", "I not allowed on BOF line.");
        return nullptr;
    }
    ClearField(task, line);
    return above;
}

// Inserts n lines below the line; the first and last of them, or null.
void InsertBelow(TaskRec *task, LineRec *line, int32_t n, LineRec **first, LineRec **last)
{
    *first = *last = nullptr;
    // At the end of the loaded list more of the file is read first, so that the line that follows
    // is known before the neighbours are noted.
    if (!ListNextAs(line))
        FileLoadBatch(task);
    LineRec *stop = NextVisible(line);
    LineRec *before = stop ? ListPrevAs(stop) : TaskGetLastLine(task);
    if (TaskInsertBelow(task, line, n) != 0)
        return;
    LineRec *f = before ? ListNextAs(before) : nullptr;
    LineRec *l = stop ? ListPrevAs(stop) : TaskGetLastLine(task);
    // When nothing came in between, f is stop itself and l is before, and both results stay null.
    if (f && f != stop && l != before) {
        *first = f;
        *last = l;
    }
}

// Overtypes a new line with the profile's mask line: from column 1, or in
// COBOL-numbered files with automatic numbering only the part after the
// number columns.
void ApplyMask(TaskRec *task, LineRec *line)
{
    const char *mask = MaskText(task);
    int32_t len = static_cast<int32_t>(std::strlen(mask));
    if (len == 0)
        return;
    int32_t col = 1;
    // If the number columns end at 6, a mask of 6 characters or fewer has nothing left to apply. A
    // mask of 20 is applied from its seventh character at column 7, with length 14.
    if (IsCobolNumbered(task) && NumberAuto(task) != 0) {
        // The profile needs no null test here, because NumberAuto gives 0 for a task without one.
        int32_t numberEnd = TaskGetProfile(task)->NumberColEnd;
        if (len <= numberEnd)
            return;
        col = numberEnd + 1;
        mask += numberEnd;
        len -= numberEnd;
    }
    // The cursor is saved and put back, so overtyping a new line does not decide where the cursor
    // ends up.
    int32_t row = TaskGetCursorRow(task), cursorCol = TaskGetCursorCol(task);
    CharOvertypeString(task, line, mask, col, len);
    TaskPlaceCursor(task, row, cursorCol);
}

void InsertLinesWithMask(TaskRec *task, LineRec *line, int32_t n, LineRec **first, LineRec **last)
{
    InsertBelow(task, line, n, first, last);
    // The walk stops after the last new line, so the mask never reaches the lines that were there
    // before. When nothing was inserted, first is null and the loop does not start.
    if (MaskText(task)[0])
        for (LineRec *l = *first; l; l = ListNextAs(l)) {
            ApplyMask(task, l);
            if (l == *last)
                break;
        }
    TaskSetRefresh(task, 1);
}

int OnInsert(TaskRec *task, PendingLineCmd *node)
{
    if (LcmdCheckRangeConflict(task, node->line, node->line, node->verb))
        return -1;
    LineRec *line = InsertTarget(task, node->line);
    if (!line)
        return -1;
    node->done = 1;
    // Clears the line the command was typed on, even when InsertTarget chose the line above it.
    ClearField(task, node->line);
    LineRec *first, *last;
    InsertLinesWithMask(task, line, std::max<int32_t>(node->count, 1), &first, &last);
    // Slots 0 and 1 hold the first and last inserted line, which marks the range as automatically
    // inserted. Both are null when the insertion failed.
    TaskSetAutoInsLine(task, 0, first);
    TaskSetAutoInsLine(task, 1, last);
    return 0;
}

// ---- Special lines ------------------------------------------------------------

enum SpecialKind { SPECIAL_BNDS, SPECIAL_COLS, SPECIAL_MASK, SPECIAL_TABS };

// The text of a new special line of MaxRecLen columns.
std::string SpecialText(TaskRec *task, int kind)
{
    int32_t width = TaskGetMaxRecLen(task);
    std::string text(static_cast<size_t>(width), ' ');
    switch (kind) {
    case SPECIAL_BNDS: {
        // Bounds are columns counted from 1, so 1 and 72 mark indexes 0 and 71. A bound outside
        // the width is not drawn, and if both fall on one column the '>' stays.
        int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
        if (left >= 1 && left <= width)
            text[left - 1] = '<';
        if (right >= 1 && right <= width)
            text[right - 1] = '>';
        break;
    }
    case SPECIAL_COLS:
        // The ruler can come back shorter than the width because of its upper limit, so the text
        // is cut to the length that was filled.
        text.resize(LcmdBuildColsRuler(TaskGetSession(task), text.data(), width));
        break;
    case SPECIAL_MASK: {
        std::string mask = MaskText(task);
        // The whole width is first filled with the task's blank character, then the mask is laid
        // over its start. A mask longer than the width is cut, and the text keeps its full length.
        std::fill(text.begin(), text.end(), TaskBlankChar(task));
        text.replace(0, std::min(mask.size(), text.size()), mask, 0, std::min(mask.size(), text.size()));
        break;
    }
    // The list of stops ends at the first value of 0 or less, or after 32 entries. A stop beyond
    // the width is skipped, but the scan goes on.
    case SPECIAL_TABS:
        if (const int32_t *stops = TaskGetTabStops(task))
            for (int i = 0; i < 32 && stops[i] > 0; i++)
                if (stops[i] <= width)
                    text[stops[i] - 1] = '*';
        break;
    default: break;
    }
    // Variable-length records do not keep trailing padding. The mask line was filled with its own
    // blank character, so that one is stripped there and a plain space elsewhere.
    if (TaskGetRecfm(task) == 'V') {
        char pad = kind == SPECIAL_MASK ? TaskBlankChar(task) : ' ';
        while (!text.empty() && text.back() == pad)
            text.pop_back();
    }
    return text;
}

int InsertSpecial(TaskRec *task, PendingLineCmd *node, int kind, int type)
{
    LineRec *line = node->line;
    if (LcmdCheckRangeConflict(task, line, line, node->verb))
        return -1;
    node->done = 1;
    ClearField(task, line);
    std::string text = SpecialText(task, kind);
    LineRec *fresh = LineNew(task, text.data(), static_cast<int32_t>(text.size()));
    if (!fresh)
        return -1;
    fresh->type = static_cast<uint8_t>(type);
    // A special line is not file data, so the modified state from before the insertion is put back
    // afterwards.
    int wasModified = TaskIsModified(task);
    TaskInsertLine(task, line, fresh);
    TaskSetModified(task, wasModified);
    TaskSetCursorCol(task, 1);
    // The frame is rebuilt before CursorToLine, which looks up the new line's row and would
    // otherwise search the old screen layout.
    TaskBuildFrame(task);
    CursorToLine(task, fresh);
    TaskSetRepaint(task, 1);
    return 0;
}

int OnBnds(TaskRec *t, PendingLineCmd *n) { return InsertSpecial(t, n, SPECIAL_BNDS, LINE_BNDS); }
int OnCols(TaskRec *t, PendingLineCmd *n) { return InsertSpecial(t, n, SPECIAL_COLS, LINE_COLS); }
int OnMask(TaskRec *t, PendingLineCmd *n) { return InsertSpecial(t, n, SPECIAL_MASK, LINE_MASK); }
int OnTabs(TaskRec *t, PendingLineCmd *n) { return InsertSpecial(t, n, SPECIAL_TABS, LINE_TABS); }

// ---- Text entry, flow, join and split --------------------------------------------

// The TE width after the limits; -1 after a refusal.
int32_t TextEntryWidth(TaskRec *task, int32_t requested)
{
    // Without a count the width is what the screen leaves beside the line-command columns, less
    // one. With 80 columns and 8 for line commands that is 71.
    int32_t width = requested > 0 ? requested : SessGetScreenCols(TaskGetSession(task)) - TaskGetLcmdCols(task) - 1;
    int32_t limit;
    // Standard numbers set a fixed limit of 71. Otherwise the limit is one less than the longest
    // record, up to 255, so a maximum record length of 100 allows 99.
    if (NumberType(task) == NUMBER_STANDARD || NumberType(task) == NUMBER_COBSTD)
        limit = TE_NUMBERED_MAX;
    else
        limit = std::min<int32_t>(TaskGetMaxRecLen(task) - 1, TE_MAX);
    if (width > limit) {
        // The message appears only when the limit is 255. A cut to one of the smaller limits
        // happens without one.
        if (limit == TE_MAX)
            SessMsgf(TaskGetSession(task), "LCMDDISP50", "Requested width exceeds TE limit of %d, using %d.", TE_MAX,
                     TE_MAX);
        width = limit;
    }
    return width;
}

int OnTextEntry(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    if (TaskIsHexView(task)) {
        node->done = 1;
        SessMsg(TaskGetSession(task), "LCMDDISP45", "TE not allowed in hex mode.");
        return -1;
    }
    // This refusal leaves the node not done, while the hex, record format and width refusals mark
    // it done.
    if (LcmdCheckPendingConflict(task, line, node->verb))
        return -1;
    if (TaskGetRecfm(task) != 'V') {
        node->done = 1;
        SessMsg(TaskGetSession(task), "LCMDDISP65", "TE only allowed with RECFM=V files, TE ignored.");
        return -1;
    }
    int32_t width = TextEntryWidth(task, node->count);
    if (width < TE_MIN) {
        node->done = 1;
        SessMsg(TaskGetSession(task), "LCMDDISP60", "TE width insufficient, TE ignored.");
        return -1;
    }
    // The view is scrolled to the left edge unless the file has COBOL numbers, in which case the
    // scroll position is kept.
    if (!IsCobolNumbered(task))
        TaskSetLeftCol(task, 0);
    ClearField(task, line);
    LineRec *first, *last;
    // The entry line is inserted through InsertBelow, so the profile's mask is not applied to it.
    InsertBelow(task, line, 1, &first, &last);
    TaskSetAutoInsLine(task, 0, first);
    TaskSetAutoInsLine(task, 1, last);
    node->done = 1;
    // Compares the width with the cursor's column counted without the line-command area. With a
    // width of 40, a cursor at 60 and 8 command columns, 52 lies beyond the bound and TE is
    // refused. The line inserted above stays.
    if (width < TaskGetCursorCol(task) - TaskGetLcmdCols(task)) {
        SessMsg(TaskGetSession(task), "LCMDDISP55", "TE right bound less than current indent, TE ignored.");
        return -1;
    }
    TaskSetTeBound(task, width);
    return 0;
}

int OnTextFlow(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    if (TaskIsHexView(task)) {
        node->done = 1;
        SessMsg(TaskGetSession(task), "LCMDDISP70", "TF not allowed in hex mode.");
        return -1;
    }
    if (LcmdCheckPendingConflict(task, line, node->verb))
        return -1;
    ClearField(task, line);
    node->done = 1;
    // The command is already cleared and done here, so both refusals return 0. A numbered file is
    // reported first, even if the line is not text either.
    if (NumberType(task) != 0 || line->type != LINE_TEXT) {
        TaskSetCursorCol(task, 1);
        TaskSetRepaint(task, 1);
        if (NumberType(task) != 0)
            SessMsg(TaskGetSession(task), "LCMDDISP80", "TF not allowed in line numbered file.");
        else
            SessMsg(TaskGetSession(task), "LCMDDISP75", "TF not allowed on non-text line.");
        return 0;
    }
    TextFlow(task, line, node->count);
    return 0;
}

int OnJoin(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    LineRec *next = ListNextAs(line);
    // Joining also uses up the following line, so both are checked. At the end of the list the
    // line stands in for its missing neighbour.
    if (LcmdCheckRangeConflict(task, line, next ? next : line, node->verb))
        return -1;
    ClearField(task, line);
    node->done = 1;
    // Both lines must be text: a marker, a special line or the bottom of data cannot be joined to
    // a text line.
    if (line->type != LINE_TEXT || !next || next->type != LINE_TEXT) {
        SessMsg(TaskGetSession(task), "LCMDDISP85", "TJ not allowed on non-text line.");
        return -1;
    }
    if (TaskJoinLines(task, line) != 0)
        return -1;
    LcmdRenumberIfFull(task);
    return 0;
}

int OnSplit(TaskRec *task, PendingLineCmd *node)
{
    LineRec *line = node->line;
    if (LcmdCheckRangeConflict(task, line, line, node->verb))
        return -1;
    ClearField(task, line);
    // A count names the data column to split at. Without one, the cursor's screen column is
    // converted to a data column.
    int32_t column = node->count > 0 ? node->count : TaskDataColFromScreenCol(task, TaskGetCursorCol(task));
    node->done = 1;
    if (line->type != LINE_TEXT) {
        SessMsg(TaskGetSession(task), "LCMDDISP90", "TS not allowed on non-text line.");
        return -1;
    }
    if (TaskSplitLine(task, line, column) != 0)
        return -1;
    LcmdRenumberIfFull(task);
    return 0;
}

// ---- Routing -----------------------------------------------------------------------

struct LineRoute {
    // The dispatcher does not read this field, since it finds the row by its position. It states
    // which code the row belongs to, so the table's order can be checked at compile time.
    LcmdCode code;
    Handler run;
};

// One row per line-command code, in code order, so that a code indexes its own row.
constexpr LineRoute kRoutes[] = {
    {LC_LABEL, OnLabel}, {LC_COLSHIFT_LEFT, OnColShiftLeft}, {LC_COLSHIFT_LEFT_BLK, OnColShiftLeftBlk},
    {LC_COLSHIFT_RIGHT, OnColShiftRight}, {LC_COLSHIFT_RIGHT_BLK, OnColShiftRightBlk}, {LC_SHIFT_LEFT, OnShiftLeft},
    {LC_SHIFT_LEFT_BLK, OnShiftLeftBlk}, {LC_SHIFT_RIGHT, OnShiftRight}, {LC_SHIFT_RIGHT_BLK, OnShiftRightBlk},
    {LC_AFTER, OnAfter}, {LC_BEFORE, OnBefore}, {LC_BNDS, OnBnds},
    {LC_COPY, OnCopy}, {LC_COPY_BLK, OnCopyBlk}, {LC_COLS, OnCols},
    {LC_DELETE, OnDelete}, {LC_DELETE_BLK, OnDeleteBlk}, {LC_FIRST, OnFirst},
    {LC_HEX, OnHex}, {LC_HEX_BLK, OnHexBlk}, {LC_INSERT, OnInsert},
    {LC_LAST, OnLast}, {LC_LOWER, OnLower}, {LC_LOWER_BLK, OnLowerBlk},
    {LC_MOVE, OnMove}, {LC_MOVE_BLK, OnMoveBlk}, {LC_MASK, OnMask},
    {LC_MAKEDATA, OnMakeData}, {LC_MAKEDATA_BLK, OnMakeDataBlk}, {LC_OVERLAY, OnOverlay},
    {LC_OVERLAY_BLK, OnOverlayBlk}, {LC_REPEAT, OnRepeat}, {LC_REPEAT_BLK, OnRepeatBlk},
    {LC_SHOW, OnShow}, {LC_TABS, OnTabs}, {LC_TEXTENTRY, OnTextEntry},
    {LC_TEXTFLOW, OnTextFlow}, {LC_JOIN, OnJoin}, {LC_SPLIT, OnSplit},
    {LC_UPPER, OnUpper}, {LC_UPPER_BLK, OnUpperBlk}, {LC_EXCLUDE, OnExclude},
    {LC_EXCLUDE_BLK, OnExcludeBlk}, {LC_SELECT, OnSelect}, {LC_SELECT_BLK, OnSelectBlk},
};
// LC_SELECT_BLK has to stay the highest code, because the range test in LcmdDispatch relies on it
// too. A code added after it needs a row here and a change in both places.
static_assert(sizeof kRoutes / sizeof kRoutes[0] == LC_SELECT_BLK + 1, "one route per line-command code");
// The size test alone would accept two swapped rows, which would run the wrong handler.
static_assert(RouteRowsFollowCodes(kRoutes), "the routes follow the line-command codes' order");

// The codes allowed on the top and bottom of data lines.
const int32_t kTopOk[] = {LC_AFTER, LC_INSERT, LC_TEXTENTRY};
const int32_t kBottomOk[] = {LC_AFTER, LC_BEFORE, LC_BNDS, LC_COLS, LC_INSERT, LC_MASK, LC_TABS};

template <size_t N> bool Allowed(const int32_t (&codes)[N], int32_t code)
{
    return std::find(codes, codes + N, code) != codes + N;
}

// Tests the row's code against the list for the edge line; lines of other types pass. A refusal
// sends its message but does not mark the node done.
bool EdgeLineRefuses(TaskRec *task, const LcmdTableRow *row, PendingLineCmd *node)
{
    int32_t type = node->line->type;
    if (type == LINE_TOF && !Allowed(kTopOk, row->code)) {
        SessMsgf(TaskGetSession(task), "LCMDDISP5", "'%s' not allowed on %s.", node->verb, "TOF Line.");
        return true;
    }
    if (type == LINE_BOF && !Allowed(kBottomOk, row->code)) {
        SessMsgf(TaskGetSession(task), "LCMDDISP5", "'%s' not allowed on %s.", node->verb, "BOF Line.");
        return true;
    }
    return false;
}

} // namespace

int LcmdDispatch(TaskRec *task, const LcmdTableRow *row, PendingLineCmd *node)
{
    // The code is used directly as an index into kRoutes, so both ends of its range are checked
    // first. A null row fails in the same way, without a message.
    if (!row || row->code < 0 || row->code > LC_SELECT_BLK)
        return -1;
    if (EdgeLineRefuses(task, row, node))
        return -1;
    return kRoutes[row->code].run(task, node);
}

// Shared by the single and the block form of the hex command. It returns 0 when hex view is off;
// otherwise it uses up the command, so it is not tried again, and returns -1.
int LcmdCheckHexOn(TaskRec *task, PendingLineCmd *node)
{
    if (!TaskIsHexView(task))
        return 0;
    ClearField(task, node->line);
    node->done = 1;
    SessMsg(TaskGetSession(task), "LCMDDISPxx", "HX line command not allowed when HEX ON active");
    return -1;
}

// Searches for the upper-case form of the label and clears it on the one line LineFindLabel
// returns. A label that is not found changes nothing, and a null label is handled as an empty one.
void LcmdClearLabel(TaskRec *task, const char *label)
{
    std::string upper = label ? label : "";
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (LineRec *line = LineFindLabel(task, upper.c_str()))
        LineSetLabel(line, "");
}

// Fills buf without a terminating null and returns the number of characters written. The buffer
// must hold the smaller of width and RULER_MAX.
int32_t LcmdBuildColsRuler(SessionRec *sess, char *buf, int32_t width)
{
    if (width > RULER_MAX) {
        // The notice is sent once per session, but the width is cut on each call.
        if (SessFirstTime(sess, SESS_ONCE_COLS_RULER))
            SessMsgf(sess, "LCMDDISP115", "COLS line length limited to %d.", RULER_MAX);
        width = RULER_MAX;
    }
    for (int32_t c = 1; c <= width; c++)
        buf[c - 1] = c % 5 == 0 ? '+' : '-';
    // Each number starts in the column it names. A width of 20 gives "----+----10---+----+": 10
    // stands at columns 10 and 11, and column 20 keeps its '+' because only one column is left
    // there.
    for (int32_t c = 10; c <= width; c += 10) {
        // A number is written only where five columns remain. The largest column, 32768, has five
        // digits, so no number is cut off at the right edge.
        if (width - c + 1 < 5)
            break;
        std::string digits = std::to_string(c);
        std::memcpy(buf + c - 1, digits.data(), std::min<size_t>(digits.size(), width - c + 1));
    }
    return width;
}

// Inserts with the mask like OnInsert, but takes n as given and does not record the new lines as
// automatically inserted.
void LcmdInsertLines(TaskRec *task, LineRec *line, int32_t n)
{
    LineRec *first, *last;
    InsertLinesWithMask(task, line, n, &first, &last);
}

