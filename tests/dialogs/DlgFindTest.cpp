// The Find and Change dialogs: fields turned into one command, and the dialogs
// run through FIND and CHANGE typed without operands.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "commands/Epcmd.h"
#include "dialogs/DlgFind.h"

namespace {

// Two things are tested. DlgFindCommandText is called on fields set by hand, where only the text
// counts and nothing is searched. Then FIND and CHANGE are run without operands: an earlier
// command with operands supplies the parameters the dialog shows, and the queued answer decides
// whether they run again. The tests of the second kind therefore need an open file and that
// earlier command first.
class DlgFindTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        Profile("T", kDlgProfV80);
    }
    // Sets the dialog's fields; fields not named are emptied.
    void Fields(const std::string &dlg, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        // Emptied first because the cases share one session: a field left over from the case
        // before would otherwise turn up in the next command. Find and Change use the same ten
        // names behind their own prefix.
        for (const char *f : {"FindStr", "ChangeStr", "ColStart", "ColEnd", "LblStart", "LblEnd", "Mask", "Scope",
                              "Constrain", "Exact"})
            Put(dlg + "." + f, "");
        for (const auto &v : values)
            Put(dlg + "." + v.first, v.second);
    }
    // The newest message, or an empty text when there is none, since back() may not be called on
    // an empty list.
    std::string ShortText() const { return Messages().empty() ? "" : Messages().back().text; }
};

// The fields are texts as the dialog keeps them, so Exact is TRUE or FALSE in words and an empty
// text is a field left blank.
struct BuildCase {
    bool change;
    const char *findStr, *changeStr, *exact, *colStart, *colEnd, *lblStart, *lblEnd, *mask, *scope, *constrain;
    const char *command;
};

// In the first row Exact puts C before the quoted string, the columns follow as typed,
// ExcludedLines becomes X, and ALL and WORD come last. In the second the apostrophe in it's makes
// the quotes double, Exact FALSE gives no C, and AnyLine and NONE add nothing. The change string
// follows the find string without a blank. An empty find string still leaves its place, hence the
// two blanks in FIND  NX ALL.
const BuildCase kBuildCases[] = {
    // The two worked examples.
    {false, "abc", "", "TRUE", "1", "72", "", "", "ExcludedLines", "ALL", "WORD", "FIND C'abc' 1 72 X ALL WORD"},
    {true, "it's", "its", "FALSE", "", "", "", "", "AnyLine", "NEXT", "NONE", "CHANGE \"it's\"'its' NEXT"},
    // Strings already quoted get only C in front; both quotes pass unchanged without C.
    {false, "'abc'", "", "TRUE", "", "", "", "", "", "", "", "FIND C'abc'"},
    {false, "a'b\"c", "", "TRUE", "", "", "", "", "", "", "", "FIND a'b\"c"},
    {false, "", "", "TRUE", "", "", "", "", "NonExcludedLines", "ALL", "", "FIND  NX ALL"},
    // Picture strings as typed; hex only in the Change dialog.
    {false, "p'@@'", "", "TRUE", "", "", "", "", "", "", "", "FIND p'@@'"},
    {false, "x'41'", "", "TRUE", "", "", "", "", "", "", "", "FIND C\"x'41'\""},
    {true, "X'41'", "x'42'", "TRUE", "", "", "", "", "", "", "", "CHANGE X'41'x'42'"},
    {true, "a", "'b'", "TRUE", "", "", "", "", "", "", "", "CHANGE C'a''b'"},
    {true, "a", "", "FALSE", "", "", "", "", "", "ALL", "", "CHANGE 'a' ALL"},
    // Columns and labels as typed, in order; NONE and empty add nothing.
    {false, "a", "", "FALSE", "x1", "9", ".A", ".B", "AnyLine", "", "NONE", "FIND 'a' x1 9 .A .B"},
    {false, "a", "", "FALSE", "", "", "", "", "", "PREV", "EOL", "FIND 'a' PREV EOL"},
};

TEST_F(DlgFindTest, FieldsBuildTheCommandText)
{
    for (const BuildCase &c : kBuildCases) {
        // Names the expected command in a failure, as all rows run in one test.
        SCOPED_TRACE(c.command);
        const std::string dlg = c.change ? "Change" : "Find";
        Fields(dlg, {{"FindStr", c.findStr},
                     {"ChangeStr", c.changeStr},
                     {"Exact", c.exact},
                     {"ColStart", c.colStart},
                     {"ColEnd", c.colEnd},
                     {"LblStart", c.lblStart},
                     {"LblEnd", c.lblEnd},
                     {"Mask", c.mask},
                     {"Scope", c.scope},
                     {"Constrain", c.constrain}});
        EXPECT_EQ(DlgFindCommandText(sess, c.change), c.command);
    }
}

// A command longer than 255 characters is built whole, not cut.
TEST_F(DlgFindTest, LongFieldsAreNeverCut)
{
    // The command is 309 characters long: 9 for FIND 'a' with its blanks and 300 for the label.
    const std::string label(300, 'L');
    Fields("Find", {{"FindStr", "a"}, {"LblStart", label.c_str()}});
    EXPECT_EQ(DlgFindCommandText(sess, false), "FIND 'a' " + label);
}

TEST_F(DlgFindTest, FindAloneShowsTheLastParametersAndOkRunsThemAgain)
{
    ASSERT_NE(Open("f.txt", "x1\nx2\nyy\n"), nullptr);
    EpcmdDispatch(sess, "FIND 'x' NX ALL");
    // The first run's message is kept and the list then cleared, so the equal text checked below
    // can only come from the second run.
    const std::string first = ShortText();
    ASSERT_FALSE(first.empty());
    int32_t depth = SessGetActivityCount(sess);
    ClearMessages();
    PlatTestAnswerPush("OK");
    EpcmdDispatch(sess, "FIND");
    EXPECT_FALSE(Shown("DLG350")) << "FIND.dlg not found";
    EXPECT_EQ(Get("Find.FindStr"), "x");
    // The operands are turned back into the words of the fields: NX into NonExcludedLines, and a
    // string typed without C into Exact FALSE.
    EXPECT_EQ(Get("Find.Mask"), "NonExcludedLines");
    EXPECT_EQ(Get("Find.Scope"), "ALL");
    EXPECT_EQ(Get("Find.Exact"), "FALSE");
    EXPECT_EQ(ShortText(), first);
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_TRUE(SessTopIs(sess, "task"));
}

TEST_F(DlgFindTest, FindAloneCancelledRunsNothing)
{
    ASSERT_NE(Open("f.txt", "x1\nx2\n"), nullptr);
    EpcmdDispatch(sess, "FIND 'x' ALL");
    int32_t depth = SessGetActivityCount(sess);
    ClearMessages();
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "FIND");
    EXPECT_FALSE(Shown("DLG350")) << "FIND.dlg not found";
    // The messages were cleared after the first FIND, so any message now would mean that something
    // ran on cancel.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFindTest, ChangeAloneWithOkRunsTheLastChangeAgain)
{
    TaskRec *task = Open("c.txt", "it's\nit's\n");
    ASSERT_NE(task, nullptr);
    EpcmdDispatch(sess, "CHANGE \"it's\" 'its' FIRST");
    // FIRST changes one line only and leaves the second for the dialog's run; without it the
    // repeat would have nothing to change.
    ASSERT_EQ(Lines(task), (std::vector<std::string>{"its", "it's"}));
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    EpcmdDispatch(sess, "CHANGE");
    EXPECT_FALSE(Shown("DLG350")) << "CHANGE.dlg not found";
    EXPECT_EQ(Get("Change.FindStr"), "it's");
    EXPECT_EQ(Get("Change.ChangeStr"), "its");
    // FIRST searched on as NEXT, so the dialog runs CHANGE "it's"'its' NEXT.
    EXPECT_EQ(Get("Change.Scope"), "NEXT");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"its", "its"}));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFindTest, ChangeAloneCancelledChangesNothing)
{
    TaskRec *task = Open("c.txt", "ab\n");
    ASSERT_NE(task, nullptr);
    EpcmdDispatch(sess, "CHANGE 'a' 'b' ALL");
    // UNDO takes back the change but not its parameters: the dialog still shows b as the change
    // string.
    EpcmdDispatch(sess, "UNDO");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "CHANGE");
    EXPECT_EQ(Get("Change.ChangeStr"), "b");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFindTest, Pictures)
{
    ASSERT_NE(Open("f.txt", "x1\n"), nullptr);
    // Columns, NX, ALL and WORD are all given, so the pictured dialog has many of its fields
    // filled.
    EpcmdDispatch(sess, "FIND 'x' 1 72 NX ALL WORD");
    RunAndPicture([&] { EpcmdDispatch(sess, "FIND"); }, "FIND");
    // Checked before the next picture, which replaces the title.
    EXPECT_EQ(shownTitle, "Find");
    EpcmdDispatch(sess, "CHANGE 'x' 'y' FIRST");
    RunAndPicture([&] { EpcmdDispatch(sess, "CHANGE"); }, "CHANGE");
    EXPECT_EQ(shownTitle, "Change");
}

} // namespace
