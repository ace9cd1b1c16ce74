// Colorization types: reading and writing ".clr" files, word sets, escapes and statement errors.
#include "PaintFixture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/OS.h"

// Loads short colorization texts and checks the resulting spec, its word sets and the messages
// shown. Most tests go through Load, which writes the text to a file and keeps the spec for
// TearDown to free. Specs made directly with ClrSpecNew or ClrSpecLoad are freed by the test
// itself. The later tests write a spec back and compare the file's bytes, reload it, or make the
// write fail.
class ClrSpecTest : public PaintFixture {
protected:
    // The new result replaces loaded without freeing the old one, so a test that loads twice must
    // free a successful first spec itself.
    ClrSpec *Load(const std::string &clr, const std::string &name = "T")
    {
        WriteFile(clrDir + "/" + name + ".clr", clr);
        return loaded = ClrSpecLoad(sess, name.c_str());
    }
    void TearDown() override
    {
        // Null when no load ran or the last one failed, so ClrSpecFree has to accept null.
        ClrSpecFree(loaded);
        PaintFixture::TearDown();
    }
    // The words of a set, bucket by bucket, in list order.
    static std::vector<std::string> Words(const ClrSpecWordSet &set)
    {
        std::vector<std::string> out;
        for (const ListHead &b : set.buckets)
            for (auto *w = ListFirstAs<ClrSpecWord>(&b); w; w = ListNextAs(w))
                out.emplace_back(w->text, (size_t)w->length);
        return out;
    }
    ClrSpec *loaded = nullptr;
};

TEST_F(ClrSpecTest, NewSpecIsNamedUpperCaseWithBlankDelimiter)
{
    // The eight letters come back as seven capitals: the name is cut as well as upper-cased.
    ClrSpec *s = ClrSpecNew(sess, "cobolxyz");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "COBOLXY");
    EXPECT_EQ(s->blankIsDelim, 1);
    EXPECT_EQ(s->caseSense, 0);
    EXPECT_EQ(s->fieldCount, 0);
    ClrSpecFree(s);
}

TEST_F(ClrSpecTest, MissingFileOrNameGivesNoSpecAndNoMessage)
{
    EXPECT_EQ(ClrSpecLoad(sess, "NOSUCH"), nullptr);
    EXPECT_EQ(ClrSpecLoad(sess, ""), nullptr);
    EXPECT_EQ(ClrSpecLoad(sess, nullptr), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClrSpecTest, ReadsEveryStatement)
{
    // The text also covers leading blanks, a lower-case keyword and value, blanks between
    // delimiters and a CR LF line end.
    ClrSpec *s = Load("// a comment line\n"
                      "  COLOR_DELIMITERS ( ) , ;\n"
                      "COLOR_BLANK_IS_DELIMITER NO\n"
                      "color_case_sense yes\n"
                      "COLOR_LITERALS 4,0\n"
                      "COLOR_BEGEND 2,0,/*,*/\n"
                      "COLOR_TO_END 3,0,//\n"
                      "COLOR_COL_TO_END 5,1,*,7\n"
                      "COLOR_INTEGERS 6,0\n"
                      "COLOR_WORD_SET 9,0\n"
                      "COLOR_WORD if else\r\n");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->delimiters, "(),;");
    EXPECT_EQ(s->blankIsDelim, 0);
    EXPECT_EQ(s->caseSense, 1);
    EXPECT_EQ(s->litFg, 4);
    EXPECT_STREQ(s->beginStr, "/*");
    EXPECT_STREQ(s->endStr, "*/");
    EXPECT_EQ(s->beginLen, 2);
    EXPECT_EQ(s->endLen, 2);
    EXPECT_STREQ(s->toEndStr, "//");
    EXPECT_EQ(s->toEndFg, 3);
    EXPECT_STREQ(s->colToEndStr, "*");
    EXPECT_EQ(s->colToEndCol, 7);
    EXPECT_EQ(s->colToEndBg, 1);
    EXPECT_EQ(s->intFg, 6);
    EXPECT_EQ(s->wordSets[0].fg, 9);
    // The words stay in lower case because case sense is on. The file gives "if" first, but the
    // order here is that of the buckets.
    EXPECT_EQ(Words(s->wordSets[0]), (std::vector<std::string>{"else", "if"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClrSpecTest, DelimiterEscapeGivesTheByte)
{
    // Only \d9 becomes a byte, the tab. 300 does not fit in a byte and \x is no escape, so both
    // stay as typed, while the blanks between them drop out.
    ClrSpec *s = Load("COLOR_DELIMITERS \\d9 \\d300 \\x\n");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->delimiters, "\t\\d300\\x");
}

TEST_F(ClrSpecTest, DecodeEscapeCases)
{
    // consumed is how far the input pointer moves. "\d65x" gives "A" and moves 4, leaving the x; a
    // number outside 1 to 255, or none, gives just the backslash and moves 1, so the digits are
    // read next as plain text.
    struct Case {
        const char *in;
        const char *out;
        int consumed;
    } cases[] = {
        {"\\d65x", "A", 4}, {"\\D255", "\xff", 5}, {"\\d0", "\\", 1}, {"\\d256", "\\", 1},
        {"\\d", "\\", 1},   {"\\n", "\\", 1},      {"a", "a", 1},
    };
    for (const Case &c : cases) {
        // Zeroed so that the decoded byte is followed by a terminator even if the decoder writes
        // none.
        char buf[8] = {};
        char *o = buf;
        const char *i = c.in;
        ClrSpecDecodeEscape(&o, &i);
        EXPECT_STREQ(buf, c.out) << c.in;
        EXPECT_EQ(i - c.in, c.consumed) << c.in;
    }
}

TEST_F(ClrSpecTest, KeywordsAreLineBeginningsInOneCase)
{
    // "Color_Word" is passed over without an error because its case is mixed. "COLOR_WORDS" counts
    // as COLOR_WORD, and its extra S does not become a word.
    ClrSpec *s = Load("COLOR_WORD_SET 1,2\n"
                      "Color_Word mixed\n"
                      "COLOR_WORDS plural\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[0]), (std::vector<std::string>{"PLURAL"}));
}

TEST_F(ClrSpecTest, StatementErrorsEndTheLoad)
{
    // Each text breaks one rule and gives no spec. The two with a word set show that the blank and
    // case settings must come before the words; "Yes" fails because a value must be all capitals
    // or all small letters.
    struct Case {
        const char *clr;
        const char *id;
    } cases[] = {
        {"COLOR_ALIAS X\n", "CLRSPEC5"},
        {"COLOR_DELIMITERS    \n", "CLRSPEC10"},
        {"COLOR_BLANK_IS_DELIMITER MAYBE\n", "CLRSPEC15"},
        {"COLOR_WORD_SET 1,2\nCOLOR_WORD A1\nCOLOR_BLANK_IS_DELIMITER YES\n", "CLRSPEC20"},
        {"COLOR_CASE_SENSE Yes\n", "CLRSPEC25"},
        {"COLOR_WORD_SET 1,2\nCOLOR_WORD A1\nCOLOR_CASE_SENSE YES\n", "CLRSPEC30"},
    };
    for (const Case &c : cases) {
        ClearMessages();
        EXPECT_EQ(Load(c.clr), nullptr) << c.clr;
        EXPECT_TRUE(Shown(c.id)) << c.clr;
    }
    ClearMessages();
    Load("COLOR_CASE_SENSE YES\n");
    EXPECT_TRUE(Messages().empty());
    // Freed by hand because the next Load overwrites the pointer. That load fails and leaves null,
    // so TearDown does not free this spec again.
    ClrSpecFree(loaded);
    Load("COLOR_DELIMITERS\n");
    EXPECT_TRUE(Shown("CLRSPEC10"));
    EXPECT_EQ(Messages()[0].text, "Colorization file T.clr, COLOR_DELIMITERS, no delimiter specified.");
}

TEST_F(ClrSpecTest, DuplicateWordsAcrossSetsAreDropped)
{
    // Case sense is off unless the file sets it, so "move" and "MOVE" are the same word. The first
    // set keeps it, and the load goes on to add ADD to the second.
    ClrSpec *s = Load("COLOR_WORD_SET 1,0\nCOLOR_WORD move\nCOLOR_WORD_SET 2,0\nCOLOR_WORD MOVE add\n", "cob");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[0]), (std::vector<std::string>{"MOVE"}));
    EXPECT_EQ(Words(s->wordSets[1]), (std::vector<std::string>{"ADD"}));
    ASSERT_TRUE(Shown("CLRSPEC45"));
    EXPECT_EQ(Messages()[0].text, "Word 'MOVE' is a duplicate, please delete from colorization file COB.CLR.");
}

TEST_F(ClrSpecTest, WordErrorsSkipTheWordOnly)
{
    // The first two lines have words but no set yet. In the last line "123" is all digits, and
    // \d49\d50 decodes to "12", so both are dropped and only A12 stays.
    ClrSpec *s = Load("COLOR_WORD early\nCOLOR_WORD early2\nCOLOR_WORD_SET 1,0\nCOLOR_WORD 123 a12 \\d49\\d50\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[0]), (std::vector<std::string>{"A12"}));
    EXPECT_TRUE(Shown("CLRSPEC40"));
    int noSet = 0;
    for (const ShownMsg &m : Messages())
        noSet += m.id == "CLRSPEC50";
    EXPECT_EQ(noSet, 1); // once per run
}

TEST_F(ClrSpecTest, NinthWordSetAddsToTheEighth)
{
    std::string clr;
    // Set i has colour i and the single word w followed by i, so the eighth slot shows where the
    // ninth set went: its word is added, its colour is not.
    for (int i = 1; i <= 9; i++)
        clr += "COLOR_WORD_SET " + std::to_string(i) + ",0\nCOLOR_WORD w" + std::to_string(i) + "\n";
    ClrSpec *s = Load(clr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[7]), (std::vector<std::string>{"W8", "W9"}));
    EXPECT_EQ(s->wordSets[7].fg, 8);
}

TEST_F(ClrSpecTest, WordsAreCutTo31AndOrderedByLength)
{
    // Shorter words come first, and words of equal length keep the file's order, so XY stays ahead
    // of XA. The 40 letters are cut to 31.
    ClrSpec *s = Load("COLOR_WORD_SET 1,0\nCOLOR_WORD " + std::string(40, 'x') + " xyz x xy xa\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[0]),
              (std::vector<std::string>{"X", "XY", "XA", "XYZ", std::string(31, 'X')}));
    EXPECT_EQ(s->letterWords, 1);
}

TEST_F(ClrSpecTest, MoreThanEightFieldsAreIgnored)
{
    std::string clr;
    // Field i starts at column i and is named F followed by i, so the last slot must still hold F8
    // after the ninth line.
    for (int i = 1; i <= 9; i++)
        clr += "COLOR_FIELD 1,2," + std::to_string(i) + "," + std::to_string(i) + ",F" + std::to_string(i) + "\n";
    ClrSpec *s = Load(clr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fieldCount, 8);
    EXPECT_STREQ(s->fields[7].name, "F8");
    EXPECT_EQ(s->fields[7].from, 8);
}

TEST_F(ClrSpecTest, WriteDropsUncolouredSetsAndWritesBytesAsTheyAre)
{
    // The integers (3,3) and the first word set (5,5) have equal foreground and background, so
    // neither is written. The delimiter \d9 goes out as a real tab, and the two settings not given
    // here are written with their defaults.
    ClrSpec *s = Load("COLOR_DELIMITERS ( \\d9\n"
                      "COLOR_LITERALS 4,0\n"
                      "COLOR_BEGEND 2,0,/*,*/\n"
                      "COLOR_INTEGERS 3,3\n"
                      "COLOR_WORD_SET 5,5\nCOLOR_WORD hidden\n"
                      "COLOR_WORD_SET 1,0\nCOLOR_WORD if do\n",
                      "wr");
    ASSERT_NE(s, nullptr);
    ClrSpecWrite(sess, s);
    EXPECT_EQ(ReadFile(clrDir + "/WR.clr"), "COLOR_DELIMITERS (\t\n"
                                             "COLOR_BLANK_IS_DELIMITER YES\n"
                                             "COLOR_CASE_SENSE NO\n"
                                             "COLOR_LITERALS 4,0\n"
                                             "COLOR_BEGEND 2,0,/*,*/\n"
                                             "\n//**** WORD SET ****\n"
                                             "COLOR_WORD_SET 1,0\n"
                                             "COLOR_WORD DO\n"
                                             "COLOR_WORD IF\n");
}

TEST_F(ClrSpecTest, SpecWithFieldsAndWordsIsWrittenAsFields)
{
    // Both kinds load, but once a spec has a field only the field lines are written, so the word
    // set is lost from the file.
    ClrSpec *s = Load("COLOR_WORD_SET 1,0\nCOLOR_WORD if\nCOLOR_FIELD 1,2,73,80,Sequence area\n", "fw");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Words(s->wordSets[0]).size(), 1u);
    ClrSpecWrite(sess, s);
    EXPECT_EQ(ReadFile(clrDir + "/FW.clr"), "COLOR_FIELD 1,2,73,80,Sequence area\n");
}

TEST_F(ClrSpecTest, WrittenSpecLoadsTheSame)
{
    ClrSpec *s = Load("COLOR_COL_TO_END 5,1,*,7\nCOLOR_TO_END 3,0,--\nCOLOR_WORD_SET 2,0\nCOLOR_WORD select from\n",
                      "rt");
    ASSERT_NE(s, nullptr);
    ClrSpecWrite(sess, s);
    // The source was rt.clr and the write goes to RT.clr, so this reads the written text and not
    // the original.
    ClrSpec *again = ClrSpecLoad(sess, "RT");
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->colToEndStr, "*");
    EXPECT_EQ(again->colToEndCol, 7);
    EXPECT_STREQ(again->toEndStr, "--");
    EXPECT_EQ(Words(again->wordSets[0]), Words(s->wordSets[0]));
    ClrSpecFree(again);
}

TEST_F(ClrSpecTest, WriteFailureIsReported)
{
    ClrSpec *s = ClrSpecNew(sess, "x");
    // The writer looks up the folder when it writes, so changing the variable after the spec is
    // made is enough to make the open fail.
    VarStorePut(sess, "ZPATH.COLORIZATION", (tmpDir + "/no/such/folder").c_str());
    ClrSpecWrite(sess, s);
    ASSERT_TRUE(Shown("CLRSPEC35"));
    EXPECT_EQ(Messages()[0].text, "Unable to open 'X.clr' for write.");
    ClrSpecFree(s);
}

// A write that fails part-way (full disk, failed flush, failed rename) is
// reported, and the colorization on disk stays as it was, with no stray file.
TEST_F(ClrSpecTest, FailedWriteLeavesTheOldFileAndIsReported)
{
    // Each case replaces one system call. The short write takes half of what it is offered and
    // then nothing: 8 bytes go as 4, 2 and 1, and the last one is refused with errno 0, so a
    // writer that retries must still notice that it is stuck.
    const struct {
        const char *name;
        void (*inject)(OsWriteCalls *);
    } cases[] = {
        {"full disk", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; }},
        {"short write", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t n) -> long { errno = 0; return n > 1 ? (long)n / 2 : 0; }; }},
        {"fsync", [](OsWriteCalls *c) { c->fsyncFn = [](int) { errno = EIO; return -1; }; }},
        {"rename", [](OsWriteCalls *c) { c->renameFn = [](const char *, const char *) { errno = EACCES; return -1; }; }},
    };
    const std::string old = "COLOR_FIELD 1,2,1,6,Sequence\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        // Put back in each round, so every case starts from the same old content.
        WriteFile(clrDir + "/OLD.clr", old);
        ClrSpec *s = ClrSpecNew(sess, "old");
        s->litFg = 4;
        c.inject(OS_write_calls());
        int rc = ClrSpecWrite(sess, s);
        // The real calls return before any check, because a failing ASSERT leaves the test at once
        // and would keep the fakes in place for later tests.
        OS_write_calls_reset();
        ClrSpecFree(s);
        EXPECT_EQ(rc, -1);
        ASSERT_TRUE(Shown("CLRSPEC35"));
        EXPECT_EQ(Messages().back().text, "Unable to open 'OLD.clr' for write.");
        EXPECT_EQ(ReadFile(clrDir + "/OLD.clr"), old);
        // A temporary file left in the folder would make the count two.
        int files = 0;
        for (const auto &e : std::filesystem::directory_iterator(clrDir))
            files += e.is_regular_file();
        EXPECT_EQ(files, 1) << "no half-written file may stay behind";
    }
}
