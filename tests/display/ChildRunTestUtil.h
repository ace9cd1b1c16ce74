// Runs the real program as a child process in a test's temporary folders, unattended and offscreen.
#pragma once

#include <fcntl.h>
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

// The program built beside this test (VE_BUILD_DIR/bin, else this test's own folder).
inline std::string ProgramPath()
{
    if (const char *build = std::getenv("VE_BUILD_DIR"))
        return std::string(build) + "/bin/VellumEdition60";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "VellumEdition60").string();
}

// One run of the program: started in a folder with its own environment.
class ChildRun {
public:
    ChildRun(const std::string &dir, const std::vector<std::string> &env, const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {ProgramPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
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
    }
    ~ChildRun() { Kill(); }

    // Waits up to the timeout; true when the program ended by itself.
    bool Wait(std::chrono::milliseconds timeout)
    {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (pid > 0) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                status = st;
                pid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid == -1;
    }
    void Kill()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    bool Running() const { return pid > 0; }

private:
    pid_t pid = -1;
    int status = -1;
};

// A test that starts the program with the test's folders and user; its log goes to log.txt.
class ProgramRunTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        logPath = tmpDir + "/log.txt";
        std::filesystem::create_directories(tmpDir + "/runtime");
        std::filesystem::permissions(tmpDir + "/runtime", std::filesystem::perms::owner_all);
    }
    std::string UserDir() const { return rwDir + "/System/" + userName; }
    // Makes the user's profile one that has already seen the first-run prompts.
    void PresetFirstRunSeen()
    {
        WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\n");
    }
    // The rest of each line of the log that begins with the prefix, oldest first.
    std::vector<std::string> LogLinesAfter(const std::string &prefix) const
    {
        std::vector<std::string> out;
        std::string log = ReadFile(logPath);
        for (size_t pos = 0; pos < log.size();) {
            size_t end = log.find('\n', pos);
            if (end == std::string::npos)
                end = log.size();
            if (log.compare(pos, prefix.size(), prefix) == 0)
                out.push_back(log.substr(pos + prefix.size(), end - pos - prefix.size()));
            pos = end + 1;
        }
        return out;
    }

    std::vector<std::string> Env() const
    {
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",      "HOME=" + tmpDir,         "QT_QPA_PLATFORM=offscreen",
            "LYMTESTLOG=" + logPath,   "LYMVE60RW=" + rwDir,     "USERNAME=" + userName,
            "XDG_RUNTIME_DIR=" + tmpDir + "/runtime",
        };
        for (const char *pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *v = std::getenv(pass))
                env.push_back(std::string(pass) + "=" + v);
        return env;
    }

    std::string logPath;
    const std::chrono::seconds timeout{60};
};
