// Enter processing: BNDS, MASK and TABS lines, inserted lines and the automatic insert, the end of an undo change.
#include <cstdio>
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"

namespace {

// Checks what one press of Enter, EditEnterProcess, does to a loaded three-line file: to its
// lines, its profile and its undo state. The tests put the task by hand into the state that typing
// would leave, with line texts, pending flags and changed flags, then call EditEnterProcess and
// read the task back. OpenAbc comes first, since the other helpers work on the task it returns. A
// special line takes three steps before Enter: put it into the list, register it with the task,
// set its changed flag.
class EnterProcTest : public CmdFixture {
protected:
    // The profile is written before the file is opened, so that the load finds it. Returns null
    // when the open fails, which the callers assert on. Row 2 is the line aaa.
    TaskRec *OpenAbc(const std::string &prof = kProfV80) {
        Profile("T", prof);
        TaskRec *task = Open("e.txt", "aaa\nbbb\nccc\n");
        if (task)
            TaskSetCursorRow(task, 2);
        return task;
    }
    // A special line of the type before the first data line, with the text typed over it.
    LineRec *Special(TaskRec *task, int type, const std::string &text) {
        // The line goes into the list only. The caller must still name it to the task, as with
        // TaskSetBndsLine, and set the changed flag.
        LineRec *line = LineNew(task, text.data(), (int32_t)text.size());
        LineSetType(line, type);
        ListInsertBefore(TaskGetLineList(task), AsListNode(TextLine(task, 1)), AsListNode(line));
        return line;
    }
    // The bounds that the BNDS line left in the profile, as a BOUNDS command.
    std::string BoundsRun(TaskRec *task) {
        char buf[64];
        snprintf(buf, sizeof(buf), "BOUNDS %d %d", TaskGetProfile(task)->BoundLeft, TaskGetProfile(task)->BoundRight);
        return buf;
    }
};

TEST_F(EnterProcTest, BndsLineGivesTheNewBounds)
{
    // Columns count from 1: nine blanks before the mark make it column 10. With no > mark, as in
    // the third case, the right bound stays 80.
    static const struct {
        const char *text;
        // The left bound before Enter decides between two < marks. With 10 in force, marks at 5
        // and 10 give 5, the one that is new; with 1 in force neither mark is the old bound and
        // the first, 5, is taken.
        int curLeft;
        const char *bounds; // the BOUNDS command run, or "" for none
    } kCases[] = {
        {"         <                                                 >", 1, "BOUNDS 10 60"},
        {"    <    <                                                 >", 10, "BOUNDS 5 60"},
        {"    <    <", 1, "BOUNDS 5 80"},
        {"  >", 1, ""}, // the default left (7 with offset 6) is not below 3
    };
    for (const auto &c : kCases) {
        TaskRec *task = OpenAbc("Recfm=VARIABLE\nMaxRecLen=80\n");
        ASSERT_NE(task, nullptr);
        TaskGetProfile(task)->Offset = 6;
        TaskGetProfile(task)->BoundLeft = c.curLeft;
        TaskGetProfile(task)->BoundRight = 80;
        TaskSetBndsLine(task, Special(task, LINE_BNDS, c.text));
        TaskSetBndsChanged(task, 1);
        ClearMessages();
        EditEnterProcess(task);
        // The flag and the line pointer must be gone in the refused case too, where the bounds
        // stay as they were.
        EXPECT_EQ(TaskIsBndsChanged(task), 0);
        EXPECT_EQ(TaskGetBndsLine(task), nullptr);
        if (*c.bounds) {
            EXPECT_EQ(BoundsRun(task), c.bounds) << c.text;
        } else {
            char unchanged[64];
            snprintf(unchanged, sizeof(unchanged), "BOUNDS %d 80", c.curLeft);
            EXPECT_EQ(BoundsRun(task), unchanged) << c.text;
        }
        // The next case loads the same path again and must not meet the bounds or lines of this
        // one.
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

TEST_F(EnterProcTest, TabsLineReplacesEveryStopAndWritesTheProfile)
{
    TaskRec *task = OpenAbc("Recfm=VARIABLE\nMaxRecLen=80\nTabStops=5 7\n");
    ASSERT_NE(task, nullptr);
    TaskSetTabsLine(task, Special(task, LINE_TABS, "         *         *         *"));
    TaskSetTabsChanged(task, 1);
    EditEnterProcess(task);
    const int32_t *stops = TaskGetTabStops(task);
    // The 0 behind the three stops ends the list. The old stops 5 and 7 are gone, not merged with
    // the new ones.
    EXPECT_EQ(std::vector<int32_t>(stops, stops + 4), (std::vector<int32_t>{10, 20, 30, 0}));
    EXPECT_EQ(TaskIsTabsChanged(task), 0);
    // The profile text above has no "10" in it, so finding it shows that the new stops reached the
    // disk.
    EXPECT_NE(ReadFile(profDir + "/T.fp").find("10"), std::string::npos);
}

TEST_F(EnterProcTest, MaskLineBecomesTheProfileMaskWithoutTrailingBlanks)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    TaskSetMaskLine(task, Special(task, LINE_MASK, "// mask   "));
    TaskSetMaskChanged(task, 1);
    EditEnterProcess(task);
    EXPECT_STREQ(TaskGetProfile(task)->MaskLine, "// mask");
    // A substring match proves that the mask was written; that the three trailing blanks went is
    // shown by the exact comparison above.
    EXPECT_NE(ReadFile(profDir + "/T.fp").find("// mask"), std::string::npos);
}

TEST_F(EnterProcTest, EnterEndsTheCurrentUndoChange)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    LineSetJournaled(TextLine(task, 1), 1);
    LineSetJournaled(TextLine(task, 3), 1);
    // Two flagged lines and a count of 2 stand for an open change with two edits recorded.
    TaskSetEditCount(task, 2);
    int32_t change = TaskGetChangeNo(task);
    EXPECT_EQ(EditEnterProcess(task), 0);
    EXPECT_EQ(TaskGetEditCount(task), 0);
    EXPECT_EQ(LineIsJournaled(TextLine(task, 1)), 0);
    EXPECT_EQ(LineIsJournaled(TextLine(task, 3)), 0);
    // The number moves on by one for the whole change, not by one for each of its two edits.
    EXPECT_EQ(TaskGetChangeNo(task), change + 1);
}

TEST_F(EnterProcTest, InsertedLinesLeftEmptyOrEqualToTheMaskAreDropped)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    snprintf(TaskGetProfile(task)->MaskLine, 128, "%s", "MM");
    LineRec *after = TextLine(task, 1);
    std::vector<LineRec *> made;
    for (const char *text : {"", "kept", "MM", ""}) {
        LineRec *l = LineNew(task, text, (int32_t)strlen(text));
        LineSetType(l, LINE_TEXT);
        LineSetInsertPending(l, 1);
        // Inserting before the successor of the last line made keeps the order of the texts: aaa,
        // "", kept, MM, "", bbb.
        ListInsertBefore(TaskGetLineList(task), AsListNode(ListNextAs(after)), AsListNode(l));
        after = l;
        made.push_back(l);
    }
    // Both pointers name lines that Enter is about to drop, so it has to clear them or they would
    // point to lines no longer in the list.
    TaskSetAutoInsLine(task, 0, made.front());
    TaskSetAutoInsLine(task, 1, made.back());
    TaskSetCursorRow(task, 0);
    EXPECT_EQ(EditEnterProcess(task), 0);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "kept", "bbb", "ccc"}));
    EXPECT_EQ(TaskGetAutoInsLine(task, 0), nullptr);
    EXPECT_EQ(TaskGetAutoInsLine(task, 1), nullptr);
    EXPECT_EQ(LineIsInsertPending(TextLine(task, 2)), 0);
}

TEST_F(EnterProcTest, TypingIntoTheLastInsertedLineInsertsAnotherOne)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    EpcmdDispatch(sess, ":I");
    ASSERT_EQ(Lines(task).size(), 4u);
    LineRec *fresh = TextLine(task, 2);
    ASSERT_EQ(TaskGetCursorLine(task), fresh);
    SetText(task, fresh, "typed");
    // The result 1 tells that another line was inserted; the tests without an automatic insert get
    // 0.
    EXPECT_EQ(EditEnterProcess(task), 1);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "typed", "", "bbb", "ccc"}));
    LineRec *next = TextLine(task, 3);
    EXPECT_EQ(TaskGetCursorLine(task), next);
    // The one new line is both the first and the last of the automatic insert.
    EXPECT_EQ(TaskGetAutoInsLine(task, 0), next);
    EXPECT_EQ(TaskGetAutoInsLine(task, 1), next);
    // Enter again without typing: the empty line goes and nothing more is inserted.
    EXPECT_EQ(EditEnterProcess(task), 0);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "typed", "bbb", "ccc"}));
}

TEST_F(EnterProcTest, APrefixCommandOnTheInsertedLineSuppressesTheAutoInsertAndRuns)
{
    TaskRec *task = OpenAbc();
    ASSERT_NE(task, nullptr);
    EpcmdDispatch(sess, ":I");
    LineRec *fresh = TextLine(task, 2);
    ASSERT_EQ(TaskGetCursorLine(task), fresh);
    SetText(task, fresh, "typed");
    LineSetCommand(task, fresh, "D");
    TaskAddLineCmd(task, fresh);
    EditEnterProcess(task);
    // D removes the typed line itself. Had the automatic insert run as well, an empty line would
    // be left between aaa and bbb.
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
}

} // namespace
