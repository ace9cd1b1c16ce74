// Macro variables and arrays on their own: names, values, buffers, elements and chunks.
#include <cstdint>
#include <cstring>
#include <string>
#include "MacroTestSupport.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"

namespace {

// Tests the variable functions directly on a compile block, without running a macro source. SetUp
// builds the block, links it to the session through env and gives it the RESULT variable by hand,
// since no run does so here. The tests then make variables with VarNew, change them through the
// setters and check both the returned text or number and the fields behind it.
class MacroVarTest : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        blk = CompBlkNew();
        ASSERT_NE(blk, nullptr);
        env.sess = sess;
        blk->env = &env;
        blk->result = VarNew(blk, "RESULT");
    }
    void TearDown() override
    {
        CompBlkFree(blk);
        MacroTest::TearDown();
    }
    MacroEnv env{};
    CompBlk *blk = nullptr;
};

TEST_F(MacroVarTest, NamesOfUpTo63CharactersAreAccepted)
{
    EXPECT_NE(VarNew(blk, std::string(63, 'n').c_str()), nullptr);
    EXPECT_EQ(blk->errorCode, 0);
    EXPECT_EQ(VarNew(blk, std::string(64, 'n').c_str()), nullptr);
    EXPECT_EQ(blk->errorCode, -1);
    // A refused name leaves its reason in the block: errorCode goes from 0 to -1 and lastError
    // quotes the whole name.
    EXPECT_EQ(std::string(blk->lastError), "VarNew: name too long: " + std::string(64, 'n'));
}

TEST_F(MacroVarTest, OnlyTheExactNameRESULTFindsResult)
{
    ListHead list{};
    MacroVar *lower = VarNew(blk, "result");
    // Only the lower-case variable is linked into the list, so finding RESULT must come from
    // blk->result and not from the search.
    ListAppend(&list, &lower->link);
    EXPECT_EQ(VarFind(blk, &list, "RESULT"), blk->result);
    EXPECT_EQ(VarFind(blk, &list, "result"), lower);
    EXPECT_EQ(VarFind(blk, &list, "Result"), nullptr);
}

TEST_F(MacroVarTest, AnEmptyTextKeepsTheBuffer)
{
    MacroVar *v = VarNew(blk, "v");
    VarSetValue(blk, v, "");
    EXPECT_EQ(v->value, nullptr); // a missing buffer stays missing
    VarSetValue(blk, v, "abc");
    // Three characters and the terminating zero make 4; the 11 characters of the longer text below
    // make 12.
    EXPECT_EQ(v->capacity, 4);
    VarSetValue(blk, v, "");
    EXPECT_EQ(v->capacity, 4);
    ASSERT_NE(v->value, nullptr);
    EXPECT_STREQ(VarText(v), "");
    VarSetValue(blk, v, "longer text");
    EXPECT_EQ(v->capacity, 12);
    EXPECT_STREQ(VarText(v), "longer text");
}

TEST_F(MacroVarTest, NumbersAreWrittenAsTextWhenRead)
{
    MacroVar *v = VarNew(blk, "v");
    VarSetInt(blk, v, -2147483647 - 1);
    EXPECT_EQ(VarNumber(v), -2147483647 - 1);
    EXPECT_STREQ(VarText(v), "-2147483648");
    MacroVar *w = VarNew(blk, "w");
    VarCopyValue(blk, w, v);
    EXPECT_STREQ(VarText(w), "-2147483648");
    // Reading skips the blank and stops at the a, giving 42, yet the text is not in integer form
    // because of both.
    VarSetValue(blk, v, " 42abc");
    EXPECT_EQ(VarNumber(v), 42);
    EXPECT_EQ(VarIsIntForm(v), 0);
}

TEST_F(MacroVarTest, ElementsGrowInChunksOf50)
{
    MacroVar *a = VarNew(blk, "a");
    a->isArray = 1;
    a->type = VT_INT;
    for (int i = 0; i <= 120; i++)
        ASSERT_NE(VarAddElement(blk, a), nullptr);
    EXPECT_EQ(a->count, 121);
    int chunks = 0;
    for (ArrayChunk *c = a->chunkFirst; c; c = c->next)
        chunks++;
    // 121 elements fill two chunks of 50 and put 21 in a third.
    EXPECT_EQ(chunks, 3);
    MacroVar *el = VarGetElement(blk, a, 120);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->isElement, 1);
    EXPECT_EQ(el->type, VT_INT);
    EXPECT_STREQ(el->name, "a");
    EXPECT_EQ(VarGetElement(blk, a, 121), nullptr);
    EXPECT_EQ(VarGetElement(blk, a, -1), nullptr);
    VarFree(blk, a);
}

TEST_F(MacroVarTest, TextToNumberFollowsTheArithmeticRule)
{
    struct Case {
        const char *text;
        int32_t number;
        int intForm;
    } cases[] = {{"", 0, 0},        {"  12", 12, 0},   {"-7", -7, 1},   {"+5", 5, 0},  {"12x", 12, 0},
                 {"-", 0, 0},       {"007", 7, 1},     {"abc", 0, 0},   {"4294967297", 1, 1}};
    // Reading a number is looser than the integer form: "+5" reads as 5 but is not in that form.
    // 4294967297 is 2^32 + 1, so it wraps to 1 and still counts as integer text.
    for (const Case &c : cases) {
        EXPECT_EQ(XmacTextToInt(c.text), c.number) << c.text;
        EXPECT_EQ(XmacIsIntText(c.text), c.intForm) << c.text;
    }
}

TEST_F(MacroVarTest, NumbersBecomeTheirDecimalTexts)
{
    struct Case {
        int32_t number;
        const char *text;
    } cases[] = {{0, "0"},       {7, "7"},         {10, "10"},          {99, "99"},         {100, "100"},
                 {-1, "-1"},     {-10, "-10"},     {1000000, "1000000"}, {2147483647, "2147483647"},
                 {INT32_MIN, "-2147483648"}};
    for (const Case &c : cases) {
        // The longest text, -2147483648, has 11 characters and needs 12 bytes with its zero. The x
        // filling makes a missing terminator show in the comparison.
        char buf[12];
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(XmacIntToText(c.number, buf), static_cast<int>(strlen(c.text))) << c.text;
        EXPECT_STREQ(buf, c.text);
    }
}

} // namespace
