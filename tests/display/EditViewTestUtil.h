// Shared fixture of the edit-view tests: a main window with its edit view and one loaded task.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "commands/TaskLife.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/EditArea.h"
#include "display/EditView.h"
#include "display/Main.h"
#include "display/WmCmd.h"
#include "platform/PlatControls.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatScroll.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

// The folder the pictures of a test run go to: test-artifacts/ of the build ($VE_BUILD_DIR, else the
// folder above the test binary's), made when missing.
inline std::string EditViewArtifactDir()
{
    const char *build = std::getenv("VE_BUILD_DIR");
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string dir = std::string(build ? build : exe.parent_path().parent_path().string()) + "/test-artifacts";
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// Messages a window procedure received, recorded by SpyProc in front of the real one.
struct SpiedMsg {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

inline std::vector<SpiedMsg> &Spied()
{
    static std::vector<SpiedMsg> v;
    return v;
}

inline WNDPROC &SpiedOriginal()
{
    static WNDPROC p = nullptr;
    return p;
}

inline intptr_t SpyProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    Spied().push_back({msg, wParam, lParam});
    return PlatCallWindowProc(SpiedOriginal(), hwnd, msg, wParam, lParam);
}

// A window whose timer runs a test action once (the std::function<void()> in
// its data word 0): the action then runs inside the modal loop of a dialog.
inline intptr_t TimerActionProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg != WM_TIMER)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    PlatKillTimer(wnd, wParam);
    (*reinterpret_cast<std::function<void()> *>(PlatGetWindowWord(wnd, 0)))();
    return 0;
}

class ViewTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        PlatControlsRegister();
        PlatScrollRegister();
        MainRegisterClasses();
        PlatTestClearKeyState();
        PlatTestClearPopupRequest();
        VarStorePut(sess, "ZTOOLBAR", "TRUE");
        VarStorePut(sess, "ZSCROLL.VERT.BAR", "TRUE");
        VarStorePut(sess, "ZSCROLL.HORIZ.BAR", "TRUE");
        VarStorePut(sess, "ZLCMDCOLS.EDIT", "8");
        SessSetEditCharWidth(sess, 8);
        SessSetEditCharHeight(sess, 16);
        SessSetRowHeight(sess, 16);
        SessSetEnterStyle(sess, "Windows");
        main = PlatCreateWindow("LYMMain", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, 0);
        ASSERT_NE(main, nullptr);
        PlatSetWindowWord(main, 0, PLAT_WINDOW_TAG);
        PlatSetWindowWord(main, 1, (intptr_t)sess);
        SessSetMainWnd(sess, main);
        SessSetMainReady(sess, 1);
        Spied().clear();
    }

    void TearDown() override
    {
        PlatTestClearKeyState();
        while (SessGetCurTask(sess))
            TaskFree(SessGetCurTask(sess));
        SessDropAllActivities(sess);
        PlatDestroyWindow(main);
        PlatProcessEvents();
        VeTest::TearDown();
    }

    // Loads a task for a file of these lines (LF ends) and puts it on top.
    TaskRec *Open(const std::string &name, const std::string &bytes)
    {
        std::string path = WriteFile(tmpDir + "/" + name, bytes);
        SessPushActivity(sess, "task", name.c_str());
        TaskRec *task = TaskNew(sess, path.c_str(), 0);
        PlatProcessEvents();
        return task;
    }

    // Cursor to a data cell: row, data column (1-based).
    void CursorTo(TaskRec *task, int row, int dataCol)
    {
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, dataCol + TaskGetLcmdCols(task) - TaskGetLeftCol(task));
    }

    std::string LineText(TaskRec *task, int row)
    {
        LineRec *line = TaskGetRowLine(task, row);
        return line ? std::string(LineGetText(line), (size_t)LineGetLength(line)) : std::string();
    }

    // Puts SpyProc in front of the window's procedure.
    void Spy(HWND hwnd)
    {
        SpiedOriginal() = PlatSetWindowProc(hwnd, SpyProc);
    }

    std::vector<SpiedMsg> SpiedOf(uint32_t msg)
    {
        std::vector<SpiedMsg> out;
        for (const SpiedMsg &m : Spied())
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }

    HWND main = nullptr;
};
