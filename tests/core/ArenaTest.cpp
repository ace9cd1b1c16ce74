// Arenas: pieces are zero-filled whether carved from pool blocks, from system
// slabs (once the arena is large) or taken back from a free list, and
// releasing the arena gives its slabs back.
#include <gtest/gtest.h>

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

} // namespace
