// CHANGE and RCHANGE: replacements under the bounds and record length, data-shift mode and the one-character fast paths.
#include "commands/Find.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CharEdit.h"
#include "commands/FindPriv.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/ClrLine.h"
#include "dialogs/Dlg.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/PlatWin.h"

namespace {

// Index handed to SessGetColorPair when RestoreFindColors works out which colour byte marks a find
// highlight.
enum { PAIR_FIND = 3 };

// The comparison is exact, so "true" or "TRUE " counts as off.
bool VarTrue(SessionRec *sess, const char *name) { return !std::strcmp(VarStoreGet(sess, name), "TRUE"); }

// Both conditions must hold: the session variable is on and the record length limit is at most
// 255. With a longer limit CHANGE inserts and deletes in the ordinary way, whatever the variable
// says.
bool DataShiftOn(TaskRec *task)
{
    return VarTrue(TaskGetSession(task), "ZDATASHIFTINCHANGE") && TaskGetMaxRecLen(task) < 256;
}

bool IsShown(const LineRec *line) { return (line->flags & LF_VISIBLE) != 0; }

bool IsEbcdic(const TaskRec *task) { return TaskGetCharsetFile(task) == CHARSET_EBCDIC; }

// Case change of one byte in the file's character set ("<" lower, ">" upper).
char CaseOf(const TaskRec *task, char c, bool upper)
{
    // Taken as unsigned so that bytes from 128 up do not become negative, either in the
    // comparisons below or in the EBCDIC calls.
    unsigned char b = static_cast<unsigned char>(c);
    if (IsEbcdic(task))
        return static_cast<char>(upper ? EbcToUpper(b) : EbcToLower(b));
    // Outside EBCDIC the range tests cover the 26 ASCII letters alone; accented letters, digits
    // and signs come back as they are.
    if (upper && b >= 'a' && b <= 'z')
        return static_cast<char>(b - 'a' + 'A');
    if (!upper && b >= 'A' && b <= 'Z')
        return static_cast<char>(b - 'A' + 'a');
    return c;
}

// One byte of a picture STRING2 applied to a text byte.
char PictureByte(const TaskRec *task, char text, char picture)
{
    // "<", ">" and "=" derive the result from the text byte; other picture bytes are literals that
    // replace it. The picture "><-" over "abc" gives "Ab-"-style results byte by byte: "A", "b",
    // "-".
    switch (picture) {
    case '<': return CaseOf(task, text, false);
    case '>': return CaseOf(task, text, true);
    case '=': return text;
    default: return picture;
    }
}

// The checks before a longer replacement; false (and a message) on a bounds error.
bool RoomForLonger(TaskRec *task, LineRec *line, int32_t column, int32_t len1, int32_t len2)
{
    // The last column the new string will fill: 5 bytes at column 10 end at 14. It is tested
    // against the record length first and the right bound second, so the message names the wider
    // limit when both are exceeded.
    int32_t end = column - 1 + len2, right = TaskGetBoundRight(task);
    if (end > TaskGetMaxRecLen(task)) {
        SessMsg(TaskGetSession(task), "FIND205",
                        "Change would overflow max record length\n\nSee OPTIONS, item FILE PROFILES, dbl-click "
                        "on your file type, press F1 for HELP, review field 'MaxRecLen'.");
        return false;
    }
    if (end > right) {
        SessMsg(TaskGetSession(task), "FIND205",
                        "Change would overflow right bound\n\nSee HELP, item QUICK REF, item EDITPRMARY COMMANDS, "
                        "review command BOUNDS.");
        return false;
    }
    // The line grows by len2 - len1 columns, so that many columns up to the right bound must be
    // blank, or their text would be pushed over it. With a right bound of 72 and a change from 2
    // to 5 bytes, columns 70 to 72 are tested. Columns past the end of the line count as blank.
    char blank = TaskBlankChar(task);
    const char *t = LineGetText(line);
    int32_t len = LineGetLength(line);
    for (int32_t c = right - (len2 - len1) + 1; c <= right; c++) {
        if (c >= 1 && c <= len && t[c - 1] != blank) {
            // ApplyHit marked the line as changed before calling here; that mark is taken back and
            // replaced by the error flag.
            LineSetChanged(line, 0);
            LineSetError(line, 1);
            SessMsg(TaskGetSession(task), "FIND210",
                    "BOUNDS error, change would cause non-blank to move past right bound.");
            return false;
        }
    }
    return true;
}

// Tells whether text outside the right bound would lose its columns if the line became shorter;
// blanks there do not matter.
bool HasNonBlankBeyond(TaskRec *task, LineRec *line, int32_t right)
{
    char blank = TaskBlankChar(task);
    for (int32_t c = right + 1; c <= LineGetLength(line); c++)
        if (LineGetText(line)[c - 1] != blank)
            return true;
    return false;
}

// Serves the equal-length case, where STRING2 is a picture with one byte for each replaced column.
// The undo copy comes before the padding, and the padding before the writes, so the journal holds
// the old text and the loop stays inside the line.
void OvertypePicture(TaskRec *task, LineRec *line, const FindParms *fp, int32_t column)
{
    UndoSaveLineOnce(task, line);
    LinePadToLength(task, line, column + fp->len2 - 1);
    char *t = LineGetText(line);
    for (int32_t i = 0; i < fp->len2; i++)
        t[column - 1 + i] = PictureByte(task, t[column - 1 + i], fp->str2[i]);
    TaskSetModified(task, 1);
    LineColorize(task, line);
}

// Replaces len1 bytes at column by STRING2; false when the insertion failed.
bool ReplaceDifferentLength(TaskRec *task, LineRec *line, const FindParms *fp, int32_t column, int32_t len1)
{
    // Works as a delete followed by an insert, then puts blanks in at the right bound to hold the
    // text beyond it in its columns. With a right bound of 72 and a change from 5 to 2 bytes,
    // refill is 3 and three blanks go in at column 70, which brings the text from 73 on back to
    // its place.
    int32_t right = TaskGetBoundRight(task);
    // Must be worked out before the deletion, while the line still has its old length and text.
    // For a longer STRING2 the value is negative and the refill loop does not run.
    int32_t refill = LineGetLength(line) > right && HasNonBlankBeyond(task, line, right) ? len1 - fp->len2 : 0;
    CharDeleteChars(task, line, column, len1);
    // An empty STRING2 is a plain deletion and skips the insertion, so it cannot fail here.
    if (fp->len2 > 0 && CharInsertString(task, line, fp->str2, column, fp->len2) != 0)
        return false;
    char blank = TaskBlankChar(task);
    for (int32_t i = 0; i < refill; i++)
        CharInsertString(task, line, &blank, right - refill + 1, 1);
    return true;
}

// Colour bytes kept across a data-shift replacement.
std::vector<char> KeepFindColors(TaskRec *task, LineRec *line)
{
    // Copies the buffer up to the line's capacity, not its length, since the length may change
    // before the colours are looked at again. An empty result means there is nothing to restore.
    std::vector<char> kept;
    const char *buf = LineGetColorBuf(line);
    if (buf && TaskGetMaxRecLen(task) <= 256)
        kept.assign(buf, buf + LineGetCapacity(line));
    return kept;
}

// Highlights again the columns that carried the find colour before the replacement, so that
// earlier hits on the line keep their colour. Columns are taken as they were, without following
// text that the shift has moved.
void RestoreFindColors(TaskRec *task, LineRec *line, const std::vector<char> &kept)
{
    if (kept.empty())
        return;
    int32_t fg = 0, bg = 0;
    SessGetColorPair(TaskGetSession(task), PAIR_FIND, &fg, &bg);
    // A colour byte holds the foreground in the upper four bits and the background in the lower
    // four: foreground 2 on background 1 gives 33.
    char find = static_cast<char>(fg * 16 + bg);
    // The copy may be longer than the line, so the walk ends at whichever is shorter.
    int32_t n = std::min(static_cast<int32_t>(kept.size()), LineGetLength(line));
    for (int32_t c = 1; c <= n; c++)
        if (kept[c - 1] == find)
            FindHighlightHit(task, line, c, 1);
}

} // namespace

namespace {

// Data shift for a longer STRING2: the extra columns come out of later runs of
// blanks (a blank followed by a blank, or the last one). False when there are too few.
bool WidenInPlace(std::string *src, int32_t l1, int32_t len2, char blank)
{
    // The string starts at the hit and ends at the right bound, and its size must not change. With
    // l1 2 and len2 3, "ab c  d" becomes "ab  c d": one blank is put in after "ab", and one is
    // taken from the double blank before "d". The widened gap is filled by the caller's overtype.
    int32_t need = len2 - l1;
    std::string out = src->substr(0, static_cast<size_t>(l1)) + std::string(static_cast<size_t>(need), blank);
    for (size_t i = static_cast<size_t>(l1); i < src->size(); i++) {
        // A single blank between two words is not spare, so words do not run together. Of three
        // blanks in a row the first two may go and one stays; at the very end of the string even
        // the last one may go.
        bool spare = (*src)[i] == blank && (i + 1 == src->size() || (*src)[i + 1] == blank);
        if (need > 0 && spare) {
            need--;
            continue;
        }
        out += (*src)[i];
    }
    // The source string is still untouched at this point, so the caller can fall back to an
    // ordinary insertion with its bounds checks.
    if (need > 0)
        return false;
    *src = out;
    return true;
}

// Data shift for a shorter STRING2: the text after the found bytes moves left
// up to the first double blank (else the last blank, else the end), where the
// freed columns become blanks.
void NarrowInPlace(std::string *src, int32_t l1, int32_t len2, char blank)
{
    // The size stays the same here too. With l1 3 and len2 1, "abcde f  g" becomes "ade f    g":
    // "de f" moves left by two, the two freed columns join the double blank, and "g" keeps its
    // column.
    size_t rest = static_cast<size_t>(l1), stop = src->size(), lastBlank = std::string::npos;
    for (size_t i = rest; i < src->size(); i++) {
        if ((*src)[i] != blank)
            continue;
        lastBlank = i;
        if (i + 1 < src->size() && (*src)[i + 1] == blank) {
            stop = i;
            break;
        }
    }
    // No double blank was found, so the last single blank takes its place. Without any blank, stop
    // remains at the end and the freed columns land at the right bound.
    if (stop == src->size() && lastBlank != std::string::npos)
        stop = lastBlank;
    *src = src->substr(0, static_cast<size_t>(len2)) + src->substr(rest, stop - rest) +
           std::string(static_cast<size_t>(l1 - len2), blank) + src->substr(stop);
}

} // namespace

// Makes the found area exactly len2 wide within column..rightBound and reports this by setting
// *len1 to len2, so that ApplyHit then only overtypes. If *len1 comes back unchanged, ApplyHit
// goes on with the ordinary insert or delete.
void FindChangeDataShift(TaskRec *task, LineRec *line, int32_t *len1, int32_t len2, int32_t column,
                         int32_t rightBound)
{
    int32_t l1 = *len1;
    if (l1 == len2 || column > rightBound)
        return;
    // Saved before the padding, so that undo brings back the line with its original length.
    UndoSaveLineOnce(task, line);
    int32_t original = LineGetLength(line);
    if (LinePadToLength(task, line, rightBound) != 0)
        return;
    // The number of columns the padding put on, which limits how many blanks may be taken off at
    // the end.
    int32_t added = LineGetLength(line) - original;
    char blank = TaskBlankChar(task);
    char *t = LineGetText(line);
    // The slice covers the columns from the hit to the right bound; text beyond the bound is not
    // in it and therefore cannot move.
    std::string src(t + column - 1, static_cast<size_t>(rightBound - column + 1));
    bool done = true;
    if (l1 < len2)
        done = WidenInPlace(&src, l1, len2, blank);
    else
        NarrowInPlace(&src, l1, len2, blank);
    if (done) {
        // Both helpers keep the size of the slice, so the copy back fits the same columns.
        std::memcpy(t + column - 1, src.data(), src.size());
        *len1 = len2;
    }
    // Only the blanks the padding added are taken off again.
    int32_t strip = 0;
    // A line of 40 padded to 72 has 32 added columns. If the text grew by 2, the loop stops after
    // 30 and leaves 42; if it shrank by 2, all 32 go and the line is 40 long again with two blanks
    // at its end.
    while (strip < added && LineGetLength(line) - strip > 0 && t[LineGetLength(line) - strip - 1] == blank)
        strip++;
    LineSetLength(line, LineGetLength(line) - strip);
}

namespace {

// Both failures end the batch, but ChangeBatch sets its stop flag for HIT_BOUNDS_ERROR alone;
// after HIT_INSERT_FAILED the command goes on with the next hit or line.
enum HitResult { HIT_DONE, HIT_BOUNDS_ERROR, HIT_INSERT_FAILED };

// One replacement of a batch; *l1 gets the length it replaced.
HitResult ApplyHit(TaskRec *task, FindParms *fp, FindHit *h, bool dataShift, int32_t *shownCount, int32_t *l1)
{
    LineRec *line = h->line;
    int32_t right = TaskGetBoundRight(task);
    // Set ahead of the bounds check because RoomForLonger clears it again when text would be
    // pushed past the right bound.
    LineSetChanged(line, 1);
    if (!IsShown(line)) {
        FindShowLine(task, line);
        ++*shownCount;
    }
    *l1 = fp->len1;
    std::vector<char> kept;
    // The colours are copied before the shift, because both the shift and the overtype work on the
    // line afterwards. A hit to the right of the bound is not shifted.
    if (dataShift && h->column <= right) {
        kept = KeepFindColors(task, line);
        FindChangeDataShift(task, line, l1, fp->len2, h->column, right);
    }
    // After a successful data shift *l1 equals len2, so neither this check nor the insert and
    // delete below applies.
    if (fp->len2 > *l1 && !RoomForLonger(task, line, h->column, *l1, fp->len2))
        return HIT_BOUNDS_ERROR;
    // Equal lengths are overtyped in place, so no other column of the line moves.
    if (fp->len2 == *l1) {
        if (fp->picture2)
            OvertypePicture(task, line, fp, h->column);
        else
            CharOvertypeString(task, line, fp->str2, h->column, fp->len2);
    } else if (!ReplaceDifferentLength(task, line, fp, h->column, *l1)) {
        return HIT_INSERT_FAILED;
    }
    // HighlightChanges skips hits without this mark, so a hit that failed gets no colour.
    h->done = 1;
    RestoreFindColors(task, line, kept);
    return HIT_DONE;
}

} // namespace

namespace {

// Highlights the changed strings of one line. A line changed once whose
// colours would be those of *like, the line last highlighted so, shares its
// buffer (a CHANGE ALL colours most lines alike); like may be null.
void HighlightChanges(TaskRec *task, const FindParms *fp, SList *batch, LineRec **like)
{
    // An empty STRING2 leaves no characters behind that could be coloured.
    if (fp->len2 <= 0)
        return;
    // Sharing compares one highlight with one highlight, so lines with several hits in the batch
    // are coloured hit by hit.
    bool single = batch->head && !batch->head->next;
    for (SListNode *n = batch->head; n; n = n->next) {
        // The cast from the list node is valid because link is the first member of FindHit.
        FindHit *h = reinterpret_cast<FindHit *>(n);
        if (!h->done)
            continue;
        if (!single || !like) {
            FindHighlightHit(task, h->line, h->column, fp->len2);
            continue;
        }
        FindHighlightHitLike(task, h->line, h->column, fp->len2, *like);
        *like = h->line;
    }
}

// FindChangeOne's work with the data-shift setting already looked up; the
// batch's hits stay where they are (the caller owns their memory).
void ChangeBatch(TaskRec *task, FindParms *fp, SList *batch, bool dataShift, int32_t *shownCount,
                 int32_t *lineCount, int32_t *changeCount, int *stop, LineRec **like = nullptr)
{
    // Applies the hits from left to right, which needs them in column order. Colouring comes after
    // the last replacement; by then the column of each finished hit is final, since later
    // replacements lie to its right.
    bool boundsError = false, lineCounted = false;
    for (SListNode *n = batch->head; n; n = n->next) {
        FindHit *h = reinterpret_cast<FindHit *>(n);
        int32_t l1 = 0;
        HitResult r = ApplyHit(task, fp, h, dataShift, shownCount, &l1);
        boundsError = r == HIT_BOUNDS_ERROR;
        if (r != HIT_DONE)
            break;
        ++*changeCount;
        if (!lineCounted)
            ++*lineCount;
        lineCounted = true;
        // Later hits of the line move by the length differences before them.
        if (FindHit *next = reinterpret_cast<FindHit *>(n->next)) {
            // The shift adds up from hit to hit. For hits at 10, 20 and 30 and a change from 2 to
            // 5 bytes, the shifts are 0, 3 and 6 and the columns become 10, 23 and 36. The first
            // hit must therefore arrive with shift 0. After a data shift l1 equals len2 and
            // nothing is added.
            next->shift = h->shift + (fp->len2 - l1);
            next->column += next->shift;
        }
    }
    HighlightChanges(task, fp, batch, like);
    // The list is emptied because the caller frees or reuses the hits right after this call.
    batch->head = batch->tail = nullptr;
    if (boundsError)
        *stop = 1;
}

} // namespace

void FindChangeOne(TaskRec *task, FindParms *fp, SList *batch, int32_t *shownCount, int32_t *lineCount,
                   int32_t *changeCount, LineRec *currentLine, int *stop)
{
    (void)currentLine;
    // Looks the setting up on each call and passes no line to share colours with; Flush goes to
    // ChangeBatch directly to avoid both.
    ChangeBatch(task, fp, batch, DataShiftOn(task), shownCount, lineCount, changeCount, stop);
    // Frees all hits taken from the pool, so no FindHit pointer from NewHit may be used after this
    // call. The null pointer makes NewHit start a new pool.
    MemPoolDelete(fp->hitPool);
    fp->hitPool = nullptr;
}

// ---- One-character fast paths -----------------------------------------------

namespace {

// What the per-line functions of the fast paths share. The counters, changedLine and firstColumn
// point into the caller's variables, so results appear there directly.
struct FastLine {
    TaskRec *task;
    FindParms *fp;
    int32_t *foundCount, *changeCount, *lineCount, *shownCount;
    LineRec **changedLine;
    int32_t *firstColumn;
};

// Looks at the first byte of STRING1 alone, which is enough because ChangeAllFast is chosen for a
// length of 1. Without exact case, both case forms of that byte match.
bool ByteMatches(const FastLine &f, const char *c)
{
    const FindParms *fp = f.fp;
    if (fp->picture1)
        return FindPictureMatch(f.task, c, fp->str1);
    if (fp->exact1)
        return *c == fp->str1[0];
    return *c == fp->lower1[0] || *c == fp->upper1[0];
}

// The lines a fast path walks: text lines from start that pass the filter and
// reach colStart, up to and including the lblEnd line.
template <typename Fn> void ForFastLines(FastLine &f, LineRec *start, Fn fn)
{
    FindParms *fp = f.fp;
    bool endLabel = fp->lblEnd[0] != '\0';
    for (LineRec *l = start; l; l = LineNextOf(l)) {
        bool shown = IsShown(l);
        // FIND_X_ONLY takes hidden lines and FIND_NX_ONLY shown ones. The state is read before fn
        // runs, as a changed hidden line is shown afterwards.
        bool passes = fp->filter == FIND_X_ONLY ? !shown : fp->filter == FIND_NX_ONLY ? shown : true;
        if (l->type == LINE_TEXT && passes && l->length >= fp->colStart) {
            fn(l);
            // Only a hidden line that was really changed comes into view; one without a match
            // stays hidden and is not counted.
            if (!IsShown(l) && LineIsChanged(l)) {
                FindShowLine(f.task, l);
                ++*f.shownCount;
                LineColorize(f.task, l);
            }
        }
        // Tested for lines that the filter or type check passed over as well, so that the walk
        // ends at the label even when its line is not itself a candidate.
        if (endLabel && FindLabelLine(f.task, l, fp->lblEnd))
            break;
    }
}

// Call it once for a line and before its text is touched: it counts the line and saves the undo
// copy. The line and column are kept for the first changed line only, which relies on *changedLine
// being null at the start of the command.
void NoteChangedLine(FastLine &f, LineRec *line, int32_t column)
{
    ++*f.lineCount;
    LineSetChanged(line, 1);
    UndoSaveLineOnce(f.task, line);
    if (!*f.changedLine) {
        *f.changedLine = line;
        *f.firstColumn = column;
    }
}

// Depends on the current length, so the result changes when the line is padded or loses
// characters.
int32_t RangeEnd(const FastLine &f, const LineRec *line) { return std::min<int32_t>(f.fp->colEnd, line->length); }

int32_t FirstMatch(const FastLine &f, const LineRec *line)
{
    const char *t = line->text;
    int32_t end = RangeEnd(f, line);
    const FindParms *fp = f.fp;
    // Also keeps the length passed to the scan below from going negative and turning into a huge
    // size_t.
    if (end < fp->colStart)
        return 0;
    if (!fp->picture1) {
        char a = fp->exact1 ? fp->str1[0] : fp->lower1[0];
        char b = fp->exact1 ? fp->str1[0] : fp->upper1[0];
        // With exact case both search bytes are the same. The result is a pointer into the text,
        // turned into a column that counts from 1; 0 stands for no match.
        const char *p = FindFirstOfTwo(t + fp->colStart - 1, static_cast<size_t>(end - fp->colStart + 1), a, b);
        return p ? static_cast<int32_t>(p - t) + 1 : 0;
    }
    for (int32_t c = fp->colStart; c <= end; c++)
        if (ByteMatches(f, t + c - 1))
            return c;
    return 0;
}

void DeleteMatches(FastLine &f, LineRec *line)
{
    int32_t first = FirstMatch(f, line);
    if (!first)
        return;
    // Columns are collected before anything is deleted and then removed from the right. For
    // matches at 3, 5 and 9 the order is 9, 5, 3, so the columns still waiting are not moved.
    std::vector<int32_t> cols;
    const char *t = LineGetText(line);
    for (int32_t c = first; c <= RangeEnd(f, line); c++)
        if (ByteMatches(f, t + c - 1))
            cols.push_back(c);
    NoteChangedLine(f, line, first);
    for (auto it = cols.rbegin(); it != cols.rend(); ++it) {
        CharDeleteChars(f.task, line, *it, 1);
        ++*f.changeCount;
        ++*f.foundCount;
    }
}

// Picture "=" to nothing: the whole range goes (or is blanked in data-shift mode).
void DeleteRange(FastLine &f, LineRec *line, bool dataShift)
{
    // Every byte in the range matches "=", so no search is needed. With colStart 5, colEnd 80 and
    // a line of 12, n is 8, and each of the 8 columns counts as one occurrence.
    int32_t from = f.fp->colStart, to = RangeEnd(f, line);
    int32_t n = to - from + 1;
    if (n <= 0)
        return;
    NoteChangedLine(f, line, from);
    if (dataShift)
        std::memset(LineGetText(line) + from - 1, TaskBlankChar(f.task), static_cast<size_t>(n));
    else
        CharDeleteChars(f.task, line, from, n);
    TaskSetModified(f.task, 1);
    *f.changeCount += n;
    *f.foundCount += n;
}

void ReplaceMatches(FastLine &f, LineRec *line)
{
    FindParms *fp = f.fp;
    int32_t keepLen = LineGetLength(line);
    // A search for a blank also has to find the blanks that a short line does not store. With
    // colEnd 72 a line of 10 is padded, and columns 11 to 72 within the range match too.
    bool blankSearch = fp->len1 == 1 && fp->str1[0] == TaskBlankChar(f.task) && !fp->picture1;
    if (blankSearch && keepLen < fp->colEnd)
        LinePadToLength(f.task, line, fp->colEnd);
    int32_t first = FirstMatch(f, line);
    if (!first) {
        LineSetLength(line, keepLen);
        return;
    }
    // Has to come before NoteChangedLine, whose own undo save would otherwise record the padded
    // length. The length is set back just for the save and then raised again for the replacement.
    if (LineGetLength(line) != keepLen && UndoIsOn(f.task) && !LineIsJournaled(line)) {
        // Journal the text as it was before the padding.
        int32_t padded = LineGetLength(line);
        LineSetLength(line, keepLen);
        UndoSaveLineOnce(f.task, line);
        LineSetLength(line, padded);
    }
    NoteChangedLine(f, line, first);
    char *t = LineGetText(line);
    // One byte takes the place of one byte, so columns do not move and a single pass from left to
    // right is enough.
    for (int32_t c = first; c <= RangeEnd(f, line); c++) {
        if (!ByteMatches(f, t + c - 1))
            continue;
        t[c - 1] = fp->picture2 ? PictureByte(f.task, t[c - 1], fp->str2[0]) : fp->str2[0];
        ++*f.changeCount;
        ++*f.foundCount;
    }
    TaskSetModified(f.task, 1);
    LineColorize(f.task, line);
}

// Picture "=" to one byte: the whole range colStart..colEnd.
void ReplaceRange(FastLine &f, LineRec *line)
{
    FindParms *fp = f.fp;
    // Taken from the column range and not from the line's length: columns 1 to 80 count as 80
    // changes on a short line as well.
    int32_t n = fp->colEnd - fp->colStart + 1;
    NoteChangedLine(f, line, fp->colStart);
    char c = fp->str2[0];
    if (!fp->picture2) {
        std::string fill(static_cast<size_t>(n), c);
        CharOvertypeString(f.task, line, fill.data(), fp->colStart, n);
    } else if (c == '<' || c == '>') {
        // A case change affects stored characters alone, so this branch stops at the end of the
        // line and does not pad it.
        char *t = LineGetText(line);
        for (int32_t col = fp->colStart; col <= RangeEnd(f, line); col++)
            t[col - 1] = CaseOf(f.task, t[col - 1], c == '>');
    } else if (c == '=') {
        // "=" keeps each byte as it is, so the only effect on the text is that a short line is
        // filled up to colEnd.
        LinePadToLength(f.task, line, fp->colEnd);
    } else {
        std::string fill(static_cast<size_t>(n), c);
        CharOvertypeString(f.task, line, fill.data(), fp->colStart, n);
    }
    TaskSetModified(f.task, 1);
    LineColorize(f.task, line);
    *f.changeCount += n;
    *f.foundCount += n;
}

// Picture "=" matches whatever byte stands in a column, which lets the fast paths treat the column
// range as one block.
bool AnyBytePicture(const FindParms *fp) { return fp->picture1 && fp->str1[0] == '='; }

} // namespace

LineRec *FindChangeAllDeleteChar(TaskRec *task, FindParms *fp, LineRec *startLine, int32_t *firstColumn,
                                 int32_t *foundCount, int32_t *changeCount, LineRec **changedLineA,
                                 int32_t *lineCount, int32_t *shownCount, int dataShift)
{
    // *changedLineA must be null on entry, or the first changed line is not recorded. It is filled
    // in both variants, although the return value reports it for the picture "=" variant alone.
    FastLine f{task, fp, foundCount, changeCount, lineCount, shownCount, changedLineA, firstColumn};
    bool whole = AnyBytePicture(fp);
    ForFastLines(f, startLine, [&](LineRec *l) { whole ? DeleteRange(f, l, dataShift != 0) : DeleteMatches(f, l); });
    return whole ? *changedLineA : nullptr;
}

LineRec *FindChangeAllOneChar(TaskRec *task, FindParms *fp, LineRec *startLine, int32_t *firstColumn,
                              int32_t *foundCount, int32_t *changeCount, LineRec **changedLineA,
                              int32_t *lineCount, int32_t *shownCount, int dataShift)
{
    (void)dataShift;
    FastLine f{task, fp, foundCount, changeCount, lineCount, shownCount, changedLineA, firstColumn};
    bool whole = AnyBytePicture(fp);
    ForFastLines(f, startLine, [&](LineRec *l) { whole ? ReplaceRange(f, l) : ReplaceMatches(f, l); });
    return whole ? *changedLineA : nullptr;
}

// ---- CHANGE -----------------------------------------------------------------

namespace {

// Running totals of one CHANGE. found counts hits of the search and may exceed changed; shown
// above 0 makes ReportChange rebuild the excluded-lines markers; first and displayCol say where
// the cursor goes.
struct ChangeTally {
    int32_t found = 0, changed = 0, lines = 0, shown = 0;
    LineRec *first = nullptr;
    int32_t displayCol = 0;
    LineRec *like = nullptr; // the line last highlighted with one change
};

FindHit *NewHit(FindParms *fp, const char *poolName, LineRec *line, int32_t column)
{
    // The pool is made at the first hit and belongs to the FindParms block until FindChangeOne
    // deletes it. The result is null when the pool or the hit cannot be had, and callers then pass
    // on an empty batch.
    if (!fp->hitPool)
        fp->hitPool = MemPoolNew(poolName);
    FindHit *h = fp->hitPool ? static_cast<FindHit *>(MemPoolAlloc(fp->hitPool, sizeof(FindHit))) : nullptr;
    if (!h)
        return nullptr;
    h->line = line;
    h->column = column;
    return h;
}

// Appends at the tail, which keeps the hits in the order found; the shift sums in ChangeBatch rely
// on that.
void AddHit(SList *batch, FindHit *h)
{
    h->link.next = nullptr;
    if (batch->tail)
        batch->tail->next = &h->link;
    else
        batch->head = &h->link;
    batch->tail = &h->link;
}

// A line of length 0 gives true, as the loop finds nothing to object to.
bool LineIsBlankOrEmpty(TaskRec *task, const LineRec *line)
{
    char blank = TaskBlankChar(task);
    for (int32_t i = 0; i < LineGetLength(line); i++)
        if (LineGetText(line)[i] != blank)
            return false;
    return true;
}

// Applies the hits collected on one line (in column order); true when the
// command is to stop. The hits' memory is the caller's and is used again.
bool Flush(TaskRec *task, FindParms *fp, std::vector<FindHit> &hits, bool dataShift, ChangeTally *t)
{
    if (hits.empty())
        return false;
    SList batch{nullptr, nullptr};
    // The list links point into the vector, so it must not grow until ChangeBatch has returned.
    for (FindHit &h : hits)
        AddHit(&batch, &h);
    int stop = 0;
    ChangeBatch(task, fp, &batch, dataShift, &t->shown, &t->lines, &t->changed, &stop, &t->like);
    // clear keeps the vector's capacity, so the next line's hits normally need no new allocation.
    hits.clear();
    return stop != 0;
}

// Searches on from (line, col) for the next string to change, counting every find; lines
// that are blank or empty while blanks are changed to blanks are stepped over. False at the end.
bool NextChangeHit(TaskRec *task, FindParms *fp, int pad, LineRec **line, int32_t *col, ChangeTally *t,
                   LineRec **hit, int32_t *hitCol)
{
    for (;;) {
        *hit = nullptr;
        *hitCol = 0;
        FindSearchPadded(task, fp, pad, *line, *col, hit, hitCol);
        if (!*hit)
            return false;
        // Counted before the blank-line test, so a command that met nothing but skipped lines does
        // not end in the not-found message.
        t->found++;
        // Replacing blanks by blanks would change nothing on such a line. Moving to colEnd + 1
        // puts the search behind the line's column range, so it carries on with the next line
        // instead of finding the same blanks again.
        if (!(fp->blank1 && fp->blank2 && LineIsBlankOrEmpty(task, *hit)))
            return true;
        *line = *hit;
        *col = fp->colEnd + 1;
    }
}

// The first change decides where the cursor goes afterwards.
void NoteFirstChange(const FindParms *fp, LineRec *hit, int32_t hitCol, ChangeTally *t)
{
    // The column is the one just behind the new string: a hit at 10 with a STRING2 of 3 bytes
    // gives 13.
    if (!t->first) {
        t->first = hit;
        t->displayCol = hitCol + fp->len2;
    }
}

// Searches ahead through the still unchanged line and applies its hits together once the search
// reaches another line. This saves a search of altered text, and ChangeBatch corrects the columns
// for the length differences.
void ChangeAllBatched(TaskRec *task, FindParms *fp, LineRec *line, int32_t col, bool dataShift, ChangeTally *t)
{
    int pad = FindPadBlanks(task, fp);
    std::vector<FindHit> hits; // the hits on one line
    LineRec *batchLine = nullptr;
    LineRec *hit = nullptr;
    int32_t hitCol = 0;
    while (NextChangeHit(task, fp, pad, &line, &col, t, &hit, &hitCol)) {
        // At the first hit there is no batch yet and Flush returns at once. After a bounds error
        // the hit just found on the new line is dropped along with the rest of the command.
        if (hit != batchLine) {
            if (Flush(task, fp, hits, dataShift, t))
                return;
            batchLine = hit;
        }
        NoteFirstChange(fp, hit, hitCol, t);
        FindHit h{};
        h.line = hit;
        h.column = hitCol;
        hits.push_back(h);
        line = hit;
        // The line still holds the old text, so the step is the length of STRING1. Hits do not
        // overlap: "aa" in "aaaa" is found at 1 and 3.
        col = hitCol + fp->len1;
    }
    // The hits of the last line are still waiting, because no hit on a further line came to
    // trigger their flush.
    Flush(task, fp, hits, dataShift, t);
}

// Closes the line that ChangeAllShifted was working on: it is counted once however many hits it
// had, and shown if it was hidden before. A null line means that no line has been started.
void EndDataShiftLine(TaskRec *task, LineRec *line, bool wasHidden, ChangeTally *t)
{
    if (!line)
        return;
    t->lines++;
    if (wasHidden) {
        FindShowLine(task, line);
        t->shown++;
    }
}

// Replaces each hit before looking for the next one, because a data shift moves the rest of the
// line by amounts that depend on its blanks. Hit columns found in advance would no longer be
// right.
void ChangeAllShifted(TaskRec *task, FindParms *fp, LineRec *line, int32_t col, ChangeTally *t)
{
    int pad = FindPadBlanks(task, fp);
    LineRec *current = nullptr;
    bool currentHidden = false;
    LineRec *hit = nullptr;
    int32_t hitCol = 0;
    while (NextChangeHit(task, fp, pad, &line, &col, t, &hit, &hitCol)) {
        if (hit != current) {
            EndDataShiftLine(task, current, currentHidden, t);
            current = hit;
            // Read before the change, since ApplyHit makes a hidden line visible.
            currentHidden = !IsShown(hit);
        }
        NoteFirstChange(fp, hit, hitCol, t);
        SList batch{nullptr, nullptr};
        if (FindHit *h = NewHit(fp, "TextChangeByParms()-1", hit, hitCol))
            AddHit(&batch, h);
        // FindChangeOne counts lines and shown lines for each hit; these two totals are discarded
        // and EndDataShiftLine counts once for each line instead.
        int stop = 0, lines = 0, shown = 0;
        FindChangeOne(task, fp, &batch, &shown, &lines, &t->changed, hit, &stop);
        // The line goes back to hidden while more hits on it may follow, so that its state is the
        // same for the next search; EndDataShiftLine shows it in the end.
        if (currentHidden)
            FindExcludeLine(task, hit);
        if (stop) {
            current = nullptr;
            break;
        }
        line = hit;
        // The line already holds the new text, so the step is the length of STRING2. New text is
        // not searched again, and changing "ab" to "abab" does not feed on itself.
        col = hitCol + fp->len2;
    }
    EndDataShiftLine(task, current, currentHidden, t);
}

// Handles whole lines from the start line on; the start column is not passed. Both functions have
// the same signature, so an empty STRING2 merely selects the deleting one.
void ChangeAllFast(TaskRec *task, FindParms *fp, LineRec *line, bool dataShift, ChangeTally *t)
{
    auto fast = fp->len2 == 0 ? FindChangeAllDeleteChar : FindChangeAllOneChar;
    int32_t firstCol = 0;
    fast(task, fp, line, &firstCol, &t->found, &t->changed, &t->first, &t->lines, &t->shown, dataShift ? 1 : 0);
    t->displayCol = firstCol + fp->len2;
}

void ChangeOne(TaskRec *task, FindParms *fp, LineRec *line, int32_t col, ChangeTally *t)
{
    LineRec *hit = nullptr;
    int32_t hitCol = 0;
    FindSearch(task, fp, line, col, &hit, &hitCol);
    if (!hit)
        return;
    t->found = 1;
    t->first = hit;
    // After a backward search the cursor stays at the start of the new string, otherwise it goes
    // behind it, so that a repeat in the same direction does not begin inside the replacement.
    t->displayCol = fp->occurrence == FIND_PREV ? hitCol : hitCol + fp->len2;
    SList batch{nullptr, nullptr};
    if (FindHit *h = NewHit(fp, "TextChangeByParms()-2", hit, hitCol))
        AddHit(&batch, h);
    int stop = 0;
    if (batch.head)
        FindChangeOne(task, fp, &batch, &t->shown, &t->lines, &t->changed, hit, &stop);
}

// Applies when the profile has both NumberType and NumberAuto set. The search range must lie
// wholly inside the number columns: for a field from 73 to 80, columns 75 to 78 are refused, while
// 70 to 80 are let through.
bool InNumberField(TaskRec *task, const FindParms *fp)
{
    const FileProf *p = TaskGetProfile(task);
    if (!p || p->NumberType == 0 || p->NumberAuto == 0)
        return false;
    return fp->colStart >= p->NumberColStart && fp->colEnd <= p->NumberColEnd;
}

void ReportChange(TaskRec *task, FindParms *fp, const ChangeTally &t)
{
    SessionRec *sess = TaskGetSession(task);
    if (t.found > 0 && t.first && !SessIsNoWindowMode(sess)) {
        // Lines brought into view split the hidden runs, so the markers are rebuilt before the
        // cursor is placed among the rows.
        if (t.shown > 0)
            FindRebuildExcludeMarkers(task);
        FindPositionAfterHit(task, t.first, t.displayCol, fp->len2);
        if (TaskGetClientWnd(task))
            PlatSetFocus(TaskGetClientWnd(task));
        if (fp->occurrence == FIND_ALL && !fp->quiet)
            SessMsgf(sess, "FIND70", "Changed %d occurrences in %d lines%s", static_cast<int>(t.changed),
                     static_cast<int>(t.lines), FindColsNote(task, fp).c_str());
    } else if (t.found == 0 && !fp->quiet && !fp->error) {
        // Depends on found and not on changed: hits that could not be replaced do not count as not
        // found. QUIET and an operand error suppress the message.
        FindNotFoundMsg(task);
    }
}

} // namespace

void TextChangeByParms(TaskRec *task, const char *text)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskIsBrowse(task) || !text || !text[0]) {
        VarStorePut(sess, "ZFIND.SAVE", "");
        if (TaskIsBrowse(task))
            SessMsg(sess, "FIND55", "In BROWSE, no modify allowed");
        else
            SessMsg(sess, "FIND90", "CHANGE requires two parameters:  p1=find-string  p2=replace-string");
        return;
    }
    // One string is enough to parse: a missing STRING2 is reported as FIND65 below.
    FindParseTaskParms(task, text, 1, 2, 1);
    // Fetched after the parse, which fills this block from the operand text.
    FindParms *fp = TaskGetFindBlock(task);
    if (!fp || fp->error)
        return;
    // Refused before the search starts, so no line has been touched; the error mark turns into -1
    // in the commands.
    if (InNumberField(task, fp)) {
        const FileProf *p = TaskGetProfile(task);
        SessMsgf(sess, "FIND60", "Not allowed to change line number field, columns %d to %d.",
                 static_cast<int>(p->NumberColStart), static_cast<int>(p->NumberColEnd));
        fp->error = 1;
        return;
    }
    bool dataShift = DataShiftOn(task);
    LineRec *line = nullptr;
    int32_t col = 0;
    FindStartPosition(task, fp, &line, &col);
    ChangeTally t;
    // quoted2 tells a deliberate empty string from a missing one. The error mark is not set here,
    // so both counts are stored as 0 below.
    if (fp->len2 == 0 && !fp->quoted2) {
        SessMsg(sess, "FIND65", "String2 null, use QUOTE/QUOTE to indicate null string, CHANGE ignored.");
    } else {
        // Changes other than ALL take one hit. For ALL, a one-byte search with at most one byte as
        // replacement goes to the fast paths; otherwise data-shift mode works hit by hit and
        // ordinary mode line by line.
        if (fp->occurrence != FIND_ALL)
            ChangeOne(task, fp, line, col, &t);
        else if (fp->match == FIND_ANYWHERE && fp->len1 == 1 && fp->len2 <= 1)
            ChangeAllFast(task, fp, line, dataShift, &t);
        else if (dataShift)
            ChangeAllShifted(task, fp, line, col, &t);
        else
            ChangeAllBatched(task, fp, line, col, dataShift, &t);
        ReportChange(task, fp, t);
    }
    if (fp->error)
        return;
    // Stored even when they are 0, because FindRchangeCmd reads the count to decide whether to
    // restore the view.
    TaskSetFindStrCount(task, t.changed);
    TaskSetFindLineCount(task, t.lines);
    if (t.changed > 0) {
        TaskSetModified(task, 1);
        TaskBumpChangeNo(task);
    }
}

int FindChangeCmd(TaskRec *task, const char *text)
{
    TaskSetFindKind(task, FIND_KIND_CHANGE);
    FileLoadRest(task);
    FindClearWrap(task);
    // Without operands the dialog takes over and nothing is changed by this call.
    if (!text || !text[0]) {
        DlgChangeOpen(TaskGetSession(task));
        return 0;
    }
    VarStorePut(TaskGetSession(task), "ZFIND.SAVE", "TRUE");
    FindClearHighlights(task);
    TextChangeByParms(task, text);
    TaskSetFindKind(task, FIND_KIND_NONE);
    FindParms *fp = TaskGetFindBlock(task);
    return fp && fp->error ? -1 : 0;
}

int FindRchangeCmd(TaskRec *task)
{
    TaskSetFindKind(task, FIND_KIND_RCHANGE);
    // Saved first, before the load and the wrap can move the view, so that a repeat without a
    // change can return to where the user was.
    FindView view = FindSaveView(task);
    FileLoadRest(task);
    TaskSetRwrap(task, FIND_WRAP_RCHANGE_ACTIVE, 1);
    FindWrapIfArmed(task);
    int rc = 0;
    if (!TaskGetPrevChangeText(task)[0]) {
        SessMsg(TaskGetSession(task), "FIND20", "No previous CHANGE.");
    } else {
        // ALL in the saved text has become a search for the next hit, so a repeat changes one
        // occurrence. The rewritten text is a temporary that lives until the call returns.
        TextChangeByParms(task, FindStripRepeatWords(TaskGetPrevChangeText(task)));
        if (TaskGetFindStrCount(task) == 0)
            FindRestoreView(task, view);
        FindParms *fp = TaskGetFindBlock(task);
        rc = fp && fp->error ? -1 : 0;
    }
    TaskSetFindKind(task, FIND_KIND_NONE);
    return rc;
}
