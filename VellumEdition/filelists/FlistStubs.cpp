// Small services the file lists share: numbers with thousands separators and key tests.
#include "filelists/Flist.h"

#include <cstdio>
#include <cstring>
#include <string>

void FmtNumberWithCommas(char *out, uint64_t number)
{
    char digits[24];
    snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(number));
    std::string text;
    size_t n = strlen(digits);
    for (size_t i = 0; i < n; i++) {
        if (i > 0 && (n - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    // The output holds FMT_NUMBER_BUF bytes: the largest 64-bit number with commas fits.
    snprintf(out, FMT_NUMBER_BUF, "%s", text.c_str());
}

int KeyIsRightCtrl(uint32_t vk, intptr_t data)
{
    uint32_t bits = static_cast<uint32_t>(data);
    return vk == 17 && ((bits >> 16) & 0xFF) == 29 && (bits & (1u << 24)) != 0;
}

int KeyIsKeypadEnter(uint32_t vk, intptr_t data)
{
    uint32_t top = (static_cast<uint32_t>(data) >> 24) & 0xFF;
    return vk == 13 && (top == 0x01 || top == 0x41);
}
