// The opener, run and apply pattern that the settings dialogs share, and the
// list-dialog variables they read and write.
#pragma once

#include <string>
#include <vector>

#include "dialogs/DlgApply.h" // DlgShowAgain, DlgRefuse, DlgUpper

struct SessionRec;

using DlgApplyFn = void (*)(SessionRec *sess);

// Runs the dialog: done runs apply, help posts "HELP", cancelled and failed
// end the dialog's activity (SessPopActivity). Returns the DlgRun result.
int DlgHandle(SessionRec *sess, const char *name, DlgApplyFn apply);
// DlgHandle for a list dialog shown afresh: its list "<name>.List" from the
// first row, no row selected and no popup choice left from an earlier run.
int DlgHandleList(SessionRec *sess, const char *name, DlgApplyFn apply);

// "<dlg>.Popup.Reply" when it is not empty, else "<dlg>.BtnPushed".
std::string DlgListChoice(SessionRec *sess, const char *dlg);
// Its first character, or '\0' when both are empty.
char DlgListAction(SessionRec *sess, const char *dlg);
// Writes the rows "<list>.1" onwards and their count "<list>.0".
void DlgPutRows(SessionRec *sess, const std::string &list, const std::vector<std::string> &rows);
// "<list>.Reply.0" as a number, and the first selected row "<list>.Reply.1".
long DlgSelectionCount(SessionRec *sess, const std::string &list);
std::string DlgSelectedRow(SessionRec *sess, const std::string &list);

// The text up to its first blank.
std::string DlgFirstWord(const std::string &text);
// The text padded with blanks to width (a longer text is kept whole).
std::string DlgPad(const std::string &text, size_t width);
// The decimal number at the start of the text (blanks and a sign allowed); 0 for no number.
long DlgDecimal(const std::string &text);
