// Windows-1252 (ANSI) bytes and Unicode code points.
#pragma once

#include <cstdint>

// The Unicode code point of an ANSI byte. The five bytes Windows-1252 leaves
// undefined (x'81', x'8D', x'8F', x'90', x'9D') map to the C1 control of the same value.
uint32_t PlatAnsiToUnicode(unsigned char byte);
// The ANSI byte of a code point, or -1 when the code page has none.
int PlatUnicodeToAnsi(uint32_t codePoint);
