// Byte translation between EBCDIC, IBM PC and ISO 8859 text, and EBCDIC letter and digit helpers.
#pragma once

#include <cstdint>

struct SessionRec;

// Character sets of a file's bytes (a file profile's CharsetFile / CharsetDisplay).
enum : int32_t {
    CHARSET_ISO8859 = 0,
    CHARSET_IBMPC = 1,
    CHARSET_EBCDIC = 2,
};

// The six 256-byte tables, indexed by the source byte.
extern const unsigned char CharsetTabEbcdicToIso8859[256];
extern const unsigned char CharsetTabIso8859ToEbcdic[256];
extern const unsigned char CharsetTabEbcdicToIbmpc[256];
extern const unsigned char CharsetTabIbmpcToEbcdic[256];
extern const unsigned char CharsetTabIbmpcToIso8859[256];
extern const unsigned char CharsetTabIso8859ToIbmpc[256];

// target[i] := table[source[i]] for i < length. Nothing happens when source or
// target is null or length <= 0; source and target may be the same buffer.
// The session is not used (may be null).
void CharsetEbcdicToIso8859(SessionRec *sess, const char *source, char *target, int32_t length);
void CharsetIso8859ToEbcdic(SessionRec *sess, const char *source, char *target, int32_t length);
void CharsetEbcdicToIbmpc(SessionRec *sess, const char *source, char *target, int32_t length);
void CharsetIbmpcToEbcdic(SessionRec *sess, const char *source, char *target, int32_t length);
void CharsetIbmpcToIso8859(SessionRec *sess, const char *source, char *target, int32_t length);
void CharsetIso8859ToIbmpc(SessionRec *sess, const char *source, char *target, int32_t length);

// EBCDIC case partners from the letter table; any other byte comes back unchanged.
unsigned char EbcToUpper(unsigned char c);
unsigned char EbcToLower(unsigned char c);
// 1 for any EBCDIC letter (upper or lower case), else 0.
int EbcIsAlpha(unsigned char c);
// 1 for an EBCDIC lower-case letter, else 0.
int EbcIsLower(unsigned char c);
// Upper-cases a NUL-terminated EBCDIC text in place; null is ignored.
void EbcStrToUpper(char *text);
// Value of the run of EBCDIC digits x'F0'..x'F9' at the start of the text;
// 0 when it starts with none, for null, and for any text of 16 or more characters.
int64_t EbcDigitsToInt(const char *text);
