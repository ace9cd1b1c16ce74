// Instances that the program starts (help, split) as real processes: they start with the
// settings of the instance that started them, and their windows stay on the screen.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ChildRunTestUtil.h"
#include "display/PosAndSize.h"
#include "platform/PlatWin.h"

namespace {

class ChildInstanceRunTest : public ProgramRunTest {
protected:
    void TearDown() override
    {
        KillInstancesOfThisTest();
        ProgramRunTest::TearDown();
    }

    // Every process that runs with this test's log: the instances the program started.
    std::vector<pid_t> InstancesOfThisTest() const
    {
        std::vector<pid_t> pids;
        const std::string mark = "LYMTESTLOG=" + logPath;
        for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream in(entry.path() / "environ", std::ios::binary);
            std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t pos = 0; pos < env.size(); pos = env.find('\0', pos) + 1) {
                if (env.compare(pos, mark.size() + 1, mark + '\0') == 0) {
                    pids.push_back((pid_t)std::stol(name));
                    break;
                }
                if (env.find('\0', pos) == std::string::npos)
                    break;
            }
        }
        return pids;
    }
    void KillInstancesOfThisTest() const
    {
        for (pid_t pid : InstancesOfThisTest())
            kill(pid, SIGKILL);
    }

    // Waits until the file exists and holds text; its text ("" at the timeout).
    std::string AwaitFile(const std::string &path) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            std::string text = std::filesystem::exists(path) ? ReadFile(path) : "";
            if (!text.empty())
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    // Waits until a saved position's file holds the placement and returns it.
    WinPlacement AwaitPlacement(const std::string &name) const
    {
        const std::string text = AwaitFile(UserDir() + "/LYM" + name + ".pos");
        WinPlacement p{-1, -1, -1, -1, 0};
        std::sscanf(text.c_str(), "X_POS=%d\nY_POS=%d\nX_EXTENT=%d\nY_EXTENT=%d", &p.x, &p.y, &p.width,
                    &p.height);
        return p;
    }

    size_t LogCount(const std::string &id) const
    {
        size_t n = 0;
        const std::string log = ReadFile(logPath);
        for (size_t pos = log.find(id + "\t"); pos != std::string::npos; pos = log.find(id + "\t", pos + 1))
            n += pos == 0 || log[pos - 1] == '\n';
        return n;
    }
};

// The first run asks its first-run questions once; the help instance started in that run
// reads the profile as it is now and asks nothing again.
TEST_F(ChildInstanceRunTest, AHelpInstanceOfTheFirstRunDoesNotAskTheFirstRunQuestionsAgain)
{
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    std::vector<std::string> env = Env();
    env.push_back("LYMTESTANSWERS=OK,OK,OK,OK,OK,OK");
    ChildRun run(tmpDir, env, {"-Shelp find;windowsave parent", "data.txt"});
    AwaitFile(UserDir() + "/LYMparent.pos");
    ASSERT_EQ(InstancesOfThisTest().size(), 2u) << ReadFile(logPath);
    EXPECT_EQ(LogCount("LYMMAIN20"), 1u) << ReadFile(logPath);
    EXPECT_EQ(LogCount("LYMMAIN25"), 1u) << ReadFile(logPath);
}

// The help window opens offset from the window that asked for it, caption and all on the
// screen, so that both can be seen.
TEST_F(ChildInstanceRunTest, TheHelpWindowOpensOffsetFromTheMainWindow)
{
    PresetFirstRunSeen();
    WriteFile(UserDir() + "/LYMcurrent.pos", "X_POS=100\nY_POS=120\nX_EXTENT=500\nY_EXTENT=300\nMAXIMIZED=FALSE");
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    ChildRun run(tmpDir, Env(), {"-Shelp find;windowsave parent", "data.txt"});
    const WinPlacement parent = AwaitPlacement("parent");
    ASSERT_EQ(parent.x, 100) << ReadFile(logPath);
    ASSERT_EQ(parent.y, 120);
    // The help instance saves where it went as "current".
    const auto end = std::chrono::steady_clock::now() + timeout;
    WinPlacement help = parent;
    while (help.y == parent.y && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        help = AwaitPlacement("current");
    }
    EXPECT_GT(help.x, parent.x);
    EXPECT_EQ(help.y, parent.y + PlatGetSystemMetrics(SM_CYSIZEFRAME) + PlatGetSystemMetrics(SM_CYCAPTION));
}

// SPLITH: this window takes the bottom half, the new instance the top half, each with its
// caption within the work area.
TEST_F(ChildInstanceRunTest, SplitPutsBothWindowsOnTheScreen)
{
    PresetFirstRunSeen();
    WriteFile(UserDir() + "/LYMcurrent.pos", "X_POS=100\nY_POS=120\nX_EXTENT=500\nY_EXTENT=300\nMAXIMIZED=FALSE");
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    ChildRun run(tmpDir, Env(), {"-Ssplith;windowsave parent", "data.txt"});
    const WinPlacement parent = AwaitPlacement("parent");
    const WinPlacement child = AwaitPlacement("current");
    int ww = 0, wh = 0;
    PlatGetWorkArea(&ww, &wh);
    const int top = PlatGetSystemMetrics(SM_CYSIZEFRAME) + PlatGetSystemMetrics(SM_CYCAPTION);
    // The saved positions are the client areas', below each window's menu bar.
    EXPECT_EQ(parent.y - child.y, wh / 2) << ReadFile(logPath);
    EXPECT_GE(child.y, top);
    EXPECT_LT(child.y, top + 64);
    EXPECT_EQ(child.x, parent.x);
    EXPECT_EQ(InstancesOfThisTest().size(), 2u);
}

} // namespace
