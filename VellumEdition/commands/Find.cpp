// The search engine and the FIND and RFIND commands: passes over the data lines, highlights, repeat and wrap.
#include "commands/Find.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/FindPriv.h"
#include "core/CmdHist.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrLine.h"
#include "dialogs/Dlg.h"
#include "files/FileLoad.h"
#include "platform/PlatWin.h"

namespace {

constexpr int32_t kEscPollLines = 1 << 17; // lines searched between two looks at the Esc key
// The numbers under which SessGetColorPair is asked for the colours of plain text in edit and in
// browse, and of a find hit.
enum { PAIR_EDIT = 0, PAIR_BROWSE = 1, PAIR_FIND = 3 };

bool VarTrue(SessionRec *sess, const char *name) { return !std::strcmp(VarStoreGet(sess, name), "TRUE"); }

// Four ASCII ranges, without digits and letters. The underscore (95) is among them, so FOO in
// FOO_BAR counts as a whole word. Bytes above 126 and control characters are not punctuation and
// therefore belong to words.
bool IsPunct(unsigned char c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The search state of one FindSearch call.
struct Pass {
    TaskRec *task;
    FindParms *fp;
    char blank;
    // With pad set, a line shorter than colEnd is lengthened for the time of its search, so that a
    // string ending in blanks can match at the end of the line.
    bool pad;
    bool backward;    // positions within a line, right to left
    bool forwardLines;
    bool eolOnly;     // EOL without padding: the range follows the line's end
    bool skipRuns;    // runs of packed records that cannot hold a hit are passed over whole
    // The run last looked at and where in its bytes a hit may begin: until the
    // walk passes that place, the run need not be looked at again.
    const LineRec *run;
    const char *runCandidate;
};

bool IsWordChar(const Pass &p, unsigned char c) { return c != static_cast<unsigned char>(p.blank) && !IsPunct(c); }

// A byte before or after an occurrence that bounds a word: absent, blank or punctuation.
bool IsBoundary(const Pass &p, const char *t, int32_t len, int32_t col)
{
    return col < 1 || col > len || !IsWordChar(p, static_cast<unsigned char>(t[col - 1]));
}

// Applies the word rule to an occurrence whose bytes already match. Looking for CAT in "CAT CATS",
// WORD accepts column 1, since column 4 is blank, and PREFIX accepts column 5, since the S in
// column 8 continues the word. SUFFIX would accept CAT in TOMCAT. Other match kinds accept every
// occurrence here.
bool MatchKindAccepts(const Pass &p, const char *t, int32_t len, int32_t col)
{
    int32_t after = col + p.fp->len1;
    switch (p.fp->match) {
    case FIND_PREFIX:
        return IsBoundary(p, t, len, col - 1) && after <= len && IsWordChar(p, static_cast<unsigned char>(t[after - 1]));
    case FIND_SUFFIX:
        return col > 1 && IsWordChar(p, static_cast<unsigned char>(t[col - 2])) && IsBoundary(p, t, len, after);
    case FIND_WORD:
        return IsBoundary(p, t, len, col - 1) && IsBoundary(p, t, len, after);
    default:
        return true;
    }
}

// Compares len1 bytes at the given place without any length check, so the caller must keep the
// whole string inside the text. Without an exact string each byte may equal either its lower or
// its upper form.
bool BytesMatch(const Pass &p, const char *at)
{
    const FindParms *fp = p.fp;
    if (fp->picture1) {
        for (int32_t i = 0; i < fp->len1; i++)
            if (!FindPictureMatch(p.task, at + i, fp->str1 + i))
                return false;
        return true;
    }
    if (fp->exact1)
        return std::memcmp(at, fp->str1, static_cast<size_t>(fp->len1)) == 0;
    for (int32_t i = 0; i < fp->len1; i++)
        if (at[i] != fp->lower1[i] && at[i] != fp->upper1[i])
            return false;
    return true;
}

// Gives the next column, up to last, where an occurrence could begin, or 0. It looks at the first
// one or two bytes only, so BytesMatch has to confirm the place. A picture has no fixed first byte
// and gets each column in turn. Columns count from 1, and col must not go beyond last + 1, or the
// unsigned count n would wrap round.
int32_t NextCandidate(const Pass &p, const char *t, int32_t col, int32_t last)
{
    const FindParms *fp = p.fp;
    if (fp->picture1)
        return col <= last ? col : 0;
    // An exact search has one form of the byte, so both alternatives are set to it and the same
    // scanner serves both cases.
    char a = fp->exact1 ? fp->str1[0] : fp->lower1[0];
    char b = fp->exact1 ? fp->str1[0] : fp->upper1[0];
    const char *from = t + col - 1;
    size_t n = static_cast<size_t>(last - col + 1);
    const char *hit = nullptr;
    if (fp->len1 >= 2) {
        // The candidate's second byte lies within the line: last leaves room for the whole string.
        char c = fp->exact1 ? fp->str1[1] : fp->lower1[1];
        char d = fp->exact1 ? fp->str1[1] : fp->upper1[1];
        hit = FindFirstOfTwoPairs(from, n, a, b, c, d);
    } else {
        hit = FindFirstOfTwo(from, n, a, b);
    }
    return hit ? col + static_cast<int32_t>(hit - from) : 0;
}

// The first accepted occurrence in columns from..last of one line (forward); 0 when none.
int32_t ScanForward(const Pass &p, const char *t, int32_t len, int32_t from, int32_t last)
{
    for (int32_t col = from; col <= last; col++) {
        col = NextCandidate(p, t, col, last);
        if (!col)
            return 0;
        if (BytesMatch(p, t + col - 1) && MatchKindAccepts(p, t, len, col))
            return col;
    }
    return 0;
}

// Tests the columns one by one from right to left and returns the last accepted occurrence. The
// caller limits the start to the last column where the whole string still fits, which BytesMatch
// relies on.
int32_t ScanBackward(const Pass &p, const char *t, int32_t len, int32_t from, int32_t first)
{
    for (int32_t col = from; col >= first; col--)
        if (BytesMatch(p, t + col - 1) && MatchKindAccepts(p, t, len, col))
            return col;
    return 0;
}

// A line that is empty or all blank gives 1 and not 0, so the result can serve as a column.
int32_t LastNonBlankCol(const Pass &p, const LineRec *line)
{
    const char *t = line->text;
    for (int32_t c = line->length; c >= 1; c--)
        if (t[c - 1] != p.blank)
            return c;
    return 1;
}

// Searches one line from column start; the column of the occurrence or 0.
int32_t SearchLine(Pass &p, LineRec *line, int32_t start)
{
    FindParms *fp = p.fp;
    int32_t savedLen = line->length;
    bool padded = false;
    // The range is set anew for each line, so that the string has to end at the last byte that is
    // not blank. For "ABC" followed by two blanks and a string of length 2, c goes from 3 to 2 and
    // the range is columns 2 to 3. It is written into fp, so colStart and colEnd belong to the
    // line searched last.
    if (p.eolOnly) {
        int32_t c = LastNonBlankCol(p, line);
        if (c >= fp->len1)
            c -= fp->len1 - 1;
        fp->colStart = c;
        fp->colEnd = c + fp->len1 - 1;
    } else if (p.pad && savedLen < fp->colEnd) {
        padded = LinePadToLength(p.task, line, fp->colEnd) == 0;
    }
    // Callers may pass a start left of the range: a forward walk begins each further line at 1.
    // For an EOL search this also corrects a start that was worked out from the former line's
    // range.
    if (start < fp->colStart)
        start = fp->colStart;
    // Length and text are read after the padding, because the padded length decides where the
    // string still fits. With length 10 and a string of 3 the last start is column 8.
    int32_t len = line->length;
    int32_t lineEnd = std::min(len, fp->colEnd);
    int32_t lastStart = lineEnd - fp->len1 + 1;
    const char *t = line->text;
    int32_t hit = 0;
    if (p.backward)
        hit = ScanBackward(p, t, len, std::min(start, lastStart), fp->colStart);
    else if (start <= lastStart)
        hit = ScanForward(p, t, len, start, lastStart);
    // The added blanks serve the comparison only. The old length comes back whether or not there
    // was a hit.
    if (padded)
        LineSetLength(line, savedLen);
    return hit;
}

// Whether no line of a run of packed records can hold a hit: the run's
// records are all shown or all hidden, and a hit needs the string's bytes in a
// line's text, all of which lie in the run's bytes.
bool RunCannotHit(Pass &p, const LineRec *run)
{
    // The filter is settled for the whole run at once: an X search passes over a shown run, an NX
    // search over a hidden one, without looking at the bytes.
    bool hidden = LinePackIsHidden(run) != 0;
    if ((p.fp->filter == FIND_X_ONLY && !hidden) || (p.fp->filter == FIND_NX_ONLY && hidden))
        return true;
    int32_t n = 0;
    const char *t = LinePackBytes(run, &n);
    // The place found earlier still lies in what is left of the run, so a hit remains possible and
    // the bytes need no second scan. Once lines taken from the run have left that place outside,
    // the scan is done again.
    if (run == p.run && t <= p.runCandidate && p.runCandidate < t + n)
        return false;
    int32_t last = n - p.fp->len1 + 1;
    for (int32_t col = 1; col <= last; col++) {
        col = NextCandidate(p, t, col, last);
        if (!col)
            return true;
        // The word rule is not applied here, and the bytes found may lie across two records.
        // Either case only makes lines that then turn out to have no hit; no real hit is lost.
        if (BytesMatch(p, t + col - 1)) {
            p.run = run;
            p.runCandidate = t + col - 1;
            return false;
        }
    }
    return true;
}

// The line after (before) a line in the search's direction; runs of packed
// records that cannot hold a hit are passed over without making their lines.
LineRec *Step(Pass &p, const LineRec *line)
{
    // Without skipping, each line is made and visited in turn.
    if (!p.skipRuns)
        return p.forwardLines ? LineNextOf(line) : LinePrevOf(line);
    for (;;) {
        auto *next = reinterpret_cast<LineRec *>(p.forwardLines ? line->links.next : line->links.prev);
        if (!next || !LineIsPacked(next))
            return next;
        if (!RunCannotHit(p, next))
            // Forward, the records before the first place a hit may begin stay packed behind the walk.
            return p.forwardLines ? LinePackTakeAt(next, p.runCandidate) : LinePackTakeLast(next);
        line = next;
    }
}

// Only data lines are searched. FIND_X_ONLY takes the hidden ones, FIND_NX_ONLY the shown ones,
// and any other filter takes both.
bool LineQualifies(const Pass &p, const LineRec *line)
{
    if (line->type != LINE_TEXT)
        return false;
    bool shown = (line->flags & LF_VISIBLE) != 0;
    return p.fp->filter == FIND_X_ONLY ? !shown : p.fp->filter == FIND_NX_ONLY ? shown : true;
}

// Looks at the Esc key now and then; true when the search is to stop.
bool EscPressed(TaskRec *task, FindParms *fp, int32_t *countdown)
{
    *countdown = kEscPollLines;
    if (!PlatPollEsc())
        return false;
    SessMsg(TaskGetSession(task), "FIND215", "FIND cancelled via ESC key");
    // The error mark keeps FindExecute from adding a "not found" message and makes FindRunText
    // return -1.
    fp->error = 1;
    return true;
}

// Callers such as the batch FIND read these two counts from the task, because a return code of 0
// does not say whether there was a hit.
void SetCounts(TaskRec *task, int32_t strs, int32_t lines)
{
    TaskSetFindStrCount(task, strs);
    TaskSetFindLineCount(task, lines);
}

int32_t ScreenColOfData(const TaskRec *task, int32_t dataCol) { return TaskScreenColFromDataCol(task, dataCol); }

} // namespace

// ---- Labels -----------------------------------------------------------------

int FindLabelLine(TaskRec *task, LineRec *line, const char *label)
{
    if (!line || !label || !label[0])
        return 0;
    // Built-in labels name the same lines as in every other label lookup.
    if (label[0] == '.' && label[1] == 'Z')
        return line == LineFindLabel(task, label);
    return LineLabelEquals(line, label);
}

// An empty label or one that is not found gives 0, as does a task without a cursor line.
int FindCursorAtLabel(TaskRec *task, const char *label)
{
    LineRec *cursor = TaskGetCursorLine(task);
    LineRec *at = label && label[0] ? LineFindLabel(task, label) : nullptr;
    return cursor && at && cursor == at;
}

// Walks from the first label to the second, both lines included. An empty or unknown second label
// stands for .ZLAST; a first label that is missing gives 0. The cost grows with the number of
// lines between the labels.
int FindCursorInRange(TaskRec *task, const char *label1, const char *label2)
{
    LineRec *cursor = TaskGetCursorLine(task);
    LineRec *from = label1 && label1[0] ? LineFindLabel(task, label1) : nullptr;
    if (!cursor || !from)
        return 0;
    LineRec *to = label2 && label2[0] ? LineFindLabel(task, label2) : nullptr;
    if (!to)
        to = LineFindLabel(task, ".ZLAST");
    for (LineRec *l = from; l; l = ListNextAs(l)) {
        if (l == cursor)
            return 1;
        if (l == to)
            return 0;
    }
    return 0;
}

// Walks down from lineA, so the answer is also 1 when both are the same line. A null argument
// gives 0.
int FindLineIsAtOrBefore(const LineRec *lineA, const LineRec *lineB)
{
    for (const LineRec *l = lineA; l; l = ListNextAs(l))
        if (l == lineB)
            return 1;
    return 0;
}

// ---- Search -----------------------------------------------------------------

int FindPadBlanks(TaskRec *task, const FindParms *fp)
{
    // Padding needs the variable to be TRUE and a string whose end could match added blanks.
    // Looking for "AB" and a blank in the line "XAB" succeeds at column 2 only when the line is
    // padded.
    if (!fp || fp->len1 <= 0 || !VarTrue(TaskGetSession(task), "ZPADBLANKSINFIND"))
        return 0;
    char last = fp->str1[fp->len1 - 1];
    return fp->picture1 ? (last == '=' || last == '-') : last == TaskBlankChar(task);
}

// The search behind FIND, taking the padding decision from the caller so that FindAll can make it
// once. It starts at the given line and column and returns the first accepted occurrence, which it
// also records in the task as the last hit. With no hit both are cleared and *outLine is null.
void FindSearchPadded(TaskRec *task, FindParms *fp, int pad, LineRec *line, int32_t column, LineRec **outLine,
                      int32_t *outColumn)
{
    TaskSetLastFoundLine(task, nullptr);
    TaskSetLastHitCol(task, 0);
    *outLine = nullptr;
    *outColumn = 0;
    if (!fp || fp->error || fp->len1 <= 0)
        return;
    // FIRST and LAST must have been turned into NEXT and PREV by FindStartPosition. Left as they
    // are, they would walk the lines upwards while scanning each one left to right.
    Pass p{task, fp, TaskBlankChar(task), pad != 0, fp->occurrence == FIND_PREV,
           fp->occurrence == FIND_NEXT || fp->occurrence == FIND_ALL, false, false, nullptr, nullptr};
    p.eolOnly = fp->match == FIND_EOL && !p.pad;
    bool labels = fp->lblStart[0] != '\0';
    // Runs may be skipped only when a hit must show as plain string bytes inside them. A picture
    // has no fixed bytes, padding adds blanks the run does not contain, and with labels each line
    // must be visited to notice the end of the range.
    p.skipRuns = !fp->picture1 && !p.pad && !labels && fp->match != FIND_DUPLINES;
    int32_t countdown = kEscPollLines;
    for (LineRec *l = line; l;) {
        // The next line's text is fetched while this one is searched.
        LineRec *next = Step(p, l);
        if (next)
            __builtin_prefetch(next->text);
        if (LineQualifies(p, l)) {
            int32_t col = SearchLine(p, l, column);
            if (col) {
                TaskSetLastFoundLine(task, l);
                TaskSetLastHitCol(task, col);
                *outLine = l;
                *outColumn = col;
                return;
            }
        }
        // The label is tested after the line was searched, so the labelled end line belongs to the
        // range. Without an end label a forward search goes on to the last line.
        if (labels) {
            bool stop = p.forwardLines ? fp->lblEnd[0] && FindLabelLine(task, l, fp->lblEnd)
                                       : FindLabelLine(task, l, fp->lblStart);
            if (stop)
                return;
        }
        if (--countdown == 0 && EscPressed(task, fp, &countdown))
            return;
        l = next;
        // Going backward, the next line starts at the last column where the string fits the range:
        // for columns 1 to 20 and a string of 3 that is 18, or the line's length if smaller.
        // SearchLine lowers it further for a short line.
        if (l)
            column = p.forwardLines ? 1 : std::min<int32_t>(l->length, fp->colEnd - fp->len1 + 1);
    }
}

void FindSearch(TaskRec *task, FindParms *fp, LineRec *line, int32_t column, LineRec **outLine,
                int32_t *outColumn)
{
    FindSearchPadded(task, fp, FindPadBlanks(task, fp), line, column, outLine, outColumn);
}

// ---- Highlights and messages ------------------------------------------------

namespace {

// Packs both colours into one byte, the foreground in the upper half: foreground 2 on background 1
// gives 33.
char PairAttr(SessionRec *sess, int pair)
{
    int32_t fg = 0, bg = 0;
    SessGetColorPair(sess, pair, &fg, &bg);
    return static_cast<char>(fg * 16 + bg);
}

char PlainAttr(TaskRec *task) { return PairAttr(TaskGetSession(task), TaskIsBrowse(task) ? PAIR_BROWSE : PAIR_EDIT); }

// Whether the n bytes at p are all c (a loop without early exits, which the
// compiler makes wide: it runs once for every line a CHANGE ALL highlights).
bool AllAre(const char *p, int32_t n, char c)
{
    unsigned char diff = 0;
    for (int32_t i = 0; i < n; i++)
        diff = static_cast<unsigned char>(diff | (p[i] ^ c));
    return diff == 0;
}

// Whether the line shows exactly what highlighting length bytes at column
// gives a line of capacity bytes without colours.
bool ShowsOnlyHit(TaskRec *task, const LineRec *line, int32_t capacity, int32_t column, int32_t length)
{
    const char *buf = LineGetColorBuf(line);
    if (!buf || LineGetCapacity(line) != capacity)
        return false;
    char plain = PlainAttr(task), find = PairAttr(TaskGetSession(task), PAIR_FIND);
    // Both ends are held within the buffer. With capacity 10, column 4 and length 3, first is 4
    // and end is 6, so 3 plain bytes, 3 find bytes and 4 plain bytes are expected. A hit beyond
    // the capacity leaves a middle part of no bytes.
    int32_t first = std::min(std::max(column, 1), capacity + 1);
    int32_t end = std::max(std::min(column + length - 1, capacity), first - 1);
    return AllAre(buf, first - 1, plain) && AllAre(buf + first - 1, end - first + 1, find) &&
           AllAre(buf + end, capacity - end, plain);
}

void CountHitLine(TaskRec *task, LineRec *line)
{
    // A line is counted once however many hits it has. The line itself is remembered for the first
    // count only, which lets ClearHitFlags clear a single hit without a walk.
    if (!(line->flags & LF_FINDHIT)) {
        TaskSetFindHits(task, TaskGetFindHits(task) + 1);
        if (TaskGetFindHits(task) == 1)
            TaskSetFindHitLine(task, line);
    }
    LineSetFindHit(line, 1);
}

} // namespace

// Highlights a hit by sharing the colours of an already highlighted line when they would be
// identical, which saves a buffer for each line. Otherwise, or when sharing fails, the line gets
// its highlight from FindHighlightHit.
void FindHighlightHitLike(TaskRec *task, LineRec *line, int32_t column, int32_t length, LineRec *like)
{
    if (like && !LineGetColorBuf(line) && ShowsOnlyHit(task, like, LineGetCapacity(line), column, length) &&
        LineShareColorBuf(task, line, like) == 0) {
        CountHitLine(task, line);
        return;
    }
    FindHighlightHit(task, line, column, length);
}

void FindHighlightHit(TaskRec *task, LineRec *line, int32_t column, int32_t length)
{
    SessionRec *sess = TaskGetSession(task);
    // A line without colours first gets a buffer filled with the plain colour, so that only the
    // hit stands out. If there is no buffer, the line is neither marked nor counted.
    if (!LineGetColorBuf(line)) {
        LineAllocColorBuf(task, line);
        char *buf = LineGetColorBuf(line);
        if (!buf)
            return;
        std::memset(buf, PlainAttr(task), static_cast<size_t>(LineGetCapacity(line)));
    }
    char find = PairAttr(sess, PAIR_FIND);
    // The buffer may be shared with other lines through LineShareColorBuf, so the writing goes
    // through the pointer returned here and not through one fetched before.
    char *buf = LineOwnColorBuf(task, line);
    if (!buf)
        return;
    // A hit is cut at the capacity: column 5 with length 3 in a buffer of 6 colours columns 5 and
    // 6.
    int32_t end = std::min(column + length - 1, LineGetCapacity(line));
    for (int32_t c = std::max(column, 1); c <= end; c++)
        buf[c - 1] = find;
    CountHitLine(task, line);
}

namespace {

void ClearHitFlag(TaskRec *task, LineRec *line)
{
    // Lines without the flag keep their colours untouched, so the full walk recolours hit lines
    // only.
    if (line->type != LINE_TEXT || !(line->flags & LF_FINDHIT))
        return;
    LineSetFindHit(line, 0);
    LineColorize(task, line);
}

// Only highlighting and copies of highlighted lines give lines the find-hit
// flag, and both count them in the task: none or one known line spares the
// walk over every line of a large file.
void ClearHitFlags(TaskRec *task)
{
    if (TaskGetFindHits(task) == 1 && TaskGetFindHitLine(task)) {
        ClearHitFlag(task, TaskGetFindHitLine(task));
    } else if (TaskGetFindHits(task) > 1) {
        // Packed records carry no highlight: their runs are passed over.
        for (ListNode *n = TaskGetLineList(task)->first; n; n = n->next)
            if (!LineIsPacked(reinterpret_cast<LineRec *>(n)))
                ClearHitFlag(task, reinterpret_cast<LineRec *>(n));
    }
    // With a count of 1 and no line, the line was deleted: nothing is left to clear.
    TaskSetFindHits(task, 0);
    TaskSetFindHitLine(task, nullptr);
}

} // namespace

void FindClearHighlights(TaskRec *task)
{
    // Without windows, or with the task's FindHk setting on, the old highlights, flags and counts
    // all stay.
    if (SessIsNoWindowMode(TaskGetSession(task)) || TaskIsFindHk(task))
        return;
    ClearHitFlags(task);
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

void FindNotFoundMsg(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    FindParms *fp = TaskGetFindBlock(task);
    std::string target = "target string";
    if (VarTrue(sess, "ZFIND.VERBOSE")) {
        const char *s = TaskGetFindStr(task, 1);
        // The operand may already carry its quotes, alone or after a one-letter prefix as in
        // C'abc'. Only a bare word gets quotes added for the message.
        bool quoted = s[0] == '\'' || s[0] == '"' || (s[0] && (s[1] == '\'' || s[1] == '"'));
        target = quoted ? std::string(s) : "'" + std::string(s) + "'";
    }
    bool next = fp && fp->occurrence == FIND_NEXT;
    // A miss turns the active flag into the armed one. The next RFIND then finds it armed in
    // FindWrapIfArmed and goes on from the other end of the file. RCHANGE has its own pair of
    // flags and its own message.
    if (TaskGetRwrap(task, FIND_WRAP_RFIND_ACTIVE)) {
        TaskSetRwrap(task, FIND_WRAP_RFIND_ACTIVE, 0);
        TaskSetRwrap(task, FIND_WRAP_RFIND_ARMED, 1);
        SessMsgf(sess, "FIND40", "%s%s not found.", next ? "RFIND at bottom, " : "RFIND at top, ", target.c_str());
    } else if (TaskGetRwrap(task, FIND_WRAP_RCHANGE_ACTIVE)) {
        TaskSetRwrap(task, FIND_WRAP_RCHANGE_ACTIVE, 0);
        TaskSetRwrap(task, FIND_WRAP_RCHANGE_ARMED, 1);
        SessMsgf(sess, "FIND45", "%s%s not found.", next ? "RCHANGE at bottom, " : "RCHANGE at top, ",
                 target.c_str());
    } else if (VarTrue(sess, "ZFIND.VERBOSE")) {
        SessMsgf(sess, "FIND50", "%s not found between cols %d and %d", target.c_str(),
                 static_cast<int>(fp ? fp->colStart : 0), static_cast<int>(fp ? fp->colEnd : 0));
    } else {
        SessMsgf(sess, "FIND50", "Target string not found between cols %d and %d",
                 static_cast<int>(fp ? fp->colStart : 0), static_cast<int>(fp ? fp->colEnd : 0));
    }
}

namespace {

// Looks at the records' lengths only: packed runs are measured, not made lines.
bool HasRecordLongerThan(TaskRec *task, int32_t len)
{
    for (ListNode *n = TaskGetLineList(task)->first; n; n = n->next) {
        auto *line = reinterpret_cast<LineRec *>(n);
        if (LineIsPacked(line) ? LinePackLongest(line) > len
                               : LineGetType(line) == LINE_TEXT && LineGetLength(line) > len)
            return true;
    }
    return false;
}

} // namespace

std::string FindColsNote(TaskRec *task, const FindParms *fp)
{
    // The columns are mentioned only when the range left something out. With columns 1 to 72, a
    // record of 80 gives " between cols 1 and 72", while records of up to 72 give an empty text.
    if (fp->colEnd <= 0 || !HasRecordLongerThan(task, fp->colEnd))
        return std::string();
    char note[48];
    std::snprintf(note, sizeof note, " between cols %d and %d", static_cast<int>(fp->colStart),
                  static_cast<int>(fp->colEnd));
    return note;
}

// Prepares a former command for repeating, so that it finds one further occurrence: ALL and FIRST
// become next, LAST becomes prev, and QUIET is dropped so that messages appear again. For example
// "abc all" becomes "abc next". Only the all-lower and all-upper spellings are recognised.
FindRepeatText FindStripRepeatWords(const char *text)
{
    std::string out;
    const char *s = text ? text : "";
    while (*s) {
        if (*s == ' ') {
            out += *s++;
            continue;
        }
        // A quoted string, with or without its prefix letter, is copied as it stands, so that
        // 'all' as a search string is not taken for the keyword. Without a closing quote the rest
        // of the text is copied.
        bool prefixed = (*s == 'c' || *s == 'C' || *s == 'x' || *s == 'X' || *s == 'p' || *s == 'P') &&
                        (s[1] == '\'' || s[1] == '"');
        if (prefixed || *s == '\'' || *s == '"') {
            const char *q = prefixed ? s + 1 : s;
            const char *close = std::strchr(q + 1, *q);
            const char *end = close ? close + 1 : q + std::strlen(q);
            out.append(s, static_cast<size_t>(end - s));
            s = end;
            continue;
        }
        const char *end = s;
        while (*end && *end != ' ')
            end++;
        std::string word(s, static_cast<size_t>(end - s));
        s = end;
        if (word == "all" || word == "ALL" || word == "first" || word == "FIRST")
            out += "next";
        else if (word == "last" || word == "LAST")
            out += "prev";
        else if (word != "quiet" && word != "QUIET")
            out += word;
    }
    FindRepeatText result;
    // A result longer than the fixed buffer is cut and still ends with a null byte.
    std::snprintf(result.text, sizeof result.text, "%s", out.c_str());
    return result;
}

// ---- FIND -------------------------------------------------------------------

namespace {

// Where a FIND, CHANGE or EXCLUDE starts: the occurrence keyword, labels and cursor.
struct Start {
    LineRec *line;
    int32_t column;
    bool none;   // nothing can be found from here
};

// An empty label and a label that is not found both lead to the fallback. Callers passing nullptr
// thereby leave the choice to the cursor line.
LineRec *LabelOr(TaskRec *task, const char *label, LineRec *fallback)
{
    LineRec *l = label[0] ? LineFindLabel(task, label) : nullptr;
    return l ? l : fallback;
}

void ClearLastHit(TaskRec *task)
{
    TaskSetLastFoundLine(task, nullptr);
    TaskSetLastHitCol(task, 0);
}

LineRec *CursorOrTop(TaskRec *task)
{
    LineRec *cursor = TaskGetCursorLine(task);
    return cursor ? cursor : TaskGetTopLine(task);
}

} // namespace

// Works out where the search begins and replaces FIRST and LAST in the block with NEXT and PREV,
// which the later steps expect. Cursor column and last hit may change here even if nothing is
// found afterwards.
void FindStartPosition(TaskRec *task, FindParms *fp, LineRec **line, int32_t *column)
{
    LineRec *start = nullptr;
    switch (fp->occurrence) {
    case FIND_FIRST:
        TaskSetLastHitCol(task, 0);
        TaskSetCursorCol(task, 1);
        start = LabelOr(task, fp->lblStart, TaskGetFirstLine(task));
        fp->occurrence = FIND_NEXT;
        break;
    case FIND_LAST:
        start = LabelOr(task, fp->lblEnd, TaskGetLastLine(task));
        // The cursor goes to the end of the last line, so that the backward search covers that
        // line from its right end.
        TaskSetCursorCol(task, ScreenColOfData(task, LineGetLength(start)));
        fp->occurrence = FIND_PREV;
        break;
    case FIND_PREV:
        // Inside the label range start stays null and the search goes on from the cursor. Outside
        // it the search begins at the end label, and the last hit is forgotten so that AdjustStart
        // does not step over an occurrence.
        if (fp->lblEnd[0] && !FindCursorInRange(task, fp->lblStart, fp->lblEnd)) {
            ClearLastHit(task);
            start = LabelOr(task, fp->lblEnd, nullptr);
        }
        break;
    case FIND_NEXT:
        if (fp->lblStart[0] && !FindCursorInRange(task, fp->lblStart, fp->lblEnd)) {
            ClearLastHit(task);
            start = LabelOr(task, fp->lblStart, nullptr);
        }
        break;
    default: // ALL
        TaskSetCursorCol(task, 1);
        start = LabelOr(task, fp->lblStart, TaskGetFirstLine(task));
        break;
    }
    if (!start)
        start = CursorOrTop(task);
    // Read only now, because the cases above may have moved the cursor. Outside the data area
    // there is no data column, so a forward search begins at column 1.
    int32_t cursorCol = TaskGetCursorCol(task);
    int32_t col = TaskIsCursorInData(task) ? TaskDataColFromScreenCol(task, cursorCol)
                                           : fp->occurrence == FIND_PREV ? cursorCol : 1;
    *line = start;
    *column = col;
}

namespace {

// FindExecute steps 4 and 5: the start moves past a line's range or the occurrence under the cursor.
Start AdjustStart(TaskRec *task, FindParms *fp, LineRec *line, int32_t col)
{
    // Nothing lies further left in this line, so the search moves to the end of the line above. If
    // the cursor is on the start label or on the first line, there is nowhere left to go.
    if (fp->occurrence == FIND_PREV && col <= fp->colStart) {
        if (FindCursorAtLabel(task, fp->lblStart))
            return {nullptr, 0, true};
        LineRec *prev = line ? ListPrevAs(line) : nullptr;
        if (!prev)
            return {nullptr, 0, true};
        return {prev, std::min(LineGetLength(prev), fp->colEnd), false};
    }
    // The string no longer fits before colEnd. With columns 1 to 72 and a string of 4, column 70
    // would reach 73 and moves on to the next line, while column 69 reaches 72 and stays.
    if (fp->occurrence == FIND_NEXT && col + fp->len1 - 1 > fp->colEnd) {
        LineRec *next = line ? ListNextAs(line) : nullptr;
        return {next, 1, next == nullptr};
    }
    // Standing on the last hit, a repeat must leave it or it would find the same one again. It
    // moves by one column, so "AA" in "AAA" is found at 1 and then at 2.
    if (line && line == TaskGetLastFoundLine(task) && col == TaskGetLastHitCol(task))
        col += fp->occurrence == FIND_PREV ? -1 : fp->occurrence == FIND_NEXT ? 1 : 0;
    return {line, col, line == nullptr};
}

// What one FIND has gathered: occurrences, lines holding them, hidden lines made visible, and the
// first hit, where the cursor goes in the end.
struct FindTally {
    int32_t strs = 0, lines = 0, shown = 0;
    LineRec *first = nullptr;
    int32_t firstCol = 0;
};

void ShowIfHidden(TaskRec *task, LineRec *line, FindTally *t)
{
    if (line && !(line->flags & LF_VISIBLE)) {
        FindShowLine(task, line);
        t->shown++;
    }
}

void FindAll(TaskRec *task, FindParms *fp, Start s, FindTally *t)
{
    LineRec *line = s.line, *prevLine = nullptr;
    int32_t col = s.column;
    int pad = FindPadBlanks(task, fp);
    for (;;) {
        LineRec *hit = nullptr;
        int32_t hitCol = 0;
        FindSearchPadded(task, fp, pad, line, col, &hit, &hitCol);
        if (!hit)
            break;
        t->strs++;
        if (hit != prevLine) {
            t->lines++;
            // Showing the line earlier would make it fail an X filter, and its further hits would
            // be missed.
            ShowIfHidden(task, prevLine, t); // only once the search has left it
            prevLine = hit;
        }
        FindHighlightHit(task, hit, hitCol, fp->len1);
        if (!t->first) {
            t->first = hit;
            t->firstCol = hitCol;
        }
        line = hit;
        // The next search begins behind the whole string, so hits do not overlap: "AA" in "AAA"
        // counts once.
        col = hitCol + fp->len1;
    }
    ShowIfHidden(task, prevLine, t);
    // The last, failing search has cleared the recorded hit. It is set to the first one, so that a
    // later repeat starts from there.
    if (t->first) {
        TaskSetLastFoundLine(task, t->first);
        TaskSetLastHitCol(task, t->firstCol);
    }
}

void FocusClient(TaskRec *task)
{
    if (TaskGetClientWnd(task))
        PlatSetFocus(TaskGetClientWnd(task));
}

} // namespace

// Runs the search already parsed into the task's find block. Each way out sets the counts, so
// callers do not read those of an earlier search.
void FindExecute(TaskRec *task)
{
    FindParms *fp = TaskGetFindBlock(task);
    if (!fp || fp->error) {
        SetCounts(task, 0, 0);
        return;
    }
    if (fp->match == FIND_DUPLINES) {
        FindDuplines(task, fp);
        SetCounts(task, 0, 0);
        return;
    }
    LineRec *line = nullptr;
    int32_t col = 0;
    FindStartPosition(task, fp, &line, &col);
    Start s = AdjustStart(task, fp, line, col);
    FindTally t;
    if (!s.none && fp->occurrence == FIND_ALL) {
        FindAll(task, fp, s, &t);
    } else if (!s.none) {
        FindSearch(task, fp, s.line, s.column, &t.first, &t.firstCol);
        if (t.first) {
            FindHighlightHit(task, t.first, t.firstCol, fp->len1);
            t.strs = t.lines = 1;
            ShowIfHidden(task, t.first, &t);
        }
    }
    SessionRec *sess = TaskGetSession(task);
    // Without windows, as for the hidden tasks of a batch, the hit is still counted and
    // highlighted, but neither the view moves nor the summary appears.
    if (t.first && !SessIsNoWindowMode(sess)) {
        if (t.shown)
            FindRebuildExcludeMarkers(task);
        FindPositionAfterHit(task, t.first, t.firstCol, fp->len1);
        FocusClient(task);
        if (fp->occurrence == FIND_ALL && !fp->quiet)
            SessMsgf(sess, "FIND35", "Found %d occurrences in %d lines%s.", static_cast<int>(t.strs),
                     static_cast<int>(t.lines), FindColsNote(task, fp).c_str());
    }
    if (!t.first && !fp->quiet && !fp->error)
        FindNotFoundMsg(task);
    SetCounts(task, t.strs, t.lines);
}

// Parses the operands and runs the FIND. It returns -1 for an error or a cancelled search, and 0
// both for a hit and for none, so the caller must look at the counts.
int FindRunText(TaskRec *task, const char *text)
{
    FindParms *fp = TaskGetFindBlock(task);
    if (!text || !text[0]) {
        SetCounts(task, 0, 0);
        return fp && fp->error ? -1 : 0;
    }
    FindParseTaskParms(task, text, 1, 1, 1);
    FindExecute(task);
    return fp && fp->error ? -1 : 0;
}

void FindClearWrap(TaskRec *task)
{
    for (int flag = 0; flag < TASK_RWRAP_FLAGS; flag++)
        TaskSetRwrap(task, flag, 0);
}

int FindCmd(TaskRec *task, const char *text)
{
    TaskSetFindKind(task, FIND_KIND_FIND);
    // The rest of the file must be loaded first, or lines not yet read would not be searched.
    FileLoadRest(task);
    FindClearWrap(task);
    SessionRec *sess = TaskGetSession(task);
    if (!text || !text[0]) {
        DlgFindOpen(sess);
        return 0;
    }
    VarStorePut(sess, "ZFIND.SAVE", "TRUE");
    // The old highlights go before the search, as afterwards this would remove the new ones too.
    FindClearHighlights(task);
    int rc = FindRunText(task, text);
    TaskSetFindKind(task, FIND_KIND_NONE);
    return rc;
}

// ---- RFIND ------------------------------------------------------------------

FindView FindSaveView(TaskRec *task)
{
    return {TaskGetTopLine(task), TaskGetLeftCol(task), TaskGetCursorCol(task), TaskGetCursorRow(task)};
}

void FindRestoreView(TaskRec *task, const FindView &v)
{
    // A saved row above 0 gives the focus back to the edit window, and otherwise the command
    // window gets it.
    TaskSetFocusMode(task, v.cursorRow > 0 ? 3 : 2);
    PlatWnd *focus = v.cursorRow > 0 ? TaskGetEditWnd(task) : TaskGetCmdWnd(task);
    if (focus)
        PlatSetFocus(focus);
    TaskSetTopLine(task, v.top);
    TaskSetLeftCol(task, v.leftCol);
    TaskSetCursorCol(task, v.cursorCol);
    TaskSetCursorRow(task, v.cursorRow);
    TaskSetRefresh(task, 1);
}

// Carries out the wrap announced by an earlier "at bottom" or "at top" message. It must run before
// the new operands are parsed, since the direction is that of the search before. Clearing the
// flags makes it happen once; another miss arms it again.
void FindWrapIfArmed(TaskRec *task)
{
    if (!TaskGetRwrap(task, FIND_WRAP_RFIND_ARMED) && !TaskGetRwrap(task, FIND_WRAP_RCHANGE_ARMED))
        return;
    TaskSetRwrap(task, FIND_WRAP_RFIND_ARMED, 0);
    TaskSetRwrap(task, FIND_WRAP_RCHANGE_ARMED, 0);
    if (TaskGetFindOccurrence(task) == FIND_NEXT) {
        EditTop(task);
        TaskSetCursorRow(task, 1);
        TaskSetCursorCol(task, 1);
    } else {
        // With the last line on top and the cursor in row 1, the backward search starts from the
        // end of the file.
        TaskSetTopLine(task, TaskGetLastLine(task));
        TaskSetCursorRow(task, 1);
    }
}

namespace {

bool WordIs(const std::string &w, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

// RFIND with operands from the Find and Change dialogs: "F ..." or "C ...". False when refused.
bool ParseRfindOperands(TaskRec *task, const char *text)
{
    // The text goes into the command history before its first word is checked. The parser gets
    // only what follows that word.
    SessionRec *sess = TaskGetSession(task);
    VarStorePut(sess, "ZFIND.SAVE", "TRUE");
    CmdHistAdd(sess, text);
    const char *s = text;
    while (*s == ' ')
        s++;
    const char *e = s;
    while (*e && *e != ' ')
        e++;
    std::string word(s, static_cast<size_t>(e - s));
    for (char &c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (WordIs(word, {"C", "CH", "CHG", "CHANGE"})) {
        FindParseTaskParms(task, e, 2, 2, 1);
    } else if (WordIs(word, {"F", "FIND"})) {
        FindParseTaskParms(task, e, 1, 1, 1);
    } else {
        VarStorePut(sess, "ZFIND.SAVE", "");
        SessMsg(sess, "FIND25", "RFIND, invalid parameters.");
        return false;
    }
    return true;
}

} // namespace

// Repeats the last FIND or, if there is none, the last CHANGE's search; operands given by the
// caller come before both.
int FindRfindCmd(TaskRec *task, const char *text)
{
    TaskSetFindKind(task, FIND_KIND_RFIND);
    // Taken before FindWrapIfArmed moves the view, so that a miss after a wrap can put the user
    // back where the command was given.
    FindView view = FindSaveView(task);
    FileLoadRest(task);
    TaskSetRwrap(task, FIND_WRAP_RFIND_ACTIVE, 1);
    FindWrapIfArmed(task);
    bool run = true;
    if (text && text[0]) {
        if (!ParseRfindOperands(task, text)) {
            TaskSetFindKind(task, FIND_KIND_NONE);
            return -1;
        }
    } else if (TaskGetPrevFindText(task)[0]) {
        FindParseTaskParms(task, FindStripRepeatWords(TaskGetPrevFindText(task)), 1, 1, 1);
    } else if (TaskGetPrevChangeText(task)[0]) {
        FindParseTaskParms(task, FindStripRepeatWords(TaskGetPrevChangeText(task)), 2, 2, 1);
    } else {
        SessMsg(TaskGetSession(task), "FIND30", "No previous FIND.");
        run = false;
    }
    if (run)
        FindExecute(task);
    FindParms *fp = TaskGetFindBlock(task);
    // The run flag is tested first, because without a search the count still belongs to an earlier
    // one.
    if (!run || TaskGetFindStrCount(task) == 0)
        FindRestoreView(task, view);
    TaskSetFindKind(task, FIND_KIND_NONE);
    return fp && fp->error ? -1 : 0;
}
