// EXCLUDE, FLIP and FIND DUPLINES: hiding and showing lines, the excluded-lines markers and placing the display on a hit.
#include "commands/Find.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/FindPriv.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/IntText.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"

namespace {

bool IsHexRow(const LineRec *line)
{
    int32_t t = LineGetType(line);
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

bool IsShown(const LineRec *line) { return (line->flags & LF_VISIBLE) != 0; }
bool IsText(const LineRec *line) { return line->type == LINE_TEXT; }
bool IsMarker(const LineRec *line) { return line && line->type == LINE_EXCLUDED; }

// The hex rows that follow a data line in hex view (types 6, 7, 8 in order).
template <typename Fn> void ForHexRows(TaskRec *task, LineRec *line, Fn fn)
{
    if (!TaskIsHexView(task))
        return;
    int32_t expect = LINE_HEX1;
    for (LineRec *h = ListNextAs(line); h && expect <= LINE_HEXSEP; h = ListNextAs(h)) {
        int32_t t = LineGetType(h);
        if (t < expect || t > LINE_HEXSEP)
            break;
        fn(h);
        expect = t + 1;
    }
}

void HideOne(LineRec *line)
{
    LineSetVisible(line, 0);
    LineSetFindHit(line, 0);
    LineSetChanged(line, 0);
}

// Whether a marker holds a pending copy or move destination ("A" or "B"),
// which must not disappear.
bool HoldsDestination(const LineRec *marker)
{
    const char *c = LineGetCommand(marker);
    return (c[0] == 'A' || c[0] == 'a' || c[0] == 'B' || c[0] == 'b') && c[1] == ' ';
}

// Whether a node of the list is hidden: a line or a whole run of packed records.
bool NodeIsHidden(const LineRec *node)
{
    return LineIsPacked(node) ? LinePackIsHidden(node) != 0 : !IsShown(node);
}

// The TEXT lines a node stands for: a run counts its records.
int32_t TextLinesOf(const LineRec *node)
{
    return LineIsPacked(node) ? LinePackCount(node) : IsText(node) ? 1 : 0;
}

// The nearest marker at or above a line, packed runs (which hold none)
// passed over whole.
LineRec *NearestMarkerAtOrAbove(LineRec *line)
{
    for (LineRec *l = line; l; l = LineNodeBefore(l))
        if (IsMarker(l))
            return l;
    return nullptr;
}

// The top line to keep across a rebuild. *walkFrom is set when the top is
// found only afterwards, by walking up from that line to the nearest marker.
LineRec *TopToKeep(TaskRec *task, LineRec **walkFrom)
{
    *walkFrom = nullptr;
    LineRec *top = TaskGetTopLine(task);
    if (!IsMarker(top))
        return top;
    LineRec *before = ListPrevAs(top), *after = ListNextAs(top);
    if (after && IsShown(after) && before && IsShown(before)) {
        for (LineRec *l = before; l; l = ListPrevAs(l))
            if (IsShown(l) && !IsMarker(l))
                return l;
        return before;
    }
    *walkFrom = after && IsShown(after) ? before : after;
    return nullptr;
}

// A new marker, without text, linked before the first node of a hidden run.
// It shares its predecessor's record number, as an inserted line does. Null
// when no memory was left.
LineRec *NewMarkerBefore(TaskRec *task, LineRec *runStart)
{
    LineRec *marker = LineNew(task, nullptr, 0);
    if (!marker)
        return nullptr;
    LineSetType(marker, LINE_EXCLUDED);
    if (LineRec *prev = LineNodeBefore(runStart))
        LineSetRecNum(marker, LineIsPacked(prev) ? LinePackLastRecNum(prev) : LineGetRecNum(prev));
    ListInsertBefore(TaskGetLineList(task), AsListNode(runStart), AsListNode(marker));
    return marker;
}

// The markers that head no run of hidden lines, or stand inside one (two
// runs met), or follow another marker: they go. False, with none gathered,
// when a marker holds a destination.
bool GatherStaleMarkers(TaskRec *task, std::vector<LineRec *> *stale)
{
    LineRec *waiting = nullptr; // a marker since the last shown line, not yet given a run
    bool inRun = false;
    for (LineRec *l = TaskGetFirstLine(task); l; l = LineNodeAfter(l)) {
        if (IsMarker(l)) {
            if (HoldsDestination(l)) {
                stale->clear();
                return false;
            }
            if (inRun || waiting)
                stale->push_back(l);
            else
                waiting = l;
        } else if (NodeIsHidden(l)) {
            inRun = true;
            waiting = nullptr;
        } else {
            if (waiting)
                stale->push_back(waiting);
            inRun = false;
            waiting = nullptr;
        }
    }
    if (waiting)
        stale->push_back(waiting);
    return true;
}

// Makes the markers stand before every maximal run of hidden lines, each with
// the number of TEXT lines of its run, in walks that pass packed runs over
// whole. A marker already heading its run stays (its text, made for another
// count, is made again when shown); the stale ones go first, so that the new
// markers of runs without one reuse their memory.
void MatchMarkers(TaskRec *task, const std::vector<LineRec *> &stale)
{
    if (!stale.empty())
        TaskDeleteLineList(task, stale.data(), int32_t(stale.size()));
    LineRec *head = nullptr; // the marker of the run being walked
    int32_t count = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = LineNodeAfter(l)) {
        if (IsMarker(l))
            continue;
        if (NodeIsHidden(l)) {
            if (!head) {
                LineRec *before = LineNodeBefore(l);
                head = IsMarker(before) ? before : NewMarkerBefore(task, l);
                count = 0;
                if (!head)
                    return;
            }
            count += TextLinesOf(l);
        } else if (head) {
            LineSetExcludedCount(task, head, count);
            head = nullptr;
        }
    }
    if (head)
        LineSetExcludedCount(task, head, count);
}

void ShowDisplayChange(TaskRec *task)
{
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

} // namespace

void FindExcludeLine(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    HideOne(line);
    ForHexRows(task, line, HideOne);
}

void FindShowLine(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    LineSetVisible(line, 1);
    ForHexRows(task, line, [](LineRec *h) { LineSetVisible(h, 1); });
}

void FindRebuildExcludeMarkers(TaskRec *task)
{
    std::vector<LineRec *> stale;
    if (!GatherStaleMarkers(task, &stale))
        return;
    LineRec *walkFrom = nullptr;
    LineRec *top = TopToKeep(task, &walkFrom);
    int modified = TaskIsModified(task);
    MatchMarkers(task, stale);
    if (walkFrom)
        top = NearestMarkerAtOrAbove(walkFrom);
    if (!top)
        top = TaskGetFirstLine(task);
    TaskSetTopLine(task, top);
    ShowDisplayChange(task);
    TaskSetModified(task, modified);
}

// ---- EXCLUDE ----------------------------------------------------------------

namespace {

struct ExcludeTally {
    int32_t strs = 0, lines = 0;
    LineRec *first = nullptr;
};

void ExcludeAllLines(TaskRec *task, FindParms *fp, ExcludeTally *t)
{
    LineRec *from = TaskGetFirstLine(task), *to = nullptr;
    if (fp->lblStart[0]) {
        from = LineFindLabel(task, fp->lblStart);
        to = fp->lblEnd[0] ? LineFindLabel(task, fp->lblEnd) : nullptr;
    } else {
        EditTop(task);
    }
    // Packed runs are hidden whole, their records left packed.
    for (LineRec *l = from; l; l = LineNodeAfter(l)) {
        if (LineIsPacked(l)) {
            LinePackSetHidden(l, 1);
            t->strs += LinePackCount(l);
            t->lines += LinePackCount(l);
        } else if (IsText(l)) {
            FindExcludeLine(task, l);
            t->strs++;
            t->lines++;
        }
        if (l == to)
            break;
    }
}

// EXCLUDE moves its start to the first shown text line in its direction.
LineRec *FirstShownText(LineRec *line, bool forward, int32_t *column, int32_t colEnd)
{
    LineRec *l = line;
    while (l && !(IsText(l) && IsShown(l)))
        l = forward ? ListNextAs(l) : ListPrevAs(l);
    if (l && l != line)
        *column = forward ? 1 : colEnd;
    return l;
}

void ExcludeMatches(TaskRec *task, FindParms *fp, ExcludeTally *t)
{
    LineRec *line = nullptr;
    int32_t col = 0;
    FindStartPosition(task, fp, &line, &col);
    if (fp->occurrence != FIND_ALL)
        line = FirstShownText(line, fp->occurrence == FIND_NEXT, &col, fp->colEnd);
    LineRec *prevHit = nullptr;
    int pad = FindPadBlanks(task, fp);
    while (line) {
        LineRec *hit = nullptr;
        int32_t hitCol = 0;
        FindSearchPadded(task, fp, pad, line, col, &hit, &hitCol);
        if (!hit)
            break;
        t->strs++;
        if (hit != prevHit) {
            t->lines++;
            FindExcludeLine(task, hit);
            prevHit = hit;
            if (!t->first)
                t->first = hit;
        }
        if (fp->occurrence != FIND_ALL)
            break;
        line = hit;
        col = hitCol + fp->len1;
    }
}

void PlaceAfterExclude(TaskRec *task, FindParms *fp, const ExcludeTally &t)
{
    if (!fp->len1 || fp->quiet || !t.first)
        return;
    LineRec *before = ListPrevAs(t.first);
    if (IsMarker(before)) {
        TaskSetTopLine(task, before);
        TaskSetCursorRow(task, 1);
        TaskSetCursorCol(task, 1);
        TaskSetLeftCol(task, 0);
    }
    SessMsgf(TaskGetSession(task), "FIND10", "Excluded %d lines", static_cast<int>(t.lines));
}

} // namespace

int FindExcludeCmd(TaskRec *task, const char *text)
{
    TaskSetFindKind(task, FIND_KIND_EXCLUDE);
    FileLoadRest(task);
    FindClearWrap(task);
    int modified = TaskIsModified(task);
    int rc = 0;
    if (text && text[0]) {
        SessionRec *sess = TaskGetSession(task);
        VarStorePut(sess, "ZFIND.SAVE", "TRUE");
        FindParseTaskParms(task, text, 0, 1, 0);
        FindParms *fp = TaskGetFindBlock(task);
        ExcludeTally t;
        if (!fp || fp->error) {
            rc = -1;
        } else if (fp->len1 == 0 && fp->occurrence != FIND_ALL) {
            SessMsg(sess, "FIND5", "String1 required (or put string in quotes)");
            fp->error = 1;
            rc = -1;
        } else {
            if (fp->len1 == 0)
                ExcludeAllLines(task, fp, &t);
            else
                ExcludeMatches(task, fp, &t);
            if (t.lines > 0) {
                FindRebuildExcludeMarkers(task);
                PlaceAfterExclude(task, fp, t);
            } else if (!fp->quiet && !fp->error) {
                FindNotFoundMsg(task);
            }
            TaskSetFindStrCount(task, t.strs);
            TaskSetFindLineCount(task, t.lines);
        }
    }
    TaskSetModified(task, modified);
    TaskSetFindKind(task, FIND_KIND_NONE);
    return rc;
}

// ---- FLIP -------------------------------------------------------------------

int FindFlipCmd(TaskRec *task)
{
    LineRec *top = TaskGetTopLine(task);
    LineRec *newTop = top, *walkFrom = nullptr;
    if (IsMarker(top)) {
        newTop = nullptr;
        for (LineRec *l = top; l && !newTop; l = ListNextAs(l))
            if (IsText(l) && !IsShown(l))
                newTop = l;
    } else if (top && IsText(top)) {
        walkFrom = top;
    }
    // Packed runs flip whole, their records left packed.
    for (LineRec *l = TaskGetFirstLine(task); l; l = LineNodeAfter(l)) {
        if (LineIsPacked(l))
            LinePackSetHidden(l, !LinePackIsHidden(l));
        if (!IsText(l))
            continue;
        if (IsShown(l))
            FindExcludeLine(task, l);
        else
            FindShowLine(task, l);
    }
    FindRebuildExcludeMarkers(task);
    if (walkFrom)
        newTop = NearestMarkerAtOrAbove(walkFrom);
    TaskSetCursorCol(task, 1);
    TaskSetCursorRow(task, 1);
    TaskSetRefresh(task, 1);
    TaskSetTopLine(task, newTop ? newTop : TaskGetTopLine(task));
    TaskSetRepaint(task, 1);
    return 0;
}

// ---- DUPLINES ---------------------------------------------------------------

namespace {

// The compared text of a line: its columns colStart..colEnd as if the line
// were padded with blanks to colEnd, so trailing blanks do not count.
std::string_view DupKey(TaskRec *task, const LineRec *line, const FindParms *fp)
{
    int32_t len = std::min(LineGetLength(line), fp->colEnd);
    if (len < fp->colStart)
        return {};
    const char *t = LineGetText(line) + fp->colStart - 1;
    size_t n = static_cast<size_t>(len - fp->colStart + 1);
    char blank = TaskBlankChar(task);
    while (n > 0 && t[n - 1] == blank)
        n--;
    return {t, n};
}

bool IsHiddenText(const LineRec *line) { return IsText(line) && !IsShown(line); }

} // namespace

void FindDuplines(TaskRec *task, FindParms *fp)
{
    LineRec *from = fp->lblStart[0] ? LineFindLabel(task, fp->lblStart) : TaskGetFirstLine(task);
    LineRec *to = fp->lblEnd[0] ? LineFindLabel(task, fp->lblEnd) : TaskGetLastLine(task);
    std::unordered_map<std::string_view, int32_t> seen;
    for (LineRec *l = from; l; l = ListNextAs(l)) {
        if (IsHiddenText(l))
            seen[DupKey(task, l, fp)]++;
        if (l == to)
            break;
    }
    int32_t shown = 0;
    for (LineRec *l = from; l; l = ListNextAs(l)) {
        if (IsHiddenText(l) && seen[DupKey(task, l, fp)] > 1) {
            FindShowLine(task, l);
            shown++;
        }
        if (l == to)
            break;
    }
    if (shown > 0) {
        FindRebuildExcludeMarkers(task);
        EditTop(task);
    }
    SessMsgf(TaskGetSession(task), "FIND200", "%d duplicate lines found", static_cast<int>(shown));
}

// ---- Display positioning ----------------------------------------------------

namespace {

// The top line that shows `line` on row 2 below its shown predecessor (and
// that line's hex rows); *row gets the line's row.
LineRec *TopAbove(LineRec *line, int32_t *row)
{
    LineRec *above = ListPrevAs(line);
    while (above && !LineIsVisible(above))
        above = ListPrevAs(above);
    if (!above) {
        *row = 1;
        return line;
    }
    int32_t hexPassed = 0;
    while (IsHexRow(above)) {
        LineRec *up = ListPrevAs(above);
        if (!up)
            break;
        above = up;
        hexPassed++;
    }
    *row = 2 + hexPassed;
    return above;
}

void ScrollToColumn(TaskRec *task, int32_t column, int32_t length)
{
    int32_t prefix = TaskGetLcmdCols(task);
    int32_t shownCols = SessGetScreenCols(TaskGetSession(task)) - prefix;
    int32_t left = TaskGetLeftCol(task);
    if (column <= left)
        left = column - 1;
    int32_t end = column + length - 1;
    if (end > left + shownCols)
        left += end - (left + shownCols);
    TaskSetLeftCol(task, std::max(0, left));
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, column));
}

} // namespace

void FindPositionAfterHit(TaskRec *task, LineRec *line, int32_t column, int32_t length)
{
    TaskBuildFrame(task);
    int32_t row = TaskRowOfLine(task, line);
    if (row > 0) {
        TaskSetCursorRow(task, row);
    } else {
        const char *how = VarStoreGet(TaskGetSession(task), "ZLINEPOSAFTERFIND");
        int mode = how[0] ? IntTextOr(how, INT32_MIN, INT32_MAX, 2) : 2;
        LineRec *top = line;
        row = 1;
        if (mode != 1)
            top = TopAbove(line, &row);
        TaskSetTopLine(task, top);
        TaskSetCursorRow(task, row);
    }
    if (column > 0)
        ScrollToColumn(task, column, length);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}
