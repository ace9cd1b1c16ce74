// Block allocator against malloc/free: 10 million small blocks per run in
// the same patterns (pairs, batches of 1000, batches of 100000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Mem.h"

namespace {

constexpr int64_t kBlocks = 10'000'000;
// Sizes of line records, list nodes, variable nodes and short strings.
constexpr int32_t kSizes[] = {24, 40, 64, 100, 16, 200, 48, 72};
constexpr int kSizeCount = sizeof kSizes / sizeof kSizes[0];

struct MemApi {
    static void *Alloc(int32_t size) { return MemAlloc(size); }
    static void Free(void *p) { MemFree(p); }
};

struct MallocApi {
    static void *Alloc(int32_t size) { return std::malloc(size_t(size)); }
    static void Free(void *p) { std::free(p); }
};

// malloc with the same zero fill MemAlloc gives.
struct CallocApi {
    static void *Alloc(int32_t size) { return std::calloc(1, size_t(size)); }
    static void Free(void *p) { std::free(p); }
};

// Allocates and frees kBlocks blocks, `batch` alive at a time.
template <class Api> void AllocFree(benchmark::State &state)
{
    const int64_t batch = state.range(0);
    std::vector<void *> live(size_t(batch), nullptr);
    for (auto _ : state) {
        for (int64_t done = 0; done < kBlocks; done += batch) {
            for (int64_t i = 0; i < batch; i++) {
                live[size_t(i)] = Api::Alloc(kSizes[i % kSizeCount]);
                benchmark::DoNotOptimize(live[size_t(i)]);
            }
            for (int64_t i = 0; i < batch; i++)
                Api::Free(live[size_t(i)]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void Batches(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(AllocFree, MemApi)->Apply(Batches);
BENCHMARK_TEMPLATE(AllocFree, MallocApi)->Apply(Batches);
BENCHMARK_TEMPLATE(AllocFree, CallocApi)->Apply(Batches);

} // namespace

BENCHMARK_MAIN();
