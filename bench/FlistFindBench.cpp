// File-list FIND beside grep, in two settings:
//  - many small files: 20,000 and 100,000 files of 4 KB of words (with near
//    misses of the string), the string in 100 of them; FIND and `grep -rlF STRING DIR` each timed five times on
//    warm files (median), and the files each found compared;
//  - few large files: 1,000 files of 1 MB (the string in 100 of them) beside
//    `grep -rl STRING DIR`, and the file-list CHANGE of that string beside
//    `sed -i` over the same files, each timed once; the CHANGE and sed runs
//    each start from freshly written files (not timed).
// Prints the times and the ratios.
//   bench_FlistFindBench [small|large]   one setting only (default: both)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLargeFiles = 1000;
constexpr int kWithString = 100;
constexpr int kLargeLines = 10600; // lines of 98 characters and a line end: about 1 MB
constexpr int kRuns = 5;
const char kString[] = "needle4711";

// The large files, the string on the middle line of every tenth one.
void MakeLargeFiles(const std::string &dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string line = std::string(98, 'x') + "\n";
    const std::string marked = std::string(44, 'x') + kString + std::string(44, 'x') + "\n";
    for (int i = 0; i < kLargeFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.bench", i);
        std::ofstream out(dir + name, std::ios::binary);
        for (int l = 0; l < kLargeLines; ++l)
            out << (i % (kLargeFiles / kWithString) == 0 && l == kLargeLines / 2 ? marked : line);
    }
}

// Files of 4,096 bytes: 64 lines of lower-case words, 63 characters and a
// line end each; the string on line 32 of every (count / 100)th file. Named
// ".txt", a type with no profile of its own: each file's profile is chosen
// the long way, through the fallbacks, as for most files people search.
void MakeSmallFiles(const std::string &dir, int count)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    static const char *const kWords[] = {"the", "needs", "of", "needle", "record", "file", "list", "edit",
                                         "and", "to", "4711", "a", "find", "line", "column", "profile"};
    std::mt19937 rng(11);
    auto line = [&] {
        std::string text;
        while (text.size() < 63)
            text += std::string(kWords[rng() % 16]) + " ";
        text.resize(63);
        return text + "\n";
    };
    for (int i = 0; i < count; ++i) {
        std::string bytes;
        for (int l = 0; l < 64; ++l)
            bytes += line();
        if (i % (count / kWithString) == 0)
            bytes.replace(32 * 64 + 20, std::strlen(kString), kString);
        char name[32];
        std::snprintf(name, sizeof name, "/s%06d.txt", i);
        std::ofstream(dir + name, std::ios::binary) << bytes;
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

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    // The names of the files FIND kept, sorted.
    std::vector<std::string> Kept() const
    {
        std::vector<std::string> names;
        for (const DirEntry *e = ListFirstAs<DirEntry>(&ctx.list->files); e; e = ListNextAs(e))
            if (!e->hidden && e->hitCount > 0)
                names.push_back(e->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    SessionRec *sess;
    FlistContext ctx{};
};

// The names of the files in grep's list of paths, sorted.
std::vector<std::string> NamesIn(const std::string &listing)
{
    std::vector<std::string> names;
    std::ifstream in(listing);
    for (std::string path; std::getline(in, path);)
        names.push_back(fs::path(path).filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void RunSmall(SessionRec *sess, const std::string &base, int count)
{
    const std::string dir = base + "/small";
    const std::string listing = base + "/grep.out";
    MakeSmallFiles(dir, count);
    const std::string grep = "grep -rlF " + std::string(kString) + " '" + dir + "' > '" + listing + "'";
    Shell(grep); // warms the page cache
    std::vector<double> finds, greps;
    std::vector<std::string> kept;
    for (int r = 0; r < kRuns; ++r) {
        ListOf list(sess, dir);
        finds.push_back(Seconds([&] { FlistCmdFind(sess, kString); }));
        kept = list.Kept();
        greps.push_back(Shell(grep));
    }
    const std::vector<std::string> grepped = NamesIn(listing);
    const double find = Median(finds), ref = Median(greps);
    std::printf("File-list FIND over %d files of 4 KB, the string in %d (median of %d)\n", count, kWithString,
                kRuns);
    std::printf("  FIND %7.3f s (%zu found)   grep -rlF %7.3f s (%zu found)   FIND / grep = %.2f (goal <= 3)   %s\n",
                find, kept.size(), ref, grepped.size(), find / ref,
                kept == grepped ? "same files" : "FILES DIFFER");
    fs::remove_all(dir);
    fs::remove(listing);
}

void RunLarge(SessionRec *sess, const std::string &base)
{
    const std::string dir = base + "/files";
    MakeLargeFiles(dir);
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
    MakeLargeFiles(dir);
    Shell("cat '" + dir + "'/* > /dev/null");
    const double sed = Shell("sed -i s/" + std::string(kString) + "/pin4711/g '" + dir + "'/*");

    std::printf("File-list FIND and CHANGE over %d files of 1 MB, the string in %d\n", kLargeFiles, kWithString);
    std::printf("  FIND   %7.3f s (%d found)     grep -rl %7.3f s   FIND / grep = %.2f (goal <= 3)\n", find, found,
                grep, find / grep);
    std::printf("  CHANGE %7.3f s (%d changed)   sed -i   %7.3f s   CHANGE / sed = %.2f (goal <= 1)\n", change,
                changed, sed, change / sed);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    const std::string base = BenchDataDir("vellum-flistfind");
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    SessSetScreenRows(sess, 50);
    SessSetRowHeight(sess, 16);
    VarStorePut(sess, "ZPATH.FILEPROFILES", base.c_str());
    VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    VarStorePut(sess, "ZBACKUP", "NEVER");
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "200000");

    if (only.empty() || only == "small") {
        RunSmall(sess, base, 20000);
        RunSmall(sess, base, 100000);
    }
    if (only.empty() || only == "large")
        RunLarge(sess, base);
    return 0;
}
