// File-list output and settings commands: LISTTOFILE, PRINT and SAVEPROJ write
// the list out, MAKEDIR creates a directory, SETEOR and FOREACH work on every
// listed file, and CONFIRM, MAXRECLEN, PROFILE, IMACRO and XMACRO set the
// variables that later opening of files and the line commands read.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/DsnVars.h"
#include "core/Path.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

// The commands check their operand, look up the session's current list and report the outcome
// through message ids. Those that walk the files go over list->files, skip what Listed rejects and
// build each path with FullPath, so directories, hidden entries and pseudo rows take no part.
// LISTTOFILE and PRINT share ListFilePath and FlistListToFile, and PRINT deletes the file once it
// has been handed to the print hook. Settings are kept as text in the variable store and need a
// current list to be stored.
bool Listed(const DirEntry *e) { return !e->hidden && !e->pseudoRow; }

// No separator is put between the two parts, so the directory has to end in "/" itself. A null
// directory gives the bare name.
std::string FullPath(const DirEntry *e) { return std::string(e->directory ? e->directory : "") + e->name; }

// "/tmp" becomes "/tmp/" and "/tmp/" stays as it is. The empty test comes first because back() may
// not be called on an empty string; an empty folder becomes "/".
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// LISTTOFILE's path: an operand holding "/" is a path; else a name in ZPATH.TEMP.
std::string ListFilePath(SessionRec *sess, const char *operand)
{
    if (operand && std::strchr(operand, '/'))
        return operand;
    // With ZPATH.TEMP set to "/tmp", the operand "a.txt" gives "/tmp/a.txt", and a null or empty
    // operand gives "/tmp/lymfilelist.txt".
    return WithSlash(VarStoreGet(sess, "ZPATH.TEMP")) + (operand && operand[0] ? operand : "lymfilelist.txt");
}

// Empty parts are dropped: ";a;;b;" gives "a" and "b". The end of the text is handled like a ";",
// which stores the last folder before returning. The list must not be null.
std::vector<std::string> SplitFolders(const char *list)
{
    std::vector<std::string> folders;
    std::string cur;
    for (const char *p = list;; p++) {
        if (*p == ';' || !*p) {
            if (!cur.empty())
                folders.push_back(cur);
            cur.clear();
            if (!*p)
                return folders;
        } else {
            cur += *p;
        }
    }
}

// The user-command file NAME.ucmd in a folder of ZPATH.USERCOMMANDS: the exact name first, then any case.
bool UserCmdExists(SessionRec *sess, const std::string &name)
{
    for (const std::string &folder : SplitFolders(VarStoreGet(sess, "ZPATH.USERCOMMANDS"))) {
        const std::string file = name + ".ucmd";
        if (OS_file_exists(sess, (WithSlash(folder) + file).c_str()))
            return true;
        char found[PATH_BUF];
        // Here 0 means found. The name written to the buffer is not used; only the fact that some
        // spelling exists counts.
        if (OS_find_name_nocase(folder.c_str(), file.c_str(), found, sizeof found) == 0)
            return true;
    }
    return false;
}

// Lower-case letters fail, so the name must be upper-cased before the test. An empty name passes,
// which is why SAVEPROJ turns away an empty operand first. As "/" and "." are refused, the name
// cannot lead out of the projects folder.
bool IsProjectName(const std::string &name)
{
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed: toupper is undefined for the negative values a plain
    // char can hold.
    for (char &c : text)
        c = (char)std::toupper((unsigned char)c);
    return text;
}

// PROFILE, IMACRO, XMACRO: the operand as typed; none empties the variable.
void SetFromOperand(SessionRec *sess, const char *var, const char *operand)
{
    if (SessGetCurFlist(sess))
        VarStorePut(sess, var, operand ? operand : "");
}

} // namespace

void FlistCmdListToFile(SessionRec *sess, const char *operand)
{
    if (!SessGetCurFlist(sess))
        return;
    const std::string path = ListFilePath(sess, operand);
    // A list that was not written is reported by the writer; nothing is said to be created.
    if (FlistListToFile(sess, path.c_str()) != 0)
        return;
    SessMsgf(sess, "PCMDFLIST115", "%s created.", path.c_str());
}

void FlistCmdPrint(SessionRec *sess, const char *)
{
    if (!SessGetCurFlist(sess))
        return;
    // The null operand selects the default name in ZPATH.TEMP, whatever was typed after PRINT.
    const std::string path = ListFilePath(sess, nullptr);
    if (FlistListToFile(sess, path.c_str()) != 0)
        return;
    // The file is deleted as soon as this returns, so a print hook must have finished reading it
    // by then. It is deleted even when no hook is set.
    FlistPrintFile(sess, path.c_str(), "File List");
    OS_file_delete(sess, path.c_str());
}

void FlistCmdSaveProj(SessionRec *sess, const char *operand)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (!operand || !operand[0])
        return SessMsg(sess, "PCMDFLIST240", "SAVEPROJ, requires one parameter: P1 = project-name");
    // Upper-casing comes before the check, so "my-proj" is accepted and saved as "MY-PROJ.prj".
    const std::string name = Upper(operand);
    if (!IsProjectName(name))
        return SessMsg(sess, "PCMDFLIST235", "SAVEPROJ, project name must be from set:  A to Z,  0 to 9,  -");
    std::vector<std::string> paths;
    // Without a list the project is still written, just with no "File=" lines.
    if (fl->list)
        for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e))
            if (Listed(e))
                paths.push_back(FullPath(e));
    const std::string text = ProjectFileText("", paths);
    // Written whole through a new file renamed into place: a failure keeps the old project.
    if (FileWriteByPath(sess, "ZPATH.PROJECTS", (name + ".prj").c_str(), text.data(), text.size()) != 0)
        return SessMsgf(sess, "PCMDFLIST230", "SAVEPROJ, unable to write project '%s'", name.c_str());
    SessMsgf(sess, "PCMDFLIST225", "Project '%s' saved.\n\nAccess this project via menu FILE, item PROJECT LIST",
             name.c_str());
}

void FlistCmdMakeDir(SessionRec *sess, const char *operand)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (!operand || !operand[0])
        return SessMsg(sess, "PCMDFLIST175", "MAKEDIR requires one parameter: P1=directory-name");
    std::string path = operand;
    if (!PathIsFullyQualified(operand)) {
        // A relative name is joined to the list's first path, so it is refused for a recursive
        // list, where that path is not the only folder shown.
        if (std::strcmp(VarStoreGet(sess, "ZOPEN.RECURS"), "TRUE") == 0)
            return SessMsg(sess, "PCMDFLIST155", "MAKEDIR must have fully qualified path when requested in recursive list");
        const char *base = FlistGetFirstPath(fl);
        // With the first path "/home/u", the operand "new" gives "/home/u/new".
        path = WithSlash(base ? base : "") + operand;
    }
    if (OS_file_is_dir(sess, path.c_str()))
        return SessMsgf(sess, "PCMDFLIST160", "Directory %s already exists.", path.c_str());
    // Directories have been dealt with just above, so a name that exists here belongs to something
    // else and the message can call it a file.
    if (OS_name_exists(path.c_str()))
        return SessMsgf(sess, "PCMDFLIST160", "File %s already exists, can not create directory with same name.",
                        path.c_str());
    if (OS_dir_create(sess, path.c_str()) != 0)
        return SessMsgf(sess, "PCMDFLIST170", "Unable to create directory '%s'", path.c_str());
    // The directory has been created by now; a locked list is only left as it was, without the
    // refresh.
    if (fl->locked)
        return SessMsg(sess, "PCMDFLIST165", "File List is locked, new directory is not displayed.");
    FlistNoteNewPath(sess, path.c_str(), 1);
    FlistCmdRefresh(sess);
}

void FlistCmdSetEor(SessionRec *sess, const char *operand)
{
    int answer = PlatMessageBox(SessGetMainWnd(sess), "OK to change 'EndOfRecord' type for ALL files in this File List?",
                                "LYM", MB_YESNO | MB_ICONQUESTION);
    // The list is looked up after the box has closed, so the work is done on the list that is
    // current then, not on one that was current before the question.
    FlistContext *fl = SessGetCurFlist(sess);
    if (answer != IDYES || !fl || !fl->list)
        return;
    PlatSetFocus(SessGetMainWnd(sess));
    // This holds for the loop only. The loop has no return in it, and the Esc exit is a break, so
    // the reset to "FALSE" below is reached each time.
    VarStorePut(sess, "ZSUPPRESSIANDX", "TRUE");
    int changed = 0;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e)) {
        if (!Listed(e))
            continue;
        const std::string path = FullPath(e);
        if (FlistBatchSetEor(sess, path.c_str(), operand ? operand : "") == 0) {
            // The progress display appears with the first changed file, so a run that changes
            // nothing never shows it.
            if (changed++ == 0)
                SessProgressShow(sess, "File List SETEOR");
            SessProgressText(sess, path.c_str());
            DirEntrySetAction(e, DIRACT_SETEOR);
        }
        // Esc is polled after each listed file. Files changed up to then stay changed and marked,
        // and the closing messages still follow.
        if (PlatPollEsc()) {
            SessMsg(sess, "PCMDFLIST260", "File List SETEOR cancelled via ESC key");
            break;
        }
    }
    VarStorePut(sess, "ZSUPPRESSIANDX", "FALSE");
    SessProgressHide(sess);
    if (changed == 0)
        return SessMsg(sess, "PCMDFLIST265", "No files in this list qualified for change by SETEOR.");
    SessMsg(sess, "PCMDFLIST270", "Files changed by SETEOR are indicated by 'SetEOR' in 'Action' field.");
    // The list goes back to its first row before the scroll bar and the rows are brought up to
    // date, since both steps come after topRow is set and the painting fills its table from it.
    fl->topRow = 0;
    FlistSetVScrollPos(sess);
    FlistPaint(sess, 1);
}

void FlistCmdForeach(SessionRec *sess, const char *operand)
{
    if (!operand || !operand[0])
        return SessMsg(sess, "PCMDFLIST85", "FOREACH requires one parameter: P1 = user-command-name");
    // The whole operand is taken as the command's name, blanks included; no arguments are split
    // off.
    if (!UserCmdExists(sess, operand))
        return SessMsgf(sess, "PCMDFLIST80", "User command '%s' not found.", operand);
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return SessMsg(sess, "PCMDFLIST75", "FOREACH command ignored, no File List active.");
    if (!fl->list)
        return;
    // The paths first: a user command may change the list while it runs.
    std::vector<std::string> paths;
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e))
        if (Listed(e)) {
            // Every listed file is marked before the first command runs. The loop below works on
            // copied paths and touches no entry, so entries may vanish meanwhile.
            DirEntrySetAction(e, DIRACT_USERCMD);
            paths.push_back(FullPath(e));
        }
    const std::string name = operand;
    for (const std::string &path : paths) {
        // The variables are set anew for each path before its command starts. The command's result
        // is not looked at, so one that fails does not stop the rest.
        DsnVarsSet(sess, path.c_str());
        FlistUserCmdRun(sess, name.c_str());
    }
}

void FlistCmdConfirm(SessionRec *sess, const char *operand)
{
    // The case does not matter, but the text is compared whole: "on" is accepted, "ON x" is not.
    const std::string value = Upper(operand ? operand : "");
    if (value != "ON" && value != "OFF")
        return SessMsg(sess, "PCMDFLIST40", "CONFIRM requires one parameter: P1 = ON | OFF");
    if (SessGetCurFlist(sess))
        VarStorePut(sess, "ZFLIST.CONFIRMDELETE", value == "ON" ? "TRUE" : "FALSE");
}

void FlistCmdMaxRecLen(SessionRec *sess, const char *operand)
{
    if (!operand || !operand[0])
        return SessMsg(sess, "PCMDFLIST185", "MAXRECLEN requires one parameter: P1 = max-record-length");
    // An operand that does not start with a digit, such as "-5" or "abc", counts as 0, and 0
    // empties the variable below. A number too large for long comes back from strtol as the
    // largest long, so the limit still catches it.
    const long value = std::isdigit((unsigned char)operand[0]) ? std::strtol(operand, nullptr, 10) : 0;
    if (value > 64000)
        return SessMsg(sess, "PCMDFLIST180", "MAXRECLEN may not exceed 64000");
    if (!SessGetCurFlist(sess))
        return;
    // The text is stored as typed, not the parsed number: "0080" stays "0080".
    VarStorePut(sess, "ZMAXRECLEN", value == 0 ? "" : operand);
}

void FlistCmdProfile(SessionRec *sess, const char *operand) { SetFromOperand(sess, "ZPROFILE", operand); }
void FlistCmdImacro(SessionRec *sess, const char *operand) { SetFromOperand(sess, "ZIMACRO", operand); }
void FlistCmdXmacro(SessionRec *sess, const char *operand) { SetFromOperand(sess, "ZXMACRO", operand); }

void FlistCmdAttributes(SessionRec *sess)
{
    if (SessGetCurFlist(sess))
        FlistAttributesOpen(sess);
}
