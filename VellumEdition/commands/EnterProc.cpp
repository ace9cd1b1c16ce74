// Enter processing: typed-over BNDS, MASK and TABS lines, inserted lines and the automatic insert, pending line commands.
#include "commands/EnterProc.h"

#include <cstdio>
#include <cstring>

#include "commands/CmdStubs.h"
#include "files/LineNum.h"
#include "commands/Epcmd.h"
#include "commands/LineCmd.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "files/FileProf.h"
#include "files/SeqNum.h"

namespace {

enum { MAX_TABS_FROM_LINE = 30 };

// The task's insert run: the first and last line of the lines inserted by
// the latest I line command (both null when no run is open).
LineRec *RunFirst(const TaskRec *task) { return TaskGetAutoInsLine(task, 0); }
LineRec *RunLast(const TaskRec *task) { return TaskGetAutoInsLine(task, 1); }
void SetRun(TaskRec *task, LineRec *first, LineRec *last)
{
    TaskSetAutoInsLine(task, 0, first);
    TaskSetAutoInsLine(task, 1, last);
}

bool IsHexRow(const LineRec *line)
{
    int32_t t = LineGetType(line);
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

// The profile's mask line equals the line's text exactly (an empty mask never does).
bool EqualsMask(const TaskRec *task, const LineRec *line)
{
    const FileProf *prof = TaskGetProfile(task);
    if (!prof || !prof->MaskLine[0])
        return false;
    size_t len = strlen(prof->MaskLine);
    return size_t(LineGetLength(line)) == len && memcmp(LineGetText(line), prof->MaskLine, len) == 0;
}

// The 1-based positions of the first two occurrences of ch (0 when missing).
void FirstTwo(const LineRec *line, char ch, int32_t pos[2])
{
    pos[0] = pos[1] = 0;
    const char *text = LineGetText(line);
    for (int32_t i = 0, found = 0; i < LineGetLength(line) && found < 2; i++)
        if (text[i] == ch)
            pos[found++] = i + 1;
}

// One bound from the marks: none gives the default; two give the first
// unless it is the current bound (the old mark the user left standing).
int32_t BoundFromMarks(const int32_t pos[2], int32_t defaultBound, int32_t currentBound)
{
    if (!pos[0])
        return defaultBound;
    if (pos[1] && pos[0] == currentBound)
        return pos[1];
    return pos[0];
}

void WriteProfile(TaskRec *task)
{
    if (FileProf *prof = TaskGetProfile(task))
        FileProfWrite(TaskGetSession(task), prof, 1);
}

// Deletes an inserted line and the hex rows that follow it; returns the line after them.
// An inserted line left unused was never data: it goes without a trace in
// the undo journal, so that UNDO neither brings it back nor counts it.
LineRec *DropInsertedLine(TaskRec *task, LineRec *line)
{
    LineRec *after = ListNextAs(line);
    while (after && IsHexRow(after))
        after = ListNextAs(after);
    if (line == RunFirst(task))
        TaskSetAutoInsLine(task, 0, nullptr);
    if (line == RunLast(task))
        TaskSetAutoInsLine(task, 1, nullptr);
    UndoForgetLine(task, line, after);
    UndoSuspendGuard unjournaled(task);
    LineRec *next = ListNextAs(line);
    TaskDeleteLine(task, line, 1, 1, 0);
    while (next && next != after) {
        LineRec *following = ListNextAs(next);
        TaskDeleteLine(task, next, 1, 1, 0);
        next = following;
    }
    return after;
}

void NumberInsertRun(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    if (!RunFirst(task) || !prof || prof->NumberType == 0)
        return;
    if (prof->NumberAuto == 1)
        FileRenumber(task);
    else if (prof->NumberAuto == 2)
        LineRenumber(task, RunFirst(task));
}

bool AutoInsertWanted(TaskRec *task)
{
    LineRec *cur = TaskGetCursorLine(task);
    return cur && cur == RunLast(task) && LineGetLength(cur) > 0 && !LineHasCommand(cur) &&
           !EqualsMask(task, cur);
}

// Brings a new line made under hex view into the frame with its hex rows.
void ShowAutoInsertedInHex(TaskRec *task, LineRec *line)
{
    TaskInsertHexRows(task, ListNextAs(line), 1);
    TaskBuildFrame(task);
    while (!TaskLineInFrame(task, line)) {
        LineRec *top = TaskGetTopLine(task);
        ScrollDownOneLine(task, 0);
        if (TaskGetTopLine(task) == top)
            break; // the frame cannot move on
    }
    TaskCheckCursorLine(task, line);
}

// The next line after this one that is not one of its hex rows.
LineRec *NextDataRow(LineRec *line)
{
    LineRec *next = ListNextAs(line);
    while (next && IsHexRow(next))
        next = ListNextAs(next);
    return next;
}

// One more line after the cursor line; it becomes the whole insert run. 1 when made.
int AutoInsert(TaskRec *task)
{
    LineRec *cur = TaskGetCursorLine(task);
    LineRec *before = NextDataRow(cur);
    TaskSetLeftCol(task, TaskGetProfOffset(task));
    LcmdInsertLines(task, cur, 1);
    LineRec *made = NextDataRow(cur);
    if (!made || made == before)
        return 0;
    SetRun(task, made, made);
    if (TaskIsHexView(task))
        ShowAutoInsertedInHex(task, made);
    return 1;
}

// Ends the change that typing (or CHANGE) journaled lines in: later typing
// starts a new one. It ends at once, even inside a command's undo group, so
// that the line commands run next do not join the typing's undo step.
void CloseUndoChange(TaskRec *task)
{
    if (TaskGetEditCount(task) > 0)
        TaskCloseChange(task);
}

} // namespace

int EditEnterProcess(TaskRec *task)
{
    if (TaskIsBndsChanged(task))
        EditBoundsFromLine(task);
    if (TaskIsMaskChanged(task))
        EditMaskFromLine(task);
    if (TaskIsTabsChanged(task))
        EditTabsFromLine(task);
    CloseUndoChange(task);
    int result = 0;
    if (RunFirst(task) || RunLast(task)) {
        bool wanted = AutoInsertWanted(task);
        EditProcessChangedLines(task);
        if (wanted)
            result = AutoInsert(task);
        else
            TaskSetTeBound(task, 0);
    }
    if (TaskHasLineCmds(task))
        result = LcmdProcessAll(task);
    if (TaskNeedsRenumber(task))
        TaskRenumberData(task);
    return result;
}

void EditProcessChangedLines(TaskRec *task)
{
    bool touched = false;
    bool fixed = TaskGetRecfm(task) == 'F';
    for (LineRec *line = TaskGetFirstLine(task); line;) {
        if (LineIsInsertPending(line)) {
            LineSetInsertPending(line, 0);
            if (LineGetLength(line) == 0 || EqualsMask(task, line)) {
                line = DropInsertedLine(task, line);
                continue;
            }
        }
        if (fixed && LineGetType(line) == LINE_TEXT)
            LinePadToLength(task, line, TaskGetMaxRecLen(task));
        LineColorize(task, line);
        touched = true;
        line = ListNextAs(line);
    }
    NumberInsertRun(task);
    SetRun(task, nullptr, nullptr);
    if (touched)
        TaskSetRepaint(task, 1);
}

void EditBoundsFromLine(TaskRec *task)
{
    TaskSetBndsChanged(task, 0);
    LineRec *line = TaskGetBndsLine(task);
    if (!line)
        return;
    TaskSetBndsLine(task, nullptr);
    const FileProf *prof = TaskGetProfile(task);
    int32_t defLeft = 1, defRight = 255, curLeft = 1, curRight = 255;
    if (prof) {
        defLeft = prof->Offset + 1;
        defRight = (prof->NumberType == 2 || prof->NumberType == 3) ? 72 : TaskGetMaxRecLen(task);
        curLeft = prof->BoundLeft;
        curRight = prof->BoundRight;
    }
    int32_t lt[2], gt[2];
    FirstTwo(line, '<', lt);
    FirstTwo(line, '>', gt);
    int32_t left = BoundFromMarks(lt, defLeft, curLeft);
    int32_t right = BoundFromMarks(gt, defRight, curRight);
    if (left <= 0 || right <= left)
        return;
    char cmd[64];
    snprintf(cmd, sizeof(cmd), "BOUNDS %d %d", left, right);
    EpcmdDispatch(TaskGetSession(task), cmd);
}

void EditMaskFromLine(TaskRec *task)
{
    TaskSetMaskChanged(task, 0);
    LineRec *line = TaskGetMaskLine(task);
    FileProf *prof = TaskGetProfile(task);
    if (line) {
        TaskSetMaskLine(task, nullptr);
        int32_t len = LineGetLength(line);
        const char *text = LineGetText(line);
        if (TaskGetRecfm(task) == 'V') {
            char pad = TaskPadCharFor(task, line);
            while (len > 0 && text[len - 1] == pad)
                len--;
            LineSetLength(line, len);
        }
        if (prof) {
            int32_t n = len < int32_t(sizeof(prof->MaskLine)) - 1 ? len : int32_t(sizeof(prof->MaskLine)) - 1;
            memcpy(prof->MaskLine, text, size_t(n));
            prof->MaskLine[n] = '\0';
        }
    }
    WriteProfile(task);
}

void EditTabsFromLine(TaskRec *task)
{
    TaskSetTabsChanged(task, 0);
    LineRec *line = TaskGetTabsLine(task);
    if (line) {
        TaskSetTabsLine(task, nullptr);
        TaskSetTabStop(task, 0);
        const char *text = LineGetText(line);
        for (int32_t i = 0, added = 0; i < LineGetLength(line) && added < MAX_TABS_FROM_LINE; i++) {
            if (text[i] == '*') {
                TaskSetTabStop(task, i + 1);
                added++;
            }
        }
    }
    WriteProfile(task);
}
