// TEMPLATE: a template of the file's type inserted at the cursor.
#include "CmdTestFixture.h"

#include <filesystem>

#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "commands/Template.h"
#include "core/Frame.h"

namespace {

// Inserts template files at the cursor and fills, refuses and answers the template list. The setup
// builds a search path of two folders and two file types, one bound to templates and one not. A
// test opens a file of one type, places the cursor, runs the command or the dialog call, then
// compares the data lines, the message ids and the list variables. Tests that open several files
// free the task and drop the activities before the next one, so each starts without the previous
// task.
class TemplateTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        SessSetScreenCols(sess, 80);
        // Template=C names the subfolder searched below each path folder. MaxRecLen=80 is what
        // cuts the 90-character line of long.tpl; type NOT has no Template entry and so is
        // refused.
        Profile("TPT", "Recfm=VARIABLE\nMaxRecLen=80\nTemplate=C\n");
        Profile("NOT", "Recfm=VARIABLE\nMaxRecLen=80\n");
        // The same name in two folders: the first folder's file counts.
        std::filesystem::create_directories(tmpDir + "/tpl1/C");
        std::filesystem::create_directories(tmpDir + "/tpl2/C");
        // Two markers on one line show that just the first is taken out; the second stays as text.
        // This file ends its lines with CR LF, the others with LF alone.
        WriteFile(tmpDir + "/tpl1/C/func.tpl", "int f()\r\n{\r\n    %cursor%return 0; %cursor%\r\n}\r\n");
        WriteFile(tmpDir + "/tpl2/C/func.tpl", "wrong folder\n");
        WriteFile(tmpDir + "/tpl2/C/pair.tpl", "one\n\ntwo");
        WriteFile(tmpDir + "/tpl2/C/long.tpl", std::string(90, 'x') + "\n");
        VarStorePut(sess, "ZPATH.TEMPLATES", (tmpDir + "/tpl1;" + tmpDir + "/tpl2").c_str());
    }
    static void CursorAt(TaskRec *task, int n, int col) {
        // The view is reset first because the row and the screen column below are worked out from
        // the top line and the left column. Both n and col count from 1.
        TaskSetTopLine(task, TaskGetFirstLine(task));
        TaskSetLeftCol(task, 0);
        TaskPlaceCursor(task, TaskRowOfLine(task, TextLine(task, n)), TaskScreenColFromDataCol(task, col));
    }
};

TEST_F(TemplateTest, InsertsAboveTheCursorLineIndentedToTheCursorColumn)
{
    const struct {
        const char *name;
        const char *command;
        // Data column of the cursor, which sets the indent: column 5 puts four blanks before each
        // template line.
        int col;
        std::vector<std::string> lines;
        // nullptr means that no message at all may appear.
        const char *msgId;
    } cases[] = {
        {"marker removed once, indent of four", "TEMPLATE func", 5,
         {"a", "    int f()", "    {", "        return 0; %cursor%", "    }", "b"}, nullptr},
        {"an empty template line becomes indent and a blank; no final line end", "TEMPLATE pair", 1,
         {"a", "one", " ", "two", "b"}, nullptr},
        {"a line too long is cut", "TEMPLATE long", 1, {"a", std::string(80, 'x'), "b"}, "TEMPLATE40"},
        {"a missing template changes nothing", "TEMPLATE none", 1, {"a", "b"}, "TEMPLATE45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        // Opened anew for each case, since an insertion changes the lines that the next case
        // starts from.
        TaskRec *task = Open("x.tpt", "a\nb\n", "TPT");
        ASSERT_NE(task, nullptr);
        CursorAt(task, 2, c.col);
        EpcmdDispatch(sess, c.command);
        EXPECT_EQ(Lines(task), c.lines);
        if (c.msgId)
            EXPECT_EQ(Ids(), std::vector<std::string>{c.msgId});
        else
            EXPECT_TRUE(Ids().empty());
        TaskFree(task);
        SessDropAllActivities(sess);
    }
    // Messages are cleared at the start of a case, not at its end, so the text from the last case
    // can still be read here.
    EXPECT_EQ(MsgText("TEMPLATE45"), "Unable to load template 'C/none.tpl'");
}

TEST_F(TemplateTest, TheCursorGoesWhereTheMarkerWas)
{
    TaskRec *task = Open("x.tpt", "a\nb\nc\nd\n", "TPT");
    CursorAt(task, 3, 5);
    ASSERT_EQ(TaskGetCursorLine(task), TextLine(task, 3));
    ASSERT_EQ(TaskGetCursorDataCol(task), 5);
    TemplateInsert(task, "func");
    EXPECT_EQ(TaskGetCursorRow(task), TaskRowOfLine(task, TextLine(task, 5)));
    EXPECT_EQ(TaskGetCursorLine(task), TextLine(task, 5));
    EXPECT_EQ(TaskGetCursorDataCol(task), 5 + 4);
}

TEST_F(TemplateTest, RefusalsLeaveTheFileAlone)
{
    TaskRec *task = Open("x.tpt", "a\nb\n", "TPT");
    CursorAt(task, 2, 1);
    // The column equal to the prefix width still belongs to the prefix; text begins one further
    // right.
    TaskSetCursorCol(task, TaskGetLcmdCols(task));  // in the prefix area
    EpcmdDispatch(sess, "TEMPLATE func");
    EXPECT_EQ(MsgText("TEMPLATE50"), "Cursor must be in text area.");
    TaskFree(task);
    SessDropAllActivities(sess);

    task = Open("y.not", "a\nb\n", "NOT");
    CursorAt(task, 2, 1);
    EpcmdDispatch(sess, "TEMPLATE func");
    EXPECT_EQ(MsgText("TEMPLATE55"), "No template binding specified for file type NOT");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "b"}));
    TaskFree(task);
    SessDropAllActivities(sess);

    // The last argument opens the file in BROWSE, where the refusal comes although the type has a
    // template binding.
    task = Open("z.tpt", "a\nb\n", "TPT", 1);
    CursorAt(task, 2, 1);
    EpcmdDispatch(sess, "TEMPLATE func");
    EXPECT_EQ(MsgText("TEMPLATE5"), "In BROWSE, no modify allowed");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TemplateTest, TheListHoldsEachTemplateOfTheTypeOnce)
{
    WriteFile(tmpDir + "/tpl2/C/Alpha.Main.TPL", "x\n");
    WriteFile(tmpDir + "/tpl2/C/notes.txt", "x\n");
    TaskRec *task = Open("x.tpt", "a\nb\n", "TPT");
    CursorAt(task, 2, 1);
    EpcmdDispatch(sess, "TEMPLATE");
    // Element 0 holds the count and the names follow from 1. func.tpl is in both folders but
    // counts once, and notes.txt is left out for its extension, which gives 4.
    EXPECT_STREQ(VarStoreGet(sess, "Template.List.0"), "4");
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i)
        names.push_back(VarStoreGet(sess, ("Template.List." + std::to_string(i)).c_str()));
    // Names are in upper case and end at the first dot, so Alpha.Main.TPL becomes ALPHA. FUNC
    // leads because the first folder's names come before the second's, which are in order among
    // themselves.
    EXPECT_EQ(names, (std::vector<std::string>{"FUNC", "ALPHA", "LONG", "PAIR"}));
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TemplateTest, TheListIsRefusedWithoutPathBindingOrFiles)
{
    TaskRec *task = Open("y.not", "a\n", "NOT");
    GpcmdDispatch(sess, "DIALOG TEMPLATE");
    EXPECT_EQ(MsgText("TEMPLATE15"), "No template binding specified for file type NOT");
    TaskFree(task);
    SessDropAllActivities(sess);

    task = Open("x.tpt", "a\n", "TPT");
    // A folder that does not exist is reported as holding no templates; an empty path variable has
    // its own message.
    VarStorePut(sess, "ZPATH.TEMPLATES", (tmpDir + "/none").c_str());
    GpcmdDispatch(sess, "DIALOG TEMPLATE");
    EXPECT_EQ(MsgText("TEMPLATE10"), "No '*.TPL' files found in path '" + tmpDir + "/none'");
    VarStorePut(sess, "ZPATH.TEMPLATES", "");
    GpcmdDispatch(sess, "DIALOG TEMPLATE");
    EXPECT_EQ(MsgText("TEMPLATE20"), "No path set for templates, check menu OPTIONS, item PATHS.");
    TaskFree(task);
    SessDropAllActivities(sess);
    GpcmdDispatch(sess, "DIALOG TEMPLATE");
    EXPECT_EQ(MsgText("TEMPLATE25"), "No task active, command ignored.");
}

TEST_F(TemplateTest, ChoosingOtherThanOneNameBringsTheDialogBack)
{
    TaskRec *task = Open("x.tpt", "a\nb\n", "TPT");
    const struct {
        const char *count;
        const char *id;
    } cases[] = {{"0", "TEMPLATE35"}, {"2", "TEMPLATE30"}};
    for (const auto &c : cases) {
        // Each round needs its own dialog activity, because TemplateChoose takes it off again: the
        // task must be on top afterwards.
        SessPushActivity(sess, "dialog", "template");
        VarStorePut(sess, "Template.List.Reply.0", c.count);
        ClearMessages();
        TemplateChoose(sess);
        EXPECT_EQ(Ids(), std::vector<std::string>{c.id});
        // The dialog is not reopened within the call; its command is posted to run later.
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG TEMPLATE");
        EXPECT_EQ(std::string(SessGetTopActivity(sess)->kind), "task");
    }
    SessPushActivity(sess, "dialog", "template");
    VarStorePut(sess, "Template.List.Reply.0", "1");
    // Reply.0 is the number of names chosen and Reply.1 the first of them. The upper-case name, as
    // the list gives it, must find pair.tpl.
    VarStorePut(sess, "Template.List.Reply.1", "PAIR");
    CursorAt(task, 2, 1);
    TemplateChoose(sess);
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"a", "one", " ", "two", "b"}));
}

} // namespace
