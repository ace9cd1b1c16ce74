// A file list of a folder of 100,000 files, page cache warm: FlistOpen to its first painted
// screen (every column shown, sorted by name) beside `ls -l` of the same folder. Prints the
// times (best of five) and the ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "display/Main.h"
#include "filelists/Flist.h"
#include "platform/PlatDraw.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100000;
constexpr int kRuns = 5;

const char *const kExts[] = {"c", "h", "txt", "TXT", "cpp", "md", "json", "", "log", "dat"};
const char *const kStems[] = {"alpha", "Beta", "gamma", "_build", "1st", "zeta", "Main", "util", "README", "x"};

// One folder of 100,000 files with varied names, sparse sizes up to 10 MB and
// dates spread over ten years. Made once; a marker file tells it is complete.
void MakeFolder(const std::string &root)
{
    if (fs::exists(root + "/.complete"))
        return;
    fs::remove_all(root);
    fs::create_directories(root);
    std::mt19937 rng(7);
    const auto now = fs::file_time_type::clock::now();
    for (int f = 0; f < kFiles; ++f) {
        const char *ext = kExts[rng() % 10];
        std::string path = root + "/" + kStems[rng() % 10] + std::to_string(f) + (*ext ? "." : "") + ext;
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, rng() % 10000000);
        fs::last_write_time(path, now - std::chrono::hours(rng() % 87600));
    }
    std::ofstream(root + "/.complete") << "1\n";
}

// A session with a main window of 1024 x 768, the stock fixed font as the
// dialog font and the default file-list settings.
SessionRec *WindowedSession()
{
    SessionRec *sess = BenchNewSession();
    MainRegisterClasses();
    PlatRegisterClass("LYMFlistGlobal", FlistWndProc, 4);
    PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
    PlatWnd *main = PlatCreateWindow("LYMMain", "LYM", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, 0);
    PlatSetWindowWord(main, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(main, 1, (intptr_t)sess);
    SessSetMainWnd(sess, main);
    SessSetMainReady(sess, 1);
    PlatTextMetrics tm{};
    PlatGetFontMetrics(PlatGetStockFixedFont(), &tm);
    SessSetDlgFont(sess, PlatGetStockFixedFont());
    SessSetDlgCharWidth(sess, tm.aveCharWidth);
    SessSetDlgCharHeight(sess, tm.height + tm.externalLeading);
    for (const char *v : {"ZOPEN.SHOW.DIRS", "ZOPEN.SHOW.FILES", "ZOPEN.SHOW.FIELD.SIZE", "ZOPEN.SHOW.FIELD.DATE",
                          "ZOPEN.SHOW.FIELD.ATTR", "ZOPEN.SHOW.FIELD.ACTION"})
        VarStorePut(sess, v, "TRUE");
    VarStorePut(sess, "ZFLIST.FORMAT.DATE", "USA");
    VarStorePut(sess, "ZFLIST.LASTSORT", "NAME");
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "200000");
    return sess;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    PlatSetUnattended(true);
    if (PlatInit(argc, argv) != 0)
        return 1;
    std::string dir = BenchDataDir("vellum-flistopen");
    std::string folder = dir + "/files";
    MakeFolder(folder);
    SessionRec *sess = WindowedSession();

    std::system(("ls -l '" + folder + "' >/dev/null").c_str()); // warm the page cache
    double ls = BenchBestSeconds(kRuns, [&] { std::system(("ls -l '" + folder + "' >/dev/null").c_str()); });
    int32_t rows = 0;
    double open = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        FlistOpen(sess, folder.c_str(), "*.*");
        FlistContext *fl = SessGetCurFlist(sess);
        PlatImage *img = fl ? PlatPaintWindowToImage(fl->wnd[FW_LIST]) : nullptr;
        PlatProcessEvents();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        open = s < open ? s : open;
        rows = fl ? fl->shownFiles : 0;
        PlatImageFree(img);
        FlistDismissLevelPop(sess);
    }
    std::printf("files=%d  ls -l: %.3f s  FlistOpen to the first painted screen: %.3f s  ratio %.2f (%d rows)\n",
                kFiles, ls, open, open / ls, rows);
    return 0;
}
