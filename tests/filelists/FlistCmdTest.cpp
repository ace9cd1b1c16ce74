// File-list primary commands: the 33 rows of the table, and how a command text
// is split and run, handed on to the general commands where the table ends.
#include "FlistCmdFixture.h"

#include "commands/CmdTable.h"
#include "core/Alias.h"

namespace {

struct Row {
    const char *name;
    int32_t code, flag;
};
// The order is that of the names, not of the codes: MAKEDIR (16) stands before MAXRECLEN (15).
// SEARCH shares code 9 with FIND and is the one row with flag 0; code 26 is not used.
constexpr Row kRows[] = {
    {"ALLLOWER", 1, 1},  {"ALLUPPER", 2, 1}, {"ANYWHERE", 3, 1}, {"ATTRIBUTES", 4, 1}, {"BOTTOM", 5, 1},
    {"CHANGE", 6, 1},    {"CONFIRM", 7, 1},  {"DOWN", 8, 1},     {"FIND", 9, 1},        {"FOREACH", 10, 1},
    {"IMACRO", 11, 1},   {"LEFT", 12, 1},    {"LISTTOFILE", 13, 1}, {"LOCATE", 14, 1},  {"MAKEDIR", 16, 1},
    {"MAXRECLEN", 15, 1}, {"PARENT", 17, 1}, {"PREFIX", 18, 1},  {"PRINT", 19, 1},      {"PROFILE", 20, 1},
    {"REFRESH", 21, 1},  {"RENEXT", 22, 1},  {"RESET", 23, 1},   {"RIGHT", 24, 1},      {"SAVEPROJ", 25, 1},
    {"SEARCH", 9, 0},    {"SELECT", 27, 1},  {"SETEOR", 28, 1},  {"SHOW", 29, 1},       {"SORT", 30, 1},
    {"TOP", 31, 1},      {"UP", 32, 1},      {"XMACRO", 33, 1},
};

} // namespace

class FlistCmdTest : public FlistCmdFixture {};

TEST_F(FlistCmdTest, TableHasTheThirtyThreeRowsInOrderWithCodesAndFlags)
{
    int i = 0;
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(FlistCmdTable[i].name, r.name);
        EXPECT_EQ(FlistCmdTable[i].code, r.code);
        EXPECT_EQ(FlistCmdTable[i].flag, r.flag);
        // The lookup returns the row index, not the command code.
        EXPECT_EQ(CmdTableLookup(sess, FlistCmdTable, r.name), i);
        i++;
    }
    // The row after the last command has an empty name and closes the table.
    EXPECT_STREQ(FlistCmdTable[33].name, "");
    EXPECT_EQ(FlistCmdTable[33].code, 0);
    EXPECT_EQ(FlistCmdTable[33].flag, 1);
    // The lookup wants the full name in upper case. Lower-case input such as "top;down 5" still
    // runs, so the dispatcher has to fold the word before it looks it up.
    EXPECT_EQ(CmdTableLookup(sess, FlistCmdTable, "TO"), -1);
    EXPECT_EQ(CmdTableLookup(sess, FlistCmdTable, "top"), -1);
    EXPECT_EQ(CmdIsPrimaryCommand(sess, "MAKEDIR"), 1);
}

// Each command text -> the file-list commands it ran (word and operand, as the
// not-available answer names them) and what went on to the general commands.
TEST_F(FlistCmdTest, DispatchSplitsRunsAndHandsOn)
{
    OpenList(1, 3);
    const std::string longOperand(300, 'x');
    // A semicolon inside quotes does not split. Blanks before an operand are dropped, those after
    // it are kept. The first unknown word sends the whole remaining text on, so in "TOP;DIALOG
    // x;up 2" the "up 2" goes along and does not run here. SELECT with an operand hands on only
    // its own EDIT command, and the text after it continues: "sel a b;top" still runs TOP.
    struct Case {
        std::string text;
        std::vector<std::string> ran;
        std::vector<std::string> general;
    } cases[] = {
        {"top;down 5", {"TOP", "DOWN 5"}, {}},
        {"  Down   x5  ", {"DOWN x5  "}, {}},
        {"LOCATE 'a;b' ;top", {"LOCATE 'a;b' ", "TOP"}, {}},
        {"locate \"x;y\"", {"LOCATE \"x;y\""}, {}},
        {"SEARCH abc", {"FIND abc"}, {}},
        {"find abc", {"FIND abc"}, {}},
        {"TOP;DIALOG x;up 2", {"TOP"}, {"DIALOG x;up 2"}},
        {"nosuch;top", {}, {"nosuch;top"}},
        {";;;", {}, {";;;"}},
        {"SORT NAME;;;REFRESH", {"SORT NAME", "REFRESH"}, {}},
        {"top;;; ;up", {"TOP"}, {";up"}},
        {"S report.txt", {}, {"EDIT report.txt"}},
        {"sel a b;top", {"TOP"}, {"EDIT a b"}},
        {"LOCATE " + longOperand, {"LOCATE " + longOperand}, {}},
        {"nosuch " + longOperand, {}, {"nosuch " + longOperand}},
        {"", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture's ClearMessages also empties the record of commands run; Captured has to be
        // cleared separately.
        ClearMessages();
        Captured().clear();
        FlistExecPrimaryCmds(sess, c.text.c_str());
        EXPECT_EQ(Ran(), c.ran);
        EXPECT_EQ(Captured(), c.general);
    }
    // With this setting SELECT hands on BROWSE in place of EDIT.
    VarStorePut(sess, "ZBROWSE", "TRUE");
    Captured().clear();
    FlistExecPrimaryCmds(sess, "SELECT x.c");
    EXPECT_EQ(Captured(), std::vector<std::string>{"BROWSE x.c"});
}

TEST_F(FlistCmdTest, AliasOfAFileListCommandRunsIt)
{
    OpenList(0, 1);
    // The first word is the alias and the rest is what it stands for. Typing it in lower case
    // finds it too.
    AliasAdd(sess, SessGetAliasCmdList(sess), "GOTOP TOP");
    FlistExecPrimaryCmds(sess, "gotop");
    EXPECT_EQ(Ran(), std::vector<std::string>{"TOP"});
    EXPECT_TRUE(Captured().empty());
}

// A bare S opens the cursor entry as the line command S does: a directory
// becomes a nested list; without a cursor entry nothing happens.
TEST_F(FlistCmdTest, BareSelectOpensTheCursorEntry)
{
    OpenList(2, 2);
    FlistExecPrimaryCmds(sess, "S");
    // The cursor is not on an entry yet, so no nested list opens.
    EXPECT_EQ(SessGetCurFlist(sess), Cur());
    EXPECT_TRUE(Ran().empty());
    FlistContext *outer = Cur();
    DirEntry *d1 = Entry("d1");
    // Slots count from 0 and cursor rows from 1, so the entry in slot 0 is on row 1.
    for (int slot = 0; slot < outer->visibleCount; slot++)
        if (outer->visible[slot] == d1)
            outer->cursorRow = slot + 1;
    outer->cursorCol = 1;
    FlistExecPrimaryCmds(sess, "s");
    // Opening the folder makes the nested list the current one, so Cur() no longer returns outer.
    ASSERT_NE(Cur(), outer);
    EXPECT_EQ(Cur()->paths.front(), Data("d1") + "/");
    EXPECT_TRUE(Captured().empty());
}
