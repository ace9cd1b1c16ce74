// The console dialogue that prepares a workstation for a shared server installation.
#pragma once

#include <iosfwd>
#include <string>

// What the installer learns from its surroundings before it asks anything.
struct ClientInstallEnv {
    std::string exePath;     // the program's own full path
    std::string home;        // $HOME, empty when unset
    std::string xdgDataHome; // $XDG_DATA_HOME, empty when unset
};

// Runs the whole dialogue: answers are read from `in`, every text goes to `out`.
// Returns 0 when the starting profile was written and the instructions printed,
// 255 after any refusal, end of input at a question, or failure.
int ClientInstallRun(std::istream &in, std::ostream &out, const ClientInstallEnv &env);
