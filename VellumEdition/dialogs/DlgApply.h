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
// A variable's value ("" when it has none), and setting one: the dialog
// variables by their full names.
std::string DlgGet(SessionRec *sess, const std::string &var);
void DlgPut(SessionRec *sess, const std::string &var, const std::string &value);
// Presets the open options of the list-opening dialogs from the settings they
// stand for: ZOPEN.IMACRO, ZOPEN.XMACRO, ZOPEN.PROFILE, ZOPEN.MAXRECLEN and
// ZOPEN.BROWSE from ZIMACRO, ZXMACRO, ZPROFILE, ZMAXRECLEN and ZBROWSE.
void DlgPresetOpenOptions(SessionRec *sess);
// Ends an opener that shows no dialog: the message when id is not null, then a
// "dialog" activity named "dummy" pushed and popped at once, which re-activates
// the activity on top (a task gets the focus back, a file list is refreshed).
void DlgReactivateTop(SessionRec *sess, const char *id, const char *text);
// The message of a dialog that this build does not have yet (DLG999).
void DlgNotAvailable(SessionRec *sess, const char *name);
