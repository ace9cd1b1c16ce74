// The general dispatcher: word and operand splitting, inline commands, DIALOG names, END, macros.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "core/Charset.h"

namespace {

class GpcmdTest : public CmdFixture {
protected:
    // The dispatcher gets the session and no task, so commands that act on a file find it through
    // the session's current task.
    void Run(const std::string &text) { GpcmdDispatch(sess, text.c_str()); }
};

// The rows share one session and run in order, so each starts from the mode the row before left.
// The two refused rows show that an error keeps NEVER; the last row has to change FILEPROF back to
// NEVER. Leading blanks and semicolons are skipped, and text after a later semicolon isn't part of
// the operand.
TEST_F(GpcmdTest, BackupStoresTheModeOrExplains)
{
    static const struct {
        const char *text;
        const char *id;   // message expected, or null
        const char *mode; // ZBACKUP afterwards
    } kCases[] = {
        {"BACKUP", "GPCMD15", "NEVER"},     {"BACKUP SOMETIMES", "GPCMD10", "NEVER"},
        {"backup always", nullptr, "ALWAYS"}, {"BACKUP FILEPROF;junk", nullptr, "FILEPROF"},
        {"  ;BACKUP   never", nullptr, "NEVER"},
    };
    for (const auto &c : kCases) {
        // Without this, a message from an earlier row would satisfy or spoil the check of this
        // one.
        ClearMessages();
        Run(c.text);
        if (c.id)
            EXPECT_TRUE(Shown(c.id)) << c.text;
        else
            EXPECT_TRUE(Messages().empty()) << c.text;
        EXPECT_STREQ(VarStoreGet(sess, "ZBACKUP"), c.mode) << c.text;
    }
}

TEST_F(GpcmdTest, SetNameAndWindowSaveCheckTheirNames)
{
    Run("SETNAME abc 1");
    EXPECT_EQ(MsgText("GPCMD35"), "session name must be alphanumeric (from set:  A to Z,  0 to 9)");
    // A name that is too long is cut to 31 characters without being refused, while no operand at
    // all clears the name.
    Run("SETNAME " + std::string(40, 'Q'));
    EXPECT_EQ(std::string(SessGetName(sess)), std::string(31, 'Q'));
    Run("SETNAME");
    EXPECT_STREQ(SessGetName(sess), "");
    Run("WINDOWSAVE");
    Run("WINDOWSAVE my pos");
    // Both failures use the ID WINDOWSAVE, so the texts are collected in order to see that each
    // call gave its own explanation.
    std::vector<ShownMsg> msgs = Messages();
    std::vector<std::string> texts;
    for (const ShownMsg &m : msgs)
        if (m.id == "WINDOWSAVE")
            texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "requires one parameter,  P1 = name",
                         "name may not have blanks and must be all alphanumeric (A-Z, a-z, 0-9)"}));
}

TEST_F(GpcmdTest, DialogNamesAreMatchedWholeAfterUpperCasing)
{
    Run("dialog projopen"); // no projects: it says so and shows no dialog
    EXPECT_EQ(MsgText("DLGPROJECT5").rfind("No projects found.", 0), 0u);
    // Unknown names and a missing name are dropped without a message.
    static const char *const kSilent[] = {"DIALOG EDOPTX", "DIALOG NOSUCH", "DIALOG", "FUNCTION", "DIALOG COD2"};
    for (const char *text : kSilent) {
        ClearMessages();
        Run(text);
        EXPECT_TRUE(Messages().empty()) << text;
    }
    // CONVERT1..4 run the conversion only with a mode set.
    Run("DIALOG CONVERT2");
    EXPECT_TRUE(Messages().empty());
    // V2F is not a known mode: nothing is shown and the variable keeps its value.
    VarStorePut(sess, "ZCONVERT.MODE", "V2F");
    Run("DIALOG CONVERT2");
    EXPECT_TRUE(Messages().empty());
    EXPECT_STREQ(VarStoreGet(sess, "ZCONVERT.MODE"), "V2F");
    // A known mode runs its own dialog and leaves the activity stack as it was.
    int32_t depth = SessGetActivityCount(sess);
    VarStorePut(sess, "ZCONVERT.MODE", "VTOF");
    Run("DIALOG CONVERT2");
    // The title is what remains of the dialog after it closes, and so the proof that it ran.
    EXPECT_STREQ(VarStoreGet(sess, "ZCONVERT.TITLE"), "Convert  RECFM=V  to  RECFM=F");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    EXPECT_FALSE(Shown("CONVERT999"));
}

TEST_F(GpcmdTest, OpenBecomesBrowseOrEditByZbrowse)
{
    Profile("T", kProfV80);
    std::string path = WriteFile(Data("x.t"), "one\n");
    VarStorePut(sess, "ZBROWSE", "TRUE");
    Run(("OPEN " + path).c_str());
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    EXPECT_TRUE(TaskIsBrowse(SessGetCurTask(sess)));
    // Freed so that the task checked next can only come from the second OPEN.
    TaskFree(SessGetCurTask(sess));
    VarStorePut(sess, "ZBROWSE", "FALSE");
    Run(("OPEN " + path).c_str());
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    EXPECT_FALSE(TaskIsBrowse(SessGetCurTask(sess)));
}

TEST_F(GpcmdTest, EndEndsTheTopTaskAndIgnoresTheRest)
{
    Profile("T", kProfV80);
    TaskRec *task = Open("g.txt", "one\n");
    ASSERT_NE(task, nullptr);
    // The cursor row decides where DATALINE inserts: from row 2 the new line lands before "one".
    TaskSetCursorRow(task, 2);
    EpcmdDispatch(sess, "DATALINE zero");
    // The inserted line has not been saved yet, so finding it in the file shows that END itself
    // saves before it closes the task.
    Run("END;SAVE");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(ReadFile(Data("g.txt")), "zero\none\n");
}

TEST_F(GpcmdTest, EndPopsADialogAndPcmdeditRunsEditCommands)
{
    Profile("T", kProfV80);
    TaskRec *task = Open("g.txt", "one\n");
    ASSERT_NE(task, nullptr);
    // With another activity above the task, END removes that one alone; a second END would be
    // needed to end the task.
    SessPushActivity(sess, "dialog", "dummy");
    Run("END");
    ASSERT_TRUE(SessTopIs(sess, "task"));
    EXPECT_EQ(SessGetCurTask(sess), task);
    // The semicolon is left for the edit dispatcher, which splits the text there: EPCMD110 is
    // shown and FINDHK still takes effect.
    Run("PCMDEDIT TABS;FINDHK");
    EXPECT_TRUE(Shown("EPCMD110"));
    EXPECT_EQ(TaskIsFindHk(task), 1);
}

TEST_F(GpcmdTest, RetrieveNeedsACommandField)
{
    Run("RETRIEVE");
    EXPECT_EQ(MsgText("GPCMD30"), "No primary command field in current context, can not RETRIEVE.");
}

TEST_F(GpcmdTest, UnknownWordsRunAsMacrosWithTheWholeText)
{
    WriteFile(tmpDir + "/macros/hello.c", "main() { }\n");
    Run("hello a b");
    EXPECT_FALSE(Shown("XMAC10"));
    // The leading blank and semicolon are skipped, and the first word becomes the upper-cased file
    // name in the message; the other words are no part of it.
    Run(" ;nosuch one two");
    EXPECT_EQ(MsgText("XMAC10"), "Unable to find macro source file 'NOSUCH.C'");
    // Text of 1024 characters is refused with GPCMD5 as the sole message, so it doesn't reach the
    // macro search, which would report XMAC10.
    std::string longText(1024, 'x');
    ClearMessages();
    Run(longText);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Shown("GPCMD5"));
}

// The character set belongs to the file type, so CHARSET writes it to the profile of T and opens
// the file anew to apply it.
TEST_F(GpcmdTest, CharsetEndsTheTaskAndReopensUnderTheChangedProfile)
{
    Profile("T", kProfV80);
    TaskRec *task = Open("g.t", "one\n");
    ASSERT_NE(task, nullptr);
    EpcmdDispatch(sess, "CHARSET EBCDIC");
    EXPECT_NE(ReadFile(profDir + "/T.fp").find("EBCDIC"), std::string::npos);
    EXPECT_EQ(MsgText("CHARSET22"), "Character set for all files of type T is now EBCDIC.");
    // The file is opened again, now read as EBCDIC, and left untouched.
    TaskRec *reopened = SessGetCurTask(sess);
    // The task is fetched from the session again because the earlier pointer belongs to the task
    // that CHARSET ended.
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(std::string(TaskGetPath(reopened)), Data("g.t"));
    EXPECT_EQ(TaskGetCharsetFile(reopened), CHARSET_EBCDIC);
    EXPECT_EQ(ReadFile(Data("g.t")), "one\n");
}

} // namespace
