// Windows-1252 conversion of the editor's bytes.
#include <gtest/gtest.h>
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

// Checks the byte and code point mappings in both directions, first one character at a time and
// then through whole QStrings. The full 256-byte string includes a null, so the string conversions
// must go by length.
TEST(PlatText, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; b++) {
        uint32_t cp = PlatAnsiToUnicode((unsigned char)b);
        EXPECT_EQ(b, PlatUnicodeToAnsi(cp)) << "byte " << b;
    }
    std::string all;
    for (int b = 0; b < 256; b++)
        all.push_back((char)b);
    EXPECT_EQ(all, PlatAnsiFromQString(PlatQStringFromAnsi(all)));
}

TEST(PlatText, CodePageCharactersInTheControlRange)
{
    struct { unsigned char byte; uint32_t cp; } table[] = {
        {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x91, 0x2018},
        {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xE9, 0x00E9}, {0x41, 0x0041},
    };
    for (auto &t : table) {
        EXPECT_EQ(t.cp, PlatAnsiToUnicode(t.byte));
        EXPECT_EQ(t.byte, PlatUnicodeToAnsi(t.cp));
    }
}

TEST(PlatText, CharactersWithoutAByteBecomeTheSubstitute)
{
    EXPECT_EQ(-1, PlatUnicodeToAnsi(0x0100));
    EXPECT_EQ(-1, PlatUnicodeToAnsi(0x0080)); // x'80' is the euro sign
    EXPECT_EQ(-1, PlatUnicodeToAnsi(0x1F600));
    // The literals are split because b is a hex digit and would be read as part of the escape
    // before it.
    QString s = QString::fromUtf8("a\xC4\x80" "b\xF0\x9F\x98\x80" "c");
    EXPECT_EQ("a?b?c", PlatAnsiFromQString(s));
    // One substitute stands for each character, even for U+1F600, which takes two QString units.
    EXPECT_EQ("a\x1A" "b\x1A" "c", PlatAnsiFromQString(s, '\x1A'));
}
