// Line compare: quick messages, report contents under the options, the report that cannot be
// written, and the byte compare.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "VeTest.h"
#include "core/VarStore.h"
#include "files/FileComp.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// The tests work in a folder with two input files and a temp folder, and steer the compare through
// session variables. SetUp chooses terminated ASCII lines of up to 255 bytes and the full report;
// a test overrides what it is about before it calls Compare().
class FileCompTest : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        dir = tmpDir + "/cmp";
        fs::create_directories(dir + "/temp");
        // Two folders joined by a semicolon. ReportPath() looks in the first, so the tests also
        // fix that the report goes there.
        VarStorePut(sess, "ZPATH.TEMP", (dir + "/temp;" + dir + "/other").c_str());
        VarStorePut(sess, "ZCOMP.MAXRECLEN", "255");
        VarStorePut(sess, "ZCOMP.TERMINATORS", "TRUE");
        VarStorePut(sess, "ZCOMP.EBCDIC", "FALSE");
        VarStorePut(sess, "ZCOMP.MODE", "Full");
    }
    void TearDown() override {
        // Puts the real write calls back, so that a hook set by one test cannot reach the next.
        OS_write_calls_reset();
        VeTest::TearDown();
    }
    // Compares old and new text over columns from..to; the report's text, or "" for none.
    std::string Compare(const std::string &oldText, const std::string &newText, int from = 1, int to = 255,
                        int rc = 0) {
        std::string a = WriteFile(dir + "/old.txt", oldText), b = WriteFile(dir + "/new.txt", newText);
        // Some tests call this more than once. Without the removal, a call that writes no report
        // would return the one from the call before.
        fs::remove(ReportPath());
        // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile
        // in a function that returns a string.
        EXPECT_EQ(FileCompare(sess, a.c_str(), b.c_str(), from, to), rc);
        return fs::exists(ReportPath()) ? ReadFile(ReportPath()) : "";
    }
    // Gives the first message with this id, so a test that expects the same id twice must call
    // ClearMessages() in between.
    std::string MsgText(const std::string &id) const {
        for (const ShownMsg &m : Messages())
            if (m.id == id) return m.text;
        return "";
    }
    std::string ReportPath() const { return dir + "/temp/lymcompare.txt"; }
    // The report lines between the file names and the summary.
    static std::string Body(const std::string &report) {
        // Needs a report with an old file line. The body starts after the first blank line below
        // it and keeps the line end in front of the summary.
        size_t start = report.find("Old file: ");
        start = report.find("\n\n", start) + 2;
        size_t end = report.find("\nSummary", start);
        end = end == std::string::npos ? end : end + 1;
        if (end == std::string::npos) end = report.find("Compare aborted", start);
        return report.substr(start, end - start);
    }
    static std::string Summary(const std::string &report) {
        // The newline in the search text ties the word to the start of a line, so the same word
        // further along in a heading line is not taken for the summary.
        size_t start = report.find("\nSummary");
        start = start == std::string::npos ? start : start + 1;
        if (start == std::string::npos) start = report.find("Compare aborted");
        return report.substr(start, report.find('\n', start) - start);
    }
    std::string dir;
};

TEST_F(FileCompTest, FullReportLayout) {
    std::string r = Compare("A\nB\nC\nD\n", "A\nX\nC\nD\n");
    std::string a = dir + "/old.txt", b = dir + "/new.txt";
    EXPECT_EQ(r, "\n------------\nFile Compare\n------------\n\nReport:   Full\n\n"
                 "Options:  Charset=ASCII,\n"
                 "          RecordTerminators(ON),\n"
                 "          IgnoreWhitespace(OFF),\n"
                 "          IgnoreEmptyLines(OFF),\n"
                 "          IgnoreCase(OFF)\n\n"
                 "Columns:  1 through 255\n\n"
                 "New file: " + b + "\nOld file: " + a + "\n\n"
                 "D 000002 'B\n\nI 000002 'X\n\n"
                 "Summary:  1 lines deleted,  1 lines inserted,  3 lines matched\n\n"
                 "-------------\nEnd of Report\n-------------\n\n");
}

// One compare: both texts, the columns from..to (both included), the values for the three
// ZCOMP.IGNORE variables, and what Body() and Summary() must cut out of the report.
struct CompCase {
    const char *name;
    const char *oldText, *newText;
    int from, to;
    const char *white, *empty, *caseOpt;
    const char *body;
    const char *summary;
};

TEST_F(FileCompTest, OptionsDecideWhatIsEqual) {
    // The bodies share one pattern: deleted lines, a newline, inserted lines, a newline. With no
    // differences only the two newlines remain. Ignoring white space drops it at both ends and
    // treats a run as one blank, so "a  b" equals "\ta b  ". Even with that option off, a line of
    // blanks equals an empty one, and text behind a CR does not count.
    const CompCase cases[] = {
        {"identical", "a\nb\n", "a\nb\n", 1, 255, "FALSE", "FALSE", "FALSE", "\n\n", "Summary: all lines matched"},
        {"empty old file", "", "x\ny\nz\n", 1, 255, "FALSE", "FALSE", "FALSE", "\nI 000001 'x\nI 000002 'y\nI 000003 'z\n\n",
         "Summary:  0 lines deleted,  3 lines inserted,  0 lines matched"},
        {"white space", "a  b\n", "\ta b  \n", 1, 255, "TRUE", "FALSE", "FALSE", "\n\n", "Summary: all lines matched"},
        {"white space off", "a  b\n", "a b\n", 1, 255, "FALSE", "FALSE", "FALSE", "D 000001 'a  b\n\nI 000001 'a b\n\n",
         "Summary:  1 lines deleted,  1 lines inserted,  0 lines matched"},
        {"blank lines ignored", "a\nb\n", "a\n\n   \nb\n", 1, 255, "FALSE", "TRUE", "FALSE", "\n\n",
         "Summary: all lines matched"},
        {"blank equals empty", "a\n   \nb\n", "a\n\nb\n", 1, 255, "FALSE", "FALSE", "FALSE", "\n\n",
         "Summary: all lines matched"},
        {"case", "Hello\n", "HELLO\n", 1, 255, "FALSE", "FALSE", "TRUE", "\n\n", "Summary: all lines matched"},
        {"outside the columns", "abcX\n", "abcY\n", 1, 3, "FALSE", "FALSE", "FALSE", "\n\n",
         "Summary: all lines matched"},
        {"CR ends the text", "ab\r\n", "ab\rzz\n", 1, 255, "FALSE", "FALSE", "FALSE", "\n\n",
         "Summary: all lines matched"},
        {"inserted block", "1\n2\n3\n", "1\nn1\nn2\n2\n3\n", 1, 255, "FALSE", "FALSE", "FALSE",
         "\nI 000002 'n1\nI 000003 'n2\n\n", "Summary:  0 lines deleted,  2 lines inserted,  3 lines matched"},
    };
    for (const CompCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The three options are set for each row, so no value carries over from the row before.
        VarStorePut(sess, "ZCOMP.IGNORE.WHITESPACE", c.white);
        VarStorePut(sess, "ZCOMP.IGNORE.EMPTYLINES", c.empty);
        VarStorePut(sess, "ZCOMP.IGNORE.CASE", c.caseOpt);
        std::string r = Compare(c.oldText, c.newText, c.from, c.to);
        EXPECT_EQ(Body(r), c.body);
        EXPECT_EQ(Summary(r), c.summary);
    }
}

// Quick mode writes no report, so the answer is in the messages. The last pair differs only in
// case while IGNORE.CASE is TRUE, and must still be reported as different.
TEST_F(FileCompTest, QuickModeAnswersWithOneMessageAndIgnoresTheOptions) {
    VarStorePut(sess, "ZCOMP.MODE", "Quick");
    VarStorePut(sess, "ZCOMP.IGNORE.CASE", "TRUE");
    EXPECT_EQ(Compare("a\n", "a\n"), "");
    EXPECT_TRUE(Shown("FILECOMP20"));
    // Cleared between the compares so that a check cannot be met by a message from an earlier one.
    ClearMessages();
    Compare("", "x\ny\n");
    EXPECT_EQ(Messages().back().text, "Quick compare: first new line inserted at 1.");
    ClearMessages();
    Compare("a\nb\n", "a\n");
    EXPECT_EQ(Messages().back().text, "Quick compare: first old line deleted at 2.");
    ClearMessages();
    Compare("a\nb\n", "a\nB\n");
    EXPECT_EQ(Messages().back().text, "Quick compare:\n\n    First old line deleted at 2\n    First new line inserted at 2");
}

TEST_F(FileCompTest, SummaryModeHasNoDifferenceLines) {
    VarStorePut(sess, "ZCOMP.MODE", "Summary");
    std::string r = Compare("a\nb\n", "a\nc\n");
    // Line numbers are padded with zeros to six digits, so "D 0" finds the start of a deleted line
    // such as "D 000002".
    EXPECT_EQ(r.find("D 0"), std::string::npos);
    EXPECT_EQ(Summary(r), "Summary:  1 lines deleted,  1 lines inserted,  1 lines matched");
}

TEST_F(FileCompTest, OverlongPiecesWithIgnoreOptionsAbort) {
    // Raised first, because an end column above the record length is refused before any compare.
    VarStorePut(sess, "ZCOMP.MAXRECLEN", "2000");
    VarStorePut(sess, "ZCOMP.IGNORE.CASE", "TRUE");
    std::string line(2000, 'a');
    // The files are equal, yet the compare gives up. Compare() expects 0 here: an abort still
    // returns success and leaves a report that says so.
    std::string r = Compare(line + "\n", line + "\n", 1, 2000);
    int shown = 0;
    for (const ShownMsg &m : Messages()) shown += m.id == "FILECOMP35";
    // Both files hold such a line, but the message must come once.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Summary(r), "Compare aborted due to error");
}

TEST_F(FileCompTest, EbcdicFixedRecordsShowIso8859Text) {
    // With terminators off, the input is cut into records of MAXRECLEN bytes, here 4. The report
    // must show converted text, not the EBCDIC bytes.
    VarStorePut(sess, "ZCOMP.EBCDIC", "TRUE");
    VarStorePut(sess, "ZCOMP.TERMINATORS", "FALSE");
    VarStorePut(sess, "ZCOMP.MAXRECLEN", "4");
    // Records "AB  " and "CD  " against "AB  " and "CE": the short last block is padded.
    std::string r = Compare("\xC1\xC2\x40\x40\xC3\xC4\x40\x40", "\xC1\xC2\x40\x40\xC3\xC5", 1, 4);
    EXPECT_EQ(Body(r), "D 000002 'CD  \n\nI 000002 'CE  \n\n");
}

TEST_F(FileCompTest, StartColumnBelowOneCountsFromTheFirst) {
    EXPECT_EQ(Summary(Compare("ab\n", "ab\n", 0, 2)), "Summary: all lines matched");
    // The difference is in column 1, so this fails if the range starts too late or is taken as
    // empty. The equal pair above would pass in both cases.
    EXPECT_EQ(Summary(Compare("ab\n", "xb\n", -5, 2)), "Summary:  1 lines deleted,  1 lines inserted,  0 lines matched");
}

TEST_F(FileCompTest, OptionAndOpenErrorsFail) {
    VarStorePut(sess, "ZCOMP.MAXRECLEN", "10");
    // End column 20 lies beyond the record length of 10. The files are still written, and new.txt
    // serves as the readable file below.
    Compare("a\n", "a\n", 1, 20, -1);
    EXPECT_TRUE(Shown("FILECOMP5"));
    // Back to a valid length, so that the next calls get as far as opening the files.
    VarStorePut(sess, "ZCOMP.MAXRECLEN", "255");
    EXPECT_EQ(FileCompare(sess, (dir + "/none").c_str(), (dir + "/new.txt").c_str(), 1, 10), -1);
    EXPECT_EQ(MsgText("FILECOMP10"), "Unable to open '" + dir + "/none' for read.");
    EXPECT_EQ(FileCompare(sess, (dir + "/new.txt").c_str(), (dir + "/none").c_str(), 1, 10), -1);
    EXPECT_TRUE(Shown("FILECOMP15"));
}

// A report that cannot be written fails the compare, names the real file, and
// takes an older report away so that it is never shown for this compare.
TEST_F(FileCompTest, UnwritableReportFailsAndLeavesNoOlderReport) {
    WriteFile(ReportPath(), "older report");
    // The same file name in the second folder of ZPATH.TEMP. The message must still name the file
    // in the first.
    WriteFile(dir + "/other/lymcompare.txt", "report of a second folder");
    std::string a = WriteFile(dir + "/old.txt", "a\n"), b = WriteFile(dir + "/new.txt", "b\n");
    // Makes the writes fail as on a full disk, while the folder itself exists.
    OS_write_calls()->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; };
    EXPECT_EQ(FileCompare(sess, a.c_str(), b.c_str(), 1, 10), -1);
    OS_write_calls_reset();
    EXPECT_EQ(MsgText("FILECOMP30"), "Unable to write compare report file " + ReportPath());
    EXPECT_FALSE(fs::exists(ReportPath()));
    // Zero regular files means that the older report is gone and no temporary file stayed behind.
    int temps = 0;
    for (auto &e : fs::directory_iterator(dir + "/temp")) temps += e.is_regular_file();
    EXPECT_EQ(temps, 0);

    ClearMessages();
    // Now the folder is missing and the write calls are real, so the failure comes earlier. The
    // message must still give the full path.
    VarStorePut(sess, "ZPATH.TEMP", (dir + "/missing").c_str());
    EXPECT_EQ(FileCompare(sess, a.c_str(), b.c_str(), 1, 10), -1);
    EXPECT_EQ(MsgText("FILECOMP30"), "Unable to write compare report file " + dir + "/missing/lymcompare.txt");
}

TEST_F(FileCompTest, SqueezeAndBytes) {
    char text[] = "\t a \t b  ";
    // Works in place and returns the new length; sizeof less 1 leaves out the closing NUL. The
    // nine bytes shrink to "a b", length 3, and text made only of blanks shrinks to 0.
    int32_t n = FileCompareSqueeze(text, (int32_t)sizeof text - 1, ' ', '\t');
    EXPECT_EQ(std::string(text, (size_t)n), "a b");
    char blanks[] = "   ";
    EXPECT_EQ(FileCompareSqueeze(blanks, 3, ' ', '\t'), 0);

    std::string x = WriteFile(dir + "/x", std::string(3000, 'q'));
    std::string y = WriteFile(dir + "/y", std::string(3000, 'q'));
    // As long as x and different only in the last of 3000 bytes, so neither the size nor the first
    // part of the file can settle the answer.
    std::string z = WriteFile(dir + "/z", std::string(2999, 'q') + "r");
    EXPECT_EQ(FileCompareBytes(sess, x.c_str(), y.c_str()), 0);
    EXPECT_EQ(FileCompareBytes(sess, x.c_str(), z.c_str()), 1);
    // The result is 0 for equal, 1 for different and -1 for a file that cannot be opened, with a
    // separate message for each side.
    EXPECT_EQ(FileCompareBytes(sess, (dir + "/none").c_str(), y.c_str()), -1);
    EXPECT_TRUE(Shown("FILECOMP60"));
    EXPECT_EQ(FileCompareBytes(sess, x.c_str(), (dir + "/none").c_str()), -1);
    EXPECT_TRUE(Shown("FILECOMP55"));
}

TEST_F(FileCompTest, LargeFilesWithScatteredChanges) {
    std::string a, b;
    for (int i = 0; i < 200000; ++i) {
        std::string line = "line " + std::to_string(i) + "\n";
        a += line;
        b += (i % 1000 == 500) ? "changed " + std::to_string(i) + "\n" : line;
    }
    std::string r = Compare(a, b);
    EXPECT_EQ(Summary(r), "Summary:  200 lines deleted,  200 lines inserted,  199800 lines matched");
}

} // namespace
