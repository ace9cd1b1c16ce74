// The directory compare of the CompDir dialog beside `diff -rq A B` of the same
// two folders, both from the page cache (best of five): 10,000 files (1,000 of
// 1 MB, a tenth of those differing in their last byte) and 100,000 small files.
// Prints both times and the ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgCompDir.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
}

// Folders A and B: `big` files of 1 MB (every tenth differing in its last
// byte) and `small` files of 100 to 900 bytes, alike.
void MakeFolders(const std::string &root, int big, int small)
{
    fs::remove_all(root);
    fs::create_directories(root + "/A");
    fs::create_directories(root + "/B");
    std::string mb(1 << 20, 'm');
    for (int i = 0; i < big; ++i) {
        std::string name = "/big" + std::to_string(i) + ".dat";
        Write(root + "/A" + name, mb);
        if (i % 10 == 0)
            mb.back() = 'x';
        Write(root + "/B" + name, mb);
        mb.back() = 'm';
    }
    for (int i = 0; i < small; ++i) {
        std::string name = "/small" + std::to_string(i) + ".txt";
        std::string bytes(100 + (size_t)(i % 9) * 100, 'a' + (char)(i % 26));
        Write(root + "/A" + name, bytes);
        Write(root + "/B" + name, bytes);
    }
}

template <typename F> double BestSeconds(F run)
{
    run(); // warms the page cache
    return BenchBestSeconds(5, run);
}

void Compare(SessionRec *sess, const std::string &root, int big, int small)
{
    MakeFolders(root, big, small);
    const std::string a = root + "/A", b = root + "/B", report = root + "/report";
    fs::create_directories(report);
    const std::string diffCmd = "diff -rq '" + a + "' '" + b + "' >/dev/null";
    double diff = BestSeconds([&] { (void)std::system(diffCmd.c_str()); });
    double ve = BestSeconds([&] {
        VarStorePut(sess, "CompDir.PathA", a.c_str());
        VarStorePut(sess, "CompDir.PathB", b.c_str());
        VarStorePut(sess, "CompDir.FileType", "*.*");
        VarStorePut(sess, "CompDir.PathReport", report.c_str());
        SessPushActivity(sess, "dialog", "COMPDIR");
        DlgCompDirApply(sess);
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
    });
    std::printf("files=%d (%d of 1 MB) diff -rq: %.3f s  compdir: %.3f s  ratio %.2f\n", big + small, big, diff, ve,
                ve / diff);
    fs::remove_all(root);
}

} // namespace

int main()
{
    std::string dir = BenchDataDir("vellum-compdir");
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    VarStorePut(sess, "ZPATH.FILEPROFILES", dir.c_str());
    VarStorePut(sess, "ZPROFILE", "BENCH");
    Compare(sess, dir + "/big", 1000, 9000);
    Compare(sess, dir + "/small", 0, 100000);
    fs::remove_all(dir);
    return 0;
}
