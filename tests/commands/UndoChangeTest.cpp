// Undo steps made through the real paths: CHANGE, line commands and typing, each ended by Enter.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/CharKey.h"
#include "commands/EnterProc.h"
#include "commands/Epcmd.h"
#include "core/Undo.h"

namespace {

using Strings = std::vector<std::string>;

class UndoChangeTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        SessSetUndoOn(sess, 1);
        VarStorePut(sess, "ZLCMDCOLS.EDIT", "6");
        SessSetScreenCols(sess, 80);
        Profile("T", kProfV80);
    }
    TaskRec *OpenLines(const std::string &bytes) {
        task = Open("u.txt", bytes);
        if (task)
            UndoNew(task);
        return task;
    }
    // One step as the user gives it: "ENTER" is Enter processing, "TYPE n text"
    // types the text at the start of data line n, anything else is a command.
    void Step(const std::string &step) {
        if (step == "ENTER") {
            EditEnterProcess(task);
        } else if (step.rfind("TYPE ", 0) == 0) {
            size_t blank = step.find(' ', 5);
            int n = std::stoi(step.substr(5, blank - 5));
            TaskSetCursorRow(task, TaskRowOfLine(task, TextLine(task, n)));
            TaskSetCursorCol(task, TaskGetLcmdCols(task) + 1);
            for (char c : step.substr(blank + 1))
                CharTyped(task, static_cast<unsigned char>(c));
        } else {
            EpcmdDispatch(sess, step.c_str());
        }
    }

    TaskRec *task = nullptr;
};

// Each UNDO takes back exactly the newest command: the states after the
// commands come back one by one, newest first.
struct UndoCase {
    const char *name;
    const char *file;
    std::vector<std::string> steps;   // each followed by Enter
    std::vector<Strings> states;      // after each step, the original first
};

TEST_F(UndoChangeTest, EachUndoTakesBackTheNewestCommandOnly)
{
    const UndoCase cases[] = {
        {"two one-character CHANGE ALLs",
         "L1\nL2\nL3\n",
         {"CHANGE L Q ALL", "CHANGE Q R ALL"},
         {{"L1", "L2", "L3"}, {"Q1", "Q2", "Q3"}, {"R1", "R2", "R3"}}},
        {"a DD block between them",
         "L1\nL2\nL3\nL4\n",
         {"CHANGE L Q ALL", ":DD", "CHANGE Q R ALL"},
         {{"L1", "L2", "L3", "L4"}, {"Q1", "Q2", "Q3", "Q4"}, {"Q1", "Q4"}, {"R1", "R4"}}},
        {"two longer CHANGE ALLs",
         "ab1\nab2\n",
         {"CHANGE ab xyz ALL", "CHANGE xyz q ALL"},
         {{"ab1", "ab2"}, {"xyz1", "xyz2"}, {"q1", "q2"}}},
        {"CHANGE after typing on the same line",
         "L1\nL2\n",
         {"TYPE 1 M", "CHANGE L Q ALL"},
         {{"L1", "L2"}, {"M1", "L2"}, {"M1", "Q2"}}},
        {"typing on one line twice",
         "abc\ndef\n",
         {"TYPE 1 X", "TYPE 1 YZ"},
         {{"abc", "def"}, {"Xbc", "def"}, {"YZc", "def"}}},
        {"typing after a CHANGE",
         "abc\ndef\n",
         {"CHANGE a b ALL", "TYPE 1 Q"},
         {{"abc", "def"}, {"bbc", "def"}, {"Qbc", "def"}}},
    };
    for (const UndoCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenLines(c.file), nullptr);
        SessSetInsertMode(sess, 0);
        for (size_t i = 0; i < c.steps.size(); i++) {
            if (c.steps[i] == ":DD") { // a DD block over data lines 2..3
                TaskSetCursorRow(task, TaskRowOfLine(task, TextLine(task, 2)));
                Step(":DD");
                TaskSetCursorRow(task, TaskRowOfLine(task, TextLine(task, 3)));
                Step(":DD");
            } else {
                Step(c.steps[i]);
            }
            Step("ENTER");
            ASSERT_EQ(Lines(task), c.states[i + 1]) << c.steps[i] << (Messages().empty() ? "" : " " + Messages().back().id + " " + Messages().back().text);
        }
        for (size_t i = c.steps.size(); i > 0; i--) {
            Step("UNDO");
            EXPECT_EQ(Lines(task), c.states[i - 1]) << "UNDO of " << c.steps[i - 1];
        }
        EXPECT_FALSE(Shown("UNDO10"));
        Step("UNDO");
        EXPECT_TRUE(Shown("UNDO10"));
        TaskFree(task);
        task = nullptr;
        SessDropAllActivities(sess);
        ClearMessages();
    }
}

// A RECFM V line is journaled as the file would get it: without its
// trailing blanks when they are stripped on writing, padded when records are
// padded; UNDO gives that form back.
TEST_F(UndoChangeTest, UndoGivesBackTheFormTheFileGets)
{
    struct TrailCase {
        const char *option;
        Strings undone;
    };
    const TrailCase cases[] = {
        {"StripBlanksOnWrite", {"ab", "b", "c"}},
        {"KeepBlanks", {"ab  ", "b   ", "c"}},
    };
    for (const TrailCase &c : cases) {
        SCOPED_TRACE(c.option);
        Profile("T", std::string(kProfV80) + "TrailingBlanksOption=" + c.option + "\n");
        ASSERT_NE(OpenLines("ab  \nb   \nc\n"), nullptr);
        Step("CHANGE b q ALL");
        Step("ENTER");
        ASSERT_EQ(Lines(task)[0].substr(0, 2), "aq");
        Step("UNDO");
        EXPECT_EQ(Lines(task), c.undone);
        TaskFree(task);
        task = nullptr;
        SessDropAllActivities(sess);
        ClearMessages();
    }
    Profile("T", std::string(kProfV80) + "TrailingBlanksOption=Pad\n");
    ASSERT_NE(OpenLines("ab\nc\n"), nullptr);
    Step("CHANGE b q ALL");
    Step("ENTER");
    Step("UNDO");
    EXPECT_EQ(Lines(task), (Strings{"ab" + std::string(78, ' '), "c" + std::string(79, ' ')}));
}

// Commands chained in one text (as a macro or a PF key gives them) get no
// Enter between them; each is still its own undo step.
TEST_F(UndoChangeTest, ChainedCommandsAreSeparateSteps)
{
    ASSERT_NE(OpenLines("L1\nL2\n"), nullptr);
    Step("CHANGE L Q ALL;CHANGE Q R ALL");
    EXPECT_EQ(Lines(task), (Strings{"R1", "R2"}));
    Step("UNDO");
    EXPECT_EQ(Lines(task), (Strings{"Q1", "Q2"}));
    Step("UNDO");
    EXPECT_EQ(Lines(task), (Strings{"L1", "L2"}));
}

// Enter processing ends the change that typing journaled: the flags it
// set are gone and the next typing journals the line again.
TEST_F(UndoChangeTest, EnterEndsTheChangeThatTypingMade)
{
    ASSERT_NE(OpenLines("abc\ndef\nghi\n"), nullptr);
    Step("TYPE 1 X");
    Step("TYPE 3 Y");
    EXPECT_EQ(TaskGetEditCount(task), 2);
    EXPECT_TRUE(LineIsJournaled(TextLine(task, 1)));
    int32_t change = TaskGetChangeNo(task);
    Step("ENTER");
    EXPECT_EQ(TaskGetEditCount(task), 0);
    EXPECT_FALSE(LineIsJournaled(TextLine(task, 1)));
    EXPECT_FALSE(LineIsJournaled(TextLine(task, 3)));
    EXPECT_EQ(TaskGetChangeNo(task), change + 1);
}

} // namespace
