// Task lifecycle: a task made, loaded and shown for a file (with its open macro), and END
// with the save prompt, the file list's update and the removal of an untouched new file.
#include "commands/TaskLife.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/CmdHooks.h"
#include "commands/Epcmd.h"
#include "core/DsnVars.h"
#include "core/FileHist.h"
#include "core/Sess.h"
#include "core/SessHooks.h"
#include "core/SessTitle.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrSpec.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "filelists/Flist.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

bool WithWindows(const TaskRec *task) { return !SessIsNoWindowMode(TaskGetSession(task)); }

bool VarIs(SessionRec *sess, const char *name, const char *value)
{
    return !std::strcmp(VarStoreGet(sess, name), value);
}

void ReadProfile(TaskRec *task)
{
    char type[64] = "";
    FileProfSelect(TaskGetSession(task), TaskGetPath(task), type);
    TaskSetProfile(task, FileProfRead(TaskGetSession(task), type));
}

const char *OpenMacroOf(const TaskRec *task)
{
    const char *macro = VarStoreGet(TaskGetSession(task), "ZIMACRO");
    if (*macro)
        return macro;
    const FileProf *prof = TaskGetProfile(task);
    return prof && prof->Imacro[0] ? prof->Imacro : "";
}

// Runs the session's or the profile's open macro as an edit primary command,
// as the exit macro runs: a command name such as RENUMBER runs that command,
// and any other name reaches the macro runner through the general dispatcher.
// False when it ended the task.
bool RunOpenMacro(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    const char *macro = OpenMacroOf(task);
    if (VarIs(sess, "ZSUPPRESSIANDX", "TRUE") || !*macro)
        return true;
    std::string name = macro;
    FileLoadRest(task);
    EpcmdDispatch(sess, name.c_str());
    return SessHasTask(sess, task) != 0;
}

// Help texts shown from the installation's help folder stay out of the file history.
bool IsHelpFile(SessionRec *sess, const char *path)
{
    std::string help = std::string(SessGetInstallDir(sess)) + "/help";
    for (size_t i = 0; i < help.size(); i++)
        if (std::toupper((unsigned char)path[i]) != std::toupper((unsigned char)help[i]))
            return false; // also stops at the end of a shorter path
    return true;
}

void ShowTask(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    TaskSetFocusMode(task, 2);
    PlatSetFocus(TaskGetCmdWnd(task));
    SessUpdateMenus(sess);
    TaskInvalidateRows(task, 1, SessGetScreenRows(sess), 1);
    if (!IsHelpFile(sess, TaskGetPath(task)))
        FileHistAdd(sess, TaskGetPath(task));
    SessSetTitle(sess, nullptr);
}

// A file list showing the saved file learns its new size and time.
void UpdateFileListEntry(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    DirEntry *entry = FlistFindEntryByPath(sess, TaskGetPath(task));
    if (!entry || OS_file_is_dir(sess, TaskGetPath(task)))
        return;
    int64_t size = OS_file_size(sess, TaskGetPath(task));
    int64_t time = OS_file_mtime(sess, TaskGetPath(task));
    DirEntrySetSize(entry, static_cast<uint64_t>(size < 0 ? 0 : size));
    DirEntrySetDateTime(entry, &time);
}

// "CANCEL", "NO" or "" (save) after asking whether to save a modified file.
std::string AskToSave(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    SessBeep(sess);
    char question[TASK_TEXT_FIELD + 64];
    std::snprintf(question, sizeof(question), "'%s' modified, save changes?", TaskGetPath(task));
    OS_msg_yes_no_cancel(sess, question);
    std::string answer = VarStoreGet(sess, "ZYESNOCANCELANSWER");
    return answer == "CANCEL" || answer == "NO" ? answer : std::string();
}

// Only a file that this task's own load created, that no SAVE has written
// since, and that is still empty, goes away at END. A file that already
// existed, or that the user saved (an empty file can be a real one), stays.
void RemoveUntouchedNewFile(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskIsNewFile(task) && TaskIsNewFileCreated(task) && !TaskIsNewFileSaved(task) &&
        OS_file_exists(sess, TaskGetPath(task)) &&
        !OS_file_is_dir(sess, TaskGetPath(task)) && OS_file_size(sess, TaskGetPath(task)) == 0)
        OS_file_delete(sess, TaskGetPath(task));
}

// A colorization by column fields names its fields in the field bar: the bar
// shows when the loaded file's profile has one, and the grid makes room for it.
void ShowColumnFields(TaskRec *task)
{
    const ClrSpec *spec = TaskGetColorSpec(task);
    TaskShowFieldbar(task, spec && spec->fieldCount > 0 ? 1 : 0);
    CmdComputeGrid(TaskGetSession(task));
}

void CloseTask(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    bool windows = WithWindows(task);
    FileClose(task);
    RemoveUntouchedNewFile(task);
    if (TaskIsRemoveFileAtEnd(task))
        OS_file_delete(sess, TaskGetPath(task));
    if (TaskIsNewFileSaved(task))
        FlistNoteNewPath(sess, TaskGetPath(task), 0);
    VarStorePut(sess, "ZEDITVIACMDLINE", "FALSE");
    if (windows)
        SessHideTaskFrame(sess);
    TaskFree(task);
    if (windows) {
        SessUpdateMenus(sess);
        SessPopActivity(sess);
    }
}

} // namespace

TaskRec *TaskNew(SessionRec *sess, const char *path, int browse)
{
    TaskRec *task = TaskCreate(sess, path, browse);
    if (!task)
        return nullptr;
    if (WithWindows(task))
        TaskSetChildFonts(task);
    ReadProfile(task);
    if (WithWindows(task))
        DsnVarsSet(sess, TaskGetPath(task));
    if (TaskLoad(task) != 0) {
        SessSetNoWindowMode(sess, 0);
        TaskFree(task);
        return nullptr;
    }
    TaskSetFoundFlag(task, 1);
    if (WithWindows(task)) {
        ShowColumnFields(task);
        ShowTask(task);
    }
    if (!RunOpenMacro(task))
        return nullptr;
    TaskCheckFontCharset(task);
    if (WithWindows(task))
        SessLayoutWindows(sess);
    return task;
}

int TaskEnd(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    TaskSetEndAllowed(task, 1);
    bool dirty = TaskIsSaveable(task) && TaskIsModified(task);
    std::string answer;
    if (dirty && VarIs(sess, "ZPROMPTONEXIT", "TRUE"))
        answer = AskToSave(task);
    if (answer == "CANCEL")
        TaskSetEndAllowed(task, 0);
    bool saved = true;
    if (dirty && answer.empty()) {
        saved = FileSave(task, 1) == 0;
        if (saved)
            UpdateFileListEntry(task);
    }
    if (TaskIsEndAllowed(task) && saved) {
        CloseTask(task);
        return 1;
    }
    TaskSetFocusMode(task, 2);
    PlatSetFocus(TaskGetCmdWnd(task));
    return 0;
}
