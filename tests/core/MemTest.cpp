// Block allocator, pools, text buffers and the memory-use report.
// The allocator's free lists are process-wide and shared by every test, so
// these tests follow their own blocks instead of assuming empty lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace {

// The report tests expect each block to add this many bytes to the Overhead column, apart from its
// data bytes.
constexpr int32_t kOverhead = MEM_BLOCK_OVERHEAD;

// The header lies directly in front of the data, so this works only for a pointer exactly as the
// allocator returned it.
MemBlock *Header(void *p) { return reinterpret_cast<MemBlock *>(static_cast<char *>(p) - sizeof(MemBlock)); }

// A successful free changes this tag, so the tests read it to see whether a block is still
// allocated. That suits blocks up to 1024 bytes, which stay on a free list. Larger ones go back to
// the system heap, where the header may no longer be read.
bool HeaderTagIntact(void *p) { return std::memcmp(Header(p)->tag, "MBLK", 4) == 0; }

// Allocates blocks of `size` until `want` comes back from its free list and
// returns how many other blocks came first (they stay allocated in `others`);
// -1 when it never came back.
int AllocateUntil(void *want, int32_t size, std::vector<void *> &others)
{
    // Blocks freed earlier by other tests may be ahead of `want` in the list, so the loop takes
    // them out one by one. The limit ends the search if `want` never turns up.
    for (int i = 0; i < 100000; i++) {
        void *p = MemAlloc(size);
        if (p == want)
            return i;
        // These blocks must stay allocated during the search, since freeing one would put it back
        // on the list being drained. On success `want` itself is not stored here, so the caller
        // frees it separately.
        others.push_back(p);
    }
    return -1;
}

void FreeAll(std::vector<void *> &blocks)
{
    for (void *p : blocks)
        MemFree(p);
    // Emptying the vector lets a test collect into it again without freeing the same blocks twice.
    blocks.clear();
}

TEST(MemTest, SizesRoundUpToSixteenAndFrameTheData)
{
    struct Case {
        // Sizes go up to the next multiple of 16: 17 becomes 32, 1025 becomes 65 * 16 = 1040, and
        // 65000 becomes 65008.
        int32_t size, rounded;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {1024, 1024}, {1025, 1040}, {65000, 65008}};
    for (const Case &c : cases) {
        auto *p = static_cast<unsigned char *>(MemAlloc(c.size));
        ASSERT_NE(p, nullptr) << c.size;
        MemBlock *h = Header(p);
        EXPECT_EQ(h->size, c.rounded) << c.size;
        EXPECT_TRUE(HeaderTagIntact(p));
        // The end tag follows the rounded size, not the requested one. For a request of 17 bytes
        // it is at p + 32.
        EXPECT_EQ(std::memcmp(p + c.rounded, "MEND", 4), 0) << c.size;
        EXPECT_EQ(h->link.prev, nullptr);
        EXPECT_EQ(h->link.next, nullptr);
        // The zero fill covers the padding too: a request for 1025 bytes must give 1040 zero
        // bytes.
        std::vector<unsigned char> zeros(size_t(c.rounded), 0);
        EXPECT_EQ(std::memcmp(p, zeros.data(), zeros.size()), 0) << c.size;
        MemFree(p);
    }
}

TEST(MemTest, SizesOutsideTheRangeGiveNull)
{
    // 65001 is the first size above the limit, since 65000 still succeeds in the test before.
    for (int32_t size : {0, -1, 65001, INT32_MAX})
        EXPECT_EQ(MemAlloc(size), nullptr) << size;
}

TEST(MemTest, FreedSmallBlocksAreReusedFirstInFirstOut)
{
    // Sizes 1 and 16 both round to 16, and 1024 is the largest size that is kept on a free list.
    for (int32_t size : {1, 16, 1024}) {
        void *a = MemAlloc(size);
        void *b = MemAlloc(size);
        MemFree(a);
        MemFree(b);
        std::vector<void *> others;
        ASSERT_GE(AllocateUntil(a, size, others), 0) << size;
        // Block b was freed right after a, so once a has come back the very next allocation must
        // give b. The blocks in `others` are freed only afterwards, and anything else that
        // allocates this size in between would upset the order.
        EXPECT_EQ(MemAlloc(size), b) << size;
        FreeAll(others);
        MemFree(a);
        MemFree(b);
    }
}

TEST(MemTest, ReusedBlockIsZeroFilled)
{
    auto *p = static_cast<char *>(MemAlloc(100));
    // 100 rounds up to 112, so the fill reaches the last data byte and stops just before the end
    // tag, which MemFree needs intact.
    std::memset(p, 'x', 112);
    MemFree(p);
    std::vector<void *> others;
    ASSERT_GE(AllocateUntil(p, 100, others), 0);
    for (int i = 0; i < 112; i++)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_TRUE(HeaderTagIntact(p));
    FreeAll(others);
    MemFree(p);
}

TEST(MemTest, PointerIntoTheMiddleIsIgnored)
{
    auto *p = static_cast<char *>(MemAlloc(64));
    // Offsets 16 and 32 keep the alignment of a real block, so alignment alone cannot tell that
    // they are wrong. The intact tag afterwards shows that no call released the block.
    for (int offset : {1, 8, 16, 24, 32})
        MemFree(p + offset);
    EXPECT_TRUE(HeaderTagIntact(p));
    MemFree(p);
    EXPECT_FALSE(HeaderTagIntact(p));
}

TEST(MemTest, DamagedTrailerKeepsTheBlockAllocated)
{
    auto *p = static_cast<char *>(MemAlloc(32));
    // With data of 32 bytes, p[32] is the first letter of the end tag. MemFree refuses the block
    // while that letter is wrong, and putting it back makes the same call succeed.
    p[32] = 'X'; // the trailer tag
    MemFree(p);
    EXPECT_TRUE(HeaderTagIntact(p));
    p[32] = 'M';
    MemFree(p);
    EXPECT_FALSE(HeaderTagIntact(p));
}

TEST(MemTest, SecondFreeOfTheSameBlockChangesNothing)
{
    void *p = MemAlloc(48);
    void *q = MemAlloc(48);
    MemFree(p);
    MemFree(p);
    MemFree(q);
    std::vector<void *> others;
    ASSERT_GE(AllocateUntil(p, 48, others), 0);
    // Had the second free listed p again, the list would hold p, p, q and this call would hand out
    // p while it is already in use.
    EXPECT_EQ(MemAlloc(48), q); // p was on the list once only
    FreeAll(others);
    MemFree(p);
    MemFree(q);
}

TEST(MemTest, PoolNewNamesAndTags)
{
    EXPECT_EQ(MemPoolNew(nullptr), nullptr);
    EXPECT_EQ(MemPoolNew(""), nullptr);
    // A name of 40 characters is longer than the pool can keep. It is cut to 31 and still ends
    // properly, because the comparison builds a string from it.
    const std::string longName(40, 'n');
    MemPool *pool = MemPoolNew(longName.c_str());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(std::string(pool->name), longName.substr(0, 31));
    EXPECT_STREQ(pool->tag, "MEMPOOL");
    EXPECT_EQ(pool->blocks.count, 0);
    MemPoolDelete(pool);
}

TEST(MemTest, PoolBlocksAreListedInAllocationOrder)
{
    MemPool *pool = MemPoolNew("TaskNew()");
    void *a = MemPoolAlloc(pool, 10);
    // At 2000 bytes this block is too large for a free list, yet the pool lists it between the
    // others like a small one.
    void *b = MemPoolAlloc(pool, 2000);
    void *c = MemPoolAlloc(pool, 30);
    ASSERT_EQ(pool->blocks.count, 3);
    // The pool chains blocks through the link in their headers, so the data pointer has to be
    // turned back into its header for the comparison.
    EXPECT_EQ(ListNth(&pool->blocks, 1), &Header(a)->link);
    EXPECT_EQ(ListNth(&pool->blocks, 2), &Header(b)->link);
    EXPECT_EQ(ListNth(&pool->blocks, 3), &Header(c)->link);
    EXPECT_EQ(MemPoolAlloc(pool, 0), nullptr);
    EXPECT_EQ(MemPoolAlloc(nullptr, 16), nullptr);

    MemPoolFree(pool, b);
    EXPECT_EQ(pool->blocks.count, 2);
    MemPoolFree(pool, b); // freed already: the list is left alone
    MemPoolFree(pool, nullptr);
    // Without a pool the call does nothing, so a stays allocated and listed, and the count remains
    // 2.
    MemPoolFree(nullptr, a);
    EXPECT_EQ(pool->blocks.count, 2);
    EXPECT_EQ(ListNth(&pool->blocks, 2), &Header(c)->link);
    MemPoolDelete(pool);
}

TEST(MemTest, PoolWithDamagedTagIsRefused)
{
    MemPool *pool = MemPoolNew("damaged");
    void *a = MemPoolAlloc(pool, 16);
    // One wrong letter in the tag makes all three pool calls refuse the pool: the allocation gives
    // null, and the free and the delete leave block a allocated and listed. Once the tag is
    // repaired, the last delete can release both.
    pool->tag[0] = 'X';
    EXPECT_EQ(MemPoolAlloc(pool, 16), nullptr);
    MemPoolFree(pool, a);
    MemPoolDelete(pool);
    EXPECT_EQ(pool->blocks.count, 1);
    EXPECT_TRUE(HeaderTagIntact(a));
    pool->tag[0] = 'M';
    MemPoolDelete(pool);
}

TEST(MemTest, PoolDeletePutsBlocksAndPoolOnTheFreeLists)
{
    MemPool *pool = MemPoolNew("UndoNew()");
    void *blocks[3] = {MemPoolAlloc(pool, 40), MemPoolAlloc(pool, 40), MemPoolAlloc(pool, 40)};
    MemPoolDelete(pool);
    for (void *p : blocks)
        EXPECT_FALSE(HeaderTagIntact(p));
    std::vector<void *> others;
    // The delete frees the blocks in the order in which they were allocated, so after blocks[0]
    // the other two follow at once.
    ASSERT_GE(AllocateUntil(blocks[0], 40, others), 0);
    EXPECT_EQ(MemAlloc(40), blocks[1]);
    EXPECT_EQ(MemAlloc(40), blocks[2]);
    // The pool record comes from the same allocator, so it returns to the free list for its own
    // size and can be found there in the same way.
    ASSERT_GE(AllocateUntil(pool, int32_t(sizeof(MemPool)), others), 0);
    // The searches have allocated these blocks and the pool record again as plain memory, so each
    // is freed with MemFree and not through the pool.
    for (void *p : blocks)
        MemFree(p);
    MemFree(pool);
    FreeAll(others);
}

class MemSessTest : public VeTest {
protected:
    std::string reportDir;

    void SetUp() override
    {
        VeTest::SetUp();
        reportDir = tmpDir + "/memtemp";
        std::filesystem::create_directories(reportDir);
        // The variable may hold several folders separated by semicolons. Report reads the file
        // from the first one, so the tests fail if the report is written to another.
        VarStorePut(sess, "ZPATH.TEMP", (reportDir + ";" + tmpDir).c_str());
    }

    std::vector<std::string> Report()
    {
        // Clearing first means that afterwards only messages of the latest report are left, which
        // lets a test expect exactly one after several reports.
        ClearMessages();
        MemReport(sess);
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(reportDir + "/lymmemreport.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Returns the first line that begins with the prefix, or an empty string when there is none. A
    // following sscanf then converts nothing and the test fails there.
    static std::string LineStarting(const std::vector<std::string> &lines, const std::string &prefix)
    {
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return "";
    }
};

TEST_F(MemSessTest, TextBufLengths)
{
    // The calls below pass null where a session is expected, so the test makes its own session the
    // current one first.
    SessSetCurrent(sess);
    // The value -7 is one that no call would store. It shows that a successful call sets the
    // capacity and that a refused one leaves it alone.
    int32_t capacity = -7;
    char *buf = TextBufAlloc(nullptr, &capacity, 64000);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(capacity, 64000);
    EXPECT_EQ(Header(buf)->size, 64000);
    TextBufFree(nullptr, buf);

    for (int32_t bad : {0, -1, 64001}) {
        ClearMessages();
        capacity = -7;
        EXPECT_EQ(TextBufAlloc(nullptr, &capacity, bad), nullptr);
        EXPECT_EQ(capacity, -7);
        ASSERT_EQ(Messages().size(), 1u) << bad;
        EXPECT_EQ(Messages()[0].id, "TEXTBUF5");
        EXPECT_EQ(Messages()[0].text, "TextBufAlloc length requested " + std::to_string(bad) +
                                          ", must be between 1 and 64000, can not continue.");
    }
}

TEST_F(MemSessTest, ReportListsPoolsAndFreeLists)
{
    MemPool *pool = MemPoolNew("ReportPool");
    // The report counts rounded sizes: 10 becomes 16 and 100 becomes 112, which gives the 128
    // bytes expected below.
    MemPoolAlloc(pool, 10);
    MemPoolAlloc(pool, 100);
    void *a = MemAlloc(512);
    void *b = MemAlloc(512);
    MemFree(a);
    MemFree(b);

    std::vector<std::string> lines = Report();
    // The comparison of the heading takes the first nine lines, so the test has to stop here if
    // the report is too short.
    ASSERT_GE(lines.size(), 15u);
    const std::vector<std::string> head = {"",
                                           "-----------------",
                                           "Memory Use Report",
                                           "-----------------",
                                           "",
                                           "---------------",
                                           "Allocated Pools",
                                           "---------------",
                                           ""};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), head);
    char want[128];
    std::snprintf(want, sizeof want, "Caller 'ReportPool', Blocks 000002, Bytes 00000128, Overhead %07d",
                  2 * kOverhead);
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end());
    EXPECT_NE(LineStarting(lines, "----------"), "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Free Lists"), lines.end());
    EXPECT_EQ(lines.back(), "");

    int blocks = 0, reused = 0, bytes = 0, overhead = 0;
    std::string line = LineStarting(lines, "Size 0512, ");
    ASSERT_EQ(std::sscanf(line.c_str(), "Size 0512, Blocks %d, Bytes %d, Overhead %d, Re-used %d", &blocks,
                          &bytes, &overhead, &reused),
              4)
        << line;
    // Other tests may have left blocks of this size on the list, so the count can be higher than
    // the two freed here. The byte and overhead figures are therefore checked against the count
    // that was read.
    EXPECT_GE(blocks, 2);
    EXPECT_EQ(bytes, blocks * 512);
    EXPECT_EQ(overhead, blocks * kOverhead);

    // Taking one block from the list counts one reuse.
    void *again = MemAlloc(512);
    int blocks2 = 0, reused2 = 0;
    // The search gives 0512 as the block size because the report pads it to four digits. Starred
    // fields in the pattern are read and skipped, so two conversions are expected.
    line = LineStarting(Report(), "Size 0512, ");
    ASSERT_EQ(std::sscanf(line.c_str(), "Size 0512, Blocks %d, Bytes %*d, Overhead %*d, Re-used %d", &blocks2,
                          &reused2),
              2);
    EXPECT_EQ(blocks2, blocks - 1);
    EXPECT_EQ(reused2, reused + 1);

    // A block above 1024 bytes goes back to the system heap, not to a list.
    std::string totals = LineStarting(Report(), "Grand Totals: Blocks");
    MemFree(MemAlloc(1025));
    EXPECT_EQ(LineStarting(Report(), "Grand Totals: Blocks"), totals);

    MemFree(again);
    MemPoolDelete(pool);
    const std::string path = reportDir + "/lymmemreport.txt";
    // Each Report call clears the messages before it runs, so the one left here belongs to the
    // last report.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "MEMMGR5");
    EXPECT_EQ(Messages()[0].text, "Memory report in file '" + path + "'");
}

TEST_F(MemSessTest, PoolTotalsAddUpAndAreZeroWithoutPools)
{
    std::vector<std::string> lines = Report();
    long long pools = 0, blocks = 0, bytes = 0, overhead = 0;
    for (const std::string &line : lines) {
        char name[64];
        long long b, by, o;
        // The name is read up to the closing quote and at most 63 characters, which fits the
        // buffer with its end byte. Headings and total lines do not give four values and are
        // passed over.
        if (std::sscanf(line.c_str(), "Caller '%63[^']', Blocks %lld, Bytes %lld, Overhead %lld", name, &b, &by,
                        &o) == 4) {
            pools++;
            blocks += b;
            bytes += by;
            overhead += o;
        }
    }
    // Only pools of other parts of the process can be listed here; none in a
    // process of its own gives a line of zeros.
    std::ostringstream want;
    // Pool lines pad their numbers with zeros while the total line does not. Reading them as
    // decimal numbers turns 00000128 into 128, so the sums can be printed plainly.
    want << "Grand Totals: Pools " << pools << ", Blocks " << blocks << ", Bytes " << bytes << ", Overhead "
         << overhead;
    EXPECT_EQ(LineStarting(lines, "Grand Totals: Pools"), want.str());
}

TEST_F(MemSessTest, ReportThatCannotBeWrittenIsSkippedSilently)
{
    for (std::string temp : {tmpDir + "/missing/folder", std::string()}) {
        VarStorePut(sess, "ZPATH.TEMP", temp.c_str());
        ClearMessages();
        MemReport(sess);
        EXPECT_TRUE(Messages().empty()) << temp;
    }
}

TEST_F(MemSessTest, ReportFolderWithTrailingSlash)
{
    VarStorePut(sess, "ZPATH.TEMP", (reportDir + "/").c_str());
    // A file from an earlier report would satisfy the check below, so it is removed first.
    std::filesystem::remove(reportDir + "/lymmemreport.txt");
    MemReport(sess);
    EXPECT_TRUE(std::filesystem::exists(reportDir + "/lymmemreport.txt"));
    EXPECT_TRUE(Shown("MEMMGR5"));
}

#ifdef VE_SANITIZE
TEST(MemSanitizeDeathTest, ReadOfAFreedSmallBlockIsCaught)
{
    // The block stays with the allocator after the free, so the sanitizer reports poisoned memory
    // and not a use after free of the heap. The pointer is volatile so that the compiler cannot
    // drop the unused read.
    EXPECT_DEATH(
        {
            auto *p = static_cast<volatile char *>(MemAlloc(64));
            MemFree(const_cast<char *>(p));
            char c = p[8];
            (void)c;
        },
        "use-after-poison");
}

TEST(MemSanitizeTest, ChecksOfFreedBlocksStayQuiet)
{
    // There is nothing to compare here. The test fails if the sanitizer ends the process because
    // one of these repeated or misplaced calls reads memory it must not touch.
    void *p = MemAlloc(64);
    MemFree(p);
    MemFree(p);                          // double free: only guard words are read
    MemFree(static_cast<char *>(p) + 16); // into a freed block's data: refused
    void *big = MemAlloc(5000);
    MemFree(big);
    MemFree(big); // back on the system heap: still ignored
    MemPool *pool = MemPoolNew("gone");
    MemPoolDelete(pool);
    MemPoolDelete(pool);
}
#endif

} // namespace
