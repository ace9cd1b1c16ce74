// Arenas: pieces are zero-filled whether carved from pool blocks, from system
// slabs (once the arena is large) or taken back from a free list, and
// releasing the arena gives its slabs back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Arena.h"
#include "core/Mem.h"

namespace {

bool AllZero(const char *p, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (p[i] != 0)
            return false;
    return true;
}

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = MemPoolNew("ArenaTest");
        arena = ArenaNew(pool);
        ASSERT_NE(arena, nullptr);
    }
    void TearDown() override
    {
        ArenaRelease(arena);
        MemPoolDelete(pool);
    }
    MemPool *pool = nullptr;
    Arena *arena = nullptr;
};

TEST_F(ArenaTest, LargeArenaKeepsPiecesZeroFilledAndDistinct)
{
    // 16 MiB of 72-byte pieces: the first MiB come from pool blocks, the
    // rest from slabs.
    constexpr int32_t kSize = 72;
    constexpr int kCount = (16 << 20) / kSize;
    std::vector<char *> pieces;
    for (int i = 0; i < kCount; i++) {
        char *p = static_cast<char *>(ArenaAlloc(arena, kSize));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(AllZero(p, kSize)) << "piece " << i;
        std::memset(p, 0x5A, kSize);
        pieces.push_back(p);
    }
    EXPECT_GE(ArenaBytesHeld(arena), int64_t(kCount) * kSize);
    // Every piece still holds what was written into it: none overlap.
    for (char *p : pieces)
        ASSERT_EQ(std::memcmp(p, pieces[0], kSize), 0);
    // Freed pieces, from blocks and from slabs alike, come back zero-filled.
    ArenaFree(arena, pieces[1], kSize);
    ArenaFree(arena, pieces[kCount - 1], kSize);
    for (int i = 0; i < 2; i++) {
        char *p = static_cast<char *>(ArenaAlloc(arena, kSize));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p == pieces[1] || p == pieces[kCount - 1]);
        EXPECT_TRUE(AllZero(p, kSize));
    }
}

TEST_F(ArenaTest, ReleaseGivesTheSlabsBack)
{
    for (int i = 0; i < (12 << 20) / 1024; i++)
        ASSERT_NE(ArenaAlloc(arena, 1024), nullptr);
    int64_t before = ArenaBytesHeld(arena);
    ArenaRelease(arena);
    EXPECT_LT(ArenaBytesHeld(arena), before - (4 << 20));
}

// Spans and small pieces mixed, past the slab threshold: no span overlaps a
// piece or another span, spans are zero-filled, and the tails a span leaves
// in a block serve small pieces later.
TEST_F(ArenaTest, SpansAndPiecesNeverOverlap)
{
    constexpr int32_t kPiece = 48;
    std::vector<std::pair<char *, int32_t>> all;
    for (int round = 0; round < 200; round++) {
        int32_t spanSize = round % 3 == 0 ? ARENA_SPAN_MAX : 1000 + (997 * round) % 60000;
        char *span = static_cast<char *>(ArenaAllocSpan(arena, spanSize));
        ASSERT_NE(span, nullptr);
        ASSERT_TRUE(AllZero(span, spanSize)) << "span " << round;
        std::memset(span, round & 0x7F, spanSize);
        all.push_back({span, spanSize});
        for (int i = 0; i < 700; i++) {
            char *p = static_cast<char *>(ArenaAlloc(arena, kPiece));
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x80 | (i & 0x7F), kPiece);
            all.push_back({p, kPiece});
        }
    }
    EXPECT_GT(ArenaBytesHeld(arena), int64_t(8) << 20);
    std::vector<std::pair<char *, int32_t>> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); i++)
        ASSERT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first) << "overlap at " << i;
    EXPECT_EQ(ArenaAllocSpan(arena, ARENA_SPAN_MAX + 1), nullptr);
    EXPECT_EQ(ArenaAllocSpan(arena, 0), nullptr);
    // Every byte still holds what its owner wrote.
    int round = 0;
    for (const auto &[p, n] : all) {
        if (n == kPiece)
            continue;
        for (int32_t i = 0; i < n; i++)
            ASSERT_EQ(p[i], char(round & 0x7F));
        round++;
    }
}

} // namespace

// A reservation made ahead of a large load: spans and pieces carved well past
// the reserved slabs (and on into slabs mapped one by one) keep what was
// written into them, and releasing the arena gives the memory back.
TEST_F(ArenaTest, ReservedSlabsKeepAPatternWrittenThroughThemAll)
{
    constexpr int64_t kReserved = int64_t(24) << 20;
    ArenaReserve(arena, kReserved);
    std::vector<std::pair<unsigned char *, int32_t>> all;
    int64_t carved = 0;
    for (int i = 0; carved < 3 * kReserved / 2; i++) {
        bool span = i % 2 == 0;
        int32_t size = span ? ARENA_SPAN_MAX : 48;
        auto *p = static_cast<unsigned char *>(span ? ArenaAllocSpan(arena, size) : ArenaAlloc(arena, size));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(AllZero(reinterpret_cast<char *>(p), size)) << "piece " << i;
        for (int32_t b = 0; b < size; b++)
            p[b] = static_cast<unsigned char>(i * 7 + b);
        all.push_back({p, size});
        carved += size;
    }
    for (size_t i = 0; i < all.size(); i++)
        for (int32_t b = 0; b < all[i].second; b++)
            ASSERT_EQ(all[i].first[b], static_cast<unsigned char>(int(i) * 7 + b)) << "piece " << i << " byte " << b;
    EXPECT_GE(ArenaBytesHeld(arena), carved);
    ArenaRelease(arena);
    EXPECT_LT(ArenaBytesHeld(arena), int64_t(4) << 20);
}

// A reservation the arena never uses, or only begins, is given back whole
// at release; a second one waits until the first is used up.
TEST_F(ArenaTest, UnusedReservationGoesBackAtRelease)
{
    ArenaReserve(arena, int64_t(64) << 20);
    ArenaReserve(arena, int64_t(64) << 20);
    char *p = static_cast<char *>(ArenaAllocSpan(arena, ARENA_SPAN_MAX));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x33, ARENA_SPAN_MAX);
    EXPECT_EQ(ArenaBytesHeld(arena), int64_t(4) << 20); // one slab taken
    ArenaRelease(arena);
    EXPECT_EQ(ArenaBytesHeld(arena), 0);
    // Below two slabs nothing is reserved: a small load carves pool blocks.
    ArenaReserve(arena, int64_t(7) << 20);
    ASSERT_NE(ArenaAlloc(arena, 48), nullptr);
    EXPECT_LT(ArenaBytesHeld(arena), int64_t(1) << 20);
}
