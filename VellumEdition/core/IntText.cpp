// Reading integers from outside text within a range: one place that never overflows.
#include "core/IntText.h"

namespace {

constexpr int64_t kSaturated = INT64_C(1) << 40;  // beyond every int32 range

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IntTextRead(const char *text, int32_t lo, int32_t hi, int32_t *out, const char **end)
{
    const char *p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    for (; IsDigit(*p); p++)
        if (value < kSaturated)
            value = value * 10 + (*p - '0');
    if (end)
        *end = p;
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return false;
    *out = int32_t(value);
    return true;
}

int32_t IntTextOr(const char *text, int32_t lo, int32_t hi, int32_t fallback)
{
    int32_t value = fallback;
    IntTextRead(text, lo, hi, &value);
    return value;
}
