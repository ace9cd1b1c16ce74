// Shared fixture of the file-list window tests: a main window of the editor, the dialog font,
// the default colours, and a folder of files to list.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "display/Main.h"
#include "filelists/Flist.h"
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"
#include "platform/PlatDraw.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

// Gives a test a real main window on which file lists can open, then takes everything down again.
// SetUp registers the window classes before creating the window, ties the window to the session,
// and sets the font, colours and variables that opening and painting a list rely on. Tests then
// make files with a fixed time, open a list, and read the result through Cur, TopName and
// RowNames. TearDown goes the other way: lists and tasks first, then the activities, and the main
// window last, because the list frames are its children.
class FlistFixture : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // Dates in the rows are local time: fix the zone so the texts are the same everywhere.
        setenv("TZ", "UTC0", 1);
        // Changing the environment alone need not reach the C library's zone data; tzset makes it
        // read TZ again.
        tzset();
        PlatControlsRegister();
        PlatScrollRegister();
        MainRegisterClasses();
        PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4);
        PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
        main = PlatCreateWindow("LYMMain", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, 0);
        ASSERT_NE(main, nullptr);
        // Word 0 holds the tag and word 1 the session pointer; list frames carry the same pair.
        PlatSetWindowWord(main, 0, PLAT_WINDOW_TAG);
        PlatSetWindowWord(main, 1, (intptr_t)sess);
        SessSetMainWnd(sess, main);
        SessSetMainReady(sess, 1);
        PlatFont *font = PlatGetStockFixedFont();
        PlatTextMetrics tm{};
        PlatGetFontMetrics(font, &tm);
        SessSetDlgFont(sess, font);
        SessSetDlgCharWidth(sess, tm.aveCharWidth);
        SessSetDlgCharHeight(sess, tm.height + tm.externalLeading);
        cw = tm.aveCharWidth;
        ch = tm.height + tm.externalLeading;
        static const uint32_t kPalette[16] = {0,       8421504, 12632256, 16777215, 32768,    32896,
                                              65280,   65535,   8388608,  8421440,  16711680, 16776960,
                                              128,     8388736, 255,      16711935};
        for (int i = 0; i < 16; i++)
            SessSetPaletteColor(sess, i, kPalette[i]);
        // The two numbers are palette indexes, foreground then background: 7 on 0 is yellow on
        // black, 3 on 10 white on blue, and 0 on 3 black on white.
        SessSetColorPair(sess, 19, 7, 0);  // File List SELECT
        SessSetColorPair(sess, 20, 3, 10); // File List DIR
        SessSetColorPair(sess, 21, 0, 3);  // File List FILE
        VarStorePut(sess, "ZOPEN.SHOW.DIRS", "TRUE");
        VarStorePut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", "USA");
        VarStorePut(sess, "ZFLIST.LASTSORT", "NAME");
        VarStorePut(sess, "ZFLIST.MAXENTRIES", "10000");
    }

    void TearDown() override
    {
        // Nested lists may still be open when a test ends, so each is popped and its windows
        // destroyed until none is current.
        while (SessGetCurFlist(sess))
            FlistDestroyWindows(SessPopFlist(sess));
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        PlatDestroyWindow(main);
        PlatProcessEvents();
        unsetenv("TZ");
        tzset();
        TaskFixture::TearDown();
    }

    // A file of size bytes, last written at the given time (seconds since 1970, UTC).
    std::string MakeFile(const std::string &path, size_t size, int64_t mtime = 1772841909)
    {
        // The time is set after the write, because writing would move it to now.
        WriteFile(path, std::string(size, 'x'));
        SetTime(path, mtime);
        return path;
    }
    std::string MakeDir(const std::string &path, int64_t mtime = 1772841909)
    {
        std::filesystem::create_directories(path);
        SetTime(path, mtime);
        return path;
    }
    static void SetTime(const std::string &path, int64_t mtime)
    {
        namespace fs = std::filesystem;
        // The file clock may count from another epoch than the system clock, so the seconds are
        // converted instead of being used directly.
        std::chrono::sys_seconds when{std::chrono::seconds(mtime)};
        fs::last_write_time(path, fs::file_time_type::clock::from_sys(when));
    }

    FlistContext *Cur() { return SessGetCurFlist(sess); }
    std::string TopName()
    {
        // Gives kind and name joined by a colon, such as "task:a.c", or an empty string when no
        // activity is left.
        ActivityRec *top = SessGetTopActivity(sess);
        return top ? std::string(top->kind) + ":" + top->name : "";
    }
    std::string Text(PlatWnd *w) { return PlatGetWindowTextString(w); }
    // The names of the shown rows in display order, pseudo rows included.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> out;
        FlistContext *fl = Cur();
        if (!fl || !fl->list)
            return out;
        auto walk = [&](const ListHead *entries) {
            for (const DirEntry *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
                if (!e->hidden)
                    out.emplace_back(e->name);
        };
        // Directories come before files. The list's own switches decide, so changing
        // ZOPEN.SHOW.DIRS after opening does not alter the result.
        if (fl->showDirs)
            walk(&fl->list->dirs);
        if (fl->showFiles)
            walk(&fl->list->files);
        return out;
    }
    static std::string ArtifactDir()
    {
        const char *build = std::getenv("VE_BUILD_DIR");
        std::string dir = std::string(build ? build : "/tmp") + "/test-artifacts/filelists";
        std::filesystem::create_directories(dir);
        return dir;
    }

    PlatWnd *main = nullptr;
    int cw = 8, ch = 16;
};
