// The edit and general command tables, the command lookup and the alias lists.
#include <cstring>
#include <string>

#include "VeTest.h"
#include "commands/CmdTable.h"
#include "core/Sess.h"

namespace {

// The tables end with a row whose name is empty. Without that row the count would run past the
// array.
int RowCount(const CmdTableRow *table)
{
    int n = 0;
    while (table[n].name[0])
        n++;
    return n;
}

// Edit and Gen return the row index in their table, or -1 when the word is not found. Both go
// through the session's alias list, so an alias added in a test affects both lookups.
class CmdTableTest : public VeTest {
protected:
    void TearDown() override {
        // The aliases belong to the session, so they go before the base class tears it down. Each
        // removal brings the next entry to the front until the list is empty. The cast needs the
        // list node to sit at the start of AliasEntry.
        while (SListNode *n = SListFirst(SessGetAliasCmdList(sess)))
            AliasRemove(sess, SessGetAliasCmdList(sess), reinterpret_cast<AliasEntry *>(n));
        VeTest::TearDown();
    }
    void Alias(const char *text) { AliasAdd(sess, SessGetAliasCmdList(sess), text); }
    int Edit(const char *word) { return CmdTableLookup(sess, EpcmdTable, word); }
    int Gen(const char *word) { return CmdTableLookup(sess, GpcmdTable, word); }
};

TEST_F(CmdTableTest, EditTableHas72RowsCodedByRowNumberInOrder)
{
    ASSERT_EQ(RowCount(EpcmdTable), 72);
    for (int i = 0; i < 72; i++) {
        // A row's code is its index, so inserting or moving a row without renumbering those after
        // it fails here.
        EXPECT_EQ(EpcmdTable[i].code, i) << EpcmdTable[i].name;
        bool unlisted = !strcmp(EpcmdTable[i].name, "HELP") || !strcmp(EpcmdTable[i].name, "TABS");
        EXPECT_EQ(EpcmdTable[i].flag, unlisted ? 0 : 1) << EpcmdTable[i].name;
        // Alphabetical, except that TABS follows TEMPLATE.
        if (i > 0 && strcmp(EpcmdTable[i].name, "TABS") && strcmp(EpcmdTable[i - 1].name, "TABS")) {
            // Strictly less also rules out two neighbouring rows with the same name.
            EXPECT_LT(strcmp(EpcmdTable[i - 1].name, EpcmdTable[i].name), 0) << EpcmdTable[i].name;
        }
    }
    // The order check skips both pairs that involve TABS, so its place is pinned here by index.
    EXPECT_STREQ(EpcmdTable[66].name, "TEMPLATE");
    EXPECT_STREQ(EpcmdTable[67].name, "TABS");
}

TEST_F(CmdTableTest, GeneralTableHas52AlphabeticalRowsWithoutCode16)
{
    ASSERT_EQ(RowCount(GpcmdTable), 52);
    for (int i = 0; i < 52; i++) {
        EXPECT_NE(GpcmdTable[i].code, 16);
        // Code 16 is left out: rows 0 to 14 carry 1 to 15, row 15 carries 17, and the last row,
        // 51, carries 53.
        EXPECT_EQ(GpcmdTable[i].code, i < 15 ? i + 1 : i + 2) << GpcmdTable[i].name;
        if (i > 0) {
            EXPECT_LT(strcmp(GpcmdTable[i - 1].name, GpcmdTable[i].name), 0) << GpcmdTable[i].name;
        }
    }
    EXPECT_STREQ(GpcmdTable[15].name, "FILEOPENCOD");
    EXPECT_EQ(GpcmdTable[15].code, 17);
    static const struct {
        const char *name;
        int flag;
    } kFlags[] = {{"ALIASCMD", 0}, {"BACKUP", 1}, {"CONVERT", 0}, {"FUNCTION", 0}, {"HELP", 1},
                  {"QEPCMD", 0},   {"SWAP", 1},   {"WINDOWSAVE", 1}, {"TASKLIST", 0}};
    // Every name listed must be a row of the general table, since a failed lookup gives -1 and not
    // an index.
    for (const auto &f : kFlags)
        EXPECT_EQ(GpcmdTable[Gen(f.name)].flag, f.flag) << f.name;
}

TEST_F(CmdTableTest, LookupIsExactCaseSensitiveAndWithoutAbbreviations)
{
    // TO is the start of a valid name and TOPX runs past one, and neither matches. SWAP is a
    // general command, so the edit table does not know it.
    static const struct {
        const char *word;
        int editIndex;
    } kCases[] = {
        {"BOTTOM", 0}, {"UP", 71}, {"TABS", 67}, {"TOP", 68}, {"TO", -1}, {"top", -1}, {"TOPX", -1},
        {"", -1},      {"SWAP", -1},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(Edit(c.word), c.editIndex) << c.word;
    EXPECT_EQ(Gen("SWAP"), 45);
    // Row numbers belong to one table: TOP is row 68 among the edit commands but row 30 here.
    EXPECT_EQ(CmdTableLookup(sess, FlistCmdTable, "TOP"), 30);
}

TEST_F(CmdTableTest, AliasReplacesTheWordOneLevelOnly)
{
    Alias("F FIND");
    Alias("X Y");
    Alias("Y FIND");
    Alias("REDIT LISTRECENT");
    Alias("MD MAKEDIR");
    EXPECT_EQ(Edit("F"), Edit("FIND"));
    EXPECT_EQ(Edit("Y"), Edit("FIND"));
    EXPECT_EQ(Edit("X"), -1);  // X -> Y, and Y is not looked up again
    // The same alias list serves the general table, though LISTRECENT was not added for it in
    // particular.
    EXPECT_EQ(Gen("REDIT"), Gen("LISTRECENT"));
    EXPECT_EQ(Edit("MD"), -1); // a file-list command in neither table
    EXPECT_EQ(Gen("MD"), -1);
    EXPECT_EQ(Edit("f"), -1);  // the caller upper-cases
}

TEST_F(CmdTableTest, WordsLongerThan31NeverMatchEvenAsAliases)
{
    std::string w31(31, 'A'), w32(32, 'A');
    // Both entries end up with the same 14-letter alias, the first for TOP and the second for
    // FIND. The 31-letter word no longer equals either, because the typed word is not cut to
    // match.
    Alias((w31 + " TOP").c_str()); // the alias is cut to 14 characters
    Alias("AAAAAAAAAAAAAA FIND");
    EXPECT_EQ(Edit(w32.c_str()), -1);
    EXPECT_EQ(Edit(w31.c_str()), -1);
    EXPECT_EQ(Edit("AAAAAAAAAAAAAA"), Edit("TOP")); // the first equal alias wins
}

TEST_F(CmdTableTest, AliasAddSplitsAtTheFirstBlankAndCutsBothParts)
{
    static const struct {
        const char *text;
        const char *alias;
        const char *actual;
    } kCases[] = {
        {"C CHANGE", "C", "CHANGE"},
        {"CHG    CHANGE", "CHG", "CHANGE"},
        {"LONGALIASNAME123 X", "LONGALIASNAME1", "X"},
        {"A 12345678901234567890", "A", "1234567890123456"},
        {"Q two words", "Q", "two words"},
        {"NOACTUAL", "NOACTUAL", ""},
    };
    SList *list = SessGetAliasCmdList(sess);
    for (const auto &c : kCases) {
        Alias(c.text);
        AliasEntry *e = AliasFind(sess, list, c.alias);
        ASSERT_NE(e, nullptr) << c.text;
        EXPECT_STREQ(e->actual, c.actual) << c.text;
    }
    // Empty and null texts must add nothing, so the count is taken just before them.
    int before = SListCount(list);
    Alias("");
    AliasAdd(sess, list, nullptr);
    EXPECT_EQ(SListCount(list), before);
    // Appended in order; the actual holding a blank matches no row.
    EXPECT_STREQ(reinterpret_cast<AliasEntry *>(SListFirst(list))->alias, "C");
    EXPECT_EQ(Edit("Q"), -1);
    AliasEntry *c = AliasFind(sess, list, "C");
    // The entry is gone for lookup, and removing null changes nothing, so the two calls together
    // lower the count by one.
    AliasRemove(sess, list, c);
    EXPECT_EQ(AliasFind(sess, list, "C"), nullptr);
    EXPECT_EQ(AliasFind(sess, list, "c"), nullptr);
    AliasRemove(sess, list, nullptr);
    EXPECT_EQ(SListCount(list), before - 1);
}

TEST_F(CmdTableTest, IsPrimaryCommandLooksInEveryTableThroughAliases)
{
    Alias("C CHANGE");
    // CHANGE is an edit command and SWAP a general one, so one table alone would not be enough. C
    // is in the alias list and counts because CHANGE is known.
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "CHANGE"), 1);
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "TOP"), 1);
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "SWAP"), 1);
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "C"), 1);
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "ABCD"), 0);
}

} // namespace
