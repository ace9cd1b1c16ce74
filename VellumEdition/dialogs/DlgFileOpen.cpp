// The FileOpen dialog: one file edited or browsed by its folder and name.
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgCommands.h"
#include "platform/OS.h"

namespace {

const char kAgain[] = "FILEOPEN";

} // namespace

void DlgFileOpenOpen(SessionRec *sess)
{
    std::string path = VarStoreGet(sess, "ZDSNPATH");
    if (path.empty()) {
        char cwd[PATH_BUF] = "";
        OS_cwd_get(cwd, sizeof cwd);
        path = cwd;
    }
    VarStorePut(sess, "FileOpen.Path", path.c_str());
    if (!*VarStoreGet(sess, "FileOpen.Browse"))
        VarStorePut(sess, "FileOpen.Browse", "FALSE");
    DlgFinishRun(sess, DlgRun(sess, "FileOpen"), DlgFileOpenApply);
}

void DlgFileOpenApply(SessionRec *sess)
{
    const std::string path = VarStoreGet(sess, "FileOpen.Path");
    if (path.empty())
        return DlgRefuse(sess, kAgain, "DLGFILEOPEN15", "PATH must be specified.");
    std::string name = VarStoreGet(sess, "FileOpen.Name");
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
    VarStorePut(sess, "FileOpen.Name", name.c_str());
    if (name.empty())
        return DlgRefuse(sess, kAgain, "DLGFILEOPEN10", "NAME must be specified.");
    if (name.find_first_of("*?") != std::string::npos)
        return DlgRefuse(sess, kAgain, "DLGFILEOPEN5", "NAME may not have wildcard characters, use item OPEN");
    // The commands by their full names: a user's aliases may give E or B
    // another meaning.
    const bool browse = std::string(VarStoreGet(sess, "FileOpen.Browse")) == "TRUE";
    std::string command = browse ? "BROWSE " : "EDIT ";
    command += path;
    if (path.back() != '/')
        command += "/";
    command += name;
    // The dialog's activity stays below the task the command opens.
    DlgRunGeneralCommand(sess, command.c_str());
}
