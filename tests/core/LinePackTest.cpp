// Packed runs of loaded records: whatever order a walk reaches them in, the
// lines that come out are the records, once each and in their places, and
// the task's counts hold before and after.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Frame.h"
#include "core/LinePack.h"
#include "core/TaskLine.h"

namespace {

// One record as the loader hands it over: text, line end after it in the
// read block, and whether it begins a new block or comes as a line of its
// own (a copy the loader made, not a record lying in the block).
struct Rec {
    std::string text;
    std::string end = "\n";
    bool newBlock = false;
    bool copied = false;
};

struct PackCase {
    const char *name;
    std::vector<Rec> records;
    int32_t nodesAtMost; // list nodes before any walk, top and bottom of data included
};

std::vector<PackCase> PackCases()
{
    return {
        {"line feeds", {{"alpha"}, {"beta"}, {"gamma"}, {"delta"}}, 3},
        {"carriage return and line feed",
         {{"alpha", "\r\n"}, {"beta", "\r\n"}, {"gamma", "\r\n"}, {"delta", "\r\n"}}, 3},
        {"fixed records", {{"AAAA", ""}, {"BBBB", ""}, {"CCCC", ""}}, 3},
        {"empty records", {{""}, {"x"}, {""}, {""}, {"y"}}, 3},
        {"line ends change", {{"a"}, {"b"}, {"c", "\r\n"}, {"d", "\r\n"}, {"e", "\r\n"}}, 4},
        {"two blocks", {{"a1"}, {"a2"}, {"b1", "\n", true}, {"b2"}, {"b3"}}, 4},
        {"a copied record between", {{"a"}, {"b"}, {"c", "\n", false, true}, {"d"}, {"e"}}, 5},
        {"single records around a copy", {{"a"}, {"b", "\n", false, true}, {"c"}}, 5},
    };
}

struct Expect {
    std::string text;
    int32_t recNum;
    bool copied = false;
};

class LinePackTest : public VeTest, public ::testing::WithParamInterface<PackCase> {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        task = MakeTask(sess, {});
        // MakeTask ends the list with the bottom of data: the records go before it.
        bottom = reinterpret_cast<LineRec *>(TaskGetLineList(task)->last);
        ListRemove(TaskGetLineList(task), AsListNode(bottom));
        Load(GetParam().records);
        ListAppend(TaskGetLineList(task), AsListNode(bottom));
    }
    void TearDown() override
    {
        TaskFree(task);
        VeTest::TearDown();
    }

    // Lays the records into blocks of file text and hands them to the packer
    // in order, as the loader does.
    void Load(const std::vector<Rec> &records)
    {
        char *block = nullptr;
        int32_t at = 0;
        int32_t recNum = 0;
        for (const Rec &r : records) {
            ++recNum;
            expected.push_back({r.text, recNum, r.copied});
            if (!block || r.newBlock) {
                block = TaskAllocFileText(task, 4096);
                at = 0;
            }
            std::memcpy(block + at, r.text.data(), r.text.size());
            if (r.copied) {
                LineRec *line = LineNew(task, r.text.data(), int32_t(r.text.size()));
                LineSetType(line, LINE_TEXT);
                LineSetRecNum(line, recNum);
                ListAppend(TaskGetLineList(task), AsListNode(line));
            } else {
                ASSERT_EQ(LinePackAppend(task, block + at, int32_t(r.text.size()), recNum, 0), 0);
            }
            at += int32_t(r.text.size() + r.end.size());
        }
        LinePackEnd(task);
    }

    int32_t Nodes() const { return TaskGetLineList(task)->count; }

    void ExpectAllLinesInOrder()
    {
        std::vector<Expect> got;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
            ASSERT_FALSE(LineIsPacked(l));
            if (LineGetType(l) == LINE_TEXT)
                got.push_back({TextOf(l), LineGetRecNum(l)});
        }
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].text, expected[i].text) << i;
            EXPECT_EQ(got[i].recNum, expected[i].recNum) << i;
        }
        EXPECT_EQ(Nodes(), TaskGetLineCount(task)) << "no run is left";
    }

    TaskRec *task = nullptr;
    LineRec *bottom = nullptr;
    std::vector<Expect> expected;
};

TEST_P(LinePackTest, RecordsWaitPackedAndCountAsLines)
{
    int32_t lines = int32_t(expected.size()) + 2;
    EXPECT_EQ(TaskGetLineCount(task), lines);
    EXPECT_LE(Nodes(), GetParam().nodesAtMost);
    int32_t total = 0;
    EXPECT_EQ(TaskShownLineNumber(task, bottom, &total), lines);
    EXPECT_EQ(total, lines);
}

TEST_P(LinePackTest, ForwardWalkMakesEachRecordItsLine)
{
    ExpectAllLinesInOrder();
    size_t i = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT)
            continue;
        const Expect &e = expected[i++];
        EXPECT_EQ((l->flags & LF_SHAREDTEXT) != 0, !e.copied && !e.text.empty()) << e.text;
        EXPECT_TRUE(LineIsVisible(l));
    }
}

TEST_P(LinePackTest, BackwardWalkFromTheBottom)
{
    std::vector<std::string> back;
    for (LineRec *l = TaskGetLastLine(task); l; l = ListPrevAs(l))
        if (LineGetType(l) == LINE_TEXT)
            back.insert(back.begin(), TextOf(l));
    ASSERT_EQ(back.size(), expected.size());
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_EQ(back[i], expected[i].text);
    ExpectAllLinesInOrder();
}

// Both ends at once, as a screen at the top and one at the bottom would.
TEST_P(LinePackTest, WalksFromBothEndsMeet)
{
    LineRec *lo = TaskGetFirstLine(task), *hi = TaskGetLastLine(task);
    while (lo != hi) {
        lo = ListNextAs(lo);
        if (lo == hi)
            break;
        hi = ListPrevAs(hi);
    }
    int32_t total = 0;
    TaskShownLineNumber(task, bottom, &total);
    EXPECT_EQ(total, TaskGetLineCount(task));
    ExpectAllLinesInOrder();
}

// A search that knows where in a run a hit may begin makes only that record
// a line: those before it go to a run of their own, those after it stay
// packed in the run.
TEST_P(LinePackTest, TakingARecordInTheMiddleSplitsTheRun)
{
    for (ListNode *n = TaskGetLineList(task)->first; n; n = n->next) {
        auto *run = reinterpret_cast<LineRec *>(n);
        if (!LineIsPacked(run) || LinePackCount(run) < 3)
            continue;
        int32_t count = LinePackCount(run), lines = TaskGetLineCount(task);
        int32_t firstLen = 0, secondLen = 0;
        const char *first = LinePackRecord(run, 0, &firstLen);
        const char *second = LinePackRecord(run, 1, &secondLen);
        // The byte after the first record's text (its line end) leads to the second.
        LineRec *line = LinePackTakeAt(run, first + firstLen);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(TextOf(line), std::string(second, size_t(secondLen)));
        auto *front = reinterpret_cast<LineRec *>(line->links.prev);
        ASSERT_TRUE(LineIsPacked(front));
        EXPECT_EQ(LinePackCount(front), 1);
        EXPECT_EQ(line->links.next, &run->links);
        EXPECT_EQ(LinePackCount(run), count - 2);
        EXPECT_EQ(TaskGetLineCount(task), lines);
        break;
    }
    ExpectAllLinesInOrder();
}

INSTANTIATE_TEST_SUITE_P(Runs, LinePackTest, ::testing::ValuesIn(PackCases()),
                         [](const ::testing::TestParamInfo<PackCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; c++)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
