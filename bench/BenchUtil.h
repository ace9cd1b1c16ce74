// Shared set-up of the benchmarks: sessions, tasks built in memory, and big files on disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Line.h"
#include "core/List.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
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

// Writes records of 80 bytes with their LF: record i is its number, a blank and
// filler, and every tenth holds "abc" at column 21.
inline void BenchWriteNumberedFile(const std::string &path, int records)
{
    std::string record(79, 'x');
    record += '\n';
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return;
    for (int i = 1; i <= records; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d", i % 100000000);
        record.replace(0, 9, std::string(number) + ' ');
        if (i % 10 == 0)
            record.replace(20, 3, "abc");
        std::fwrite(record.data(), 1, record.size(), out);
        if (i % 10 == 0)
            record.replace(20, 3, "xxx");
    }
    std::fclose(out);
}

// The session of the large-file benchmarks, without windows: a frame of 50
// rows (to hold the top line LOCATE sets), profiles from `dir`, loads that
// leave records packed and saves without a backup.
inline SessionRec *BenchLargeFileSession(const std::string &dir)
{
    SessionRec *s = BenchNewSession();
    SessSetNoWindowMode(s, 1);
    SessSetScreenRows(s, 50);
    SessSetRowHeight(s, 16);
    VarStorePut(s, "ZPATH.FILEPROFILES", dir.c_str());
    VarStorePut(s, "ZEDITVIRTUALLOAD", "TRUE");
    VarStorePut(s, "ZBACKUP", "NEVER");
    return s;
}

// A task over the file, loaded under the profile "BENCH".
inline TaskRec *BenchOpenFile(SessionRec *sess, const std::string &path)
{
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    TaskSetProfile(task, FileProfRead(sess, "BENCH"));
    TaskLoad(task);
    return task;
}

// The resident memory of the process in bytes.
inline int64_t BenchResidentBytes()
{
    std::ifstream in("/proc/self/statm");
    int64_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * 4096;
}

// The shortest wall-clock time in seconds of `runs` calls of run(); before()
// runs ahead of each call, outside the timing (to reset what run() changes).
template <typename Before, typename Run>
double BenchBestSeconds(int runs, Before before, Run run)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        before();
        auto t0 = std::chrono::steady_clock::now();
        run();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = s < best ? s : best;
    }
    return best;
}
template <typename Run>
double BenchBestSeconds(int runs, Run run)
{
    return BenchBestSeconds(runs, [] {}, run);
}

// The macro benchmarks' world: a fresh folder /tmp/<name>.XXXXXX holding the
// installation (LYMVE60, LYMVE60RW) and the temporary folder, which is itself
// the macro folder, and a current session over it; removed at the end.
struct BenchMacroEnv {
    std::string dir;
    SessionRec *sess = nullptr;

    explicit BenchMacroEnv(const char *name)
    {
        std::string templ = std::string("/tmp/") + name + ".XXXXXX";
        dir = mkdtemp(templ.data());
        std::filesystem::create_directories(dir + "/inst/Macros");
        std::filesystem::create_directories(dir + "/rw");
        std::filesystem::create_directories(dir + "/temp");
        setenv("LYMVE60", (dir + "/inst").c_str(), 1);
        setenv("LYMVE60RW", (dir + "/rw").c_str(), 1);
        sess = BenchNewSession();
        VarStorePut(sess, "ZPATH.TEMP", (dir + "/temp").c_str());
        VarStorePut(sess, "ZPATH.MACROS", dir.c_str());
    }
    BenchMacroEnv(const BenchMacroEnv &) = delete;
    BenchMacroEnv &operator=(const BenchMacroEnv &) = delete;
    ~BenchMacroEnv()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Writes the text as the file <name> in the folder.
    void Write(const std::string &name, const std::string &text) const
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};
