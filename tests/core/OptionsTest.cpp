// Options files: lookup order, restore defaults, and the record-list files.
#include <filesystem>
#include <string>
#include <vector>

#include "OptionsTestUtil.h"
#include "commands/CmdTable.h"
#include "core/Mem.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace fs = std::filesystem;

namespace {

// A list of records that the options readers fill; its records are freed with it.
struct OwnedList : SList {
    // SList{} sets the links to null, so a list that no reader fills can still be walked and
    // destroyed.
    OwnedList() : SList{} {}
    ~OwnedList()
    {
        // Each node is unlinked before it is freed, and the null from an empty list ends the loop.
        // The node address goes to MemFree, so records in this list must come from the block
        // allocator and begin with their node. A record on the stack must not be added.
        while (SListNode *n = SListRemoveFront(this))
            MemFree(n);
    }
};

class OptionsTest : public OptionsFileTest {
protected:
    void SetUp() override
    {
        OptionsFileTest::SetUp();
        // Backup paths are kept in memory after the first read, outside the session. Without this
        // call a test could get the records of the test before it and never look at its own file.
        OptionsFreeBackupPaths();
        fs::create_directories(UserDir());
        // The order matters: the user's folder comes first, then the shared one, then the
        // installation. The lookup test depends on it.
        std::string search = UserDir() + ";" + SharedDir() + ";" + instDir + "/Profiles";
        VarStorePut(sess, "ZPATH.FILEPROFILES", search.c_str());
    }
    std::string InstProfiles() const { return instDir + "/Profiles"; }

    std::string FirstLineOf(const char *name)
    {
        FILE *f = OptionsFileOpen(sess, name, "r");
        // A missing file gives this marker while a file without a line gives an empty string, so a
        // test can tell the two apart.
        if (!f)
            return "<none>";
        char line[255];
        std::string out = OptionsReadLine(f, line, sizeof line) ? line : "";
        std::fclose(f);
        return out;
    }

    std::vector<std::string> Aliases(SList *list)
    {
        std::vector<std::string> out;
        for (SListNode *n = SListFirst(list); n; n = SListNext(n)) {
            // The cast relies on the node being at the start of AliasEntry. Each entry becomes one
            // string such as "CBL:COBOL", which lets a test compare a whole list at once.
            const AliasEntry *e = reinterpret_cast<const AliasEntry *>(n);
            out.push_back(std::string(e->alias) + ":" + e->actual);
        }
        return out;
    }
};

TEST_F(OptionsTest, UserCopyHidesSharedAndInstallationCopies)
{
    // The copies are added from the last folder searched to the first, so each new one has to hide
    // the one found before.
    WriteFile(InstProfiles() + "/OptionsEditor.txt", "inst\n");
    EXPECT_EQ(FirstLineOf("OptionsEditor.txt"), "inst");
    // The shared copy is spelled in another case and must still be found under the usual name.
    WriteFile(SharedDir() + "/optionseditor.TXT", "shared\n");
    EXPECT_EQ(FirstLineOf("OptionsEditor.txt"), "shared");
    WriteFile(UserDir() + "/OptionsEditor.txt", "user\r\n");
    EXPECT_EQ(FirstLineOf("OptionsEditor.txt"), "user");
    EXPECT_EQ(FirstLineOf("OptionsGeneral.txt"), "<none>");
}

TEST_F(OptionsTest, ReadLineDropsCarriageReturnBeforeLineFeedOnly)
{
    // The first carriage return is inside the line and stays. The second one stands before the
    // line feed and is dropped with it. The last line has no line end but still counts as a line,
    // and the call after it returns 0.
    WriteFile(UserDir() + "/x.txt", "a\rb\r\nlast");
    FILE *f = OptionsFileOpen(sess, "x.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[255];
    ASSERT_EQ(OptionsReadLine(f, line, sizeof line), 1);
    EXPECT_STREQ(line, "a\rb");
    ASSERT_EQ(OptionsReadLine(f, line, sizeof line), 1);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(OptionsReadLine(f, line, sizeof line), 0);
    std::fclose(f);
}

TEST_F(OptionsTest, RestoreDeletesOnlyTheUserCopy)
{
    WriteFile(UserDir() + "/OptionsEditor.txt", "user\n");
    WriteFile(SharedDir() + "/OptionsEditor.txt", "shared\n");
    OptionsRestoreEditor(sess);
    ASSERT_TRUE(Shown("OPTIONS85"));
    EXPECT_EQ(Messages().back().text,
              "'Editor' options restored to defaults.\n\nDefaults will take effect on the next invocation of LYM.");
    EXPECT_FALSE(fs::exists(UserDir() + "/OptionsEditor.txt"));
    // With the user's copy gone the lookup falls through to the shared one, so "defaults" here
    // means whatever the next folder holds.
    EXPECT_EQ(FirstLineOf("OptionsEditor.txt"), "shared");
    ClearMessages();
    // The shared copy still exists, but only the user's copy counts, so there is nothing left to
    // restore.
    OptionsRestoreEditor(sess);
    ASSERT_TRUE(Shown("OPTIONS95"));
    EXPECT_EQ(Messages().back().text, "'Editor' options are already at default settings.");
}

TEST_F(OptionsTest, RestoreThatCannotDeleteShowsOptions90)
{
    // A folder with the name of the file stands for a copy that is there but cannot be deleted.
    fs::create_directories(UserDir() + "/OptionsPFKeys.txt");
    OptionsRestorePFKeys(sess);
    ASSERT_TRUE(Shown("OPTIONS90"));
    EXPECT_EQ(Messages().back().text, "Unable to restore 'PF Keys' options");
}

TEST_F(OptionsTest, MissingCommandAliasFileGivesTheBuiltInAliases)
{
    OwnedList list;
    OptionsReadAliasCmds(sess, &list);
    std::vector<std::string> got = Aliases(&list);
    // The number must match before got[20] is read, so the test stops here if the list is shorter.
    ASSERT_EQ(got.size(), 47u);
    EXPECT_EQ(got.front(), "B:BROWSE");
    EXPECT_EQ(got[20], "LABELRESTORE:LABELSRESTORE");
    EXPECT_EQ(got.back(), "X:EXCLUDE");
    // Profile aliases have no built-in list, so a missing file leaves this one empty.
    OwnedList profs;
    OptionsReadAliasProfs(sess, &profs);
    EXPECT_TRUE(Aliases(&profs).empty());
}

TEST_F(OptionsTest, AliasFilesAreReadAndWrittenInOrder)
{
    // An empty file is not the same as a missing one: it turns the built-in aliases off.
    WriteFile(UserDir() + "/OptionsAliasCmds.txt", "");
    OwnedList empty;
    OptionsReadAliasCmds(sess, &empty);
    EXPECT_TRUE(Aliases(&empty).empty());
    // Extra blanks and the empty line vanish on reading. The list comes from the shared folder,
    // but the writer saves it in the user's folder with one blank between the names.
    WriteFile(SharedDir() + "/OptionsAliasProfs.txt", "CBL   COBOL\r\n\nH C\n");
    OwnedList list;
    OptionsReadAliasProfs(sess, &list);
    EXPECT_EQ(Aliases(&list), (std::vector<std::string>{"CBL:COBOL", "H:C"}));
    ASSERT_EQ(OptionsWriteAliasProfs(sess, &list), 0);
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsAliasProfs.txt"), "CBL COBOL\nH C\n");
}

TEST_F(OptionsTest, WritersNeverFallBackToTheSharedCopies)
{
    WriteFile(SharedDir() + "/OptionsAliasCmds.txt", "F FIND\n");
    WriteFile(InstProfiles() + "/OptionsAliasCmds.txt", "F FIND\n");
    fs::create_directories(UserDir() + "/OptionsAliasCmds.txt"); // the user's copy cannot be written
    OwnedList list;
    AliasAdd(sess, &list, "Q QUIT");
    // Reading would go on to the next folder, but writing must stop at the user's. The unchanged
    // files below show that the failed write did not end up in one of the others.
    EXPECT_EQ(OptionsWriteAliasCmds(sess, &list), -1);
    ASSERT_TRUE(Shown("OPTIONS5"));
    EXPECT_EQ(Messages().back().text, "Unable to write option file 'OptionsAliasCmds.txt'");
    EXPECT_EQ(ReadFile(SharedDir() + "/OptionsAliasCmds.txt"), "F FIND\n");
    EXPECT_EQ(ReadFile(InstProfiles() + "/OptionsAliasCmds.txt"), "F FIND\n");
}

TEST_F(OptionsTest, RecordWritersReportUnderTheirOwnMessageIds)
{
    // Writers that need a list are wrapped in lambdas that capture nothing, so they fit the same
    // field as the plain functions. An empty list is enough because the write is expected to fail
    // whatever it holds.
    const WriteCase cases[] = {
        {[](SessionRec *s) { SList l{}; return OptionsWriteAliasProfs(s, &l); }, "OptionsAliasProfs.txt", "OPTIONS10"},
        {OptionsWriteBackupPaths, "OptionsBackupPaths.txt", "OPTIONS15"},
        {OptionsWriteMessages, "OptionsMessages.txt", "OPTIONS50"},
        {[](SessionRec *s) { SList l{}; return OptionsWriteRegApp(s, &l); }, "OptionsRegApp.txt", "OPTIONS70"},
        {[](SessionRec *s) { SList l{}; return OptionsWriteRegExt(s, &l); }, "OptionsRegExt.txt", "OPTIONS80"},
    };
    for (const WriteCase &c : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectWriteFails(c));
}

TEST_F(OptionsTest, BackupPathLines)
{
    // The four lines are a quoted pair, a path without quotes, an empty line and a pair whose last
    // quote is missing. Without quotes the whole line is the path, blank included, and an empty
    // line still makes a record with two empty fields.
    WriteFile(UserDir() + "/OptionsBackupPaths.txt", "\"/src\" \"/bak\"\r\n/plain path\n\n\"/a\"   \"/b\n");
    BackupPathRec *rec = OptionsReadBackupPaths(sess);
    struct Expect {
        const char *path;
        const char *backup;
    } expected[] = {{"/src", "/bak"}, {"/plain path", ""}, {"", ""}, {"/a", "/b"}};
    for (const Expect &e : expected) {
        ASSERT_NE(rec, nullptr);
        EXPECT_STREQ(rec->path, e.path);
        EXPECT_STREQ(rec->backupPath, e.backup);
        rec = rec->next;
    }
    EXPECT_EQ(rec, nullptr);
}

TEST_F(OptionsTest, BackupPathsAreReadOnceAndWrittenQuoted)
{
    WriteFile(UserDir() + "/OptionsBackupPaths.txt", "\"/src\" \"/bak\"\n");
    BackupPathRec *first = OptionsReadBackupPaths(sess);
    WriteFile(UserDir() + "/OptionsBackupPaths.txt", "\"/other\" \"/x\"\n");
    // The second call returns the same record although the file has changed, so an edit of the
    // file has no effect while the list is in memory.
    EXPECT_EQ(OptionsReadBackupPaths(sess), first);
    EXPECT_STREQ(first->path, "/src");
    ASSERT_EQ(OptionsWriteBackupPaths(sess), 0);
    // The writer saves the list in memory and so replaces the newer content of the file.
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsBackupPaths.txt"), "\"/src\" \"/bak\"\n");
}

TEST_F(OptionsTest, MessageSettingsNeedBothIdAndAction)
{
    // A line counts only if it has both keys in exactly this spelling. That leaves the first and
    // the last: the others lack an id, lack an action, have the key in lower case or are empty.
    WriteFile(UserDir() + "/OptionsMessages.txt",
              "MsgID=FIND35  Action=Suppress\r\n"
              "Action=ShowPopupMsg\n"
              "MsgID=ONLYID\n"
              "msgid=LOWER Action=Suppress\n"
              "\n"
              "MsgID=XMAC-CTERP5 Action=ShowPopupMsg\n");
    OptionsReadMessages(sess);
    std::vector<std::string> got;
    // The list belongs to the session, so the test reads it without freeing its records.
    for (SListNode *n = SListFirst(SessGetMsgSettings(sess)); n; n = SListNext(n)) {
        const MsgSettingRec *r = reinterpret_cast<const MsgSettingRec *>(n);
        got.push_back(std::string(r->MsgID) + ":" + r->Action);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"FIND35:Suppress", "XMAC-CTERP5:ShowPopupMsg"}));
    ASSERT_EQ(OptionsWriteMessages(sess), 0);
    // Ids are padded to a column of 13 characters: FIND35 gets seven blanks and XMAC-CTERP5 gets
    // two. Lines that were not understood on reading are lost here.
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsMessages.txt"),
              "MsgID=FIND35       Action=Suppress\n"
              "MsgID=XMAC-CTERP5  Action=ShowPopupMsg\n");
}

TEST_F(OptionsTest, RegisteredApplicationsFile)
{
    // Name starts a record, so the Description before it has nowhere to go and is ignored. Blanks
    // before a key are skipped. Because keys must match in case, "name=lower" starts no new record
    // and the Interpret line after it still belongs to Viewer.
    WriteFile(SharedDir() + "/OptionsRegApp.txt",
              "Description=ignored\n"
              "  Name=Viewer\r\n"
              "Description=Shows files\n"
              "OpenWith=/usr/bin/less -R\n"
              "name=lower\n"
              "Interpret=TRUE\n"
              "\n"
              "Name=Bare\n");
    SList list{};
    ASSERT_EQ(OptionsReadRegApp(sess, &list), 0);
    RegAppRec *a = reinterpret_cast<RegAppRec *>(SListFirst(&list));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->Name, "Viewer");
    EXPECT_STREQ(a->Description, "Shows files");
    // The value is the rest of the line after the equals sign, so the blank inside the command is
    // kept.
    EXPECT_STREQ(a->OpenWith, "/usr/bin/less -R");
    EXPECT_STREQ(a->Interpret, "TRUE");
    RegAppRec *b = a->next;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Name, "Bare");
    EXPECT_STREQ(b->Description, "");
    EXPECT_EQ(b->next, nullptr);
    ASSERT_EQ(OptionsWriteRegApp(sess, &list), 0);
    // The writer names all four fields even when they are empty, and a blank line closes each
    // record.
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsRegApp.txt"),
              "Name=Viewer\nDescription=Shows files\nOpenWith=/usr/bin/less -R\nInterpret=TRUE\n\n"
              "Name=Bare\nDescription=\nOpenWith=\nInterpret=\n\n");
    // This list is a plain SList with no destructor to release its records, so the test frees them
    // itself.
    while (SListNode *n = SListRemoveFront(&list))
        MemFree(n);
}

TEST_F(OptionsTest, RegisteredExtensionsFileAndMissingFiles)
{
    SList list{};
    // Unlike the alias files, a missing registration file is an error, reported under an id of its
    // own for each of the two files.
    EXPECT_EQ(OptionsReadRegExt(sess, &list), -1);
    ASSERT_TRUE(Shown("OPTIONS75"));
    EXPECT_EQ(Messages().back().text, "Unable to read option file 'OptionsRegExt.txt'");
    EXPECT_EQ(OptionsReadRegApp(sess, &list), -1);
    EXPECT_TRUE(Shown("OPTIONS65"));
    WriteFile(InstProfiles() + "/OptionsRegExt.txt", "Extension=TXT\nApplication=Viewer-with-long-name\n");
    ASSERT_EQ(OptionsReadRegExt(sess, &list), 0);
    RegExtRec *e = reinterpret_cast<RegExtRec *>(SListFirst(&list));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Extension, "TXT");
    EXPECT_STREQ(e->Application, "Viewer-with-lon"); // cut to its 15 characters
    ASSERT_EQ(OptionsWriteRegExt(sess, &list), 0);
    // The shortened name is what gets saved, so reading and writing such a file once loses the
    // rest of the name for good.
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsRegExt.txt"), "Extension=TXT\nApplication=Viewer-with-lon\n\n");
    while (SListNode *n = SListRemoveFront(&list))
        MemFree(n);
}

} // namespace
