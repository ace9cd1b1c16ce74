// LOCATE of the last line and DELETE X of 500,000 excluded lines in a 1,000,000-line task.
#include <benchmark/benchmark.h>

#include "BenchUtil.h"
#include "commands/Find.h"
#include "commands/LineLocate.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLen = 80;

TaskRec *NewTask(bool undo)
{
    TaskRec *task = BenchNewTask("/tmp/locatebench.txt", undo);
    BenchFill(task, kLines, kLineLen);
    return task;
}

// LOCATE 1000000 from the top of data: the last data line becomes the top line.
void BM_LocateLastLine(benchmark::State &state)
{
    TaskRec *task = NewTask(false);
    for (auto _ : state) {
        LineLocate(task, "1000000");
        state.PauseTiming();
        if (TaskGetTopLine(task) != TaskGetDataLine(task, kLines))
            state.SkipWithError("LOCATE missed the last line");
        TaskSetTopLine(task, TaskGetFirstLine(task));
        state.ResumeTiming();
    }
    TaskFree(task);
}

// Every second data line excluded (500,000 hidden lines behind 500,000 markers), then DELETE X.
void BM_DeleteExcluded500k(benchmark::State &state)
{
    bool undo = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(undo);
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT && ++n % 2 == 0)
                FindExcludeLine(task, l);
        FindRebuildExcludeMarkers(task);
        state.ResumeTiming();
        LineDeleteCmd(task, "X");
        state.PauseTiming();
        if (TaskGetLineCount(task) != kLines / 2 + 2)
            state.SkipWithError("DELETE X did not run");
        TaskFree(task);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LocateLastLine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteExcluded500k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
