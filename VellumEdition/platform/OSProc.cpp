// Operating-system layer: starting programs by argument vector and the readiness handshake.
#include "platform/OS.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char READY_VAR[] = "LYMREADYFD";

// Set by a test before any instance is started; read-only afterwards.
std::string g_instanceProgram;

// The environment of this process, with LYMREADYFD set to fd (or removed for fd < 0).
std::vector<std::string> ChildEnvironment(int fd)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, READY_VAR, sizeof READY_VAR - 1) != 0 || (*e)[sizeof READY_VAR - 1] != '=')
            env.emplace_back(*e);
    if (fd >= 0)
        env.push_back(std::string(READY_VAR) + "=" + std::to_string(fd));
    return env;
}

// Spawns argv in a new process group; pid or -1 with errno.
pid_t SpawnGroup(const char *const *argv, char *const *envp)
{
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return -1;
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    // A bare program name is looked up along PATH; a path is taken as it is.
    int rc = std::strchr(argv[0], '/') != nullptr
                 ? posix_spawn(&pid, argv[0], nullptr, &attr, const_cast<char *const *>(argv), envp)
                 : posix_spawnp(&pid, argv[0], nullptr, &attr, const_cast<char *const *>(argv), envp);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

// The new program is started by a short-lived intermediate process that is
// reaped here at once, so the program (its child) belongs to init and never
// lingers as a zombie of ours however long it runs. The intermediate process
// passes the program's pid back through a pipe. The pid, or -1.
long SpawnDetached(const char *const *argv, char *const *envp)
{
    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0)
        return -1;
    pid_t mid = ::fork();
    if (mid < 0) {
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        return -1;
    }
    if (mid == 0) {
        pid_t pid = SpawnGroup(argv, envp);
        if (pid > 0)
            (void)!::write(pidPipe[1], &pid, sizeof pid);
        ::_exit(pid > 0 ? 0 : 127);
    }
    ::close(pidPipe[1]);
    int status = 0;
    while (::waitpid(mid, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t pid = -1;
    ssize_t got;
    while ((got = ::read(pidPipe[0], &pid, sizeof pid)) < 0 && errno == EINTR) {
    }
    ::close(pidPipe[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != (ssize_t)sizeof pid) {
        errno = ENOENT;
        return -1;
    }
    return pid;
}

} // namespace

long OS_proc_start_ready(const char *const *argv, int *readyFd)
{
    if (argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0' ||
        (std::strchr(argv[0], '/') != nullptr && ::access(argv[0], X_OK) != 0))
        return -1;
    int fds[2] = {-1, -1};
    if (readyFd != nullptr) {
        *readyFd = -1;
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return -1;
        ::fcntl(fds[1], F_SETFD, 0); // the child inherits the write end alone
    }
    std::vector<std::string> env = ChildEnvironment(fds[1]);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    long pid = SpawnDetached(argv, envp.data());
    int saved = errno;
    if (fds[1] >= 0)
        ::close(fds[1]);
    if (pid < 0) {
        if (fds[0] >= 0)
            ::close(fds[0]);
        errno = saved;
        return -1;
    }
    if (readyFd != nullptr)
        *readyFd = fds[0];
    return pid;
}

int OS_proc_wait_ready(int readyFd, int capMs, bool (*pollEsc)(), void (*tick)())
{
    const int sliceMs = 50;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        struct pollfd p = {readyFd, POLLIN, 0};
        int n = ::poll(&p, 1, sliceMs);
        if (n > 0) {
            char byte = 0;
            ssize_t got;
            while ((got = ::read(readyFd, &byte, 1)) < 0 && errno == EINTR) {
            }
            return got == 1 ? 1 : 0; // 0: the pipe closed, the child ended without being ready
        }
        if (n < 0 && errno != EINTR)
            return 0;
        if (tick != nullptr)
            tick();
        if (pollEsc != nullptr && pollEsc())
            return -1;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (ms.count() >= capMs)
            return -1;
    }
}

void OS_proc_ready_close(int readyFd)
{
    if (readyFd >= 0)
        ::close(readyFd);
}

void OS_proc_signal_ready()
{
    const char *value = std::getenv(READY_VAR);
    if (value == nullptr)
        return;
    char *end = nullptr;
    long fd = std::strtol(value, &end, 10);
    ::unsetenv(READY_VAR); // once: a later instance started from here gets its own pipe
    if (end == value || *end != '\0' || fd < 3)
        return;
    const char byte = 'R';
    while (::write(static_cast<int>(fd), &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(static_cast<int>(fd));
}

void OS_proc_end(int code)
{
#ifndef VE_SANITIZE
    std::fflush(nullptr);
    ::_exit(code);
#else
    (void)code;
#endif
}

int OS_instance_program(char *out, size_t outSize)
{
    if (g_instanceProgram.empty())
        return OS_exe_path(out, outSize);
    if (g_instanceProgram.size() >= outSize)
        return -1;
    std::memcpy(out, g_instanceProgram.c_str(), g_instanceProgram.size() + 1);
    return 0;
}

void OS_set_instance_program(const char *path) { g_instanceProgram = path != nullptr ? path : ""; }
