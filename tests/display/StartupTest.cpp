// Start-up and shutdown of the real program, run unattended as a child process.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ChildRunTestUtil.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "display/Startup.h"
#include "platform/PlatDraw.h"

namespace fs = std::filesystem;

namespace {

class StartupTest : public ProgramRunTest {
protected:
    // A user whose profile has already seen the first-run prompts.
    void PresetFirstRun() { WriteFile(UserDir() + "/lymqm.prf", "ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME,TRUE\n"); }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::string text = ReadFile(logPath);
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
        return lines;
    }
    bool LogHas(const std::string &prefix) const
    {
        for (const std::string &line : LogLines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    // A logged line telling that something the run needs is not built yet.
    std::string NotAvailableLine() const
    {
        for (const std::string &line : LogLines())
            if (line.find("not available") != std::string::npos)
                return line;
        return "";
    }
    // Waits until a line with this prefix is logged (or the program ends).
    bool WaitForLog(ChildRun &run, const std::string &prefix, std::chrono::milliseconds timeout)
    {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!LogHas(prefix) && std::chrono::steady_clock::now() < end && run.Running())
            run.Wait(std::chrono::milliseconds(50));
        return LogHas(prefix);
    }
};

TEST_F(StartupTest, EndRunExitsAndSavesProfileAndMemoryReport)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\r\nxa\r\n");
    ChildRun run(tmpDir, Env(), {"-Z", "-Send", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "a\r\nxa\r\n");
    std::string profile = ReadFile(UserDir() + "/lymqm.prf");
    EXPECT_NE(profile.find("ZHELPFIRSTTIME=TRUE\n"), std::string::npos);
    EXPECT_NE(profile.find("ZBACKUP=FILEPROF\n"), std::string::npos);
    EXPECT_EQ(profile.find("ZPATH."), std::string::npos);
    EXPECT_TRUE(fs::exists(rwDir + "/Temp/" + userName + "/lymmemreport.txt"));
    EXPECT_TRUE(LogHas("MEMMGR5\t"));
    EXPECT_FALSE(LogHas("LYMMAIN20\t"));
}

TEST_F(StartupTest, WithoutZNoMemoryReport)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\n");
    ChildRun run(tmpDir, Env(), {"-Send", "--", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout));
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_FALSE(fs::exists(rwDir + "/Temp/" + userName + "/lymmemreport.txt"));
}

TEST_F(StartupTest, BadOptionShowsItsMessageAndLeavesTheProgramIdle)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\n");
    ChildRun run(tmpDir, Env(), {"-Q", "file.txt"});
    ASSERT_TRUE(WaitForLog(run, "LYMMAIN20\t", timeout));
    EXPECT_FALSE(run.Wait(std::chrono::milliseconds(500))) << "an error leaves the program running, idle";
    run.Kill();
    bool found = false;
    for (const std::string &line : LogLines())
        found = found || (line.rfind("LYMMAIN20\t", 0) == 0 && line.find("\tInvalid command option 'Q'.") != std::string::npos);
    EXPECT_TRUE(found);
    EXPECT_FALSE(LogHas("FILE")); // nothing was opened or saved
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "a\n");
}

// With a start-up command nobody is there to go on after a refused start: the
// program shows why and ends with a non-zero status; the start-up command never ran.
TEST_F(StartupTest, ARefusedStartWithAStartCommandEndsTheProgram)
{
    PresetFirstRun();
    ASSERT_EQ(mkfifo((tmpDir + "/pipe").c_str(), 0600), 0);
    std::vector<std::string> manyNames(33, "file.txt");
    std::string longChain;
    while (longChain.size() < 1024)
        longChain += "change 'a' 'b' all quiet;";
    struct Case {
        const char *label;
        std::vector<std::string> args;
        const char *logged; // the message that tells why
    } cases[] = {
        {"bad option", {"-Q", "-Schange 'a' 'b' all quiet;save;end", "file.txt"}, "LYMMAIN20\t"},
        {"option after the command", {"-Schange 'a' 'b' all quiet;save;end", "-Q", "file.txt"}, "LYMMAIN20\t"},
        {"a FIFO", {"-Schange 'a' 'b' all quiet;save;end", "pipe"}, "FILE20\t"},
        {"33 names", {}, "LYMMAIN30\t"},
        {"1024 characters", {"-S" + longChain + "save;end", "file.txt"}, "EPCMD5\t"},
        {"1024 characters in a file list", {"-S" + longChain + "exit", "."}, "GPCMD5\t"},
    };
    cases[3].args = manyNames;
    cases[3].args.insert(cases[3].args.begin(), "-Schange 'a' 'b' all quiet;save;end");
    for (const Case &c : cases) {
        fs::remove(logPath);
        WriteFile(tmpDir + "/file.txt", "a\n");
        ChildRun run(tmpDir, Env(), c.args);
        ASSERT_TRUE(run.Wait(timeout)) << c.label << ": the program did not end by itself";
        EXPECT_TRUE(run.ExitedWith(1)) << c.label;
        EXPECT_TRUE(LogHas(c.logged)) << c.label << "\n" << ReadFile(logPath);
        EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "a\n") << c.label;
        EXPECT_FALSE(LogHas("FIND")) << c.label;
    }
}

TEST_F(StartupTest, HoldKeepsTheProgramRunningAfterTheLastActivityEnded)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\n");
    ChildRun run(tmpDir, Env(), {"-H", "-Send", "file.txt"});
    EXPECT_FALSE(run.Wait(std::chrono::milliseconds(1500))) << "-H keeps the program running, idle";
    run.Kill();
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "a\n");
}

TEST_F(StartupTest, FirstStartPromptsOnceAndSeedsTheUserFolder)
{
    WriteFile(rwDir + "/System/OptionsGeneral.txt", "MsgSound None\n");
    WriteFile(tmpDir + "/file.txt", "a\n");
    {
        // The first start shows the Enter-key dialog; OK keeps its settings.
        std::vector<std::string> env = Env();
        env.push_back("LYMTESTANSWERS=OK");
        ChildRun run(tmpDir, env, {"-Send", "file.txt"});
        ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
        EXPECT_TRUE(run.ExitedWith(0));
    }
    EXPECT_TRUE(LogHas("LYM\tok\tCreated user directory for LYM options files:"));
    EXPECT_TRUE(LogHas("LYMMAIN20\tbox\tIn a moment you will set preferences for certain keyboard settings."));
    EXPECT_TRUE(LogHas("LYMMAIN25\t"));
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsGeneral.txt"), "MsgSound None\n");
    fs::remove(logPath);
    {
        ChildRun run(tmpDir, Env(), {"-Send", "file.txt"});
        ASSERT_TRUE(run.Wait(timeout));
    }
    EXPECT_FALSE(LogHas("LYMMAIN20\t"));
    EXPECT_FALSE(LogHas("LYMMAIN25\t"));
    EXPECT_FALSE(LogHas("LYM\tok\tCreated user directory for LYM options"));
}

TEST_F(StartupTest, ChangeSaveEndRunsUnattended)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\r\nxa\r\nbbb\r\n");
    ChildRun run(tmpDir, Env(), {"-Schange 'a' 'b' all quiet;save;end", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_EQ(NotAvailableLine(), "");
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "b\r\nxb\r\nbbb\r\n");
    EXPECT_TRUE(LogHas("FILE90\t"));
}

// With the installed message settings, the results of finding, changing and saving
// go to the short-message field: nothing waits for a click.
TEST_F(StartupTest, ResultsOfFindChangeAndSaveAreShortMessages)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\nxa\nbbb\n");
    ChildRun run(tmpDir, Env(), {"-Sfind a all;change 'a' 'b' all;find zzz;save;end", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "b\nxb\nbbb\n");
    for (const char *id : {"FIND35", "FIND70", "FIND50", "FILE90"})
        EXPECT_TRUE(LogHas(std::string(id) + "\tshort\t")) << id << " in\n" << ReadFile(logPath);
    EXPECT_FALSE(LogHas("FIND35\tbox")) << ReadFile(logPath);
}

// A start-up chain longer than 255 characters runs whole: its final END still
// ends the run, and no piece of a cut command runs.
TEST_F(StartupTest, LongStartChainRunsWholeAndEnds)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\nxa\n");
    std::string chain;
    while (chain.size() < 240)
        chain += "top;";
    chain += "change 'a' 'b' all quiet;save;end";
    ChildRun run(tmpDir, Env(), {"-S" + chain, "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "b\nxb\n");
    EXPECT_FALSE(LogHas("XMAC10\t"));
}

// The open macro runs as an edit command in the program too: "-IEND" ends the
// file's task as soon as it is open, and with it the unattended run.
TEST_F(StartupTest, OpenMacroFromTheCommandLineRunsAsACommand)
{
    PresetFirstRun();
    WriteFile(tmpDir + "/file.txt", "a\n");
    ChildRun run(tmpDir, Env(), {"-IEND", "file.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    EXPECT_FALSE(LogHas("XMAC10\t")) << ReadFile(logPath);
    EXPECT_EQ(ReadFile(tmpDir + "/file.txt"), "a\n");
}

// More unattended runs: each ends by itself with status 0, leaves these bytes
// in the file and logs the message named.
TEST_F(StartupTest, UnattendedRunsEndByThemselves)
{
    struct Case {
        std::vector<std::string> args;
        const char *file;    // relative to the working folder
        const char *answers; // LYMTESTANSWERS, or null
        const char *after;   // the file's bytes after the run
        const char *logged;  // a message ID the run logs, or null
    } cases[] = {
        {{"-S\"change 'a' 'b' all quiet;save;end\"", "--", "sub/my file.txt"}, "sub/my file.txt", nullptr,
         "b\nxb\n", "FILE90\t"},
        {{"-B", "-Schange 'a' 'b' all quiet;save;end", "file.txt"}, "file.txt", nullptr, "a\nxa\n", "FIND55\t"},
        {{"-Schange 'a' 'b' all quiet;end", "file.txt"}, "file.txt", nullptr, "b\nxb\n", "FILE90\t"},
        {{"-Schange 'a' 'b' all quiet;end", "file.txt"}, "file.txt", "NO", "a\nxa\n", "LYM\tquestion\t"},
        // RETURN ends the tasks; the rest of the chain still runs, and a chain that
        // ends with every activity gone ends the run.
        {{"-Schange 'a' 'b' all quiet;RETURN;EXIT", "file.txt"}, "file.txt", nullptr, "b\nxb\n", "FILE90\t"},
        {{"-Sreturn", "file.txt"}, "file.txt", nullptr, "a\nxa\n", nullptr},
        {{"-SRETURN;edit file.txt;change 'a' 'b' all quiet;save;end", "file.txt"}, "file.txt", nullptr, "b\nxb\n",
         "FILE90\t"},
        // What a dialog flow posts runs before the next command of the chain: END
        // ends the task once the flow is over, and nothing after it runs.
        {{"-SDIALOG VARS;END", "file.txt"}, "file.txt", "New,CANCEL,CANCEL", "a\nxa\n", "VARS2\tdialog\tCANCEL"},
        {{"-SDIALOG MESSAGES;END;change 'a' 'b' all quiet;save", "file.txt"}, "file.txt", "New,OK,CANCEL",
         "a\nxa\n", "MESSAGEEDIT\tdialog\tOK"},
    };
    PresetFirstRun();
    for (const Case &c : cases) {
        std::string label = c.args[0] + (c.answers ? std::string(" answered ") + c.answers : "");
        fs::remove(logPath);
        fs::create_directories(fs::path(tmpDir + "/" + c.file).parent_path());
        WriteFile(tmpDir + "/" + c.file, "a\nxa\n");
        std::vector<std::string> env = Env();
        if (c.answers)
            env.push_back(std::string("LYMTESTANSWERS=") + c.answers);
        ChildRun run(tmpDir, env, c.args);
        ASSERT_TRUE(run.Wait(timeout)) << label << ": the program did not end by itself";
        EXPECT_TRUE(run.ExitedWith(0)) << label;
        EXPECT_EQ(ReadFile(tmpDir + "/" + c.file), c.after) << label;
        if (c.logged) {
            EXPECT_TRUE(LogHas(c.logged)) << label;
        }
        EXPECT_EQ(NotAvailableLine(), "") << label;
    }
}

// The first-run prompts, in process.
class StartupPromptTest : public VeTest {};

TEST_F(StartupPromptTest, PromptsShowOnceAndMarkThemselvesPersistent)
{
    StartupFirstRunPrompts(sess);
    EXPECT_TRUE(Shown("LYMMAIN20"));
    ASSERT_TRUE(Shown("LYMMAIN25"));
    EXPECT_EQ(Messages().back().text,
              "Review HELP, item README, item CHANGES to see functional changes from Version 5.0 to 6.0.");
    EXPECT_STREQ(VarStoreGet(sess, "ZENTERKEYFIRSTTIME"), "TRUE");
    EXPECT_EQ(VarStoreFind(sess, "ZHELPFIRSTTIME")->persist, 1);
    ClearMessages();
    StartupFirstRunPrompts(sess);
    EXPECT_TRUE(Messages().empty());
}

// The fonts made at start-up, in process.
class StartupFontTest : public VeTest {
protected:
    // Deletes the fonts made so far, as the program does before it makes them again.
    void FreeFonts()
    {
        for (PlatFont *font : {SessGetSmallFont(sess), SessGetDlgFont(sess), SessGetEditFont(sess)})
            PlatDeleteFont(font);
        SessSetSmallFont(sess, nullptr);
        SessSetDlgFont(sess, nullptr);
        SessSetEditFont(sess, nullptr);
    }
    PlatTextMetrics Metrics(PlatFont *font)
    {
        PlatTextMetrics tm{};
        PlatGetFontMetrics(font, &tm);
        return tm;
    }
};

TEST_F(StartupFontTest, EditFontFollowsItsSettingAndTheLineLeading)
{
    struct Case {
        const char *setting;
        const char *leading;
        int weight;       // 0: the stock fixed-pitch font
        int extraRow;     // row height less character height
        const char *msg;  // the LYMMAIN40 text, or null
    } cases[] = {
        {"Courier,10,Bold,ANSI", "-2", 700, 0, nullptr},
        {"Courier,12,Normal,DEFAULT", "3", 400, 3, nullptr},
        {"Courier,10,bold,OEM", "", 400, 0, nullptr},
        {"Fixedsys,10,Bold,DEFAULT", "0", 0, 0, nullptr},
        {"Courier,0,Normal,DEFAULT", "0", 0, 0, "Unable to set edit font, 'Courier,0,Normal', using default font."},
        // Out of range: the leading is ignored, a size is a font that cannot be made.
        {"Courier,10,Normal,DEFAULT", "2147483647", 400, 0, nullptr},
        {"Courier,10,Normal,DEFAULT", "4", 400, 0, nullptr},
        {"Courier,99999999999,Normal,DEFAULT", "0", 0, 0,
         "Unable to set edit font, 'Courier,99999999999,Normal', using default font."},
    };
    for (const Case &c : cases) {
        ClearMessages();
        VarStorePut(sess, "ZFONT.EDIT", c.setting);
        VarStorePut(sess, "ZLINELEADING", c.leading);
        FreeFonts();
        MainSetEditFont(sess);
        PlatFont *font = SessGetEditFont(sess);
        ASSERT_NE(font, nullptr) << c.setting;
        PlatTextMetrics tm = Metrics(font);
        int32_t charHeight = tm.height + tm.externalLeading;
        if (c.weight)
            EXPECT_EQ(tm.weight, c.weight) << c.setting;
        else
            EXPECT_EQ(font, PlatGetStockFixedFont()) << c.setting;
        EXPECT_EQ(SessGetEditCharWidth(sess), tm.aveCharWidth) << c.setting;
        EXPECT_EQ(SessGetEditCharHeight(sess), charHeight) << c.setting;
        EXPECT_EQ(SessGetRowHeight(sess), charHeight + c.extraRow) << c.setting;
        EXPECT_EQ(SessGetMsgLineHeight(sess), charHeight + 6) << c.setting;
        if (c.msg) {
            ASSERT_TRUE(Shown("LYMMAIN40")) << c.setting;
            EXPECT_EQ(Messages().back().text, c.msg);
        } else {
            EXPECT_TRUE(Messages().empty()) << c.setting;
        }
    }
}

// The shipped edit font, "Courier,10", is the desktop's fixed-pitch font with
// 10 points as its em size: the 8 x 16 cell of the classic screens at 96 dpi,
// not a 6-pixel face squeezed into a 13-pixel cell.
TEST_F(StartupFontTest, TheDefaultEditFontIsAReadableFixedPitchCell)
{
    ASSERT_EQ(PlatGetScreenDpiY(), 96);
    VarStorePut(sess, "ZFONT.EDIT", "Courier,10,Normal,DEFAULT");
    VarStorePut(sess, "ZLINELEADING", "0");
    MainSetEditFont(sess);
    PlatTextMetrics tm = Metrics(SessGetEditFont(sess));
    EXPECT_EQ(tm.fixedPitch, 1);
    EXPECT_EQ(SessGetEditCharWidth(sess), 8);
    EXPECT_GE(SessGetEditCharHeight(sess), 15);
    EXPECT_LE(SessGetEditCharHeight(sess), 17);
    EXPECT_EQ(VarStoreGet(sess, "ZFONT.EDIT"), std::string("Courier,10,Normal,DEFAULT"));
}

TEST_F(StartupFontTest, DialogFontFallsBackToTheStockFont)
{
    VarStorePut(sess, "ZFONT.EDIT", "Courier,10,Normal,DEFAULT");
    VarStorePut(sess, "ZFONT.DIALOG", "Fixedsys,0,Normal,DEFAULT");
    StartupCreateFonts(sess);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetDlgFont(sess), PlatGetStockFixedFont());
    EXPECT_NE(SessGetSmallFont(sess), nullptr);
    PlatTextMetrics tm = Metrics(SessGetDlgFont(sess));
    EXPECT_EQ(SessGetDlgCharWidth(sess), tm.aveCharWidth);
    EXPECT_EQ(SessGetDlgCharHeight(sess), tm.height + tm.externalLeading);

    VarStorePut(sess, "ZFONT.DIALOG", "Courier,0,Normal,DEFAULT");
    FreeFonts();
    StartupCreateFonts(sess);
    ASSERT_TRUE(Shown("LYMMAIN5"));
    EXPECT_EQ(Messages().back().text, "Unable to set dialog font, 'Courier, 0', using default font.");
    EXPECT_EQ(SessGetDlgFont(sess), PlatGetStockFixedFont());
    EXPECT_GT(SessGetDlgCharHeight(sess), 0);
}

} // namespace
