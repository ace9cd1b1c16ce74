// Printing: a 10,000-line file printed from disk to a PDF file, under a style with header, footer and line numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/Print.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/PlatPrint.h"
#include "platform/PlatWin.h"

namespace {

// Times FlatFilePrint from a text file on disk to a PDF file. Setup runs once: it starts the
// platform offscreen, writes the listing and a print style into the data directory, and points the
// session's variables at them. Each iteration then prints the same listing through the same
// printer setup, whose output is out.pdf.
constexpr int kLines = 10000;

struct Fixture {
    SessionRec *sess = nullptr;
    std::string dir;
};

Fixture &Setup()
{
    static Fixture f = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char arg0[] = "bench_PrintBench";
        static char *argv[] = {arg0, nullptr};
        PlatInit(1, argv);
        Fixture x;
        x.dir = BenchDataDir("vellum-printbench");
        std::ofstream out(x.dir + "/listing.txt", std::ios::binary);
        for (int i = 1; i <= kLines; i++) {
            // The longest line, for i = 10000, has 75 characters with its line feed, so it fits
            // with the closing null.
            char line[96];
            std::snprintf(line, sizeof line, "%06d  static int value_%d = %d; /* a line of a listing to print */\n", i,
                          i, i * 7);
            out << line;
        }
        out.close();
        // The file name must agree with ZPRNSTYLE, and its directory with ZPATH.PRINTSTYLES, both
        // set below.
        std::ofstream(x.dir + "/BENCH.pstl") << "HdrShow=TRUE\nFtrShow=TRUE\nLineNumbers=TRUE\n";
        x.sess = BenchNewSession();
        VarStorePut(x.sess, "ZPATH.FILEPROFILES", x.dir.c_str());
        VarStorePut(x.sess, "ZPROFILE", "BENCH");
        VarStorePut(x.sess, "ZPATH.PRINTSTYLES", x.dir.c_str());
        VarStorePut(x.sess, "ZPRNSTYLE", "BENCH");
        VarStorePut(x.sess, "ZFLIST.FORMAT.DATE", "ISO");
        VarStorePut(x.sess, "ZFONT.PRINT", "Courier,10,Normal,DEFAULT");
        SessSetPrintSetup(x.sess, PlatPrinterNew((x.dir + "/out.pdf").c_str(), 1));
        return x;
    }();
    return f;
}

// One print of the whole file to PDF (the document is written and renamed into place).
void BM_PrintFileToPdf(benchmark::State &state)
{
    Fixture &f = Setup();
    std::string file = f.dir + "/listing.txt";
    for (auto _ : state)
        FlatFilePrint(f.sess, file.c_str(), file.c_str());
    // A rate over the elapsed time: 10 prints in 2 seconds would show as 50,000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintFileToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
