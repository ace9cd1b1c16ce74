// Edit-area painting: a full 200 x 200 cell edit area, plain and colorized, with the offscreen platform.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrLine.h"
#include "files/ClrSpec.h"
#include "display/Paint.h"
#include "files/FileProf.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

namespace {

// Measures how long EditPaint takes to fill a large edit area, once into an image and once through
// a shown window. Setup builds a plain and a colorized fixture on first use, both on one shared
// session, and keeps them for later calls. A paint reaches BenchEditProc as WM_PAINT, which draws
// the current task of the current session. Each case must therefore make its fixture's task
// current before it paints.
constexpr int kCols = 200;
constexpr int kRows = 200;

// The window carries no task of its own here: what is painted depends on SessGetCurrent and
// SessGetCurTask at the time of the message.
intptr_t BenchEditProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_PAINT) {
        SessionRec *s = SessGetCurrent();
        EditPaint(s, SessGetCurTask(s));
        return 0;
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

// A C-like colorization type built in memory.
ClrSpec *CLikeSpec(SessionRec *sess)
{
    ClrSpec *spec = ClrSpecNew(sess, "C");
    std::strcpy(spec->delimiters, "(){};,=+-*/<>");
    spec->litFg = 12;
    spec->intFg = 13;
    spec->begEndFg = 2;
    std::strcpy(spec->beginStr, "/*");
    std::strcpy(spec->endStr, "*/");
    spec->beginLen = spec->endLen = 2;
    spec->wordSets[0].fg = 9;
    spec->wordSets[1].fg = 10;
    ClrSpecAddWords(sess, spec, &spec->wordSets[0], "if else for while return int char", 0);
    ClrSpecAddWords(sess, spec, &spec->wordSets[1], "static const struct", 0);
    return spec;
}

struct Fixture {
    SessionRec *sess = nullptr;
    TaskRec *task = nullptr;
    PlatWnd *wnd = nullptr;
    PlatImage *img = nullptr;
};

// One session, a task of 300 lines of 250 characters and an edit window of
// 200 x 200 cells; colorized lines when asked.
Fixture &Setup(bool colorized)
{
    static Fixture f[2];
    Fixture &x = f[colorized ? 1 : 0];
    // The framework may call a benchmark function several times to settle its iteration count; a
    // task already set means the fixture is complete.
    if (x.task)
        return x;
    static bool init = [] {
        // Must come before PlatInit to have an effect. The last argument 0 keeps a platform
        // already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char arg0[] = "bench_PaintBench";
        static char *argv[] = {arg0, nullptr};
        return PlatInit(1, argv) == 0;
    }();
    (void)init;
    static SessionRec *shared = [] {
        SessionRec *s = SessNew();
        SessInit(s);
        SessSetCurrent(s);
        return s;
    }();
    x.sess = shared;
    SessionRec *sess = x.sess;
    PlatRegisterClass("PaintBenchEdit", BenchEditProc, 0);
    PlatFont *font = PlatCreateFont("Courier", 14, FW_NORMAL, DEFAULT_CHARSET);
    PlatTextMetrics tm{};
    PlatGetFontMetrics(font, &tm);
    SessSetEditFont(sess, font);
    SessSetEditCharWidth(sess, tm.aveCharWidth);
    SessSetEditCharHeight(sess, tm.height);
    // One pixel more than the font height; the window height below is computed from the same sum.
    SessSetRowHeight(sess, tm.height + 1);
    SessSetScreenCols(sess, kCols);
    SessSetScreenRows(sess, kRows);
    SessSetShowLineNum(sess, 1);
    x.task = TaskCreate(sess, "/tmp/paintbench.c", 0);
    TaskSetProfile(x.task, FileProfRead(sess, "DEFAULT"));
    // Set before the lines are added, because add colorizes each line as it appends it.
    if (colorized)
        TaskGetProfile(x.task)->ColorSpec = CLikeSpec(sess);
    const std::string pattern = "static int count = 42; if (count > 7) return \"text\"; /* note */ ";
    auto add = [&](int type, const std::string &text, int recNum) {
        LineRec *l = LineNew(x.task, text.data(), (int32_t)text.size());
        l->type = (uint8_t)type;
        l->recNum = recNum;
        ListAppend(TaskGetLineList(x.task), AsListNode(l));
        LineColorize(x.task, l);
    };
    add(LINE_TOF, "", 0);
    for (int i = 1; i <= 300; i++) {
        std::string text;
        while (text.size() < 250)
            text += pattern;
        // The pattern has 64 characters, so text grows to 256. A start at i % 13, from 0 to 12,
        // leaves 250 down to 244 characters, still wider than the 200 columns, and shifts the
        // words from row to row.
        add(LINE_TEXT, text.substr((size_t)(i % 13), 250), i);
    }
    add(LINE_BOF, "", 0);
    // The repaint flag is read before the call and put back after it, so setting the column count
    // leaves it as it was.
    int repaint = TaskNeedsRepaint(x.task);
    TaskSetLcmdCols(x.task, 7);
    TaskSetRepaint(x.task, repaint);
    x.wnd = PlatCreateWindow("PaintBenchEdit", "", 0, 0, 0, kCols * tm.aveCharWidth + 2,
                             kRows * (tm.height + 1) + 2, nullptr, 0);
    TaskSetWindow(x.task, TW_EDIT, x.wnd);
    TaskSetTopLine(x.task, TaskGetFirstLine(x.task));
    int w = 0, h = 0;
    // The image takes its size from the real client area, not from the size asked for above.
    PlatGetClientSize(x.wnd, &w, &h);
    x.img = PlatImageNew(w, h);
    return x;
}

void PaintFullArea(benchmark::State &state, bool colorized)
{
    Fixture &x = Setup(colorized);
    SessionRec *sess = x.sess;
    // The current task is the one painted.
    SessSetCurTask(sess, x.task);
    for (auto _ : state)
        PlatPaintWindowIntoImage(x.wnd, x.img);
    state.counters["cells"] = kCols * kRows;
}

// The same through the window's own paint event (a shown window, repainted now).
void BM_PaintFullEditAreaOnWindow(benchmark::State &state)
{
    Fixture &x = Setup(false);
    SessSetCurTask(x.sess, x.task);
    // The window is shown, pending events are handled and one update is made before the loop, so
    // the first display is not timed.
    PlatShowWindow(x.wnd, SW_SHOW);
    PlatProcessEvents();
    PlatUpdateWindow(x.wnd);
    for (auto _ : state)
        PlatUpdateWindow(x.wnd);
    // Hidden again, since this fixture is shared with the plain image case.
    PlatShowWindow(x.wnd, SW_HIDE);
    state.counters["cells"] = kCols * kRows;
}

void BM_PaintFullEditArea(benchmark::State &state) { PaintFullArea(state, false); }
void BM_PaintFullEditAreaColorized(benchmark::State &state) { PaintFullArea(state, true); }

BENCHMARK(BM_PaintFullEditArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullEditAreaColorized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullEditAreaOnWindow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
