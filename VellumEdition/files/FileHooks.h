// Calls from the file layer up to the layers above it: running an edit command,
// opening a task, the current file list's folder and the file-profile dialogs.
#pragma once

struct SessionRec;
struct TaskRec;
struct FlistContext;

// Installed once at start-up by display's StartupInstallHooks (and by the test
// main); until then each call does nothing (or answers null).
struct FileHooks {
    void (*runEditCommand)(SessionRec *sess, const char *text);               // EpcmdDispatch
    TaskRec *(*openTask)(SessionRec *sess, const char *path, int browse);     // TaskNew
    const char *(*flistFolder)(FlistContext *flist);                          // FlistGetFirstPath
    void (*newProfileDialog)(SessionRec *sess);                               // DlgFpNewOpen
    void (*noMatchDialog)(SessionRec *sess);                                  // DlgNoMatchOnFpOpen
};

void FileSetHooks(const FileHooks &hooks);

// The calls through the hooks.
void FileRunEditCommand(SessionRec *sess, const char *text);
TaskRec *FileOpenTask(SessionRec *sess, const char *path, int browse);
const char *FileFlistFolder(FlistContext *flist);
void FileNewProfileDialog(SessionRec *sess);
void FileNoMatchDialog(SessionRec *sess);
