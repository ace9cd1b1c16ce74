// Line colorizer: comments across lines, literals, one-character words, tokens, integers and fields.
#include "PaintFixture.h"

#include <cstring>

#include "files/ClrLine.h"

namespace {

const char *const kCLike = "COLOR_DELIMITERS ( ) ; ,\n"
                           "COLOR_LITERALS 4,0\n"
                           "COLOR_BEGEND 2,0,/*,*/\n"
                           "COLOR_TO_END 3,0,//\n"
                           "COLOR_INTEGERS 6,0\n"
                           "COLOR_WORD_SET 9,0\n"
                           "COLOR_WORD if else + A\n"
                           "COLOR_WORD_SET 10,0\n"
                           "COLOR_WORD return 12a xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n";

} // namespace

class ClrLineTest : public PaintFixture {
protected:
    // Colorizes the lines in order and gives each line's attributes as text:
    // one character per byte, 'd' for the default attribute, else the
    // foreground as a hex digit.
    std::vector<std::string> Colorize(const std::vector<std::string> &texts, const char *clr = kCLike)
    {
        task = MakeTask(texts);
        UseSpec(task, "c", clr);
        int32_t fg = 0, bg = 0;
        SessGetColorPair(sess, 0, &fg, &bg);
        def = (char)(fg * 16 + bg);
        std::vector<std::string> out;
        for (size_t i = 1; i <= texts.size(); i++)
            out.push_back(Attrs(Data(task, (int)i)));
        return out;
    }
    std::string Attrs(LineRec *line)
    {
        LineColorize(task, line);
        const char *a = LineGetColorBuf(line);
        if (!a)
            return "none";
        std::string s;
        for (int32_t i = 0; i < LineGetLength(line); i++)
            s += a[i] == def ? 'd' : "0123456789ABCDEF"[(unsigned char)a[i] >> 4];
        return s;
    }
    TaskRec *task = nullptr;
    char def = 0;
};

TEST_F(ClrLineTest, BlockCommentRunsAcrossLines)
{
    auto a = Colorize({"/*", "text one", "more", "x */ if y"});
    EXPECT_EQ(a[0], "22");
    EXPECT_EQ(a[1], "22222222");
    EXPECT_EQ(a[2], "2222");
    EXPECT_EQ(a[3], "2222d99dd");
    EXPECT_EQ(TaskIsClrInComment(task), 0);
}

TEST_F(ClrLineTest, QuoteInsideACommentStartsNoLiteral)
{
    auto a = Colorize({"/* 'x */ 'it''s' \"open"});
    EXPECT_EQ(a[0], "22222222d4444444d44444");
}

TEST_F(ClrLineTest, ToEndCommentAndIntegers)
{
    auto a = Colorize({"return 123 12a 1x2 // if"});
    EXPECT_EQ(a[0], "AAAAAAd666dAAAddddd33333");
}

TEST_F(ClrLineTest, OneCharacterWordsAndLetterWords)
{
    auto a = Colorize({"ABC A +=x"});
    EXPECT_EQ(a[0], "dddd9d9dd");
}

TEST_F(ClrLineTest, LongTokensKeepTheDefaultColours)
{
    std::string w31(31, 'x');
    auto a = Colorize({w31, w31 + "x"});
    EXPECT_EQ(a[0], std::string(31, 'A'));
    EXPECT_EQ(a[1], std::string(32, 'd'));
}

TEST_F(ClrLineTest, LowerCaseCommentStringNeverMatchesUpperCasedText)
{
    auto a = Colorize({"rem if"}, "COLOR_TO_END 3,0,rem\nCOLOR_WORD_SET 9,0\nCOLOR_WORD if\n");
    EXPECT_EQ(a[0], "dddd99");
}

TEST_F(ClrLineTest, ColumnToEndOnlyInItsColumn)
{
    const char *clr = "COLOR_COL_TO_END 5,1,*,7\nCOLOR_WORD_SET 9,0\nCOLOR_WORD ab*cd\n";
    auto a = Colorize({"      * note", "ab*cd  *x"}, clr);
    EXPECT_EQ(a[0], "dddddd555555");
    EXPECT_EQ(a[1], "99999dddd");
}

TEST_F(ClrLineTest, WordSetWithEqualColoursDoesNotColour)
{
    auto a = Colorize({"if do"}, "COLOR_WORD_SET 9,0\nCOLOR_WORD if\nCOLOR_WORD_SET 5,5\nCOLOR_WORD do\n");
    EXPECT_EQ(a[0], "99ddd");
}

TEST_F(ClrLineTest, FieldsColourColumns)
{
    const char *clr = "COLOR_FIELD 1,0,1,6,Sequence\n"
                      "COLOR_FIELD 3,0,5,8,Indicator\n"
                      "COLOR_FIELD 7,0,1,2,Undefined\n"
                      "COLOR_FIELD 8,0,9,4,Backwards\n";
    auto a = Colorize({"0001XX*ABCDEF"}, clr);
    EXPECT_EQ(a[0], "11113333ddddd");
    // The whole buffer is set, not only the text.
    LineRec *line = Data(task, 1);
    EXPECT_EQ(LineGetColorBuf(line)[LineGetCapacity(line) - 1], def);
}

TEST_F(ClrLineTest, FieldBeyondTheLineCapacityEndsTheFields)
{
    auto a = Colorize({"abcdef"}, "COLOR_FIELD 1,0,1,2,A\nCOLOR_FIELD 3,0,3,100,B\nCOLOR_FIELD 5,0,5,6,C\n");
    EXPECT_EQ(a[0], "11dddd");
}

TEST_F(ClrLineTest, ByteZeroLinesKeepTheDefaultColoursAndWarnOnce)
{
    auto a = Colorize({std::string("ab\0c", 4), std::string("\0", 1)}, "COLOR_FIELD 1,0,1,4,A\n");
    EXPECT_EQ(a[0], "dddd");
    EXPECT_EQ(a[1], "d");
    int shown = 0;
    for (const ShownMsg &m : Messages())
        shown += m.id == "LINECLR5";
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Messages().back().text, "Lines with x'00' character will not be colorized.");
}

TEST_F(ClrLineTest, RecolorizingTheCommentStartLineStartsItAfresh)
{
    auto a = Colorize({"/* open", "x"});
    EXPECT_EQ(a[1], "2");
    LineRec *first = Data(task, 1);
    ASSERT_EQ(LineIncreaseLength(task, first, 10), 0);
    std::memcpy(LineGetText(first), "no comment", 10);
    LineSetLength(first, 10);
    EXPECT_EQ(Attrs(first), "dddddddddd");
    EXPECT_EQ(Attrs(Data(task, 2)), "d");
}

TEST_F(ClrLineTest, NoColourBufferWithoutTypeWindowsOrText)
{
    auto a = Colorize({"if", ""});
    EXPECT_EQ(a[0], "99");
    EXPECT_EQ(a[1], "none");
    SessSetNoWindowMode(sess, 1);
    EXPECT_EQ(Attrs(Data(task, 1)), "none");
    SessSetNoWindowMode(sess, 0);
    EXPECT_EQ(Attrs(TaskGetFirstLine(task)), "none");
    ClrSpecFree(TaskGetProfile(task)->ColorSpec);
    TaskGetProfile(task)->ColorSpec = nullptr;
    EXPECT_EQ(Attrs(Data(task, 1)), "none");
}
