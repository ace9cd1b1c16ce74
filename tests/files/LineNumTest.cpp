// Numbering inserted lines: EBCDIC digits, fields that cannot be numbered, and the step-down near the largest number.
#include <gtest/gtest.h>

#include <string>

#include "FileLoadTestUtil.h"
#include "core/TaskLine.h"
#include "files/LineNum.h"

namespace {

class LineNumTest : public FileFixture {
protected:
    // A new empty data line inserted before the n-th data line.
    LineRec *InsertBefore(TaskRec *task, int n)
    {
        // The line gets its type before it goes in, so it counts as a data line. Inserted before
        // the n-th data line, it becomes the n-th itself, and the old one moves to n + 1.
        LineRec *line = LineNew(task, nullptr, 0);
        LineSetType(line, LINE_TEXT);
        TaskInsertLine(task, TaskGetDataLine(task, n), line);
        return line;
    }
    // Built from the stored length, not up to a terminating zero.
    static std::string Text(LineRec *line) { return std::string(LineGetText(line), LineGetLength(line)); }
};

TEST_F(LineNumTest, EbcdicFilesGetEbcdicDigits)
{
    Profile("E", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n"
                 "NumberType=COBOL\nNumberAuto=Incr\nNumberStart=100\nNumberIncrement=100\n");
    // "000100A" and "000200B" in EBCDIC, each ended by the EBCDIC line feed.
    TaskRec *task = Open(WriteFile(Data("e.txt"), "\xF0\xF0\xF0\xF1\xF0\xF0\xC1\x25\xF0\xF0\xF0\xF2\xF0\xF0\xC2\x25"), "E");
    ASSERT_NE(task, nullptr);
    LineRec *fresh = InsertBefore(task, 2);
    LineRenumber(task, fresh);
    // This is 000110 in EBCDIC, where the digits are F0 to F9. The increment of 100 would land on
    // 000200, which the next line already has, so a smaller step of 10 is used.
    EXPECT_EQ(Text(fresh), "\xF0\xF0\xF0\xF1\xF1\xF0");
    EXPECT_TRUE(LineIsSeqChecked(fresh));
}

TEST_F(LineNumTest, AFieldOutsideFourToEightCharactersGetsNoNumber)
{
    // Columns 1 to 3 give a field of three characters, one too few.
    Profile("O", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nNumberType=OTHER\nNumberAuto=Incr\nNumberStart=1\n"
                 "NumberIncrement=1\nNumberColStart=1\nNumberColEnd=3\n");
    TaskRec *task = Open(WriteFile(Data("o.txt"), "001a\n002b\n"), "O");
    ASSERT_NE(task, nullptr);
    LineRec *fresh = InsertBefore(task, 2);
    LineRenumber(task, fresh);
    EXPECT_EQ(Text(fresh), "");
    // Filled beforehand, so the empty result shows that the buffer is cleared and not just left
    // alone.
    char out[9] = "x";
    LineSeqNumGenerate(task, TaskGetDataLine(task, 1), fresh, out, 0, 3);
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LineNumTest, TheStepDownWarningShowsOncePerRun)
{
    Profile("W", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nNumberType=OTHER\nNumberAuto=Incr\nNumberStart=100\n"
                 "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=4\n");
    TaskRec *task = Open(WriteFile(Data("w.txt"), "9991a\n"), "W");
    ASSERT_NE(task, nullptr);
    char out[9];
    LineSeqNumGenerate(task, TaskGetDataLine(task, 1), nullptr, out, 0, 4);
    // Four digits end at 9999. From 9991 the increment of 100 goes past that, and even 10 would
    // give 10001, so the number comes from a step of 2.
    EXPECT_STREQ(out, "9993");
    // The first call only filled `out` and inserted no line, so the same number comes out again.
    // The warning must not, as it has already been shown.
    LineSeqNumGenerate(task, TaskGetDataLine(task, 1), nullptr, out, 0, 4);
    EXPECT_STREQ(out, "9993");
    int shown = 0;
    for (const ShownMsg &m : Messages())
        shown += m.id == "LINE35";
    EXPECT_EQ(shown, 1);
    EXPECT_NE(MsgText("LINE35").find("profile 'W'"), std::string::npos) << MsgText("LINE35");
}

} // namespace
