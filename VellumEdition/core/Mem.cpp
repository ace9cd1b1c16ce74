// Block allocator with FIFO free lists by size class, named pools, the
// memory-use report and line text buffers.
#include "core/Mem.h"

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "platform/OS.h"

#ifdef VE_SANITIZE
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int32_t kMaxSize = 65000;          // largest size MemAlloc accepts
constexpr int32_t kMaxRounded = 65008;       // kMaxSize rounded up to 16
constexpr int32_t kMaxSmall = 1024;          // largest rounded size kept on a free list
constexpr int kClassCount = kMaxSmall / 16;  // 64 size classes of 16 bytes each
constexpr int32_t kTrailerSize = 4;
constexpr int32_t kOverhead = MEM_BLOCK_OVERHEAD;
constexpr char kBlockTag[4] = {'M', 'B', 'L', 'K'};
constexpr char kEndTag[4] = {'M', 'E', 'N', 'D'};
constexpr char kPoolTag[8] = "MEMPOOL";
constexpr const char *kReportName = "lymmemreport.txt";

// IntactBlock reads the size and the tag as the 8 bytes before the data.
static_assert(offsetof(MemBlock, size) + 8 == sizeof(MemBlock));
static_assert(offsetof(MemBlock, tag) + 4 == sizeof(MemBlock));

// The allocator's process-wide state.
struct MemState {
    ListHead pools;                 // live pools in creation order
    ListHead freeLists[kClassCount];
    int32_t reused[kClassCount];    // allocations served from each free list
    bool cleared;
};

MemState g;

// Free blocks keep their header and trailer readable (MemFree checks them,
// a double free included); only the data is poisoned while on a free list.
void PoisonData(void *data, int32_t size)
{
#ifdef VE_SANITIZE
    ASAN_POISON_MEMORY_REGION(data, size);
#else
    (void)data;
    (void)size;
#endif
}

void UnpoisonData(void *data, int32_t size)
{
#ifdef VE_SANITIZE
    ASAN_UNPOISON_MEMORY_REGION(data, size);
#else
    (void)data;
    (void)size;
#endif
}

// True when reading these bytes would trip the sanitizer (never otherwise).
bool IsPoisoned(const void *p, size_t n)
{
#ifdef VE_SANITIZE
    return __asan_region_is_poisoned(const_cast<void *>(p), n) != nullptr;
#else
    (void)p;
    (void)n;
    return false;
#endif
}

void ClearFreeLists()
{
    std::memset(g.freeLists, 0, sizeof g.freeLists);
    std::memset(g.reused, 0, sizeof g.reused);
    g.cleared = true;
}

char *DataOf(MemBlock *b) { return reinterpret_cast<char *>(b) + sizeof(MemBlock); }

MemBlock *HeaderOf(void *p)
{
    return reinterpret_cast<MemBlock *>(static_cast<char *>(p) - sizeof(MemBlock));
}

int ClassOf(int32_t rounded) { return rounded / 16 - 1; }

// Pops the first (longest free) block of a class and counts the reuse.
MemBlock *TakeFromFreeList(int cls)
{
    ListHead &list = g.freeLists[cls];
    ListNode *node = list.first;
    if (!node)
        return nullptr;
    list.first = node->next;
    if (node->next)
        node->next->prev = nullptr;
    else
        list.last = nullptr;
    list.count--;
    g.reused[cls]++;
    MemBlock *b = reinterpret_cast<MemBlock *>(node);
    UnpoisonData(DataOf(b), b->size);
    return b;
}

void PutOnFreeList(MemBlock *b)
{
    ListHead &list = g.freeLists[ClassOf(b->size)];
    b->link.next = nullptr;
    b->link.prev = list.last;
    if (list.last)
        list.last->next = &b->link;
    else
        list.first = &b->link;
    list.last = &b->link;
    list.count++;
    PoisonData(DataOf(b), b->size);
}

// The header of p when p is the data address of an intact block, else null.
// The guard words are read bytewise: p may be any pointer, even a misaligned
// one into the middle of a block.
MemBlock *IntactBlock(void *p)
{
    if (!p)
        return nullptr;
    const char *data = static_cast<const char *>(p);
    const char *tagAndSize = data - sizeof(int32_t) - sizeof kBlockTag;
    if (IsPoisoned(tagAndSize, 8) || std::memcmp(data - 4, kBlockTag, 4) != 0)
        return nullptr;
    int32_t size;
    std::memcpy(&size, tagAndSize, sizeof size);
    if (size < 16 || size > kMaxRounded || size % 16 != 0)
        return nullptr;
    if (IsPoisoned(data + size, kTrailerSize) || std::memcmp(data + size, kEndTag, 4) != 0)
        return nullptr;
    return HeaderOf(p);
}

bool PoolIsIntact(const MemPool *pool)
{
    return pool && !IsPoisoned(pool->tag, sizeof pool->tag) &&
           std::memcmp(pool->tag, kPoolTag, 7) == 0;
}

// --- memory report -------------------------------------------------------

struct Totals {
    long long pools = 0, blocks = 0, bytes = 0, overhead = 0, reused = 0;
};

void PrintLines(FILE *f, std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        std::fprintf(f, "%s\n", line);
}

void ReportPools(FILE *f)
{
    PrintLines(f, {"---------------", "Allocated Pools", "---------------", ""});
    Totals t;
    for (auto *pool = ListFirstAs<MemPool>(&g.pools); pool; pool = ListNextAs(pool)) {
        long long bytes = 0;
        for (auto *b = ListFirstAs<MemBlock>(&pool->blocks); b; b = ListNextAs(b))
            bytes += b->size;
        long long blocks = pool->blocks.count;
        std::fprintf(f, "Caller '%s', Blocks %06lld, Bytes %08lld, Overhead %07lld\n", pool->name,
                     blocks, bytes, blocks * kOverhead);
        t.pools++;
        t.blocks += blocks;
        t.bytes += bytes;
        t.overhead += blocks * kOverhead;
    }
    std::fprintf(f, "\nGrand Totals: Pools %lld, Blocks %lld, Bytes %lld, Overhead %lld\n\n", t.pools,
                 t.blocks, t.bytes, t.overhead);
}

void ReportFreeLists(FILE *f)
{
    PrintLines(f, {"----------", "Free Lists", "----------", ""});
    Totals t;
    for (int cls = 0; cls < kClassCount; cls++) {
        long long blocks = g.freeLists[cls].count;
        if (blocks == 0)
            continue;
        long long size = 16LL * (cls + 1);
        std::fprintf(f, "Size %04lld, Blocks %06lld, Bytes %08lld, Overhead %07lld, Re-used %08d\n", size,
                     blocks, blocks * size, blocks * kOverhead, g.reused[cls]);
        t.blocks += blocks;
        t.bytes += blocks * size;
        t.overhead += blocks * kOverhead;
        t.reused += g.reused[cls];
    }
    std::fprintf(f, "\nGrand Totals: Blocks %lld, Bytes %lld, Overhead %lld, Re-used %lld\n\n", t.blocks,
                 t.bytes, t.overhead, t.reused);
}

// The report's path: the first folder of ZPATH.TEMP and the file name;
// empty when no temporary folder is set.
std::string ReportPath(SessionRec *sess)
{
    std::string folder = VarStoreGet(sess, "ZPATH.TEMP");
    folder = folder.substr(0, folder.find(';'));
    if (folder.empty())
        return folder;
    if (folder.back() != '/')
        folder += '/';
    return folder + kReportName;
}

} // namespace

void *MemAlloc(int32_t size)
{
    if (size < 1 || size > kMaxSize)
        return nullptr;
    int32_t rounded = (size + 15) & ~15;
    if (!g.cleared)
        ClearFreeLists();
    MemBlock *b = rounded <= kMaxSmall ? TakeFromFreeList(ClassOf(rounded)) : nullptr;
    bool recycled = b != nullptr;
    if (!b) {
        // calloc skips the clearing of memory fresh from the system, which
        // is already zero: large pools fill much faster.
        b = static_cast<MemBlock *>(std::calloc(1, size_t(rounded) + kOverhead));
        if (!b)
            return nullptr;
    }
    b->link.prev = b->link.next = nullptr;
    b->size = rounded;
    std::memcpy(b->tag, kBlockTag, 4);
    char *data = DataOf(b);
    std::memcpy(data + rounded, kEndTag, 4);
    if (recycled)
        std::memset(data, 0, size_t(rounded));
    return data;
}

void MemFree(void *p)
{
    MemBlock *b = IntactBlock(p);
    if (!b)
        return;
    b->tag[0] = 0; // a second MemFree of this pointer now fails the tag check
    if (b->size <= kMaxSmall)
        PutOnFreeList(b);
    else
        std::free(b);
}

MemPool *MemPoolNew(const char *name)
{
    if (!name || !*name)
        return nullptr;
    auto *pool = static_cast<MemPool *>(MemAlloc(sizeof(MemPool)));
    if (!pool)
        return nullptr;
    std::memcpy(pool->tag, kPoolTag, sizeof kPoolTag);
    std::strncpy(pool->name, name, sizeof pool->name - 1);
    ListAppend(&g.pools, &pool->link);
    return pool;
}

void *MemPoolAlloc(MemPool *pool, int32_t size)
{
    if (!PoolIsIntact(pool))
        return nullptr;
    void *p = MemAlloc(size);
    if (p)
        ListAppend(&pool->blocks, &HeaderOf(p)->link);
    return p;
}

void MemPoolFree(MemPool *pool, void *p)
{
    // A block that is not intact (freed already, say) is not unlinked: its
    // links no longer belong to this pool's list.
    MemBlock *b = PoolIsIntact(pool) ? IntactBlock(p) : nullptr;
    if (!b)
        return;
    ListRemove(&pool->blocks, &b->link);
    MemFree(p);
}

void MemPoolDelete(MemPool *pool)
{
    if (!PoolIsIntact(pool))
        return;
    ListRemove(&g.pools, &pool->link);
    while (ListNode *node = ListPopFirst(&pool->blocks))
        MemFree(DataOf(reinterpret_cast<MemBlock *>(node)));
    std::memset(pool, 0, sizeof *pool);
    MemFree(pool);
}

void MemReport(SessionRec *sess)
{
    std::string path = ReportPath(sess);
    FILE *f = path.empty() ? nullptr : OS_fopen(path.c_str(), "w");
    if (!f)
        return;
    PrintLines(f, {"", "-----------------", "Memory Use Report", "-----------------", ""});
    ReportPools(f);
    ReportFreeLists(f);
    std::fclose(f);
    SessMsgf(sess, "MEMMGR5", "Memory report in file '%s'", path.c_str());
}

char *TextBufAlloc(TaskRec *task, int32_t *capacity, int32_t length)
{
    if (length < 1 || length > MAX_REC_LEN) {
        SessionRec *sess = task ? TaskGetSession(task) : SessGetCurrent();
        SessMsgf(sess, "TEXTBUF5",
                 "TextBufAlloc length requested %d, must be between 1 and %d, can not continue.", length,
                 MAX_REC_LEN);
        return nullptr;
    }
    if (capacity)
        *capacity = length;
    return static_cast<char *>(MemAlloc(length));
}

void TextBufFree(TaskRec *, char *buf) { MemFree(buf); }
