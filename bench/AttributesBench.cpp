// The ATTRIBUTES dialog's apply on a file list of 100,000 files in one folder,
// Read-only checked: beside `find DIR -maxdepth 1 -type f -exec chmod a-w {} +`
// on the same folder. Each run finds every file writable and makes it
// read-only; between runs the files are made writable again (not timed).
// Prints the times (best of five) and the ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgSettings.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100000;
constexpr int kRuns = 5;

// 100,000 empty files in one folder, made once; a marker tells it is complete.
void MakeFolder(const std::string &dir)
{
    if (fs::exists(dir + "/../attr.complete"))
        return;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(dir + "/file" + std::to_string(i) + ".txt");
    std::ofstream(dir + "/../attr.complete") << "1\n";
}

void MakeWritable(const std::string &dir)
{
    if (std::system(("find '" + dir + "' -maxdepth 1 -type f -exec chmod u+w {} +").c_str()) != 0)
        std::fprintf(stderr, "chmod u+w failed\n");
}

// The best of kRuns timings of run(), each on files made writable again first.
template <typename F> double BestSeconds(const std::string &dir, F run)
{
    return BenchBestSeconds(kRuns, [&] { MakeWritable(dir); }, run);
}

} // namespace

int main()
{
    const std::string dir = BenchDataDir("vellum-attributes") + "/files";
    MakeFolder(dir);
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "200000");
    DirListHeader *list = DirList(sess, nullptr, dir.c_str(), "*.*", "", 0, 1, 0);
    FlistContext ctx{};
    ctx.list = list;
    SessPushFlist(sess, &ctx);
    VarStorePut(sess, "Attributes.Attr.ReadOnly", "TRUE");
    for (const char *box : {"Attributes.Attr.Archive", "Attributes.Attr.System", "Attributes.Attr.Hidden"})
        VarStorePut(sess, box, "FALSE");

    const double apply = BestSeconds(dir, [&] {
        SessPushActivity(sess, "dialog", "ATTRIBUTES");
        DlgAttributesApply(sess);
    });
    const double find = BestSeconds(dir, [&] {
        if (std::system(("find '" + dir + "' -maxdepth 1 -type f -exec chmod a-w {} +").c_str()) != 0)
            std::fprintf(stderr, "find failed\n");
    });
    MakeWritable(dir);
    std::printf("ATTRIBUTES Read-only on %d files\n", list->fileCount);
    std::printf("  DlgAttributesApply %7.3f s\n", apply);
    std::printf("  find -exec chmod   %7.3f s   apply / find = %.2f (goal <= 1.5)\n", find, apply / find);
    SessPopFlist(sess);
    DirListFree(list);
    return 0;
}
