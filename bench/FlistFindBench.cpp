// The file-list FIND over 1,000 files of 1 MB (the string in 100 of them)
// beside `grep -rl STRING DIR`, and the file-list CHANGE of that string beside
// `sed -i` over the same files. Each is timed once on warm files; the CHANGE
// and sed runs each start from freshly written files (not timed).
// Prints the times and the ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
constexpr int kWithString = 100;
constexpr int kLines = 10600; // lines of 98 characters and a line end: about 1 MB
const char kString[] = "needle4711";

// The files, the string on the middle line of every tenth one.
void MakeFiles(const std::string &dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string line = std::string(98, 'x') + "\n";
    const std::string marked = std::string(44, 'x') + kString + std::string(44, 'x') + "\n";
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.bench", i);
        std::ofstream out(dir + name, std::ios::binary);
        for (int l = 0; l < kLines; ++l)
            out << (i % (kFiles / kWithString) == 0 && l == kLines / 2 ? marked : line);
    }
}

template <typename F> double Seconds(F run)
{
    auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Shell(const std::string &command)
{
    return Seconds([&] {
        if (std::system(command.c_str()) < 0)
            std::fprintf(stderr, "%s failed\n", command.c_str());
    });
}

// A file list of the folder as the current list (no windows).
struct ListOf {
    ListOf(SessionRec *sess, const std::string &dir) : sess(sess)
    {
        ctx.list = DirList(sess, nullptr, (dir + "/").c_str(), "*.*", "", 0, 1, 0);
        ctx.showFiles = 1;
        SessPushFlist(sess, &ctx);
    }
    ~ListOf()
    {
        SessPopFlist(sess);
        DirListFree(ctx.list);
    }
    SessionRec *sess;
    FlistContext ctx{};
};

} // namespace

int main()
{
    const std::string base = BenchDataDir("vellum-flistfind");
    const std::string dir = base + "/files";
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    SessSetScreenRows(sess, 50);
    SessSetRowHeight(sess, 16);
    VarStorePut(sess, "ZPATH.FILEPROFILES", base.c_str());
    VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    VarStorePut(sess, "ZBACKUP", "NEVER");

    MakeFiles(dir);
    Shell("cat '" + dir + "'/* > /dev/null"); // warm the page cache for both
    int found = 0;
    double find;
    {
        ListOf list(sess, dir);
        find = Seconds([&] { found = FlistCmdFind(sess, kString); });
    }
    const double grep = Shell("grep -rl " + std::string(kString) + " '" + dir + "' > /dev/null");

    int changed = 0;
    double change;
    {
        ListOf list(sess, dir);
        change = Seconds([&] { changed = FlistCmdChange(sess, (std::string(kString) + " pin4711 all").c_str()); });
    }
    MakeFiles(dir);
    Shell("cat '" + dir + "'/* > /dev/null");
    const double sed = Shell("sed -i s/" + std::string(kString) + "/pin4711/g '" + dir + "'/*");

    std::printf("File-list FIND and CHANGE over %d files of 1 MB, the string in %d\n", kFiles, kWithString);
    std::printf("  FIND   %7.3f s (%d found)     grep -rl %7.3f s   FIND / grep = %.2f (goal <= 3)\n", find, found,
                grep, find / grep);
    std::printf("  CHANGE %7.3f s (%d changed)   sed -i   %7.3f s   CHANGE / sed = %.2f (goal <= 1)\n", change,
                changed, sed, change / sed);
    fs::remove_all(dir);
    return 0;
}
