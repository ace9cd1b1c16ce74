// Shared fixture of the colorizer and painting tests: in-memory tasks, a colorization folder and an edit window.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TaskSetup.h"
#include "VeTest.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrSpec.h"
#include "display/Paint.h"
#include "files/FileProf.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

// The edit window of the fixture: WM_PAINT paints the current task.
inline intptr_t PaintTestProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_PAINT) {
        SessionRec *s = SessGetCurrent();
        EditPaint(s, s ? SessGetCurTask(s) : nullptr);
        return 0;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

class PaintFixture : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        clrDir = tmpDir + "/clr";
        VarStorePut(sess, "ZPATH.COLORIZATION", clrDir.c_str());
    }

    void TearDown() override
    {
        for (TaskRec *t : tasks) {
            if (FileProf *p = TaskGetProfile(t)) {
                ClrSpecFree(p->ColorSpec);
                p->ColorSpec = nullptr;
            }
            TaskFree(t);
        }
        if (wnd)
            PlatDestroyWindow(wnd);
        if (font) {
            SessSetEditFont(sess, nullptr);
            PlatDeleteFont(font);
        }
        VeTest::TearDown();
    }

    // A task without a file and with the default profile: top of data, one
    // text line per string (record numbers 1..n), bottom of data.
    TaskRec *MakeTask(const std::vector<std::string> &texts, int rows = 25)
    {
        SessSetScreenRows(sess, rows);
        TaskRec *task = TaskCreate(sess, (tmpDir + "/a.txt").c_str(), 0);
        TaskSetProfile(task, FileProfRead(sess, "DEFAULT"));
        AddLine(task, LINE_TOF, "");
        int32_t n = 0;
        for (const std::string &t : texts)
            AddLine(task, LINE_TEXT, t)->recNum = ++n;
        AddLine(task, LINE_BOF, "");
        SetPrefixWidth(task, 6);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        tasks.push_back(task);
        return task;
    }

    LineRec *AddLine(TaskRec *task, int type, const std::string &text)
    {
        LineRec *l = LineNew(task, text.data(), (int32_t)text.size());
        l->type = (uint8_t)type;
        ListAppend(TaskGetLineList(task), AsListNode(l));
        return l;
    }

    // The n-th text line (1-based).
    LineRec *Data(TaskRec *task, int n) { return TaskGetDataLine(task, n); }

    // Loads a colorization type from file text and gives it to the task's profile.
    ClrSpec *UseSpec(TaskRec *task, const std::string &name, const std::string &clr)
    {
        WriteFile(clrDir + "/" + name + ".clr", clr);
        ClrSpec *spec = ClrSpecLoad(sess, name.c_str());
        TaskGetProfile(task)->ColorSpec = spec;
        return spec;
    }

    // An edit window of cols x rows cells in a fixed-pitch font of 14 pixels.
    void MakeEditWindow(TaskRec *task, int cols, int rows)
    {
        PlatRegisterClass("PaintTestEdit", PaintTestProc, 0);
        font = PlatCreateFont("Courier", 14, FW_NORMAL, DEFAULT_CHARSET);
        ASSERT_NE(font, nullptr);
        PlatTextMetrics tm{};
        PlatGetFontMetrics(font, &tm);
        charW = tm.aveCharWidth;
        charH = tm.height;
        rowH = charH + leading;
        SessSetEditFont(sess, font);
        SessSetEditCharWidth(sess, charW);
        SessSetEditCharHeight(sess, charH);
        SessSetRowHeight(sess, rowH);
        SessSetScreenCols(sess, cols);
        SessSetScreenRows(sess, rows);
        wnd = PlatCreateWindow("PaintTestEdit", "", 0, 0, 0, cols * charW + 2, (rows + 1) * rowH + 2, nullptr, 0);
        ASSERT_NE(wnd, nullptr);
        TaskSetWindow(task, TW_EDIT, wnd);
        TaskBuildFrame(task);
    }

    // Where artifacts go: the build tree when the test runs under CTest.
    static std::string ArtifactPath(const std::string &name)
    {
        const char *build = std::getenv("VE_BUILD_DIR");
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string root = build ? build : exe.parent_path().parent_path().string(); // bin/..
        std::string dir = root + "/test-artifacts";
        std::filesystem::create_directories(dir, ec);
        return dir + "/" + name;
    }

    std::string clrDir;
    std::vector<TaskRec *> tasks;
    PlatWnd *wnd = nullptr;
    PlatFont *font = nullptr;
    int charW = 0, charH = 0, rowH = 0, leading = 0;
};
