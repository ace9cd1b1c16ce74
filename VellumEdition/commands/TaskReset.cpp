// RESET: clears pending commands, highlights, marks, exclusions, special lines, labels and the selection.
#include "commands/TaskReset.h"

#include <cctype>
#include <string>
#include <vector>

#include "commands/CmdStubs.h"
#include "commands/Find.h"
#include "commands/Select.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/ClrLine.h"
#include "files/Labels.h"

namespace {

// What one RESET clears: one bit per keyword.
enum ResetBit : unsigned {
    RESET_CHANGE = 1u << 0,
    RESET_COMMAND = 1u << 1,
    RESET_ERROR = 1u << 2,
    RESET_EXCLUDED = 1u << 3,
    RESET_FIND = 1u << 4,
    RESET_HX = 1u << 5,
    RESET_HIDE = 1u << 6,
    RESET_LABELS = 1u << 7,
    RESET_SELECTION = 1u << 8,
    RESET_SPECIAL = 1u << 9,
};

// RESET without a keyword.
constexpr unsigned RESET_DEFAULT =
    RESET_CHANGE | RESET_COMMAND | RESET_ERROR | RESET_EXCLUDED | RESET_FIND | RESET_SPECIAL | RESET_SELECTION;

struct ResetWord {
    const char *word;
    unsigned bit;
};

const ResetWord kResetWords[] = {
    {"CHANGE", RESET_CHANGE},     {"CHA", RESET_CHANGE},     {"CHG", RESET_CHANGE},
    {"COMMAND", RESET_COMMAND},   {"COM", RESET_COMMAND},    {"CMD", RESET_COMMAND},
    {"ERROR", RESET_ERROR},       {"ERR", RESET_ERROR},
    {"EXCLUDED", RESET_EXCLUDED}, {"EXC", RESET_EXCLUDED},   {"X", RESET_EXCLUDED},
    {"FIND", RESET_FIND},         {"FIN", RESET_FIND},       {"F", RESET_FIND},
    {"HX", RESET_HX},             {"HEX", RESET_HX},
    {"HIDE", RESET_HIDE},
    {"LABELS", RESET_LABELS},     {"LABEL", RESET_LABELS},   {"LAB", RESET_LABELS},
    {"SELECTION", RESET_SELECTION}, {"SEL", RESET_SELECTION},
    {"SPECIAL", RESET_SPECIAL},   {"SPE", RESET_SPECIAL},
};

// The words read and checked: what to reset and over which lines.
struct ResetPlan {
    unsigned what = 0;
    bool ranged = false;
    LineRec *start = nullptr;
    LineRec *end = nullptr;
};

unsigned KeywordBit(const std::string &word)
{
    for (const ResetWord &w : kResetWords)
        if (word == w.word)
            return w.bit;
    return 0;
}

std::vector<std::string> UpperWords(const char *operand)
{
    std::vector<std::string> words;
    std::string text = operand ? operand : "";
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t pos = text.find_first_not_of(' '); pos != std::string::npos; pos = text.find_first_not_of(' ', pos)) {
        size_t end = text.find(' ', pos);
        words.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end;
    }
    return words;
}

// Reads and checks every word and label; false after the message.
bool ReadPlan(TaskRec *task, const char *operand, ResetPlan *plan)
{
    SessionRec *sess = TaskGetSession(task);
    std::vector<std::string> labels;
    for (const std::string &word : UpperWords(operand)) {
        if (word[0] == '.') {
            if (labels.size() == 2) {
                SessMsg(sess, "TASK10", "Too many labels specified.");
                return false;
            }
            labels.push_back(word);
        } else if (unsigned bit = KeywordBit(word)) {
            plan->what |= bit;
        } else {
            SessMsgf(sess, "TASK15", "'%s' unknown parameter.", word.c_str());
            return false;
        }
    }
    if (plan->what == 0)
        plan->what = RESET_DEFAULT;
    plan->start = TaskGetFirstLine(task);
    plan->end = TaskGetLastLine(task);
    if (labels.empty())
        return true;
    plan->ranged = true;
    plan->start = LineFindLabel(task, labels[0].c_str());
    if (!plan->start) {
        SessMsgf(sess, "TASK20", "Label '%s' not found.", labels[0].c_str());
        return false;
    }
    if (labels.size() == 2) {
        plan->end = LineFindLabel(task, labels[1].c_str());
        if (!plan->end) {
            SessMsgf(sess, "TASK17", "Label '%s' not found.", labels[1].c_str());
            return false;
        }
    }
    if (plan->start != plan->end && FindLineIsAtOrBefore(plan->end, plan->start))
        std::swap(plan->start, plan->end);
    return true;
}

bool IsSpecialType(int32_t type)
{
    return type == LINE_BNDS || type == LINE_COLS || type == LINE_MASK || type == LINE_NOTE || type == LINE_TABS;
}

bool IsHexNote(const LineRec *line) { return LineIsHexRow1(line) || LineIsHexRow2(line); }

// What the per-line pass did, for the steps after it.
struct LinePassResult {
    bool recolour = false; // a find-hit or changed flag was cleared
    bool shown = false;    // a hidden line became visible
    bool changed = false;
};

// Data lines: find, change and error marks. True when a highlight went.
bool ResetDataLine(TaskRec *task, LineRec *line, unsigned what)
{
    bool unhighlighted = false;
    if (what & RESET_FIND && !LineIsChanged(line) && LineIsFindHit(line)) {
        LineSetFindHit(line, 0);
        unhighlighted = true;
    }
    if (what & RESET_CHANGE && LineIsChanged(line)) {
        LineSetChanged(line, 0);
        LineSetFindHit(line, 0);
        unhighlighted = true;
    }
    if (what & RESET_ERROR)
        LineSetError(line, 0);
    if (unhighlighted)
        LineColorize(task, line);
    return unhighlighted;
}

// Whether the line goes: special lines by SPECIAL or HX, markers by EXCLUDED.
bool ResetDeletes(const LineRec *line, unsigned what)
{
    int32_t type = LineGetType(line);
    if (type == LINE_EXCLUDED)
        return what & RESET_EXCLUDED;
    if (!IsSpecialType(type))
        return false;
    if (type == LINE_NOTE && IsHexNote(line))
        return what & RESET_HX;
    return what & RESET_SPECIAL;
}

// A run of packed records carries no label, command, mark or special line:
// RESET EXCLUDED shows it whole, its records left packed.
void ResetRun(LineRec *run, unsigned what, LinePassResult *r)
{
    if (what & RESET_EXCLUDED && LinePackIsHidden(run)) {
        LinePackSetHidden(run, 0);
        r->shown = r->changed = true;
    }
}

LinePassResult ResetLines(TaskRec *task, const ResetPlan &plan)
{
    LinePassResult r;
    LineRec *stop = LineNodeAfter(plan.end);
    for (LineRec *l = plan.start, *next = nullptr; l && l != stop; l = next) {
        next = LineNodeAfter(l);
        if (LineIsPacked(l)) {
            ResetRun(l, plan.what, &r);
            continue;
        }
        if (plan.what & RESET_LABELS && LineHasLabel(l)) {
            LineSetLabel(l, "");
            r.changed = true;
        }
        if (plan.what & RESET_COMMAND && LineHasCommand(l)) {
            LineSetCommand(task, l, "");
            r.changed = true;
        }
        if (plan.what & RESET_EXCLUDED && LineGetType(l) == LINE_TEXT && !LineIsVisible(l)) {
            FindShowLine(task, l);
            r.shown = r.changed = true;
        }
        if (ResetDeletes(l, plan.what)) {
            // Deleting a line makes the record after it a line: a run
            // emptied by that would be gone.
            if (next && LineIsPacked(next))
                next = LinePackTakeFirst(next);
            TaskDeleteLine(task, l, 1, 1, 1);
            r.changed = true;
        } else if (LineGetType(l) == LINE_TEXT && ResetDataLine(task, l, plan.what)) {
            r.recolour = r.changed = true;
        }
    }
    return r;
}

// Pending commands: of the whole task, or of the lines of a range.
void ResetCommands(TaskRec *task, const ResetPlan &plan)
{
    if (!plan.ranged) {
        TaskClearPendingCommands(task);
        return;
    }
    // Packed records carry no command: their runs are passed over.
    LineRec *stop = LineNodeAfter(plan.end);
    for (LineRec *l = plan.start; l && l != stop; l = LineNodeAfter(l))
        if (!LineIsPacked(l))
            TaskForgetLine(task, l);
}

// The label file follows the labels: it goes with them, and after a ranged
// reset it is written again for the labels outside the range.
void ResetLabelFile(TaskRec *task, const ResetPlan &plan)
{
    LabelsDelete(task);
    if (!plan.ranged)
        return;
    for (LineRec *l = TaskGetFirstLine(task); l; l = LineNodeAfter(l))
        if (!LineIsPacked(l) && LineGetType(l) == LINE_TEXT && LineHasLabel(l)) {
            LabelsSave(task);
            return;
        }
}

} // namespace

void TaskReset(TaskRec *task, const char *operand)
{
    if (!task)
        return;
    ResetPlan plan;
    if (!ReadPlan(task, operand, &plan))
        return;
    bool hex = TaskIsHexView(task) != 0;
    if (hex)
        TaskRemoveHexRows(task);
    for (int flag = 0; flag < TASK_RWRAP_FLAGS; flag++)
        TaskSetRwrap(task, flag, 0);
    if (plan.what & RESET_SELECTION) {
        SelectClear(task);
        TaskSetLeftButtonHeld(task, 0);
    }
    if (plan.what & RESET_COMMAND)
        ResetCommands(task, plan);
    bool changed = false;
    if (plan.what & RESET_HIDE) {
        changed = TaskHidesMarkers(task);
        TaskSetHideMarkers(task, 0);
    } else {
        LinePassResult r = ResetLines(task, plan);
        if (r.shown || plan.what & RESET_EXCLUDED)
            FindRebuildExcludeMarkers(task);
        changed = r.changed;
    }
    if (plan.what & RESET_LABELS)
        ResetLabelFile(task, plan);
    if (hex)
        TaskHexAllOn(task);
    if (changed || hex || plan.what & RESET_COMMAND) {
        TaskBuildFrame(task);
        TaskSetRefresh(task, 1);
        TaskSetRepaint(task, 1);
    }
}
