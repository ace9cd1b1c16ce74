// Builds small tasks in memory for the line, frame, task and undo tests.
#pragma once

#include <string>
#include <vector>

#include "TaskSetup.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"

// A task without a file: top of data, one text line per string (record
// numbers 1..n), bottom of data; top line and frame built for `rows` rows.
inline TaskRec *MakeTask(SessionRec *sess, const std::vector<std::string> &texts, int rows = 25,
                         bool undo = false)
{
    SessSetScreenRows(sess, rows);
    SessSetRowHeight(sess, 10);
    SessSetUndoOn(sess, undo ? 1 : 0);
    TaskRec *task = TaskCreate(sess, "/work/a.txt", 0);
    if (undo)
        UndoNew(task);
    LineRec *top = LineNew(task, "*** Top of File ***", 19);
    top->type = LINE_TOF;
    ListAppend(TaskGetLineList(task), AsListNode(top));
    int32_t n = 0;
    for (const std::string &t : texts) {
        LineRec *l = LineNew(task, t.data(), static_cast<int32_t>(t.size()));
        l->type = LINE_TEXT;
        l->recNum = ++n;
        ListAppend(TaskGetLineList(task), AsListNode(l));
    }
    LineRec *bot = LineNew(task, nullptr, 0);
    bot->type = LINE_BOF;
    ListAppend(TaskGetLineList(task), AsListNode(bot));
    SetPrefixWidth(task, 6);
    TaskSetTopLine(task, top);
    return task;
}

inline std::string TextOf(const LineRec *line)
{
    return line->length ? std::string(line->text, line->length) : std::string();
}

// The texts of the task's text lines, in order.
inline std::vector<std::string> DataTexts(const TaskRec *task)
{
    std::vector<std::string> out;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (l->type == LINE_TEXT)
            out.push_back(TextOf(l));
    return out;
}
