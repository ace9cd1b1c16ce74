// Program start-up and shutdown: the session, folders, main window, profile, fonts, first-run
// prompts, command line, the message loop, and what is saved at exit.
#include "display/Startup.h"

#include "platform/OS.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Gpcmd.h"
#include "core/FileHist.h"
#include "core/IntText.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "display/CmdLine.h"
#include "display/EditView.h"
#include "display/Main.h"
#include "display/PfShow.h"
#include "display/PosAndSize.h"
#include "filelists/Flist.h"
#include "platform/PlatDraw.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatWin.h"

namespace {

const char MAIN_CLASS[] = "LYMMain";
// The exit status of a run whose start was refused before its start-up command.
const int STARTUP_REFUSED_STATUS = 1;
const int WINDOW_DATA_WORDS = 4; // 16 bytes of window data

// Top-left corner of the normal rectangle of a window that starts maximized.
const int MAIN_NORMAL_CORNER = 20;

const int SMALL_FONT_POINTS = 8;
const int WEIGHT_NORMAL = 400;
const int WEIGHT_BOLD = 700;
const size_t FONT_PART = 64; // each part of a font setting, with its NUL

// ---- Fonts ----

// The parts of a font setting "face,size,style,charset".
struct FontSpec {
    char face[FONT_PART];
    char size[FONT_PART];
    char style[FONT_PART];
    char charset[FONT_PART];
};

FontSpec SplitFontSetting(SessionRec *sess, const char *var)
{
    FontSpec spec{};
    FontSpecSplit(VarStoreGet(sess, var), spec.face, spec.size, spec.style, spec.charset);
    return spec;
}

// A size in points as pixels on this screen,
// rounded to the nearest pixel.
int PointsToPixels(int points)
{
    long long scaled = (long long)points * PlatGetScreenDpiY();
    return int(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

int CharsetOf(const char *word)
{
    if (std::strcmp(word, "ANSI") == 0)
        return ANSI_CHARSET;
    if (std::strcmp(word, "OEM") == 0)
        return OEM_CHARSET;
    return DEFAULT_CHARSET;
}

// Point sizes a font setting may ask for; any other cannot be created.
constexpr int32_t MIN_POINTS = 1;
constexpr int32_t MAX_POINTS = 999;
// Extra pixels between rows, as the options dialog allows them.
constexpr int32_t MAX_LINE_LEADING = 3;

// The font a setting names: "Fixedsys" is the stock fixed-pitch font; null
// when the font cannot be created (its size out of range included).
PlatFont *CreateSettingFont(const FontSpec &spec, int weight)
{
    if (std::strcmp(spec.face, "Fixedsys") == 0)
        return PlatGetStockFixedFont();
    int32_t points = 0;
    if (!IntTextRead(spec.size, MIN_POINTS, MAX_POINTS, &points))
        return nullptr;
    // A point size is the em size, not the cell's height: 10 points of the
    // fixed-pitch font make the readable 8 x 16 cell at 96 dpi.
    return PlatCreateFont(spec.face, -PointsToPixels(points), weight, CharsetOf(spec.charset));
}

PlatTextMetrics MetricsOf(PlatFont *font)
{
    PlatTextMetrics tm{};
    PlatGetFontMetrics(font, &tm);
    return tm;
}

void CreateSmallFont(SessionRec *sess)
{
    PlatFont *font = PlatCreateFont("MS Sans Serif", PointsToPixels(SMALL_FONT_POINTS), WEIGHT_NORMAL, DEFAULT_CHARSET);
    SessSetSmallFont(sess, font ? font : PlatGetStockFixedFont());
}

} // namespace

void StartupCreateFonts(SessionRec *sess)
{
    CreateSmallFont(sess);
    FontSpec spec = SplitFontSetting(sess, "ZFONT.DIALOG");
    PlatFont *font = CreateSettingFont(spec, WEIGHT_NORMAL);
    if (!font) {
        SessMsgf(sess, "LYMMAIN5", "Unable to set dialog font, '%s, %s', using default font.", spec.face, spec.size);
        font = PlatGetStockFixedFont();
    }
    SessSetDlgFont(sess, font);
    PlatTextMetrics tm = MetricsOf(font);
    SessSetDlgCharWidth(sess, tm.aveCharWidth);
    SessSetDlgCharHeight(sess, tm.height + tm.externalLeading);
    MainSetEditFont(sess);
}

void MainSetEditFont(SessionRec *sess)
{
    FontSpec spec = SplitFontSetting(sess, "ZFONT.EDIT");
    PlatFont *font = CreateSettingFont(spec, std::strcmp(spec.style, "Bold") == 0 ? WEIGHT_BOLD : WEIGHT_NORMAL);
    if (!font) {
        SessMsgf(sess, "LYMMAIN40", "Unable to set edit font, '%s,%s,%s', using default font.", spec.face, spec.size,
                 spec.style);
        font = PlatGetStockFixedFont();
    }
    SessSetEditFont(sess, font);
    PlatTextMetrics tm = MetricsOf(font);
    int32_t charHeight = tm.height + tm.externalLeading;
    // A leading outside 0..3 is ignored, like a negative one.
    int32_t leading = IntTextOr(VarStoreGet(sess, "ZLINELEADING"), 0, MAX_LINE_LEADING, 0);
    SessSetEditCharWidth(sess, tm.aveCharWidth);
    SessSetEditCharHeight(sess, charHeight);
    SessSetRowHeight(sess, charHeight + leading);
    SessSetMsgLineHeight(sess, charHeight + 6);
}

namespace {

// ---- Start-up steps ----

SessionRec *StartSession()
{
    SessionRec *sess = SessNew();
    if (!sess)
        return nullptr;
    SessInit(sess);
    SessSetCurrent(sess);
    VarStorePut(sess, "ZLYMVERSION", "6.0");
    VarStorePut(sess, "ZLYMBUILD", "1311");
    SessSetPathSep(sess, "/");
    return sess;
}

void RegisterWindowClasses()
{
    MainRegisterClasses();
    PlatRegisterClass("LYMFlistGlobal", FlistWndProc, WINDOW_DATA_WORDS);
    PlatRegisterClass("LYMFlistList", FlistWndProc, WINDOW_DATA_WORDS);
    SessRegisterProgressClass();
}

// The saved position "current", stored in the session as the client area.
WinPlacement ReadCurrentPosition(SessionRec *sess)
{
    WinPlacement p{};
    PosAndSizeRead(sess, &p.x, &p.y, &p.width, &p.height, &p.maximized, "current");
    SessSetMainX(sess, p.x);
    SessSetMainY(sess, p.y);
    SessSetMainWidth(sess, p.width);
    SessSetMainHeight(sess, p.height);
    SessSetMaximized(sess, p.maximized);
    return p;
}

// Where a window that starts maximized returns to when restored: (20, 20) to
// (width - 40 + twice the frame width, height - 40 + twice the frame height).
WinPlacement MaximizedNormalRect(const WinPlacement &saved)
{
    int right = saved.width - 40 + 2 * PlatGetSystemMetrics(SM_CXSIZEFRAME);
    int bottom = saved.height - 40 + 2 * PlatGetSystemMetrics(SM_CYSIZEFRAME);
    return WinPlacement{MAIN_NORMAL_CORNER, MAIN_NORMAL_CORNER, right - MAIN_NORMAL_CORNER,
                        bottom - MAIN_NORMAL_CORNER, 1};
}

// Creates the main window with its menu so that its client area is the saved
// one; the session keeps the saved values (creation reports interim sizes).
PlatWnd *CreateMainWindow(SessionRec *sess, const WinPlacement &saved)
{
    PlatWnd *wnd = PlatCreateWindow(MAIN_CLASS, "LYM", WS_OVERLAPPEDWINDOW, saved.x, saved.y, saved.width,
                                    saved.height, nullptr, 0);
    if (!wnd)
        return nullptr;
    PlatSetWindowWord(wnd, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(wnd, 1, reinterpret_cast<intptr_t>(sess));
    SessSetMainWnd(sess, wnd);
    PlatSetMenu(wnd, MainMenuBuild());
    WinPlacement rect = saved.maximized ? MaximizedNormalRect(saved) : PosAndSizeWindowRect(sess, saved);
    PlatMoveWindow(wnd, rect.x, rect.y, rect.width, rect.height);
    SessSetMainX(sess, saved.x);
    SessSetMainY(sess, saved.y);
    SessSetMainWidth(sess, saved.width);
    SessSetMainHeight(sess, saved.height);
    SessSetMaximized(sess, saved.maximized);
    SessSetMainReady(sess, 1);
    SessSetPopupMenu(sess, PlatMenuCreate());
    return wnd;
}

void ShowMainWindow(SessionRec *sess, PlatWnd *wnd)
{
    PlatShowWindow(wnd, SessIsMaximized(sess) ? SW_SHOWMAXIMIZED : SW_SHOW);
    PlatUpdateWindow(wnd);
    VarStorePut(sess, "ZLYMEXE", PlatProgramPath().c_str());
}

// Runs the command line; its result. A start refused before its start-up
// command ran (the message has been shown) has nobody to go on with it: the
// program is asked to close and *refusedUnattended is set.
int RunCommandLine(SessionRec *sess, int argc, char **argv, bool *refusedUnattended)
{
    SessSetCmdLineStart(sess, 1);
    int result = StartupCmdLine(sess, argc, argv);
    *refusedUnattended = result != 0 && StartupCmdLineGivesStartCommand(argc, argv);
    if (*refusedUnattended)
        SessPostClose(sess);
    return result;
}

// Frees the windows with their menus, the pop-up menu and the application
// object. Only sanitizer builds get here (the process ends in OS_proc_end
// otherwise), so that the leak checker reports what was really lost.
void FreeAtExit(SessionRec *sess, PlatWnd *wnd)
{
    PlatMenuDestroy(SessGetPopupMenu(sess));
    SessSetPopupMenu(sess, nullptr);
    PlatDestroyWindow(wnd);
    SessSetMainWnd(sess, nullptr);
    PlatShutdown();
}

void MarkDone(SessionRec *sess, const char *var)
{
    VarStorePut(sess, var, "TRUE");
    VarStoreSetPersist(sess, var, 1);
}

} // namespace

void StartupFirstRunPrompts(SessionRec *sess)
{
    if (!VarStoreGet(sess, "ZENTERKEYFIRSTTIME")[0]) {
        SessMsg(sess, "LYMMAIN20", "In a moment you will set preferences for certain keyboard settings.");
        GpcmdDispatch(sess, "dialog keysenter");
        MarkDone(sess, "ZENTERKEYFIRSTTIME");
    }
    if (!VarStoreGet(sess, "ZHELPFIRSTTIME")[0]) {
        SessMsg(sess, "LYMMAIN25",
                "Review HELP, item README, item CHANGES to see functional changes from Version 5.0 to 6.0.");
        MarkDone(sess, "ZHELPFIRSTTIME");
    }
}

void StartupShutdown(SessionRec *sess)
{
    ProfileWrite(sess);
    if (StartupMemReportWanted())
        MemReport(sess);
}

int WinMain(int argc, char **argv)
{
    StartupInstallHooks();
    if (PlatInit(argc, argv) != 0)
        return 1;
    SessionRec *sess = StartSession();
    if (!sess)
        return 1;
    RegisterWindowClasses();
    WinPlacement saved = ReadCurrentPosition(sess);
    PlatWnd *wnd = CreateMainWindow(sess, saved);
    if (!wnd) {
        PosAndSizeWrite(sess, "current");
        return 0;
    }
    ProfileRead(sess);
    SessBuildIdleTitle(sess);
    VarStorePut(sess, "ZATTRCHOICE", "'Ignore','MustBeOn','MustBeOff'");
    StartupCreateFonts(sess);
    EditPopupMenuBuild(sess);
    PfShowCreate(sess);
    ShowMainWindow(sess, wnd);
    StartupFirstRunPrompts(sess);
    int cmdLineResult = 0;
    bool refusedUnattended = false;
    if (argc > 1)
        cmdLineResult = RunCommandLine(sess, argc - 1, argv + 1, &refusedUnattended);
    SessUpdateMenus(sess);
    FileHistLoad(sess);
    SessBuildRecentMenu(sess);
    if (!SessGetCurTask(sess))
        SessSetTitle(sess, SessGetIdleTitle(sess));
    PfShowLayout(sess);
    PlatDragAcceptFiles(wnd, true);
    // The window is shown and the command line ran: an instance that started
    // this one waits for this before it goes on.
    OS_proc_signal_ready();
    int exitCode = PlatRunMessageLoop();
    if (refusedUnattended && exitCode == 0)
        exitCode = STARTUP_REFUSED_STATUS;
    StartupShutdown(sess);
    // After a command line that failed the position of the last good run stays.
    if (cmdLineResult == 0)
        PosAndSizeWrite(sess, "current");
    // Everything kept is written: the session, its windows and the toolkit's
    // caches are left to the process exit rather than freed one by one
    // (OS_proc_end ends it here, except in sanitizer builds).
    OS_proc_end(exitCode);
    FreeAtExit(sess, wnd);
    return exitCode;
}
