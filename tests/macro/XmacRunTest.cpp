// Running macros: finding the source, arguments, includes, the error file and the run's resources.
#include <algorithm>
#include <filesystem>
#include <string>
#include "MacroTestSupport.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "macro/CompBlk.h"
#include "macro/XmacExec.h"
#include "macro/Xmac.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

// The macro reads argv[1] on every run. The runs below that pass no argument still expect 0, so
// reading it when argc is 1 must not be an error.
const char kSetX[] = "char *x;\nchar *a;\nvoid main(void)\n{\n    x = \"%s\";\n    a = argv[1];\n}\n";

// Builds the macro's source by putting the value in place of the "%s". The value goes in
// unescaped, so a quote or backslash in it would change the macro itself. Giving each file its own
// value lets a test tell from x which of several candidates ran.
std::string SetX(const std::string &value)
{
    std::string s = kSetX;
    s.replace(s.find("%s"), 2, value);
    return s;
}

// Changes the process's current folder for one test.
struct CurrentDir {
    // Initialised before the constructor's body runs, so it holds the folder from before the
    // change.
    fs::path saved = fs::current_path();
    explicit CurrentDir(const std::string &dir) { fs::current_path(dir); }
    // Restores the folder also when a failed ASSERT leaves the test early; otherwise later tests
    // would look up relative names in this test's folder.
    ~CurrentDir() { fs::current_path(saved); }
};

class MacroRunTest : public MacroTest {};

TEST_F(MacroRunTest, NameFormsRunTheSameSourceWithoutArguments)
{
    WriteFile(macroDir + "/TEST.C", SetX("ran"));
    for (const char *text : {"test", "test.c", "TEST.C", "test.C"}) {
        // The variables outlive a run. Without this, the value left by one spelling could satisfy
        // the checks for the next.
        g_macroVars.clear();
        EXPECT_EQ(XmacRun(sess, text), 0) << text;
        EXPECT_EQ(Var("x"), "ran") << text;
        // The name itself counts as argv[0], so 1 means that no part of ".c" was taken for an
        // argument.
        EXPECT_EQ(Var("argc"), "1") << text;
    }
}

TEST_F(MacroRunTest, OnlyADotAndOneCAreSkippedBehindTheName)
{
    WriteFile(macroDir + "/TEST.C", SetX("ran"));
    // The dot is dropped, but 'h' is not the one letter skipped after it. The rest reads "h x",
    // which gives test, h and x: argc 3.
    EXPECT_EQ(XmacRun(sess, "test.h x"), 0);
    EXPECT_EQ(Var("argc"), "3");
    EXPECT_EQ(Var("argv[1]"), "h");
    EXPECT_EQ(Var("argv[2]"), "x");
}

TEST_F(MacroRunTest, AFolderTypedWithTheNameIsLookedInFirst)
{
    WriteFile(macroDir + "/TEST.C", SetX("path"));
    WriteFile(tmpDir + "/my macros/TEST.C", SetX("typed"));
    // The folder has a blank in it, so the quotes are needed. They close right after the name, and
    // the arguments follow outside them.
    EXPECT_EQ(XmacRun(sess, ("\"" + tmpDir + "/my macros/test\" arg1 arg2").c_str()), 0);
    EXPECT_EQ(Var("x"), "typed");
    EXPECT_EQ(Var("a"), "arg1");
    WriteFile(tmpDir + "/mine/TEST.C", SetX("unquoted"));
    // Unquoted, the name ends at the first blank, and ".c" is skipped behind a folder too.
    EXPECT_EQ(XmacRun(sess, (tmpDir + "/mine/test.c one").c_str()), 0);
    EXPECT_EQ(Var("x"), "unquoted");
    EXPECT_EQ(Var("a"), "one");
}

TEST_F(MacroRunTest, TheMacroPathComesBeforeTheCurrentFolder)
{
    WriteFile(macroDir + "/TEST.C", SetX("mine"));
    // This file has the typed name in its exact case, while the one on the macro path is upper
    // case. The order of the folders has to decide, not the closer spelling.
    WriteFile(tmpDir + "/work/test.c", SetX("planted"));
    CurrentDir cd(tmpDir + "/work");
    EXPECT_EQ(XmacRun(sess, "test"), 0);
    EXPECT_EQ(Var("x"), "mine");
    WriteFile(tmpDir + "/work/other.c", SetX("here"));
    EXPECT_EQ(XmacRun(sess, "other"), 0); // not on the path: the current folder still counts
    EXPECT_EQ(Var("x"), "here");
}

TEST_F(MacroRunTest, TheInstallationMacrosFolderIsSearched)
{
    WriteFile(instDir + "/Macros/SHIPPED.C", SetX("shipped"));
    EXPECT_EQ(XmacRun(sess, "shipped"), 0);
    EXPECT_EQ(Var("x"), "shipped");
}

TEST_F(MacroRunTest, AMissingSourceIsReported)
{
    EXPECT_EQ(XmacRun(sess, "nosuch a b"), -1);
    ASSERT_TRUE(Shown("XMAC10"));
    // The message gives the name looked for, in upper case with its extension, and leaves out the
    // arguments.
    EXPECT_EQ(Messages().back().text, "Unable to find macro source file 'NOSUCH.C'");
}

TEST_F(MacroRunTest, ANameTooLongForTheBlockIsRefused)
{
    std::string name(40, 'm');
    // The source does exist under this 40-character name, so the refusal comes from the length and
    // not from a missing file.
    WriteFile(macroDir + "/" + name + ".c", SetX("long"));
    EXPECT_EQ(XmacRun(sess, name.c_str()), -1);
    EXPECT_TRUE(Shown("XMAC10"));
}

TEST_F(MacroRunTest, IncludesInEitherFormInsertTheFileOnce)
{
    WriteFile(macroDir + "/util.h", "int twice(int n)\n{\n    return (n + n);\n}\n");
    // The includes stand after main, so twice() is called before its text is inserted. The second
    // line names the same file in the other form and is skipped with a message: twice(4) still
    // gives 8.
    int rc = Run("inc", "int x;\nvoid main(void)\n{\n    x = twice(4);\n}\n#include \"util.h\"\n#include <util.h>\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Var("x"), "8");
    ASSERT_TRUE(Shown("XMAC-PREPROC10"));
    EXPECT_EQ(Messages().back().text, "Already processed #include for UTIL.H");
}

// A name with folders is looked up as written first, then one folder at a time in any case.
TEST_F(MacroRunTest, IncludesWithAFolderAreFoundInAnyCase)
{
    static const struct {
        const char *file;    // below the macro folder
        const char *written; // in the #include line
    } kCases[] = {
        {"lib/util.h", "lib/util.h"},
        {"Lib/UTIL.H", "lib/util.h"},
        {"lib/util.h", "LIB/Util.h"},
        {"deep/er/util.h", "Deep/ER/util.h"},
    };
    for (const auto &c : kCases) {
        // Each round needs an empty folder. The lib/util.h of the first round would otherwise
        // satisfy the second, which is meant to find only Lib/UTIL.H.
        fs::remove_all(macroDir);
        WriteFile(macroDir + "/" + c.file, "int twice(int n)\n{\n    return (n + n);\n}\n");
        // The check for XMAC-PREPROC20 below must see this round's messages only.
        ClearMessages();
        int rc = Run("inc", std::string("int x;\nvoid main(void)\n{\n    x = twice(5);\n}\n#include \"") + c.written + "\"\n");
        EXPECT_EQ(rc, 0) << c.written;
        EXPECT_EQ(Var("x"), "10") << c.written;
        EXPECT_FALSE(Shown("XMAC-PREPROC20")) << c.written;
    }
}

// Needs a file system that tells upper from lower case. On one that doesn't, the second file would
// overwrite the first and both runs would pick 2.
TEST_F(MacroRunTest, AnIncludeWrittenExactlyWinsOverItsCaseVariants)
{
    WriteFile(macroDir + "/lib/util.h", "int pick(void)\n{\n    return (1);\n}\n");
    WriteFile(macroDir + "/LIB/UTIL.H", "int pick(void)\n{\n    return (2);\n}\n");
    EXPECT_EQ(Run("inc", "int x;\nvoid main(void)\n{\n    x = pick();\n}\n#include \"lib/util.h\"\n"), 0);
    EXPECT_EQ(Var("x"), "1");
    EXPECT_EQ(Run("inc2", "int x;\nvoid main(void)\n{\n    x = pick();\n}\n#include \"LIB/UTIL.H\"\n"), 0);
    EXPECT_EQ(Var("x"), "2");
}

TEST_F(MacroRunTest, AMacroTypedWithAFolderIsFoundInAnyCase)
{
    // Below a folder of the macro path.
    WriteFile(macroDir + "/m/probe.c", SetX("path"));
    EXPECT_EQ(XmacRun(sess, "m/probe one"), 0);
    EXPECT_EQ(Var("x"), "path");
    EXPECT_EQ(Var("a"), "one");
    EXPECT_EQ(XmacRun(sess, "M/PROBE"), 0);
    EXPECT_EQ(Var("x"), "path");
    // Below the current folder, which comes first for a typed folder.
    WriteFile(tmpDir + "/work/Tools/Probe.C", SetX("here"));
    // Stays in force to the end of the test, so the rooted name and the missing one below are also
    // looked up from this folder.
    CurrentDir cd(tmpDir + "/work");
    EXPECT_EQ(XmacRun(sess, "tools/probe"), 0);
    EXPECT_EQ(Var("x"), "here");
    // A folder typed from the root.
    WriteFile(tmpDir + "/abs/Sub/ZAP.C", SetX("rooted"));
    EXPECT_EQ(XmacRun(sess, (tmpDir + "/abs/sub/zap").c_str()), 0);
    EXPECT_EQ(Var("x"), "rooted");
    ClearMessages();
    EXPECT_EQ(XmacRun(sess, "m/nosuch"), -1);
    ASSERT_TRUE(Shown("XMAC10"));
    // Only the name is reported here, without the folder that was typed.
    EXPECT_EQ(Messages().back().text, "Unable to find macro source file 'NOSUCH.C'");
}

// The error file names a macro typed with a folder below the current folder as typed
// (the folder and the name), with nothing the lookup put in front of it.
TEST_F(MacroRunTest, AnErrorInAMacroTypedWithAFolderNamesItAsTyped)
{
    WriteFile(tmpDir + "/work/M/PROBE.C", "void main(void)\n{\n    y = 1;\n}\n");
    WriteFile(tmpDir + "/work/M/exact.c", "void main(void)\n{\n    y = 1;\n}\n");
    CurrentDir cd(tmpDir + "/work");
    struct Case {
        const char *typed;
        const char *named;
    };
    // The extension comes from the file that was found: ".C" for PROBE and ".c" for exact. A typed
    // "./" is kept as well.
    for (const Case &c : {Case{"M/PROBE", "M/PROBE.C"}, Case{"M/exact", "M/exact.c"}, Case{"./M/exact", "./M/exact.c"}}) {
        std::error_code ec;
        // Removes the previous round's errors, so that the two lines counted below belong to this
        // round. The error_code keeps a file that isn't there from throwing.
        fs::remove(ErrorPath(), ec);
        EXPECT_EQ(XmacRun(sess, c.typed), -1) << c.typed;
        auto err = ErrorLines();
        ASSERT_EQ(err.size(), 2u) << c.typed;
        EXPECT_EQ(err[0], c.named) << c.typed;
        // Line and column both count from 1: y stands on the third line behind four blanks, hence
        // (3,5).
        EXPECT_EQ(err[1], std::string(c.named) + "(3,5) 'y' variable not declared") << c.typed;
    }
}

TEST_F(MacroRunTest, AnErrorInAnIncludeNamesTheIncludedFile)
{
    WriteFile(macroDir + "/BAD.H", "void f(void)\n{\n    y = 1;\n}\n");
    EXPECT_EQ(Run("inc", "void main(void)\n{\n}\n#include \"bad.h\"\n"), -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    // The name is that of the file as found on disk, BAD.H, not "bad.h" as the include line spells
    // it.
    EXPECT_EQ(err[0], macroDir + "/BAD.H");
    EXPECT_EQ(err[1], macroDir + "/BAD.H(3,5) 'y' variable not declared");
}

TEST_F(MacroRunTest, LinesAreCountedPerFileIncludeLinesIncluded)
{
    WriteFile(macroDir + "/two.h", "\n\n");
    EXPECT_EQ(Run("inc", "#include \"two.h\"\nint x;\nvoid main(void)\n{\n    y = 1;\n}\n"), -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[1], macroDir + "/inc.c(5,5) 'y' variable not declared");
}

TEST_F(MacroRunTest, ALongLineBecomesTwoSourceLines)
{
    std::string longLine = "int x; /*" + std::string(280, '-') + "*/\n";
    EXPECT_EQ(Run("inc", longLine + "void main(void)\n{\n    y = 1;\n}\n"), -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[1].substr(err[1].find('(')), "(5,5) 'y' variable not declared");
}

TEST_F(MacroRunTest, MalformedAndMissingIncludes)
{
    EXPECT_EQ(Run("inc", "#include util.h\n"), -1);
    EXPECT_TRUE(Shown("XMAC-PREPROC15"));
    EXPECT_EQ(Run("inc", "#include \"util.h\n"), -1);
    EXPECT_TRUE(Shown("XMAC-PREPROC5"));
    ClearMessages();
    // Unlike the two malformed lines above, a file that can't be found is only reported: the
    // include adds nothing, and the macro still compiles and runs.
    EXPECT_EQ(Run("inc", "#include \"gone.h\"\nint x;\nvoid main(void)\n{\n    x = 1;\n}\n"), 0);
    EXPECT_TRUE(Shown("XMAC-PREPROC20"));
    EXPECT_EQ(Var("x"), "1");
}

TEST_F(MacroRunTest, IncludeWithoutBlankIsAnOrdinaryLine)
{
    EXPECT_EQ(Run("inc", "#include\t\"util.h\"\nvoid main(void)\n{\n}\n"), -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find("(1,1) HASHMARK operator"), std::string::npos);
}

TEST_F(MacroRunTest, AFileThatIncludesItselfStopsAtAFixedDepth)
{
    WriteFile(macroDir + "/LOOP.H", "#include \"loop.h\"\n");
    // Returns 0, since reaching the depth limit only shows a message and main still compiles and
    // runs.
    EXPECT_EQ(Run("inc", "#include \"loop.h\"\nvoid main(void)\n{\n}\n"), 0);
    EXPECT_TRUE(Shown("XMAC-PREPROC30"));
}

TEST_F(MacroRunTest, TheErrorIsShownWithTheBrowseNotice)
{
    EXPECT_EQ(Run("bad", "void main(void)\n{\n    y = 1;\n}\n"), -1);
    ASSERT_TRUE(Shown("XMAC-COMPBLK10"));
    // Searched by id, because other messages may have been shown as well. Only the text up to the
    // first line break is compared.
    for (const ShownMsg &m : Messages()) {
        if (m.id == "XMAC-COMPBLK10") {
            EXPECT_EQ(m.text.substr(0, m.text.find('\n')), "Macro bad has an error (Source: " + macroDir + "/bad.c).");
        }
    }
}

TEST_F(MacroRunTest, KeepInCurrentSessionOpensTheSourceInsteadOfTheNotice)
{
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
    EXPECT_EQ(Run("bad", "void main(void)\n{\n    y = 1;\n}\n"), -1);
    EXPECT_FALSE(Shown("XMAC-COMPBLK10"));
    EXPECT_FALSE(Shown("XMAC-COMPBLK5")); // the source is not open in an edit task
    // The setting changes what is shown, not what is recorded: the error file is written as usual.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

// A literal of the given length, written as adjacent pieces of 200 characters on their own lines.
std::string LongLiteralMacro(size_t length)
{
    std::string src = "char *s;\nvoid main(void)\n{\n    s =";
    // The last piece takes what is left: 1023 becomes five pieces of 200 and one of 23. Short
    // pieces keep every source line well below the length at which a line is split in two.
    for (size_t done = 0; done < length; done += 200)
        src += "\n        \"" + std::string(std::min<size_t>(200, length - done), 'a') + "\"";
    return src + ";\n}\n";
}

TEST_F(MacroRunTest, ALiteralHoldsAtMost1023Characters)
{
    EXPECT_EQ(Run("lit", LongLiteralMacro(1023)), 0);
    EXPECT_EQ(Var("s"), std::string(1023, 'a'));
    // One character more is refused at compile time, although no single piece is longer than
    // before. The limit applies to the joined literal.
    EXPECT_EQ(Run("lit", LongLiteralMacro(1024)), -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find(") quoted string length exceeds max internal buffer size"), std::string::npos) << err[1];
}

TEST_F(MacroRunTest, ASourceOpenForEditingIsNotMergedInto)
{
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
    std::string src = WriteFile(macroDir + "/bad.c", "void main(void)\n{\n    y = 1;\n}\n");
    // The task is opened on the very path the lookup will find, which makes the source count as
    // open for editing during the run.
    TaskRec *task = TaskCreate(sess, src.c_str(), 0);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(XmacRun(sess, "bad"), -1);
    // Freed before the next ASSERT, which would leave the test on failure and keep the task open.
    TaskFree(task);
    ASSERT_TRUE(Shown("XMAC-COMPBLK5"));
    for (const ShownMsg &m : Messages()) {
        if (m.id == "XMAC-COMPBLK5") {
            EXPECT_EQ(m.text, "Macro bad has an error (Source: " + src +
                                  ").\n\nDo not execute a macro from the same window where it is being edited.");
        }
    }
    EXPECT_FALSE(Shown("XMAC-COMPBLK10"));
}

TEST_F(MacroRunTest, WithoutAnErrorFileReportsAreShown)
{
    // The error file can't be created below a folder that doesn't exist, so the report has to go
    // to a message instead. Its text has the same form as the line in the file.
    VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/no/such/folder").c_str());
    EXPECT_EQ(Run("bad", "void main(void)\n{\n    y = 1;\n}\n"), -1);
    ASSERT_TRUE(Shown("XMAC-CTERP5"));
    for (const ShownMsg &m : Messages()) {
        if (m.id == "XMAC-CTERP5") {
            EXPECT_EQ(m.text, macroDir + "/bad.c(3,5) 'y' variable not declared");
        }
    }
}

TEST_F(MacroRunTest, ARunTimeErrorInNestedStatementsFreesEveryPsw)
{
    // i reaches 2 in the third round, and the division then fails inside an if, inside a while,
    // inside main. The error has to leave all these levels and give back what each one held.
    const char *src = "int i;\nvoid main(void)\n{\n    i = 0;\n    while (i < 3)\n    {\n        if (i == 2)\n"
                      "        {\n            i = i / 0;\n        }\n        i++;\n    }\n}\n";
    EXPECT_EQ(Run("deep", src), -1);
    EXPECT_EQ(XmacFreePswCount(), 64);
    // spin() calls itself without end, so this run can only end by an error, with many calls still
    // open.
    EXPECT_EQ(Run("spin", "void main(void)\n{\n    spin();\n}\nvoid spin(void)\n{\n    spin();\n}\n"), -1);
    EXPECT_EQ(XmacFreePswCount(), 64);
    // A normal run afterwards shows that the two failures left the interpreter usable.
    EXPECT_EQ(Run("fine", "int x;\nvoid main(void)\n{\n    x = 1;\n}\n"), 0);
    EXPECT_EQ(Var("x"), "1");
}

// Runs the same macro again from inside a run, as a command sent by a macro does.
int g_nestedRc = 1;
SessionRec *g_nestedSess = nullptr;
// Called for the outer run and again for the inner run it starts. The outer call checks its block
// before and after, so an inner run that freed or renamed the shared block would show up here.
void RunAgainOnce(CompBlk *blk)
{
    // Stops the recursion: the inner run calls this function too and would otherwise start a
    // further run each time.
    static bool inner = false;
    if (inner)
        return;
    inner = true;
    EXPECT_EQ(blk->useCount, 1);
    g_nestedRc = XmacRun(g_nestedSess, "again inner");
    EXPECT_EQ(blk->useCount, 1); // still this run's block, not freed by the inner run
    EXPECT_STREQ(blk->name, "again");
    inner = false;
}

TEST_F(MacroRunTest, ARunOfTheSameNameSharesTheBlockUntilTheLastEnds)
{
    g_nestedSess = sess;
    XmacSetRunObserver(RunAgainOnce);
    EXPECT_EQ(Run("again", "int n = 0;\nvoid main(void)\n{\n    n = n + 1;\n}\n"), 0);
    // The variable starts at 1, so 0 proves both that the observer was called and that the inner
    // run succeeded.
    EXPECT_EQ(g_nestedRc, 0);
}

TEST_F(MacroRunTest, EscStopsARunawayLoop)
{
    // Queued before the run, because Run returns only when the macro has ended. The loop has to
    // notice the key by itself, long before its 50 million rounds are over.
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    EXPECT_EQ(Run("loop", "int i;\nvoid main(void)\n{\n    i = 0;\n    while (i < 50000000)\n    {\n        ;\n"
                          "        i++;\n    }\n}\n"),
              -1);
    auto err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find("RUNTIME: macro ended by the Esc key"), std::string::npos) << err[1];
}

} // namespace
