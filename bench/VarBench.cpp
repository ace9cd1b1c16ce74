// The variable store filled the way a large system profile fills it: n
// variables put in shuffled order, then each read back once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "core/VarStore.h"

namespace {

std::vector<std::string> ShuffledNames(int64_t n)
{
    std::vector<std::string> names;
    char name[32];
    for (int64_t i = 0; i < n; i++) {
        std::snprintf(name, sizeof name, "ZVAR.%07lld", static_cast<long long>(i));
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(1));
    return names;
}

void PutThenGet(benchmark::State &state)
{
    std::vector<std::string> names = ShuffledNames(state.range(0));
    for (auto _ : state) {
        SessionRec *sess = BenchNewSession();
        for (const std::string &n : names)
            VarStorePut(sess, n.c_str(), "value");
        for (const std::string &n : names)
            benchmark::DoNotOptimize(VarStoreGet(sess, n.c_str()));
        VarStoreFree(sess);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PutThenGet)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
