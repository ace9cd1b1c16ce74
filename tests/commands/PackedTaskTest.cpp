// A loaded file whose records still wait packed behaves exactly as the same
// file with every record made a line: random runs of searches, changes,
// exclusions, deletions and undo steps give the same answers, lines and saved
// bytes on both.
#include <random>
#include <string>
#include <vector>

#include "FindTestFixture.h"
#include "core/Frame.h"
#include "core/LinePack.h"
#include "core/TaskLine.h"

namespace {

// About 130,000 bytes: records over three read blocks, runs of many sizes.
std::string FileText()
{
    std::string text;
    for (int i = 1; i <= 6000; ++i) {
        if (i % 101 == 0) {
            text += "\n";
            continue;
        }
        text += "record " + std::to_string(i) + " filler";
        if (i % 37 == 0)
            text += " abc";
        if (i == 5000)
            text += " Quokka";
        text += "\n";
    }
    return text;
}

const char *const kCommands[] = {
    "FIND abc",          "FIND abc PREV",        "FIND abc LAST",     "FIND abc FIRST",
    "FIND QUOKKA",       "FIND C'quokka' FIRST", "FIND x'6B6B61'",    "FIND abc ALL",
    "FIND 'record 59'",  "FIND filler PREV",     "RFIND",             "CHANGE abc xyz",
    "CHANGE xyz abc ALL", "CHANGE abc xy ALL",   "EXCLUDE abc ALL",   "FLIP",
    "FIND abc NX",       "FIND abc X",
};

class PackedTask : public FindFixture {
protected:
    // What a step leaves that can be read without walking the lines.
    std::vector<int32_t> Answers(TaskRec *task)
    {
        LineRec *found = TaskGetLastFoundLine(task);
        int32_t total = 0;
        TaskShownLineNumber(task, TaskGetFirstLine(task), &total);
        return {found ? LineGetRecNum(found) : -1, TaskGetLastHitCol(task), TaskGetFindStrCount(task),
                TaskGetFindLineCount(task), TaskGetLineCount(task), total};
    }

    void Step(TaskRec *task, int kind, int arg, int row, int col)
    {
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, col);
        if (kind < int(std::size(kCommands))) {
            Run(task, kCommands[kind]);
        } else if (kind == int(std::size(kCommands))) {
            if (LineRec *line = TextLine(task, arg))
                TaskDeleteLine(task, line, 1 + arg % 3, 1, 0);
        } else {
            UndoRun(task);
        }
    }
};

TEST_F(PackedTask, RandomStepsGiveWhatFullyMadeLinesGive)
{
    const std::string text = FileText();
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The file is written again by each Open: the packed task, which
        // saves at the end, reads it last.
        TaskRec *made = Open(kVProfile, text, true);
        ASSERT_NE(made, nullptr);
        TaskRec *packed = Open(kVProfile, text, true);
        ASSERT_NE(packed, nullptr);
        for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
        }
        ASSERT_EQ(TaskGetLineList(made)->count, TaskGetLineCount(made));
        ASSERT_LT(TaskGetLineList(packed)->count, 100);

        std::mt19937 rnd(seed);
        for (int step = 0; step < 30; ++step) {
            int kind = int(rnd() % (std::size(kCommands) + 2));
            int arg = int(rnd() % 6000) + 1, row = int(rnd() % 16), col = int(rnd() % 40);
            SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
            Step(packed, kind, arg, row, col);
            Step(made, kind, arg, row, col);
            ASSERT_EQ(Answers(packed), Answers(made));
        }
        EXPECT_EQ(Shape(packed), Shape(made));
        std::string lines;
        for (const std::string &l : Lines(made))
            lines += l + "\n";
        EXPECT_EQ(Saved(packed), lines);
        TaskFree(made);
        TaskFree(packed);
    }
}

} // namespace
