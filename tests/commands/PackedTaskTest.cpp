// A loaded file whose records still wait packed behaves exactly as the same
// file with every record made a line: random runs of searches, changes,
// exclusions, deletions, LOCATEs and undo steps give the same answers, lines
// and saved bytes on both.
#include <random>
#include <string>
#include <vector>

#include "FindTestFixture.h"
#include "commands/LineLocate.h"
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
        LineRec *top = TaskGetTopLine(task);
        int32_t total = 0;
        TaskShownLineNumber(task, TaskGetFirstLine(task), &total);
        return {found ? LineGetRecNum(found) : -1, TaskGetLastHitCol(task), TaskGetFindStrCount(task),
                TaskGetFindLineCount(task), TaskGetLineCount(task), total,
                top ? LineGetType(top) : -1, top && LineGetType(top) == LINE_TEXT ? LineGetRecNum(top) : -1,
                top ? TaskShownLineNumber(task, top, &total) : -1};
    }

    // The kinds of step past the commands: deleting lines, LOCATE of data
    // line arg (past the last one once lines were deleted), undo.
    enum { kDelete = int(std::size(kCommands)), kLocate, kUndo, kKinds };

    void Step(TaskRec *task, int kind, int arg, int row, int col)
    {
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, col);
        if (kind < int(std::size(kCommands))) {
            Run(task, kCommands[kind]);
        } else if (kind == kDelete) {
            if (LineRec *line = TextLine(task, arg))
                TaskDeleteLine(task, line, 1 + arg % 3, 1, 0);
        } else if (kind == kLocate) {
            LineLocate(task, std::to_string(arg).c_str());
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
            int kind = int(rnd() % kKinds);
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

// The n-th data line of a file whose records wait packed is the record the
// fully made file has there: first and last records, empty ones, records in
// the middle of a run and at its ends, and none past the last.
TEST_F(PackedTask, DataLineNumberReachesTheSameRecordAsFullyMadeLines)
{
    const std::string text = FileText();
    TaskRec *made = Open(kVProfile, text, true);
    ASSERT_NE(made, nullptr);
    for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
    }
    for (int32_t n : {1, 2, 101, 102, 2500, 2501, 2500, 202, 5999, 6000, 6001, 1}) {
        SCOPED_TRACE("line " + std::to_string(n));
        TaskRec *packed = Open(kVProfile, text, true);
        ASSERT_NE(packed, nullptr);
        for (int32_t again : {n, n - 1, n + 1}) {
            LineRec *want = TaskGetDataLine(made, again), *got = TaskGetDataLine(packed, again);
            ASSERT_EQ(got == nullptr, want == nullptr) << again;
            if (!want)
                continue;
            EXPECT_EQ(LineGetRecNum(got), LineGetRecNum(want)) << again;
            EXPECT_EQ(std::string(LineGetText(got), LineGetLength(got)),
                      std::string(LineGetText(want), LineGetLength(want))) << again;
        }
        EXPECT_EQ(Shape(packed), Shape(made));
        TaskFree(packed);
    }
    TaskFree(made);
}

} // namespace
