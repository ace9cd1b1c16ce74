// Shared fixture of the dialog tests that run an installed definition through
// its real caller: a main window, the installed Dialogs folder, edit tasks
// loaded through the real loader, and a picture of a dialog as a person sees it.
#pragma once

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "files/FileProf.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

// The build tree: the test runs from its bin/ folder, and the installation
// data (Dialogs/) is laid out beside it.
inline std::string DlgShowBuildDir()
{
    const char *build = std::getenv("VE_BUILD_DIR");
    return build ? build
                 : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

// Copies the definitions as installed (not copies written by a test) into the
// test's installation folder and points ZPATH.DIALOGS at them.
inline void DlgShowInstallDialogs(SessionRec *sess, const std::string &instDir)
{
    std::filesystem::create_directories(instDir + "/Dialogs");
    for (const auto &e : std::filesystem::directory_iterator(DlgShowBuildDir() + "/Dialogs"))
        std::filesystem::copy_file(e.path(), instDir + "/Dialogs/" + e.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    VarStorePut(sess, "ZPATH.DIALOGS", (instDir + "/Dialogs").c_str());
}

// Saves the dialog window as it is drawn to test-artifacts/dialogs/<picture>.png
// in the build tree; true when it was written.
inline bool DlgShowSavePicture(HWND window, const std::string &picture)
{
    std::string dir = DlgShowBuildDir() + "/test-artifacts/dialogs";
    std::filesystem::create_directories(dir);
    return PlatDialogSavePng(window, (dir + "/" + picture + ".png").c_str());
}

// Runs the call with the dialog it opens (the session's first cached one)
// really shown: once it is on screen its caption goes to title, its picture
// is saved as DlgShowSavePicture does and it is closed; a dialog still open
// after five seconds fails the test and is ended. True when the picture was saved.
template <typename Call>
bool DlgShowRunAndPicture(SessionRec *sess, Call call, const std::string &picture, std::string &title)
{
    auto shownDef = [sess]() -> DlgDef * { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; };
    bool saved = false;
    QTimer starter;
    starter.setSingleShot(true);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        DlgDef *def = shownDef();
        if (!def || !def->window)
            return;
        title = PlatGetWindowTextString(def->window);
        saved = DlgShowSavePicture(def->window, picture);
        PlatSendMessage(def->window, WM_CLOSE, 0, 0);
    });
    starter.start(0);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << picture << " left its dialog open";
        if (shownDef() && shownDef()->window)
            PlatEndDialog(shownDef()->window, 0);
    });
    guard.start(5000);
    call();
    return saved;
}

// True when a line of the unattended run's log begins with the prefix.
inline bool DlgShowLogHas(const std::string &prefix)
{
    for (const std::string &line : PlatTestLogLines())
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The user's System folder, made when it is missing.
inline std::string DlgShowUserSystemDir(SessionRec *sess)
{
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    std::filesystem::create_directories(dir);
    return dir;
}

// While set, the test's main window runs the command texts it gets
// (WM_COMMAND 0 with the text) as the program's does.
inline bool &DlgShowMainRunsCommands()
{
    static bool on = false;
    return on;
}

inline intptr_t DlgShowQuietMainProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (DlgShowMainRunsCommands() && msg == WM_COMMAND && wParam == 0 && lParam)
        GpcmdDispatch(SessGetCurrent(), reinterpret_cast<const char *>(lParam));
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

// An 800 x 600 window of the class (registered with DlgShowQuietMainProc),
// made the session's main window.
inline HWND DlgShowMakeMainWnd(SessionRec *sess, const char *className)
{
    PlatRegisterClass(className, DlgShowQuietMainProc, 2);
    HWND wnd = PlatCreateWindow(className, "main", 0, 0, 0, 800, 600, nullptr, 0);
    SessSetMainWnd(sess, wnd);
    return wnd;
}

// Frees the session's cached and current dialogs, then its main window.
inline void DlgShowDropDialogsAndMainWnd(SessionRec *sess, HWND mainWnd)
{
    DlgCacheFreeAll(sess);
    MemFree(SessGetCurDialog(sess));
    SessSetCurDialog(sess, nullptr);
    SessSetMainWnd(sess, nullptr);
    PlatDestroyWindow(mainWnd);
}

class DlgShowTest : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "DlgShowMain");
        SessSetScreenRows(sess, 20);
        SessSetRowHeight(sess, 10);
        DlgShowInstallDialogs(sess, instDir);
        PlatTestAnswersClear();
    }
    void TearDown() override
    {
        DlgShowMainRunsCommands() = false;
        PlatTestAnswersClear();
        PlatProcessEvents();
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        DlgShowDropDialogsAndMainWnd(sess, mainWnd);
        TaskFixture::TearDown();
    }

    // Writes the file, loads it into a new current task under the profile and
    // puts the task on top of the activity stack.
    TaskRec *Open(const std::string &name, const std::string &bytes, const std::string &prof = "T")
    {
        std::string path = WriteFile(Data(name), bytes);
        TaskRec *task = TaskCreate(sess, path.c_str(), 0);
        if (!task)
            return nullptr;
        TaskSetProfile(task, FileProfRead(sess, prof.c_str()));
        if (TaskLoad(task) != 0)
            return nullptr;
        SessPushActivity(sess, "task", name.c_str());
        return task;
    }

    DlgDef *ShownDef() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }

    // Runs the call with the dialog really shown: once it is on screen its
    // picture goes to test-artifacts/dialogs/<picture>.png and it is closed.
    template <typename Call>
    void RunAndPicture(Call call, const std::string &picture)
    {
        EXPECT_TRUE(DlgShowRunAndPicture(sess, call, picture, shownTitle)) << picture;
    }
    void RunAndPicture(const char *command, const std::string &picture)
    {
        RunAndPicture([&] { GpcmdDispatch(sess, command); }, picture);
    }

    std::string Get(const std::string &var) { return VarStoreGet(sess, var.c_str()); }
    void Put(const std::string &var, const std::string &value) { VarStorePut(sess, var.c_str(), value.c_str()); }
    // How many times a message ID was shown since the test began.
    int Count(const std::string &id) const
    {
        int n = 0;
        for (const ShownMsg &m : Messages())
            n += m.id == id;
        return n;
    }

    HWND mainWnd = nullptr;
    std::string shownTitle; // the caption of the dialog RunAndPicture showed
};

inline const char kDlgProfV80[] = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\n";
