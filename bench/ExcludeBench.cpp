// EXCLUDE and FLIP in one session on a loaded file of 5,000,000 records (400
// MB, "abc" in every tenth), beside `grep -c abc` reading the same file. The
// load (and, for FLIP, the EXCLUDE before it) is outside the timing. Each
// benchmark runs 5 times; the counters give the line records the task holds
// after the command (records left packed hold none) and how much the
// resident memory grew over the command.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/Find.h"
#include "commands/TaskReset.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"

namespace {

constexpr int kRecords = 5000000;
constexpr int kRepeats = 5;

std::string g_dir;

std::string FilePath() { return g_dir + "/exclude.txt"; }

SessionRec *Session()
{
    static SessionRec *sess = [] {
        g_dir = BenchDataDir("vellum-excludebench");
        if (!std::ifstream(FilePath()).good())
            BenchWriteNumberedFile(FilePath(), kRecords);
        return BenchLargeFileSession(g_dir);
    }();
    return sess;
}

TaskRec *LoadedTask()
{
    TaskRec *task = BenchOpenFile(Session(), FilePath());
    FileLoadRest(task);
    return task;
}

// The resident memory of the process in MiB.
double ResidentMiB() { return double(BenchResidentBytes()) / (1024.0 * 1024.0); }

// Runs the command on a freshly loaded task (after `prepare`, untimed) and
// reports the line records left and the memory the command added.
template <typename Prepare, typename Command>
void RunOnLoaded(benchmark::State &state, Prepare prepare, Command command)
{
    Session();
    double nodes = 0, grew = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = LoadedTask();
        prepare(task);
        double before = ResidentMiB();
        state.ResumeTiming();
        command(task);
        state.PauseTiming();
        grew = ResidentMiB() - before;
        nodes = double(TaskGetLineList(task)->count);
        TaskFree(task);
        state.ResumeTiming();
    }
    state.counters["list_nodes"] = nodes;
    state.counters["rss_growth_MiB"] = grew;
}

void BM_ExcludeString(benchmark::State &state)
{
    RunOnLoaded(state, [](TaskRec *) {}, [](TaskRec *t) { FindExcludeCmd(t, "C'abc' ALL"); });
}

void BM_ExcludeAllLines(benchmark::State &state)
{
    RunOnLoaded(state, [](TaskRec *) {}, [](TaskRec *t) { FindExcludeCmd(t, "ALL"); });
}

void BM_FlipAfterExclude(benchmark::State &state)
{
    RunOnLoaded(state, [](TaskRec *t) { FindExcludeCmd(t, "C'abc' ALL"); }, [](TaskRec *t) { FindFlipCmd(t); });
}

void BM_ResetAfterExclude(benchmark::State &state)
{
    RunOnLoaded(state, [](TaskRec *t) { FindExcludeCmd(t, "C'abc' ALL"); },
                [](TaskRec *t) { TaskReset(t, "EXCLUDED"); });
}

// The reference: `grep -c abc` over the same file. Its count goes to a
// file: with its output on /dev/null, grep stops at the first match.
void BM_GrepCount(benchmark::State &state)
{
    Session();
    const std::string command = "grep -c abc '" + FilePath() + "' > '" + g_dir + "/grep.out'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("grep failed");
}

} // namespace

BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_ExcludeString)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_ExcludeAllLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_FlipAfterExclude)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_ResetAfterExclude)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();

BENCHMARK_MAIN();
