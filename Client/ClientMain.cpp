// The console installer that prepares a client workstation.
#include "ClientInstall.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Gathers the executable's own path and two environment values, each empty when it cannot be read,
// and hands them to the dialogue, whose result becomes the exit status.
std::string EnvOrEmpty(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main()
{
    ClientInstallEnv env;
    std::error_code ec;
    env.exePath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    env.home = EnvOrEmpty("HOME");
    env.xdgDataHome = EnvOrEmpty("XDG_DATA_HOME");
    return ClientInstallRun(std::cin, std::cout, env);
}
