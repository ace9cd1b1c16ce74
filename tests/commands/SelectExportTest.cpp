// EXPORT, CREATE and REPLACE: (file, operands) against the bytes written in every
// record format, the overwrite question, and failures that keep the old target.
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "LineCmdTestUtil.h"
#include "Unprivileged.h"
#include "commands/Select.h"
#include "commands/SelectExport.h"
#include "core/TaskBlock.h"
#include "platform/OS.h"
#include "platform/PlatDraw.h"
#include "platform/PlatPrint.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Each test loads a small file under a chosen profile, selects lines or marks a block, and runs
// one of the export commands. It then compares the bytes on disk with what was expected, along
// with the message ids shown, the state of the selection and the task's own lines. A question the
// command will ask needs its answer queued before the call, and a simulated disk failure has to be
// put in place before it as well.
class SelectExportTest : public LcmdFixture {
protected:
    void TearDown() override {
        // Replaced write calls and queued answers are reached without a session, so they would
        // outlast this test. A leftover CANCEL would answer the next test's question.
        OS_write_calls_reset();
        PlatTestAnswersClear();
        LcmdFixture::TearDown();
    }
    // Loads the bytes as they stand (fixed and RDP records have no line ends).
    void OpenRaw(const std::string &bytes, const std::string &prof) {
        // The order matters: the profile must be on disk before it is read by name, and on the
        // task before TaskLoad, because the record format tells the load where records end.
        WriteFile(profDir + "/T.fp", prof);
        path = WriteFile(tmpDir + "/data/a.txt", bytes);
        task = TaskCreate(sess, path.c_str(), 0);
        TaskSetProfile(task, FileProfRead(sess, "T"));
        TaskLoad(task);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        // Operands without a folder, such as "out.txt", are expected in this folder, the same one
        // that Out() builds its paths in.
        VarStorePut(sess, "ZDSNPATH", (tmpDir + "/data").c_str());
        // Messages from the load itself must not satisfy a later Shown() check.
        ClearMessages();
    }
    std::string Out(const char *name) const { return tmpDir + "/data/" + name; }
};

// The two byte fields are std::string and not C strings because RDP length fields contain NUL
// bytes.
struct ExportCase {
    const char *name;
    const char *prof;
    std::string bytes; // the file loaded
    std::string written;
};

// Loads each input under its profile and exports all of it under the same profile. Where the line
// ends of input and output differ, the case shows that the writer follows the profile and not the
// loaded file: "ab\nc\n" with CR+LF becomes "ab\r\nc\r\n".
TEST_F(SelectExportTest, RecordFormats) {
    const std::string ebc = "\x81\x82\x25\x83\x25"; // "ab", "c" in EBCDIC with its line feed
    // Padding to MaxRecLen=8 adds six blanks to "ab" and seven to "c". In the Intel record 0A 00
    // is length 10, low byte first. In the Motorola record the three bytes "xyz" plus
    // RDPAddToReclen=2 give 00 05, between the static bytes AB and CD EF. The explicit sizes keep
    // the NUL bytes, and the data stands in a literal of its own because a hex escape would
    // swallow digits that follow it.
    const ExportCase cases[] = {
        {"V CR+LF", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=CR+LF\n", "ab\nc\n", "ab\r\nc\r\n"},
        {"V LF", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n", "ab\r\nc\r\n", "ab\nc\n"},
        {"V CR", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=CR\n", "ab\nc\n", "ab\rc\r"},
        {"V padded", "Recfm=VARIABLE\nMaxRecLen=8\nNewFileRecordTerminator=LF\nTrailingBlanksOption=P\n",
         "ab\nc\n", "ab      \nc       \n"},
        {"V stripped", "Recfm=VARIABLE\nMaxRecLen=8\nNewFileRecordTerminator=LF\nTrailingBlanksOption=S\n",
         "ab  \nc \n", "ab\nc\n"},
        {"F", "Recfm=FIXED\nMaxRecLen=8\n", "abcdefgh12345678", "abcdefgh12345678"},
        {"RDP Intel", "Recfm=RDP\nMaxRecLen=80\nRDPReclenByteOrder=Intel\nRDPAddToReclen=0\n",
         std::string("\x0A\x00", 2) + "0123456789", std::string("\x0A\x00", 2) + "0123456789"},
        {"RDP high first with statics",
         "Recfm=RDP\nMaxRecLen=80\nRDPReclenByteOrder=Motorola\nRDPAddToReclen=2\nRDPStaticBefore=AB\n"
         "RDPStaticAfter=CDEF\n",
         std::string("\xAB\x00\x05\xCD\xEF", 5) + "xyz", std::string("\xAB\x00\x05\xCD\xEF", 5) + "xyz"},
        {"EBCDIC V", "Recfm=VARIABLE\nMaxRecLen=80\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n", ebc, ebc},
    };
    for (const ExportCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenRaw(c.bytes, c.prof);
        SelectAll(task);
        EXPECT_EQ(SelectExport(task, "out.txt", EXPORT_ASK), 0);
        EXPECT_EQ(ReadFile(Out("out.txt")), c.written);
        EXPECT_TRUE(Shown("SELECT110"));
        // A finished export uses up the selection, as the refused and failed ones below do too.
        EXPECT_FALSE(TaskHasSelection(task));
        TaskFree(task);
        // The member outlives the loop, so it must not keep pointing at the freed task.
        task = nullptr;
        // With the target gone, the next case's EXPORT_ASK has nothing to ask about; no answer is
        // queued for it.
        fs::remove(Out("out.txt"));
    }
}

TEST_F(SelectExportTest, OnlyTheSelectedLines) {
    OpenRaw("l1\nl2\nl3\nl4\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    // A ZZ pair selects its two lines and all between them, here l2 and l3, once Enter has
    // processed the prefix area.
    Type(2, "ZZ");
    Type(3, "ZZ");
    Enter();
    ASSERT_TRUE(TaskHasSelection(task));
    EXPECT_EQ(SelectExport(task, Out("part.txt").c_str(), EXPORT_ASK), 0);
    EXPECT_EQ(ReadFile(Out("part.txt")), "l2\nl3\n");
}

TEST_F(SelectExportTest, ExistingTargetIsAskedAbout) {
    OpenRaw("new\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    WriteFile(Out("old.txt"), "old\n");
    SelectAll(task);
    // The question comes up inside the call, so its answer has to be waiting already.
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(SelectExport(task, "old.txt", EXPORT_ASK), -1);
    EXPECT_EQ(ReadFile(Out("old.txt")), "old\n");
    EXPECT_FALSE(TaskHasSelection(task));
    // The cancelled export dropped the selection as well, so the second attempt needs a new one.
    SelectAll(task);
    PlatTestAnswerPush("OK");
    EXPECT_EQ(SelectExport(task, "old.txt", EXPORT_ASK), 0);
    EXPECT_EQ(ReadFile(Out("old.txt")), "new\n");
    // Replacing a file reports SELECT105, while writing a new one reports SELECT110.
    EXPECT_TRUE(Shown("SELECT105"));
}

TEST_F(SelectExportTest, Refusals) {
    OpenRaw("a\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    WriteFile(Out("old.txt"), "old\n");
    SelectAll(task);
    // EXPORT_CREATE refuses an existing file outright: no answer is queued because no question is
    // expected.
    EXPECT_EQ(SelectExport(task, "old.txt", EXPORT_CREATE), -1);
    EXPECT_TRUE(Shown("SELECT90"));
    SelectAll(task);
    // The target is a folder, which even EXPORT_REPLACE cannot overwrite.
    EXPECT_EQ(SelectExport(task, tmpDir.c_str(), EXPORT_REPLACE), -1);
    EXPECT_TRUE(Shown("SELECT85"));
    // There is no SelectAll before this call: the refusal above used up the selection, so the
    // export finds nothing to write and must not create the file.
    EXPECT_EQ(SelectExport(task, "none.txt", EXPORT_ASK), -1);
    EXPECT_TRUE(Shown("SELECT115"));
    EXPECT_FALSE(fs::exists(Out("none.txt")));
    EXPECT_EQ(ReadFile(Out("old.txt")), "old\n");
}

// A failed write keeps the old target and says what failed: a file that could
// not be created, or one whose bytes did not reach the disk, and why.
TEST_F(SelectExportTest, FailedWritesKeepTheOldTarget) {
    // Each inject function replaces at most one write call and leaves the others real. The lambdas
    // capture nothing, which lets them convert to plain function pointers. A failed write or close
    // adds the errno text to the message; a failed open names only the path. The close replacement
    // really closes the descriptor before it reports EIO, so none is leaked.
    const struct {
        const char *name;
        void (*inject)(OsWriteCalls *);
        const char *file;
        int mode;
        const char *text; // %s: the target's path
    } cases[] = {
        {"full disk", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; },
         "old.txt", EXPORT_REPLACE, "Error writing file:\n\n%s\n\nNo space left on device"},
        {"full disk, new file", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; },
         "new.txt", EXPORT_CREATE, "Error writing file:\n\n%s\n\nNo space left on device"},
        {"close", [](OsWriteCalls *c) { c->closeFn = [](int fd) { ::close(fd); errno = EIO; return -1; }; },
         "old.txt", EXPORT_REPLACE, "Error writing file:\n\n%s\n\nInput/output error"},
        {"no folder", [](OsWriteCalls *) {}, "missing/x.txt", EXPORT_ASK, "Unable to open file for write:\n\n%s"},
        {"denied create", [](OsWriteCalls *c) { c->openFn = [](const char *, int, unsigned) { errno = EACCES; return -1; }; },
         "old.txt", EXPORT_REPLACE, "Unable to open file for write:\n\n%s"},
    };
    // One task serves all cases, since a failed export must not change it; the check after the
    // loop confirms that.
    OpenRaw("new\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        WriteFile(Out("old.txt"), "old\n");
        SelectAll(task);
        c.inject(OS_write_calls());
        EXPECT_EQ(SelectExport(task, c.file, c.mode), -1);
        // Without this reset the full-disk write would still be active in the close case, and the
        // wrong failure would be tested.
        OS_write_calls_reset();
        char text[512];
        // Every text holds exactly one %s, which takes the full path of the target.
        std::snprintf(text, sizeof text, c.text, Out(c.file).c_str());
        ASSERT_TRUE(Shown("SELECT100"));
        EXPECT_EQ(Messages().back().text, text);
        EXPECT_EQ(ReadFile(Out("old.txt")), "old\n");
        // For the full disk with a new file this shows that no partial target stays behind.
        EXPECT_FALSE(fs::exists(Out("new.txt")));
        EXPECT_FALSE(TaskHasSelection(task));
    }
    EXPECT_EQ(Lines(), (Strings{"new"}));
}

// CREATE of a block on a full disk says so, and the block stays in the file.
TEST_F(SelectExportTest, CreateOnAFullDiskSaysWhatFailed) {
    OpenRaw("l1\nl2\nl3\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    // MM marks a block to be moved out, so this is the case where lines could be lost: l1 and l2
    // must survive the failed write.
    Type(1, "MM");
    Type(2, "MM");
    Enter();
    OS_write_calls()->writeFn = [](int, const void *, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(TaskCreateCmd(task, "new.txt"), -1);
    OS_write_calls_reset();
    ASSERT_TRUE(Shown("SELECT100"));
    EXPECT_EQ(Messages().back().text, "Error writing file:\n\n" + Out("new.txt") + "\n\nNo space left on device");
    EXPECT_FALSE(fs::exists(Out("new.txt")));
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3"}));
}

TEST_F(SelectExportTest, ReadOnlyTargetIsNotReplaced) {
    OpenRaw("new\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    std::string old = Out("old.txt");
    WriteFile(old, "old\n");
    // Takes the write permission from everyone, the owner included.
    fs::permissions(old, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SelectAll(task);
    // Root may write to a file whatever its mode bits say, so the export has to run without those
    // rights. The lambda joins the result, the message and the file content into one bool.
    bool refused = RunUnprivileged(tmpDir, [&] {
        return SelectExport(task, old.c_str(), EXPORT_REPLACE) == -1 && Shown("SELECT95") &&
               ReadFile(old) == "old\n";
    });
    EXPECT_TRUE(refused);
}

TEST_F(SelectExportTest, CreateAndReplaceOfABlockUseTheSameWriter) {
    OpenRaw("l1\nl2\nl3\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    WriteFile(Out("old.txt"), "old\n");
    Type(1, "CC");
    Type(2, "CC");
    Enter();
    // REPLACE overwrites old.txt without a question and takes the CC block as its lines.
    EXPECT_EQ(TaskReplaceCmd(task, "old.txt"), 0);
    EXPECT_EQ(ReadFile(Out("old.txt")), "l1\nl2\n");
    Type(2, "MM");
    Type(3, "MM");
    Enter();
    // CREATE is refused because the file exists, and that must happen before the moved lines leave
    // the task.
    EXPECT_EQ(TaskCreateCmd(task, "old.txt"), -1);
    EXPECT_TRUE(Shown("SELECT90"));
    EXPECT_EQ(Lines(), (Strings{"l1", "l2", "l3"}));
}

// REPLACE over the task's own file writes back what its load changed (here
// a folded record) only when the user agrees; another target is not asked about.
TEST_F(SelectExportTest, ReplaceOverTheLoadedFileAsksWhenTheLoadChangedRecords) {
    const std::string input = "abcdefghijkl\nmn\n";
    OpenRaw(input, "Recfm=VARIABLE\nMaxRecLen=8\nNewFileRecordTerminator=LF\nLongRecordOption=Fold\n");
    Type(1, "CC");
    Type(3, "CC");
    Enter();
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(TaskReplaceCmd(task, path.c_str()), -1);
    EXPECT_TRUE(Shown("FILE67"));
    EXPECT_EQ(ReadFile(path), input);
    SelectAll(task);
    // No answer is queued here: the folded lines go to another file, so the loaded one is not at
    // risk.
    EXPECT_EQ(SelectExport(task, "other.txt", EXPORT_REPLACE), 0);
    EXPECT_EQ(ReadFile(Out("other.txt")), "abcdefgh\nijkl\nmn\n");
    SelectAll(task);
    PlatTestAnswerPush("OK");
    EXPECT_EQ(SelectExport(task, path.c_str(), EXPORT_REPLACE), 0);
    EXPECT_EQ(ReadFile(path), "abcdefgh\nijkl\nmn\n");
}

// The file-open dialog gives no name here: that is a cancelled EXPORT.
TEST_F(SelectExportTest, WithoutANameNothingIsWritten) {
    OpenRaw("a\n", "Recfm=VARIABLE\nMaxRecLen=80\nNewFileRecordTerminator=LF\n");
    SelectAll(task);
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(SelectExport(task, nullptr, EXPORT_ASK), -1);
    EXPECT_FALSE(TaskHasSelection(task));
}

TEST_F(SelectExportTest, PrintOperands) {
    OpenRaw("a\nb\n", "Recfm=VARIABLE\nMaxRecLen=80\n");
    SelectPrint(task, "part");
    EXPECT_TRUE(Shown("SELECT160"));
    SelectAll(task);
    ClearMessages();
    // Printing itself is its own service (tested with its module); the selection is used up.
    std::string pdf = tmpDir + "/data/p.pdf";
    // The style file may be empty, but it has to exist under the name that ZPRNSTYLE gives, in the
    // folder that ZPATH.PRINTSTYLES gives.
    WriteFile(tmpDir + "/styles/DEFAULT.pstl", "");
    VarStorePut(sess, "ZPATH.PRINTSTYLES", (tmpDir + "/styles").c_str());
    VarStorePut(sess, "ZPRNSTYLE", "DEFAULT");
    // The printer writes to the PDF path, so the existence of that file shows that the print ran.
    SessSetPrintSetup(sess, PlatPrinterNew(pdf.c_str(), 1));
    SelectPrint(task, "nx");
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(TaskHasSelection(task));
    // The test made the printer and frees it. The session's pointers to it and to the print font
    // are then cleared, so that no freed handle stays in the session.
    PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
    SessSetPrintSetup(sess, nullptr);
    PlatDeleteFont(SessGetPrintFont(sess));
    SessSetPrintFont(sess, nullptr);
}

} // namespace
