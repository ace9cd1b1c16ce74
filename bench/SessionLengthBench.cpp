// A long session of line commands typed in the prefix area: I with a few letters typed into the
// inserted line, I left empty, D, and Enter after each command, through the edit area's own key
// handling and paint. Each run goes on with the same session and reports the cost of its last
// 1000 steps, so the runs show whether a step grows dearer the more steps came before it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/TaskLife.h"
#include "BenchEditor.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Main.h"
#include "platform/PlatControls.h"
#include "platform/PlatScroll.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

constexpr int kFileLines = 3000;
constexpr int kMeasuredSteps = 1000;

struct Session {
    SessionRec *sess = nullptr;
    TaskRec *task = nullptr;
    HWND edit = nullptr;
    long steps = 0; // steps run so far in this session
};

// VE_SESSION_HIDDEN=1 keeps the main window hidden: nothing is painted, the steps cost what the
// key handling and the commands cost.
bool Hidden()
{
    const char *v = std::getenv("VE_SESSION_HIDDEN");
    return v && *v == '1';
}

// A session with a main window, undo on, Enter running the line commands, and a task of
// kFileLines lines of 60 characters.
Session &Editor()
{
    static Session s = [] {
        Session r;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char arg0[] = "bench_SessionLengthBench";
        static char *argv[] = {arg0, nullptr};
        PlatSetUnattended(true);
        PlatInit(1, argv);
        PlatControlsRegister();
        PlatScrollRegister();
        MainRegisterClasses();
        r.sess = BenchMainWindowSession(!Hidden());
        SessSetUndoOn(r.sess, 1);
        std::string path = "/tmp/lym_sessionlength.txt";
        FILE *f = std::fopen(path.c_str(), "w");
        for (int i = 1; i <= kFileLines; i++)
            std::fprintf(f, "line %05d %s\n", i, std::string(50, 'x').c_str());
        std::fclose(f);
        r.task = BenchOpenInWindow(r.sess, path, "lym_sessionlength.txt");
        r.edit = TaskGetEditWnd(r.task);
        return r;
    }();
    return s;
}

void Type(HWND to, const char *keys)
{
    for (const char *k = keys; *k; k++)
        PlatTestQueueKey(to, *k == ' ' ? VK_SPACE : (uint32_t)*k);
    PlatProcessEvents();
}

// The line command typed over the prefix field of screen row 5 and Enter. Processing the events
// also paints what they invalidated, as the running program's event loop does.
void LineCommand(Session &s, const char *command)
{
    TaskSetCursorRow(s.task, 5);
    TaskSetCursorCol(s.task, 1);
    Type(s.edit, command);
    PlatTestQueueKey(s.edit, VK_RETURN);
    PlatProcessEvents();
    PlatProcessEvents();
}

// One step: a cycle of three line commands on row 5. I and a few letters typed into the
// inserted line; I left empty (the next Enter drops it unused); D, whose Enter also drops
// the empty line. The file keeps its length.
void Step(Session &s)
{
    switch (s.steps % 3) {
    case 0:
        LineCommand(s, "I");
        Type(s.edit, "NEW TEXT");
        break;
    case 1: LineCommand(s, "I"); break;
    default: LineCommand(s, "D"); break;
    }
    s.steps++;
}

// Runs the session on to range(0) steps; the last kMeasuredSteps of them are timed.
void BM_LineCommandsAfterSteps(benchmark::State &state)
{
    Session &s = Editor();
    const long target = state.range(0);
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (s.steps < target - kMeasuredSteps)
            Step(s);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        std::clock_t c0 = std::clock();
        while (s.steps < target)
            Step(s);
        cpuSeconds = double(std::clock() - c0) / CLOCKS_PER_SEC;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Wall time, and the processor time of the whole process (Qt paints with helper threads).
    state.counters["us_per_step"] = seconds * 1e6 / kMeasuredSteps;
    state.counters["cpu_us_per_step"] = cpuSeconds * 1e6 / kMeasuredSteps;
    state.counters["steps"] = static_cast<double>(s.steps);
    state.counters["lines"] = static_cast<double>(TaskGetLineCount(s.task));
}

} // namespace

// The session lengths measured, in increasing order: VE_SESSION_STEPS as a comma-separated list
// (for example "1000,5000,10000" for a quick look at the growth), by default 1000 to 100000.
int main(int argc, char **argv)
{
    const char *list = std::getenv("VE_SESSION_STEPS");
    std::string lengths = list ? list : "1000,10000,50000,100000";
    for (size_t at = 0; at < lengths.size();) {
        size_t end = lengths.find(',', at);
        if (end == std::string::npos)
            end = lengths.size();
        const long n = std::atol(lengths.substr(at, end - at).c_str());
        at = end + 1;
        if (n < kMeasuredSteps)
            continue;
        benchmark::RegisterBenchmark("BM_LineCommandsAfterSteps", BM_LineCommandsAfterSteps)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
