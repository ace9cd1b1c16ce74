// Printing: print styles read and written, header and footer texts, and files and lines printed to PDF,
// checked with pdftotext and pdfinfo for their text, page count and page headers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LineCmdTestUtil.h"
#include "commands/LineCmdDispatch.h"
#include "commands/Print.h"
#include "commands/PrintPriv.h"
#include "core/PrintStyle.h"
#include "platform/PlatDraw.h"
#include "platform/PlatPrint.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Runs a command and returns what it wrote to its standard output.
std::string CommandOutput(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    // A failed popen gives an empty string, the same as a command that wrote nothing, so callers
    // see either as missing output.
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // The exit status is dropped, so a command that fails shows up just through the text it did or
    // did not write.
    pclose(p);
    return out;
}

// The text of each page of a PDF, as pdftotext lays it out (blanks kept).
Strings PdfPages(const std::string &pdf)
{
    // The single quotes keep blanks in the path together, so the path must not hold a single quote
    // itself. Error texts are thrown away, and a PDF that can't be read gives no pages.
    std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    Strings pages;
    std::string page;
    for (char c : text) {
        // pdftotext ends a page with a form feed, so a page is stored when its form feed arrives.
        // Text after the last form feed is dropped, and no page text holds a form feed.
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

// Reads the number behind "Pages:" in the pdfinfo output and gives -1 if that label is missing, as
// when there is no PDF. The 6 is the length of the label; atoi skips the blanks after it and stops
// at the line's end.
[[maybe_unused]] int PdfPageCount(const std::string &pdf)
{
    std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The lines of a page's text, trailing blanks cut and empty lines dropped.
[[maybe_unused]] Strings PageLines(const std::string &page)
{
    Strings lines;
    std::istringstream in(page);
    std::string line;
    while (std::getline(in, line)) {
        // Cutting comes before the test for empty, so a line of blanks is dropped too. Leading
        // blanks stay, since they show where the text stands on the page.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Cuts leading blanks, which take in the left margin, so that tests can compare text without its
// position. A string of blanks gives an empty one; trailing blanks stay, as PageLines has cut them
// already.
[[maybe_unused]] std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

// Gives a test its own style folder, a fixed date form and font, and a PDF path. A test picks the
// printer with UsePrinter and the style with Style, prints, and then reads the PDF back through
// PdfPages and PageLines. No printer is set at the start, which
// NoPrinterRunsTheSetupAndStopsWithoutOne relies on.
class PrintTest : public LcmdFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below use its tmpDir and sess.
        LcmdFixture::SetUp();
        styleDir = tmpDir + "/styles";
        fs::create_directories(styleDir);
        VarStorePut(sess, "ZPATH.PRINTSTYLES", styleDir.c_str());
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", "ISO");
        // The font fixes how many rows fit on a page, and the page counts expected below rest on
        // that.
        VarStorePut(sess, "ZFONT.PRINT", "Courier,10,Normal,DEFAULT");
        pdf = tmpDir + "/out/print.pdf";
        // The PDF gets a folder to itself, so that FailuresPrintNothing can list it and notice any
        // other file left there.
        fs::create_directories(tmpDir + "/out");
    }
    void TearDown() override {
        // The printer setup and the font are released while the session still exists, hence before
        // the base TearDown. The font pointer is then set to null so that the session doesn't keep
        // one to a deleted font.
        UsePrinter(nullptr);
        PlatDeleteFont(SessGetPrintFont(sess));
        SessSetPrintFont(sess, nullptr);
        LcmdFixture::TearDown();
    }
    // Frees the setup the session holds before storing the new one, so a test may call it
    // repeatedly. The name is a printer's name or the path of a PDF to write; nullptr leaves the
    // session without a printer.
    void UsePrinter(const char *name, int copies = 1) {
        PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
        SessSetPrintSetup(sess, name ? PlatPrinterNew(name, copies) : nullptr);
    }
    // Writes the style file NAME.pstl and makes it the style in use.
    void Style(const char *name, const std::string &text) {
        // The file is written anew on each call, so a test can use one style name again with other
        // keys, as the loops over "G" and "S" do.
        WriteFile(styleDir + "/" + name + ".pstl", text);
        VarStorePut(sess, "ZPRNSTYLE", name);
    }
    std::string styleDir, pdf;
};

// ---- Print styles ----------------------------------------------------------------

TEST_F(PrintTest, StyleKeysMissingGarbageAndEmpty) {
    // The check is a plain function pointer, so the lambdas in the table can't capture anything
    // and see just the style they are given.
    struct Case {
        const char *name;
        std::string file;
        void (*check)(const PrintStyle &);
    };
    const Case cases[] = {
        {"empty file: every default", "",
         [](const PrintStyle &s) {
             // These are the values a key takes when the file doesn't name it; the cases below
             // lean on them, such as 2 for a margin.
             EXPECT_EQ(s.topMarg, 2); EXPECT_EQ(s.botMarg, 2); EXPECT_EQ(s.leftMarg, 2); EXPECT_EQ(s.rightMarg, 2);
             EXPECT_FALSE(s.hdrShow); EXPECT_FALSE(s.ftrShow); EXPECT_FALSE(s.rulerInHdr);
             EXPECT_EQ(s.hdrText, "&f||&d &t"); EXPECT_EQ(s.hdrAlign, PRINT_ALIGN_SPREAD); EXPECT_EQ(s.hdrSpace, 1);
             EXPECT_EQ(s.ftrText, "Page &p"); EXPECT_EQ(s.ftrAlign, PRINT_ALIGN_CENTER); EXPECT_EQ(s.ftrSpace, 1);
             EXPECT_EQ(s.foldAtColumn, 0); EXPECT_FALSE(s.fold); EXPECT_FALSE(s.formFeed);
             EXPECT_FALSE(s.color); EXPECT_FALSE(s.lineNumbers);
         }},
        {"booleans only for TRUE", "HdrShow=true\nFtrShow=TRUE\nFold=TRUE \nLineNumbers=TRUE\n",
         [](const PrintStyle &s) {
             // The value must be exactly TRUE: lower case "true" fails, and so does "TRUE "
             // because its trailing blank is not cut.
             EXPECT_FALSE(s.hdrShow); EXPECT_TRUE(s.ftrShow); EXPECT_FALSE(s.fold); EXPECT_TRUE(s.lineNumbers);
         }},
        {"numbers by leading digits", "TopMarg=7x\nBotMarg=abc\nLeftMarg=-3\nRightMarg=99999999999999\n",
         [](const PrintStyle &s) {
             // "7x" gives 7 and "abc" has no digits, so 0. The result is also held to a range: -3
             // becomes 0 and 99999999999999 becomes 1000000.
             EXPECT_EQ(s.topMarg, 7); EXPECT_EQ(s.botMarg, 0); EXPECT_EQ(s.leftMarg, 0);
             EXPECT_EQ(s.rightMarg, 1000000);
         }},
        {"an empty value counts as given", "HdrText=\nTopMarg=\nHdrAlign=\n",
         [](const PrintStyle &s) {
             // A key with nothing after its equals sign does not fall back to the default:
             // "TopMarg=" gives 0, while BotMarg, absent from the file, stays 2.
             EXPECT_EQ(s.hdrText, ""); EXPECT_EQ(s.topMarg, 0); EXPECT_EQ(s.hdrAlign, PRINT_ALIGN_NONE);
             EXPECT_EQ(s.botMarg, 2);
         }},
        {"alignment by first letter, keys by exact case", "HdrAlign=Right\nFtrAlign=left\ntopmarg=9\n",
         [](const PrintStyle &s) {
             // The first letter must be a capital: "Right" is taken, but "left" gives no
             // alignment. The key "topmarg" doesn't match TopMarg, so its 9 is ignored.
             EXPECT_EQ(s.hdrAlign, PRINT_ALIGN_RIGHT); EXPECT_EQ(s.ftrAlign, PRINT_ALIGN_NONE);
             EXPECT_EQ(s.topMarg, 2);
         }},
        {"garbage lines leave the defaults", std::string("\x01\x02\xff junk\nno equals sign\n==\nFormFeed=TRUE\n"),
         [](const PrintStyle &s) { EXPECT_TRUE(s.formFeed); EXPECT_EQ(s.topMarg, 2); EXPECT_EQ(s.hdrSpace, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Style("G", c.file);
        // Fresh slots for each case, so no value from the case before can pass for one that was
        // read.
        PrintStyleSlots slots;
        // Reading and converting are two steps: the slots take the file's lines, and
        // PrintStyleFromSlots turns them into typed values and fills in defaults.
        ASSERT_EQ(PrintStyleRead(sess, "G", &slots), 0);
        PrintStyle style;
        PrintStyleFromSlots(&slots, &style);
        c.check(style);
    }
}

TEST_F(PrintTest, StyleNamesWithAPathSeparatorAreRefused) {
    // The file does exist where "../evil" leads from the style folder, so the -1 can't come from a
    // missing file.
    WriteFile(tmpDir + "/evil.pstl", "TopMarg=1\n");
    PrintStyleSlots slots;
    EXPECT_EQ(PrintStyleRead(sess, "../evil", &slots), -1);
    const char *values[PRINT_STYLE_KEYS] = {};
    EXPECT_EQ(PrintStyleWrite(sess, "../evil2", &slots, values), -1);
    EXPECT_FALSE(fs::exists(tmpDir + "/evil2.pstl"));
}

TEST_F(PrintTest, StyleWrittenInKeyOrderKeepingTheLastFourSlots) {
    // Slots go by line position. Name, Describe and 19 empty lines fill the 21 places of the keys,
    // so "Extra=1", the empty line and "More=2" land in the first three of the four slots after
    // them.
    Style("OLD", "Name=OLD\nDescribe=x\n" + std::string(19, '\n') + "Extra=1\n\nMore=2\n");
    PrintStyleSlots slots;
    ASSERT_EQ(PrintStyleRead(sess, "OLD", &slots), 0);
    // The values stand in the order of the keys in the file, 21 in all, so a key added or moved
    // shifts both this list and the expected text.
    const char *values[PRINT_STYLE_KEYS] = {"MY-STYLE", "Test style", "2", "2", "2", "2", "TRUE", "FALSE",
                                            "&f||&d &t", "SPREAD", "1", "TRUE", "FALSE", "Page &p", "CENTER", "1",
                                            "0", "FALSE", "TRUE", "FALSE", "FALSE"};
    ASSERT_EQ(PrintStyleWrite(sess, "MY-STYLE", &slots, values), 0);
    // The 21 keys take the new values, and the four slots behind them come from the file read
    // before. A slot with neither key nor value is written as a bare "=", both for the empty line
    // and for the line the old file lacked.
    EXPECT_EQ(ReadFile(styleDir + "/MY-STYLE.pstl"),
              "Name=MY-STYLE\nDescribe=Test style\nTopMarg=2\nBotMarg=2\nLeftMarg=2\nRightMarg=2\nHdrShow=TRUE\n"
              "RulerInHdr=FALSE\nHdrText=&f||&d &t\nHdrAlign=SPREAD\nHdrSpace=1\nFtrShow=TRUE\nRulerInFtr=FALSE\n"
              "FtrText=Page &p\nFtrAlign=CENTER\nFtrSpace=1\nFoldAtColumn=0\nFold=FALSE\nFormFeed=TRUE\n"
              "Color=FALSE\nLineNumbers=FALSE\nExtra=1\n=\nMore=2\n=\n");
    // With the slots cleared nothing is carried over, so the last four lines are "=" and a line
    // end each: 8 characters.
    PrintStyleSlotsClear(&slots);
    ASSERT_EQ(PrintStyleWrite(sess, "EMPTY", &slots, values), 0);
    std::string text = ReadFile(styleDir + "/EMPTY.pstl");
    EXPECT_EQ(text.substr(text.size() - 8), "=\n=\n=\n=\n");
}

// ---- Header and footer texts ------------------------------------------------------

TEST_F(PrintTest, CodesExpandedAndPlaced) {
    // Codes work in either case, and "&N" takes the part behind the last slash. "&p" is left for
    // PrintPageCode, which knows the page number; an unknown "&x" and a lone "&" at the end stay
    // as they are.
    EXPECT_EQ(PrintExpandCodes("&f|&N|&d &T &p &x &", "D", "T", "/a/b/c.txt"), "/a/b/c.txt|c.txt|D T &p &x &");
    // A title without a slash is taken whole, blanks included.
    EXPECT_EQ(PrintExpandCodes("&n", "", "", "File List"), "File List");
    EXPECT_EQ(PrintPageCode("Page &p of &P&", 12), "Page 12 of 12&");
    struct Case {
        const char *text;
        PrintAlign align;
        int32_t columns;
        std::vector<PrintPlacedText> placed;
    };
    // Centring takes half the columns less half the length, each rounded down: "abcd" on 80 gives
    // 40 - 2 = 38, and "b" on 20 gives 10 - 0 = 10, where (20 - 1) / 2 would give 9. Text wider
    // than the page starts at 0, not at a negative column. Spreading splits at the first two bars,
    // so the third part may hold a bar: "c|d" starts at 20 - 3 = 17. An empty middle part still
    // gets an entry.
    const Case cases[] = {
        {"abc", PRINT_ALIGN_LEFT, 80, {{"abc", 0}}},
        {"abcd", PRINT_ALIGN_CENTER, 80, {{"abcd", 38}}},
        {"abcd", PRINT_ALIGN_RIGHT, 80, {{"abcd", 76}}},
        {"abcd", PRINT_ALIGN_RIGHT, 4, {{"abcd", 0}}},
        {"abcd", PRINT_ALIGN_CENTER, 3, {{"abcd", 0}}},
        {"c.txt|word|7", PRINT_ALIGN_SPREAD, 80, {{"c.txt", 0}, {"word", 38}, {"7", 79}}},
        {"left||right", PRINT_ALIGN_SPREAD, 20, {{"left", 0}, {"", 10}, {"right", 15}}},
        {"a|b|c|d", PRINT_ALIGN_SPREAD, 20, {{"a", 0}, {"b", 10}, {"c|d", 17}}},
        {"only", PRINT_ALIGN_SPREAD, 20, {{"only", 0}}},
        {"text", PRINT_ALIGN_NONE, 20, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PrintPlacedText> got = PrintPlaceHeaderFooter(c.text, c.align, c.columns);
        // The sizes must match before the loop indexes both lists, so this stops the test instead
        // of going on.
        ASSERT_EQ(got.size(), c.placed.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].text, c.placed[i].text);
            EXPECT_EQ(got[i].column, c.placed[i].column);
        }
    }
}

TEST_F(PrintTest, DateAndTimeByDateForm) {
    // 2024-03-05 14:07:09 in local time.
    std::tm tmv{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
    tmv.tm_year = 124; tmv.tm_mon = 2; tmv.tm_mday = 5; tmv.tm_hour = 14; tmv.tm_min = 7; tmv.tm_sec = 9;
    // With -1 mktime works out for itself whether daylight saving time applies, so the hour holds
    // in any time zone the test runs in.
    tmv.tm_isdst = -1;
    int64_t t = (int64_t)std::mktime(&tmv);
    struct Case {
        const char *form, *date, *time;
    };
    const Case cases[] = {
        {"USA", "3/5/2024", "2:07PM"},
        {"EUR", "5.3.2024", "14.07.09"},
        {"ISO", "2024-03-05", "14.07.09"},
        {"JIS", "2024-03-05", "14:07:09"},
        {"XYZ", "?" "?/?" "?/?" "???", "??:??:??"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        ClearMessages();
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", c.form);
        std::string date, time;
        PrintFormatDateTime(sess, t, &date, &time);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
        // An unknown date form is reported as well as shown with question marks; the four known
        // ones must bring no such message.
        EXPECT_EQ(Shown("PRINTLINES10"), std::string(c.form) == "XYZ");
    }
    VarStorePut(sess, "ZFLIST.FORMAT.DATE", "USA");
    // A morning hour checks the AM side and that a one-digit hour gets no leading zero. The USA
    // form also leaves out the seconds.
    tmv.tm_hour = 9;
    std::string date, time;
    PrintFormatDateTime(sess, (int64_t)std::mktime(&tmv), &date, &time);
    EXPECT_EQ(time, "9:07AM");
    // A time of -1 gives zeros in place of a date, not the last second before 1970.
    PrintFormatDateTime(sess, -1, &date, &time);
    EXPECT_EQ(date, "00/00/0000");
    EXPECT_EQ(time, "00:00:00");
}

// ---- Printing to PDF ----------------------------------------------------------------

// A fixture listing: 120 numbered records, a form feed before record 61.
std::string Listing()
{
    std::string text;
    for (int i = 1; i <= 120; i++) {
        char line[64];
        // The form feed stands at the start of record 61's own line, so with form feeds honoured
        // there are 60 records on either side of the break.
        std::snprintf(line, sizeof line, "%sRecord %03d of the fixture listing\n", i == 61 ? "\f" : "", i);
        text += line;
    }
    return text;
}

TEST_F(PrintTest, FixtureUnderTwoStyles) {
    UsePrinter(pdf.c_str());
    std::string file = WriteFile(tmpDir + "/data/listing.txt", Listing());

    // Style one: header with the file name, a word and the page; line numbers; no form feeds.
    Style("HEADED", "HdrShow=TRUE\nHdrText=&n|LISTING|Page &p\nHdrAlign=SPREAD\nLineNumbers=TRUE\n");
    // The third argument is the title: "&n" in the header takes its last part, here "listing.txt".
    FlatFilePrint(sess, file.c_str(), file.c_str());
    EXPECT_TRUE(Messages().empty());
    Strings pages = PdfPages(pdf);
    int count = PdfPageCount(pdf);
    // The page count from pdftotext is checked against pdfinfo before pages is indexed up to
    // count.
    ASSERT_EQ((int)pages.size(), count);
    ASSERT_EQ(count, 2); // about 80 rows a page: two pages for 120 records
    int printed = 0;
    for (int p = 0; p < count; p++) {
        Strings lines = PageLines(pages[p]);
        ASSERT_FALSE(lines.empty());
        // The header: the name at the left, the word in the middle, the page at the right.
        std::string header = lines[0];
        // The name must be the first thing in the header: at 0 if the line has no leading blanks,
        // otherwise right after them.
        EXPECT_EQ(header.find("listing.txt"), Trim(header) == header ? 0u : header.find_first_not_of(' '));
        EXPECT_NE(header.find("LISTING"), std::string::npos);
        // Six characters are enough for "Page " and one digit, so this holds for up to nine pages.
        EXPECT_EQ(header.substr(header.size() - 6), "Page " + std::to_string(p + 1));
        for (size_t i = 1; i < lines.size(); i++) {
            printed++;
            char expect[64];
            // The printed line number has three digits because the file has 120 records. It runs
            // on from page to page, so printed is not reset, and its final value shows that no
            // record was lost at the page break.
            std::snprintf(expect, sizeof expect, "%03d Record %03d of the fixture listing", printed, printed);
            EXPECT_EQ(Trim(lines[i]).substr(Trim(lines[i]).find_first_not_of("\f")), expect);
        }
    }
    EXPECT_EQ(printed, 120);

    // Style two: no header, a centred footer, form feeds start pages.
    Style("PLAIN", "FtrShow=TRUE\nFtrText=- &p -\nFormFeed=TRUE\n");
    FlatFilePrint(sess, file.c_str(), "Shown Title");
    EXPECT_TRUE(Messages().empty());
    pages = PdfPages(pdf);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    ASSERT_EQ(pages.size(), 2u);
    Strings first = PageLines(pages[0]), second = PageLines(pages[1]);
    EXPECT_EQ(Trim(first.front()), "Record 001 of the fixture listing");
    // The footer is the last line of the page, so the last record is the one before it.
    EXPECT_EQ(Trim(first[first.size() - 2]), "Record 060 of the fixture listing");
    EXPECT_EQ(Trim(first.back()), "- 1 -");
    EXPECT_EQ(Trim(second.front()), "Record 061 of the fixture listing");
    EXPECT_EQ(Trim(second.back()), "- 2 -");
    // Records 61 to 120 are 60 lines, and the footer makes 61.
    EXPECT_EQ(second.size(), 61u);
}

TEST_F(PrintTest, FoldCutAndLineNumberWidth) {
    UsePrinter(pdf.c_str());
    std::string digits;
    for (int i = 0; i < 200; i++)
        digits += char('a' + i / 80); // 80 a, 80 b, 40 c
    std::string file = WriteFile(tmpDir + "/data/long.txt", digits + "\n");
    Style("FOLD", "Fold=TRUE\nFoldAtColumn=80\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    Strings lines = PageLines(PdfPages(pdf).at(0));
    ASSERT_EQ(lines.size(), 3u);
    // The 200 characters fold into 80, 80 and 40, and the change of letter falls on each fold, so
    // a fold one column off would mix two letters in a line.
    EXPECT_EQ(Trim(lines[0]), std::string(80, 'a'));
    EXPECT_EQ(Trim(lines[1]), std::string(80, 'b'));
    EXPECT_EQ(Trim(lines[2]), std::string(40, 'c'));

    Style("CUT", "Fold=FALSE\nFoldAtColumn=80\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    lines = PageLines(PdfPages(pdf).at(0));
    ASSERT_EQ(lines.size(), 1u);
    // Without folding the record stays on one line. Just its first 80 characters are compared,
    // which leaves open where the rest is cut.
    EXPECT_EQ(Trim(lines[0]).substr(0, 80), std::string(80, 'a'));

    Style("WIDE", "Fold=TRUE\nFoldAtColumn=5000\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    // A fold column too wide for the page is reported, yet the file is still printed.
    EXPECT_TRUE(Shown("PRINTLINES25"));
    EXPECT_EQ(PdfPageCount(pdf), 1);

    std::string many;
    for (int i = 0; i < 1234; i++)
        many += "x\n";
    file = WriteFile(tmpDir + "/data/many.txt", many);
    Style("NUM", "LineNumbers=TRUE\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    Strings pages = PdfPages(pdf);
    // 1234 records need four digits, so the first number is padded to 0001.
    EXPECT_EQ(Trim(PageLines(pages.front()).front()), "0001 x");
    EXPECT_EQ(Trim(PageLines(pages.back()).back()), "1234 x");
}

TEST_F(PrintTest, FormFeedOnlyLineEndsThePageAndPrintsNothing) {
    UsePrinter(pdf.c_str());
    std::string file = WriteFile(tmpDir + "/data/ff.txt", "one\n\f\ntwo\n\fthree\n");
    Style("FF", "FormFeed=TRUE\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    Strings pages = PdfPages(pdf);
    // The bare form feed ends page one and takes no page of its own; the one before "three" starts
    // page three. Counting both kinds as breaks gives three pages from four lines.
    ASSERT_EQ(PdfPageCount(pdf), 3);
    EXPECT_EQ(PageLines(pages[0]), Strings{"one"});
    EXPECT_EQ(PageLines(pages[1]), Strings{"two"});
    EXPECT_EQ(PageLines(pages[2]), Strings{"three"});
}

TEST_F(PrintTest, CopiesStartOnANewPage) {
    // Rows a page: print a long listing once and count the first page.
    UsePrinter(pdf.c_str());
    Style("RAWISH", "TopMarg=0\nBotMarg=0\n");
    std::string many;
    for (int i = 0; i < 300; i++)
        many += "row\n";
    std::string file = WriteFile(tmpDir + "/data/rows.txt", many);
    FlatFilePrint(sess, file.c_str(), file.c_str());
    // The rows on a page are measured instead of written down here, as they depend on font and
    // paper.
    size_t perPage = PageLines(PdfPages(pdf).at(0)).size();
    ASSERT_GT(perPage, 10u);
    many.clear();
    // One and a half pages a copy: with 80 rows a page that is 120 rows, two pages each and four
    // for both copies. Copies run together would fill 240 rows, just three pages.
    for (size_t i = 0; i < perPage * 3 / 2; i++)
        many += "row\n";
    WriteFile(file, many);
    UsePrinter(pdf.c_str(), 2);
    FlatFilePrint(sess, file.c_str(), file.c_str());
    EXPECT_EQ(PdfPageCount(pdf), 4);
}

TEST_F(PrintTest, FailuresPrintNothing) {
    std::string file = WriteFile(tmpDir + "/data/f.txt", "a\nb\n");
    // A known text at the target shows whether a failed print touched the file.
    WriteFile(pdf, "old pdf");
    Style("S", "");
    struct Case {
        const char *name;
        std::string printer, style, id;
    };
    // The printer can't be opened in the first two cases; in the last two it can, but margins, or
    // header and footer, take more rows than the page has.
    const Case cases[] = {
        {"a printer that does not exist", "No Such Printer 4711", "", "PRINTLINES20"},
        {"a PDF in a folder that does not exist", tmpDir + "/nofolder/x.pdf", "", "PRINTLINES20"},
        {"margins leaving no body", pdf, "TopMarg=200\nBotMarg=200\n", "PRINTLINES30"},
        {"a header and footer too large", pdf, "HdrShow=TRUE\nHdrSpace=300\nFtrShow=TRUE\n", "PRINTLINES30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        UsePrinter(c.printer.c_str());
        Style("S", c.style);
        FlatFilePrint(sess, file.c_str(), file.c_str());
        EXPECT_TRUE(Shown(c.id));
        EXPECT_EQ(ReadFile(pdf), "old pdf");
        // A partly written file left beside the PDF would fail here.
        for (const auto &entry : fs::directory_iterator(tmpDir + "/out"))
            EXPECT_EQ(entry.path().filename(), "print.pdf");
    }
    ClearMessages();
    UsePrinter(pdf.c_str());
    // No file with this name exists, so loading the style fails although the printer is good.
    VarStorePut(sess, "ZPRNSTYLE", "NOSUCHSTYLE");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().id, "PRINTLINES5");
    EXPECT_EQ(Messages().back().text, "Unable to load print style 'NOSUCHSTYLE'");
    EXPECT_EQ(ReadFile(pdf), "old pdf");
}

TEST_F(PrintTest, NoPrinterRunsTheSetupAndStopsWithoutOne) {
    std::string file = WriteFile(tmpDir + "/data/f.txt", "a\n");
    Style("S", "");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    // UsePrinter was not called, so the session starts without a setup and must still have none
    // after the print stops.
    EXPECT_EQ(SessGetPrintSetup(sess), nullptr);
    // rfind from position 0 tests whether the id starts with "PRINTLINES": it gives npos when it
    // doesn't, so no print error may follow.
    for (const ShownMsg &m : Messages())
        EXPECT_EQ(m.id.rfind("PRINTLINES", 0), std::string::npos) << m.id;
}

TEST_F(PrintTest, LinesByModeUnderARulerHeader) {
    UsePrinter(pdf.c_str());
    Open({"one", "two", "three", "four"});
    LineSetVisible(L(2), 0);
    LineSetVisible(L(4), 0);
    // With an empty header text the ruler is the one header row, so the body begins at the second
    // printed line.
    Style("R", "HdrShow=TRUE\nHdrText=\nRulerInHdr=TRUE\nHdrSpace=0\n");
    char ruler[40];
    LcmdBuildColsRuler(sess, ruler, 30);
    struct Case {
        int mode;
        Strings lines;
    };
    const Case cases[] = {
        {PRINT_VISIBLE, {"one", "three"}},
        {PRINT_EXCLUDED, {"two", "four"}},
        {PRINT_ALL, {"one", "two", "three", "four"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The range takes in the records at both ends of the list, yet PRINT_ALL must give just
        // the four text lines: the ends add no row.
        PrintLines(sess, TaskGetProfile(task), L(0), L(-1), path.c_str(), c.mode);
        Strings lines = PageLines(PdfPages(pdf).at(0));
        ASSERT_EQ(lines.size(), c.lines.size() + 1);
        EXPECT_EQ(Trim(lines[0]).substr(0, 25), std::string(ruler, 25));
        for (size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(Trim(lines[i + 1]), c.lines[i]);
    }
    // Texts without HdrShow and FtrShow print nothing.
    Style("T", "HdrText=HEAD\nFtrText=FOOT\n");
    PrintLines(sess, TaskGetProfile(task), L(1), L(2), path.c_str(), PRINT_ALL);
    EXPECT_EQ(PageLines(PdfPages(pdf).at(0)).size(), 2u);
}

TEST_F(PrintTest, ColourRunsAndUnderscoresPrintTheirText) {
    UsePrinter(pdf.c_str());
    Open({"abc_def ghi"});
    // The colour buffer has to be allocated before it is fetched and filled.
    LineAllocColorBuf(task, L(1));
    char *colors = LineGetColorBuf(L(1));
    // The loop covers the 11 characters of the line. The colour changes after "abc_", in the
    // middle of a word, so the text is drawn in two runs that must join without a gap.
    for (int i = 0; i < 11; i++)
        colors[i] = (char)(i < 4 ? 0x1F : 0x70);
    Style("C", "Color=TRUE\n");
    PrintLines(sess, TaskGetProfile(task), L(1), L(1), path.c_str(), PRINT_ALL);
    EXPECT_EQ(Trim(PageLines(PdfPages(pdf).at(0)).at(0)), "abc_def ghi");
    // Without colours an underscore is drawn as lines, not as a character.
    Style("N", "");
    PrintLines(sess, TaskGetProfile(task), L(1), L(1), path.c_str(), PRINT_ALL);
    // pdftotext finds no character where the underscore is drawn as lines, so a blank shows in its
    // place.
    EXPECT_EQ(Trim(PageLines(PdfPages(pdf).at(0)).at(0)), "abc def ghi");
}

// ---- Records of a file from disk -----------------------------------------------------

TEST_F(PrintTest, FlatFileRecordsByFormat) {
    UsePrinter(pdf.c_str());
    Style("S", "");
    struct Case {
        const char *name;
        const char *prof;
        std::string bytes;
        Strings lines;   // the printed lines that must be there, in order
        bool allLines;   // and nothing else
    };
    // Some literals are split after an x'1A' because a hex escape would swallow hex digits that
    // follow, such as the "ef". The text with a NUL needs its length of 9, or it would end at
    // "ab". Cases that don't claim all lines leave out the record with control bytes, whose
    // printed form is not fixed here.
    const Case cases[] = {
        // Text semantics only for ASCII V: CR LF is LF, x'1A' ends the file.
        {"ASCII V", "Recfm=VARIABLE\nMaxRecLen=80\n", "ab\r\ncd\r\n\x1A" "ef\n", {"ab", "cd"}, true},
        {"ASCII V without a last LF", "Recfm=VARIABLE\nMaxRecLen=80\n", "ab\ncd", {"ab", "cd"}, true},
        {"NUL ends a record's text", "Recfm=VARIABLE\nMaxRecLen=80\n", std::string("ab\0zz\ncd\n", 9), {"ab", "cd"},
         true},
        // Fixed records are bytes: an x'1A' inside one does not end the file, a
        // CR LF inside one neither cuts nor shifts the records after it.
        {"F with x'1A'", "Recfm=FIXED\nMaxRecLen=8\n", "1\x1A" "234567abcdefghWXYZWXYZ12", {"abcdefgh", "WXYZWXYZ", "12"},
         false},
        {"F with CR LF", "Recfm=FIXED\nMaxRecLen=8\n", "ab\r\n1234cdefghijWXYZWXYZ", {"cdefghij", "WXYZWXYZ"}, false},
        // EBCDIC: records end at x'25'; x'1A' is data.
        {"EBCDIC V", "Recfm=VARIABLE\nMaxRecLen=80\nCharsetFile=EBCDIC\n", "\xC1\xC2\x25\xC3\xC4\x1A\x25\xC5\x25",
         {"AB", "E"}, false},
    };
    // The profile is named outright, and its file is rewritten for each case before the print
    // reads it.
    VarStorePut(sess, "ZPROFILE", "T");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        WriteFile(profDir + "/T.fp", c.prof);
        std::string file = WriteFile(tmpDir + "/data/f.t", c.bytes);
        FlatFilePrint(sess, file.c_str(), file.c_str());
        EXPECT_TRUE(Messages().empty());
        Strings lines;
        for (const std::string &l : PageLines(PdfPages(pdf).at(0)))
            lines.push_back(Trim(l));
        if (c.allLines) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        // The search goes on from the last match, so the wanted lines must come in order, with
        // others allowed between them. Once one is missing, the later ones fail as well.
        auto at = lines.begin();
        for (const std::string &want : c.lines) {
            at = std::find(at, lines.end(), want);
            EXPECT_NE(at, lines.end()) << want;
        }
    }
}

TEST_F(PrintTest, FlatFileFailures) {
    UsePrinter(pdf.c_str());
    Style("S", "");
    FlatFilePrint(sess, (tmpDir + "/data/none.txt").c_str(), "x");
    EXPECT_TRUE(Shown("FLATFILEPRINT20"));
    std::string empty = WriteFile(tmpDir + "/data/empty.txt", "");
    FlatFilePrint(sess, empty.c_str(), "x");
    EXPECT_TRUE(Shown("FLATFILEPRINT15"));
    // Neither the missing nor the empty file may leave a PDF; nothing in this test printed one
    // before.
    EXPECT_FALSE(fs::exists(pdf));
}
} // namespace
