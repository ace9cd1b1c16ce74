// Arenas: small records carved from large blocks of a named pool, without a header per record.
#include "core/Arena.h"

#include <algorithm>
#include <cstring>

#include "core/Mem.h"
#include "platform/OS.h"

#if defined(VE_SANITIZE)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr int32_t kGrain = 8;           // pieces are multiples of 8 bytes
constexpr int32_t kSmallMax = 1024;     // larger pieces are pool blocks of their own
constexpr int32_t kClasses = kSmallMax / kGrain;
constexpr int32_t kBlockSize = 64960;   // a multiple of 16 and of the common line sizes
constexpr int32_t kBlockOverhead = MEM_BLOCK_OVERHEAD;  // the block allocator's header and trailer
// Once an arena holds this much, it carves from slabs of system memory
// instead: the slabs go back to the system whole. They are ordinary pages,
// faulted in by the carving thread a slab at a time: huge pages cost a
// compaction stall of up to seconds on a machine whose memory is full of
// file cache, and threads faulting ahead burned more CPU time than they
// saved wall time.
constexpr int64_t kSlabThreshold = int64_t(4) << 20;
constexpr int32_t kSlabSize = int32_t(4) << 20;
static_assert(kSlabSize % OS_PAGES_ALIGN == 0);
// A reservation of fewer slabs than this is not worth its mapping.
constexpr int64_t kReserveMinSlabs = 2;
static_assert(ARENA_SPAN_MAX % kGrain == 0 && ARENA_SPAN_MAX <= kBlockSize - kGrain, "a span fits in one block");

struct FreePiece {
    FreePiece *next;
};

// One carving block; its first bytes link the arena's blocks together.
struct ArenaBlock {
    ArenaBlock *next;
};

int32_t RoundedSize(int32_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
int32_t ClassOf(int32_t rounded) { return rounded / kGrain - 1; }

} // namespace

// Invariant: pieces on the free lists are poisoned in sanitizer builds, as
// is the uncarved rest of the current block.
struct Arena {
    MemPool *pool;
    ArenaBlock *blocks;  // carving blocks from the pool
    ArenaBlock *slabs;   // carving slabs of kSlabSize bytes from the system
    // Slabs mapped ahead by ArenaReserve and not yet carved, [reserved, reservedEnd).
    char *reserved;
    char *reservedEnd;
    char *cur;
    int32_t left;
    int64_t held;
    FreePiece *freeList[kClasses];
};

namespace {

void PushFree(Arena *arena, void *p, int32_t rounded)
{
    FreePiece *piece = static_cast<FreePiece *>(p);
    piece->next = arena->freeList[ClassOf(rounded)];
    arena->freeList[ClassOf(rounded)] = piece;
    ARENA_POISON(p, rounded);
}

void *PopFree(Arena *arena, int32_t rounded)
{
    FreePiece *piece = arena->freeList[ClassOf(rounded)];
    if (!piece)
        return nullptr;
    ARENA_UNPOISON(piece, rounded);
    arena->freeList[ClassOf(rounded)] = piece->next;
    std::memset(piece, 0, rounded);
    return piece;
}

// Links a slab into the arena's list of slabs to carve, its pages faulted in
// by one call: the carving is about to write them all.
char *KeepSlab(Arena *arena, char *slab, int32_t *size)
{
    OS_pages_populate(slab, size_t(kSlabSize));
    reinterpret_cast<ArenaBlock *>(slab)->next = arena->slabs;
    arena->slabs = reinterpret_cast<ArenaBlock *>(slab);
    arena->held += kSlabSize;
    *size = kSlabSize;
    return slab;
}

// The next reserved slab, or null when none is left.
char *TakeReservedSlab(Arena *arena)
{
    if (arena->reserved == arena->reservedEnd)
        return nullptr;
    char *slab = arena->reserved;
    arena->reserved += kSlabSize;
    return slab;
}

// A carving block: the next reserved slab while there is one, else a pool
// block while the arena is small, a slab once it holds kSlabThreshold bytes
// (a pool block when no slab can be had).
char *TakeBlock(Arena *arena, int32_t *size)
{
    if (char *slab = TakeReservedSlab(arena))
        return KeepSlab(arena, slab, size);
    if (arena->held >= kSlabThreshold) {
        if (char *slab = static_cast<char *>(OS_pages_map(size_t(kSlabSize))))
            return KeepSlab(arena, slab, size);
    }
    char *mem = static_cast<char *>(MemPoolAlloc(arena->pool, kBlockSize));
    if (!mem)
        return nullptr;
    reinterpret_cast<ArenaBlock *>(mem)->next = arena->blocks;
    arena->blocks = reinterpret_cast<ArenaBlock *>(mem);
    arena->held += kBlockSize + kBlockOverhead;
    *size = kBlockSize;
    return mem;
}

// Starts a new carving block; the unused tail of the old one is kept for
// reuse as free pieces (of at most kSmallMax bytes: a span can leave a
// larger tail).
bool NewBlock(Arena *arena)
{
    int32_t size = 0;
    char *mem = TakeBlock(arena, &size);
    if (!mem)
        return false;
    ARENA_UNPOISON(arena->cur, arena->left);
    while (arena->left >= kGrain) {
        int32_t piece = std::min(arena->left / kGrain * kGrain, kSmallMax);
        PushFree(arena, arena->cur, piece);
        arena->cur += piece;
        arena->left -= piece;
    }
    arena->cur = mem + kGrain;
    arena->left = size - kGrain;
    ARENA_POISON(arena->cur, arena->left);
    return true;
}

void *Carve(Arena *arena, int32_t rounded)
{
    if (arena->left < rounded && !NewBlock(arena))
        return nullptr;
    char *p = arena->cur;
    arena->cur += rounded;
    arena->left -= rounded;
    ARENA_UNPOISON(p, rounded);
    return p; // fresh pool and system memory is zero-filled
}

} // namespace

Arena *ArenaNew(MemPool *pool)
{
    Arena *arena = static_cast<Arena *>(MemPoolAlloc(pool, sizeof(Arena)));
    if (arena)
        arena->pool = pool;
    return arena;
}

void *ArenaAlloc(Arena *arena, int32_t size)
{
    if (!arena || size < 1)
        return nullptr;
    if (size > kSmallMax) {
        void *p = MemPoolAlloc(arena->pool, size);
        if (p)
            arena->held += RoundedSize(size) + kBlockOverhead;
        return p;
    }
    int32_t rounded = RoundedSize(size);
    void *p = PopFree(arena, rounded);
    return p ? p : Carve(arena, rounded);
}

void *ArenaAllocSpan(Arena *arena, int32_t size)
{
    if (!arena || size < 1 || size > ARENA_SPAN_MAX)
        return nullptr;
    int32_t rounded = RoundedSize(size);
    // While the arena is small, a span that does not fit in the current block
    // is a pool block of its own: starting a new carving block for it would
    // leave the rest of the old block to pieces of one size class.
    if (arena->left < rounded && arena->held < kSlabThreshold && arena->reserved == arena->reservedEnd) {
        void *p = MemPoolAlloc(arena->pool, rounded);
        if (p)
            arena->held += rounded + kBlockOverhead;
        return p;
    }
    return Carve(arena, rounded);
}

void ArenaReserve(Arena *arena, int64_t bytes)
{
    if (!arena || arena->reserved != arena->reservedEnd || bytes < kReserveMinSlabs * kSlabSize)
        return;
    size_t size = size_t(bytes / kSlabSize) * size_t(kSlabSize);
    char *mem = static_cast<char *>(OS_pages_map(size));
    if (!mem)
        return;
    arena->reserved = mem;
    arena->reservedEnd = mem + size;
}

void ArenaFree(Arena *arena, void *p, int32_t size)
{
    if (!arena || !p || size < 1)
        return;
    if (size > kSmallMax) {
        arena->held -= RoundedSize(size) + kBlockOverhead;
        MemPoolFree(arena->pool, p);
        return;
    }
    PushFree(arena, p, RoundedSize(size));
}

void ArenaRelease(Arena *arena)
{
    if (!arena)
        return;
    if (arena->reserved != arena->reservedEnd)
        OS_pages_unmap(arena->reserved, size_t(arena->reservedEnd - arena->reserved));
    arena->reserved = arena->reservedEnd = nullptr;
    for (ArenaBlock *b = arena->blocks; b; b = b->next)
        ARENA_UNPOISON(reinterpret_cast<char *>(b) + kGrain, kBlockSize - kGrain);
    while (ArenaBlock *slab = arena->slabs) {
        arena->slabs = slab->next;
        // The addresses may be mapped again later: they must not stay poisoned.
        ARENA_UNPOISON(slab, kSlabSize);
        OS_pages_unmap(slab, size_t(kSlabSize));
        arena->held -= kSlabSize;
    }
    arena->blocks = nullptr;
    arena->left = 0;
    std::memset(arena->freeList, 0, sizeof(arena->freeList));
}

int ArenaHolds(const Arena *arena, const void *p)
{
    if (!arena || !p)
        return 0;
    const char *at = static_cast<const char *>(p);
    for (const ArenaBlock *b = arena->blocks; b; b = b->next)
        if (at >= reinterpret_cast<const char *>(b) && at < reinterpret_cast<const char *>(b) + kBlockSize)
            return 1;
    for (const ArenaBlock *s = arena->slabs; s; s = s->next)
        if (at >= reinterpret_cast<const char *>(s) && at < reinterpret_cast<const char *>(s) + kSlabSize)
            return 1;
    return 0;
}

int64_t ArenaBytesHeld(const Arena *arena) { return arena ? arena->held : 0; }
