// SAVEAS: (file, operand) against the bytes written, the type check, the
// overwrite question, rebinding the task, and failures that keep both files.
#include <cerrno>
#include <filesystem>

#include "LineCmdTestUtil.h"
#include "Unprivileged.h"
#include "commands/SaveAs.h"
#include "platform/OS.h"
#include "platform/PlatFileDlg.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Loads a file named a.txt under a profile the test supplies, and queues answers for the questions
// SAVEAS asks. A test queues an answer before the call that uses it, then compares the files on
// disk, the task's path and the messages shown.
class SaveAsTest : public LcmdFixture {
protected:
    void TearDown() override {
        // The replaced write function and the queued answers are kept outside the fixture object,
        // so they are reset here lest they reach the next test.
        OS_write_calls_reset();
        PlatTestAnswersClear();
        LcmdFixture::TearDown();
    }
    // Loads the bytes as "a.txt" under the TXT profile; the task is current.
    void OpenTxt(const std::string &bytes, const std::string &prof, int browse = 0) {
        // The profile file must exist before FileProfRead, and the task needs its profile before
        // TaskLoad, which splits the bytes into records by it.
        WriteFile(profDir + "/TXT.fp", prof);
        path = WriteFile(Out("a.txt"), bytes);
        task = TaskCreate(sess, path.c_str(), browse);
        TaskSetProfile(task, FileProfRead(sess, "TXT"));
        TaskLoad(task);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        SessSetCurTask(sess, task);
        // Messages from loading are dropped, so what a test sees comes from the command it runs.
        ClearMessages();
    }
    std::string Out(const char *name) const { return tmpDir + "/data/" + name; }
    // Replaces the text of line n and marks the task as changed, as an edit would.
    void Change(int n, const std::string &text) {
        LineRec *l = L(n);
        // The line is made long enough before the copy, and its text pointer is fetched after
        // that, since growing may move the text.
        LineIncreaseLength(task, l, (int32_t)text.size());
        std::copy(text.begin(), text.end(), LineGetText(l));
        LineSetLength(l, (int32_t)text.size());
        TaskSetModified(task, 1);
    }
};

struct SaveAsCase {
    const char *name;
    const char *prof;
    std::string bytes;
    std::string written;
};

TEST_F(SaveAsTest, RecordFormats) {
    // Two EBCDIC records, "ab" and "c", each ended by x'25'.
    const std::string ebc = "\x81\x82\x25\x83\x25";
    // The RDP prefix holds a zero byte, so it is built with its length of 2. It stores 3 with the
    // low byte first, counting "xyz" but not the prefix itself.
    const SaveAsCase cases[] = {
        {"V as loaded", "Recfm=VARIABLE\nMaxRecLen=80\n", "ab\r\nc\r\n", "ab\r\nc\r\n"},
        {"V LF", "Recfm=VARIABLE\nMaxRecLen=80\n", "ab\nc\n", "ab\nc\n"},
        {"F", "Recfm=FIXED\nMaxRecLen=8\n", "abcdefgh12345678", "abcdefgh12345678"},
        {"RDP Intel", "Recfm=RDP\nMaxRecLen=80\nRDPReclenByteOrder=Intel\n",
         std::string("\x03\x00", 2) + "xyz", std::string("\x03\x00", 2) + "xyz"},
        {"EBCDIC", "Recfm=VARIABLE\nMaxRecLen=80\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n", ebc, ebc},
    };
    for (const SaveAsCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenTxt(c.bytes, c.prof);
        SaveAs(sess, "new.txt");
        EXPECT_EQ(ReadFile(Out("new.txt")), c.written);
        EXPECT_EQ(std::string(TaskGetPath(task)), Out("new.txt"));
        // path still names a.txt, the file loaded, which must keep its bytes although the task now
        // has the new path.
        EXPECT_EQ(ReadFile(path), c.bytes);
        TaskFree(task);
        task = nullptr;
        // Without this the next case would find new.txt in place and SAVEAS would ask about
        // overwriting it.
        fs::remove(Out("new.txt"));
    }
}

// Without an operand SAVEAS asks its chooser for the target: it starts in the
// file's folder, lists every file and confirms with Save.
TEST_F(SaveAsTest, TheChooserStartsAtTheFileListingAllFilesWithASaveButton) {
    OpenTxt("old\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    WriteFile(profDir + "/DEFAULT.fp", "Recfm=VARIABLE\nMaxRecLen=80\n");
    // Clears the record of an earlier dialog, so the values read below must come from this call.
    PlatTestClearLastFileDialog();
    PlatTestAnswerPush("CANCEL");
    SaveAs(sess, "");
    const PlatFileDialogShown shown = PlatTestLastFileDialog();
    // Out("") ends in a slash, and parent_path cuts it to give the plain folder name.
    EXPECT_EQ(fs::path(shown.folder), fs::path(Out("")).parent_path());
    EXPECT_EQ(shown.filter, "All files (*)");
    EXPECT_EQ(shown.acceptLabel, "Save");
    EXPECT_EQ(std::string(TaskGetPath(task)), path) << "cancelled: the task keeps its file";
}

TEST_F(SaveAsTest, TheTaskThenEditsTheNewFile) {
    OpenTxt("old\n", "Recfm=VARIABLE\nMaxRecLen=80\n", 1);
    // The operand is taken relative to the folder of the file, and the task's path comes out
    // without the "..". The task was opened for browsing, which the save must end.
    SaveAs(sess, "../data/new.txt");
    EXPECT_EQ(std::string(TaskGetPath(task)), Out("new.txt"));
    EXPECT_EQ(std::string(TaskGetFileName(task)), "new.txt");
    EXPECT_FALSE(TaskIsBrowse(task));
    EXPECT_TRUE(TaskIsSaveable(task));
    Change(1, "changed");
    EXPECT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(Out("new.txt")), "changed\n");
    EXPECT_EQ(ReadFile(path), "old\n");
    // The changed-on-disk record is the new file's.
    WriteFile(Out("new.txt"), "other program\n");
    Change(1, "again");
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE70"));
}

TEST_F(SaveAsTest, ADifferentFileTypeIsRefused) {
    OpenTxt("old\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    // The extension picks the profile: .cbl has one of its own, which differs from TXT, so the
    // save is refused before a file is made.
    WriteFile(profDir + "/CBL.fp", "Recfm=FIXED\nMaxRecLen=80\n");
    SaveAs(sess, "x.cbl");
    EXPECT_TRUE(Shown("SAVEAS15"));
    EXPECT_FALSE(fs::exists(Out("x.cbl")));
    EXPECT_EQ(std::string(TaskGetPath(task)), path);
}

TEST_F(SaveAsTest, AnExistingTargetIsAskedAbout) {
    OpenTxt("mine\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    WriteFile(Out("b.txt"), "theirs\n");
    PlatTestAnswerPush("CANCEL");
    SaveAs(sess, "b.txt");
    EXPECT_EQ(ReadFile(Out("b.txt")), "theirs\n");
    EXPECT_EQ(std::string(TaskGetPath(task)), path);
    PlatTestAnswerPush("OK");
    SaveAs(sess, "b.txt");
    EXPECT_EQ(ReadFile(Out("b.txt")), "mine\n");
    EXPECT_EQ(std::string(TaskGetPath(task)), Out("b.txt"));
    // A folder as target must be refused; either message will do, as the type check may come
    // before the check for a folder.
    SaveAs(sess, tmpDir.c_str());
    EXPECT_TRUE(Shown("SAVEAS15") || Shown("SAVEAS5"));
}

TEST_F(SaveAsTest, OntoItsOwnFileIsASave) {
    OpenTxt("old\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    Change(1, "new");
    SaveAs(sess, "a.txt");
    EXPECT_TRUE(Shown("FILE90"));
    EXPECT_FALSE(PlatTestAnswersPending());
    EXPECT_EQ(ReadFile(path), "new\n");
}

// Record ends that a write unifies are asked about only over the file they
// were read from: SAVEAS to a new file writes at once, and the new file then
// holds what the task holds, so its saves ask nothing either.
TEST_F(SaveAsTest, UnifiedRecordEndsAreAskedAboutOnlyOverTheLoadedFile) {
    const std::string mixed = "a\r\nb\nc\r\n";
    OpenTxt(mixed, "Recfm=VARIABLE\nMaxRecLen=80\n");
    // The first SAVEAS goes onto the loaded file and uses up this answer. The second finds the
    // queue empty and must get by without one.
    PlatTestAnswerPush("CANCEL");
    SaveAs(sess, "a.txt");
    EXPECT_TRUE(Shown("FILE67"));
    EXPECT_EQ(ReadFile(path), mixed);
    SaveAs(sess, "new.txt");
    EXPECT_FALSE(PlatTestAnswersPending());
    // The one LF among two CR LF ends becomes CR LF too.
    EXPECT_EQ(ReadFile(Out("new.txt")), "a\r\nb\r\nc\r\n");
    Change(1, "A");
    // This answer is a probe: a question would consume it and cancel the save, so finding it still
    // queued shows that none was asked.
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(FileSave(task, 0), 0);
    EXPECT_TRUE(PlatTestAnswersPending());
    EXPECT_EQ(ReadFile(Out("new.txt")), "A\r\nb\r\nc\r\n");
    EXPECT_EQ(ReadFile(path), mixed);
}

// A virtually loaded file is read to its end before anything is written,
// onto another file and onto its own.
TEST_F(SaveAsTest, TheRestOfAVirtualLoadIsReadFirst) {
    // Set before OpenTxt, since it decides how the file is loaded.
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    std::string text;
    for (int i = 1; i <= 1000; ++i)
        text += std::to_string(i) + "\n";
    OpenTxt(text, "Recfm=VARIABLE\nMaxRecLen=80\n");
    // Makes sure that part of the file is still unread; otherwise the test would prove nothing.
    ASSERT_LT(Lines().size(), 1000u);
    SaveAs(sess, "a.txt");
    EXPECT_EQ(ReadFile(path), text);
    // The first save has read the file to its end, so the task is opened afresh to have an unread
    // rest again.
    TaskFree(task);
    OpenTxt(text, "Recfm=VARIABLE\nMaxRecLen=80\n");
    ASSERT_LT(Lines().size(), 1000u);
    SaveAs(sess, "copy.txt");
    EXPECT_EQ(ReadFile(Out("copy.txt")), text);
    EXPECT_EQ(ReadFile(path), text);
}

TEST_F(SaveAsTest, AFullDiskKeepsTheOldTarget) {
    OpenTxt("mine\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    WriteFile(Out("b.txt"), "theirs\n");
    // Makes writes fail as on a full disk. The old target must survive this, so it can't be
    // emptied before the new bytes are written.
    OS_write_calls()->writeFn = [](int, const void *, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    PlatTestAnswerPush("OK");
    SaveAs(sess, "b.txt");
    EXPECT_TRUE(Shown("FILE85"));
    EXPECT_EQ(ReadFile(Out("b.txt")), "theirs\n");
    EXPECT_EQ(ReadFile(path), "mine\n");
    // The text in memory is kept as well, so the user can save elsewhere.
    EXPECT_EQ(Lines(), (Strings{"mine"}));
}

TEST_F(SaveAsTest, AMissingFolderWritesNothing) {
    OpenTxt("mine\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    SaveAs(sess, "missing/b.txt");
    EXPECT_TRUE(Shown("FILE80"));
    // SAVEAS doesn't create the folder that is missing.
    EXPECT_FALSE(fs::exists(Out("missing")));
    EXPECT_EQ(ReadFile(path), "mine\n");
}

TEST_F(SaveAsTest, AReadOnlyTargetIsNotReplaced) {
    OpenTxt("mine\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    std::string target = Out("b.txt");
    WriteFile(target, "theirs\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write in spite of the permission bits, so the save runs without those rights. The
    // result comes back as one bool, which is why the three checks are joined.
    bool refused = RunUnprivileged(tmpDir, [&] {
        // The overwrite question is answered with OK, so the refusal must come from the file's
        // permissions.
        PlatTestAnswerPush("OK");
        SaveAs(sess, "b.txt");
        return Shown("SAVEAS10") && ReadFile(target) == "theirs\n" && std::string(TaskGetPath(task)) == path;
    });
    EXPECT_TRUE(refused);
}

} // namespace
