// Program start-up and shutdown: the session, folders, main window, profile, first-run
// prompts, command line, the message loop, and what is saved at exit.
#include "display/Startup.h"

#include <string>
#include <vector>

#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "display/CmdLine.h"
#include "filelists/Flist.h"
#include "platform/PlatWin.h"

namespace {

const char MAIN_CLASS[] = "LYMMain";
const int WINDOW_DATA_WORDS = 4; // 16 bytes of window data

// Where the main window opens until saved positions are read.
const int MAIN_X = 40;
const int MAIN_Y = 40;
const int MAIN_WIDTH = 800;
const int MAIN_HEIGHT = 600;

// ---- The main window until its own procedure exists ----

void MainOnClose(PlatWnd *wnd)
{
    PlatDestroyWindow(wnd);
    PlatPostQuitMessage(0);
}

// A posted or sent command text (identifier 0) runs as a general command.
void MainOnCommand(PlatWnd *wnd, uintptr_t wParam, intptr_t lParam)
{
    if (wParam != 0 || !lParam)
        return;
    SessionRec *sess = reinterpret_cast<SessionRec *>(PlatGetWindowWord(wnd, 1));
    GpcmdDispatch(sess, reinterpret_cast<const char *>(lParam));
}

intptr_t MainProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_CLOSE:
        MainOnClose(wnd);
        return 0;
    case WM_COMMAND:
        MainOnCommand(wnd, wParam, lParam);
        return 0;
    default:
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    }
}

// ---- Start-up steps ----

SessionRec *StartSession()
{
    SessionRec *sess = SessNew();
    if (!sess)
        return nullptr;
    SessInit(sess);
    SessSetCurrent(sess);
    VarStorePut(sess, "ZLYMVERSION", "6.0");
    VarStorePut(sess, "ZLYMBUILD", "1311");
    SessSetPathSep(sess, "/");
    return sess;
}

// The window classes whose procedures exist in this build.
void RegisterWindowClasses()
{
    PlatRegisterClass(MAIN_CLASS, MainProc, WINDOW_DATA_WORDS);
    PlatRegisterClass("LYMFlistGlobal", FlistWndProc, WINDOW_DATA_WORDS);
    PlatRegisterClass("LYMFlistList", FlistWndProc, WINDOW_DATA_WORDS);
    SessRegisterProgressClass();
}

PlatWnd *CreateMainWindow(SessionRec *sess)
{
    SessSetMainX(sess, MAIN_X);
    SessSetMainY(sess, MAIN_Y);
    SessSetMainWidth(sess, MAIN_WIDTH);
    SessSetMainHeight(sess, MAIN_HEIGHT);
    PlatWnd *wnd = PlatCreateWindow(MAIN_CLASS, "LYM", WS_OVERLAPPEDWINDOW, MAIN_X, MAIN_Y, MAIN_WIDTH, MAIN_HEIGHT,
                                    nullptr, 0);
    if (!wnd)
        return nullptr;
    PlatSetWindowWord(wnd, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(wnd, 1, reinterpret_cast<intptr_t>(sess));
    SessSetMainWnd(sess, wnd);
    SessSetMainReady(sess, 1);
    return wnd;
}

void ShowMainWindow(SessionRec *sess, PlatWnd *wnd)
{
    PlatShowWindow(wnd, SessIsMaximized(sess) ? SW_SHOWMAXIMIZED : SW_SHOW);
    PlatUpdateWindow(wnd);
    VarStorePut(sess, "ZLYMEXE", PlatProgramPath().c_str());
}

void MarkDone(SessionRec *sess, const char *var)
{
    VarStorePut(sess, var, "TRUE");
    VarStoreSetPersist(sess, var, 1);
}

} // namespace

void StartupFirstRunPrompts(SessionRec *sess)
{
    if (!VarStoreGet(sess, "ZENTERKEYFIRSTTIME")[0]) {
        SessMsg(sess, "LYMMAIN20", "In a moment you will set preferences for certain keyboard settings.");
        GpcmdDispatch(sess, "dialog keysenter");
        MarkDone(sess, "ZENTERKEYFIRSTTIME");
    }
    if (!VarStoreGet(sess, "ZHELPFIRSTTIME")[0]) {
        SessMsg(sess, "LYMMAIN25",
                "Review HELP, item README, item CHANGES to see functional changes from Version 5.0 to 6.0.");
        MarkDone(sess, "ZHELPFIRSTTIME");
    }
}

void StartupShutdown(SessionRec *sess)
{
    ProfileWrite(sess);
    if (StartupMemReportWanted())
        MemReport(sess);
}

// Saved window positions, fonts, the PF-key bar, the edit view's window
// classes, the main menu and the file history join these steps as their
// modules are built.
int WinMain(int argc, char **argv)
{
    if (PlatInit(argc, argv) != 0)
        return 1;
    SessionRec *sess = StartSession();
    if (!sess)
        return 1;
    RegisterWindowClasses();
    PlatWnd *wnd = CreateMainWindow(sess);
    if (!wnd)
        return 0;
    ProfileRead(sess);
    VarStorePut(sess, "ZATTRCHOICE", "'Ignore','MustBeOn','MustBeOff'");
    ShowMainWindow(sess, wnd);
    StartupFirstRunPrompts(sess);
    if (argc > 1) {
        SessSetCmdLineStart(sess, 1);
        StartupCmdLine(sess, argc - 1, argv + 1);
    }
    if (!SessGetCurTask(sess))
        SessSetTitle(sess, SessGetIdleTitle(sess));
    int exitCode = PlatRunMessageLoop();
    StartupShutdown(sess);
    return exitCode;
}
