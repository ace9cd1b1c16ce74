// Column commands: rectangular blocks copied to the clipboard, deleted,
// inserted as blanks and pasted back, line by line.
#include "commands/SelectCols.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CharEdit.h"
#include "commands/EnterProc.h"
#include "commands/LineLocate.h"
#include "commands/Select.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "files/FileLoad.h"
#include "platform/PlatClip.h"
#include "platform/PlatWin.h"

namespace {

constexpr int32_t kInsertLimit = 256;
constexpr int32_t kPasteWidthLimit = 1023;
// CR has the same value in both encodings, so the two line ends differ only in their second byte.
constexpr char kCr = 0x0D, kAsciiLf = 0x0A, kEbcdicLf = 0x25;

// Splits on spaces only, and a null text gives an empty list. The closing NUL also ends a word, so
// the last one is stored before the loop stops. Empty words are dropped, which lets callers read
// w[0] without a check.
std::vector<std::string> Words(const char *text)
{
    std::vector<std::string> words;
    std::string w;
    for (const char *p = text ? text : ""; ; p++) {
        if (*p == ' ' || *p == '\0') {
            if (!w.empty())
                words.push_back(w);
            w.clear();
            if (!*p)
                break;
        } else {
            w += *p;
        }
    }
    return words;
}

// A column number: digits only, at most 9 of them; -1 otherwise.
int32_t NumberOf(const std::string &w)
{
    // Nine digits give at most 999999999, which fits int32_t, so std::stol cannot overflow here.
    // Zero is a valid result, hence the callers' test for n >= 0.
    if (w.empty() || w.size() > 9)
        return -1;
    for (char c : w)
        if (c < '0' || c > '9')
            return -1;
    return static_cast<int32_t>(std::stol(w));
}

// The line a label names, with the view put on it; null after LOCATE's message.
LineRec *LocateLabel(TaskRec *task, const std::string &word)
{
    // Nine characters are kept, the leading dot included.
    std::string label = word.substr(0, 9);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char &c : label)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (LineLocate(task, label.c_str()) != 0)
        return nullptr;
    LineRec *line = LineFindLabel(task, label.c_str());
    if (!line)
        SessMsg(TaskGetSession(task), "SELECT270", "Parameter must be column number or label.");
    return line;
}

// Turns the block selection, whose end line and end column lie one past the block, into the
// inclusive bounds of ColRange. A selection from column 5 to 9 becomes columns 5 to 8.
bool FromSelection(TaskRec *task, ColRange *r)
{
    SessionRec *sess = TaskGetSession(task);
    if (!TaskHasSelection(task)) {
        SessMsg(sess, "SELECT280", "No selection, and no parameters specified.");
        return false;
    }
    if (TaskGetSelMode(task) != SELECT_BLOCK) {
        SessMsg(sess, "SELECT275", "Selection is stream, use CTRL + Mouse to select rectangle.");
        return false;
    }
    LineRec *first = TaskGetSelFirstLine(task), *end = TaskGetSelEndLine(task);
    int32_t sc = TaskGetSelStartCol(task), ec = TaskGetSelEndCol(task) - 1;
    // An empty block is refused without a message: equal start and end columns of 5 give ec = 4,
    // below sc. A null end line passes, and the range then runs to the last line.
    if (!first || first == end || ec < sc)
        return false;
    *r = {first, end ? ListPrevAs(end) : TaskGetLastLine(task), sc, ec};
    return true;
}

// Numbers and labels may be mixed in any order, since each kind has its own counter. "10 .A 20 .B"
// gives columns 10 to 20 on lines .A to .B; a single number sets both columns. A third label falls
// through to the error message.
bool FromOperands(TaskRec *task, ColRange *r, const std::vector<std::string> &words)
{
    int labels = 0, numbers = 0;
    for (const std::string &w : words) {
        int32_t n = NumberOf(w);
        if (n >= 0) {
            if (numbers++ == 0)
                r->startCol = n;
            r->endCol = n;
        } else if (w[0] == '.' && labels < 2) {
            LineRec *line = LocateLabel(task, w);
            if (!line)
                return false;
            (labels++ == 0 ? r->first : r->last) = line;
        } else {
            SessMsg(TaskGetSession(task), "SELECT270", "Parameter must be column number or label.");
            return false;
        }
    }
    // A missing label widens the range: with none it covers the whole file, with one it runs from
    // that line to the last.
    if (!r->first)
        r->first = TaskGetFirstLine(task);
    if (!r->last)
        r->last = TaskGetLastLine(task);
    // LocateLabel moved the view to the label looked up last, so the top line is set back to the
    // start of the range.
    if (labels > 0)
        TaskSetTopLine(task, r->first);
    return true;
}

// Runs fn on each data line of the range while it returns 0; the first other
// result ends the walk and is returned.
template <typename Fn>
int ForEachDataLine(const ColRange &r, Fn fn)
{
    for (LineRec *l = r.first; l; l = ListNextAs(l)) {
        if (LineGetType(l) == LINE_TEXT) {
            int rc = fn(l);
            if (rc != 0)
                return rc;
        }
        // Tested after fn has run, so the last line is included, and outside the type check, so a
        // range may end on a line that is not data.
        if (l == r.last)
            break;
    }
    return 0;
}

// The callback returns 1 merely to stop the walk at the first hit; it does not signal an error.
// The result is null when the range holds no data line.
LineRec *FirstDataLine(const ColRange &r)
{
    LineRec *found = nullptr;
    ForEachDataLine(r, [&](LineRec *l) {
        found = l;
        return 1;
    });
    return found;
}

// The cursor to the column on the line; a line off the screen becomes the top line.
void CursorTo(TaskRec *task, LineRec *line, int32_t col)
{
    // Without a line only the column is set and the row stays as it is.
    if (line) {
        TaskBuildFrame(task);
        int32_t row = TaskRowOfLine(task, line);
        if (row <= 0) {
            TaskSetTopLine(task, line);
            row = 1;
        }
        TaskSetCursorRow(task, row);
    }
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, col));
}

// The end of a column command: views refreshed, the edit area focused, Enter processing.
void Finish(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
    TaskSetFocusMode(task, 3);
    if (TaskGetEditWnd(task))
        PlatSetFocus(TaskGetEditWnd(task));
    EditEnterProcess(task);
}

// True means the message is out and the caller must return before changing anything.
bool Refused(TaskRec *task, const char *id)
{
    if (!TaskIsBrowse(task))
        return false;
    SessMsg(TaskGetSession(task), id, "In BROWSE, no modify allowed");
    return true;
}

// The clipboard's block: its lines (without their line ends) and whether it
// came from an EBCDIC file. False after a message.
bool ReadBlock(TaskRec *task, std::vector<std::string> *lines, bool *ebcdic)
{
    SessionRec *sess = TaskGetSession(task);
    std::string raw;
    if (!PlatClipboardGetBytes(&raw))
        raw.clear();
    // Only the bytes before the first NUL count as clipboard text.
    size_t nul = raw.find('\0');
    if (nul != std::string::npos)
        raw.resize(nul);
    size_t markerLen = std::strlen(kSelectEbcdicMarker);
    *ebcdic = raw.compare(0, markerLen, kSelectEbcdicMarker) == 0;
    // The marker is removed before any measuring, otherwise it would count towards the width of
    // the first line and be pasted with it.
    if (*ebcdic)
        raw.erase(0, markerLen);
    if (raw.empty()) {
        SessMsg(sess, "SELECT235", "COLSPASTE clipboard is empty.");
        return false;
    }
    const char end[2] = {kCr, *ebcdic ? kEbcdicLf : kAsciiLf};
    const std::string lineEnd(end, 2);
    size_t at = raw.find(lineEnd);
    if (at == std::string::npos) {
        SessMsg(sess, "SELECT220", "COLSPASTE clipboard contains stream, can not do column paste.");
        return false;
    }
    // Only the first line is measured, and exactly 1023 passes; ColsPaste compares the other lines
    // with this one.
    if (at > static_cast<size_t>(kPasteWidthLimit)) {
        SessMsgf(sess, "SELECT230", "COLSPASTE max width allowed for cols paste field is %d.", kPasteWidthLimit);
        return false;
    }
    size_t from = 0;
    // A closing line end adds no empty line: "AB", CR LF, "CD", CR LF is 8 bytes long, from goes
    // 0, 4, 8 and the loop ends with two lines. Text after the last line end becomes a line of its
    // own.
    while (from < raw.size()) {
        size_t stop = raw.find(lineEnd, from);
        if (stop == std::string::npos) {
            lines->push_back(raw.substr(from));
            break;
        }
        lines->push_back(raw.substr(from, stop - from));
        from = stop + 2;
    }
    return true;
}

// The defaults mean "not given"; ColsPaste then takes the line or column from the cursor. A typed
// column of 0 has the same effect.
struct PasteOperands {
    LineRec *label = nullptr;
    int32_t column = 0;
};

bool ParsePasteOperands(TaskRec *task, const char *operands, PasteOperands *p)
{
    SessionRec *sess = TaskGetSession(task);
    int numbers = 0, labels = 0;
    for (const std::string &w : Words(operands)) {
        int32_t n = NumberOf(w);
        if (n >= 0) {
            if (numbers++ > 0) {
                SessMsg(sess, "SELECT200", "COLSPASTE only allowed to specify one column.");
                return false;
            }
            p->column = n;
        } else if (w[0] == '.') {
            if (labels++ > 0) {
                SessMsg(sess, "SELECT205", "COLSPASTE only allowed to specify one label.");
                return false;
            }
            if (!(p->label = LocateLabel(task, w)))
                return false;
        } else {
            SessMsg(sess, "SELECT210", "COLSPASTE parameter must be column number or label.");
            return false;
        }
    }
    return true;
}

// A new empty data line before the Bottom of Data, for a paste that runs past the end.
LineRec *NewLineBefore(TaskRec *task, LineRec *bottom)
{
    LineRec *line = LineNew(task, nullptr, 0);
    if (!line)
        return nullptr;
    LineSetType(line, LINE_TEXT);
    // A blank character other than the ASCII space marks the file as EBCDIC, and the new line must
    // carry the same flag.
    LineSetEbcdic(line, TaskBlankChar(task) != ' ');
    TaskInsertLine(task, bottom, line);
    return line;
}

} // namespace

bool SelectParseCols(TaskRec *task, ColRange *range, const char *operands, int columnsRequired)
{
    *range = ColRange{};
    std::vector<std::string> words = Words(operands);
    ColRange r;
    bool ok = words.empty() ? FromSelection(task, &r) : FromOperands(task, &r, words);
    if (!ok)
        return false;
    // COLSINSERT skips these checks because its second number is a count and may be below the
    // start column: "10 3" means three blanks at column 10.
    if (columnsRequired) {
        if (r.startCol < 1) {
            SessMsg(TaskGetSession(task), "SELECT290", "Start column must be 1 or greater.");
            return false;
        }
        if (r.endCol < r.startCol) {
            SessMsg(TaskGetSession(task), "SELECT285", "End column must be equal or greater than start column.");
            return false;
        }
    }
    *range = r;
    return true;
}

int ColsCopy(TaskRec *task, const char *operands)
{
    // Runs before the operands are parsed, because a range without an end label takes its end from
    // the last line known at that moment.
    FileLoadRest(task);
    ColRange r;
    if (!SelectParseCols(task, &r, operands, 1))
        return -1;
    return SelectCopyBlock(task, r.first, r.last, r.startCol, r.endCol);
}

void ColsCut(TaskRec *task, const char *operands)
{
    FileLoadRest(task);
    // Each call resolves the operands anew, so without operands the selection must still stand
    // after the copy. In browse mode the copy is made and ColsDelete then refuses.
    if (ColsCopy(task, operands) == 0)
        ColsDelete(task, operands);
}

int ColsDelete(TaskRec *task, const char *operands)
{
    if (Refused(task, "SELECT180"))
        return -1;
    FileLoadRest(task);
    ColRange r;
    if (!SelectParseCols(task, &r, operands, 1))
        return -1;
    int rc = 0;
    {
        // The inner block ends the undo group before the selection is cleared and Enter processing
        // runs, so the group holds just the deletions.
        UndoGroupGuard group(task);
        rc = ForEachDataLine(r, [&](LineRec *l) {
            // Both columns are included, hence the + 1: columns 10 to 12 are three characters. A
            // nonzero result stops the walk, and lines already done stay changed.
            return CharDeleteChars(task, l, r.startCol, r.endCol - r.startCol + 1);
        });
    }
    SelectClear(task);
    CursorTo(task, FirstDataLine(r), r.startCol);
    Finish(task);
    return rc;
}

void ColsInsert(TaskRec *task, const char *operands)
{
    if (Refused(task, "SELECT185"))
        return;
    FileLoadRest(task);
    ColRange r;
    // The result is not needed: on failure r stays cleared, the test below skips the insertion,
    // and the command still ends through Finish.
    SelectParseCols(task, &r, operands, 0);
    LineRec *changed = nullptr;
    if (r.first && r.last && r.startCol > 0 && r.endCol > 0) {
        int32_t n = r.endCol;
        if (n > kInsertLimit) {
            SessMsgf(TaskGetSession(task), "SELECT190", "Insert limited to %d columns, repeat command if more needed.",
                     kInsertLimit);
            n = kInsertLimit;
        }
        std::string blanks(static_cast<size_t>(n), TaskBlankChar(task));
        UndoGroupGuard group(task);
        ForEachDataLine(r, [&](LineRec *l) {
            int rc = CharInsertString(task, l, blanks.data(), r.startCol, n);
            if (rc == 0 && !changed)
                changed = l;
            return rc;
        });
    }
    SelectClear(task);
    // The view moves only for typed operands; with a selection it stays where the user was
    // working.
    if (!Words(operands).empty() && changed) {
        TaskSetTopLine(task, changed);
        TaskSetCursorRow(task, 1);
    }
    if (r.startCol > 0)
        TaskSetCursorCol(task, TaskScreenColFromDataCol(task, r.startCol));
    Finish(task);
}

void ColsPaste(TaskRec *task, const char *operands)
{
    if (Refused(task, "SELECT195"))
        return;
    FileLoadRest(task);
    PasteOperands p;
    if (!ParsePasteOperands(task, operands, &p))
        return;
    LineRec *target = p.label ? p.label : TaskGetCursorLine(task);
    if (!target)
        target = TaskGetTopLine(task);
    int32_t column = p.column;
    if (column < 1) {
        if (!TaskIsCursorInData(task)) {
            SessMsg(TaskGetSession(task), "SELECT215", "COLSPASTE paste column must be in data area.");
            return;
        }
        column = TaskDataColFromScreenCol(task, TaskGetCursorCol(task));
    }
    std::vector<std::string> lines;
    bool ebcdic = false;
    // On success ReadBlock has found a line end and stored at least one line, so lines.front()
    // below is valid.
    if (!target || !ReadBlock(task, &lines, &ebcdic))
        return;
    size_t width = lines.front().size();
    // Conversion is needed when file and clipboard differ: an ASCII file with an EBCDIC block
    // gives false != true, so the text is converted; two of a kind are pasted as they are.
    bool convert = (TaskBlankChar(task) != ' ') != ebcdic;
    {
        UndoGroupGuard group(task);
        size_t next = 0;
        for (LineRec *l = target; l && next < lines.size(); l = ListNextAs(l)) {
            // At the bottom line a new line is put in front and l steps back onto it, so the next
            // step meets the bottom again. Five clipboard lines starting on the last data line
            // fill that one and add four.
            if (LineGetType(l) == LINE_BOF && !(l = NewLineBefore(task, l)))
                break;
            // Skipped lines use up no clipboard line, because next advances only below this test.
            if (LineGetType(l) != LINE_TEXT || !LineIsVisible(l))
                continue;
            std::string text = lines[next++];
            // Checked line by line, so lines pasted before an uneven one remain, all within the
            // same undo group.
            if (text.size() != width) {
                SessMsg(TaskGetSession(task), "SELECT225",
                        "COLSPASTE clipboard lines do not have uniform length, can not continue.");
                break;
            }
            if (convert)
                SelectConvertCharset(task, text.data(), static_cast<int32_t>(text.size()), ebcdic);
            if (CharInsertString(task, l, text.data(), column, static_cast<int32_t>(width)) != 0)
                break;
        }
    }
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    EditEnterProcess(task);
}
