// Block line commands on large tasks: CC/A copy of 100,000 lines and DD of 500,000 of 1,000,000.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/LineCmd.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"

namespace {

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

LineRec *AppendLine(TaskRec *task, const char *text, int32_t len, int type)
{
    LineRec *line = LineNew(task, text, len);
    line->type = static_cast<uint8_t>(type);
    ListAppend(&task->lines, AsListNode(line));
    return line;
}

// A task of n text lines between top and bottom of data, as a load leaves it.
TaskRec *NewTask(int n, bool undo)
{
    SessionRec *sess = Session();
    SessSetUndoOn(sess, undo ? 1 : 0);
    TaskRec *task = TaskCreate(sess, "/tmp/blockbench.txt", 0);
    if (undo)
        UndoNew(task);
    static const std::string text(kLineLen, 'x');
    AppendLine(task, "*** Top of File ***", 19, LINE_TOF);
    for (int i = 1; i <= n; i++)
        AppendLine(task, text.data(), kLineLen, LINE_TEXT)->recNum = i;
    AppendLine(task, nullptr, 0, LINE_BOF);
    TaskSetTopLine(task, TaskGetFirstLine(task));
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
