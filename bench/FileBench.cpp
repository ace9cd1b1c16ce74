// File loading and saving: the first screen of a large RECFM V file, the whole load, and a save.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "BenchUtil.h"
#include "core/Arena.h"
#include "core/Line.h"
#include "core/List.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kRecordLen = 79;   // plus LF: 80 bytes a record, 80 MB in all
constexpr int64_t kFileBytes = int64_t(kRecords) * (kRecordLen + 1);

std::string g_dir;

std::string FilePath() { return g_dir + "/big.txt"; }

// Resident memory of the process in bytes (from /proc/self/statm).
int64_t ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    int64_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * 4096;
}

void MakeFile() {
    std::string record(kRecordLen, 'x');
    record += '\n';
    std::string all;
    all.reserve(kFileBytes);
    for (int i = 0; i < kRecords; ++i) {
        std::snprintf(&record[0], 9, "%08d", i);
        record[8] = ' ';
        all += record;
    }
    std::ofstream(FilePath(), std::ios::binary).write(all.data(), (std::streamsize)all.size());
}

SessionRec *Session() {
    static SessionRec *sess = [] {
        g_dir = BenchDataDir("vellum-filebench");
        MakeFile();
        SessionRec *s = BenchNewSession();
        SessSetNoWindowMode(s, 1);
        VarStorePut(s, "ZPATH.FILEPROFILES", g_dir.c_str());
        VarStorePut(s, "ZEDITVIRTUALLOAD", "TRUE");
        VarStorePut(s, "ZBACKUP", "NEVER");
        return s;
    }();
    return sess;
}

// A task over the big file with its first batch read.
TaskRec *OpenTask()
{
    SessionRec *sess = Session(); // makes the file and sets its folder first
    return BenchOpenFile(sess, FilePath());
}

void BM_OpenFirstScreen(benchmark::State &state) {
    Session();
    for (auto _ : state) {
        TaskRec *task = OpenTask();
        benchmark::DoNotOptimize(TaskGetLineCount(task));
        state.PauseTiming();
        TaskFree(task);
        state.ResumeTiming();
    }
}

void BM_LoadRest(benchmark::State &state) {
    Session();
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = OpenTask();
        int64_t before = ResidentBytes();
        state.ResumeTiming();
        FileLoadRest(task);
        state.PauseTiming();
        ratio = double(ResidentBytes() - before) / double(kFileBytes);
        state.counters["lines_bytes_per_file_byte"] =
            double(ArenaBytesHeld(TaskGetLineArena(task))) / double(kFileBytes);
        TaskFree(task);
        state.ResumeTiming();
    }
    state.counters["rss_growth_per_file_byte"] = ratio;
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}

// The user-mode CPU seconds of the process so far: the save's own work,
// without the kernel's copying of the bytes into the file and its flush.
double UserSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec) + double(use.ru_utime.tv_usec) / 1e6;
}

// Times saves of the task with its lines per-line counters: wall time, and
// user-mode CPU time (the formatting and copying the save does itself).
void TimeSaves(benchmark::State &state, TaskRec *task, int64_t lines) {
    double user = 0, wall = 0;
    for (auto _ : state) {
        TaskSetModified(task, 1);
        double before = UserSeconds();
        auto t0 = std::chrono::steady_clock::now();
        if (FileSave(task, 0) != 0) state.SkipWithError("save failed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        user += UserSeconds() - before;
    }
    double saved = double(state.iterations()) * double(lines);
    state.counters["wall_ns_per_line"] = wall * 1e9 / saved;
    state.counters["user_ns_per_line"] = user * 1e9 / saved;
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}

void BM_Save(benchmark::State &state) {
    TaskRec *task = OpenTask();
    FileLoadRest(task);
    TimeSaves(state, task, kRecords);
    TaskFree(task);
}

// A save of a task whose every record is a line (as after an edit that
// reached each of them): the time per line is the save's own cost.
void BM_SaveLines(benchmark::State &state) {
    TaskRec *task = OpenTask();
    FileLoadRest(task);
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
    }
    TimeSaves(state, task, kRecords);
    TaskFree(task);
}

BENCHMARK(BM_OpenFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRest)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
