// Whole-file conversions: character sets, terminators and record formats, byte for byte,
// and what a failed conversion leaves behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>

#include "VeTest.h"
#include "files/FileConv.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

using Run = std::function<int(SessionRec *, const char *in, const char *out)>;

// Binds the mode, so that conversions with different parameters fit one table. The rows fix the
// line ends: EBCDIC 0x25 becomes CR LF, and on the way back CR LF, a lone CR or a lone LF becomes
// one 0x25. CR CR LF is the exception and gives three.
Run Charset(const char *mode)
{
    return [mode](SessionRec *s, const char *in, const char *out) { return FileConvCharset(s, in, out, mode); };
}
// Only a whole "from" terminator is replaced. From CR LF to LF, a last lone CR stays, and so does
// a complete CR CR LF. If the terminator does not occur, the input is copied unchanged but the
// result is -1.
Run Term(const char *from, const char *to)
{
    return [from, to](SessionRec *s, const char *in, const char *out) {
        return FileConvTerminators(s, in, out, from, to);
    };
}
// An empty cs stands for ASCII here and decides the padding byte: a blank, or 0x40 for EBCDIC.
// Records are cut or padded one by one: "abcdef" from 4 to 3 gives "abc" and "ef ", as the short
// last record is filled up too.
Run Fixed(const char *cs, int oldLen, int newLen)
{
    return [=](SessionRec *s, const char *in, const char *out) {
        return FileConvFixedLrecl(s, in, cs, out, oldLen, newLen);
    };
}
// Here len is the length of the output records. A longer line folds into further records: with 3,
// "ABCDE" becomes "ABC" and "DE ". An empty line becomes a record of blanks. Folding is reported
// by a message of its own.
Run VtoF(const char *cs, int len)
{
    return [=](SessionRec *s, const char *in, const char *out) { return FileConvVtoF(s, in, cs, out, len); };
}
// Here len is the length of the input records. Blanks at the end of a record are dropped and a
// line end is added, CR LF for ASCII and 0x25 for EBCDIC. A blank record leaves just the line end,
// and a short last record gets one as well.
Run FtoV(const char *cs, int len)
{
    return [=](SessionRec *s, const char *in, const char *out) { return FileConvFtoV(s, in, cs, len, out); };
}

struct ConvCase {
    const char *name;
    Run run;
    std::string in;
    std::string out; // expected output bytes
    // The output is compared whatever this value is, since a conversion can return -1 and still
    // write its target.
    int rc;
    const char *msgId; // a message that must have been shown
};

// Must stay above kCases, whose initializers use it: within one source file, such objects are
// built in the order of their definition.
const std::string E_ABC = "\xC1\xC2\xC3"; // "ABC" in EBCDIC

// Where a hex escape is followed by a letter that is also a hex digit, the literal is split, as in
// "abc\x40" "de". Joined, the escape would take in the "de".
const ConvCase kCases[] = {
    // Character sets.
    {"EBC to IBMPC", Charset("CS_EBC_TO_IBMPC"), E_ABC + "\x25\x40\x15", "ABC\r\n \xC5", 0, "FILESERV230"},
    {"EBC to ISO8859", Charset("CS_EBC_TO_ISO8859"), "\xAD\xBD\x25\x51", "[]\r\n\xE9", 0, "FILESERV230"},
    {"IBMPC to EBC line ends", Charset("CS_IBMPC_TO_EBCDIC"), "A\r\nB\rC\nD", "\xC1\x25\xC2\x25\xC3\x25\xC4", 0,
     "FILESERV230"},
    {"IBMPC to EBC CR CR LF", Charset("CS_IBMPC_TO_EBCDIC"), "\r\r\n", "\x25\x25\x25", 0, "FILESERV230"},
    {"ISO8859 to EBC", Charset("CS_ISO8859_TO_EBCDIC"), "\xE9 [\r\n", std::string("\x51\x40\xAD\x25"), 0,
     "FILESERV230"},
    {"ISO8859 to EBC ends in CR", Charset("CS_ISO8859_TO_EBCDIC"), "A\r", "\xC1\x25", 0, "FILESERV230"},
    // Terminators.
    {"CRLF to LF", Term("\r\n", "\n"), "a\r\nb\r\n", "a\nb\n", 0, "FILESERV205"},
    {"CRLF to LF keeps CR CR LF", Term("\r\n", "\n"), "a\r\r\nb\r\n", "a\r\r\nb\n", 0, "FILESERV205"},
    {"CRLF to LF keeps a last lone CR", Term("\r\n", "\n"), "a\r\nb\r", "a\nb\r", 0, "FILESERV205"},
    {"CRLF to CR", Term("\r\n", "\r"), "a\r\nb", "a\rb", 0, "FILESERV205"},
    {"LF to CRLF", Term("\n", "\r\n"), "a\nb\n", "a\r\nb\r\n", 0, "FILESERV205"},
    {"LF to CR", Term("\n", "\r"), "a\n\n", "a\r\r", 0, "FILESERV205"},
    {"CR to CRLF", Term("\r", "\r\n"), "a\rb\r", "a\r\nb\r\n", 0, "FILESERV205"},
    {"CR to LF", Term("\r", "\n"), "a\r", "a\n", 0, "FILESERV205"},
    {"no terminator: unchanged copy", Term("\r\n", "\n"), "a\nb\n", "a\nb\n", -1, "FILESERV180"},
    // Fixed to fixed.
    {"F shorter", Fixed("", 4, 2), "abcdefgh", "abef", 0, "FILESERV235"},
    {"F longer ASCII", Fixed("", 2, 4), "abcd", "ab  cd  ", 0, "FILESERV240"},
    {"F longer EBCDIC, short last", Fixed("EBCDIC", 3, 4), "abcde", "abc\x40" "de\x40\x40", 0, "FILESERV240"},
    {"F short last cut", Fixed("", 4, 3), "abcdef", "abcef ", 0, "FILESERV235"},
    // Variable to fixed.
    {"V to F folds", VtoF("", 3), "ABC\nABCDE\n\n", "ABCABCDE    ", 0, "FILESERV295"},
    {"V to F CR, LF, CR LF", VtoF("", 2), "a\rb\nc\r\nd", "a b c d ", 0, "FILESERV300"},
    {"V to F EBCDIC", VtoF("EBCDIC", 2), "\xC1\x25\x25", "\xC1\x40\x40\x40", 0, "FILESERV300"},
    {"V to F last line without terminator", VtoF("", 4), "ab\ncd", "ab  cd  ", 0, "FILESERV300"},
    // Fixed to variable.
    {"F to V ASCII", FtoV("", 4), "ab  cdefg", "ab\r\ncdef\r\ng\r\n", 0, "FILESERV325"},
    {"F to V EBCDIC blanks", FtoV("EBCDIC", 2), "\x40\x40\xC1\x40", "\x25\xC1\x25", 0, "FILESERV325"},
    {"F to V blank record ASCII", FtoV("", 3), "   ", "\r\n", 0, "FILESERV325"},
};

class FileConvTest : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        // A folder that holds only what a test puts there, so that Names() shows every leftover.
        dir = tmpDir + "/work";
        fs::create_directories(dir);
    }
    void TearDown() override {
        OS_write_calls_reset();
        VeTest::TearDown();
    }
    std::string Path(const std::string &name) const { return dir + "/" + name; }
    // No file but the named ones is left in the folder (no temporary from a failed write).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory order is not specified; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

TEST_F(FileConvTest, BytesInBytesOut) {
    for (const ConvCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // Several rows expect the same message id, so an old message would hide a missing one.
        ClearMessages();
        std::string in = WriteFile(Path("in.dat"), c.in);
        std::string out = Path("out.dat");
        // Without this, a row that writes nothing could be compared with the output of the row
        // before.
        fs::remove(out);
        EXPECT_EQ(c.run(sess, in.c_str(), out.c_str()), c.rc);
        EXPECT_EQ(ReadFile(out), c.out);
        EXPECT_EQ(ReadFile(in), c.in);
        EXPECT_TRUE(Shown(c.msgId));
    }
}

TEST_F(FileConvTest, CharsetRoundTripsEveryMappedByte) {
    // Every EBCDIC byte that both tables map (all but the line end 0x25 and the
    // unmapped ones) comes back unchanged through IBMPC.
    std::string ebc;
    // The counter is an int because an unsigned char never reaches 0x100. Of the 192 values from
    // 0x40 to 0xFF, three are left out, so 189 bytes make the trip.
    for (int b = 0x40; b < 0x100; ++b)
        if (b != 0x41 && b != 0xB5 && b != 0xB6) ebc.push_back((char)b);
    std::string in = WriteFile(Path("e.dat"), ebc + "\x25");
    // ASSERT, because the second conversion reads the file that this one writes.
    ASSERT_EQ(FileConvCharset(sess, in.c_str(), Path("a.dat").c_str(), "CS_EBC_TO_IBMPC"), 0);
    ASSERT_EQ(FileConvCharset(sess, Path("a.dat").c_str(), Path("e2.dat").c_str(), "CS_IBMPC_TO_EBCDIC"), 0);
    EXPECT_EQ(ReadFile(Path("e2.dat")), ebc + "\x25");
}

TEST_F(FileConvTest, EqualLengthsOpenNothing) {
    std::string in = WriteFile(Path("in.dat"), "abcd");
    // Success does not mean that a target exists: with nothing to change, the call returns 0,
    // shows a message and creates no file.
    EXPECT_EQ(FileConvFixedLrecl(sess, in.c_str(), "", Path("out.dat").c_str(), 4, 4), 0);
    EXPECT_TRUE(Shown("FILESERV245"));
    EXPECT_FALSE(fs::exists(Path("out.dat")));
}

TEST_F(FileConvTest, LengthOutOfRangeIsRefusedBeforeOpening) {
    std::string in = WriteFile(Path("in.dat"), "abcd");
    // One length below the accepted range and one above it, for the output records of one
    // conversion and the input records of the other.
    EXPECT_EQ(FileConvVtoF(sess, in.c_str(), "", Path("out.dat").c_str(), 0), -1);
    EXPECT_EQ(FileConvFtoV(sess, in.c_str(), "", 65001, Path("out.dat").c_str()), -1);
    EXPECT_TRUE(Shown("FILESERV330"));
    EXPECT_FALSE(fs::exists(Path("out.dat")));
}

TEST_F(FileConvTest, OutputThatIsTheInputIsRefused) {
    std::string in = WriteFile(Path("in.dat"), "a\r\nb\r\n");
    fs::create_symlink(in, Path("alias.dat"));
    // A hard link has no path to resolve back to in.dat, so comparing names or resolved links is
    // not enough; the check must see that both names are the same file.
    fs::create_hard_link(in, Path("hard.dat"));
    for (const char *other : {"in.dat", "alias.dat", "hard.dat"}) {
        SCOPED_TRACE(other);
        ClearMessages();
        // An open-for-writing must never be reached.
        OS_write_calls()->openFn = [](const char *, int, unsigned) -> int { ADD_FAILURE(); errno = EACCES; return -1; };
        EXPECT_EQ(FileConvTerminators(sess, in.c_str(), Path(other).c_str(), "\r\n", "\n"), -1);
        OS_write_calls_reset();
        EXPECT_TRUE(Shown("FILESERV160"));
        EXPECT_EQ(ReadFile(in), "a\r\nb\r\n");
    }
}

// One way to fail. A row either sets inject, which replaces a write call, or leaves it null and
// lets the file system cause the failure. outName is relative to the test folder.
struct FailCase {
    const char *name;
    std::function<void(OsWriteCalls *)> inject;
    bool missingInput;
    const char *outName;
    const char *msgId;
};

TEST_F(FileConvTest, FailuresLeaveTheSourceAndNoHalfTarget) {
    const FailCase cases[] = {
        {"missing source", nullptr, true, "out.dat", "FILESERV185"},
        {"target in a missing folder", nullptr, false, "nofolder/out.dat", "FILESERV190"},
        {"permission denied",
         [](OsWriteCalls *c) { c->openFn = [](const char *, int, unsigned) -> int { errno = EACCES; return -1; }; },
         false, "out.dat", "FILESERV190"},
        {"full disk",
         [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; },
         false, "out.dat", "FILESERV200"},
        {"failed rename",
         [](OsWriteCalls *c) { c->renameFn = [](const char *, const char *) -> int { errno = EIO; return -1; }; },
         false, "out.dat", "FILESERV200"},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        std::string in = Path("in.dat");
        if (c.missingInput)
            fs::remove(in);
        else
            WriteFile(in, "a\r\nb\r\n");
        // A target from an earlier run. It must survive each failure, including a failed rename,
        // which comes when the new content has already been written.
        WriteFile(Path("out.dat"), "previous");
        // A null entry makes an empty std::function, and calling that would throw.
        if (c.inject) c.inject(OS_write_calls());
        EXPECT_EQ(FileConvTerminators(sess, in.c_str(), Path(c.outName).c_str(), "\r\n", "\n"), -1);
        // Real calls again before the checks and before the next row writes its files.
        OS_write_calls_reset();
        EXPECT_TRUE(Shown(c.msgId));
        if (!c.missingInput) {
            EXPECT_EQ(ReadFile(in), "a\r\nb\r\n");
        }
        EXPECT_EQ(ReadFile(Path("out.dat")), "previous");
        // Names() is sorted, so in.dat belongs in front. One more name in the folder would be a
        // temporary file left by the failed write.
        std::vector<std::string> expected = {"out.dat"};
        if (!c.missingInput) expected.insert(expected.begin(), "in.dat");
        EXPECT_EQ(Names(), expected);
    }
}

TEST_F(FileConvTest, LargeInputCrossesReadBlocks) {
    std::string text;
    // Six bytes a line make 1,800,000 bytes of input and 1,500,000 of output. A byte lost or
    // doubled between two reads would shift what follows and break the comparison.
    for (int i = 0; i < 300000; ++i) text += "line\r\n";
    std::string in = WriteFile(Path("big.dat"), text);
    ASSERT_EQ(FileConvTerminators(sess, in.c_str(), Path("out.dat").c_str(), "\r\n", "\n"), 0);
    std::string expected;
    for (int i = 0; i < 300000; ++i) expected += "line\n";
    EXPECT_EQ(ReadFile(Path("out.dat")), expected);
}

} // namespace
