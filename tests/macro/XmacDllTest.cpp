// User libraries: a small library built with the tests, registered and called
// from macros, found only along ZPATH.USERLIBS and only when nobody but the
// user or root may change it.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>
#include "MacroTestSupport.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "macro/Xmac.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of the test library in a libs folder under tmpDir and puts that
// folder on ZPATH.USERLIBS. The modes are set by hand, because a library or folder that others may
// write is refused, and the umask or the mode of the built library could leave such bits on.
class MacroDllTest : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        libDir = tmpDir + "/libs";
        fs::create_directories(libDir);
        chmod(libDir.c_str(), 0755);
        lib = libDir + "/libxt.so";
        fs::copy_file(XMAC_TEST_LIB, lib);
        chmod(lib.c_str(), 0755);
        // The first of the two folders, separated by a semicolon, is not created here, so a
        // registration that succeeds also proves that the search goes on past a missing folder.
        VarStorePut(sess, "ZPATH.USERLIBS", (tmpDir + "/nothing;" + libDir).c_str());
    }
    // Runs a main function of these statements with the globals r, s and h.
    int RunMain(const std::string &body)
    {
        return Run("dll", "char *r;\nchar *s;\nchar *h;\nvoid main(void)\n{\n" + body + "}\n");
    }
    // The text of the run's error ("" for none), without its file name.
    std::string Error() const
    {
        std::vector<std::string> lines = ErrorLines();
        if (lines.size() < 2)
            return "";
        // The second line of the report is file name, position and text in one; cutting at the
        // first parenthesis relies on the path having none of its own.
        return lines[1].substr(lines[1].find('('));
    }
    std::string libDir;
    std::string lib;
};

TEST_F(MacroDllTest, RegisteredEntryPointsAreCalledWithTheirTexts)
{
    // Handles are given in order of registration, here 1 and then 2. The parameter count may be a
    // number or its text, as the "2" shows.
    EXPECT_EQ(RunMain("h = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\", 0);\nr = DLLEPCALL(h);\n"
                      "s = DLLEPREGISTER(\"libxt.so\", \"XtJoin2\", \"TRUE\", \"2\");\nr = STRCOMPOSE(r, DLLEPCALL(s, \"a\", "
                      "STRCOMPOSE(\"b\", \"c\")));\nh = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"FALSE\", 5);\n"),
              0)
        << Error();
    EXPECT_EQ(Var("r"), "helloa+bc");
    EXPECT_EQ(Var("s"), "2");
    EXPECT_EQ(Var("h"), "1"); // the first registration stays
}

TEST_F(MacroDllTest, EightArgumentsNullAndLongAnswersAndTextsNotReturned)
{
    EXPECT_EQ(RunMain("h = DLLEPREGISTER(\"libxt.so\", \"XtJoin8\", \"TRUE\", 8);\n"
                      "r = DLLEPCALL(h, 1, 2, 3, 4, 5, 6, 7, 8);\n"
                      "h = DLLEPREGISTER(\"libxt.so\", \"XtNull\", \"TRUE\", 0);\ns = DLLEPCALL(h);\n"
                      "h = DLLEPREGISTER(\"libxt.so\", \"XtLong\", \"TRUE\", 0);\nh = STRLEN(DLLEPCALL(h));\n"),
              0)
        << Error();
    EXPECT_EQ(Var("r"), "12345678");
    EXPECT_EQ(Var("s"), "");
    EXPECT_EQ(Var("h"), "1023");
    // The entry point that answers "hello" elsewhere is registered with "FALSE" here, so the call
    // still succeeds but its answer is dropped.
    EXPECT_EQ(RunMain("h = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"FALSE\", 0);\nr = DLLEPCALL(h);\n"), 0);
    EXPECT_EQ(Var("r"), "");
}

TEST_F(MacroDllTest, EmptyArgumentsGiveAnEmptyValueWithoutMessage)
{
    // An empty library name or an empty 'returns' text gives "" and lets the run go on, while a
    // wrong word such as "true" ends it.
    EXPECT_EQ(RunMain("r = DLLEPREGISTER(\"\", \"XtHello\", \"TRUE\", 0);\n"
                      "s = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"\", 0);\n"),
              0);
    EXPECT_EQ(Var("r"), "");
    EXPECT_EQ(Var("s"), "");
}

TEST_F(MacroDllTest, ErrorsEndTheRunWithTheirMessages)
{
    const std::string reg = "DLLEPREGISTER(\"libxt.so\", \"XtJoin2\", \"TRUE\", 2)";
    struct Row {
        std::string body;
        std::string error;
    } rows[] = {
        {"r = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\");\n",
         "(6,5) RUNTIME: four parameters required, P1=DLL-name, P2=EP-name, P3=return-bool, P4=parm-count"},
        {"r = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"true\", 0);\n",
         "(6,5) RUNTIME: 'returns' parm must be 'TRUE' or 'FALSE'"},
        {"r = DLLEPREGISTER(\"libxt.so\", \"NoSuchEntry\", \"TRUE\", 0);\n",
         "(6,5) RUNTIME: DLL found but entrypoint not found"},
        {"r = DLLEPREGISTER(\"libxt.so\", \"XtHelloXXXXXXXXXXXXXXXXXXXXXXXXX\", \"TRUE\", 0);\n",
         "(6,5) RUNTIME: DLL found but entrypoint not found"},
        {"r = DLLEPREGISTER(\"libnone.so\", \"XtHello\", \"TRUE\", 0);\n", "(6,5) RUNTIME: DLL not found"},
        {"r = DLLEPREGISTER(\"" + lib + "\", \"XtHello\", \"TRUE\", 0);\n", "(6,5) RUNTIME: DLL not found"},
        {"r = DLLEPREGISTER(\"../libs/libxt.so\", \"XtHello\", \"TRUE\", 0);\n", "(6,5) RUNTIME: DLL not found"},
        {"r = DLLEPREGISTER(\"..\", \"XtHello\", \"TRUE\", 0);\n", "(6,5) RUNTIME: DLL not found"},
        {"r = DLLEPREGISTER(\"libxt.so" + std::string(250, 'x') + "\", \"XtHello\", \"TRUE\", 0);\n",
         "(6,5) RUNTIME: DLL not found"},
        {"r = DLLEPCALL();\n", "(6,5) RUNTIME: one parameter required, P1=DLL-entrypoint-handle (see DllEpRegister)"},
        {"r = DLLEPCALL(0);\n", "(6,5) RUNTIME: invalid DLL entrypoint handle value"},
        {"r = DLLEPCALL(33);\n", "(6,5) RUNTIME: invalid DLL entrypoint handle value"},
        {"h = " + reg + ";\nr = DLLEPCALL(2);\n", "(7,5) RUNTIME: DLL entrypoint handle refers to NULL entrypoint"},
        {"h = " + reg + ";\nr = DLLEPCALL(h, \"a\");\n",
         "(7,5) RUNTIME: number of parms passed does not match DLL entrypoint registry entry"},
        {"h = " + reg + ";\nr = DLLEPCALL(h, \"a\", \"b\", \"c\");\n",
         "(7,5) RUNTIME: number of parms passed does not match DLL entrypoint registry entry"},
        {"h = DLLEPREGISTER(\"libxt.so\", \"XtJoin8\", \"TRUE\", 9);\nr = DLLEPCALL(h, 1, 2, 3, 4, 5, 6, 7, 8, 9);\n",
         "(7,5) RUNTIME: number of parms passed does not match DLL entrypoint registry entry"},
    };
    for (const Row &row : rows) {
        EXPECT_NE(RunMain(row.body), 0) << row.body;
        EXPECT_EQ(Error(), row.error) << row.body;
    }
}

TEST_F(MacroDllTest, TheRegistryHoldsThirtyTwoEntries)
{
    // The copies need different names, because registering the same library and entry point again
    // gives back the old handle and would not fill the registry.
    for (int i = 0; i < 6; i++) {
        std::string copy = libDir + "/libxt" + std::to_string(i) + ".so";
        fs::copy_file(XMAC_TEST_LIB, copy);
        chmod(copy.c_str(), 0755);
    }
    // Six libraries of six entry points each: the 33rd registration finds the registry full.
    EXPECT_NE(Run("dll", "char *e[];\nint n;\nint k;\nint j;\nchar *h;\nvoid main(void)\n{\n"
                         "    STRPARSE(e, \"XtHello XtJoin2 XtJoin8 XtNull XtLong XtSetOnCall\", \" \");\n"
                         "    k = 0;\n    while (k < 6)\n    {\n        j = 0;\n        while (j < 6)\n        {\n"
                         "            h = DLLEPREGISTER(STRCOMPOSE(\"libxt\", k, \".so\"), e[j], \"TRUE\", 0);\n"
                         "            n++;\n            j++;\n        }\n        k++;\n    }\n}\n"),
              0);
    EXPECT_EQ(Error(), "(15,17) RUNTIME: DLL entrypoint registry full");
    // n is raised only after a registration has succeeded. Five full libraries make 30, the sixth
    // adds two, and the 33rd call, for XtJoin8 of libxt5.so, ends the run before h is assigned.
    EXPECT_EQ(Var("h"), "32");
    EXPECT_EQ(Var("n"), "32");
}

TEST_F(MacroDllTest, ALibraryOthersMayChangeIsRefused)
{
    chmod(lib.c_str(), 0775);
    EXPECT_NE(RunMain("r = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\", 0);\n"), 0);
    EXPECT_EQ(Error(), "(6,5) RUNTIME: DLL not found");
    chmod(lib.c_str(), 0755);
    // The file itself is back to 0755 here; write access to its folder is enough for a refusal,
    // since it lets others replace the file.
    chmod(libDir.c_str(), 0777);
    EXPECT_NE(RunMain("r = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\", 0);\n"), 0);
    EXPECT_EQ(Error(), "(6,5) RUNTIME: DLL not found");
    chmod(libDir.c_str(), 0755);
    // With both modes restored the same macro succeeds, which shows that the two refusals came
    // from the modes alone.
    EXPECT_EQ(RunMain("r = DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\", 0);\n"), 0) << Error();
}

TEST_F(MacroDllTest, ACopyBesideTheMacroOrOnTheSystemSearchIsNotLoaded)
{
    fs::copy_file(XMAC_TEST_LIB, macroDir + "/libplanted.so");
    setenv("LD_LIBRARY_PATH", macroDir.c_str(), 1);
    // Neither folder on ZPATH.USERLIBS holds this name, so the registration must fail although the
    // file lies beside the macro.
    EXPECT_NE(RunMain("r = DLLEPREGISTER(\"libplanted.so\", \"XtHello\", \"TRUE\", 0);\n"), 0);
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(Error(), "(6,5) RUNTIME: DLL not found");
}

// Uses the plain macro fixture, because MacroDllTest overwrites ZPATH.USERLIBS and would hide the
// default that this test reads.
class MacroDllDefaultTest : public MacroTest {};

TEST_F(MacroDllDefaultTest, TheSearchIsTheUsersLibsFolderThenTheInstallations)
{
    ProfileRead(sess);
    char user[USER_DIR_BUF];
    SessUserDir(sess, user, "System");
    // The order matters: the user's own folder comes before the one of the installation.
    EXPECT_EQ(std::string(VarStoreGet(sess, "ZPATH.USERLIBS")), std::string(user) + "/Libs;" + instDir + "/Libs");
}

} // namespace
