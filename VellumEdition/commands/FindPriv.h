// Helpers shared by the FIND, CHANGE and EXCLUDE modules (not used outside them).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

struct TaskRec;
struct LineRec;
struct FindParms;
struct PlatWnd;

// 1 when a search pads short lines with blanks (ZPADBLANKSINFIND and a string
// ending in a blank, "=" or "-" picture); read once for a run of searches.
int FindPadBlanks(TaskRec *task, const FindParms *fp);
// " between cols A and B" when a data record of the task is longer than the
// right column searched, else "": a count then says it covered only those
// columns, so a hit further right is not read as "there is no other".
std::string FindColsNote(TaskRec *task, const FindParms *fp);
// FindSearch with the padding decided by the caller (the ALL loops decide once).
void FindSearchPadded(TaskRec *task, FindParms *fp, int pad, LineRec *line, int32_t column, LineRec **outLine,
                      int32_t *outColumn);

// Sixteen bytes compared at once (a compiler vector type; no target-specific code).
typedef unsigned char FindBytes16 __attribute__((vector_size(16)));

// True when one of the sixteen bytes at p, with the bits of diff set, equals want.
inline bool FindBlockHas(const char *p, FindBytes16 diff, FindBytes16 want)
{
    FindBytes16 v;
    std::memcpy(&v, p, sizeof v);
    auto eq = (v | diff) == want;
    uint64_t half[2];
    std::memcpy(half, &eq, sizeof half);
    return (half[0] | half[1]) != 0;
}

// The first byte of text[0, n) that equals a or b; null when none. Case pairs
// of letters (one bit apart in ASCII and EBCDIC) are tested sixteen bytes at a time.
inline const char *FindFirstOfTwo(const char *text, size_t n, char a, char b)
{
    if (a == b)
        return static_cast<const char *>(std::memchr(text, a, n));
    unsigned char d = static_cast<unsigned char>(a ^ b);
    if ((d & (d - 1)) == 0) {
        unsigned char w = static_cast<unsigned char>(a | d);
        const FindBytes16 diff = FindBytes16{} + d, want = FindBytes16{} + w;
        size_t i = 0;
        while (i + 16 <= n && !FindBlockHas(text + i, diff, want))
            i += 16;
        // The last partial block is tested as the sixteen bytes ending the text;
        // its part before i is known to hold no match.
        if (i < n && i + 16 > n && n >= 16 && !FindBlockHas(text + n - 16, diff, want))
            return nullptr;
        for (; i < n; i++)
            if ((static_cast<unsigned char>(text[i]) | d) == w)
                return text + i;
        return nullptr;
    }
    const char *pa = static_cast<const char *>(std::memchr(text, a, n));
    const char *pb = static_cast<const char *>(std::memchr(text, b, pa ? static_cast<size_t>(pa - text) : n));
    return pb ? pb : pa;
}

// True when at one of the sixteen positions from p the byte, with the bits of
// diff1 set, equals want1 and the byte after it, with diff2, equals want2.
inline bool FindBlockHasPair(const char *p, FindBytes16 diff1, FindBytes16 want1, FindBytes16 diff2,
                             FindBytes16 want2)
{
    FindBytes16 first, second;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&second, p + 1, sizeof second);
    auto eq = ((first | diff1) == want1) & ((second | diff2) == want2);
    uint64_t half[2];
    std::memcpy(half, &eq, sizeof half);
    return (half[0] | half[1]) != 0;
}

// The first byte of text[0, n) that equals a or b and is followed by c or d
// (text[n] must be readable); null when none. A string's first byte alone
// stands in many places of ordinary text, its first two far fewer: each
// candidate costs a comparison of the whole string.
inline const char *FindFirstOfTwoPairs(const char *text, size_t n, char a, char b, char c, char d)
{
    auto oneBit = [](unsigned char x) { return (x & (x - 1)) == 0; };
    unsigned char d1 = static_cast<unsigned char>(a ^ b), d2 = static_cast<unsigned char>(c ^ d);
    if (!oneBit(d1) || !oneBit(d2)) {
        for (const char *p = text; (p = FindFirstOfTwo(p, n - static_cast<size_t>(p - text), a, b)); ++p)
            if (p[1] == c || p[1] == d)
                return p;
        return nullptr;
    }
    unsigned char w1 = static_cast<unsigned char>(a | d1), w2 = static_cast<unsigned char>(c | d2);
    const FindBytes16 diff1 = FindBytes16{} + d1, want1 = FindBytes16{} + w1;
    const FindBytes16 diff2 = FindBytes16{} + d2, want2 = FindBytes16{} + w2;
    size_t i = 0;
    while (i + 16 <= n && !FindBlockHasPair(text + i, diff1, want1, diff2, want2))
        i += 16;
    // The last partial block is tested as the sixteen places ending the range;
    // its part before i is known to hold no match.
    if (i < n && i + 16 > n && n >= 16 && !FindBlockHasPair(text + n - 16, diff1, want1, diff2, want2))
        return nullptr;
    for (; i < n; i++)
        if ((static_cast<unsigned char>(text[i]) | d1) == w1 && (static_cast<unsigned char>(text[i + 1]) | d2) == w2)
            return text + i;
    return nullptr;
}

// Start line and column of a search by the block's occurrence, labels and
// cursor; FIRST and LAST become NEXT and PREV.
void FindStartPosition(TaskRec *task, FindParms *fp, LineRec **line, int32_t *column);
// Clears the four repeat-wrap flags.
void FindClearWrap(TaskRec *task);
// A repeat that finds a wrap armed first moves to the top (NEXT) or the bottom.
void FindWrapIfArmed(TaskRec *task);

// The view a repeat restores when it found nothing.
struct FindView {
    LineRec *top;
    int32_t leftCol, cursorCol, cursorRow;
};
FindView FindSaveView(TaskRec *task);
void FindRestoreView(TaskRec *task, const FindView &view);
