// The command line: options, file names, errors and name resolution.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/CmdLine.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// Checks the command line at two depths. Parse only reads the arguments into CmdLineItems and the
// session's variables, while Run also opens the files and runs the start-up command. Variables
// last from one call to the next within a test, so some tests reset them in between. Tests that
// open files free the tasks themselves before they end.
class CmdLineTest : public VeTest {
protected:
    int Parse(const std::vector<std::string> &args, CmdLineItems *items)
    {
        // The pointers lead into the strings of args, which outlive the call. No program name
        // comes first: element 0 is already an argument.
        std::vector<const char *> argv;
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        return StartupCmdLineParse(sess, int(argv.size()), argv.data(), items);
    }
    int Run(const std::vector<std::string> &args)
    {
        std::vector<const char *> argv;
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        return StartupCmdLine(sess, int(argv.size()), argv.data());
    }
    // Copied into a string, so the value survives later changes to the store. A variable that is
    // not set has to read as empty text, not null.
    std::string Get(const char *name) { return VarStoreGet(sess, name); }
};

TEST_F(CmdLineTest, ValueOptionsSetTheirVariables)
{
    CmdLineItems items;
    // The option letter may be of either case. Macro and profile names are stored in capitals,
    // while the merge file and the command keep their case, and the quotes around the command are
    // removed.
    ASSERT_EQ(Parse({"-Imymac", "-m200", "-Pfix80", "-xexitmac", "-Rmsgs.txt", "-L(12,5)", "-S'FIND abc'", "f.txt"},
                    &items),
              0);
    EXPECT_EQ(Get("ZIMACRO"), "MYMAC");
    EXPECT_EQ(Get("ZMAXRECLEN"), "200");
    EXPECT_EQ(Get("ZPROFILE"), "FIX80");
    EXPECT_EQ(Get("ZXMACRO"), "EXITMAC");
    EXPECT_EQ(items.mergeFile, "msgs.txt");
    EXPECT_EQ(items.line, 12);
    EXPECT_EQ(items.col, 5);
    EXPECT_EQ(items.startCmd, "FIND abc");
    EXPECT_EQ(items.names, std::vector<std::string>{"f.txt"});
    EXPECT_FALSE(items.browse);
    EXPECT_EQ(StartupMemReportWanted(), 0);
}

TEST_F(CmdLineTest, LineOptionForms)
{
    struct Case {
        const char *arg;
        int line, col;
    } cases[] = {{"-L12", 12, 0},
                 {"-L12,5", 12, 5},
                 {"-L(7)", 7, 0},
                 {"-L", 0, 0},
                 // Out of range counts as not given: no overflow in the cursor arithmetic.
                 {"-L(99999999999,99999999999)", 0, 0},
                 {"-L(2147483647,64000)", 2147483647, 64000},
                 {"-L(3,64001)", 3, 0},
                 {"-L(0,-5)", 0, 0}};
    for (const Case &c : cases) {
        CmdLineItems items;
        ASSERT_EQ(Parse({c.arg}, &items), 0) << c.arg;
        EXPECT_EQ(items.line, c.line) << c.arg;
        EXPECT_EQ(items.col, c.col) << c.arg;
    }
}

TEST_F(CmdLineTest, FlagOptionsReadNothingAfterTheirLetter)
{
    CmdLineItems items;
    ASSERT_EQ(Parse({"-B", "-H", "-Z", "-E", "a.txt", "my file.txt"}, &items), 0);
    EXPECT_TRUE(items.browse);
    EXPECT_EQ(Get("ZBROWSE"), "TRUE");
    EXPECT_EQ(SessIsHoldMode(sess), 1);
    EXPECT_EQ(StartupMemReportWanted(), 1);
    EXPECT_EQ(items.names, (std::vector<std::string>{"a.txt", "my file.txt"}));

    // Set back so the next parse shows the difference: a bare -B also writes the variable, but -B
    // with a name glued on sets only items.browse and takes the rest as a file name.
    VarStorePut(sess, "ZBROWSE", "FALSE");
    CmdLineItems glued;
    ASSERT_EQ(Parse({"-Bfoo.txt", "-Ebar.txt", "-Z-H"}, &glued), 0);
    EXPECT_TRUE(glued.browse);
    EXPECT_EQ(Get("ZBROWSE"), "FALSE");
    EXPECT_EQ(glued.names, (std::vector<std::string>{"foo.txt", "bar.txt"}));
    EXPECT_EQ(StartupMemReportWanted(), 1);
}

TEST_F(CmdLineTest, DoubleDashEndsTheOptions)
{
    CmdLineItems items;
    // Only the first "--" ends the options. The -B and the second "--" after it are plain file
    // names.
    ASSERT_EQ(Parse({"-E", "--", "-B", "--", "/home/x.txt"}, &items), 0);
    EXPECT_FALSE(items.browse);
    EXPECT_EQ(items.names, (std::vector<std::string>{"-B", "--", "/home/x.txt"}));
}

TEST_F(CmdLineTest, UnknownOptionStopsEverything)
{
    WriteFile(tmpDir + "/a.txt", "a\n");
    // The file comes before the bad option, yet no task opens: the whole line is read before any
    // file is touched. The letter is reported in upper case.
    EXPECT_EQ(Run({tmpDir + "/a.txt", "-q", "-Send"}), -1);
    ASSERT_TRUE(Shown("LYMMAIN20"));
    EXPECT_EQ(Messages().back().text, "Invalid command option 'Q'.");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CmdLineTest, NameLimits)
{
    // One more than the limit. Taking one off gives the largest list that is accepted.
    std::vector<std::string> names(33, "n.txt");
    CmdLineItems items;
    EXPECT_EQ(Parse(names, &items), -1);
    ASSERT_TRUE(Shown("LYMMAIN30"));
    EXPECT_EQ(Messages().back().text, "Max number of file names is limited to 32'");
    names.pop_back();
    ClearMessages();
    EXPECT_EQ(Parse(names, &items), 0);
    // The same items took part in the refused call, so exactly 32 shows that none of its names
    // were left behind.
    EXPECT_EQ(items.names.size(), 32u);

    std::string longName(256, 'n');
    EXPECT_EQ(Parse({longName}, &items), -1);
    ASSERT_TRUE(Shown("LYMMAIN25"));
    EXPECT_EQ(Messages().back().text, "Drive+Path+Filename too long '" + longName + "'");
    EXPECT_EQ(Parse({std::string(255, 'n')}, &items), 0);
}

TEST_F(CmdLineTest, NamesResolveAgainstTheWorkingFolder)
{
    // The working folder belongs to the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    char cwd[1024];
    ASSERT_EQ(OS_cwd_get(cwd, sizeof cwd), 0);
    ASSERT_EQ(OS_cwd_set(tmpDir.c_str()), 0);
    std::string full;
    EXPECT_EQ(StartupCmdLineResolve(sess, "a.txt", &full), 0);
    EXPECT_EQ(full, tmpDir + "/a.txt");
    EXPECT_EQ(StartupCmdLineResolve(sess, "\"my file.txt\"", &full), 0);
    EXPECT_EQ(full, tmpDir + "/my file.txt");
    EXPECT_EQ(StartupCmdLineResolve(sess, "../x", &full), 0);
    EXPECT_EQ(full, fs::path(tmpDir).parent_path().string() + "/x");
    EXPECT_EQ(StartupCmdLineResolve(sess, "/etc/hosts", &full), 0);
    EXPECT_EQ(full, "/etc/hosts");
    // 250 characters are within the limit for an argument, but with the folder in front the full
    // path is too long, which has its own message.
    std::string deep(250, 'd');
    EXPECT_EQ(StartupCmdLineResolve(sess, deep, &full), -1);
    EXPECT_TRUE(Shown("LYMMAIN35"));
    OS_cwd_set(cwd);
}

TEST_F(CmdLineTest, FilesOpenInOrderAndTheLineOptionPlacesTheCursorInTheFirst)
{
    // The prefix width moves the text to the right, so column 5 of the line option becomes cursor
    // column 12 (7 + 5).
    VarStorePut(sess, "ZLCMDCOLS.EDIT", "7");
    std::string a = WriteFile(tmpDir + "/a.txt", "one\ntwo\nthree\n");
    std::string b = WriteFile(tmpDir + "/b.txt", "x\n");
    EXPECT_EQ(Run({"-L(2,5)", a, b}), 0);
    ASSERT_EQ(SessGetTaskCount(sess), 2);
    TaskRec *cur = SessGetCurTask(sess);
    ASSERT_NE(cur, nullptr);
    EXPECT_STREQ(TaskGetPath(cur), b.c_str());
    TaskRec *first = nullptr;
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t))
        if (TaskGetPath(t) == a)
            first = t;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TaskGetCursorCol(first), 12);
    EXPECT_EQ(TaskGetCursorRow(first), 1);
    EXPECT_EQ(TaskGetFocusMode(first), 3);
    // The second file must not get the cursor as well: the line option applies to the first one
    // only.
    EXPECT_EQ(TaskGetCursorCol(cur) == 12 && TaskGetFocusMode(cur) == 3, false);
    EXPECT_EQ(Get("ZEDITVIACMDLINE"), "TRUE");
    while (TaskRec *t = SessGetCurTask(sess))
        TaskFree(t);
}

// A prefix width out of its range 0..9 gives the setting's default.
TEST_F(CmdLineTest, PrefixWidthOutOfRangeGivesTheDefault)
{
    // Used as it stands, this width plus column 5 would overflow an int. The default of 7 gives
    // column 12 instead.
    VarStorePut(sess, "ZLCMDCOLS.EDIT", "2147483647");
    std::string a = WriteFile(tmpDir + "/a.txt", "one\ntwo\n");
    EXPECT_EQ(Run({"-L(2,5)", a}), 0);
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TaskGetLcmdCols(task), 7);
    EXPECT_EQ(TaskGetCursorCol(task), 12);
    while (TaskRec *t = SessGetCurTask(sess))
        TaskFree(t);
}

// The paths of the open tasks, sorted.
std::vector<std::string> TaskPaths(SessionRec *sess)
{
    // Sorted so that a comparison does not depend on the order of the session's task list.
    std::vector<std::string> paths;
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t))
        paths.push_back(TaskGetPath(t));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A value the program keeps (I, M, P, X, R) holds at most 255 characters; a
// longer one is refused whole before any file opens, and nothing of it is kept.
TEST_F(CmdLineTest, OverlongValuesAreRefusedNeverCut)
{
    std::string a = WriteFile(tmpDir + "/a.txt", "a\n");
    const struct {
        char letter;
        const char *var; // the variable the option sets, or null
        const char *id;
    } cases[] = {{'I', "ZIMACRO", "LYMMAIN20"}, {'M', "ZMAXRECLEN", "LYMMAIN20"}, {'P', "ZPROFILE", "LYMMAIN20"},
                 {'X', "ZXMACRO", "LYMMAIN20"}, {'R', nullptr, "LYMMAIN25"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        ClearMessages();
        // One character too many. The file and the change command in the same call must have no
        // effect.
        std::string value(256, 'v');
        EXPECT_EQ(Run({std::string("-") + c.letter + value, a, "-Schange a b all quiet"}), -1);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].id, c.id);
        // R names a file, so it gets the path message with the whole value in it; the other
        // letters get the option message.
        EXPECT_EQ(Messages()[0].text, c.letter == 'R' ? "Drive+Path+Filename too long '" + value + "'"
                                                      : std::string("Invalid command option '") + c.letter + "'.");
        EXPECT_EQ(SessGetCurTask(sess), nullptr);
        if (c.var) {
            EXPECT_EQ(Get(c.var), "");
        }

        CmdLineItems items;
        // Dropping one character gives 255, the longest value accepted. It is stored whole, in
        // capitals for the variables and as typed for the merge file.
        ASSERT_EQ(Parse({std::string("-") + c.letter + value.substr(1)}, &items), 0);
        if (c.var) {
            EXPECT_EQ(Get(c.var), std::string(255, 'V'));
            VarStorePut(sess, c.var, "");
        } else {
            EXPECT_EQ(items.mergeFile, std::string(255, 'v'));
        }
    }
}

// The start-up command is taken whole, however long: the dispatcher runs
// every command of the chain, and no piece cut out of one runs on its own.
TEST_F(CmdLineTest, LongStartCommandIsTakenWhole)
{
    // 63 times "top;" makes 252 characters, so a cut at 255 would fall inside the first change and
    // leave "cha".
    std::string chain;
    while (chain.size() < 250)
        chain += "top;";
    chain += "change one TWO all quiet;change two THREE all quiet;change three FOUR all quiet";
    CmdLineItems items;
    ASSERT_EQ(Parse({"-S'" + chain + "'"}, &items), 0);
    EXPECT_EQ(items.startCmd, chain);

    std::string a = WriteFile(tmpDir + "/a.txt", "one\n");
    EXPECT_EQ(Run({"-S" + chain, a}), 0);
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    LineRec *line = TaskGetDataLine(task, 1);
    // Each change works on the result of the one before, one to TWO to THREE to FOUR, so FOUR
    // appears only if all three ran whole and in order.
    EXPECT_EQ(std::string(LineGetText(line), size_t(LineGetLength(line))), "FOUR");
    EXPECT_FALSE(Shown("XMAC10")) << "a piece of a command ran as a macro";
    TaskFree(task);
}

void FreeTasks(SessionRec *sess)
{
    // Freeing the current task makes another one current, or none, and that ends the loop.
    while (TaskRec *t = SessGetCurTask(sess))
        TaskFree(t);
}

TEST_F(CmdLineTest, StartCommandRunsInTheTopTaskAfterAllFilesAreOpen)
{
    // Both files hold the word to be changed, so a command run in the wrong task, or in both,
    // would show as a modified file.
    std::string a = WriteFile(tmpDir + "/a.txt", "one\n");
    std::string b = WriteFile(tmpDir + "/b.txt", "one\n");
    EXPECT_EQ(Run({"-S'change one ONE all quiet'", a, b}), 0);
    ASSERT_EQ(TaskPaths(sess), (std::vector<std::string>{a, b}));
    TaskRec *top = SessGetCurTask(sess);
    EXPECT_STREQ(TaskGetPath(top), b.c_str());
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t))
        EXPECT_EQ(TaskIsModified(t), t == top ? 1 : 0) << TaskGetPath(t);
    FreeTasks(sess);
}

TEST_F(CmdLineTest, AFileThatCannotBeOpenedEndsTheListAndTheStartCommandDoesNotRun)
{
    std::string a = WriteFile(tmpDir + "/a.txt", "one\n");
    std::string c = WriteFile(tmpDir + "/c.txt", "one\n");
    std::string bad = a + "/b.txt"; // a file cannot hold another
    // The bad path stands between two good ones: a.txt stays open, c.txt is never reached, and
    // a.txt must be unmodified although the command would have matched its text.
    EXPECT_EQ(Run({"-Schange one ONE all quiet", a, bad, c}), -1);
    ASSERT_EQ(TaskPaths(sess), std::vector<std::string>{a});
    EXPECT_FALSE(Messages().empty()); // the opening has told why
    EXPECT_FALSE(TaskIsModified(SessGetCurTask(sess)));
    FreeTasks(sess);
}

} // namespace
