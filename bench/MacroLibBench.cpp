// Speed of the macro library, each against a reference measured in the same
// run: the string built-ins in a 1,000,000-step loop against the same loop in
// Regina REXX, and a 100 MB file of 80-byte lines copied record by record
// against awk '{print}' and a bash "while read" loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "macro/Xmac.h"

namespace fs = std::filesystem;

namespace {

// Times macros run in this process by XmacRun against other programs started through the shell on
// the same work. The macro and REXX cases write their script into the directory of the one shared
// BenchEnv before the timed loop starts. A reference goes to RunShell as one command line, so its
// time also holds the start of a shell and of the program. The three copy cases read the same
// generated input and write to separate output files.
const char kStringMacro[] =
    "int i;\nint n;\nchar *t;\nchar *u;\nvoid main(void)\n{\n    i = 0;\n    n = 0;\n"
    "    while (i < 1000000)\n    {\n"
    "        t = STRCOMPOSE(\"abc\", i);\n"
    "        n = n + STRLEN(t) + STRFINDSUBSTR(t, \"c\", 1);\n"
    "        u = STRGETSUBSTR(t, 2, 2);\n"
    "        if (STRCMP(u, \"bc\") == 0) n = n + 1;\n"
    "        i = i + 1;\n    }\n}\n";
// Runs 0 to 999999, the same million passes as the macro. With i = 0, t is 'abc0': n grows by 4
// for the length, 3 for the position of c and 1 for the match of 'bc', 8 in all.
const char kStringRexx[] = "n = 0\ndo i = 0 to 999999\n  t = 'abc' || i\n  n = n + length(t) + pos('c', t, 1)\n"
                           "  u = substr(t, 2, 2)\n  if u == 'bc' then n = n + 1\nend\n";

// Any result other than "OK" ends the loop, the end of the file as well as a failed read; the cmp
// after the timed loop tells a full copy from a short one.
const char kCopyMacro[] =
    "int in;\nint out;\nchar *rec;\nvoid main(void)\n{\n"
    "    in = FILEOPEN(argv[1], \"r\");\n    out = FILEOPEN(argv[2], \"w\");\n"
    "    while (FILERECREAD(in, rec) == \"OK\")\n        FILERECWRITE(out, rec);\n"
    "    FILECLOSE(in);\n    FILECLOSE(out);\n}\n";

struct BenchEnv : BenchMacroEnv {
    BenchEnv() : BenchMacroEnv("macrolibbench") {}
    // The 100 MB input of 80-byte lines (79 characters and a line feed), made once.
    std::string BigFile() const
    {
        std::string path = dir + "/big.txt";
        if (fs::exists(path))
            return path;
        std::string line(79, 'x');
        std::ofstream out(path, std::ios::binary);
        // 100,000,000 / 80 gives 1,250,000 lines.
        for (int i = 0; i < 100 * 1000 * 1000 / 80; i++) {
            std::string n = std::to_string(i);
            // Overwrites the start of the line in place, so its length stays 79. The numbers never
            // get shorter, so no digit of an earlier one is left behind.
            line.replace(0, n.size(), n);
            out << line << '\n';
        }
        return path;
    }
};

BenchEnv &Env()
{
    static BenchEnv env;
    return env;
}

bool Have(const char *program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

void RunShell(benchmark::State &state, const std::string &cmd)
{
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError(("failed: " + cmd).c_str());
}

void BM_MacroStringLoop(benchmark::State &state)
{
    BenchEnv &env = Env();
    env.Write("STRLOOP.C", kStringMacro);
    for (auto _ : state)
        if (XmacRun(env.sess, "strloop") != 0)
            state.SkipWithError("the string macro failed");
}
BENCHMARK(BM_MacroStringLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RexxStringLoopReference(benchmark::State &state)
{
    BenchEnv &env = Env();
    if (!Have("rexx")) {
        state.SkipWithError("rexx is not installed");
        return;
    }
    env.Write("strloop.rexx", kStringRexx);
    RunShell(state, "rexx '" + env.dir + "/strloop.rexx' >/dev/null 2>&1");
}
BENCHMARK(BM_RexxStringLoopReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MacroFileCopy100MB(benchmark::State &state)
{
    BenchEnv &env = Env();
    std::string in = env.BigFile(), out = env.dir + "/copy.txt";
    env.Write("FCOPY.C", kCopyMacro);
    std::string cmd = "fcopy " + in + " " + out;
    for (auto _ : state)
        if (XmacRun(env.sess, cmd.c_str()) != 0)
            state.SkipWithError("the copy macro failed");
    // Compares the last copy byte for byte, outside the timed loop.
    if (std::system(("cmp -s '" + in + "' '" + out + "'").c_str()) != 0)
        state.SkipWithError("the copy differs from its source");
}
BENCHMARK(BM_MacroFileCopy100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AwkCopyReference(benchmark::State &state)
{
    BenchEnv &env = Env();
    std::string in = env.BigFile();
    RunShell(state, "awk '{print}' '" + in + "' > '" + env.dir + "/awk.txt'");
}
BENCHMARK(BM_AwkCopyReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BashReadLoopReference(benchmark::State &state)
{
    BenchEnv &env = Env();
    std::string in = env.BigFile();
    // IFS= keeps blanks at the ends of a line and -r keeps backslashes; printf puts back the line
    // feed that read takes off.
    RunShell(state, "bash -c 'while IFS= read -r l; do printf \"%s\\n\" \"$l\"; done' < '" + in + "' > '" + env.dir +
                        "/bash.txt'");
}
BENCHMARK(BM_BashReadLoopReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
