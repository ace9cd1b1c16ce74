// RECOLOR: palette and colour pairs re-read from their variables, every data line recoloured.
#include "commands/TaskColors.h"

#include <cstdio>
#include <cstdlib>

#include "core/Frame.h"
#include "core/Line.h"
#include "core/List.h"
#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrLine.h"

namespace {

// Reloads the session's palette slots and colour pairs from variables, then recolours the task's
// text lines from first to last and has the screen rows redrawn.
constexpr int32_t PALETTE_SLOTS = 16;

// The pair number is stored because the table has gaps: the entry after pair 12 is pair 14, so an
// index would not do.
struct PairVar {
    int32_t pair;
    const char *var;
};
// Pairs 13 and 17 are not set from variables.
const PairVar kPairVars[] = {
    {0, "ZCOLOR.EDIT.EDIT"},          {1, "ZCOLOR.EDIT.BROWSE"},       {2, "ZCOLOR.EDIT.SELECT"},
    {3, "ZCOLOR.EDIT.FIND"},          {4, "ZCOLOR.EDIT.NUMBERS"},      {5, "ZCOLOR.EDIT.LCMDS"},
    {6, "ZCOLOR.EDIT.OTHER"},         {7, "ZCOLOR.EDIT.LINE.CURSOR"},  {8, "ZCOLOR.EDIT.LINE.INSERT"},
    {9, "ZCOLOR.EDIT.LINE.TOF"},      {10, "ZCOLOR.EDIT.LINE.BNDS"},   {11, "ZCOLOR.EDIT.LINE.COLS"},
    {12, "ZCOLOR.EDIT.LINE.EXCLUDE"}, {14, "ZCOLOR.EDIT.LINE.HEX"},    {15, "ZCOLOR.EDIT.LINE.MASK"},
    {16, "ZCOLOR.EDIT.LINE.NOTE"},    {18, "ZCOLOR.EDIT.LINE.TABS"},   {19, "ZCOLOR.FLIST.SELECT"},
    {20, "ZCOLOR.FLIST.DIR"},         {21, "ZCOLOR.FLIST.FILE"},
};

void ReadPalette(SessionRec *sess)
{
    for (int32_t slot = 0; slot < PALETTE_SLOTS; slot++) {
        char var[32];
        // Two digits with a leading zero, so slot 7 reads "ZCOLOR.PALETTE.07".
        std::snprintf(var, sizeof var, "ZCOLOR.PALETTE.%02d", (int)slot);
        const char *value = VarStoreGet(sess, var);
        // An empty variable leaves its slot untouched; other text is read as decimal, so "255"
        // gives 255 and text without leading digits gives 0.
        if (value[0])
            SessSetPaletteColor(sess, slot, (uint32_t)std::strtoul(value, nullptr, 10));
    }
}

} // namespace

void TaskApplyColors(TaskRec *task)
{
    if (!task)
        return;
    SessionRec *sess = TaskGetSession(task);
    ReadPalette(sess);
    // Unlike palette values, empty pair values also go to the setter.
    for (const PairVar &p : kPairVars)
        ColorPairSet(sess, p.pair, VarStoreGet(sess, p.var));
    // Must precede the loop, so that no comment state from earlier colouring reaches the first
    // line.
    TaskSetClrInComment(task, 0);
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        if (LineGetType(line) == LINE_TEXT)
            LineColorize(task, line);
    TaskInvalidateRows(task, 1, SessGetScreenRows(sess), 1);
}
