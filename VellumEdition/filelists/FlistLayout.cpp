// File-list layout: the child windows in cells of the dialog font, the column widths, the totals and the thumbs.
#include "filelists/Flist.h"

#include <cstring>

#include "core/Sess.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

constexpr int32_t kLeft = 4;     // pixels from the frame's left edge to the first cell
constexpr int32_t kTop = 4;      // the first line, below the main window's separator
constexpr int32_t kGap = 2;      // pixels between the lines of the layout

// Dialog-font cell measures; a session without fonts yet uses a common cell.
int32_t CellW(SessionRec *sess) { return SessGetDlgCharWidth(sess) > 0 ? SessGetDlgCharWidth(sess) : 8; }
int32_t CellH(SessionRec *sess) { return SessGetDlgCharHeight(sess) > 0 ? SessGetDlgCharHeight(sess) : 16; }

// Negative sizes become 0, so a frame too small for the layout gives empty windows and not
// inverted ones.
FlistRect Rect(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, w < 0 ? 0 : w, h < 0 ? 0 : h}; }

// x of the cell column col.
int32_t CellX(SessionRec *sess, int32_t col) { return kLeft + col * CellW(sess); }

// The command line: label, command field and the three buttons, each only
// when the columns leave room for it.
void LayoutCommandLine(SessionRec *sess, FlistContext *fl, int32_t y, int32_t lineH)
{
    // The parts join without gaps. With 80 columns the field covers 57 cells from column 8, the
    // retrieve button starts at 65, Enter at 70 and End at 77, ending at 80. In a narrow frame the
    // field goes first and End last; a part without room gets an empty rectangle.
    int32_t cw = CellW(sess), cols = fl->columns;
    fl->rect[FW_CMDLABEL] = Rect(kLeft, y + 3, 7 * cw, lineH - 4);
    fl->rect[FW_CMD] = cols > 23 ? Rect(CellX(sess, 8), y + 1, (cols - 23) * cw, lineH - 2) : FlistRect{};
    fl->rect[FW_RETRIEVE] = cols > 20 ? Rect(CellX(sess, cols - 15), y, 5 * cw, lineH) : FlistRect{};
    fl->rect[FW_ENTER] = cols > 13 ? Rect(CellX(sess, cols - 10), y, 7 * cw, lineH) : FlistRect{};
    fl->rect[FW_END] = cols > 8 ? Rect(CellX(sess, cols - 3), y, 3 * cw, lineH) : FlistRect{};
}

// The list area with its scroll bars and corner box, and the status line below.
void LayoutListArea(SessionRec *sess, FlistContext *fl, int32_t y)
{
    int32_t cw = CellW(sess), ch = CellH(sess), cols = fl->columns;
    int32_t statusH = ch + 6;
    int32_t barH = PlatGetSystemMetrics(SM_CYHSCROLL) > 0 ? PlatGetSystemMetrics(SM_CYHSCROLL) : ch;
    // Without a path extent the horizontal bar and the corner box get height 0 and the list takes
    // over their space.
    int32_t hscrollH = fl->pathExtent > 0 ? barH : 0;
    int32_t listW = (cols - 2) * cw;
    // The list gets what the fixed parts leave. For a frame height of 600, y = 82, a bar of 17 and
    // a cell height of 16 it is 600 - 82 - 17 - 2 - 22 - 4 = 473.
    int32_t listH = fl->frameHeight - y - hscrollH - kGap - statusH - kTop;
    if (listH < 0)
        listH = 0;
    fl->rect[FW_LIST] = Rect(kLeft, y, listW, listH);
    fl->rect[FW_VSCROLL] = Rect(kLeft + listW, y, 2 * cw, listH);
    fl->rect[FW_HSCROLL] = Rect(kLeft, y + listH, listW, hscrollH);
    fl->rect[FW_CORNER] = Rect(kLeft + listW, y + listH, 2 * cw, hscrollH);
    fl->rect[FW_STATUS] = Rect(kLeft, y + listH + hscrollH + kGap, cols * cw, statusH);
    // Only whole rows count: 473 pixels with 18 per row give 26. The limit FLIST_MAX_ROWS applies
    // even if the window has room for more.
    int32_t rows = listH / (ch + fl->rowSpacing);
    fl->visibleCount = rows > FLIST_MAX_ROWS ? FLIST_MAX_ROWS : rows;
}

// The frame covers the main window's client area less the PF-key bar; a new
// frame width gives new columns.
void FrameFromMain(SessionRec *sess, FlistContext *fl)
{
    int w = 0, h = 0;
    PlatGetClientSize(SessGetMainWnd(sess), &w, &h);
    // The size is recorded so that FlistResizeIfNeeded can tell later whether the main window has
    // changed.
    fl->mainWidth = w;
    fl->mainHeight = h;
    if (w != fl->frameWidth) {
        fl->frameWidth = w;
        // Two cells are kept free: 800 pixels with 8 per cell give 98 columns. A change of height
        // alone skips this block and so keeps the current name limit.
        fl->columns = w / CellW(sess) - 2;
        FlistResetNameLimit(sess, fl);
    }
    fl->frameHeight = h - FlistPfBarHeight(sess);
    if (fl->frameHeight < 0)
        fl->frameHeight = 0;
}

// Skips the command line and the caption line, so the 9 must agree with the line height in
// FlistComputeLayout. With a cell height of 16 this is 4 + 2 * 27 = 58.
int32_t HeadingTop(SessionRec *sess) { return kTop + 2 * (CellH(sess) + 9 + kGap); }
int32_t HeadingHeight(SessionRec *sess) { return CellH(sess) + 8; }

// The optional columns' widths before shrinking (0: not shown).
void TableWidths(FlistContext *fl, int32_t w[FC_COUNT])
{
    w[FC_LCMD] = 5;
    w[FC_NAME] = fl->nameWidth + 1;
    w[FC_SIZE] = fl->showSize ? 10 : 0;
    w[FC_DATE] = fl->showDate ? (fl->dateForm == "USA" ? 21 : 22) : 0;
    w[FC_ATTR] = fl->showAttr ? 6 : 0;
    w[FC_ACTION] = fl->showAction ? 11 : 0;
    bool several = fl->list && fl->list->severalDirs;
    // The path takes the rest of the line; the 7 covers the 5 of the line-command field and the 2
    // columns beside the list. With 98 columns and widths 15, 10, 22, 6 and 11 the path gets 27.
    // It is shown only if the list spans several directories.
    int32_t path = fl->columns - w[FC_NAME] - w[FC_SIZE] - w[FC_DATE] - w[FC_ATTR] - w[FC_ACTION] - 7;
    w[FC_PATH] = several && path > 0 ? path : 0;
    w[FC_FILLER] = 0;
}

// Takes characters from the action column first and the line-command field
// last until the fixed columns fit into the columns.
void ShrinkToColumns(int32_t columns, int32_t w[FC_COUNT])
{
    // The search restarts at the front after every character taken, so a column shrinks to 0
    // before the next one is touched. Fixed widths of 69 in 60 columns cut the action column from
    // 11 to 2. The path and the filler are not part of the sum.
    static constexpr FlistColumn kOrder[] = {FC_ACTION, FC_ATTR, FC_DATE, FC_SIZE, FC_NAME, FC_LCMD};
    for (;;) {
        int32_t sum = 0;
        for (FlistColumn c : kOrder)
            sum += w[c];
        // The test for 0 ends the loop when columns is negative, as in a frame narrower than two
        // cells, where the sum could not get small enough.
        if (sum <= columns || sum == 0)
            return;
        for (FlistColumn c : kOrder)
            if (w[c] > 0) {
                w[c]--;
                break;
            }
    }
}

void PlaceHeadings(SessionRec *sess, FlistContext *fl)
{
    int32_t y = HeadingTop(sess), h = HeadingHeight(sess), cw = CellW(sess), col = 0;
    for (int c = 0; c < FC_COUNT; c++) {
        int32_t w = fl->colWidth[c];
        // Heading windows and columns are paired by position, so the FW_HEAD_ values must follow
        // the order of the FC_ values. A column of width 0 gets an empty rectangle.
        fl->rect[FW_HEAD_LCMD + c] = w > 0 ? Rect(kLeft + col * cw, y, w * cw, h) : FlistRect{};
        col += w;
    }
}

void Move(PlatWnd *wnd, const FlistRect &r) { PlatMoveWindow(wnd, r.x, r.y, r.w, r.h); }

void CountEntries(FlistContext *fl, const ListHead *entries, bool dirs)
{
    for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e)) {
        // Skipped entries count neither for the totals nor for the longest name, so a long hidden
        // name does not widen the column.
        if (e->hidden || e->pseudoRow)
            continue;
        int32_t &longest = dirs ? fl->longestDirName : fl->longestFileName;
        if (e->nameLen > longest)
            longest = e->nameLen;
        if (dirs) {
            fl->shownDirs++;
        } else {
            fl->shownFiles++;
            fl->totalBytes += e->size;
        }
    }
}

} // namespace

void FlistComputeLayout(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // This must come first: the steps below work with the columns and the frame height it sets.
    // Only rectangles are computed here; FlistMoveChildWindows applies them.
    FrameFromMain(sess, fl);
    int32_t lineH = CellH(sess) + 9;
    LayoutCommandLine(sess, fl, kTop, lineH);
    int32_t y2 = kTop + lineH + kGap;
    int32_t cw = CellW(sess);
    fl->rect[FW_PARENT] = Rect(kLeft, y2, 5 * cw, lineH);
    fl->rect[FW_CAPTION] = Rect(kLeft + 5 * cw + kGap, y2, (fl->columns - 5) * cw - kGap, lineH);
    LayoutListArea(sess, fl, HeadingTop(sess) + HeadingHeight(sess));
}

// Expects the longest names from FlistComputeTotals. The final minimum of 14 is applied after the
// limit and so outranks it: a longest name of 40 with limit 30 gives 30, while a longest name of
// 8, or a limit of 10, gives 14.
int32_t FlistComputeNameWidth(FlistContext *flist)
{
    int32_t longest = flist->longestDirName > flist->longestFileName ? flist->longestDirName : flist->longestFileName;
    int32_t width = longest < 12 ? 12 : longest;
    if (width > flist->nameLimit)
        width = flist->nameLimit;
    return width < 14 ? 14 : width;
}

void FlistComputeFieldWidths(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // TableWidths reads nameWidth from the context, so it has to be current before the table is
    // built.
    fl->nameWidth = FlistComputeNameWidth(fl);
    int32_t w[FC_COUNT];
    TableWidths(fl, w);
    ShrinkToColumns(fl->columns, w);
    int32_t used = 0;
    for (int c = 0; c < FC_FILLER; c++)
        used += w[c];
    // The filler takes what the columns leave, less the 2 beside the list. It is 0 when the path
    // already uses up the line. The sum above relies on FC_FILLER being the last column.
    w[FC_FILLER] = fl->columns - 2 - used > 0 ? fl->columns - 2 - used : 0;
    std::memcpy(fl->colWidth, w, sizeof w);
    PlaceHeadings(sess, fl);
}

void FlistMoveChildWindows(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    PlatMoveWindow(fl->wnd[FW_FRAME], 0, 0, fl->frameWidth, fl->frameHeight);
    // The headings are left to FlistMoveHeaderWindows, so that a horizontal scroll can move them
    // without touching the other windows. The range test needs the FW_HEAD_ values to be
    // contiguous.
    for (int i = FW_CMDLABEL; i < FW_COUNT; i++)
        if (i < FW_HEAD_LCMD || i > FW_HEAD_FILLER)
            Move(fl->wnd[i], fl->rect[i]);
}

void FlistMoveHeaderWindows(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    for (int i = FW_HEAD_LCMD; i <= FW_HEAD_FILLER; i++)
        Move(fl->wnd[i], fl->rect[i]);
}

void FlistComputeTotals(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // CountEntries adds to these fields, so they start from 0 on every run; a kind that is
    // switched off stays at 0.
    fl->shownDirs = fl->shownFiles = 0;
    fl->totalBytes = 0;
    fl->longestDirName = fl->longestFileName = 0;
    if (fl->list && fl->showDirs)
        CountEntries(fl, &fl->list->dirs, true);
    if (fl->list && fl->showFiles)
        CountEntries(fl, &fl->list->files, false);
    // A list with entries counts one row more than it shows: 3 directories and 7 files give 11.
    // With nothing shown the count is 0.
    fl->rowCount = fl->shownDirs + fl->shownFiles == 0 ? 0 : fl->shownDirs + fl->shownFiles + 1;
}

void FlistResizeIfNeeded(SessionRec *sess, FlistContext *flist)
{
    int w = 0, h = 0;
    PlatGetClientSize(SessGetMainWnd(sess), &w, &h);
    // The layout functions work on the session's current list, so a context that is no longer
    // current must stop here. The comparison also avoids moving windows when the size is
    // unchanged.
    if (!flist || flist != SessGetCurFlist(sess) || (w == flist->mainWidth && h == flist->mainHeight))
        return;
    // The order is fixed: the layout sets the columns, the widths build on them and write the
    // heading rectangles, and only then are the windows moved.
    FlistComputeLayout(sess);
    FlistComputeFieldWidths(sess);
    FlistMoveChildWindows(sess);
    FlistMoveHeaderWindows(sess);
}

void FlistFocusCommandField(SessionRec *sess)
{
    if (FlistContext *fl = SessGetCurFlist(sess))
        PlatSetFocus(fl->wnd[FW_CMD]);
}

void FlistSetVScrollPos(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // Gives a percentage with fixed ends: 0 for top rows below 2, and 100 from the last row but
    // one. Top row 50 of 200 gives 25. The division is reached only with more than 3 rows, so an
    // empty list does not divide by zero.
    int pos = fl->topRow < 2 ? 0 : fl->topRow >= fl->rowCount - 1 ? 100 : fl->topRow * 100 / fl->rowCount;
    PlatSetScrollPos(fl->wnd[FW_VSCROLL], pos);
    PlatSetScrollThumb(fl->wnd[FW_VSCROLL], fl->visibleCount, fl->rowCount);
}

void FlistSetHScrollPos(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // The reverse of the thumb calculation in HorizontalScroll: offset 40 of extent 80 gives 50.
    // An extent of 0 or less is caught before the division.
    int pos = fl->leftOffset <= 0 || fl->pathExtent <= 0 ? 0 : fl->leftOffset == fl->pathExtent ? 100 : fl->leftOffset * 100 / fl->pathExtent;
    PlatSetScrollPos(fl->wnd[FW_HSCROLL], pos);
}
