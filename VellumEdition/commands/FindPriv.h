// Helpers shared by the FIND, CHANGE and EXCLUDE modules (not used outside them).
#pragma once

#include <cstdint>
#include <cstring>

struct TaskRec;
struct LineRec;
struct FindParms;
struct PlatWnd;

// 1 when a search pads short lines with blanks (ZPADBLANKSINFIND and a string
// ending in a blank, "=" or "-" picture); read once for a run of searches.
int FindPadBlanks(TaskRec *task, const FindParms *fp);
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
