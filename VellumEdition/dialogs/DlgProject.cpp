// The project dialogs: "ProjOpen" lists the projects of the first projects
// folder and opens, copies, renames or deletes one; "project" shows the files
// of the open project, runs file verbs on them, adds and excludes files.
#include <string>
#include <vector>

#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Cod.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "filelists/DirList.h"
#include "filelists/FlistOps.h"
#include "files/FileServ.h"
#include "platform/OS.h"

namespace {

// Each dialog works in two halves: an Open function fills the dialog variables and runs the
// dialog, then an Apply function reads the verb and the selected rows back from those variables.
// These two names bring a dialog back after a refused operation or after a verb that does not
// leave it.
constexpr const char *kOpenAgain = "PROJOPEN";
constexpr const char *kProjectAgain = "PROJECT";

// The first folder of ZPATH.PROJECTS, stored back as the whole setting.
std::string ProjectsFolder(SessionRec *sess)
{
    // With "/a;/b" this returns "/a" and also cuts the setting itself to "/a". DeleteProject
    // searches the same setting, so it looks only in the folder whose projects were listed. A
    // setting without a semicolon is left as it is.
    std::string folder = DlgGet(sess, "ZPATH.PROJECTS");
    const size_t semi = folder.find(';');
    if (semi != std::string::npos) {
        folder = folder.substr(0, semi);
        DlgPut(sess, "ZPATH.PROJECTS", folder);
    }
    return folder;
}

// Returns the names upper-cased and without their extension, so "demo.v2.prj" becomes "DEMO.V2".
// An empty folder name gives an empty result without a directory read.
std::vector<std::string> ProjectNames(SessionRec *sess, const std::string &folder)
{
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    DirListHeader *list = DirList(sess, nullptr, folder.c_str(), "*.prj", "*", 0, 1, 0);
    if (list)
        for (DirEntry *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e)) {
            const std::string name = e->name;
            names.push_back(DlgUpper(name.substr(0, name.rfind('.'))));
        }
    DirListFree(list);
    return names;
}

// For the kind "CopyObj" this sets ZCOPYOBJ.TITLE, COPYOBJ.FROM and an empty COPYOBJ.TO, then
// posts "DIALOG COPYOBJ". The variables are set before the command is posted, so they are ready
// whenever it runs.
void PostObjectDialog(SessionRec *sess, const char *kind, const char *title, const std::string &name)
{
    const std::string upper = DlgUpper(kind);
    DlgPut(sess, "Z" + upper + ".TITLE", title);
    DlgPut(sess, upper + ".FROM", name);
    DlgPut(sess, upper + ".TO", "");
    SessPostCmd(sess, ("DIALOG " + upper).c_str());
}

void DeleteProject(SessionRec *sess, const std::string &name)
{
    char path[PATHLIST_OUT];
    // The rows hold bare names, so the extension is put back for the search. An empty path means
    // that no such file was found, and nothing is deleted.
    PathListFind(sess, "ZPATH.PROJECTS", (name + ".prj").c_str(), path);
    if (path[0])
        OS_file_delete(sess, path);
    // This row count dates from before the deletion. A count of 1 means the list has just lost its
    // only project, so the dialog closes instead of coming back empty.
    if (DlgGet(sess, "ProjOpen.List.0") == "1")
        SessPopActivity(sess);
    else
        DlgShowAgain(sess, kOpenAgain);
}

// The answer comes back through a dialog variable, and anything but "YES" counts as a refusal.
bool Asked(SessionRec *sess, const std::string &question)
{
    OS_msg_yes_no(sess, question.c_str());
    return DlgGet(sess, "ZYESNOANSWER") == "YES";
}

// The verbs after which the project dialog does not come back by itself.
bool LeavesTheDialog(const std::string &verb)
{
    return verb == "BROWSE" || verb == "EDIT" || verb == "INFO" || verb == "USERCMD";
}

// Runs the verb on the files of the selected rows in order; true when the
// dialog is to come back because of an error.
bool RunOnSelection(SessionRec *sess, const std::string &verb, const std::vector<std::string> &rows)
{
    const bool confirm = DlgGet(sess, "ZFLIST.CONFIRMDELETE") == "TRUE";
    bool allYes = false;
    // One question covers a selection of several files; a refusal here ends the run before any
    // file is touched. A single file is asked about by its path in the loop below.
    if (verb == "DELETE" && confirm && rows.size() > 1) {
        if (!Asked(sess, "OK to delete all files in selection?"))
            return false;
        allYes = true;
    }
    for (const std::string &row : rows) {
        const char *entry = ProjectGetEntry(sess, row.c_str());
        if (!entry)
            continue;
        const std::string path = entry; // the entry goes with EXCLUDE
        // EXCLUDE comes before the existence test, so a file that is gone from disk can still be
        // taken out of the project.
        if (verb == "EXCLUDE") {
            ProjectRemoveFile(sess, path.c_str());
            continue;
        }
        // EDIT and BROWSE may name a missing file. For other verbs the first missing file stops
        // the run: rows already handled stay handled, and later ones are not reached.
        if (verb != "EDIT" && verb != "BROWSE" && !OS_file_exists(sess, path.c_str())) {
            SessMsgf(sess, "DLGPROJECT15", "File %s does not exist", path.c_str());
            return true;
        }
        if (verb == "DELETE" && confirm && !allYes && !Asked(sess, "OK to delete " + path + "?"))
            continue;
        FileServDispatchVerb(sess, path.c_str(), verb.c_str());
    }
    return false;
}

} // namespace

void DlgProjOpenOpen(SessionRec *sess)
{
    // The projects are listed anew at each opening, so a deleted or renamed one does not linger in
    // the rows.
    const std::vector<std::string> names = ProjectNames(sess, ProjectsFolder(sess));
    DlgPutRows(sess, "ProjOpen.List", names);
    if (names.empty()) {
        return DlgReactivateTop(sess, "DLGPROJECT5",
                                "No projects found.\n\nOpen a File List on desired files, use primary command "
                                "SAVEPROJ to create a project.");
    }
    DlgHandleList(sess, "ProjOpen", DlgProjOpenApply);
}

void DlgProjOpenApply(SessionRec *sess)
{
    const std::string verb = DlgUpper(DlgListChoice(sess, "ProjOpen"));
    // Every verb here works on a project, so the selection is checked before the verb is looked
    // at.
    if (DlgSelectionCount(sess, "ProjOpen.List") < 1)
        return DlgRefuse(sess, kOpenAgain, "DLGPROJECT10", "You must select a project before applying an operation.");
    const std::string name = DlgSelectedRow(sess, "ProjOpen.List");
    if (verb == "COPY")
        PostObjectDialog(sess, "CopyObj", "Copy Project", name);
    else if (verb == "DELETE")
        DeleteProject(sess, name);
    else if (verb == "OK" || verb == "SELECT")
        ProjectOpen(sess, name.c_str());
    else if (verb == "RENAME")
        PostObjectDialog(sess, "RenameObj", "Rename Project", name);
}

void DlgProjectOpen(SessionRec *sess)
{
    ProjectListFill(sess);
    // Clears the reply of an earlier showing, so that it is not taken for a choice made in this
    // one.
    DlgPut(sess, "Project.Popup.Reply", "");
    const int r = DlgRun(sess, "project");
    switch (r) {
    case DLG_DONE: DlgProjectApply(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    // Leaving the dialog without a choice also closes the project, whereas HELP leaves both the
    // project and the dialog's activity in place.
    case DLG_CANCELLED:
    case DLG_FAILED:
        ProjectClose(sess);
        SessPopActivity(sess);
        break;
    default: break;
    }
}

void DlgProjectApply(SessionRec *sess)
{
    // The profile chosen in the dialog is taken over before any verb runs, and also when the
    // request is refused below.
    DlgPut(sess, "ZPROFILE", DlgGet(sess, "Project.FileProf"));
    const std::string verb = DlgUpper(DlgListChoice(sess, "Project"));
    // Adding files needs no selected row, so it is handled before the selection check.
    if (verb == "ADDFILE") {
        ProjectAddFiles(sess);
        return DlgShowAgain(sess, kProjectAgain);
    }
    const long selected = DlgSelectionCount(sess, "Project.List");
    if (selected < 1)
        return DlgRefuse(sess, kProjectAgain, "DLGPROJECT20", "Select file before requesting operation.");
    // The replies are numbered from 1. They are all copied out first, so the verbs work from a
    // fixed set of rows whatever happens to the variables meanwhile.
    std::vector<std::string> rows;
    for (long i = 1; i <= selected; i++)
        rows.push_back(DlgGet(sess, "Project.List.Reply." + std::to_string(i)));
    const bool error = RunOnSelection(sess, verb, rows);
    // After INFO on an existing file the dialog stays away; after INFO on a missing one the error
    // brings it back. EXCLUDE and DELETE bring it back either way.
    if (error || !LeavesTheDialog(verb))
        DlgShowAgain(sess, kProjectAgain);
}
