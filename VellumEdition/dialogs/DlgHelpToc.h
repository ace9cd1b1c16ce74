// The ways into the help texts through dialogs: the table of contents of the
// manual with its search, the quick references of commands, the choice
// between the two edit quick references, and the search of all help files.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

// The 200 entries of the manual's table of contents, each a marker
// ("CHAPTER: ", "TOPIC: " or "SUBTOPIC: ") and a title padded with blanks to
// 44 characters, in the order of general.help; "" past the last.
constexpr int HELP_TOC_ENTRIES = 200;
std::string HelpTocEntry(int index);

// The entries of a quick-reference dialog ("QrfGPcmd", "QrfEPcmd",
// "QrfFPcmd", "QrfELcmd" or "QrfFLcmd"); empty for another name or when its
// command table is not there.
std::vector<std::string> DlgQrfEntries(SessionRec *sess, const char *dialog);

// The help instance's arguments that open general.help on the line of the
// chosen table-of-contents row (as the list shows it, leading blanks included).
std::vector<std::string> DlgHelpTocArgs(SessionRec *sess, const std::string &row);

// Apply steps (DlgRun returned 0, the dialog's activity on top).
void DlgHelpTocApply(SessionRec *sess);
void DlgHelpEditApply(SessionRec *sess);
void DlgHelpIxApply(SessionRec *sess);
void DlgQrfGPcmdApply(SessionRec *sess);
void DlgQrfEPcmdApply(SessionRec *sess);
void DlgQrfFPcmdApply(SessionRec *sess);
void DlgQrfELcmdApply(SessionRec *sess);
void DlgQrfFLcmdApply(SessionRec *sess);
