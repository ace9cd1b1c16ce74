// The task's hook tables and the calls through them.
#include "core/TaskHooks.h"

namespace {

// Set once at start-up, before any task exists; read-only afterwards.
TaskFileHooks g_fileHooks{};
// Zero-initialised, so until a table is set each call finds a null member and falls back to its
// default.
TaskEditHooks g_editHooks{};

} // namespace

void TaskSetFileHooks(const TaskFileHooks &hooks) { g_fileHooks = hooks; }
// Replaces the whole table by copy; a member left null in the new one drops the earlier hook.
void TaskSetEditHooks(const TaskEditHooks &hooks) { g_editHooks = hooks; }

int TaskOpenAndLoadFile(TaskRec *task) { return g_fileHooks.openAndLoad ? g_fileHooks.openAndLoad(task) : 0; }
int TaskLoadBatch(TaskRec *task) { return g_fileHooks.loadBatch ? g_fileHooks.loadBatch(task) : 0; }

void TaskLoadRest(TaskRec *task)
{
    if (g_fileHooks.loadRest)
        g_fileHooks.loadRest(task);
}

void TaskFreeFileState(TaskRec *task)
{
    if (g_fileHooks.freeFileState)
        g_fileHooks.freeFileState(task);
}

void TaskFreeProfile(SessionRec *sess, FileProf *prof)
{
    if (g_fileHooks.freeProfile)
        g_fileHooks.freeProfile(sess, prof);
}

const char *TaskFileTerminator(const TaskRec *task)
{
    // A missing hook and a null result end the same way, so callers never have to test for null.
    const char *eor = g_fileHooks.terminator ? g_fileHooks.terminator(task) : nullptr;
    return eor ? eor : "";
}

void TaskColorizeLine(TaskRec *task, LineRec *line)
{
    if (g_fileHooks.colorizeLine)
        g_fileHooks.colorizeLine(task, line);
}

void TaskSettleChangedLines(TaskRec *task)
{
    if (g_editHooks.settleChangedLines)
        g_editHooks.settleChangedLines(task);
}

void TaskRenumberLine(TaskRec *task, LineRec *line)
{
    // Without this hook an inserted line keeps the number it came with.
    if (g_editHooks.renumberLine)
        g_editHooks.renumberLine(task, line);
}

int TaskCompleteZBlock(TaskRec *task) { return g_editHooks.completeZBlock ? g_editHooks.completeZBlock(task) : 0; }

void TaskRebuildExcludeMarkers(TaskRec *task)
{
    if (g_editHooks.rebuildExcludeMarkers)
        g_editHooks.rebuildExcludeMarkers(task);
}

int TaskExportSelection(TaskRec *task, const char *file, int mode)
{
    // A missing hook must report failure: TaskCheckPendingBlock deletes an MM block on 0, and
    // would otherwise remove lines that were never written.
    return g_editHooks.exportSelection ? g_editHooks.exportSelection(task, file, mode) : -1;
}

void TaskDeleteSelection(TaskRec *task)
{
    // Works on the selection held in the task, so the caller has to set that first.
    if (g_editHooks.deleteSelection)
        g_editHooks.deleteSelection(task);
}
