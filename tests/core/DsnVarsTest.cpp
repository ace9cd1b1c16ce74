// Tests of the file-name variables and of &-substitution in command texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "VeTest.h"
#include "core/DsnVars.h"
#include "core/VarStore.h"

class DsnVarsTest : public VeTest {
protected:
    std::string Var(const char *name) { return VarStoreGet(sess, name); }
    std::string Subst(const char *text)
    {
        char out[512];
        EXPECT_EQ(DsnVarsSubstitute(sess, text, out, sizeof out), 0);
        return out;
    }
    std::string Shell(const char *text)
    {
        char out[512];
        EXPECT_EQ(DsnVarsSubstituteShell(sess, text, out, sizeof out), 0);
        return out;
    }
    // Runs a command line through /bin/sh and gives what it printed.
    static std::string RunShell(const std::string &cmd)
    {
        std::string out;
        FILE *p = popen(cmd.c_str(), "r");
        char buf[256];
        size_t n;
        while (p != nullptr && (n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (p != nullptr)
            pclose(p);
        return out;
    }
};

TEST_F(DsnVarsTest, SetSplitsTheSixVariables)
{
    struct Case {
        const char *path, *dsnpath, *name, *base, *ext, *type;
    } cases[] = {
        {"/src/main.c", "/src", "main.c", "main", "c", "*.c"},
        {"/README", "/", "README", "README", "", "*"},
        {"/dir/.profile", "/dir", ".profile", "", "profile", "*.profile"},
        {"/a/b/archive.tar.gz", "/a/b", "archive.tar.gz", "archive.tar", "gz", "*.gz"},
        {"/a/b/", "/a/b", "", "", "", "*"},
        {"/", "/", "", "", "", "*"},
    };
    for (const Case &c : cases) {
        DsnVarsSet(sess, c.path);
        EXPECT_EQ(Var("ZDSN"), c.path);
        EXPECT_EQ(Var("ZDSNPATH"), c.dsnpath) << c.path;
        EXPECT_EQ(Var("ZDSNNAME"), c.name) << c.path;
        EXPECT_EQ(Var("ZDSNBASE"), c.base) << c.path;
        EXPECT_EQ(Var("ZDSNEXT"), c.ext) << c.path;
        EXPECT_EQ(Var("ZDSNTYPE"), c.type) << c.path;
    }
}

TEST_F(DsnVarsTest, NameWithoutSeparatorSetsAllSixForThatName)
{
    DsnVarsSet(sess, "/old/previous.txt");
    DsnVarsSet(sess, "notes.md");
    EXPECT_EQ(Var("ZDSN"), "notes.md");
    EXPECT_EQ(Var("ZDSNNAME"), "notes.md");
    EXPECT_EQ(Var("ZDSNPATH"), "");
    EXPECT_EQ(Var("ZDSNBASE"), "notes");
    EXPECT_EQ(Var("ZDSNEXT"), "md");
    EXPECT_EQ(Var("ZDSNTYPE"), "*.md");
}

TEST_F(DsnVarsTest, SubstituteReplacesKnownReferences)
{
    DsnVarsSet(sess, "/src/main.c");
    VarStorePut(sess, "ZHOME", "/home/me");
    VarStorePut(sess, "ZUSER1", "abc");
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"&ZDSNNAME", "main.c"},
        {"&zdsnname", "main.c"},
        {"&ZdsnName", "&ZdsnName"},           // mixed spelling is no reference
        {"&ZDSNNAME&ZDSNPATH", "main.c/src"},
        {"&ZDSNPATHX", "/srcX"},
        {"&ZDSNBASE.&ZDSNEXT", "main.c"},
        {"&ZDSN", "/src/main.c"},
        {"&ZDSNX", "/src/main.cX"},
        {"&zhome/bin", "/home/me/bin"},
        {"a&ZSEMIb", "a;b"},
        {"a&zsemib", "a;b"},
        {"&ZUSER1.", "abc."},
        {"&zuser1.", "abc."},
        {"&ZUSER2x", ""},                      // empty ZUSER2X disappears
        {"& x", "& x"},
        {"a&&b", "a&&b"},
        {"end&", "end&"},
        {"no refs", "no refs"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Subst(c.in), c.out) << c.in;
}

TEST_F(DsnVarsTest, UserReferenceWithATooLongNameReadsEmptyWithTheStoreMessage)
{
    std::string text = "<&ZUSER" + std::string(60, 'A') + ">";
    EXPECT_EQ(Subst(text.c_str()), "<>");
    EXPECT_TRUE(Shown("VAR15"));
}

TEST_F(DsnVarsTest, SubstituteCutsAndSaysSoWhenTheOutputIsFull)
{
    DsnVarsSet(sess, "/a/very/long/folder/name.txt");
    char out[8];
    EXPECT_EQ(DsnVarsSubstitute(sess, "&ZDSN", out, sizeof out), -1);
    EXPECT_STREQ(out, "/a/very");
}

TEST_F(DsnVarsTest, ShellQuoteMakesOneWord)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"plain", "'plain'"},
        {"it's", "'it'\\''s'"},
        {"a b;rm -rf x", "'a b;rm -rf x'"},
        {"", "''"},
    };
    for (const Case &c : cases) {
        char out[64];
        EXPECT_EQ(DsnVarsShellQuote(c.in, out, sizeof out), 0);
        EXPECT_STREQ(out, c.out);
    }
    char small[4] = "xx";
    EXPECT_EQ(DsnVarsShellQuote("long value", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

TEST_F(DsnVarsTest, ShellSubstitutionQuotesFileNamesWhereTheyStand)
{
    DsnVarsSet(sess, "/tmp/my $(touch x) `id` \"q\" it's;ls.txt");
    std::string name = Var("ZDSNNAME");
    // In each quoting context the shell must see the name as it is, and only it.
    const char *templates[] = {
        "printf '%s' &ZDSNNAME",
        "printf '%s' \"&ZDSNNAME\"",
        "printf '%s' '&ZDSNNAME'",
        "printf '%s' pre&ZDSNNAME",
        "printf '%s' \\&ZDSNNAME",
    };
    for (const char *t : templates) {
        std::string cmd = Shell(t);
        std::string got = RunShell(cmd);
        std::string expected = std::string(t).find("pre") != std::string::npos ? "pre" + name : name;
        EXPECT_EQ(got, expected) << cmd;
    }
    // A backslash before the reference inside "..." escapes the name's first
    // character; the rest of a name that begins with "$" must stay text.
    DsnVarsSet(sess, "/tmp/$(echo INJECTED)`id`x");
    std::string cmd = Shell("printf '%s' \"\\&ZDSNNAME\"");
    EXPECT_EQ(RunShell(cmd), Var("ZDSNNAME")) << cmd;
    // &ZSEMI and user variables stay as the user wrote them.
    EXPECT_EQ(Shell("ls &ZUSER&ZSEMI echo"), "ls ; echo");
    VarStorePut(sess, "ZUSERX", "-l");
    EXPECT_EQ(Shell("ls &ZUSERX&ZSEMI"), "ls -l;");
}
