// RECOLOR: the palette and colour pairs taken again from their variables, and every data line recoloured.
#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/TaskColors.h"
#include "core/Line.h"
#include "core/List.h"

namespace {

// Checks that colours stored in session variables reach the session's palette and colour pairs,
// and that the data lines are then recoloured. The tests seed slots and flags with values that
// differ from the expected result, store ZCOLOR variables, run the recolouring and read the
// session back, so a slot that was skipped can be told from one that was set. One test calls
// TaskApplyColors directly; the others go through the RECOLOR command.
class TaskColorsTest : public CmdFixture {
protected:
    TaskRec *OpenAbc() {
        Profile("T", kProfV80);
        return Open("f.txt", "aaa\nbbb\nccc\n");
    }
    void Run(const char *text) { EpcmdDispatch(sess, text); }
    std::pair<int32_t, int32_t> Pair(int32_t index) const {
        // Starting at -1 makes a getter that writes nothing fail the comparison, as no test
        // expects -1.
        int32_t fg = -1, bg = -1;
        SessGetColorPair(sess, index, &fg, &bg);
        return {fg, bg};
    }
};

TEST_F(TaskColorsTest, PaletteAndPairsFromTheVariables)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    SessSetPaletteColor(sess, 3, 111);
    SessSetPaletteColor(sess, 4, 222);
    VarStorePut(sess, "ZCOLOR.PALETTE.03", "16711680");
    VarStorePut(sess, "ZCOLOR.PALETTE.04", "");
    // The position in this array is the colour pair number, so the order matters; nullptr marks a
    // pair without a variable here.
    const char *const pairVars[] = {
        "ZCOLOR.EDIT.EDIT", "ZCOLOR.EDIT.BROWSE", "ZCOLOR.EDIT.SELECT", "ZCOLOR.EDIT.FIND",
        "ZCOLOR.EDIT.NUMBERS", "ZCOLOR.EDIT.LCMDS", "ZCOLOR.EDIT.OTHER", "ZCOLOR.EDIT.LINE.CURSOR",
        "ZCOLOR.EDIT.LINE.INSERT", "ZCOLOR.EDIT.LINE.TOF", "ZCOLOR.EDIT.LINE.BNDS", "ZCOLOR.EDIT.LINE.COLS",
        "ZCOLOR.EDIT.LINE.EXCLUDE", nullptr, "ZCOLOR.EDIT.LINE.HEX", "ZCOLOR.EDIT.LINE.MASK",
        "ZCOLOR.EDIT.LINE.NOTE", nullptr, "ZCOLOR.EDIT.LINE.TABS", "ZCOLOR.FLIST.SELECT", "ZCOLOR.FLIST.DIR",
        "ZCOLOR.FLIST.FILE",
    };
    for (int32_t i = 0; i < 22; i++) {
        // No variable below yields 15,14, since its first number stays within 0 to 7. Pair 10, for
        // example, gets "2,10".
        SessSetColorPair(sess, i, 15, 14);
        if (pairVars[i])
            VarStorePut(sess, pairVars[i], (std::to_string(i % 8) + "," + std::to_string(i % 8 + 8)).c_str());
    }
    TaskApplyColors(task);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetPaletteColor(sess, 3), 16711680u);
    EXPECT_EQ(SessGetPaletteColor(sess, 4), 222u); // an empty variable keeps the slot
    for (int32_t i = 0; i < 22; i++) {
        SCOPED_TRACE(i);
        if (pairVars[i])
            EXPECT_EQ(Pair(i), std::make_pair(i % 8, i % 8 + 8));
        else
            EXPECT_EQ(Pair(i), std::make_pair(15, 14)); // pairs 13 and 17 are not set here
    }
}

TEST_F(TaskColorsTest, ABadPairKeepsItsColoursAfterTheSettersMessage)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    SessSetColorPair(sess, 3, 0, 14);
    // Equal foreground and background are refused. FIND is pair 3, which must stay 0,14.
    VarStorePut(sess, "ZCOLOR.EDIT.FIND", "5,5");
    Run("RECOLOR");
    EXPECT_TRUE(Shown("SESSION40"));
    EXPECT_EQ(Pair(3), std::make_pair(0, 14));
}

TEST_F(TaskColorsTest, EveryDataLineRecolouredFromAClosedComment)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    // Stale colours: without a colorization type recolouring drops them.
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        if (LineGetType(line) == LINE_TEXT)
            LineAllocColorBuf(task, line);
    // Raised beforehand, so the 0 expected afterwards can only come from RECOLOR.
    TaskSetClrInComment(task, 1);
    Run("RECOLOR");
    EXPECT_EQ(TaskIsClrInComment(task), 0);
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        EXPECT_EQ(LineGetColorBuf(line), nullptr);
}

} // namespace
