// Undo journal of a task: entries grouped by change number, reverted newest group first.
#pragma once

#include <cstdint>
#include "core/List.h"

struct TaskRec;
struct LineRec;
struct SessionRec;

enum UndoKind { UNDO_CHANGED = 1, UNDO_DELETED = 2, UNDO_INSERTED = 3 };

// One journal entry, from the task's undo pool, first in the task's undo list.
// Kind 1 owns `text`, the textLen bytes the line held before the change (from
// the task's text pool; null when it was empty): a changed line costs its old
// bytes and this entry, no line record. Kind 2 owns `line` (the deleted line)
// and `follower` is the line it goes back before.
struct UndoEntry {
    SListNode next;
    LineRec *line;
    union {
        char *text;
        LineRec *follower;
    };
    int32_t changeNo;
    int32_t dataCol;
    uint16_t textLen;
    uint8_t kind;
};

void UndoNew(TaskRec *task);
// Ends the journal of a task that goes on: frees the lines it holds and
// releases the lines it kept alive.
void UndoFree(TaskRec *task);
// Ends the journal of a task that is being freed whole: its pools go at once
// and no line is touched, since every line dies with the task's line pool.
void UndoDiscard(TaskRec *task);
void UndoReset(TaskRec *task);
void UndoSaveLine(TaskRec *task, LineRec *line);
// Character editing and CHANGE: journals the line once per change. The line's
// journaled flag marks it and the task's edit count counts it until the
// change ends (TaskCloseChange).
void UndoSaveLineOnce(TaskRec *task, LineRec *line);
void UndoSaveDelete(TaskRec *task, LineRec *line, LineRec *follower);
void UndoSaveInsert(TaskRec *task, LineRec *line);
// Reverts the newest group; "UNDO10" when the journal is empty. 0 or -1.
int UndoRun(TaskRec *task);
// A line about to leave the task unjournaled, as an inserted line that was
// never used: the journal forgets it (its entries go; a deleted line that was
// to go back before it goes back before follower) and no longer holds it, so
// it can be freed. Call before the line is deleted.
void UndoForgetLine(TaskRec *task, LineRec *line, LineRec *follower);
// The UNDO primary command on the current task.
int UndoCommand(SessionRec *sess, const char *operand);
// 1 while the task keeps a journal and journaling is not suspended.
int UndoIsOn(const TaskRec *task);
// 1 while the journal holds no entry (also when it is off).
int UndoIsEmpty(const TaskRec *task);
// Journal entries that name a line from[i] name to[i] instead (a command moved
// the texts between lines; the journal follows the texts). from is sorted by
// address; n pairs.
void UndoRetargetLines(TaskRec *task, LineRec *const *from, LineRec *const *to, int32_t n);
// 1 while an UndoGroupGuard scope of the task is open.
int UndoGroupIsOpen(const TaskRec *task);

// Groups everything one command changes into one undo step: the change
// number moves on when the guard goes out of scope, on every way out.
// Only columns left..right of the lines (sorted by address, n of them) were
// moved in from other lines, the rest stayed: each changed-line entry of such a
// line keeps its saved columns left..right and takes the others from the line
// as it is now, so undoing it reverts the moved record without touching what
// stayed in place.
void UndoGraftColumns(TaskRec *task, LineRec *const *lines, int32_t n, int32_t left, int32_t right);

// Suspends journaling for one scope without freeing the journal: changes made
// inside are not recorded, and every earlier entry stays undoable.
class UndoSuspendGuard {
public:
    explicit UndoSuspendGuard(TaskRec *task);
    ~UndoSuspendGuard();
    UndoSuspendGuard(const UndoSuspendGuard &) = delete;
    UndoSuspendGuard &operator=(const UndoSuspendGuard &) = delete;

private:
    TaskRec *task_;
};

class UndoGroupGuard {
public:
    explicit UndoGroupGuard(TaskRec *task);
    ~UndoGroupGuard();
    UndoGroupGuard(const UndoGroupGuard &) = delete;
    UndoGroupGuard &operator=(const UndoGroupGuard &) = delete;
    // Nothing was changed: this scope does not move the change number on.
    void Cancel() { cancelled_ = true; }
    // The task ended inside this scope (its record is gone or was reused):
    // the group is left open and the destructor touches nothing.
    void LeaveOpen() { task_ = nullptr; }

private:
    TaskRec *task_;
    bool cancelled_ = false;
};
