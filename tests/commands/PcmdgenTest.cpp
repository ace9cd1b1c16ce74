// FILEHEAD, FILEPARTITION, RETURN and the new-instance commands.
#include "CmdTestFixture.h"

#include <filesystem>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>

#include "commands/Gpcmd.h"
#include "commands/Pcmdgen.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace {

// Drives the file copy, new-instance and RETURN commands through GpcmdDispatch and checks what
// they leave behind: bytes on disk, names in the data folder, message texts and the session's
// tasks. The copy tests build their input with Records or Fixed, queue the answer to the command's
// question before running it, and compare each output with a slice from the same generator. Queued
// answers and the replaceable open call live outside the fixture object, so TearDown resets them
// after each test.
std::string Records(int from, int count, const std::string &term)
{
    std::string out;
    char buf[32];
    for (int i = from; i < from + count; ++i) {
        std::snprintf(buf, sizeof buf, "rec%06d", i);
        out += buf + term;
    }
    return out;
}

std::string Fixed(int count, int len)
{
    std::string out;
    // Each record repeats one letter and has no terminator, so a copy that is off by a single byte
    // differs at the cut: record 999 is all 'l' and record 1000 all 'm'.
    for (int i = 0; i < count; ++i) out += std::string(len, static_cast<char>('a' + i % 26));
    return out;
}

struct CopyCase {
    const char *name;
    std::string input;     // the bytes of the input file
    const char *file;      // its name in the data folder
    const char *command;   // with %s for the input's path
    std::map<std::string, std::string> outputs;  // name in the data folder -> bytes
    const char *message;   // the PCMDGENxx text after the copy, or null for none
};

class PcmdgenTest : public CmdFixture {
protected:
    void TearDown() override {
        // Answers left in the queue or a replaced open function would otherwise carry over into
        // the next test. The activities are dropped before the base class takes its turn, while
        // sess can still be used.
        PlatTestAnswersClear();
        OS_write_calls_reset();
        SessDropAllActivities(sess);
        CmdFixture::TearDown();
    }
    void Run(const std::string &command, const std::string &path) {
        // The path takes the place of the two characters %s, so the two sizes plus one for the
        // terminating null are enough for a command with a single %s. A command without %s ignores
        // the path.
        std::vector<char> text(command.size() + path.size() + 1);
        std::snprintf(text.data(), text.size(), command.c_str(), path.c_str());
        GpcmdDispatch(sess, text.data());
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        // Only messages with the literal id PCMDGENxx are collected; one with a numbered id, such
        // as PCMDGEN25, does not appear here and is checked through MsgText.
        for (const ShownMsg &m : Messages())
            if (m.id == "PCMDGENxx") out.push_back(m.text);
        return out;
    }
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dataDir)) out.push_back(e.path().filename());
        // directory_iterator gives no fixed order, so the names are sorted to make lists
        // comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PcmdgenTest, CopiesWriteTheRecordsByteExact)
{
    const std::string crlfLone = "a\r\nb\rc\r\nd\r\n";
    // Partition sizes follow from the count: 2500 records at 1000 each give pieces of 1000, 1000
    // and 500, and the unterminated "tail" goes with the last. In the lone CR case record b ends
    // at a CR with no LF behind it; it is still written with a full CR+LF, then the copy stops
    // with the message. The fixed case drops both record 1000 and the odd three bytes "xyz".
    const CopyCase cases[] = {
        {"head crlf", Records(0, 1500, "\r\n"), "big.txt", "FILEHEAD %s CR+LF 1000",
         {{"big.Head.txt", Records(0, 1000, "\r\n")}}, nullptr},
        {"partition of exactly 2000 records leaves an empty third piece", Records(0, 2000, "\r\n"), "big.txt",
         "FILEPARTITION %s cr+lf 1000",
         {{"big.01.txt", Records(0, 1000, "\r\n")}, {"big.02.txt", Records(1000, 1000, "\r\n")}, {"big.03.txt", ""}},
         nullptr},
        {"head fixed 80", Fixed(1001, 80) + "xyz", "rec.dat", "FILEHEAD %s F80 1000",
         {{"rec.Head.dat", Fixed(1000, 80)}}, nullptr},
        {"partition lf keeps bytes after the last terminator", Records(0, 2500, "\n") + "tail", "log.txt",
         "FILEPARTITION %s LF 1000",
         {{"log.01.txt", Records(0, 1000, "\n")},
          {"log.02.txt", Records(1000, 1000, "\n")},
          {"log.03.txt", Records(2000, 500, "\n") + "tail"}},
         nullptr},
        {"cr terminator", Records(0, 1200, "\r"), "mac.txt", "FILEHEAD %s CR 1000",
         {{"mac.Head.txt", Records(0, 1000, "\r")}}, nullptr},
        {"a lone CR in a CR+LF file ends after that record", crlfLone, "odd.txt", "FILEHEAD %s CR+LF 1000",
         {{"odd.Head.txt", "a\r\nb\r\n"}},
         "In terminator parameter you specified CR+LF, input file does not have that record terminator."},
        {"no extension gives a trailing dot", Records(0, 10, "\n"), "noext", "FILEHEAD %s LF 1000",
         {{"noext.Head.", Records(0, 10, "\n")}}, nullptr},
        {"an input file without line ends is copied whole", "abc", "one.txt", "FILEHEAD %s CR+LF 1000",
         {{"one.Head.txt", "abc"}}, nullptr},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case because the file list is compared as a whole; an
        // output of the previous case would count as an extra file.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::string input = WriteFile(Data(c.file), c.input);
        ClearMessages();
        PlatTestAnswerPush("YES");
        Run(c.command, input);
        std::vector<std::string> expectFiles = {c.file};
        for (const auto &[name, bytes] : c.outputs) {
            expectFiles.push_back(name);
            EXPECT_EQ(ReadFile(Data(name)), bytes) << name;
        }
        // The input name was put in first but sorts after its outputs, for example big.01.txt
        // before big.txt.
        std::sort(expectFiles.begin(), expectFiles.end());
        EXPECT_EQ(DataFiles(), expectFiles);
        EXPECT_EQ(ReadFile(input), c.input);
        EXPECT_EQ(Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(PcmdgenTest, AnExistingOutputIsReplacedAndARelativeNameFollowsTheTask)
{
    WriteFile(Data("big.txt"), Records(0, 1001, "\n"));
    WriteFile(Data("big.Head.txt"), "old contents that are longer than nothing");
    // The open task lies in the data folder, and the bare name big.txt in the command is resolved
    // against that folder.
    ASSERT_NE(Open("other.txt", "x\n"), nullptr);
    PlatTestAnswerPush("YES");
    GpcmdDispatch(sess, "FILEHEAD big.txt LF 1000");
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 10,000-byte strings.
    EXPECT_TRUE(ReadFile(Data("big.Head.txt")) == Records(0, 1000, "\n"));
}

TEST_F(PcmdgenTest, OperandsAreCheckedBeforeTheQuestion)
{
    std::string input = WriteFile(Data("big.txt"), Records(0, 5, "\n"));
    const struct {
        const char *command;
        const char *message;
    } cases[] = {
        {"FILEHEAD %s LF", "HEAD command requires three parameters:\n\n        P1 = filename\n\n        P2 = "
                           "record-format  (one of:  CR+LF  |  CR  |  LF  |  Fnnn)\n\n        P3 = record-count"},
        {"FILEPARTITION", "PARTITION command requires three parameters:\n\n        P1 = filename\n\n        P2 = "
                          "record-format  (one of:  CR+LF  |  CR  |  LF  |  Fnnn)\n\n        P3 = record-count"},
        {"FILEHEAD %s LF 999", "Parm3, record count, must be between 1000 and 500000"},
        {"FILEHEAD %s LF 500001", "Parm3, record count, must be between 1000 and 500000"},
        {"FILEHEAD %s LF many", "Parm3, record count, must be between 1000 and 500000"},
        {"FILEHEAD %s F1 1000", "Parm2, fixed record length 1 not valid, must be between 2 and 64000."},
        {"FILEHEAD %s F64001 1000", "Parm2, fixed record length 64001 not valid, must be between 2 and 64000."},
        {"FILEHEAD %s CRLF 1000", "Parm2, record-format, must be one of:  CR+LF  |  LF  |  CR  |  Fnnn"},
        {"FILEHEAD %s.none LF 1000", nullptr},  // asked below with YES: the input is missing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        ClearMessages();
        // A rejected command leaves its YES unused, so the queue is emptied before each case;
        // otherwise the pending check below could pass on an old answer.
        PlatTestAnswersClear();
        PlatTestAnswerPush("YES");
        Run(c.command, input);
        if (c.message) {
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
            // The YES still waiting proves that the operands were refused before the question came
            // up.
            EXPECT_TRUE(PlatTestAnswersPending()) << "no question was asked";
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to open file for READ:\n\n" + input + ".none"});
        }
    }
    // None of the cases may create an output, not even the one that got past the question and then
    // found no input.
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"big.txt"});
}

TEST_F(PcmdgenTest, TheUpperCountIsAcceptedAndNoStopsTheWork)
{
    std::string input = WriteFile(Data("big.txt"), Records(0, 5, "\n"));
    // 500000 is the highest count allowed, so the command gets as far as its question. The used-up
    // NO shows that it was asked, and neither a message nor an output may follow.
    PlatTestAnswerPush("NO");
    Run("FILEPARTITION %s LF 500000", input);
    EXPECT_FALSE(PlatTestAnswersPending());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"big.txt"});
}

// The write table fails every open after the first ones allowed.
int g_opensLeft = 0;  // test-only counter of the injected open
int LimitedOpen(const char *path, int flags, unsigned int mode)
{
    // The counter is tested before it is lowered: with 1 the first call opens and leaves 0, and
    // the second call fails. It keeps falling below zero, so later calls fail too. errno and -1
    // imitate a refused open.
    if (g_opensLeft-- <= 0) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

TEST_F(PcmdgenTest, AnOutputThatCannotBeOpenedIsReported)
{
    std::string input = WriteFile(Data("big.txt"), Records(0, 2500, "\n"));
    // One open is enough for the first piece, so opening the input for reading does not use up the
    // counter. The second piece then fails: big.01.txt stays complete, the message names
    // big.02.txt, and no third piece is tried.
    g_opensLeft = 1;
    OS_write_calls()->openFn = LimitedOpen;
    PlatTestAnswerPush("YES");
    Run("FILEPARTITION %s LF 1000", input);
    EXPECT_EQ(ReadFile(Data("big.01.txt")), Records(0, 1000, "\n"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to open file for WRITE:\n\n" + Data("big.02.txt")});
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"big.01.txt", "big.txt"}));

    ClearMessages();
    // With no open allowed even the first output fails. The big.01.txt in the list below is left
    // over from the run above.
    g_opensLeft = 0;
    PlatTestAnswerPush("YES");
    Run("FILEHEAD %s LF 1000", input);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to open file for WRITE:\n\n" + Data("big.Head.txt")});
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"big.01.txt", "big.txt"}));
}

TEST_F(PcmdgenTest, ANewInstanceGetsTheProgramAndTheStartCommand)
{
    std::string args = Data("args.out");
    // The script writes each argument on a line of its own, so "-SWINDOW TOPHALF" on one line
    // shows that it arrives as a single argument with a blank inside. The > replaces the file, so
    // each read sees only the latest start.
    std::string script = WriteFile(tmpDir + "/fake-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + "'\n");
    // The script is started as a program and needs execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    char program[4096];
    // The current program is saved before it is replaced, because the setting is not tied to the
    // session and must be put back at the end.
    ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
    OS_set_instance_program(script.c_str());
    GpcmdDispatch(sess, "SPLITH");
    EXPECT_EQ(ReadFile(args), "-SWINDOW TOPHALF\n");
    GpcmdDispatch(sess, "SPLITV");
    EXPECT_EQ(ReadFile(args), "-SWINDOW LEFTHALF\n");
    GpcmdDispatch(sess, "SPLITF");
    EXPECT_EQ(ReadFile(args), "\n");  // printf with no arguments writes one empty line
    OS_set_instance_program("/nonexistent/VellumEdition60");
    ClearMessages();
    GpcmdDispatch(sess, "SPLITF");
    OS_set_instance_program(program);
    EXPECT_EQ(MsgText("PCMDGEN25"), "Unable to start new LYM session.");
}

TEST_F(PcmdgenTest, ReturnEndsEveryTaskAndDropsTheActivities)
{
    // Neither task is modified, so no answer is queued for a save prompt.
    ASSERT_NE(Open("a.txt", "a\n"), nullptr);
    ASSERT_NE(Open("b.txt", "b\n"), nullptr);
    GpcmdDispatch(sess, "RETURN");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(SessGetTopActivity(sess), nullptr);
    EXPECT_FALSE(SessIsNoWindowMode(sess));
}

TEST_F(PcmdgenTest, ReturnStopsAtATaskWhoseSavePromptIsCancelled)
{
    VarStorePut(sess, "ZPROMPTONEXIT", "TRUE");
    // The tasks are opened in reverse, which makes a.txt the latest and current one. RETURN works
    // back from there: a.txt, then b.txt, then c.txt.
    TaskRec *third = Open("c.txt", "c\n");
    TaskRec *second = Open("b.txt", "b\n");
    TaskRec *first = Open("a.txt", "a\n");
    ASSERT_TRUE(first && second && third);
    // The flag alone, without a change to the text, is enough to bring up the save prompt.
    for (TaskRec *task : {first, second, third}) TaskSetModified(task, 1);
    PlatTestAnswerPush("NO");      // the first is ended without saving
    PlatTestAnswerPush("CANCEL");  // the second stays
    GpcmdDispatch(sess, "RETURN");
    // CANCEL ends the whole RETURN and not just the one task: b.txt is current again. Only two
    // answers were queued and both are used, so c.txt has no answer waiting for it.
    EXPECT_EQ(SessGetCurTask(sess), second);
    EXPECT_FALSE(PlatTestAnswersPending());
    EXPECT_EQ(ReadFile(Data("a.txt")), "a\n");
    // The mode must be off after an early stop just as after a full RETURN.
    EXPECT_FALSE(SessIsNoWindowMode(sess));
    EXPECT_NE(SessGetTopActivity(sess), nullptr);
}

} // namespace
