// Runs part of a test as an ordinary user, so that permission bits bind even when the
// suite runs as the superuser (as CI does).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// Runs check and returns what it returned. As the superuser: hands the folder tree to
// the user "nobody" (every Debian system has it), then runs check in a child process
// that has dropped to that user and its group, and returns true only when the child
// ran check to a true result. The child leaves through _exit, so nothing of the test
// process is torn down twice.
inline bool RunUnprivileged(const std::string &ownedDir, const std::function<bool()> &check)
{
    if (::geteuid() != 0)
        return check();
    const struct passwd *pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    uid_t uid = pw->pw_uid;
    gid_t gid = pw->pw_gid;
    if (::chown(ownedDir.c_str(), uid, gid) != 0)
        return false;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(ownedDir))
        if (::lchown(entry.path().c_str(), uid, gid) != 0)
            return false;
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(2);
        bool ok = check();
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
