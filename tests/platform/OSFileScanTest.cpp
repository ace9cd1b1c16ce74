// The scan that ends at the first needle, tab or long line, against a plain
// byte-by-byte reference written here: whatever the fast search skips, it must
// never report "nothing" for a file in which the reference sees something, or
// FIND over a file list would pass over a file that holds the string.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include <sys/stat.h>

#include "VeTest.h"
#include "platform/OS.h"

namespace {

constexpr size_t kBlock = size_t(64) << 10; // the scan's read size, where boundaries fall

// What the plain reference finds in the whole file.
struct Reference {
    bool needle = false, tab = false;
    int64_t longest = 0;
};

unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

Reference ReferenceScan(const std::string &bytes, const std::string &needle, bool fold)
{
    Reference ref;
    for (size_t at = 0; at + needle.size() <= bytes.size() && !ref.needle; ++at) {
        bool same = true;
        for (size_t k = 0; k < needle.size() && same; ++k) {
            unsigned char a = bytes[at + k], b = needle[k];
            same = fold ? Lower(a) == Lower(b) : a == b;
        }
        ref.needle = same;
    }
    int64_t run = 0;
    for (unsigned char c : bytes) {
        ref.tab = ref.tab || c == '\t';
        run = c == '\n' ? 0 : run + 1;
        ref.longest = std::max(ref.longest, run);
    }
    return ref;
}

struct Case {
    const char *what;
    std::string bytes, needle;
    bool fold, atTab;
    int64_t lineLimit;
};

class OSFileScanTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        dir = tmpDir + "/scan";
        ::mkdir(dir.c_str(), 0755);
    }

    // Runs the scan on the case's bytes and holds it to the reference: it
    // stops (reports something) exactly when the reference sees a needle, a
    // tab that matters or a line over the limit, and what it reports is true.
    void Check(const Case &c)
    {
        SCOPED_TRACE(std::string(c.what) + " [" + c.needle + "] fold " + std::to_string(c.fold) + " tab " +
                     std::to_string(c.atTab) + " limit " + std::to_string(c.lineLimit) + " size " +
                     std::to_string(c.bytes.size()));
        std::string file = WriteFile(dir + "/f", c.bytes);
        OsFileScanStop stop{};
        stop.atTab = c.atTab;
        stop.lineLimit = c.lineLimit;
        OsFileScan scan{};
        ASSERT_EQ(OS_file_scan(file.c_str(), c.needle.data(), c.needle.size(), c.fold, stop, &scan), 0);
        Reference ref = ReferenceScan(c.bytes, c.needle, c.fold);
        bool refStops = ref.needle || (c.atTab && ref.tab) || (c.lineLimit >= 0 && ref.longest > c.lineLimit);
        bool stopped = scan.found || scan.hasTab || scan.longestLine != 0;
        EXPECT_EQ(stopped, refStops);
        if (scan.found) {
            EXPECT_TRUE(ref.needle);
        }
        if (scan.hasTab) {
            EXPECT_TRUE(c.atTab && ref.tab);
        }
        if (scan.longestLine != 0) {
            EXPECT_GT(scan.longestLine, c.lineLimit);
            EXPECT_GE(c.lineLimit, 0);
            EXPECT_GT(ref.longest, c.lineLimit);
        }
        // With nothing else asked for, the needle alone decides.
        if (!c.atTab && c.lineLimit < 0) {
            EXPECT_EQ(scan.found != 0, ref.needle);
        }
    }

    std::string dir;
};

std::string Lines(size_t count, size_t width)
{
    std::string line(width, 'x');
    line += '\n';
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

// The needle placed at a given offset of a filler of size bytes.
std::string At(size_t size, size_t at, const std::string &needle, char fill = 'x')
{
    std::string bytes(size, fill);
    bytes.replace(at, needle.size(), needle);
    return bytes;
}

TEST_F(OSFileScanTest, StopsExactlyWhenThePlainReferenceSeesTheNeedleATabOrALongLine)
{
    const std::string lines = Lines(3000, 98); // about 300 KB of short lines
    std::string tabBeforeHit = lines;
    tabBeforeHit[100] = '\t';
    tabBeforeHit.replace(200000, 6, "needle");
    std::string tabInLastBytes = lines + "ab\t";
    std::string longAcross(kBlock - 50, 'x');
    longAcross = "ab\n" + longAcross + std::string(200, 'y') + "\nend\n";
    const Case cases[] = {
        {"empty file", "", "needle", true, true, 80},
        {"empty file, exact", "", "n", false, false, -1},
        {"only short lines", lines, "needle", true, true, 98},
        {"a line of exactly the limit", lines, "needle", true, false, 98},
        {"a line one over the limit", lines, "needle", true, false, 97},
        {"split across the block boundary", At(3 * kBlock, kBlock - 3, "needle"), "needle", true, true, -1},
        {"split across the second boundary", At(3 * kBlock, 2 * kBlock - 5, "NEEDLE"), "needle", true, false, -1},
        {"in the last bytes", At(kBlock + 17, kBlock + 11, "needle"), "needle", false, true, -1},
        {"in the last bytes of a full block", At(kBlock, kBlock - 6, "needle"), "needle", false, true, -1},
        {"at the start", At(1000, 0, "needle"), "needle", false, true, 10},
        {"the whole file", "needle", "needle", false, true, 10},
        {"one byte short at the end", "needl", "needle", false, true, 10},
        {"upper case, folded", At(kBlock * 2, 777, "NeEdLe"), "needle", true, false, -1},
        {"upper case, exact", At(kBlock * 2, 777, "NeEdLe"), "needle", false, false, -1},
        {"upper-case needle, exact", At(kBlock * 2, 777, "NeEdLe"), "NeEdLe", false, false, -1},
        {"digits fold to nothing", At(5000, 4000, "\x14\x17\x11\x11"), "4711", true, false, -1},
        {"'@' and '`' differ", At(5000, 4000, "@"), "`", true, false, -1},
        {"bytes above 0x7F differ", At(5000, 4000, "\xC1"), "\xE1", true, false, -1},
        {"rare bytes last, across the boundary", At(2 * kBlock, kBlock - 4, "eeeeQZ"), "eeeeqz", true, true, -1},
        {"rare bytes last, in the last bytes", At(kBlock + 9, kBlock + 3, "eeeeqz"), "eeeeqz", false, true, -1},
        {"rare bytes match, the rest not", At(5000, 100, "eeeexqz"), "eeeeqz", true, true, -1},
        {"digits of the key fold to nothing", At(5000, 100, "ab\x14\x17\x11\x11"), "ab4711", true, false, -1},
        {"bytes that are not letters, folded", At(5000, 100, "@["), "@[", true, false, -1},
        {"a repeated rare byte", At(3 * kBlock, 2 * kBlock - 1, "Q1Q"), "q1q", true, false, -1},
        {"a one-byte needle", At(kBlock * 2, kBlock + 9, "q"), "Q", true, false, -1},
        {"a one-byte needle in the last byte", At(kBlock, kBlock - 1, "q"), "q", false, true, -1},
        {"a tab before the hit", tabBeforeHit, "needle", true, true, -1},
        {"a tab before the hit, tabs not asked for", tabBeforeHit, "needle", true, false, -1},
        {"a tab in the last bytes only", tabInLastBytes, "needle", true, true, 200},
        {"a tab across the block boundary kept bytes", At(2 * kBlock, kBlock - 2, "\t"), "needle", true, true, -1},
        {"a line over the limit across a boundary", longAcross, "needle", true, false, kBlock},
        {"that line within a larger limit", longAcross, "needle", true, false, kBlock + 150},
        {"a last line without an LF over the limit", lines + std::string(300, 'z'), "needle", true, false, 299},
        {"a last line without an LF at the limit", lines + std::string(300, 'z'), "needle", true, false, 300},
        {"one line, the whole file", std::string(5 * kBlock, 'x'), "needle", true, false, 5 * kBlock - 1},
        {"one line within the limit", std::string(5 * kBlock, 'x'), "needle", true, false, 5 * kBlock},
        {"CR counts in the line", Lines(10, 8) + "abcdefgh\r\n", "needle", true, false, 8},
        {"the smallest limit", Lines(100, 8), "needle", true, false, 8},
        {"a limit of 0", "\n\n\na\n", "needle", true, false, 0},
    };
    for (const Case &c : cases)
        Check(c);
}

TEST_F(OSFileScanTest, TheNeedleIsFoundAtEveryOffsetAroundABlockBoundary)
{
    for (size_t at = kBlock - 12; at <= kBlock + 2; ++at)
        Check({"offset", At(kBlock + 64, at, "NeedLe"), "needle", true, true, 1000});
}

// Random files over a small alphabet, sizes around the block size: needles
// and near-misses in both cases, tabs, LFs and long runs in every position.
TEST_F(OSFileScanTest, RandomFilesAgreeWithTheReference)
{
    std::mt19937 rng(4711);
    const std::string alphabet = "abAB\n\t x";
    const char *needles[] = {"ab", "aB", "a", "bab", "AbA", "ba\tb", "xxab", "b x\nA"};
    for (int round = 0; round < 120; ++round) {
        size_t size = std::uniform_int_distribution<size_t>(0, 3 * kBlock)(rng);
        // Mostly 'x' so that the needles and line ends are rare enough to matter.
        std::string bytes(size, 'x');
        size_t sprinkle = std::uniform_int_distribution<size_t>(0, 40)(rng);
        for (size_t k = 0; k < sprinkle && size > 0; ++k)
            bytes[std::uniform_int_distribution<size_t>(0, size - 1)(rng)] =
                alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        const std::string needle = needles[round % 8];
        // Half the files get the needle, its letters in random case, at a random place.
        if (round % 2 && size >= needle.size()) {
            std::string copy = needle;
            for (char &ch : copy)
                if (rng() % 2 && ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 'a' + 'A');
            bytes.replace(std::uniform_int_distribution<size_t>(0, size - copy.size())(rng), copy.size(), copy);
        }
        bool fold = (round / 6) % 2 != 0;
        bool atTab = (round / 12) % 2 != 0;
        int64_t limits[] = {-1, 8, 5000, int64_t(kBlock), int64_t(2 * kBlock)};
        Check({"random", bytes, needle, fold, atTab, limits[round % 5]});
    }
}

} // namespace
