// A file of 10,000,000 records (800 MB): the whole load, and LOCATE to the
// middle of the loaded file, beside `grep -c` reading the same file. Each
// benchmark runs 5 times; wall time and the CPU time of the whole process
// (every thread) per run, so that the median and the slowest run show.
// Then a file of 5,000,000 records with random keys (400 MB): SORT on the
// keys, and the SAVE after it beside a plain copy of the file (a read and
// write loop, once without and once with the flush to disk a save makes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/LineLocate.h"
#include "commands/Sort.h"
#include "core/Arena.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileSave.h"
#include <unistd.h>

namespace {

constexpr int kRecords = 10000000;
constexpr int kRepeats = 5;

std::string g_dir;

std::string FilePath() { return g_dir + "/large.txt"; }

SessionRec *Session()
{
    static SessionRec *sess = [] {
        g_dir = BenchDataDir("vellum-largefilebench");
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

constexpr int kKeyedRecords = 5000000;

std::string KeyedPath() { return g_dir + "/keyed.txt"; }
std::string WorkPath() { return g_dir + "/work.txt"; }

// Record n: 80 bytes with the line end, an 8-letter key from a hash of n in
// columns 11-18 (as the job scripts make them).
void MakeKeyedFile()
{
    std::FILE *out = std::fopen(KeyedPath().c_str(), "wb");
    if (!out)
        return;
    std::string filler(59, 'f');
    for (int n = 1; n <= kKeyedRecords; ++n) {
        uint32_t h = uint32_t(n) * 2654435761u;
        char key[9];
        for (int k = 0; k < 8; ++k)
            key[k] = char('D' + ((h >> (4 * k)) & 15));
        key[8] = 0;
        std::fprintf(out, "%08d  %s  %s\n", n, key, filler.c_str());
    }
    std::fclose(out);
}

// Copies from to to with a read and write loop of 1 MiB blocks; with sync,
// the copy is flushed to disk before it ends.
bool CopyFile(const std::string &from, const std::string &to, bool sync)
{
    std::FILE *in = std::fopen(from.c_str(), "rb");
    std::FILE *out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    std::string block(1 << 20, '\0');
    while (ok) {
        size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n == 0)
            break;
        ok = std::fwrite(block.data(), 1, n, out) == n;
    }
    if (out && sync)
        ok = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0 && ok;
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return ok;
}

void KeyedSession()
{
    Session();
    if (!std::ifstream(KeyedPath()).good())
        MakeKeyedFile();
}

// The reference: a plain copy of the keyed file to a new file.
void BM_CopyFile(benchmark::State &state)
{
    KeyedSession();
    bool sync = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(WorkPath().c_str());
        state.ResumeTiming();
        if (!CopyFile(KeyedPath(), WorkPath(), sync))
            state.SkipWithError("copy failed");
    }
    std::remove(WorkPath().c_str());
}

// The peak resident memory of the process in bytes (VmHWM), which
// ResetPeakResident starts again from the memory now resident.
int64_t PeakResidentBytes()
{
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == "VmHWM:") {
            int64_t kb = 0;
            in >> kb;
            return kb * 1024;
        }
    return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A task over a fresh copy of the keyed file, loaded whole.
TaskRec *KeyedTask()
{
    CopyFile(KeyedPath(), WorkPath(), true);
    TaskRec *task = BenchOpenFile(Session(), WorkPath());
    FileLoadRest(task);
    return task;
}

// SORT on the keys of the loaded file.
void BM_Sort(benchmark::State &state)
{
    KeyedSession();
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakResident();
        TaskRec *task = KeyedTask();
        state.counters["loaded_rss_per_file_byte"] = double(PeakResidentBytes()) / (double(kKeyedRecords) * 80.0);
        state.ResumeTiming();
        if (TaskSort(task, "11 18") != 0)
            state.SkipWithError("sort failed");
        state.PauseTiming();
        state.counters["arena_bytes_per_file_byte"] =
            double(ArenaBytesHeld(TaskGetLineArena(task))) / (double(kKeyedRecords) * 80.0);
        state.counters["peak_rss_per_file_byte"] = double(PeakResidentBytes()) / (double(kKeyedRecords) * 80.0);
        state.counters["sorted_rss_per_file_byte"] = double(BenchResidentBytes()) / (double(kKeyedRecords) * 80.0);
        TaskFree(task);
        state.ResumeTiming();
    }
    std::remove(WorkPath().c_str());
}

// SAVE after SORT: the sorted records written to the file.
void BM_SaveAfterSort(benchmark::State &state)
{
    KeyedSession();
    for (auto _ : state) {
        state.PauseTiming();
        TaskRec *task = KeyedTask();
        if (TaskSort(task, "11 18") != 0)
            state.SkipWithError("sort failed");
        state.ResumeTiming();
        if (FileSave(task, 0) != 0)
            state.SkipWithError("save failed");
        state.PauseTiming();
        TaskFree(task);
        state.ResumeTiming();
    }
    state.counters["time_per_line"] = benchmark::Counter(
        double(kKeyedRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::remove(WorkPath().c_str());
}

} // namespace

BENCHMARK(BM_CopyFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)
    ->UseRealTime();
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_SaveAfterSort)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LocateMiddle)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeats)->UseRealTime();

BENCHMARK_MAIN();
