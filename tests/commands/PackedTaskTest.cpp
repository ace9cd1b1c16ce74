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
#include "commands/TaskReset.h"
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

struct PackedTask : FindFixture {
    // The packed task holds the lines of the fully made one and saves exactly
    // them; both tasks are freed.
    void ExpectSameFileAndFree(TaskRec *packed, TaskRec *made)
    {
        EXPECT_EQ(Shape(packed), Shape(made));
        std::string lines;
        for (const std::string &l : Lines(made))
            lines += l + "\n";
        EXPECT_EQ(Saved(packed), lines);
        TaskFree(made);
        TaskFree(packed);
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
            int kind = int(rnd() % kPackedStepKinds);
            int arg = int(rnd() % 6000) + 1, row = int(rnd() % 16), col = int(rnd() % 40);
            SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
            PackedStepRun(packed, kind, arg, row, col);
            PackedStepRun(made, kind, arg, row, col);
            ASSERT_EQ(PackedStepAnswers(packed), PackedStepAnswers(made));
        }
        ExpectSameFileAndFree(packed, made);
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

// Runs a primary command of the exclusion cases: those of the packed steps,
// RESET with its operands, UNDO, and DELETE n (three lines from text line n).
void RunExclusionStep(TaskRec *task, const std::string &cmd)
{
    size_t sp = cmd.find(' ');
    std::string word = cmd.substr(0, sp), ops = sp == std::string::npos ? "" : cmd.substr(sp + 1);
    if (word == "RESET") {
        TaskReset(task, ops.c_str());
    } else if (word == "UNDO") {
        UndoRun(task);
    } else if (word == "DELETE") {
        if (LineRec *line = PackedStepTextLine(task, std::stoi(ops)))
            TaskDeleteLine(task, line, 3, 1, 0);
    } else if (word == "LOCATE") {
        LineLocate(task, ops.c_str());
    } else {
        ASSERT_TRUE(word == "FIND" || word == "CHANGE" || word == "EXCLUDE" || word == "FLIP" || word == "SORT") << cmd;
        PackedStepCommand(task, cmd);
    }
}

// The text of every marker, each put on the top row first (a marker gets its
// text when it is shown).
std::vector<std::string> MarkerTexts(TaskRec *task)
{
    std::vector<std::string> texts;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_EXCLUDED)
            continue;
        TaskSetTopLine(task, l);
        texts.emplace_back(LineGetText(l) ? LineGetText(l) : "", LineGetLength(l));
    }
    return texts;
}

// Exclusions on a task whose records wait packed (whole runs of them hidden,
// shown and flipped) leave the lines, their visibility, the markers, their
// counts and texts and the saved bytes that the same commands leave on the
// fully made file.
TEST_F(PackedTask, ExclusionsGiveWhatFullyMadeLinesGive)
{
    const std::vector<std::vector<std::string>> cases = {
        {"EXCLUDE ALL"},
        {"EXCLUDE ALL", "FLIP"},
        {"EXCLUDE abc ALL", "FLIP"},
        {"EXCLUDE abc ALL", "FLIP", "FLIP"},
        {"EXCLUDE abc ALL", "EXCLUDE ALL"},
        {"EXCLUDE ALL", "FIND abc ALL"},
        {"EXCLUDE abc ALL", "FLIP", "FIND abc X", "FIND filler NX", "FIND QUOKKA"},
        {"EXCLUDE ALL", "RESET EXCLUDED"},
        {"EXCLUDE abc ALL", "FLIP", "RESET"},
        {"EXCLUDE abc ALL", "FLIP", "CHANGE abc xyz ALL", "UNDO"},
        {"EXCLUDE ALL", "DELETE 2500", "UNDO", "FLIP"},
        {"EXCLUDE abc ALL", "FLIP", "DELETE 37", "UNDO", "RESET EXCLUDED", "EXCLUDE abc ALL"},
        {"LOCATE 3000", "LOCATE 10", "LOCATE 5999", "LOCATE 2999", "LOCATE 6500"},
        {"EXCLUDE abc ALL", "FLIP", "FIND 'record 1500 '"},
        {"EXCLUDE ALL", "FIND 'record 1001 '", "FIND 'record 1700 '"},
        {"FLIP", "FIND 'record 59'"},
        {"FLIP", "SORT 8 12", "FIND 'record 59'"},
        {"FIND abc NX", "FIND 'record 59'", "CHANGE abc xy ALL", "FLIP", "SORT 8 12", "FIND 'record 59'"},
        {"EXCLUDE abc ALL", "FLIP", "LOCATE 4000", "LOCATE 37", "DELETE 2500", "LOCATE 2400", "LOCATE 5000"},
    };
    const std::string text = FileText();
    for (const auto &steps : cases) {
        SCOPED_TRACE(steps.back() + " after " + std::to_string(steps.size() - 1) + " steps");
        TaskRec *made = Open(kVProfile, text, true);
        ASSERT_NE(made, nullptr);
        for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
        }
        TaskRec *packed = Open(kVProfile, text, true);
        ASSERT_NE(packed, nullptr);
        for (const std::string &cmd : steps) {
            SCOPED_TRACE(cmd);
            RunExclusionStep(packed, cmd);
            RunExclusionStep(made, cmd);
            ASSERT_EQ(PackedStepAnswers(packed), PackedStepAnswers(made));
        }
        EXPECT_EQ(MarkerTexts(packed), MarkerTexts(made));
        ExpectSameFileAndFree(packed, made);
    }
}

// EXCLUDE ALL, FLIP and RESET hide and show the records of a large file where
// they wait, without a line record each; the one marker says how many lines
// it stands for, and says it again after its count changed.
TEST_F(PackedTask, WholeFileExclusionsLeaveTheRecordsPacked)
{
    TaskRec *task = Open(kVProfile, FileText(), true);
    ASSERT_NE(task, nullptr);
    const std::string dashes(29, '-');
    struct Step {
        const char *cmd;
        std::vector<std::string> markers;
    };
    const Step steps[] = {
        {"EXCLUDE ALL", {dashes + " 6000 lines excluded " + dashes + "-"}},
        {"FLIP", {}},
        {"FLIP", {dashes + " 6000 lines excluded " + dashes + "-"}},
        {"RESET EXCLUDED", {}},
        {"EXCLUDE ALL", {dashes + " 6000 lines excluded " + dashes + "-"}},
        {"RESET", {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.cmd);
        RunExclusionStep(task, step.cmd);
        EXPECT_LT(TaskGetLineList(task)->count, 100);
        std::vector<std::string> texts;
        for (LineRec *l = TaskGetFirstLine(task); l; l = LineNodeAfter(l))
            if (!LineIsPacked(l) && LineGetType(l) == LINE_EXCLUDED) {
                TaskSetTopLine(task, l);
                texts.emplace_back(LineGetText(l), LineGetLength(l));
            }
        EXPECT_EQ(texts, step.markers);
    }
    // A marker kept with a new count shows the new count.
    RunExclusionStep(task, "EXCLUDE abc ALL");
    LineRec *marker = TaskGetFirstLine(task);
    while (marker && LineGetType(marker) != LINE_EXCLUDED)
        marker = ListNextAs(marker);
    ASSERT_NE(marker, nullptr);
    TaskSetTopLine(task, marker);
    EXPECT_NE(std::string(LineGetText(marker), LineGetLength(marker)).find(" 1 lines excluded "), std::string::npos);
    RunExclusionStep(task, "EXCLUDE 'record 38 ' ALL");
    ASSERT_EQ(LineGetExcludedCount(marker), 2);
    TaskSetTopLine(task, marker);
    EXPECT_NE(std::string(LineGetText(marker), LineGetLength(marker)).find(" 2 lines excluded "), std::string::npos);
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
