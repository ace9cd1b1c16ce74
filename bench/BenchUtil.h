// Shared set-up of the benchmarks: sessions, tasks built in memory, and big files on disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Line.h"
#include "core/List.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "files/FileProf.h"

// A new session, initialised and made current.
inline SessionRec *BenchNewSession()
{
    SessionRec *s = SessNew();
    SessInit(s);
    SessSetCurrent(s);
    return s;
}

// The one session of the in-memory task benchmarks: 50 rows of 16 pixels.
inline SessionRec *BenchSession()
{
    static SessionRec *sess = [] {
        SessionRec *s = BenchNewSession();
        SessSetScreenRows(s, 50);
        SessSetRowHeight(s, 16);
        return s;
    }();
    return sess;
}

// An empty task on the path in BenchSession(), with undo switched on or off.
inline TaskRec *BenchNewTask(const char *path, bool undo)
{
    SessionRec *sess = BenchSession();
    SessSetUndoOn(sess, undo ? 1 : 0);
    TaskRec *task = TaskCreate(sess, path, 0);
    if (undo)
        UndoNew(task);
    return task;
}

inline LineRec *BenchAppendLine(TaskRec *task, const char *text, int32_t len, int type)
{
    LineRec *line = LineNew(task, text, len);
    line->type = static_cast<uint8_t>(type);
    ListAppend(TaskGetLineList(task), AsListNode(line));
    return line;
}

// Top of data, n text lines of len 'x' and bottom of data, as a load leaves them.
inline void BenchFill(TaskRec *task, int n, int len)
{
    const std::string text(len, 'x');
    BenchAppendLine(task, "*** Top of File ***", 19, LINE_TOF);
    for (int i = 1; i <= n; i++)
        BenchAppendLine(task, text.data(), len, LINE_TEXT)->recNum = i;
    BenchAppendLine(task, nullptr, 0, LINE_BOF);
    TaskSetTopLine(task, TaskGetFirstLine(task));
}

// A folder under the system temporary folder holding the profile "BENCH" of the file benchmarks.
inline std::string BenchDataDir(const char *name)
{
    std::string dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/BENCH.fp") << "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n";
    return dir;
}

// A task over the file, loaded under the profile "BENCH".
inline TaskRec *BenchOpenFile(SessionRec *sess, const std::string &path)
{
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    TaskSetProfile(task, FileProfRead(sess, "BENCH"));
    TaskLoad(task);
    return task;
}
