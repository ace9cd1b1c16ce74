// Task line storage: appending a million lines, deleting them all, and undoing the deletion.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/Arena.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLineLen = 80;

SessionRec *Session()
{
    static SessionRec *sess = [] {
        SessionRec *s = SessNew();
        SessInit(s);
        SessSetCurrent(s);
        SessSetScreenRows(s, 50);
        SessSetRowHeight(s, 16);
        return s;
    }();
    return sess;
}

TaskRec *NewTask(bool undo)
{
    SessionRec *sess = Session();
    SessSetUndoOn(sess, undo ? 1 : 0);
    TaskRec *task = TaskCreate(sess, "/tmp/bench.txt", 0);
    if (undo)
        UndoNew(task);
    return task;
}

LineRec *AppendLine(TaskRec *task, const char *text, int32_t len, int type)
{
    LineRec *line = LineNew(task, text, len);
    line->type = static_cast<uint8_t>(type);
    ListAppend(&task->lines, AsListNode(line));
    return line;
}

// Top of data, a million text lines and bottom of data, as a load leaves them.
void Fill(TaskRec *task)
{
    static const std::string text(kLineLen, 'x');
    AppendLine(task, "*** Top of File ***", 19, LINE_TOF);
    for (int i = 1; i <= kLines; i++)
        AppendLine(task, text.data(), kLineLen, LINE_TEXT)->recNum = i;
    AppendLine(task, nullptr, 0, LINE_BOF);
    TaskSetTopLine(task, TaskGetFirstLine(task));
}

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
