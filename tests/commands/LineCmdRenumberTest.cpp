// Sequence numbers after line commands and Enter in a file that renumbers in full.
#include <string>
#include <utility>
#include <vector>

#include "LineCmdTestUtil.h"

namespace {

class LineCmdRenumberTest : public LcmdFixture {
protected:
    // A COBOL-numbered file (numbers in columns 1-6) whose profile renumbers
    // the whole file after a change.
    void OpenCobol() {
        Open({"000100aaa", "000200bbb", "000300ccc"},
             "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberAuto=Full\nNumberStart=100\n"
             "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=6\nOffset=6\nBounds=7,80\n");
    }
    // Types text into a line, as overtyping its data columns would.
    void TypeText(LineRec *line, const std::string &text) {
        LineIncreaseLength(task, line, static_cast<int32_t>(text.size()) + 1);
        std::copy(text.begin(), text.end(), LineGetText(line));
        LineSetLength(line, static_cast<int32_t>(text.size()));
    }
};

TEST_F(LineCmdRenumberTest, FinishedCommandsAndInsertedLinesAreNumberedAgain)
{
    static const struct {
        std::vector<std::pair<int, const char *>> commands;
        const char *typed; // typed into the inserted line 2 before a second Enter, or null
        std::vector<std::string> lines;
    } kCases[] = {
        {{{1, "C"}, {3, "A"}}, nullptr, {"000100aaa", "000200bbb", "000300ccc", "000400aaa"}},
        {{{3, "M"}, {1, "B"}}, nullptr, {"000100ccc", "000200aaa", "000300bbb"}},
        {{{1, "D"}}, nullptr, {"000100bbb", "000200ccc"}},
        {{{2, "R2"}}, nullptr, {"000100aaa", "000200bbb", "000300bbb", "000400bbb", "000500ccc"}},
        {{{1, "I"}}, "      new", {"000100aaa", "000200new", "000300bbb", "000400ccc"}},
    };
    for (const auto &c : kCases) {
        OpenCobol();
        for (const auto &[line, cmd] : c.commands)
            Type(line, cmd);
        Enter();
        if (c.typed) {
            TypeText(L(2), c.typed);
            Enter(); // numbers the typed line and opens an automatic insert below it
            Enter(); // the automatic insert, left empty, goes away
        }
        // The numbers are in place before any save (which renumbers too).
        EXPECT_EQ(Lines(), c.lines) << c.commands.front().second;
        TaskFree(task);
        task = nullptr;
    }
}

} // namespace

namespace {

// With incremental numbering a typed inserted line gets a number between its
// neighbours and the others keep theirs.
TEST_F(LineCmdRenumberTest, TypedInsertedLineGetsANumberBetweenItsNeighbours)
{
    Open({"000100aaa", "000200bbb", "000300ccc"},
         "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberAuto=Incr\nNumberStart=100\n"
         "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=6\nOffset=6\nBounds=7,80\n");
    Type(1, "I");
    Enter();
    TypeText(L(2), "      new");
    Enter();
    Enter();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"000100aaa", "000110new", "000200bbb", "000300ccc"}));
}

} // namespace
