// Program start-up: the session, the main window and the message loop.
#include "display/Startup.h"

#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/PlatWin.h"

namespace {

const char MAIN_CLASS[] = "LYMMain";
const int MAIN_DATA_WORDS = 4;

void MainOnClose(PlatWnd *wnd)
{
    PlatDestroyWindow(wnd);
    PlatPostQuitMessage(0);
}

// A posted command text: the general command dispatcher is not part of this build.
void MainOnCommand(PlatWnd *wnd, uintptr_t wParam, intptr_t lParam)
{
    if (wParam != 0)
        return;
    SessionRec *sess = reinterpret_cast<SessionRec *>(PlatGetWindowWord(wnd, 1));
    const char *text = reinterpret_cast<const char *>(lParam);
    SessMsgf(sess, "LYMMAIN999", "General commands are not available in this build: '%s'", text ? text : "");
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

SessionRec *StartSession()
{
    SessionRec *sess = SessNew();
    if (!sess)
        return nullptr;
    SessInit(sess);
    SessSetCurrent(sess);
    VarStorePut(sess, "ZLYMVERSION", "6.0");
    VarStorePut(sess, "ZLYMBUILD", "1311");
    return sess;
}

PlatWnd *CreateMainWindow(SessionRec *sess)
{
    PlatWnd *wnd = PlatCreateWindow(MAIN_CLASS, "LYM", WS_OVERLAPPEDWINDOW, 40, 40, 800, 600, nullptr, 0);
    if (!wnd)
        return nullptr;
    PlatSetWindowWord(wnd, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(wnd, 1, reinterpret_cast<intptr_t>(sess));
    SessSetMainWnd(sess, wnd);
    SessSetMainReady(sess, 1);
    return wnd;
}

} // namespace

int WinMain(int argc, char **argv)
{
    if (PlatInit(argc, argv) != 0)
        return 1;
    SessionRec *sess = StartSession();
    if (!sess)
        return 1;
    PlatRegisterClass(MAIN_CLASS, MainProc, MAIN_DATA_WORDS);
    SessRegisterProgressClass();
    PlatWnd *wnd = CreateMainWindow(sess);
    if (!wnd)
        return 0;
    PlatShowWindow(wnd, SW_SHOW);
    return PlatRunMessageLoop();
}
