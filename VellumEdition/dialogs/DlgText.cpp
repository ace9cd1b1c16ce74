// Small text helpers of the dialog manager.
#include "dialogs/DlgText.h"

#include <cstring>
#include "core/Mem.h"

// Makes owned copies of text and reads integers from it, working by length because a string_view
// need not end in NUL.
char *DlgTextDup(std::string_view text)
{
    char *copy = static_cast<char *>(MemAlloc(static_cast<int32_t>(text.size() + 1)));
    if (copy && !text.empty())
        memcpy(copy, text.data(), text.size());
    return copy;
}

int32_t DlgTextToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        i++;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        neg = text[i++] == '-';
    // Digits stop adding up once v passes INT32_MAX, so v stays below 22 thousand million and
    // cannot overflow 64 bits; "99999999999" is then clamped.
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        if (v <= INT32_MAX)
            v = v * 10 + (text[i] - '0');
    if (neg)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
