// Drawing context over QPainter: paint requests, fonts with byte-indexed glyph tables, text, fills and lines.
#include "platform/PlatDraw.h"
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// One font: the Qt font, its raw form for glyph runs, and the glyph of every
// byte value through the font's code page.
struct PlatFont {
    // The glyph table, metrics and tile sets are all derived from this raw font, so it must not be
    // swapped without rebuilding them.
    QRawFont raw;
    PlatTextMetrics tm{};
    quint32 glyphs[256] = {};
    // Several bytes can share it: in code page 437 byte 0 maps to the same code point as the
    // space, so it is skipped in the same way.
    quint32 blankGlyph = 0;             // the glyph of the blank: drawn as nothing
    std::vector<QPointF> cellPositions; // (k * average width, 0), grown on demand
    // Each set belongs to one colour pair and is freed with the font; TileSetFor limits how many
    // are kept.
    std::vector<std::unique_ptr<struct PlatTileSet>> tileSets; // newest last
    // Set on the shared font of PlatGetStockFixedFont, which PlatDeleteFont then leaves alone.
    bool stock = false;
};

// Opaque cells of one font in one colour pair: for each byte its cell
// (average width x height pixels) as drawn, made on first use.
struct PlatTileSet {
    COLORREF fg = 0, bg = 0;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels; // 256 cells of w * h
    bool made[256] = {};
};

struct PlatPen {
    QColor color;
    int width = 1;
};

struct PlatBrush {
    QColor color;
};

struct PlatImage {
    QImage image;
};

// A drawing context. painter is null for a context that draws nothing (a paint
// begun outside a paint event).
struct PlatDC {
    QPainter *painter = nullptr;
    // Set together with bits and bytesPerLine only for Format_RGB32 images; PlatTextOut takes this
    // as the sign that it may copy pixels directly.
    QImage *image = nullptr;      // the device when it is an image of 32-bit pixels
    uchar *bits = nullptr;        // its pixels and line length
    qsizetype bytesPerLine = 0;
    QRect clip;                   // what may be drawn on, in window pixels
    QPoint origin;                // the window pixel of the device's pixel (0, 0)
    PlatWnd *hwnd = nullptr;
    // Null means the stock fixed font, resolved by FontOf at each use.
    PlatFont *font = nullptr;
    PlatPen *pen = nullptr;
    PlatBrush *brush = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    QPoint current;
    // Scratch space for PlatTextOut, kept in the context so that repeated text calls reuse the
    // memory. QGlyphRun only points into it, so it must not be resized before the run is drawn.
    std::vector<quint32> glyphBuf;
    std::vector<QPointF> posBuf;
};

namespace {

// Code page 437: the glyph of every IBM PC byte.
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Faces that stand for the system's fixed-pitch font.
const char *const kFixedFaces[] = {"Courier", "Courier New", "Fixedsys", "Terminal", "System"};

// A paint in progress: WM_PAINT sent from a Qt paint event or from
// PlatPaintWindowIntoImage. The device is an image whose pixel (0, 0) is the
// window's pixel origin; rect is the area to repaint, in window pixels.
struct PaintTarget {
    PlatWnd *hwnd;
    QImage *device;
    QRect rect;
    QPoint origin;
    // Set once PlatBeginPaint has handed out this target, so that one WM_PAINT yields one drawing
    // context.
    bool begun;
};
// Used as a stack: a paint pushes its target, sends WM_PAINT and pops it. A paint started inside
// another therefore lies on top.
std::vector<PaintTarget> g_paints;
// Back buffers of canvas paints, one per nesting depth, kept for reuse.
std::vector<std::unique_ptr<QImage>> g_buffers;

QColor ToQColor(COLORREF c)
{
    return QColor(PlatRed(c), PlatGreen(c), PlatBlue(c));
}

// PlatRect's right and bottom are exclusive, so plain differences give width and height: left 10
// and right 30 make a width of 20.
QRect ToQRect(const PlatRect &r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// QRect::right() is left + width - 1, so the exclusive edges are computed from the width and
// height instead. A QRect at 10 with width 20 gives right 30, not 29.
PlatRect ToPlatRect(const QRect &r)
{
    return PlatRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The comparison is exact and case-sensitive; a face spelled in another case goes on to the family
// lookup in FamilyForFace.
bool IsFixedFace(const char *face)
{
    for (const char *f : kFixedFaces)
        if (std::strcmp(face, f) == 0)
            return true;
    return false;
}

QString FixedFamily()
{
    // The family reported by the system is checked for a real fixed pitch, because text is laid
    // out in equal cells and a proportional face would not fit them.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(f).fixedPitch())
        return QFontInfo(f).family();
    return QStringLiteral("DejaVu Sans Mono");
}

QString FamilyForFace(const char *face)
{
    // Null, empty and the listed fixed faces share one family; any other face is used only when it
    // is installed, and otherwise falls back to the same fixed family.
    if (!face || !*face || IsFixedFace(face))
        return FixedFamily();
    if (std::strcmp(face, "MS Sans Serif") == 0)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QString family = QString::fromLatin1(face);
    return QFontDatabase::hasFamily(family) ? family : FixedFamily();
}

QRawFont RawFontOf(const QString &family, int pixelSize, int weight)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    // Weights collapse to two levels at 600, the same threshold FillMetrics uses for the weight it
    // reports.
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setStyleHint(QFont::TypeWriter);
    f.setHintingPreference(QFont::PreferFullHinting);
    return QRawFont::fromFont(f);
}

int CellHeightOf(const QRawFont &raw)
{
    // Ascent and descent are rounded up separately, as in FillMetrics, so that the height tested
    // here equals the tm.height the font will report.
    return (int)std::ceil(raw.ascent()) + (int)std::ceil(raw.descent());
}

// The em size whose character cell (ascent + descent) is closest to height.
QRawFont RawFontForCellHeight(const QString &family, int height, int weight)
{
    QRawFont raw = RawFontOf(family, height, weight);
    int cell = CellHeightOf(raw);
    // Guards the division below against a font that reports no height, such as an invalid one;
    // NewFont then rejects it through isValid.
    if (cell <= 0)
        return raw;
    // Scales the em size by the ratio of wanted to measured height. With height 16 and a measured
    // cell of 19, 16 * 16 / 19 is 13.47, so 13 pixels is tried first.
    int px = std::max(1, (int)std::lround((double)height * height / cell));
    // Rounding in the metrics can still leave the cell too tall, so the size steps down one pixel
    // at a time. The condition itself assigns raw, which is how the font of the accepted size gets
    // returned.
    while (px > 1 && CellHeightOf(raw = RawFontOf(family, px, weight)) > height)
        px--;
    return raw;
}

void FillGlyphTable(PlatFont *font, bool oem)
{
    QList<uint> codes;
    for (int b = 0; b < 256; b++)
        codes.append(oem ? kCp437[b] : PlatAnsiToUnicode((unsigned char)b));
    // The length is given explicitly because the table may hold code point 0, which would
    // otherwise end the string. Every code page 437 entry fits one UTF-16 unit, so for that table
    // string index and byte value stay equal.
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()), 256);
    QList<quint32> glyphs = font->raw.glyphIndexesForString(text);
    for (int b = 0; b < 256 && b < glyphs.size(); b++)
        font->glyphs[b] = glyphs[b];
    // Must come after the table is filled. Drawing compares glyph numbers with this one instead of
    // comparing bytes.
    font->blankGlyph = font->glyphs[' '];
}

// Needs the glyph table, because it measures the glyphs of '0', 'i' and 'W'; NewFont therefore
// calls FillGlyphTable first.
void FillMetrics(PlatFont *font, int weight, int charSet)
{
    PlatTextMetrics &tm = font->tm;
    tm.ascent = (int)std::ceil(font->raw.ascent());
    tm.descent = (int)std::ceil(font->raw.descent());
    tm.height = tm.ascent + tm.descent;
    // The part of the cell beyond the em size: a 16-pixel cell from a 13-pixel em gives 3.
    tm.internalLeading = std::max(0, tm.height - (int)std::lround(font->raw.pixelSize()));
    tm.externalLeading = std::max(0, (int)std::lround(font->raw.leading()));
    QList<QPointF> adv = font->raw.advancesForGlyphIndexes(QList<quint32>{font->glyphs['0']});
    // The advance of '0' serves as the average width, which is also the cell width for all text
    // drawn here. The minimum of 1 keeps cells from having no width.
    tm.aveCharWidth = std::max(1, (int)std::lround(adv.isEmpty() ? font->raw.averageCharWidth() : adv[0].x()));
    tm.maxCharWidth = std::max(tm.aveCharWidth, (int)std::lround(font->raw.maxCharWidth()));
    tm.weight = weight >= 600 ? FW_BOLD : FW_NORMAL;
    tm.charSet = charSet;
    QList<QPointF> iw = font->raw.advancesForGlyphIndexes(QList<quint32>{font->glyphs['i'], font->glyphs['W']});
    // The pitch counts as fixed when a narrow and a wide letter round to the same advance.
    tm.fixedPitch = iw.size() == 2 && std::lround(iw[0].x()) == std::lround(iw[1].x()) ? 1 : 0;
}

PlatFont *NewFont(const QString &family, int height, int weight, int charSet)
{
    if (!QGuiApplication::instance())
        return nullptr;
    auto *font = new PlatFont;
    // The sign of height selects its meaning: -12 asks for an em size of 12 pixels, while 12 asks
    // for a whole character cell of about 12 pixels.
    font->raw = height < 0 ? RawFontOf(family, -height, weight) : RawFontForCellHeight(family, height, weight);
    if (!font->raw.isValid()) {
        delete font;
        return nullptr;
    }
    FillGlyphTable(font, charSet == OEM_CHARSET);
    FillMetrics(font, weight, charSet);
    return font;
}

// Returns at least n cell offsets along the baseline, for example 24 for k = 3 at width 8. The
// pointer holds until a longer request makes the vector grow.
const QPointF *CellPositions(PlatFont *font, int n)
{
    if ((int)font->cellPositions.size() < n) {
        size_t from = font->cellPositions.size();
        font->cellPositions.resize(n);
        for (size_t k = from; k < (size_t)n; k++)
            font->cellPositions[k] = QPointF((double)k * font->tm.aveCharWidth, 0);
    }
    return font->cellPositions.data();
}

PlatFont *FontOf(PlatDC *dc)
{
    // Can still be null when the stock font cannot be created, which is why PlatTextOut checks the
    // result.
    return dc->font ? dc->font : PlatGetStockFixedFont();
}

// Bounds the memory: a set of 8 x 16 cells takes 256 * 128 * 4 = 131072 bytes, so 32 sets take 4
// MiB for one font.
constexpr size_t kTileSetsPerFont = 32;

PlatTileSet *TileSetFor(PlatFont *font, COLORREF fg, COLORREF bg)
{
    for (auto &t : font->tileSets)
        if (t->fg == fg && t->bg == bg)
            return t.get();
    // A hit does not move a set, so the one dropped is the oldest created, not the least recently
    // used. Dropping it invalidates pointers to that set and its cells, so callers must not keep
    // them across calls.
    if (font->tileSets.size() >= kTileSetsPerFont)
        font->tileSets.erase(font->tileSets.begin());
    auto t = std::make_unique<PlatTileSet>();
    t->fg = fg;
    t->bg = bg;
    t->w = font->tm.aveCharWidth;
    t->h = font->tm.height;
    // The cast comes first so that the whole product is computed in size_t. No cell is drawn yet;
    // made stays false until Tile needs it.
    t->pixels.assign((size_t)256 * t->w * t->h, 0);
    font->tileSets.push_back(std::move(t));
    return font->tileSets.back().get();
}

// The cell of one byte, drawn the way a glyph run draws it.
const uint32_t *Tile(PlatFont *font, PlatTileSet *ts, unsigned char byte)
{
    // Cells lie one after another in byte order: with 8 x 16 cells, byte 65 starts at pixel 65 *
    // 128 = 8320.
    uint32_t *cell = ts->pixels.data() + (size_t)byte * ts->w * ts->h;
    if (ts->made[byte])
        return cell;
    // The same pixel format as the images TextOutTiles writes to, so finished cells can be copied
    // without conversion.
    QImage img(ts->w, ts->h, QImage::Format_RGB32);
    img.fill(ToQColor(ts->bg));
    if (font->glyphs[byte] != font->blankGlyph) {
        QPainter p(&img);
        QGlyphRun run;
        run.setRawFont(font->raw);
        QPointF origin(0, 0);
        run.setRawData(&font->glyphs[byte], &origin, 1);
        p.setPen(ToQColor(ts->fg));
        // The baseline lies ascent pixels below the cell's top. Ink that reaches outside the cell
        // is cut off by the image's edges, so neighbouring cells cannot disturb each other.
        p.drawGlyphRun(QPointF(0, font->tm.ascent), run);
    }
    // Copying by scan line packs the rows at exactly w pixels, whatever line length the QImage
    // uses.
    for (int y = 0; y < ts->h; y++)
        std::memcpy(cell + (size_t)y * ts->w, img.constScanLine(y), (size_t)ts->w * 4);
    ts->made[byte] = true;
    return cell;
}

// Opaque text straight into an image: each byte's cell copied from its tile.
void TextOutTiles(PlatDC *dc, PlatFont *font, int x, int y, const char *bytes, int n)
{
    PlatTileSet *ts = TileSetFor(font, dc->textColor, dc->bkColor);
    // These copies bypass the painter, so its clipping does not apply and the limits must be
    // enforced here to stay inside the image. QRect's bottom is inclusive; adding 1 makes it an
    // exclusive end.
    int top = std::max(y, dc->clip.top()), bottom = std::min(y + ts->h, dc->clip.bottom() + 1);
    for (int k = 0; k < n && top < bottom; k++) {
        int cx = x + k * ts->w;
        // A cell may be cut on either side: at cx = -3 with width 8 and a clip starting at 0, left
        // is 0 and right is 5, so source columns 3 to 7 are copied.
        int left = std::max(cx, dc->clip.left()), right = std::min(cx + ts->w, dc->clip.right() + 1);
        if (left >= right)
            continue;
        // Fetched only after the clip test, so bytes that fall outside never cause a cell to be
        // drawn.
        const uint32_t *cell = Tile(font, ts, (unsigned char)bytes[k]);
        for (int py = top; py < bottom; py++) {
            // Converts window pixels to device pixels: with an origin y of 40, window row 42 is
            // row 2 of the buffer.
            auto *dst = reinterpret_cast<uint32_t *>(dc->bits + (py - dc->origin.y()) * dc->bytesPerLine) +
                        (left - dc->origin.x());
            std::memcpy(dst, cell + (size_t)(py - y) * ts->w + (left - cx), (size_t)(right - left) * 4);
        }
    }
}

// Builds a context that takes window coordinates. A null device gives a context without a painter,
// on which the drawing functions do nothing; clip, when given, is in window pixels too.
PlatDC *NewDC(PlatWnd *hwnd, QPaintDevice *device, const QRect *clip, QPoint origin = QPoint())
{
    auto *dc = new PlatDC;
    dc->hwnd = hwnd;
    if (device) {
        dc->painter = new QPainter(device);
        // Has to precede setClipRect, which reads its rectangle in the translated coordinates.
        dc->painter->translate(-origin);
        dc->origin = origin;
        dc->clip = QRect(origin, QSize(device->width(), device->height()));
        if (clip) {
            dc->painter->setClipRect(*clip);
            // Starting from the device's full area, the intersection keeps clip inside the image
            // even when the requested area is larger, as TextOutTiles requires.
            dc->clip &= *clip;
        }
        auto *img = dynamic_cast<QImage *>(device);
        if (img && img->format() == QImage::Format_RGB32) {
            dc->image = img;
            dc->bits = img->bits();
            dc->bytesPerLine = img->bytesPerLine();
        }
    }
    return dc;
}

// Ends the painter before the context goes away, so the device must still exist at this point.
// Selected fonts, pens and brushes are not freed; they stay with the caller.
void FreeDC(PlatDC *dc)
{
    if (!dc)
        return;
    if (dc->painter) {
        dc->painter->end();
        delete dc->painter;
    }
    delete dc;
}

} // namespace

PlatDC *PlatDCOnDevice(QPaintDevice *device)
{
    PlatDC *dc = device ? NewDC(nullptr, device, nullptr) : nullptr;
    // Qt refuses a painter on some devices, for instance one already being painted on; the caller
    // then gets null instead of a context that cannot draw.
    if (dc && !dc->painter->isActive()) {
        FreeDC(dc);
        return nullptr;
    }
    return dc;
}

void PlatDCRelease(PlatDC *dc) { FreeDC(dc); }

// ---- Paint requests ------------------------------------------------------------

// Called by a canvas widget's paint event: the window's procedure paints
// through PlatBeginPaint while the event lasts.
// The procedure draws into a back buffer of the area, erased with the
// widget's background, which is then copied onto the widget in one piece.
void PlatCanvasPaintEvent(PlatWnd *hwnd, QWidget *widget, QPaintEvent *e)
{
    QRect r = e->rect();
    if (r.isEmpty())
        return;
    // The buffer covers the whole area, so Qt need not erase it first.
    if (!widget->testAttribute(Qt::WA_OpaquePaintEvent))
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    size_t depth = g_paints.size();
    if (g_buffers.size() <= depth)
        g_buffers.resize(depth + 1);
    std::unique_ptr<QImage> &buf = g_buffers[depth];
    // The buffer grows in each direction separately and does not shrink: 300 x 40 asked for 200 x
    // 100 becomes 300 x 100.
    if (!buf || buf->width() < r.width() || buf->height() < r.height())
        buf = std::make_unique<QImage>(std::max(r.width(), buf ? buf->width() : 0),
                                       std::max(r.height(), buf ? buf->height() : 0), QImage::Format_RGB32);
    // The buffer may be larger than the area, so only this corner is erased and copied; the rest
    // can hold pixels of earlier paints.
    QRect inBuf(0, 0, r.width(), r.height());
    {
        // The inner block ends this painter before WM_PAINT is sent, since PlatBeginPaint opens
        // its own painter on the same image and Qt allows one at a time.
        QPainter erase(buf.get());
        erase.fillRect(inBuf, widget->palette().window());
    }
    g_paints.push_back(PaintTarget{hwnd, buf.get(), r, r.topLeft(), false});
    PlatSendGuarded(hwnd, WM_PAINT, 0, 0);
    g_paints.pop_back();
    QPainter onWidget(widget);
    onWidget.drawImage(r.topLeft(), *buf, inBuf);
}

PlatDC *PlatBeginPaint(PlatWnd *hwnd, PlatPaintStruct *ps)
{
    if (!hwnd || !PlatIsWindow(hwnd))
        return nullptr;
    // Searches from the innermost paint outwards for a target of this window that is not yet
    // begun. A second call within the same paint finds none and takes the path below.
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it) {
        if (it->hwnd != hwnd || it->begun)
            continue;
        it->begun = true;
        PlatDC *dc = NewDC(hwnd, it->device, &it->rect, it->origin);
        if (ps) {
            ps->hdc = dc;
            ps->rcPaint = ToPlatRect(it->rect);
        }
        return dc;
    }
    // Not inside a paint: nothing to draw now; the paint comes later.
    PlatInvalidateWindow(hwnd);
    // The caller still gets a usable context, so its drawing calls and PlatEndPaint run as usual
    // but draw nothing.
    PlatDC *dc = NewDC(hwnd, nullptr, nullptr);
    if (ps) {
        ps->hdc = dc;
        ps->rcPaint = PlatRect{0, 0, 0, 0};
    }
    return dc;
}

void PlatEndPaint(PlatWnd *, const PlatPaintStruct *ps)
{
    // Frees the context by way of ps->hdc, so it needs the structure filled in by PlatBeginPaint.
    // The target itself stays on the stack until whoever sent WM_PAINT pops it.
    if (ps)
        FreeDC(ps->hdc);
}

void PlatInvalidateRect(PlatWnd *hwnd, const PlatRect *rect)
{
    QWidget *w = PlatWidgetOf(hwnd);
    if (!w)
        return;
    // QWidget::update only schedules a repaint, so WM_PAINT does not arrive during this call; a
    // null rect marks the whole widget.
    if (rect)
        w->update(ToQRect(*rect));
    else
        w->update();
}

// ---- Images --------------------------------------------------------------------

PlatImage *PlatImageNew(int w, int h)
{
    if (w < 1 || h < 1)
        return nullptr;
    auto *img = new PlatImage;
    // This format lets opaque text use the tile copy. A new QImage has undefined pixels, hence the
    // white fill after it.
    img->image = QImage(w, h, QImage::Format_RGB32);
    img->image.fill(Qt::white);
    return img;
}

void PlatImageFree(PlatImage *img)
{
    delete img;
}

int PlatImageWidth(const PlatImage *img)
{
    return img ? img->image.width() : 0;
}

int PlatImageHeight(const PlatImage *img)
{
    return img ? img->image.height() : 0;
}

COLORREF PlatImagePixel(const PlatImage *img, int x, int y)
{
    // Outside the image, or without one, the result is 0, which cannot be told apart from a black
    // pixel.
    if (!img || !img->image.valid(x, y))
        return 0;
    QRgb p = img->image.pixel(x, y);
    return PlatRgb(qRed(p), qGreen(p), qBlue(p));
}

int PlatImageSavePng(const PlatImage *img, const char *path)
{
    if (!img || !path)
        return -1;
    return img->image.save(QString::fromLocal8Bit(path), "PNG") ? 0 : -1;
}

PlatDC *PlatImageBeginDraw(PlatImage *img)
{
    return img ? NewDC(nullptr, &img->image, nullptr) : nullptr;
}

void PlatImageEndDraw(PlatDC *dc)
{
    FreeDC(dc);
}

PlatImage *PlatPaintWindowToImage(PlatWnd *hwnd, const PlatRect *rect)
{
    int w = 0, h = 0;
    if (!PlatIsWindow(hwnd))
        return nullptr;
    PlatGetClientSize(hwnd, &w, &h);
    // Null when the client area is empty, because PlatImageNew refuses sizes below 1. The caller
    // owns the image; whatever the window does not draw stays white.
    PlatImage *img = PlatImageNew(w, h);
    if (img)
        PlatPaintWindowIntoImage(hwnd, img, rect);
    return img;
}

int PlatPaintWindowIntoImage(PlatWnd *hwnd, PlatImage *img, const PlatRect *rect)
{
    if (!PlatIsWindow(hwnd) || !img)
        return -1;
    QRect area = rect ? ToQRect(*rect).intersected(img->image.rect()) : img->image.rect();
    // The origin is (0, 0) because the image stands for the whole client area, even when only part
    // of it is repainted. Nothing is erased first, so untouched pixels keep their earlier content.
    g_paints.push_back(PaintTarget{hwnd, &img->image, area, QPoint(), false});
    PlatSendMessage(hwnd, WM_PAINT, 0, 0);
    g_paints.pop_back();
    return 0;
}

// ---- Fonts -----------------------------------------------------------------------

PlatFont *PlatCreateFont(const char *face, int height, int weight, int charSet)
{
    if (height == 0)
        return nullptr;
    // This face is read through code page 437 whatever charSet was passed, so byte 0xC4 shows as
    // the horizontal line U+2500.
    if (face && std::strcmp(face, "Terminal") == 0)
        charSet = OEM_CHARSET;
    return NewFont(FamilyForFace(face), height, weight, charSet);
}

QFont PlatQFontOf(const PlatFont *font)
{
    QFont f(font->raw.familyName());
    f.setPixelSize(qMax(1, qRound(font->raw.pixelSize())));
    f.setWeight(static_cast<QFont::Weight>(font->raw.weight()));
    f.setStyle(font->raw.style());
    return f;
}

PlatFont *PlatGetStockFixedFont()
{
    static PlatFont *stock = nullptr;
    // Created on first use and then shared. A failed attempt, such as one before the
    // QGuiApplication exists, is not remembered, so a later call tries again.
    if (!stock && (stock = NewFont(FixedFamily(), 16, FW_NORMAL, DEFAULT_CHARSET)) != nullptr)
        stock->stock = true;
    return stock;
}

// The font must no longer be selected in a context that will draw, since contexts hold only the
// pointer.
void PlatDeleteFont(PlatFont *font)
{
    if (font && !font->stock)
        delete font;
}

int PlatGetFontMetrics(const PlatFont *font, PlatTextMetrics *tm)
{
    if (!font || !tm)
        return -1;
    *tm = font->tm;
    return 0;
}

int PlatGetScreenDpiY()
{
    QScreen *screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    // Without an application or a screen the answer is 96.
    return screen ? (int)std::lround(screen->logicalDotsPerInchY()) : 96;
}

// ---- Pens and brushes ------------------------------------------------------------

PlatPen *PlatCreatePen(int width, COLORREF color)
{
    auto *pen = new PlatPen;
    pen->color = ToQColor(color);
    pen->width = width < 1 ? 1 : width;
    return pen;
}

void PlatDeletePen(PlatPen *pen)
{
    delete pen;
}

PlatBrush *PlatCreateSolidBrush(COLORREF color)
{
    auto *brush = new PlatBrush;
    brush->color = ToQColor(color);
    return brush;
}

void PlatDeleteBrush(PlatBrush *brush)
{
    delete brush;
}

// ---- Drawing -----------------------------------------------------------------------

PlatFont *PlatSelectFont(PlatDC *dc, PlatFont *font)
{
    if (!dc)
        return nullptr;
    // As with the pen and brush, the previous selection is returned so the caller can restore it;
    // null is a valid choice and brings back the default.
    PlatFont *old = dc->font;
    dc->font = font;
    return old;
}

PlatPen *PlatSelectPen(PlatDC *dc, PlatPen *pen)
{
    if (!dc)
        return nullptr;
    PlatPen *old = dc->pen;
    dc->pen = pen;
    return old;
}

PlatBrush *PlatSelectBrush(PlatDC *dc, PlatBrush *brush)
{
    if (!dc)
        return nullptr;
    PlatBrush *old = dc->brush;
    dc->brush = brush;
    return old;
}

COLORREF PlatSetTextColor(PlatDC *dc, COLORREF color)
{
    if (!dc)
        return 0;
    COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

COLORREF PlatSetBkColor(PlatDC *dc, COLORREF color)
{
    if (!dc)
        return 0;
    COLORREF old = dc->bkColor;
    dc->bkColor = color;
    return old;
}

int PlatSetBkMode(PlatDC *dc, int mode)
{
    if (!dc)
        return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int PlatGetTextMetrics(PlatDC *dc, PlatTextMetrics *tm)
{
    return dc ? PlatGetFontMetrics(FontOf(dc), tm) : -1;
}

void PlatTextOut(PlatDC *dc, int x, int y, const char *bytes, int n)
{
    PlatFont *font = dc ? FontOf(dc) : nullptr;
    if (!font || !dc->painter || !bytes || n <= 0)
        return;
    // On a 32-bit image, opaque text is copied from ready-made cells, background included.
    // Transparent text and other devices go through the painter below.
    if (dc->bkMode == OPAQUE && dc->image) {
        TextOutTiles(dc, font, x, y, bytes, n);
        return;
    }
    if (dc->bkMode == OPAQUE)
        dc->painter->fillRect(x, y, n * font->tm.aveCharWidth, font->tm.height, ToQColor(dc->bkColor));
    // Blank cells have no ink: only the other glyphs are drawn, each in its cell.
    const QPointF *cells = CellPositions(font, n);
    dc->glyphBuf.resize(n);
    dc->posBuf.resize(n);
    int shown = 0;
    for (int k = 0; k < n; k++) {
        quint32 g = font->glyphs[(unsigned char)bytes[k]];
        if (g == font->blankGlyph)
            continue;
        dc->glyphBuf[shown] = g;
        // The position comes from the byte index k, not from shown, so skipped blanks leave their
        // gap: "A B" at width 8 puts its glyphs at 0 and 16.
        dc->posBuf[shown++] = cells[k];
    }
    if (shown == 0)
        return;
    QGlyphRun run;
    run.setRawFont(font->raw);
    run.setRawData(dc->glyphBuf.data(), dc->posBuf.data(), shown);
    dc->painter->setPen(ToQColor(dc->textColor));
    // y is the top of the cell, while a glyph run is placed by its baseline, hence the added
    // ascent.
    dc->painter->drawGlyphRun(QPointF(x, y + font->tm.ascent), run);
}

void PlatFillRect(PlatDC *dc, const PlatRect *rect, PlatBrush *brush)
{
    if (dc && dc->painter && rect && brush)
        dc->painter->fillRect(ToQRect(*rect), brush->color);
}

void PlatFillSolid(PlatDC *dc, int x, int y, int w, int h, COLORREF color)
{
    if (dc && dc->painter && w > 0 && h > 0)
        dc->painter->fillRect(x, y, w, h, ToQColor(color));
}

void PlatMoveTo(PlatDC *dc, int x, int y)
{
    // Recorded even without a painter, so the position stays right in contexts that draw nothing.
    if (dc)
        dc->current = QPoint(x, y);
}

void PlatLineTo(PlatDC *dc, int x, int y)
{
    if (!dc)
        return;
    QPoint from = dc->current, to(x, y);
    // Moved before the early return, so the next line starts at the right point even when this one
    // draws nothing.
    dc->current = to;
    if (!dc->painter || from == to)
        return;
    // The end point is not drawn: step back one pixel towards the start.
    QPoint last = to;
    int dx = to.x() - from.x(), dy = to.y() - from.y();
    // Only the longer axis is shortened, with x winning a tie: (0, 0) to (10, 3) ends at (9, 3),
    // and (0, 0) to (4, 4) at (3, 4). Joined segments thus do not draw their shared point twice.
    if (std::abs(dx) >= std::abs(dy))
        last.rx() -= dx > 0 ? 1 : -1;
    else
        last.ry() -= dy > 0 ? 1 : -1;
    // Without a selected pen the line is black and one pixel wide.
    QPen pen(dc->pen ? dc->pen->color : QColor(Qt::black));
    pen.setWidth(dc->pen ? dc->pen->width : 1);
    dc->painter->setPen(pen);
    dc->painter->drawLine(from, last);
}
