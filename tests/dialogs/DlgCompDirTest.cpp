// The directory compare: its checks, the pairing of names, the report byte by
// byte, and the dialog run through COMPAREDIR; and FileSpecSplitMask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DlgShowFixture.h"
#include "Unprivileged.h"
#include "core/Path.h"
#include "dialogs/DlgCompDir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test two empty folders, A and B, below the temporary folder. A test fills them, sets
// the dialog's variables with Fields and calls Apply, which runs the apply step directly. It then
// holds the report file, the messages and the session's activities against what it expects.
class DlgCompDirTest : public DlgShowTest {
protected:
    void SetUp() override
    {
        DlgShowTest::SetUp();
        Profile("TXT", kDlgProfV80);
        dirA = tmpDir + "/A";
        dirB = tmpDir + "/B";
        fs::create_directories(dirA);
        fs::create_directories(dirB);
    }
    // The fixture of the worked report: one file alike, one with a byte changed,
    // one only on each side.
    void ThreeAndThree()
    {
        WriteFile(dirA + "/same.c", "same\n");
        WriteFile(dirB + "/same.c", "same\n");
        WriteFile(dirA + "/diff.c", "abcdef\n");
        WriteFile(dirB + "/diff.c", "abcxef\n");
        WriteFile(dirA + "/onlya.c", "a\n");
        WriteFile(dirB + "/onlyb.c", "b\n");
    }
    // The CompDir variables stand for the fields as the dialog hands them over. With an empty
    // report folder the report goes into folder A, so compdir.txt then lies beside the files being
    // compared.
    void Fields(const std::string &a, const std::string &b, const std::string &type, const std::string &report = "")
    {
        Put("CompDir.PathA", a);
        Put("CompDir.PathB", b);
        Put("CompDir.FileType", type);
        Put("CompDir.PathReport", report);
    }
    // The apply step works on the activity of the dialog it belongs to, so one is pushed first.
    // When a check fails that activity is taken off again, which the depth comparison in
    // BadFieldsAndFoldersShowTheDialogAgain relies on.
    void Apply()
    {
        SessPushActivity(sess, "dialog", "COMPDIR");
        DlgCompDirApply(sess);
    }
    static std::string Head()
    {
        // This heading fits names of up to eight characters, the width of the word FileName. A
        // longer name widens the column, and the test must then stretch the heading line itself.
        return "\n  ------------------------\n  Directory Compare Report\n  ------------------------\n\n"
               "  Status               FileName  Path\n  " +
               std::string(72, '-') + "\n\n";
    }
    static std::string Tail() { return "  -------------\n  End of Report\n  -------------\n"; }
    std::string dirA, dirB;
};

TEST_F(DlgCompDirTest, ReportOfTheWorkedFoldersIsExact)
{
    ThreeAndThree();
    Fields(dirA, dirB, "*.c");
    Apply();
    // Names are padded to the column width plus two blanks: onlya.c has 7 characters and gets 3
    // blanks, 8 + 2 in all. The pair same.c is alike and does not appear. A pair that differs
    // takes two lines, with the status only on the first.
    const std::string expected = Head() +
                                 "  In path A, not in B  onlya.c   " + dirA + "\n\n"
                                 "  In path B, not in A  onlyb.c   " + dirB + "\n\n"
                                 "  In A & B, no match   diff.c    " + dirA + "\n"
                                 "                       diff.c    " + dirB + "\n\n" +
                                 Tail();
    EXPECT_EQ(ReadFile(dirA + "/compdir.txt"), expected);
    TaskRec *task = SessGetCurTask(sess);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(TaskIsBrowse(task));
    EXPECT_EQ(std::string(TaskGetPath(task)), dirA + "/compdir.txt");
    // The apply step keeps the values under ZCOMPDIR. The report folder was left empty, and what
    // is kept is the folder that was used in its place.
    EXPECT_EQ(Get("ZCOMPDIR.PATHREPORT"), dirA);
    EXPECT_EQ(Get("ZCOMPDIR.FILETYPE"), "*.c");
}

TEST_F(DlgCompDirTest, IdenticalFoldersGiveOnlyHeadingAndTrailer)
{
    WriteFile(dirA + "/x.txt", "1\n");
    WriteFile(dirB + "/x.txt", "1\n");
    // A third folder shows that a given report folder takes the place of the default, folder A.
    const std::string reportDir = tmpDir + "/rep";
    fs::create_directories(reportDir);
    Fields(dirA, dirB, "*.*", reportDir);
    Apply();
    EXPECT_EQ(ReadFile(reportDir + "/compdir.txt"), Head() + Tail());
}

// Names that differ only in case are one file, reported as A names it; the
// paths are built from the names as found, never upper-cased.
TEST_F(DlgCompDirTest, NamesPairWithoutRegardToCase)
{
    // Main.c and MAIN.C pair up and differ. Same.C and same.c pair up and are alike, so they leave
    // no line. The mask is matched without regard to case too, since *.C selects the .c files.
    WriteFile(dirA + "/Main.c", "one\n");
    WriteFile(dirB + "/MAIN.C", "two\n");
    WriteFile(dirA + "/Same.C", "s\n");
    WriteFile(dirB + "/same.c", "s\n");
    WriteFile(dirA + "/a-much-longer-name.c", "x\n");
    WriteFile(dirA + "/notes.txt", "skipped by the mask\n");
    Fields(dirA, dirB, "*.C");
    Apply();
    // The longest name has 20 characters, 12 more than FileName, so 12 blanks are inserted after
    // that word; replacing zero characters is an insertion. Main.c then gets 16 blanks to reach
    // the same 20 + 2.
    const std::string expected = Head().replace(Head().find("FileName") + 8, 0, std::string(12, ' ')) +
                                 "  In path A, not in B  a-much-longer-name.c  " + dirA + "\n\n"
                                 "  In A & B, no match   Main.c                " + dirA + "\n"
                                 "                       Main.c                " + dirB + "\n\n" +
                                 Tail();
    EXPECT_EQ(ReadFile(dirA + "/compdir.txt"), expected);
}

struct CheckCase {
    const char *a, *b, *type; // "A" and "B" stand for the two folders
    std::vector<const char *> ids;
};

TEST_F(DlgCompDirTest, BadFieldsAndFoldersShowTheDialogAgain)
{
    WriteFile(tmpDir + "/plain", "x");
    // One round can give several messages, and their order counts. Both paths are checked even
    // when the first is bad, and a bad path does not hide a bad mask. The "*c" and "x.c" rows show
    // two masks that are refused for different reasons.
    const CheckCase cases[] = {
        {"A", "B", "*c", {"DLGCMPD15"}},
        {"A", "B", "x.c", {"DLGCMPD20"}},
        {"rel", "", "*.c", {"DLGCMPD5", "DLGCMPD10"}},
        {"", "B", "c", {"DLGCMPD5", "DLGCMPD15"}},
        {"/no/such", "B", "*.c", {"DLGCMPD30"}},
        {"PLAIN", "/no/such", "*.c", {"DLGCMPD25", "DLGCMPD40"}},
        {"A", "PLAIN", "*.c", {"DLGCMPD35"}},
    };
    // Also turns PLAIN into the path of an ordinary file, for the cases where a folder is
    // expected. Other strings, such as "rel" or "/no/such", go through unchanged.
    auto path = [&](const char *p) {
        const std::string s = p;
        return s == "A" ? dirA : s == "B" ? dirB : s == "PLAIN" ? tmpDir + "/plain" : s;
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c.type);
        ClearMessages();
        // Taken before Apply pushes its activity, so an equal count afterwards means that the
        // refused dialog left nothing behind.
        int32_t depth = SessGetActivityCount(sess);
        Fields(path(c.a), path(c.b), c.type);
        Apply();
        std::vector<std::string> ids;
        for (const ShownMsg &m : Messages())
            ids.push_back(m.id);
        EXPECT_EQ(ids, std::vector<std::string>(c.ids.begin(), c.ids.end()));
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPDIR");
        EXPECT_EQ(SessGetActivityCount(sess), depth);
        EXPECT_EQ(SessGetCurTask(sess), nullptr);
        EXPECT_FALSE(fs::exists(dirA + "/compdir.txt"));
    }
}

TEST_F(DlgCompDirTest, AReportThatCannotBeWrittenBrowsesNothing)
{
    ThreeAndThree();
    // The report folder does not exist, so the compare has differences to report but cannot open
    // its file.
    Fields(dirA, dirB, "*.c", tmpDir + "/missing");
    Apply();
    EXPECT_EQ(MsgText("DLGCMPD65"), "unable to open report file " + tmpDir + "/missing/compdir.txt'");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPDIR");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
}

TEST_F(DlgCompDirTest, UnreadableFoldersAreRefused)
{
    const std::string shared = tmpDir + "/shared";
    for (const char *sub : {"/A", "/B", "/closed", "/rep"})
        fs::create_directories(shared + sub);
    WriteFile(shared + "/A/x.c", "x\n");
    // Mode 0300 lets the folder be entered and written but not listed, so it passes as an existing
    // folder and fails only when its names are read.
    WriteFile(shared + "/B/x.c", "y\n");
    ::chmod((shared + "/closed").c_str(), 0300);
    const std::string dirs[][2] = {{shared + "/closed", shared + "/B"}, {shared + "/A", shared + "/closed"}};
    // Root is not held back by permission bits, so the refusal can only be seen without those
    // rights. The outcome comes back as one bool, which is checked outside.
    bool refused = RunUnprivileged(tmpDir, [&] {
        bool ok = true;
        for (int i = 0; i < 2; ++i) {
            ClearMessages();
            Fields(dirs[i][0], dirs[i][1], "*.c", shared + "/rep");
            Apply();
            // The closed folder is A in the first round and B in the second, and each side has its
            // own message. The report has a writable folder of its own, so its absence is due to
            // the refusal.
            ok = ok && Shown(i == 0 ? "DLGCMPD45" : "DLGCMPD50") && !fs::exists(shared + "/rep/compdir.txt");
        }
        return ok;
    });
    EXPECT_TRUE(refused);
}

// Runs the dialog from its definition file instead of calling the apply step. The ZCOMPDIR values
// set here are what the dialog starts from; the empty file type comes up as "*.*".
class CompDirDlgFileTest : public DlgCompDirTest {
protected:
    void SetUp() override
    {
        DlgCompDirTest::SetUp();
        ThreeAndThree();
        Put("ZCOMPDIR.PATHA", dirA);
        Put("ZCOMPDIR.PATHB", dirB);
        Put("ZCOMPDIR.FILETYPE", "");
        Put("ZCOMPDIR.PATHREPORT", "");
    }
};

TEST_F(CompDirDlgFileTest, OkComparesThePresetFoldersAndBrowsesTheReport)
{
    int32_t depth = SessGetActivityCount(sess);
    // The answer has to be queued before the command, because the dialog takes it while
    // GpcmdDispatch is still running.
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "COMPAREDIR");
    EXPECT_FALSE(Shown("DLG350")) << "COMPDIR.dlg not found";
    EXPECT_EQ(Get("CompDir.FileType"), "*.*");
    EXPECT_EQ(Get("CompDir.BtnPushed"), "OK");
    EXPECT_NE(ReadFile(dirA + "/compdir.txt").find("onlyb.c"), std::string::npos);
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    // The dialog's activity stays below the browsed report.
    EXPECT_EQ(SessGetActivityCount(sess), depth + 2);
}

TEST_F(CompDirDlgFileTest, CancelComparesNothing)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COMPDIR");
    EXPECT_FALSE(Shown("DLG350")) << "COMPDIR.dlg not found";
    EXPECT_FALSE(fs::exists(dirA + "/compdir.txt"));
    // After a cancel the dialog's own activity is gone too, unlike after OK.
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CompDirDlgFileTest, Picture)
{
    RunAndPicture("DIALOG COMPDIR", "COMPDIR");
    EXPECT_EQ(shownTitle, "Compare Directories");
    EXPECT_FALSE(fs::exists(dirA + "/compdir.txt"));
}

// The mask is built from the last dot of the name part alone: archive.tar.gz gives *.gz, while the
// dot in the folder of /a.b/c is ignored and gives *.*. A spec without a folder gives "/".
TEST_F(DlgCompDirTest, FileSpecSplitMaskCases)
{
    struct Case {
        const char *spec, *dir, *mask;
    };
    const Case cases[] = {
        {"/src/main.c", "/src", "*.c"}, {"/main", "/", "*.*"},        {"main.c", "/", "*.c"},
        {"", "/", "*.*"},               {"/a.b/c", "/a.b", "*.*"},    {"/x/y/archive.tar.gz", "/x/y", "*.gz"},
        {"/", "/", "*.*"},              {"name", "/", "*.*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        char dir[PATH_BUF], mask[PATH_BUF];
        FileSpecSplitMask(sess, dir, mask, c.spec);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(mask, c.mask);
    }
    char dir[PATH_BUF], mask[PATH_BUF];
    // A null spec is accepted and gives the same result as an empty one.
    FileSpecSplitMask(sess, dir, mask, nullptr);
    EXPECT_STREQ(dir, "/");
    EXPECT_STREQ(mask, "*.*");
}

} // namespace
