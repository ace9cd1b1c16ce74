// Macro interpreter speed: a 1,000,000-step while loop (with the same loop in
// Regina REXX as the reference, measured in the same run) and compiling a 5,000-line macro.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "macro/Xmac.h"

namespace {

// Two integer additions and one comparison per step.
const char kLoopMacro[] = "int i;\nint s;\nvoid main(void)\n{\n    i = 0;\n    s = 0;\n"
                          "    while (i < 1000000)\n    {\n        s = s + 2;\n        i = i + 1;\n    }\n}\n";
const char kLoopRexx[] = "i = 0\ns = 0\ndo while i < 1000000\n  s = s + 2\n  i = i + 1\nend\n";

BenchMacroEnv &Env()
{
    static BenchMacroEnv env("macrobench");
    return env;
}

void BM_MacroWhileLoop(benchmark::State &state)
{
    BenchMacroEnv &env = Env();
    env.Write("LOOP.C", kLoopMacro);
    for (auto _ : state) {
        if (XmacRun(env.sess, "loop") != 0)
            state.SkipWithError("the loop macro failed");
    }
}
BENCHMARK(BM_MacroWhileLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same loop in Regina REXX, started as a process on a temporary script.
void BM_RexxWhileLoopReference(benchmark::State &state)
{
    BenchMacroEnv &env = Env();
    env.Write("loop.rexx", kLoopRexx);
    std::string cmd = "rexx '" + env.dir + "/loop.rexx' >/dev/null 2>&1";
    if (std::system("command -v rexx >/dev/null 2>&1") != 0) {
        state.SkipWithError("rexx is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("rexx failed");
    }
}
BENCHMARK(BM_RexxWhileLoopReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// 5,000 lines: declarations, then functions of assignments, conditions and loops.
std::string BigMacro()
{
    std::string src = "int a;\nint b;\nchar *s;\nint main(void)\n{\n    return;\n";
    int lines = 6;
    for (int f = 0; lines < 5000; f++) {
        src += "    a = b + " + std::to_string(f) + " * 2 - 1;\n";
        src += "    if (a > 10 && s == \"text\" || b != 3) a = a / 2;\n";
        src += "    while (b < 3) { b++; s = \"a literal \" \"joined\"; }\n";
        src += "    switch (a) { case 1, 2: b = 1; break; default: b = 2; break; }\n";
        src += "    /* a comment */ a += 1;\n";
        lines += 5;
    }
    return src + "}\n";
}

void BM_MacroCompile5000Lines(benchmark::State &state)
{
    BenchMacroEnv &env = Env();
    env.Write("BIG.C", BigMacro());
    for (auto _ : state) {
        if (XmacRun(env.sess, "big") != 0)
            state.SkipWithError("the big macro failed");
    }
}
BENCHMARK(BM_MacroCompile5000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
