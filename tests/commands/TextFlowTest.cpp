// TF: tables of lines and a TF command against the lines that result.
#include "LineCmdTestUtil.h"
#include "commands/LineCmdDispatch.h"

namespace {

using Strings = std::vector<std::string>;

// Types TF line commands into the prefix of chosen lines, runs Enter processing and compares the
// resulting lines and messages. Most tests load text through the Open of the base class; OpenRaw
// serves records that have no line ends. A paragraph runs from the line with the command to the
// first line that cannot join it, and is rebuilt within the given width.
class TextFlowTest : public LcmdFixture {
protected:
    // Loads the bytes as they stand (fixed records have no line ends).
    void OpenRaw(const std::string &bytes, const std::string &prof) {
        // The profile must be on disk before it is read, and set on the task before loading, since
        // the record format decides how the bytes are split into lines.
        WriteFile(profDir + "/T.fp", prof);
        path = WriteFile(tmpDir + "/data/a.txt", bytes);
        task = TaskCreate(sess, path.c_str(), 0);
        TaskSetProfile(task, FileProfRead(sess, "T"));
        TaskLoad(task);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        ClearMessages();
    }
};

struct FlowCase {
    const char *name;
    Strings before;
    int line;        // the line that carries the command
    const char *cmd; // TF with its width
    // Same as before when the command is refused or the text already fits.
    Strings after;
    const char *msg; // message expected, or ""
};

// 48 characters long. At width 40 the first eight words take 39, so "nine" moves to the next line.
const std::string kTen = "one two three four five six seven eight nine ten";

TEST_F(TextFlowTest, FlowTable) {
    // In the numbered bullet case, "  1. alpha beta" takes 15 columns and " gamma" would make 21,
    // one over the width of 20. The lines that follow are indented by five, to the column where
    // the bullet's text starts.
    const FlowCase cases[] = {
        {"three lines of ten words to 40", {kTen, kTen, kTen}, 1, "TF40",
         {"one two three four five six seven eight", "nine ten one two three four five six",
          "seven eight nine ten one two three four", "five six seven eight nine ten"},
         ""},
        {"fits on one line", {"a b", "c   d"}, 1, "TF40", {"a b c d"}, ""},
        {"numbered bullet keeps its hanging indent",
         {"  1. alpha beta gamma", "     delta epsilon zeta eta"}, 1, "TF20",
         {"  1. alpha beta", "     gamma delta", "     epsilon zeta", "     eta"}, ""},
        {"hyphen bullet; a full stop line ends the paragraph",
         {"-- aa bb cc", "   dd ee", "   .ff"}, 1, "TF8", {"-- aa bb", "   cc dd", "   ee", "   .ff"}, ""},
        {"lettered bullet with two blanks", {"a)  xx yy zz"}, 1, "TF9", {"a)  xx yy", "    zz"}, ""},
        {"a line with other indentation ends the paragraph", {"aa bb", " cc dd", "ee"}, 1, "TF40",
         {"aa bb", " cc dd", "ee"}, ""},
        {"a colon or less-than ends it", {"aa", ":bb", "<cc"}, 1, "TF40", {"aa", ":bb", "<cc"}, ""},
        {"a word longer than the width stands alone", {"ab abcdefghijkl cd"}, 1, "TF5",
         {"ab", "abcdefghijkl", "cd"}, ""},
        {"only the paragraph at the line flows", {"x", "aa bb cc", "dd"}, 2, "TF5", {"x", "aa bb", "cc dd"}, ""},
        {"empty line", {"", "a"}, 1, "TF40", {"", "a"}, "TEXTFLOW25"},
        {"blank up to the width", {"      x"}, 1, "TF3", {"      x"}, "TEXTFLOW15"},
        {"wider than the record", {"a b"}, 1, "TF90", {"a b"}, "TEXTFLOW5"},
    };
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.before);
        Type(c.line, c.cmd);
        Enter();
        EXPECT_EQ(Lines(), c.after);
        if (c.msg[0]) {
            EXPECT_TRUE(Shown(c.msg));
        }
        TaskFree(task);
        // Cleared so that the freed task is not kept until the next Open.
        task = nullptr;
    }
}

TEST_F(TextFlowTest, FullStopsGetTwoBlanksExceptAtALineBreak) {
    VarStorePut(sess, "ZCHECKFULLSTOP", "TRUE");
    Open({"It is. Now go! Why? four", "five. six"});
    Type(1, "TF20");
    Enter();
    // "It is.  Now go!" takes 15 columns; two blanks and "Why?" would make 21, over the width of
    // 20. The blanks are dropped at the break. The second line ends for the same reason: 16 and
    // two blanks and "six" make 21.
    EXPECT_EQ(Lines(), (Strings{"It is.  Now go!", "Why?  four five.", "six"}));
}

// Fixed records keep their padding: an all-blank record ends a paragraph and
// cannot start one; padding between words adds no blank.
TEST_F(TextFlowTest, FixedRecords) {
    // Thirty bytes make three records of ten: "aa bb", "cc" and one that is all blank. The first
    // two flow together and the blank one stays, which leaves two lines.
    OpenRaw("aa bb     cc                  ", "Recfm=FIXED\nMaxRecLen=10\n");
    Type(1, "TF10");
    Enter();
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "aa bb cc");
    EXPECT_EQ(Lines()[1], std::string(10, ' '));
    Type(2, "TF10");
    Enter();
    EXPECT_TRUE(Shown("TEXTFLOW20"));
}

TEST_F(TextFlowTest, LastParagraphGoesBeforeBottomOfData) {
    Open({"aa bb", "cc"});
    // The text is the same before and after, because "aa bb cc" does not fit in 5 columns. The
    // test is about where the last line ends up in the list.
    Type(1, "TF5");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"aa bb", "cc"}));
    EXPECT_EQ(LineGetType(ListNextAs(L(2))), LINE_BOF);
}

TEST_F(TextFlowTest, WidthLimits) {
    // Record length and bounds are far above 1000, so the limit of TF itself is reached and not
    // the refusal for a width beyond the record.
    Open({"a b"}, "Recfm=VARIABLE\nMaxRecLen=4096\nBounds=1 4096\n");
    Type(1, "TF2000");
    Enter();
    EXPECT_TRUE(Shown("TEXTFLOW10"));
    EXPECT_EQ(LastText(), "Requested width exceeds TF limit of 1000, using 1000.");
}

TEST_F(TextFlowTest, PendingLineCommandEndsTheParagraph) {
    Open({"aa bb", "cc dd", "ee"});
    Type(1, "TF40");
    // Without this command "ee" would join the paragraph, as all the words fit in 40 columns.
    Type(3, "X");
    Enter();
    EXPECT_TRUE(Shown("TEXTFLOW30"));
    EXPECT_EQ(Lines().front(), "aa bb cc dd");
}

TEST_F(TextFlowTest, OneUndoBringsTheParagraphBack) {
    SessSetUndoOn(sess, 1);
    Open({"aa bb cc", "dd ee", "ff"});
    // Called after loading, so the loaded lines are the state that undo returns to.
    UndoNew(task);
    Type(1, "TF3");
    Enter();
    EXPECT_EQ(Lines(), (Strings{"aa", "bb", "cc", "dd", "ee", "ff"}));
    // Three lines became six, yet a single run restores them: removing the old lines and inserting
    // the new ones must stay one undo step.
    EXPECT_EQ(UndoRun(task), 0);
    EXPECT_EQ(Lines(), (Strings{"aa bb cc", "dd ee", "ff"}));
}

} // namespace
