// A file of 10,000,000 records (800 MB): the whole load, and LOCATE to the
// middle of the loaded file, beside `grep -c` reading the same file. Each
// benchmark runs 5 times; wall time and the CPU time of the whole process
// (every thread) per run, so that the median and the slowest run show.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/LineLocate.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"

namespace {

constexpr int kRecords = 10000000;
constexpr int kRecordLen = 79; // plus LF: 80 bytes a record
constexpr int kRepeats = 5;

std::string g_dir;

std::string FilePath() { return g_dir + "/large.txt"; }

// Record i: its number, a blank, filler; every tenth holds "abc".
void MakeFile()
{
    std::string record(kRecordLen, 'x');
    record += '\n';
    std::FILE *out = std::fopen(FilePath().c_str(), "wb");
    if (!out)
        return;
    for (int i = 1; i <= kRecords; ++i) {
        std::snprintf(&record[0], 9, "%08d", i);
        record[8] = ' ';
        if (i % 10 == 0)
            record.replace(20, 3, "abc");
        std::fwrite(record.data(), 1, record.size(), out);
        if (i % 10 == 0)
            record.replace(20, 3, "xxx");
    }
    std::fclose(out);
}

SessionRec *Session()
{
    static SessionRec *sess = [] {
        g_dir = BenchDataDir("vellum-largefilebench");
        if (!std::ifstream(FilePath()).good())
            MakeFile();
        SessionRec *s = BenchNewSession();
        SessSetNoWindowMode(s, 1);
        SessSetScreenRows(s, 50); // a frame to hold the top line LOCATE sets
        SessSetRowHeight(s, 16);
        VarStorePut(s, "ZPATH.FILEPROFILES", g_dir.c_str());
        VarStorePut(s, "ZEDITVIRTUALLOAD", "TRUE");
        VarStorePut(s, "ZBACKUP", "NEVER");
        return s;
    }();
    return sess;
}

TaskRec *LoadedTask()
{
    TaskRec *task = BenchOpenFile(Session(), FilePath());
    FileLoadRest(task);
    return task;
}

// The whole load: the first batch read, then the rest.
void BM_Load(benchmark::State &state)
{
    Session();
    for (auto _ : state) {
        TaskRec *task = BenchOpenFile(Session(), FilePath());
        FileLoadRest(task);
        benchmark::DoNotOptimize(TaskGetLineCount(task));
        state.PauseTiming();
        TaskFree(task);
        state.ResumeTiming();
    }
}

// LOCATE 5000000 on a file loaded whole, its records still packed.
void BM_LocateMiddle(benchmark::State &state)
{
    Session();
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = LoadedTask();
        state.ResumeTiming();
        LineLocate(task, "5000000");
        state.PauseTiming();
        LineRec *top = TaskGetTopLine(task);
        bool missed = !top || LineGetRecNum(top) != kRecords / 2;
        TaskFree(task);
        if (missed) {
            state.SkipWithError("LOCATE missed the middle line");
            break;
        }
        state.ResumeTiming();
    }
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
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LocateMiddle)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();

BENCHMARK_MAIN();
