// Drawing context: fonts and their code pages, opaque text cells, fills, pen lines and the WM_PAINT path.
#include "PlatFixture.h"

#include <QApplication>
#include <QWidget>
#include <functional>

#include "platform/PlatDraw.h"
#include "platform/PlatWinImpl.h"

namespace {

// Draws into a fresh image of w x h and returns it (caller frees).
PlatImage *DrawImage(int w, int h, const std::function<void(PlatDC *)> &draw)
{
    // Nothing is filled before draw runs, so pixels it leaves alone keep the colour of a new
    // image, which the tests below expect to be white.
    PlatImage *img = PlatImageNew(w, h);
    PlatDC *dc = PlatImageBeginDraw(img);
    draw(dc);
    // Drawing is closed before the image is handed out, so pixels are read from a finished image;
    // a callback must not keep dc beyond its own run.
    PlatImageEndDraw(dc);
    return img;
}

// Colours must match exactly, with no tolerance for anti-aliasing, so both images have to come
// from the same face and size to be equal.
bool SamePixels(const PlatImage *a, const PlatImage *b)
{
    // Checked first because the loops use a's bounds for both images; a size mismatch counts as
    // different and b is not read outside its area.
    if (PlatImageWidth(a) != PlatImageWidth(b) || PlatImageHeight(a) != PlatImageHeight(b))
        return false;
    for (int y = 0; y < PlatImageHeight(a); y++)
        for (int x = 0; x < PlatImageWidth(a); x++)
            if (PlatImagePixel(a, x, y) != PlatImagePixel(b, x, y))
                return false;
    return true;
}

// One byte drawn black on white with the font at (0, 0).
PlatImage *Glyph(PlatFont *font, unsigned char byte)
{
    PlatTextMetrics tm{};
    PlatGetFontMetrics(font, &tm);
    // The image is one average character cell, so two glyphs compare equal only if their fonts
    // also agree on the cell size.
    return DrawImage(tm.aveCharWidth, tm.height, [&](PlatDC *dc) {
        PlatSelectFont(dc, font);
        PlatSetTextColor(dc, 0);
        PlatSetBkColor(dc, PlatRgb(255, 255, 255));
        char c = (char)byte;
        PlatTextOut(dc, 0, 0, &c, 1);
    });
}

// What the paint procedure saw.
PlatRect g_paintRect;
// These are globals because the window procedure is a plain function without access to the
// fixture; SetUp resets both.
int g_paints = 0;

intptr_t PaintingProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg != WM_PAINT)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    PlatPaintStruct ps{};
    PlatDC *dc = PlatBeginPaint(hwnd, &ps);
    g_paintRect = ps.rcPaint;
    g_paints++;
    // Much larger than the 40 x 30 windows used below, so the paint area decides where the blue
    // ends, not this rectangle.
    PlatFillSolid(dc, 0, 0, 1000, 1000, PlatRgb(0, 0, 255));
    PlatEndPaint(hwnd, &ps);
    return 0;
}

} // namespace

class PlatDrawTest : public PlatTest {
protected:
    void SetUp() override
    {
        PlatTest::SetUp();
        g_paints = 0;
        // Coordinates no paint here would give, so a rectangle left from an earlier test cannot
        // pass for a fresh one.
        g_paintRect = PlatRect{-1, -1, -1, -1};
        PlatRegisterClass("PlatDrawWnd", PaintingProc, 0);
    }
};

TEST_F(PlatDrawTest, FixedPitchFontsByFace)
{
    // The last face does not exist: creation must still give a usable fixed-pitch font, not fail.
    for (const char *face : {"Courier", "Fixedsys", "Terminal", "No Such Face"}) {
        PlatFont *f = PlatCreateFont(face, 16, FW_NORMAL, DEFAULT_CHARSET);
        ASSERT_NE(f, nullptr) << face;
        PlatTextMetrics tm{};
        ASSERT_EQ(PlatGetFontMetrics(f, &tm), 0);
        EXPECT_GT(tm.aveCharWidth, 3) << face;
        // The requested 16 is an upper limit for the cell height; a font may come out up to four
        // pixels smaller, but not taller.
        EXPECT_LE(tm.height, 16) << face;
        EXPECT_GE(tm.height, 12) << face;
        EXPECT_EQ(tm.ascent + tm.descent, tm.height);
        EXPECT_EQ(tm.fixedPitch, 1) << face;
        // Terminal reports the OEM character set although the default one was asked for; the other
        // faces report what was requested.
        EXPECT_EQ(tm.charSet, std::string(face) == "Terminal" ? OEM_CHARSET : DEFAULT_CHARSET) << face;
        PlatDeleteFont(f);
    }
    PlatTextMetrics bold{};
    PlatFont *b = PlatCreateFont("Courier", 16, FW_BOLD, ANSI_CHARSET);
    PlatGetFontMetrics(b, &bold);
    EXPECT_EQ(bold.weight, FW_BOLD);
    PlatDeleteFont(b);
    PlatTextMetrics sans{};
    PlatFont *s = PlatCreateFont("MS Sans Serif", 11, FW_NORMAL, DEFAULT_CHARSET);
    PlatGetFontMetrics(s, &sans);
    EXPECT_EQ(sans.fixedPitch, 0);
    PlatDeleteFont(s);
    // A height of 0 is refused with a null font, so there is nothing to delete here.
    EXPECT_EQ(PlatCreateFont("Courier", 0, FW_NORMAL, 0), nullptr);
    EXPECT_NE(PlatGetStockFixedFont(), nullptr);
    EXPECT_GT(PlatGetScreenDpiY(), 0);
}

TEST_F(PlatDrawTest, BytesAreDrawnThroughTheFontsCodePage)
{
    // Both fonts share face, size and weight, so a difference between their glyphs can come only
    // from the character set.
    PlatFont *ansi = PlatCreateFont("Courier", 16, FW_NORMAL, ANSI_CHARSET);
    PlatFont *oem = PlatCreateFont("Courier", 16, FW_NORMAL, OEM_CHARSET);
    // x'9B' is the cent sign in code page 437, x'A2' in Windows-1252.
    PlatImage *oemCent = Glyph(oem, 0x9B), *ansiCent = Glyph(ansi, 0xA2), *ansi9B = Glyph(ansi, 0x9B);
    EXPECT_TRUE(SamePixels(oemCent, ansiCent));
    // The same byte x'9B' must look different in the two fonts; without this check, a font that
    // drew one picture for any byte would pass the comparison above.
    EXPECT_FALSE(SamePixels(oemCent, ansi9B));
    // x'80' is the euro sign in Windows-1252 and C-cedilla in code page 437.
    PlatImage *euro = Glyph(ansi, 0x80), *cced = Glyph(oem, 0x80), *ansiCced = Glyph(ansi, 0xC7);
    EXPECT_FALSE(SamePixels(euro, cced));
    // x'C7' is C-cedilla in Windows-1252, so different bytes reach the same character through
    // their own code pages.
    EXPECT_TRUE(SamePixels(cced, ansiCced));
    for (PlatImage *i : {oemCent, ansiCent, ansi9B, euro, cced, ansiCced})
        PlatImageFree(i);
    PlatDeleteFont(ansi);
    PlatDeleteFont(oem);
}

TEST_F(PlatDrawTest, OpaqueTextFillsItsCellsOnePerByte)
{
    PlatFont *f = PlatCreateFont("Courier", 16, FW_NORMAL, DEFAULT_CHARSET);
    PlatTextMetrics tm{};
    PlatGetFontMetrics(f, &tm);
    const COLORREF red = PlatRgb(255, 0, 0), blue = PlatRgb(0, 0, 255);
    PlatImage *img = DrawImage(20 * tm.aveCharWidth, 2 * tm.height, [&](PlatDC *dc) {
        PlatSelectFont(dc, f);
        PlatSetTextColor(dc, blue);
        PlatSetBkColor(dc, red);
        // Three bytes from column 2 cover columns 2, 3 and 4; the blank in column 3 gets a red
        // cell too.
        PlatTextOut(dc, 2 * tm.aveCharWidth, 0, "W W", 3);
        // The red background colour stays set, so the white pixel checked at column 10 shows that
        // the mode alone suppresses it.
        PlatSetBkMode(dc, TRANSPARENT);
        PlatTextOut(dc, 10 * tm.aveCharWidth, 0, "ab", 2);
    });
    // Opaque cells: columns 2..4 have the red background, column 5 does not.
    EXPECT_EQ(PlatImagePixel(img, 2 * tm.aveCharWidth, 0), red);
    // The last pixel of the last cell: with a cell width of 8 this is x = 39, and x = 40 in the
    // next check already belongs to column 5.
    EXPECT_EQ(PlatImagePixel(img, 5 * tm.aveCharWidth - 1, tm.height - 1), red);
    EXPECT_NE(PlatImagePixel(img, 5 * tm.aveCharWidth, 0), red);
    // Row tm.height is the first one below the text, so the cell may not be taller than the
    // metrics say.
    EXPECT_NE(PlatImagePixel(img, 2 * tm.aveCharWidth, tm.height), red);
    // The second W sits exactly two cells after the first.
    int ink = 0;
    for (int y = 0; y < tm.height; y++)
        for (int x = 0; x < tm.aveCharWidth; x++) {
            // Column 2 holds the first W and column 4 the second; comparing pixel by pixel shows
            // any drift in the advance, even by one pixel.
            COLORREF a = PlatImagePixel(img, 2 * tm.aveCharWidth + x, y);
            EXPECT_EQ(a, PlatImagePixel(img, 4 * tm.aveCharWidth + x, y));
            ink += a != red;
        }
    // Two empty cells would also be equal, so some pixels must differ from the background.
    EXPECT_GT(ink, 5);
    // Transparent text leaves the background alone.
    EXPECT_EQ(PlatImagePixel(img, 10 * tm.aveCharWidth, 0), PlatRgb(255, 255, 255));
    PlatImageFree(img);
    PlatDeleteFont(f);
}

// Opaque text into an image copies each byte's cell as drawn alone; ink that
// a glyph puts past its own cell (a pixel of anti-aliasing) is cut there.
TEST_F(PlatDrawTest, OpaqueCellsLookLikeTextOverAFilledBackground)
{
    PlatFont *f = PlatCreateFont("Courier", 16, FW_NORMAL, DEFAULT_CHARSET);
    PlatTextMetrics tm{};
    PlatGetFontMetrics(f, &tm);
    const char text[] = "Wig|_x\xC4\xE9";
    // The text has 8 bytes without the terminating zero. The extra 4 pixels leave a margin of 2 on
    // each side, which matches the text position (2, 2); a cell width of 8 gives w = 68.
    int n = (int)sizeof text - 1, cw = tm.aveCharWidth, w = n * cw + 4, h = tm.height + 4;
    auto draw = [&](int mode) {
        return DrawImage(w, h, [&](PlatDC *dc) {
            PlatSelectFont(dc, f);
            // The fill has the same colour as the text background. Otherwise the transparent image
            // would differ from the opaque one in every background pixel, not just where glyph ink
            // spills over.
            PlatFillSolid(dc, 0, 0, w, h, PlatRgb(10, 20, 30));
            PlatSetTextColor(dc, PlatRgb(250, 200, 0));
            PlatSetBkColor(dc, PlatRgb(10, 20, 30));
            PlatSetBkMode(dc, mode);
            PlatTextOut(dc, 2, 2, text, n);
        });
    };
    PlatImage *opaque = draw(OPAQUE), *transparent = draw(TRANSPARENT);
    int differ = 0, ink = 0;
    // The first and last pixel column of a cell are skipped, because ink from a neighbour may show
    // there in transparent mode. With cw = 8 and k = 1 the cell is x 10 to 17 and x 11 to 16 are
    // compared.
    for (int k = 0; k < n; k++)
        for (int y = 0; y < h; y++)
            for (int x = 2 + k * cw + 1; x < 2 + (k + 1) * cw - 1; x++) {
                differ += PlatImagePixel(opaque, x, y) != PlatImagePixel(transparent, x, y);
                ink += PlatImagePixel(opaque, x, y) != PlatRgb(10, 20, 30);
            }
    EXPECT_EQ(differ, 0);
    // Asks for more than 64 inked pixels over the 8 glyphs, so two blank images cannot pass as
    // equal.
    EXPECT_GT(ink, 8 * n);
    PlatImageFree(opaque);
    PlatImageFree(transparent);
    PlatDeleteFont(f);
}

TEST_F(PlatDrawTest, FillsAndPenLinesWithoutTheirEndPoint)
{
    PlatBrush *brush = PlatCreateSolidBrush(PlatRgb(0, 255, 0));
    PlatPen *pen = PlatCreatePen(1, PlatRgb(255, 0, 0));
    PlatImage *img = DrawImage(20, 10, [&](PlatDC *dc) {
        // Right and bottom are exclusive: x 1 to 4 and y 1 to 3 are filled, which is why (4, 3) is
        // green while (5, 3) and (1, 4) stay white.
        PlatRect r{1, 1, 5, 4};
        PlatFillRect(dc, &r, brush);
        PlatSelectPen(dc, pen);
        PlatMoveTo(dc, 2, 8);
        // The end point is not drawn: ten pixels, x 2 to 11, turn red and x = 12 stays white.
        PlatLineTo(dc, 12, 8);
    });
    EXPECT_EQ(PlatImagePixel(img, 1, 1), PlatRgb(0, 255, 0));
    EXPECT_EQ(PlatImagePixel(img, 4, 3), PlatRgb(0, 255, 0));
    EXPECT_EQ(PlatImagePixel(img, 5, 3), PlatRgb(255, 255, 255));
    EXPECT_EQ(PlatImagePixel(img, 1, 4), PlatRgb(255, 255, 255));
    EXPECT_EQ(PlatImagePixel(img, 2, 8), PlatRgb(255, 0, 0));
    EXPECT_EQ(PlatImagePixel(img, 11, 8), PlatRgb(255, 0, 0));
    EXPECT_EQ(PlatImagePixel(img, 12, 8), PlatRgb(255, 255, 255));
    // The row above stays white, so a pen of width 1 covers a single row.
    EXPECT_EQ(PlatImagePixel(img, 2, 7), PlatRgb(255, 255, 255));
    PlatImageFree(img);
    // The pen was left selected in the context, so it is deleted only after DrawImage has ended
    // the drawing.
    PlatDeletePen(pen);
    PlatDeleteBrush(brush);
}

TEST_F(PlatDrawTest, PaintToImageSendsWmPaintWithTheArea)
{
    HWND w = PlatCreateWindow("PlatDrawWnd", "", 0, 0, 0, 40, 30, nullptr, 0);
    ASSERT_NE(w, nullptr);
    // Windows listed here are destroyed by TearDown, also when a later assertion ends the test
    // early.
    created.push_back(w);
    PlatImage *img = PlatPaintWindowToImage(w);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(g_paintRect.right, 40);
    EXPECT_EQ(g_paintRect.bottom, 30);
    // The last pixel inside 40 x 30, so the paint has reached the far corner.
    EXPECT_EQ(PlatImagePixel(img, 39, 29), PlatRgb(0, 0, 255));
    PlatImageFree(img);
    // Only the area asked for is painted.
    PlatRect part{10, 10, 20, 20};
    img = PlatPaintWindowToImage(w, &part);
    EXPECT_EQ(g_paintRect.left, 10);
    EXPECT_EQ(PlatImagePixel(img, 15, 15), PlatRgb(0, 0, 255));
    // The procedure fills from (0, 0) again, yet this pixel lies outside the requested area 10 to
    // 20 and must stay white.
    EXPECT_EQ(PlatImagePixel(img, 5, 5), PlatRgb(255, 255, 255));
    std::string png = ::testing::TempDir() + "/platdraw.png";
    EXPECT_EQ(PlatImageSavePng(img, png.c_str()), 0);
    PlatImageFree(img);
}

TEST_F(PlatDrawTest, BeginPaintOutsideAPaintHasNothingToPaint)
{
    HWND w = PlatCreateWindow("PlatDrawWnd", "", 0, 0, 0, 40, 30, nullptr, 0);
    created.push_back(w);
    // The message is sent directly, so no paint is in progress when the procedure calls
    // PlatBeginPaint; it must get an empty area and still return normally.
    PlatSendMessage(w, WM_PAINT, 0, 0);
    EXPECT_EQ(g_paints, 1);
    // The reset value also has width 0, so it is the paint count above that proves the procedure
    // ran.
    EXPECT_EQ(g_paintRect.right - g_paintRect.left, 0);
}

TEST_F(PlatDrawTest, CanvasPaintEventReachesTheProcedure)
{
    HWND w = PlatCreateWindow("PlatDrawWnd", "", 0, 0, 0, 40, 30, nullptr, 0);
    created.push_back(w);
    QWidget *widget = PlatWidgetOf(w);
    ASSERT_NE(widget, nullptr);
    QImage shot = widget->grab().toImage();
    // Qt decides how often a grab paints, so one paint is the minimum and not an exact count.
    EXPECT_GE(g_paints, 1);
    EXPECT_EQ(g_paintRect.right, 40);
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 0, 255));
}
