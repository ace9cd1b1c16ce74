// LYMSERVICE with a file list on top: CMD runs the text as file-list commands,
// and the task queries (the selection among them) answer for the current task
// underneath the list, or "NO TASK ACTIVE" when there is none.
#include <string>
#include <vector>

#include "../filelists/FlistCmdFixture.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/FileProf.h"
#include "macro/XmacService.h"

namespace {

class LymServiceFlistTest : public FlistCmdFixture {
protected:
    // "one\ntwo\nthree\n" loaded as the current task, its activity on the stack.
    TaskRec *OpenTask()
    {
        Profile("T", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        WriteFile(tmpDir + "/t.txt", "one\ntwo\nthree\n");
        TaskRec *task = TaskCreate(sess, (tmpDir + "/t.txt").c_str(), 0);
        if (!task)
            return nullptr;
        TaskSetProfile(task, FileProfRead(sess, "T"));
        if (TaskLoad(task) != 0)
            return nullptr;
        SessPushActivity(sess, "task", "t.txt");
        return task;
    }
    std::string Service(const char *selector, const char *p2, const char *p3 = nullptr)
    {
        char result[XMAC_SERVICE_BUF] = {};
        LymServiceDispatch(sess, selector, result, p2, p3);
        return result;
    }
};

TEST_F(LymServiceFlistTest, CmdRunsTheTextAsFileListCommands)
{
    TaskRec *task = OpenTask();
    ASSERT_NE(task, nullptr);
    OpenList(0, 3);
    ASSERT_EQ(TopName().rfind("filelist:", 0), 0u) << TopName();
    EXPECT_EQ(Service("QUERY", "CONTEXT"), "FILELIST");

    // A file-list command runs in the list, not in the task underneath it
    // (where LOCATE 3 would make data line 3 the top line).
    LineRec *top = TaskGetTopLine(task);
    EXPECT_EQ(Service("CMD", "LOCATE 3"), "");
    EXPECT_EQ(TaskGetTopLine(task), top);
    EXPECT_TRUE(Captured().empty());
    // SELECT with an operand edits it; the chain runs to its end before the service returns.
    EXPECT_EQ(Service("cmd", "refresh;sel f02.txt"), "");
    EXPECT_EQ(Captured(), std::vector<std::string>{"EDIT f02.txt"});
    EXPECT_EQ(SessGetCurFlist(sess), Cur());
    ASSERT_NE(Cur(), nullptr);
    // A word the list does not know hands the whole rest of the text on.
    Captured().clear();
    EXPECT_EQ(Service("CMD", "setname viamacro; x"), "");
    EXPECT_EQ(Captured(), std::vector<std::string>{"setname viamacro; x"});
    EXPECT_EQ(TaskGetTopLine(task), top);
    EXPECT_FALSE(Shown("XMAC-LYMSERV5"));
    // The same text with the task on top moves its frame.
    while (SessGetCurFlist(sess))
        FlistDestroyWindows(SessPopFlist(sess));
    SessDropAllActivities(sess);
    SessPushActivity(sess, "task", "t.txt");
    EXPECT_EQ(Service("CMD", "LOCATE 3"), "");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetDataLine(task, 3));
}

TEST_F(LymServiceFlistTest, SelectionQueriesAnswerForTheTaskUnderTheList)
{
    // A list alone: no current task.
    OpenList(0, 2);
    for (const char *query : {"SELECT_MODE", "SELECT_START_COL", "SELECT_END_COL", "SELECT_START_LINE",
                              "SELECT_END_LINE"})
        EXPECT_EQ(Service("QUERY", query), "NO TASK ACTIVE") << query;
    while (SessGetCurFlist(sess))
        FlistDestroyWindows(SessPopFlist(sess));
    SessDropAllActivities(sess);

    // A stream selection in the task, then a list over it: the task's selection is answered.
    TaskRec *task = OpenTask();
    ASSERT_NE(task, nullptr);
    TaskSetSelection(task, TaskGetDataLine(task, 1), TaskGetDataLine(task, 3), 2, 2, 4);
    FlistOpen(sess, dataDir.c_str(), "*.*");
    ASSERT_NE(Cur(), nullptr);
    ASSERT_EQ(TopName().rfind("filelist:", 0), 0u) << TopName();
    struct Row {
        const char *query, *answer;
    } rows[] = {{"SELECT_MODE", "STREAM"},      {"select_start_col", "2"}, {"SELECT_END_COL", "3"},
                {"SELECT_START_LINE", "1"},     {"SELECT_END_LINE", "2"}};
    for (const Row &r : rows)
        EXPECT_EQ(Service("QUERY", r.query), r.answer) << r.query;
    // A file-list command run through CMD leaves the task's selection alone.
    EXPECT_EQ(Service("CMD", "REFRESH"), "");
    for (const Row &r : rows)
        EXPECT_EQ(Service("QUERY", r.query), r.answer) << r.query;
    // Clearing the task's selection under the list answers "no selection".
    TaskSetSelection(task, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(Service("QUERY", "SELECT_MODE"), "NONE");
    EXPECT_EQ(Service("QUERY", "SELECT_END_LINE"), "0");
}

// SLEEP blocks without dispatching events: a command posted before it is
// still queued when it returns and runs only when the events are next processed.
TEST_F(LymServiceFlistTest, SleepLeavesPostedCommandsQueued)
{
    OpenList(0, 1);
    SessPostCmd(sess, "TOP");
    EXPECT_EQ(Service("SLEEP", "20"), "");
    EXPECT_TRUE(Posted().empty());
    PlatProcessEvents();
    EXPECT_EQ(Posted(), std::vector<std::string>{"TOP"});
}

} // namespace
