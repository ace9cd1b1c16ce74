// File services: opening a file in a new instance of this program.
#include "files/FileServ.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServPriv.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// How long the caller waits at most for the new instance to be ready.
constexpr int READY_CAP_MS = 30000;

struct Placement {
    const char *mode;
    const char *here;   // run in this instance first
    const char *there;  // the new instance's start command
};

const Placement kPlacements[] = {
    {"NewSessionCascade", "window normal", "window cascade"},
    {"NewSessionSideBySide", "window lefthalf", "window righthalf"},
    {"NewSessionOverUnder", "window tophalf", "window bottomhalf"},
};

const Placement *PlacementFor(SessionRec *sess)
{
    const char *mode = VarStoreGet(sess, "ZNEWEDITS");
    for (const Placement &p : kPlacements)
        if (std::strcmp(p.mode, mode) == 0)
            return &p;
    return nullptr;
}

// One "-X<value>" option for each setting that is not empty.
void AddSettingOptions(SessionRec *sess, std::vector<std::string> *args)
{
    const struct {
        const char *option, *var;
    } settings[] = {{"-P", "ZPROFILE"}, {"-I", "ZIMACRO"}, {"-X", "ZXMACRO"}, {"-M", "ZMAXRECLEN"}};
    for (const auto &s : settings) {
        const char *value = VarStoreGet(sess, s.var);
        if (value[0] != '\0')
            args->push_back(std::string(s.option) + value);
    }
}

} // namespace

void FileServInstanceArgs(SessionRec *sess, int browse, const char *path, std::vector<std::string> *args)
{
    char exe[4096];
    OS_instance_program(exe, sizeof exe);
    *args = {exe};
    if (browse)
        args->push_back("-B");
    if (const Placement *p = PlacementFor(sess))
        args->push_back(std::string("-S") + p->there);
    AddSettingOptions(sess, args);
    // The file comes after "--", so that no file name can be taken for an option.
    args->push_back("--");
    args->push_back(path);
}

int FileServNewInstance(SessionRec *sess, int browse, const char *path)
{
    ProfileWrite(sess);
    std::vector<std::string> args;
    FileServInstanceArgs(sess, browse, path, &args);
    if (const Placement *p = PlacementFor(sess))
        FileServRunGeneral(sess, p->here);
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int readyFd = -1;
    if (OS_proc_start_ready(argv.data(), &readyFd) < 0) {
        SessMsg(sess, "FILESERV130", "Unable to create process to execute LYM.");
        return -1;
    }
    // Waited for in slices, with the windows painting; Esc or the cap ends
    // the wait, and the instance goes on by itself.
    int ready = OS_proc_wait_ready(readyFd, READY_CAP_MS, PlatPollEsc, nullptr);
    OS_proc_ready_close(readyFd);
    if (ready < 0)
        FileServErrnoMsg(sess, path, "WAIT");
    return 0;
}
