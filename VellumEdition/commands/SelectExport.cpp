// EXPORT: the selected lines written to a file in the task's record format;
// PRINT of the selection.
#include "commands/SelectExport.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "commands/CmdHooks.h"
#include "commands/CmdStubs.h"
#include "commands/Print.h"
#include "commands/Select.h"
#include "core/Line.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileKeep.h"
#include "files/FileLoad.h"
#include "files/FileSave.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

int Refuse(TaskRec *task, const char *id, const char *text)
{
    SessMsg(TaskGetSession(task), id, text);
    SelectClear(task);
    return -1;
}

// The existing target may be written over: refusals and the question. 0 to go
// on, -1 after a message (or a cancelled question, without one).
int CheckExisting(TaskRec *task, const char *path, int mode)
{
    SessionRec *sess = TaskGetSession(task);
    if (OS_file_is_dir(sess, path))
        return Refuse(task, "SELECT85", "Can not export to directory.");
    if (mode == EXPORT_CREATE)
        return Refuse(task, "SELECT90", "File exists, can not CREATE.");
    if (mode == EXPORT_REPLACE) {
        // The old file stays until the new one replaces it; one that may not
        // be written is refused as the delete it stands for would be.
        if (!OS_file_is_writable(sess, path))
            return Refuse(task, "SELECT95", "Unable to delete existing file, can not REPLACE.");
        return 0;
    }
    OS_sound(sess);
    char text[PATH_BUF + 64];
    std::snprintf(text, sizeof text, "%s already exists, replace it?", path);
    if (PlatMessageBox(SessGetMainWnd(sess), text, "LYM", MB_OKCANCEL) != IDOK) {
        SelectClear(task);
        return -1;
    }
    return 0;
}

// The file was created, but its bytes did not all reach the disk: which
// failure it was, such as a full disk.
void TellWriteFailed(SessionRec *sess, const char *path)
{
    int err = OS_last_errno();
    if (err != 0)
        SessMsgf(sess, "SELECT100", "Error writing file:\n\n%s\n\n%s", path, OS_error_text(err).c_str());
    else
        SessMsgf(sess, "SELECT100", "Error writing file:\n\n%s", path);
}

int ExportTo(TaskRec *task, const char *path, int mode)
{
    SessionRec *sess = TaskGetSession(task);
    bool existed = OS_file_exists(sess, path) != 0;
    if (existed && CheckExisting(task, path, mode) != 0)
        return -1;
    // Over the task's own file, what its load changed is written back only when the user agrees.
    if (existed && OS_same_file(path, TaskGetPath(task)) && FileKeepAskBeforeWrite(task, path) != 0) {
        SelectClear(task);
        return -1;
    }
    if (!TaskHasSelection(task))
        return Refuse(task, "SELECT115", "Use mouse or ZZ line command to make selection before invoking EXPORT");
    LineRec *first = TaskGetSelFirstLine(task);
    LineRec *end = TaskGetSelEndLine(task);
    LineRec *last = SelectMarkerRun(task, end ? ListPrevAs(end) : TaskGetLastLine(task));
    bool writable = !existed || OS_file_is_writable(sess, path);
    int rc = writable ? FileWriteLinesTo(task, path, first, last) : -1;
    if (rc != 0) {
        if (rc == -1)
            SessMsgf(sess, "SELECT100", "Unable to open file for write:\n\n%s", path);
        else
            TellWriteFailed(sess, path);
        SelectClear(task);
        return -1;
    }
    if (existed)
        SessMsgf(sess, "SELECT105", "File replaced:\n\n%s", path);
    else
        SessMsgf(sess, "SELECT110", "File created:\n\n%s", path);
    SelectClear(task);
    return 0;
}

} // namespace

int SelectExport(TaskRec *task, const char *file, int mode)
{
    SessionRec *sess = TaskGetSession(task);
    std::string name = file ? file : "";
    while (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty()) {
        char chosen[PATH_BUF] = "";
        CodSelectFile(sess, chosen, VarStoreGet(sess, "ZDSNPATH"), "?file-name?");
        if (!chosen[0]) {
            SelectClear(task);
            return -1;
        }
        return SelectExport(task, chosen, mode);
    }
    // A name without a folder goes beside the current file.
    const char *base = VarStoreGet(sess, "ZDSNPATH");
    char path[PATH_BUF];
    if (PathResolve(sess, base[0] ? base : TaskGetDir(task), name.c_str(), path) != 0 || !path[0]) {
        SessMsgf(sess, "SELECT100", "Unable to open file for write:\n\n%s", name.c_str());
        SelectClear(task);
        return -1;
    }
    return ExportTo(task, path, mode);
}

void SelectPrint(TaskRec *task, const char *operand)
{
    std::string op = operand ? operand : "";
    for (char &c : op)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!op.empty() && op.back() == ' ')
        op.pop_back();
    while (!op.empty() && op.front() == ' ')
        op.erase(0, 1);
    if (op == "SCREEN") {
        CmdPrintScreen(task);
        return;
    }
    if (op == "PART") {
        SessMsg(TaskGetSession(task), "SELECT160",
                "To print part of file, use mouse or ZZ line command to select lines to be printed, then "
                "invoke PRINT command.");
        return;
    }
    int which = op == "X" ? PRINT_EXCLUDED : op == "NX" ? PRINT_VISIBLE : PRINT_ALL;
    LineRec *first = nullptr, *last = nullptr;
    if (TaskHasSelection(task)) {
        first = TaskGetSelFirstLine(task);
        LineRec *end = TaskGetSelEndLine(task);
        last = end ? ListPrevAs(end) : TaskGetLastLine(task);
    } else {
        FileLoadRest(task);
        first = TaskGetFirstLine(task);
        last = TaskGetLastLine(task);
    }
    PrintLines(TaskGetSession(task), TaskGetProfile(task), first, last, TaskGetPath(task), which);
    SelectClear(task);
}
