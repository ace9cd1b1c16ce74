// The TASKLIST dialog: the open edit and browse tasks by name and path, one of
// which is switched to.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/SessTitle.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCommands.h"

namespace {

// Offers the open tasks as rows of name and path and switches to the one selected. DlgTaskListOpen
// stores the rows in numbered variables and runs the dialog; DlgTaskListApply reads the chosen row
// back and cuts the path out by column. Both take that column from NameColumn over the current
// tasks, so the width must be the same at both times.
const char kAgain[] = "TASKLIST";
constexpr size_t NAME_COLUMN_MAX = 32;
// 29 characters and the three dots of a cut name fill the 32 columns exactly.
constexpr size_t NAME_CUT = 29;
const char kArrow[] = "  --> ";

// Tasks without a path are left out, so there can be fewer rows than SessGetTaskCount reports.
std::vector<const char *> TaskPaths(SessionRec *sess)
{
    std::vector<const char *> paths;
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t)) {
        const char *path = TaskGetPath(t);
        if (path && *path)
            paths.push_back(path);
    }
    return paths;
}

std::string NameOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The width of the name column: the longest name, at most 32.
size_t NameColumn(const std::vector<const char *> &paths)
{
    size_t width = 0;
    for (const char *p : paths)
        width = std::max(width, NameOf(p).size());
    return std::min(width, NAME_COLUMN_MAX);
}

} // namespace

std::vector<std::string> DlgTaskListRows(SessionRec *sess)
{
    const std::vector<const char *> paths = TaskPaths(sess);
    const size_t width = NameColumn(paths);
    std::vector<std::string> rows;
    for (const char *p : paths) {
        std::string name = NameOf(p);
        if (name.size() > NAME_COLUMN_MAX)
            name = name.substr(0, NAME_CUT) + "...";
        // Every name fills the shared width: if the longest has 9 characters, each path starts at
        // offset 9 + 6 = 15, the arrow being 6 long.
        name.resize(width, ' ');
        rows.push_back(name + kArrow + p);
    }
    return rows;
}

void DlgTaskListOpen(SessionRec *sess)
{
    if (!SessTopIs(sess, "task")) {
        SessMsg(sess, "TASKLIST07", "TASKLIST only allowed when Edit/Browse is top dialog.");
        return;
    }
    const int32_t tasks = SessGetTaskCount(sess);
    if (tasks < 2) {
        SessMsgf(sess, "TASKLIST05", "Task list shows for two or more Edit/Browse tasks,\ncurrent task count = %d.",
                 (int)tasks);
        return;
    }
    // Cleared so that a verb left from an earlier run is not taken for this one's reply.
    VarStorePut(sess, "TASKLIST.POPUP.REPLY", "");
    const std::vector<std::string> rows = DlgTaskListRows(sess);
    for (size_t i = 0; i < rows.size(); ++i)
        VarStorePut(sess, ("TASKLIST.LIST." + std::to_string(i + 1)).c_str(), rows[i].c_str());
    VarStorePut(sess, "TASKLIST.LIST.0", std::to_string(rows.size()).c_str());
    DlgFinishRun(sess, DlgRun(sess, "TASKLIST"), DlgTaskListApply);
}

void DlgTaskListApply(SessionRec *sess)
{
    std::string action = DlgUpper(VarStoreGet(sess, "TASKLIST.POPUP.REPLY"));
    if (action.empty())
        action = "SELECT";
    // Just the first letter counts, so "S" is as good as "SELECT".
    if (action[0] != 'S')
        return DlgRefuse(sess, kAgain, "TASKLIST20", "Only file operation allowed is SELECT");
    // An empty reply count reads as 0 and ends in the "must select" refusal.
    const long selected = std::strtol(VarStoreGet(sess, "TASKLIST.LIST.REPLY.0"), nullptr, 10);
    if (selected > 1)
        return DlgRefuse(sess, kAgain, "TASKLIST20", "Only allowed to select one entry.");
    if (selected < 1)
        return DlgRefuse(sess, kAgain, "TASKLIST20", "You must select a file entry before applying verb.");
    // The path stands behind the arrow column; a name may itself hold ">".
    const std::string row = VarStoreGet(sess, "TASKLIST.LIST.REPLY.1");
    const size_t column = NameColumn(TaskPaths(sess)) + std::strlen(kArrow);
    const std::string path = row.size() > column ? row.substr(column) : "";
    // The dialog's activity goes before the switch; if no task has the path, the dialog simply
    // closes.
    SessPopActivity(sess);
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t)) {
        if (path == TaskGetPath(t)) {
            SessSwapDirect(sess, t);
            return;
        }
    }
}
