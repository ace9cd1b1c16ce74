// Loading by record format: a table of byte fixtures (bytes in, lines, bytes saved back)
// and the loader's open, batch, numbering and long-record rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "FileLoadTestUtil.h"
#include "Unprivileged.h"
#include "core/Frame.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/TaskLine.h"
#include "files/FileSave.h"
#include "platform/PlatTest.h"

namespace {

// Values are taken as int so that bytes above 0x7F can be listed without a narrowing error. The
// result is a std::string with its own length, so a 0x00 in the middle is kept.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += (char)b;
    return s;
}

// Ends in a newline so that a row can append further keys. Being an array, it must be wrapped in
// std::string before + is used on it.
const char V_BASE[] = "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nTabsOut=0\n";
const char V_EBCDIC[] = "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\n";

// One row of the table. input is written to disk and opened under profile, lines is the text
// expected in memory, and saved is the file after FileSave. The text stays in the file's own
// charset: an EBCDIC row expects 0xC1, not "A".
struct ByteCase {
    const char *name;
    std::string profile;
    std::string input;
    std::vector<std::string> lines;
    std::string saved;
    // Rows that leave out the last value get false, meaning the save must go through without a
    // question.
    bool asks = false;   // the save would change what was read: it asks first (answered OK)
};

// Gives the bare true at the end of a row a readable name.
const bool ASKS = true;

// Records of 98 bytes after one of 99, each ending in CR+LF: the CR of the
// 640th record is the last byte of the first 64,000-byte read, its LF the
// first of the next.
std::string SplitLineEnd(std::vector<std::string> *lines) {
    // The first record takes 101 bytes with its line end and the others 100, so the 640th record
    // ends at byte 101 + 639 * 100 = 64,001. Its CR is byte 64,000 and its LF byte 64,001.
    // Changing either record length moves the pair off the read boundary, and the row would no
    // longer test the split.
    std::string text = std::string(99, 'x') + "\r\n";
    lines->assign(1, std::string(99, 'x'));
    // 700 records go well past the boundary, so records after the split are checked as well.
    for (int i = 0; i < 700; ++i) {
        // The letter changes from record to record, so a lost or doubled record shows up as a
        // difference.
        std::string rec(98, char('a' + i % 26));
        text += rec + "\r\n";
        lines->push_back(rec);
    }
    return text;
}

// To add a case, add a row with a unique name, as the name becomes part of the test name. Give
// ASKS when the saved bytes lose or alter something that was read. A missing line end at the end
// of the file does not count: lf_no_final gains one without a question.
std::vector<ByteCase> ByteCases() {
    // big is one byte over the 64,000 a line can hold and exact just fits, so the rows using them
    // test both sides of the limit.
    std::string big(64001, 'x'), exact(64000, 'y');
    std::vector<std::string> splitLines;
    // Must run before the return list is built, since the first row copies both split and
    // splitLines.
    std::string split = SplitLineEnd(&splitLines);
    // Some rows worked through. rdp_intel_add2: 05 00 is 5 with the low byte first, less the 2
    // added, which leaves 3 data bytes. tabs_out: eight blanks become two tabs, and the two blanks
    // after "ab" reach the next stop and become one, while the single blank between c and d stays.
    // fold_after_64000: 64,001 bytes give a line of 64,000 and one of 1. Literals holding NUL
    // carry an explicit length, and "\x1A" "B" is split so that B is not read as a hex digit.
    return {
        {"crlf_split_by_the_read_block", V_BASE, split, splitLines, split},
        {"crlf", V_BASE, "A\r\nB\r\n", {"A", "B"}, "A\r\nB\r\n"},
        {"crlf_empty_line", V_BASE, "A\r\n\r\n", {"A", ""}, "A\r\n\r\n"},
        {"lf_no_final", V_BASE, "A\nB", {"A", "B"}, "A\nB\n"},
        {"cr", V_BASE, "A\rB\r", {"A", "B"}, "A\rB\r"},
        {"cr_cr_gives_empty_line", V_BASE, "A\r\rB\r", {"A", "", "B"}, "A\r\rB\r"},
        {"lf", V_BASE, "A\nB\n", {"A", "B"}, "A\nB\n"},
        {"crlf_no_final", V_BASE, "A\r\nB", {"A", "B"}, "A\r\nB\r\n"},
        {"cr_formfeed_keeps_unknown", V_BASE, "A\r\fB\r\n", {"A", "\fB"}, "A\r\n\fB\r\n", ASKS},
        {"mixed_ends", V_BASE, "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n", ASKS},
        {"lone_cr_in_lf_file", V_BASE, "a\nb\rc\n", {"a", "b", "c"}, "a\nb\nc\n", ASKS},
        {"nul_bytes", V_BASE, std::string("a\0b\nc\0\n", 7), {std::string("a\0b", 3), std::string("c\0", 2)},
         std::string("a\0b\nc\0\n", 7), ASKS},
        {"strict_nul_is_data", std::string(V_BASE) + "BOOLreadeorstrict=TRUE\n", std::string("a\0\r\n", 4),
         {std::string("a\0", 2)}, std::string("a\0\r\n", 4)},
        {"eof_byte_trailing_is_data", V_BASE, "a\n\x1A", {"a", "\x1A"}, "a\n\x1A\n"},
        {"eof_byte_read_and_written", std::string(V_BASE) + "BOOLeofread=TRUE\nBOOLeofwrite=TRUE\n",
         "a\r\n\x1A", {"a"}, "a\r\n\x1A"},
        {"strict_lf_is_data", std::string(V_BASE) + "BOOLreadeorstrict=TRUE\n",
         "A\r\nB\nC\r\n", {"A", "B\nC"}, "A\r\nB\nC\r\n"},
        {"strict_lone_cr_is_data", std::string(V_BASE) + "BOOLreadeorstrict=TRUE\n",
         "A\r\nB\rC\r\n", {"A", "B\rC"}, "A\r\nB\rC\r\n"},
        {"strict_lf_only", std::string(V_BASE) + "BOOLreadeorstrict=TRUE\n", "A\nB\rC\n",
         {"A", "B\rC"}, "A\nB\rC\n"},
        {"cr_at_end_of_file", V_BASE, "A\r", {"A"}, "A\r"},
        {"strict_cr_only", std::string(V_BASE) + "BOOLreadeorstrict=TRUE\n", "A\rB\nC\r",
         {"A", "B\nC"}, "A\rB\nC\r"},
        {"eof_byte_read", std::string(V_BASE) + "BOOLeofread=TRUE\n", "A\r\nB\x1Ajunk\r\n",
         {"A", "B"}, "A\r\nB\r\n", ASKS},
        {"eof_byte_is_data_without_option", V_BASE, "A\x1A" "B\r\n", {"A\x1A" "B"}, "A\x1A" "B\r\n"},
        {"eof_byte_written", std::string(V_BASE) + "BOOLeofwrite=TRUE\n", "A\r\n", {"A"},
         "A\r\n\x1A"},
        {"fold_after_64000", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\nLongRecordOption=Fold\n",
         "h\n" + big + "\nt\n", {"h", std::string(64000, 'x'), "x", "t"},
         "h\n" + std::string(64000, 'x') + "\nx\nt\n", ASKS},
        {"truncate_after_64000", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\nLongRecordOption=Truncate\n",
         big + big + "\r\nt\r\n", {std::string(64000, 'x'), "t"}, std::string(64000, 'x') + "\r\nt\r\n", ASKS},
        {"autoincrease_of_a_long_line", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nLongRecordOption=AutoIncrease\n",
         "a\n" + exact + "\n", {"a", exact}, "a\n" + exact + "\n"},
        {"exactly_64000", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\n", exact + "\r\n", {exact},
         exact + "\r\n"},
        {"tabs_in", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=4\n", "a\tb\r\n\tc\r\n",
         {"a   b", "    c"}, "a   b\r\n    c\r\n"},
        {"tabs_out", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nTabsOut=4\n",
         "        X\r\nab  c d\r\n", {"        X", "ab  c d"}, "\t\tX\r\nab\tc d\r\n"},
        {"trailing_stripped", V_BASE, "A  \r\n  \r\n", {"A", ""}, "A\r\n\r\n"},
        {"trailing_padded", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTrailingBlanksOption=Pad\n",
         "A\r\n\r\n", {"A       ", "        "}, "A       \r\n        \r\n"},
        {"ebcdic_lf", std::string(V_EBCDIC) + "NewFileRecordTerminator=LF\n",
         Bytes({0xC1, 0x25, 0xC2, 0x0A, 0xC3, 0x25}), {"\xC1", Bytes({0xC2, 0x0A, 0xC3})},
         Bytes({0xC1, 0x25, 0xC2, 0x0A, 0xC3, 0x25})},
        {"ebcdic_crlf_strict", std::string(V_EBCDIC) + "NewFileRecordTerminator=CR+LF\n",
         Bytes({0xC1, 0x0D, 0x25, 0xC2, 0x25, 0xC3, 0x0D, 0x25}), {"\xC1", Bytes({0xC2, 0x25, 0xC3})},
         Bytes({0xC1, 0x0D, 0x25, 0xC2, 0x25, 0xC3, 0x0D, 0x25})},
        {"ebcdic_cr", std::string(V_EBCDIC) + "NewFileRecordTerminator=CR\n",
         Bytes({0xC1, 0x0D, 0xC2, 0x25, 0xC3, 0x0D}), {"\xC1", Bytes({0xC2, 0x25, 0xC3})},
         Bytes({0xC1, 0x0D, 0xC2, 0x25, 0xC3, 0x0D})},
        {"ebcdic_eof_byte_written", std::string(V_EBCDIC) + "NewFileRecordTerminator=LF\nBOOLeofwrite=TRUE\n",
         Bytes({0xC1, 0x25}), {"\xC1"}, Bytes({0xC1, 0x25, 0x1A})},
        {"ebcdic_blank_stripped", std::string(V_EBCDIC) + "NewFileRecordTerminator=LF\n",
         Bytes({0xC1, 0x40, 0x40, 0x25}), {"\xC1"}, Bytes({0xC1, 0x25})},
        {"ebcdic_tabs_out", std::string(V_EBCDIC) + "NewFileRecordTerminator=LF\nTabsOut=2\n",
         Bytes({0x40, 0x40, 0xC1, 0x25}), {Bytes({0x40, 0x40, 0xC1})}, Bytes({0x05, 0xC1, 0x25})},
        {"fixed_padded", "Recfm=FIXED\nMaxRecLen=8\n", "ABCDEFGH12345678xy",
         {"ABCDEFGH", "12345678", "xy      "}, "ABCDEFGH12345678xy      "},
        {"fixed_ebcdic_pad", "Recfm=FIXED\nMaxRecLen=8\nCharsetFile=EBCDIC\n", Bytes({0xC1}),
         {Bytes({0xC1, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40})},
         Bytes({0xC1, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40})},
        {"fixed_keeps_line_ends", "Recfm=FIXED\nMaxRecLen=8\n", "AB\r\nCD\n\tx",
         {"AB\r\nCD\n\t", "x       "}, "AB\r\nCD\n\tx       "},
        {"rdp_intel_add2", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=Intel\nRDPAddToReclen=2\n",
         Bytes({0x05, 0x00, 'a', 'b', 'c'}), {"abc"}, Bytes({0x05, 0x00, 'a', 'b', 'c'})},
        {"rdp_ibm", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=IBM\n",
         Bytes({0x00, 0x03, 'a', '\n', 'c', 0x00, 0x00, 0x00, 0x01, 'z'}), {"a\nc", "", "z"},
         Bytes({0x00, 0x03, 'a', '\n', 'c', 0x00, 0x00, 0x00, 0x01, 'z'})},
        {"rdp_static", "Recfm=RDP\nMaxRecLen=100\nRDPStaticBefore=C1C2\nRDPStaticAfter=F0\n",
         Bytes({0xC1, 0xC2, 0x00, 0x02, 0xF0, 'h', 'i'}), {"hi"},
         Bytes({0xC1, 0xC2, 0x00, 0x02, 0xF0, 'h', 'i'})},
        {"rdp_head_cut_short", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=IBM\n",
         Bytes({0x00, 0x02, 'a', 'b', 0x00}), {"ab"}, Bytes({0x00, 0x02, 'a', 'b'}), ASKS},
        {"rdp_data_cut_short", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=IBM\n",
         Bytes({0x00, 0x05, 'a', 'b'}), {"ab"}, Bytes({0x00, 0x02, 'a', 'b'}), ASKS},
        {"rdp_static_none", "Recfm=RDP\nMaxRecLen=100\nRDPStaticBefore=NONE\nRDPStaticAfter=\n",
         Bytes({0x00, 0x01, 'q'}), {"q"}, Bytes({0x00, 0x01, 'q'})},
        {"rdp_static_eight_bytes",
         "Recfm=RDP\nMaxRecLen=100\nRDPStaticBefore=0102030405060708\nRDPReclenByteOrder=Intel\n",
         Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x03, 0x00, 'a', 'b', 'c'}), {"abc"},
         Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x03, 0x00, 'a', 'b', 'c'})},
    };
}

// Joins the file helpers of FileFixture to a row of the table, which the test gets through
// GetParam.
class ByteFixture : public FileFixture, public ::testing::WithParamInterface<ByteCase> {};

// Questions asked through message boxes since the test began.
int Questions() {
    int n = 0;
    // The log is read from its start on each call, so the result is a running total: a test
    // compares it with 1 after the first question and 2 after the second.
    for (const std::string &line : PlatTestLogLines())
        if (line.find("\tquestion\t") != std::string::npos) ++n;
    return n;
}

// A save that would change what was read asks first: Cancel leaves the file
// as it was, OK writes what the table says. A second save does not ask again.
TEST_P(ByteFixture, LoadsAndSavesBackByteForByte) {
    const ByteCase &c = GetParam();
    Profile("T", c.profile);
    std::string path = WriteFile(Data("f.dat"), c.input);
    TaskRec *task = Open(path, "T");
    // An assertion that ends the test, because the lines below use the task.
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(loadRc, 0);
    EXPECT_EQ(Lines(task), c.lines);
    // The closing LINE_BOF line is added when loading has ended, so finding it last shows that the
    // whole input was taken in.
    EXPECT_EQ(LineGetType(TaskGetLastLine(task)), LINE_BOF);
    if (c.asks) {
        // The answer is queued before the save, as the question comes up inside FileSave.
        PlatTestAnswerPush("CANCEL");
        EXPECT_EQ(FileSave(task, 0), -1);
        EXPECT_EQ(Questions(), 1);
        EXPECT_TRUE(Shown("FILE67"));
        // The cancelled save must not have touched the file, not even in part.
        EXPECT_EQ(ReadFile(path), c.input);
        PlatTestAnswerPush("OK");
    }
    ASSERT_EQ(FileSave(task, 0), 0);
    // A row that asks has had two questions by now, the cancelled one and the one answered OK. Any
    // other row must have had none.
    EXPECT_EQ(Questions(), c.asks ? 2 : 0);
    EXPECT_EQ(ReadFile(path), c.saved);
    EXPECT_TRUE(Shown("FILE90"));
    // Nothing has changed since the last save, and the call still returns 0.
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(Questions(), c.asks ? 2 : 0);
}

// Uses the name of the row as the test name, so a failure points to its case. GoogleTest accepts
// letters, digits and underscores here and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Fixtures, ByteFixture, ::testing::ValuesIn(ByteCases()),
                         [](const auto &info) { return std::string(info.param.name); });

using FileLoad = FileFixture;

// The profile asks for CR+LF but the file ends its records in LF. What was found in the file wins,
// so an edit does not change the line ends of untouched records.
TEST_F(FileLoad, TerminatorFoundAtLoadIsReusedAtSave) {
    Profile("T", std::string(V_BASE) + "NewFileRecordTerminator=CR+LF\n");
    std::string path = WriteFile(Data("lf.txt"), "one\ntwo\n");
    TaskRec *task = Open(path, "T");
    EXPECT_STREQ(TaskGetFileState(task)->terminator, "LF");
    // One line is changed so that the saved bytes show a real rewrite, not just a file left alone.
    SetText(task, TextLine(task, 1), "uno");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "uno\ntwo\n");
}

// With no bytes to look at, the terminator can come from the profile alone: "hello" is saved with
// the LF set there.
TEST_F(FileLoad, NewFileUsesTheProfilesTerminatorAndIsCreatedAtOnce) {
    Profile("T", std::string(V_BASE) + "NewFileRecordTerminator=LF\n");
    std::string path = Data("new.txt");
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_TRUE(TaskIsNewFile(task));
    EXPECT_TRUE(TaskIsSaveable(task));
    // The two lines are the top and bottom markers; there is no text line yet.
    EXPECT_EQ(TaskGetLineCount(task), 2);
    LineRec *line = LineNew(task, "hello", 5);
    LineSetType(line, LINE_TEXT);
    // Inserted before the last line, because the bottom marker must stay at the end of the list.
    ListInsertBefore(TaskGetLineList(task), AsListNode(TaskGetLastLine(task)), AsListNode(line));
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "hello\n");
    EXPECT_TRUE(TaskIsNewFileSaved(task));
}

TEST_F(FileLoad, BrowseOfMissingOrEmptyFileFails) {
    Profile("T", V_BASE);
    // A failed load still returns a task. The outcome is in loadRc, so a test that looks at the
    // pointer alone would miss the failure.
    EXPECT_NE(Open(Data("none.txt"), "T", 1), nullptr);
    EXPECT_EQ(loadRc, -1);
    EXPECT_TRUE(Shown("FILE25"));
    // Browsing must not create the file, whereas opening a missing file for edit does.
    EXPECT_FALSE(std::filesystem::exists(Data("none.txt")));
}

// A profile that refused a key deciding how records are stored reads the
// file, but SAVE never rewrites it with the guessed layout.
TEST_F(FileLoad, RefusedRecordKeyOpensTheFileWithSaveDisabled) {
    // The value is a one followed by two letters O, not zeros, which is why the key is refused.
    Profile("T", "Recfm=RDP\nMaxRecLen=1OO\nRDPReclenByteOrder=Intel\n");
    // Low byte first, 03 00 is 3 and gives "abc", then 01 00 gives "z". Read with the high byte
    // first, the first length would be 768, so the two lines prove that the byte order key after
    // the refused one was applied.
    const std::string bytes = Bytes({0x03, 0x00, 'a', 'b', 'c', 0x01, 0x00, 'z'});
    std::string path = WriteFile(Data("r.dat"), bytes);
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    EXPECT_EQ(MsgText("FILEPROF5"), "Invalid file profile keyword or value:   MaxRecLen=1OO");
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"abc", "z"}));   // the later keys were read
    EXPECT_FALSE(TaskIsSaveable(task));
    // Marked as modified so that the refusal is tested on a task that has something to save.
    TaskSetModified(task, 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE65"));
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(FileLoad, RefusedLayoutFreeKeyLeavesSaveEnabled) {
    // The left bound is above the right one, so the key is refused. Bounds do not decide how
    // records are stored, so the file can still be written back correctly.
    Profile("T", std::string(V_BASE) + "Bounds=9,1\n");
    TaskRec *task = Open(WriteFile(Data("b.txt"), "x\n"), "T");
    ASSERT_EQ(loadRc, 0);
    EXPECT_TRUE(Shown("FILEPROF5"));
    EXPECT_TRUE(TaskIsSaveable(task));
}

// Only plain files are edited or browsed: a FIFO or a device would block the
// read or, once saved, be replaced by a plain file.
TEST_F(FileLoad, FifoAndDeviceAreNotOpened) {
    Profile("T", V_BASE);
    std::string fifo = Data("pipe");
    // A FIFO with no writer blocks a plain open for reading, so a loader that tried one would hang
    // here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (int browse : {0, 1}) {
        for (const std::string &path : {fifo, std::string("/dev/null")}) {
            SCOPED_TRACE(path + (browse ? " browse" : " edit"));
            // Clears what the previous pass showed, or its message could satisfy the check for
            // this one.
            ClearMessages();
            Open(path, "T", browse);
            EXPECT_EQ(loadRc, -1);
            EXPECT_EQ(MsgText(browse ? "FILE10" : "FILE20"),
                      "'" + path + (browse ? "' exists but unable to open for BROWSE."
                                           : "' exists but unable to open."));
        }
    }
    // Neither path may have been replaced by a plain file on the way.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// The length prefix is 16 bits: any amount set in the profile wraps without
// overflowing the sum.
TEST_F(FileLoad, RdpLengthSumWrapsForAnyAmount) {
    Profile("T", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=Intel\n");
    std::string path = WriteFile(Data("w.dat"), Bytes({0x03, 0x00, 'a', 'b', 'c'}));
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    // Set after loading, so the file is read with nothing added and the large amount applies to
    // the save alone. 3 + 0x7FFFFFFF is 0x80000002, past the range of int32_t; its low 16 bits are
    // 2, written as 02 00.
    TaskGetProfile(task)->RDPAddToReclen = INT32_MAX;
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), Bytes({0x02, 0x00, 'a', 'b', 'c'}));
}

// The parent of the path is a plain file, so nothing could be created there. This must be told
// apart from a missing file in a real folder, which is opened as a new one.
TEST_F(FileLoad, PathThroughAFileIsAccessDenied) {
    Profile("T", V_BASE);
    std::string file = WriteFile(Data("plain"), "x");
    Open(file + "/inner.txt", "T");
    EXPECT_EQ(loadRc, -1);
    EXPECT_TRUE(Shown("FILE5"));
}

// Permission bits do not bind the superuser, so the loads run as an ordinary user:
// a file that may not be read, and a file in a folder that may not be entered.
TEST_F(FileLoad, UnreadableFileIsAccessDenied) {
    Profile("T", V_BASE);
    std::string secret = WriteFile(Data("secret"), "x\n");
    std::filesystem::permissions(secret, std::filesystem::perms::none);
    // Written before its folder is closed. The file itself stays readable, so it is the folder
    // that denies access.
    std::string hidden = WriteFile(Data("closed/inner.txt"), "y\n");
    std::filesystem::permissions(Data("closed"), std::filesystem::perms::none);
    for (const std::string &path : {secret, hidden}) {
        // The callback returns one bool that covers both the load result and the full message, and
        // the path is printed when it fails.
        EXPECT_TRUE(RunUnprivileged(tmpDir, [&] {
            Open(path, "T");
            return loadRc == -1 && MsgText("FILE5") == "'" + path + "' access denied.";
        })) << path;
    }
    // Lets the owner enter the folder again, without which an ordinary user could not remove what
    // is in it.
    std::filesystem::permissions(Data("closed"), std::filesystem::perms::owner_all);
}

// Read-only means the owner may not write, which binds the superuser too.
TEST_F(FileLoad, ReadOnlyFileOpensWithSaveDisabled) {
    Profile("T", V_BASE);
    std::string path = WriteFile(Data("ro.txt"), "x\n");
    // Leaves the owner the right to read and nothing else, so the load succeeds and saving is what
    // gets disabled.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    TaskRec *task = Open(path, "T");
    EXPECT_EQ(loadRc, 0);
    EXPECT_TRUE(Shown("FILE15"));
    EXPECT_FALSE(TaskIsSaveable(task));
    // This message gives the bare file name, unlike the access denied message, which gives the
    // whole path.
    EXPECT_EQ(MsgText("FILE15"), "'ro.txt' WRITE access denied, SAVE disabled");
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE65"));
    EXPECT_EQ(ReadFile(path), "x\n");
}

// A read error part way through ends loading: the lines are not the whole
// file, so the task may not be saved over it.
TEST_F(FileLoad, ReadErrorStopsLoadingAndDisablesSave) {
    Profile("T", V_BASE);
    std::string text;
    // 500 records are more than the first batch of 200, so the file is still partly unread after
    // Open.
    for (int i = 0; i < 500; ++i) text += "record " + std::to_string(i) + "\n";
    std::string path = WriteFile(Data("big.txt"), text);
    // Must be set before Open, which decides then whether to load in batches.
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    FileState *fs = TaskGetFileState(task);
    // held tells that the descriptor stays open between batches; the swap below depends on it.
    ASSERT_TRUE(fs->held);
    // Reading a folder fails: the held descriptor now stands for one.
    OS_read_close(fs->fd);
    // A folder can be opened for reading, but reading from it fails, which gives a dependable read
    // error.
    fs->fd = OS_read_open(dataDir.c_str());
    ASSERT_GE(fs->fd, 0);
    // Marks the buffer as used up. The text is only a few thousand bytes and was fetched by the
    // first read, so without this the remaining records would come from memory and the failing
    // descriptor would never be read.
    fs->bytesInBuf = fs->position = 0;
    FileLoadRest(task);
    EXPECT_TRUE(Shown("FILE39"));
    // The bottom line is added after an error too, so the list is complete in form though records
    // are missing.
    EXPECT_EQ(LineGetType(TaskGetLastLine(task)), LINE_BOF);
    EXPECT_FALSE(TaskIsSaveable(task));
    // Shows that having changes does not lift the block on saving.
    TaskSetModified(task, 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE65"));
    EXPECT_EQ(ReadFile(path), text);
}

TEST_F(FileLoad, VirtualLoadReadsBatchesOf200) {
    Profile("T", V_BASE);
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + "\n";
    std::string path = WriteFile(Data("big.txt"), text);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    EXPECT_EQ(Count(task, LINE_TEXT), 200);
    // No bottom line while there is more to read.
    EXPECT_EQ(Count(task, LINE_BOF), 0);
    // Returns 1 when it has loaded a batch and, as checked further down, 0 once nothing is left.
    EXPECT_EQ(FileLoadBatch(task), 1);
    EXPECT_EQ(Count(task, LINE_TEXT), 400);
    FileLoadRest(task);
    EXPECT_EQ(Count(task, LINE_TEXT), 1000);
    EXPECT_EQ(Count(task, LINE_BOF), 1);
    // Record numbers run on across batches and do not start again at 1.
    EXPECT_EQ(LineGetRecNum(TextLine(task, 1000)), 1000);
    EXPECT_EQ(FileLoadBatch(task), 0);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), text);
}

// Records are packed as they load and become lines where something reaches
// them. The last line of a batch, reached and deleted before the next batch,
// stays deleted: the records that follow do not join the run it came from.
TEST_F(FileLoad, BatchesGoOnAfterTheLastLoadedLineIsDeleted) {
    Profile("T", V_BASE);
    std::string text, kept;
    for (int i = 1; i <= 1000; ++i) {
        text += std::to_string(i) + "\n";
        // The expected file is built along with the input and leaves out record 200, the last one
        // of the first batch.
        if (i != 200) kept += std::to_string(i) + "\n";
    }
    std::string path = WriteFile(Data("batches.txt"), text);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    LineRec *last = TaskGetLastLine(task);
    // Makes sure the line about to be deleted really is the end of the batch.
    ASSERT_EQ(LineGetRecNum(last), 200);
    EXPECT_EQ(TaskDeleteLine(task, last, 1, 1, 0), 1);
    FileLoadRest(task);
    // 999 records and the two marker lines.
    EXPECT_EQ(TaskGetLineCount(task), 999 + 2);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), kept);
}

// A batch whose records join the run the last batch began adds shown lines
// like any other: a total of shown lines known before it is not given after
// it. The line asked about is hidden, so nothing is made a line on the way.
TEST_F(FileLoad, ShownLineTotalCountsRecordsABatchJoinsToARun) {
    Profile("T", V_BASE);
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + "\n";
    std::string path = WriteFile(Data("joined.txt"), text);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    LineRec *hidden = TextLine(task, 1);
    // Hidden lines are not counted among the shown ones: the total drops by one here and stays one
    // lower through all the checks below.
    LineSetVisible(hidden, 0);
    int32_t total = 0;
    // A hidden line has no number among the shown lines, so 0 is returned, but the total is still
    // filled in.
    EXPECT_EQ(TaskShownLineNumber(task, hidden, &total), 0);
    EXPECT_EQ(total, 200) << "the top of data and 199 records";
    ASSERT_EQ(FileLoadBatch(task), 1);
    EXPECT_EQ(TaskShownLineNumber(task, hidden, &total), 0);
    // The second batch adds 200 shown lines to the earlier 200. A total remembered from the first
    // call would still say 200.
    EXPECT_EQ(total, 400);
    FileLoadRest(task);
    EXPECT_EQ(TaskShownLineNumber(task, hidden, &total), 0);
    // The top line, 999 shown records and the bottom line.
    EXPECT_EQ(total, 1001) << "the bottom of data too";
}

// A file large enough that loading its rest reserves memory ahead (faulted
// in by worker threads): loaded whole at open or batch by batch, every line
// holds its record and the save writes the same bytes back.
TEST_F(FileLoad, LargeFileLoadsEveryRecordWithMemoryMadeReadyAhead) {
    Profile("T", V_BASE);
    std::string text;
    constexpr int kRecords = 250000;
    for (int i = 1; i <= kRecords; ++i) {
        char rec[96];
        // Each record is 8 digits, 2 blanks and 1 to 68 letters, so at most 79 bytes with the line
        // end, which fits rec. It ends in a letter, so stripping trailing blanks changes nothing,
        // and the number makes each record unique.
        std::snprintf(rec, sizeof rec, "%08d  %.*s\n", i, 1 + i % 68, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqr");
        text += rec;
    }
    // Guards the size of the fixture: about 45 bytes a record makes over 11 million bytes. With
    // fewer or shorter records the test might no longer reach the path it is meant for.
    ASSERT_GT(text.size(), size_t(10) << 20);
    std::string path = WriteFile(Data("large.txt"), text);
    // FALSE loads everything in Open, and TRUE leaves all but the first batch to FileLoadRest.
    for (const char *virtualLoad : {"FALSE", "TRUE"}) {
        SCOPED_TRACE(virtualLoad);
        VarStorePut(sess, "ZEDITVIRTUALLOAD", virtualLoad);
        TaskRec *task = Open(path, "T");
        ASSERT_NE(task, nullptr);
        FileLoadRest(task);
        ASSERT_EQ(Count(task, LINE_TEXT), kRecords);
        // Walks through the source text in step with the lines: at is the start of the current
        // record and end its line feed.
        size_t at = 0;
        int i = 0;
        for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line)) {
            // Skips the top and bottom markers, which have no record in the text.
            if (LineGetType(line) != LINE_TEXT) continue;
            size_t end = text.find('\n', at);
            ++i;
            // Stops at the first difference and prints the record number, instead of reporting up
            // to 250,000 failures.
            ASSERT_EQ(std::string(LineGetText(line), size_t(LineGetLength(line))), text.substr(at, end - at)) << i;
            at = end + 1;
        }
        ASSERT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(ReadFile(path), text);
    }
}

TEST_F(FileLoad, SaveLoadsTheRestFirst) {
    Profile("T", V_BASE);
    std::string text;
    // 450 records leave 250 unread after the first batch. A save that wrote just the loaded lines
    // would cut the file short.
    for (int i = 0; i < 450; ++i) text += "line\r\n";
    std::string path = WriteFile(Data("rest.txt"), text);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), text);
}

TEST_F(FileLoad, LoneCrRecordsDoNotCountTowardsTheBatch) {
    Profile("T", V_BASE);
    std::string text;
    // With ordinary line ends the first batch would stop at 200; here all 300 records are present
    // right after Open.
    for (int i = 0; i < 300; ++i) text += "a\r";
    std::string path = WriteFile(Data("cr.txt"), text);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    TaskRec *task = Open(path, "T");
    // Every record but the last ends at a CR followed by another byte.
    EXPECT_EQ(Count(task, LINE_TEXT), 300);
}

TEST_F(FileLoad, FixedFileOf250BytesGivesThreeLines) {
    Profile("T", "Recfm=FIXED\nMaxRecLen=100\n");
    // 100 + 100 + 50 bytes: the last record is short and is filled with blanks to 100.
    std::string path = WriteFile(Data("f.dat"), std::string(250, 'z'));
    TaskRec *task = Open(path, "T");
    std::vector<std::string> lines = Lines(task);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], std::string(50, 'z') + std::string(50, ' '));
    EXPECT_EQ(LineGetRecNum(TextLine(task, 3)), 3);
}

TEST_F(FileLoad, RdpStaticMismatchStopsLoadingAndDisablesSave) {
    Profile("T", "Recfm=RDP\nMaxRecLen=100\nRDPStaticBefore=C1\n");
    // The profile expects C1 before the length, but the first byte is C2, so the load stops at
    // record 1 with no text line.
    std::string input = Bytes({0xC2, 0x00, 0x01, 'a'});
    std::string path = WriteFile(Data("r.dat"), input);
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    EXPECT_NE(MsgText("FILE36").find("Record 1, static data expected before"), std::string::npos);
    EXPECT_EQ(Count(task, LINE_BOF), 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE65"));
    EXPECT_EQ(ReadFile(path), input);
}

TEST_F(FileLoad, RdpMismatchAfterLengthNamesTheRecord) {
    Profile("T", "Recfm=RDP\nMaxRecLen=100\nRDPStaticAfter=F0\n");
    // Record 1 is 00 01, F0, 'a'. Record 2 has the length 00 01 but F1 where F0 is expected, so
    // the message must name record 2 and the data after the length. The record before it is kept.
    std::string path = WriteFile(Data("r.dat"), Bytes({0x00, 0x01, 0xF0, 'a', 0x00, 0x01, 0xF1, 'b'}));
    TaskRec *task = Open(path, "T");
    EXPECT_EQ(Lines(task), std::vector<std::string>{"a"});
    ASSERT_TRUE(Shown("FILE36"));
    EXPECT_NE(MsgText("FILE36").find("Record 2, static data expected after"), std::string::npos);
}

TEST_F(FileLoad, RdpLongestRecordRaisesMaxRecLen) {
    Profile("T", "Recfm=RDP\nMaxRecLen=8\n");
    // 00 0A is 10, above the MaxRecLen of 8. The record is kept whole and the limit in the loaded
    // profile goes up to 10, with no LongRecordOption set.
    std::string path = WriteFile(Data("r.dat"), Bytes({0x00, 0x0A}) + "0123456789");
    TaskRec *task = Open(path, "T");
    EXPECT_EQ(TaskGetProfile(task)->MaxRecLen, 10);
}

TEST_F(FileLoad, RdpRecordLongerThanALineStopsLoading) {
    Profile("T", "Recfm=RDP\nMaxRecLen=100\n");
    // FF FF is 65,535. The 70,000 bytes that follow are enough to fill it, so the load stops
    // because of the length and not because the file is cut short.
    std::string input = Bytes({0x00, 0x01, 'a', 0xFF, 0xFF}) + std::string(70000, 'b');
    std::string path = WriteFile(Data("r.dat"), input);
    TaskRec *task = Open(path, "T");
    EXPECT_EQ(Lines(task), std::vector<std::string>{"a"});
    EXPECT_EQ(MsgText("FILE38"), "Record 2 has length 65535, more than 64000.\n\nFile load aborted.");
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(ReadFile(path), input);
}

TEST_F(FileLoad, TopAndBottom) {
    Profile("T", V_BASE);
    std::string text;
    for (int i = 1; i <= 500; ++i) text += std::to_string(i) + "\n";
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    SessSetScreenRows(sess, 10);
    TaskRec *task = Open(WriteFile(Data("tb.txt"), text), "T");
    // Going to the bottom needs the last record, so the remaining batches are loaded first. With
    // ten rows, records 492 to 500 take nine and the bottom line the tenth.
    EditBottom(task);
    EXPECT_EQ(Count(task, LINE_TEXT), 500);
    // The bottom line shows on the last of the ten rows.
    EXPECT_EQ(TaskGetTopLine(task), TextLine(task, 492));
    EXPECT_EQ(TaskGetCursorRow(task), 1);
    EditTop(task);
    EXPECT_EQ(TaskGetTopLine(task), TaskGetFirstLine(task));
}

TEST_F(FileLoad, UnknownRecordFormatStopsAndNothingIsWritten) {
    Profile("T", V_BASE);
    std::string path = WriteFile(Data("u.dat"), "keep me\n");
    // The task is built by hand because the format has to be changed between reading the profile
    // and loading. It is put on tasks here since Open is not used.
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    tasks.push_back(task);
    FileProf *prof = FileProfRead(sess, "T");
    prof->Recfm = 'X';
    TaskSetProfile(task, prof);
    // The load returns 0 although the format is unknown. The message and the refused save are what
    // show the failure.
    EXPECT_EQ(TaskLoad(task), 0);
    EXPECT_TRUE(Shown("FILE37"));
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(ReadFile(path), "keep me\n");
}

// Numbers in columns 1 to 6 must rise from record to record. The bad file repeats 000100 in its
// second record.
TEST_F(FileLoad, SequenceNumberCheck) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nNumberType=COBOL\nNumberAuto=Incr\n");
    WriteFile(Data("good.cbl"), "000100 A\n000200 B\n");
    Open(Data("good.cbl"), "T");
    EXPECT_FALSE(Shown("FILE40"));
    WriteFile(Data("bad.cbl"), "000100 A\n000100 B\n000300 C\n");
    Open(Data("bad.cbl"), "T");
    ASSERT_TRUE(Shown("FILE40"));
    // Five lines: the three records and the top and bottom markers.
    EXPECT_NE(MsgText("FILE40").find("total lines = 5, check File Profile 'T'"), std::string::npos);
}

TEST_F(FileLoad, FoldSplitsLongRecordsWithConsecutiveNumbers) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nLongRecordOption=Fold\n");
    // The 120 bytes become lines of 80 and 40. Both pieces get a number, so "last" is record 4
    // though it is the third record of the file.
    std::string path = WriteFile(Data("l.txt"), "first\n" + std::string(120, 'q') + "\nlast\n");
    TaskRec *task = Open(path, "T");
    std::vector<std::string> lines = Lines(task);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].size(), 80u);
    EXPECT_EQ(lines[2].size(), 40u);
    EXPECT_EQ(LineGetRecNum(TextLine(task, 2)), 2);
    EXPECT_EQ(LineGetRecNum(TextLine(task, 3)), 3);
    EXPECT_EQ(LineGetRecNum(TextLine(task, 4)), 4);
    EXPECT_TRUE(Shown("FILE45"));
}

// Loading changes lines (folds, tabs, trailing blanks) but writes nothing:
// ending the task unmodified leaves the file's bytes and time as they were.
TEST_F(FileLoad, EndingAnUnchangedTaskWritesNothing) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=4\nLongRecordOption=Fold\n");
    // A save would change this text in several ways: the tab, the trailing blanks, the long record
    // and the missing last line end. Unchanged bytes therefore mean that nothing was written.
    std::string text = "a\tb  \r\n" + std::string(120, 'q') + "\r\nlast";
    std::string path = WriteFile(Data("keep.txt"), text);
    auto before = std::filesystem::last_write_time(path);
    TaskRec *task = Open(path, "T");
    ASSERT_EQ(loadRc, 0);
    ASSERT_EQ(TaskEnd(task), 1);
    // Without this the list would keep a pointer to a freed task.
    tasks.pop_back();   // ended and freed
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    // Counts the entries of the data folder: the one file and no extra one left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir),
                            std::filesystem::directory_iterator()), 1);
}

TEST_F(FileLoad, FoldInCobolSequenceAreaIndentsThePiece) {
    Profile("COB", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nLongRecordOption=Fold\n"
                   "NumberType=OTHER\nOffset=6\nNumberColStart=1\nNumberColEnd=6\n");
    std::string path = WriteFile(Data("l.cob"), std::string(120, 'q') + "\n");
    TaskRec *task = Open(path, "COB");
    std::vector<std::string> lines = Lines(task);
    ASSERT_EQ(lines.size(), 2u);
    // The second piece has 40 bytes left and gets 6 blanks in front. Without them its text would
    // fall into columns 1 to 6, which the profile sets aside for the number.
    EXPECT_EQ(lines[1], std::string(6, ' ') + std::string(40, 'q'));
}

TEST_F(FileLoad, TruncateCutsAndCounts) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=10\nTabsIn=0\nLongRecordOption=Truncate\n");
    // 13 bytes against a limit of 10: the last three are dropped and one record is counted as
    // truncated.
    TaskRec *task = Open(WriteFile(Data("t.txt"), "0123456789abc\n"), "T");
    EXPECT_EQ(Lines(task), std::vector<std::string>{"0123456789"});
    EXPECT_EQ(TaskGetRecsTruncated(task), 1);
}

TEST_F(FileLoad, NotifyMakesABrowseThatCannotSave) {
    // The profile names no LongRecordOption, and the load acts as it does under Notify.
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=10\nTabsIn=0\n");
    std::string input = "ok\n0123456789abc\nmore\n";
    std::string path = WriteFile(Data("n.txt"), input);
    TaskRec *task = Open(path, "T");
    EXPECT_TRUE(Shown("FILE55"));
    EXPECT_TRUE(Shown("FILE56"));
    EXPECT_TRUE(TaskIsBrowse(task));
    // The long record is kept cut to 10 bytes as the last line, and "more" is not read. Saving
    // this would lose data, so the task must stay unable to save.
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"ok", "0123456789"}));
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(ReadFile(path), input);
}

// A record longer than a line can hold (64,000 bytes) is a long record as
// any other: Notify stops loading with a browse task that cannot save.
TEST_F(FileLoad, NotifyStopsAtARecordLongerThanALine) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\nLongRecordOption=Notify\n");
    std::string input = "head\n" + std::string(70000, 'y') + "\ntail\n";
    std::string path = WriteFile(Data("long.txt"), input);
    TaskRec *task = Open(path, "T");
    // The length in the message is that of the whole record, 70,000, not the 64,000 bytes that fit
    // in a line.
    EXPECT_NE(MsgText("FILE55").find("Record 2 has length 70000.\n\nActive File Profile is  'T'.  Field  "
                                     "'MaxRecordLength'  has value 64000."),
              std::string::npos);
    EXPECT_NE(MsgText("FILE56").find("greater than 70000."), std::string::npos);
    EXPECT_TRUE(TaskIsBrowse(task));
    EXPECT_EQ(Lines(task), (std::vector<std::string>{"head", std::string(64000, 'y')}));
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE65"));
    EXPECT_EQ(ReadFile(path), input);
}

// AutoIncrease cannot raise the record length past a line's room: loading stops.
TEST_F(FileLoad, AutoIncreaseStopsAtARecordLongerThanALine) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nLongRecordOption=AutoIncrease\n");
    std::string input = "head\n" + std::string(200000, 'y') + "\ntail\n";
    std::string path = WriteFile(Data("long.txt"), input);
    TaskRec *task = Open(path, "T");
    // The record is measured to its end, past several 64,000-byte reads, so that the message can
    // give its true length.
    EXPECT_EQ(MsgText("FILE38"), "Record 2 has length 200000, more than 64000.\n\nFile load aborted.");
    // Unlike under Notify, no part of the long record is kept as a line.
    EXPECT_EQ(Lines(task), std::vector<std::string>{"head"});
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(ReadFile(path), input);
}

// Folding a record that long reads its rest as further records, each folded
// again where it is longer than MaxRecLen; every cut is counted.
TEST_F(FileLoad, FoldOfARecordLongerThanALineCountsEveryCut) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=30000\nTabsIn=0\nLongRecordOption=Fold\n");
    // The first 64,000 bytes are folded into 30,000, 30,000 and 4,000, and the other 6,000 follow
    // as a record of their own. That makes two cuts by MaxRecLen and one at the line limit, three
    // in all.
    TaskRec *task = Open(WriteFile(Data("long.txt"), std::string(70000, 'y') + "\n"), "T");
    std::vector<std::string> lines = Lines(task);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 30000u);
    EXPECT_EQ(lines[1].size(), 30000u);
    EXPECT_EQ(lines[2].size(), 4000u);
    EXPECT_EQ(lines[3].size(), 6000u);
    EXPECT_EQ(TaskGetRecsFolded(task), 3);
}

TEST_F(FileLoad, MixedRecordEndsAndNulBytesAreToldAtLoad) {
    Profile("T", V_BASE);
    std::string path = WriteFile(Data("m.txt"), std::string("a\r\nb\nc\0\n", 9));
    Open(path, "T");
    EXPECT_EQ(MsgText("FILE57"), "File  '" + path +
                                     "'\n\nIts records end in CR+LF and LF, every record end becomes CR+LF.\n\n"
                                     "It holds NUL bytes (x'00') and may not be a text file.\n\n"
                                     "You will be asked before the first SAVE.");
    // Removes the first file's message, so the check below speaks for the second file.
    ClearMessages();
    // One kind of line end and no NUL bytes: the missing end of the last record is not worth a
    // warning.
    Open(WriteFile(Data("plain.txt"), "a\nb"), "T");
    EXPECT_FALSE(Shown("FILE57"));
}

TEST_F(FileLoad, AutoIncreaseRaisesAndRewritesTheProfile) {
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=10\nBounds=1,10\nTabsIn=0\nLongRecordOption=AutoIncrease\n");
    TaskRec *task = Open(WriteFile(Data("a.txt"), "0123456789abc\n"), "T");
    EXPECT_TRUE(Shown("FILE50"));
    EXPECT_EQ(TaskGetProfile(task)->MaxRecLen, 13);
    // The right bound was equal to the old record length and moves up with it, so the added
    // columns stay inside the bounds.
    EXPECT_EQ(TaskGetProfile(task)->BoundRight, 13);
    // The new value is written to the profile file during the load, without any save of the data
    // file.
    EXPECT_NE(ReadFile(profDir + "/T.fp").find("MaxRecLen=13"), std::string::npos);
}

TEST_F(FileLoad, CapsAutoTurnsOnForUpperCaseFiles) {
    Profile("T", std::string(V_BASE) + "CapsMode=AUTO\n");
    // Digits and blanks do not count against upper case. In the second file the lower-case letters
    // of one word are enough to keep caps off.
    TaskRec *upper = Open(WriteFile(Data("u.txt"), "HELLO 1\nWORLD\n"), "T");
    EXPECT_EQ(TaskGetProfile(upper)->CapsInEffect, 1);
    EXPECT_TRUE(Shown("FILE35"));
    TaskRec *mixed = Open(WriteFile(Data("m.txt"), "HELLO\nWorld\n"), "T");
    EXPECT_EQ(TaskGetProfile(mixed)->CapsInEffect, 0);
}

TEST_F(FileLoad, MaxRecLenOverrideApplies) {
    Profile("T", V_BASE);
    // The session variable wins over the 100 in the profile. It has to be set before Open to take
    // part in the load.
    VarStorePut(sess, "ZMAXRECLEN", "40");
    TaskRec *task = Open(WriteFile(Data("o.txt"), "x\n"), "T");
    EXPECT_EQ(TaskGetProfile(task)->MaxRecLen, 40);
}

TEST_F(FileLoad, GetByteReadsThenReportsTheEnd) {
    Profile("T", V_BASE);
    std::string path = WriteFile(Data("g.txt"), "ab");
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    tasks.push_back(task);
    TaskSetProfile(task, FileProfRead(sess, "T"));
    // Sets up the file state without TaskLoad, so that FileGetByte reads from the first byte and
    // no record has been taken yet.
    FileState *fs = static_cast<FileState *>(MemAlloc(sizeof(FileState)));
    TaskSetFileState(task, fs);
    fs->fd = OS_read_open(path.c_str());
    // Records that the descriptor is open; FileClose sets it back to 0.
    fs->held = 1;
    EXPECT_EQ(FileGetByte(task), 'a');
    EXPECT_EQ(FileGetByte(task), 'b');
    // 0 is returned at the end, which is also what a NUL byte looks like. A caller has to look at
    // endOfFile to tell the two apart.
    EXPECT_EQ(FileGetByte(task), 0);
    EXPECT_EQ(fs->endOfFile, 1);
    FileClose(task);
    EXPECT_EQ(fs->held, 0);
}

} // namespace
