// Task line storage: appending a million lines, deleting them all, and undoing the deletion.
#include <benchmark/benchmark.h>

#include "BenchUtil.h"
#include "core/Arena.h"

#include <cstdlib>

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
        ratio = static_cast<double>(ArenaBytesHeld(TaskGetLineArena(task))) / (double(kLines) * kLineLen);
        TaskFree(task);
        state.ResumeTiming();
    }
    state.counters["memory_per_text_byte"] = ratio;
}

// What the system alone charges for the memory a million-line task holds:
// the same number of bytes, fresh from the system, written once per 4 KB
// page. Appending can be no faster than this on the machine it runs on.
void BM_TouchFreshPages(benchmark::State &state)
{
    TaskRec *task = NewTask(false);
    Fill(task);
    const size_t bytes = static_cast<size_t>(ArenaBytesHeld(TaskGetLineArena(task)));
    TaskFree(task);
    for (auto _ : state) {
        char *p = static_cast<char *>(std::malloc(bytes));
        if (!p) {
            state.SkipWithError("out of memory");
            break;
        }
        for (size_t i = 0; i < bytes; i += 4096)
            p[i] = 1;
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        std::free(p);
        state.ResumeTiming();
    }
    state.counters["megabytes"] = double(bytes) / (1 << 20);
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
BENCHMARK(BM_TouchFreshPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAllLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
