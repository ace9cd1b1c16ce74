// The command panel: the primary-command field and its "<--", "Enter" and "x" buttons.
#pragma once

#include <cstdint>

struct PlatWnd;
struct TaskRec;

// Runs a typed command text: Enter processing for an empty text, else the
// text (a leading '&' dropped) into the history and through WmCmdDispatch 340.
void PcmdRunText(TaskRec *task, const char *text);
// Subclass procedures of the field and the three buttons; what they do not
// handle goes to the control's own procedure kept in the session.
intptr_t PcmdSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t PcmdRetrieveBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t PcmdExecuteBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t PcmdEndBtnProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
