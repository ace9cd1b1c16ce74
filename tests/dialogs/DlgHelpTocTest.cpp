// The help's table of contents with its search, the quick references, the
// choice between the two edit quick references, the help-file search, and the
// help files' lines that each entry opens.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "commands/Epcmd.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgHelpToc.h"
#include "dialogs/Help.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// Drives the help dialogs through a session and checks the variables, messages, activity stack and
// command line that result. SetUp replaces the instance program with a shell script that records
// its arguments, and Args reads them back. Dialog answers are queued with PlatTestAnswerPush
// before the command is dispatched and are taken in the order the dialogs ask for them. Other
// tests fill in the reply variables, push the dialog's activity and call its apply function
// directly. Several checks compare activity counts, so tests drop leftover activities between
// steps.
class DlgHelpTocTest : public DlgShowTest {
protected:
    // The base SetUp has to run first, because the session and the temporary folder used here come
    // from it.
    void SetUp() override
    {
        DlgShowTest::SetUp();
        helpDir = DlgShowBuildDir() + "/help";
        VarStorePut(sess, "ZPATH.HELP", helpDir.c_str());
        // Keeps the current instance program so that TearDown can put it back; this must come
        // before OS_set_instance_program below replaces it.
        ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
        // A stand-in for the help instance that writes its arguments, one a line.
        argsFile = tmpDir + "/args.out";
        const std::string script =
            WriteFile(tmpDir + "/fake-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile + "'\n");
        // The script is started as a program, so the freshly written file needs its execute
        // permission.
        fs::permissions(script, fs::perms::owner_all);
        OS_set_instance_program(script.c_str());
        Profile("HELP", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
    }
    // The instance program is set without a session argument, so it is restored here explicitly
    // rather than left to the end of the session.
    void TearDown() override
    {
        OS_set_instance_program(program);
        DlgShowTest::TearDown();
    }
    // An absent file gives an empty string, which the tests read as "no help instance was
    // started". A started script leaves at least one newline, so the two cases cannot be confused.
    std::string Args() { return fs::exists(argsFile) ? ReadFile(argsFile) : ""; }
    // Returns the message ids in the order shown. Comparing the whole vector with a single id also
    // proves that no second message appeared, which is why tests call ClearMessages between steps.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // Loads a help file as shipped and checks that FIND EOL finds a line
    // ending in each text.
    void EveryTextEndsALine(const std::string &file, const std::vector<std::string> &texts)
    {
        TaskRec *task = Open(file, ReadFile(helpDir + "/" + file), "HELP");
        ASSERT_NE(task, nullptr) << file;
        for (const std::string &text : texts) {
            // FIRST makes each search independent of where the previous text left the cursor, so
            // the order of the texts does not matter.
            EpcmdDispatch(sess, ("FIND EOL \"" + text + "\" FIRST").c_str());
            LineRec *line = TaskGetCursorLine(task);
            ASSERT_NE(line, nullptr);
            const std::string got(LineGetText(line), LineGetLength(line));
            // The length test must come first: with a line shorter than the text the unsigned
            // subtraction would wrap and compare would throw. A failed FIND shows up here too,
            // since the cursor then stands on a line with another ending.
            EXPECT_TRUE(got.size() >= text.size() && got.compare(got.size() - text.size(), text.size(), text) == 0)
                << file << ": " << text << " (cursor on '" << got << "')";
        }
        TaskFree(task);
        SessDropAllActivities(sess);
    }
    std::string helpDir, argsFile;
    char program[4096] = "";
};

// ---- the table ----

TEST_F(DlgHelpTocTest, TheTableHasItsTwoHundredEntries)
{
    int chapters = 0, topics = 0, subtopics = 0;
    for (int i = 0; i < HELP_TOC_ENTRIES; ++i) {
        const std::string e = HelpTocEntry(i);
        // Entries are padded with blanks to a fixed 44 characters. "CHAPTER: Introduction" has 21,
        // so 23 blanks follow, as the check of entry 0 below spells out.
        ASSERT_EQ(e.size(), 44u) << i << " '" << e << "'";
        // rfind with position 0 is a prefix test. It keeps a SUBTOPIC entry from also being
        // counted as a TOPIC, although the word is part of it.
        chapters += e.rfind("CHAPTER: ", 0) == 0;
        topics += e.rfind("TOPIC: ", 0) == 0;
        subtopics += e.rfind("SUBTOPIC: ", 0) == 0;
    }
    // The three counts add up to 200, so no entry has an unknown prefix. The last entry is
    // therefore 199, and asking for 200 gives an empty string.
    EXPECT_EQ(chapters, 16);
    EXPECT_EQ(topics, 176);
    EXPECT_EQ(subtopics, 8);
    EXPECT_EQ(HelpTocEntry(0), "CHAPTER: Introduction" + std::string(23, ' '));
    EXPECT_EQ(HelpTocEntry(1).substr(0, 22), "TOPIC: Feature Summary");
    EXPECT_EQ(HelpTocEntry(199).substr(0, 34), "CHAPTER: Calling External Programs");
    EXPECT_EQ(HelpTocEntry(200), "");
}

TEST_F(DlgHelpTocTest, GeneralHelpHasALineForEveryEntry)
{
    std::vector<std::string> texts;
    for (int i = 0; i < HELP_TOC_ENTRIES; ++i) {
        std::string e = HelpTocEntry(i);
        // The padding has to go, because FIND EOL wants the text at the very end of the help line.
        // For entry 0 the last nonblank is at index 20, so 21 characters are kept.
        texts.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
    }
    EveryTextEndsALine("general.help", texts);
}

// Ties the quick reference lists to the help files: an entry added to a list without a matching
// TOPIC line in its file fails here.
TEST_F(DlgHelpTocTest, LineCommandHelpHasATopicForEveryQuickReferenceEntry)
{
    std::vector<std::string> edit, flist;
    for (const std::string &e : DlgQrfEntries(sess, "QrfELcmd"))
        edit.push_back("TOPIC: " + e);
    // The file list's line commands are filed under their first letter, so "Xclude" looks for
    // "TOPIC: X". "Introduction" and "Info" both come down to "TOPIC: I".
    for (const std::string &e : DlgQrfEntries(sess, "QrfFLcmd"))
        flist.push_back("TOPIC: " + e.substr(0, 1));
    EXPECT_EQ(edit.size(), 46u);
    EXPECT_EQ(flist.size(), 15u);
    EveryTextEndsALine("LcmdEdit.help", edit);
    EveryTextEndsALine("LcmdFlist.help", flist);
    std::vector<std::string> gen, ed;
    for (const std::string &e : DlgQrfEntries(sess, "QrfGPcmd"))
        gen.push_back("TOPIC: " + e);
    for (const std::string &e : DlgQrfEntries(sess, "QrfEPcmd"))
        ed.push_back("TOPIC: " + e);
    EveryTextEndsALine("PcmdGen.help", gen);
    EveryTextEndsALine("PcmdEdit.help", ed);
    std::vector<std::string> fp;
    for (const std::string &e : DlgQrfEntries(sess, "QrfFPcmd"))
        fp.push_back("TOPIC: " + e);
    EveryTextEndsALine("PcmdFlist.help", fp);
}

// ---- search ----

class HelpTocRun : public DlgHelpTocTest {
protected:
    // Runs DIALOG HELPTOC with the button, and tocfind answered OK with the text.
    void Find(const char *text)
    {
        // The text is put in the variable beforehand, since the queued answers only name buttons.
        // The first answer goes to the table of contents and the second to the search dialog it
        // opens.
        Put("TocFind.Find", text);
        PlatTestAnswerPush("Find");
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, "DIALOG HELPTOC");
    }
    // Needs one answer only, because the search text of an earlier Find is used again and no
    // second dialog asks for it.
    void RFind()
    {
        PlatTestAnswerPush("RFind");
        GpcmdDispatch(sess, "DIALOG HELPTOC");
    }
};

TEST_F(HelpTocRun, FindOfTopicHitsTheSecondEntryAndRFindGoesOn)
{
    int32_t depth = SessGetActivityCount(sess);
    Find("topic");
    EXPECT_FALSE(Shown("DLG350")) << "HELPTOC.dlg or TOCFIND.dlg not found";
    // Top counts entries from 0 while the list rows count from 1, with the row count in List.0. So
    // Top 1 is the entry shown in List.2. The hit also shows that the search covers the hidden
    // "TOPIC: " prefix and ignores case, as "Feature Summary" itself has no such word.
    EXPECT_EQ(Get("HelpTOC.List.Top"), "1");
    EXPECT_EQ(Get("HelpTOC.List.0"), "200");
    // The list replaces the prefixes with indentation: none for a chapter, three blanks for a
    // topic and six for a subtopic. Trailing padding stays, so this row keeps its 23 blanks.
    EXPECT_EQ(Get("HelpTOC.List.1"), "Introduction" + std::string(23, ' '));
    EXPECT_EQ(Get("HelpTOC.List.2").substr(0, 18), "   Feature Summary");
    EXPECT_EQ(Get("HelpTOC.List.88").substr(0, 17), "      Hex Strings");
    // The list comes back: helptoc's activity is on top again, and it is reposted.
    EXPECT_EQ(SessGetActivityCount(sess), depth + 1);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "HELPTOC");
    // Removes the activity that Find left on top, so the count after RFind can be compared with
    // the original depth.
    SessDropActivity(sess);
    RFind();
    EXPECT_EQ(Get("HelpTOC.List.Top"), "2");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG HELPTOC");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(HelpTocRun, RFindWrapsAfterHelp20)
{
    Find("epilogue");
    const std::string hit = Get("HelpTOC.List.Top");
    // Top can be passed to HelpTocEntry as it is, because both count from 0.
    EXPECT_EQ(HelpTocEntry(std::stoi(hit)).substr(0, 15), "TOPIC: Epilogue");
    SessDropAllActivities(sess);
    RFind();
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP20"});
    ClearMessages();
    // The test itself moves the list back to the first entry. The next RFind then comes upon the
    // same hit from above and needs no message.
    Put("HelpTOC.List.Top", "0");
    RFind();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Get("HelpTOC.List.Top"), hit);
}

// Walks through the ways a search can fail: RFind before any Find, an empty text, a text that is
// not in the table, and a HELP answer in the search dialog.
TEST_F(HelpTocRun, SearchMessages)
{
    RFind();
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP30"});
    ClearMessages();
    SessDropAllActivities(sess);
    Find("");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP35"});
    ClearMessages();
    SessDropAllActivities(sess);
    Find("no such words");
    // The message quotes the text in upper case, although it was entered in lower case.
    EXPECT_EQ(MsgText("HELP25"), "Table of Contents, string 'NO SUCH WORDS' not found.");
    ClearMessages();
    SessDropAllActivities(sess);
    // Written out instead of calling Find, because that helper answers the search dialog with OK
    // and this case needs HELP.
    Put("TocFind.Find", "x");
    PlatTestAnswerPush("Find");
    PlatTestAnswerPush("HELP");
    GpcmdDispatch(sess, "DIALOG HELPTOC");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP40"});
}

// ---- opening an entry ----

TEST_F(DlgHelpTocTest, ChosenEntriesOpenGeneralHelpOnTheirLine)
{
    // The indentation of the chosen row decides which prefix goes back in front, and trailing
    // blanks are cut. The row "  Odd" below has two blanks, which fits no level, so its text is
    // searched without a prefix.
    const std::vector<std::string> topic = DlgHelpTocArgs(sess, "   Specifying Strings" + std::string(20, ' '));
    ASSERT_EQ(topic.size(), 2u);
    EXPECT_EQ(topic[0], "-B" + helpDir + "/general.help");
    EXPECT_EQ(topic[1], "-SFIND EOL \"TOPIC: Specifying Strings\";.A;locate .A;up 1;reset");
    EXPECT_EQ(DlgHelpTocArgs(sess, "      Hex Strings   ")[1], "-SFIND EOL \"SUBTOPIC: Hex Strings\";.A;locate .A;up 1;reset");
    EXPECT_EQ(DlgHelpTocArgs(sess, "Fonts   ")[1], "-SFIND EOL \"CHAPTER: Fonts\";.A;locate .A;up 1;reset");
    EXPECT_EQ(DlgHelpTocArgs(sess, "  Odd")[1], "-SFIND EOL \"Odd\";.A;locate .A;up 1;reset");
}

TEST_F(DlgHelpTocTest, ApplyingARowStartsTheHelpInstanceAndNoRowIsRefused)
{
    Put("HelpTOC.Popup.Reply", "");
    Put("HelpTOC.BtnPushed", "Open");
    Put("HelpTOC.List.Reply.0", "1");
    int index = 0;
    // Relies on the topic being in the table: past the last entry HelpTocEntry returns an empty
    // string, which would not end this loop.
    while (HelpTocEntry(index).rfind("TOPIC: Specifying Strings", 0) != 0)
        ++index;
    Put("HelpTOC.List.Reply.1", "   " + HelpTocEntry(index).substr(7)); // the row as the list shows it
    // Apply is called without a running dialog, so the activity that the dialog would have on the
    // stack is pushed by hand.
    SessPushActivity(sess, "dialog", "HELPTOC");
    DlgHelpTocApply(sess);
    // The script writes one argument a line, so the newline in the middle separates the file
    // argument from the commands. Here WINDOW CASCADE stands in front of the FIND that
    // DlgHelpTocArgs yields.
    EXPECT_EQ(Args(), "-B" + helpDir + "/general.help\n-SWINDOW CASCADE;FIND EOL \"TOPIC: Specifying Strings\";.A;locate .A;up 1;reset\n");
    EXPECT_EQ(Get("HelpTOC.List.Top"), std::to_string(index));
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "HELPTOC") << "the list comes back after help";
    // A reply count of 0 means that no row was chosen. The row text from the first run is still in
    // Reply.1, so this also shows that the count decides.
    Put("HelpTOC.List.Reply.0", "0");
    DlgHelpTocApply(sess);
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP45"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG HELPTOC");
}

TEST_F(DlgHelpTocTest, HelpTocOkAndCancel)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "HELP DIALOG HELPTOC");
    EXPECT_FALSE(Shown("DLG350")) << "HELPTOC.dlg not found";
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK"); // Open with nothing selected
    GpcmdDispatch(sess, "DIALOG HELPTOC");
    EXPECT_EQ(Ids(), std::vector<std::string>{"HELP45"});
    // The OK without a row must stop at the message and not start a help instance.
    EXPECT_EQ(Args(), "");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// ---- quick references ----

TEST_F(DlgHelpTocTest, QuickReferenceEntries)
{
    const std::vector<std::string> edit = DlgQrfEntries(sess, "QrfEPcmd");
    ASSERT_GE(edit.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(edit.begin(), edit.begin() + 4),
              (std::vector<std::string>{"Introduction", ".", ":", "&"}));
    EXPECT_EQ(edit.size(), 74u);
    // HELP and TABS are left out of the edit list, just as SEARCH is left out of the file list's
    // below.
    for (const std::string &e : edit)
        EXPECT_TRUE(e != "HELP" && e != "TABS") << e;
    const std::vector<std::string> general = DlgQrfEntries(sess, "QrfGPcmd");
    EXPECT_EQ(general.front(), "Introduction");
    EXPECT_EQ(general.size(), 29u);
    const std::vector<std::string> flist = DlgQrfEntries(sess, "QrfFPcmd");
    EXPECT_EQ(flist.size(), 33u);
    for (const std::string &e : flist)
        EXPECT_NE(e, "SEARCH");
    EXPECT_EQ(DlgQrfEntries(sess, "QrfELcmd").size(), 46u);
    EXPECT_EQ(DlgQrfEntries(sess, "QrfFLcmd").back(), "Xclude");
}

TEST_F(DlgHelpTocTest, QuickReferenceAppliesOpenTheTopic)
{
    struct Case {
        const char *dialog, *entry, *file, *topic;
    };
    // Only the file list's line commands are shortened to a letter. "MM" and "FIND" keep their
    // whole name, and "Introduction" becomes "I" for QrfFLcmd but stays whole for QrfGPcmd.
    const Case cases[] = {
        {"QrfFLcmd", "Xclude", "LcmdFlist.help", "X"},
        {"QrfFLcmd", "Info", "LcmdFlist.help", "I"},
        {"QrfFLcmd", "Introduction", "LcmdFlist.help", "I"},
        {"QrfELcmd", "MM", "LcmdEdit.help", "MM"},
        {"QrfEPcmd", "FIND", "PcmdEdit.help", "FIND"},
        {"QrfGPcmd", "Introduction", "PcmdGen.help", "Introduction"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.entry);
        // Without this, a case that starts no help instance would read the arguments of the case
        // before it.
        fs::remove(argsFile);
        Put(std::string(c.dialog) + ".List.Reply.0", "1");
        Put(std::string(c.dialog) + ".List.Reply.1", c.entry);
        PlatTestAnswerPush("OK");
        PlatTestAnswerPush("CANCEL"); // the list shown again
        SessPushActivity(sess, "dialog", DlgUpper(c.dialog).c_str());
        if (std::string(c.dialog) == "QrfFLcmd") DlgQrfFLcmdApply(sess);
        if (std::string(c.dialog) == "QrfELcmd") DlgQrfELcmdApply(sess);
        if (std::string(c.dialog) == "QrfEPcmd") DlgQrfEPcmdApply(sess);
        if (std::string(c.dialog) == "QrfGPcmd") DlgQrfGPcmdApply(sess);
        EXPECT_EQ(Args(), "-B" + helpDir + "/" + c.file + "\n-SWINDOW CASCADE;FIND EOL \"TOPIC: " + c.topic +
                              "\";.A;locate .A;up 1;reset;cursor\n");
        SessDropAllActivities(sess);
        // Answers that a case did not use must not reach the dialogs of the next one.
        PlatTestAnswersClear();
    }
}

TEST_F(DlgHelpTocTest, QuickReferenceOkWithoutASelectionAndCancel)
{
    struct Case {
        const char *command, *id;
    };
    // Each dialog reports a missing selection under its own id. One command carries the HELP
    // prefix to show that this route opens the same kind of dialog.
    for (const Case &c : {Case{"DIALOG QRFELCMD", "HELP50"}, Case{"HELP DIALOG QRFEPCMD", "HELP55"},
                          Case{"DIALOG QRFFLCMD", "HELP60"}, Case{"DIALOG QRFFPCMD", "HELP65"},
                          Case{"DIALOG QRFGPCMD", "HELP70"}}) {
        SCOPED_TRACE(c.command);
        ClearMessages();
        int32_t depth = SessGetActivityCount(sess);
        PlatTestAnswerPush("OK");
        GpcmdDispatch(sess, c.command);
        EXPECT_EQ(Ids(), std::vector<std::string>{c.id});
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, c.command);
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        EXPECT_EQ(Args(), "");
    }
}

// ---- HelpEdit ----

TEST_F(DlgHelpTocTest, HelpInATaskChoosesBetweenTheEditQuickReferences)
{
    ASSERT_NE(Open("f.txt", "a\n"), nullptr);
    int32_t depth = SessGetActivityCount(sess);
    // The button text is padded to 25 characters, the length of "HELP FOR PRIMARY COMMANDS", and
    // the answer has to carry the same blanks. The CANCEL after it closes the quick reference that
    // opens next.
    PlatTestAnswerPush("HELP FOR LINE COMMANDS   ");
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "HELP");
    EXPECT_FALSE(Shown("DLG350")) << "HELPEDIT.dlg not found";
    EXPECT_EQ(Get("HelpEdit.BtnPushed"), "HELP FOR LINE COMMANDS   ");
    // The row count tells which list was filled: 46 for line commands, 74 for primary commands
    // further down.
    EXPECT_EQ(Get("QrfELcmd.List.0"), "46");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK"); // the default: primary commands
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Get("HelpEdit.BtnPushed"), "HELP FOR PRIMARY COMMANDS");
    EXPECT_EQ(Get("QrfEPcmd.List.0"), "74");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    // Emptied so that the check after CANCEL can tell that the list was not filled again, rather
    // than see the 74 from the run before.
    Put("QrfEPcmd.List.0", "");
    PlatTestAnswerPush("CANCEL");
    EpcmdDispatch(sess, "HELP");
    EXPECT_EQ(Get("QrfEPcmd.List.0"), "");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

// ---- HelpIx ----

TEST_F(DlgHelpTocTest, HelpIxRefusesAnEmptyTextAndSearchesTheInstalledHelp)
{
    Put("HelpIx.Text", "");
    SessPushActivity(sess, "dialog", "HELPIX");
    DlgHelpIxApply(sess);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGHELPIX10"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG HELPIX");
    ClearMessages();
    // A value is set first so that the check below proves the search clears the profile.
    Put("ZPROFILE", "TXT");
    Put("HelpIx.Text", "it's");
    Put("HelpIx.Exact", "TRUE");
    // Read after the refused run, so whatever that run left on the stack is part of the count and
    // only the next activity is measured.
    int32_t depth = SessGetActivityCount(sess);
    SessPushActivity(sess, "dialog", "HELPIX");
    DlgHelpIxApply(sess);
    EXPECT_EQ(Get("ZPROFILE"), "");
    EXPECT_EQ(Get("ZOPEN.SHOW.FILES"), "TRUE");
    EXPECT_EQ(Get("ZOPEN.RECURS"), "FALSE");
    // The installation has no help folder here: no list opens, and the dialog
    // does not stay on top of nothing.
    EXPECT_FALSE(SessTopIs(sess, "filelist"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgHelpTocTest, HelpIxOkAndCancel)
{
    Put("HelpIx.Text", "");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "HELP DIALOG HELPIX");
    EXPECT_FALSE(Shown("DLG350")) << "HELPIX.dlg not found";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG HELPIX");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGHELPIX10"});
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgHelpTocTest, Pictures)
{
    RunAndPicture("DIALOG HELPTOC", "HELPTOC");
    EXPECT_EQ(shownTitle, "Help - Table of Contents");
    SessDropAllActivities(sess);
    // The search dialog is run by its name through DlgRun, where the other pictures go through a
    // DIALOG command.
    RunAndPicture([&] { DlgRun(sess, "tocfind"); }, "TOCFIND");
    SessDropAllActivities(sess);
    for (const char *name : {"QRFGPCMD", "QRFEPCMD", "QRFFPCMD", "QRFELCMD", "QRFFLCMD"}) {
        RunAndPicture((std::string("DIALOG ") + name).c_str(), name);
        SessDropAllActivities(sess);
    }
    RunAndPicture("DIALOG HELPEDIT", "HELPEDIT");
    SessDropAllActivities(sess);
    RunAndPicture("DIALOG HELPIX", "HELPIX");
}

} // namespace
