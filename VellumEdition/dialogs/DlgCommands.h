// The small command dialogs: run a command or macro, open a file by folder and
// name, type character codes 128 to 255, choose a file to import, pick from the
// command history, switch tasks, and show a file's character statistics.
// Each apply step runs when DlgRun returned 0, with the dialog's activity on top.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

void DlgExecMacroApply(SessionRec *sess);
void DlgFileOpenApply(SessionRec *sess);
void DlgHexinApply(SessionRec *sess);
void DlgImportApply(SessionRec *sess);
void DlgRpcmdApply(SessionRec *sess);
void DlgTaskListApply(SessionRec *sess);

// The rows of the task list: for each task with a path, in the session's task
// order, the name (cut to 29 characters and "..." past 32) padded to the
// name column, two blanks, "--> " and the full path.
std::vector<std::string> DlgTaskListRows(SessionRec *sess);
