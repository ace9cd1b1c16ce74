// File-list painting: the visible rows, the caption and status line, the rows in their colours.
#include "filelists/Flist.h"

#include <string>

#include "core/Sess.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

namespace {

// Colour pairs of the rows.
constexpr int32_t kPairSelect = 19, kPairDir = 20, kPairFile = 21;
// The frame's background: the grey of the command line.
constexpr COLORREF kFrameGrey = PlatRgb(193, 193, 193);

struct RowColors {
    COLORREF fg, bg;
};

// A pair holds two palette indexes, not colours; each index is then looked up in the session's
// palette.
RowColors PairColors(SessionRec *sess, int32_t pair)
{
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, pair, &fg, &bg);
    return {SessGetPaletteColor(sess, fg), SessGetPaletteColor(sess, bg)};
}

// Selection wins over the directory colour. A pseudo row has the file colours even when it is
// flagged as selected or as a directory.
int32_t RowPair(const DirEntry *e)
{
    if (e->selected && !e->pseudoRow)
        return kPairSelect;
    return e->isDir && !e->pseudoRow ? kPairDir : kPairFile;
}

std::string Caption(FlistContext *fl)
{
    std::string c = " ";
    if (!(fl->list && fl->list->severalDirs) && !fl->paths.empty())
        c += fl->paths.front();
    c += fl->typeMask;
    if (!fl->captionNote.empty())
        c += "  (" + fl->captionNote + ")";
    return c + " ";
}

// Fills the visible-row table from the top row, making display names for
// names longer than the name column.
void FillVisibleRows(FlistContext *fl)
{
    // Both counters run on from the directories into the files: index counts the entries that are
    // not hidden, slot the rows taken. With topRow 3, two directories and five files, both
    // directories and the first file are passed over and the second file lands in slot 0.
    int32_t slot = 0, index = 0;
    auto take = [&](const ListHead *entries) {
        for (DirEntry *e = ListFirstAs<DirEntry>(entries); e && slot < fl->visibleCount; e = ListNextAs(e)) {
            if (e->hidden)
                continue;
            if (index++ < fl->topRow)
                continue;
            if (e->nameLen > fl->nameWidth && !e->pseudoRow)
                DirEntryMakeDisplayName(e, fl->nameWidth);
            fl->visible[slot++] = e;
        }
    };
    if (fl->list && fl->showDirs)
        take(&fl->list->dirs);
    if (fl->list && fl->showFiles)
        take(&fl->list->files);
    // The table is cleared to its full size, not just to visibleCount, so no slot keeps an old
    // entry. Other loops here take the first null as the end of the rows.
    for (int32_t i = slot; i < FLIST_MAX_ROWS; i++)
        fl->visible[i] = nullptr;
}

// The slots [first, last) that hold real rows of one kind; first == last when none.
void RowSpan(const FlistContext *fl, bool dirs, int32_t *first, int32_t *last)
{
    *first = *last = 0;
    // For a pseudo row, two directories and a file, the directories span [1, 3) and the file [3,
    // 4).
    bool found = false;
    for (int32_t i = 0; i < fl->visibleCount && fl->visible[i]; i++) {
        const DirEntry *e = fl->visible[i];
        if (e->pseudoRow || (e->isDir != 0) != dirs)
            continue;
        if (!found)
            *first = i;
        found = true;
        *last = i + 1;
    }
}

// The line runs from the top of the first row to the bottom of the last: with rowH 18 and the span
// [1, 3), from y 18 to y 54.
void DrawRowLine(PlatDC *dc, const FlistContext *fl, bool dirs, int32_t x, int32_t rowH, COLORREF color)
{
    int32_t first = 0, last = 0;
    RowSpan(fl, dirs, &first, &last);
    if (first == last)
        return;
    PlatPen *pen = PlatCreatePen(1, color);
    PlatPen *old = PlatSelectPen(dc, pen);
    PlatMoveTo(dc, x, first * rowH);
    PlatLineTo(dc, x, last * rowH);
    // The former pen goes back into the device context first, since a pen must not be deleted
    // while it is still selected.
    PlatSelectPen(dc, old);
    PlatDeletePen(pen);
}

// Background of an empty slot: the directories' when only directory rows show.
COLORREF EmptySlotBackground(SessionRec *sess, const FlistContext *fl)
{
    bool dirs = false, others = false;
    // The conditional picks which of the two flags is set. Pseudo rows count for neither, so a
    // table without real rows gets the file background.
    for (int32_t i = 0; i < fl->visibleCount && fl->visible[i]; i++)
        if (!fl->visible[i]->pseudoRow)
            (fl->visible[i]->isDir ? dirs : others) = true;
    bool onlyDirs = dirs && !others;
    return PairColors(sess, onlyDirs ? kPairDir : kPairFile).bg;
}

intptr_t PaintListArea(SessionRec *sess, FlistContext *fl, PlatWnd *wnd)
{
    PlatPaintStruct ps{};
    PlatDC *dc = PlatBeginPaint(wnd, &ps);
    if (!dc)
        return 0;
    int w = 0, h = 0;
    PlatGetClientSize(wnd, &w, &h);
    // The fallback sizes also keep the division by cw below from dividing by zero.
    int32_t cw = SessGetDlgCharWidth(sess) > 0 ? SessGetDlgCharWidth(sess) : 8;
    int32_t ch = SessGetDlgCharHeight(sess) > 0 ? SessGetDlgCharHeight(sess) : 16;
    int32_t rowH = ch + fl->rowSpacing;
    // One column more than fits, so the padded text also covers a partial column at the right
    // edge: w 805 and cw 8 give 101.
    size_t width = (size_t)(w / cw + 1);
    PlatSelectFont(dc, SessGetDlgFont(sess) ? SessGetDlgFont(sess) : PlatGetStockFixedFont());
    // With an opaque background the text output paints behind its characters too, so the padding
    // blanks colour the row up to the edge.
    PlatSetBkMode(dc, OPAQUE);
    COLORREF empty = EmptySlotBackground(sess, fl);
    // The loop goes on past the filled slots to the bottom of the window, so old pixels below the
    // last row are painted over.
    for (int32_t slot = 0; slot * rowH < h; slot++) {
        const DirEntry *e = slot < fl->visibleCount ? fl->visible[slot] : nullptr;
        if (!e) {
            PlatFillSolid(dc, 0, slot * rowH, w, rowH, empty);
            continue;
        }
        RowColors c = PairColors(sess, RowPair(e));
        std::string text = FlistFormatRow(sess, fl, e);
        if (text.size() < width)
            text.append(width - text.size(), ' ');
        PlatSetTextColor(dc, c.fg);
        PlatSetBkColor(dc, c.bg);
        PlatTextOut(dc, 0, slot * rowH, text.data(), (int)text.size());
        // The text covers only the character height; this fills the spacing strip beneath it.
        PlatFillSolid(dc, 0, slot * rowH + ch, w, fl->rowSpacing, c.bg);
    }
    // The lines come after the rows, whose opaque text would otherwise cover them.
    DrawRowLine(dc, fl, true, 4 * cw, rowH, PairColors(sess, kPairDir).fg);
    DrawRowLine(dc, fl, false, 4 * cw, rowH, PairColors(sess, kPairFile).fg);
    PlatEndPaint(wnd, &ps);
    SessSetTitle(sess, fl->list && fl->list->severalDirs ? "File List (multi-path)" : "File List");
    return 0;
}

intptr_t PaintFrame(SessionRec *sess, FlistContext *fl, PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    fl->frameRepaint = 0;
    PlatPaintStruct ps{};
    if (PlatDC *dc = PlatBeginPaint(wnd, &ps)) {
        int w = 0, h = 0;
        PlatGetClientSize(wnd, &w, &h);
        PlatFillSolid(dc, 0, 0, w, h, kFrameGrey);
        PlatEndPaint(wnd, &ps);
    }
    // The separator is drawn after the grey fill, which would wipe it out.
    FlistDrawMainSeparator(sess);
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

// The pseudo rows are made before the visible-row table is filled, and the table before the
// windows are invalidated, because PaintListArea draws only from that table. With repaint 0 the
// new rows wait for the next paint message.
void FlistPaint(SessionRec *sess, int repaint)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    FlistMakePseudoRows(fl);
    fl->captionText = Caption(fl);
    PlatSetWindowText(fl->wnd[FW_CAPTION], fl->captionText.c_str());
    FillVisibleRows(fl);
    FlistUpdateStatus(sess);
    if (repaint)
        FlistPostRepaint(sess);
}

void FlistUpdateStatus(SessionRec *sess)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        PlatSetWindowText(fl->wnd[FW_STATUS], FlistStatusText(sess, fl).c_str());
}

// This only marks the two windows as needing paint; the drawing happens when their messages reach
// FlistPaintMessage.
void FlistPostRepaint(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    PlatInvalidateRect(fl->wnd[FW_FRAME], nullptr);
    PlatInvalidateRect(fl->wnd[FW_LIST], nullptr);
}

void FlistRefresh(SessionRec *sess)
{
    FlistPaint(sess, 1);
    FlistSetVScrollPos(sess);
}

// The window is matched against the current list of the current session. Without one, or for
// another window, the message gets the default handling.
intptr_t FlistPaintMessage(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    FlistContext *fl = sess ? SessGetCurFlist(sess) : nullptr;
    if (fl && wnd == fl->wnd[FW_LIST])
        return PaintListArea(sess, fl, wnd);
    if (fl && wnd == fl->wnd[FW_FRAME])
        return PaintFrame(sess, fl, wnd, msg, wParam, lParam);
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}
