// First use of a large arena: 800 MiB reserved ahead of a load, then carved
// in spans and written once, as a load of an 800 MB file fills it. Wall time
// and the CPU time of the whole process (every thread) per run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "core/Arena.h"
#include "core/Mem.h"

namespace {

constexpr int64_t kBytes = int64_t(800) << 20;

void BM_FirstUseOfReservedMemory(benchmark::State &state)
{
    for (auto _ : state) {
        MemPool *pool = MemPoolNew("arenabench");
        Arena *arena = ArenaNew(pool);
        ArenaReserve(arena, kBytes);
        for (int64_t carved = 0; carved < kBytes; carved += ARENA_SPAN_MAX) {
            char *p = static_cast<char *>(ArenaAllocSpan(arena, ARENA_SPAN_MAX));
            if (!p) {
                state.SkipWithError("out of memory");
                break;
            }
            std::memset(p, 'x', ARENA_SPAN_MAX);
        }
        state.PauseTiming();
        ArenaRelease(arena);
        MemPoolDelete(pool);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

} // namespace

BENCHMARK(BM_FirstUseOfReservedMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
