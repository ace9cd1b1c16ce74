// The steps every dialog opener and apply step shares: what a DlgRun result
// leads to, and showing a dialog again after a refused value.
#pragma once

#include <string>

struct SessionRec;

// What an opener does with the result of DlgRun: 0 apply, 1 post "HELP",
// 2 nothing, 3 and 4 end the dialog's activity.
void DlgFinishRun(SessionRec *sess, int result, void (*apply)(SessionRec *sess));
// Drops the dialog's activity and posts "DIALOG <again>" to the main window,
// so the dialog comes back with its fields as they were.
void DlgShowAgain(SessionRec *sess, const char *again);
// Shows the message, then DlgShowAgain.
void DlgRefuse(SessionRec *sess, const char *again, const char *id, const char *text);
// The text upper-cased (ASCII letters).
std::string DlgUpper(std::string text);
// The message of a dialog that this build does not have yet (DLG999).
void DlgNotAvailable(SessionRec *sess, const char *name);
