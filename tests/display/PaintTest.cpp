// Edit-area painting: a fixture task painted into an image and checked cell by cell.
#include "PaintFixture.h"

#include <cstring>
#include <map>
#include <tuple>

#include "files/ClrLine.h"

namespace {

// Colour pairs of the session.
enum {
    // The values are the indexes given to SessSetColorPair and the keys of kPairs. A pair used
    // with Fg, Bg or Cells needs an entry there, because at() throws for a missing key.
    EDIT = 0, BROWSE = 1, SELECT = 2, FIND = 3, NUMBERS = 4, LCMDS = 5, OTHER = 6, CURSOR = 7, INSERT = 8,
    TOF = 9, BNDS = 10, COLS = 11, EXCLUDE = 12, HEX = 14, MASK = 15, NOTE = 16, TABS = 18,
};

// Sixteen distinct palette colours.
const COLORREF kPalette[16] = {
    PlatRgb(0, 0, 0),       PlatRgb(128, 128, 128), PlatRgb(192, 192, 192), PlatRgb(255, 255, 255),
    PlatRgb(0, 128, 0),     PlatRgb(128, 128, 0),   PlatRgb(0, 255, 0),     PlatRgb(255, 255, 0),
    PlatRgb(0, 0, 128),     PlatRgb(64, 128, 128),  PlatRgb(0, 0, 255),     PlatRgb(0, 255, 255),
    PlatRgb(128, 0, 0),     PlatRgb(128, 0, 128),   PlatRgb(255, 0, 0),     PlatRgb(255, 0, 255),
};

// Pair -> {fg, bg}: every pair a background of its own.
const std::map<int, std::pair<int, int>> kPairs = {
    {EDIT, {0, 3}},    {BROWSE, {3, 0}}, {SELECT, {3, 8}},   {FIND, {0, 7}},     {NUMBERS, {3, 1}},
    {LCMDS, {0, 6}},   {OTHER, {3, 12}}, {CURSOR, {0, 11}},  {INSERT, {0, 5}},   {TOF, {3, 10}},
    {BNDS, {3, 13}},   {COLS, {3, 4}},   {EXCLUDE, {3, 9}},  {HEX, {3, 14}},     {MASK, {3, 15}},
    {NOTE, {0, 2}},    {TABS, {0, 2}},
};

} // namespace

// A test builds a task and window with View, sets line or session state, calls Paint to get img,
// then compares cells of img with single glyphs drawn by Ref in the same font. Rows and columns
// count from 1 and include the prefix, so with the default prefix of 7 the data starts at column
// 8. Row 1 is the top banner, which puts data line n on row n + 1.
class PaintTest : public PaintFixture {
protected:
    void SetUp() override
    {
        // The base class comes first because the colour calls below need its session.
        PaintFixture::SetUp();
        for (int i = 0; i < 16; i++)
            SessSetPaletteColor(sess, i, kPalette[i]);
        for (const auto &[pair, c] : kPairs)
            SessSetColorPair(sess, pair, c.first, c.second);
        SessSetShowLineNum(sess, 1);
        SessSetCursorLineHighlight(sess, 0);
        // Leading makes a strip between rows that belongs to no glyph, so a test can check its
        // colour separately.
        leading = 2;
    }
    void TearDown() override
    {
        // refs and img hold plain pointers owned by this class, so they are freed here. In a test
        // that never paints, img is still null.
        for (auto &[key, img] : refs)
            PlatImageFree(img);
        PlatImageFree(img);
        PaintFixture::TearDown();
    }

    // A task of these lines in an edit window of cols x rows cells.
    TaskRec *View(const std::vector<std::string> &texts, int cols = 40, int rows = 6, int prefix = 7)
    {
        TaskRec *task = MakeTask(texts, rows);
        // The default of 7 is six digits and a blank. In a window of 40 columns that leaves 40 - 7
        // = 33 data cells, the length used for full-width rows in the tests.
        SetPrefixWidth(task, prefix);
        MakeEditWindow(task, cols, rows);
        return task;
    }
    // Forgets the edit window and its font (for a next View in the same test).
    void DropView()
    {
        PlatDestroyWindow(wnd);
        wnd = nullptr;
        // The session lets go of the font before it is deleted, so it never holds a deleted one.
        SessSetEditFont(sess, nullptr);
        PlatDeleteFont(font);
        font = nullptr;
        // The cached glyphs were drawn with the old font, and their key does not include the font.
        // Kept, they would be compared with cells of the next window. img may stay, since the next
        // Paint frees it.
        for (auto &[key, r] : refs)
            PlatImageFree(r);
        refs.clear();
    }
    void Paint(const PlatRect *rect = nullptr)
    {
        // A test may paint more than once; each call replaces the image, so checks see the latest
        // one.
        PlatImageFree(img);
        img = PlatPaintWindowToImage(wnd, rect);
        ASSERT_NE(img, nullptr);
    }
    COLORREF Fg(int pair) const { return kPalette[kPairs.at(pair).first]; }
    COLORREF Bg(int pair) const { return kPalette[kPairs.at(pair).second]; }
    // Column 1 starts one pixel in from the left edge. With a charW of 8, column 8 starts at 7 * 8
    // + 1 = 57.
    int X(int col) const { return (col - 1) * charW + 1; }
    // This is the top pixel row of the glyphs; Y(row) - 1 is therefore still leading.
    int Y(int row) const { return (row - 1) * rowH + 1; }
    // Reads only the top left pixel of the cell, so it gives the background only where the glyph
    // leaves that corner blank.
    COLORREF CellBg(int row, int col) const { return PlatImagePixel(img, X(col), Y(row)); }

    // One byte in a cell, drawn alone with the edit font.
    const PlatImage *Ref(unsigned char byte, COLORREF fg, COLORREF bg)
    {
        // The glyph depends on the byte and both colours, so these form the key. It also depends
        // on the current font and cell size, which is why a View must exist and DropView empties
        // the cache.
        auto key = std::make_tuple(byte, fg, bg);
        if (!refs.count(key)) {
            PlatImage *r = PlatImageNew(charW, charH);
            PlatDC *dc = PlatImageBeginDraw(r);
            PlatSelectFont(dc, font);
            PlatSetTextColor(dc, fg);
            PlatSetBkColor(dc, bg);
            char c = (char)byte;
            PlatTextOut(dc, 0, 0, &c, 1);
            PlatImageEndDraw(dc);
            refs[key] = r;
        }
        return refs[key];
    }
    bool CellIs(int row, int col, unsigned char byte, COLORREF fg, COLORREF bg)
    {
        const PlatImage *r = Ref(byte, fg, bg);
        // All pixels of the glyph box must match exactly, background included. The leading lies
        // outside the box and is not compared.
        for (int y = 0; y < charH; y++)
            for (int x = 0; x < charW; x++)
                if (PlatImagePixel(img, X(col) + x, Y(row) + y) != PlatImagePixel(r, x, y))
                    return false;
        return true;
    }
    // The cells from col on show text in the pair's colours; "" when they do,
    // else where they do not.
    std::string Cells(int row, int col, const std::string &text, int pair)
    {
        // The length comes from the string's size, so an embedded NUL is compared too. The cast
        // keeps bytes from 0x80 up from turning negative.
        for (size_t i = 0; i < text.size(); i++)
            if (!CellIs(row, col + (int)i, (unsigned char)text[i], Fg(pair), Bg(pair)))
                return "row " + std::to_string(row) + " col " + std::to_string(col + (int)i) + " is not '" +
                       text[i] + "'";
        return "";
    }
    void SavePng(const std::string &name) { EXPECT_EQ(PlatImageSavePng(img, ArtifactPath(name).c_str()), 0); }

    PlatImage *img = nullptr;
    std::map<std::tuple<unsigned char, COLORREF, COLORREF>, PlatImage *> refs;
};

TEST_F(PaintTest, EditViewShowsBannersNumbersAndText)
{
    TaskRec *task = View({"hello", "world"});
    Paint();
    SavePng("paint-edit-view.png");
    std::string stars(33, '*');
    std::string top = stars, bottom = stars;
    // Each title replaces as many stars as it has characters, so the length stays 33. The title is
    // centred, rounding down: (33 - 13) / 2 = 10 stars before the top one, (33 - 16) / 2 = 8
    // before the bottom one, with 9 after it.
    top.replace(10, 13, " Top of Data ");
    bottom.replace(8, 16, " Bottom of Data ");
    EXPECT_EQ(Cells(1, 1, "****** ", OTHER), "");
    EXPECT_EQ(Cells(1, 8, top, TOF), "");
    EXPECT_EQ(Cells(2, 1, "000001 ", NUMBERS), "");
    EXPECT_EQ(Cells(2, 8, "hello" + std::string(28, ' '), EDIT), "");
    EXPECT_NE(Cells(2, 8, "hellp", EDIT), ""); // the cell check tells glyphs apart
    EXPECT_NE(Cells(2, 8, "hello", NUMBERS), "");  // and colours
    EXPECT_EQ(Cells(3, 1, "000002 ", NUMBERS), "");
    EXPECT_EQ(Cells(3, 8, "world", EDIT), "");
    EXPECT_EQ(Cells(4, 1, "****** ", OTHER), "");
    EXPECT_EQ(Cells(4, 8, bottom, TOF), "");
    // Below the data: blank prefix in the numbers colours, blank data.
    EXPECT_EQ(Cells(5, 1, "       ", NUMBERS), "");
    EXPECT_EQ(Cells(5, 8, "    ", EDIT), "");
    // The banner text is stored into the line.
    LineRec *tof = TaskGetFirstLine(task);
    EXPECT_EQ(std::string(LineGetText(tof), (size_t)LineGetLength(tof)), top);
    // The leading above a row takes the row's backgrounds.
    EXPECT_EQ(PlatImagePixel(img, X(2), Y(2) - 1), Bg(NUMBERS));
    // Columns 2 and 9 lie on either side of the prefix edge, so the strip must change colour where
    // the row does.
    EXPECT_EQ(PlatImagePixel(img, X(9), Y(2) - 1), Bg(EDIT));
    // The band below the last screen row is palette colour 2.
    EXPECT_EQ(PlatImagePixel(img, 0, Y(6) + charH), kPalette[2]);
}

TEST_F(PaintTest, LineNumberPrefixByWidth)
{
    TaskRec *task = MakeTask({"x"});
    LineRec *line = Data(task, 1);
    line->recNum = 123;
    struct Case {
        int width;
        // One position is kept for the closing blank, the rest are zero-filled digits. At width 3
        // only two digits would fit, so 123 gives blanks and not a cut number.
        const char *text;
    } cases[] = {{7, "000123 "}, {4, "123 "}, {3, "   "}, {9, "00000123 "}, {1, " "}};
    for (const Case &c : cases) {
        char buf[16];
        PaintLineNumber(line, buf, c.width);
        EXPECT_STREQ(buf, c.text) << c.width;
    }
}

TEST_F(PaintTest, SequenceNumbersFromTheNumberField)
{
    TaskRec *task = View({"001230 data", "12x456 data"});
    FileProf *prof = TaskGetProfile(task);
    prof->NumberType = 2;
    prof->NumberAuto = 1;
    prof->NumberColStart = 1;
    prof->NumberColEnd = 6;
    Paint();
    EXPECT_EQ(Cells(2, 1, "001230 ", NUMBERS), "");
    EXPECT_TRUE(LineIsSeqChecked(Data(task, 1)));
    EXPECT_EQ(Cells(3, 1, "000002 ", NUMBERS), "");
    char buf[16];
    // Unlike PaintLineNumber, a narrow width keeps the last digits: three of 001230 give 230.
    PaintSeqNumber(task, Data(task, 1), buf, prof, 4);
    EXPECT_STREQ(buf, "230 ");
}

TEST_F(PaintTest, PrefixTextsByPrecedence)
{
    // The first three cases set two states at once and expect the stronger one, which together
    // give the order command, label, changed, error.
    struct Case {
        const char *name;
        void (*setup)(TaskRec *, LineRec *);
        const char *prefix;
        int pair;
    } cases[] = {
        {"command over label", [](TaskRec *t, LineRec *l) { LineSetCommand(t, l, "CC"); LineSetLabel(l, ".A"); },
         "CC     ", LCMDS},
        {"label over changed", [](TaskRec *, LineRec *l) { LineSetLabel(l, ".A"); LineSetChanged(l, 1); },
         ".A     ", OTHER},
        {"changed over error", [](TaskRec *, LineRec *l) { LineSetChanged(l, 1); LineSetError(l, 1); },
         "==CHG> ", OTHER},
        {"bounds line", [](TaskRec *, LineRec *l) { l->type = LINE_BNDS; }, "<BNDS> ", OTHER},
        {"columns line", [](TaskRec *, LineRec *l) { l->type = LINE_COLS; }, "<COLS> ", OTHER},
        {"mask line", [](TaskRec *, LineRec *l) { l->type = LINE_MASK; }, "<MASK> ", OTHER},
        {"tabs line", [](TaskRec *, LineRec *l) { l->type = LINE_TABS; }, "<TABS> ", OTHER},
        {"note line", [](TaskRec *, LineRec *l) { l->type = LINE_NOTE; }, "<NOTE> ", OTHER},
        {"note as hex", [](TaskRec *, LineRec *l) { l->type = LINE_NOTE; LineSetHexRow1(l, 1); }, "<HEX>  ", OTHER},
        {"error", [](TaskRec *, LineRec *l) { LineSetError(l, 1); }, "==ERR> ", OTHER},
        {"insert pending", [](TaskRec *, LineRec *l) { LineSetInsertPending(l, 1); }, "       ", NUMBERS},
        {"excluded marker", [](TaskRec *, LineRec *l) { l->type = LINE_EXCLUDED; }, "       ", NUMBERS},
        {"numbers off", [](TaskRec *t, LineRec *) { SessSetShowLineNum(TaskGetSession(t), 0); }, "       ", NUMBERS},
    };
    for (const Case &c : cases) {
        TaskRec *task = View({"text"});
        c.setup(task, Data(task, 1));
        Paint();
        EXPECT_EQ(Cells(2, 1, c.prefix, c.pair), "") << c.name;
        // The last case turns the numbers off in the session, which outlives the view, so they are
        // turned on again after each case.
        SessSetShowLineNum(sess, 1);
        DropView();
    }
}

TEST_F(PaintTest, LineKindColoursOfTheDataCells)
{
    struct Case {
        int type;
        int pair;
        bool scrolled;
    } cases[] = {{LINE_BNDS, BNDS, true}, {LINE_COLS, COLS, true}, {LINE_EXCLUDED, EXCLUDE, false},
                 {LINE_MASK, MASK, true}, {LINE_NOTE, NOTE, false}, {LINE_TABS, TABS, true}};
    for (const Case &c : cases) {
        TaskRec *task = View({"abcdef"});
        Data(task, 1)->type = (uint8_t)c.type;
        // The left column is the number of columns skipped: 2 turns abcdef into cdef for the kinds
        // that scroll. Excluded and note lines keep their full text.
        TaskSetLeftCol(task, 2);
        Paint();
        EXPECT_EQ(Cells(2, 8, c.scrolled ? "cdef " : "abcdef ", c.pair), "") << c.type;
        DropView();
    }
}

TEST_F(PaintTest, ScrolledPastTheLineEndShowsBlanksButBannersStay)
{
    TaskRec *task = View({"hello"});
    // Ten columns are skipped but the text has five, so no data is left to show. The banner still
    // starts with its ten stars, as if unscrolled.
    TaskSetLeftCol(task, 10);
    Paint();
    EXPECT_EQ(Cells(2, 8, std::string(33, ' '), EDIT), "");
    EXPECT_EQ(Cells(1, 8, "********** Top", TOF), "");
}

TEST_F(PaintTest, NarrowScreenBannerIsStarsOnly)
{
    // 17 - 7 leaves 10 data cells, too few for the 13 characters of the top title.
    View({"a"}, 17, 4, 7);
    Paint();
    EXPECT_EQ(Cells(1, 8, "**********", TOF), "");
}

TEST_F(PaintTest, SelectionColorizationAndShowEol)
{
    TaskRec *task = View({"if x = 12", "abcdefgh"});
    UseSpec(task, "c", "COLOR_INTEGERS 14,3\nCOLOR_WORD_SET 10,3\nCOLOR_WORD if\n");
    LineColorize(task, Data(task, 1));
    LineSetSelStart(Data(task, 2), 3);
    // The end is exclusive: 3 to 5 selects c and d, which appear at screen columns 7 + 3 = 10 and
    // 11.
    LineSetSelEnd(Data(task, 2), 5); // columns 3 and 4
    TaskSetShowEol(task, 1);
    Paint();
    SavePng("paint-colorized-view.png");
    EXPECT_TRUE(CellIs(2, 8, 'i', kPalette[10], kPalette[3]));
    EXPECT_TRUE(CellIs(2, 10, ' ', Fg(EDIT), Bg(EDIT)));
    EXPECT_TRUE(CellIs(2, 15, '1', kPalette[14], kPalette[3]));
    EXPECT_EQ(Cells(3, 8, "ab", EDIT), "");
    EXPECT_EQ(Cells(3, 10, "cd", SELECT), "");
    EXPECT_EQ(Cells(3, 12, "efgh", EDIT), "");
    // The text ends at screen column 15, so with the end of line shown the cells from 16 on change
    // to the numbers colours.
    EXPECT_EQ(Cells(3, 16, "    ", NUMBERS), "");
}

TEST_F(PaintTest, CursorLineHighlightKeepsSelectionAndFindCells)
{
    TaskRec *task = View({"find me here", "other"});
    SessSetCursorLineHighlight(sess, 1);
    TaskSetCursorRow(task, 2);
    LineRec *line = Data(task, 1);
    LineAllocColorBuf(task, line);
    char *attrs = LineGetColorBuf(line);
    // An attribute byte holds the text colour in its high four bits and the background in the low
    // four. 0x03 is thus the EDIT pair, which the highlight may replace.
    std::memset(attrs, 0x03, (size_t)LineGetCapacity(line));
    char findAttr = (char)(kPairs.at(FIND).first * 16 + kPairs.at(FIND).second);
    // The buffer counts from 0 while the selection below counts from 1: 5 and 6 are the letters of
    // "me", and 9 is the h.
    attrs[5] = attrs[6] = findAttr;
    LineSetFindHit(line, 1);
    LineSetSelStart(line, 9);
    LineSetSelEnd(line, 10);
    Paint();
    EXPECT_EQ(Cells(2, 8, "find ", CURSOR), "");
    EXPECT_EQ(Cells(2, 13, "me", FIND), "");
    EXPECT_EQ(Cells(2, 15, " ", CURSOR), "");
    EXPECT_EQ(Cells(2, 16, "h", SELECT), "");
    EXPECT_EQ(Cells(2, 17, "ere    ", CURSOR), "");
    EXPECT_EQ(Cells(3, 8, "other", EDIT), "");
}

TEST_F(PaintTest, InsertPendingAndBrowseColours)
{
    TaskRec *task = View({"new", "old"});
    LineSetInsertPending(Data(task, 1), 1);
    // Browse recolours ordinary data only; the line with a pending insert keeps its INSERT
    // colours.
    TaskSetBrowse(task, 1);
    Paint();
    EXPECT_EQ(Cells(2, 8, "new", INSERT), "");
    EXPECT_EQ(Cells(3, 8, "old", BROWSE), "");
}

TEST_F(PaintTest, RightMarginBeyondTheRecordLength)
{
    // Without a prefix, screen and data columns are the same. The record runs to column 90, so the
    // margin from 81 on must also blank out its last ten characters.
    TaskRec *task = View({std::string(90, 'x')}, 100, 4, 0);
    TaskGetProfile(task)->MaxRecLen = 80;
    Paint();
    EXPECT_EQ(Cells(2, 79, "xx", EDIT), "");
    EXPECT_EQ(Cells(2, 81, std::string(20, ' '), NUMBERS), "");
    EXPECT_EQ(Cells(3, 81, "    ", NUMBERS), "");
}

TEST_F(PaintTest, HexRowsFromTheirDataLine)
{
    TaskRec *task = View({"AB\xC1", "next"}, 40, 8);
    ASSERT_EQ(TaskInsertHexRows(task, Data(task, 2), 1), 0);
    // The frame is built again after the insert so that the new rows get their places on the
    // screen.
    TaskBuildFrame(task);
    Paint();
    SavePng("paint-hex-view.png");
    EXPECT_EQ(Cells(3, 1, "       ", LCMDS), "");
    // Each byte is read downwards, high digit over low digit: A is 41, B is 42 and the last byte
    // is C1, giving 44C above 121.
    EXPECT_EQ(Cells(3, 8, "44C", HEX), "");
    EXPECT_EQ(Cells(4, 8, "121", HEX), "");
    EXPECT_EQ(Cells(5, 1, "-------", LCMDS), "");
    EXPECT_EQ(Cells(5, 8, std::string(33, '-'), HEX), "");
    EXPECT_EQ(Cells(6, 8, "next", EDIT), "");
    EXPECT_TRUE(TaskIsHexPainted(task));
}

TEST_F(PaintTest, DisplayCodesAndNulBytes)
{
    // The literal is split because the hex escape would otherwise take the b as another digit. The
    // length is given because of the NUL inside.
    TaskRec *task = View({std::string("a\x01" "b\0c", 5)});
    SessGetDisplayCodes(sess)[1] = 1;
    VarStorePut(sess, "ZALTDISPLAYCHAR", ".");
    Paint();
    EXPECT_EQ(Cells(2, 8, "a.b c", EDIT), "");
    VarStorePut(sess, "ZFONT.EDIT", "Terminal,9,Normal,OEM");
    Paint();
    // With the OEM font byte 1 is drawn as its own glyph despite its display code, while the NUL
    // still shows as a blank.
    EXPECT_EQ(Cells(2, 8, std::string("a\x01" "b c", 5), EDIT), "");
    (void)task;
}

TEST_F(PaintTest, HiddenMarkersUnderlineThePrefix)
{
    TaskRec *task = View({"one", "two"});
    LineRec *marker = LineNew(task, "- - -", 5);
    marker->type = LINE_EXCLUDED;
    ListInsertBefore(TaskGetLineList(task), AsListNode(Data(task, 2)), AsListNode(marker));
    TaskSetHideMarkers(task, 1);
    TaskBuildFrame(task);
    Paint();
    // The last pixel row of the glyph box on the line before the hidden marker. The underline
    // covers the six digit cells and stops before the blank seventh.
    int y = Y(2) + charH - 1;
    EXPECT_EQ(PlatImagePixel(img, 1, y), Fg(NUMBERS));
    EXPECT_EQ(PlatImagePixel(img, 6 * charW - 1, y), Fg(NUMBERS));
    EXPECT_NE(PlatImagePixel(img, 6 * charW, y), Fg(NUMBERS));
}

TEST_F(PaintTest, OnlyRowsMeetingTheUpdateAreaArePainted)
{
    View({"one", "two", "three"});
    PlatRect rows3{0, Y(3), 1000, Y(3) + charH};
    Paint(&rows3);
    // A painted banner prefix would have the OTHER background here, so white shows that row 1 was
    // left alone.
    EXPECT_EQ(CellBg(1, 1), PlatRgb(255, 255, 255));
    EXPECT_EQ(Cells(3, 8, "two", EDIT), "");
}

TEST_F(PaintTest, NothingWithoutWindows)
{
    View({"one"});
    SessSetNoWindowMode(sess, 1);
    Paint();
    EXPECT_EQ(CellBg(2, 8), PlatRgb(255, 255, 255));
}
