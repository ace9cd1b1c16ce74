// A keystroke in the edit area: from the key press to the repainted row, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchEditor.h"
#include "core/Sess.h"
#include "commands/TaskLife.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/EditView.h"
#include "display/Main.h"
#include "platform/PlatControls.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

struct Setup {
    SessionRec *sess = nullptr;
    TaskRec *task = nullptr;
    HWND edit = nullptr;
};

// A session with a main window and a task of 10000 lines of 80 characters.
Setup &Editor()
{
    static Setup s = [] {
        Setup r;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char arg0[] = "bench_KeyBench";
        static char *argv[] = {arg0, nullptr};
        PlatInit(1, argv);
        PlatSetUnattended(true);
        PlatControlsRegister();
        MainRegisterClasses();
        r.sess = BenchMainWindowSession(true);
        std::string path = "/tmp/lym_keybench.txt";
        FILE *f = std::fopen(path.c_str(), "w");
        std::string line(80, 'x');
        for (int i = 0; i < 10000; i++)
            std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
        r.task = BenchOpenInWindow(r.sess, path, "lym_keybench.txt");
        r.edit = TaskGetEditWnd(r.task);
        return r;
    }();
    return s;
}

// One typed letter: a real key press and release queued to the edit area's
// widget, dispatched, and the edit area repainted.
void BM_KeystrokeToRepaintedRow(benchmark::State &state)
{
    Setup &s = Editor();
    int n = 0;
    for (auto _ : state) {
        TaskSetCursorRow(s.task, 5);
        TaskSetCursorCol(s.task, 9 + (n++ % 60));
        PlatTestQueueKey(s.edit, 'A');
        PlatProcessEvents();
        PlatUpdateWindow(s.edit);
    }
}
BENCHMARK(BM_KeystrokeToRepaintedRow)->Unit(benchmark::kMicrosecond);

// An arrow key: posted identifier, cursor step, scroll bars, status line and caret.
void BM_ArrowKeyToCaret(benchmark::State &state)
{
    Setup &s = Editor();
    int n = 0;
    for (auto _ : state) {
        TaskSetCursorRow(s.task, 5 + (n++ % 10));
        PlatTestQueueKey(s.edit, VK_DOWN);
        PlatProcessEvents();
        PlatUpdateWindow(s.edit);
    }
}
BENCHMARK(BM_ArrowKeyToCaret)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
