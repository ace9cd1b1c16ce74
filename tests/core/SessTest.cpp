// Session record: defaults, the activity stack with real posted messages, the task list and small services.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/SessRec.h"
#include "core/Task.h"
#include "core/TaskRec.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// Exercises the session record with real windows and a real message queue, so what an activity
// change does is read back from window sizes, focus, title and received messages. SessTest covers
// work on the record alone; SessStackTest adds a main window whose procedure records commands and
// close requests. Pushing an activity covers the one below, and popping restores it, either
// directly or by posting a command that arrives only when events are processed. Tests therefore
// drain the queue before judging what was or was not posted. Tasks, profiles and file lists remain
// the property of the test that made them, and are taken out of the session before being freed.
class SessTest : public VeTest {};

// What the test main window received.
std::vector<std::string> g_commands;
// A window procedure is a plain function with no access to the fixture, so its records are
// globals. SessStackTest::SetUp resets them for each test.
int g_closes = 0;

// A WM_COMMAND with wParam 0 carries a text pointer in lParam; the text is copied here, so it can
// be compared after the message is gone. WM_CLOSE is counted but not passed on, because the
// default handling would destroy the window that TearDown still needs.
intptr_t RecordingMainProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_COMMAND && wParam == 0) {
        g_commands.push_back(reinterpret_cast<const char *>(lParam));
        return 0;
    }
    if (msg == WM_CLOSE) {
        g_closes++;
        return 0;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

intptr_t PlainProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

// Makes a task record that has a path and browse flag but no windows, enough for the task list
// tests. The session does not own it: the caller removes it from the list and releases it with
// MemFree.
TaskRec *NewBareTask(const char *path, int browse)
{
    TaskRec *task = static_cast<TaskRec *>(MemAlloc(sizeof(TaskRec)));
    snprintf(task->path, sizeof task->path, "%s", path);
    task->browse = browse;
    return task;
}

// Fixture for tests that need a main window, child windows and posted messages. Tasks made with
// OpenTask are freed in TearDown, so a test must not free them itself.
class SessStackTest : public VeTest {
protected:
    // The base class goes first because `sess` is used at the end. The classes must be registered
    // before the window is created, and the window must exist before the session is told of it.
    void SetUp() override
    {
        VeTest::SetUp();
        g_commands.clear();
        g_closes = 0;
        ASSERT_EQ(PlatRegisterClass("LYMTestMain", RecordingMainProc, 4), 0);
        ASSERT_EQ(PlatRegisterClass("LYMTestChild", PlainProc, 0), 0);
        mainWnd = PlatCreateWindow("LYMTestMain", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, 0);
        ASSERT_NE(mainWnd, nullptr);
        SessSetMainWnd(sess, mainWnd);
    }
    void TearDown() override
    {
        // Tasks go while their parent window and the session still exist. Each one is made current
        // before it is freed, and the base class is torn down last.
        for (TaskRec *task : tasks) {
            SessActivateTask(sess, task);
            TaskFree(task);
        }
        PlatDestroyWindow(mainWnd);
        VeTest::TearDown();
    }

    // Children start visible at 50 by 20, so a later size of 0 by 0 can only come from being
    // covered.
    PlatWnd *Child(intptr_t id)
    {
        return PlatCreateWindow("LYMTestChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, mainWnd, id);
    }

    // A task with its own client, command field and edit area windows.
    TaskRec *OpenTask(const char *path)
    {
        TaskRec *task = TaskCreate(sess, path, 0);
        // Slots that are not filled below stay null.
        PlatWnd *wnds[TW_COUNT] = {};
        wnds[TW_CLIENT] = Child(1);
        wnds[TW_CMD] = Child(2);
        wnds[TW_EDIT] = Child(3);
        TaskSetWindows(task, wnds);
        tasks.push_back(task);
        return task;
    }

    // Delivers the queued messages and returns a copy of all commands received since SetUp. The
    // record is not cleared, so a second call returns the earlier commands again.
    std::vector<std::string> Drain()
    {
        PlatProcessEvents();
        return g_commands;
    }

    std::string Title() { return PlatGetWindowTextString(mainWnd); }

    PlatWnd *mainWnd = nullptr;
    std::vector<TaskRec *> tasks;
};

void ClientSize(PlatWnd *wnd, int *w, int *h)
{
    int x = 0, y = 0;
    PlatGetWindowRect(wnd, &x, &y, w, h);
}

} // namespace

// ---- Once-per-run messages ----

TEST_F(SessTest, AMessageShowsOnceForEachSession)
{
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_OVERLAY_BOUNDS), 1);
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_OVERLAY_BOUNDS), 0);
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_COLS_RULER), 1); // each message by itself
    SessionRec *other = SessNew();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SessFirstTime(other, SESS_ONCE_OVERLAY_BOUNDS), 1); // no state shared between sessions
    MemFree(other);
    // Forgetting re-arms just this message, so the next call counts as the first again.
    SessForgetShown(sess, SESS_ONCE_OVERLAY_BOUNDS);
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_OVERLAY_BOUNDS), 1);
    EXPECT_EQ(SessFirstTime(nullptr, SESS_ONCE_OVERLAY_BOUNDS), 0);
}

// ---- Defaults ----

TEST_F(SessTest, InitFillsHistoryPlaceholdersAndFolders)
{
    // The two histories are numbered differently: files from 0 to 26, commands from 1 to 32. An
    // index outside the range gives null, not a placeholder.
    EXPECT_STREQ(SessGetFileHist(sess, 0), "no file history in this position yet");
    EXPECT_STREQ(SessGetFileHist(sess, 26), "no file history in this position yet");
    EXPECT_EQ(SessGetFileHist(sess, 27), nullptr);
    EXPECT_STREQ(SessGetCmdHist(sess, 1), "no command history in this position yet");
    EXPECT_STREQ(SessGetCmdHist(sess, 32), "no command history in this position yet");
    EXPECT_EQ(SessGetCmdHist(sess, 0), nullptr);
    EXPECT_EQ(SessGetInstallDir(sess), instDir);
    EXPECT_EQ(SessGetRwDir(sess), rwDir);
    EXPECT_STREQ(SessGetUserName(sess), "tester");
    EXPECT_STREQ(SessGetPathSep(sess), "/");
    EXPECT_STREQ(SessGetDriveRoot(sess), "/");
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
}

TEST_F(SessTest, InitWithoutEnvironmentUsesProgramParentAndUserFolders)
{
    // With these variables gone, the session has to fall back on the program's location, the user
    // data folder and USER.
    unsetenv("LYMVE60");
    unsetenv("LYMVE60RW");
    unsetenv("USERNAME");
    setenv("USER", "fallback", 1);
    setenv("XDG_DATA_HOME", (tmpDir + "/xdg").c_str(), 1);
    SessionRec *other = SessNew();
    SessInit(other);
    char exe[1024];
    ASSERT_EQ(OS_exe_path(exe, sizeof exe), 0);
    std::string expect = exe;
    // The first cut removes the program name and the second its folder: /opt/ve/bin/prog becomes
    // /opt/ve/bin, then /opt/ve.
    expect = expect.substr(0, expect.rfind('/'));
    expect = expect.substr(0, expect.rfind('/'));
    EXPECT_EQ(SessGetInstallDir(other), expect);
    EXPECT_EQ(SessGetRwDir(other), tmpDir + "/xdg/LYMQM/V60/Vellum");
    EXPECT_STREQ(SessGetUserName(other), "fallback");
    unsetenv("XDG_DATA_HOME");
    // SessInit gives each history position its own allocated text. These are freed before the
    // record, since they are reached through it, and the loops follow the differing index ranges.
    for (int i = 0; i < SESS_FILE_HIST; i++)
        MemFree(SessGetFileHist(other, i));
    for (int i = 1; i <= SESS_CMD_HIST; i++)
        MemFree(SessGetCmdHist(other, i));
    MemFree(other);
}

// ---- Activity stack ----

TEST_F(SessStackTest, PushedNameIsCutTo63Characters)
{
    std::string name(80, 'n');
    SessPushActivity(sess, "dummy", name.c_str());
    EXPECT_EQ(std::string(SessGetTopActivity(sess)->name), name.substr(0, 63));
    EXPECT_STREQ(SessGetTopActivity(sess)->kind, "dummy");
}

TEST_F(SessStackTest, DialogOverTaskHidesViewAndPopShowsItAgain)
{
    TaskRec *task = OpenTask("/data/src/a.txt");
    SessPushActivity(sess, "task", "a.txt");
    SessActivateTask(sess, task);
    int w = 0, h = 0;
    ClientSize(TaskGetClientWnd(task), &w, &h);
    EXPECT_GT(w, 0);

    // Covering shrinks the client window to nothing but keeps it alive, so the pop can bring it
    // back.
    SessPushActivity(sess, "dialog", "Find");
    ClientSize(TaskGetClientWnd(task), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // The title and refresh flag are set to values the pop must change; otherwise the checks below
    // could pass on leftovers.
    PlatSetWindowText(mainWnd, "covered");
    TaskSetRefresh(task, 0);

    SessPopActivity(sess);
    ClientSize(TaskGetClientWnd(task), &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(PlatGetFocus(), TaskGetCmdWnd(task));
    EXPECT_TRUE(TaskNeedsRefresh(task));
    EXPECT_EQ(Title(), " ");  // no file profile: the title names no file
    EXPECT_STREQ(VarStoreGet(sess, "ZDSN"), "/data/src/a.txt");
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SessStackTest, PopToTaskInFocusMode3FocusesEditArea)
{
    TaskRec *task = OpenTask("/x/b.txt");
    // Mode 3 sends the focus to the edit area after a pop; the previous test leaves the mode alone
    // and gets the command field.
    TaskSetFocusMode(task, 3);
    SessPushActivity(sess, "task", "b.txt");
    SessPushActivity(sess, "dummy", "dummy");
    SessPopActivity(sess);
    EXPECT_EQ(PlatGetFocus(), TaskGetEditWnd(task));
}

TEST_F(SessStackTest, PopToDialogPostsItsDialogCommand)
{
    // A dialog is not restored in place: the pop posts "DIALOG " plus the entry's name, and the
    // entry is already on top while that message waits.
    SessPushActivity(sess, "dialog", "Copy");
    SessPushActivity(sess, "dialog", "dummy");
    SessPopActivity(sess);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG Copy");
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "Copy");
    EXPECT_EQ(Drain(), std::vector<std::string>{"DIALOG Copy"});
}

TEST_F(SessStackTest, EachPostedDialogCommandKeepsItsOwnText)
{
    SessPushActivity(sess, "dialog", "Outer");
    SessPushActivity(sess, "dialog", "Inner");
    SessPushActivity(sess, "dummy", "dummy");
    // Both pops happen before any event is processed, so two messages wait at once. If they shared
    // one text buffer, "DIALOG Outer" would arrive twice. The session's own field keeps just the
    // latest text.
    SessPopActivity(sess);
    SessPopActivity(sess);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG Outer");
    EXPECT_EQ(Drain(), (std::vector<std::string>{"DIALOG Inner", "DIALOG Outer"}));
}

TEST_F(SessStackTest, PopToDialogWhileClosingPostsNothing)
{
    // While the session is closing, uncovering a dialog must not reopen it, so neither the queue
    // nor the posted command field gets anything.
    SessSetClosing(sess, 1);
    SessPushActivity(sess, "dialog", "Copy");
    SessPushActivity(sess, "dummy", "dummy");
    SessPopActivity(sess);
    EXPECT_TRUE(Drain().empty());
    EXPECT_STREQ(SessGetPostedCmd(sess), "");
}

TEST_F(SessStackTest, LastPopOfCommandLineSessionClosesMainWindow)
{
    SessSetCmdLineStart(sess, 1);
    SessPushActivity(sess, "task", "a");
    SessPopActivity(sess);
    // Lets a queued close request reach RecordingMainProc before it is counted.
    PlatProcessEvents();
    EXPECT_EQ(g_closes, 1);
}

TEST_F(SessStackTest, HoldKeepsCommandLineSessionOpenOnce)
{
    // SessGetIdleTitle returns the session's own buffer, which the test writes to directly.
    SessGetIdleTitle(sess)[0] = '\0';
    strcpy(SessGetIdleTitle(sess), "Vellum Edition  (3270-ENTER = Enter,  CR = Enter)");
    SessSetCmdLineStart(sess, 1);
    SessSetHoldMode(sess, 1);
    SessPushActivity(sess, "task", "a");
    // Emptying the stack uses up the hold: both the hold flag and the command line flag are
    // cleared, the idle title appears and the main window gets the focus. With the command line
    // flag gone, later pops close nothing either.
    SessPopActivity(sess);
    PlatProcessEvents();
    EXPECT_EQ(g_closes, 0);
    EXPECT_FALSE(SessIsCmdLineStart(sess));
    EXPECT_FALSE(SessIsHoldMode(sess));
    EXPECT_EQ(Title(), " Vellum Edition  (3270-ENTER = Enter,  CR = Enter)");
    EXPECT_EQ(PlatGetFocus(), mainWnd);
    SessPopActivity(sess); // an empty stack: only the idle step
    PlatProcessEvents();
    EXPECT_EQ(g_closes, 0);
}

TEST_F(SessStackTest, FileListIsCoveredAndRestoredToItsStoredSize)
{
    auto *fl = new FlistContext{};
    fl->wnd[FW_FRAME] = Child(10);
    fl->wnd[FW_LIST] = Child(11);
    // The stored size differs from the 50 by 20 that Child gives, so reading 300 by 200 after the
    // pop proves that the stored values were applied.
    fl->frameWidth = 300;
    fl->frameHeight = 200;
    // Laid out for the main window as it is, so showing it again needs no new layout.
    PlatGetClientSize(mainWnd, &fl->mainWidth, &fl->mainHeight);
    // File lists have a stack of their own besides the activity stack, so the list is pushed on
    // one and its entry on the other.
    SessPushFlist(sess, fl);
    SessPushActivity(sess, "filelist", "FLIST");
    SessPushActivity(sess, "dialog", "dummy");
    int w = -1, h = -1;
    ClientSize(fl->wnd[FW_FRAME], &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    SessPopActivity(sess);
    ClientSize(fl->wnd[FW_FRAME], &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(PlatGetFocus(), fl->wnd[FW_LIST]);
    // Popping hands the list back without freeing it; the test deletes it.
    EXPECT_EQ(SessPopFlist(sess), fl);
    delete fl;
}

TEST_F(SessStackTest, ChangedFileListIsRefreshedOnReturn)
{
    auto *fl = new FlistContext{};
    fl->refreshWanted = 1;
    // A row other than 0 makes the return to the top visible after the refresh.
    fl->topRow = 3;
    SessPushFlist(sess, fl);
    SessPushActivity(sess, "filelist", "FLIST");
    SessPushActivity(sess, "dialog", "dummy");
    SessPopActivity(sess);
    // REFRESH ran: the request is met and the list starts at its top again.
    EXPECT_EQ(fl->refreshWanted, 0);
    EXPECT_EQ(fl->topRow, 0);
    SessPopFlist(sess);
    delete fl;
}

TEST_F(SessStackTest, LockedFileListIsNotRefreshedOnReturn)
{
    auto *fl = new FlistContext{};
    fl->refreshWanted = 1;
    // The lock outweighs the refresh request. The sign checked here is that returning to the list
    // raises no message.
    fl->locked = 1;
    PlatGetClientSize(mainWnd, &fl->mainWidth, &fl->mainHeight);
    SessPushFlist(sess, fl);
    SessPushActivity(sess, "filelist", "FLIST");
    SessPushActivity(sess, "dialog", "dummy");
    SessPopActivity(sess);
    EXPECT_TRUE(Messages().empty());
    SessPopFlist(sess);
    delete fl;
}

TEST_F(SessStackTest, DropAndRemovePrevLeaveTheRestAlone)
{
    SessPushActivity(sess, "dialog", "A");
    SessPushActivity(sess, "dialog", "B");
    SessPushActivity(sess, "dialog", "C");
    EXPECT_STREQ(SessGetPrevActivity(sess)->name, "B");
    // The stack is A, B, C with C on top. Removing the previous entry takes B, so A becomes the
    // previous one; dropping then takes C and leaves A on top.
    SessRemovePrevActivity(sess);
    EXPECT_STREQ(SessGetPrevActivity(sess)->name, "A");
    SessDropActivity(sess);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "A");
    SessDropAllActivities(sess);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
    // Unlike SessPopActivity, these calls post no command even when a dialog entry comes to the
    // top.
    EXPECT_TRUE(Drain().empty());
}

// ---- Tasks ----

TEST_F(SessTest, RemoveCurrentTaskChoosesTheNextOrTheFirst)
{
    // Removing the current task moves on to the next one in the list and wraps at the end: from A,
    // B, C, removing B selects C and removing C selects A. Removing the sole task leaves null.
    struct Case {
        int current;  // index into {A, B, C}, the task list order
        int expected; // -1: null
        int count;    // tasks in the list
    };
    const Case cases[] = {{1, 2, 3}, {2, 0, 3}, {1, -1, 1}};
    for (const Case &c : cases) {
        SessionRec *s = SessNew();
        TaskRec *t[3] = {NewBareTask("/a", 0), NewBareTask("/b", 0), NewBareTask("/c", 0)};
        if (c.count == 1) {
            SessAddTask(s, t[1]);
        } else {
            for (int i = 2; i >= 0; i--)
                SessAddTask(s, t[i]); // newest first: A, B, C
        }
        // Adding makes the newest task current, so the wanted one is set directly in the record.
        s->curTask = t[c.current];
        SessRemoveCurTask(s);
        EXPECT_EQ(SessGetCurTask(s), c.expected < 0 ? nullptr : t[c.expected]) << c.current;
        EXPECT_EQ(SessGetTaskCount(s), c.count - 1);
        EXPECT_FALSE(SessHasTask(s, t[c.current]));
        // Removal only unlinks a task, so all three are freed here, including those that were
        // never added.
        for (TaskRec *task : t)
            MemFree(task);
        MemFree(s);
    }
}

TEST_F(SessTest, TaskOrdinalCountsFromTheNewest)
{
    TaskRec *a = NewBareTask("/a", 0);
    TaskRec *b = NewBareTask("/b", 0);
    TaskRec *stray = NewBareTask("/c", 0);
    SessAddTask(sess, a);
    SessAddTask(sess, b);
    EXPECT_EQ(SessGetCurTask(sess), b);
    EXPECT_EQ(SessTaskOrdinal(sess, b), 1);
    EXPECT_EQ(SessTaskOrdinal(sess, a), 2);
    // A task that is not in the list gets the count plus one, here 3, not 0 or an error. Use
    // SessHasTask to tell whether it is listed.
    EXPECT_EQ(SessTaskOrdinal(sess, stray), 3);
    EXPECT_TRUE(SessHasTask(sess, a));
    EXPECT_FALSE(SessHasTask(sess, stray));
    SessRemoveCurTask(sess);
    SessRemoveCurTask(sess);
    MemFree(a);
    MemFree(b);
    MemFree(stray);
}

TEST_F(SessTest, FindEditTaskIgnoresCaseAndBrowseTasks)
{
    TaskRec *edit = NewBareTask("/Src/Main.c", 0);
    TaskRec *browse = NewBareTask("/src/other.c", 1);
    SessAddTask(sess, edit);
    SessAddTask(sess, browse);
    // The browse task was added last and is current, so this match has to be found further down
    // the list.
    EXPECT_EQ(SessFindEditTask(sess, "/SRC/MAIN.C"), 1);
    EXPECT_EQ(SessFindEditTask(sess, "/src/other.c"), 0);
    EXPECT_EQ(SessFindEditTask(sess, "/src/none.c"), 0);
    SessRemoveCurTask(sess);
    SessRemoveCurTask(sess);
    MemFree(edit);
    MemFree(browse);
}

TEST_F(SessTest, FindTaskByProfileLooksAtEveryTask)
{
    FileProf *cob = static_cast<FileProf *>(MemAlloc(sizeof(FileProf)));
    FileProf *txt = static_cast<FileProf *>(MemAlloc(sizeof(FileProf)));
    strcpy(cob->Tag, "FILEPROF");
    strcpy(cob->Name, "COBOL");
    strcpy(txt->Tag, "FILEPROF");
    strcpy(txt->Name, "TXT");
    TaskRec *older = NewBareTask("/a.cbl", 0);
    TaskRec *current = NewBareTask("/b.txt", 0);
    TaskRec *newer = NewBareTask("/c.txt", 0);
    TaskSetProfile(older, cob);
    TaskSetProfile(current, txt);
    SessAddTask(sess, older);
    SessAddTask(sess, current);
    SessAddTask(sess, newer);
    // The current task is put in the middle, so the search must reach tasks on both sides of it.
    // COBOL belongs first to the older task and, after the switch below, to the newer one.
    sess->curTask = current;
    EXPECT_EQ(SessFindTaskByProfile(sess, "COBOL"), 1);
    EXPECT_EQ(SessFindTaskByProfile(sess, "TXT"), 1);
    // Profile names are compared with case, unlike the paths in SessFindEditTask.
    EXPECT_EQ(SessFindTaskByProfile(sess, "cobol"), 0);
    TaskSetProfile(newer, cob);
    TaskSetProfile(older, nullptr);
    EXPECT_EQ(SessFindTaskByProfile(sess, "COBOL"), 1);
    // Each removal selects another task until the list is empty, which ends the loop.
    while (SessGetCurTask(sess))
        SessRemoveCurTask(sess);
    // Tasks only point to their profiles, so the profiles are freed separately. `cob` was shared
    // by two tasks in turn and is freed once.
    for (void *p : {static_cast<void *>(older), static_cast<void *>(current), static_cast<void *>(newer),
                    static_cast<void *>(cob), static_cast<void *>(txt)})
        MemFree(p);
}

// ---- Small services ----

TEST_F(SessTest, PixelToColumnAndRow)
{
    SessSetEditCharWidth(sess, 8);
    SessSetScreenCols(sess, 80);
    SessSetRowHeight(sess, 16);
    SessSetScreenRows(sess, 25);
    // Positions count from 1, and a cell ends on its last pixel: with width 8, pixels 1 to 8 are
    // column 1 and 9 starts column 2. Pixel 0 is raised to 1 and large values stop at the last
    // cell: 640 / 16 would be row 40 but gives 25.
    const struct {
        int32_t pixel, col, row;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {8, 1, 1}, {9, 2, 1}, {16, 2, 1}, {17, 3, 2}, {640, 80, 25}, {5000, 80, 25}};
    for (const auto &c : cases) {
        EXPECT_EQ(SessPixelToCol(sess, c.pixel), c.col) << c.pixel;
        EXPECT_EQ(SessPixelToRow(sess, c.pixel), c.row) << c.pixel;
    }
}

TEST_F(SessTest, ColorPairCheckShowsTheFirstFaultAndStoresOnlyValidPairs)
{
    // The checks run in order and stop at the first fault: with 16 and 16 both colors are out of
    // range and also equal, yet only the foreground is reported.
    const struct {
        int32_t index, fg, bg;
        const char *id; // null: stored
        const char *text;
    } cases[] = {
        {0, 16, 16, "SESSION50", "'EDIT TEXT' foreground color must be between 0 and 15."},
        {13, 1, -1, "SESSION45", "'FIELDBAR' background color must be between 0 and 15."},
        {21, 3, 3, "SESSION40", "'File List FILE' foreground color must be different than background color."},
        {7, 3, 4, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        ClearMessages();
        // The value -9 is never a stored color, so it shows whether SessGetColorPair wrote its
        // outputs.
        int32_t fg = -9, bg = -9;
        ColorPairCheck(sess, c.index, c.fg, c.bg);
        SessGetColorPair(sess, c.index, &fg, &bg);
        if (c.id) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].id, c.id);
            EXPECT_EQ(Messages()[0].text, c.text);
            // A rejected pair leaves the slot as it was, which reads 0 in this new session.
            EXPECT_EQ(fg, 0);
        } else {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(fg, c.fg);
            EXPECT_EQ(bg, c.bg);
        }
    }
    int32_t fg = -9, bg = -9;
    // Index 21 is the last one accepted; 22 is out of range and leaves the outputs untouched.
    SessGetColorPair(sess, 22, &fg, &bg);
    EXPECT_EQ(fg, -9);
    EXPECT_EQ(bg, -9);
}

TEST_F(SessTest, PostedCommandFieldHoldsAt255Characters)
{
    std::string text(300, 'c');
    SessSetPostedCmd(sess, text.c_str());
    EXPECT_EQ(std::string(SessGetPostedCmd(sess)), text.substr(0, 255));
}

TEST_F(SessStackTest, TitleDropsTaskMarkerAndRepeatedSessionName)
{
    // The leading marker "[2]" is dropped and the title starts with one blank.
    SessSetTitle(sess, "[2] word");
    EXPECT_EQ(Title(), " word");
    SessSetName(sess, "S1");
    // The text already begins with the session name, so the name is not put in front again;
    // otherwise the title would show S1 twice.
    SessSetTitle(sess, "  S1  rest of it");
    EXPECT_EQ(Title(), " S1  rest of it");
    // With no text and an empty activity stack, only the session name and its two separating
    // blanks remain.
    SessSetTitle(sess, nullptr);
    EXPECT_EQ(Title(), " S1  ");
    char buf[8];
    SessGetMainText(sess, buf, sizeof buf);
    EXPECT_STREQ(buf, " S1  ");
}

TEST_F(SessStackTest, FocusTopFollowsTheTopEntry)
{
    TaskRec *task = OpenTask("/f/t.txt");
    // A task is open but nothing was pushed, so the focus goes to the main window: the activity
    // stack decides, not the task list.
    SessFocusTop(sess);
    EXPECT_EQ(PlatGetFocus(), mainWnd);
    SessPushActivity(sess, "task", "t.txt");
    SessFocusTop(sess);
    EXPECT_EQ(PlatGetFocus(), TaskGetCmdWnd(task));
    TaskSetFocusMode(task, 3);
    SessFocusTop(sess);
    // Here mode 3 gives the focus to the client window, while SessPopActivity in the same mode
    // gives it to the edit area.
    EXPECT_EQ(PlatGetFocus(), TaskGetClientWnd(task));
}

TEST_F(SessStackTest, TitleOfTaskNamesFileFormatAndTerminator)
{
    TaskRec *task = OpenTask("/src/A.TXT");
    FileProf *prof = static_cast<FileProf *>(MemAlloc(sizeof(FileProf)));
    FileState *fs = static_cast<FileState *>(MemAlloc(sizeof(FileState)));
    strcpy(prof->Tag, "FILEPROF");
    strcpy(prof->NewFileRecordTerminator, "LF");
    TaskSetProfile(task, prof);
    SessPushActivity(sess, "task", "A.TXT");
    // Only format V shows Eor. It uses the terminator found at load and falls back to the
    // profile's LF when that text is empty or there is no file state. Charset 2 reads as EBCDIC, 0
    // and 1 as ASCII, and format R is written as RDP.
    const struct {
        char recfm;
        int32_t charset;
        const char *found; // terminator found at load, null: no file state
        const char *title;
    } cases[] = {
        {'V', 0, "CR+LF", " A.TXT  Path=/src  Recfm=V  Data=ASCII  Eor=CR+LF"},
        {'V', 2, "", " A.TXT  Path=/src  Recfm=V  Data=EBCDIC  Eor=LF"},
        {'V', 1, nullptr, " A.TXT  Path=/src  Recfm=V  Data=ASCII  Eor=LF"},
        {'F', 2, "CR", " A.TXT  Path=/src  Recfm=F  Data=EBCDIC"},
        {'R', 0, "CR", " A.TXT  Path=/src  Recfm=RDP  Data=ASCII"},
    };
    for (const auto &c : cases) {
        // The task keeps a pointer to the profile, so changes made here appear in the next title
        // without setting the profile again.
        prof->Recfm = c.recfm;
        prof->CharsetFile = c.charset;
        if (c.found)
            strcpy(fs->terminator, c.found);
        TaskSetFileState(task, c.found ? fs : nullptr);
        SessSetTitle(sess, nullptr);
        EXPECT_EQ(Title(), c.title);
    }
    SessSetName(sess, "S1");
    // Empty text acts like null and builds the task title, now with the session name in front. The
    // 12 characters compared are " S1  A.TXT  ".
    SessSetTitle(sess, "");
    EXPECT_EQ(Title().substr(0, 12), " S1  A.TXT  ");
    // The task lives until TearDown, so its pointers are cleared before the profile and file state
    // are freed.
    TaskSetProfile(task, nullptr);
    TaskSetFileState(task, nullptr);
    MemFree(prof);
    MemFree(fs);
}
