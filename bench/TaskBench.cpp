// Task line storage: appending a million lines, deleting them all, and undoing the deletion.
#include <benchmark/benchmark.h>

#include "BenchUtil.h"
#include "core/Arena.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLen = 80;

TaskRec *NewTask(bool undo) { return BenchNewTask("/tmp/bench.txt", undo); }

// Top of data, a million text lines and bottom of data, as a load leaves them.
void Fill(TaskRec *task) { BenchFill(task, kLines, kLineLen); }

void BM_AppendMillionLines(benchmark::State &state)
{
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(false);
        state.ResumeTiming();
        Fill(task);
        state.PauseTiming();
        ratio = static_cast<double>(ArenaBytesHeld(task->lineArena)) / (double(kLines) * kLineLen);
        TaskFree(task);
        state.ResumeTiming();
    }
    state.counters["memory_per_text_byte"] = ratio;
}

void BM_DeleteAllLines(benchmark::State &state)
{
    bool undo = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(undo);
        Fill(task);
        state.ResumeTiming();
        {
            UndoGroupGuard cmd(task);
            TaskDeleteLine(task, TaskGetDataLine(task, 1), kLines, 1, 0);
        }
        state.PauseTiming();
        TaskFree(task);
        state.ResumeTiming();
    }
}

void BM_UndoDeleteAll(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = NewTask(true);
        Fill(task);
        {
            UndoGroupGuard cmd(task);
            TaskDeleteLine(task, TaskGetDataLine(task, 1), kLines, 1, 0);
        }
        state.ResumeTiming();
        UndoRun(task);
        state.PauseTiming();
        if (TaskGetLineCount(task) != kLines + 2)
            state.SkipWithError("undo did not restore every line");
        TaskFree(task);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AppendMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAllLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
