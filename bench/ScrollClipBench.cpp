// Scrolling and the clipboard over a loaded 1,000,000-line file: PF8 with repaint, MAX down, SELECT ALL, COPY, PASTE.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "commands/Cursor.h"
#include "commands/Scroll.h"
#include "commands/Select.h"
#include "core/Frame.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Paint.h"
#include "files/FileLoad.h"
#include "platform/PlatClip.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

namespace {

// Times scrolling, selecting, copying and pasting on one large task, and the load of its file as a
// reference. Setup creates the file, session, window and image once; Loaded opens the shared task
// on first need and makes it current on each call. Painting goes from the window to BenchEditProc,
// which draws whichever task is current. The cases share this state, so each sets the top line or
// selection it depends on, and those that select clear the selection afterwards.
constexpr int kRecords = 1000000;
constexpr int kRecordLen = 79; // plus LF: 80 bytes a record, 80 MB in all
constexpr int kRows = 50;
constexpr int kCols = 100;

// Finds its task through the current session, so a task must be made current before the window is
// painted.
intptr_t BenchEditProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_PAINT) {
        SessionRec *s = SessGetCurrent();
        EditPaint(s, SessGetCurTask(s));
        return 0;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

struct Bench {
    std::string dir;
    SessionRec *sess = nullptr;
    PlatWnd *wnd = nullptr;
    PlatImage *img = nullptr;
    TaskRec *task = nullptr; // the loaded file, shared by the scroll and clipboard cases
};

std::string BigFile(const std::string &dir) { return dir + "/big.txt"; }

void MakeFile(const std::string &path)
{
    std::string record(kRecordLen, 'x');
    record += '\n';
    std::string all;
    all.reserve(size_t(kRecords) * (kRecordLen + 1));
    for (int i = 0; i < kRecords; ++i) {
        // Writes 8 digits and a closing null at index 8, nine bytes in all. The next line turns
        // that null into a blank, so record 42 starts "00000042 " and keeps its length.
        std::snprintf(&record[0], 9, "%08d", i);
        record[8] = ' ';
        all += record;
    }
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // task opens it.
    std::ofstream(path, std::ios::binary).write(all.data(), (std::streamsize)all.size());
}

Bench &Setup()
{
    static Bench b = [] {
        Bench x;
        // Set before PlatInit, which comes after it; a value already in the environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char arg0[] = "bench_ScrollClipBench";
        static char *argv[] = {arg0, nullptr};
        PlatInit(1, argv);
        x.dir = BenchDataDir("vellum-scrollclipbench");
        MakeFile(BigFile(x.dir));
        x.sess = BenchNewSession();
        VarStorePut(x.sess, "ZPATH.FILEPROFILES", x.dir.c_str());
        VarStorePut(x.sess, "ZBACKUP", "NEVER");
        PlatRegisterClass("ScrollClipBenchEdit", BenchEditProc, 0);
        PlatFont *font = PlatCreateFont("Courier", 14, FW_NORMAL, DEFAULT_CHARSET);
        PlatTextMetrics tm{};
        PlatGetFontMetrics(font, &tm);
        SessSetEditFont(x.sess, font);
        SessSetEditCharWidth(x.sess, tm.aveCharWidth);
        SessSetEditCharHeight(x.sess, tm.height);
        SessSetRowHeight(x.sess, tm.height + 1);
        SessSetScreenCols(x.sess, kCols);
        SessSetScreenRows(x.sess, kRows);
        x.wnd = PlatCreateWindow("ScrollClipBenchEdit", "", 0, 0, 0, kCols * tm.aveCharWidth + 2,
                                 kRows * (tm.height + 1) + 2, nullptr, 0);
        int w = 0, h = 0;
        PlatGetClientSize(x.wnd, &w, &h);
        x.img = PlatImageNew(w, h);
        return x;
    }();
    return b;
}

TaskRec *OpenLoaded(Bench &b, const std::string &path)
{
    TaskRec *task = BenchOpenFile(b.sess, path);
    // Opening reads only a first batch; the rest is loaded here so that no later case times part
    // of a load.
    FileLoadRest(task);
    TaskSetWindow(task, TW_EDIT, b.wnd);
    TaskSetLcmdCols(task, 6);
    TaskSetTopLine(task, TaskGetFirstLine(task));
    return task;
}

TaskRec *Loaded()
{
    Bench &b = Setup();
    if (!b.task)
        b.task = OpenLoaded(b, BigFile(b.dir));
    // Done on every call, not just the first, because BM_PasteAll makes another task current.
    SessSetCurTask(b.sess, b.task);
    return b.task;
}

// The reference: opening and loading the whole file in this run.
void BM_LoadMillionLines(benchmark::State &state)
{
    Bench &b = Setup();
    for (auto _ : state) {
        TaskRec *task = BenchOpenFile(b.sess, BigFile(b.dir));
        FileLoadRest(task);
        benchmark::DoNotOptimize(TaskGetLineCount(task));
        state.PauseTiming();
        // Freed outside the timing, so that each pass loads into a new task and only the load
        // counts.
        TaskFree(task);
        state.ResumeTiming();
    }
}

// PF8: one page down, the scroll bars and caret brought up to date, the area repainted.
void BM_PageDownAndRepaint(benchmark::State &state)
{
    TaskRec *task = Loaded();
    Bench &b = Setup();
    TaskSetTopLine(task, TaskGetFirstLine(task));
    for (auto _ : state) {
        // At the end of the data the scroll starts again from the top, untimed. With 50 rows to a
        // page this comes about once in 20,000 passes, so the clock is seldom stopped.
        if (LineGetType(TaskGetTopLine(task)) == LINE_BOF) {
            state.PauseTiming();
            TaskSetTopLine(task, TaskGetFirstLine(task));
            state.ResumeTiming();
        }
        PageDown(task, "PAGE");
        CursorApplyScreenFlags(task);
        // Comes after the scroll, so the image shows the new page.
        PlatPaintWindowIntoImage(b.wnd, b.img);
    }
}

void BM_MaxDown(benchmark::State &state)
{
    TaskRec *task = Loaded();
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the top before each pass, so that every MAX crosses the whole file.
        TaskSetTopLine(task, TaskGetFirstLine(task));
        state.ResumeTiming();
        PageDown(task, "MAX");
        CursorApplyScreenFlags(task);
    }
}

void BM_SelectAll(benchmark::State &state)
{
    TaskRec *task = Loaded();
    for (auto _ : state) {
        SelectAll(task);
        state.PauseTiming();
        // Each pass must start with nothing selected, as the first one does.
        SelectClear(task);
        state.ResumeTiming();
    }
}

void BM_CopyAll(benchmark::State &state)
{
    TaskRec *task = Loaded();
    // One selection serves all passes; only the copy is timed.
    SelectAll(task);
    for (auto _ : state)
        if (SelectCopy(task) != 0)
            state.SkipWithError("copy failed");
    SelectClear(task);
    std::string clip;
    // Read back after the loop, so the counter reports what the clipboard really holds.
    PlatClipboardGetBytes(&clip);
    state.counters["clipboard_bytes"] = double(clip.size());
}

// PASTE of the copied million lines into an empty file.
void BM_PasteAll(benchmark::State &state)
{
    Bench &b = Setup();
    TaskRec *task = Loaded();
    // Fills the clipboard itself, so the case also works when BM_CopyAll is filtered out.
    SelectAll(task);
    SelectCopy(task);
    SelectClear(task);
    // Creates the file, or empties one that is there.
    std::ofstream(b.dir + "/empty.txt").flush();
    for (auto _ : state) {
        state.PauseTiming();
        // A new task for each pass, so that the paste does not land behind the lines of the one
        // before.
        TaskRec *empty = OpenLoaded(b, b.dir + "/empty.txt");
        SessSetCurTask(b.sess, empty);
        TaskSetCursorRow(empty, 0);
        state.ResumeTiming();
        if (SelectPaste(empty, nullptr) != 0)
            state.SkipWithError("paste failed");
        state.PauseTiming();
        benchmark::DoNotOptimize(TaskGetLineCount(empty));
        TaskFree(empty);
        state.ResumeTiming();
    }
}

// The parts of PF8 one by one: the scroll alone, the scroll bars and caret, the repaint.
void BM_PageDownOnly(benchmark::State &state)
{
    TaskRec *task = Loaded();
    TaskSetTopLine(task, TaskGetFirstLine(task));
    for (auto _ : state) {
        // The return to the top stays inside the timing here; it is a single step in about 20,000
        // pages.
        if (LineGetType(TaskGetTopLine(task)) == LINE_BOF)
            TaskSetTopLine(task, TaskGetFirstLine(task));
        PageDown(task, "PAGE");
    }
}
void BM_ScrollBarsOnly(benchmark::State &state)
{
    TaskRec *task = Loaded();
    // The middle of the file, and it does not move between passes, so each pass does its work for
    // the same position.
    TaskSetTopLine(task, TaskGetDataLine(task, 500000));
    for (auto _ : state)
        CursorUpdateScrollCaret(task);
}
void BM_RepaintOnly(benchmark::State &state)
{
    TaskRec *task = Loaded();
    Bench &b = Setup();
    // Nothing scrolls in this loop, so the same rows are painted each time.
    TaskSetTopLine(task, TaskGetDataLine(task, 500000));
    for (auto _ : state)
        PlatPaintWindowIntoImage(b.wnd, b.img);
}
BENCHMARK(BM_PageDownOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollBarsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageDownAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaxDown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond)->Iterations(3);
// The count is fixed because the framework picks one from the timed part alone, while each pass
// here also opens and frees a task untimed.
BENCHMARK(BM_PasteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
