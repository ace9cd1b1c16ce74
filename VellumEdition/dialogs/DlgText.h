// Small text helpers of the dialog manager: owned copies and integer reading.
#pragma once

#include <cstdint>
#include <string_view>

// A NUL-terminated copy in a MemAlloc block, or null when there is no memory.
char *DlgTextDup(std::string_view text);
// The leading decimal number (optional leading blanks and sign); text that is
// no number gives 0; values beyond 32 bits are clamped.
int32_t DlgTextToInt(std::string_view text);
