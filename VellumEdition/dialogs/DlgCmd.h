// How the dialogs run the command texts they build: through the edit and the
// general dispatchers of the command layer, reached by hooks.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

// The command tables a quick reference lists.
enum DlgCmdTable : int { DLG_TABLE_EDIT = 0, DLG_TABLE_GENERAL = 1, DLG_TABLE_FLIST = 2 };

// Installed once at start-up by display's StartupInstallHooks (and by the test
// main); until then each call does nothing.
struct DlgCmdHooks {
    void (*runEditCommand)(SessionRec *sess, const char *text);    // EpcmdDispatch
    void (*runGeneralCommand)(SessionRec *sess, const char *text); // GpcmdDispatch
    int (*isPrimaryCommand)(SessionRec *sess, const char *word);   // CmdIsPrimaryCommand
    void (*runSystemCommand)(SessionRec *sess, const char *command, const char *interpret, const char *stop,
                             const char *batch);                   // SysCmdRun
    void (*arrangeWindows)(SessionRec *sess, const char *name);    // WindowArrange
    // The names of the table's rows listed in the quick reference, in table
    // order; -1 when the table is not there.
    int (*quickRefNames)(int table, std::vector<std::string> *names);
};
void DlgSetCmdHooks(const DlgCmdHooks &hooks);

// Runs the text in the current task as if it had been typed in its command field.
void DlgRunEditCommand(SessionRec *sess, const char *text);
// Runs the text as a general primary command (unknown words run as macros).
void DlgRunGeneralCommand(SessionRec *sess, const char *text);
// 1 when the word (upper case) names a primary command of any command table or
// a command alias; 0 while no hook is installed.
int DlgIsPrimaryCommand(SessionRec *sess, const char *word);
// Runs an external command as the SYSTEM command does (flags "TRUE" or not).
void DlgRunSystemCommand(SessionRec *sess, const char *command, const char *interpret, const char *stop,
                         const char *batch);
// Moves and sizes the main window to the saved window of that name.
void DlgArrangeWindows(SessionRec *sess, const char *name);
// The quick-reference names of a command table; -1 when it is not there.
int DlgQuickRefNames(int table, std::vector<std::string> *names);
