// The command history: what is recorded, its order, RETRIEVE, and the shared history file.
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/CmdHist.h"
#include "core/Sess.h"

namespace {

// Drives the command history through its add, load, rotate, remove, push and save calls and
// compares the session's slots with the text of the history file. Slots count from 1, the newest
// entry in slot 1, and positions without a command read as the text below. A test either writes
// the file and loads it, or lets the next add read it.
const char PLACEHOLDER[] = "no command history in this position yet";

class CmdHistTest : public VeTest {
protected:
    std::string HistFile() const { return rwDir + "/System/" + userName + "/LYMPcmdHistory.txt"; }
    std::string Slot(int n) { return SessGetCmdHist(sess, n); }
    // Lines of the history file (LF ends).
    std::vector<std::string> FileLines()
    {
        std::vector<std::string> lines;
        std::string text = ReadFile(HistFile());
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            // A last line without LF still counts: end is npos, so substr takes the rest and the
            // loop stops at the text size.
            lines.push_back(text.substr(pos, end - pos));
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
    // Fills the history with A, B, C, ... (slot 1 = A) through the file.
    void Letters()
    {
        std::string text;
        // The index keeps the entries distinct once the letters wrap: 0 gives AA0 and 26 gives
        // AA26. Equal entries would spoil the tests that move one to the front.
        for (int i = 0; i < SESS_CMD_HIST; i++)
            text += std::string(2, char('A' + (i % 26))) + std::to_string(i) + "\n";
        WriteFile(HistFile(), text);
        CmdHistLoad(sess);
    }
    std::string Letter(int i) { return std::string(2, char('A' + (i % 26))) + std::to_string(i); }
};

TEST_F(CmdHistTest, ShortLongAndExcludedCommandsAreNotRecorded)
{
    // The excluded word matches in either case and ends at a blank or a semicolon, as "up 5" and
    // "rfind;x" show.
    const char *const ignored[] = {"X", "end", "End now", "SWAP", "up 5", "rfind;x", "Retrieve", "HELP me"};
    for (const char *text : ignored)
        CmdHistAdd(sess, text);
    // One character over the limit: 256 is dropped, 255 is recorded below.
    CmdHistAdd(sess, std::string(256, 'F').c_str());
    CmdHistAdd(sess, "");
    CmdHistAdd(sess, nullptr);
    EXPECT_EQ(Slot(1), PLACEHOLDER);
    EXPECT_TRUE(ReadFile(HistFile()).empty());
    CmdHistAdd(sess, "FIND abc");
    EXPECT_EQ(Slot(1), "FIND abc");
    CmdHistAdd(sess, std::string(255, 'F').c_str());
    EXPECT_EQ(Slot(1), std::string(255, 'F'));
    // A word that only begins like an excluded one is recorded.
    CmdHistAdd(sess, "ENDX");
    EXPECT_EQ(Slot(1), "ENDX");
}

TEST_F(CmdHistTest, FirstAddWritesTheCommandAndThePlaceholders)
{
    CmdHistAdd(sess, "FIND x");
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "FIND x");
    for (size_t i = 1; i < lines.size(); i++)
        EXPECT_EQ(lines[i], PLACEHOLDER);
    EXPECT_EQ(ReadFile(HistFile()).back(), '\n');
}

TEST_F(CmdHistTest, AnEqualEntryMovesToTheFrontAndCaseMatters)
{
    Letters();
    std::string fourth = Slot(4);
    CmdHistAdd(sess, fourth.c_str());
    EXPECT_EQ(Slot(1), fourth);
    // Only the entries that stood before the moved one shift down: slot 4 goes to slot 1, slots 1
    // to 3 become 2 to 4, and slot 5 onwards stays.
    for (int i = 2; i <= 4; i++)
        EXPECT_EQ(Slot(i), Letter(i - 2));
    for (int i = 5; i <= 32; i++)
        EXPECT_EQ(Slot(i), Letter(i - 1));
    CmdHistAdd(sess, "find A");
    CmdHistAdd(sess, "FIND A");
    EXPECT_EQ(Slot(1), "FIND A");
    EXPECT_EQ(Slot(2), "find A");
}

TEST_F(CmdHistTest, RetrieveStepsBackAndRetrieveBackReturns)
{
    Letters();
    // Each call returns slot 1 and moves it to the end, so after three calls Letter(3) is first
    // and slots 30 to 32 hold Letter(0) to Letter(2).
    EXPECT_STREQ(CmdHistGetFirst(sess), Letter(0).c_str());
    EXPECT_STREQ(CmdHistGetFirst(sess), Letter(1).c_str());
    EXPECT_STREQ(CmdHistGetFirst(sess), Letter(2).c_str());
    EXPECT_EQ(Slot(1), Letter(3));
    EXPECT_EQ(Slot(30), Letter(0));
    EXPECT_EQ(Slot(31), Letter(1));
    EXPECT_EQ(Slot(32), Letter(2));
    // The opposite step: slot 32 comes back to slot 1, and the file is saved with it.
    EXPECT_STREQ(CmdHistRotate(sess), Letter(2).c_str());
    EXPECT_EQ(Slot(1), Letter(2));
    EXPECT_EQ(Slot(2), Letter(3));
    EXPECT_EQ(FileLines()[0], Letter(2));
}

TEST_F(CmdHistTest, RemoveAndPushLeaveEmptySlots)
{
    Letters();
    CmdHistRemove(sess, 2);
    EXPECT_EQ(Slot(2), Letter(2));
    EXPECT_EQ(Slot(32), "");
    // The push shifts the entries down, so the empty slot 32 drops out and 31 filled slots remain
    // below the new empty one.
    CmdHistPushSlot(sess);
    EXPECT_EQ(Slot(1), "");
    EXPECT_EQ(Slot(2), Letter(0));
    CmdHistRemove(sess, 0);  // outside 1..32: nothing
    CmdHistRemove(sess, 33);
    EXPECT_EQ(Slot(2), Letter(0));
    CmdHistSave(sess);
    std::vector<std::string> lines = FileLines();
    EXPECT_EQ(lines.size(), 31u); // the empty slot 1 is not written
    EXPECT_EQ(lines[0], Letter(0));
}

TEST_F(CmdHistTest, EveryChangeStartsFromTheSharedFile)
{
    CmdHistAdd(sess, "FIND one");
    // Another instance recorded a command meanwhile; its file is read with CR+LF ends.
    WriteFile(HistFile(), "CHANGE a b\r\nFIND one\r\n");
    // The add reads the file again before it inserts, so the other command is kept in second place
    // instead of being overwritten from memory.
    CmdHistAdd(sess, "FIND two");
    EXPECT_EQ(Slot(1), "FIND two");
    EXPECT_EQ(Slot(2), "CHANGE a b");
    EXPECT_EQ(Slot(3), "FIND one");
    std::vector<std::string> lines = FileLines();
    EXPECT_EQ(lines[1], "CHANGE a b");
}

TEST_F(CmdHistTest, LoadReadsLongLinesInPiecesAndKeepsTheRest)
{
    // A slot takes 255 characters, so 300 split into 255 and 45, and the next line follows in slot
    // 3.
    WriteFile(HistFile(), std::string(300, 'L') + "\nSHORT\n");
    CmdHistLoad(sess);
    EXPECT_EQ(Slot(1), std::string(255, 'L'));
    EXPECT_EQ(Slot(2), std::string(45, 'L'));
    EXPECT_EQ(Slot(3), "SHORT");
    EXPECT_EQ(Slot(4), PLACEHOLDER);
}

} // namespace
