// Fixture for macro tests: a macro folder on ZPATH.MACROS, a runner and what a run left behind.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "VeTest.h"

class MacroTest : public VeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the source as <macroDir>/<name>.c and runs "<name> <args>"; the run's result.
    int Run(const std::string &name, const std::string &source, const std::string &args = "");
    // The macro error file's lines (empty when the run wrote none).
    std::vector<std::string> ErrorLines() const;
    std::string ErrorPath() const;
    // A variable (or "arr[3]", "arr.count", "RESULT") as the last run left it; "<none>" when missing.
    static std::string Var(const std::string &name);
    static bool HasVar(const std::string &name);

    std::string macroDir;
};

// The variables of the last finished run: globals, the entry function's variables and RESULT.
extern std::map<std::string, std::string> g_macroVars;
