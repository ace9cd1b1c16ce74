// File-list scrolling: UP, DOWN, TOP, BOTTOM, LEFT and RIGHT move the visible
// part of the current list; none of them changes an entry.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/PlatWin.h"

namespace {

// Turns scroll commands and their operands into a new topRow or leftOffset and repaints the list.
// FlistCmdUp and FlistCmdDown have ReadAmount interpret the operand, then pass the work to the
// line, page, top or bottom functions. Line scrolling keeps the cursor on its entry while that
// entry stays in view, and otherwise sends it to the command field. LEFT and RIGHT share
// Horizontal and take a plain column count.
enum class Amount { Cursor, Half, Page, Max, Number, Invalid };

struct AmountSpelling {
    const char *word;
    Amount amount;
};

// Compared in this order; a value that begins with a digit is a number.
const AmountSpelling kSpellings[] = {
    {"CSR", Amount::Cursor}, {"C", Amount::Cursor}, {"HALF", Amount::Half}, {"H", Amount::Half},
    {"PAGE", Amount::Page},  {"P", Amount::Page},   {"MAX", Amount::Max},   {"M", Amount::Max},
};

// The operand read as the scroll amount: *value gets the text the message
// names (cut to 4 and upper-cased, or the mode variable whole), *number the count.
Amount ReadAmount(SessionRec *sess, const char *operand, std::string *value, int32_t *number)
{
    // Digits count as far as they go: "12AB" gives 12. A sign is no digit, so "-5" ends up as
    // Invalid.
    if (operand && std::isdigit((unsigned char)operand[0])) {
        *value = operand;
        *number = (int32_t)std::atoi(operand);
        return Amount::Number;
    }
    // After the cut "pages" is read as PAGE, but "cursor" becomes "CURS" and is invalid.
    if (operand && operand[0]) {
        *value = std::string(operand).substr(0, 4);
        for (char &c : *value)
            c = (char)std::toupper((unsigned char)c);
    } else {
        *value = VarStoreGet(sess, "ZFLIST.VSCROLL.MODE");
        // Without an operand and without a stored mode the amount is PAGE. A stored mode is not
        // upper-cased, so it must be spelled as in kSpellings.
        if (value->empty())
            *value = "PAGE";
    }
    for (const AmountSpelling &s : kSpellings)
        if (*value == s.word)
            return s.amount;
    // Reached with a digit only by the stored mode, since a numeric operand has already returned
    // above.
    if (std::isdigit((unsigned char)(*value)[0])) {
        *number = (int32_t)std::atoi(value->c_str());
        return Amount::Number;
    }
    return Amount::Invalid;
}

void Redraw(SessionRec *sess)
{
    FlistPaint(sess, 1);
    FlistSetVScrollPos(sess);
}

// Row 0 stands for a cursor outside the rows; CursorToCommandField sets it.
bool CursorInList(const FlistContext *fl) { return fl->cursorRow > 0; }

void CursorToCommandField(SessionRec *sess, FlistContext *fl)
{
    fl->cursorRow = fl->cursorCol = 0;
    FlistFocusCommandField(sess);
}

int32_t Columns(const char *operand)
{
    // A missing, non-numeric, zero or negative operand gives 8, so the direction comes only from
    // the sign the caller puts on the result.
    int32_t n = operand ? (int32_t)std::atoi(operand) : 0;
    return n > 0 ? n : 8;
}

void Horizontal(SessionRec *sess, int32_t delta)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    fl->leftOffset += delta;
    if (fl->leftOffset < 0)
        fl->leftOffset = 0;
    FlistPaint(sess, 1);
    FlistSetHScrollPos(sess);
    FlistComputeFieldWidths(sess);
    FlistMoveHeaderWindows(sess);
}

} // namespace

void FlistScrollUp(SessionRec *sess, int32_t count)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || fl->topRow <= 0)
        return;
    if (count <= 0)
        count = 1;
    // Limits the count to the rows above, so that the cursor below shifts by the distance the list
    // really moved.
    if (count > fl->topRow)
        count = fl->topRow;
    fl->topRow -= count;
    Redraw(sess);
    if (CursorInList(fl)) {
        // With 20 visible rows and the cursor on row 15, scrolling by 3 puts it on row 18;
        // scrolling by 6 would need row 21, so it leaves the list.
        if (fl->cursorRow + count > fl->visibleCount)
            CursorToCommandField(sess, fl);
        else
            fl->cursorRow += count;
    }
}

void FlistScrollDown(SessionRec *sess, int32_t count)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || fl->topRow >= fl->rowCount)
        return;
    if (count <= 0)
        count = 1;
    if (fl->topRow + count > fl->rowCount)
        count = fl->rowCount - fl->topRow;
    fl->topRow += count;
    Redraw(sess);
    if (CursorInList(fl)) {
        // The cursor on row 5 moves to row 2 after a scroll by 3; after a scroll by 5 its entry is
        // above the view.
        if (fl->cursorRow > count)
            fl->cursorRow -= count;
        else
            CursorToCommandField(sess, fl);
    }
}

void FlistPageUp(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // With 20 visible rows topRow 25 becomes 5, and anything up to 20 becomes 0.
    fl->topRow = fl->topRow > fl->visibleCount ? fl->topRow - fl->visibleCount : 0;
    Redraw(sess);
    FlistFocusCommandField(sess);
}

void FlistPageDown(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    fl->topRow += fl->visibleCount;
    // The last page may go on until topRow equals rowCount, further than FlistCmdBottom goes.
    if (fl->topRow > fl->rowCount)
        fl->topRow = fl->rowCount;
    Redraw(sess);
    FlistFocusCommandField(sess);
}

void FlistCmdUp(SessionRec *sess, const char *operand)
{
    std::string value;
    int32_t number = 0;
    Amount amount = ReadAmount(sess, operand, &value, &number);
    if (amount == Amount::Invalid) {
        SessMsgf(sess, "PCMDFLIST275", "'UP %s' is not a valid command.", value.c_str());
        return;
    }
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // Only the command beeps at the top; FlistScrollUp returns silently there.
    if (fl->topRow == 0) {
        SessBeep(sess);
        return;
    }
    switch (amount) {
    case Amount::Cursor:
        // Brings the cursor's entry to the last visible row, if enough rows lie above: row 5 of 20
        // scrolls by 15.
        if (CursorInList(fl))
            FlistScrollUp(sess, fl->visibleCount - fl->cursorRow);
        else
            FlistPageUp(sess);
        break;
    case Amount::Half: FlistScrollUp(sess, fl->visibleCount / 2); break;
    case Amount::Page: FlistPageUp(sess); break;
    case Amount::Max: FlistCmdTop(sess); break;
    default: FlistScrollUp(sess, number); break;
    }
}

void FlistCmdDown(SessionRec *sess, const char *operand)
{
    std::string value;
    int32_t number = 0;
    Amount amount = ReadAmount(sess, operand, &value, &number);
    if (amount == Amount::Invalid) {
        SessMsgf(sess, "PCMDFLIST45", "'DOWN %s' is not a valid command.", value.c_str());
        return;
    }
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    if (fl->topRow >= fl->rowCount) {
        SessBeep(sess);
        return;
    }
    switch (amount) {
    case Amount::Cursor:
        // Brings the cursor's entry to the first visible row: row 5 scrolls by 4. From row 1 the
        // count is 0, which FlistScrollDown takes as 1.
        if (CursorInList(fl))
            FlistScrollDown(sess, fl->cursorRow - 1);
        else
            FlistPageDown(sess);
        break;
    case Amount::Half: FlistScrollDown(sess, fl->visibleCount / 2); break;
    case Amount::Page: FlistPageDown(sess); break;
    case Amount::Max: FlistCmdBottom(sess); break;
    default: FlistScrollDown(sess, number); break;
    }
}

void FlistCmdTop(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    fl->topRow = 0;
    Redraw(sess);
    FlistFocusCommandField(sess);
}

void FlistCmdBottom(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl)
        return;
    // A list with fewer rows than the view holds is not moved; only the focus changes.
    if (fl->rowCount >= fl->visibleCount) {
        int32_t top = fl->rowCount - fl->visibleCount + 1;
        // 100 rows with 20 visible give 81. The view only moves forward, so a topRow already
        // beyond that stays.
        if (top > fl->topRow) {
            fl->topRow = top;
            Redraw(sess);
        }
    }
    FlistFocusCommandField(sess);
}

void FlistCmdLeft(SessionRec *sess, const char *operand) { Horizontal(sess, -Columns(operand)); }
void FlistCmdRight(SessionRec *sess, const char *operand) { Horizontal(sess, Columns(operand)); }
