// Line commands: parsing and processing the pending prefix-area commands of a task.
#include "commands/LineCmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Find.h"
#include "commands/LineCmdDispatch.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"

namespace {

enum { COUNT_MAX = 99999, FIELD_WIDTH = 9 };

const LcmdTableRow kTable[] = {
    {".", LC_LABEL, 1},          {"(", LC_COLSHIFT_LEFT, 0},    {"((", LC_COLSHIFT_LEFT_BLK, 0},
    {")", LC_COLSHIFT_RIGHT, 0}, {"))", LC_COLSHIFT_RIGHT_BLK, 0}, {"<", LC_SHIFT_LEFT, 0},
    {"<<", LC_SHIFT_LEFT_BLK, 0}, {">", LC_SHIFT_RIGHT, 0},     {">>", LC_SHIFT_RIGHT_BLK, 0},
    {"A", LC_AFTER, 0},          {"B", LC_BEFORE, 0},           {"BN", LC_BNDS, 0},
    {"BND", LC_BNDS, 0},         {"BNDS", LC_BNDS, 0},          {"C", LC_COPY, 1},
    {"CC", LC_COPY_BLK, 1},      {"CO", LC_COLS, 1},            {"COL", LC_COLS, 1},
    {"COLS", LC_COLS, 1},        {"D", LC_DELETE, 0},           {"DD", LC_DELETE_BLK, 0},
    {"F", LC_FIRST, 1},          {"HX", LC_HEX, 1},             {"HXX", LC_HEX_BLK, 1},
    {"I", LC_INSERT, 0},         {"L", LC_LAST, 1},             {"LC", LC_LOWER, 0},
    {"LCC", LC_LOWER_BLK, 0},    {"LLC", LC_LOWER_BLK, 0},      {"LCLC", LC_LOWER_BLK, 0},
    {"M", LC_MOVE, 0},           {"MM", LC_MOVE_BLK, 0},        {"MA", LC_MASK, 0},
    {"MAS", LC_MASK, 0},         {"MASK", LC_MASK, 0},          {"MD", LC_MAKEDATA, 0},
    {"MDD", LC_MAKEDATA_BLK, 0}, {"O", LC_OVERLAY, 0},          {"OO", LC_OVERLAY_BLK, 0},
    {"R", LC_REPEAT, 0},         {"RR", LC_REPEAT_BLK, 0},      {"S", LC_SHOW, 1},
    {"TA", LC_TABS, 0},          {"TAB", LC_TABS, 0},           {"TABS", LC_TABS, 0},
    {"TE", LC_TEXTENTRY, 0},     {"TF", LC_TEXTFLOW, 0},        {"TJ", LC_JOIN, 0},
    {"TS", LC_SPLIT, 0},         {"UC", LC_UPPER, 0},           {"UCC", LC_UPPER_BLK, 0},
    {"UUC", LC_UPPER_BLK, 0},    {"UCUC", LC_UPPER_BLK, 0},     {"X", LC_EXCLUDE, 1},
    {"XX", LC_EXCLUDE_BLK, 1},   {"Z", LC_SELECT, 1},           {"ZZ", LC_SELECT_BLK, 1},
    {"", 0, 0},
};
static_assert(sizeof kTable / sizeof kTable[0] == 58, "57 rows and the end row");

bool IsBlank(char c) { return c == ' ' || c == '\0'; }

std::vector<PendingLineCmd *> Nodes(const TaskRec *task)
{
    std::vector<PendingLineCmd *> out;
    for (PendingLineCmd *n = TaskGetFirstLineCmd(task); n; n = ListNextAs(n))
        out.push_back(n);
    return out;
}

bool StillPending(const TaskRec *task, const PendingLineCmd *node)
{
    for (PendingLineCmd *n = TaskGetFirstLineCmd(task); n; n = ListNextAs(n))
        if (n == node)
            return true;
    return false;
}

bool LineInTask(const TaskRec *task, const LineRec *line)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (l == line)
            return true;
    return false;
}

// The first word of the prefix field, upper-cased and written back.
std::string TakeFieldWord(TaskRec *task, LineRec *line)
{
    const char *field = LineGetCommand(line);
    int i = 0;
    while (i < FIELD_WIDTH && IsBlank(field[i]))
        i++;
    std::string word;
    while (i < FIELD_WIDTH && !IsBlank(field[i]))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(field[i++])));
    LineSetCommand(task, line, word.c_str());
    return word;
}

// Verb and count of the node's field; the error text, or "" when it parsed.
std::string ParseNode(TaskRec *task, PendingLineCmd *node)
{
    std::string word = TakeFieldWord(task, node->line);
    size_t digit = word.find_first_of("0123456789");
    node->count = 0;
    if (digit != std::string::npos) {
        long long value = 0;
        for (size_t i = digit; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); i++)
            value = value * 10 + (word[i] - '0');
        if (value < 0 || value > COUNT_MAX)
            return "Invalid line command repeat count";
        if (digit == 0)
            return "Correct format for line command:  VERBnnn";
        node->count = static_cast<int32_t>(value);
        word.resize(digit);
    }
    std::snprintf(node->verb, sizeof node->verb, "%s", word.c_str());
    return "";
}

// The cursor to the line: its screen row, else the line at the top.
void ShowLine(TaskRec *task, LineRec *line)
{
    int32_t row = TaskRowOfLine(task, line);
    if (row == 0) {
        LineRec *shown = line;
        while (shown && !LineIsVisible(shown))
            shown = ListPrevAs(shown);
        TaskSetTopLine(task, shown ? shown : line);
        row = TaskRowOfLine(task, line);
    }
    TaskSetCursorRow(task, row > 0 ? row : 1);
    TaskSetCursorCol(task, 1);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

// Every X and XX goes to the end of the list, keeping their order.
void MoveExcludesLast(TaskRec *task)
{
    if (ListCount(TaskGetLineCmdList(task)) < 2)
        return;
    for (PendingLineCmd *n : Nodes(task)) {
        const LcmdTableRow *row = n->verb[0] ? LcmdTableLookup(n->verb) : nullptr;
        if (row && (row->code == LC_EXCLUDE || row->code == LC_EXCLUDE_BLK)) {
            ListRemove(TaskGetLineCmdList(task), AsListNode(n));
            ListAppend(TaskGetLineCmdList(task), AsListNode(n));
        }
    }
}

// Parse and validate every node; false after the first error.
bool ParseAll(TaskRec *task)
{
    for (PendingLineCmd *n : Nodes(task)) {
        if (!LineHasCommand(n->line)) {
            n->verb[0] = '\0';
            continue;
        }
        std::string error = ParseNode(task, n);
        if (!error.empty()) {
            LcmdNodeError(task, n, error.c_str());
            return false;
        }
    }
    for (PendingLineCmd *n : Nodes(task)) {
        if (!n->verb[0] || LcmdTableLookup(n->verb))
            continue;
        std::string text = "'" + std::string(n->verb) + "' is not a valid line command.";
        LcmdNodeError(task, n, text.c_str());
        return false;
    }
    return true;
}

bool MoreFollow(const TaskRec *task, const std::vector<PendingLineCmd *> &nodes, size_t from)
{
    for (size_t j = from; j < nodes.size(); j++)
        if (StillPending(task, nodes[j]) && !nodes[j]->done)
            return true;
    return false;
}

// Clears the fields of the nodes after `from` and marks them done.
void IgnoreRest(TaskRec *task, const std::vector<PendingLineCmd *> &nodes, size_t from)
{
    SessMsg(TaskGetSession(task), "LCMD20", "All line commands entered after Z or ZZ will be ignored.");
    for (size_t j = from; j < nodes.size(); j++)
        if (StillPending(task, nodes[j])) {
            LineSetCommand(task, nodes[j]->line, "");
            nodes[j]->done = 1;
        }
}

// One command with all its consequences (a completed block and the
// renumbering after it) is one undo step.
int Dispatch(TaskRec *task, const LcmdTableRow *row, PendingLineCmd *node)
{
    UndoGroupGuard group(task);
    return LcmdDispatch(task, row, node);
}

// Carries out the parsed nodes in list order; the number processed, and
// whether an error stopped the pass.
int32_t CarryOut(TaskRec *task, bool &failed)
{
    int32_t processed = 0;
    std::vector<PendingLineCmd *> nodes = Nodes(task);
    for (size_t i = 0; i < nodes.size(); i++) {
        PendingLineCmd *node = nodes[i];
        if (!StillPending(task, node) || !node->verb[0] || node->done)
            continue;
        const LcmdTableRow *row = LcmdTableLookup(node->verb);
        if (!row->browseOk && TaskIsBrowse(task)) {
            node->done = 1;
            LineSetCommand(task, node->line, "");
            SessMsgf(TaskGetSession(task), "LCMD10", "In BROWSE, '%s' line command not allowed", node->verb);
            continue;
        }
        LineRec *line = node->line;
        if (Dispatch(task, row, node) != 0) {
            if (StillPending(task, node) || LineInTask(task, line)) {
                LineSetError(line, 1);
                ShowLine(task, line);
            }
            failed = true;
            return processed;
        }
        processed++;
        if (TaskHasSelection(task) && MoreFollow(task, nodes, i + 1)) {
            IgnoreRest(task, nodes, i + 1);
            return processed;
        }
    }
    return processed;
}

// The new-line action of the Enter key: column 1 of the next row.
void NewLineAction(TaskRec *task)
{
    int32_t row = TaskGetCursorRow(task) + 1;
    if (TaskGetRowLine(task, row))
        TaskSetCursorRow(task, row);
    TaskSetCursorCol(task, 1);
}

void FreeDoneNodes(TaskRec *task)
{
    for (PendingLineCmd *n : Nodes(task))
        if (n->done)
            TaskRemoveLineCmd(task, n);
}

// Hex rows go while commands run, so that commands see data lines only; the
// cursor stays on the line it was on (the data line when it was on a hex row).
void HideHexRows(TaskRec *task)
{
    LineRec *cursorLine = TaskLineOfHexRow(TaskGetCursorLine(task));
    TaskRemoveHexRows(task);
    TaskBuildFrame(task);
    int32_t row = cursorLine ? TaskRowOfLine(task, cursorLine) : 0;
    if (row > 0)
        TaskSetCursorRow(task, row);
}

// Hex rows go back in; the view scrolls down a line (with its hex rows) at a
// time until the line the cursor ended on is shown, and the cursor goes to it.
void RestoreHexRows(TaskRec *task)
{
    LineRec *cursorLine = TaskGetCursorRow(task) > 0 ? TaskGetCursorLine(task) : nullptr;
    TaskHexAllOn(task);
    TaskBuildFrame(task);
    if (!cursorLine)
        return;
    while (!TaskLineInFrame(task, cursorLine)) {
        LineRec *next = TaskGetRowLine(task, TaskGetHexRows(task) + 2);
        if (!next)
            break;
        TaskSetTopLine(task, next);
    }
    TaskCheckCursorLine(task, cursorLine);
}

// Lines inserted in this pass (I, TE) are where the user types next: when a
// later command of the pass (a D below them) took the cursor elsewhere, it
// goes back to the first inserted line, indented as the insert put it.
void CursorBackToInserted(TaskRec *task, LineRec *insertedBefore)
{
    LineRec *inserted = TaskGetAutoInsLine(task, 0);
    if (!inserted || inserted == insertedBefore || !LineInTask(task, inserted))
        return;
    if (TaskGetCursorRow(task) > 0 && TaskGetCursorLine(task) == inserted)
        return;
    int32_t row = TaskRowOfLine(task, inserted);
    if (row <= 0)
        return;
    TaskSetCursorRow(task, row);
    TaskCursorAutoIndent(task);
}

void RedisplayAfterExclude(TaskRec *task)
{
    if (!task || !TaskIsExclRedispPending(task))
        return;
    TaskSetExclRedispPending(task, 0);
    FindRebuildExcludeMarkers(task);
    if (TaskGetExclRedispTop(task))
        TaskSetTopLine(task, TaskGetExclRedispTop(task));
    LineRec *cursor = TaskGetExclRedispCursor(task);
    bool forwards = TaskHidesMarkers(task) != 0;
    while (cursor && !LineIsVisible(cursor))
        cursor = forwards ? ListNextAs(cursor) : ListPrevAs(cursor);
    TaskSetExclRedispTop(task, nullptr);
    TaskSetExclRedispCursor(task, nullptr);
    TaskBuildFrame(task);
    int32_t row = cursor ? TaskRowOfLine(task, cursor) : 0;
    TaskSetCursorRow(task, row > 0 ? row : 1);
    TaskSetCursorCol(task, 1);
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

} // namespace

const LcmdTableRow *LcmdGetTable() { return kTable; }

const LcmdTableRow *LcmdTableLookup(const char *verb)
{
    if (!verb || !verb[0])
        return nullptr;
    if (verb[0] == '.')
        return &kTable[0];
    for (const LcmdTableRow *row = kTable; row->verb[0]; row++)
        if (std::strcmp(row->verb, verb) == 0)
            return row;
    return nullptr;
}

void LcmdNodeError(TaskRec *task, PendingLineCmd *node, const char *text)
{
    SessMsg(TaskGetSession(task), "LCMD5", text);
    ShowLine(task, node->line);
    TaskRemoveLineCmd(task, node);
}

void LcmdRedisplayAfterExclude(SessionRec *sess) { RedisplayAfterExclude(SessGetCurTask(sess)); }

int LcmdProcessAll(TaskRec *task)
{
    bool hex = TaskIsHexView(task) != 0;
    if (hex)
        HideHexRows(task);
    int32_t processed = 0;
    LineRec *insertedBefore = TaskGetAutoInsLine(task, 0);
    bool failed = !ParseAll(task);
    if (!failed) {
        MoveExcludesLast(task);
        processed = CarryOut(task, failed);
    }
    RedisplayAfterExclude(task);
    if (!failed)
        CursorBackToInserted(task, insertedBefore);
    bool newLineDue = false;
    PendingLineCmd *first = TaskGetFirstLineCmd(task);
    if (processed == 1 && first && first->waiting) {
        if (std::strcmp(VarStoreGet(TaskGetSession(task), "ZENTER.STYLE"), "Windows") == 0)
            newLineDue = true;
        else
            TaskSetCursorCol(task, 1);
    }
    FreeDoneNodes(task);
    if (hex)
        RestoreHexRows(task);
    if (processed > 0) {
        TaskSetRefresh(task, 1);
        TaskSetRepaint(task, 1);
    }
    if (TaskNeedsRenumber(task))
        TaskRenumberData(task);
    if (newLineDue)
        NewLineAction(task);
    if (processed > 0)
        return processed;
    return failed ? 1 : 0;
}
