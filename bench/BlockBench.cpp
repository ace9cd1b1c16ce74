// Block line commands on large tasks: CC/A copy of 100,000 lines and DD of 500,000 of 1,000,000.
#include <benchmark/benchmark.h>

#include "BenchUtil.h"
#include "commands/LineCmd.h"

namespace {

constexpr int kLineLen = 80;

// A task of n text lines between top and bottom of data, as a load leaves it.
TaskRec *NewTask(int n, bool undo)
{
    TaskRec *task = BenchNewTask("/tmp/blockbench.txt", undo);
    BenchFill(task, n, kLineLen);
    return task;
}

void Type(TaskRec *task, int dataLine, const char *cmd)
{
    LineRec *line = TaskGetDataLine(task, dataLine);
    LineSetCommand(task, line, cmd);
    TaskAddLineCmd(task, line);
}

// CC on lines 1 and 100,000 and A on the last line of a 200,000-line task.
void BM_CopyBlock100k(benchmark::State &state)
{
    bool undo = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(200000, undo);
        Type(task, 1, "CC");
        Type(task, 100000, "CC");
        Type(task, 200000, "A");
        state.ResumeTiming();
        LcmdProcessAll(task);
        state.PauseTiming();
        if (TaskGetLineCount(task) != 300002)
            state.SkipWithError("copy did not run");
        TaskFree(task);
        state.ResumeTiming();
    }
}

// DD on lines 250,001 and 750,000 of a 1,000,000-line task.
void BM_DeleteBlock500k(benchmark::State &state)
{
    bool undo = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(1000000, undo);
        Type(task, 250001, "DD");
        Type(task, 750000, "DD");
        state.ResumeTiming();
        LcmdProcessAll(task);
        state.PauseTiming();
        if (TaskGetLineCount(task) != 500002)
            state.SkipWithError("delete did not run");
        TaskFree(task);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_CopyBlock100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteBlock500k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
