// SAVEAS: type check, the overwrite question, rebinding the task to the new
// file and saving it there.
#include "commands/SaveAs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/DsnVars.h"
#include "core/FileHist.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Cod.h"
#include "dialogs/Dlg.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

std::string Trimmed(const char *text)
{
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The target path: the operand taken against the task's folder, or the
// dialog's choice (kept in ZCOMP.SPEC.OLD). "" when there is none.
std::string TargetOf(SessionRec *sess, TaskRec *task, const std::string &operand)
{
    char path[PATH_BUF] = "";
    if (!operand.empty()) {
        if (PathResolve(sess, TaskGetDir(task), operand.c_str(), path) != 0)
            return "";
        return path;
    }
    const char *start = VarStoreGet(sess, "ZDSNPATH");
    const char *ext = VarStoreGet(sess, "ZDSNEXT");
    char filter[PATH_BUF];
    std::snprintf(filter, sizeof filter, "*.%s", ext[0] ? ext : "*");
    CodSelectSaveFile(sess, path, start[0] ? start : CodStartFolder(sess).c_str(), filter);
    if (path[0])
        VarStorePut(sess, "ZCOMP.SPEC.OLD", path);
    return path;
}

bool SameProfile(SessionRec *sess, TaskRec *task, const std::string &target)
{
    char name[64] = "";
    FileProfSelect(sess, target.c_str(), name);
    const FileProf *prof = TaskGetProfile(task);
    return Upper(name) == Upper(prof ? prof->Name : "");
}

// The existing target may be replaced: refusals and the question. True to go on.
bool MayReplace(SessionRec *sess, const std::string &target)
{
    if (OS_file_is_dir(sess, target.c_str())) {
        SessMsg(sess, "SAVEAS5", "Target file is a directory, please provide file name.");
        return false;
    }
    OS_sound(sess);
    if (PlatMessageBox(SessGetMainWnd(sess), "File already exists, OK to overwrite it?", "LYM", MB_OKCANCEL) !=
        IDOK)
        return false;
    // The old file stays until the new content replaces it; one that may not
    // be written is refused as the delete it stands for would be.
    if (!OS_file_is_writable(sess, target.c_str())) {
        SessMsg(sess, "SAVEAS10", "Unable to delete existing file.");
        return false;
    }
    return true;
}

// The task's file becomes the target: its changed-on-disk record starts anew,
// it is an edit task that may be saved, with the edit prefix width.
void Rebind(SessionRec *sess, TaskRec *task, const std::string &target)
{
    FileLoadRest(task);
    FileClose(task);
    TaskSetPath(task, target.c_str());
    if (FileState *fs = TaskGetFileState(task)) {
        fs->savedFileTime = 0;
        fs->diskKnown = 0;
        fs->loadStopped = 0;
    }
    TaskSetBrowse(task, 0);
    TaskSetSaveable(task, 1);
    TaskSetNewFileCreated(task, 0);
    TaskSetLcmdCols(task, TaskLcmdColsSetting(sess, 0));
}

} // namespace

void SaveAs(SessionRec *sess, const char *operand)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    std::string target = TargetOf(sess, task, Trimmed(operand));
    if (target.empty())
        return;
    if (!SameProfile(sess, task, target)) {
        SessMsg(sess, "SAVEAS15", "Not allowed to specify different file type, use rename.");
        return;
    }
    if (target == TaskGetPath(task) || OS_same_file(target.c_str(), TaskGetPath(task))) {
        FileSave(task, 0);
        return;
    }
    // The rest of a virtually loaded file is read before anything is replaced.
    FileLoadRest(task);
    if (OS_file_exists(sess, target.c_str()) && !MayReplace(sess, target))
        return;
    Rebind(sess, task, target);
    FileSave(task, 0);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    SessSetTitle(sess, nullptr);
    FileHistAdd(sess, target.c_str());
    DsnVarsSet(sess, target.c_str());
}
