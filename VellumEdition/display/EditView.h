// The edit view: the shared child windows of every task, the grid, layout, toolbar and status line.
#pragma once

#include <cstdint>
#include "core/Task.h"

struct SessionRec;
struct PlatWnd;

// The fifteen windows of the edit view, in TaskWindow order; created once per
// main window and shared by every task. A window that could not be made is null.
struct EditWindowSet {
    PlatWnd *wnd[TW_COUNT];
};

// Child identifiers of the edit view's windows.
enum {
    EV_ID_CLIENT = 4095, EV_ID_TOOLBAR = 1002, EV_ID_CMDPANEL = 1007, EV_ID_CMDLABEL = 1008,
    EV_ID_CMD = 1009, EV_ID_RETRIEVE = 1010, EV_ID_ENTER = 1011, EV_ID_END = 1012,
    EV_ID_FIELDBAR = 1005, EV_ID_EDIT = 1004, EV_ID_HSCROLL = 1006, EV_ID_VSCROLL = 1020,
    EV_ID_CORNER = 1002, EV_ID_MSG = 1016, EV_ID_STATUS = 1018,
};

// Fixed layout measures.
enum { EV_TOOLBAR_HEIGHT = 28, EV_STATUS_HEIGHT = 20, EV_POPUP_FIRST_ID = 50 };

// Creates the set on first use for the session's main window and returns it;
// later calls return the same set. Null without a main window.
EditWindowSet *EditWindowSetCreate(SessionRec *sess);
// The set made for the session's main window, or null.
EditWindowSet *EditWindowSetGet(SessionRec *sess);
// Creates the toolbar with its buttons under parent; null on failure.
PlatWnd *ToolbarCreate(SessionRec *sess, PlatWnd *parent);
// Fills the tool-tip text of a toolbar button; 1 when filled, else 0.
// notification points to a PlatToolTipRequest (platform/PlatMenu.h).
int ToolbarTipText(PlatWnd *wnd, void *notification);
// Screen columns and rows from the main window's size; stores the layout measures.
void WinComputeGrid(SessionRec *sess);
// Fills the session's popup menu from ZEDIT.POPUP (identifiers 50, 51, ...).
void EditPopupMenuBuild(SessionRec *sess);

// Sizes the current task's client window to the main window's client area
// less the PF-key bar and lays out everything in it; nothing without a task.
void WinLayoutAll(SessionRec *sess);
void WinLayoutToolbar(SessionRec *sess);
void WinLayoutCommandLine(SessionRec *sess);
void WinLayoutFieldbar(SessionRec *sess);
void WinLayoutEditArea(SessionRec *sess);
void WinLayoutScrollBars(SessionRec *sess);
// Sizes the current task's client window to 0 x 0, hiding the whole view;
// nothing without a current task.
void WinHideTaskFrame(SessionRec *sess);

// The status field's width in characters as TaskShowStatus will fill it.
int32_t TaskStatusEstimate(SessionRec *sess, TaskRec *task);
// Builds the current task's status text into out (size bytes); false when
// nothing is to be shown (no task, no profile or no path).
bool TaskStatusText(SessionRec *sess, char *out, int32_t size);
// Writes the current task's status field; nothing in no-window mode.
void TaskShowStatus(SessionRec *sess);
