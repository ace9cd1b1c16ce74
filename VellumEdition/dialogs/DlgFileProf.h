// File profiles in dialogs: the list of profile types, a new profile, the
// question which profile to use, and the FILEPROFILE property sheet that shows,
// changes, checks and writes the profile under edit.
#pragma once

#include <string>

struct SessionRec;
struct FileProf;
struct PropSheet;

// Lists the files that match mask (such as "*.FP", any case) in the folders of
// the ";"-separated list in zpathVar into "<listVar>.1".. and "<listVar>.0":
// with more than one folder a row "<In: FOLDER/>" (upper case) before each
// listed folder's names; each name cut at its first "." and upper-cased; a
// name listed for an earlier folder (of the first four) hides it later.
void ObjTypeList(SessionRec *sess, const char *zpathVar, const char *mask, const char *listVar);
// The same walk with the caller's texts: rowOf gives a listed file's row from
// its file name, folderRow the row before a folder's names (several folders).
using ObjTypeRowFn = std::string (*)(SessionRec *sess, const std::string &fileName);
using ObjTypeFolderFn = std::string (*)(const std::string &folder);
void ObjTypeListRows(SessionRec *sess, const char *zpathVar, const char *mask, const char *listVar,
                     ObjTypeRowFn rowOf, ObjTypeFolderFn folderRow);

// Apply steps of the dialogs FPType, fpnew and NoMatchOnFP (DlgRun returned 0).
void DlgFpTypeApply(SessionRec *sess);
void DlgFpNewApply(SessionRec *sess);
void DlgNoMatchOnFpApply(SessionRec *sess);

// The profile under edit (owned by the session's dialog state), or null.
FileProf *DlgFpEditProfile(SessionRec *sess);
// Empties the slot of the profile under edit, freeing the record.
void DlgFpEditEnd(SessionRec *sess);

// Adds the properties of record format F, R or V to the sheet in table order.
// 0; -1 when a property could not be added (after its message); another
// letter adds nothing and returns the letter.
int DlgFpSheetFill(SessionRec *sess, PropSheet *sheet, FileProf *prof, char recfm);
// Applies "name=value" to the profile. 0 for every property with a setter,
// whatever the value; -1 without "=" or for a name without a setter.
int DlgFpSetProperty(SessionRec *sess, FileProf *prof, const char *item);
// 1 when the text is hex digits in pairs, else 0 after DLGFILEPROF82 or 83.
int DlgFpCheckHex(SessionRec *sess, const char *text);

// Runs the sheet, applies what was changed with OK, checks the whole profile
// and writes it; ends the edit in every case (slot emptied, sheet freed,
// activity popped).
void DlgFpRecfmApply(SessionRec *sess, PropSheet *sheet, FileProf *prof);
// Checks and derives the numbering settings: 0 valid or numbering off, 1 after a message.
int DlgFpCheckNumbering(SessionRec *sess, FileProf *prof);
