// Fixture for macro tests: a macro folder on ZPATH.MACROS, a runner and what a run left behind.
#include "MacroTestSupport.h"

#include <filesystem>
#include <fstream>
#include "core/VarStore.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/Xmac.h"

// Runs a macro from source text and keeps what it left behind for the assertions. SetUp points
// ZPATH.MACROS at a folder under tmpDir and registers CaptureRun as the run observer; Run writes
// the source there and calls XmacRun, and the observer turns the variables into text in this map,
// which Var and HasVar read. The map is one global, so a new run replaces the values of the one
// before.
std::map<std::string, std::string> g_macroVars;

namespace {

void CaptureList(CompBlk *blk, const ListHead *list)
{
    for (auto *v = ListFirstAs<MacroVar>(list); v; v = ListNextAs(v)) {
        if (!v->isArray) {
            g_macroVars[v->name] = VarText(v);
            continue;
        }
        g_macroVars[std::string(v->name) + ".count"] = std::to_string(v->count);
        for (int32_t i = 0; i < v->count; i++)
            g_macroVars[std::string(v->name) + "[" + std::to_string(i) + "]"] = VarText(VarGetElement(blk, v, i));
    }
}

void CaptureRun(CompBlk *blk)
{
    g_macroVars.clear();
    CaptureList(blk, &blk->globals);
    // The first function in the list is taken as the entry function. Its variables are stored
    // after the globals, so on an equal name the local value would stay.
    if (auto *entry = reinterpret_cast<MacroFunc *>(SListFirst(&blk->funcs)))
        CaptureList(blk, &entry->vars);
    g_macroVars["RESULT"] = VarText(blk->result);
}

} // namespace

void MacroTest::SetUp()
{
    VeTest::SetUp();
    macroDir = tmpDir + "/macros";
    std::filesystem::create_directories(macroDir);
    VarStorePut(sess, "ZPATH.MACROS", macroDir.c_str());
    g_macroVars.clear();
    XmacSetRunObserver(CaptureRun);
}

void MacroTest::TearDown()
{
    XmacSetRunObserver(nullptr);
    VeTest::TearDown();
}

std::string MacroTest::ErrorPath() const
{
    return tmpDir + "/temp/lymerrmsg.txt";
}

int MacroTest::Run(const std::string &name, const std::string &source, const std::string &args)
{
    WriteFile(macroDir + "/" + name + ".c", source);
    std::error_code ec;
    // With ec a missing file raises no exception. A report left by an earlier run would otherwise
    // be read as this one's.
    std::filesystem::remove(ErrorPath(), ec);
    g_macroVars.clear();
    std::string text = args.empty() ? name : name + " " + args;
    return XmacRun(sess, text.c_str());
}

std::vector<std::string> MacroTest::ErrorLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(ErrorPath());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string MacroTest::Var(const std::string &name)
{
    auto it = g_macroVars.find(name);
    return it == g_macroVars.end() ? "<none>" : it->second;
}

bool MacroTest::HasVar(const std::string &name)
{
    return g_macroVars.count(name) != 0;
}
