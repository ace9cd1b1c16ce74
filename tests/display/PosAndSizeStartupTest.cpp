// The real program opens its main window where "current" says and writes it back at exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "VeTest.h"

namespace fs = std::filesystem;

namespace {

std::string ProgramPath()
{
    if (const char *build = std::getenv("VE_BUILD_DIR"))
        return std::string(build) + "/bin/VellumEdition60";
    return (fs::read_symlink("/proc/self/exe").parent_path() / "VellumEdition60").string();
}

// Runs the program in dir with env and args; the exit status, or -1 when it
// did not end by itself within the timeout (it is killed then).
int RunProgram(const std::string &dir, const std::vector<std::string> &env, const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {ProgramPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        std::vector<char *> a, e;
        for (const std::string &s : argv)
            a.push_back(const_cast<char *>(s.c_str()));
        for (const std::string &s : env)
            e.push_back(const_cast<char *>(s.c_str()));
        a.push_back(nullptr);
        e.push_back(nullptr);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PosAndSizeStartupTest : public VeTest {
protected:
    std::string UserDir() const { return rwDir + "/System/" + userName; }
    std::vector<std::string> Env() const
    {
        fs::create_directories(tmpDir + "/runtime");
        fs::permissions(tmpDir + "/runtime", fs::perms::owner_all);
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin", "HOME=" + tmpDir,       "QT_QPA_PLATFORM=offscreen", "LYMTESTLOG=" + tmpDir + "/log.txt",
            "LYMVE60RW=" + rwDir, "USERNAME=" + userName, "XDG_RUNTIME_DIR=" + tmpDir + "/runtime",
        };
        for (const char *pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *v = std::getenv(pass))
                env.push_back(std::string(pass) + "=" + v);
        return env;
    }
};

TEST_F(PosAndSizeStartupTest, TheSavedPositionOpensTheWindowAndIsWrittenBackAtExit)
{
    WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\n");
    const std::string saved = "X_POS=10\nY_POS=20\nX_EXTENT=600\nY_EXTENT=400\nMAXIMIZED=FALSE";
    WriteFile(UserDir() + "/LYMcurrent.pos", "Y_EXTENT=400\r\nX_POS=10\r\nY_POS=20\r\nX_EXTENT=600\r\n");
    WriteFile(tmpDir + "/file.txt", "a\n");
    ASSERT_EQ(RunProgram(tmpDir, Env(), {"-Send", "file.txt"}), 0);
    EXPECT_EQ(ReadFile(UserDir() + "/LYMcurrent.pos"), saved);
    // The opened file went into the shared file history.
    std::string history = ReadFile(UserDir() + "/LYMFileHistory.txt");
    EXPECT_EQ(history.substr(0, history.find('\n')), tmpDir + "/file.txt");
}

} // namespace
