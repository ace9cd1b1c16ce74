// Undo journal of a task: entries grouped by change number, reverted newest group first.
#include "core/Undo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Arena.h"
#include "core/LinePack.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskRec.h"
#include "core/VarStore.h"
#include "core/TaskHooks.h"

namespace {

// The cast holds because next is the first member of UndoEntry, so a pointer to the node is also a
// pointer to the entry.
UndoEntry *Newest(const TaskRec *task) { return reinterpret_cast<UndoEntry *>(SListFirst(&task->undo)); }

// Older entries now name a line that may be newer than they are: the walks that end at a
// line's insertion entry may not end early for lines inserted before the next change.
void NoteRetarget(TaskRec *task) { task->undoRetargetAfter = task->changeNo + 1; }

// Null is accepted because a line deleted at the end of the task has no follower. The mark stays
// until ReleaseHolds or UndoForgetLine takes it off.
void HoldLine(LineRec *line)
{
    if (line)
        line->flags = static_cast<uint16_t>(line->flags | LF_HELDBYUNDO);
}

// Puts a new entry at the front of the list, which keeps it newest first, under the task's current
// change number. On null nothing was linked, and a text meant for the entry still belongs to the
// caller.
UndoEntry *Push(TaskRec *task, LineRec *line, int32_t kind, int32_t dataCol)
{
    UndoEntry *entry = static_cast<UndoEntry *>(ArenaAlloc(task->undoArena, sizeof(UndoEntry)));
    if (!entry)
        return nullptr;
    entry->line = line;
    // text and follower share storage, so this also clears follower; the caller fills in the one
    // its kind uses.
    entry->text = nullptr;
    entry->textLen = 0;
    entry->kind = static_cast<uint8_t>(kind);
    entry->changeNo = task->changeNo;
    entry->dataCol = dataCol;
    HoldLine(line);
    SListInsertFront(&task->undo, AsSListNode(entry));
    return entry;
}

// Only for UNDO_CHANGED entries: in an UNDO_DELETED entry the same storage holds the follower,
// which is a line and not a text.
void FreeSavedText(TaskRec *task, UndoEntry *entry)
{
    if (entry->text)
        TaskFreeText(task, entry->text, entry->textLen);
    entry->text = nullptr;
    entry->textLen = 0;
}

// Gives the upper-cased first letter of the trailing-blanks option, or 0 for other record formats,
// whose text is then journaled as it stands.
char TrailOption(TaskRec *task)
{
    if (TaskGetRecfm(task) != 'V')
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(TaskGetTrailBlanksOption(task)[0])));
}

// RECFM V lines are journaled in the form the file gets: padded or stripped
// as the profile's trailing-blanks option says.
void NormaliseTrailing(TaskRec *task, LineRec *line)
{
    char option = TrailOption(task);
    if (option == 'P')
        LinePadToLength(task, line, TaskGetMaxRecLen(task));
    else if (option == 'S')
        LineStripTrailingPad(task, line);
}

// A copy of the line's text for the journal (*text, *textLen bytes; null
// when empty), in the form NormaliseTrailing gives a line. False when no
// memory was left.
bool CopyText(TaskRec *task, const LineRec *line, char **text, uint16_t *textLen)
{
    *text = nullptr;
    *textLen = 0;
    // len is the size of the journal's copy and keep the bytes taken from the line; the rest is
    // padding. With 'P', a maximum of 8 and a 5-byte line, keep is 5 and len is 8, so 3 pad
    // characters follow.
    int32_t len = line->length, keep = len;
    char option = TrailOption(task);
    if (option == 'P') {
        // The larger of the two is used, so a line already longer than the maximum is not cut.
        len = std::max(len, TaskGetMaxRecLen(task));
    } else if (option == 'S' && line->type == LINE_TEXT) {
        char blank = TaskBlankChar(task);
        // Only the count shrinks, the line itself being const here: "AB" with two trailing blanks
        // gives keep 2, and an all-blank line gives 0, stored as a null text.
        while (keep > 0 && line->text[keep - 1] == blank)
            keep--;
        len = keep;
    }
    if (len == 0)
        return true;
    char *copy = TaskAllocText(task, len);
    if (!copy)
        return false;
    if (keep > 0)
        std::memcpy(copy, line->text, static_cast<size_t>(keep));
    std::memset(copy + keep, TaskPadCharFor(task, line), static_cast<size_t>(len - keep));
    *text = copy;
    *textLen = static_cast<uint16_t>(len);
    return true;
}


// Every hidden line becomes visible and the excluded-lines markers go.
void ResetExcluded(TaskRec *task)
{
    // Hex rows come out before the walk and are put back after it, when the lines have their new
    // visibility.
    if (task->hexView)
        TaskRemoveHexRows(task);
    // Runs of packed records are shown whole, their records left packed.
    for (LineRec *line = TaskGetFirstLine(task); line;) {
        // Fetched before anything is done to the line, since a marker line is deleted in this pass
        // and could not lead on to the next one.
        LineRec *next = LineNodeAfter(line);
        if (LineIsPacked(line))
            LinePackSetHidden(line, 0);
        else if (line->type == LINE_EXCLUDED) {
            // Deleting a line makes the record after it a line: a run
            // emptied by that would be gone.
            if (next && LineIsPacked(next))
                next = LinePackTakeFirst(next);
            TaskDeleteLine(task, line, 1, 1, 1);
        } else
            LineSetVisible(line, 1);
        line = next;
    }
    if (task->hexView)
        TaskHexAllOn(task);
    TaskBuildFrame(task);
    task->refresh = 1;
    task->repaint = 1;
}

// Hands the saved text over to the line instead of copying it. The entry must be the newest one
// naming this line, so that successive changes unwind in reverse order.
void RevertChanged(TaskRec *task, UndoEntry *entry)
{
    LineRec *line = entry->line;
    LineFreeBuffers(task, line);
    line->text = entry->text;
    // The saved buffer has exactly textLen bytes, so capacity equals length and there is no spare
    // room.
    line->capacity = line->length = entry->textLen;
    // The line owns the buffer now; clearing the entry's pointer keeps it from having two owners.
    entry->text = nullptr;
    entry->textLen = 0;
    TaskColorizeLine(task, line);
    LineSetSeqChecked(line, 0);
    LineSetJournaled(line, 0);
    LineSetVisible(line, 1);
    if (line == TaskGetCursorLine(task)) {
        int32_t col = entry->dataCol;
        // Scrolls left when the column lies at or before leftCol: with col 5 and leftCol 8,
        // leftCol becomes 4. This comes before the cursor's screen column is worked out.
        if (task->leftCol >= col)
            task->leftCol = col - 1;
        task->cursorCol = TaskScreenColFromDataCol(task, col);
        task->refresh = 1;
    }
}

// Relinks the very record that was deleted. Newest-first order makes the follower present again by
// then: if A was deleted before B, and then B before C, B goes back before C first and A can then
// go before B.
void RevertDeleted(TaskRec *task, UndoEntry *entry)
{
    LineRec *line = entry->line;
    LineRec *follower = entry->follower;
    task->modified = 1;
    task->renumberNeeded = 1;
    // UndoSaveDelete marked the line visible, so putting it before a hidden follower would set a
    // visible line next to a hidden one; everything is shown first.
    if (follower && !LineIsVisible(follower)) {
        SessMsg(task->session, "UNDO07", "Excluded lines reset by UNDO");
        ResetExcluded(task);
    }
    if (follower)
        ListInsertBefore(&task->lines, AsListNode(follower), AsListNode(line));
    else
        ListAppend(&task->lines, AsListNode(line));
    LineSetSeqChecked(line, 0);
    // Without this, a line restored just before the top line would land above the screen.
    if (follower && follower == TaskGetTopLine(task))
        task->frame[1] = line;
}

// What one UNDO step took back, for the message that says so.
struct UndoTally {
    int32_t changed = 0;  // lines given their earlier text or type back
    int32_t restored = 0; // deleted lines put back
    int32_t removed = 0;  // inserted lines taken out
};

// Covers two cases. A COLS or NOTE line that had been made data gets its old type back and stays
// in the list; any other line is taken out of the list, and the caller is told to fix the cursor.
void RevertInserted(TaskRec *task, UndoEntry *entry, bool &cursorFix)
{
    LineRec *line = entry->line;
    task->modified = 1;
    task->renumberNeeded = 1;
    if (LineIsFromCols(line)) {
        line->type = LINE_COLS;
        LineSetFromCols(line, 0);
        LineFreeColorBuf(task, line);
        task->repaint = 1;
        return;
    }
    if (LineIsFromNote(line)) {
        line->type = LINE_NOTE;
        LineSetFromNote(line, 0);
    } else {
        // The line leaves the task but stays in its pool: older entries may
        // still name it, and the pool dies with the task.
        TaskForgetLine(task, line);
        // Done before the line is unlinked, because the next line is found through its links.
        if (line == TaskGetTopLine(task))
            task->frame[1] = ListNextAs(line);
        ListRemove(&task->lines, AsListNode(line));
        cursorFix = true;
    }
    task->refresh = 1;
}

// After lines went away: a cursor in the command field moves to row 1, then
// up to the nearest row that shows a line.
void FixCursorRow(TaskRec *task)
{
    int32_t row = task->cursorRow == 0 ? 1 : task->cursorRow;
    // Row 1 is accepted even when it shows no line, which ends the search when nothing is
    // displayed.
    while (row > 1 && !TaskGetRowLine(task, row))
        row--;
    TaskSetCursorRow(task, row);
}

// A changed entry owns its text and a deleted entry owns its line; an inserted entry owns nothing.
// An entry of the first or last sort may name a line that a newer entry has already freed, so its
// line must not be touched here.
void FreeEntryLines(TaskRec *task, UndoEntry *entry)
{
    if (entry->kind == UNDO_CHANGED) {
        FreeSavedText(task, entry);
    } else if (entry->kind == UNDO_DELETED) {
        TaskDropLineRefs(task, entry->line);
        LineFree(task, entry->line);
    }
}

// Lines that stay in the task no longer need to outlive the journal.
void ReleaseHolds(TaskRec *task)
{
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        line->flags = static_cast<uint16_t>(line->flags & ~LF_HELDBYUNDO);
}

std::string CountedLines(int32_t n, const char *what)
{
    return std::to_string(n) + (n == 1 ? " line " : " lines ") + what;
}

// "UNDO15": the one step the plain UNDO took back.
void ShowUndone(SessionRec *sess, const UndoTally &tally)
{
    std::string text;
    // Zero counts are left out and the comma goes only between parts: changed 2 and removed 1 read
    // "2 lines changed back, 1 line removed".
    auto add = [&](int32_t n, const char *what) {
        if (n > 0)
            text += (text.empty() ? "" : ", ") + CountedLines(n, what);
    };
    add(tally.changed, "changed back");
    add(tally.restored, "restored");
    add(tally.removed, "removed");
    if (!text.empty())
        SessMsgf(sess, "UNDO15", "Undone: %s.", text.c_str());
}

// A sign or blank is not a digit, so "-1" is refused by UndoCommand as an invalid parameter.
bool AllDigits(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Keeps the session flag and the ZUNDO variable in step, even without a current task. Switching
// off throws the task's journal away; switching on while one exists keeps its entries, as UndoNew
// then does nothing.
void SetUndoSetting(SessionRec *sess, TaskRec *task, bool on)
{
    SessSetUndoOn(sess, on ? 1 : 0);
    VarStorePut(sess, "ZUNDO", on ? "TRUE" : "FALSE");
    if (!task)
        return;
    if (on)
        UndoNew(task);
    else
        UndoFree(task);
}

} // namespace

int UndoIsOn(const TaskRec *task) { return task && task->undoPool && !task->undoSuspended ? 1 : 0; }

// Also right when the journal is off, because UndoDiscard empties the list head.
int UndoIsEmpty(const TaskRec *task) { return !task || !SListFirst(&task->undo) ? 1 : 0; }

// Each entry is looked up once by its old line, so swaps work: with from {A, B} and to {B, A}, an
// entry for A becomes one for B and is not mapped back.
void UndoRetargetLines(TaskRec *task, LineRec *const *from, LineRec *const *to, int32_t n)
{
    if (n <= 0)
        return;
    for (SListNode *node = SListFirst(&task->undo); node; node = node->next) {
        UndoEntry *entry = reinterpret_cast<UndoEntry *>(node);
        // A deleted line is owned by its entry and is not in the task, so that entry's line is
        // left alone.
        if (entry->kind != UNDO_CHANGED && entry->kind != UNDO_INSERTED)
            continue;
        // lower_bound gives the first address not below the one sought, so equality still has to
        // be tested. An unsorted from array would miss entries.
        LineRec *const *hit = std::lower_bound(from, from + n, entry->line);
        if (hit != from + n && *hit == entry->line) {
            entry->line = to[hit - from];
            HoldLine(entry->line);
            NoteRetarget(task);
        }
    }
}

// Columns count from 1 and both ends are included. With left 3, right 5, saved text "abcdefghi"
// and current line "ABCDEFG", the entry's new text is "ABcdeFG".
void UndoGraftColumns(TaskRec *task, LineRec *const *lines, int32_t n, int32_t left, int32_t right)
{
    if (n <= 0 || left < 1 || right < left)
        return;
    char blank = TaskBlankChar(task);
    for (SListNode *node = SListFirst(&task->undo); node; node = node->next) {
        UndoEntry *entry = reinterpret_cast<UndoEntry *>(node);
        if (entry->kind != UNDO_CHANGED || !std::binary_search(lines, lines + n, entry->line))
            continue;
        const LineRec *cur = entry->line;
        const char *saved = entry->text;
        int32_t own = cur->length, src = entry->textLen;
        // field is how far the saved text reaches into the moved columns, 0 if it ends before
        // them.
        int32_t field = src > left - 1 ? std::min(src, right) : 0;
        // A current line ending inside the field counts only up to left - 1, since the rest was
        // moved in. For columns 3 to 5, "ABCD" now and "a" saved give length 2, "AB"; "AB" now and
        // "abcd" saved give 4, "ABcd".
        int32_t len = own > right ? own : std::max(std::min(own, left - 1), field);
        std::string text(static_cast<size_t>(len), blank);
        for (int32_t c = 0; c < len; c++) {
            bool inField = c >= left - 1 && c < right;
            if (inField && c < src)
                text[c] = saved[c];
            else if (!inField && c < own)
                text[c] = cur->text[c];
        }
        char *grafted = len > 0 ? TaskAllocText(task, len) : nullptr;
        // Without memory the entry keeps its whole saved text; the old text is freed only once its
        // replacement exists.
        if (len > 0 && !grafted)
            continue;
        if (grafted)
            std::memcpy(grafted, text.data(), static_cast<size_t>(len));
        FreeSavedText(task, entry);
        entry->text = grafted;
        entry->textLen = static_cast<uint16_t>(len);
    }
}

// A counter and not a flag, so nested scopes work: journaling resumes when the outermost one ends.
// A null task is allowed.
UndoSuspendGuard::UndoSuspendGuard(TaskRec *task) : task_(task)
{
    if (task_)
        task_->undoSuspended++;
}

UndoSuspendGuard::~UndoSuspendGuard()
{
    if (task_)
        task_->undoSuspended--;
}

void UndoNew(TaskRec *task)
{
    if (task->undoPool)
        return;
    task->undoPool = MemPoolNew("UndoNew()");
    task->undoArena = ArenaNew(task->undoPool);
    // A pool without an arena is given back, so a non-null undoPool means that entries can be
    // allocated.
    if (!task->undoArena) {
        MemPoolDelete(task->undoPool);
        task->undoPool = nullptr;
    }
}

void UndoFree(TaskRec *task)
{
    if (!task->undoPool)
        return;
    // The entries are not freed one by one, as their arena is released whole in UndoDiscard. Their
    // texts and lines come from the task's own storage and must be freed here.
    while (UndoEntry *entry = reinterpret_cast<UndoEntry *>(SListRemoveFront(&task->undo)))
        FreeEntryLines(task, entry);
    ReleaseHolds(task);
    UndoDiscard(task);
}

void UndoDiscard(TaskRec *task)
{
    // The entries live in the arena about to go, so the list must not point at them any longer.
    task->undo.head = task->undo.tail = nullptr;
    ArenaRelease(task->undoArena);
    MemPoolDelete(task->undoPool);
    task->undoPool = nullptr;
    task->undoArena = nullptr;
}

void UndoReset(TaskRec *task)
{
    UndoFree(task);
    UndoNew(task);
}

// Journals the text as it is now, so it must be called before the line is changed.
void UndoSaveLine(TaskRec *task, LineRec *line)
{
    if (!UndoIsOn(task) || !line)
        return;
    // A cursor in the prefix area counts as standing on the first data column shown.
    int32_t screenCol = TaskIsCursorInData(task) ? task->cursorCol : task->lcmdCols + 1;
    char *text = nullptr;
    uint16_t textLen = 0;
    if (!CopyText(task, line, &text, &textLen))
        return;
    // The cursor's data column goes into the entry so that RevertChanged can put the cursor back
    // there.
    if (UndoEntry *entry = Push(task, line, UNDO_CHANGED, TaskDataColFromScreenCol(task, screenCol))) {
        entry->text = text;
        entry->textLen = textLen;
    } else if (text) {
        TaskFreeText(task, text, textLen);
    }
}

void UndoSaveLineOnce(TaskRec *task, LineRec *line)
{
    if (!UndoIsOn(task) || !line || LineIsJournaled(line))
        return;
    UndoSaveLine(task, line);
    LineSetJournaled(line, 1);
    TaskBumpEditCount(task);
}

// The entry keeps the line record itself, not a copy, so the line is put into its journal form in
// place. Its command, label, selection start and passing marks are cleared and must not come back
// with it.
void UndoSaveDelete(TaskRec *task, LineRec *line, LineRec *follower)
{
    if (!UndoIsOn(task) || !line)
        return;
    NormaliseTrailing(task, line);
    LineSetCommand(task, line, "");
    LineSetLabel(line, "");
    LineSetSelStart(line, 0);
    static const uint16_t kCleared = LF_ERROR | LF_FINDHIT | LF_INSPENDING | LF_JOURNALED;
    line->flags = static_cast<uint16_t>((line->flags & ~kCleared) | LF_VISIBLE);
    // The follower must outlive the entry too, because the line is put back in front of it.
    HoldLine(follower);
    if (UndoEntry *entry = Push(task, line, UNDO_DELETED, 0))
        entry->follower = follower;
}

void UndoSaveInsert(TaskRec *task, LineRec *line)
{
    if (UndoIsOn(task) && line)
        Push(task, line, UNDO_INSERTED, 0);
}

namespace {

int RunNewestGroup(TaskRec *task, UndoTally &tally)
{
    // Lines the automatic insert left pending are settled first, so that
    // the journal matches what the user sees.
    if (task->autoInsLine[0])
        TaskSettleChangedLines(task);
    UndoEntry *entry = Newest(task);
    if (!entry) {
        SessMsg(task->session, "UNDO10", "Journal empty or UNDO is disabled.");
        return -1;
    }
    // Fixed before the loop: with change numbers 7, 7, 6 from the front, two entries are reverted
    // and the 6 stays for the next UNDO.
    int32_t group = entry->changeNo;
    bool rebuild = false, cursorFix = false;
    while ((entry = Newest(task)) && entry->changeNo == group) {
        switch (entry->kind) {
        case UNDO_CHANGED:
            RevertChanged(task, entry);
            tally.changed++;
            break;
        case UNDO_DELETED:
            RevertDeleted(task, entry);
            tally.restored++;
            rebuild = true;
            break;
        case UNDO_INSERTED: {
            // Read before the revert, which clears both marks; afterwards a line turned back into
            // COLS or NOTE would be counted as removed.
            bool madeData = LineIsFromCols(entry->line) || LineIsFromNote(entry->line);
            RevertInserted(task, entry, cursorFix);
            (madeData ? tally.changed : tally.removed)++;
            rebuild = true;
            break;
        }
        default: break;
        }
        SListRemoveFront(&task->undo);
        ArenaFree(task->undoArena, entry, sizeof(UndoEntry));
    }
    // The frame is rebuilt before the cursor is fixed, since FixCursorRow asks which rows show a
    // line.
    if (rebuild)
        TaskBuildFrame(task);
    if (cursorFix)
        FixCursorRow(task);
    task->repaint = 1;
    return 0;
}

} // namespace

// The tally is dropped, so a caller of this function gets no "UNDO15" message.
int UndoRun(TaskRec *task)
{
    UndoTally tally;
    return RunNewestGroup(task, tally);
}

// Tests the pool and not UndoIsOn, so entries are cleaned up even while journaling is suspended.
void UndoForgetLine(TaskRec *task, LineRec *line, LineRec *follower)
{
    if (!task->undoPool || !line)
        return;
    // The walk ends at the line's insertion entry when nothing retargeted older entries since
    // (see undoRetargetAfter): no older entry can name it, and a long journal is not walked
    // for every inserted line left unused.
    for (SListNode *node = SListFirst(&task->undo), *prev = nullptr; node;) {
        // Taken first, since the node may be freed below. prev moves on only past nodes that stay,
        // as a singly linked list needs it for the removal.
        SListNode *next = node->next;
        UndoEntry *entry = reinterpret_cast<UndoEntry *>(node);
        if (entry->line == line && entry->kind != UNDO_DELETED) {
            // Worked out before the entry is freed. A retarget during change 7 sets
            // undoRetargetAfter to 8: an insertion entry of change 9 ends the walk, one of change
            // 7 does not.
            bool last = entry->kind == UNDO_INSERTED && entry->changeNo >= task->undoRetargetAfter;
            if (entry->kind == UNDO_CHANGED)
                FreeSavedText(task, entry);
            SListRemoveAfter(&task->undo, prev, node);
            ArenaFree(task->undoArena, entry, sizeof(UndoEntry));
            if (last)
                break;
        } else {
            if (entry->kind == UNDO_DELETED && entry->follower == line) {
                entry->follower = follower;
                HoldLine(follower);
                // This raises the limit above the current change number, so the walk in progress
                // also goes on past the line's insertion entry and finds older entries that name
                // it.
                NoteRetarget(task);
            }
            prev = node;
        }
        node = next;
    }
    line->flags = static_cast<uint16_t>(line->flags & ~LF_HELDBYUNDO);
}

// Gives -1 only for an operand it does not know; an empty journal or no current task still gives
// 0.
int UndoCommand(SessionRec *sess, const char *operand)
{
    TaskRec *task = SessGetCurTask(sess);
    std::string op = operand ? operand : "";
    for (char &c : op)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (op.empty()) {
        UndoTally tally;
        if (task && RunNewestGroup(task, tally) == 0)
            ShowUndone(sess, tally);
    } else if (AllDigits(op)) {
        // Stops when the journal runs out, so a count larger than the number of groups undoes them
        // all, and "0" undoes nothing.
        for (long n = std::strtol(op.c_str(), nullptr, 10); task && n > 0 && Newest(task); n--)
            UndoRun(task);
    } else if (op == "ALL") {
        while (task && Newest(task))
            UndoRun(task);
    } else if (op == "CLEAR") {
        if (task)
            UndoReset(task);
    } else if (op == "ON" || op == "OFF" || op == "TOGGLE") {
        // TOGGLE goes by the session's setting and not by whether the task has a journal.
        bool on = op == "ON" || (op == "TOGGLE" && !SessIsUndoOn(sess));
        SetUndoSetting(sess, task, on);
    } else {
        SessMsg(sess, "UNDO5", "Invalid parameter");
        return -1;
    }
    return 0;
}

int UndoGroupIsOpen(const TaskRec *task) { return task && task->undoGroupDepth > 0 ? 1 : 0; }

UndoGroupGuard::UndoGroupGuard(TaskRec *task) : task_(task)
{
    if (task_)
        task_->undoGroupDepth++;
}

// The change is closed once, by the outermost scope. If an inner scope is not cancelled but the
// outer one is, the inner sets undoGroupBump and the outer still closes the change; if all are
// cancelled, the number stays.
UndoGroupGuard::~UndoGroupGuard()
{
    if (!task_)
        return;
    task_->undoGroupDepth--;
    if (!cancelled_)
        task_->undoGroupBump = 1;
    if (task_->undoGroupDepth == 0 && task_->undoGroupBump) {
        // Cleared before the change is closed, so the next group does not start with this one's
        // mark.
        task_->undoGroupBump = 0;
        TaskCloseChange(task_);
    }
}
