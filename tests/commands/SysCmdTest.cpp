// SYSTEM: options, direct starts from an argument vector, shell runs, the paused script and hostile file names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/SysCmd.h"
#include "commands/TaskLife.h"
#include "core/DsnVars.h"
#include "platform/OS.h"

namespace {

// Each test hands one command line to SysCmdCommand and judges it by what it leaves behind: files
// written by the started program, message ids, or a browse task with the output. SetUp gives the
// session a temporary folder of its own, so any script or output file left there can be listed.
// Runs through the shell can be checked as soon as the call returns, while direct starts are
// waited for with WaitForArgs.
class SysCmdTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        tempDir = tmpDir + "/usertemp";
        std::filesystem::create_directories(tempDir);
        VarStorePut(sess, "ZPATH.TEMP", tempDir.c_str());
        out = tmpDir + "/out";
        // Writes its arguments, NUL-separated, to the file named by its first argument.
        helper = WriteFile(tmpDir + "/bin/args.sh",
                           "#!/bin/sh\nf=$1; shift\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f.tmp\"\n"
                           "mv \"$f.tmp\" \"$f\"\n");
        // A direct start executes the file itself, so the helper needs its execute permission.
        std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    }
    static std::vector<std::string> WaitForArgs(const std::string &path) {
        // Waits at most 500 times 10 ms, about five seconds. The helper writes under another name
        // and renames the file at the end, so once the path exists its content is complete.
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string bytes = ReadFile(path);
        std::vector<std::string> args;
        size_t start = 0, nul;
        // Each argument ends with a NUL, the one byte an argument cannot contain, so blanks and
        // line breaks inside it survive. An empty argument gives an empty string, and bytes after
        // the last NUL are ignored.
        while ((nul = bytes.find('\0', start)) != std::string::npos) {
            args.push_back(bytes.substr(start, nul - start));
            start = nul + 1;
        }
        return args;
    }
    // Files left in the user's temporary folder.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(tempDir)) names.push_back(e.path().string());
        return names;
    }
    std::string tempDir, out, helper;
};

TEST_F(SysCmdTest, NostopRunsThroughTheShellAndWaits)
{
    // Only a shell computes $((6*7)), so the 42 proves that one ran the command.
    SysCmdCommand(sess, ("nostop printf '%s' \"$((6*7))\" > " + out).c_str());
    EXPECT_EQ(ReadFile(out), "42"); // written before SYSTEM returned
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SysCmdTest, OptionWordsAreExactlyLowerOrUpperAndNeedABlank)
{
    // "Stop" is no option: it is the command, which the shell does not find.
    SysCmdCommand(sess, ("NOSTOP Stop 2>/dev/null; printf '%s' $? > " + out).c_str());
    // 127 is the shell's status for a command it cannot find. NOSTOP was taken as an option, but
    // the mixed-case word after it was not.
    EXPECT_EQ(ReadFile(out), "127");
    // Options repeat and the last wins; "nostop" after "stop" runs without the script.
    SysCmdCommand(sess, ("stop interp nostop printf again > " + out).c_str());
    EXPECT_EQ(ReadFile(out), "again");
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SysCmdTest, AnOptionWordWithoutABlankAfterItIsTheCommand)
{
    // The word ends the line with no blank after it, so it is not read as an option and the
    // default paused run applies.
    SysCmdCommand(sess, "stop");
    TaskRec *shown = SessGetCurTask(sess);
    ASSERT_NE(shown, nullptr);
    std::vector<std::string> lines = Lines(shown);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "stop"); // echoed by the paused script: "stop" ran as the command
}

TEST_F(SysCmdTest, PausedRunWithoutTerminalShowsItsOutputInABrowseTask)
{
    TaskRec *before = SessGetCurTask(sess);
    // Appending with >> makes a second run visible: it would leave "ran" twice. The $(printf
    // visible) part tells the echoed command, which must show it unchanged, from the real run,
    // which prints its result.
    std::string cmd = "printf '%s\\n' ran >> " + out + "; echo \"$(printf visible)\"";
    SysCmdCommand(sess, cmd.c_str());
    EXPECT_EQ(ReadFile(out), "ran\n"); // the command ran once: the echo line is data
    TaskRec *shown = SessGetCurTask(sess);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, before);
    EXPECT_TRUE(TaskIsBrowse(shown));
    std::vector<std::string> lines = Lines(shown);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], cmd);
    EXPECT_EQ(lines[1], "visible");
    std::string outPath = TaskGetPath(shown);
    // rfind with position 0 can match only at the start, so this checks that the path begins with
    // the temporary folder.
    EXPECT_EQ(outPath.rfind(tempDir + "/", 0), 0u);
    // The script removed itself; only the output file is left.
    EXPECT_EQ(TempFiles(), std::vector<std::string>{outPath});
    // The output may be private, so nobody but the owner may read or write the file.
    EXPECT_EQ(std::filesystem::status(outPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SysCmdTest, TheOutputFileGoesWhenItsBrowseTaskEnds)
{
    SysCmdCommand(sess, "echo shown");
    TaskRec *shown = SessGetCurTask(sess);
    ASSERT_NE(shown, nullptr);
    // The path is copied into a string because it is still needed after the task has ended.
    std::string outPath = TaskGetPath(shown);
    ASSERT_EQ(TempFiles(), std::vector<std::string>{outPath});
    ASSERT_EQ(TaskEnd(shown), 1);
    EXPECT_FALSE(std::filesystem::exists(outPath));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SysCmdTest, ScriptHoldsTheEchoTheCommandAndThePause)
{
    // The command copies the running script (its $0) before it goes.
    SysCmdCommand(sess, ("cp \"$0\" " + out).c_str());
    std::string script = ReadFile(out);
    // The echo line holds the command in single quotes, so its "$0" is printed and not expanded,
    // while the next line runs it. The script deletes itself last, after the pause, which is why
    // the command could still copy it.
    EXPECT_EQ(script, "#!/bin/sh\n"
                      "printf '%s\\n' 'cp \"$0\" " + out + "'\n"
                      "cp \"$0\" " + out + "\n"
                      "printf 'Press Enter to continue . . . '; read _\n"
                      "rm -f -- \"$0\"\n");
}

TEST_F(SysCmdTest, BatchRunsTheScriptThroughTheShell)
{
    std::string batch = WriteFile(tmpDir + "/job.sh", "printf '%s' \"$1\" > " + out + "\n"); // not executable
    SysCmdCommand(sess, ("batch nostop " + batch + " first").c_str());
    EXPECT_EQ(ReadFile(out), "first");
    // Without this the file from the first run could pass for the result of the second.
    std::filesystem::remove(out);
    SysCmdCommand(sess, ("BATCH " + batch + " second").c_str());
    EXPECT_EQ(ReadFile(out), "second");
}

TEST_F(SysCmdTest, MissingTemporaryFolderAndUnstartableProgram)
{
    // A paused run needs a script file, so a missing temporary folder stops it before the command
    // starts.
    VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/absent").c_str());
    SysCmdCommand(sess, "printf x");
    EXPECT_EQ(MsgText("SYSCMD10"),
              "Need directory '" + tmpDir + "/absent' for temporary work file, it does not exist.");
    SysCmdCommand(sess, "nointerp /nonexistent/program arg");
    EXPECT_TRUE(Shown("SYSCMD15"));
    ClearMessages();
    // An open quote leaves no complete argument list. It is reported with the same id as a program
    // that cannot start, hence the ClearMessages before it.
    SysCmdCommand(sess, "nointerp 'unterminated");
    EXPECT_TRUE(Shown("SYSCMD15"));
}

TEST_F(SysCmdTest, DirectStartSplitsWordsAsTheShellWithoutExpansion)
{
    // Once the C++ escapes are resolved, the quotes and backslashes group words as in a shell, but
    // $HOME, the backquotes, $(id) and * stay as typed. The helper uses up the output path, which
    // leaves six arguments.
    SysCmdCommand(sess, ("nointerp " + helper + " " + out + " 'a b' \"c \\\"d\\\" $HOME\" e\\ f `id` $(id) *").c_str());
    EXPECT_EQ(WaitForArgs(out),
              (std::vector<std::string>{"a b", "c \"d\" $HOME", "e f", "`id`", "$(id)", "*"}));
}

TEST_F(SysCmdTest, HostileFileNamesReachTheProgramAsOneArgument)
{
    const char *names[] = {
        "two  blanks.c", "it's.c", "say \"hi\".c", "a;touch pwned.c", "$(touch pwned).c",
        "`touch pwned`.c", "-rf", "line\nbreak.c", "mix 'q' \"d\" $x;`y`.c",
    };
    int n = 0;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        TaskRec *task = Open(name, "x\n");
        ASSERT_NE(task, nullptr);
        // Sets &ZDSN to the full path and &ZDSNNAME to the bare name for the two commands below.
        DsnVarsSet(sess, TaskGetPath(task));
        // Every run gets its own output file, out1 and out2 for the first name, out3 and out4 for
        // the second, so an earlier result cannot be mistaken for a new one.
        std::string direct = out + std::to_string(++n);
        SysCmdCommand(sess, ("NOINTERP " + helper + " " + direct + " &ZDSN &ZDSNNAME").c_str());
        EXPECT_EQ(WaitForArgs(direct), (std::vector<std::string>{TaskGetPath(task), name}));
        std::string shell = out + std::to_string(++n);
        // One variable stands bare and the other inside double quotes; each must be quoted to suit
        // its place and still arrive as one argument.
        SysCmdCommand(sess, ("NOSTOP " + helper + " " + shell + " &ZDSN \"&ZDSNNAME\"").c_str());
        EXPECT_EQ(WaitForArgs(shell), (std::vector<std::string>{TaskGetPath(task), name}));
        EXPECT_FALSE(std::filesystem::exists(dataDir + "/pwned"));
        // A $(touch pwned) that ran would create its file in the shell's current folder, so that
        // folder is checked besides the data folder.
        EXPECT_FALSE(std::filesystem::exists("pwned"));
    }
}

// A file name inside "...$(...)..." stands in a context of its own: it still
// reaches the command as one argument and nothing in it runs, with or
// without the pause script.
TEST_F(SysCmdTest, FileNameInsideACommandSubstitutionRunsNothing)
{
    const char name[] = "x;touch PWNED;y.txt";
    TaskRec *task = Open(name, "x\n");
    ASSERT_NE(task, nullptr);
    DsnVarsSet(sess, TaskGetPath(task));
    std::string log = tmpDir + "/out.log";
    // The cd makes the data folder current, so a touch that ran would leave PWNED where the test
    // looks for it.
    SysCmdCommand(sess, ("NOSTOP cd " + dataDir + " && echo \"name: $(basename &ZDSN)\" > " + log).c_str());
    EXPECT_EQ(ReadFile(log), std::string("name: ") + name + "\n");
    // The same name again, now inside backquotes and through the pause script, where the command
    // is both echoed and run.
    SysCmdCommand(sess, ("cd " + dataDir + " && echo \"name: `basename &ZDSN`\"").c_str());
    TaskRec *shown = SessGetCurTask(sess);
    ASSERT_NE(shown, task);
    std::vector<std::string> lines = Lines(shown);
    ASSERT_GE(lines.size(), 2u);
    // The echo shows the path without added quoting, although the line that runs must protect it.
    EXPECT_EQ(lines[0], "cd " + dataDir + " && echo \"name: `basename " + TaskGetPath(task) + "`\"");
    EXPECT_EQ(lines[1], std::string("name: ") + name);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/PWNED"));
    EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

} // namespace
