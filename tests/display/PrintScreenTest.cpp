// PRINT SCREEN: the edit area's prefix and data rows printed to a PDF file and read back with pdftotext.
#include "PaintFixture.h"

#include <cstdio>
#include <sstream>

#include "commands/Select.h"
#include "core/Frame.h"
#include "display/PrintScreen.h"
#include "platform/PlatPrint.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The printed lines of the whole PDF (pdftotext -layout): runs of blanks as one, trailing blanks and
// empty lines dropped.
Strings PdfLines(const std::string &pdf)
{
    std::string text;
    FILE *p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
    if (!p)
        return {};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    pclose(p);
    // Blanks are not drawn, so the text shows a run of them as one or more.
    std::string squeezed;
    for (char c : text)
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ')
            squeezed += c;
    Strings lines;
    std::istringstream in(squeezed);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        if (!line.empty() && line != "\f")
            lines.push_back(line);
    }
    return lines;
}

class PrintScreenTest : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        pdf = tmpDir + "/screen.pdf";
        WriteFile(tmpDir + "/styles/SCREEN.pstl", "LeftMarg=0\n");
        VarStorePut(sess, "ZPATH.PRINTSTYLES", (tmpDir + "/styles").c_str());
        VarStorePut(sess, "ZPRNSTYLE", "SCREEN");
        VarStorePut(sess, "ZFONT.PRINT", "Courier,10,Normal,DEFAULT");
        SessSetPrintSetup(sess, PlatPrinterNew(pdf.c_str(), 1));
        SessSetShowLineNum(sess, 1);
        SessSetScreenCols(sess, 20);
    }
    void TearDown() override
    {
        PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
        SessSetPrintSetup(sess, nullptr);
        PlatDeleteFont(SessGetPrintFont(sess));
        SessSetPrintFont(sess, nullptr);
        PaintFixture::TearDown();
    }
    std::string pdf;
};

TEST_F(PrintScreenTest, PrefixAndDataOfTheFilledRows)
{
    TaskRec *task = MakeTask({"alpha", "beta is a line longer than the screen", "gamma", "delta"}, 10);
    SessSetScreenCols(sess, 20);
    SelectAll(task);
    LineSetChanged(Data(task, 3), 1);
    LineSetLabel(Data(task, 4), ".LAB");
    // Scrolled right: the print still starts at data column 1.
    TaskSetLeftCol(task, 5);
    TaskPrintScreen(task);
    EXPECT_FALSE(TaskHasSelection(task));
    EXPECT_TRUE(Messages().empty());
    // Six prefix columns leave 14 of data; the top and bottom of data show
    // five stars and a blank; the rows after the bottom of data are empty
    // and not printed.
    EXPECT_EQ(PdfLines(pdf), (Strings{"*****", "00001 alpha", "00002 beta is a line", "==CHG>gamma", ".LAB delta",
                                      "*****"}));
    EXPECT_FALSE(fs::exists(tmpDir + "/temp/LYMPrntScr.txt"));
}

TEST_F(PrintScreenTest, WithoutPrefixOrLineNumbers)
{
    TaskRec *task = MakeTask({"one", "two"}, 3);
    SetPrefixWidth(task, 0);
    SessSetShowLineNum(sess, 0);
    TaskBuildFrame(task);
    TaskPrintScreen(task);
    // Three screen rows: the top of data and two lines.
    EXPECT_EQ(PdfLines(pdf), (Strings{"one", "two"}));
}

TEST_F(PrintScreenTest, ATempFileThatCannotBeMadePrintsNothing)
{
    TaskRec *task = MakeTask({"one"}, 5);
    VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/no/such/folder").c_str());
    TaskPrintScreen(task);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().id, "PrntScr");
    EXPECT_EQ(Messages().front().text, "Unable to open temp file for current screen content.\n\nFile: " + tmpDir +
                                           "/no/such/folder/LYMPrntScr.txt");
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace
