// The steps that compare a task whose records still wait packed with the same
// file's task whose records are all lines: searches, changes, exclusions,
// deletions, insertions, LOCATEs, sorts and undo. Shared by the PackedTask test and the packed
// fuzz target, so both drive the tasks alike.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "commands/Find.h"
#include "commands/LineLocate.h"
#include "commands/Sort.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Task.h"
#include "core/TaskLine.h"
#include "core/Undo.h"

// The primary commands a step may run (PackedStepRun's kinds 0 .. size - 1).
inline const char *const kPackedStepCommands[] = {
    "FIND abc",          "FIND abc PREV",        "FIND abc LAST",     "FIND abc FIRST",
    "FIND QUOKKA",       "FIND C'quokka' FIRST", "FIND x'6B6B61'",    "FIND abc ALL",
    "FIND 'record 59'",  "FIND filler PREV",     "RFIND",             "CHANGE abc xyz",
    "CHANGE xyz abc ALL", "CHANGE abc xy ALL",   "EXCLUDE abc ALL",   "FLIP",
    "FIND abc NX",       "FIND abc X",           "SORT 8 12",         "SORT D",
    "SORT NX 1 10",
};
constexpr int kPackedStepDelete = int(std::size(kPackedStepCommands));
constexpr int kPackedStepInsert = kPackedStepDelete + 1;
constexpr int kPackedStepLocate = kPackedStepDelete + 2;
constexpr int kPackedStepUndo = kPackedStepDelete + 3;
constexpr int kPackedStepKinds = kPackedStepDelete + 4; // commands, delete, insert, locate, undo

// The n-th text line (1-based) of the task, null past the end.
inline LineRec *PackedStepTextLine(const TaskRec *task, int n)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT && --n == 0)
            return l;
    return nullptr;
}

// Runs one primary command by its word (FIND, RFIND, CHANGE, EXCLUDE, FLIP, SORT); -1 for another word.
inline int PackedStepCommand(TaskRec *task, const std::string &cmd)
{
    size_t sp = cmd.find(' ');
    std::string word = cmd.substr(0, sp), ops = sp == std::string::npos ? "" : cmd.substr(sp + 1);
    if (word == "FIND")
        return FindCmd(task, ops.c_str());
    if (word == "RFIND")
        return FindRfindCmd(task, ops.c_str());
    if (word == "CHANGE")
        return FindChangeCmd(task, ops.c_str());
    if (word == "EXCLUDE")
        return FindExcludeCmd(task, ops.c_str());
    if (word == "FLIP")
        return FindFlipCmd(task);
    if (word == "SORT")
        return TaskSort(task, ops.c_str());
    return -1;
}

// One step with the cursor at row, col: a command (kind below
// kPackedStepDelete); 1 to 3 lines deleted from text line arg; 1 or 2 empty
// lines inserted below text line arg; LOCATE of data line arg (past the last
// one once lines were deleted); undo of the last change.
inline void PackedStepRun(TaskRec *task, int kind, int arg, int row, int col)
{
    TaskSetCursorRow(task, row);
    TaskSetCursorCol(task, col);
    if (kind < kPackedStepDelete) {
        PackedStepCommand(task, kPackedStepCommands[kind]);
    } else if (kind == kPackedStepDelete) {
        if (LineRec *line = PackedStepTextLine(task, arg))
            TaskDeleteLine(task, line, 1 + arg % 3, 1, 0);
    } else if (kind == kPackedStepInsert) {
        if (LineRec *line = PackedStepTextLine(task, arg))
            TaskInsertBelow(task, line, 1 + arg % 2);
    } else if (kind == kPackedStepLocate) {
        LineLocate(task, std::to_string(arg).c_str());
    } else {
        UndoRun(task);
    }
}

// What a step leaves that can be read without walking the lines: the found
// line's record number, the hit column, the counts of the last search, the
// line count, the number of shown lines and the top line (its type, record
// number and shown-line number).
inline std::vector<int32_t> PackedStepAnswers(TaskRec *task)
{
    LineRec *found = TaskGetLastFoundLine(task);
    LineRec *top = TaskGetTopLine(task);
    int32_t total = 0;
    TaskShownLineNumber(task, TaskGetFirstLine(task), &total);
    return {found ? LineGetRecNum(found) : -1, TaskGetLastHitCol(task), TaskGetFindStrCount(task),
            TaskGetFindLineCount(task), TaskGetLineCount(task), total,
            top ? LineGetType(top) : -1, top && LineGetType(top) == LINE_TEXT ? LineGetRecNum(top) : -1,
            top ? TaskShownLineNumber(task, top, &total) : -1};
}
