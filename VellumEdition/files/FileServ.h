// File services: opening a file for edit or browse by path.
#pragma once

struct SessionRec;

// Opens path for edit (browse 0) or browse (browse 1) as an activity of kind
// "task" named after the file. A name that is not fully qualified is taken
// against the folder of what is on top (the edited file's folder) or else the
// current folder. 0, or -1 after a message (FILESERV125 for a path too long;
// the task's own message when it could not be made).
int FileServEditBrowse(SessionRec *sess, const char *path, int browse);
int FileEdit(SessionRec *sess, const char *path);
int FileBrowse(SessionRec *sess, const char *path);
