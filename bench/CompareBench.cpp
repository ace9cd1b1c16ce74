// File compare of two 1,000,000-line files that differ in 1,000 places, beside diff on the
// same two files in the same run. Counters: ratio_to_diff is the best compare time over the
// best diff time (wall clock); cpu_ratio_to_diff is the same for processor time (user and
// system), which a busy machine disturbs less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/VarStore.h"
#include "files/FileComp.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kChanges = 1000;

std::string Folder()
{
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "ve_compare_bench").string();
        std::filesystem::create_directories(d + "/temp");
        return d;
    }();
    return dir;
}

// old.txt and new.txt: the same numbered lines, except that every 1000th line of
// the new file is changed (a third of them replaced, a third gone, a third with a line added).
void WriteFiles()
{
    static bool done = false;
    if (done) return;
    done = true;
    std::ofstream a(Folder() + "/old.txt", std::ios::binary), b(Folder() + "/new.txt", std::ios::binary);
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        int n = std::snprintf(line, sizeof line, "%07d  the quick brown fox jumps over the lazy dog\n", i);
        a.write(line, n);
        if (i % (kLines / kChanges) != 500) {
            b.write(line, n);
            continue;
        }
        switch ((i / (kLines / kChanges)) % 3) {
        case 0: b << "changed line " << i << "\n"; break;
        case 1: break;
        default: b.write(line, n); b << "added line " << i << "\n"; break;
        }
    }
}

// Processor time of this process, and of its ended children, in seconds.
double SelfCpu()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}
double ChildrenCpu()
{
    rusage ru;
    getrusage(RUSAGE_CHILDREN, &ru);
    auto sec = [](const timeval &tv) { return (double)tv.tv_sec + (double)tv.tv_usec / 1e6; };
    return sec(ru.ru_utime) + sec(ru.ru_stime);
}

double Seconds(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CompareVsDiff(benchmark::State &state)
{
    WriteFiles();
    SessionRec *sess = BenchNewSession();
    VarStorePut(sess, "ZPATH.TEMP", (Folder() + "/temp").c_str());
    VarStorePut(sess, "ZCOMP.MODE", "Full");
    VarStorePut(sess, "ZCOMP.MAXRECLEN", "255");
    VarStorePut(sess, "ZCOMP.TERMINATORS", "TRUE");
    const std::string oldPath = Folder() + "/old.txt", newPath = Folder() + "/new.txt";
    const std::string diffCmd = "diff " + oldPath + " " + newPath + " > " + Folder() + "/diff.out";
    std::system(("cat " + oldPath + " " + newPath + " > /dev/null").c_str()); // into the page cache
    double compareBest = 1e9, diffBest = 1e9, compareCpuBest = 1e9, diffCpuBest = 1e9;
    for (auto _ : state) {
        double c0 = ChildrenCpu();
        auto t0 = std::chrono::steady_clock::now();
        int rc = std::system(diffCmd.c_str());
        benchmark::DoNotOptimize(rc);
        double diffSec = Seconds(t0);
        double diffCpu = ChildrenCpu() - c0;
        double s0 = SelfCpu();
        auto t1 = std::chrono::steady_clock::now();
        if (FileCompare(sess, oldPath.c_str(), newPath.c_str(), 1, 255) != 0) state.SkipWithError("compare failed");
        double compareSec = Seconds(t1);
        double compareCpu = SelfCpu() - s0;
        state.SetIterationTime(compareSec);
        compareBest = std::min(compareBest, compareSec);
        diffBest = std::min(diffBest, diffSec);
        compareCpuBest = std::min(compareCpuBest, compareCpu);
        diffCpuBest = std::min(diffCpuBest, diffCpu);
    }
    state.counters["compare_ms"] = 1000 * compareBest;
    state.counters["diff_ms"] = 1000 * diffBest;
    state.counters["ratio_to_diff"] = compareBest / diffBest;
    state.counters["cpu_ratio_to_diff"] = compareCpuBest / diffCpuBest;
}

} // namespace

BENCHMARK(BM_CompareVsDiff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
