// Tests of the EBCDIC / IBM PC / ISO 8859 translation tables and the EBCDIC helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/Charset.h"

namespace {

// One listed byte of a table: source byte and expected target byte.
struct ByteCase {
    // Used only in the failure text, to tell which table was wrong.
    const char *table;
    const unsigned char *map;
    // Source and target are int, so values from 0x80 up stay positive when compared with table
    // entries.
    int from;
    int to;
};

std::vector<ByteCase> Range(const char *name, const unsigned char *map, int first, int last, int to)
{
    // Both ends are included and all the cases share one target: 0x02 to 0x3F gives 62 cases. The
    // int counter also lets a range end at 0xFF without wrapping round.
    std::vector<ByteCase> cases;
    for (int b = first; b <= last; b++)
        cases.push_back({name, map, b, to});
    return cases;
}

// Each of these macros expands to two values, the name and the table. That fills the first two
// fields of a ByteCase or the first two arguments of Range, so name and table cannot get mixed up.
#define E2I "EbcdicToIso8859", CharsetTabEbcdicToIso8859
#define I2E "Iso8859ToEbcdic", CharsetTabIso8859ToEbcdic
#define E2P "EbcdicToIbmpc", CharsetTabEbcdicToIbmpc
#define P2E "IbmpcToEbcdic", CharsetTabIbmpcToEbcdic
#define P2I "IbmpcToIso8859", CharsetTabIbmpcToIso8859
#define I2P "Iso8859ToIbmpc", CharsetTabIso8859ToIbmpc

// Every exception and unmapped byte listed for the six tables, plus the
// ordinary bytes the examples name.
std::vector<ByteCase> ListedBytes()
{
    // A byte without a counterpart gives 0x01 in the tables to or from EBCDIC, and '?' in the two
    // between IBM PC and ISO 8859. Those two are not inverses: ISO bytes 0xA0 and 0xD3 both give
    // 0x20. They are therefore checked by this list and not by ExpectInverse.
    std::vector<ByteCase> all = {
        // EBCDIC -> ISO 8859
        {E2I, 0x00, 0x00}, {E2I, 0x01, 0x01}, {E2I, 0x41, 0x01}, {E2I, 0xFF, 0x01},
        {E2I, 0x8E, 0xDE}, {E2I, 0xAE, 0xFE}, {E2I, 0xB3, 0x95}, {E2I, 0xBE, 0x92},
        {E2I, 0xCA, 0x96}, {E2I, 0xC1, 'A'}, {E2I, 0x40, ' '}, {E2I, 0x25, 0x01},
        {E2I, 0x15, 0x01}, {E2I, 0xAD, '['}, {E2I, 0xBD, ']'}, {E2I, 0x51, 0xE9},
        {E2I, 0x5F, '^'}, {E2I, 0xB0, 0xAC}, {E2I, 0xF0, '0'}, {E2I, 0x81, 'a'},
        // ISO 8859 -> EBCDIC
        {I2E, 0x00, 0x00}, {I2E, 0x01, 0x01}, {I2E, 0x93, 0x01}, {I2E, 0x94, 0x01},
        {I2E, 0xAD, 0x01}, {I2E, 0xB4, 0x01}, {I2E, 0xB7, 0x01}, {I2E, 0xE9, 0x51},
        {I2E, 0xDE, 0x8E}, {I2E, 0xFE, 0xAE}, {I2E, 0x95, 0xB3}, {I2E, 0x92, 0xBE},
        {I2E, 0x96, 0xCA}, {I2E, 'A', 0xC1},
        // EBCDIC -> IBMPC (examples; the whole grid is checked against its inverse)
        {E2P, 0xC1, 0x41}, {E2P, 0x40, 0x20}, {E2P, 0x25, 0x01}, {E2P, 0x15, 0xC5},
        {E2P, 0x07, 0x7F}, {E2P, 0xFF, 0xC9}, {E2P, 0x5F, 0xAA}, {E2P, 0xE0, 0x5C},
        // IBMPC -> EBCDIC
        {P2E, 0x0B, 0x01}, {P2E, 0x0C, 0x01}, {P2E, 0xD3, 0x01}, {P2E, 0xFF, 0x01},
        {P2E, 0x41, 0xC1}, {P2E, 0xC5, 0x15}, {P2E, 0x0A, 0x0A}, {P2E, 0x0D, 0x0D},
        // IBMPC -> ISO 8859
        {P2I, 0x0B, '?'}, {P2I, 0x0C, '?'}, {P2I, 0x14, 0xB6}, {P2I, 0x15, 0xA7},
        {P2I, 0xF9, 0xB7}, {P2I, 0xFA, '?'}, {P2I, 0xFF, 0x20}, {P2I, 0x00, 0x00},
        {P2I, 0x09, 0x09}, {P2I, 0x0A, 0x0A}, {P2I, 0x0D, 0x0D}, {P2I, 0x82, 0xE9},
        {P2I, 0xC4, '?'}, {P2I, 0xE1, 0xDF}, {P2I, 'A', 'A'},
        // ISO 8859 -> IBMPC
        {I2P, 0x0B, '?'}, {I2P, 0x0C, '?'}, {I2P, 0xA0, 0x20}, {I2P, 0xA7, 0x15},
        {I2P, 0xB6, 0x14}, {I2P, 0xC2, 0x8F}, {I2P, 0xC5, '?'}, {I2P, 0xD3, 0x20},
        {I2P, 0xF8, 0xED}, {I2P, 0x00, 0x00}, {I2P, 0x09, 0x09}, {I2P, 0x0A, 0x0A},
        {I2P, 0x0D, 0x0D}, {I2P, 0xE9, 0x82}, {I2P, 0xDF, 0xE1}, {I2P, 'z', 'z'},
    };
    auto add = [&all](const std::vector<ByteCase> &more) { all.insert(all.end(), more.begin(), more.end()); };
    // Overlaps with single entries above, such as 0x15 and 0x25, do no harm, because both expect
    // the same target.
    add(Range(E2I, 0x02, 0x3F, 0x01));
    add(Range(I2E, 0x02, 0x1F, 0x01));
    add(Range(I2E, 0x7F, 0x91, 0x01));
    add(Range(I2E, 0x97, 0xA0, 0x01));
    add(Range(P2E, 0x01, 0x09, 0x01));
    add(Range(P2E, 0x0E, 0x1F, 0x01));
    add(Range(P2I, 0x01, 0x08, '?'));
    add(Range(P2I, 0x0E, 0x13, '?'));
    add(Range(P2I, 0x16, 0x1F, '?'));
    add(Range(I2P, 0x01, 0x08, '?'));
    add(Range(I2P, 0x0E, 0x1F, '?'));
    // These bytes map to themselves, so each has its own target and Range, which takes one target
    // for all, does not fit.
    for (int b = 0x80; b <= 0x9F; b++)
        all.push_back({I2P, b, b});
    return all;
}

// Checks that two tables are inverses over every byte the first one maps,
// and that the bytes nothing maps to are exactly the listed ones (giving x'01').
void ExpectInverse(const unsigned char *fwd, const unsigned char *back, const std::set<int> &unmapped)
{
    std::set<int> reached;
    for (int b = 0; b < 256; b++) {
        // 0x01 means unmapped, except for byte 0x01 itself, which really maps to 0x01 and must go
        // through the checks.
        if (fwd[b] == 0x01 && b != 0x01)
            continue;
        EXPECT_EQ(back[fwd[b]], b) << "byte " << b;
        // insert reports false for a value already present, which names the target that two source
        // bytes share.
        EXPECT_TRUE(reached.insert(fwd[b]).second) << "two bytes map to " << int(fwd[b]);
    }
    for (int t = 0; t < 256; t++) {
        bool listed = unmapped.count(t) != 0;
        // Compared for equality so that it fails both ways: when a listed target is reached and
        // when an unlisted one is not.
        EXPECT_EQ(reached.count(t) == 0, listed) << "target " << t;
        if (listed) {
            EXPECT_EQ(back[t], 0x01) << "target " << t;
        }
    }
}

// Builds the set of unmapped targets from ranges with both ends included; a single byte is written
// as a range from itself to itself.
std::set<int> Bytes(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> out;
    for (auto [first, last] : ranges)
        for (int b = first; b <= last; b++)
            out.insert(b);
    return out;
}

} // namespace

TEST(CharsetTest, EveryListedByteTranslatesAsListed)
{
    // The source byte is shown in hex, as in the list, so a failing entry can be found by its
    // code.
    for (const ByteCase &c : ListedBytes())
        EXPECT_EQ(c.map[c.from], c.to) << c.table << " of byte 0x" << std::hex << c.from;
}

TEST(CharsetTest, EbcdicIsoTablesAreExactInverses)
{
    // The ranges hold 64 targets, so 192 EBCDIC bytes must map one to one. 0x92, 0x95 and 0x96 are
    // left out of the ranges because EBCDIC bytes do map to them.
    ExpectInverse(CharsetTabEbcdicToIso8859, CharsetTabIso8859ToEbcdic,
                  Bytes({{0x02, 0x1F}, {0x7F, 0x91}, {0x93, 0x94}, {0x97, 0xA0}, {0xAD, 0xAD},
                         {0xB4, 0xB4}, {0xB7, 0xB7}}));
}

TEST(CharsetTest, EbcdicIbmpcTablesAreExactInverses)
{
    // Here 30 targets are unmapped and 226 are reached. 0x0A and 0x0D are missing from the ranges
    // because they map to themselves.
    ExpectInverse(CharsetTabEbcdicToIbmpc, CharsetTabIbmpcToEbcdic,
                  Bytes({{0x02, 0x09}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0xD3, 0xD3}, {0xFF, 0xFF}}));
}

TEST(CharsetTest, TranslateWorksInPlaceAndIgnoresBadArguments)
{
    char text[] = "\xC8\x85\x93\x93\x96";  // "Hello" in EBCDIC
    // Source and target are the same buffer. The length of 5 leaves out the closing zero, which
    // therefore stays in place for the string comparison.
    CharsetEbcdicToIso8859(nullptr, text, text, 5);
    EXPECT_STREQ(text, "Hello");
    CharsetIso8859ToEbcdic(nullptr, text, text, 5);
    EXPECT_STREQ(text, "\xC8\x85\x93\x93\x96");

    // Serves as a witness: a null source, a null target, a zero length and a negative length must
    // each return without writing, so "xyz" is still there after the four calls.
    char out[4] = "xyz";
    CharsetEbcdicToIbmpc(nullptr, nullptr, out, 3);
    CharsetEbcdicToIbmpc(nullptr, text, nullptr, 3);
    CharsetEbcdicToIbmpc(nullptr, text, out, 0);
    CharsetEbcdicToIbmpc(nullptr, text, out, -1);
    EXPECT_STREQ(out, "xyz");
    CharsetIbmpcToIso8859(nullptr, "\x14\x15", out, 2);
    // Only the two translated bytes are compared; the third still holds the 'z' from before.
    EXPECT_EQ(std::string(out, 2), "\xB6\xA7");
    CharsetIso8859ToIbmpc(nullptr, "\xB6\xA7", out, 2);
    EXPECT_EQ(std::string(out, 2), "\x14\x15");
    CharsetIbmpcToEbcdic(nullptr, "A", out, 1);
    // Plain char may be signed, in which case 0xC1 would compare as a negative number without the
    // cast.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC1);
}

TEST(CharsetTest, EbcdicLetterClassesAndCase)
{
    // Each run of the letter table: upper code, lower code, length.
    const int runs[][3] = {{0x62, 0x42, 8}, {0x71, 0x51, 8}, {0x9E, 0x9C, 1}, {0xAE, 0x8E, 1},
                           {0xBA, 0x8D, 1}, {0xC1, 0x81, 9}, {0xD1, 0x91, 9}, {0xE2, 0xA2, 8},
                           {0xEB, 0xCB, 5}, {0xFB, 0xDB, 4}};
    std::set<int> letters;
    for (const auto &run : runs) {
        for (int k = 0; k < run[2]; k++) {
            // The distance between the cases differs from run to run: 0x20 for 0x62 and 0x42, but
            // 2 for 0x9E and 0x9C. One fixed offset for all letters would fail here.
            int up = run[0] + k, low = run[1] + k;
            letters.insert(up);
            letters.insert(low);
            EXPECT_EQ(EbcToUpper(low), up);
            EXPECT_EQ(EbcToLower(up), low);
            EXPECT_EQ(EbcToUpper(up), up);
            EXPECT_EQ(EbcIsLower(low), 1);
            EXPECT_EQ(EbcIsLower(up), 0);
        }
    }
    // The runs give 54 letter pairs, so 108 codes are letters. The other 148 must be no letters
    // and come back unchanged from both case conversions.
    for (int b = 0; b < 256; b++) {
        bool letter = letters.count(b) != 0;
        EXPECT_EQ(EbcIsAlpha(b), letter ? 1 : 0) << b;
        if (!letter) {
            EXPECT_EQ(EbcToUpper(b), b);
            EXPECT_EQ(EbcToLower(b), b);
        }
    }
    EXPECT_EQ(EbcIsLower(0xC1), 0);
    EXPECT_EQ(EbcIsLower(0x81), 1);
    EXPECT_EQ(EbcToUpper(0x81), 0xC1);

    // The blank 0x40 and the digit 0xF1 must stay as they are, while 0x8E, from a run of length
    // one, becomes 0xAE.
    char text[] = "\x81\x82\x40\xF1\x8E";
    EbcStrToUpper(text);
    EXPECT_STREQ(text, "\xC1\xC2\x40\xF1\xAE");
    EbcStrToUpper(nullptr);
}

TEST(CharsetTest, EbcdicDigitsToInt)
{
    // Digits are read from the start up to the first other character: a trailing blank ends the
    // number, a leading one gives 0. Fifteen characters are still converted, but sixteen give 0
    // and not the value of the first fifteen.
    struct Case {
        const char *text;
        int64_t value;
    } cases[] = {
        {"\xF0\xF1\xF2\xF3\x40", 123},
        {"\xF9", 9},
        {"\x40\xF1", 0},
        {"", 0},
        {"123", 0},                                   // ASCII digits are not EBCDIC digits
        {"\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xF0\xF1\xF2\xF3\xF4\xF5", 123456789012345},
        {"\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xF0\xF1\xF2\xF3\xF4\xF5\xF6", 0},  // 16 characters
    };
    for (const Case &c : cases)
        EXPECT_EQ(EbcDigitsToInt(c.text), c.value) << c.text;
    // A null text counts as no digits and gives 0, like the empty one.
    EXPECT_EQ(EbcDigitsToInt(nullptr), 0);
}
