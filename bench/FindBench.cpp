// FIND, CHANGE ALL and EXCLUDE ALL on a loaded 1,000,000-line, 80 MB task, beside grep -c and sed over the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/Find.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kRecordLen = 79; // plus LF: 80 bytes a record, 80 MB in all

std::string g_dir;

std::string FilePath() { return g_dir + "/big.txt"; }

// Records of digits and blanks; every 2nd holds "match" (500,000 lines),
// every 10th one 'x' (100,000 hits), and only the last one "needle".
void MakeFile()
{
    std::string all;
    all.reserve(size_t(kRecords) * (kRecordLen + 1));
    std::string filler;
    for (int i = 0; i < kRecordLen; ++i)
        filler += (i % 7 == 6) ? ' ' : char('0' + i % 10);
    for (int i = 0; i < kRecords; ++i) {
        std::string record = filler;
        std::snprintf(&record[0], 9, "%08d", i);
        record[8] = ' ';
        if (i % 2 == 0)
            record.replace(20, 5, "match");
        if (i % 10 == 0)
            record[40] = 'x';
        if (i == kRecords - 1)
            record.replace(60, 6, "needle");
        all += record;
        all += '\n';
    }
    std::ofstream(FilePath(), std::ios::binary).write(all.data(), (std::streamsize)all.size());
}

SessionRec *Session()
{
    static SessionRec *sess = [] {
        g_dir = BenchDataDir("vellum-findbench");
        MakeFile();
        SessionRec *s = BenchNewSession();
        SessSetScreenRows(s, 40);
        SessSetScreenCols(s, 100);
        SessSetRowHeight(s, 10);
        VarStorePut(s, "ZPATH.FILEPROFILES", g_dir.c_str());
        VarStorePut(s, "ZEDITVIRTUALLOAD", "FALSE");
        VarStorePut(s, "ZBACKUP", "NEVER");
        VarStorePut(s, "ZFIND.GLOBAL", "TRUE");
        VarStorePut(s, "ZFIND.VERBOSE", "TRUE");
        SessSetUndoOn(s, 1);
        return s;
    }();
    return sess;
}

// The loaded task, shared by the benchmarks (loading is measured elsewhere).
TaskRec *Task()
{
    static TaskRec *task = [] {
        SessionRec *sess = Session(); // makes the file and sets its folder first
        TaskRec *t = BenchOpenFile(sess, FilePath());
        UndoNew(t);
        return t;
    }();
    return task;
}

void CursorToCommandField(TaskRec *task)
{
    TaskSetTopLine(task, TaskGetFirstLine(task));
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
}

double RunSeconds(const std::string &cmd)
{
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    benchmark::DoNotOptimize(rc);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GrepCount(benchmark::State &state)
{
    Task();
    RunSeconds("cat " + FilePath() + " > /dev/null"); // into the page cache
    for (auto _ : state)
        state.SetIterationTime(RunSeconds("grep -c needle " + FilePath() + " > /dev/null"));
}

void BM_FindLastLine(benchmark::State &state)
{
    TaskRec *task = Task();
    for (auto _ : state) {
        CursorToCommandField(task);
        FindCmd(task, "needle");
        if (TaskGetFindStrCount(task) != 1)
            state.SkipWithError("needle not found");
    }
}

void BM_SedWholeFile(benchmark::State &state)
{
    Task();
    for (auto _ : state)
        state.SetIterationTime(RunSeconds("sed s/x/y/g " + FilePath() + " > /dev/null"));
}

// CHANGE 'x' y ALL and back, each with 100,000 hits; the journal is emptied between runs.
void BM_ChangeAll100k(benchmark::State &state)
{
    TaskRec *task = Task();
    bool forward = true;
    for (auto _ : state) {
        CursorToCommandField(task);
        FindChangeCmd(task, forward ? "'x' y ALL" : "y 'x' ALL");
        if (TaskGetFindStrCount(task) != 100000)
            state.SkipWithError("expected 100000 changes");
        state.PauseTiming();
        UndoReset(task);
        forward = !forward;
        state.ResumeTiming();
    }
}

// The same with a two-byte string, which takes the general path of batches per line.
void BM_ChangeAllGeneral100k(benchmark::State &state)
{
    TaskRec *task = Task();
    bool forward = true;
    for (auto _ : state) {
        CursorToCommandField(task);
        FindChangeCmd(task, forward ? "x0 y0 ALL" : "y0 x0 ALL");
        state.PauseTiming();
        UndoReset(task);
        forward = !forward;
        state.ResumeTiming();
    }
}

void ShowAll(TaskRec *task)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            FindShowLine(task, l);
    FindRebuildExcludeMarkers(task);
}

void BM_ExcludeAll500k(benchmark::State &state)
{
    TaskRec *task = Task();
    for (auto _ : state) {
        CursorToCommandField(task);
        FindExcludeCmd(task, "match ALL");
        if (TaskGetFindLineCount(task) != 500000)
            state.SkipWithError("expected 500000 lines");
        state.PauseTiming();
        ShowAll(task);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GrepCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FindLastLine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SedWholeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ChangeAll100k)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ChangeAllGeneral100k)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ExcludeAll500k)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
