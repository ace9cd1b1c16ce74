// Calls from the commands up to the edit view: the status line, the screen grid,
// the PF-key bar, window positions, running a command field's text and printing the screen.
#pragma once

struct SessionRec;
struct TaskRec;
struct PlatWnd;

// Installed once at start-up by display's StartupInstallHooks (and by the test
// main); until then each call does nothing.
struct CmdViewHooks {
    void (*showStatus)(SessionRec *sess);                       // TaskShowStatus
    void (*computeGrid)(SessionRec *sess);                      // WinComputeGrid
    void (*pfShowCommand)(SessionRec *sess);                    // PcmdgenPfShow
    void (*saveWindowPos)(SessionRec *sess, const char *name);  // PosAndSizeWrite
    void (*arrangeWindows)(SessionRec *sess, const char *name); // WindowArrange
    void (*runCommandText)(PlatWnd *cmdField, TaskRec *task, const char *text); // TaskRunCommandText
    void (*printScreen)(TaskRec *task);                         // TaskPrintScreen
};

void CmdSetViewHooks(const CmdViewHooks &hooks);

// The calls through the hooks.
void CmdShowStatus(SessionRec *sess);
void CmdComputeGrid(SessionRec *sess);
void CmdPfShow(SessionRec *sess);
void CmdSaveWindowPos(SessionRec *sess, const char *name);
void CmdArrangeWindows(SessionRec *sess, const char *name);
void CmdRunCommandText(PlatWnd *cmdField, TaskRec *task, const char *text);
void CmdPrintScreen(TaskRec *task);
