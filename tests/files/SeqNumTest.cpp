// Sequence numbers: RENUMBER with the increment step-down, and UNNUMBER.
#include <gtest/gtest.h>

#include <string>

#include "FileLoadTestUtil.h"
#include "files/FileSave.h"
#include "files/SeqNum.h"

namespace {

// Runs RENUMBER, UNNUMBER and a renumbering save over small files and checks the line columns, the
// messages and the profile they leave. A test writes profile P first, since opening the file takes
// its numbering settings from it. It then calls the command on the task and reads back the data
// lines, the shown message IDs and the profile, in memory or on disk. OpenLines builds a file of
// identical lines, so a difference between lines after a command is that command's work.
class SeqNumTest : public FileFixture {
protected:
    TaskRec *OpenLines(const std::string &prof, int count, const std::string &text) {
        Profile("P", prof);
        std::string all;
        for (int i = 0; i < count; ++i) all += text + "\n";
        return Open(WriteFile(Data("s.txt"), all), "P");
    }
    // Line and column numbers count from 1 and both columns are included: 73 to 80 becomes
    // substr(72, 8). The line must reach column from - 1 at least, or substr throws.
    static std::string Cols(const TaskRec *task, int n, int from, int to) {
        return Lines(task)[n - 1].substr(from - 1, to - from + 1);
    }
};

const char STD_PROF[] = "MaxRecLen=80\nTabsIn=0\nNumberType=STANDARD\n";

// The 50 characters of text are padded with 22 blanks so that the number starts in column 73. With
// steps of 100 the last of 1000 lines gets 100000, which fits eight digits, so the increment stays
// and FILE105 is not shown.
TEST_F(SeqNumTest, StandardNumbersAndPadding) {
    TaskRec *task = OpenLines(STD_PROF, 1000, std::string(50, 'd'));
    FileRenumber(task);
    EXPECT_EQ(Lines(task)[0], std::string(50, 'd') + std::string(22, ' ') + "00000100");
    EXPECT_EQ(Cols(task, 1000, 73, 80), "00100000");
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_FALSE(Shown("FILE105"));
}

TEST_F(SeqNumTest, CobolOverflowStepsTheIncrementDown) {
    TaskRec *task = OpenLines("MaxRecLen=80\nTabsIn=0\nNumberType=COBOL\n", 10000, "000000 X");
    FileRenumber(task);
    EXPECT_EQ(Cols(task, 1, 1, 6), "000010");
    EXPECT_EQ(Cols(task, 10000, 1, 6), "100000");
    EXPECT_EQ(MsgText("FILE105"),
              "Number of records in file exceeds line numbers available under current number "
              "settings.\n\nNew settings:  NumberStart=10,  NumberIncrement=10,  File Profile 'P'.");
    EXPECT_NE(ReadFile(profDir + "/P.fp").find("NumberIncrement=10\n"), std::string::npos);
}

TEST_F(SeqNumTest, NoIncrementFitsStopsWithoutChangingLines) {
    TaskRec *task = OpenLines("MaxRecLen=80\nTabsIn=0\nNumberType=OTHER\nNumberColStart=1\n"
                              "NumberColEnd=4\nNumberIncrement=100\nNumberStart=100\n",
                              10000, "abcdef");
    FileRenumber(task);
    EXPECT_TRUE(Shown("FILE106"));
    EXPECT_FALSE(Shown("FILE105"));
    EXPECT_EQ(Lines(task)[0], "abcdef");
    EXPECT_EQ(TaskGetProfile(task)->NumberIncrement, 1);
}

TEST_F(SeqNumTest, EbcdicDigits) {
    Profile("P", "MaxRecLen=80\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n"
                 "NumberType=COBOL\n");
    // 0x25 is the EBCDIC line feed, so these four bytes are two one-character records.
    TaskRec *task = Open(WriteFile(Data("e.dat"), "\xC1\x25\xC2\x25"), "P");
    ASSERT_EQ(Lines(task).size(), 2u);
    FileRenumber(task);
    EXPECT_EQ(Cols(task, 2, 1, 6), "\xF0\xF0\xF0\xF2\xF0\xF0");
}

TEST_F(SeqNumTest, SaveRenumbersWhenNumberingIsFull) {
    Profile("P", "MaxRecLen=80\nTabsIn=0\nNumberType=COBOL\nNumberAuto=Full\n");
    std::string path = WriteFile(Data("c.cbl"), "000100 A\n000200 B\n");
    TaskRec *task = Open(path, "P");
    LineRec *line = LineNew(task, "999999 C", 8);
    LineSetType(line, LINE_TEXT);
    // The new line goes in first with the highest number, so the saved numbers must follow
    // position: 999999 becomes 000100.
    ListInsertBefore(TaskGetLineList(task), AsListNode(TextLine(task, 1)), AsListNode(line));
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "000100 C\n000200 A\n000300 B\n");
}

TEST_F(SeqNumTest, UnnumberWithNumberingOff) {
    TaskRec *task = OpenLines("MaxRecLen=80\nTabsIn=0\n", 2, "000100 X");
    EditUnnumber(task, "");
    EXPECT_EQ(MsgText("FILE115"),
              "Line numbering currently off, specify line number type or set line numbering on in "
              "File Profile P");
    EXPECT_EQ(Lines(task)[0], "000100 X");
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(SeqNumTest, UnnumberClearsColumnsAndTurnsNumberingOff) {
    TaskRec *task = OpenLines("MaxRecLen=80\nTabsIn=0\nNumberType=COBOL\n", 2, "000100 X");
    LineRec *shortLine = LineNew(task, "0001", 4);
    LineSetType(shortLine, LINE_TEXT);
    ListInsertBefore(TaskGetLineList(task), AsListNode(TaskGetLastLine(task)), AsListNode(shortLine));
    EditUnnumber(task, "cobol");
    EXPECT_EQ(Lines(task)[0], "       X");
    EXPECT_EQ(Lines(task)[2], "0001");   // shorter than the field: left alone
    EXPECT_EQ(MsgText("FILE110"), "Columns 1 to 6 cleared, line numbers now OFF for file type P.");
    EXPECT_EQ(TaskGetProfile(task)->NumberType, 0);
    EXPECT_TRUE(TaskIsModified(task));
}

TEST_F(SeqNumTest, UnnumberQuiet) {
    TaskRec *task = OpenLines(STD_PROF, 1, std::string(72, 'a') + "00000100");
    EditUnnumber(task, "quiet");
    EXPECT_FALSE(Shown("FILE110"));
    EXPECT_EQ(Lines(task)[0], std::string(72, 'a') + std::string(8, ' '));
}

} // namespace
