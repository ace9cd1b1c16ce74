// File compare of two 1,000,000-line files that differ in 1,000 places, beside diff on the
// same two files in the same run: the counter ratio_to_diff is compare time / diff time.
#include <benchmark/benchmark.h>

#include <chrono>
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
    double compareTotal = 0, diffTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int rc = std::system(diffCmd.c_str());
        benchmark::DoNotOptimize(rc);
        double diffSec = Seconds(t0);
        auto t1 = std::chrono::steady_clock::now();
        if (FileCompare(sess, oldPath.c_str(), newPath.c_str(), 1, 255) != 0) state.SkipWithError("compare failed");
        double compareSec = Seconds(t1);
        state.SetIterationTime(compareSec);
        compareTotal += compareSec;
        diffTotal += diffSec;
    }
    state.counters["compare_ms"] = 1000 * compareTotal / (double)state.iterations();
    state.counters["diff_ms"] = 1000 * diffTotal / (double)state.iterations();
    state.counters["ratio_to_diff"] = compareTotal / diffTotal;
}

} // namespace

BENCHMARK(BM_CompareVsDiff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
