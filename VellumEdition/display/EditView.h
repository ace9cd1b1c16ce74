// The edit view: the windows of the current task laid out in the main window.
#pragma once

struct SessionRec;

// Sizes the current task's client window to the main window's client area
// less the PF-key bar and lays out everything in it; nothing without a task.
void WinLayoutAll(SessionRec *sess);
// Sizes the current task's client window to 0 x 0, hiding the whole view;
// nothing without a current task.
void WinHideTaskFrame(SessionRec *sess);
