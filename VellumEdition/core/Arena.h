// Arenas: small records carved from large blocks of a named pool, without a header per record.
#pragma once

#include <cstdint>

struct MemPool;
struct Arena;

// An arena whose blocks come from the pool (the arena record too) and, once it
// holds a few MiB, from large slabs of system memory. Null on failure.
Arena *ArenaNew(MemPool *pool);
// A zero-filled piece of size bytes (1..65000). Pieces up to 1024 bytes are
// carved from shared blocks and recycled by size; larger ones are pool blocks
// of their own. Null when memory runs out.
void *ArenaAlloc(Arena *arena, int32_t size);
// Maps, in one piece, the slabs that bytes of spans and pieces about to be
// carved will fill (whole slabs only, none below 8 MiB); their pages are
// faulted in by the carving's first writes. Nothing while an earlier
// reservation is not used up, nor when the memory cannot be had. Reserved
// slabs not yet carved stay for later pieces; ArenaRelease gives them back.
void ArenaReserve(Arena *arena, int64_t bytes);
// Returns a piece; size must be the size it was allocated with. Null is ignored.
void ArenaFree(Arena *arena, void *p, int32_t size);
// The largest span ArenaAllocSpan gives.
constexpr int32_t ARENA_SPAN_MAX = 64000;
// A zero-filled span of size bytes (1..ARENA_SPAN_MAX), carved from the
// carving blocks like the small pieces but kept until the arena is released:
// it is never given back alone, so its bytes may be shared by many holders.
// Null when memory runs out.
void *ArenaAllocSpan(Arena *arena, int32_t size);
// Gives the slabs back to the system and makes the arena's pool memory
// ordinary pool memory again; call it before the pool is deleted (the arena
// record itself dies with the pool).
void ArenaRelease(Arena *arena);
// 1 when p lies in one of the arena's carving blocks or slabs (pieces of up
// to 1024 bytes are carved there), else 0. Costs one comparison per block.
int ArenaHolds(const Arena *arena, const void *p);
// Bytes the arena holds from its pool (blocks and their allocator overhead)
// and from the system (slabs).
int64_t ArenaBytesHeld(const Arena *arena);
