// Arenas: small records carved from large blocks of a named pool, without a header per record.
#include "core/Arena.h"

#include <cstring>

#include "core/Mem.h"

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
    ArenaBlock *blocks;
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

// Starts a new carving block; the unused tail of the old one is kept for
// reuse as a free piece of its size.
bool NewBlock(Arena *arena)
{
    char *mem = static_cast<char *>(MemPoolAlloc(arena->pool, kBlockSize));
    if (!mem)
        return false;
    if (arena->left >= kGrain) {
        ARENA_UNPOISON(arena->cur, arena->left);
        PushFree(arena, arena->cur, arena->left / kGrain * kGrain);
    }
    ArenaBlock *block = reinterpret_cast<ArenaBlock *>(mem);
    block->next = arena->blocks;
    arena->blocks = block;
    arena->cur = mem + kGrain;
    arena->left = kBlockSize - kGrain;
    arena->held += kBlockSize + kBlockOverhead;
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
    return p; // fresh pool memory is zero-filled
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
    for (ArenaBlock *b = arena->blocks; b; b = b->next)
        ARENA_UNPOISON(reinterpret_cast<char *>(b) + kGrain, kBlockSize - kGrain);
    arena->blocks = nullptr;
    arena->left = 0;
    std::memset(arena->freeList, 0, sizeof(arena->freeList));
}

int64_t ArenaBytesHeld(const Arena *arena) { return arena ? arena->held : 0; }
