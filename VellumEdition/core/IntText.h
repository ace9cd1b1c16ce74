// Reading integers from outside text (files, settings, the command line) within a range.
#pragma once

#include <cstdint>

// Reads text as a leading-digits number: optional blanks and sign, then the
// digits up to the first other character; text without digits reads as 0. A
// number too long for 64 bits saturates, so it is out of any range. Stores
// the number in *out and returns true when it lies in lo..hi; otherwise
// returns false and leaves *out alone. A null text reads as 0. *end, when
// given, receives the first character after the digits.
bool IntTextRead(const char *text, int32_t lo, int32_t hi, int32_t *out, const char **end = nullptr);
// The number in text when it lies in lo..hi, else fallback.
int32_t IntTextOr(const char *text, int32_t lo, int32_t hi, int32_t fallback);
