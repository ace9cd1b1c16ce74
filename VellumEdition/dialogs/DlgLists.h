// The dialogs that open file lists: folder and mask ("FlistOpenLYM"), several
// folders ("multopen", "AddPath"), saved recipes ("DynListOpen",
// "DynListNew"), mounted file systems ("DriveList"), the recent files
// ("recent") and the projects ("ProjOpen", "project"). The openers are in
// Dlg.h; each apply step expects its dialog's activity on top.
#pragma once

#include <cstdint>
#include <string>

struct SessionRec;

// The text without leading and trailing blanks.
std::string StrTrimBlanks(const std::string &text);

// ZOPEN.PATH.SIZE and ZOPEN.TYPE.SIZE "10"; ZPATHCHOICES and ZTYPECHOICES
// from the entries 1 to 10 up to the first empty one (an entry holding ","
// quoted); ZOPEN.PATH and ZOPEN.TYPE take entry 1 when it is not empty.
void DlgFlistOpenChoices(SessionRec *sess);
// Checks the ZOPEN variables, carries the options over to ZPROFILE, ZIMACRO,
// ZXMACRO, ZMAXRECLEN and ZBROWSE and opens the list (FILELIST NEW posted),
// or one file when the name holds no wildcard. A refusal shows its message
// and "FlistOpenLYM" again.
void DlgFlistOpenApply(SessionRec *sess);

void DlgMultOpenApply(SessionRec *sess);
// Removes the folder (exact compare) from ZMULT.PATH; the last one leaves "/".
void MultListRemove(SessionRec *sess, const char *folder);
// Makes the folder entry 1; DLGMULTOPEN45 when it already is.
void MultListMoveToTop(SessionRec *sess, const char *folder);
void DlgAddPathOpen(SessionRec *sess);
void DlgAddPathApply(SessionRec *sess);

// The recipe file of a dynamic list: the user's System folder, the name and
// ".dld". The list of recipes is read from ZPATH.DYNLIST, which start-up sets
// to that folder.
std::string DynListPath(SessionRec *sess, const std::string &name);
// Fills the DYNLIST.READ variables from the recipe; 0, or -1 after DLGDYNLIST30.
int DynListRead(SessionRec *sess, const std::string &name);
// Reads the recipe into the ZOPEN variables and runs DlgFlistOpenApply; 0 or -1.
int DynListOpenList(SessionRec *sess, const std::string &name);
void DlgDynListOpenApply(SessionRec *sess);
void DlgDynListNewApply(SessionRec *sess);

void DlgDriveListApply(SessionRec *sess);
// The space part of a drive row: total, in use and free, each the whole number
// of units right-aligned in 5 with the unit letter (K, M or G by the total)
// and two blanks.
std::string DriveListSpace(uint64_t totalBytes, uint64_t freeBytes);
// Frees the session's drive list (the records DriveList gathered).
void DriveListFree(SessionRec *sess);

void DlgProjOpenApply(SessionRec *sess);
void DlgProjectApply(SessionRec *sess);

void DlgRecentApply(SessionRec *sess);
// Empties the first history slot holding exactly path, rebuilds the recent
// files of the File menu and saves the history (also when none matched).
void RecentFileRemove(SessionRec *sess, const char *path);
