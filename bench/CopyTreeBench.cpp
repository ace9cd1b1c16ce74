// COPY of a folder tree of 10,000 files by the file services, beside `cp -r` of
// the same tree (alone and followed by sync); prints the times (best of five) and the ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServ.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100; // 10,000 files of 1 to 8 KB

void MakeTree(const std::string &root)
{
    std::string bytes(8192, 'x');
    for (int d = 0; d < kFolders; ++d) {
        std::string dir = root + "/d" + std::to_string(d);
        fs::create_directories(dir);
        for (int f = 0; f < kFilesPerFolder; ++f)
            std::ofstream(dir + "/f" + std::to_string(f) + ".txt", std::ios::binary)
                .write(bytes.data(), 1024 * (1 + (d * kFilesPerFolder + f) % 8));
    }
}

// The best of five timings of run(), each into a target removed and synced first.
template <typename F> double BestSeconds(const std::string &target, F run)
{
    return BenchBestSeconds(
        5,
        [&] {
            fs::remove_all(target);
            std::system("sync");
        },
        run);
}

} // namespace

int main()
{
    std::string dir = BenchDataDir("vellum-copytree");
    std::string src = dir + "/src", viaCp = dir + "/cp", viaUs = dir + "/ve";
    fs::remove_all(src);
    MakeTree(src);
    SessionRec *sess = BenchNewSession();
    SessSetNoWindowMode(sess, 1);
    VarStorePut(sess, "ZCOPY.OVERWRITE", "NEVER");
    double cp = BestSeconds(viaCp, [&] { std::system(("cp -r '" + src + "' '" + viaCp + "'").c_str()); });
    double cpSync = BestSeconds(viaCp, [&] { std::system(("cp -r '" + src + "' '" + viaCp + "' && sync").c_str()); });
    double ve = BestSeconds(viaUs, [&] {
        fs::create_directory(viaUs);
        if (FileServCopyTree(sess, src.c_str(), viaUs.c_str()) != 0)
            std::printf("copy failed\n");
    });
    // The copy is on disk when it returns (one sync of the file system at its
    // end); `cp -r` leaves that to the system, so both references are shown.
    std::printf("files=%d cp -r: %.3f s  cp -r && sync: %.3f s  FileServCopyTree: %.3f s  ratio %.2f (%.2f against "
                "cp -r && sync)\n",
                kFolders * kFilesPerFolder, cp, cpSync, ve, ve / cp, ve / cpSync);
    fs::remove_all(dir);
    return 0;
}
