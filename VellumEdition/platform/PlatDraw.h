// Drawing context: paint requests, fonts, text through code-page tables, fills, pens, brushes and images.
#pragma once

#include <cstdint>

struct PlatWnd;
struct PlatDC;
struct PlatFont;
struct PlatPen;
struct PlatBrush;
struct PlatImage;

// A colour as 0x00BBGGRR (the session palette keeps colours in this form).
using COLORREF = uint32_t;
constexpr COLORREF PlatRgb(int r, int g, int b)
{
    return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int PlatRed(COLORREF c) { return (int)(c & 0xFF); }
constexpr int PlatGreen(COLORREF c) { return (int)((c >> 8) & 0xFF); }
constexpr int PlatBlue(COLORREF c) { return (int)((c >> 16) & 0xFF); }

// A rectangle in pixels; right and bottom are exclusive.
struct PlatRect {
    int left, top, right, bottom;
};

// What PlatBeginPaint hands out: the context and the rectangle to repaint.
struct PlatPaintStruct {
    PlatDC *hdc;
    PlatRect rcPaint;
};

// Character sets of a font: bytes of an OEM font are drawn as their code
// page 437 glyphs, bytes of every other font as their Windows-1252 characters.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int OEM_CHARSET = 255;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
// Background modes of text output.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Measures of a font in pixels. height = ascent + descent (the character cell).
struct PlatTextMetrics {
    int height, ascent, descent;
    int internalLeading, externalLeading;
    int aveCharWidth, maxCharWidth;
    int weight;
    int charSet;
    int fixedPitch;
};

// ---- Paint requests ------------------------------------------------------------

// Starts painting a window inside its WM_PAINT: the context draws on the window
// (or into the image of PlatPaintWindowToImage) and rcPaint is the area to
// repaint. Outside a paint the rectangle is empty, the context draws nothing and
// a paint is requested instead. Null for no window. Pair with PlatEndPaint.
PlatDC *PlatBeginPaint(PlatWnd *hwnd, PlatPaintStruct *ps);
void PlatEndPaint(PlatWnd *hwnd, const PlatPaintStruct *ps);
// Asks for a repaint of part of a window's client area (null rect: all of it).
// From inside that window's own paint it asks for another paint.
void PlatInvalidateRect(PlatWnd *hwnd, const PlatRect *rect);

// ---- Images --------------------------------------------------------------------

// A new image of w x h pixels filled with white; null for a size below 1.
PlatImage *PlatImageNew(int w, int h);
void PlatImageFree(PlatImage *img);
int PlatImageWidth(const PlatImage *img);
int PlatImageHeight(const PlatImage *img);
// The colour of one pixel; 0 outside the image.
COLORREF PlatImagePixel(const PlatImage *img, int x, int y);
// Writes the image as a PNG file; 0 or -1.
int PlatImageSavePng(const PlatImage *img, const char *path);
// A context drawing into the image; end it with PlatImageEndDraw before the
// image is read, saved or freed.
PlatDC *PlatImageBeginDraw(PlatImage *img);
void PlatImageEndDraw(PlatDC *dc);
// Sends WM_PAINT to the window with its whole client area (or rect) to repaint
// and returns what its procedure drew, as an image of the client size. The
// caller frees it; null for no window or an empty client area.
PlatImage *PlatPaintWindowToImage(PlatWnd *hwnd, const PlatRect *rect = nullptr);
// The same into an image the caller keeps (drawn from its top-left corner); 0 or -1.
int PlatPaintWindowIntoImage(PlatWnd *hwnd, PlatImage *img, const PlatRect *rect = nullptr);

// ---- Fonts -----------------------------------------------------------------------

// A font by face, height in pixels, weight and character set. A positive
// height is the character cell's (ascent + descent), a negative one the em
// size, as a point size converts to (10 points at 96 dpi: -13). The faces
// "Courier", "Courier New", "Fixedsys", "Terminal", "System" and any face the
// system lacks give the system's fixed-pitch font; "MS Sans Serif" the default
// sans font. "Terminal" is an OEM font whatever charSet says. Null when height is 0.
PlatFont *PlatCreateFont(const char *face, int height, int weight, int charSet);
// The stock fixed-pitch font (owned by the layer, never deleted).
PlatFont *PlatGetStockFixedFont();
void PlatDeleteFont(PlatFont *font);
// Measures of a font; 0, or -1 for no font.
int PlatGetFontMetrics(const PlatFont *font, PlatTextMetrics *tm);
// Vertical dots per inch of the screen (96 when there is none).
int PlatGetScreenDpiY();

// ---- Pens and brushes ------------------------------------------------------------

PlatPen *PlatCreatePen(int width, COLORREF color);
void PlatDeletePen(PlatPen *pen);
PlatBrush *PlatCreateSolidBrush(COLORREF color);
void PlatDeleteBrush(PlatBrush *brush);

// ---- Drawing -----------------------------------------------------------------------

// Selecting returns the previously selected object (null at first: the stock
// fixed-pitch font, a one-pixel black pen, no brush).
PlatFont *PlatSelectFont(PlatDC *dc, PlatFont *font);
PlatPen *PlatSelectPen(PlatDC *dc, PlatPen *pen);
PlatBrush *PlatSelectBrush(PlatDC *dc, PlatBrush *brush);
// Text and background colours and mode; each returns the previous value.
COLORREF PlatSetTextColor(PlatDC *dc, COLORREF color);
COLORREF PlatSetBkColor(PlatDC *dc, COLORREF color);
int PlatSetBkMode(PlatDC *dc, int mode);
// Measures of the selected font.
int PlatGetTextMetrics(PlatDC *dc, PlatTextMetrics *tm);
// Draws n bytes with the cell's top-left corner at (x, y), one character cell
// (the font's average width) per byte, as on a fixed-pitch grid. In OPAQUE mode the cells
// (n x average width by the font height) are first filled with the background colour.
void PlatTextOut(PlatDC *dc, int x, int y, const char *bytes, int n);
// Fills the rectangle with the brush, or with a solid colour.
void PlatFillRect(PlatDC *dc, const PlatRect *rect, PlatBrush *brush);
void PlatFillSolid(PlatDC *dc, int x, int y, int w, int h, COLORREF color);
// Pen lines: LineTo draws from the current position to (x, y), that end point
// excluded, and makes it the current position.
void PlatMoveTo(PlatDC *dc, int x, int y);
void PlatLineTo(PlatDC *dc, int x, int y);
