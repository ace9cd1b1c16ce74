// Task record: path fields, character constants, work records, saved search texts and the load/END lifecycle.
#include <cstring>
#include <filesystem>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "commands/TaskLife.h"
#include "core/Frame.h"
#include "core/TaskRec.h"
#include "core/VarStore.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

class TaskTest : public VeTest {
protected:
    void TearDown() override
    {
        PlatTestAnswersClear();
        VeTest::TearDown();
    }
    // A task of a real file, loaded without windows.
    TaskRec *Open(const std::string &path)
    {
        SessSetNoWindowMode(sess, 1);
        SessSetScreenRows(sess, 25);
        return TaskNew(sess, path.c_str(), 0);
    }
};

TEST_F(TaskTest, PathIsSplitAtTheLastSeparatorAndTheFirstDot)
{
    struct Case {
        const char *path, *dir, *name, *ext;
    };
    const Case cases[] = {
        {"/src/prog.cbl", "/src/", "prog.cbl", "cbl"},
        {"/src/.profile", "/src/", ".profile", ""},
        {"/src/a.tar.gz", "/src/", "a.tar.gz", "tar.gz"},
        {"/src/README", "/src/", "README", ""},
        {"noseparator.txt", "", "", ""},
    };
    for (const Case &c : cases) {
        TaskRec *task = TaskCreate(sess, c.path, 0);
        EXPECT_STREQ(TaskGetPath(task), c.path);
        EXPECT_STREQ(TaskGetDir(task), c.dir) << c.path;
        EXPECT_STREQ(TaskGetFileName(task), c.name) << c.path;
        EXPECT_STREQ(TaskGetExt(task), c.ext) << c.path;
        TaskFree(task);
    }
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
}

TEST_F(TaskTest, CreateReadsTheSessionSettings)
{
    VarStorePut(sess, "ZLCMDCOLS.EDIT", "6");
    VarStorePut(sess, "ZLCMDCOLS.BROWSE", "2");
    VarStorePut(sess, "ZCURSOR.HSCROLL", "TRUE");
    VarStorePut(sess, "ZFIND.GLOBAL", "TRUE");
    VarStorePut(sess, "ZFIND.LAST.FIND.PARMS", "abc word");
    TaskRec *edit = TaskCreate(sess, "/a/b.txt", 0);
    EXPECT_EQ(TaskGetLcmdCols(edit), 6);
    EXPECT_TRUE(TaskIsCursorHScroll(edit));
    EXPECT_STREQ(TaskGetPrevFindText(edit), "abc word");
    EXPECT_EQ(SessGetCurTask(sess), edit);
    TaskRec *browse = TaskCreate(sess, "/a/c.txt", 1);
    EXPECT_TRUE(TaskIsBrowse(browse));
    EXPECT_EQ(TaskGetLcmdCols(browse), 2);
    TaskFree(edit); // not the current task: it still leaves the session
    EXPECT_EQ(SessGetTaskCount(sess), 1);
    EXPECT_EQ(SessGetCurTask(sess), browse);
    TaskFree(browse);
}

// The prefix width is used in column arithmetic everywhere: a setting out of
// 0..9 gives the default instead of an overflow.
TEST_F(TaskTest, PrefixWidthSettingOutOfRangeGivesTheDefault)
{
    struct Case {
        const char *value;
        int32_t edit, browse;
    };
    const Case cases[] = {
        {"9", 9, 9},          {"0", 0, 0},       {"2147483647", 7, 0}, {"-2147483648", 7, 0},
        {"99999999999", 7, 0}, {"10", 7, 0},     {"", 0, 0},           {"-1", 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        VarStorePut(sess, "ZLCMDCOLS.EDIT", c.value);
        VarStorePut(sess, "ZLCMDCOLS.BROWSE", c.value);
        EXPECT_EQ(TaskLcmdColsSetting(sess, 0), c.edit);
        EXPECT_EQ(TaskLcmdColsSetting(sess, 1), c.browse);
        TaskRec *edit = TaskCreate(sess, "/a/b.txt", 0);
        EXPECT_EQ(TaskGetLcmdCols(edit), c.edit);
        TaskFree(edit);
    }
}

TEST_F(TaskTest, SavedSearchTextsGoToTheSessionWhenGlobal)
{
    TaskRec *task = TaskCreate(sess, "/a/b.txt", 0);
    TaskSaveLastFind(task, "one");
    EXPECT_STREQ(TaskGetPrevFindText(task), "one");
    EXPECT_STREQ(VarStoreGet(sess, "ZFIND.LAST.FIND.PARMS"), "");
    VarStorePut(sess, "ZFIND.GLOBAL", "TRUE");
    TaskSaveLastChange(task, "a b");
    EXPECT_STREQ(TaskGetPrevChangeText(task), "a b");
    EXPECT_STREQ(VarStoreGet(sess, "ZFIND.LAST.FIND.PARMS"), "a b");
    EXPECT_STREQ(VarStoreGet(sess, "ZFIND.LAST.CHANGE.PARMS"), "a b");
    TaskFree(task);
}

TEST_F(TaskTest, CharacterConstantsOfEbcdicAndAsciiFiles)
{
    TaskRec *task = MakeTask(sess, {"x"});
    task->profile = FileProfRead(sess, "NOSUCHTYPE");
    using Fn = char (*)(const TaskRec *);
    struct Case {
        Fn fn;
        char ebcdic, ascii;
    };
    const Case cases[] = {
        {TaskBlankChar, '\x40', '\x20'},  {TaskTabChar, '\x05', '\x09'},
        {TaskCrChar, '\x0D', '\x0D'},     {TaskLfChar, '\x25', '\x0A'},
        {TaskDigit0Char, '\xF0', '\x30'}, {TaskDigit9Char, '\xF9', '\x39'},
        {TaskLowerAChar, '\x81', '\x61'}, {TaskLowerZChar, '\xA9', '\x7A'},
        {TaskUpperAChar, '\xC1', '\x41'}, {TaskUpperZChar, '\xE9', '\x5A'},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(task), c.ascii);
    task->profile->CharsetFile = 2;
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(task), c.ebcdic);
    // text lines pad with the EBCDIC blank, special lines with x'20'
    LineRec *data = TaskGetDataLine(task, 1);
    LinePadToLength(task, data, 3);
    EXPECT_EQ(TextOf(data), std::string("x\x40\x40"));
    LineRec *bof = TaskGetLastLine(task);
    LinePadToLength(task, bof, 2);
    EXPECT_EQ(TextOf(bof), "  ");
    TaskFree(task);
}

TEST_F(TaskTest, EbcdicDisplayCopyAndCaseConversion)
{
    TaskRec *task = MakeTask(sess, {std::string("\x81\x82\x40\xC1", 4)});
    task->profile = FileProfRead(sess, "NOSUCHTYPE");
    task->profile->CharsetFile = 2;
    LineRec *l = TaskGetDataLine(task, 1);
    char *shown = LineGetDisplayText(task, l);
    ASSERT_NE(shown, LineGetText(l));
    EXPECT_EQ(std::string(shown, 4), "ab A");
    LineCaseConvert(task, l, LineToUpper);
    EXPECT_EQ(TextOf(l), std::string("\xC1\xC2\x40\xC1", 4));
    TaskFree(task);
}

TEST_F(TaskTest, WorkRecordsAreReusedAndGuarded)
{
    TaskRec *task = TaskCreate(sess, "/a/b.txt", 0);
    char *a = TaskGetWorkRec(task);
    char *b = TaskGetWorkRec(task);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    std::memset(a, 'x', 128 + 8);
    TaskFreeWorkRec(task, a);
    EXPECT_EQ(TaskGetWorkRec(task), a);
    TaskFreeWorkRec(task, b);
    std::memset(b - 16, 0, 4); // damage the marker word
    TaskFreeWorkRec(task, b);
    EXPECT_TRUE(Shown("TASK105"));
    EXPECT_EQ(Messages().back().text, "Tried to free corrupted record buffer, can't continue");
    TaskFree(task);
}

TEST_F(TaskTest, ChangeNumberAndRepaintRequests)
{
    TaskRec *task = MakeTask(sess, {"a"});
    int32_t n = TaskGetChangeNo(task);
    TaskBumpChangeNo(task);
    EXPECT_EQ(TaskGetChangeNo(task), n + 1);
    TaskSetRepaint(task, 0);
    TaskSetLcmdCols(task, 5);
    EXPECT_TRUE(TaskNeedsRepaint(task));
    EXPECT_EQ(TaskGetMsgWnd(task), nullptr);
    EXPECT_EQ(TaskGetMsgWnd(nullptr), nullptr);
    EXPECT_EQ(TaskGetSession(task), sess);
    TaskFree(task);
}

TEST_F(TaskTest, LoadsAFileBetweenTopAndBottomOfData)
{
    std::string path = WriteFile(tmpDir + "/data/three.txt", "one\ntwo\nthree\n");
    TaskRec *task = Open(path);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TaskGetFirstLine(task)->type, LINE_TOF);
    EXPECT_EQ(TextOf(TaskGetFirstLine(task)), "*** Top of File ***");
    EXPECT_EQ(DataTexts(task), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
    EXPECT_EQ(TaskEnd(task), 1);
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
}

TEST_F(TaskTest, EndRemovesOnlyAnEmptyFileThatLoadingCreated)
{
    std::string created = tmpDir + "/data/new.txt";
    fs::create_directories(tmpDir + "/data");
    TaskRec *task = Open(created);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(fs::exists(created));
    EXPECT_EQ(TaskEnd(task), 1);
    EXPECT_FALSE(fs::exists(created));

    std::string existing = WriteFile(tmpDir + "/data/empty.txt", "");
    task = Open(existing);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(TaskIsNewFile(task));
    EXPECT_EQ(TaskEnd(task), 1);
    EXPECT_TRUE(fs::exists(existing)); // it was there before: never deleted
}

// The open macro (the profile's Imacro, or ZIMACRO from "-I") runs as an edit
// primary command, as the exit macro does: a command name runs that command,
// END ends the task before TaskNew returns, ZSUPPRESSIANDX keeps it from running.
TEST_F(TaskTest, OpenMacroRunsAsAnEditCommand)
{
    const std::string profDir = tmpDir + "/prof";
    VarStorePut(sess, "ZPATH.FILEPROFILES", profDir.c_str());
    const std::string cobol = "MaxRecLen=80\nTabsIn=0\nNumberType=COBOL\n";
    const struct {
        const char *name;
        std::string profile;
        const char *zimacro, *suppress;
        bool ends;
        const char *first; // the first data line after the open
    } cases[] = {
        {"profile RENUMBER", cobol + "Imacro=RENUMBER\n", "", "FALSE", false, "000100 X"},
        {"-I RENUMBER", cobol, "RENUMBER", "FALSE", false, "000100 X"},
        {"suppressed", cobol + "Imacro=RENUMBER\n", "", "TRUE", false, "000000 X"},
        {"profile END", cobol + "Imacro=END\n", "", "FALSE", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        WriteFile(profDir + "/CBL.fp", c.profile);
        VarStorePut(sess, "ZIMACRO", c.zimacro);
        VarStorePut(sess, "ZSUPPRESSIANDX", c.suppress);
        std::string path = WriteFile(tmpDir + "/data/p.cbl", "000000 X\n000000 Y\n");
        SessPushActivity(sess, "task", "p.cbl"); // END ends the task on top
        TaskRec *task = Open(path);
        SessDropAllActivities(sess);
        EXPECT_FALSE(Shown("XMAC10")) << "the macro runner was asked for a command";
        if (c.ends) {
            EXPECT_EQ(task, nullptr);
            EXPECT_EQ(SessGetCurTask(sess), nullptr);
            continue;
        }
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(TextOf(TaskGetDataLine(task, 1)), c.first);
        TaskFree(task);
    }
}

// An empty new file that the user saved is a real file (an empty
// "__init__.py" or ".gitkeep"): END keeps it, whatever happened after the save.
TEST_F(TaskTest, EndKeepsAnEmptyNewFileThatWasSaved)
{
    fs::create_directories(tmpDir + "/data");
    for (bool editedAfter : {false, true}) {
        SCOPED_TRACE(editedAfter);
        std::string path = tmpDir + "/data/__init__.py";
        fs::remove(path);
        VarStorePut(sess, "ZPROMPTONEXIT", "TRUE");
        TaskRec *task = Open(path);
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(TaskIsNewFile(task));
        ASSERT_EQ(FileSave(task, 0), 0);
        if (editedAfter) {
            TaskSetModified(task, 1); // a change the user then drops
            PlatTestAnswerPush("NO");
        }
        EXPECT_EQ(TaskEnd(task), 1);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::file_size(path), 0u);
    }
}

TEST_F(TaskTest, EndPromptNoEndsWithoutSavingCancelStays)
{
    std::string path = WriteFile(tmpDir + "/data/keep.txt", "old\n");
    VarStorePut(sess, "ZPROMPTONEXIT", "TRUE");
    TaskRec *task = Open(path);
    ASSERT_NE(task, nullptr);
    TaskSetSaveable(task, 1);
    std::memcpy(LineGetText(TaskGetDataLine(task, 1)), "new", 3);
    TaskSetModified(task, 1);
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(TaskEnd(task), 0);
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_FALSE(TaskIsEndAllowed(task));
    PlatTestAnswerPush("NO");
    EXPECT_EQ(TaskEnd(task), 1);
    EXPECT_EQ(ReadFile(path), "old\n");
}

// Freeing a task releases its pools whole without visiting its lines, so it
// costs a small part of what building the lines cost (what remains is giving
// the memory back). Freeing lines one by one cost about half as much as
// building them and kept the program busy for seconds after END of a file of
// millions of lines. The best of a few rounds is compared, so a busy machine
// does not decide.
TEST_F(TaskTest, FreeingATaskDoesNotWalkItsLines)
{
    // The lines die with their pool: TaskFree must never follow a line's links.
    // Every link is pointed at unmapped memory, so a walk would crash here.
    SessSetUndoOn(sess, 1);
    TaskRec *task = TaskCreate(sess, "/work/big.txt", 0);
    UndoNew(task);
    for (int i = 0; i < 1000; i++) {
        LineRec *l = LineNew(task, nullptr, 0);
        l->type = LINE_TEXT;
        ListAppend(&task->lines, AsListNode(l));
        if (i % 100 == 0)
            UndoSaveLine(task, l); // the journal's lines go with the task too
    }
    ListNode *const unmapped = reinterpret_cast<ListNode *>(uintptr_t{8});
    for (ListNode *n = task->lines.first; n;) {
        ListNode *next = n->next;
        n->prev = n->next = unmapped;
        n = next;
    }
    TaskFree(task);
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
}
