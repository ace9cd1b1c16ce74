// Operating-system layer: one pass over a file's bytes for a needle, with tabs
// and line lengths looked at only as far as the caller needs them.
#include "platform/OS.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Read size: a 64 KB block stays in the second-level cache between the copy
// out of the page cache and the search, and is small enough to come from the
// heap rather than from fresh pages on every call.
constexpr size_t kBlock = size_t(64) << 10;

// Candidate positions looked at together: a chunk with neither a tab nor a
// first-bytes match is passed in one branch.
constexpr size_t kChunk = 128;

unsigned char FoldAscii(unsigned char c)
{
    return static_cast<unsigned char>(static_cast<unsigned>(c - 'A') < 26u ? c | 0x20 : c);
}

// The needle as the block search compares it. ORing `mask` into a byte maps
// both cases of a letter to one value, and every byte that folds to a needle
// byte to the same value as that byte: the pre-check can pass a position the
// needle is not at (it is compared in full there), never miss one it is at.
struct Key {
    std::vector<unsigned char> bytes; // folded to lower case when fold
    bool fold = false;
    unsigned char mask = 0;           // 0x20 when folding
    unsigned char first = 0, second = 0;
};

Key MakeKey(const char *needle, size_t len, bool fold)
{
    Key key;
    key.bytes.assign(needle, needle + len);
    key.fold = fold;
    if (fold) {
        key.mask = 0x20;
        for (unsigned char &c : key.bytes)
            c = FoldAscii(c);
    }
    key.first = key.bytes[0] | key.mask;
    key.second = len > 1 ? key.bytes[1] | key.mask : 0;
    return key;
}

bool MatchAt(const unsigned char *p, const Key &key)
{
    for (size_t i = 0; i < key.bytes.size(); ++i)
        if ((key.fold ? FoldAscii(p[i]) : p[i]) != key.bytes[i])
            return false;
    return true;
}

enum class Seen { Nothing, Needle, Tab };

// On x86-64 the compiler builds the block search twice, for 32-byte AVX2
// vectors and for the 16-byte vectors every such processor has, and the
// loader picks the one the processor runs. The source is the same for both.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define SCAN_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef SCAN_CLONES
#define SCAN_CLONES
#endif

// Looks at the candidate positions [0, count) of b, which holds count + len - 1
// bytes: whether the needle starts at one, and with kTabs whether a tab is the
// byte at one. kPair: the needle has two bytes or more, so the pre-check
// compares the first two. The inner loop has a fixed trip count and no
// branch, so the compiler turns it into vector compares; a chunk that may
// hold the needle or a tab is then looked at byte by byte.
template <bool kPair, bool kTabs>
[[gnu::always_inline]] inline Seen ScanPositions(const unsigned char *b, size_t count, const Key &key)
{
    const unsigned char mask = key.mask, first = key.first, second = key.second;
    auto candidate = [&](size_t i) {
        return (b[i] | mask) == first && (!kPair || (b[i + 1] | mask) == second);
    };
    size_t i = 0;
    for (; i + kChunk <= count; i += kChunk) {
        unsigned char any = 0;
        for (size_t j = 0; j < kChunk; ++j) {
            unsigned char c = b[i + j];
            bool h = (c | mask) == first;
            if constexpr (kPair)
                h = h & ((b[i + j + 1] | mask) == second);
            if constexpr (kTabs)
                h = h | (c == '\t');
            any |= h ? 0xFF : 0;
        }
        if (!any)
            continue;
        for (size_t j = i; j < i + kChunk; ++j) {
            if (kTabs && b[j] == '\t')
                return Seen::Tab;
            if (candidate(j) && MatchAt(b + j, key))
                return Seen::Needle;
        }
    }
    for (; i < count; ++i) {
        if (kTabs && b[i] == '\t')
            return Seen::Tab;
        if (candidate(i) && MatchAt(b + i, key))
            return Seen::Needle;
    }
    return Seen::Nothing;
}

// The four searches, inlined into each build of this function.
SCAN_CLONES Seen ScanBlock(const unsigned char *b, size_t count, const Key &key, bool tabs)
{
    if (count == 0)
        return Seen::Nothing;
    bool pair = key.bytes.size() > 1;
    if (pair)
        return tabs ? ScanPositions<true, true>(b, count, key) : ScanPositions<true, false>(b, count, key);
    return tabs ? ScanPositions<false, true>(b, count, key) : ScanPositions<false, false>(b, count, key);
}

// Whether bytes [0, n) of a block, after a run of *run bytes without an LF
// open from the blocks before, hold a run longer than limit; *run carries
// the run open at the end over to the next block, and *longest gets the
// length found (above limit) when there is one.
// Rather than finding every LF, it looks limit bytes past the current line's
// start and back from there for the last LF: found, the next line starts
// after it; not found, limit + 1 bytes hold no LF. With lines much shorter
// than the limit that is one short backward search per limit bytes.
bool HasLongRun(const unsigned char *bytes, size_t n, int64_t limit, int64_t *run, int64_t *longest)
{
    const int64_t size = static_cast<int64_t>(n);
    int64_t start = -*run; // the current line's start; negative: in a block before
    while (size - start > limit) { // the byte limit bytes past the line start lies in this block
        int64_t from = std::max<int64_t>(start, 0), probe = start + limit;
        const void *lf = ::memrchr(bytes + from, '\n', static_cast<size_t>(probe - from + 1));
        if (!lf) {
            *longest = limit + 1;
            return true;
        }
        start = static_cast<const unsigned char *>(lf) - bytes + 1;
    }
    int64_t from = std::max<int64_t>(start, 0);
    if (const void *lf = ::memrchr(bytes + from, '\n', static_cast<size_t>(size - from)))
        start = static_cast<const unsigned char *>(lf) - bytes + 1;
    *run = size - start;
    return false;
}

// Updates the scan's longest LF-free run with bytes [0, n) of a block; *run
// carries the run open at the end of the block over to the next one.
void MeasureLines(const unsigned char *bytes, size_t n, int64_t *run, OsFileScan *out)
{
    const unsigned char *p = bytes, *end = bytes + n;
    while (p < end) {
        const void *lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
        const unsigned char *stop = lf ? static_cast<const unsigned char *>(lf) : end;
        *run += stop - p;
        if (*run > out->longestLine)
            out->longestLine = *run;
        if (!lf)
            break;
        *run = 0;
        p = stop + 1;
    }
}

// How a scan looks at tabs and lines besides the needle.
struct Mode {
    bool stopAtTab = false;
    int64_t lineLimit = -1;  // stop above this; below 0: no stop at lines
    bool measureAll = false; // report every tab and the exact longest line, stopping only at the needle
};

int ScanFile(const char *path, const Key &key, const Mode &mode, OsFileScan *out)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // A hint only: read from disk, the file comes in larger read-ahead steps.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const size_t len = key.bytes.size();
    // The last len - 1 bytes of a block stay in front of the next one, so a
    // needle across the boundary is found; they are the first candidate
    // positions of the next block, so every byte is looked at for a tab once.
    // Not zero-filled: only bytes read are looked at.
    const std::unique_ptr<unsigned char[]> buf = std::make_unique_for_overwrite<unsigned char[]>(kBlock + len);
    size_t kept = 0;
    int64_t run = 0;
    int rc = 0;
    for (;;) {
        long got = OS_read_full(fd, buf.get() + kept, kBlock);
        if (got < 0) {
            rc = -1;
            break;
        }
        const size_t n = static_cast<size_t>(got), have = kept + n;
        const bool last = n < kBlock;
        const size_t positions = have >= len ? have - len + 1 : 0;
        Seen seen = ScanBlock(buf.get(), positions, key, mode.stopAtTab);
        if (seen == Seen::Needle) {
            out->found = 1;
            break;
        }
        if (seen == Seen::Tab ||
            (last && mode.stopAtTab && std::memchr(buf.get() + positions, '\t', have - positions))) {
            out->hasTab = 1;
            break;
        }
        unsigned char *fresh = buf.get() + kept;
        if (mode.measureAll) {
            if (!out->hasTab && std::memchr(fresh, '\t', n))
                out->hasTab = 1;
            MeasureLines(fresh, n, &run, out);
        } else if (mode.lineLimit >= 0 && HasLongRun(fresh, n, mode.lineLimit, &run, &out->longestLine)) {
            break;
        }
        if (last)
            break;
        kept = have - positions;
        std::memmove(buf.get(), buf.get() + positions, kept);
    }
    ::close(fd);
    return rc;
}

} // namespace

int OS_file_scan(const char *path, const char *needle, size_t len, int foldCase, OsFileScan *out)
{
    *out = OsFileScan{};
    if (!path || !needle || len == 0)
        return -1;
    Mode mode;
    mode.measureAll = true;
    return ScanFile(path, MakeKey(needle, len, foldCase != 0), mode, out);
}

int OS_file_scan(const char *path, const char *needle, size_t len, int foldCase, const OsFileScanStop &stop,
                 OsFileScan *out)
{
    *out = OsFileScan{};
    if (!path || !needle || len == 0)
        return -1;
    Mode mode;
    mode.stopAtTab = stop.atTab != 0;
    mode.lineLimit = stop.lineLimit;
    return ScanFile(path, MakeKey(needle, len, foldCase != 0), mode, out);
}
