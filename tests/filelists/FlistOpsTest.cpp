// The file-list commands that scroll, search, filter, sort, rename and write
// out the current list, and the projects, on a real list of a fixture folder.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FlistTestFixture.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/FlistOps.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

// Shared ground for these tests: one small folder is opened as a live list, a command runs, and
// the test reads back the context from Cur(), the shown rows, the messages, the variables and the
// disk. Commands that prompt take their replies from a queue, so a test pushes its answers before
// the command that will ask.
class FlistOpsTest : public FlistFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use tmpDir and sess.
        FlistFixture::SetUp();
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        list = tmpDir + "/list";
        MakeDir(list + "/sub");
        WriteFile(list + "/a.txt", "alpha\nneedle\n");
        // The upper-case extension is on purpose: RENEXT with "txt" must leave this file alone,
        // while a.txt and c.txt are offered for renaming.
        WriteFile(list + "/b.TXT", "beta\n");
        WriteFile(list + "/c.txt", "gamma needle\n");
        WriteFile(list + "/notes.c", "delta\n");
        // Kept beside the listed folder, not inside it, so what the commands write there does not
        // turn up as a row of the list.
        temp = tmpDir + "/temp";
        fs::create_directories(temp);
        VarStorePut(sess, "ZPATH.TEMP", temp.c_str());
        VarStorePut(sess, "ZMSGSOUND", "Sound1");
        // A fixed screen height keeps the list window small enough that sixty extra files have to
        // scroll, while the plain fixture folder fits whole.
        SessSetScreenRows(sess, 20);
        SessSetRowHeight(sess, 10);
        // Answers and sounds are kept outside the fixture object. Emptying both here lets a test
        // count sounds from zero and be sure that the first answer used is its own.
        PlatTestAnswersClear();
        PlatTestSoundsClear();
    }
    void TearDown() override
    {
        // An answer that a test queued but no prompt used must not reach the next test.
        PlatTestAnswersClear();
        FlistFixture::TearDown();
    }
    // With no argument this opens the fixture folder. The "*.*" mask also lets in names without a
    // dot, such as f100.
    void Open(const std::string &folder = "")
    {
        FlistOpen(sess, (folder.empty() ? list : folder).c_str(), "*.*");
        ASSERT_NE(Cur(), nullptr);
    }
    // Gives the shown file names in row order. The two marker rows and the folder "sub" are
    // dropped, so a test can compare files without caring whether folders are shown at the moment.
    std::vector<std::string> Files()
    {
        std::vector<std::string> out;
        for (const std::string &n : RowNames())
            if (n != "Top of List" && n != "Bottom of List" && n != "sub")
                out.push_back(n);
        return out;
    }
    std::string Get(const char *var) { return VarStoreGet(sess, var); }
    std::string list, temp;
};

// ---- scrolling ----

TEST_F(FlistOpsTest, UpAndDownOperandsAsOneTable)
{
    // Counting from 100 gives each name three digits, so name order and number order agree.
    for (int i = 0; i < 60; i++)
        WriteFile(list + "/f" + std::to_string(100 + i), "x");
    Open();
    FlistContext *fl = Cur();
    // Read from the context, not worked out from the screen size, so the expected values below
    // follow whatever window height the list really has.
    const int32_t visible = fl->visibleCount;
    ASSERT_GT(fl->rowCount, visible);
    struct Case {
        const char *command, *operand, *mode;
        int32_t startTop, wantTop;
    };
    // An operand wins over the mode, and the mode counts only when the operand is empty. HALF
    // moves visible / 2 rows; PAGES, or neither operand nor mode, moves a full window. One letter
    // is enough, in either case. A count of 0 moves one row, so UP 0 from 5 gives 4. DOWN 500 runs
    // past the end and stops at rowCount.
    const Case cases[] = {
        {"DOWN", "1", "", 0, 1},           {"DOWN", "0", "", 0, 1},
        {"UP", "0", "", 5, 4},             {"DOWN", "HALF", "", 0, visible / 2},
        {"DOWN", "h", "", 0, visible / 2}, {"DOWN", "", "HALF", 0, visible / 2},
        {"DOWN", "PAGES", "", 0, visible}, {"DOWN", "", "", 0, visible},
        {"UP", "p", "", visible + 3, 3},   {"DOWN", "500", "", 0, fl->rowCount},
        {"UP", "MAX", "", 9, 0},           {"UP", "m", "", 9, 0},
        {"DOWN", "csr", "", 0, visible},   {"UP", "C", "", visible + 2, 2},
    };
    for (const Case &c : cases) {
        // Each case sets its own start, so no case depends on where the one before it stopped. The
        // cursor is put on row 0 because CSR scrolls by where the cursor is; from there it moves a
        // full window.
        fl->topRow = c.startTop;
        fl->cursorRow = 0;
        VarStorePut(sess, "ZFLIST.VSCROLL.MODE", c.mode);
        if (std::string(c.command) == "UP")
            FlistCmdUp(sess, c.operand);
        else
            FlistCmdDown(sess, c.operand);
        EXPECT_EQ(fl->topRow, c.wantTop) << c.command << " " << c.operand << " mode " << c.mode;
    }
    fl->topRow = 0;
    FlistCmdDown(sess, "MAX");
    // MAX stops with the last window full, unlike a large count, which may go on to rowCount
    // itself. With rowCount 66 and 18 visible rows, for example, the top becomes 49, and rows 49
    // to 66 fill the window.
    EXPECT_EQ(fl->topRow, fl->rowCount - visible + 1);
}

TEST_F(FlistOpsTest, ScrollingBeepsAtTheEndsAndRefusesOtherWords)
{
    Open();
    FlistContext *fl = Cur();
    // A fresh list stands at row 0, so UP has nowhere to go and gives one sound instead of a move.
    FlistCmdUp(sess, "1");
    EXPECT_EQ(PlatTestSounds().size(), 1u);
    // rowCount is the furthest top row that DOWN can reach, so setting it by hand puts the list at
    // its end without scrolling there.
    fl->topRow = fl->rowCount;
    FlistCmdDown(sess, "1");
    EXPECT_EQ(PlatTestSounds().size(), 2u);
    EXPECT_EQ(fl->topRow, fl->rowCount);
    // The refused word comes back in upper case and cut to four letters, so MAXIMUM reads MAXI.
    // Abbreviations of MAX are accepted, but a longer word is not.
    FlistCmdDown(sess, "MAXIMUM");
    EXPECT_EQ(MsgText("PCMDFLIST45"), "'DOWN MAXI' is not a valid command.");
    FlistCmdUp(sess, "xyz");
    EXPECT_EQ(MsgText("PCMDFLIST275"), "'UP XYZ' is not a valid command.");
    EXPECT_EQ(fl->topRow, fl->rowCount);
}

TEST_F(FlistOpsTest, BottomOfAShortListStaysAndLeftStopsAtZero)
{
    Open();
    FlistContext *fl = Cur();
    // The whole list fits in the window, so the last page starts at row 0 and there is nothing to
    // scroll.
    FlistCmdBottom(sess);
    EXPECT_EQ(fl->topRow, 0);
    fl->leftOffset = 5;
    // 5 - 100 would be negative; the offset stops at 0. RIGHT without an operand then moves by its
    // default of 8.
    FlistCmdLeft(sess, "100");
    EXPECT_EQ(fl->leftOffset, 0);
    FlistCmdRight(sess, "");
    EXPECT_EQ(fl->leftOffset, 8);
}

// ---- search and filter ----

TEST_F(FlistOpsTest, FindKeepsTheFilesThatHoldTheStringAndEndTakesTheLevelBack)
{
    Open();
    // Taken before any narrowing, with marker rows and folder included, so the last pop can be
    // checked against the full list and its order.
    const std::vector<std::string> all = RowNames();
    EXPECT_EQ(FlistCmdFind(sess, "needle"), 2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "c.txt"}));
    FlistContext *fl = Cur();
    // A FIND that matches adds one level, locks the list and hides the folders too, hence no shown
    // folders. The second FIND stacks another level on top, and each pop takes back just one.
    EXPECT_EQ(fl->dismissLevel, 1);
    EXPECT_EQ(fl->locked, 1);
    EXPECT_EQ(fl->captionNote, "FIND  needle");
    EXPECT_EQ(fl->shownDirs, 0);
    EXPECT_EQ(fl->shownFiles, 2);
    EXPECT_EQ(FlistCmdFind(sess, "gamma"), 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.txt"}));
    FlistDismissLevelPop(sess);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "c.txt"}));
    FlistDismissLevelPop(sess);
    EXPECT_EQ(RowNames(), all);
    EXPECT_EQ(fl->locked, 0);
    EXPECT_EQ(fl->shownFiles, 4);
    // At level 0 there is no narrowing left to undo, so this pop closes the list itself. fl must
    // not be used after it.
    FlistDismissLevelPop(sess);
    EXPECT_EQ(Cur(), nullptr);
}

TEST_F(FlistOpsTest, FindOfNothingSaysSoAndLeavesTheList)
{
    Open();
    const std::vector<std::string> all = RowNames();
    EXPECT_EQ(FlistCmdFind(sess, "ABC"), 0);
    EXPECT_EQ(MsgText("PCMDFLIST65"), "String 'ABC' not found in any files in list.");
    EXPECT_EQ(RowNames(), all);
    // A search without a match must add no level. Otherwise the next dismissal would undo a
    // narrowing that never took place instead of closing the list.
    EXPECT_EQ(Cur()->dismissLevel, 0);
    EXPECT_EQ(Cur()->locked, 0);
    FlistCmdFind(sess, "");
    EXPECT_TRUE(Shown("PCMDFLIST70"));
}

TEST_F(FlistOpsTest, ShowDirsAfterFindHidesAndShowsOnlyWhatItHid)
{
    Open();
    FlistCmdFind(sess, "needle");
    // FIND has already hidden "sub" at its own level. The two SHOW calls must cancel out and leave
    // that row hidden; if they brought it back, or marked it as their own, the counts after the
    // pop would no longer be 4 files, 1 folder and 6 rows.
    FlistCmdShow(sess, "dirs");
    FlistCmdShow(sess, "dirs");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "c.txt"}));
    FlistDismissLevelPop(sess);
    EXPECT_EQ(Cur()->shownFiles, 4);
    EXPECT_EQ(Cur()->shownDirs, 1);
    EXPECT_EQ(Cur()->rowCount, 6);
}

TEST_F(FlistOpsTest, ChangeAsksChangesAndPutsBackPromptAndUndo)
{
    Open();
    // CHANGE has to set the exit prompt and undo aside while it runs. Both start switched on here,
    // so a run that forgets to put them back shows up, on the path with matches and on the path
    // without.
    VarStorePut(sess, "ZPROMPTONEXIT", "TRUE");
    SessSetUndoOn(sess, 1);
    // Refusing the prompt returns 0 and leaves no level behind, just as if the command had not
    // been given.
    PlatTestAnswerPush("NO");
    EXPECT_EQ(FlistCmdChange(sess, "needle pin all"), 0);
    EXPECT_EQ(Cur()->dismissLevel, 0);
    PlatTestAnswerPush("YES");
    EXPECT_EQ(FlistCmdChange(sess, "needle pin all"), 2);
    EXPECT_EQ(ReadFile(list + "/a.txt"), "alpha\npin\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(Cur()->captionNote, "CHANGE  needle pin all");
    EXPECT_EQ(Get("ZPROMPTONEXIT"), "TRUE");
    EXPECT_EQ(SessIsUndoOn(sess), 1);
    PlatTestAnswerPush("YES");
    EXPECT_EQ(FlistCmdChange(sess, "zzz yyy"), 0);
    EXPECT_EQ(MsgText("PCMDFLIST30"), "String 'zzz yyy' not found in any files in list.");
    // Still the level of the CHANGE that worked: the failed one neither adds a level nor takes one
    // away. Its message quotes the whole operand, not just the search string.
    EXPECT_EQ(Cur()->dismissLevel, 1);
    EXPECT_EQ(Get("ZPROMPTONEXIT"), "TRUE");
}

TEST_F(FlistOpsTest, AnywhereWithoutAMatchChangesNothing)
{
    Open();
    const std::vector<std::string> all = RowNames();
    // b.TXT holds these letters only as its extension, and that does not count as a match, whereas
    // "note" is found in the name part of notes.c.
    FlistCmdAnywhere(sess, "TXT");
    EXPECT_TRUE(Shown("PCMDFLIST20"));
    EXPECT_EQ(RowNames(), all);
    EXPECT_EQ(Cur()->locked, 0);
    FlistCmdAnywhere(sess, "note");
    EXPECT_EQ(Files(), (std::vector<std::string>{"notes.c"}));
    EXPECT_EQ(Cur()->locked, 1);
    EXPECT_EQ(Cur()->shownFiles, 1);
    // Refresh reads the folder again and drops the narrowing, so all four files are back without a
    // pop.
    FlistCmdRefresh(sess);
    EXPECT_EQ(Cur()->shownFiles, 4);
}

TEST_F(FlistOpsTest, LocateByNameExtensionAndKind)
{
    for (int i = 0; i < 60; i++)
        WriteFile(list + "/f" + std::to_string(100 + i), "x");
    Open();
    FlistCmdLocate(sess, "f15");
    // LOCATE scrolls until the match is the top visible row. "f15" is a prefix, and f150 is the
    // first name that starts with it, after f100 to f149.
    EXPECT_EQ(Cur()->visible[0] ? std::string(Cur()->visible[0]->name) : "", "f150");
    FlistCmdLocate(sess, "/EXT C");
    EXPECT_EQ(std::string(Cur()->visible[0]->name), "notes.c");
    FlistCmdShow(sess, "DIRS");
    FlistCmdLocate(sess, "/DIR X");
    EXPECT_EQ(MsgText("PCMDFLIST120"), "Directory name starting with 'X' not found.");
}

// ---- view ----

TEST_F(FlistOpsTest, SortKeepsItsOperandEvenWhenRefusedAndRefreshEmptiesThePendingLocate)
{
    Open();
    // The operand is stored before it is judged, so a refused sort still replaces the remembered
    // one.
    FlistCmdSort(sess, "bogus");
    EXPECT_EQ(Get("ZFLIST.LASTSORT"), "bogus");
    FlistCmdSort(sess, "size d");
    EXPECT_EQ(Get("ZFLIST.LASTSORT"), "size d");
    // A locate left pending must not outlive a refresh, or it could move the list later on.
    VarStorePut(sess, "ZFLIST.PEND.LOCATE", "notes");
    EXPECT_EQ(FlistCmdRefresh(sess), 0);
    EXPECT_EQ(Get("ZFLIST.PEND.LOCATE"), "");
}

TEST_F(FlistOpsTest, ParentDirTable)
{
    struct Case {
        const char *path, *parent;
    };
    // One trailing slash is ignored, then the path is cut after the last slash that remains.
    // "/a/b/" becomes "/a/b" and gives "/a/"; "/a//" loses one slash and gives "/a/", not "/".
    const Case cases[] = {{"/a/b/", "/a/"}, {"/a/b", "/a/"}, {"/a/", "/"}, {"/a//", "/a/"}};
    char out[PATH_BUF];
    for (const Case &c : cases) {
        EXPECT_EQ(FlistParentDir(sess, c.path, out), 0) << c.path;
        EXPECT_STREQ(out, c.parent) << c.path;
    }
    EXPECT_EQ(FlistParentDir(sess, "/", out), -1);
    // On failure the buffer is emptied as well, so a caller that misses the -1 does not go on with
    // the path of an earlier call.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(MsgText("PCMDFLIST280"), "Already at root directory.");
}

TEST_F(FlistOpsTest, ParentOpensTheParentOrRefuses)
{
    Open(list + "/sub");
    FlistCmdParent(sess);
    ASSERT_NE(Cur(), nullptr);
    EXPECT_EQ(std::string(FlistGetFirstPath(Cur())), list + "/");
    // A recursive list already spans several folders, so PARENT is refused with a message while
    // this is set.
    VarStorePut(sess, "ZOPEN.RECURS", "TRUE");
    FlistCmdParent(sess);
    EXPECT_TRUE(Shown("PCMDFLIST190"));
    VarStorePut(sess, "ZOPEN.RECURS", "");
}

// ---- rename ----

TEST_F(FlistOpsTest, RenextNeverReplacesAFile)
{
    WriteFile(list + "/a.bak", "old bak\n");
    Open();
    PlatTestAnswerPush("OK");
    // a.bak already exists, so a.txt cannot take that name even after the user said OK. Both
    // contents are checked, since a plain rename on a POSIX system would silently replace the
    // target.
    FlistCmdRenExt(sess, "txt bak");
    EXPECT_EQ(MsgText("PCMDFLIST210"), "RENEXT, rename failed on 'a.txt'");
    EXPECT_EQ(ReadFile(list + "/a.bak"), "old bak\n");
    EXPECT_EQ(ReadFile(list + "/a.txt"), "alpha\nneedle\n");
}

TEST_F(FlistOpsTest, RenextAsksPerFileAndRenewsTheEntry)
{
    Open();
    // Prompts come in list order: the CANCEL is for a.txt and the OK for c.txt. Cancelling one
    // file does not stop the command from going on to the next.
    PlatTestAnswerPush("CANCEL");
    PlatTestAnswerPush("OK");
    FlistCmdRenExt(sess, "txt text");
    EXPECT_TRUE(fs::exists(list + "/a.txt"));
    EXPECT_TRUE(fs::exists(list + "/c.text"));
    EXPECT_TRUE(fs::exists(list + "/b.TXT"));
    // The entry in memory must follow the rename on disk. Name, extension and both lengths are
    // stored apart, so changing one without the others would leave them at odds.
    for (const DirEntry *e = ListFirstAs<DirEntry>(&Cur()->list->files); e; e = ListNextAs(e))
        if (std::string(e->name) == "c.text") {
            EXPECT_EQ(e->nameLen, 6);
            EXPECT_STREQ(e->ext, "text");
            EXPECT_EQ(e->extLen, 4);
        }
    PlatTestAnswerPush("CANCEL");
    PlatTestAnswerPush("CANCEL");
    FlistCmdRenExt(sess, "text txt");
    EXPECT_EQ(MsgText("PCMDFLIST215"), "File extension 'text' not found in any file names in this list");
}

TEST_F(FlistOpsTest, PrefixAddsAndRemovesAndAllCaseOnALockedListSaysSo)
{
    Open();
    // One answer for each of the four files: a.txt is renamed, the other three are kept.
    PlatTestAnswerPush("OK");
    PlatTestAnswerPush("CANCEL");
    PlatTestAnswerPush("CANCEL");
    PlatTestAnswerPush("CANCEL");
    // The pair of quotes stands for an empty old prefix, so NEW is added in front. With a single
    // operand, as in the next call, that prefix is taken off again.
    FlistCmdPrefix(sess, "'' NEW");
    EXPECT_TRUE(fs::exists(list + "/NEWa.txt"));
    PlatTestAnswerPush("OK");
    FlistCmdPrefix(sess, "NEW");
    EXPECT_TRUE(fs::exists(list + "/a.txt"));
    // Set by hand instead of through a FIND, to reach the locked case directly. The files are
    // still renamed on disk; the message says that the rows go on showing the old names.
    Cur()->locked = 1;
    PlatTestAnswerPush("OK");
    EXPECT_GT(FlistRenameAllCase(sess, "UPCASE"), 0);
    EXPECT_TRUE(fs::exists(list + "/A.TXT"));
    EXPECT_EQ(MsgText("PCMDFLIST10"), "File List is locked, new names are not displayed.");
}

// ---- bad input: each command's message, nothing changed ----

TEST_F(FlistOpsTest, AMissingOrWrongOperandGetsItsCommandsMessage)
{
    Open();
    // The projects and user commands folders both point at the empty temp folder. "nosuch" can
    // then not be found, and a project file written by a refused SAVEPROJ would be noticed.
    VarStorePut(sess, "ZPATH.PROJECTS", temp.c_str());
    VarStorePut(sess, "ZPATH.USERCOMMANDS", temp.c_str());
    VarStorePut(sess, "ZMAXRECLEN", "80");
    VarStorePut(sess, "ZFLIST.CONFIRMDELETE", "TRUE");
    struct Case {
        void (*run)(SessionRec *, const char *);
        const char *operand, *id;
    };
    // The message tells which operand was wrong: PREFIX reports 130 for the old prefix, 135 for
    // the new one and 140 when nothing is left to do. A slash is refused like a period, because a
    // new prefix of "sub/" would turn a.txt into sub/.txt and so move it to another folder.
    const Case cases[] = {
        {FlistCmdMaxRecLen, "64001", "PCMDFLIST180"}, {FlistCmdMaxRecLen, "", "PCMDFLIST185"},
        {FlistCmdSaveProj, "a.b", "PCMDFLIST235"},    {FlistCmdSaveProj, "", "PCMDFLIST240"},
        {FlistCmdPrefix, "A.B", "PCMDFLIST130"},      {FlistCmdPrefix, "A B.C", "PCMDFLIST135"},
        {FlistCmdPrefix, "''", "PCMDFLIST140"},       {FlistCmdPrefix, "a sub/", "PCMDFLIST135"},
        {FlistCmdPrefix, "'' ../", "PCMDFLIST135"},   {FlistCmdPrefix, "sub/a", "PCMDFLIST130"},
        {FlistCmdRenExt, "t*t x", "PCMDFLIST195"},
        {FlistCmdRenExt, "txt b.k", "PCMDFLIST200"},  {FlistCmdRenExt, "txt", "PCMDFLIST205"},
        {FlistCmdConfirm, "yes", "PCMDFLIST40"},      {FlistCmdForeach, "", "PCMDFLIST85"},
        {FlistCmdForeach, "nosuch", "PCMDFLIST80"},   {FlistCmdMakeDir, "", "PCMDFLIST175"},
        {FlistCmdMakeDir, "sub", "PCMDFLIST160"},     {FlistCmdShow, "", "PCMDFLIST274"},
        {FlistCmdShow, "COLOURS", "PCMDFLIST273"},    {FlistCmdAnywhere, "", "PCMDFLIST15"},
        {FlistCmdLocate, "", "PCMDFLIST125"},         {FlistCmdUp, "sideways", "PCMDFLIST275"},
    };
    const std::vector<std::string> all = RowNames();
    for (const Case &c : cases) {
        // Without this, an id shown by an earlier case could satisfy a later one that expects the
        // same id.
        ClearMessages();
        c.run(sess, c.operand);
        EXPECT_TRUE(Shown(c.id)) << c.id << " " << c.operand;
    }
    EXPECT_EQ(RowNames(), all);
    EXPECT_FALSE(fs::exists(list + "/sub/.txt"));
    ClearMessages();
    FlistCmdPrefix(sess, "a sub/");
    EXPECT_EQ(MsgText("PCMDFLIST135"), "PREFIX command, prefix can not contain period(.) character.");
    EXPECT_EQ(Get("ZMAXRECLEN"), "80");
    EXPECT_EQ(Get("ZFLIST.CONFIRMDELETE"), "TRUE");
    EXPECT_TRUE(fs::is_empty(temp));
    // A word that is not a number empties the setting, while 64001 and the missing operand above
    // left the 80 in place.
    FlistCmdMaxRecLen(sess, "abc");
    EXPECT_EQ(Get("ZMAXRECLEN"), "");
    FlistCmdConfirm(sess, "off");
    EXPECT_EQ(Get("ZFLIST.CONFIRMDELETE"), "FALSE");
}

// ---- output ----

TEST_F(FlistOpsTest, ListToFileWritesThePathOrSaysItCouldNot)
{
    Open();
    // Without an operand the list goes to a fixed file name in the folder that ZPATH.TEMP names.
    FlistCmdListToFile(sess, "");
    EXPECT_EQ(MsgText("PCMDFLIST115"), temp + "/lymfilelist.txt created.");
    const std::string out = tmpDir + "/out.txt";
    FlistCmdListToFile(sess, out.c_str());
    EXPECT_TRUE(fs::exists(out));
    // The two successful writes have already shown PCMDFLIST115; it must be gone before its
    // absence can be checked.
    ClearMessages();
    FlistCmdListToFile(sess, (tmpDir + "/missing/dir/out.txt").c_str());
    EXPECT_TRUE(Shown("FILELIST11"));
    EXPECT_FALSE(Shown("PCMDFLIST115"));
}

// A line end in a name (or in a folder of the path column) would split its
// row: the list file writes CR, LF and the backslash as \r, \n and \\, so every
// row is one line and no two names read alike.
TEST_F(FlistOpsTest, ListToFileKeepsEachRowToOneLine)
{
    const std::string odd = list + "/odd\nfolder";
    WriteFile(list + "/new\nline.txt", "x");
    WriteFile(list + "/cr\rname.txt", "x");
    WriteFile(list + "/new\\nline.txt", "x"); // a backslash and an n: must not read as the name above
    WriteFile(odd + "/inner.txt", "x");
    // Recursion is needed only while the list is being opened, so that inner.txt is listed with
    // the odd folder in its path. It is switched off right after.
    VarStorePut(sess, "ZOPEN.RECURS", "TRUE");
    Open();
    VarStorePut(sess, "ZOPEN.RECURS", "");
    const std::string out = tmpDir + "/out.txt";
    FlistCmdListToFile(sess, out.c_str());
    const std::string text = ReadFile(out);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    for (size_t pos = 0, end; pos < text.size(); pos = end + 1) {
        end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
    }
    // Finds a row by the name it starts with, after the one leading blank; an empty string means
    // no such row. The callers end the name with a blank so that a longer name cannot match. The
    // last return must be a std::string, since both returns have to give the lambda the same type.
    auto rowOf = [&](const std::string &start) {
        for (const std::string &l : lines)
            if (l.rfind(" " + start, 0) == 0)
                return l;
        return std::string();
    };
    // In these literals a doubled backslash is one character in the file. The name with a real
    // line feed is written with one backslash before the n, the name that already had a backslash
    // with two, so the two rows stay apart.
    EXPECT_NE(rowOf("new\\nline.txt "), "") << text;
    EXPECT_NE(rowOf("new\\\\nline.txt "), "") << text;
    EXPECT_NE(rowOf("cr\\rname.txt "), "") << text;
    EXPECT_NE(rowOf("odd\\nfolder "), "") << text;
    const std::string inner = rowOf("inner.txt ");
    EXPECT_NE(inner.find(list + "/odd\\nfolder"), std::string::npos) << inner;
    // The shown rows keep the names as they are.
    bool shown = false;
    for (const std::string &n : RowNames())
        shown = shown || n == "new\nline.txt";
    EXPECT_TRUE(shown);
}

TEST_F(FlistOpsTest, ListFilesAfterFindLevelsAndShowCompareByteForByte)
{
    Open();
    const std::string plain = temp + "/plain.txt", narrowed = temp + "/narrow.txt", back = temp + "/back.txt";
    FlistCmdListToFile(sess, plain.c_str());
    FlistCmdFind(sess, "needle");
    // The toggles sit between the two FIND levels on purpose: they must not add a level of their
    // own, or the two pops below would not lead back to the full list.
    FlistCmdShow(sess, "DIRS");
    FlistCmdShow(sess, "DIRS");
    FlistCmdFind(sess, "gamma");
    FlistCmdListToFile(sess, narrowed.c_str());
    EXPECT_EQ(ReadFile(narrowed).find("a.txt"), std::string::npos);
    EXPECT_NE(ReadFile(narrowed).find("c.txt"), std::string::npos);
    FlistDismissLevelPop(sess);
    FlistDismissLevelPop(sess);
    FlistCmdListToFile(sess, back.c_str());
    // Comparing the whole files also catches a change in order, columns or totals, which a check
    // of names alone would miss.
    EXPECT_EQ(ReadFile(back), ReadFile(plain));
}

TEST_F(FlistOpsTest, SaveProjWritesTheListedFiles)
{
    VarStorePut(sess, "ZPATH.PROJECTS", temp.c_str());
    Open();
    FlistCmdFind(sess, "needle");
    FlistCmdSaveProj(sess, "my-proj");
    // The project name is put in upper case for the file name. Only the files left by FIND are
    // written, each as a full path on its own line.
    EXPECT_EQ(ReadFile(temp + "/MY-PROJ.prj"), "File=" + list + "/a.txt\nFile=" + list + "/c.txt\n");
    EXPECT_TRUE(Shown("PCMDFLIST225"));
}

TEST_F(FlistOpsTest, ForeachFindsTheCommandInAnyCaseAndSetsEachFile)
{
    VarStorePut(sess, "ZPATH.USERCOMMANDS", temp.c_str());
    WriteFile(temp + "/MYCMD.ucmd", "Name=MYCMD\nDescription=d\nCommand=BACKUP &ZDSNBASE\nMode=Macro\n");
    Open();
    // Narrowing to a single file makes the result certain: ZDSNNAME keeps the value of the last
    // file visited, and here there is only one.
    FlistCmdAnywhere(sess, "notes");
    FlistCmdForeach(sess, "mycmd");
    EXPECT_FALSE(Shown("PCMDFLIST80"));
    EXPECT_EQ(Get("ZDSNNAME"), "notes.c");
}

// ---- files reached by two names ----

// The paths a batch verb was run on, in order.
std::vector<std::string> &Visited()
{
    // The hook lambdas below capture nothing, so they need a place outside the test to record in.
    // It outlives each case, which is why the test empties it before running the verbs.
    static std::vector<std::string> paths;
    return paths;
}

// A link back up the tree, or the same folder given twice (once through a
// link), reaches a file by a second name: the list holds it once, so CHANGE,
// SETEOR and FOREACH work on each file once.
TEST_F(FlistOpsTest, AFileReachedByTwoNamesIsOneRowAndWorkedOnOnce)
{
    const std::string tree = tmpDir + "/tree";
    WriteFile(tree + "/src_top.txt", "a\n");
    WriteFile(tree + "/src1/inner.txt", "a\n");
    // The target is relative to src1, so the link leads back to the tree folder:
    // src1/loop/src_top.txt is src_top.txt once more, and a walk that kept following the link
    // would go round again and again.
    fs::create_directory_symlink("..", tree + "/src1/loop");
    fs::create_directory_symlink(tree, tmpDir + "/alias");
    VarStorePut(sess, "ZPATH.USERCOMMANDS", temp.c_str());
    WriteFile(temp + "/MYCMD.ucmd", "Name=MYCMD\nDescription=d\nCommand=BACKUP &ZDSNBASE\nMode=Macro\n");
    // The hooks are shared by the whole process, so they are kept here and put back at the end.
    // The copy keeps the other hooks as they were and replaces two.
    const FlistOpsHooks saved = FlistGetOpsHooks();
    FlistOpsHooks counting = saved;
    counting.batchSetEor = [](SessionRec *, const char *path, const char *) {
        Visited().push_back(std::string("SETEOR ") + path);
        return 0;
    };
    counting.userCmdRun = [](SessionRec *s, const char *) {
        Visited().push_back(std::string("FOREACH ") + VarStoreGet(s, "ZDSN"));
        return 0;
    };
    FlistSetOpsHooks(counting);
    const struct {
        const char *what;
        std::vector<std::string> paths;
    } cases[] = {
        {"recursive list with a link to the folder above", {tree}},
        {"one folder twice, once through a link", {tree, tmpDir + "/alias"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // CHANGE alters both files at the end of a case, so each case writes them afresh.
        WriteFile(tree + "/src_top.txt", "a\n");
        WriteFile(tree + "/src1/inner.txt", "a\n");
        VarStorePut(sess, "ZOPEN.RECURS", "TRUE");
        VarStorePut(sess, "ZMULTILIST", "TRUE");
        // Entry 0 holds the number of paths and the paths follow from 1. The second case thus sets
        // 2, then tree, then alias.
        VarStorePut(sess, "ZMULT.PATH.0", std::to_string(c.paths.size()).c_str());
        for (size_t i = 0; i < c.paths.size(); i++)
            VarStorePut(sess, ("ZMULT.PATH." + std::to_string(i + 1)).c_str(), c.paths[i].c_str());
        FlistOpen(sess, "ZMULTILIST", "*.txt");
        ASSERT_NE(Cur(), nullptr);
        VarStorePut(sess, "ZOPEN.RECURS", "");
        std::vector<std::string> files;
        for (const DirEntry *e = ListFirstAs<DirEntry>(&Cur()->list->files); e; e = ListNextAs(e))
            if (!e->pseudoRow)
                files.push_back(std::string(e->directory) + e->name);
        // The name that is kept is the one reached directly, not the one through loop or alias.
        EXPECT_EQ(files, (std::vector<std::string>{tree + "/src1/inner.txt", tree + "/src_top.txt"}));
        Visited().clear();
        PlatTestAnswerPush("YES");
        FlistCmdSetEor(sess, "LF");
        FlistCmdForeach(sess, "MYCMD");
        EXPECT_EQ(Visited(), (std::vector<std::string>{"SETEOR " + files[0], "SETEOR " + files[1],
                                                       "FOREACH " + files[0], "FOREACH " + files[1]}));
        PlatTestAnswerPush("YES");
        // This replacement would show a second pass: "a" becomes "xa" once, but a file worked on
        // twice would end as "xxa".
        EXPECT_EQ(FlistCmdChange(sess, "'a' 'xa' all"), 2);
        EXPECT_EQ(ReadFile(tree + "/src_top.txt"), "xa\n");
        EXPECT_EQ(ReadFile(tree + "/src1/inner.txt"), "xa\n");
        // The list is taken off its stack and its windows destroyed, then its activity is popped,
        // so the next case starts without this list.
        FlistDestroyWindows(SessPopFlist(sess));
        SessPopActivity(sess);
    }
    FlistSetOpsHooks(saved);
}

// ---- projects ----

class ProjectTest : public FlistOpsTest {
protected:
    // Projects get a folder of their own, apart from temp, so that one test can take away its
    // write permission without touching anything else.
    void SetUp() override
    {
        FlistOpsTest::SetUp();
        projects = tmpDir + "/projects";
        fs::create_directories(projects);
        VarStorePut(sess, "ZPATH.PROJECTS", projects.c_str());
    }
    void TearDown() override
    {
        // Closing writes the project back to disk, so it has to come before the base class takes
        // the session and folder away. It also runs after a test that has already closed its
        // project.
        ProjectClose(sess);
        FlistOpsTest::TearDown();
    }
    std::string projects;
};

TEST_F(ProjectTest, OpenReadsEitherLineEndAndCloseWritesItBackWithLf)
{
    const std::string longPath = "/" + std::string(300, 'p') + "/x.txt";
    // The input mixes CRLF with LF and a "File=" line with a bare path. All are read as entries,
    // and closing writes them in one form, with "File=" and LF. The long profile name, project
    // name and path must come back uncut.
    WriteFile(projects + "/A-VERY-LONG-PROJECT-NAME-OF-40-CHARS.prj",
              "FileProf=LONGPROFILENAME\r\nFile=/w/a.txt\r\n/w/b.txt\nFile=" + longPath + "\n");
    ProjectOpen(sess, "A-VERY-LONG-PROJECT-NAME-OF-40-CHARS");
    Project *p = SessGetProject(sess);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->fileProf, "LONGPROFILENAME");
    // The number in a row's text picks the entry, and 0 belongs to none, so the answer is null.
    EXPECT_STREQ(ProjectGetEntry(sess, "x 0"), nullptr);
    ProjectListFill(sess);
    EXPECT_EQ(Get("Project.List.0"), "3");
    const std::string row = Get("Project.List.1");
    EXPECT_EQ(row.rfind("a.txt --> /w  ", 0), 0u) << row;
    // The name and folder are padded so that the entry number starts at column 80. Neither "a.txt"
    // nor "/w" has a digit, so the first digit found is that number.
    EXPECT_EQ(row.find_first_of("0123456789"), 80u) << row;
    EXPECT_STREQ(ProjectGetEntry(sess, row.c_str()), "/w/a.txt");
    ProjectClose(sess);
    EXPECT_EQ(ReadFile(projects + "/A-VERY-LONG-PROJECT-NAME-OF-40-CHARS.prj"),
              "FileProf=LONGPROFILENAME\nFile=/w/a.txt\nFile=/w/b.txt\nFile=" + longPath + "\n");
    EXPECT_EQ(SessGetProject(sess), nullptr);
}

TEST_F(ProjectTest, EntryNumbersGrowAcrossProjectsAndDuplicatesAreRefused)
{
    WriteFile(projects + "/ONE.prj", "File=/w/a.txt\n");
    ProjectOpen(sess, "ONE");
    ProjectListFill(sess);
    const std::string first = Get("Project.List.1");
    ProjectOpen(sess, "ONE");
    ProjectListFill(sess);
    const std::string second = Get("Project.List.1");
    // Numbers go on counting when a project is opened again, so a row kept from the earlier list
    // cannot pick an entry of the new one. They are compared as integers because as text "10"
    // would sort before "9".
    EXPECT_GT(std::stoi(second.substr(80)), std::stoi(first.substr(80)));
    EXPECT_EQ(ProjectAddFile(sess, "/w/a.txt", 1), -1);
    EXPECT_EQ(MsgText("PROJECT20"), "'/w/a.txt' already in project.");
    EXPECT_EQ(ProjectRemoveFile(sess, "/w/a.txt"), 0);
    EXPECT_EQ(ProjectRemoveFile(sess, "/w/a.txt"), -1);
}

TEST_F(ProjectTest, AFailedWriteOnCloseKeepsTheOldFileAndSaysSo)
{
    WriteFile(projects + "/KEEP.prj", "File=/w/a.txt\n");
    ProjectOpen(sess, "KEEP");
    ProjectAddFile(sess, "/w/b.txt", 1);
    // Without write permission on the folder no file can be created or renamed in it, though an
    // existing file could still be overwritten in place. The test therefore depends on
    // ProjectClose preparing the new text in a separate file before it replaces the old one.
    fs::permissions(projects, fs::perms::owner_read | fs::perms::owner_exec);
    ProjectClose(sess);
    // Given back before the checks, so that the fixture can remove the folder even if one of them
    // fails.
    fs::permissions(projects, fs::perms::owner_all);
    // Root is not held back by folder permissions, so for root the write succeeds and there is no
    // failure to check.
    if (getuid() != 0) {
        EXPECT_TRUE(Shown("PROJECT25"));
        EXPECT_EQ(ReadFile(projects + "/KEEP.prj"), "File=/w/a.txt\n");
    }
}

} // namespace
