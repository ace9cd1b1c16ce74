// Edit-area painting: each screen row's prefix, data cells and colours drawn through the drawing context.
#include "display/Paint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Cursor.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Main.h"
#include "files/FileProf.h"

namespace {

// Colour pairs of the session.
enum Pair {
    // The values index both the session's pair table and PaintCtx::cached, so they cannot be
    // renumbered freely. P_SELECT, P_NUMBERS and P_LCMDS are not in kCachedPairs; InitCtx resolves
    // those three directly.
    P_EDIT = 0, P_BROWSE = 1, P_SELECT = 2, P_FIND = 3, P_NUMBERS = 4, P_LCMDS = 5, P_OTHER = 6,
    P_CURSOR = 7, P_INSERT = 8, P_TOF = 9, P_BNDS = 10, P_COLS = 11, P_EXCLUDE = 12, P_HEX = 14,
    P_MASK = 15, P_NOTE = 16, P_TABS = 18,
};

// Equality needs both colours to match; DrawCells relies on it to join neighbouring cells into one
// run.
struct Colors {
    COLORREF fg, bg;
    bool operator==(const Colors &o) const { return fg == o.fg && bg == o.bg; }
};

// The pairs PaintLineColors reads, resolved into the session's colour cache
// at the start of every paint.
const int kCachedPairs[] = {P_EDIT, P_BROWSE, P_FIND, P_OTHER, P_CURSOR, P_INSERT, P_TOF, P_BNDS,
                            P_COLS, P_EXCLUDE, P_HEX, P_MASK, P_NOTE, P_TABS};

constexpr int kPrefixMax = 9;
// A fixed length, whatever the screen width; FillCells cuts the separator down to the data cells
// of the row.
constexpr int kSeparatorLen = 255;
const char kBlanks[] = "         ";

Colors CachedColors(SessionRec *sess, int pair)
{
    uint32_t fg = 0, bg = 0;
    SessGetCachedColors(sess, pair, &fg, &bg);
    return Colors{fg, bg};
}

// A pair holds two palette indexes, not colours, so it takes a second lookup through the palette
// to get values that can be drawn with.
Colors ResolvePair(SessionRec *sess, int index)
{
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, index, &fg, &bg);
    return Colors{SessGetPaletteColor(sess, fg), SessGetPaletteColor(sess, bg)};
}

// Base pair of a row by line kind.
struct KindPair {
    int type;
    int pair;
};
// A line kind that is not listed here keeps the edit or browse pair chosen in PaintLineColors.
const KindPair kKindPairs[] = {
    {LINE_TOF, P_TOF}, {LINE_BOF, P_TOF}, {LINE_BNDS, P_BNDS}, {LINE_COLS, P_COLS},
    {LINE_EXCLUDED, P_EXCLUDE}, {LINE_HEX1, P_HEX}, {LINE_HEX2, P_HEX}, {LINE_HEXSEP, P_HEX},
    {LINE_MASK, P_MASK}, {LINE_TABS, P_TABS},
};

// Prefix tags of the special lines.
struct KindTag {
    int type;
    const char *tag;
};
// Each tag is padded to nine characters because SetPrefix copies nine bytes without looking for
// the end of the string.
const KindTag kKindTags[] = {
    {LINE_BNDS, "<BNDS>   "}, {LINE_COLS, "<COLS>   "}, {LINE_MASK, "<MASK>   "}, {LINE_TABS, "<TABS>   "},
};

const char *KindTagOf(int type)
{
    for (const KindTag &k : kKindTags)
        if (type == k.type)
            return k.tag;
    return nullptr;
}

bool IsHexFlagged(const LineRec *line)
{
    return LineIsHexRow1(line) || LineIsHexRow2(line);
}

// Everything one paint needs, fixed for its rows.
struct PaintCtx {
    SessionRec *sess;
    TaskRec *task;
    PlatDC *dc;
    // rowH is charH plus leading; the leading is the strip above the characters of a row.
    int charW, charH, rowH, leading;
    // prefixW and dataCols add up to screenCols. leftCol is the number of bytes scrolled off to
    // the left, and margin counts the rightmost data cells that lie past the record length.
    int screenCols, screenRows, prefixW, leftCol, margin, dataCols;
    bool subst;
    unsigned char altChar;
    const unsigned char *codes;
    char findAttr;
    Colors select, numbers, lcmds, palette2;
    Colors cached[SESS_COLOR_PAIRS]; // the session's colour cache as this paint resolved it
    COLORREF palette[16];
    std::vector<char> chars;     // one per data cell of the row
    std::vector<Colors> colors;
};

struct Prefix {
    char text[kPrefixMax + 1];
    int pair;
};

// Reads exactly kPrefixMax bytes, so text must have nine readable bytes even when its visible part
// is shorter.
void SetPrefix(Prefix &p, const char *text, int pair)
{
    std::memcpy(p.text, text, kPrefixMax);
    p.text[kPrefixMax] = '\0';
    p.pair = pair;
}

// Tells whether the line's own number field can serve as its prefix: numbering is on, the field
// starts in column 1 and holds digits throughout. Success is remembered on the line, while a
// failure is tested again on the next call.
bool SeqDigits(TaskRec *task, LineRec *line, const FileProf *prof)
{
    if (!prof || prof->NumberType == 0 || prof->NumberAuto == 0 || prof->NumberColStart != 1)
        return false;
    if (LineIsSeqChecked(line))
        return true;
    // Both columns are inclusive: start 1 and end 8 give a field of 8 characters.
    int32_t k = prof->NumberColEnd - prof->NumberColStart + 1;
    if (k < 1 || LineGetLength(line) < k)
        return false;
    const char *text = LineGetDisplayText(task, line);
    for (int32_t i = 0; i < k; i++)
        if (!text || text[i] < '0' || text[i] > '9')
            return false;
    LineSetSeqChecked(line, 1);
    return true;
}

// Lays w characters over nine blanks, so a prefix narrower than nine still ends up fully padded.
// buf has room for the nine characters and the NUL that the two formatters write.
void NumberPrefix(PaintCtx &c, LineRec *line, Prefix &p)
{
    FileProf *prof = TaskGetProfile(c.task);
    int w = std::min(c.prefixW, kPrefixMax);
    char buf[16];
    if (SeqDigits(c.task, line, prof))
        PaintSeqNumber(c.task, line, buf, prof, w);
    else
        PaintLineNumber(line, buf, w);
    SetPrefix(p, kBlanks, P_NUMBERS);
    std::memcpy(p.text, buf, (size_t)w);
}

void TopBottomPrefix(const PaintCtx &c, Prefix &p)
{
    SetPrefix(p, kBlanks, P_OTHER);
    // The last prefix column stays blank as a gap before the data: a width of 8 gives seven
    // asterisks. Widths outside 2 to 9 keep the blanks.
    if (c.prefixW >= 2 && c.prefixW <= kPrefixMax)
        std::memset(p.text, '*', (size_t)(c.prefixW - 1));
}

// The prefix text and colours of a row: the first rule that applies.
Prefix PrefixOf(PaintCtx &c, LineRec *line)
{
    Prefix p;
    SetPrefix(p, kBlanks, P_NUMBERS);
    if (!line)
        return p;
    // The order of the tests is the priority. A command hides a label, a label hides ==CHG>, and a
    // line both changed and in error shows ==CHG>. A text line still pending insertion gets no
    // number and stays blank.
    int type = LineGetType(line);
    if (type == LINE_HEX1 || type == LINE_HEX2)
        SetPrefix(p, kBlanks, P_LCMDS);
    else if (type == LINE_HEXSEP)
        SetPrefix(p, "---------", P_LCMDS);
    else if (LineHasCommand(line))
        SetPrefix(p, LineGetCommand(line), P_LCMDS);
    else if (LineHasLabel(line))
        SetPrefix(p, LineGetLabel(line), P_OTHER);
    else if (LineIsChanged(line))
        SetPrefix(p, "==CHG>   ", P_OTHER);
    else if (type == LINE_TOF || type == LINE_BOF)
        TopBottomPrefix(c, p);
    else if (const char *tag = KindTagOf(type))
        SetPrefix(p, tag, P_OTHER);
    else if (type == LINE_NOTE)
        SetPrefix(p, IsHexFlagged(line) ? "<HEX>    " : "<NOTE>   ", P_OTHER);
    else if (LineIsError(line))
        SetPrefix(p, "==ERR>   ", P_OTHER);
    else if (type == LINE_TEXT && SessIsShowLineNum(c.sess) && !LineIsInsertPending(line))
        NumberPrefix(c, line, p);
    return p;
}

// Stores text of n bytes into the line (growing it when needed).
void StoreText(TaskRec *task, LineRec *line, const char *text, int32_t n)
{
    // When the line cannot grow, its old text and length are both left as they were, so the length
    // never exceeds the buffer.
    if (n > 0 && LineGetCapacity(line) < n && LineIncreaseLength(task, line, n) != 0)
        return;
    if (n > 0)
        std::memcpy(LineGetText(line), text, (size_t)n);
    LineSetLength(line, n);
}

void StoreBanner(PaintCtx &c, LineRec *line, const char *label)
{
    // The banner spans the cells between prefix and margin. With 80 columns, a prefix of 8 and no
    // margin, n is 72 and the 13 characters of " Top of Data " start at offset 29. If the label
    // does not fit with room to spare, only asterisks remain.
    int32_t n = c.screenCols - c.margin - c.prefixW;
    std::string text((size_t)std::max(n, 0), '*');
    int32_t len = (int32_t)std::strlen(label);
    if (n > len)
        std::memcpy(&text[(size_t)((n - len) / 2)], label, (size_t)len);
    StoreText(c.task, line, text.data(), (int32_t)text.size());
}

// Gives null when the list ends before the steps are used up; PaintHexRows takes that as having no
// data line.
LineRec *PrevLine(LineRec *line, int steps)
{
    while (line && steps-- > 0)
        line = ListPrevAs(line);
    return line;
}

// The texts painting generates: hex rows, separators and the data banners.
void PrepareRowText(PaintCtx &c, LineRec *line)
{
    int type = LineGetType(line);
    bool note = type == LINE_NOTE;
    // The first hex row stands directly below its data line and the second one two below, hence
    // the one and two steps back. Flagged notes are filled the same way, but only the real hex
    // kinds set the task's hex-painted mark.
    if (type == LINE_HEX1 || (note && LineIsHexRow1(line))) {
        PaintHexRows(c.task, PrevLine(line, 1), line);
        if (type == LINE_HEX1)
            TaskSetHexPainted(c.task, 1);
    } else if (type == LINE_HEX2 || (note && LineIsHexRow2(line))) {
        PaintHexRows(c.task, PrevLine(line, 2), line);
        if (type == LINE_HEX2)
            TaskSetHexPainted(c.task, 1);
    } else if (type == LINE_HEXSEP) {
        std::string dashes(kSeparatorLen, '-');
        StoreText(c.task, line, dashes.data(), kSeparatorLen);
    } else if (type == LINE_TOF) {
        StoreBanner(c, line, " Top of Data ");
    } else if (type == LINE_BOF) {
        StoreBanner(c, line, " Bottom of Data ");
    }
}

// These kinds ignore leftCol and are drawn from their first byte. FillCells also gives them the
// base colours only, without selection, find or attribute colours.
bool IsUnscrolled(int type)
{
    return type == LINE_TOF || type == LINE_BOF || type == LINE_NOTE || type == LINE_EXCLUDED ||
           type == LINE_HEXSEP;
}

unsigned char ShownByte(const PaintCtx &c, unsigned char b)
{
    // The table marks the byte values to replace. A replacement of zero is still turned into a
    // blank by the test that follows.
    if (c.subst && c.codes[b])
        b = c.altChar;
    return b == 0 ? (unsigned char)' ' : b;
}

// The high four bits pick the foreground and the low four the background: 0x1F means palette entry
// 1 on entry 15. InitCtx builds findAttr in the same layout.
Colors AttrColors(const PaintCtx &c, unsigned char attr)
{
    return Colors{c.palette[attr >> 4], c.palette[attr & 15]};
}

// Fills the row's cells: the text from its first shown byte, then blanks in
// the end-of-line colours, then the margin.
void FillCells(PaintCtx &c, LineRec *line, bool highlight, Colors base)
{
    Colors rest = TaskIsShowEol(c.task) ? c.numbers : base;
    std::fill(c.chars.begin(), c.chars.end(), ' ');
    std::fill(c.colors.begin(), c.colors.end(), rest);
    if (line) {
        int type = LineGetType(line);
        // With leftCol 20 and a length of 30, the first cell shows byte 20 and at most ten cells
        // carry text. A line that ends at or before start shows none.
        int32_t start = IsUnscrolled(type) ? 0 : c.leftCol;
        int32_t len = LineGetLength(line);
        const char *text = len > start ? LineGetDisplayText(c.task, line) : nullptr;
        int32_t visible = text ? std::min(len - start, (int32_t)c.dataCols) : 0;
        const unsigned char *attrs = reinterpret_cast<const unsigned char *>(LineGetColorBuf(line));
        bool scrolled = !IsUnscrolled(type);
        int32_t selS = LineGetSelStart(line), selE = LineGetSelEnd(line);
        bool findHit = LineIsFindHit(line);
        for (int32_t k = 0; k < visible; k++) {
            int32_t idx = start + k;
            c.chars[k] = (char)ShownByte(c, (unsigned char)text[idx]);
            Colors col = base;
            if (scrolled) {
                // The selection bounds are 1-based and the end is exclusive: start 3 and end 6
                // cover indexes 2, 3 and 4. A start of 0 means no selection.
                bool selected = selS > 0 && idx + 1 >= selS && idx + 1 < selE;
                // Selection wins over the cursor-line highlight. On a highlighted row the
                // attribute bytes are ignored except where they equal the find attribute on a find
                // hit; on other rows they set the colours when the line has them.
                if (selected)
                    col = c.select;
                else if (highlight)
                    col = findHit && attrs && (char)attrs[idx] == c.findAttr ? c.cached[P_FIND] : base;
                else if (attrs)
                    col = AttrColors(c, attrs[idx]);
            }
            c.colors[k] = col;
        }
    }
    // Runs last so that the margin overrides whatever the text loop put there. With 72 data cells
    // and a margin of 10 it covers cells 62 to 71.
    for (int k = std::max(0, c.dataCols - c.margin); k < c.dataCols; k++) {
        c.chars[k] = ' ';
        c.colors[k] = c.numbers;
    }
}

// Draws n cells at screen column col (1-based) of the row whose text starts at y.
void DrawRun(PaintCtx &c, int col, int y, const char *text, int n, Colors colors)
{
    int x = (col - 1) * c.charW + 1;
    // Text output paints only the height of the characters, so the leading above them is filled
    // separately in the run's background. The test keeps the strip from starting above the top of
    // the window.
    if (c.leading > 0 && y >= c.leading)
        PaintFillRect(c.dc, x, y - c.leading, n * c.charW, c.leading, colors.bg);
    PlatSetTextColor(c.dc, colors.fg);
    PlatSetBkColor(c.dc, colors.bg);
    PlatTextOut(c.dc, x, y, text, n);
}

// Covers every data cell of the row, blanks included, so old contents are overwritten without a
// separate erase. Each stretch of equal colours costs one drawing call.
void DrawCells(PaintCtx &c, int y)
{
    int k = 0;
    while (k < c.dataCols) {
        int e = k + 1;
        while (e < c.dataCols && c.colors[e] == c.colors[k])
            e++;
        DrawRun(c, c.prefixW + k + 1, y, &c.chars[(size_t)k], e - k, c.colors[k]);
        k = e;
    }
}

// P_LCMDS and P_NUMBERS must be handled here because the paint does not refresh their entries in
// the cache.
Colors PrefixColors(const PaintCtx &c, int pair)
{
    switch (pair) {
    case P_LCMDS: return c.lcmds;
    case P_NUMBERS: return c.numbers;
    default: return c.cached[pair];
    }
}

void PaintRow(PaintCtx &c, int32_t row)
{
    LineRec *line = TaskGetRowLine(c.task, row);
    bool highlight = row == TaskGetCursorRow(c.task) && SessIsCursorLineHighlight(c.sess);
    int y = (row - 1) * c.rowH + 1;
    // Must come before the prefix and the cells: it may replace the line's text and length, which
    // FillCells then reads.
    if (line)
        PrepareRowText(c, line);
    if (c.prefixW > 0) {
        Prefix p = PrefixOf(c, line);
        // The buffer is wider than a prefix text, so a prefix area of more than nine columns is
        // drawn with trailing blanks.
        char text[32];
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, p.text, (size_t)std::min(c.prefixW, kPrefixMax));
        DrawRun(c, 1, y, text, std::min(c.prefixW, (int)sizeof text), PrefixColors(c, p.pair));
    }
    Colors base{};
    PaintLineColors(c.task, line, line && LineIsInsertPending(line), highlight, &base.fg, &base.bg);
    FillCells(c, line, highlight, base);
    DrawCells(c, y);
    // The mark is drawn after the cells and the prefix, which would otherwise paint over it.
    LineRec *next = line ? ListNextAs(line) : nullptr;
    if (next && TaskHidesMarkers(c.task) && LineGetType(next) == LINE_EXCLUDED)
        PaintHiddenLinesMark(c.task, c.dc, c.numbers.fg, row);
}

int PositiveOr(int v, int fallback)
{
    return v > 0 ? v : fallback;
}

void InitCtx(PaintCtx &c, SessionRec *sess, TaskRec *task, PlatDC *dc)
{
    PlatTextMetrics tm{};
    PlatGetTextMetrics(dc, &tm);
    c.sess = sess;
    c.task = task;
    c.dc = dc;
    // Sizes come from the session first, then from the font metrics of the drawing context, and
    // last from fixed values. None can be zero, which the row divisions in EditPaint depend on.
    c.charW = PositiveOr(SessGetEditCharWidth(sess), PositiveOr(tm.aveCharWidth, 8));
    c.charH = PositiveOr(SessGetEditCharHeight(sess), PositiveOr(tm.height, 16));
    c.rowH = std::max(PositiveOr(SessGetRowHeight(sess), c.charH), c.charH);
    c.leading = c.rowH - c.charH;
    c.screenCols = std::max(0, SessGetScreenCols(sess));
    // The cap keeps the row numbers handed to TaskGetRowLine within TASK_MAX_ROWS.
    c.screenRows = std::min(std::max(0, SessGetScreenRows(sess)), (int)TASK_MAX_ROWS);
    c.prefixW = std::clamp(TaskGetLcmdCols(task), 0, c.screenCols);
    c.leftCol = std::max(0, TaskGetLeftCol(task));
    c.dataCols = c.screenCols - c.prefixW;
    // The screen column of the last record byte. A record length of 80, a prefix of 8 and no
    // scrolling give 88, so a screen of 100 columns has a margin of 12; scrolling right by 20
    // widens it to 32.
    int32_t lastDataCol = TaskGetMaxRecLen(task) + c.prefixW - c.leftCol;
    c.margin = lastDataCol < c.screenCols ? std::min(c.screenCols - lastDataCol, c.dataCols) : 0;
    c.subst = std::strncmp(VarStoreGet(sess, "ZFONT.EDIT"), "Terminal", 8) != 0;
    c.altChar = (unsigned char)VarStoreGet(sess, "ZALTDISPLAYCHAR")[0];
    c.codes = SessGetDisplayCodes(sess);
    int32_t ffg = 0, fbg = 0;
    SessGetColorPair(sess, P_FIND, &ffg, &fbg);
    // Packed like an attribute byte so that FillCells can compare it directly: foreground 14 on
    // background 1 gives 225.
    c.findAttr = (char)((ffg & 15) * 16 + (fbg & 15));
    c.select = ResolvePair(sess, P_SELECT);
    c.numbers = ResolvePair(sess, P_NUMBERS);
    c.lcmds = ResolvePair(sess, P_LCMDS);
    for (int i = 0; i < 16; i++)
        c.palette[i] = SessGetPaletteColor(sess, i);
    // Sized once per paint and refilled for each row.
    c.chars.assign((size_t)std::max(c.dataCols, 0), ' ');
    c.colors.assign((size_t)std::max(c.dataCols, 0), Colors{});
}

} // namespace

void PaintPrefixText(TaskRec *task, LineRec *line, char *out)
{
    // Only the session, task and prefix width are set, as PrefixOf and its helpers read nothing
    // else. A new prefix rule that needs another field must have it set here too.
    PaintCtx c{};
    c.sess = TaskGetSession(task);
    c.task = task;
    c.prefixW = TaskGetLcmdCols(task);
    Prefix p = PrefixOf(c, line);
    std::memcpy(out, p.text, kPrefixMax + 1);
}

void PaintResolveColorCache(SessionRec *sess)
{
    for (int pair : kCachedPairs) {
        Colors col = ResolvePair(sess, pair);
        SessSetCachedColors(sess, pair, col.fg, col.bg);
    }
}

void PaintLineColors(TaskRec *task, LineRec *line, int insertPending, int cursorRow, COLORREF *foreground,
                     COLORREF *background)
{
    int pair = TaskIsBrowse(task) ? P_BROWSE : P_EDIT;
    int type = line ? LineGetType(line) : LINE_NONE;
    // The cursor row overrides every line kind. A null line matches no kind and keeps the edit or
    // browse pair.
    if (cursorRow)
        pair = P_CURSOR;
    else if (type == LINE_NOTE)
        pair = IsHexFlagged(line) ? P_HEX : P_NOTE;
    else if (type == LINE_TEXT && insertPending)
        pair = P_INSERT;
    else
        for (const KindPair &k : kKindPairs)
            if (type == k.type)
                pair = k.pair;
    Colors col = CachedColors(TaskGetSession(task), pair);
    *foreground = col.fg;
    *background = col.bg;
}

void PaintLineNumber(LineRec *line, char *buffer, int32_t width)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", (int)(line ? LineGetRecNum(line) : 0));
    int32_t w = std::clamp(width, 0, kPrefixMax);
    std::memset(buffer, ' ', (size_t)w);
    buffer[w] = '\0';
    if (w < 4)
        return;
    size_t n = std::strlen(digits);
    // Record 1234 at width 8 gives "0001234" and a blank. Numbers longer than eight digits lose
    // their leading ones. At least eight digits exist and at most eight are taken, so the offset
    // is never negative.
    std::memcpy(buffer, digits + n - (size_t)(w - 1), (size_t)(w - 1));
}

void PaintSeqNumber(TaskRec *task, LineRec *line, char *buffer, FileProf *profile, int32_t width)
{
    int32_t w = std::clamp(width, 0, kPrefixMax);
    std::memset(buffer, ' ', (size_t)w);
    buffer[w] = '\0';
    if (w < 4 || !profile)
        return;
    int32_t k = std::min(profile->NumberColEnd - profile->NumberColStart + 1, LineGetLength(line));
    const char *text = LineGetDisplayText(task, line);
    char digits[9] = "00000000";
    // Copies from the right, so a short field is zero-filled on the left and a long one keeps its
    // last eight characters: "000120" becomes "00000120", shown at width 8 as "0000120" and a
    // blank.
    for (int32_t i = 0; i < k && i < 8 && text; i++)
        digits[7 - i] = text[k - 1 - i];
    std::memcpy(buffer, digits + 8 - (w - 1), (size_t)(w - 1));
}

void PaintHexRows(TaskRec *task, LineRec *dataLine, LineRec *hexRow)
{
    if (!hexRow)
        return;
    bool high = LineGetType(hexRow) == LINE_HEX1 || LineIsHexRow1(hexRow);
    // Dropping the old text first leaves the row empty when the data line turns out to be
    // unusable.
    LineFreeBuffers(task, hexRow);
    if (!dataLine || LineGetType(dataLine) != LINE_TEXT || LineGetLength(dataLine) < 1)
        return;
    static const char kDigits[] = "0123456789ABCDEF";
    int32_t n = LineGetLength(dataLine);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(LineGetText(dataLine));
    std::string hex((size_t)n, ' ');
    // One digit per byte keeps each digit under its character: a byte of 0x41 shows 4 in the first
    // row and 1 in the second.
    for (int32_t i = 0; i < n; i++)
        hex[(size_t)i] = kDigits[high ? bytes[i] >> 4 : bytes[i] & 15];
    LineInitText(task, hexRow, hex.data(), n);
}

void PaintFillRect(PlatDC *dc, int x, int y, int width, int height, COLORREF colour)
{
    PlatFillSolid(dc, x, y, width, height, colour);
}

void PaintHiddenLinesMark(TaskRec *task, PlatDC *dc, COLORREF colour, int32_t row)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t prefixW = TaskGetLcmdCols(task);
    if (prefixW < 2)
        return;
    int charW = std::max(1, SessGetEditCharWidth(sess));
    int charH = std::max(1, SessGetEditCharHeight(sess));
    // The last pixel line of this row's characters. The leading strip of the next row begins one
    // pixel lower, so drawing that row does not cover the mark.
    int y = (row - 1) * std::max(SessGetRowHeight(sess), charH) + charH;
    PlatPen *pen = PlatCreatePen(1, colour);
    PlatPen *old = PlatSelectPen(dc, pen);
    PlatMoveTo(dc, 1, y);
    PlatLineTo(dc, (prefixW - 1) * charW, y);
    // The old pen goes back into the context before the new one is deleted, since a selected pen
    // must not be destroyed.
    PlatSelectPen(dc, old);
    PlatDeletePen(pen);
}

void EditPaint(SessionRec *sess, TaskRec *task)
{
    PlatWnd *wnd = task ? TaskGetEditWnd(task) : nullptr;
    if (!sess || !wnd || SessIsNoWindowMode(sess))
        return;
    PlatPaintStruct ps{};
    PlatDC *dc = PlatBeginPaint(wnd, &ps);
    if (!dc)
        return;
    // Even with nothing to draw, a begun paint has to be ended.
    if (ps.rcPaint.right <= ps.rcPaint.left || ps.rcPaint.bottom <= ps.rcPaint.top) {
        PlatEndPaint(wnd, &ps);
        return;
    }
    PlatFont *font = SessGetEditFont(sess);
    PlatSelectFont(dc, font ? font : PlatGetStockFixedFont());
    PlatSetBkMode(dc, OPAQUE);
    PaintCtx c{};
    InitCtx(c, sess, task, dc);
    // The cache must be refreshed before the copy below and before any row: PrefixColors reads the
    // copy, while PaintLineColors reads the session's cache.
    PaintResolveColorCache(sess);
    for (int pair = 0; pair < SESS_COLOR_PAIRS; pair++)
        c.cached[pair] = CachedColors(sess, pair);
    // Row 1 starts at pixel 1. With rows 16 high, a top of 33 gives row 3, and a bottom of 64
    // gives row 5, one past the last row touched, unless the screen ends sooner.
    int32_t first = std::max(1, (ps.rcPaint.top - 1) / c.rowH + 1);
    int32_t last = std::min((ps.rcPaint.bottom - 1) / c.rowH + 2, c.screenRows);
    for (int32_t row = first; row <= last; row++)
        PaintRow(c, row);
    MainDrawSeparator(sess);
    // The band begins right below the characters of the last row: 24 rows of 16 pixels put it at
    // 385.
    int bandY = (c.screenRows - 1) * c.rowH + 1 + c.charH;
    PaintFillRect(dc, 0, bandY, (c.screenCols + 1) * c.charW, 4 * c.rowH, c.palette[2]);
    PlatEndPaint(wnd, &ps);
    CursorUpdateScrollCaret(task);
}
