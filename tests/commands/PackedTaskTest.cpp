// A loaded file whose records still wait packed behaves exactly as the same
// file with every record made a line: random runs of searches, changes,
// exclusions, deletions, insertions, LOCATEs, sorts and undo steps give the
// same answers, lines and saved bytes on both.
#include <random>
#include <string>
#include <vector>

#include "FindTestFixture.h"
#include "PackedSteps.h"
#include "commands/Sort.h"
#include "core/LinePack.h"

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

using PackedTask = FindFixture;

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
            int kind = int(rnd() % kPackedStepKinds);
            int arg = int(rnd() % 6000) + 1, row = int(rnd() % 16), col = int(rnd() % 40);
            SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
            PackedStepRun(packed, kind, arg, row, col);
            PackedStepRun(made, kind, arg, row, col);
            ASSERT_EQ(PackedStepAnswers(packed), PackedStepAnswers(made));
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

// SORT of whole records by one field reads packed records where they lie and
// leaves them packed; lines among them (a label, a line reached before) keep
// their places and get their new records. Ascending and descending, the
// lines, labels, record numbers and saved bytes are those of the same sort
// on the file with every record made a line.
TEST_F(PackedTask, SortKeepsPackedRecordsPackedAndGivesWhatLinesGive)
{
    const std::string text = FileText();
    for (const char *operands : {"8 12", "8 12 D", ""}) {
        SCOPED_TRACE(operands);
        TaskRec *made = Open(kVProfile, text, true);
        ASSERT_NE(made, nullptr);
        TaskRec *packed = Open(kVProfile, text, true);
        ASSERT_NE(packed, nullptr);
        for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
        }
        for (TaskRec *task : {made, packed}) {
            LineSetLabel(TaskGetDataLine(task, 2500), ".A");
            TaskGetDataLine(task, 4000);
            ASSERT_EQ(TaskSort(task, operands), 0);
        }
        EXPECT_LT(TaskGetLineList(packed)->count, 200);
        EXPECT_EQ(TaskGetLineCount(packed), TaskGetLineCount(made));
        std::string lines;
        for (const std::string &l : Lines(made))
            lines += l + "\n";
        EXPECT_EQ(Saved(packed), lines);
        EXPECT_EQ(LineFindLabel(packed, ".A"), TaskGetDataLine(packed, 2500));
        for (int32_t n : {1, 2500, 4000, 6000})
            EXPECT_EQ(LineGetRecNum(TaskGetDataLine(packed, n)), n);
        EXPECT_EQ(Shape(packed), Shape(made));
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
