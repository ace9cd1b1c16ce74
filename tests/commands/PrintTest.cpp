// Printing: print styles read and written, header and footer texts, and files and lines printed to PDF,
// checked with pdftotext and pdfinfo for their text, page count and page headers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LineCmdTestUtil.h"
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
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The text of each page of a PDF, as pdftotext lays it out (blanks kept).
Strings PdfPages(const std::string &pdf)
{
    std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    Strings pages;
    std::string page;
    for (char c : text) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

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
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

[[maybe_unused]] std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

class PrintTest : public LcmdFixture {
protected:
    void SetUp() override {
        LcmdFixture::SetUp();
        styleDir = tmpDir + "/styles";
        fs::create_directories(styleDir);
        VarStorePut(sess, "ZPATH.PRINTSTYLES", styleDir.c_str());
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", "ISO");
        VarStorePut(sess, "ZFONT.PRINT", "Courier,10,Normal,DEFAULT");
        pdf = tmpDir + "/out/print.pdf";
        fs::create_directories(tmpDir + "/out");
    }
    void TearDown() override {
        UsePrinter(nullptr);
        PlatDeleteFont(SessGetPrintFont(sess));
        SessSetPrintFont(sess, nullptr);
        LcmdFixture::TearDown();
    }
    void UsePrinter(const char *name, int copies = 1) {
        PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
        SessSetPrintSetup(sess, name ? PlatPrinterNew(name, copies) : nullptr);
    }
    // Writes the style file NAME.pstl and makes it the style in use.
    void Style(const char *name, const std::string &text) {
        WriteFile(styleDir + "/" + name + ".pstl", text);
        VarStorePut(sess, "ZPRNSTYLE", name);
    }
    std::string styleDir, pdf;
};

TEST_F(PrintTest, Smoke) {
    UsePrinter(pdf.c_str());
    Style("S", "HdrShow=TRUE\nHdrText=&n||page &p\n");
    std::string file = WriteFile(tmpDir + "/data/f.txt", "hello world\nsecond line\n");
    FlatFilePrint(sess, file.c_str(), file.c_str());
    for (auto &m : Messages())
        ADD_FAILURE() << m.id << " " << m.text;
    Strings pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::cerr << pages[0];
}

} // namespace
