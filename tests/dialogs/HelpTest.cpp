// HELP: its forms in order, context help, the help instance's argument vector and
// the real program started as the help instance with its readiness handshake.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "TaskFixture.h"
#include "commands/CmdTable.h"
#include "commands/Gpcmd.h"
#include "core/Alias.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "dialogs/Help.h"
#include "dialogs/PropSheet.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"
#include "DlgShowFixture.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own copy of the help files and a script in place of the program, so the
// arguments HELP passes can be compared as text and a help file can be removed without touching
// the build tree. A test that needs the real program sets it again from the program member, which
// SetUp fills.
class HelpTest : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "HelpTestMain");
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\n");
        helpDir = tmpDir + "/help";
        fs::create_directories(helpDir);
        // copy_file gets no overwrite option here, so a name already present in the folder would
        // throw and fail SetUp.
        for (const auto &e : fs::directory_iterator(DlgShowBuildDir() + "/help"))
            fs::copy_file(e.path(), helpDir + "/" + e.path().filename().string());
        VarStorePut(sess, "ZPATH.HELP", helpDir.c_str());
        DlgShowInstallDialogs(sess, instDir);
        // The real path must be read before FakeProgram replaces it: TearDown and the tests of the
        // real instance take it from this buffer.
        ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
        FakeProgram(); // no test leaves a real instance behind unless it starts one on purpose
        PlatTestAnswersClear();
        PlatTestLogClear();
    }
    // The order matters: waiting events run while the session and its window still exist, the
    // dialogs are freed next, and the window is destroyed once the session no longer points to it.
    void TearDown() override
    {
        // The setting is not tied to a session, so the script's path would otherwise still be set
        // for a test that follows in the same process.
        OS_set_instance_program(program);
        PlatTestAnswersClear();
        PlatProcessEvents();
        // The sheet is taken from the session, which also covers a test that stopped at an ASSERT
        // before freeing its own. When no sheet is left, the call gets null.
        PropSheetFree(sess, SessGetPropSheet(sess));
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess));
        // The session must not keep a pointer to the dialog just freed.
        SessSetCurDialog(sess, nullptr);
        SessSetMainWnd(sess, nullptr);
        PlatDestroyWindow(mainWnd);
        TaskFixture::TearDown();
    }

    // A stand-in for the program that writes its arguments, one a line, to a file.
    std::string FakeProgram()
    {
        argsFile = tmpDir + "/args.out";
        // The quoted "$@" keeps each argument whole, so "-SWINDOW CASCADE" gives one line although
        // it holds a blank. The redirection replaces the file, so a second start overwrites the
        // arguments of the first.
        std::string script =
            WriteFile(tmpDir + "/fake-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile + "'\n");
        // Without the execute permission the system could not start the script as a program.
        fs::permissions(script, fs::perms::owner_all);
        OS_set_instance_program(script.c_str());
        return script;
    }
    // A missing file reads as "", which is how the tests express that no instance was started.
    std::string Args() { return fs::exists(argsFile) ? ReadFile(argsFile) : ""; }

    // Message IDs in the order shown, duplicates kept, so comparing with a list checks the order
    // and the number of messages as well as their presence.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const ShownMsg &m : Messages())
            ids.push_back(m.id);
        return ids;
    }

    HWND mainWnd = nullptr;
    std::string helpDir, argsFile;
    char program[4096] = "";
};

// The whole start-up command list is one argument, and the newline at the end is the one the
// script writes after it. A use outside the script's output has to cut that newline off, as the
// HELP75 test does.
const char kFindArgs[] = "-SWINDOW CASCADE;FIND EOL \"TOPIC: FIND\";.A;locate .A;up 1;reset;cursor\n";

// The expected path is the same for both spellings of the folder, so a trailing slash in
// ZPATH.HELP must not turn into a double slash before the file name.
TEST_F(HelpTest, HelpFindStartsTheProgramOnTheEditTopicWithAnArgumentVector)
{
    for (std::string folder : {helpDir, helpDir + "/"}) {
        SCOPED_TRACE(folder);
        VarStorePut(sess, "ZPATH.HELP", folder.c_str());
        FakeProgram();
        // The depth is taken before the command, so an activity that HELP pushes for itself and
        // leaves behind would show as one more.
        const int32_t depth = SessGetActivityCount(sess);
        GpcmdDispatch(sess, "HELP FIND");
        EXPECT_EQ(Args(), "-B" + helpDir + "/PcmdEdit.help\n" + kFindArgs);
        EXPECT_EQ(SessGetActivityCount(sess), depth) << "the help activity was popped";
        EXPECT_TRUE(Messages().empty());
    }
}

// One command word with the file and topic it must lead to. The topic is the text after "TOPIC: "
// in the FIND command, which tells whether HELP passed the word typed or the command it stands
// for.
struct WordCase {
    const char *command;
    const char *file; // "" when HELP5 is expected
    const char *topic;
};

const WordCase kWordCases[] = {
    {"HELP FIND", "PcmdEdit.help", "FIND"},   // edit first, never the file-list FIND
    {"help find", "PcmdEdit.help", "FIND"},   // the word upper-cased
    {"HELP SPLITH", "PcmdGen.help", "SPLITH"},
    {"HELP   swap", "PcmdGen.help", "SWAP"},
    {"HELP FI", "PcmdEdit.help", "FI"},       // the alias FI stands for FIND: the word as typed
    {"HELP FIND X", "", ""},
};

TEST_F(HelpTest, ACommandWordOpensTheFileOfTheFirstTableThatKnowsIt)
{
    // FI becomes a known word through this alias. Its case then shows two things at once: the word
    // leads to the edit file, as FIND does, but the topic searched for stays FI.
    AliasAdd(sess, SessGetAliasCmdList(sess), "FI FIND");
    for (const WordCase &c : kWordCases) {
        SCOPED_TRACE(c.command);
        FakeProgram();
        // The file has to go between cases, or a case that starts nothing would read the arguments
        // of the case before it.
        fs::remove(argsFile);
        ClearMessages();
        GpcmdDispatch(sess, c.command);
        // An empty file name selects the refusal: HELP FIND X has a second word after a known
        // command, so no instance starts and HELP5 is shown.
        if (*c.file) {
            EXPECT_EQ(Args(), "-B" + helpDir + "/" + c.file + "\n-SWINDOW CASCADE;FIND EOL \"TOPIC: " + c.topic +
                                  "\";.A;locate .A;up 1;reset;cursor\n");
        } else {
            EXPECT_EQ(Args(), "");
            EXPECT_TRUE(Shown("HELP5"));
        }
    }
}

TEST_F(HelpTest, AFileListWordOpensTheFileListTopicsOnceTheTableHasIt)
{
    FakeProgram();
    GpcmdDispatch(sess, "HELP REFRESH");
    // The table itself decides which result is right. A negative index means it has no REFRESH
    // row, so HELP must refuse the word, and the test is then reported as skipped instead of
    // passed.
    if (CmdTableLookup(sess, FlistCmdTable, "REFRESH") < 0) {
        EXPECT_EQ(MsgText("HELP5"), "'REFRESH' is not a primary command, no HELP available.");
        GTEST_SKIP() << "the file-list command table has no rows yet";
    }
    EXPECT_EQ(Args(), "-B" + helpDir + "/PcmdFlist.help\n-SWINDOW CASCADE;FIND EOL \"TOPIC: REFRESH\";.A;locate .A;up 1;reset;cursor\n");
}

// HELP5 quotes the word in the case it was given, although a known word is upper-cased for its
// topic.
TEST_F(HelpTest, AnUnknownWordIsReportedAsPassed)
{
    GpcmdDispatch(sess, "HELP xyz");
    EXPECT_EQ(MsgText("HELP5"), "'xyz' is not a primary command, no HELP available.");
    // The direct call goes round the dispatcher, so the two leading blanks reach HELP and must
    // still stand inside the quotes.
    HelpCommand(sess, "  Xyz");
    EXPECT_EQ(Messages().back().text, "'  Xyz' is not a primary command, no HELP available.");
}

TEST_F(HelpTest, AboutComesBeforeTheProfileCheckAndEveryOtherFormAfterIt)
{
    // A right bound of 80 is below the 128 that HELP asks for, so a form that reaches the profile
    // check is refused. About must get past it.
    Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nBounds=1,80\n");
    // The second form shows that About is recognised by how the word begins: ABOUTXYZ opens it
    // too.
    for (const char *about : {"HELP about", "HELP ABOUTXYZ"}) {
        ClearMessages();
        PlatTestLogClear();
        // One answer is queued for each round, because each command runs the dialog once and the
        // answer ends it with nobody present.
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, about);
        EXPECT_FALSE(Shown("HELP80")) << about;
        bool shown = false;
        // A log line starts with the dialog's name, its kind and the answer, divided by tabs.
        // Matching the start leaves open what follows on the line.
        for (const std::string &line : PlatTestLogLines())
            shown = shown || line.rfind("ABOUT\tdialog\tOK", 0) == 0;
        EXPECT_TRUE(shown) << about << ": the About dialog ran";
    }
    ClearMessages();
    GpcmdDispatch(sess, "HELP FAQ");
    EXPECT_EQ(MsgText("HELP80"), "Current BOUNDS are 1 to 80, HELP needs BOUNDS of 1 to 128 (or greater).\n\n"
                                 "Please reset BOUNDs then re-invoke HELP.");
    // HELP FAQ works by posting a BROWSE command, so an empty posted command shows that the
    // refusal came before that step.
    EXPECT_STREQ(SessGetPostedCmd(sess), "");
    // Here the right bound of 255 is wide enough and the left bound of 2 is the sole reason to
    // refuse, so both ends of the range are checked.
    Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nBounds=2,255\n");
    ClearMessages();
    GpcmdDispatch(sess, "HELP FIND");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP80"});
    EXPECT_EQ(Args(), "") << "no help instance";
}

// These forms start no instance. HELP posts a browse command to the session, and the file is the
// name expected at the end of its path.
struct BrowseCase {
    const char *command;
    const char *file;
};

// Where a file matches, its own spelling is used: "changes" gives readme_changes.help. Where none
// does, the word stays as typed, so NOSUCH keeps its capitals in a path to a file that does not
// exist.
const BrowseCase kBrowseCases[] = {
    {"HELP FAQ", "faq.help"},
    {"HELP LICENSE", "license.help"},
    {"HELP README  changes", "readme_changes.help"}, // readme_CHANGES.help found in any case
    {"HELP README GENERAL", "readme_general.help"},
    {"HELP CTAGS CMDOPTIONS", "ctags_cmdoptions.help"},
    {"HELP README NOSUCH", "readme_NOSUCH.help"},     // reported later by BROWSE
};

TEST_F(HelpTest, TheBrowsedFilesArePostedWithTheirPathsWithOrWithoutATrailingSlash)
{
    for (std::string folder : {helpDir, helpDir + "/"}) {
        VarStorePut(sess, "ZPATH.HELP", folder.c_str());
        for (const BrowseCase &c : kBrowseCases) {
            SCOPED_TRACE(std::string(c.command) + " in " + folder);
            // Clearing first makes sure the text compared below was posted by this case and is not
            // left from the one before.
            SessSetPostedCmd(sess, "");
            GpcmdDispatch(sess, c.command);
            EXPECT_EQ(std::string(SessGetPostedCmd(sess)), "browse " + helpDir + "/" + c.file);
        }
    }
}

TEST_F(HelpTest, HelpDialogRunsOnlyTheHelpDialogsOpeners)
{
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "HELP DIALOG HELPTOC");
    // The opener fills this list element, so its value shows that the dialog was run even though
    // the answer cancelled it.
    EXPECT_STREQ(VarStoreGet(sess, "HelpTOC.List.0"), "200") << "the table of contents ran";
    ClearMessages();
    // The name has to match in full, unlike ABOUTXYZ: one letter more is ignored. COMPARE is
    // ignored as well, though a dialog of that name is installed. Neither gives a message.
    GpcmdDispatch(sess, "HELP DIALOG HELPTOCX");
    GpcmdDispatch(sess, "HELP DIALOG COMPARE");
    EXPECT_TRUE(Messages().empty());
}

// ---- the installed help files ----

// True when a line of the file ends with "TOPIC: " and the word.
bool HasTopicLine(const std::string &text, const std::string &word)
{
    std::istringstream in(text);
    const std::string marker = "TOPIC: " + word;
    // The length is tested first because the subtraction is unsigned and would wrap for a line
    // shorter than the marker. For FIND, a line ending in "TOPIC: FIND" matches, while "TOPIC:
    // RFIND" and "TOPIC: FINDX" do not. Text after the word, even a blank, prevents the match.
    for (std::string line; std::getline(in, line);)
        if (line.size() >= marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0)
            return true;
    return false;
}

// Each row of the three command tables needs its line, so a command added to a table fails this
// test until its help file has a topic for it.
TEST_F(HelpTest, EveryCommandWordHasItsTopicLine)
{
    const struct {
        const CmdTableRow *table;
        const char *file;
    } groups[] = {{EpcmdTable, "PcmdEdit.help"}, {GpcmdTable, "PcmdGen.help"}, {FlistCmdTable, "PcmdFlist.help"}};
    for (const auto &g : groups) {
        const std::string text = ReadFile(DlgShowBuildDir() + "/help/" + g.file);
        ASSERT_FALSE(text.empty()) << g.file;
        // The table has no count; a row with an empty name ends it.
        for (const CmdTableRow *row = g.table; row->name[0]; row++)
            EXPECT_TRUE(HasTopicLine(text, row->name)) << g.file << " has no topic line for " << row->name;
    }
}

// The text of a topic as the help instance shows it: from the line after the first line
// that ends with its marker up to the next topic line; "" when no line ends with it.
std::string TopicText(const std::string &text, const std::string &word)
{
    // The start and the end of a topic follow different rules. It starts at the first line ending
    // with the marker, as FIND EOL would find it, and stops at a line that begins with three
    // dashes and contains "TOPIC: ", whatever its word.
    std::istringstream in(text);
    const std::string marker = "TOPIC: " + word;
    std::string body;
    bool inTopic = false;
    for (std::string line; std::getline(in, line);) {
        // Asking for the dashes as well keeps a sentence that merely mentions "TOPIC: " from
        // cutting the body short.
        const bool topicLine = line.find("TOPIC: ") != std::string::npos && line.rfind("---", 0) == 0;
        // This comes before the line is added, so the heading of the next topic stays out of the
        // body. The last topic runs to the end of the file.
        if (inTopic && topicLine)
            break;
        if (inTopic)
            body += line + "\n";
        else if (line.size() >= marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0)
            inTopic = true;
    }
    return body;
}

// Topics are grouped by file because the same word can stand in more than one: FIND is in both
// PcmdEdit.help and PcmdFlist.help, with a separate text in each.
struct TopicGroup {
    const char *file;
    std::vector<const char *> topics;
};

// The topics of the most used commands: each tells its syntax, one example and the keys
// and commands that go with it.
const TopicGroup kFullTopics[] = {
    {"PcmdEdit.help", {"FIND", "RFIND", "CHANGE", "RCHANGE", "LOCATE", "SAVE", "UNDO", "EXCLUDE", "SORT", "COPY",
                       "CUT", "PASTE", "CREATE", "DELETE", "RESET", "UP", "DOWN", "LEFT", "RIGHT", "TOP", "BOTTOM",
                       "CANCEL"}},
    {"LcmdEdit.help", {"A", "B", "C", "M", "D", "I", "R", "X", "S", "F", "L", "CC", "DD", "MM", "RR", "XX"}},
    {"PcmdFlist.help", {"FIND", "SEARCH", "CHANGE", "LOCATE", "ANYWHERE", "SORT", "REFRESH"}},
    {"LcmdFlist.help", {"B", "E", "D", "R", "C", "M", "O", "P", "S", "X", "I", "T", "U", "W"}},
    {"PcmdGen.help", {"END", "EDIT", "BROWSE", "EXIT", "HELP", "SPLITH", "SPLITV", "SPLITF", "SWAP", "WINDOW"}},
};

TEST_F(HelpTest, TheTopicsOfTheMostUsedCommandsGiveSyntaxExampleAndRelatedKeys)
{
    for (const TopicGroup &g : kFullTopics) {
        const std::string text = ReadFile(helpDir + "/" + g.file);
        ASSERT_FALSE(text.empty()) << g.file;
        for (const char *topic : g.topics) {
            SCOPED_TRACE(std::string(g.file) + " " + topic);
            const std::string body = TopicText(text, topic);
            ASSERT_FALSE(body.empty()) << "the help instance finds no topic line";
            // The newline is part of the comparison, so the first line must be the command alone:
            // "FIND" passes, "FIND string" does not.
            EXPECT_EQ(body.rfind(std::string(topic) + "\n", 0), 0u) << "the topic starts with its command";
            // The three headings are looked for anywhere in the body, so their order is free.
            for (const char *part : {"Syntax:", "Example:", "Related:"})
                EXPECT_NE(body.find(part), std::string::npos) << "no " << part;
        }
    }
}

// The limit of 128 matches the right bound that HELP80 asks for. The size is in bytes without the
// newline, so a character stored in several bytes counts more than once.
TEST_F(HelpTest, EveryHelpLineFitsTheBoundsTheHelpInstanceNeeds)
{
    for (const char *file : {"PcmdEdit.help", "LcmdEdit.help", "PcmdFlist.help", "LcmdFlist.help", "PcmdGen.help"}) {
        std::istringstream in(ReadFile(helpDir + "/" + file));
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            EXPECT_LE(line.size(), 128u) << file << " line " << number;
        }
    }
}

// The names are looked up in the build tree, not in the fixture's copy, and EXPECT lets one run
// report every missing file.
TEST_F(HelpTest, TheInstalledFolderHoldsEveryFileHelpOpensByName)
{
    for (const char *name : {"faq.help", "license.help", "readme_changes.help", "readme_general.help",
                             "readme_network.help", "readme_custom.help", "readme_microfocus.help",
                             "ctags_readme.help", "ctags_gnulicense.help", "ctags_cmdoptions.help", "ctags_source.help",
                             "PcmdEdit.help", "PcmdGen.help", "PcmdFlist.help", "LcmdEdit.help", "LcmdFlist.help",
                             "general.help", "dlg_fileprof.help", "dlg_printstyle.help", "dlg_editoptions.help",
                             "filelist_lym.help"})
        EXPECT_TRUE(fs::exists(DlgShowBuildDir() + "/help/" + name)) << name;
}

// ---- context help ----

struct ContextCase {
    // The kind and name are pushed as the top activity. For a dialog the name is that of its
    // definition, and for a file list that of the list.
    const char *kind;
    const char *name;
    const char *sheetId; // a property sheet of this id exists; null: none
    const char *file;    // the help instance's file; "" when HELP15 alone
};

// The file need not be named after the dialog: FIND leads to dlg_change.help. For the sheet and
// its editors the open sheet's id decides, so PSNUMBER over a FILEPROFILE sheet leads to
// dlg_fileprof.help.
const ContextCase kContextCases[] = {
    {"dialog", "FIND", nullptr, "dlg_change.help"},
    {"dialog", "KEYSPFBASE", nullptr, "dlg_keys.help"},
    {"dialog", "CONVERT3", nullptr, "dlg_convert.help"},
    {"dialog", "COPY", nullptr, "dlg_copy.help"},
    {"dialog", "PROPSHEET", "EDITOR", "dlg_editoptions.help"},
    {"dialog", "PSNUMBER", "FILEPROFILE", "dlg_fileprof.help"},
    {"dialog", "PSBOOL", "PRINTSTYLE", "dlg_printstyle.help"},
    {"filelist", "FL1", nullptr, "filelist_lym.help"},
    {"task", "a.txt", nullptr, ""},
};

TEST_F(HelpTest, ContextHelpPicksTheFileByTheActivityOnTop)
{
    for (const ContextCase &c : kContextCases) {
        SCOPED_TRACE(c.name);
        FakeProgram();
        fs::remove(argsFile);
        ClearMessages();
        // Creating the sheet also makes it the session's sheet, which is where HELP can find its
        // id. It therefore has to exist until the command has run.
        PropSheet *sheet = c.sheetId ? PropSheetNew(sess, "t", c.sheetId) : nullptr;
        SessPushActivity(sess, c.kind, c.name);
        // Taken after the push, because the activity that asked for help must still be there when
        // HELP is done.
        const int32_t depth = SessGetActivityCount(sess);
        GpcmdDispatch(sess, "HELP");
        if (*c.file) {
            // Context help opens the file at its start: the second argument arranges the window
            // and has no FIND.
            EXPECT_EQ(Args(), "-B" + helpDir + "/" + c.file + "\n-SWINDOW CASCADE\n");
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(Args(), "");
            EXPECT_EQ(Ids(), std::vector<std::string>{"HELP15"});
        }
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        SessDropActivity(sess);
        PropSheetFree(sess, sheet);
        // Run now, while this case is still the current one, so that it cannot disturb the
        // activities or messages of the next.
        PlatProcessEvents(); // the re-posted DIALOG of the pop
    }
}

// With nothing on the activity stack HELP15 comes alone; HELP10 belongs to a dialog that has no
// help.
TEST_F(HelpTest, NoActivityHasNoContextHelp)
{
    GpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP15"});
}

TEST_F(HelpTest, AFileListWithoutItsHelpFileHasNoContextHelp)
{
    // The name stays known but its file is gone, so HELP must look for the file before it starts
    // an instance.
    fs::remove(helpDir + "/filelist_lym.help");
    FakeProgram();
    SessPushActivity(sess, "filelist", "FL1");
    GpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP15"});
    EXPECT_EQ(Args(), "");
    SessDropActivity(sess);
}

TEST_F(HelpTest, ADialogWithoutAHelpFileIsShownAgainBetweenHelp10AndHelp15)
{
    fs::remove(helpDir + "/dlg_compare.help");
    FakeProgram();
    // Taken before the push, unlike in the context cases: here the dialog is run again and
    // cancelled, so its activity is expected to be gone afterwards.
    const int32_t depth = SessGetActivityCount(sess);
    SessPushActivity(sess, "dialog", "COMPARE");
    // The answer must be waiting before HELP is called, because the dialog runs again inside that
    // call, between the two messages.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"HELP10", "HELP15"}));
    EXPECT_EQ(MsgText("HELP10"), "There is no context specific help for dialog 'COMPARE'.");
    bool shownAgain = false;
    for (const std::string &line : PlatTestLogLines())
        shownAgain = shownAgain || line.rfind("COMPARE\tdialog\tCANCEL", 0) == 0;
    EXPECT_TRUE(shownAgain) << "the dialog ran again";
    EXPECT_EQ(SessGetActivityCount(sess), depth) << "its activity ended with it";
    EXPECT_EQ(Args(), "");
}

TEST_F(HelpTest, ASheetOfAnotherIdHasNoHelpName)
{
    // An open sheet is not enough: OTHER is none of the ids that lead to a help file, so the
    // dialog is reported by HELP10 like one without help.
    PropSheet *sheet = PropSheetNew(sess, "t", "OTHER");
    SessPushActivity(sess, "dialog", "PROPSHEET");
    GpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"HELP10", "HELP15"}));
    PropSheetFree(sess, sheet);
}

TEST_F(HelpTest, AProgramThatCannotStartIsReportedAndTheHelpActivityEnds)
{
    OS_set_instance_program("/nonexistent/VellumEdition60");
    const int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "HELP FIND");
    // The message puts the program in quotes and joins the arguments with blanks. Taking sizeof
    // minus 2 characters of kFindArgs drops its newline and the terminating zero, neither of which
    // is in the message.
    EXPECT_EQ(MsgText("HELP75"), "Unable to create new process for HELP:\n\n\"/nonexistent/VellumEdition60\" -B" +
                                     helpDir + "/PcmdEdit.help " + std::string(kFindArgs, sizeof kFindArgs - 2));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// ---- the real program as the help instance ----

// The pid of the process whose argument vector is exactly argv, or -1.
pid_t FindProcess(const std::vector<std::string> &argv)
{
    // The cmdline file under /proc holds each argument followed by a zero byte. Building the same
    // form keeps an argument that contains blanks distinct from several separate ones.
    std::string want;
    for (const std::string &a : argv)
        want += a + '\0';
    for (const auto &e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        // Process folders have names made of digits alone; other entries of /proc are passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process can end between the listing and this read. The text is then empty and matches
        // no argument vector with a program in it.
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (ss.str() == want)
            return (pid_t)std::stol(name);
    }
    return -1;
}

// The instance runs as the same user, who has been through the first-run questions.
void NotFirstRun(const std::string &rwDir, const std::string &user)
{
    const std::string dir = rwDir + "/System/" + user;
    fs::create_directories(dir);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the instance is started.
    std::ofstream(dir + "/lymqm.prf") << "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\n";
}

TEST_F(HelpTest, TheHelpInstanceIsTheBuiltProgramAndTheActivityPopsOnceItIsReady)
{
    OS_set_instance_program(program);
    NotFirstRun(rwDir, userName);
    // The steady clock is used because a change of the system time during the wait would distort
    // the measured span.
    const auto started = std::chrono::steady_clock::now();
    const std::string log = tmpDir + "/child.log";
    // The child inherits the variable from this process. It is removed right after the command, so
    // that a later start does not write to the same log.
    setenv("LYMTESTLOG", log.c_str(), 1);
    const int32_t depth = SessGetActivityCount(sess);
    GpcmdDispatch(sess, "HELP FIND");
    unsetenv("LYMTESTLOG");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20))
        << "the readiness signal ended the wait, not the cap";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_TRUE(Messages().empty());
    std::vector<std::string> argv = {program, "-B" + helpDir + "/PcmdEdit.help",
                                     "-SWINDOW CASCADE;FIND EOL \"TOPIC: FIND\";.A;locate .A;up 1;reset;cursor"};
    // The command returns no pid, so the process is looked up by its exact arguments, which also
    // checks them.
    const pid_t pid = FindProcess(argv);
    // This has to be an ASSERT: with -1 the kill below would signal every process the user may
    // signal.
    ASSERT_GT(pid, 0) << "the help instance runs with the argument vector";
    // Ready means its command line ran: what its start-up commands said is logged already.
    EXPECT_FALSE(ReadFile(log).empty());
    // The instance goes on running after HELP returns, so the test must end it.
    EXPECT_EQ(::kill(pid, SIGTERM), 0);
}

TEST_F(HelpTest, HelpRunProcessGivesThePidOfTheReadyInstance)
{
    OS_set_instance_program(program);
    NotFirstRun(rwDir, userName);
    const auto started = std::chrono::steady_clock::now();
    const long pid = HelpRunProcess(sess, {"-B" + helpDir + "/faq.help"});
    // As in the test above, a failed start must stop here, before the pid reaches kill.
    ASSERT_GT(pid, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // One argument was passed, yet the process has two: HelpRunProcess adds "-SWINDOW CASCADE"
    // itself when the caller gives no start-up commands. The pid returned must be that of the
    // process found.
    EXPECT_EQ(FindProcess({program, "-B" + helpDir + "/faq.help", "-SWINDOW CASCADE"}), (pid_t)pid);
    EXPECT_EQ(::kill((pid_t)pid, SIGTERM), 0);
}

} // namespace
