// Directory lists of a tree of 100,000 files in 1,000 folders, page cache warm: the
// recursive scan a recursive file list makes, beside `find -printf` and `ls -lR` of the
// same tree; then DirListSort by every key and direction beside `LC_ALL=C sort` of a
// file of the same names. Prints the times (best of five) and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/DirList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;
constexpr int kRuns = 5;

const char *const kExts[] = {"c", "h", "txt", "TXT", "cpp", "md", "json", "", "log", "Makefile"};
const char *const kStems[] = {"alpha", "Beta", "gamma", "_build", "1st", "zeta", "Main", "util", "README", "x"};

// Folders d0/ .. d9/ with 100 subfolders each (1,000 folders below the top),
// each holding 100 files with varied names, sparse sizes up to 10 MB and
// dates spread over ten years. Made once; a marker file tells it is complete.
void MakeTree(const std::string &root)
{
    if (fs::exists(root + "/.complete"))
        return;
    fs::remove_all(root);
    std::mt19937 rng(42);
    const auto now = fs::file_time_type::clock::now();
    for (int d = 0; d < kFolders; ++d) {
        std::string dir = root + "/d" + std::to_string(d / 100) + "/sub" + std::to_string(d);
        fs::create_directories(dir);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            const char *ext = kExts[rng() % 10];
            std::string name = std::string(kStems[rng() % 10]) + std::to_string(rng() % 100000) + (*ext ? "." : "") + ext;
            std::string path = dir + "/" + name;
            std::ofstream(path, std::ios::binary).put('x');
            fs::resize_file(path, rng() % 10000000);
            fs::last_write_time(path, now - std::chrono::hours(rng() % 87600));
        }
    }
    std::ofstream(root + "/.complete") << "1\n";
}

// One folder of 100,000 files, as a non-recursive file list of it reads it.
void MakeFlatFolder(const std::string &root)
{
    if (fs::exists(root + "/.complete"))
        return;
    fs::remove_all(root);
    fs::create_directories(root);
    for (int f = 0; f < kFolders * kFilesPerFolder; ++f)
        std::ofstream(root + "/" + kStems[f % 10] + std::to_string(f) + "." + kExts[f % 7], std::ios::binary)
            .put('x');
    std::ofstream(root + "/.complete") << "1\n";
}

double Shell(const std::string &cmd)
{
    return BenchBestSeconds(kRuns, [&] {
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    });
}

// What a recursive file list of "*.*" reads: the folder tree, then the files of
// the top folder and of every folder found.
DirListHeader *ScanLikeARecursiveList(SessionRec *sess, const std::string &top)
{
    DirListHeader *list = DirList(sess, nullptr, top.c_str(), "", "*.*", 1, 0, 1);
    DirList(sess, list, top.c_str(), "*.*", "", 0, 1, 1);
    std::vector<std::string> folders;
    for (auto *e = ListFirstAs<DirEntry>(&list->dirs); e; e = ListNextAs(e))
        folders.push_back(std::string(e->directory) + e->name);
    for (const std::string &folder : folders)
        DirList(sess, list, folder.c_str(), "*.*", "", 0, 1, 0);
    return list;
}

void Relink(ListHead *h, const std::vector<DirEntry *> &order)
{
    *h = ListHead{};
    for (DirEntry *e : order)
        ListAppend(h, AsListNode(e));
}

std::vector<DirEntry *> OrderOf(const ListHead *h)
{
    std::vector<DirEntry *> v;
    for (auto *e = ListFirstAs<DirEntry>(h); e; e = ListNextAs(e))
        v.push_back(e);
    return v;
}

} // namespace

int main()
{
    std::string dir = BenchDataDir("vellum-dirlist");
    std::string top = dir + "/tree";
    MakeTree(top);
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "200000");

    std::system(("find '" + top + "' >/dev/null").c_str()); // warm the page cache
    double find = Shell("find '" + top + "' -printf '%s %T@ %p\\n' >/dev/null");
    double ls = Shell("ls -lR '" + top + "' >/dev/null");
    DirListHeader *list = nullptr;
    double scan = 1e9, release = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        DirListHeader *made = ScanLikeARecursiveList(sess, top);
        auto t1 = std::chrono::steady_clock::now();
        scan = std::min(scan, std::chrono::duration<double>(t1 - t0).count());
        if (!list) {
            list = made;
            continue;
        }
        DirListFree(made);
        release = std::min(release, std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
    }
    std::printf("DirList, recursive:  %d folders, %d files\n", list->dirCount, list->fileCount);
    std::printf("  DirList            %7.3f s\n", scan);
    std::printf("  find -printf       %7.3f s   DirList / find  = %.2f (goal <= 1)\n", find, scan / find);
    std::printf("  ls -lR             %7.3f s   DirList / ls -lR = %.2f (goal < 0.5)\n", ls, scan / ls);
    std::printf("  DirListFree        %7.3f s\n", release);

    std::string names = dir + "/names.txt";
    {
        std::ofstream out(names);
        for (auto *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e))
            out << e->name << '\n';
    }
    double sort = Shell("LC_ALL=C sort '" + names + "' >/dev/null");
    std::printf("DirListSort of the same entries (from scan order):\n");
    std::printf("  LC_ALL=C sort      %7.3f s\n", sort);
    const std::vector<DirEntry *> dirs0 = OrderOf(&list->dirs), files0 = OrderOf(&list->files);
    double worst = 0;
    for (const char *key : {"NAME", "EXT", "SIZE", "DATE", "ATTR", "ACTION", "PATH"})
        for (const char *way : {"A", "D"}) {
            std::string text = std::string(key) + " " + way;
            double best = 1e9;
            for (int i = 0; i < kRuns; ++i) {
                Relink(&list->dirs, dirs0);
                Relink(&list->files, files0);
                auto t0 = std::chrono::steady_clock::now();
                DirListSort(sess, list, text.c_str());
                double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                best = s < best ? s : best;
            }
            worst = best > worst ? best : worst;
            std::printf("  SORT %-10s    %7.3f s   / sort = %.2f (goal <= 1)\n", text.c_str(), best, best / sort);
        }
    std::printf("  slowest key        %7.3f s   / sort = %.2f\n", worst, worst / sort);
    DirListFree(list);

    std::string flat = dir + "/flat";
    MakeFlatFolder(flat);
    std::system(("ls -f '" + flat + "' >/dev/null").c_str());
    double lsl = Shell("ls -l '" + flat + "' >/dev/null");
    double read = BenchBestSeconds(kRuns, [&] {
        DirListHeader *one = DirList(sess, nullptr, flat.c_str(), "*.*", "*.*", 1, 1, 0);
        DirListSort(sess, one, "NAME");
        DirListFree(one);
    });
    std::printf("DirList + SORT NAME of one folder of 100,000 files (what a file list reads first):\n");
    std::printf("  DirList + sort     %7.3f s\n", read);
    std::printf("  ls -l              %7.3f s   / ls -l = %.2f\n", lsl, read / lsl);
    return 0;
}
