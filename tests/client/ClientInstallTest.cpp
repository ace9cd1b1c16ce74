// Runs the built installer as a child process from a temporary srv/bin folder, with HOME and
// XDG_DATA_HOME in temporary folders, a scripted stdin, and compares its stdout and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// VE_BUILD_DIR wins when it is set. Otherwise the client is looked for beside the running test
// binary, whose real path Linux gives through /proc/self/exe, so both must be built into one
// folder.
fs::path BuiltClient()
{
    if (const char *build = std::getenv("VE_BUILD_DIR"))
        return fs::path(build) / "bin" / "client";
    return fs::read_symlink("/proc/self/exe").parent_path() / "client";
}

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
// Binary mode keeps the bytes as they are.
std::string ReadFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before a
    // child process or ReadFile looks for them. Text already in the file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below `root` with its bytes, and every folder with an empty marker.
std::map<std::string, std::string> Snapshot(const fs::path &root)
{
    std::map<std::string, std::string> tree;
    // The recursive iterator throws on a missing folder; a root that does not exist gives an empty
    // map instead.
    if (!fs::exists(root))
        return tree;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        // Keys are relative to `root`, such as "LYMQM/V60/Vellum/Temp", so tests can look them up
        // without knowing the random temporary folder.
        std::string key = fs::relative(entry.path(), root).string();
        tree[key] = entry.is_directory() ? std::string("<dir>") : ReadFile(entry.path());
    }
    return tree;
}

// Expected texts of the dialogue, piece by piece.
const std::string kBanner = "\n*** LYM/QM 6.0 Thin Client Install (Rev 2) ***\n";
const std::string kEdition = "\nSpecify Edition:\n\n    g - Vellum Edition\n    s - Basalt Edition\n";
const std::string kFolder = "\nSpecify client folder for local LYM control files:\n\n";
const std::string kBadFolder = "\nClient folder must be an absolute path to a folder\n";
const std::string kAborted = "\a\nInstall aborted\n";
const std::string kExit = "\nPress 'Enter' to exit\n";

// The home expected here is the parent of the folder the client is started from: srv/bin/client
// reports srv. The text ends with a question, which the first line of a script answers.
std::string HomeLine(const fs::path &home)
{
    return "\nLYM/QM home directory on server is '" + home.string() + "'\n\n"
           "Press 'Enter' to confirm or any other character to abort\n";
}

// Shows the full base folder, not the folder typed, and waits for another Enter. A full script
// such as "\ng\nFOLDER\n\n\n" therefore holds five lines: confirm the home, edition, folder,
// continue, exit.
std::string Installing(const fs::path &base)
{
    return "\nInstalling LYM/QM client directories in:\n\n" + base.string() + "\n\nPress 'Enter' to continue.\n";
}

std::string Completed(const fs::path &server, const fs::path &base, bool vellum)
{
    // The edition decides the variable name, and the same name with RW added carries the client's
    // own folder: LYMVE60 and LYMVE60RW for Vellum, LYMQM60 and LYMQM60RW for Basalt.
    const std::string var = vellum ? "LYMVE60" : "LYMQM60";
    return "\nCreated " + (base / "System" / "LYMQM.PRF").string() + "\n"
           "\n*** LYM/QM client install complete ***\n\n"
           "1) Add these lines to ~/.profile:\n\n"
           "   export " + var + "='" + server.string() + "'\n\n"
           "   export " + var + "RW='" + base.string() + "'\n\n"
           "   Make sure you log in again BEFORE you try to run LYM/QM.\n\n"
           "2) Create a desktop launcher for:\n\n   " +
           (server / "bin" / (vellum ? "VellumEdition60" : "BasaltEdition60")).string() + "\n\n"
           "3) Place the launcher on the desktop\n\n"
           "4) Name the launcher:\n\n   '" + (vellum ? "Vellum" : "Basalt") + " 6.0 Client'\n";
}

// Gives each test a fresh folder tree under /tmp with its own copy of the client, so that a run
// touches neither the real home nor the build folder.
class ClientInstallTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a string literal. On failure the ASSERT leaves SetUp before a path is built from
        // it.
        char pattern[] = "/tmp/client-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        server = root / "srv";
        // The folder is named but not created, because nothingMade takes its absence as proof that
        // an aborted run wrote nothing.
        local = root / "local dir"; // a blank in the folder name is allowed
        fs::create_directories(root / "home");
        fs::create_directories(root / "xdg");
        Install(server / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    void Install(const fs::path &binDir)
    {
        fs::create_directories(binDir);
        // The client is copied because it reports its home from where it is started. Overwriting
        // is allowed since the table test installs to the same place again for each case.
        fs::copy_file(BuiltClient(), binDir / "client", fs::copy_options::overwrite_existing);
    }

    // For `local` and Vellum this gives "local dir/LYMQM/V60/Vellum", the folder that holds System
    // and Temp.
    fs::path Base(const fs::path &folder, bool vellum = true) const
    {
        return folder / "LYMQM" / "V60" / (vellum ? "Vellum" : "Basalt");
    }

    // Runs `program` with `script` on stdin; returns its exit status and leaves its stdout in `output`.
    int Run(const std::string &script, const fs::path &program = {})
    {
        const fs::path exe = program.empty() ? server / "bin" / "client" : program;
        WriteFile(root / "stdin.txt", script);
        // With xdgSet false the variable is still passed to the child, but with an empty value.
        const std::string xdg = xdgSet ? (root / "xdg").string() : std::string();
        // Changing to `root` first keeps a relative folder answer inside the temporary tree. The
        // single quotes carry names with blanks, such as "Srv Mixed", through the shell; a path
        // with a single quote in it would break the command. Only stdout is captured, so stderr
        // takes no part in the comparison.
        const std::string command = "cd '" + root.string() + "' && env HOME='" + (root / "home").string() +
                                    "' XDG_DATA_HOME='" + xdg + "' '" + exe.string() +
                                    "' < stdin.txt > stdout.txt";
        int status = std::system(command.c_str());
        output = ReadFile(root / "stdout.txt");
        fs::remove(root / "stdin.txt");
        fs::remove(root / "stdout.txt");
        // An exit status has eight bits, so a client that ends with -1 is seen here as 255. The -1
        // returned here means that the shell itself did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root, server, local;
    bool xdgSet = true;
    std::string output;
};

// One dialogue of the table. The texts are functions of the fixture because they contain its
// temporary paths.
struct ScriptCase {
    const char *name;
    // May also put files on disk before the run, so it must be called in its own case's turn,
    // after the previous case has been cleared away.
    std::function<std::string(ClientInstallTest &)> script;
    std::function<std::string(ClientInstallTest &)> expected;
    int status;
    std::function<void(ClientInstallTest &)> check; // what must be on disk afterwards
    const char *binDir = "bin";                      // the server folder the client is started from
    bool xdgSet = true;                              // false: XDG_DATA_HOME is empty
};

} // namespace

TEST_F(ClientInstallTest, ScriptedDialogues)
{
    // Whole output of a successful Vellum install; `asked` is the part between the edition menu
    // and the install message, which grows when folders are refused.
    auto installedG = [](ClientInstallTest &t, const fs::path &folder, const std::string &asked) {
        return kBanner + HomeLine(t.server) + kEdition + asked + Installing(t.Base(folder)) +
               Completed(t.server, t.Base(folder), true) + kExit;
    };
    auto treeMade = [](const fs::path &base) {
        EXPECT_TRUE(fs::is_directory(base / "System"));
        EXPECT_TRUE(fs::is_directory(base / "Temp"));
        EXPECT_EQ(ReadFile(base / "System" / "LYMQM.PRF"), "ZCLIENT,TRUE\n");
        // A leftover .new file would mean that the profile was not brought to its final name.
        EXPECT_FALSE(fs::exists(base / "System" / "LYMQM.PRF.new"));
    };
    auto nothingMade = [](ClientInstallTest &t) {
        EXPECT_FALSE(fs::exists(t.local));
        // The xdg folder itself must exist here, as is_empty throws on a missing path; the loop
        // below makes it again after each case.
        EXPECT_TRUE(fs::is_empty(t.root / "xdg"));
    };
    const std::vector<ScriptCase> cases = {
        {"g and a folder",
         [](ClientInstallTest &t) { return "\ng\n" + t.local.string() + "\n\n\n"; },
         [&](ClientInstallTest &t) { return installedG(t, t.local, kFolder); }, 0,
         [&](ClientInstallTest &t) { treeMade(t.Base(t.local)); }},
        {"s",
         [](ClientInstallTest &t) { return "\nS\n" + t.local.string() + "\n\n\n"; },
         [](ClientInstallTest &t) {
             // The capital S is taken like the s in the menu. It selects Basalt, hence false for
             // both the base folder and the closing text.
             return kBanner + HomeLine(t.server) + kEdition + kFolder + Installing(t.Base(t.local, false)) +
                    Completed(t.server, t.Base(t.local, false), false) + kExit;
         },
         0, [&](ClientInstallTest &t) { treeMade(t.Base(t.local, false)); }},
        {"a wrong edition, an empty line, then g with more on its line",
         [](ClientInstallTest &t) { return "\nx\n\ngood\n" + t.local.string() + "\n\n\n"; },
         [&](ClientInstallTest &t) {
             // The menu appears three times: "x" and the empty line each bring it back without an
             // error text, and "good" is accepted by its first letter.
             return kBanner + HomeLine(t.server) + kEdition + kEdition + kEdition + kFolder +
                    Installing(t.Base(t.local)) + Completed(t.server, t.Base(t.local), true) + kExit;
         },
         0, [&](ClientInstallTest &t) { treeMade(t.Base(t.local)); }},
        {"a relative folder and a file refused, then a good one",
         [](ClientInstallTest &t) {
             // An existing file is an absolute path but not a folder, so it tests the other half
             // of the refusal.
             WriteFile(t.root / "afile", "x");
             return "\ng\nrelative/dir\n" + (t.root / "afile").string() + "\n" + t.local.string() + "\n\n\n";
         },
         [&](ClientInstallTest &t) {
             // Each refusal prints the error and then the question again: two bad answers give two
             // errors and three questions.
             return kBanner + HomeLine(t.server) + kEdition + kFolder + kBadFolder + kFolder + kBadFolder + kFolder +
                    Installing(t.Base(t.local)) + Completed(t.server, t.Base(t.local), true) + kExit;
         },
         0,
         [&](ClientInstallTest &t) {
             treeMade(t.Base(t.local));
             // The client ran inside `root`, so a folder made from the relative answer would show
             // up here.
             EXPECT_FALSE(fs::exists(t.root / "relative"));
             EXPECT_EQ(ReadFile(t.root / "afile"), "x");
         }},
        {"Enter alone takes XDG_DATA_HOME", [](ClientInstallTest &) { return std::string("\ng\n\n\n\n"); },
         [&](ClientInstallTest &t) { return installedG(t, t.root / "xdg", kFolder); }, 0,
         [&](ClientInstallTest &t) { treeMade(t.Base(t.root / "xdg")); }},
        {"refused confirmation", [](ClientInstallTest &) { return std::string("n\n\n"); },
         [](ClientInstallTest &t) { return kBanner + HomeLine(t.server) + kAborted + kExit; }, 255, nothingMade},
        {"end of input at the confirmation", [](ClientInstallTest &) { return std::string(); },
         [](ClientInstallTest &t) { return kBanner + HomeLine(t.server) + kAborted + kExit; }, 255, nothingMade},
        {"end of input at the edition", [](ClientInstallTest &) { return std::string("\n"); },
         [](ClientInstallTest &t) { return kBanner + HomeLine(t.server) + kEdition + kAborted + kExit; }, 255,
         nothingMade},
        {"end of input after a wrong edition", [](ClientInstallTest &) { return std::string("\nq"); },
         [](ClientInstallTest &t) { return kBanner + HomeLine(t.server) + kEdition + kEdition + kAborted + kExit; },
         255, nothingMade},
        {"end of input at the folder", [](ClientInstallTest &) { return std::string("\ng\n"); },
         [](ClientInstallTest &t) {
             // The exit prompt is printed after an abort too, even though no input is left to
             // answer it.
             return kBanner + HomeLine(t.server) + kEdition + kFolder + kAborted + kExit;
         },
         255, nothingMade},
        {"a folder below a file cannot be created",
         [](ClientInstallTest &t) {
             WriteFile(t.root / "afile", "x");
             // One Enter fewer than in a full script: creating the folder fails right after the
             // answer, before the question whether to continue, so just the exit prompt remains.
             return "\ng\n" + (t.root / "afile" / "sub").string() + "\n\n";
         },
         [](ClientInstallTest &t) {
             // The message names the folder as typed, not the edition's base folder below it.
             return kBanner + HomeLine(t.server) + kEdition + kFolder + "\a\nUnable to create " +
                    (t.root / "afile" / "sub").string() + "\n" + kExit;
         },
         255, [](ClientInstallTest &t) { EXPECT_EQ(ReadFile(t.root / "afile"), "x"); }},
        {"a System that is a file",
         [](ClientInstallTest &t) {
             // WriteFile makes the base folder on the way, so that creating folders succeeds down
             // to System, whose name is taken by a file.
             WriteFile(t.Base(t.local) / "System", "not a folder");
             return "\ng\n" + t.local.string() + "\n\n\n";
         },
         [](ClientInstallTest &t) {
             const fs::path profile = t.Base(t.local) / "System" / "LYMQM.PRF";
             // This failure comes later than the one above: the install message is already out and
             // the profile is the first thing that cannot be written.
             return kBanner + HomeLine(t.server) + kEdition + kFolder + Installing(t.Base(t.local)) +
                    "\a\nUnable to open " + profile.string() + " for write\n" + kExit;
         },
         255,
         [](ClientInstallTest &t) {
             EXPECT_EQ(ReadFile(t.Base(t.local) / "System"), "not a folder");
             // Temp is made although System is blocked, and the failed run does not take it away
             // again.
             EXPECT_TRUE(fs::is_directory(t.Base(t.local) / "Temp"));
         }},
    };
    for (const ScriptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before Run, as some scripts prepare files that the client is to meet.
        const std::string script = c.script(*this);
        xdgSet = c.xdgSet;
        Install(server / c.binDir);
        // EXPECT rather than ASSERT, so that a failed case still reaches the cleanup below and the
        // remaining cases run.
        EXPECT_EQ(Run(script, server / c.binDir / "client"), c.status);
        EXPECT_EQ(output, c.expected(*this));
        c.check(*this);
        // The cases share one fixture, so what one leaves behind would change the next. remove_all
        // accepts paths that do not exist.
        fs::remove_all(local);
        fs::remove_all(root / "afile");
        fs::remove_all(root / "xdg");
        fs::create_directories(root / "xdg");
        fs::remove_all(root / "home" / ".local");
    }
}

TEST_F(ClientInstallTest, BinInAnyCaseKeepsTheHomeAsItIs)
{
    const fs::path mixed = root / "Srv Mixed";
    Install(mixed / "BIN");
    EXPECT_EQ(Run("\ng\n" + local.string() + "\n\n\n", mixed / "BIN" / "client"), 0);
    // Only pieces are searched for, because Completed spells the launcher folder "bin" while this
    // output must keep "BIN".
    EXPECT_NE(output.find("\nLYM/QM home directory on server is '" + mixed.string() + "'\n"), std::string::npos);
    EXPECT_NE(output.find("   export LYMVE60='" + mixed.string() + "'\n"), std::string::npos);
    EXPECT_NE(output.find("   " + (mixed / "BIN" / "VellumEdition60").string() + "\n"), std::string::npos);
}

TEST_F(ClientInstallTest, SecondRunChangesOnlyTheStartingProfile)
{
    const fs::path base = Base(local);
    // Files of a user and an extra options file stand for an install already in use; the run must
    // leave them byte for byte.
    WriteFile(base / "ALICE" / "lymqm.prf", "ZUSER,ALICE\n");
    WriteFile(base / "ALICE" / "history.txt", "EDIT /etc/motd\n");
    WriteFile(base / "System" / "options.prf", "ZOPT,1\n");
    WriteFile(base / "System" / "LYMQM.PRF", "ZCLIENT,FALSE\nZOLD,1\n");
    std::map<std::string, std::string> before = Snapshot(local);
    // The starting profile is expected to change, so it is checked by its text and left out of the
    // comparison.
    before.erase("LYMQM/V60/Vellum/System/LYMQM.PRF");

    const std::string script = "\ng\n" + local.string() + "\n\n\n";
    // The first run meets the prepared tree with its old profile, the second meets the result of
    // the first; both must print the same and end in the same state.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(script), 0);
        EXPECT_EQ(output, kBanner + HomeLine(server) + kEdition + kFolder + Installing(base) +
                              Completed(server, base, true) + kExit);
        std::map<std::string, std::string> after = Snapshot(local);
        // If the profile were missing, the lookup would add an empty text and the comparison would
        // fail.
        EXPECT_EQ(after["LYMQM/V60/Vellum/System/LYMQM.PRF"], "ZCLIENT,TRUE\n");
        after.erase("LYMQM/V60/Vellum/System/LYMQM.PRF");
        after.erase("LYMQM/V60/Vellum/Temp"); // the one folder the first run adds
        EXPECT_EQ(after, before);
    }
}

TEST_F(ClientInstallTest, LongFolderLineIsTakenWhole)
{
    // Three names of 200 characters make a line of over 600, while each name stays below the usual
    // limit of 255 for one file name.
    const std::string longName(200, 'n');
    const fs::path deep = local / longName / longName / longName;
    EXPECT_EQ(Run("\ng\n" + deep.string() + "\n\n\n"), 0);
    EXPECT_EQ(output, kBanner + HomeLine(server) + kEdition + kFolder + Installing(Base(deep)) +
                          Completed(server, Base(deep), true) + kExit);
    EXPECT_EQ(ReadFile(Base(deep) / "System" / "LYMQM.PRF"), "ZCLIENT,TRUE\n");
}
