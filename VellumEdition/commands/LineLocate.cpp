// LOCATE (a line to the top by number, label, literal number or kind) and DELETE with operands.
#include "commands/LineLocate.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CmdStubs.h"
#include "commands/Cursor.h"
#include "commands/Find.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/PlatWin.h"

namespace {

constexpr size_t LABEL_MAX = 9;    // a label is at most nine characters, the dot included
constexpr size_t DELETE_WORD_MAX = 127;
constexpr int32_t LOCATE_LOOKAHEAD = 100; // lines read beyond the one asked for
constexpr int FOCUS_EDIT_AREA = 3;

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The line the cursor is on, else the top line.
LineRec *CursorOrTop(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    return line ? line : TaskGetTopLine(task);
}

// ".ZF"/".ZFIRST", ".ZL"/".ZLAST", ".ZC"/".ZCSR", else a label of a line; null when none.
LineRec *LabelTarget(TaskRec *task, const std::string &label)
{
    if (label == ".ZF" || label == ".ZFIRST")
        return TaskGetFirstLine(task);
    if (label == ".ZL" || label == ".ZLAST")
        return TaskGetLastLine(task);
    if (label == ".ZC" || label == ".ZCSR")
        return CursorOrTop(task);
    return LineFindLabel(task, label.c_str());
}

LineRec *LocateLabel(TaskRec *task, const char *operand)
{
    FileLoadRest(task);
    size_t len = std::strcspn(operand, " ,");
    std::string label = Upper(std::string(operand, len < LABEL_MAX ? len : LABEL_MAX));
    LineRec *line = LabelTarget(task, label);
    if (!line)
        SessMsgf(TaskGetSession(task), "LINE100", "Label '%s' not found.", label.c_str());
    return line;
}

bool IsKindOf(char kind, LineRec *line)
{
    switch (kind) {
    case 'S': return LineGetType(line) != LINE_TEXT;
    case 'L': return LineHasLabel(line) != 0;
    default: return LineIsChanged(line) != 0;
    }
}

// LOCATE S, L or C: the next special, labelled or changed line after the cursor line.
LineRec *LocateKind(TaskRec *task, char kind)
{
    FileLoadRest(task);
    LineRec *start = CursorOrTop(task);
    for (LineRec *l = start ? ListNextAs(start) : nullptr; l; l = ListNextAs(l))
        if (IsKindOf(kind, l))
            return l;
    SessionRec *sess = TaskGetSession(task);
    if (kind == 'S')
        SessMsg(sess, "LINE105", "SPECIAL line not found.");
    else if (kind == 'L')
        SessMsg(sess, "LINE110", "LABEL line not found.");
    else
        SessMsg(sess, "LINE115", "CHANGE line not found.");
    return nullptr;
}

// A line number and an optional column read from the operand.
struct LineAndColumn {
    std::string digits;
    long long number = 0;
    long long column = 0;
};

// Reads "N" or "N C" (blanks or commas between); false after a message.
bool ReadNumbers(TaskRec *task, const char *operand, LineAndColumn *out)
{
    SessionRec *sess = TaskGetSession(task);
    size_t digits = std::strspn(operand, "0123456789");
    if (digits == 0) {
        SessMsg(sess, "LINE120", "LOCATE, invalid line number.");
        return false;
    }
    out->digits.assign(operand, digits);
    out->number = std::strtoll(out->digits.c_str(), nullptr, 10);
    const char *rest = operand + digits;
    if (!*rest)
        return true;
    rest += std::strspn(rest, " ,");
    if (!std::isdigit(static_cast<unsigned char>(*rest))) {
        SessMsg(sess, "LINE130", "LOCATE, invalid colume number.");
        return false;
    }
    out->column = std::strtoll(rest, nullptr, 10);
    if (out->column > TaskGetMaxRecLen(task)) {
        SessMsg(sess, "LINE125", "LOCATE, colume number greater than maximum record length.");
        return false;
    }
    return true;
}

// The value of the digits in columns first..last of the line's display text; -1 when not all digits.
long long FieldValue(TaskRec *task, LineRec *line, int32_t first, int32_t last)
{
    const char *text = LineGetDisplayText(task, line);
    long long value = 0;
    for (int32_t col = first; col <= last; col++) {
        unsigned char c = static_cast<unsigned char>(text[col - 1]);
        if (!std::isdigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool WantsLiteral(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    return prof && prof->NumberAuto != 0 &&
           std::strcmp(VarStoreGet(TaskGetSession(task), "ZLOCATELITERAL"), "TRUE") == 0;
}

// The first data line whose sequence field reads as the number.
LineRec *LocateLiteral(TaskRec *task, const LineAndColumn &n)
{
    FileLoadRest(task);
    const FileProf *prof = TaskGetProfile(task);
    int32_t first = prof->NumberColStart, last = prof->NumberColEnd;
    if (first >= 1 && last >= first)
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT && LineGetLength(l) >= last && FieldValue(task, l, first, last) == n.number)
                return l;
    SessMsgf(TaskGetSession(task), "LINE132", "Literal line number '%s' not found in columns  %d  through  %d",
             n.digits.c_str(), static_cast<int>(first), static_cast<int>(last));
    return nullptr;
}

// The n-th data line (the top of data for 0, the bottom when the file has fewer).
LineRec *LocateNumber(TaskRec *task, long long n)
{
    if (n == 0)
        return TaskGetFirstLine(task);
    while (TaskGetLineCount(task) < n + LOCATE_LOOKAHEAD && FileLoadBatch(task) > 0) {
    }
    LineRec *line = n <= INT32_MAX ? TaskGetDataLine(task, static_cast<int32_t>(n)) : nullptr;
    return line ? line : TaskGetLastLine(task);
}

// The found line becomes the top line; the cursor goes to the command field or to the column.
void ShowAtTop(TaskRec *task, LineRec *line, long long column)
{
    if (!LineIsVisible(line)) {
        FindShowLine(task, line);
        FindRebuildExcludeMarkers(task);
    }
    TaskSetTopLine(task, line);
    TaskSetRepaint(task, 1);
    if (column == 0) {
        CursorToCommandLine(task);
        return;
    }
    TaskSetLeftCol(task, TaskGetProfOffset(task));
    TaskSetCursorCol(task, static_cast<int32_t>(column) + TaskGetLcmdCols(task) - TaskGetLeftCol(task));
    TaskSetCursorRow(task, 1);
    TaskSetRefresh(task, 1);
    TaskSetFocusMode(task, FOCUS_EDIT_AREA);
    if (HWND edit = TaskGetEditWnd(task))
        PlatSetFocus(edit);
}

// ---- DELETE ----

enum DeleteMode { DELETE_ALL, DELETE_HIDDEN, DELETE_VISIBLE };

struct DeleteRange {
    DeleteMode mode = DELETE_ALL;
    LineRec *start = nullptr;
    LineRec *end = nullptr;
};

// Reads the words; false after a message (nothing is deleted then).
bool ReadDeleteWords(TaskRec *task, const char *operand, DeleteRange *out)
{
    SessionRec *sess = TaskGetSession(task);
    std::vector<std::string> labels;
    std::string text = Upper(operand ? operand : "");
    for (size_t pos = text.find_first_not_of(' '); pos != std::string::npos; pos = text.find_first_not_of(' ', pos)) {
        size_t end = text.find(' ', pos);
        std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end;
        if (word.size() > DELETE_WORD_MAX) {
            SessMsgf(sess, "LINE25", "Invalid parameter, %.127s", word.c_str());
            return false;
        }
        if (word == "X")
            out->mode = DELETE_HIDDEN;
        else if (word == "NX")
            out->mode = DELETE_VISIBLE;
        else if (word == "ALL")
            out->mode = DELETE_ALL;
        else if (word[0] == '.' && labels.size() == 2) {
            SessMsg(sess, "LINE20", "Too many labels.");
            return false;
        } else if (word[0] == '.')
            labels.push_back(word);
        else {
            SessMsgf(sess, "LINE25", "Invalid parameter, %s", word.c_str());
            return false;
        }
    }
    for (size_t i = 0; i < labels.size(); i++) {
        LineRec *line = LineFindLabel(task, labels[i].c_str());
        if (!line) {
            SessMsgf(sess, i == 0 ? "LINE10" : "LINE15", "Label '%s' not found", labels[i].c_str());
            return false;
        }
        (i == 0 ? out->start : out->end) = line;
    }
    return true;
}

// The lines DELETE removes: data lines that the mode selects, and the
// excluded-lines marker of a run of hidden lines that goes entirely, so the
// markers left to rebuild are only those of runs that stay.
struct DeleteChoice {
    DeleteMode mode;
    LineRec *end;
    bool dataLineGoes; // the last data line seen goes: its hex-view rows go with it
};

bool IsHexViewRow(const LineRec *line)
{
    int32_t type = LineGetType(line);
    return type == LINE_HEX1 || type == LINE_HEX2 || type == LINE_HEXSEP;
}

bool MarkerRunGoes(LineRec *marker, const DeleteChoice &c)
{
    if (c.mode == DELETE_VISIBLE || LineHasCommand(marker))
        return false;
    for (LineRec *l = ListNextAs(marker); l && !LineIsVisible(l); l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT)
            return false;
        if (l == c.end) {
            LineRec *after = ListNextAs(l);
            return !after || LineIsVisible(after);
        }
    }
    return true;
}

bool DeleteChosen(LineRec *line, void *ctx)
{
    DeleteChoice &c = *static_cast<DeleteChoice *>(ctx);
    if (IsHexViewRow(line))
        return c.dataLineGoes;
    c.dataLineGoes = false;
    if (LineGetType(line) == LINE_EXCLUDED)
        return MarkerRunGoes(line, c);
    if (LineGetType(line) != LINE_TEXT)
        return false;
    c.dataLineGoes = c.mode == DELETE_ALL || (c.mode == DELETE_HIDDEN) == !LineIsVisible(line);
    return c.dataLineGoes;
}

} // namespace

int LineLocateCmd(TaskRec *task, const char *operand)
{
    if (operand && operand[std::strspn(operand, " ")])
        return LineLocate(task, operand);
    LineLocateDlg(TaskGetSession(task));
    return 0;
}

void LineLocateDlg(SessionRec *sess)
{
    switch (DlgRun(sess, "locate")) {
    case DLG_DONE: LineLocateDlgDone(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

void LineLocateDlgDone(SessionRec *sess)
{
    SessPopActivity(sess);
    std::string number = VarStoreGet(sess, "Locate.LineNumber");
    if (!number.empty() && SessGetCurTask(sess))
        LineLocate(SessGetCurTask(sess), number.c_str());
}

int LineLocate(TaskRec *task, const char *operand)
{
    if (!task || !operand)
        return -1;
    operand += std::strspn(operand, " ");
    if (!*operand)
        return -1;
    LineAndColumn n;
    LineRec *line = nullptr;
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(operand[0])));
    if (kind == '.')
        line = LocateLabel(task, operand);
    else if (kind == 'S' || kind == 'L' || kind == 'C')
        line = LocateKind(task, kind);
    else if (!ReadNumbers(task, operand, &n))
        return -1;
    else
        line = WantsLiteral(task) ? LocateLiteral(task, n) : LocateNumber(task, n.number);
    if (!line)
        return -1;
    ShowAtTop(task, line, n.column);
    return 0;
}

int LineDeleteCmd(TaskRec *task, const char *operand)
{
    if (TaskIsBrowse(task)) {
        SessMsg(TaskGetSession(task), "LINE5", "In BROWSE, no modify allowed");
        return -1;
    }
    FileLoadRest(task);
    DeleteRange r;
    if (!ReadDeleteWords(task, operand, &r))
        return -1;
    LineRec *start = r.start ? r.start : TaskGetFirstLine(task);
    LineRec *end = r.end ? r.end : TaskGetLastLine(task);
    if (start != end && FindLineIsAtOrBefore(end, start))
        std::swap(start, end);
    DeleteChoice choice{r.mode, end, false};
    TaskDeleteLinesIf(task, start, end, DeleteChosen, &choice);
    FindRebuildExcludeMarkers(task);
    TaskBuildFrame(task);
    TaskSetCursorCol(task, 1);
    TaskSetCursorRow(task, 1);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    return 0;
}
