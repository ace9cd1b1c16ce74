// Block allocator, named pools and line text buffers.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;
struct TaskRec;

// Header of one allocated block. The data follows it directly and the
// trailer tag "MEND" follows the data; the tag "MBLK" is the last word
// before the data, so `MemFree` can check both ends of a pointer it gets.
struct MemBlock {
    ListNode link;  // place in a pool's block list or a size class's free list
    int32_t size;   // data size rounded up to a multiple of 16
    char tag[4];    // "MBLK"; the first byte is cleared when the block is freed
};

// Bytes a block takes beyond its rounded data size: header and trailer tag.
constexpr int32_t MEM_BLOCK_OVERHEAD = int32_t(sizeof(MemBlock)) + 4;

// A named pool of blocks that die together, itself allocated with MemAlloc.
// Invariant: `blocks` holds the headers of the live blocks of this pool in
// allocation order; `tag` is "MEMPOOL" while the pool is alive.
struct MemPool {
    ListNode link;   // place in the global pool list
    ListHead blocks;
    char tag[8];
    char name[32];   // at most 31 characters
};

// A zero-filled block of 1..65000 bytes, or null (bad size, heap exhausted);
// no message. Freed blocks of up to 1024 bytes are reused first in, first out.
void *MemAlloc(int32_t size);
// Returns a block; null or a pointer whose guard words are not intact is ignored.
void MemFree(void *p);

// Named pools of blocks that die together. `MemPoolNew` gives null for a null
// or empty name; the others ignore a null pool or one whose tag is not intact.
MemPool *MemPoolNew(const char *name);
void *MemPoolAlloc(MemPool *pool, int32_t size);
void MemPoolFree(MemPool *pool, void *p);
// Frees every block of the pool, then the pool record itself.
void MemPoolDelete(MemPool *pool);

// Writes "lymmemreport.txt" into the first folder of ZPATH.TEMP with the live
// pools and free lists and announces it ("MEMMGR5"); silently nothing when
// the file cannot be created.
void MemReport(SessionRec *sess);

// A line text buffer of 1..MAX_REC_LEN bytes; stores length as *capacity.
// A bad length shows "TEXTBUF5" through the task's session (the current
// session for a null task) and gives null, leaving *capacity alone.
char *TextBufAlloc(TaskRec *task, int32_t *capacity, int32_t length);
void TextBufFree(TaskRec *task, char *buf);
