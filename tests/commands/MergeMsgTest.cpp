// MERGEMSG: message files in the fixed-column and the name(line) layout merged as NOTE lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/MergeMsg.h"
#include "core/DsnVars.h"

namespace {

// Runs MergeMsgCmd on small source tasks and checks the NOTE lines it puts above the source lines
// that the messages name. A typical test opens a source, writes a message file into the data
// folder, runs the merge, then reads the task through NoteAbove and NoteCount and the shown
// message ids through Ids. The source text and the modified flag must come out as they went in,
// after a fault as well as after a full merge.
class MergeMsgTest : public CmdFixture {
protected:
    TaskRec *OpenSource(const std::string &name = "prog.c", int lines = 20) {
        std::string body;
        for (int i = 1; i <= lines; ++i) body += "line " + std::to_string(i) + "\n";
        return Open(name, body);
    }
    // Every line as "N:text" for NOTE lines and "T:text" for text lines.
    static std::vector<std::string> Shape(const TaskRec *task) {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
            std::string text(LineGetText(l) ? LineGetText(l) : "", LineGetLength(l));
            if (LineGetType(l) == LINE_NOTE) out.push_back("N:" + text);
            if (LineGetType(l) == LINE_TEXT) out.push_back("T:" + text);
        }
        return out;
    }
    // The NOTE line right before the n-th text line ("" when that line is not a NOTE).
    static std::string NoteAbove(const TaskRec *task, int n) {
        // n counts text lines only, so a NOTE inserted further up does not shift it. A line that
        // does not exist, or has nothing before it, also gives "", so a wrong position shows up as
        // a text mismatch and not as a crash.
        LineRec *line = TextLine(task, n);
        LineRec *prev = line ? ListPrevAs(line) : nullptr;
        if (!prev || LineGetType(prev) != LINE_NOTE) return "";
        return std::string(LineGetText(prev), LineGetLength(prev));
    }
    static int NoteCount(const TaskRec *task) {
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) n += LineGetType(l) == LINE_NOTE;
        return n;
    }
    // A fixed-column message line: name, line number at byte 65, ":" at byte 79.
    static std::string FixedLine(const std::string &name, int line, const std::string &text) {
        std::string s = name;
        // resize pads with blanks up to the next field but also cuts: a name over 65 characters,
        // or a number over 11 digits in the step below, would lose its end.
        s.resize(65, ' ');
        std::string num = std::to_string(line);
        s += num;
        s.resize(76, ' ');
        s += "1";        // byte 76 is a digit (the column)
        s.resize(79, ' ');
        s += ": " + text;
        return s;
    }
};

TEST_F(MergeMsgTest, NameLineLayoutMatchesAnyCaseAndExtensionAndAddsTheColumn)
{
    TaskRec *task = OpenSource("prog.c");
    WriteFile(Data("prog.err"), "  /home/dev/src/PROG.CBL\n"
                                "/elsewhere/prog.obj(12,8) : error C2065: 'x' : undeclared\n"
                                "other.c(3) : warning in another file\n"
                                "prog.c(5) :: plain message\r\n");
    MergeMsgCmd(task, "prog.err");
    EXPECT_EQ(NoteAbove(task, 12), "(Col 8) error C2065: 'x' : undeclared");
    EXPECT_EQ(NoteAbove(task, 5), "plain message");
    EXPECT_EQ(NoteCount(task), 2); // the other file's message is skipped silently
    EXPECT_EQ(Lines(task).size(), 20u);
    // The streamed text is evaluated only when the check fails, and then Ids() has an element 0.
    EXPECT_TRUE(Ids().empty()) << Ids()[0];
    EXPECT_FALSE(TaskIsModified(task));
    EXPECT_EQ(LineGetType(TaskGetTopLine(task)), LINE_NOTE); // the first NOTE is in view
}

TEST_F(MergeMsgTest, FixedColumnLayoutUsesTheTasksOwnName)
{
    TaskRec *task = OpenSource("PAYROLL.cbl");
    // There is no header line here, so the names are compared with PAYROLL.cbl itself, again
    // without path, case or extension. The extra blanks before "Undefined name" are dropped.
    WriteFile(Data("payroll.lst"), FixedLine("/build/payroll.cbl", 3, "   Undefined name") + "\n" +
                                       FixedLine("copybook.cpy", 4, "not ours") + "\n" +
                                       FixedLine("payroll", 7, "Second") + "\n");
    MergeMsgCmd(task, Data("payroll.lst").c_str());
    EXPECT_EQ(NoteAbove(task, 3), "Undefined name");
    EXPECT_EQ(NoteAbove(task, 7), "Second");
    EXPECT_EQ(NoteCount(task), 2);
    EXPECT_TRUE(Ids().empty());
}

TEST_F(MergeMsgTest, ModifiedFlagIsKeptEitherWay)
{
    TaskRec *task = OpenSource();
    // The first test covers a clean task that stays clean; this one covers a changed task, whose
    // flag the merge must not clear.
    TaskSetModified(task, 1);
    WriteFile(Data("m.err"), "prog.c\nprog.c(1) : first\n");
    MergeMsgCmd(task, "m.err");
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_EQ(NoteAbove(task, 1), "first");
}

TEST_F(MergeMsgTest, MessageIsCutToTheRecordLength)
{
    // With MaxRecLen=10 the 16 characters of the message are cut to the first ten, 0123456789.
    Profile("V10", "Recfm=VARIABLE\nMaxRecLen=10\n");
    TaskRec *task = Open("prog.c", "a\nb\n", "V10");
    WriteFile(Data("m.err"), "prog.c\nprog.c(2) : 0123456789ABCDEF\n");
    MergeMsgCmd(task, "m.err");
    EXPECT_EQ(NoteAbove(task, 2), "0123456789");
}

struct BadCase {
    const char *name;
    std::string file;          // message file contents
    const char *id;            // the message shown last
    int notes;                 // NOTE lines left in the task
};

TEST_F(MergeMsgTest, FaultsEndTheMergeWithTheirMessageAndKeepTheSource)
{
    const BadCase cases[] = {
        {"only the header line", "prog.c\n", "MERGEMSG5", 0},
        {"empty file", "", "MERGEMSG35", 0},
        {"line zero stops", "prog.c\nprog.c(2) : kept\nprog.c(0) : zero\nprog.c(3) : never\n", "MERGEMSG30", 1},
        {"line beyond the source", "prog.c\nprog.c(999) : far\n", "MERGEMSG25", 0},
        {"huge line number", "prog.c\nprog.c(99999999999999999999) : far\n", "MERGEMSG25", 0},
        {"no number", "prog.c\nprog.c(x) : bad\n", "MERGEMSG15", 0},
        {"no closing parenthesis", "prog.c\nprog.c(4 : bad\n", "MERGEMSG15", 0},
        {"column without digits", "prog.c\nprog.c(4,) : bad\n", "MERGEMSG15", 0},
        {"nothing for this source", "prog.c\nother.c(1) : x\nno parenthesis here\n", "MERGEMSG35", 0},
        {"fixed columns, ':' moved", FixedLine("prog.c", 2, "ok") + "\n" + "prog.c" + std::string(74, ' ') + "x\n",
         "MERGEMSG10", 1},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenSource("prog.c", 5);
        std::vector<std::string> before = Lines(task);
        WriteFile(Data("bad.err"), c.file);
        ClearMessages();
        MergeMsgCmd(task, "bad.err");
        // An assertion, because back() on an empty list is undefined.
        ASSERT_FALSE(Ids().empty());
        EXPECT_EQ(Ids().back(), c.id);
        EXPECT_EQ(NoteCount(task), c.notes);
        EXPECT_EQ(Lines(task), before);
        EXPECT_FALSE(TaskIsModified(task));
        // Each case opens its own prog.c, so the task and its activity are removed before the next
        // one.
        TaskFree(task);
        SessPopActivity(sess);
    }
}

TEST_F(MergeMsgTest, MissingOperandAndMissingFile)
{
    TaskRec *task = OpenSource();
    MergeMsgCmd(task, "");
    EXPECT_EQ(Ids().back(), "MERGEMSG45");
    // A name without a folder is looked up in the data folder, as the full path in the message
    // text shows.
    MergeMsgCmd(task, "absent.err");
    EXPECT_EQ(Ids().back(), "MERGEMSG40");
    EXPECT_EQ(MsgText("MERGEMSG40"), "Unable to open error message file '" + Data("absent.err") + "'");
}

TEST_F(MergeMsgTest, DispatcherSubstitutesTheFileNameVariables)
{
    TaskRec *task = OpenSource();
    WriteFile(Data("prog.err"), "prog.c\nprog.c(2) : via dispatcher\n");
    // The variables must be set from the task's path before the dispatch. The period after
    // &ZDSNBASE stays in the result, so the operand ends in prog.err.
    DsnVarsSet(sess, TaskGetPath(task));
    EpcmdDispatch(sess, "MERGEMSG &ZDSNPATH/&ZDSNBASE.err");
    EXPECT_EQ(NoteAbove(task, 2), "via dispatcher") << (Ids().empty() ? "" : Ids().back());
}

} // namespace
