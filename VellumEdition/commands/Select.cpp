// The selection of a task: SELECT and its forms, clearing, deleting, and the whole-line commands.
#include "commands/Select.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CharEdit.h"
#include "commands/Find.h"
#include "commands/LineCmdBlock.h"
#include "commands/TaskReset.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskBlock.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

// Null counts as "not text", so callers can pass the cursor line or the result of a list step
// without testing it first.
bool IsText(const LineRec *l) { return l && LineGetType(l) == LINE_TEXT; }
bool IsHexRow(const LineRec *l)
{
    int32_t t = l ? LineGetType(l) : 0;
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

SessionRec *Sess(TaskRec *task) { return TaskGetSession(task); }

// The selection's lines as the ZZ block pair, so line commands inside it meet a pending ZZ range.
void SetZzPair(TaskRec *task, LineRec *first, LineRec *last)
{
    TaskSetBlockFirst(task, BLK_ZZ, first);
    TaskSetBlockLast(task, BLK_ZZ, last);
}

void MarkLine(LineRec *line, int32_t start, int32_t end)
{
    // Columns count from 1 and the end is one past the last selected column, so columns 3 to 5 are
    // stored as 3 and 6. A start of 0 means the line is not selected, which is how SelectClear
    // unmarks it.
    LineSetSelStart(line, start);
    LineSetSelEnd(line, end);
}

// One line's stream selection from column `from` to one before `to`.
void SelectOneLine(TaskRec *task, LineRec *line, int32_t from, int32_t to)
{
    // The record wants the line after the selection. When nothing follows, the list's last line
    // stands in, so the end is not null.
    LineRec *next = ListNextAs(line);
    TaskSetSelection(task, line, next ? next : TaskGetLastLine(task), SELECT_STREAM, from, to);
    MarkLine(line, from, to);
}

// The cursor to the screen column of a data column; the view moves right when it lies beyond the screen.
void CursorToDataCol(TaskRec *task, int32_t dataCol)
{
    int32_t cols = SessGetScreenCols(Sess(task));
    int32_t screen = TaskScreenColFromDataCol(task, dataCol);
    // With 80 screen columns and a target at screen column 95, the left column grows by 15 and the
    // cursor lands on column 80.
    if (screen > cols) {
        TaskSetLeftCol(task, TaskGetLeftCol(task) + screen - cols);
        screen = cols;
    }
    TaskSetCursorCol(task, screen);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

bool CursorOnDataArea(TaskRec *task)
{
    return IsText(TaskGetCursorLine(task)) && TaskGetCursorCol(task) > TaskGetLcmdCols(task);
}

// ---- SELECT with coordinates ------------------------------------------------------

struct Coords {
    // Operands the user leaves out keep these zeros. "WHOLELINE 3" therefore arrives at
    // CheckCoords with a last line of 0 and is refused there, because 0 is less than 3.
    int32_t mode = 0;
    int32_t firstLine = 0, startCol = 0, lastLine = 0, endCol = 0;
};

struct ModeName {
    const char *name;
    int32_t mode;
};
constexpr ModeName kModes[] = {{"STREAM", SELECT_STREAM}, {"WHOLELINE", SELECT_WHOLELINE}, {"BLOCK", SELECT_BLOCK}};

bool ParseNumber(const std::string &word, int32_t *out)
{
    // At most nine digits are accepted, so the largest value, 999999999, still fits an int32_t and
    // atoi cannot overflow. A sign is refused by the digit test, so the result is never negative.
    if (word.empty() || word.size() > 9)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    *out = std::atoi(word.c_str());
    return true;
}

// A label's line number: 1 on the Top of Data, the line above on the Bottom of Data.
int32_t LabelLineNumber(TaskRec *task, LineRec *line)
{
    if (LineGetType(line) == LINE_TOF)
        return 1;
    if (LineGetType(line) == LINE_BOF) {
        LineRec *prev = ListPrevAs(line);
        return prev ? LineGetRecNum(prev) : 1;
    }
    (void)task;
    return LineGetRecNum(line);
}

// A line operand: label or number. 0, or -1 after the message.
int ParseLineOperand(TaskRec *task, const std::string &word, int32_t *out, const char *notFoundId,
                     const char *notFoundText, const char *badId, const char *badText)
{
    // The leading dot alone makes the word a label; it stays in the text handed to LineFindLabel.
    // The caller supplies the messages because the first and last line operands report different
    // ids.
    if (!word.empty() && word[0] == '.') {
        LineRec *l = LineFindLabel(task, word.c_str());
        if (!l) {
            SessMsg(Sess(task), notFoundId, notFoundText);
            return -1;
        }
        *out = LabelLineNumber(task, l);
        return 0;
    }
    if (!ParseNumber(word, out)) {
        SessMsg(Sess(task), badId, badText);
        return -1;
    }
    return 0;
}

int ParseCoords(TaskRec *task, const std::vector<std::string> &w, Coords *c)
{
    SessionRec *sess = Sess(task);
    // Just a surplus is refused here. Missing operands are skipped by the size tests below and
    // judged by their zero values in CheckCoords.
    if (w.size() > 5) {
        SessMsg(sess, "SELECT45", "Select command requires exactly 5 parameters to specify a selection.");
        return -1;
    }
    // UpperWords has already folded the case, so a plain comparison is enough. If no name matches,
    // the mode stays 0 and the test below refuses the command.
    for (const ModeName &m : kModes)
        if (w[0] == m.name)
            c->mode = m.mode;
    if (!c->mode) {
        SessMsg(sess, "SELECT10", "Parameter 1, select mode, must be STREAM, WHOLELINE, or BLOCK.");
        return -1;
    }
    if (w.size() > 1 && ParseLineOperand(task, w[1], &c->firstLine, "SELECT15", "Parameter 2, label not found.",
                                         "SELECT20", "Parameter 2 must be first line number in selection.") != 0)
        return -1;
    if (w.size() > 2 && !ParseNumber(w[2], &c->startCol)) {
        SessMsg(sess, "SELECT25", "Parameter 3 must be first column number in selection.");
        return -1;
    }
    if (w.size() > 3 && ParseLineOperand(task, w[3], &c->lastLine, "SELECT30", "Parameter 4, label not found.",
                                         "SELECT35", "Parameter 4 must be last line number in selection.") != 0)
        return -1;
    if (w.size() > 4 && !ParseNumber(w[4], &c->endCol)) {
        SessMsg(sess, "SELECT40", "Parameter 5 must be last column number in selection.");
        return -1;
    }
    return 0;
}

int CheckCoords(TaskRec *task, const Coords &c)
{
    SessionRec *sess = Sess(task);
    const char *colText = "Parameter 5, end col number must be equal or greater than start col number";
    if (c.firstLine < 1) {
        SessMsg(sess, "SELECT70", "Parameter 2, start line number, must be equal or greater than 1");
        return -1;
    }
    if (c.lastLine < c.firstLine) {
        SessMsg(sess, "SELECT65", "Parameter 4, end line number, must be equal or greater than start line number");
        return -1;
    }
    if (c.startCol < 1) {
        SessMsg(sess, "SELECT60", "Parameter 3, start column number, must be equal or greater than 1");
        return -1;
    }
    if (c.endCol < c.startCol && c.mode != SELECT_STREAM) {
        SessMsg(sess, "SELECT50", colText);
        return -1;
    }
    if (c.endCol < c.startCol && c.firstLine == c.lastLine) {
        SessMsg(sess, "SELECT55", colText);
        return -1;
    }
    return 0;
}

LineRec *FindRecNum(LineRec *from, int32_t n)
{
    // Returns the first match on a walk down the list, so the search for the last line can begin
    // at the first one instead of at the top. The Top of Data line is passed over even if its
    // record number matches.
    for (LineRec *l = from; l; l = ListNextAs(l))
        if (LineGetRecNum(l) == n && LineGetType(l) != LINE_TOF)
            return l;
    return nullptr;
}

void MarkCoords(TaskRec *task, LineRec *first, LineRec *end, const Coords &c)
{
    // The end line is normally outside the selection, so marking stops one line before it. If the
    // end is the list's last line and not the Bottom of Data, it stands for itself and is marked
    // too.
    LineRec *last = ListPrevAs(end);
    if (end == TaskGetLastLine(task) && LineGetType(end) != LINE_BOF)
        last = end;
    int32_t lrecl = TaskGetMaxRecLen(task);
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_BOF) {
            if (c.mode == SELECT_BLOCK)
                MarkLine(l, c.startCol, c.endCol + 1);
            else if (c.mode == SELECT_WHOLELINE)
                MarkLine(l, 1, LINE_SEL_TO_END);
            else
                MarkLine(l, l == first ? c.startCol : 1, l == last ? c.endCol + 1 : lrecl + 1);
        }
        if (l == last)
            break;
    }
}

void SelectByCoords(TaskRec *task, const std::vector<std::string> &words)
{
    // Labels and record numbers are looked up in the line list, so loading must come before the
    // operands are parsed.
    FileLoadRest(task);
    TaskReset(task, nullptr);
    Coords c;
    if (ParseCoords(task, words, &c) != 0 || CheckCoords(task, c) != 0)
        return;
    LineRec *first = FindRecNum(TaskGetFirstLine(task), c.firstLine);
    if (!first) {
        SessMsg(Sess(task), "SELECT75", "Could not find line matching start line number");
        return;
    }
    // A last line number that is not found does not refuse the command: the null result makes the
    // selection run to the end of the list.
    LineRec *lastSel = FindRecNum(first, c.lastLine);
    LineRec *end = lastSel && ListNextAs(lastSel) ? ListNextAs(lastSel) : TaskGetLastLine(task);
    TaskSetSelection(task, first, end, c.mode, c.startCol, c.endCol + 1);
    MarkCoords(task, first, end, c);
    TaskSetRepaint(task, 1);
}

std::vector<std::string> UpperWords(const char *text)
{
    std::vector<std::string> words;
    std::string cur;
    // The terminating zero is handled like a blank so that the last word is stored before the loop
    // ends. Null text gives an empty list, and runs of blanks or tabs produce no empty words.
    for (const char *p = text ? text : ""; ; p++) {
        if (*p == ' ' || *p == '\t' || *p == 0) {
            if (!cur.empty())
                words.push_back(cur);
            cur.clear();
            if (*p == 0)
                break;
        } else {
            // The cast matters because toupper is undefined for negative values, which bytes above
            // 127 have where char is signed.
            cur.push_back((char)std::toupper((unsigned char)*p));
        }
    }
    return words;
}

// ---- Deleting ---------------------------------------------------------------------

bool IsCobolNumbered(TaskRec *task)
{
    int32_t t = TaskGetNumberType(task);
    return t == 1 || t == 3;
}

const FileProf *Prof(TaskRec *task) { return TaskGetProfile(task); }

// The last line of a whole-line range, with the hex rows that belong to it.
LineRec *ExtendOverHex(LineRec *last)
{
    // Hex rows follow their data line in the list. Taking them along keeps a whole-line delete
    // from leaving rows behind whose data line is gone. A null line stays null.
    while (last && IsHexRow(ListNextAs(last)))
        last = ListNextAs(last);
    return last;
}

// The line before the selection's end line: the last selected line.
LineRec *LastSelected(TaskRec *task)
{
    LineRec *end = TaskGetSelEndLine(task);
    return end ? ListPrevAs(end) : nullptr;
}

// Hidden lines are kept when a cut copied only the visible ones.
void DeleteWholeLines(TaskRec *task, LineRec *first, LineRec *last, bool keepHidden)
{
    if (!first || !last)
        return;
    if (!keepHidden) {
        BlkDelete(task, first, last);
    } else {
        // The lines are collected before any is deleted, because the walk still needs each line's
        // link to the next one. Hidden lines and lines that are not text stay out of the list and
        // so survive.
        std::vector<LineRec *> doomed;
        for (LineRec *l = first; l; l = ListNextAs(l)) {
            if (IsText(l) && LineIsVisible(l))
                doomed.push_back(l);
            if (l == last)
                break;
        }
        for (LineRec *l : doomed)
            TaskDeleteLine(task, l, 1, 1, 0);
        // Removing the visible lines can bring separate hidden runs together, so the markers are
        // rebuilt before the frame is built from them.
        FindRebuildExcludeMarkers(task);
        TaskBuildFrame(task);
    }
    LcmdRenumberIfFull(task);
    TaskSetRepaint(task, 1);
}

void DeleteWholeLineSelection(TaskRec *task, bool keepHidden)
{
    // Both ends must be fetched before SelectClear, which wipes the record and the line marks that
    // SelectMarkerRun reads.
    LineRec *first = TaskGetSelFirstLine(task);
    LineRec *last = ExtendOverHex(SelectMarkerRun(task, LastSelected(task)));
    SelectClear(task);
    DeleteWholeLines(task, first, last, keepHidden);
    TaskSetCursorCol(task, 1);
}

// Deletes the block's columns on every data line of the selection.
void DeleteBlockSelection(TaskRec *task)
{
    LineRec *first = TaskGetSelFirstLine(task), *end = TaskGetSelEndLine(task);
    // The stored end column is exclusive, so columns 5 to 8 are held as 5 and 9 and the count is
    // 4. The values are copied now because SelectClear resets them.
    int32_t from = TaskGetSelStartCol(task), count = TaskGetSelEndCol(task) - from;
    SelectClear(task);
    // The loop stops at the first line where CharDeleteChars reports a failure; lines already
    // handled keep their change. A count of zero or less changes nothing.
    for (LineRec *l = first; l && l != end; l = ListNextAs(l))
        if (IsText(l) && count > 0 && CharDeleteChars(task, l, from, count) != 0)
            break;
    TaskCheckCursorLine(task, first);
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, from));
    TaskSetRepaint(task, 1);
}

struct Target {
    // While this stays null, CursorToTarget leaves the cursor where it is and just requests the
    // redraw.
    LineRec *line = nullptr;
    int32_t col = 0; // data column; 0 for screen column 1
};

int32_t SelEndInclusive(const LineRec *line)
{
    // Turns the exclusive end into the last selected column, cut to the text. On a line of 10
    // characters a stored end of 6 gives 5, while 81 or LINE_SEL_TO_END gives 10.
    int32_t e = LineGetSelEnd(line);
    int32_t len = LineGetLength(line);
    if (e == LINE_SEL_TO_END || e - 1 > len)
        return len;
    return e - 1;
}

bool PartlySelected(const LineRec *line)
{
    // Judged against the text and not the marked width: a 10-character line marked 1 to 81 is
    // wholly selected, and so is an empty line marked from column 1. Such lines are removed as
    // lines; partly selected ones only lose characters.
    return LineGetSelStart(line) > 1 || SelEndInclusive(line) < LineGetLength(line);
}

// The selected part of the first line of a stream. False when the deletion stops.
bool DeleteStreamHead(TaskRec *task, LineRec *first, bool onlyLine, Target *t)
{
    int32_t s = LineGetSelStart(first), e = SelEndInclusive(first);
    // Columns 1 to 6 are protected in these files. Returning false also makes
    // DeleteStreamSelection leave the tail and the lines between alone.
    if (s < 7 && IsCobolNumbered(task)) {
        SessMsg(Sess(task), "SELECT170", "Not allowed to delete part of COBOL line number field.");
        return false;
    }
    // The start may lie behind the text, such as column 20 on a 10-character line. Nothing is
    // deleted then, but the cursor target is still set.
    if (e >= s)
        CharDeleteChars(task, first, s, e - s + 1);
    t->line = first;
    t->col = s;
    return !onlyLine;
}

// The selected part of the last line of a stream. False when the deletion stops.
bool DeleteStreamTail(TaskRec *task, LineRec *last, bool onlyLine, Target *t)
{
    int32_t s = LineGetSelStart(last), e = SelEndInclusive(last);
    if (e < 7 && IsCobolNumbered(task)) {
        SessMsg(Sess(task), "SELECT175", "Not allowed to delete part of COBOL line number field.");
        return false;
    }
    // Without line numbers the selected characters are removed and the rest of the line moves
    // left. With numbers they are overtyped with blanks, so the number field and the columns
    // behind the selection keep their place.
    if (TaskGetNumberType(task) == 0) {
        int32_t from = s < 1 ? 1 : s;
        if (e >= from)
            CharDeleteChars(task, last, from, e - from + 1);
    } else {
        const FileProf *p = Prof(task);
        // The blanks begin behind a number field that starts in column 1. With the field ending at
        // 6 and the selection at 10, columns 7 to 10 are blanked.
        int32_t from = p && p->NumberColStart == 1 ? p->NumberColEnd + 1 : 1;
        if (e >= from && e <= LineGetLength(last)) {
            std::string blanks((size_t)(e - from + 1), TaskBlankChar(task));
            CharOvertypeString(task, last, blanks.data(), from, (int32_t)blanks.size());
        }
    }
    t->line = last;
    t->col = s < 1 ? 1 : s;
    return !onlyLine;
}

void DeleteStreamSelection(TaskRec *task, bool keepHidden, Target *t)
{
    LineRec *first = TaskGetSelFirstLine(task), *end = TaskGetSelEndLine(task);
    LineRec *lastSel = SelectMarkerRun(task, LastSelected(task));
    bool stop = false;
    if (PartlySelected(first)) {
        bool only = ListNextAs(first) == end || first == lastSel;
        stop = !DeleteStreamHead(task, first, only, t);
        first = ListNextAs(first);
    }
    // If the head was also the last selected line, first now lies just behind lastSel. Comparing
    // with the previous line keeps that line from being trimmed twice.
    if (!stop && lastSel && first && lastSel != ListPrevAs(first) && IsText(lastSel) && PartlySelected(lastSel)) {
        bool only = lastSel == first;
        stop = !DeleteStreamTail(task, lastSel, only, t);
        lastSel = ListPrevAs(lastSel);
    }
    // When first is the line after lastSel, no whole lines remain between head and tail, and the
    // range would run backwards.
    if (!stop && first && lastSel && first != ListNextAs(lastSel))
        DeleteWholeLines(task, first, lastSel, keepHidden);
    // No partly selected line gave a target, so the cursor keeps its line. It is read after the
    // deletion, so it names a line that is still there; column 0 stands for screen column 1.
    if (!t->line && TaskIsCursorInData(task) && TaskGetCursorLine(task)) {
        t->line = TaskGetCursorLine(task);
        t->col = 0;
    }
    SelectClear(task);
}

void CursorToTarget(TaskRec *task, const Target &t)
{
    if (t.line) {
        // Row numbers come from the frame, so it must be rebuilt after the deletion. Row 0 means
        // the line is not on the screen; it then becomes the top line.
        TaskBuildFrame(task);
        int32_t row = TaskRowOfLine(task, t.line);
        if (row == 0) {
            TaskSetTopLine(task, t.line);
            row = 1;
        }
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, t.col > 0 ? TaskScreenColFromDataCol(task, t.col) : 1);
    }
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

// The whole-line commands' names for the SELECT177 message.
const char *LineCmdName(char letter)
{
    return letter == 'L' ? "STOLOWER" : letter == 'U' ? "STOUPPER" : "SXCLUDE";
}

void ClearPrefix(TaskRec *task, LineRec *line)
{
    if (line && LineHasCommand(line))
        LineSetCommand(task, line, "");
}

LineRec *FirstMarkerFromTop(TaskRec *task)
{
    // The search begins at the top line of the view and not at the start of the file. A marker
    // found below the screen has no row, and SelectLineCmd then leaves the cursor row alone.
    for (LineRec *l = TaskGetTopLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_EXCLUDED)
            return l;
    return nullptr;
}

} // namespace

void SelectDeleteKeeping(TaskRec *task, bool keepHidden)
{
    // Gives the command something to act on when nothing is selected. On a line that is not text
    // there is still no selection afterwards, hence the test that follows.
    SelectCursorLine(task);
    if (!TaskHasSelection(task))
        return;
    if (TaskIsBrowse(task)) {
        SessMsg(Sess(task), "SELECT165", "In BROWSE, no modify allowed");
        return;
    }
    // The guard lives until the function returns, so each of the deletion paths below runs inside
    // one undo group.
    UndoGroupGuard group(task);
    Target t;
    LineRec *first = TaskGetSelFirstLine(task);
    switch (TaskGetSelMode(task)) {
    case SELECT_BLOCK: DeleteBlockSelection(task); return;
    case SELECT_WHOLELINE: DeleteWholeLineSelection(task, keepHidden); TaskSetRefresh(task, 1); return;
    default: break;
    }
    int32_t len = LineGetLength(first);
    // A stream that covers all the text of the cursor's own line empties the line instead of
    // removing it. For example, SELECT EOL from column 1 of a line without trailing blanks, then
    // delete, leaves an empty line.
    bool wholeOneLine = ListNextAs(first) == TaskGetSelEndLine(task) && LineGetSelStart(first) == 1 &&
                        SelEndInclusive(first) >= len && TaskGetCursorLine(task) == first;
    if (wholeOneLine) {
        SelectClear(task);
        CharDeleteChars(task, first, 1, len);
        t.line = first;
        t.col = 1;
    } else {
        DeleteStreamSelection(task, keepHidden, &t);
    }
    CursorToTarget(task, t);
}

void SelectClear(TaskRec *task)
{
    LineRec *first = TaskGetSelFirstLine(task), *end = TaskGetSelEndLine(task);
    // The end line is included in the walk, since it can itself be selected when it is the list's
    // last line. Resetting the start column is enough to unmark a line.
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        LineSetSelStart(l, 0);
        if (l == end)
            break;
    }
    // Lines marked through the ZZ pair or behind a marker lie around the record's range.
    LineRec *zf = TaskGetBlockFirst(task, BLK_ZZ), *zl = TaskGetBlockLast(task, BLK_ZZ);
    for (LineRec *l = zf; l && zl; l = ListNextAs(l)) {
        LineSetSelStart(l, 0);
        if (l == zl)
            break;
    }
    if (first || zf)
        TaskSetRepaint(task, 1);
    SetZzPair(task, nullptr, nullptr);
    TaskSetSelection(task, nullptr, nullptr, 0, 0, 0);
}

void SelectCursorLine(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    // An existing selection is left as it is. Nothing is reported when the cursor is not on a text
    // line, so callers test TaskHasSelection again.
    if (TaskHasSelection(task) || !IsText(line))
        return;
    LineRec *next = ListNextAs(line);
    TaskSetSelection(task, line, next ? next : TaskGetLastLine(task), SELECT_WHOLELINE, 1, LINE_SEL_TO_END);
    MarkLine(line, 1, LINE_SEL_TO_END);
    SetZzPair(task, line, line);
}

LineRec *SelectMarkerRun(TaskRec *task, LineRec *line)
{
    (void)task;
    if (!line)
        return nullptr;
    // From an excluded marker the walk goes over the hidden lines behind it, marks each as wholly
    // selected and returns the last one. With no hidden line behind it, the marker itself is
    // returned. Callers need those marks until they have finished, so SelectClear must come later.
    if (LineGetType(line) == LINE_EXCLUDED) {
        LineRec *last = line;
        for (LineRec *l = ListNextAs(line); l && !LineIsVisible(l) && LineGetType(l) != LINE_BOF;
             l = ListNextAs(l)) {
            MarkLine(l, 1, LINE_SEL_TO_END);
            last = l;
        }
        return last;
    }
    // A line without a mark is not part of the selection, so the line before it is the answer.
    return LineGetSelStart(line) > 0 ? line : ListPrevAs(line);
}

void SelectCommand(TaskRec *task, const char *operands)
{
    std::vector<std::string> words = UpperWords(operands);
    if (words.empty()) {
        SessMsg(Sess(task), "SELECT5", "Select requires at least one parameter.");
        return;
    }
    // ALL, EOL and WORD look at the first word alone; further operands are ignored. Anything else
    // goes to the coordinate form, which also refuses unknown words.
    if (words[0] == "ALL")
        SelectAll(task);
    else if (words[0] == "EOL")
        SelectToEol(task);
    else if (words[0] == "WORD")
        SelectWord(task);
    else
        SelectByCoords(task, words);
}

void SelectAll(TaskRec *task)
{
    FileLoadRest(task);
    TaskReset(task, nullptr);
    LineRec *first = TaskGetFirstLine(task);
    while (first && !IsText(first))
        first = ListNextAs(first);
    LineRec *last = TaskGetLastLine(task);
    while (last && !IsText(last))
        last = ListPrevAs(last);
    if (!first || !last) {
        SessMsg(Sess(task), "SELECT77", "No text lines to select, SELECT ALL ignored.");
        return;
    }
    // The selection is not set directly here. The first and last text lines become the ZZ pair,
    // and LcmdCompleteZBlock carries on from that pair.
    SetZzPair(task, first, last);
    LcmdCompleteZBlock(task);
    TaskSetRepaint(task, 1);
}

void SelectToEol(TaskRec *task)
{
    SelectClear(task);
    LineRec *line = TaskGetCursorLine(task);
    if (!CursorOnDataArea(task)) {
        SessMsg(Sess(task), "SELECT80", "To select to end of line, you must be in the data area of a data line.");
        return;
    }
    int32_t c = TaskDataColFromScreenCol(task, TaskGetCursorCol(task));
    int32_t len = LineGetLength(line), l = 0;
    // Trailing blanks are left out. For "AB  CD   " with the cursor on column 2, l stops at 6,
    // columns 2 to 6 are selected and the cursor goes to column 7. With the cursor behind the last
    // nonblank character, l is smaller than c and nothing is selected.
    if (c <= len) {
        const char *text = LineGetText(line);
        for (l = len; l > 0 && text[l - 1] == TaskBlankChar(task); l--) {
        }
    }
    if (l < c)
        return;
    SelectOneLine(task, line, c, l + 1);
    SetZzPair(task, line, line);
    CursorToDataCol(task, l + 1);
}

void SelectWord(TaskRec *task)
{
    SelectClear(task);
    LineRec *line = TaskGetCursorLine(task);
    if (!CursorOnDataArea(task) || LineGetLength(line) < 1)
        return;
    const char *text = LineGetText(line);
    char blank = TaskBlankChar(task);
    int32_t len = LineGetLength(line);
    int32_t c = TaskDataColFromScreenCol(task, TaskGetCursorCol(task));
    // A cursor behind the text counts as being on its last character, and on blanks the search
    // moves left to the nearest word. If there are only blanks to the left, c reaches 0 and
    // nothing is selected.
    c = c > len ? len : c;
    while (c >= 1 && text[c - 1] == blank)
        c--;
    if (c < 1)
        return;
    int32_t start = c;
    while (start > 1 && text[start - 2] != blank)
        start--;
    int32_t e = c;
    while (e <= len && text[e - 1] != blank)
        e++;
    // The blank after the word is taken too. In "MOVE A TO B" with the cursor on column 9, start
    // is 8 and the exclusive end 11, which covers "TO ". For "B" in column 11 no blank follows, so
    // the end is 12.
    int32_t endExcl = e <= len ? e + 1 : len + 1;
    SelectOneLine(task, line, start, endExcl);
    SetZzPair(task, line, line);
    // A word that begins left of the view is brought in by making its first column the leftmost
    // one. CursorToDataCol may then move the view right again if the end does not fit.
    if (start < TaskGetLeftCol(task) + 1)
        TaskSetLeftCol(task, start - 1);
    CursorToDataCol(task, endExcl);
}

void SelectDelete(TaskRec *task) { SelectDeleteKeeping(task, false); }

void SelectLineCmd(TaskRec *task, char letter)
{
    SelectCursorLine(task);
    if (!TaskHasSelection(task))
        return;
    if (TaskGetSelMode(task) != SELECT_WHOLELINE) {
        SessMsgf(Sess(task), "SELECT177", "%s command can only be applied to whole line selection.",
                 LineCmdName(letter));
        return;
    }
    LineRec *first = TaskGetSelFirstLine(task);
    LineRec *lastSel = LastSelected(task);
    // Pending line commands on the two border lines are dropped before the range is processed,
    // while the selection still names those lines.
    ClearPrefix(task, first);
    ClearPrefix(task, lastSel);
    LineRec *last = SelectMarkerRun(task, lastSel);
    SelectClear(task);
    TaskSetCursorCol(task, 1);
    if (letter == 'L') {
        BlkLowerRange(task, first, last);
    } else if (letter == 'U') {
        BlkUpperRange(task, first, last);
    } else {
        // Excluding changes which lines are visible, so markers and frame are rebuilt, in this
        // order, before the marker's row can be looked up for the cursor.
        BlkExclude(task, first, last);
        FindRebuildExcludeMarkers(task);
        TaskBuildFrame(task);
        LineRec *marker = FirstMarkerFromTop(task);
        int32_t row = marker ? TaskRowOfLine(task, marker) : 0;
        if (row > 0)
            TaskSetCursorRow(task, row);
    }
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

void SelectToLower(TaskRec *task) { SelectLineCmd(task, 'L'); }
void SelectToUpper(TaskRec *task) { SelectLineCmd(task, 'U'); }
void SelectExclude(TaskRec *task) { SelectLineCmd(task, 'X'); }
