// Calls from the session up to the layers above core: the edit view's window layout,
// and what the activity stack does for file lists and dialogs.
#pragma once

struct SessionRec;
struct TaskRec;

// The edit view. Installed once at start-up by display's StartupInstallHooks
// (and by the test main); until then each call does nothing.
struct SessViewHooks {
    void (*layoutWindows)(SessionRec *sess);   // WinLayoutAll
    void (*hideTaskFrame)(SessionRec *sess);   // WinHideTaskFrame
    void (*attachTaskWindows)(TaskRec *task);  // EditViewAttachTask: the shared edit-view windows
};

// File lists and dialogs as entries of the activity stack. Installed once at
// start-up by display's StartupInstallHooks (and by the test main).
struct SessActivityHooks {
    void (*hideFlist)(SessionRec *sess);       // FlistHide
    void (*reshowFlist)(SessionRec *sess);     // FlistReshow
    void (*focusFlist)(SessionRec *sess);      // FlistFocus
    void (*focusDialog)(SessionRec *sess);     // DlgFocus
    void (*openTaskList)(SessionRec *sess);    // DlgTaskListOpen
};

void SessSetViewHooks(const SessViewHooks &hooks);
void SessSetActivityHooks(const SessActivityHooks &hooks);

// The calls through the hooks; each does nothing without an installed hook.
void SessLayoutWindows(SessionRec *sess);
void SessHideTaskFrame(SessionRec *sess);
void SessAttachTaskWindows(TaskRec *task);
void SessHideFlist(SessionRec *sess);
void SessReshowFlist(SessionRec *sess);
void SessFocusFlist(SessionRec *sess);
void SessFocusDialog(SessionRec *sess);
void SessOpenTaskList(SessionRec *sess);

// Registers the session's message sink, variable store and main window with
// the OS layer (OSHooks). Called once at start-up by display's
// StartupInstallHooks and by the test main.
void SessRegisterOsHooks();
