// Line insertion, deletion, join and split on a task, and its pending line commands.
#include "core/TaskLine.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Charset.h"
#include "core/LineEdit.h"
#include "core/LinePack.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskRec.h"
#include "core/Undo.h"
#include "core/TaskHooks.h"

namespace {

// Edits a task's doubly linked line list and keeps what points into it consistent: pending line
// commands, block ends, destinations, frame rows, selection and remembered lines. Insertions go
// through TaskInsertLine and deletions through UnlinkLine, which set the modified and renumber
// flags and feed the undo journal. A line must lose its references before it is freed, and the
// frame is rebuilt once the list has changed. Split, insert and the DATA and NOTE commands are
// built on these steps, with columns counted from 1 unless a comment says otherwise.
enum { NUMBER_COBOL = 1, NUMBER_STANDARD = 2, NUMBER_COBSTD = 3 };

bool UndoWanted(const TaskRec *task) { return SessIsUndoOn(task->session) != 0; }

PendingLineCmd *NodeOfLine(const TaskRec *task, const LineRec *line)
{
    for (PendingLineCmd *n = ListFirstAs<PendingLineCmd>(&task->lineCmds); n; n = ListNextAs(n))
        if (n->line == line)
            return n;
    return nullptr;
}

void ClearPair(TaskRec *task, int blk)
{
    // Both ends go together, along with the amount typed with them. Only block kinds up to
    // BLK_SHIFT_DATA_RIGHT have a shiftCount slot, so the index must be tested first.
    task->blockFirst[blk] = nullptr;
    task->blockLast[blk] = nullptr;
    if (blk <= BLK_SHIFT_DATA_RIGHT)
        task->shiftCount[blk] = 0;
    if (blk == BLK_RR)
        task->countRR = 0;
}

void ClearIfLine(LineRec *&slot, const LineRec *line)
{
    if (slot == line)
        slot = nullptr;
}

// Every reference the task keeps to the line except the frame rows.
void DropRefsButFrame(TaskRec *task, LineRec *line)
{
    // Only the HXX pair is handled here, because TaskForgetLine leaves it alone and clears the
    // other pairs. A caller about to free a line needs both methods.
    ClearIfLine(task->blockFirst[BLK_HXX], line);
    ClearIfLine(task->blockLast[BLK_HXX], line);
    LineRec **singles[] = {&task->autoInsLine[0], &task->autoInsLine[1], &task->lastFoundLine, &task->findHitLine,
                           &task->clrCommentLine, &task->bndsLine, &task->maskLine, &task->tabsLine,
                           &task->exclRedispTop, &task->exclRedispCursor};
    for (LineRec **slot : singles)
        ClearIfLine(*slot, line);
    // A selection with one end missing has no meaning, so losing either end resets the whole
    // selection, mode and columns included.
    if (task->selFirst == line || task->selEnd == line) {
        task->selFirst = task->selEnd = nullptr;
        task->selMode = task->selStartCol = task->selEndCol = 0;
    }
}

} // namespace

void TaskDropLineRefs(TaskRec *task, LineRec *line)
{
    for (int32_t row = 1; row <= TASK_MAX_ROWS; row++)
        ClearIfLine(task->frame[row], line);
    DropRefsButFrame(task, line);
}

void TaskForgetHexRows(TaskRec *task)
{
    // The lines are gathered before anything is dropped, since TaskForgetLine frees pending nodes
    // and would break a walk over that list. A line held in several places appears several times
    // here; the later rounds find its slots already null and change nothing.
    std::vector<LineRec *> refs;
    for (PendingLineCmd *n = ListFirstAs<PendingLineCmd>(&task->lineCmds); n; n = ListNextAs(n))
        refs.push_back(n->line);
    refs.insert(refs.end(), {task->destA, task->destB, task->selFirst, task->selEnd});
    for (int blk = 0; blk < BLK_COUNT; blk++)
        refs.insert(refs.end(), {task->blockFirst[blk], task->blockLast[blk]});
    refs.insert(refs.end(), {task->autoInsLine[0], task->autoInsLine[1], task->lastFoundLine, task->findHitLine,
                             task->clrCommentLine, task->bndsLine, task->maskLine, task->tabsLine,
                             task->exclRedispTop, task->exclRedispCursor});
    for (LineRec *line : refs) {
        if (!line || !LineIsHexViewRow(line))
            continue;
        TaskForgetLine(task, line);
        TaskDropLineRefs(task, line);
    }
}

namespace {

// The next text line after the line, or the bottom of data.
LineRec *FollowerOf(LineRec *line)
{
    for (LineRec *l = ListNextAs(line); l; l = ListNextAs(l))
        if (l->type == LINE_TEXT || l->type == LINE_BOF)
            return l;
    return nullptr;
}

// The journal keeps deleted text lines, and any line it refers to, alive.
bool JournalKeeps(const TaskRec *task, const LineRec *line)
{
    if (!task->undoPool)
        return false;
    if (line->flags & LF_HELDBYUNDO)
        return true;
    return line->type == LINE_TEXT && UndoIsOn(task);
}

int32_t IndentOf(const TaskRec *task, const LineRec *line)
{
    char blank = TaskBlankChar(task);
    int32_t n = 0;
    while (n < line->length && line->text[n] == blank)
        n++;
    return n;
}

bool IsHiddenText(const LineRec *line) { return line->type == LINE_TEXT && !LineIsVisible(line); }

void RemoveChars(LineRec *line, int32_t col, int32_t count)
{
    // With "ABCDEF", col 3 and count 2, at is 2 and the last two bytes move down, giving "ABEF". A
    // count that runs past the end is cut to what is there, so the length cannot go below at.
    int32_t at = col - 1;
    if (at >= line->length || count <= 0)
        return;
    count = std::min<int32_t>(count, line->length - at);
    std::memmove(line->text + at, line->text + at + count, line->length - at - count);
    line->length = static_cast<uint16_t>(line->length - count);
}

int InsertBlanks(TaskRec *task, LineRec *line, int32_t col, int32_t count)
{
    if (count <= 0)
        return 0;
    // A column past the end is pulled back to the end: col 10 on a 4-byte line puts the blanks at
    // offset 4. The room is obtained before the tail moves, and the move and the final sum both
    // count from the old length.
    int32_t at = std::min<int32_t>(col - 1, line->length);
    if (LineIncreaseLength(task, line, line->length + count) != 0)
        return -1;
    std::memmove(line->text + at + count, line->text + at, line->length - at);
    std::memset(line->text + at, TaskBlankChar(task), count);
    line->length = static_cast<uint16_t>(line->length + count);
    return 0;
}

void BlankColumns(TaskRec *task, LineRec *line, int32_t from, int32_t to)
{
    // Both columns are inclusive and are clamped to the existing text, so this overwrites but
    // never lengthens a line; from greater than to does nothing.
    to = std::min<int32_t>(to, line->length);
    for (int32_t col = std::max(from, 1); col <= to; col++)
        line->text[col - 1] = TaskBlankChar(task);
}

// One copy of the line, inserted below it; null on failure.
LineRec *ReplicateBelow(TaskRec *task, LineRec *line)
{
    LineRec *copy = LineCopy(task, line);
    if (!copy)
        return nullptr;
    // The original may be hidden, but its copy has to show. Taking over the record number keeps
    // the copy in line order until the next renumbering.
    LineSetVisible(copy, 1);
    copy->recNum = line->recNum;
    TaskInsertLine(task, ListNextAs(line), copy);
    return copy;
}

// One pass of S over the hidden block begin..end: reveals the hidden, non-blank
// text lines of least indentation (and a hidden blank line between such a line
// and a visible text line above it). Returns the first line revealed, or null.
LineRec *RevealPass(TaskRec *task, LineRec *begin, LineRec *end, int32_t &n, LineRec *&first)
{
    // Indents 4, 8, 4 give least 4, so this pass reveals the first and third lines and the next
    // pass takes the 8. The minimum is found over the whole block first, because a less indented
    // line may come last.
    int32_t least = -1;
    for (LineRec *l = begin; l != end; l = ListNextAs(l))
        if (IsHiddenText(l) && !TaskLineIsBlank(l))
            least = least < 0 ? IndentOf(task, l) : std::min(least, IndentOf(task, l));
    if (least < 0)
        least = 0;
    LineRec *revealed = nullptr;
    for (LineRec *l = begin; l != end && n != 0; l = ListNextAs(l)) {
        if (!IsHiddenText(l) || TaskLineIsBlank(l) || IndentOf(task, l) != least)
            continue;
        LineSetVisible(l, 1);
        if (!revealed)
            revealed = l;
        if (!first)
            first = l;
        // A negative n means no limit: it is never counted down, and the loop's n != 0 test stays
        // true.
        if (n > 0)
            n--;
        // A blank separator comes into view only when it joins this line to visible text above it.
        // It is not counted against n.
        LineRec *above = ListPrevAs(l);
        LineRec *aboveThat = above ? ListPrevAs(above) : nullptr;
        if (above && IsHiddenText(above) && TaskLineIsBlank(above) && aboveThat &&
            aboveThat->type == LINE_TEXT && LineIsVisible(aboveThat))
            LineSetVisible(above, 1);
    }
    return revealed;
}

} // namespace

// ---- Pending line commands --------------------------------------------------

void TaskAddLineCmd(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    // The line's old block ends and destinations go even when it has no command any more, so that
    // a changed command leaves no stale end behind.
    TaskForgetLineInBlocks(task, line);
    if (NodeOfLine(task, line) || !LineHasCommand(line))
        return;
    PendingLineCmd *node = static_cast<PendingLineCmd *>(MemAlloc(sizeof(PendingLineCmd)));
    if (!node)
        return;
    node->line = line;
    PendingLineCmd *after = ListFirstAs<PendingLineCmd>(&task->lineCmds);
    // Equal numbers are passed over, so a new node goes after those already there: adding 20 to
    // 10, 20, 30 places it just before 30. Newly inserted lines share a number with their
    // neighbour, which makes ties common.
    while (after && after->line->recNum <= line->recNum)
        after = ListNextAs(after);
    if (after)
        ListInsertBefore(&task->lineCmds, AsListNode(after), AsListNode(node));
    else
        ListAppend(&task->lineCmds, AsListNode(node));
}

void TaskRemoveLineCmd(TaskRec *task, PendingLineCmd *node)
{
    if (!node)
        return;
    ListRemove(&task->lineCmds, AsListNode(node));
    MemFree(node);
}

int TaskHasLineCmds(const TaskRec *task) { return task->lineCmds.count > 0; }
PendingLineCmd *TaskGetFirstLineCmd(const TaskRec *task) { return ListFirstAs<PendingLineCmd>(&task->lineCmds); }

void TaskForgetLineInBlocks(TaskRec *task, LineRec *line)
{
    ClearIfLine(task->destA, line);
    ClearIfLine(task->destB, line);
    // Only the slots that hold this line are emptied, and the other end of a pair survives.
    // TaskForgetLine, for a line that is leaving, drops both ends.
    for (int blk = 0; blk < BLK_COUNT; blk++) {
        if (blk == BLK_HXX)
            continue;
        ClearIfLine(task->blockFirst[blk], line);
        ClearIfLine(task->blockLast[blk], line);
    }
}

void TaskForgetLine(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    // NodeOfLine may find nothing; TaskRemoveLineCmd accepts null.
    TaskRemoveLineCmd(task, NodeOfLine(task, line));
    for (int blk = 0; blk < BLK_COUNT; blk++)
        if (blk != BLK_HXX && (task->blockFirst[blk] == line || task->blockLast[blk] == line))
            ClearPair(task, blk);
    if (task->destA == line || task->destB == line)
        task->destA = task->destB = nullptr;
}

void TaskClearPendingCommands(TaskRec *task)
{
    task->crWaiting = 0;
    // The head is fetched afresh in each round because the removal frees the node.
    while (PendingLineCmd *node = TaskGetFirstLineCmd(task))
        TaskRemoveLineCmd(task, node);
    for (int blk = 0; blk < BLK_COUNT; blk++)
        if (blk != BLK_HXX)
            ClearPair(task, blk);
    task->destA = task->destB = nullptr;
}

namespace {

// Takes one line out of the list: pending command and block ends forgotten,
// the deletion journalled for text lines; when asked and the journal does not
// keep it, every reference (the frame rows only with scanFrame) is dropped and
// the line freed.
void UnlinkLine(TaskRec *task, LineRec *line, int free, bool scanFrame)
{
    // Forgetting comes first, while the line is still linked. The journal entry must also precede
    // ListRemove, because FollowerOf walks the line's next pointers to find where the line stood.
    TaskForgetLine(task, line);
    if (line->type == LINE_TEXT) {
        task->modified = 1;
        task->renumberNeeded = 1;
        if (UndoWanted(task))
            UndoSaveDelete(task, line, FollowerOf(line));
    }
    ListRemove(&task->lines, AsListNode(line));
    if (free && !JournalKeeps(task, line)) {
        if (scanFrame)
            TaskDropLineRefs(task, line);
        else
            DropRefsButFrame(task, line);
        LineFree(task, line);
    }
}

} // namespace

// ---- Insertion and deletion -------------------------------------------------

void TaskInsertLine(TaskRec *task, LineRec *before, LineRec *line)
{
    // The predecessor is looked up before linking; once the line is in the list, it would itself
    // be the last line or the one ahead of before.
    LineRec *prev = before ? ListPrevAs(before) : TaskGetLastLine(task);
    // A new line shares its predecessor's record number, so pending line
    // commands stay in line order until the lines are renumbered.
    if (line->recNum == 0 && prev)
        line->recNum = prev->recNum;
    if (before)
        ListInsertBefore(&task->lines, AsListNode(before), AsListNode(line));
    else
        ListAppend(&task->lines, AsListNode(line));
    task->modified = 1;
    if (line->type == LINE_TEXT) {
        task->renumberNeeded = 1;
        if (UndoWanted(task))
            UndoSaveInsert(task, line);
    }
    // Without this, a line inserted just above the first screen row would land out of view.
    if (before && before == TaskGetTopLine(task))
        TaskSetTopLine(task, line);
}

int32_t TaskDeleteLine(TaskRec *task, LineRec *line, int32_t count, int free, int keepFrame)
{
    int32_t deleted = 0;
    LineRec *cur = line;
    while (cur && deleted < count) {
        // The successor is read now, as cur may be freed below. The top marker is stepped over
        // without being counted: a count of 3 starting there still deletes three lines after it.
        LineRec *next = ListNextAs(cur);
        if (cur->type == LINE_TOF) {
            cur = next;
            continue;
        }
        if (cur->type == LINE_BOF)
            break;
        // The frame is rebuilt from row 1, so that row has to move to a line that stays before its
        // own line goes.
        if (task->frame[1] == cur)
            task->frame[1] = next;
        UnlinkLine(task, cur, free, true);
        deleted++;
        cur = next;
    }
    if (deleted > 0 && !keepFrame) {
        TaskBuildFrame(task);
        task->repaint = 1;
    }
    return deleted;
}

int32_t TaskDeleteLinesIf(TaskRec *task, LineRec *first, LineRec *last, bool (*chosen)(LineRec *line, void *ctx),
                          void *ctx)
{
    // The old top is kept aside while the rows are emptied. With no row pointing at a line,
    // UnlinkLine can be told to skip the frame scan.
    LineRec *top = task->frame[1];
    for (LineRec *&row : task->frame)
        row = nullptr;
    int32_t deleted = 0;
    // Fixed before the loop, because last itself may be deleted. A null last runs to the end of
    // the list.
    LineRec *stop = last ? ListNextAs(last) : nullptr;
    for (LineRec *cur = first, *next = nullptr; cur && cur != stop; cur = next) {
        // Read before chosen is called, so chosen may look at later lines but must not unlink
        // them.
        next = ListNextAs(cur);
        if (cur->type == LINE_TOF || cur->type == LINE_BOF || !chosen(cur, ctx))
            continue;
        if (top == cur)
            top = next;
        UnlinkLine(task, cur, 1, false);
        deleted++;
    }
    task->frame[1] = top;
    TaskBuildFrame(task);
    if (deleted > 0)
        task->repaint = 1;
    return deleted;
}

void TaskDeleteLineList(TaskRec *task, LineRec *const *lines, int32_t n)
{
    LineRec *top = task->frame[1];
    for (LineRec *&row : task->frame)
        row = nullptr;
    for (int32_t i = 0; i < n; i++) {
        LineRec *line = lines[i];
        if (line->type == LINE_TOF || line->type == LINE_BOF)
            continue;
        // This works in any order. If the next line was deleted earlier it is already out of the
        // list, and if it comes later in the array, top moves again then. A line must be given
        // only once, since it may be freed on its first turn.
        if (top == line)
            top = ListNextAs(line);
        UnlinkLine(task, line, 1, false);
    }
    task->frame[1] = top;
    TaskBuildFrame(task);
    if (n > 0)
        task->repaint = 1;
}

void TaskRenumberData(TaskRec *task)
{
    task->renumberNeeded = 0;
    LineRec *first = TaskGetFirstLine(task);
    // Counting continues from the top marker's number. With marker 0, one text line, a packed run
    // of 50 and another text line, the numbers are 1, 2 to 51, and 52. Other line types keep the
    // number they have.
    int32_t n = first && first->type == LINE_TOF ? first->recNum : 0;
    // Packed records are numbered in their runs, without becoming lines.
    for (ListNode *node = first ? AsListNode(first) : nullptr; node; node = node->next) {
        LineRec *l = reinterpret_cast<LineRec *>(node);
        if (LineIsPacked(l)) {
            LinePackSetRecNum(l, n + 1);
            n += LinePackCount(l);
        } else if (l->type == LINE_TEXT) {
            l->recNum = ++n;
        }
    }
}

// ---- Line commands built on them --------------------------------------------

int TaskInsertBelow(TaskRec *task, LineRec *line, int32_t n)
{
    if (!line || line->type == LINE_BOF) {
        SessMsg(task->session, "TASKLINE5", "Can't insert below this line.");
        return -1;
    }
    // At the bottom row the view moves down one line to make room.
    if (line == TaskGetBottomLine(task) && TaskGetRowLine(task, 2))
        TaskSetTopLine(task, TaskGetRowLine(task, 2));
    // The line may be the last one loaded so far, so more is fetched before its successor is
    // looked up.
    if (!ListNextAs(line))
        TaskLoadBatch(task);
    LineRec *before = ListNextAs(line);
    // Hidden lines are passed over, so the new lines go below an excluded block and not into it.
    while (before && !LineIsVisible(before))
        before = ListNextAs(before);
    bool ebcdic = TaskGetCharsetFile(task) == CHARSET_EBCDIC;
    LineRec *firstNew = nullptr;
    for (int32_t i = 0; i < n; i++) {
        LineRec *fresh = LineNew(task, nullptr, 0);
        if (!fresh)
            break;
        fresh->type = LINE_TEXT;
        fresh->recNum = line->recNum;
        LineSetInsertPending(fresh, 1);
        LineSetEbcdic(fresh, ebcdic);
        // before stays the same for the whole loop, so the lines end up in the order they were
        // made. If an allocation fails, those already inserted stay and the result is still 0.
        TaskInsertLine(task, before, fresh);
        if (!firstNew)
            firstNew = fresh;
    }
    TaskBuildFrame(task);
    if (firstNew)
        TaskCheckCursorLine(task, firstNew);
    task->repaint = 1;
    TaskCursorAutoIndent(task);
    return 0;
}

void TaskCursorAutoIndent(TaskRec *task)
{
    int32_t numberType = TaskGetNumberType(task);
    // col counts from 0 here, so 6 is data column 7, the first one after the six that the COBOL
    // number types skip.
    int32_t col = task->leftCol;
    if ((numberType == NUMBER_COBOL || numberType == NUMBER_COBSTD) && col < 6)
        col = 6;
    LineRec *above = nullptr;
    LineRec *cursor = TaskGetCursorLine(task);
    for (LineRec *l = cursor ? ListPrevAs(cursor) : nullptr; l && l->type != LINE_TOF; l = ListPrevAs(l))
        if (l->type == LINE_TEXT) {
            above = l;
            break;
        }
    if (above) {
        int32_t end = above->length;
        if (numberType == NUMBER_STANDARD || numberType == NUMBER_COBSTD)
            end = std::min<int32_t>(end, 72);
        if (end > col) {
            char blank = TaskBlankChar(task);
            // With leftCol 0 and "    MOVE" above, col stops at 4 and the cursor goes to data
            // column 5. A line above that is blank up to end gives no indentation, and col falls
            // back to leftCol.
            while (col < end && above->text[col] == blank)
                col++;
            if (col >= end)
                col = task->leftCol;
        }
    }
    task->cursorCol = TaskScreenColFromDataCol(task, col + 1); // col counts from 0
    task->refresh = 1;
}

LineRec *TaskShowLeastIndented(TaskRec *task, LineRec *marker, int32_t n)
{
    if (!marker)
        return nullptr;
    LineRec *begin = ListNextAs(marker);
    LineRec *end = begin;
    while (end && !LineIsVisible(end))
        end = ListNextAs(end);
    LineRec *first = nullptr;
    // Each pass takes the next deeper indentation until n is used up or nothing was revealed. For
    // indents 8 and 4 with n 2, the 4 is revealed first and returned, though the 8 stands above
    // it.
    while (n != 0)
        if (!RevealPass(task, begin, end, n, first))
            break;
    // Hidden blank lines get what is left of n only after the text lines. A negative n does not
    // enter this loop.
    for (LineRec *l = begin; l != end && n > 0; l = ListNextAs(l))
        if (IsHiddenText(l) && TaskLineIsBlank(l)) {
            LineSetVisible(l, 1);
            if (!first)
                first = l;
            n--;
        }
    TaskBuildFrame(task);
    return first;
}

int TaskLineIsBlank(const LineRec *line)
{
    for (int32_t i = 0; i < line->length; i++)
        if (line->text[i] != ' ')
            return 0;
    return 1;
}

int TaskJoinLines(TaskRec *task, LineRec *line)
{
    char recfm = TaskGetRecfm(task);
    if (recfm != 'V') {
        SessMsgf(task->session, "TASKLINE10", "Can't join RECFM=%c record.", recfm);
        return -1;
    }
    // A null line or the last line of the list is no error: there is nothing to join, and 0 is
    // returned without a message.
    LineRec *second = line ? ListNextAs(line) : nullptr;
    if (!second)
        return 0;
    if (line->type != LINE_TEXT || second->type != LINE_TEXT) {
        SessMsg(task->session, "TASKLINE5", "Can't join non-text line.");
        return -1;
    }
    UndoGroupGuard group(task);
    if (LineJoin(task, line, second) != 0)
        return -1;
    TaskBuildFrame(task);
    int32_t row = TaskRowOfLine(task, line);
    if (row > 0)
        TaskSetCursorRow(task, row);
    task->repaint = 1;
    return 0;
}

namespace {

// The refusals of a text split, in the order they are tested; 0 when the split may go on.
int CheckSplit(TaskRec *task, LineRec *line, int32_t column)
{
    SessionRec *sess = task->session;
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    char recfm = TaskGetRecfm(task);
    if (recfm != 'V') {
        SessMsgf(sess, "TASKLINE45", "Can't split RECFM=%c record.", recfm);
        return -1;
    }
    if (!line || line->type != LINE_TEXT) {
        SessMsg(sess, "TASKLINE40", "Can't split non-text line.");
        return -1;
    }
    if (right > TaskGetMaxRecLen(task)) {
        SessMsgf(sess, "TASKLINE35",
                 "Line split not allowed when right bound is greater than MaxRecLen %d.",
                 TaskGetMaxRecLen(task));
        return -1;
    }
    if (line != TaskGetCursorLine(task)) {
        SessMsg(sess, "TASKLINE25", "Cursor must be on SPLIT line, SPLIT ignored.");
        return -1;
    }
    if (column < left || column > right) {
        SessMsg(sess, "TASKLINE20", "SPLIT point outside BOUNDS, SPLIT ignored.");
        return -1;
    }
    if (column > line->length) {
        SessMsg(sess, "TASKLINE15", "No text right of SPLIT point, SPLIT ignored.");
        return -1;
    }
    return 0;
}

// The second half of a split: the text from the split column on, at the
// first half's indentation.
int ShapeSplitCopy(TaskRec *task, LineRec *copy, int32_t column, int32_t indent)
{
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    int32_t numberType = TaskGetNumberType(task);
    int32_t seqStart = TaskGetNumberColStart(task);
    // Text left of the bound stays with the first half only, so the copy gets blanks there, except
    // under the COBOL number types.
    if (left > 1 && numberType != NUMBER_COBOL && numberType != NUMBER_COBSTD)
        BlankColumns(task, copy, 1, left - 1);
    if (numberType == 0 || seqStart < 2)
        LineSetLength(copy, std::min<int32_t>(copy->length, right));
    else
        BlankColumns(task, copy, right + 1, seqStart - 1);
    // Take "  AB CD" with left bound 1, column 6 and indent 2: five characters go, leaving "CD",
    // and the two blanks put back give "  CD".
    RemoveChars(copy, left, column - left);
    char blank = TaskBlankChar(task);
    // Each round shortens the copy, so a second half made up of blanks ends the loop when its
    // length falls below left.
    while (copy->length >= left && copy->text[left - 1] == blank)
        RemoveChars(copy, left, 1);
    return InsertBlanks(task, copy, left, indent);
}

} // namespace

int TaskSplitLine(TaskRec *task, LineRec *line, int32_t column)
{
    if (CheckSplit(task, line, column) != 0)
        return -1;
    UndoGroupGuard group(task);
    int32_t left = TaskGetBoundLeft(task), right = TaskGetBoundRight(task);
    // Saved before the padding, so that the journal gets the line as it was.
    if (UndoWanted(task))
        UndoSaveLine(task, line);
    if (LinePadToLength(task, line, right) != 0)
        return -1;
    int32_t indent = 0;
    // The indentation is measured on the uncut line, because the split point may lie within it. A
    // blank line stops the count at the right bound.
    int32_t stop = std::min<int32_t>(line->length, right);
    while (left + indent <= stop && line->text[left + indent - 1] == TaskBlankChar(task))
        indent++;
    // The copy needs the full text, so it is taken before the first half is cut.
    LineRec *copy = ReplicateBelow(task, line);
    if (!copy)
        return -1;
    TaskBuildFrame(task);
    TaskCheckCursorLine(task, copy);
    // With right bound 72 and a maximum of 80, columns 73 to 80 must survive in the first half, so
    // the moved text is only blanked. When the bound is the maximum, nothing lies beyond it and
    // the line is cut to column - 1.
    if (right < TaskGetMaxRecLen(task))
        BlankColumns(task, line, column, right);
    else
        LineSetLength(line, column - 1);
    if (ShapeSplitCopy(task, copy, column, indent) != 0)
        return -1;
    LineStripTrailingPad(task, line);
    LineStripTrailingPad(task, copy);
    task->cursorCol = TaskScreenColFromDataCol(task, left + indent);
    task->repaint = 1;
    return 0;
}

int TaskInsertLineAtCursor(TaskRec *task, const char *text, const char *kind, int type)
{
    LineRec *cursor = TaskGetCursorLine(task);
    if (!cursor) {
        SessMsgf(task->session, "TASK44", "%sLINE must be in data area, command ignored.", kind);
        return -1;
    }
    // Each hex row type has its fixed distance below its text line: a cursor on LINE_HEX2 in row 7
    // goes back to row 5. The new line then lands above the text line instead of between it and
    // its hex rows.
    static const struct {
        int32_t type, up;
    } kHexBack[] = {{LINE_HEX1, 1}, {LINE_HEX2, 2}, {LINE_HEXSEP, 3}};
    // The insertion goes before the cursor line, and nothing may precede the top marker.
    if (cursor->type == LINE_TOF && TaskGetRowLine(task, task->cursorRow + 1))
        TaskSetCursorRow(task, task->cursorRow + 1);
    for (const auto &h : kHexBack)
        if (cursor->type == h.type && task->cursorRow - h.up >= 1)
            TaskSetCursorRow(task, task->cursorRow - h.up);
    cursor = TaskGetCursorLine(task);
    std::string body = text ? text : "";
    if (!body.empty() && (body[0] == '"' || body[0] == '\'')) {
        // The text ends at the matching quote and what follows is dropped: 'abc' x gives abc.
        // Without a closing quote the rest of the operand is taken.
        size_t close = body.find(body[0], 1);
        body = body.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    LineRec *fresh = LineNew(task, body.data(), static_cast<int32_t>(body.size()));
    if (!fresh)
        return -1;
    fresh->type = static_cast<uint8_t>(type);
    TaskInsertLine(task, cursor, fresh);
    task->leftCol = 0;
    task->cursorCol = 1;
    TaskBuildFrame(task);
    task->refresh = 1;
    task->repaint = 1;
    if (task->hexView && ListNextAs(fresh)) {
        // The new line's hex rows belong directly after it, so its successor is the insertion
        // point. They exist only after the first frame build, hence the second one.
        TaskInsertHexRows(task, ListNextAs(fresh), LineIsVisible(fresh));
        TaskBuildFrame(task);
    }
    return 0;
}

int TaskDataLine(TaskRec *task, const char *operand)
{
    if (!operand || !*operand) {
        SessMsg(task->session, "TASK40", "DATALINE reqires one parameter: P1 = line text");
        return -1;
    }
    if (TaskGetCharsetFile(task) != CHARSET_EBCDIC)
        return TaskInsertLineAtCursor(task, operand, "DATA", LINE_TEXT);
    // Quotes are removed before the conversion, because TaskInsertLineAtCursor looks for the ASCII
    // quote characters and would not recognise converted ones. The second empty test covers an
    // operand that was a single quote.
    std::string text = operand;
    if (!text.empty() && (text.front() == '"' || text.front() == '\''))
        text.erase(0, 1);
    if (!text.empty() && (text.back() == '"' || text.back() == '\''))
        text.pop_back();
    int32_t len = static_cast<int32_t>(text.size());
    if (TaskGetCharsetDisplay(task) == CHARSET_IBMPC)
        CharsetIbmpcToEbcdic(task->session, text.data(), text.data(), len);
    else
        CharsetIso8859ToEbcdic(task->session, text.data(), text.data(), len);
    return TaskInsertLineAtCursor(task, text.c_str(), "DATA", LINE_TEXT);
}

int TaskNoteLine(TaskRec *task, const char *operand)
{
    if (!operand || !*operand) {
        SessMsg(task->session, "TASK42", "NOTELINE reqires one parameter: P1 = line text");
        return -1;
    }
    // TaskInsertLine sets modified for any line type, but a note is not a text line, so the
    // earlier state is put back, also when the insertion failed.
    int wasModified = task->modified;
    int rc = TaskInsertLineAtCursor(task, operand, "NOTE", LINE_NOTE);
    task->modified = wasModified;
    return rc;
}
