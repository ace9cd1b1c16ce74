// The session as the user sees it: the idle title, the menu items that need a
// task, and switching between the open tasks (SWAP, SWAPBACK, the task list).
#pragma once

struct SessionRec;
struct TaskRec;

// Builds the idle title from the Enter-key settings into the session's idle
// title: "Vellum Edition  (3270-ENTER = <key>,  CR = <key>)".
void SessBuildIdleTitle(SessionRec *sess);
// Enables the list and window-half items, enables or greys the items that need
// a current task, and enables Task List with two or more tasks.
void SessUpdateMenus(SessionRec *sess);
// SWAP: the task after the current one (or the first); with ZWANTTASKLIST
// "TRUE" and more than two tasks the task-list dialog opens instead.
// "SESSION10" off a task, "SESSION7" with fewer than two tasks.
void SessSwapNext(SessionRec *sess);
// SWAPBACK: the task before the current one (or the last); "SESSION20" off a
// task, "SESSION15" with fewer than two tasks.
void SessSwapPrev(SessionRec *sess);
// Switches to the given task (the task-list dialog's reply); messages as
// SessSwapPrev.
void SessSwapDirect(SessionRec *sess, TaskRec *task);
