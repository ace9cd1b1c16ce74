// HELP FIND until the help instance is ready, against starting the same program
// with the same arguments directly and waiting for the same readiness signal.
// Both are measured alternately in one run; "ratio" is help / direct.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchUtil.h"
#include "commands/Gpcmd.h"
#include "core/VarStore.h"
#include "dialogs/Help.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

// What both timed paths share: the session that HELP FIND is dispatched in, and the program path
// that the direct start runs. Setup() fills it once, on first use.
struct HelpBenchSetup {
    SessionRec *sess = nullptr;
    std::string program; // the built editor, beside this program
};

HelpBenchSetup &Setup()
{
    static HelpBenchSetup s = [] {
        HelpBenchSetup r;
        // The last argument 0 keeps a platform the caller has already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The link gives the running binary's own path, so the editor and the help folder are
        // found whatever the current directory is.
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        const std::string rw = fs::temp_directory_path() / ("ve-helpbench-" + std::to_string(::getpid()));
        fs::create_directories(rw);
        setenv("LYMVE60RW", rw.c_str(), 1); // the instances keep their settings away from the user's
        setenv("USERNAME", "bench", 1);
        // The folder has to exist before the next step, as ofstream creates files but no folders.
        fs::create_directories(rw + "/System/bench"); // past the first-run questions
        std::ofstream(rw + "/System/bench/lymqm.prf") << "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\n";
        // Static, so the string and the array outlive this lambda should PlatInit keep the
        // pointers.
        static char arg0[] = "bench";
        static char *argv[] = {arg0, nullptr};
        PlatInit(1, argv);
        r.sess = BenchNewSession();
        r.program = (bin / "VellumEdition60").string();
        OS_set_instance_program(r.program.c_str());
        VarStorePut(r.sess, "ZPATH.HELP", (bin.parent_path() / "help").c_str());
        VarStorePut(r.sess, "ZPATH.FILEPROFILES", rw.c_str());
        return r;
    }();
    return s;
}

// Ends every instance started with exactly this argument vector.
void EndInstances(const std::vector<std::string> &argv)
{
    // Linux shows a command line in /proc as its arguments, each ended by a NUL byte: {"a", "b"}
    // becomes a\0b\0. Building the same bytes makes the comparison exact, so a process with one
    // more argument does not match.
    std::string want;
    for (const std::string &a : argv)
        want += a + '\0';
    for (const auto &e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that has ended since the listing gives an empty string here, which never
        // equals want.
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (ss.str() == want)
            ::kill((pid_t)std::stol(name), SIGTERM);
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_HelpFindToReadyVsDirectStart(benchmark::State &state)
{
    HelpBenchSetup &s = Setup();
    std::vector<std::string> argv = {s.program};
    for (const std::string &a : HelpTopicArgs(s.sess, "PcmdEdit", "FIND"))
        argv.push_back(a);
    // These point into the strings of argv, so argv must not change from here on.
    std::vector<const char *> ptrs;
    for (const std::string &a : argv)
        ptrs.push_back(a.c_str());
    ptrs.push_back(nullptr);
    double help = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        GpcmdDispatch(s.sess, "HELP FIND");
        // Read before EndInstances, which keeps the scan of /proc out of the time.
        const double h = Seconds(t0);
        EndInstances(argv);

        t0 = std::chrono::steady_clock::now();
        int fd = -1;
        if (OS_proc_start_ready(ptrs.data(), &fd) < 0) {
            state.SkipWithError("the editor could not be started");
            break;
        }
        if (OS_proc_wait_ready(fd, 30000, nullptr, nullptr) != 1)
            state.SkipWithError("the editor did not signal readiness");
        OS_proc_ready_close(fd);
        const double d = Seconds(t0);
        EndInstances(argv);

        help += h;
        direct += d;
        state.SetIterationTime(h);
    }
    const double n = double(state.iterations());
    state.counters["help_ms"] = help / n * 1000;
    state.counters["direct_ms"] = direct / n * 1000;
    // The ratio of the sums equals that of the means: 3 s against 2 s over 10 runs is 300 ms
    // against 200 ms, 1.5 either way.
    state.counters["ratio"] = direct > 0 ? help / direct : 0;
}
// UseManualTime makes the reported time the help time given to SetIterationTime; the direct start
// shows only in the counters.
BENCHMARK(BM_HelpFindToReadyVsDirectStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
