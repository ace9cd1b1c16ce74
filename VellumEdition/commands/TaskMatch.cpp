// MATCH: the partner of the bracket, comment delimiter or BEGIN/END word under the cursor, highlighted as a span.
#include "commands/TaskMatch.h"

#include <cstring>

#include "commands/Find.h"
#include "commands/TaskReset.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "platform/PlatWin.h"

namespace {

constexpr int FOCUS_EDIT_AREA = 3;

// A pair of tokens and the direction the search runs from the one under the cursor.
struct TokenPair {
    const char *open, *close;
    bool forward;
    bool word; // whole words: a blank or the line's edge on both sides
};

// A position in the task: a data line and a 0-based index into its text.
struct TextPos {
    LineRec *line;
    int32_t index;
};

bool Matches(const LineRec *line, int32_t index, const char *token)
{
    size_t len = std::strlen(token);
    return index >= 0 && index + static_cast<int32_t>(len) <= LineGetLength(line) &&
           std::memcmp(LineGetText(line) + index, token, len) == 0;
}

// A word token counts only between blanks or the line's edges.
bool WordAt(const LineRec *line, int32_t index, const char *token)
{
    if (!Matches(line, index, token))
        return false;
    int32_t after = index + static_cast<int32_t>(std::strlen(token));
    const char *text = LineGetText(line);
    return (index == 0 || text[index - 1] == ' ') && (after == LineGetLength(line) || text[after] == ' ');
}

bool TokenAt(const TokenPair &p, const LineRec *line, int32_t index, const char *token)
{
    return p.word ? WordAt(line, index, token) : Matches(line, index, token);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pair chosen by the text at the index; false when none fits.
bool PairAt(const LineRec *line, int32_t index, TokenPair *out)
{
    static const TokenPair kBrackets[] = {
        {"(", ")", true, false}, {"[", "]", true, false}, {"{", "}", true, false}, {"<", ">", true, false}};
    char c = LineGetText(line)[index];
    for (const TokenPair &p : kBrackets) {
        if (c == p.open[0] || c == p.close[0]) {
            *out = p;
            out->forward = c == p.open[0];
            return true;
        }
    }
    if (Matches(line, index, "/*") || Matches(line, index, "*/")) {
        *out = {"/*", "*/", c == '/', false};
        return true;
    }
    if (!IsLetter(c))
        return false;
    static const TokenPair kWords[] = {{"begin", "end", true, true}, {"BEGIN", "END", true, true}};
    for (const TokenPair &p : kWords) {
        if (Matches(line, index, p.open) || Matches(line, index, p.close)) {
            *out = p;
            out->forward = Matches(line, index, p.open);
            return true;
        }
    }
    return false;
}

LineRec *NextData(LineRec *line)
{
    for (LineRec *l = ListNextAs(line); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            return l;
    return nullptr;
}

LineRec *PrevData(LineRec *line)
{
    for (LineRec *l = ListPrevAs(line); l; l = ListPrevAs(l))
        if (LineGetType(l) == LINE_TEXT)
            return l;
    return nullptr;
}

// Forward from just after the opening token: the position of the closing partner.
bool SearchForward(const TokenPair &p, TextPos from, TextPos *found)
{
    int32_t depth = 0;
    int32_t index = from.index + static_cast<int32_t>(std::strlen(p.open));
    for (LineRec *line = from.line; line; line = NextData(line), index = 0) {
        for (; index < LineGetLength(line); index++) {
            if (TokenAt(p, line, index, p.close)) {
                if (depth == 0) {
                    *found = {line, index};
                    return true;
                }
                depth--;
            } else if (TokenAt(p, line, index, p.open)) {
                depth++;
            }
        }
    }
    return false;
}

// Backward from one column left of the closing token: the position of the opening partner.
bool SearchBackward(const TokenPair &p, TextPos from, TextPos *found)
{
    int32_t depth = 0;
    int32_t index = from.index - 1;
    for (LineRec *line = from.line; line;) {
        for (; index >= 0; index--) {
            if (TokenAt(p, line, index, p.open)) {
                if (depth == 0) {
                    *found = {line, index};
                    return true;
                }
                depth--;
            } else if (TokenAt(p, line, index, p.close)) {
                depth++;
            }
        }
        line = PrevData(line);
        index = line ? LineGetLength(line) - 1 : 0;
    }
    return false;
}

// The first line with the record number, or null.
LineRec *LineOfRecNum(TaskRec *task, int32_t recNum)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetRecNum(l) == recNum)
            return l;
    return nullptr;
}

// The starting line: the cursor line, else the line the Home key left.
LineRec *StartLine(TaskRec *task)
{
    if (LineRec *line = TaskGetCursorLine(task))
        return line;
    if (TaskGetHomeRecNum(task) == 0)
        return nullptr;
    LineRec *line = LineOfRecNum(task, TaskGetHomeRecNum(task));
    int32_t row = line ? TaskRowOfLine(task, line) : 0;
    if (row > 0) {
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, TaskScreenColFromDataCol(task, TaskGetHomeDataCol(task)));
        TaskSetFocusMode(task, FOCUS_EDIT_AREA);
        if (HWND edit = TaskGetEditWnd(task))
            PlatSetFocus(edit);
    }
    return line;
}

// Highlights start..end (end is the last character's index) across lines, showing hidden ones.
void HighlightSpan(TaskRec *task, TextPos start, TextPos end)
{
    bool shown = false;
    LineRec *stop = NextData(end.line);
    for (LineRec *l = start.line; l && l != stop; l = NextData(l)) {
        if (!LineIsVisible(l)) {
            FindShowLine(task, l);
            shown = true;
        }
        int32_t from = l == start.line ? start.index : 0;
        int32_t to = l == end.line ? end.index : LineGetLength(l) - 1;
        if (to >= from)
            FindHighlightHit(task, l, from + 1, to - from + 1);
    }
    if (shown)
        FindRebuildExcludeMarkers(task);
    TaskBuildFrame(task);
    TaskSetRepaint(task, 1);
}

} // namespace

void TaskMatch(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskGetCharsetFile(task) == CHARSET_EBCDIC) {
        SessMsg(sess, "TASK25", "MATCH command is not supported in EBCDIC files");
        return;
    }
    LineRec *line = StartLine(task);
    int32_t col = TaskGetCursorDataCol(task);
    TokenPair pair{};
    if (!line || LineGetType(line) != LINE_TEXT || !TaskIsCursorInData(task) || col > LineGetLength(line) ||
        !PairAt(line, col - 1, &pair)) {
        SessMsg(sess, "TASK35", "MATCH: cursor not on text line or data at current cursor position is non-matchable.");
        return;
    }
    TaskReset(task, "FIND");
    TextPos here{line, col - 1}, partner{};
    bool found = pair.forward ? SearchForward(pair, here, &partner) : SearchBackward(pair, here, &partner);
    if (!found) {
        SessMsgf(sess, "TASK30", "Matching '%s' not found", pair.close);
        return;
    }
    TextPos open = pair.forward ? here : partner, close = pair.forward ? partner : here;
    close.index += static_cast<int32_t>(std::strlen(pair.close)) - 1;
    HighlightSpan(task, open, close);
}
