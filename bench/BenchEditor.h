// Shared set-up of the benchmarks that drive the real edit window: a session
// with a main window as the program makes it, and a task opened in it.
#pragma once

#include <string>

#include "commands/TaskLife.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Main.h"
#include "platform/PlatControls.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

// A new current session with its main window (tool bar, both scroll bars, an
// 8-column prefix area, cells of 8 x 16 pixels, Enter in the Windows style),
// shown unless `show` is false. The platform layer is started and the
// control and main window classes registered by the caller.
inline SessionRec *BenchMainWindowSession(bool show)
{
    SessionRec *sess = SessNew();
    SessInit(sess);
    SessSetCurrent(sess);
    VarStorePut(sess, "ZTOOLBAR", "TRUE");
    VarStorePut(sess, "ZSCROLL.VERT.BAR", "TRUE");
    VarStorePut(sess, "ZSCROLL.HORIZ.BAR", "TRUE");
    VarStorePut(sess, "ZLCMDCOLS.EDIT", "8");
    SessSetEditCharWidth(sess, 8);
    SessSetEditCharHeight(sess, 16);
    SessSetRowHeight(sess, 16);
    SessSetEnterStyle(sess, "Windows");
    HWND main = PlatCreateWindow("LYMMain", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 800, nullptr, 0);
    PlatSetWindowWord(main, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(main, 1, (intptr_t)sess);
    SessSetMainWnd(sess, main);
    SessSetMainReady(sess, 1);
    if (show)
        PlatShowWindow(main, SW_SHOW);
    return sess;
}

// The file at `path` opened as a task of the session, its edit window focused.
inline TaskRec *BenchOpenInWindow(SessionRec *sess, const std::string &path, const char *name)
{
    SessPushActivity(sess, "task", name);
    TaskRec *task = TaskNew(sess, path.c_str(), 0);
    PlatSetFocus(TaskGetEditWnd(task));
    PlatProcessEvents();
    return task;
}
