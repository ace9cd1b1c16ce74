// Variable store: names, buckets, value buffers, persist flags and
// most-recent lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace {

// Checks the variable store through its calls and by looking straight into its buckets. Reading a
// missing variable creates it, so tests that ask whether one exists use Peek or Bucket, which
// leave the table as it is. Put expects success; puts meant to fail call VarStorePut directly.
// SetList and Entries write and read the NAME.SIZE, NAME.0 and NAME.n variables that VarPushValue
// reorders. Message checks count from the last ClearMessages, so it has to run before the call
// under test.
class VarStoreTest : public VeTest {
protected:
    // The variable as stored, without creating it; null when missing.
    VarNode *Peek(const std::string &upperName)
    {
        // There is no table before the first access or after VarStoreFree.
        VarTable *table = SessGetVarTable(sess);
        if (!table)
            return nullptr;
        // The first letter picks the bucket, so the name must be non-empty and in upper case: 'Q'
        // gives index 16, but 'q' would give 48.
        ListHead *bucket = &table->buckets[upperName[0] - 'A'];
        for (auto *n = ListFirstAs<VarNode>(bucket); n; n = ListNextAs(n))
            if (upperName == n->name)
                return n;
        return nullptr;
    }

    // Keeps the list order as found, so a comparison with a sorted vector also tests the order.
    std::vector<std::string> Bucket(char letter)
    {
        std::vector<std::string> names;
        VarTable *table = SessGetVarTable(sess);
        if (!table)
            return names;
        for (auto *n = ListFirstAs<VarNode>(&table->buckets[letter - 'A']); n; n = ListNextAs(n))
            names.push_back(n->name);
        return names;
    }

    // Copies the value, so the result stays good when a later put changes the variable's buffer. A
    // missing name is created by this.
    std::string Get(const std::string &name) { return VarStoreGet(sess, name.c_str()); }
    void Put(const std::string &name, const std::string &value)
    {
        // A failed ASSERT here leaves just this helper; the calling test goes on.
        ASSERT_EQ(VarStorePut(sess, name.c_str(), value.c_str()), 0) << name;
    }

    // NAME.0 and NAME.1 .. NAME.count as one list.
    std::vector<std::string> Entries(const std::string &name, int count)
    {
        // The count may exceed the one in NAME.0, to show that the slots behind the list are
        // empty. Those reads create the missing slots.
        std::vector<std::string> values = {Get(name + ".0")};
        for (int i = 1; i <= count; i++)
            values.push_back(Get(name + "." + std::to_string(i)));
        return values;
    }

    // The size is text so that tests can store unusable ones. Slots above the given values are not
    // touched.
    void SetList(const std::string &name, const std::string &size, const std::vector<std::string> &values)
    {
        Put(name + ".SIZE", size);
        Put(name + ".0", std::to_string(values.size()));
        for (size_t i = 0; i < values.size(); i++)
            Put(name + "." + std::to_string(i + 1), values[i]);
    }
};

// Messages are compared as a whole, so this has to match the store's wording to the byte.
const std::string kInvalidCharsTail = "\n\nFirst char of name must be 'a..z', or 'A..Z'.\n\n"
                                      "Subsequent chars must be one of:\n\n"
                                      "      Dot '.'\n"
                                      "      Underscore '_'\n"
                                      "      Alphanumeric 'a..z', 'A..Z', '1..9'";

TEST_F(VarStoreTest, NamesAreCaseInsensitiveAndStoredUpperCase)
{
    Put("ZPATH.DIALOGS", "/dlg");
    EXPECT_EQ(Get("zpath.dialogs"), "/dlg");
    Put("Zpath.Dialogs", "/other");
    EXPECT_EQ(Get("ZPATH.DIALOGS"), "/other");
    VarNode *node = Peek("ZPATH.DIALOGS");
    ASSERT_NE(node, nullptr);
    // "ZPATH.DIALOGS" has 5 + 1 + 7 = 13 characters; the terminating zero is not counted.
    EXPECT_EQ(node->nameLen, 13);
    EXPECT_EQ(VarStoreFind(sess, "zPaTh.DiAlOgS"), node);
}

TEST_F(VarStoreTest, MissingVariableReadsEmptyAndIsCreated)
{
    EXPECT_EQ(Peek("NEVER.SET"), nullptr);
    const char *missing = VarStoreGet(sess, "never.set");
    EXPECT_STREQ(missing, "");
    VarNode *node = Peek("NEVER.SET");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, nullptr);
    EXPECT_EQ(node->capacity, 0);
    EXPECT_EQ(node->persist, 0);

    Put("EMPTIED", "x");
    Put("EMPTIED", "");
    // Compares pointers, not texts: a variable without a buffer and one with an emptied buffer
    // both return the same string.
    EXPECT_EQ(VarStoreGet(sess, "EMPTIED"), missing); // one shared empty string
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VarStoreTest, NameLengthRule)
{
    // Needs to be a named object, because the cases below keep its c_str pointer.
    const std::string name64(64, 'A');
    struct Case {
        const char *name;
        const char *shown;
    } cases[] = {{nullptr, "(null)"}, {"", ""}, {"AB", "AB"}, {name64.c_str(), name64.c_str()}};
    for (const Case &c : cases) {
        ClearMessages();
        EXPECT_STREQ(VarStoreGet(sess, c.name), "");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].id, "VAR15");
        EXPECT_EQ(Messages()[0].text, std::string("Varname must be between 3 and 63 characters long:\n\n") + c.shown);
    }
    ClearMessages();
    // The two ends of the allowed range, 3 and 63; the cases above fall just outside with 2 and
    // 64.
    Put("ABC", "3");
    Put(std::string(63, 'Q'), "63");
    EXPECT_EQ(Get(std::string(63, 'q')), "63");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VarStoreTest, NameCharacterRule)
{
    // These names all have a valid length, so only the character rule can reject them: a wrong
    // first character, or a '-', a blank or a non-ASCII byte further on.
    for (const char *bad : {"1ABC", "AB-C", ".ABC", "_ABC", "AB C", "ABC\xE4"}) {
        ClearMessages();
        EXPECT_EQ(VarStorePut(sess, bad, "x"), -1) << bad;
        ASSERT_EQ(Messages().size(), 1u) << bad;
        EXPECT_EQ(Messages()[0].id, "VAR15");
        EXPECT_EQ(Messages()[0].text, "Varname contains invalid characters:\n\n" + std::string(bad) + kInvalidCharsTail);
    }
    ClearMessages();
    Put("a_1.b", "ok");
    Put("Z09", "ok");
    EXPECT_EQ(Get("A_1.B"), "ok");
    EXPECT_TRUE(Messages().empty());
}

// A bad name gives the same results as a missing one, "" from a get and null from the node calls,
// so callers need no separate check. "no" fails on length, the other two on characters.
TEST_F(VarStoreTest, InvalidNameActsAsMissing)
{
    EXPECT_EQ(VarStorePut(sess, "no", "x"), -1);
    EXPECT_STREQ(VarStoreGet(sess, "no"), "");
    EXPECT_EQ(VarStoreSetPersist(sess, "no", 1), nullptr);
    EXPECT_EQ(VarStoreFind(sess, "9lives"), nullptr);
    ClearMessages();
    VarStoreClear(sess, "x-y");
    EXPECT_TRUE(Shown("VAR15"));
}

// Byte order places '.' before digits, digits before letters and '_' after the upper-case letters:
// Q.A, Q9A, QA1, QAA, QAAA, QAB, QAB.C, QA_, QQQ.
TEST_F(VarStoreTest, BucketsAreSortedInByteOrder)
{
    const std::vector<std::string> names = {"QQQ", "QAB.C", "QA_", "QAA", "QAAA", "Q.A", "Q9A", "QA1", "QAB"};
    std::vector<std::string> sorted = Bucket('Q'); // what the session set already
    for (const std::string &n : names)
        Put(n, "v" + n);
    sorted.insert(sorted.end(), names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Bucket('Q'), sorted);
    for (const std::string &n : names)
        EXPECT_EQ(Get(n), "v" + n);
    EXPECT_EQ(Bucket('Q'), sorted); // the reads found them and made none
}

TEST_F(VarStoreTest, LongestNameNeverDecreases)
{
    // Makes sure the table exists before it is fetched.
    VarStoreGet(sess, "ABC");
    VarTable *table = SessGetVarTable(sess);
    ASSERT_NE(table, nullptr);
    int32_t before = table->longestName;
    EXPECT_GE(before, 3);
    // One more than the longest name so far, and at least 40, so this put is sure to raise the
    // mark.
    const std::string longer(std::max(before + 1, 40), 'L');
    Put(longer, "x");
    EXPECT_EQ(table->longestName, int32_t(longer.size()));
    Put("SHORT", "x");
    EXPECT_EQ(table->longestName, int32_t(longer.size()));
}

TEST_F(VarStoreTest, ValueBufferGrowsInSteps)
{
    Put("BUF.TEST", "");
    VarNode *node = Peek("BUF.TEST");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, nullptr); // an empty put allocates nothing

    Put("BUF.TEST", std::string(15, 'a'));
    // Capacity includes the terminating zero and grows in steps of 16: 15 + 1 fits in 16, while 16
    // + 1 needs 32.
    EXPECT_EQ(node->capacity, 16);
    char *buffer = node->value;
    Put("BUF.TEST", "");
    // Emptying keeps the buffer, so the next value of up to 15 characters needs no new one.
    EXPECT_EQ(node->value, buffer);
    EXPECT_EQ(node->capacity, 16);
    EXPECT_EQ(Get("BUF.TEST"), "");
    Put("BUF.TEST", std::string(15, 'b'));
    EXPECT_EQ(node->value, buffer);
    Put("BUF.TEST", std::string(16, 'c'));
    EXPECT_EQ(node->capacity, 32);
    EXPECT_EQ(Get("BUF.TEST"), std::string(16, 'c'));
}

TEST_F(VarStoreTest, ValueTooLongLeavesTheOldValue)
{
    // The longest value accepted: with its terminating zero it takes 64992 bytes. One character
    // more is refused.
    const std::string longest(64991, 'x');
    Put("HUGE.VALUE", longest);
    EXPECT_EQ(Peek("HUGE.VALUE")->capacity, 64992);
    EXPECT_EQ(Get("HUGE.VALUE"), longest);

    for (const char *name : {"HUGE.VALUE", "SMALL.VALUE"}) {
        if (std::string(name) == "SMALL.VALUE")
            Put(name, "keep me");
        std::string before = Get(name);
        EXPECT_EQ(VarStorePut(sess, name, std::string(64992, 'y').c_str()), -1) << name;
        EXPECT_EQ(Get(name), before) << name;
    }
    EXPECT_EQ(VarStorePut(sess, "NO.VALUE.YET", std::string(70000, 'z').c_str()), -1);
    // The refused put has still created the variable, only without a value, so Peek finds a node
    // here.
    EXPECT_EQ(Peek("NO.VALUE.YET")->value, nullptr);
}

TEST_F(VarStoreTest, PutOfItsOwnValue)
{
    Put("SELF.COPY", "same text");
    // Source and target are the same buffer, so the store must not empty or release it before
    // copying.
    EXPECT_EQ(VarStorePut(sess, "SELF.COPY", VarStoreGet(sess, "SELF.COPY")), 0);
    EXPECT_EQ(Get("SELF.COPY"), "same text");
}

TEST_F(VarStoreTest, PersistFlag)
{
    // Setting the flag creates the variable when it is missing, so it can be marked before it has
    // a value.
    VarNode *node = VarStoreSetPersist(sess, "zflist.maxentries", 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->persist, 1);
    Put("ZFLIST.MAXENTRIES", "500");
    EXPECT_EQ(node->persist, 1); // a put leaves the flag
    // Clearing resets both value and flag but keeps the node, which is why the node pointer is
    // still usable below.
    VarStoreClear(sess, "ZFLIST.MAXENTRIES");
    EXPECT_EQ(node->persist, 0);
    EXPECT_EQ(Get("ZFLIST.MAXENTRIES"), "");
    EXPECT_NE(node->value, nullptr); // the buffer stays
    EXPECT_EQ(VarStoreSetPersist(sess, "ZFLIST.MAXENTRIES", 0), node);
}

TEST_F(VarStoreTest, PushMovesAMatchToTheTop)
{
    SetList("L", "5", {"A", "B", "C"});
    // With 0 as last argument case is ignored, so "b" matches entry 2. It moves to the top in its
    // new spelling and the count stays 3.
    VarPushValue(sess, "L", "b", 0);
    EXPECT_EQ(Entries("L", 5), (std::vector<std::string>{"3", "b", "A", "C", "", ""}));

    VarPushValue(sess, "L", "B", 0); // matches entry 1: nothing changes
    EXPECT_EQ(Entries("L", 5), (std::vector<std::string>{"3", "b", "A", "C", "", ""}));
}

// A match on entry 1 returns before any rebuilding: no work variable appears, and L.5 keeps the
// persist flag that a rebuild would have cleared.
TEST_F(VarStoreTest, PushMatchingTheFirstEntryChangesNothing)
{
    SetList("L", "5", {"A", "B", "C"});
    VarStoreSetPersist(sess, "L.5", 1);
    VarPushValue(sess, "L", "a", 0);
    EXPECT_EQ(Entries("L", 5), (std::vector<std::string>{"3", "A", "B", "C", "", ""}));
    EXPECT_EQ(Peek("L.5")->persist, 1);
    EXPECT_EQ(Peek("VSTACKTEMP.1"), nullptr);
}

TEST_F(VarStoreTest, PushIntoAFullListDropsTheOldest)
{
    SetList("ZOPEN.PATH", "4", {"/a", "/b", "/c", "/d"});
    // The work list is /e, /a, /b, /c, /d. Only four fit back into the list, so the fifth is left
    // in VSTACKTEMP.5.
    VarPushValue(sess, "ZOPEN.PATH", "/e", 1);
    EXPECT_EQ(Entries("ZOPEN.PATH", 4), (std::vector<std::string>{"4", "/e", "/a", "/b", "/c"}));
    EXPECT_EQ(Get("VSTACKTEMP.5"), "/d"); // the work variables stay
}

TEST_F(VarStoreTest, PushEmptiesEveryDuplicateAndClearsTheRest)
{
    SetList("L", "6", {"A", "B", "C", "b", "D"});
    VarStoreSetPersist(sess, "L.5", 1);
    // Both "B" and "b" go, leaving B, A, C, D. The list shrinks from 5 to 4, so L.5 is cleared
    // together with its persist flag.
    VarPushValue(sess, "L", "B", 0);
    EXPECT_EQ(Entries("L", 6), (std::vector<std::string>{"4", "B", "A", "C", "D", "", ""}));
    EXPECT_EQ(Peek("L.5")->persist, 0);
}

TEST_F(VarStoreTest, PushExactComparesBytes)
{
    SetList("L", "4", {"A", "B"});
    // With 1 as last argument "b" and "B" differ, so nothing is removed and the list grows to
    // three.
    VarPushValue(sess, "L", "b", 1);
    EXPECT_EQ(Entries("L", 4), (std::vector<std::string>{"3", "b", "A", "B", ""}));
}

TEST_F(VarStoreTest, PushOfLongValuesMatchesOnlyExactly)
{
    const std::string longValue(256, 'p');
    SetList("L", "4", {longValue, "A"});
    VarPushValue(sess, "L", longValue.c_str(), 1);
    EXPECT_EQ(Entries("L", 4), (std::vector<std::string>{"2", longValue, "A", "", ""}));
    // At 256 characters the comparison that ignores case finds no match, so even an identical
    // value is added a second time.
    VarPushValue(sess, "L", longValue.c_str(), 0);
    EXPECT_EQ(Entries("L", 4), (std::vector<std::string>{"3", longValue, longValue, "A", ""}));
}

TEST_F(VarStoreTest, PushOfAnEntrysOwnValue)
{
    SetList("L", "4", {"A", "B", "C"});
    // The pushed text lies in the buffer of L.3, which the push overwrites, so it has to be set
    // aside before the entries move.
    VarPushValue(sess, "L", VarStoreGet(sess, "L.3"), 1);
    EXPECT_EQ(Entries("L", 4), (std::vector<std::string>{"3", "C", "A", "B", ""}));
}

TEST_F(VarStoreTest, PushCountAboveSizeIsLowered)
{
    SetList("L", "4", {"A", "B", "C", "D", "E"});
    Put("L.0", "9");
    VarPushValue(sess, "L", "F", 1);
    // The count 9 is cut to the size 4, so A to D take part and D drops out. L.5 lies beyond the
    // size and keeps "E".
    EXPECT_EQ(Entries("L", 5), (std::vector<std::string>{"4", "F", "A", "B", "C", "E"}));
}

TEST_F(VarStoreTest, PushSizeOutOfRangeShowsVar10)
{
    // Empty, just below the range, just above it, and not a number: each is refused with one
    // message and an unchanged list. The upper limit 32 itself is accepted further down.
    for (const char *size : {"", "3", "33", "abc"}) {
        SetList("ZOPEN.TYPE", size, {"A"});
        ClearMessages();
        VarPushValue(sess, "ZOPEN.TYPE", "B", 0);
        ASSERT_EQ(Messages().size(), 1u) << size;
        EXPECT_EQ(Messages()[0].id, "VAR10");
        EXPECT_EQ(Messages()[0].text, "Var ZOPEN.TYPE.SIZE must be set within range 4..32, VarPushValue ignored");
        EXPECT_EQ(Entries("ZOPEN.TYPE", 2), (std::vector<std::string>{"1", "A", ""})) << size;
    }
    SetList("ZOPEN.TYPE", "32", {"A"});
    ClearMessages();
    VarPushValue(sess, "ZOPEN.TYPE", "B", 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Get("ZOPEN.TYPE.1"), "B");
}

TEST_F(VarStoreTest, FreeDropsTheTable)
{
    Put("GONE.SOON", "x");
    VarStoreFree(sess);
    EXPECT_EQ(SessGetVarTable(sess), nullptr);
    // Freeing again without a table must do no harm.
    VarStoreFree(sess);
    EXPECT_EQ(Get("GONE.SOON"), ""); // a new table on the next access
    EXPECT_NE(SessGetVarTable(sess), nullptr);
}

// Many variables put in shuffled order keep every bucket sorted and each
// findable, as a large system profile fills the store.
TEST_F(VarStoreTest, ManyVariablesKeepTheBucketsSortedAndFindable)
{
    std::vector<std::string> names;
    const char letters[] = {'B', 'J', 'Q'};
    // 7919 shares no factor with 3000, so the numbers 0 to 2999 each come up once, out of order.
    // All names are distinct, 1000 per letter.
    for (int i = 0; i < 3000; i++)
        names.push_back(std::string(1, letters[i % 3]) + "V" + std::to_string((i * 7919) % 3000));
    for (const std::string &n : names)
        ASSERT_EQ(VarStorePut(sess, n.c_str(), n.c_str()), 0);
    for (char letter : letters) {
        std::vector<std::string> want;
        for (const std::string &n : names)
            if (n[0] == letter)
                want.push_back(n);
        std::sort(want.begin(), want.end());
        // Expects exactly the names put here, so the session itself must not have set variables
        // with these letters. The order is by bytes: "BV10" comes before "BV2".
        EXPECT_EQ(Bucket(letter), want) << letter;
    }
    for (const std::string &n : names)
        EXPECT_STREQ(VarStoreGet(sess, n.c_str()), n.c_str());
    // The neighbour of the filled 'J' bucket has to stay empty.
    EXPECT_EQ(Bucket('K').size(), 0u);
}

} // namespace
