// Operating-system layer: one pass over a file's bytes for a needle, with tabs
// and line lengths looked at only as far as the caller needs them.
#include "platform/OS.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Read size: a 64 KB block stays in the second-level cache between the copy
// out of the page cache and the search, and is small enough to come from the
// heap rather than from fresh pages on every call.
constexpr size_t kBlock = size_t(64) << 10;

// Candidate positions looked at together: a chunk with neither a tab nor a
// match of the two key bytes is passed in one branch, and so is a slice of a
// chunk that has one.
constexpr size_t kChunk = 128;
constexpr size_t kSlice = 16;

unsigned char FoldAscii(unsigned char c)
{
    return static_cast<unsigned char>(static_cast<unsigned>(c - 'A') < 26u ? c | 0x20 : c);
}

// How common a byte is in text files, higher for more common: blanks and line
// ends, lower-case letters in the order of their frequency in English text,
// commas, full stops, CRs and tabs, upper-case letters, other printable bytes,
// digits, then control bytes and bytes above 0x7F. Only the order matters: it
// picks the needle bytes the search keys on, so that a common pair ("th") does
// not send it to the byte-by-byte compare at every word.
constexpr unsigned char Commonness(unsigned char c)
{
    constexpr char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz"; // most common first
    if (c == ' ' || c == '\n')
        return 255;
    for (int i = 0; i < 26; ++i) {
        if (c == static_cast<unsigned char>(kLetters[i]))
            return static_cast<unsigned char>(250 - i * 4);
        if (c == static_cast<unsigned char>(kLetters[i] - 'a' + 'A'))
            return static_cast<unsigned char>(140 - i * 2);
    }
    if (c == ',' || c == '.' || c == '\r' || c == '\t')
        return 150;
    if (c >= '0' && c <= '9')
        return 60;
    if (c > ' ' && c < 0x7F)
        return 70;
    return 20;
}

// The needle as the block search compares it. ORing `mask` into a byte maps
// both cases of a letter to one value, and every byte that folds to a needle
// byte to the same value as that byte: the pre-check can pass a position the
// needle is not at (it is compared in full there), never miss one it is at.
// The pre-check looks at the needle's two least common bytes (one for a
// one-byte needle), at their offsets from the candidate position.
struct Key {
    std::vector<unsigned char> bytes; // folded to lower case when fold
    bool fold = false;
    unsigned char mask = 0;           // 0x20 when folding
    size_t at1 = 0, at2 = 0;          // offsets of the two bytes checked first, below the length
    unsigned char first = 0, second = 0; // the needle's bytes there, ORed with mask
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
    // Folded, a letter counts as its lower case, the more common of its two.
    auto rarer = [&](size_t a, size_t b) { return Commonness(key.bytes[a]) < Commonness(key.bytes[b]); };
    for (size_t i = 1; i < len; ++i)
        if (rarer(i, key.at1))
            key.at1 = i;
    key.at2 = key.at1 == 0 && len > 1 ? 1 : 0;
    for (size_t i = 0; i < len; ++i)
        if (i != key.at1 && rarer(i, key.at2))
            key.at2 = i;
    key.first = key.bytes[key.at1] | key.mask;
    key.second = len > 1 ? key.bytes[key.at2] | key.mask : 0;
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
// compares two. The inner loops have fixed trip counts and no branch, so the
// compiler turns them into vector compares: a chunk of positions that may
// hold the needle or a tab is looked at again in slices, and only a slice that
// may hold one byte by byte.
template <bool kPair, bool kTabs>
[[gnu::always_inline]] inline Seen ScanPositions(const unsigned char *b, size_t count, const Key &key)
{
    const unsigned char mask = key.mask, first = key.first, second = key.second;
    const unsigned char *b1 = b + key.at1, *b2 = b + key.at2;
    auto candidate = [&](size_t i) {
        return (b1[i] | mask) == first && (!kPair || (b2[i] | mask) == second);
    };
    auto any = [&](size_t from, auto width) {
        unsigned char seen = 0;
        for (size_t j = from; j < from + decltype(width)::value; ++j) {
            bool h = (b1[j] | mask) == first;
            if constexpr (kPair)
                h = h & ((b2[j] | mask) == second);
            if constexpr (kTabs)
                h = h | (b[j] == '\t');
            seen |= h ? 0xFF : 0;
        }
        return seen != 0;
    };
    auto bytewise = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) {
            if (kTabs && b[j] == '\t')
                return Seen::Tab;
            if (candidate(j) && MatchAt(b + j, key))
                return Seen::Needle;
        }
        return Seen::Nothing;
    };
    size_t i = 0;
    for (; i + kChunk <= count; i += kChunk) {
        if (!any(i, std::integral_constant<size_t, kChunk>{}))
            continue;
        for (size_t s = i; s < i + kChunk; s += kSlice) {
            if (!any(s, std::integral_constant<size_t, kSlice>{}))
                continue;
            Seen seen = bytewise(s, s + kSlice);
            if (seen != Seen::Nothing)
                return seen;
        }
    }
    return bytewise(i, count);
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

// How a scan looks at tabs and lines besides the needle.
struct Mode {
    bool stopAtTab = false;
    int64_t lineLimit = -1;  // stop above this; below 0: no stop at lines
};

int ScanFile(const char *path, const Key &key, const Mode &mode, OsFileScan *out)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    const size_t len = key.bytes.size();
    // The last len - 1 bytes of a block stay in front of the next one, so a
    // needle across the boundary is found; they are the first candidate
    // positions of the next block, so every byte is looked at for a tab once.
    // Not zero-filled: only bytes read are looked at.
    const std::unique_ptr<unsigned char[]> buf = std::make_unique_for_overwrite<unsigned char[]>(kBlock + len);
    size_t kept = 0;
    int64_t run = 0;
    bool first = true;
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
        if (mode.lineLimit >= 0 && HasLongRun(fresh, n, mode.lineLimit, &run, &out->longestLine))
            break;
        if (last)
            break;
        // A hint only, for a file of more than one block: read from disk, it
        // comes in larger read-ahead steps. A small file is spared the call.
        if (first)
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        first = false;
        kept = have - positions;
        std::memmove(buf.get(), buf.get() + positions, kept);
    }
    ::close(fd);
    return rc;
}

} // namespace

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
