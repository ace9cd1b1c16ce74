// The Find and Change dialogs: their fields turned into one FIND or CHANGE command.
#pragma once

#include <string>

struct SessionRec;

// The command text the Find dialog's (change 0) or the Change dialog's
// (change 1) variables stand for, never cut.
std::string DlgFindCommandText(SessionRec *sess, bool change);

// Run when the dialog returns 0: builds the command, runs it in the current
// task and ends the dialog's activity.
void DlgFindApply(SessionRec *sess);
void DlgChangeApply(SessionRec *sess);
