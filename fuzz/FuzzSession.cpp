// Fuzz harness support: the process's temporary folder and one session per input.
#include "FuzzSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

#include "core/Mem.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/DlgDef.h"
#include "display/Startup.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

const char kUser[] = "fuzzer";

// The process's temporary folder, made by FuzzInit.
std::string &Root()
{
    static std::string root;
    return root;
}

void RemoveRoot()
{
    std::error_code ec;
    if (!Root().empty())
        fs::remove_all(Root(), ec);
}

// Everything the current session holds: tasks (a macro error opens one), activities, message settings, aliases, backup
// folders, the dialog cache, variables, the macro environment and the histories, then the record.
void FreeSession(SessionRec *sess)
{
    while (TaskRec *task = SessGetCurTask(sess))
        TaskFree(task);
    SessDropAllActivities(sess);
    for (SList *list : {SessGetMsgSettings(sess), SessGetAliasCmdList(sess), SessGetAliasProfList(sess)})
        while (SListNode *n = SListRemoveFront(list))
            MemFree(n);
    OptionsFreeBackupPaths();
    DlgCacheFreeAll(sess);
    MemFree(SessGetCurDialog(sess));
    SessSetCurDialog(sess, nullptr);
    VarStoreFree(sess);
    MemFree(SessGetMacroCtx(sess));
    SessSetMacroCtx(sess, nullptr);
    for (int i = 0; i < SESS_FILE_HIST; i++)
        MemFree(SessGetFileHist(sess, i));
    for (int i = 1; i <= SESS_CMD_HIST; i++)
        MemFree(SessGetCmdHist(sess, i));
    SessSetCurrent(nullptr);
    MemFree(sess);
}

} // namespace

// The font library keeps what it reads for the life of the process (the first
// dialog built loads it); that is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

void FuzzInit(int *argc, char ***argv)
{
    char templ[] = "/tmp/vefuzz.XXXXXX";
    if (!mkdtemp(templ))
        abort();
    Root() = templ;
    atexit(RemoveRoot);
    for (const char *dir : {"inst", "rw", "temp", "macros", "prof", "clr", "dlg", "data"})
        fs::create_directories(Root() + "/" + dir);
    setenv("LYMVE60", (Root() + "/inst").c_str(), 1);
    setenv("LYMVE60RW", (Root() + "/rw").c_str(), 1);
    setenv("USERNAME", kUser, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing a target does may land in a log or wait for answers given outside.
    unsetenv("LYMTESTLOG");
    unsetenv("LYMTESTANSWERS");
    StartupInstallHooks(); // the layers' hooks, as the program installs them
    PlatSetUnattended(true);
    if (PlatInit(*argc, *argv) != 0)
        abort();
}

FuzzSession::FuzzSession()
{
    PlatTestResetQueue();
    PlatTestAnswersClear();
    PlatTestLogClear();
    sess_ = SessNew();
    if (!sess_)
        abort();
    SessInit(sess_);
    SessSetCurrent(sess_);
    VarStorePut(sess_, "ZPATH.TEMP", Path("temp").c_str());
    VarStorePut(sess_, "ZPATH.MACROS", Path("macros").c_str());
    VarStorePut(sess_, "ZPATH.FILEPROFILES", Path("prof").c_str());
    VarStorePut(sess_, "ZPATH.COLORIZATION", Path("clr").c_str());
    VarStorePut(sess_, "ZPATH.DIALOGS", Path("dlg").c_str());
    VarStorePut(sess_, "ZBACKUP", "NEVER");
}

FuzzSession::~FuzzSession()
{
    PlatTestResetQueue();
    PlatTestAnswersClear();
    PlatTestLogClear();
    PlatTestSoundsClear();
    SessSetCurrent(sess_); // the backup-path list is the current session's
    FreeSession(sess_);
    // Windows destroyed during the input are deleted late: here, so the input
    // frees what it made and the leak check stays quiet.
    PlatProcessEvents();
}

std::string FuzzSession::Path(const std::string &relPath)
{
    return Root() + "/" + relPath;
}

std::string FuzzSession::Write(const std::string &relPath, const uint8_t *data, size_t size)
{
    fs::path full = Path(relPath);
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return full.string();
}

std::string FuzzSession::Write(const std::string &relPath, const std::string &text)
{
    return Write(relPath, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

std::string FuzzSession::Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FuzzSession::UserSystemDir()
{
    return std::string("rw/System/") + kUser;
}

void FuzzSession::InstallDialogs(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        std::string file = std::string(name) + ".dlg";
        fs::copy_file(std::string(VE_SOURCE_DIR) + "/resources/Dialogs/" + file, Path("dlg/" + file),
                      fs::copy_options::overwrite_existing);
    }
}
