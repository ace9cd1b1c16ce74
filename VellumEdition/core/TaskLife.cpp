// Task lifecycle and its ties to the edit view: create and load, END with the save prompt, fonts and row repaints.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/DsnVars.h"
#include "core/FileHist.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "display/EditView.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "filelists/Flist.h"
#include "macro/Xmac.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

const char kTopOfFile[] = "*** Top of File ***";

bool VarIs(SessionRec *sess, const char *name, const char *value)
{
    return !std::strcmp(VarStoreGet(sess, name), value);
}

bool WithWindows(const TaskRec *task) { return !SessIsNoWindowMode(task->session); }

void ReadProfile(TaskRec *task)
{
    char type[64] = "";
    FileProfSelect(task->session, task->path, type);
    task->profile = FileProfRead(task->session, type);
}

const char *OpenMacroOf(const TaskRec *task)
{
    const char *macro = VarStoreGet(task->session, "ZIMACRO");
    if (*macro)
        return macro;
    return task->profile && task->profile->Imacro[0] ? task->profile->Imacro : "";
}

// Runs the profile's or the session's open macro; false when it ended the task.
bool RunOpenMacro(TaskRec *task)
{
    SessionRec *sess = task->session;
    const char *macro = OpenMacroOf(task);
    if (VarIs(sess, "ZSUPPRESSIANDX", "TRUE") || !*macro)
        return true;
    std::string name = macro;
    FileLoadRest(task);
    XmacRun(sess, name.c_str());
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
    SessionRec *sess = task->session;
    task->focusMode = 2;
    PlatSetFocus(TaskGetCmdWnd(task));
    SessUpdateMenus(sess);
    TaskInvalidateRows(task, 1, SessGetScreenRows(sess), 1);
    if (!IsHelpFile(sess, task->path))
        FileHistAdd(sess, task->path);
    SessSetTitle(sess, nullptr);
}

// A file list showing the saved file learns its new size and time.
void UpdateFileListEntry(TaskRec *task)
{
    SessionRec *sess = task->session;
    DirEntry *entry = FlistFindEntryByPath(sess, task->path);
    if (!entry || OS_file_is_dir(sess, task->path))
        return;
    int64_t size = OS_file_size(sess, task->path);
    int64_t time = OS_file_mtime(sess, task->path);
    DirEntrySetSize(entry, static_cast<uint32_t>(size < 0 ? 0 : size));
    DirEntrySetDateTime(entry, &time);
}

// "CANCEL", "NO" or "" (save) after asking whether to save a modified file.
std::string AskToSave(TaskRec *task)
{
    SessionRec *sess = task->session;
    SessBeep(sess);
    char question[TASK_TEXT_FIELD + 64];
    std::snprintf(question, sizeof(question), "'%s' modified, save changes?", task->path);
    OS_msg_yes_no_cancel(sess, question);
    std::string answer = VarStoreGet(sess, "ZYESNOCANCELANSWER");
    return answer == "CANCEL" || answer == "NO" ? answer : std::string();
}

// Only a file that this task's own load created, and that is still empty,
// goes away at END; a file that already existed, however empty, stays.
void RemoveUntouchedNewFile(TaskRec *task)
{
    SessionRec *sess = task->session;
    if (task->newFile && task->newFileCreated && OS_file_exists(sess, task->path) &&
        !OS_file_is_dir(sess, task->path) && OS_file_size(sess, task->path) == 0)
        OS_file_delete(sess, task->path);
}

void CloseTask(TaskRec *task)
{
    SessionRec *sess = task->session;
    bool windows = WithWindows(task);
    FileClose(task);
    RemoveUntouchedNewFile(task);
    if (task->newFileSaved)
        FlistNoteNewPath(sess, task->path, 0);
    VarStorePut(sess, "ZEDITVIACMDLINE", "FALSE");
    if (windows)
        WinHideTaskFrame(sess);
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
        DsnVarsSet(sess, task->path);
    if (TaskLoad(task) != 0) {
        SessSetNoWindowMode(sess, 0);
        TaskFree(task);
        return nullptr;
    }
    task->found = 1;
    if (WithWindows(task))
        ShowTask(task);
    if (!RunOpenMacro(task))
        return nullptr;
    TaskCheckFontCharset(task);
    if (WithWindows(task))
        WinLayoutAll(sess);
    return task;
}

int TaskLoad(TaskRec *task)
{
    LineRec *top = LineNew(task, kTopOfFile, static_cast<int32_t>(sizeof(kTopOfFile) - 1));
    if (!top)
        return -1;
    top->type = LINE_TOF;
    ListAppend(&task->lines, AsListNode(top));
    int rc = FileOpenAndLoad(task);
    if (rc != 0)
        return rc;
    TaskSetTopLine(task, top);
    // Column fields of a colorization are not known yet: no field bar.
    task->fieldbarShown = 0;
    return 0;
}

int TaskEnd(TaskRec *task)
{
    SessionRec *sess = task->session;
    task->endAllowed = 1;
    bool dirty = task->saveable && task->modified;
    std::string answer;
    if (dirty && VarIs(sess, "ZPROMPTONEXIT", "TRUE"))
        answer = AskToSave(task);
    if (answer == "CANCEL")
        task->endAllowed = 0;
    bool saved = true;
    if (dirty && answer.empty()) {
        saved = FileSave(task, 1) == 0;
        if (saved)
            UpdateFileListEntry(task);
    }
    if (task->endAllowed && saved) {
        CloseTask(task);
        return 1;
    }
    task->focusMode = 2;
    PlatSetFocus(TaskGetCmdWnd(task));
    return 0;
}

void TaskCheckFontCharset(TaskRec *task)
{
    std::string face = VarStoreGet(task->session, "ZFONT.EDIT");
    face = face.substr(0, face.find(','));
    int32_t display = TaskGetCharsetDisplay(task);
    const char *fontSet = nullptr, *profSet = nullptr;
    if (display == 1 && face != "Terminal") {
        fontSet = "ASCII-ISO8859";
        profSet = "ASCII-IBMPC";
    } else if (display == 0 && face == "Terminal") {
        fontSet = "ASCII-IBMPC";
        profSet = "ASCII-ISO8859";
    }
    if (!fontSet || !SessFirstTime(task->session, SESS_ONCE_FONT_CHARSET))
        return;
    const char *profName = task->profile ? FileProfGetName(task->profile) : nullptr;
    SessMsgf(task->session, "TASK5",
             "\nEdit font '%s' displays charset %s.\nFile Profile '%s' says your file is charset "
             "%s.\nCharacter codes 128 thru 256 may not display correctly.\n\nTo get correct "
             "display, change Edit font or File Profile.",
             face.c_str(), fontSet, profName ? profName : "", profSet);
}

void TaskSetChildFonts(TaskRec *task)
{
    PlatFont *font = SessGetEditFont(task->session);
    static const TaskWindow kChildren[] = {TW_CMDLABEL, TW_CMD, TW_RETRIEVE, TW_ENTER,
                                           TW_END, TW_MSG, TW_STATUS};
    for (TaskWindow which : kChildren)
        if (task->wnd[which])
            PlatSendMessage(task->wnd[which], WM_SETFONT, reinterpret_cast<uintptr_t>(font), 1);
}

void TaskSetCursorRow(TaskRec *task, int32_t row)
{
    if (row != task->cursorRow && SessIsCursorLineHighlight(task->session)) {
        if (task->cursorRow != 0)
            TaskInvalidateRows(task, task->cursorRow, task->cursorRow, 0);
        TaskInvalidateRows(task, row, row, 0);
    }
    task->cursorRow = row;
}

void TaskInvalidateRows(TaskRec *task, int32_t first, int32_t last, int erase)
{
    (void)first;
    (void)last;
    (void)erase;
    // The platform repaints whole windows; the edit area redraws every row.
    if (task->wnd[TW_EDIT])
        PlatInvalidateWindow(task->wnd[TW_EDIT]);
}

void TaskRepaintFieldbar(TaskRec *task)
{
    if (!task->fieldbarShown || !task->wnd[TW_FIELDBAR])
        return;
    PlatInvalidateWindow(task->wnd[TW_FIELDBAR]);
    PlatPostMessage(task->wnd[TW_FIELDBAR], WM_PAINT, 0, 0);
}

void TaskShowFieldbar(TaskRec *task, int on)
{
    task->fieldbarShown = on != 0;
    if (SessGetCurTask(task->session) == task && WithWindows(task))
        WinLayoutAll(task->session);
}
