// The edit area (class LYMEdit): keys, characters, mouse and scroll bars of the current task.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;
struct PlatWnd;

// The window procedure of class LYMEdit.
intptr_t EditWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Runs a primary-command text for the task: clears a shown short message;
// an empty text posts identifier 82 to the edit area, any other runs through
// WmCmdDispatch identifier 340 with a leading '&' dropped.
void TaskRunCommandText(PlatWnd *cmdField, TaskRec *task, const char *text);
// Creates and shows the caret of the edit area: height = character height - 2,
// width by ZCURSORWIDTH.INSERT / ZCURSORWIDTH.OVERTYPE ("Narrow" 1/4, "Medium" 1/2, else full).
void CaretCreate(PlatWnd *wnd, SessionRec *sess);
// 1 when pixel y is not below the last row that shows a line.
int EditRowInData(TaskRec *task, int32_t y);
// Forgets the once-per-run flags and the right-Ctrl state (tests).
void EditAreaResetState();
