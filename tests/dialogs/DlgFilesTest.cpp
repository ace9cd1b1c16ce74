// The installed dialog definitions, run through the commands that open them:
// unattended OK and CANCEL, and a picture of each dialog as a person sees it.
#include <filesystem>
#include <string>

#include "DlgShowFixture.h"
#include "files/FileServ.h"

namespace fs = std::filesystem;

namespace {

// Tests preset the variables a dialog reads, queue the answers, run the command and then check
// variables, messages and files. Queued answers are used up in the order they were pushed, so a
// command that asks twice needs two pushes, the first for the outer dialog. A cancelled or
// pictured dialog must leave the files and settings as they were. The classes below add the
// presets of one dialog each.
class DlgFilesTest : public TaskFixture {
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        mainWnd = DlgShowMakeMainWnd(sess, "DlgFilesMain");
        DlgShowInstallDialogs(sess, instDir);
        PlatTestAnswersClear();
    }
    void TearDown() override
    {
        PlatTestAnswersClear();
        PlatProcessEvents();
        // A command may leave a task open; it is freed while the main window and the dialogs still
        // exist.
        if (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        DlgShowDropDialogsAndMainWnd(sess, mainWnd);
        TaskFixture::TearDown();
    }

    // Runs the command with the dialog really shown: once it is on screen its
    // picture goes to test-artifacts/dialogs/<picture>.png and it is closed.
    void RunAndPicture(const char *command, const std::string &picture)
    {
        // The caption comes back in shownTitle, which the caller checks afterwards; the next run
        // replaces it.
        EXPECT_TRUE(DlgShowRunAndPicture(sess, [&] { GpcmdDispatch(sess, command); }, picture, shownTitle))
            << picture;
    }

    std::string Get(const char *var) { return VarStoreGet(sess, var); }

    HWND mainWnd = nullptr;
    std::string shownTitle; // the caption of the dialog RunAndPicture showed
};

// ---- compare ----

class CompareDlgFileTest : public DlgFilesTest {
protected:
    // The two files differ only in their second line, b against c. Quick mode is preset together
    // with ignore options that are TRUE, so a test can tell from ZCOMP.IGNORE.CASE whether the
    // dialog was carried out: OK turns it to FALSE, cancel and picture leave it TRUE.
    void SetUp() override
    {
        DlgFilesTest::SetUp();
        Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n");
        fs::create_directories(tmpDir + "/temp");
        VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/temp").c_str());
        oldFile = WriteFile(Data("old.txt"), "a\nb\n");
        newFile = WriteFile(Data("new.txt"), "a\nc\n");
        // The table holds bare pointers; those into oldFile and newFile stay valid because both
        // strings are members and do not change during the loop.
        const char *const vars[][2] = {
            {"ZCOMP.SPEC.OLD", oldFile.c_str()}, {"ZCOMP.SPEC.NEW", newFile.c_str()},
            {"ZCOMP.MAXRECLEN", "255"},          {"ZCOMP.COL.START", "1"},
            {"ZCOMP.COL.END", "255"},            {"ZCOMP.MODE", "Quick"},
            {"ZCOMP.TERMINATORS", "TRUE"},       {"ZCOMP.EBCDIC", "FALSE"},
            {"ZCOMP.IGNORE.WHITESPACE", "TRUE"}, {"ZCOMP.IGNORE.EMPTYLINES", "FALSE"},
            {"ZCOMP.IGNORE.CASE", "TRUE"},
        };
        for (const auto &v : vars)
            VarStorePut(sess, v[0], v[1]);
    }
    std::string oldFile, newFile;
};

TEST_F(CompareDlgFileTest, OkComparesThePresetFilesAndEndsTheDialog)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_FALSE(Shown("DLG350")) << "COMPARE.dlg not found";
    EXPECT_EQ(Get("COMPARE.BTNPUSHED"), "OK");
    // The ZCOMP presets come back under the dialog's own COMPARE names, which shows that its
    // fields were filled from them.
    EXPECT_EQ(Get("COMPARE.SPECOLD"), oldFile);
    EXPECT_EQ(Get("COMPARE.COLEND"), "255");
    EXPECT_EQ(Get("COMPARE.MODE"), "Quick");
    EXPECT_EQ(Get("COMPARE.EBCDIC"), "FALSE");
    EXPECT_EQ(Get("COMPARE.TERMINATORS"), "TRUE");
    EXPECT_TRUE(Shown("FILECOMP25")) << "the quick compare ran";
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "FALSE"); // Quick clears the ignore options
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CompareDlgFileTest, CancelEndsTheDialogAndKeepsTheSettings)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_FALSE(Shown("DLG350")) << "COMPARE.dlg not found";
    EXPECT_FALSE(Shown("FILECOMP25"));
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "TRUE");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CompareDlgFileTest, TheOldFileButtonWithACancelledPickEmptiesTheOldFileAndShowsTheDialogAgain)
{
    // The first answer is the caption of a button in the Compare dialog, the second cancels the
    // file pick which that button opens.
    PlatTestAnswerPush("Old ... Old");
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG COMPARE");
    EXPECT_EQ(Get("COMPARE.BTNPUSHED"), "Old ... Old");
    EXPECT_EQ(Get("ZCOMP.SPEC.OLD"), "");
    EXPECT_EQ(Get("ZCOMP.SPEC.NEW"), newFile);
    // The dialog comes back through a posted command, not from within the first run. Here it is
    // still waiting when the test ends, so no third answer is needed.
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COMPARE");
}

TEST_F(CompareDlgFileTest, Picture)
{
    RunAndPicture("DIALOG COMPARE", "compare");
    EXPECT_EQ(shownTitle, "Compare");
    EXPECT_EQ(Get("ZCOMP.IGNORE.CASE"), "TRUE");
}

// ---- Convert1 to Convert4 ----

struct ConvCase {
    // The operand also chooses the dialog: each mode in the table has its own definition.
    const char *mode;    // operand of CONVERT
    const char *dialog;  // the definition it shows
    const char *title;
    const char *input;   // bytes of the old file
    const char *output;  // bytes the conversion writes
    const char *doneMsg; // its success message
};

// The record lengths are 4 for the old file and 3 for the new one, see SetUp below. FIXED_LRECL
// reads abcd and efgh and cuts each to 3, giving abcefg. VTOF pads ab and cd with a blank to 3
// bytes. FTOV reads two records of 4, drops their trailing blanks and ends each with CR LF.
// LFTOCRLF uses no length: 6 bytes become 8.
const ConvCase kConvCases[] = {
    {"LFTOCRLF", "CONVERT1", "Convert Record Terminators", "ab\ncd\n", "ab\r\ncd\r\n", "FILESERV205"},
    {"FIXED_LRECL", "CONVERT2", "Convert  RECFM=F  Record Length", "abcdefgh", "abcefg", "FILESERV270"},
    {"VTOF", "CONVERT3", "Convert  RECFM=V  to  RECFM=F", "ab\ncd\n", "ab cd ", "FILESERV300"},
    {"FTOV", "CONVERT4", "Convert  RECFM=F  to  RECFM=V", "ab  cd  ", "ab\r\ncd\r\n", "FILESERV325"},
};

// WithParamInterface only adds GetParam. TestWithParam would bring in a second gtest Test base
// beside the one DlgFilesTest already has.
class ConvertDlgFileTest : public DlgFilesTest, public ::testing::WithParamInterface<ConvCase> {
protected:
    void SetUp() override
    {
        DlgFilesTest::SetUp();
        oldFile = WriteFile(Data("in.txt"), GetParam().input);
        newFile = Data("out.txt");
        VarStorePut(sess, "ZCONVERT.FILE.OLD", oldFile.c_str());
        VarStorePut(sess, "ZCONVERT.FILE.NEW", "out.txt"); // placed beside the old file
        VarStorePut(sess, "ZCONVERT.CHARSET.OLD", "ASCII");
        // All four modes get both lengths, although VTOF depends only on the new one and FTOV only
        // on the old one.
        VarStorePut(sess, "ZCONVERT.LRECL.OLD", "4");
        VarStorePut(sess, "ZCONVERT.LRECL.NEW", "3");
    }
    std::string Command() const { return std::string("CONVERT ") + GetParam().mode; }
    std::string oldFile, newFile;
};

TEST_P(ConvertDlgFileTest, OkConvertsThePresetFiles)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, Command().c_str());
    EXPECT_FALSE(Shown("DLG350")) << GetParam().dialog << ".dlg not found";
    // The variable's name begins with the dialog's, for instance CONVERT1.BTNPUSHED.
    EXPECT_EQ(Get((std::string(GetParam().dialog) + ".BTNPUSHED").c_str()), "OK");
    EXPECT_EQ(Get("ZCONVERT.TITLE"), GetParam().title);
    EXPECT_TRUE(Shown(GetParam().doneMsg));
    EXPECT_EQ(ReadFile(newFile), GetParam().output);
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_P(ConvertDlgFileTest, CancelConvertsNothing)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, Command().c_str());
    EXPECT_FALSE(Shown("DLG350")) << GetParam().dialog << ".dlg not found";
    EXPECT_FALSE(Shown(GetParam().doneMsg));
    // Not even an empty output file may be left, so its existence is checked and not its content.
    EXPECT_FALSE(fs::exists(newFile));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_P(ConvertDlgFileTest, Picture)
{
    RunAndPicture(Command().c_str(), GetParam().dialog);
    EXPECT_EQ(shownTitle, GetParam().title);
    EXPECT_FALSE(fs::exists(newFile));
}

// The dialog's name ends each test's name, as in OkConvertsThePresetFiles/CONVERT1. gtest needs
// these endings to be unique and made of letters, digits or underscores, so a second row for the
// same dialog would need another naming.
INSTANTIATE_TEST_SUITE_P(Dialogs, ConvertDlgFileTest, ::testing::ValuesIn(kConvCases),
                         [](const ::testing::TestParamInfo<ConvCase> &info) { return std::string(info.param.dialog); });

// ---- Copy ----

// The file service's COPY verb: it names the source in Copy.FromName and
// shows the Copy dialog, which offers the remembered targets.
class CopyDlgFileTest : public DlgFilesTest {
protected:
    void SetUp() override
    {
        DlgFilesTest::SetUp();
        source = WriteFile(Data("from.txt"), "ab\ncd\n");
        // Only named, not created: if the file exists later, the copy made it.
        target = Data("to.txt");
        VarStorePut(sess, "ZCOPY.TODONE", "FALSE");
        VarStorePut(sess, "ZCOPY.OVERWRITE", "PROMPT");
        VarStorePut(sess, "ZCOPY.TO", target.c_str());
        // The newest remembered target comes first and is the one offered.
        VarStorePut(sess, "ZCOPY.TO.CHOICE.1", target.c_str());
        // This file does not exist either, so a test can show that the second choice was offered
        // but not written to.
        VarStorePut(sess, "ZCOPY.TO.CHOICE.2", Data("earlier.txt").c_str());
    }
    std::string source, target;
};

TEST_F(CopyDlgFileTest, OkCopiesToTheTargetField)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    // The verb is called with the full source path, without a file list or a command line.
    FileServDispatchVerb(sess, source.c_str(), "COPY");
    EXPECT_FALSE(Shown("DLG350")) << "COPY.dlg not found";
    EXPECT_EQ(Get("Copy.BtnPushed"), "OK");
    EXPECT_EQ(Get("Copy.FromName"), source);
    EXPECT_EQ(Get("ZCOPY.TITLE"), "Copy File or Directory");
    EXPECT_EQ(Get("ZCOPY.TO"), target);
    EXPECT_EQ(ReadFile(target), "ab\ncd\n");
    EXPECT_TRUE(SessIsFileCopied(sess));
    // Each choice is put in double quotes and they are joined by commas without blanks. The target
    // was already the first choice and stays there.
    EXPECT_EQ(Get("ZCOPY.TO.CHOICES"), "\"" + target + "\",\"" + Data("earlier.txt") + "\"");
    EXPECT_EQ(Get("ZCOPY.TO.CHOICE.1"), target);
    EXPECT_FALSE(fs::exists(Data("earlier.txt")));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CopyDlgFileTest, CancelCopiesNothing)
{
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    FileServDispatchVerb(sess, source.c_str(), "COPY");
    EXPECT_FALSE(Shown("DLG350")) << "COPY.dlg not found";
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(SessIsFileCopied(sess));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(CopyDlgFileTest, Picture)
{
    // The dialog is opened directly here. The verb, which otherwise sets the title and the source
    // name, does not run, so both are put by hand.
    VarStorePut(sess, "ZCOPY.TITLE", "Copy File or Directory");
    VarStorePut(sess, "Copy.FromName", source.c_str());
    RunAndPicture("DIALOG COPY", "COPY");
    EXPECT_EQ(shownTitle, "Copy File or Directory");
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
