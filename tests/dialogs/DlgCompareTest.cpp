// The Compare dialog's apply step: checks, the compare, and the report opened for browsing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TaskFixture.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// Sets up a compare that would succeed: two files that differ in their second line, a full set of
// valid fields and the dialog's activity on the session. Each test changes one thing and calls
// DlgCompareApply, so what it sees comes from that change.
class DlgCompareTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        fs::create_directories(tmpDir + "/temp");
        // The report is written to the folder named by ZPATH.TEMP, so this keeps it inside the
        // test's own folder, where Report looks for it.
        VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/temp").c_str());
        oldFile = WriteFile(Data("old.txt"), "a\nb\n");
        newFile = WriteFile(Data("new.txt"), "a\nc\n");
        const char *const fields[][2] = {
            {"Compare.SpecOld", oldFile.c_str()}, {"Compare.SpecNew", newFile.c_str()},
            {"Compare.MaxReclen", "255"},         {"Compare.ColStart", "1"},
            {"Compare.ColEnd", "255"},            {"Compare.Mode", "Full"},
            {"Compare.Terminators", "TRUE"},      {"Compare.EBCDIC", "FALSE"},
            {"Compare.IgnoreWhitespace", "TRUE"}, {"Compare.IgnoreEmptyLines", "FALSE"},
            {"Compare.IgnoreCase", "TRUE"},       {"Compare.BtnPushed", "OK"},
        };
        for (const auto &f : fields) VarStorePut(sess, f[0], f[1]);
        SessPushActivity(sess, "dialog", "COMPARE");
    }
    // The write functions are put back first, so that a test which ended early cannot leave
    // failing writes to later ones. The browsed report's task is freed while the session still
    // exists.
    void TearDown() override {
        OS_write_calls_reset();
        if (TaskRec *task = SessGetCurTask(sess)) TaskFree(task);
        TaskFixture::TearDown();
    }
    std::string Report() const { return tmpDir + "/temp/lymcompare.txt"; }
    std::string oldFile, newFile;
};

TEST_F(DlgCompareTest, FullModeBrowsesTheReportAboveTheDialog) {
    DlgCompareApply(sess);
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(TaskIsBrowse(task));
    EXPECT_EQ(std::string(TaskGetPath(task)), Report());
    EXPECT_NE(ReadFile(Report()).find("D 000002 'b\n"), std::string::npos);
    EXPECT_STREQ(VarStoreGet(sess, "ZCOMP.IGNORE.CASE"), "TRUE");
}

// The fields ask for whitespace and case to be ignored, but a quick compare stores all three
// options as FALSE. The depth is read while the dialog's activity is on top, so one less means
// that the dialog is done and nothing was opened in its place.
TEST_F(DlgCompareTest, QuickModeClearsTheIgnoreOptionsAndShowsNoReport) {
    VarStorePut(sess, "Compare.Mode", "Quick");
    int32_t depth = SessGetActivityCount(sess);
    DlgCompareApply(sess);
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(SessGetActivityCount(sess), depth - 1);
    EXPECT_TRUE(Shown("FILECOMP25"));
    for (const char *var : {"ZCOMP.IGNORE.WHITESPACE", "ZCOMP.IGNORE.EMPTYLINES", "ZCOMP.IGNORE.CASE"})
        EXPECT_STREQ(VarStoreGet(sess, var), "FALSE") << var;
}

TEST_F(DlgCompareTest, ChecksShowTheDialogAgain) {
    struct Case {
        const char *field, *value, *msg;
    };
    // Relative names are refused for either file, each with its own message, and a full name that
    // does not exist gets another. Columns count from 1, so 0 is refused both as start and as end.
    const Case cases[] = {
        {"Compare.SpecOld", "old.txt", "DLGCMPF10"},
        {"Compare.SpecOld", "/no/such/file", "DLGCMPF5"},
        {"Compare.SpecNew", "new.txt", "DLGCMPF20"},
        {"Compare.ColStart", "0", "DLGCMPF30"},
        {"Compare.ColEnd", "0", "DLGCMPF25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        ClearMessages();
        // Copied before the field is overwritten and put back at the end of the round, so each
        // case has just one bad field.
        std::string keep = VarStoreGet(sess, c.field);
        VarStorePut(sess, c.field, c.value);
        SessPushActivity(sess, "dialog", "COMPARE");
        DlgCompareApply(sess);
        EXPECT_TRUE(Shown(c.msg));
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPARE");
        VarStorePut(sess, c.field, keep.c_str());
    }
}

// A report that cannot be written browses nothing, not even an older report.
TEST_F(DlgCompareTest, UnwritableReportOpensNoOlderReport) {
    WriteFile(Report(), "older report\n");
    // Fails as write() does on a full disk, with -1 and errno set. The older report has to be
    // written before this is in place.
    OS_write_calls()->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; };
    DlgCompareApply(sess);
    OS_write_calls_reset();
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(MsgText("FILECOMP30"), "Unable to write compare report file " + Report());
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPARE");
    // The older report is gone as well, so it cannot be mistaken for the result of this compare.
    EXPECT_FALSE(fs::exists(Report()));
}

} // namespace
