// Tests of the file-name variables and of &-substitution in command texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/DsnVars.h"
#include "core/VarStore.h"
#include "platform/OS.h"

// Sets the file-name variables from a path and checks what command texts with &-references become.
// Plain substitution fills a fixed buffer. The other two ways start from DsnVarsExpand, whose
// result becomes either a shell text with positional parameters or a list of words for a program
// started without a shell. The shell cases run the real /bin/sh and read back the arguments that a
// helper script received.
class DsnVarsTest : public VeTest {
protected:
    std::string Var(const char *name) { return VarStoreGet(sess, name); }
    std::string Subst(const char *text)
    {
        char out[512];
        EXPECT_EQ(DsnVarsSubstitute(sess, text, out, sizeof out), 0);
        return out;
    }
    // Writes a script that puts its argument count and its arguments, each
    // ended by a NUL, into the file named by its first argument.
    std::string ArgsHelper()
    {
        // The shift takes the output file's name away before the count is written, so the count
        // covers just the arguments under test. NUL can end them because an argument cannot
        // contain one, while the names tested here do contain blanks and line breaks.
        std::string path = WriteFile(tmpDir + "/args.sh",
                                     "#!/bin/sh\nf=$1; shift\n{ printf '%s\\0' \"$#\"; for a in \"$@\"; do "
                                     "printf '%s\\0' \"$a\"; done; } > \"$f\"\n");
        // The shell starts the script by its path, which needs the execute permission.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    // What the helper wrote: its argument count, then its arguments.
    static std::vector<std::string> Written(const std::string &path)
    {
        std::string bytes = ReadFile(path);
        std::vector<std::string> out;
        size_t start = 0, nul;
        // An empty argument still has its NUL and comes back as an empty string, so it is not lost
        // from the list.
        while ((nul = bytes.find('\0', start)) != std::string::npos) {
            out.push_back(bytes.substr(start, nul - start));
            start = nul + 1;
        }
        return out;
    }
    // Runs the text with &-references through /bin/sh the way SYSTEM does:
    // -c text, "sh", then the file names as positional parameters.
    void RunShellText(const std::string &input)
    {
        DsnText expanded;
        DsnVarsExpand(sess, input.c_str(), &expanded);
        std::string text;
        std::vector<std::string> values;
        DsnVarsShellText(expanded, &text, &values);
        // The word after the text becomes $0, so the first value is $1 and matches "${1}" in the
        // text. Without it every value would be off by one.
        std::vector<std::string> argv = {"/bin/sh", "-c", text, "sh"};
        argv.insert(argv.end(), values.begin(), values.end());
        OS_proc_run(argv, nullptr);
    }
    std::vector<std::string> Split(const char *input)
    {
        DsnText expanded;
        DsnVarsExpand(sess, input, &expanded);
        std::vector<std::string> words;
        EXPECT_EQ(DsnVarsSplitWords(expanded, &words), 0) << input;
        return words;
    }
};

TEST_F(DsnVarsTest, SetSplitsTheSixVariables)
{
    // The extension starts after the last dot, so archive.tar.gz has the base archive.tar. A
    // leading dot counts too: .profile has an empty base and the extension profile. The root keeps
    // its slash as the path, while other folders lose the trailing one.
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
    // The earlier path fills the variables first, so an empty ZDSNPATH afterwards shows that the
    // old folder was cleared and not kept.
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
    // The fixed names end where they match and the longest one wins: &ZDSNPATHX is the path and an
    // X, and &ZDSNNAME is not &ZDSN followed by NAME. A ZUSER name instead takes in the letters
    // and digits after it, so &ZUSER2x asks for ZUSER2X. A dot ends a name and stays in the text.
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
    // The name has 65 characters, ZUSER and 60 letters. The brackets show that the text around the
    // reference survives when its value reads empty.
    std::string text = "<&ZUSER" + std::string(60, 'A') + ">";
    EXPECT_EQ(Subst(text.c_str()), "<>");
    EXPECT_TRUE(Shown("VAR15"));
}

TEST_F(DsnVarsTest, SubstituteCutsAndSaysSoWhenTheOutputIsFull)
{
    DsnVarsSet(sess, "/a/very/long/folder/name.txt");
    // Eight bytes hold seven characters and the NUL, so the cut text is exactly "/a/very" and
    // remains a valid string.
    char out[8];
    EXPECT_EQ(DsnVarsSubstitute(sess, "&ZDSN", out, sizeof out), -1);
    EXPECT_STREQ(out, "/a/very");
}

TEST_F(DsnVarsTest, ShellQuoteMakesOneWord)
{
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again. An empty value still gives a pair of quotes, or the word
    // would vanish.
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
    // The buffer starts filled, so the empty result must come from the call. Unlike substitution,
    // quoting returns no cut text, which would lack its closing quote.
    char small[4] = "xx";
    EXPECT_EQ(DsnVarsShellQuote("long value", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

// Hostile file names in every place a reference can stand: each reaches the
// program (the helper, run where the reference stands) as one argument, and
// nothing in a name runs.
TEST_F(DsnVarsTest, ShellTextHandsEveryFileNameToTheShellAsOneArgument)
{
    const std::string helper = ArgsHelper(), out = tmpDir + "/args.out", work = tmpDir + "/work";
    std::filesystem::create_directories(work);
    // Among them are command separators, substitutions, both kinds of quote, a line break, a
    // leading dash, double blanks, a backslash, a variable and a wildcard. No name contains a
    // slash, so ZDSNNAME gives it back whole.
    const char *names[] = {
        "x;touch PWNED;y.txt", "$(touch PWNED).c", "`touch PWNED`.c", "it's.c",   "say \"hi\".c",
        "line\nbreak.c",       "-rf",              "two  blanks.c",   "\\x.c",     "\"$(touch PWNED)\".c",
        "'$(touch PWNED)'.c",  "a'\"`b.c",         "$HOME.c",         "*",         "x)$(touch PWNED).c",
    };
    struct Place {
        const char *text; // H: the helper and its output file
        std::string (*expected)(const std::string &name);
    };
    const auto same = [](const std::string &n) { return n; };
    // The places cover bare, quoted and joined references, also within nested command
    // substitutions. Outside quotes the shell drops a backslash before the reference. Inside
    // double quotes it drops it only before $, a backquote, a double quote, a backslash or a line
    // break: "$HOME.c" arrives unchanged, while "it's.c" arrives with the backslash in front.
    const Place places[] = {
        {"H &ZDSNNAME", same},
        {"H '&ZDSNNAME'", same},
        {"H \"&ZDSNNAME\"", same},
        {"H pre-&ZDSNNAME-post", [](const std::string &n) { return "pre-" + n + "-post"; }},
        {"H 'a'&ZDSNNAME\"b\"", [](const std::string &n) { return "a" + n + "b"; }},
        {"echo \"name: $(H &ZDSNNAME)\"", same},
        {"echo \"name: $(H '&ZDSNNAME')\"", same},
        {"echo \"name: $(H \"&ZDSNNAME\")\"", same},
        {"echo $(H &ZDSNNAME)", same},
        {"echo \"name: `H &ZDSNNAME`\"", same},
        {"echo `H '&ZDSNNAME'`", same},
        {"echo \"$( (H &ZDSNNAME) )\"", same},
        {"H \\&ZDSNNAME", same},
        {"H \"\\&ZDSNNAME\"",
         [](const std::string &n) { return (std::strchr("$`\"\\\n", n[0]) ? "" : "\\") + n; }},
    };
    for (const char *name : names) {
        DsnVarsSet(sess, (work + "/" + name).c_str());
        for (const Place &place : places) {
            std::string text = place.text;
            // Replaces the first H, which is the helper's place in each text because no capital H
            // stands before it.
            text.replace(text.find('H'), 1, helper + " " + out);
            SCOPED_TRACE(std::string(name) + " in " + place.text);
            // Without this, a run that never reached the helper could pass on the output of the
            // run before.
            std::filesystem::remove(out);
            // The run starts in the work folder, so a touch started by a name would leave its file
            // where the check below looks.
            RunShellText("cd " + work + " || exit 1; " + text);
            // The leading "1" is the argument count: a name split at its blanks would give a
            // higher one.
            EXPECT_EQ(Written(out), (std::vector<std::string>{"1", place.expected(name)}));
            EXPECT_FALSE(std::filesystem::exists(work + "/PWNED"));
            // Keeps one failure from showing up again in the places that follow.
            std::filesystem::remove(work + "/PWNED");
        }
    }
}

TEST_F(DsnVarsTest, ShellTextPassesTheValuesInOrderAndLeavesTheUsersTextAsWritten)
{
    DsnVarsSet(sess, "/src/main.c");
    VarStorePut(sess, "ZHOME", "/home/me");
    VarStorePut(sess, "ZUSERX", "-l");
    // A file name or the home folder becomes a numbered parameter in double quotes. Within single
    // quotes the text closes them before the parameter and opens them again after it, since the
    // shell expands nothing there. ZUSER and ZSEMI values go into the text itself, so -l remains
    // an option and the semicolon separates two commands; they use up no number.
    struct Case {
        const char *in, *text;
        std::vector<std::string> values;
    } cases[] = {
        {"ls &ZDSNPATH '&ZDSNNAME' \"&zhome\"", "ls \"${1}\" ''\"${2}\"'' \"${3}\"", {"/src", "main.c", "/home/me"}},
        {"cc &ZDSNBASE.o", "cc \"${1}\".o", {"main"}},
        {"cat &ZDSNNAME&ZDSNPATH", "cat \"${1}\"", {"main.c/src"}}, // one word: one value
        {"ls &ZUSERX&ZSEMI echo &ZUSER", "ls -l; echo ", {}},
        {"no refs", "no refs", {}},
    };
    for (const Case &c : cases) {
        DsnText expanded;
        DsnVarsExpand(sess, c.in, &expanded);
        std::string text;
        std::vector<std::string> values;
        DsnVarsShellText(expanded, &text, &values);
        EXPECT_EQ(text, c.text) << c.in;
        EXPECT_EQ(values, c.values) << c.in;
    }
}

// A program started without a shell: the text splits as the shell would split
// it, and a file name stays data inside the word where it stands.
TEST_F(DsnVarsTest, SplitWordsKeepsEachFileNameInsideItsWord)
{
    // One name holds blanks, a semicolon, both quotes, both forms of command substitution, a
    // backslash and a line break, so a second reading of the value would change or split it.
    DsnVarsSet(sess, "/t/a b;'c' \"d\" $(e) `f`\\\nx");
    const std::string name = Var("ZDSNNAME");
    // Quotes and a backslash around a reference are removed as a shell would remove them, and text
    // joined to it stays in the same word: --file= and the name make one argument.
    struct Case {
        const char *in;
        std::vector<std::string> words;
    } cases[] = {
        {"prog &ZDSNNAME", {"prog", name}},
        {"prog '&ZDSNNAME' \"&ZDSNNAME\"", {"prog", name, name}},
        {"prog --file=&ZDSNNAME end", {"prog", "--file=" + name, "end"}},
        {"prog \\&ZDSNNAME", {"prog", name}},
        {"prog &ZDSNPATH/x 'a b'", {"prog", "/t/x", "a b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Split(c.in), c.words) << c.in;
}
