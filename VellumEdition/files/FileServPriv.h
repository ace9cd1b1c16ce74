// File services: the calls through their hook table, shared by the service modules.
#pragma once

#include <cstdint>

struct SessionRec;

// DlgRun through the hook; 4 (failed) when none is installed.
int FileServRunDialog(SessionRec *sess, const char *name);
void FileServRunGeneral(SessionRec *sess, const char *text);
void FileServSelectFile(SessionRec *sess, char *out, const char *dir, const char *mask);
// The current file list's book-keeping; each does nothing without a file list.
int FileServMarkEntry(SessionRec *sess, const char *path, int action);
void FileServRemovePath(SessionRec *sess, const char *path);
void FileServNoteNewPath(SessionRec *sess, const char *path, int isDir);
void FileServMarkReread(SessionRec *sess);
void FileServRefreshList(SessionRec *sess);
int FileServUserCmdRun(SessionRec *sess, const char *name);
bool FileServCanPrint();
void FileServPrintFile(SessionRec *sess, const char *path);

// Puts a copy of the file source in the place of the symbolic link target:
// the link itself goes, never the file it names, which stays as it was. The
// copy is made whole beside the link before the link is removed, so a failed
// copy leaves the link in place. deferSync as OS_file_copy_deferred. 0, or -1
// (errno kept; only a failed copy shows a message, OS10).
int FileServReplaceLink(SessionRec *sess, const char *source, const char *target, bool deferSync);

// The number in decimal with "," between groups of three digits into out (16 bytes).
void FileServFmtCommas(char *out, uint32_t value);

// The action codes the services set on a file-list entry.
enum : int { FS_ACT_BROWSE = 1, FS_ACT_COPY = 3, FS_ACT_EDIT = 6, FS_ACT_INFO = 8, FS_ACT_USERCMD = 16 };
