// Pending line-command blocks: recording block ends and destinations, conflicts, and completion.
#include "commands/LineCmdBlock.h"

#include <cstdlib>
#include <cstring>

#include "commands/Find.h"
#include "core/IntText.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskBlock.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/SeqNum.h"

namespace {

// Keeps the two ends of each pending block command in the task and runs the block operation once
// both are known. LcmdBlockMark stores the first end; at the second it puts the ends in file
// order, checks the range for conflicts and calls LcmdComplete, which selects the completion for
// the kind. A completion returns 0 when it ran and 1 when something is still lacking. Copy and
// move blocks also need a CREATE/REPLACE request, a destination or a complete overlay target, so
// their completion may be tried again when that arrives. Since the ends and amounts live in the
// task, they outlast a single call.
enum { NUMBER_AUTO_FULL = 1, DEFAULT_SHIFT = 2 };

// One block kind: its pair, its verbs and whether the whole file must be
// loaded before it runs.
struct KindRow {
    int kind;
    int pair;
    const char *verb;
    const char *single;
    bool loadFirst;
};

const KindRow kKinds[] = {
    {LCMD_KIND_COPY, BLK_CC, "CC", "C", true},
    {LCMD_KIND_COLSHIFT_LEFT, BLK_SHIFT_COL_LEFT, "((", "(", false},
    {LCMD_KIND_COLSHIFT_RIGHT, BLK_SHIFT_COL_RIGHT, "))", ")", false},
    {LCMD_KIND_DELETE, BLK_DD, "DD", "D", true},
    {LCMD_KIND_SHIFT_LEFT, BLK_SHIFT_DATA_LEFT, "<<", "<", false},
    {LCMD_KIND_SHIFT_RIGHT, BLK_SHIFT_DATA_RIGHT, ">>", ">", false},
    {LCMD_KIND_HEX, BLK_HXX, "HXX", "HX", true},
    {LCMD_KIND_LOWER, BLK_LCC, "LCC", "LC", false},
    {LCMD_KIND_MAKEDATA, BLK_MDD, "MDD", "MD", false},
    {LCMD_KIND_MOVE, BLK_MM, "MM", "M", true},
    {LCMD_KIND_OVERLAY, BLK_OO, "OO", "O", false},
    {LCMD_KIND_REPEAT, BLK_RR, "RR", "R", true},
    {LCMD_KIND_UPPER, BLK_UCC, "UCC", "UC", false},
    {LCMD_KIND_EXCLUDE, BLK_XX, "XX", "X", false},
    {LCMD_KIND_ZBLOCK, BLK_ZZ, "ZZ", "Z", false},
};

// The completions use the result without a null test, so a kind passed to them must have a row in
// kKinds.
const KindRow *KindOf(int kind)
{
    for (const KindRow &row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

const KindRow *KindOfPair(int pair)
{
    for (const KindRow &row : kKinds)
        if (row.pair == pair)
            return &row;
    return nullptr;
}

// The pairs the range and pending checks look at, in their order (HXX is
// not one of them).
const int kCheckedPairs[] = {BLK_SHIFT_COL_LEFT, BLK_SHIFT_COL_RIGHT, BLK_SHIFT_DATA_LEFT,
                             BLK_SHIFT_DATA_RIGHT, BLK_CC, BLK_DD, BLK_LCC, BLK_MDD, BLK_MM,
                             BLK_OO, BLK_RR, BLK_UCC, BLK_XX, BLK_ZZ};

int32_t RecNum(const LineRec *line) { return line ? line->recNum : 0; }

// The repeat count is held once per task, the shift amount once per shift pair, so the pair
// matters for the shift slot alone.
int32_t GetAmount(const TaskRec *task, int pair, LcmdAmountSlot slot)
{
    return slot == LCMD_AMOUNT_REPEAT ? TaskGetCountRR(task) : TaskGetShiftCount(task, pair);
}

void SetAmount(TaskRec *task, int pair, LcmdAmountSlot slot, int32_t n)
{
    if (slot == LCMD_AMOUNT_REPEAT)
        TaskSetCountRR(task, n);
    else
        TaskSetShiftCount(task, pair, n);
}

bool PairComplete(const TaskRec *task, int pair)
{
    return TaskGetBlockFirst(task, pair) && TaskGetBlockLast(task, pair);
}

void ClearPair(TaskRec *task, int pair)
{
    TaskSetBlockFirst(task, pair, nullptr);
    TaskSetBlockLast(task, pair, nullptr);
    // The comparison takes the shift pairs to have the lowest BLK_ values; another pair numbered
    // below them would get a shift count set too. Without the reset, the next block of this kind
    // would inherit the old amount, since LcmdBlockMark keeps the larger one.
    if (pair <= BLK_SHIFT_DATA_RIGHT)
        TaskSetShiftCount(task, pair, 0);
    if (pair == BLK_RR)
        TaskSetCountRR(task, 0);
}

void ClearField(TaskRec *task, LineRec *line)
{
    if (line)
        LineSetCommand(task, line, "");
}

// Has to run before ClearPair, because it finds the two lines through the ends stored in the task.
void ClearPairFields(TaskRec *task, int pair)
{
    ClearField(task, TaskGetBlockFirst(task, pair));
    ClearField(task, TaskGetBlockLast(task, pair));
}

// The shift amount still 0 at completion: ZSHIFT when it is at least 1, else 2.
int32_t ShiftAmount(TaskRec *task, int pair)
{
    if (TaskGetShiftCount(task, pair) > 0)
        return TaskGetShiftCount(task, pair);
    return IntTextOr(VarStoreGet(TaskGetSession(task), "ZSHIFT"), 1, MAX_REC_LEN, DEFAULT_SHIFT);
}

using RangeOp = void (*)(TaskRec *, LineRec *, LineRec *);
using ShiftOp = void (*)(TaskRec *, LineRec *, LineRec *, int32_t);

// The common frame of the simple completions: load, clear the end fields,
// run the operation, clear the pair.
template <typename Op> int CompleteSimple(TaskRec *task, int kind, bool cursorToCol1, Op op)
{
    const KindRow *row = KindOf(kind);
    if (!PairComplete(task, row->pair))
        return 1;
    if (row->loadFirst)
        FileLoadRest(task);
    // The ends are kept in locals and their fields cleared before the operation, because DD
    // removes the very lines that hold those fields.
    LineRec *start = TaskGetBlockFirst(task, row->pair), *end = TaskGetBlockLast(task, row->pair);
    ClearPairFields(task, row->pair);
    op(start, end);
    ClearPair(task, row->pair);
    if (cursorToCol1)
        TaskSetCursorCol(task, 1);
    return 0;
}

int CompleteRange(TaskRec *task, int kind, bool cursorToCol1, RangeOp op)
{
    return CompleteSimple(task, kind, cursorToCol1, [&](LineRec *s, LineRec *e) { op(task, s, e); });
}

// RangeOp has no argument for an amount, so the shift kinds settle it here and carry it into the
// common frame through the lambda.
int CompleteShift(TaskRec *task, int kind, ShiftOp op)
{
    int pair = KindOf(kind)->pair;
    if (!PairComplete(task, pair))
        return 1;
    int32_t n = ShiftAmount(task, pair);
    return CompleteSimple(task, kind, true, [&](LineRec *s, LineRec *e) { op(task, s, e, n); });
}



// CC or MM with its pair complete: to the CREATE/REPLACE request, to the A
// or B destination, or to a complete OO target.
int CompleteCopyOrMove(TaskRec *task, int pair, bool move)
{
    if (!PairComplete(task, pair))
        return 1;
    // The rest of the file is loaded before the request, the destination or the overlay is looked
    // at, so that all three work on the complete line list.
    FileLoadRest(task);
    // A waiting CREATE or REPLACE takes the block ahead of a destination or an overlay. Its flag
    // is dropped before the call, so one block answers one request; this branch itself clears
    // neither the fields nor the pair.
    if (TaskIsCrWaiting(task)) {
        TaskSetCrWaiting(task, 0);
        TaskCheckPendingBlock(task, TaskGetCrFile(task), TaskGetCrMode(task));
        return 0;
    }
    // If both destinations were set, A would win.
    LineRec *destLine = TaskGetDestA(task) ? TaskGetDestA(task) : TaskGetDestB(task);
    if (destLine) {
        bool isA = TaskGetDestA(task) != nullptr;
        // The block goes in before the target: for B that is the marked line itself, for A the
        // next shown line after it. The target is null when no such line follows.
        LineRec *target = isA ? LcmdAfterTarget(destLine) : destLine;
        // A3 asks for three copies; a count of 0, meaning no number was typed, becomes 1 in the
        // calls below.
        int32_t count = isA ? TaskGetCountA(task) : TaskGetCountB(task);
        LineRec *start = TaskGetBlockFirst(task, pair), *end = TaskGetBlockLast(task, pair);
        ClearField(task, destLine);
        ClearPairFields(task, pair);
        if (move)
            BlkMove(task, start, end, target, count > 0 ? count : 1);
        else
            BlkCopy(task, start, end, target, count > 0 ? count : 1);
        TaskSetDestA(task, nullptr);
        TaskSetDestB(task, nullptr);
        TaskSetCountA(task, 0);
        TaskSetCountB(task, 0);
        ClearPair(task, pair);
        return 0;
    }
    if (PairComplete(task, BLK_OO))
        return LcmdCompleteOverlay(task);
    // The block is complete but has nowhere to go yet; the 1 makes LcmdBlockMark keep its node
    // waiting.
    return 1;
}

// A line of the range meets a destination or a pair: the verb and line of
// what it meets, or null.
struct Meeting {
    const char *verb;
    int32_t lineNo;
};

Meeting FindMeeting(TaskRec *task, LineRec *first, LineRec *last)
{
    bool inside[BLK_COUNT] = {};
    for (int pair : kCheckedPairs) {
        LineRec *s = TaskGetBlockFirst(task, pair), *e = TaskGetBlockLast(task, pair);
        // LcmdLineIsBefore also accepts equal lines, so a pair ending on the first line counts as
        // covering it; a pair starting there is left to the loop.
        inside[pair] = s && e && s != first && LcmdLineIsBefore(s, first) && LcmdLineIsBefore(first, e);
    }
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (l == TaskGetDestA(task))
            return {"A", RecNum(TaskGetDestA(task))};
        if (l == TaskGetDestB(task))
            return {"B", RecNum(TaskGetDestB(task))};
        for (int pair : kCheckedPairs) {
            LineRec *s = TaskGetBlockFirst(task, pair), *e = TaskGetBlockLast(task, pair);
            if (l == s && e)
                inside[pair] = true;
            // A pair with one end so far conflicts when that line lies in the range. The line
            // reported is the start of the pair, which may lie before the range: 10 in the case of
            // DD on 10 and 20.
            if (inside[pair] || (s && l == s))
                return {KindOfPair(pair)->verb, RecNum(s)};
            if (l == e)
                inside[pair] = false;
        }
        if (l == last)
            break;
    }
    return {nullptr, 0};
}

} // namespace

// Compares addresses and does not read the node, so the question can be asked after a completion
// may have freed it.
int LcmdNodeIsPending(const TaskRec *task, const PendingLineCmd *node)
{
    for (PendingLineCmd *n = TaskGetFirstLineCmd(task); n; n = ListNextAs(n))
        if (n == node)
            return 1;
    return 0;
}

LineRec *LcmdAfterTarget(LineRec *line)
{
    LineRec *l = ListNextAs(line);
    while (l && (!LineIsVisible(l) || l->type == LINE_EXCLUDED))
        l = ListNextAs(l);
    return l;
}

// An unknown kind gives -1 here and an empty text from LcmdKindVerb, unlike the completions, which
// need a known kind.
int LcmdKindPair(int kind) { return KindOf(kind) ? KindOf(kind)->pair : -1; }
const char *LcmdKindVerb(int kind) { return KindOf(kind) ? KindOf(kind)->verb : ""; }

// Goes by position in the list, not by record number, and a line counts as before itself. The walk
// starts at a and runs to the end of the list when b does not follow, which costs time in a long
// file.
int LcmdLineIsBefore(const LineRec *a, const LineRec *b)
{
    for (const LineRec *l = a; l; l = ListNextAs(l))
        if (l == b)
            return 1;
    return 0;
}

void LcmdReportConflict(TaskRec *task, const char *verb, const char *otherVerb, int32_t lineNo,
                        int32_t otherLineNo)
{
    SessMsgf(TaskGetSession(task), "LCMDDISP95",
             "Line command '%s' on line %d conflicts with line command '%s' on line %d.\n\n"
             "Manually alter line command to clear conflict or use RESET to clear pending line commands.",
             verb, lineNo, otherVerb, otherLineNo);
}

void LcmdReportConflictAt(TaskRec *task, LineRec *line, const char *verb)
{
    if (TaskGetDestB(task))
        LcmdReportConflict(task, verb, "B", RecNum(line), RecNum(TaskGetDestB(task)));
    else
        LcmdReportConflict(task, verb, "A", RecNum(line), RecNum(TaskGetDestA(task)));
}

// Looks at the block form of the same verb alone: D is refused while a DD is open, but a pending
// CC does not stop it here. Testing the first end is enough, because LcmdBlockMark fills that one
// first.
int LcmdFindPendingBlock(TaskRec *task, LineRec *line, const char *singleVerb)
{
    for (const KindRow &row : kKinds) {
        if (std::strcmp(row.single, singleVerb) != 0 || !TaskGetBlockFirst(task, row.pair))
            continue;
        LcmdReportConflict(task, singleVerb, row.verb, RecNum(line), RecNum(TaskGetBlockFirst(task, row.pair)));
        return 1;
    }
    return 0;
}

int LcmdCheckRangeConflict(TaskRec *task, LineRec *first, LineRec *last, const char *verb)
{
    Meeting m = FindMeeting(task, first, last);
    if (!m.verb)
        return 0;
    LcmdReportConflict(task, verb, m.verb, RecNum(first), m.lineNo);
    return 1;
}

// One message is shown even when several commands are pending, and the last one found is named: B
// replaces A, and a pair replaces both. With DD and ZZ open, ZZ is reported. One end of a pair is
// enough to count.
int LcmdCheckPendingConflict(TaskRec *task, LineRec *line, const char *verb)
{
    const char *otherVerb = nullptr;
    LineRec *other = nullptr;
    if (TaskGetDestA(task)) {
        otherVerb = "A";
        other = TaskGetDestA(task);
    }
    if (TaskGetDestB(task)) {
        otherVerb = "B";
        other = TaskGetDestB(task);
    }
    for (int pair : kCheckedPairs)
        if (TaskGetBlockFirst(task, pair)) {
            otherVerb = KindOfPair(pair)->verb;
            other = TaskGetBlockFirst(task, pair);
        }
    if (!otherVerb)
        return 0;
    SessMsgf(TaskGetSession(task), "LCMDFNC10",
             "Can not process line command '%s' on line %d when line command '%s' is pending on line %d.\n\n"
             "Use RESET to clear pending line commands.",
             verb, RecNum(line), otherVerb, RecNum(other));
    return 1;
}

LineRec *LcmdRangeEnd(TaskRec *task, PendingLineCmd *node)
{
    // The count may reach beyond the lines loaded so far.
    FileLoadRest(task);
    if (node->count == 0)
        node->count = 1;
    LineRec *end = node->line;
    int32_t remaining = node->count - 1;
    for (LineRec *l = ListNextAs(end); l && remaining > 0 && l->type != LINE_BOF; l = ListNextAs(l)) {
        end = l;
        if (LineIsVisible(l))
            remaining--;
    }
    return end;
}

int LcmdBlockMark(TaskRec *task, PendingLineCmd *node, int pair, LcmdAmountSlot amount, const char *verb,
                  int32_t defaultAmount, int kind)
{
    LineRec *line = node->line;
    LineRec *start = TaskGetBlockFirst(task, pair);
    if (!start) {
        if (LcmdCheckRangeConflict(task, line, line, verb))
            return -1;
        // Done keeps the pass from carrying the node out again, while waiting records that the
        // block lacks its other end. The prefix text is left in place until a completion clears
        // it.
        node->done = 1;
        node->waiting = 1;
        if (node->count > 0 && amount != LCMD_AMOUNT_NONE)
            SetAmount(task, pair, amount, node->count);
        TaskSetBlockFirst(task, pair, line);
        return 0;
    }
    // Both ends are known but the block has not run, as with a CC lacking a destination. A third
    // mark is refused because it could not tell which end it replaces.
    if (TaskGetBlockLast(task, pair)) {
        SessMsgf(TaskGetSession(task), "LCMDDISP110",
                 "%s line block already pending, do RESET or clear one of the %s line commands.", verb, verb);
        return -1;
    }
    if (start == line)
        return 0; // the same line twice: the node waits for another end
    LineRec *first = start, *last = line;
    // The ends may be marked in either order; the checks and operations below walk forward and
    // need the upper line first.
    if (!LcmdLineIsBefore(first, last)) {
        first = line;
        last = start;
    }
    // The block's own start is taken out during the check, since FindMeeting would report it as a
    // conflict with itself. On a real conflict it is put back, so the first mark stays pending.
    TaskSetBlockFirst(task, pair, nullptr);
    if (LcmdCheckRangeConflict(task, first, last, verb)) {
        TaskSetBlockFirst(task, pair, start);
        return -1;
    }
    node->done = 1;
    if (amount != LCMD_AMOUNT_NONE) {
        // The larger number of the two ends counts: >>3 and >>5 shift by 5, whichever was marked
        // first. The default steps in when neither end had a number.
        if (node->count > 0 && node->count > GetAmount(task, pair, amount))
            SetAmount(task, pair, amount, node->count);
        if (GetAmount(task, pair, amount) == 0)
            SetAmount(task, pair, amount, defaultAmount);
    }
    TaskSetBlockFirst(task, pair, first);
    TaskSetBlockLast(task, pair, last);
    int rc = LcmdComplete(task, kind);
    // The completion clears prefix fields and may take the node off the list with them, so
    // membership is tested before the node is written to. A result of 1 keeps it waiting.
    if (LcmdNodeIsPending(task, node))
        node->waiting = rc;
    return 0;
}

int LcmdComplete(TaskRec *task, int kind)
{
    switch (kind) {
    case LCMD_KIND_COPY: return LcmdCompleteCopy(task);
    case LCMD_KIND_COLSHIFT_LEFT: return LcmdCompleteColShiftLeft(task);
    case LCMD_KIND_COLSHIFT_RIGHT: return LcmdCompleteColShiftRight(task);
    case LCMD_KIND_DELETE: return LcmdCompleteDelete(task);
    case LCMD_KIND_SHIFT_LEFT: return LcmdCompleteShiftLeft(task);
    case LCMD_KIND_SHIFT_RIGHT: return LcmdCompleteShiftRight(task);
    case LCMD_KIND_HEX: return LcmdCompleteHex(task);
    case LCMD_KIND_LOWER: return LcmdCompleteLower(task);
    case LCMD_KIND_MAKEDATA: return LcmdCompleteMakeData(task);
    case LCMD_KIND_MOVE: return LcmdCompleteMove(task);
    case LCMD_KIND_OVERLAY: return LcmdCompleteOverlay(task);
    case LCMD_KIND_REPEAT: return LcmdCompleteRepeat(task);
    case LCMD_KIND_UPPER: return LcmdCompleteUpper(task);
    case LCMD_KIND_EXCLUDE: return LcmdCompleteExclude(task);
    case LCMD_KIND_ZBLOCK: return LcmdCompleteZBlock(task);
    default: return 1;
    }
}

int LcmdCompleteCopy(TaskRec *task) { return CompleteCopyOrMove(task, BLK_CC, false); }
int LcmdCompleteMove(TaskRec *task) { return CompleteCopyOrMove(task, BLK_MM, true); }
int LcmdCompleteColShiftLeft(TaskRec *task) { return CompleteShift(task, LCMD_KIND_COLSHIFT_LEFT, BlkColShiftLeft); }
int LcmdCompleteColShiftRight(TaskRec *task) { return CompleteShift(task, LCMD_KIND_COLSHIFT_RIGHT, BlkColShiftRight); }
int LcmdCompleteShiftLeft(TaskRec *task) { return CompleteShift(task, LCMD_KIND_SHIFT_LEFT, BlkDataShiftLeft); }
int LcmdCompleteShiftRight(TaskRec *task) { return CompleteShift(task, LCMD_KIND_SHIFT_RIGHT, BlkDataShiftRight); }
// The flag before the operation tells whether the cursor goes to column 1: DD and HXX leave its
// column alone, the other range kinds below move it.
int LcmdCompleteDelete(TaskRec *task) { return CompleteRange(task, LCMD_KIND_DELETE, false, BlkDelete); }
int LcmdCompleteHex(TaskRec *task) { return CompleteRange(task, LCMD_KIND_HEX, false, TaskHexDisplay); }
int LcmdCompleteLower(TaskRec *task) { return CompleteRange(task, LCMD_KIND_LOWER, true, BlkLowerRange); }
int LcmdCompleteMakeData(TaskRec *task) { return CompleteRange(task, LCMD_KIND_MAKEDATA, true, BlkToData); }
int LcmdCompleteUpper(TaskRec *task) { return CompleteRange(task, LCMD_KIND_UPPER, true, BlkUpperRange); }
int LcmdCompleteExclude(TaskRec *task) { return CompleteRange(task, LCMD_KIND_EXCLUDE, true, BlkExclude); }

int LcmdCompleteRepeat(TaskRec *task)
{
    if (!PairComplete(task, BLK_RR))
        return 1;
    // RR without a number repeats the block once. The count is taken before CompleteSimple, whose
    // ClearPair sets it back to 0.
    int32_t n = TaskGetCountRR(task) > 0 ? TaskGetCountRR(task) : 1;
    return CompleteSimple(task, LCMD_KIND_REPEAT, false,
                          [&](LineRec *s, LineRec *e) { BlkReplicate(task, s, e, n); });
}

// Reached from both sides: when OO gets its second end and when CC or MM completes without a
// destination. Whichever comes last finds the other pair here; until then the result is 1. A
// complete CC is taken ahead of a complete MM.
int LcmdCompleteOverlay(TaskRec *task)
{
    if (!PairComplete(task, BLK_OO))
        return 1;
    LineRec *oFirst = TaskGetBlockFirst(task, BLK_OO), *oLast = TaskGetBlockLast(task, BLK_OO);
    if (PairComplete(task, BLK_CC)) {
        ClearPairFields(task, BLK_OO);
        ClearPairFields(task, BLK_CC);
        BlkOverlay(task, oFirst, oLast, TaskGetBlockFirst(task, BLK_CC), TaskGetBlockLast(task, BLK_CC));
        TaskSetCursorCol(task, 1);
        ClearPair(task, BLK_CC);
        ClearPair(task, BLK_OO);
        return 0;
    }
    if (!PairComplete(task, BLK_MM))
        return 1;
    // The overlay and the removal of the moved lines are one change.
    UndoGroupGuard group(task);
    // The ends of the moved lines are saved and both pairs cleared before the lines go, so the
    // task keeps no pointer to a deleted line.
    LineRec *mFirst = TaskGetBlockFirst(task, BLK_MM), *mLast = TaskGetBlockLast(task, BLK_MM);
    ClearPairFields(task, BLK_OO);
    ClearPair(task, BLK_OO);
    ClearPair(task, BLK_MM);
    // The source lines are deleted when the overlay reports 0 and at no other time; otherwise text
    // that found no room in the target would be lost.
    if (BlkOverlay(task, oFirst, oLast, mFirst, mLast) == 0) {
        BlkDelete(task, mFirst, mLast);
    } else {
        SessMsg(TaskGetSession(task), "LCMDDISP105", "O/OO incomplete, M/MM lines not deleted.");
    }
    TaskSetCursorCol(task, 1);
    return 0;
}

int LcmdCompleteZBlock(TaskRec *task)
{
    if (!PairComplete(task, BLK_ZZ))
        return 1;
    LineRec *zStart = TaskGetBlockFirst(task, BLK_ZZ), *zEnd = TaskGetBlockLast(task, BLK_ZZ);
    // The marks of the previous selection are taken off line by line first, because its first and
    // last line can no longer be found once the selection is reset below.
    for (LineRec *l = TaskGetSelFirstLine(task); l; l = ListNextAs(l)) {
        LineSetSelStart(l, 0);
        if (l == TaskGetSelEndLine(task))
            break;
    }
    TaskSetSelection(task, nullptr, nullptr, 0, 0, 0);
    // A selection has to start on a text line, so markers at the start are passed over. When no
    // text line follows, nothing is selected, but the pair is still cleared.
    LineRec *first = zStart;
    while (first && first->type != LINE_TEXT)
        first = ListNextAs(first);
    if (first) {
        LineRec *endLine;
        if (zEnd->type == LINE_EXCLUDED) {
            endLine = ListNextAs(zEnd);
            while (endLine && endLine->type == LINE_TEXT && !(endLine->flags & LF_VISIBLE))
                endLine = ListNextAs(endLine);
        } else if (zEnd->type == LINE_BOF) {
            endLine = zEnd;
        } else {
            endLine = ListNextAs(zEnd);
        }
        const int32_t wholeLine = 3;
        TaskSetSelection(task, first, endLine ? endLine : TaskGetLastLine(task), wholeLine, 1, LINE_SEL_TO_END);
        // The lines hidden behind an end marker are part of the range, so
        // every command on the selection takes them as well.
        LineRec *markEnd = BlkExtendOverMarker(zEnd);
        // These marks include the last line of the block, whereas endLine above normally lies one
        // line beyond it; the two ends must not be mixed up.
        for (LineRec *l = zStart; l; l = ListNextAs(l)) {
            LineSetSelStart(l, 1);
            LineSetSelEnd(l, LINE_SEL_TO_END);
            if (l == markEnd)
                break;
        }
    }
    ClearPairFields(task, BLK_ZZ);
    ClearPair(task, BLK_ZZ);
    TaskSetCursorCol(task, 1);
    TaskSetRepaint(task, 1);
    return 0;
}

void LcmdRenumberIfFull(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    // Nothing happens without a profile, with NumberType 0, or with a NumberAuto other than 1.
    if (prof && prof->NumberType != 0 && prof->NumberAuto == NUMBER_AUTO_FULL)
        FileRenumber(task);
}

void LcmdRebuildExcludeMarkers(TaskRec *task) { FindRebuildExcludeMarkers(task); }
