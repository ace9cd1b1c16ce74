// Colorization types: the ".clr" files that say how lines of a kind of source are coloured.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;

enum {
    CLR_FIELDS = 8,        // column fields of a field type
    CLR_WORD_SETS = 8,     // word sets of a word type
    CLR_WORD_MAX = 31,     // longest word
    CLR_STRING_MAX = 15,   // comment strings
    CLR_DELIM_MAX = 30,    // delimiter characters
    CLR_NAME_MAX = 7,      // type name
    CLR_FIELD_NAME_MAX = 63,
};

// One word of a word set: 1..31 bytes, upper case unless the type is case-sensitive.
struct ClrSpecWord {
    ListNode links;
    int32_t length;
    char text[CLR_WORD_MAX + 1];
};

// One column field; the name "Undefined" marks a field that is not used.
struct ClrSpecField {
    int32_t from;  // first column, 1-based
    int32_t to;    // last column, inclusive
    int32_t fg, bg;
    char name[CLR_FIELD_NAME_MAX + 1];
};

// One word set. Invariant: each bucket (indexed by a word's first byte) is
// ordered by increasing word length, equal lengths in the order of adding.
struct ClrSpecWordSet {
    ListHead buckets[256];
    int32_t fg, bg;
    int32_t used;   // set when the set has received a word
};

// One colorization type. A spec with fields (fieldCount > 0) colours by
// columns; one without colours by words, literals, integers and comments.
// Colours are palette indexes 0..15; a pair with fg equal to bg is not used.
struct ClrSpec {
    ClrSpecField fields[CLR_FIELDS];
    ClrSpecWordSet wordSets[CLR_WORD_SETS];
    int32_t intFg, intBg;
    int32_t litFg, litBg;
    int32_t begEndFg, begEndBg;
    int32_t toEndFg, toEndBg;
    int32_t colToEndFg, colToEndBg;
    int32_t colToEndCol;              // 1-based
    int32_t beginLen, endLen, toEndLen, colToEndLen; // 0 = not used
    int32_t fieldCount;               // 0..8
    int32_t blankIsDelim;             // 1 in a new spec
    int32_t caseSense;                // 0 in a new spec
    int32_t letterWords;              // a one-letter word was added
    char beginStr[CLR_STRING_MAX + 1];
    char endStr[CLR_STRING_MAX + 1];
    char toEndStr[CLR_STRING_MAX + 1];
    char colToEndStr[CLR_STRING_MAX + 1];
    char delimiters[CLR_DELIM_MAX + 1];
    char name[CLR_NAME_MAX + 1];      // upper case
};

// A new zero-filled spec named typeName (cut to 7 characters, upper-cased)
// with blank-is-delimiter on. Null when memory runs out.
ClrSpec *ClrSpecNew(SessionRec *sess, const char *typeName);
// Loads "<typeName>.clr" along ZPATH.COLORIZATION. Null for an empty name, a
// missing file (no message) or a statement error (its message shown).
ClrSpec *ClrSpecLoad(SessionRec *sess, const char *typeName);
// Writes "<name>.clr" into the first folder of ZPATH.COLORIZATION, whole,
// through a new file renamed over the old one. 0, or -1 after "CLRSPEC35"
// when the file could not be written (the old file is then unchanged).
int ClrSpecWrite(SessionRec *sess, const ClrSpec *spec);
// Frees the words of every used set, then the record itself; null is ignored.
void ClrSpecFree(ClrSpec *spec);
// Adds the blank-separated words of text to wordSet (null: "CLRSPEC50", once
// per run). Digit-only words ("CLRSPEC40") and duplicates ("CLRSPEC45") are
// reported and dropped; the rest go into their bucket by length.
void ClrSpecAddWords(SessionRec *sess, ClrSpec *spec, ClrSpecWordSet *wordSet, const char *text,
                     int32_t caseSense);
// Copies one character or one "\dNNN" escape (NNN 1..255) from *in to *out
// and advances both.
void ClrSpecDecodeEscape(char **out, const char **in);
// The word's upper-casing as the colorizer applies it to text.
unsigned char ClrUpperByte(unsigned char c);
