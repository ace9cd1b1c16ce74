// Printing lines under a print style: pages with margins, header, footer, rulers, line numbers, folding, form feeds and colours.
#include "commands/Print.h"
#include "commands/PrintPriv.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "commands/LineCmdDispatch.h"
#include "core/Charset.h"
#include "core/FileProfRec.h"
#include "core/Line.h"
#include "core/List.h"
#include "core/PrintStyle.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "platform/PlatDraw.h"
#include "platform/PlatPrint.h"
#include "platform/PlatWin.h"

namespace {

// Prints a selection of lines page by page. PrintLines turns a range of lines into records, and
// PrintRecords settles printer, style and font and runs one PrintJob. The job expands the header
// and footer texts, opens the document, measures the page and then prints the records once per
// copy. Its page methods share row_: 0 means a page must still be started, TopOfPage moves it past
// the header, NextRow advances it, and EndOfPage draws the footer and sets it back to 0. Geometry
// needs the expanded texts and the selected font, so it comes after both.
constexpr int32_t RULER_COLUMNS = 255;
constexpr COLORREF BLACK = PlatRgb(0, 0, 0);
constexpr COLORREF WHITE = PlatRgb(255, 255, 255);
// The size a print font takes when ZFONT.PRINT names none that can be made.
constexpr int32_t FALLBACK_POINTS = 10;

// Shows the wait cursor and keeps the main window's title for the whole
// print; both come back on every way out.
class BusyGuard {
public:
    // Without a main window only the cursor is changed, and the destructor then leaves the title
    // alone too.
    explicit BusyGuard(SessionRec *sess) : wnd_(SessGetMainWnd(sess))
    {
        PlatSetWaitCursor(1);
        if (wnd_)
            title_ = PlatGetWindowTextString(wnd_);
    }
    ~BusyGuard()
    {
        if (wnd_)
            PlatSetWindowText(wnd_, title_.c_str());
        PlatSetWaitCursor(0);
    }
    // A copy would run the destructor a second time and restore title and cursor too early.
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    PlatWnd *wnd_;
    std::string title_;
};

// Digits needed for the highest line number, at least three: 999 records take 3, 1000 take 4.
// Records are numbered from 1, so their count is the highest number.
int32_t NumberWidth(size_t count)
{
    return count < 1000 ? 3 : count < 10000 ? 4 : count < 100000 ? 5 : 6;
}

// The session's print font, made from ZFONT.PRINT for this device on first use.
PlatFont *PrintFont(SessionRec *sess, int dpiY)
{
    if (PlatFont *font = SessGetPrintFont(sess))
        return font;
    char face[64], size[64], style[64], charset[64];
    FontSpecSplit(VarStoreGet(sess, "ZFONT.PRINT"), face, size, style, charset);
    int points = std::atoi(size);
    int weight = std::strcmp(style, "Bold") == 0 ? FW_BOLD : FW_NORMAL;
    int set = std::strcmp(charset, "OEM") == 0 ? OEM_CHARSET : DEFAULT_CHARSET;
    // A point is 1/72 inch, so 12 points at 600 dots per inch make 100 pixels. A size that is
    // empty or not a number becomes 0 in atoi and, like one of 1000 or more, leads to the fallback
    // below, which keeps the weight and character set.
    PlatFont *font = points > 0 && points < 1000 ? PlatCreateFont(face, points * dpiY / 72, weight, set) : nullptr;
    if (!font)
        font = PlatCreateFont("Courier", FALLBACK_POINTS * dpiY / 72, weight, set);
    SessSetPrintFont(sess, font);
    return font;
}

bool NeedsDateTime(const PrintStyle &st)
{
    // The clock is only needed when a header or footer text is shown; a block with just a ruler
    // does without it.
    return (st.hdrShow && !st.hdrText.empty()) || (st.ftrShow && !st.ftrText.empty());
}

// Rows of a header or footer block: its text, its ruler and its spacing.
int32_t BlockRows(bool show, const std::string &text, bool ruler, int32_t space)
{
    // A block with neither text nor ruler takes no rows at all, not even its spacing.
    if (!show || (text.empty() && !ruler))
        return 0;
    // Text, ruler and a spacing of 2 make 4 rows.
    return (text.empty() ? 0 : 1) + (ruler ? 1 : 0) + space;
}

// One print: the style, the open document and where on the page it is.
class PrintJob {
public:
    // The style is held by reference and must live as long as the job.
    PrintJob(SessionRec *sess, FileProf *prof, const PrintStyle &st) : sess_(sess), prof_(prof), st_(st) {}

    // Steps from the document's start to its end; false after a message
    // (the document is then dropped).
    bool Run(PlatPrinter *printer, PlatFont *font, const std::vector<PrintRec> &recs, const std::string &path);

private:
    bool Start(PlatPrinter *printer, PlatFont *font);
    bool Geometry(size_t count);
    void PrepareTexts(const std::string &path);
    bool PrintCopy(const std::vector<PrintRec> &recs);
    bool PrintRecord(const PrintRec &rec);
    bool TopOfPage();
    bool EndOfPage();
    bool NextRow(bool endPage);
    void DrawHeaderFooter(const std::string &text, PrintAlign align, int32_t row);
    void DrawRuler(int32_t row);
    void DrawNumber(int32_t y);
    void DrawColored(const char *text, const char *colors, int32_t n, int32_t x, int32_t y);
    void DrawRuled(const char *text, int32_t n, int32_t x, int32_t y);
    void BlackOnWhite();

    SessionRec *sess_;
    FileProf *prof_;
    const PrintStyle &st_;
    PlatPrintDoc *doc_ = nullptr;
    PlatDC *dc_ = nullptr;
    // Geometry: pixels of a row and a character cell; rows of the page and the
    // row where the body ends; text columns; header width in columns.
    int32_t rowHeight_ = 1, charWidth_ = 1, pageRows_ = 0, bodyEnd_ = 0;
    int32_t columns_ = 0, pageColumns_ = 0, numWidth_ = 0;
    int32_t hdrBlock_ = 0, ftrBlock_ = 0;
    std::string hdrText_, ftrText_, ruler_;
    // Where printing is: the row on the page (0: a page is still to start),
    // the page of this copy, the last line number, and whether the first
    // page of the document is open and unused.
    int32_t row_ = 0, page_ = 0, number_ = 0;
    bool firstPageOpen_ = false;
    std::string xlat_;
};

bool PrintJob::Run(PlatPrinter *printer, PlatFont *font, const std::vector<PrintRec> &recs, const std::string &path)
{
    // Must come before Geometry, which looks at the expanded texts to decide how many rows header
    // and footer take.
    PrepareTexts(path);
    if (!Start(printer, font))
        return false;
    if (!Geometry(recs.size())) {
        // Start drops the document itself when it fails, so an abort is needed here only for
        // failures after it.
        PlatPrintDocAbort(doc_);
        return false;
    }
    // Copies are made by sending all records again within the same document; PrintCopy sets page
    // and line numbers back, so each copy begins with page 1.
    for (int32_t copy = 0; copy < PlatPrinterCopies(printer); copy++) {
        if (!PrintCopy(recs)) {
            PlatPrintDocAbort(doc_);
            return false;
        }
    }
    if (PlatPrintDocEnd(doc_) != 0) {
        SessMsg(sess_, "PRINTLINES40", "Print error ending page.");
        return false;
    }
    return true;
}

void PrintJob::PrepareTexts(const std::string &path)
{
    std::string date, time;
    // The time is read once for the whole print, so all pages and copies show the same one. The
    // page number differs from page to page and is filled in later by DrawHeaderFooter.
    if (NeedsDateTime(st_))
        PrintFormatDateTime(sess_, (int64_t)std::time(nullptr), &date, &time);
    hdrText_ = PrintExpandCodes(st_.hdrText, date, time, path);
    ftrText_ = PrintExpandCodes(st_.ftrText, date, time, path);
    if ((st_.hdrShow && st_.rulerInHdr) || (st_.ftrShow && st_.rulerInFtr)) {
        ruler_.assign(RULER_COLUMNS, ' ');
        // The ruler is built in a buffer of full width and then cut to the length the builder
        // returns.
        ruler_.resize(LcmdBuildColsRuler(sess_, ruler_.data(), RULER_COLUMNS));
    }
}

bool PrintJob::Start(PlatPrinter *printer, PlatFont *font)
{
    doc_ = PlatPrintDocStart(printer, "");
    if (!doc_) {
        SessMsg(sess_, "PRINTLINES20", "Error on StartDoc, can not print.");
        return false;
    }
    dc_ = PlatPrintDocDC(doc_);
    // The first page is opened before anything is measured or drawn. TopOfPage later takes this
    // page over instead of starting another, which is what firstPageOpen_ records.
    if (PlatPrintDocStartPage(doc_) != 0) {
        SessMsg(sess_, "PRINTLINES15", "Error on StartPage, can not print.");
        PlatPrintDocAbort(doc_);
        return false;
    }
    firstPageOpen_ = true;
    PlatSelectFont(dc_, font);
    PlatSetBkMode(dc_, TRANSPARENT);
    PlatSetTextColor(dc_, BLACK);
    return true;
}

bool PrintJob::Geometry(size_t count)
{
    PlatTextMetrics tm{};
    PlatGetTextMetrics(dc_, &tm);
    // Row height and character width are divisors below, so neither may be 0.
    rowHeight_ = std::max(1, tm.height + tm.externalLeading);
    charWidth_ = std::max(1, tm.aveCharWidth);
    pageRows_ = PlatPrintDocPageHeight(doc_) / rowHeight_;
    // The side margins count in character columns. Margins wider than the page give 0 columns, not
    // a negative number.
    pageColumns_ = std::max(0, PlatPrintDocPageWidth(doc_) / charWidth_ - st_.leftMarg - st_.rightMarg);
    numWidth_ = st_.lineNumbers ? NumberWidth(count) : 0;
    // One blank column separates the number from the text: 100 page columns with 3-digit numbers
    // leave 96 for text.
    columns_ = std::max(0, pageColumns_ - (st_.lineNumbers ? numWidth_ + 1 : 0));
    if (st_.fold && st_.foldAtColumn > 0) {
        // A fold column that does not fit is only reported; printing goes on with the full width.
        // One that fits narrows the text, while headers and footers still use pageColumns_.
        if (st_.foldAtColumn > columns_)
            SessMsg(sess_, "PRINTLINES25",
                    "Print Style field 'FoldAtColumn' exceeds available print columns, ignored.");
        else
            columns_ = st_.foldAtColumn;
    }
    hdrBlock_ = BlockRows(st_.hdrShow, hdrText_, st_.rulerInHdr, st_.hdrSpace);
    ftrBlock_ = BlockRows(st_.ftrShow, ftrText_, st_.rulerInFtr, st_.ftrSpace);
    // The cast makes the whole sum 64 bits wide, so large style values can't overflow it. Refusing
    // equality as well leaves at least one row for text on every page.
    if ((int64_t)st_.topMarg + hdrBlock_ + ftrBlock_ + st_.botMarg >= pageRows_) {
        SessMsg(sess_, "PRINTLINES30", "Sum(topmarg hdr hdrspc ftrspc ftr botmarg) >= pagedepth, can not print.");
        return false;
    }
    // With 66 rows, a footer block of 2 and a bottom margin of 3 this is 61, so row 60 is the last
    // one for text.
    bodyEnd_ = pageRows_ - ftrBlock_ - st_.botMarg;
    return true;
}

bool PrintJob::PrintCopy(const std::vector<PrintRec> &recs)
{
    // Page and line numbers start again for each copy; row_ at 0 makes the first record open a
    // page.
    page_ = 0;
    number_ = 0;
    row_ = 0;
    for (const PrintRec &rec : recs)
        if (!PrintRecord(rec))
            return false;
    // A page begun in this copy gets its footer and ends, so every copy starts on a new page.
    return row_ == 0 || EndOfPage();
}

// One record on one or more rows: folded, cut, or split at a leading form feed.
bool PrintJob::PrintRecord(const PrintRec &rec)
{
    const char *text = rec.text;
    if (rec.ebcdic) {
        // The translation goes to xlat_ and leaves the record as it is, so a further copy
        // translates the same source again. text is valid only until the next such record reuses
        // the buffer.
        PrintXlatLine(sess_, FileProfGetCharsetDisplay(prof_), rec.text, rec.len, &xlat_);
        text = xlat_.data();
    }
    int32_t pos = 0;
    bool numberPending = st_.lineNumbers;
    if (st_.lineNumbers)
        number_++;
    // The test comes last, so an empty record still takes one row, with its number.
    do {
        if (row_ == 0 && !TopOfPage())
            return false;
        // This is checked at the start of each row, so with folding a form feed that falls exactly
        // on a fold also ends the page. The continue goes to the loop's test: a record holding
        // only a form feed prints no text.
        if (st_.formFeed && pos < rec.len && text[pos] == '\f') {
            pos++;
            if (!NextRow(true))
                return false;
            continue;
        }
        int32_t y = row_ * rowHeight_;
        int32_t x = st_.leftMarg * charWidth_;
        if (st_.lineNumbers) {
            // Only the first printed row of a record carries its number. A form feed leaves the
            // number pending, so a form feed followed by "TITLE" gets it on the new page, beside
            // "TITLE".
            if (numberPending)
                DrawNumber(y);
            numberPending = false;
            // Done for folded rows too, so they line up under the first one.
            x += (numWidth_ + 1) * charWidth_;
        }
        // With folding, 200 characters in 80 columns give rows of 80, 80 and 40; exactly 160 give
        // two rows and no empty third.
        int32_t n = std::min(rec.len - pos, columns_);
        if (st_.color && rec.colors)
            DrawColored(text + pos, rec.colors + pos, n, x, y);
        else
            DrawRuled(text + pos, n, x, y);
        // Without folding (or without room to fold into) the rest is dropped.
        pos = st_.fold && columns_ > 0 ? pos + n : rec.len;
        if (!NextRow(false))
            return false;
    } while (pos < rec.len);
    return true;
}

bool PrintJob::TopOfPage()
{
    if (firstPageOpen_) {
        firstPageOpen_ = false;
    } else if (PlatPrintDocStartPage(doc_) != 0) {
        SessMsg(sess_, "PRINTLINES35", "Error on StartPage, can not print.");
        return false;
    }
    page_++;
    if (PlatWnd *wnd = SessGetMainWnd(sess_)) {
        char title[64];
        std::snprintf(title, sizeof title, "Printing page %d", page_);
        PlatSetWindowText(wnd, title);
    }
    // With no top margin and no header row_ stays 0 here. This does not start a second page,
    // because PrintRecord goes on to NextRow before it tests row_ again.
    row_ = st_.topMarg;
    if (hdrBlock_ > 0) {
        if (!hdrText_.empty())
            DrawHeaderFooter(hdrText_, st_.hdrAlign, row_++);
        if (st_.rulerInHdr)
            DrawRuler(row_++);
        row_ += st_.hdrSpace;
    }
    return true;
}

bool PrintJob::EndOfPage()
{
    if (ftrBlock_ > 0) {
        // The footer mirrors the header: spacing first, then ruler, then text. If the body ends at
        // 61 and the spacing is 1, its first line is drawn in row 62.
        int32_t row = bodyEnd_ + st_.ftrSpace;
        if (st_.rulerInFtr)
            DrawRuler(row++);
        if (!ftrText_.empty())
            DrawHeaderFooter(ftrText_, st_.ftrAlign, row);
    }
    // Set whether or not ending the page succeeds, so the next record must begin a new page.
    row_ = 0;
    if (PlatPrintDocEndPage(doc_) != 0) {
        SessMsg(sess_, "PRINTLINES40", "Print error ending page.");
        return false;
    }
    return true;
}

// Moves to the next row; at the body's end (or when endPage asks) the page ends.
bool PrintJob::NextRow(bool endPage)
{
    row_++;
    // With bodyEnd_ at 61, drawing in row 60 moves row_ to 61 and ends the page at once. The next
    // page is started only when another record or row needs it, so no blank page follows the last
    // line.
    if (endPage || row_ >= bodyEnd_)
        return EndOfPage();
    return true;
}

void PrintJob::BlackOnWhite()
{
    PlatSetBkMode(dc_, TRANSPARENT);
    PlatSetTextColor(dc_, BLACK);
    PlatSetBkColor(dc_, WHITE);
}

void PrintJob::DrawHeaderFooter(const std::string &text, PrintAlign align, int32_t row)
{
    if (st_.color)
        BlackOnWhite();
    // The page number is filled in before the text is placed, because its digits change the length
    // and so the centred and right-hand positions.
    std::string withPage = PrintPageCode(text, page_);
    int32_t x = st_.leftMarg * charWidth_;
    for (const PrintPlacedText &part : PrintPlaceHeaderFooter(withPage, align, pageColumns_))
        DrawRuled(part.text.data(), (int32_t)part.text.size(), x + part.column * charWidth_, row * rowHeight_);
}

void PrintJob::DrawRuler(int32_t row)
{
    if (st_.color)
        BlackOnWhite();
    // The ruler starts where the text starts, to the right of any line numbers, and is cut to the
    // text columns so that its marks match the columns below or above.
    int32_t x = st_.leftMarg * charWidth_ + (st_.lineNumbers ? (numWidth_ + 1) * charWidth_ : 0);
    DrawRuled(ruler_.data(), std::min((int32_t)ruler_.size(), columns_), x, row * rowHeight_);
}

void PrintJob::DrawNumber(int32_t y)
{
    char digits[16];
    // Padded with zeros to the common width: record 7 with width 3 prints as "007". The number
    // counts printed records, not lines of the file.
    std::snprintf(digits, sizeof digits, "%0*d", numWidth_, number_);
    BlackOnWhite();
    PlatTextOut(dc_, st_.leftMarg * charWidth_, y, digits, (int32_t)std::strlen(digits));
}

// Runs of equal attribute: background the palette colour of the low four
// bits, text the palette colour of the high four.
void PrintJob::DrawColored(const char *text, const char *colors, int32_t n, int32_t x, int32_t y)
{
    // The background colour only shows in opaque mode; BlackOnWhite at the end switches back for
    // whatever is drawn next.
    PlatSetBkMode(dc_, OPAQUE);
    for (int32_t start = 0; start < n;) {
        // Unsigned, so that the shift below gives 0 to 15 for high bytes too. For 0x1F the
        // background is palette entry 15 and the text entry 1.
        unsigned char attr = (unsigned char)colors[start];
        int32_t end = start + 1;
        while (end < n && (unsigned char)colors[end] == attr)
            end++;
        // Each run is drawn with one call: attributes 0x1F 0x1F 0x1F 0x2F give a run of three
        // cells and a run of one.
        PlatSetBkColor(dc_, SessGetPaletteColor(sess_, attr & 0x0F));
        PlatSetTextColor(dc_, SessGetPaletteColor(sess_, attr >> 4));
        PlatTextOut(dc_, x + start * charWidth_, y, text + start, end - start);
        start = end;
    }
    BlackOnWhite();
}

// The text in its cells; each "_" is drawn as two lines across its cell near
// the row's foot instead, so it shows on every printer.
void PrintJob::DrawRuled(const char *text, int32_t n, int32_t x, int32_t y)
{
    // The lines stand about 8 percent of the row height above its foot, rounded: in a row of 50
    // pixels that is 4, so they are drawn at 46 and 47.
    int32_t lineY = y + rowHeight_ - (rowHeight_ * 8 + 50) / 100;
    for (int32_t start = 0; start < n;) {
        // The search is bounded by n, as the text is a slice of a record and need not end in a
        // null. For "ab_c" it draws "ab" from cell 0, the two lines in cell 2 and "c" in cell 3.
        const char *bar = static_cast<const char *>(std::memchr(text + start, '_', (size_t)(n - start)));
        int32_t end = bar ? (int32_t)(bar - text) : n;
        if (end > start)
            PlatTextOut(dc_, x + start * charWidth_, y, text + start, end - start);
        if (!bar)
            break;
        int32_t cellX = x + end * charWidth_;
        PlatMoveTo(dc_, cellX, lineY);
        PlatLineTo(dc_, cellX + charWidth_, lineY);
        PlatMoveTo(dc_, cellX, lineY + 1);
        PlatLineTo(dc_, cellX + charWidth_, lineY + 1);
        start = end + 1;
    }
}

std::vector<PrintRec> SelectLines(LineRec *first, LineRec *last, int mode)
{
    std::vector<PrintRec> recs;
    // last itself is included. If it is null or not found after first, the walk goes on to the end
    // of the list.
    for (LineRec *line = first; line; line = line == last ? nullptr : ListNextAs(line)) {
        if (LineGetType(line) != LINE_TEXT)
            continue;
        bool visible = LineIsVisible(line) != 0;
        // Any other mode takes excluded and visible lines alike.
        if ((mode == PRINT_EXCLUDED && visible) || (mode == PRINT_VISIBLE && !visible))
            continue;
        recs.push_back(PrintRec{LineGetText(line), LineGetLength(line), LineGetColorBuf(line), LineIsEbcdic(line) != 0});
    }
    return recs;
}

} // namespace

void PrintXlatLine(SessionRec *sess, int32_t displayCharset, const char *text, int32_t len, std::string *out)
{
    // The output gets its full size first, since the translation writes straight into it. An empty
    // line gives an empty string without calling it.
    out->resize((size_t)len);
    if (len <= 0)
        return;
    // Every display character set other than CHARSET_IBMPC is handled as ISO 8859.
    if (displayCharset == CHARSET_IBMPC)
        CharsetEbcdicToIbmpc(sess, text, out->data(), len);
    else
        CharsetEbcdicToIso8859(sess, text, out->data(), len);
}

std::vector<PrintPlacedText> PrintPlaceHeaderFooter(const std::string &text, PrintAlign align, int32_t columns)
{
    auto centred = [columns](const std::string &s) {
        // In 80 columns a text of 6 characters starts at 40 - 3 = 37. A text too long to centre
        // starts at column 0 and not at a negative one.
        int32_t col = columns / 2 - (int32_t)s.size() / 2;
        return col < 1 ? 0 : col;
    };
    auto right = [columns](const std::string &s) {
        // In 80 columns a text of 6 starts at 74 and ends at the last column.
        int32_t col = columns - (int32_t)s.size();
        return col < 1 ? 0 : col;
    };
    switch (align) {
    case PRINT_ALIGN_LEFT: return {{text, 0}};
    case PRINT_ALIGN_CENTER: return {{text, centred(text)}};
    case PRINT_ALIGN_RIGHT: return {{text, right(text)}};
    case PRINT_ALIGN_SPREAD: {
        // "a|b|c" puts a at the left, b in the centre and c at the right. Without a bar the whole
        // text goes left; with one bar there is no right part. Bars after the second stay in the
        // right part as text.
        size_t bar1 = text.find('|');
        std::string first = text.substr(0, bar1);
        std::vector<PrintPlacedText> parts{{first, 0}};
        if (bar1 == std::string::npos)
            return parts;
        size_t bar2 = text.find('|', bar1 + 1);
        std::string middle = text.substr(bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1);
        parts.push_back({middle, centred(middle)});
        if (bar2 != std::string::npos) {
            std::string last = text.substr(bar2 + 1);
            parts.push_back({last, right(last)});
        }
        return parts;
    }
    default: return {};
    }
}

void PrintRecords(SessionRec *sess, FileProf *prof, const std::vector<PrintRec> &recs, const char *path)
{
    BusyGuard busy(sess);
    // The dialog opens only when the session has no print setup yet. If there is still none
    // afterwards, the print ends without a message.
    if (!SessGetPrintSetup(sess))
        DlgPrnSetupOpen(sess);
    auto *printer = static_cast<PlatPrinter *>(SessGetPrintSetup(sess));
    if (!printer)
        return;
    std::string styleName = VarStoreGet(sess, "ZPRNSTYLE");
    PrintStyleSlots slots;
    if (PrintStyleRead(sess, styleName.c_str(), &slots) != 0) {
        SessMsgf(sess, "PRINTLINES5", "Unable to load print style '%s'", styleName.c_str());
        return;
    }
    PrintStyle style;
    PrintStyleFromSlots(&slots, &style);
    PlatFont *font = PrintFont(sess, PlatPrinterDpiY(printer));
    // style is declared before job and so outlives the reference the job keeps to it.
    PrintJob job(sess, prof, style);
    // The result is not needed, because Run has already shown the message for a failure.
    job.Run(printer, font, recs, path ? path : "");
}

void PrintLines(SessionRec *sess, FileProf *prof, LineRec *first, LineRec *last, const char *path, int mode)
{
    PrintRecords(sess, prof, first ? SelectLines(first, last, mode) : std::vector<PrintRec>{}, path);
}
