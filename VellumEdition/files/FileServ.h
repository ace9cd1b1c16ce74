// File services: opening a file for edit or browse by path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SessionRec;

// Opens path for edit (browse 0) or browse (browse 1) as an activity of kind
// "task" named after the file. A name that is not fully qualified is taken
// against the folder of what is on top (the edited file's folder) or else the
// current folder. 0, or -1 after a message (FILESERV125 for a path too long;
// the task's own message when it could not be made).
int FileServEditBrowse(SessionRec *sess, const char *path, int browse);
int FileEdit(SessionRec *sess, const char *path);
int FileBrowse(SessionRec *sess, const char *path);

// ---------------------------------------------------------------------------
// The file-service verbs. Each takes a full path, shows its own message and
// returns 0 or -1, unless said otherwise.

// Calls up to the layers above: the dialog runner, the general dispatcher, the
// open-file dialog, the user-command chooser, printing and the current file
// list's book-keeping. Installed by display at start-up; each does nothing
// (dialogs answer "failed") until then.
struct FileServHooks {
    int (*runDialog)(SessionRec *sess, const char *name);                          // DlgRun
    void (*runGeneralCommand)(SessionRec *sess, const char *text);                 // GpcmdDispatch
    void (*selectFile)(SessionRec *sess, char *out, const char *dir, const char *mask); // CodSelectFile
    int (*userCmdRun)(SessionRec *sess, const char *name);                         // UserCmdRun
    void (*printFile)(SessionRec *sess, const char *path);                         // FlatFilePrint
    // The current file list: marks path's entry with the action and the list for
    // redraw (1 when listed); removes path's entry; notes a new path; marks an
    // unlocked list for re-reading; re-reads it now.
    int (*flistMarkEntry)(SessionRec *sess, const char *path, int action);
    void (*flistRemovePath)(SessionRec *sess, const char *path);
    void (*flistNoteNewPath)(SessionRec *sess, const char *path, int isDir);
    void (*flistMarkReread)(SessionRec *sess);
    void (*flistRefresh)(SessionRec *sess);
};
void FileServSetHooks(const FileServHooks &hooks);

// Runs one verb ("BROWSE", "COPY", "DELETE", "EDIT", "INFO", "MOVE", "PRINT",
// "RENAME", "USERCMD", "OPEN", "WITH", "TOUCH", exact upper case) on path;
// -1 without a message for any other verb.
int FileServDispatchVerb(SessionRec *sess, const char *path, const char *verb);
int FileServCopy(SessionRec *sess, const char *path);
int FileServMove(SessionRec *sess, const char *path);
int FileServDelete(SessionRec *sess, const char *path);
int FileServRename(SessionRec *sess, const char *path);
int FileServTouch(SessionRec *sess, const char *path);
int FileServPrint(SessionRec *sess, const char *path);
int FileServOpen(SessionRec *sess, const char *path);
int FileServWith(SessionRec *sess, const char *path);
int FileServUserCmd(SessionRec *sess, const char *path);
int FileServPropsDlg(SessionRec *sess, const char *path);
// Shows the Copy dialog for Copy.FromName and applies its reply.
void FileServCopyDlg(SessionRec *sess);
// Copies or moves Copy.FromName to ZCOPY.TO; success sets the session's copied flag.
void FileServCopyApply(SessionRec *sess);
// Puts target first among the eight remembered targets ZCOPY.TO.CHOICE.1..8.
void FileServCopyToAdd(SessionRec *sess, const char *target);
// Copies the contents of the source folder into the target folder by
// ZCOPY.OVERWRITE. Symbolic links are copied as links, never followed.
int FileServCopyTree(SessionRec *sess, const char *source, const char *target);
// As FileServCopyTree for the entries of the source folder whose names match
// the mask ("*" any run of characters, "?" any one character, case counts).
int FileServCopyTreeMatching(SessionRec *sess, const char *source, const char *mask, const char *target);
// Prints the file through FlatFilePrint (nothing before the hooks are installed).
void FileServPrintPath(SessionRec *sess, const char *path);
// Deletes a folder with everything in it (links are removed, never followed).
int FileServDeleteTree(SessionRec *sess, const char *dir);
// Applies the Property dialog: 0, or 1 when the attributes could not be set.
int FileServPropsApply(SessionRec *sess);
// Applies the Rename dialog: 0, or 1 on an error.
int FileServRenameApply(SessionRec *sess);
// The time (seconds since 1970) in local time by ZFLIST.FORMAT.DATE into out (64 bytes).
void FileServFormatDate(SessionRec *sess, char *out, int64_t time);
// "FILESERV150" "%s, %s error." with the path and the operation word.
void FileServErrnoMsg(SessionRec *sess, const char *path, const char *op);
// Opens path (browse 1 or edit 0) in a new instance of this program placed by
// ZNEWEDITS, and waits (at most 30 s, painting, Esc ends it) until it is ready.
// 0, or -1 after "FILESERV130" when it could not be started.
int FileServNewInstance(SessionRec *sess, int browse, const char *path);
// The argument vector of that instance (without running the placement command).
void FileServInstanceArgs(SessionRec *sess, int browse, const char *path, std::vector<std::string> *args);
