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

// The first byte of text[0, n) that equals a or b; null when none. Case pairs
// of letters (one bit apart in ASCII and EBCDIC) are tested eight bytes at a time.
inline const char *FindFirstOfTwo(const char *text, size_t n, char a, char b)
{
    if (a == b)
        return static_cast<const char *>(std::memchr(text, a, n));
    unsigned char diff = static_cast<unsigned char>(a ^ b);
    if ((diff & (diff - 1)) == 0) {
        const uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        unsigned char want = static_cast<unsigned char>(a | diff);
        uint64_t mask = ones * diff, wanted = ones * want;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, text + i, 8);
            v = (v | mask) ^ wanted;
            if ((v - ones) & ~v & highs)
                break; // a byte of this word is a or b
        }
        for (; i < n; i++)
            if ((static_cast<unsigned char>(text[i]) | diff) == want)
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
