// The open dialog, the single-file chooser, FILEOPENCOD and the folder chooser,
// answered unattended; pictures of both choosers.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Cod.h"
#include "dialogs/Dlg.h"
#include "display/Startup.h"
#include "platform/OS.h"
#include "platform/PlatFileDlg.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"
#include "DlgShowFixture.h"

namespace fs = std::filesystem;

namespace {

// The PF-key bar's calls, logged in line with the chooser's answer.
void HidePf(SessionRec *) { PlatTestLog("pf", "hide", ""); }
void LayoutPf(SessionRec *) { PlatTestLog("pf", "layout", ""); }

// Both titles are matched as the first tab-separated field of a dialog log line, so a changed
// letter or blank in the caption the program passes fails the tests that look for it.
const char kOpenTitle[] = "Keyboard users:  press 'Enter' key to commit,  press 'Esc' key to cancel";
const char kSelectTitle[] = "Navigate then select or specify a file";

// Gives each test a session with a main window, three filter slots and an empty answer queue and
// log. A test queues an answer first, then runs the chooser, then looks at variables, tasks,
// messages or log lines.
class CodTest : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "CodTestMain");
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\n");
        Profile("DEFAULT", "Recfm=VARIABLE\nMaxRecLen=255\n");
        // The slot numbers are what the tests expect back as filter index: 2 is the text filter, 3
        // the C filter. Index 0 is no slot but the entry \"All files\" ahead of them.
        VarStorePut(sess, "ZFILTERS.1", "All files *.*");
        VarStorePut(sess, "ZFILTERS.2", "Text files *.txt");
        VarStorePut(sess, "ZFILTERS.3", "C sources *.c");
        VarStorePut(sess, "ZNEWEDITS", "NewSessionCascade");
        // The path is read before it is replaced, because TearDown puts this saved copy back.
        ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
        OS_set_instance_program("/nonexistent/VellumEdition60"); // a file opened elsewhere would say so
        // An answer left over would be taken by the next chooser, and a leftover line would upset
        // the test that counts the log.
        PlatTestAnswersClear();
        PlatTestLogClear();
    }
    void TearDown() override
    {
        OS_set_instance_program(program);
        PlatTestAnswersClear();
        // The loop ends because freeing the current task leaves another one current, or none. It
        // runs while the main window still exists.
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        // The session lets go of the window before it is destroyed, so it holds no dead handle
        // while the base class tears down.
        SessSetMainWnd(sess, nullptr);
        PlatDestroyWindow(mainWnd);
        TaskFixture::TearDown();
    }

    std::string Get(const char *var) { return VarStoreGet(sess, var); }

    // Compares whole lines, tabs included, and tells only that the line occurs somewhere in the
    // log. Order and number need PlatTestLogLines itself.
    bool Logged(const std::string &line)
    {
        for (const std::string &l : PlatTestLogLines())
            if (l == line)
                return true;
        return false;
    }

    // The paths of the open tasks.
    std::vector<std::string> TaskPaths()
    {
        std::vector<std::string> out;
        for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t))
            out.push_back(TaskGetPath(t));
        return out;
    }

    HWND mainWnd = nullptr;
    char program[4096] = "";
};

// Slots 1, 3 and 16 remain, giving three entries: the gap at 2 does not end the list, and slot 16
// is still read. \"Two words *.x;*.y\" is cut at its second blank, so the description keeps its
// own blank.
TEST_F(CodTest, TheFilterListSkipsEmptySlotsAndSplitsAtTheLastBlank)
{
    VarStorePut(sess, "ZFILTERS.2", "");
    VarStorePut(sess, "ZFILTERS.16", "Two words *.x;*.y");
    auto filters = CodFilterList(sess);
    // Fatal on purpose: the lines below index entries 0 to 2.
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], (std::pair<std::string, std::string>{"All files", "*.*"}));
    EXPECT_EQ(filters[1], (std::pair<std::string, std::string>{"C sources", "*.c"}));
    EXPECT_EQ(filters[2], (std::pair<std::string, std::string>{"Two words", "*.x;*.y"}));
}

TEST_F(CodTest, SelectFileTakesOneAnsweredPathAndNothingWhenCancelled)
{
    // The buffer starts filled, so both the path and the later empty string must have been written
    // by the call.
    char out[256] = "old";
    const std::string file = WriteFile(Data("a.txt"), "a\n");
    PlatTestAnswerPush(file.c_str());
    CodSelectFile(sess, out, dataDir.c_str(), "*.*");
    EXPECT_EQ(std::string(out), file);
    EXPECT_TRUE(Logged(std::string(kSelectTitle) + "\topen\t" + file));
    PlatTestAnswerPush("CANCEL");
    CodSelectFile(sess, out, dataDir.c_str(), "*.*");
    EXPECT_STREQ(out, "");
    CodSelectFile(sess, out, dataDir.c_str(), "*.*"); // no answer left: cancelled, never waiting
    EXPECT_STREQ(out, "");
    // An exhausted queue is logged as \"CANCEL default\", a queued cancel as plain \"CANCEL\", so
    // the log tells the two apart.
    EXPECT_TRUE(Logged(std::string(kSelectTitle) + "\topen\tCANCEL default"));
}

TEST_F(CodTest, ThePfKeyBarIsHiddenWhileTheChooserRuns)
{
    // The braces set every other hook to null for the one chooser run; just the two logging hooks
    // are filled in.
    DlgHooks recording{};
    recording.hidePfKeys = HidePf;
    recording.layoutPfKeys = LayoutPf;
    DlgSetHooks(recording);
    PlatTestAnswerPush("CANCEL");
    char out[256];
    CodSelectFile(sess, out, "/", "*.*");
    // This comes before the checks because a failing ASSERT_EQ leaves the test at once, and the
    // recording hooks would then stay set for the tests that follow.
    StartupInstallHooks(); // every hook back as the program installs them
    std::vector<std::string> lines = PlatTestLogLines();
    // SetUp emptied the log, so exactly three lines means one hide, one chooser and one layout, in
    // that order.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "pf\thide\t");
    EXPECT_EQ(lines[1], std::string(kSelectTitle) + "\topen\tCANCEL");
    EXPECT_EQ(lines[2], "pf\tlayout\t");
}

TEST_F(CodTest, GetOpenFileNameGivesTheKindsAndWritesBackIndexAndBox)
{
    const std::string a = WriteFile(Data("a.txt"), "a\n"), b = WriteFile(Data("b.txt"), "b\n");
    char result[2048];
    // Index and box go in as presets and come back as results; kind starts at -1 so that a call
    // which does not set it is noticed.
    int kind = -1, index = 3, readOnly = 1;
    // One answer can name several files, joined by a vertical bar.
    PlatTestAnswerPush((a + "|" + b).c_str());
    CodGetOpenFileName(sess, "T", dataDir.c_str(), nullptr, result, &kind, &index, &readOnly, sizeof result, 1, 1);
    EXPECT_EQ(kind, COD_FILES);
    EXPECT_EQ(std::string(result), dataDir);
    // Several files come back as the folder, then the bare names, each closed by a zero byte, with
    // one more zero at the end. With five-letter names the first starts at folder length + 1, the
    // second at + 7, its zero is at + 12 and the closing one at + 13.
    EXPECT_EQ(std::string(result + dataDir.size() + 1), "a.txt");
    EXPECT_EQ(std::string(result + dataDir.size() + 7), "b.txt");
    EXPECT_EQ(result[dataDir.size() + 13], '\0');
    EXPECT_EQ(index, 3) << "the filter shown is the one chosen";
    EXPECT_EQ(readOnly, 1);

    PlatTestAnswerPush(a.c_str());
    index = 0;
    CodGetOpenFileName(sess, "T", dataDir.c_str(), nullptr, result, &kind, &index, &readOnly, sizeof result, 1, 1);
    EXPECT_EQ(kind, COD_ONE_FILE);
    // A single file is returned as one full path, not as folder and name.
    EXPECT_EQ(std::string(result), a);
    EXPECT_EQ(index, 0) << "index 0 is \"All files\", ahead of the filters counted from 1";

    // Eight bytes cannot hold the folder and two names, as the names with their zeros alone take
    // twelve. The call reports a cancel and leaves an empty string, not a cut-off list.
    PlatTestAnswerPush((a + "|" + b).c_str());
    CodGetOpenFileName(sess, "T", dataDir.c_str(), nullptr, result, &kind, &index, &readOnly, 8, 1, 1);
    EXPECT_EQ(kind, COD_CANCELLED) << "a result that does not fit is no result";
    EXPECT_STREQ(result, "");

    PlatTestAnswerPush("CANCEL");
    // Set to a value other than the 0 left by the calls above, so the check shows that a cancel
    // keeps the index passed in.
    index = 2;
    CodGetOpenFileName(sess, "T", dataDir.c_str(), nullptr, result, &kind, &index, &readOnly, sizeof result, 1, 1);
    EXPECT_EQ(kind, COD_CANCELLED);
    EXPECT_EQ(index, 2);
}

TEST_F(CodTest, FileOpenCodOpensSeveralFilesHereAndKeepsNewEdits)
{
    const std::string a = WriteFile(Data("a.txt"), "a\n"), b = WriteFile(Data("b.txt"), "b\n"),
                      c = WriteFile(Data("c.txt"), "c\n");
    VarStorePut(sess, "ZLAST.COD.PATH", (dataDir + "/").c_str());
    PlatTestAnswerPush((a + "|" + b + "|" + c).c_str());
    GpcmdDispatch(sess, "FILEOPENCOD");
    EXPECT_TRUE(Logged(std::string(kOpenTitle) + "\topen\t" + a + "|" + b + "|" + c));
    // Three tasks in this session, although ZNEWEDITS asks for new ones; the setting must still
    // read the same afterwards.
    EXPECT_EQ(TaskPaths().size(), 3u);
    for (const std::string &p : {a, b, c})
        EXPECT_NE(std::find(TaskPaths().begin(), TaskPaths().end(), p), TaskPaths().end()) << p;
    EXPECT_EQ(Get("ZNEWEDITS"), "NewSessionCascade");
    EXPECT_EQ(Get("ZLAST.COD.PATH"), dataDir + "/");
    EXPECT_EQ(Get("ZLAST.COD.FILTERINDEX"), "0");
    EXPECT_EQ(Get("ZBROWSE"), "FALSE");
    EXPECT_FALSE(Shown("FILESERV130")) << "no other instance was asked";
}

TEST_F(CodTest, OneFileWithTheBoxTickedIsBrowsedAndTheBoxIsRemembered)
{
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
    const std::string a = WriteFile(Data("a.txt"), "a\n");
    // ZBROWSE presets the read-only box and the queued answer leaves the box as shown, so TRUE
    // going in means the file opens for browsing and TRUE is stored again.
    VarStorePut(sess, "ZBROWSE", "TRUE");
    VarStorePut(sess, "ZLAST.COD.FILTERINDEX", "2");
    PlatTestAnswerPush(a.c_str());
    GpcmdDispatch(sess, "FILEOPENCOD");
    // Fatal, since the next checks read the path and the browse state through this pointer.
    ASSERT_NE(SessGetCurTask(sess), nullptr);
    EXPECT_EQ(std::string(TaskGetPath(SessGetCurTask(sess))), a);
    EXPECT_TRUE(TaskIsBrowse(SessGetCurTask(sess)));
    EXPECT_EQ(Get("ZBROWSE"), "TRUE");
    EXPECT_EQ(Get("ZLAST.COD.PATH"), dataDir + "/");
    EXPECT_EQ(Get("ZLAST.COD.FILTERINDEX"), "2");
}

// What FILEOPENCOD's chooser shows the first time: the current file's folder
// (else the working folder), every file, and an Open button; a remembered
// folder and filter still win.
TEST_F(CodTest, FileOpenCodStartsAtTheCurrentFileWithAllFilesShown)
{
    const std::string a = WriteFile(Data("sub/a.txt"), "a\n");
    // Each row gives whether a file is open and what was remembered, then the folder and filter
    // label expected. An empty index and \"0\" both show all files, while \"2\" picks slot 2,
    // whose \"Text files *.txt\" is shown as \"Text files (*.txt)\".
    struct {
        bool withFile;
        const char *lastPath, *lastIndex;
        std::string folder, filter;
    } cases[] = {
        {false, "", "", fs::current_path().string(), "All files (*)"},
        {true, "", "", dataDir + "/sub", "All files (*)"},
        {true, "", "0", dataDir + "/sub", "All files (*)"},
        {true, "/", "3", "/", "C sources (*.c)"},
        {true, "", "2", dataDir + "/sub", "Text files (*.txt)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder + " " + c.lastIndex);
        // Tasks of the row before are freed, so the current file is the one this row opens, or
        // none.
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        if (c.withFile)
            SessSetCurTask(sess, TaskCreate(sess, a.c_str(), 0));
        // Set anew for every row because even a cancelled chooser fills in an empty start folder.
        VarStorePut(sess, "ZLAST.COD.PATH", c.lastPath);
        VarStorePut(sess, "ZLAST.COD.FILTERINDEX", c.lastIndex);
        // Without this, a row whose chooser did not appear could be compared with the picture of
        // the row before.
        PlatTestClearLastFileDialog();
        PlatTestAnswerPush("CANCEL");
        GpcmdDispatch(sess, "FILEOPENCOD");
        const PlatFileDialogShown shown = PlatTestLastFileDialog();
        EXPECT_EQ(shown.folder, c.folder);
        EXPECT_EQ(shown.filter, c.filter);
        EXPECT_EQ(shown.acceptLabel, "Open");
    }
}

TEST_F(CodTest, CancellingChangesOnlyAnEmptyStartFolderAndTheOneShotName)
{
    VarStorePut(sess, "ZLAST.COD.PATH", "");
    VarStorePut(sess, "ZLAST.COD.NAME", "*.txt");
    // The one-shot name \"*.txt\" matches slot 2, yet 3 is still stored after the cancel: a filter
    // picked by name is not remembered unless a file is chosen.
    VarStorePut(sess, "ZLAST.COD.FILTERINDEX", "3");
    VarStorePut(sess, "ZBROWSE", "TRUE");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "FILEOPENCOD");
    EXPECT_EQ(Get("ZLAST.COD.PATH"), fs::current_path().string()) << "no file open: the working folder";
    EXPECT_EQ(Get("ZLAST.COD.NAME"), "");
    EXPECT_EQ(Get("ZLAST.COD.FILTERINDEX"), "3");
    EXPECT_EQ(Get("ZBROWSE"), "TRUE");
    EXPECT_EQ(SessGetCurTask(sess), nullptr);
    EXPECT_TRUE(Messages().empty());
}

// One row sets the one-shot name and slot 2, then expects the stored filter index and whether
// DLGCOD01 appears. Slots 1 and 3 keep their SetUp values, so \"*.c\" gives 3 when slot 2 is
// filled and 1 when it is empty.
struct NameCase {
    const char *name;
    const char *slot2; // ZFILTERS.2
    const char *index; // the filter chosen (the answer keeps the one shown)
    bool dlgcod01;
};

const NameCase kNameCases[] = {
    {"*.c", "Text files *.txt", "3", false},
    {"*.TXT", "Text files *.txt", "2", false},  // compared upper-cased
    {"*.c", "", "1", true},                     // stops at slot 2, then "*.*" is slot 1
    {"*.cob", "Text files *.txt", "0", false},  // through all sixteen without a match: "All files"
};

TEST_F(CodTest, TheOneShotNamePicksTheFilterBeforeTheFirstEmptySlot)
{
    const std::string a = WriteFile(Data("a.txt"), "a\n");
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
    for (const NameCase &c : kNameCases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.slot2);
        // Shown looks at all messages collected, so DLGCOD01 from the third row would otherwise be
        // found again in the fourth.
        ClearMessages();
        // With slot 2 filled, slots 4 to 16 get a pattern that none of the names match, so no gap
        // ends the search early. With slot 2 empty they are emptied as well.
        for (int i = 4; i <= 16; i++)
            VarStorePut(sess, ("ZFILTERS." + std::to_string(i)).c_str(), c.slot2[0] ? "Other *.o" : "");
        VarStorePut(sess, "ZFILTERS.2", c.slot2);
        // The command empties the name each time, so every row has to supply it again.
        VarStorePut(sess, "ZLAST.COD.NAME", c.name);
        PlatTestAnswerPush(a.c_str());
        GpcmdDispatch(sess, "FILEOPENCOD");
        EXPECT_EQ(Get("ZLAST.COD.FILTERINDEX"), c.index);
        EXPECT_EQ(Shown("DLGCOD01"), c.dlgcod01);
        EXPECT_EQ(Get("ZLAST.COD.NAME"), "");
    }
}

TEST_F(CodTest, FileNewWithoutAnAllFilesFilterSaysSoOnceAndStartsWithTheFirst)
{
    VarStorePut(sess, "ZFILTERS.1", "Text files *.txt");
    VarStorePut(sess, "ZFILTERS.2", "");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "FILENEW");
    // Counted by hand, because Shown would not tell one message from two.
    int n = 0;
    for (const ShownMsg &m : Messages())
        n += m.id == "DLGCOD01";
    EXPECT_EQ(n, 1);
    EXPECT_EQ(MsgText("DLGCOD01"), "Common Open Dialog does not have filter for type '*.*', substituting '*.*'\n\n"
                                   "To set up a filter, click on menu OPTIONS, item FILTERS.");
}

TEST_F(CodTest, AChosenPathThatDoesNotExistIsLeftToTheEditToReport)
{
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession");
    // The folder does not exist either. The check asks for some message and leaves open which one.
    const std::string missing = dataDir + "/no/such/dir/x.txt";
    PlatTestAnswerPush(missing.c_str());
    GpcmdDispatch(sess, "FILEOPENCOD");
    EXPECT_FALSE(Messages().empty()) << "the edit reported it";
}

TEST_F(CodTest, TheFolderChooserTakesAFolderOrNothing)
{
    // Starts filled, so the empty string after the cancel is seen to be written by the call.
    char folder[PATH_BUF] = "old";
    PlatTestAnswerPush(dataDir.c_str());
    CodBrowseFolder(sess, folder);
    EXPECT_EQ(std::string(folder), dataDir);
    EXPECT_TRUE(Logged("Navigate to desired directory, then click on 'OK'\tfolder\t" + dataDir));
    PlatTestAnswerPush("CANCEL");
    CodBrowseFolder(sess, folder);
    EXPECT_STREQ(folder, "");
}

TEST_F(CodTest, PicturesOfBothChoosers)
{
    const std::string dir = DlgShowBuildDir() + "/test-artifacts/dialogs";
    fs::create_directories(dir);
    WriteFile(Data("a.txt"), "a\n");
    WriteFile(Data("b.c"), "b\n");
    // Built by hand with the title and filter list the tests above use. The pictures need no
    // queued answer, and the two files written before give the list something to show.
    PlatOpenFileRequest req;
    req.owner = mainWnd;
    req.title = kOpenTitle;
    req.startDir = dataDir;
    req.filters = CodFilterList(sess);
    req.multiSelect = true;
    req.readOnlyBox = true;
    req.readOnly = true;
    EXPECT_TRUE(PlatOpenFileDialogSavePng(req, (dir + "/fileopencod.png").c_str()));
    EXPECT_TRUE(PlatBrowseFolderDialogSavePng(mainWnd, "Navigate to desired directory, then click on 'OK'",
                                              (dir + "/browsefolder.png").c_str()));
}

} // namespace
