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
// One step of a mouse drag with the left button held: walks the cursor toward
// pixel x, y; in the top, bottom or right edge band it scrolls one step and,
// while the button stays down, repeats from a timer paced by ZSCROLLSPEED.
void MouseDragScroll(PlatWnd *wnd, TaskRec *task, int32_t x, int32_t y);
// Pause between automatic drag steps: (9 - ZSCROLLSPEED) * 10 ms, the speed
// clamped to 0..9 (5 when empty or not a number).
int MouseDragPauseMs(SessionRec *sess);
