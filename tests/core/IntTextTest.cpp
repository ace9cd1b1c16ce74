// Reading integers from outside text within a range.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/IntText.h"

namespace {

// Runs one table of texts through both readers, the one that reports success and a stop position
// and the one that returns a fallback. A refused text must leave the caller's value at its -12345
// start and still report where the digits end.
TEST(IntText, ReadsLeadingDigitsWithinTheRange)
{
    struct Case {
        const char *text;
        int32_t lo, hi;
        bool ok;
        int32_t value;
        size_t stop;  // where the digits end
    };
    const Case cases[] = {
        {"42", 0, 100, true, 42, 2},
        {"  -7x", -10, 10, true, -7, 4},
        {"+5", 0, 9, true, 5, 2},
        {"1OO", 8, 64000, false, 0, 1},
        {"abc", 0, 9, true, 0, 0},
        {"", 1, 9, false, 0, 0},
        {"2147483647", 0, INT32_MAX, true, INT32_MAX, 10},
        {"2147483648", 0, INT32_MAX, false, 0, 10},
        {"-2147483648", INT32_MIN, 0, true, INT32_MIN, 11},
        {"-2147483649", INT32_MIN, 0, false, 0, 11},
        {"99999999999999999999999999", INT32_MIN, INT32_MAX, false, 0, 26},
        {"-99999999999999999999999999", INT32_MIN, INT32_MAX, false, 0, 27},
        {"10", 0, 9, false, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int32_t out = -12345;
        const char *end = nullptr;
        EXPECT_EQ(IntTextRead(c.text, c.lo, c.hi, &out, &end), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -12345);
        EXPECT_EQ(size_t(end - c.text), c.stop);
        EXPECT_EQ(IntTextOr(c.text, c.lo, c.hi, -1), c.ok ? c.value : -1);
    }
    // A null text reads like one without digits: the value is 0, which lies within 0 to 9, so the
    // result is 0 and not the fallback 3.
    EXPECT_EQ(IntTextOr(nullptr, 0, 9, 3), 0);
}

} // namespace
