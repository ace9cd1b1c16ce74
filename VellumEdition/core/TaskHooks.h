// Calls from the task code up to the layers above core: loading the file, colorizing
// a changed line, settling changed lines and the line commands' block helpers.
#pragma once

struct SessionRec;
struct TaskRec;
struct LineRec;
struct FileProf;

// What the file layer does for a task. Installed once at start-up by display's
// StartupInstallHooks (and by the test main); until then each call does nothing.
struct TaskFileHooks {
    int (*openAndLoad)(TaskRec *task);                    // FileOpenAndLoad
    int (*loadBatch)(TaskRec *task);                      // FileLoadBatch
    void (*loadRest)(TaskRec *task);                      // FileLoadRest
    void (*freeFileState)(TaskRec *task);                 // FileStateFree
    void (*freeProfile)(SessionRec *sess, FileProf *prof); // FileProfFree
    const char *(*terminator)(const TaskRec *task);       // FileTerminatorOf
    void (*colorizeLine)(TaskRec *task, LineRec *line);   // LineColorize
};

// What the edit commands do for the journal and the block operations.
// Installed once at start-up by display's StartupInstallHooks (and by the test main).
struct TaskEditHooks {
    void (*settleChangedLines)(TaskRec *task);            // EditProcessChangedLines
    void (*renumberLine)(TaskRec *task, LineRec *line);   // LineRenumber
    int (*completeZBlock)(TaskRec *task);                 // LcmdCompleteZBlock
    void (*rebuildExcludeMarkers)(TaskRec *task);         // LcmdRebuildExcludeMarkers
    int (*exportSelection)(TaskRec *task, const char *file, int mode); // SelectExport
    void (*deleteSelection)(TaskRec *task);               // SelectDelete
};

void TaskSetFileHooks(const TaskFileHooks &hooks);
void TaskSetEditHooks(const TaskEditHooks &hooks);

// The calls through the hooks. Without an installed hook: 0, "" or nothing.
int TaskOpenAndLoadFile(TaskRec *task);
int TaskLoadBatch(TaskRec *task);
void TaskLoadRest(TaskRec *task);
void TaskFreeFileState(TaskRec *task);
void TaskFreeProfile(SessionRec *sess, FileProf *prof);
// The record terminator found when the file was loaded; "" until one was found.
const char *TaskFileTerminator(const TaskRec *task);
void TaskColorizeLine(TaskRec *task, LineRec *line);
void TaskSettleChangedLines(TaskRec *task);
void TaskRenumberLine(TaskRec *task, LineRec *line);
int TaskCompleteZBlock(TaskRec *task);
void TaskRebuildExcludeMarkers(TaskRec *task);
int TaskExportSelection(TaskRec *task, const char *file, int mode);
void TaskDeleteSelection(TaskRec *task);
