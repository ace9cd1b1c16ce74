// CHANGE, FIND and SETEOR over files in a temporary folder: counts returned,
// bytes on disk after, result lines per file, the progress window and Esc.
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/FileServBatch.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

// Runs CHANGE, FIND and SETEOR on real files without an edit window and checks the counts, the
// result lines and the bytes left on disk. The extension of a file picks its profile, and with it
// the record limit, tab handling and charset, so profiles are written before a file is processed.
// FileServBatchChange, FileServBatchFind and FileServBatchSetEor take one path;
// FileServBatchOverFiles walks a list and gives a line for each file it handled. The second half
// compares FileServBatchFind, which may answer from the raw bytes, with FileServBatchFindLoaded,
// which loads the file: both must end the same.
class FileServBatchTest : public CmdFixture {
protected:
    void SetUp() override {
        // The fixture's own set-up goes first, since the calls after it already use its session
        // and folders.
        CmdFixture::SetUp();
        Profile("V", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n");
        // V8 and VT share a limit of 8 characters and differ in what the load does with a longer
        // record: F folds it into several, T truncates it.
        Profile("V8", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n"
                      "LongRecordOption=F\n");
        Profile("VT", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nTrailingBlanksOption=None\n"
                      "LongRecordOption=T\n");
        VarStorePut(sess, "ZPROMPTONEXIT", "FALSE");
    }
    // Returns the full path, which is the form the batch functions take and the result lines begin
    // with.
    std::string File(const std::string &name, const std::string &bytes) { return WriteFile(Data(name), bytes); }
    // A batch works in the shared session. A task or a mode it left behind would change how the
    // next file is opened.
    void ExpectNoTaskLeft() {
        EXPECT_EQ(SessGetCurTask(sess), nullptr);
        EXPECT_FALSE(SessIsNoWindowMode(sess));
        EXPECT_FALSE(SessIsQuietLoad(sess));
    }
};

TEST_F(FileServBatchTest, ChangeRewritesEveryOccurrenceAndSaves)
{
    std::string path = File("a.v", "abc abc\nxyz\nabc\n");
    // The count covers occurrences, not lines: two in the first line and one in the third. CHANGE
    // takes them all without being told ALL, where FIND with a bare string stops at its first hit.
    EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "abc qq"), 3);
    EXPECT_EQ(ReadFile(path), "qq qq\nxyz\nqq\n");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, ChangeThatMatchesNothingLeavesTheFileUntouched)
{
    std::string path = File("a.v", "abc\n");
    // Equal bytes would not show a needless save; the modification time does.
    int64_t before = OS_file_mtime(sess, path.c_str());
    EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "zzz qq"), 0);
    EXPECT_EQ(ReadFile(path), "abc\n");
    EXPECT_EQ(OS_file_mtime(sess, path.c_str()), before);
    ExpectNoTaskLeft();
}

// A save after a folding or truncating load would write the records as cut.
TEST_F(FileServBatchTest, ChangeNeverSavesAFileWhoseLoadCutRecords)
{
    for (const char *name : {"long.v8", "long.vt"}) {
        SCOPED_TRACE(name);
        // The first record has 12 characters against a limit of 8, so it is folded under V8 and
        // truncated under VT.
        const std::string bytes = "abcdefghijkl\nab\n";
        std::string path = File(name, bytes);
        std::string refusal;
        // "ab" starts both records, so the count of 0 comes from the refusal and not from a search
        // without a hit. The last argument is optional and receives the reason.
        EXPECT_EQ(FileServBatchChange(sess, path.c_str(), "ab QQ", &refusal), 0);
        EXPECT_EQ(refusal, "records were folded or truncated at load");
        EXPECT_TRUE(Shown("FILE68"));
        EXPECT_EQ(ReadFile(path), bytes);
        ExpectNoTaskLeft();
    }
}

// A batch saves a changed file only when every byte outside the changed
// lines comes back as it was read; otherwise the file stays as it was and
// the result line says why.
struct KeepCase {
    const char *name;
    const char *file;    // its extension picks the profile
    std::string bytes;
    const char *saved;   // the file after CHANGE needle pin, or null: left untouched
    // Empty for the cases that are saved, where it is not looked at.
    const char *why;     // the result line after "not saved: "
};

std::vector<KeepCase> KeepCases()
{
    // With "needle " in front the record has 70007 characters, more than the 64000 that the VF
    // profile allows.
    std::string longRecord = "needle " + std::string(70000, 'y') + "\n";
    // The NUL case gives its length, 10, because a string built from the literal alone would end
    // at the NUL. The byte x'1A' after the last line end has three outcomes: under V it is data, a
    // last record without an end; under VE it is read as the end of the file and would be lost on
    // saving; under VEW it is written back, so the file can be saved.
    return {
        {"crlf", "a.v", "needle\r\nb\r\n", "pin\r\nb\r\n", ""},
        {"lf", "a.v", "needle\nb\n", "pin\nb\n", ""},
        {"cr", "a.v", "needle\rb\r", "pin\rb\r", ""},
        {"mixed", "a.v", "needle\r\nb\nc needle\rd\n", nullptr, "its records end in CR+LF, CR and LF"},
        {"nul", "a.v", std::string("needle\0\nb\n", 10), nullptr, "it holds NUL bytes"},
        {"no_final_end", "a.v", "b\nneedle", nullptr, "its last record has no line end"},
        {"trailing_eof_byte", "a.v", "needle\n\x1A", nullptr, "its last record has no line end"},
        {"eof_byte_read_not_written", "a.ve", "needle\n\x1A", nullptr, "its end-of-file byte x'1A' would be dropped"},
        {"eof_byte_read_and_written", "a.vew", "needle\n\x1A", "pin\n\x1A", ""},
        {"long_record", "a.vf", longRecord, nullptr, "records were folded or truncated at load"},
        {"trailing_blanks_stripped", "a.vs", "needle\nb  \n", nullptr,
         "trailing blanks, tabs or padding were changed at load"},
        {"blanks_to_tabs", "a.vto", "needle\n        b\n", nullptr, "blanks in its records would become tabs"},
    };
}

// Takes the profiles and checks of the batch fixture and adds one KeepCase per run.
class BatchKeepsBytes : public FileServBatchTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(BatchKeepsBytes, ChangeSavesOnlyWhenTheRestComesBackAsRead)
{
    const KeepCase &c = GetParam();
    // Profiles for the extensions used by these cases alone: end-of-file byte read, read and
    // written, folding at 64000, stripped blanks, and tabs on output. They must be on disk before
    // the batch opens the file.
    Profile("VE", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTrailingBlanksOption=None\nBOOLeofread=TRUE\n");
    Profile("VEW", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTrailingBlanksOption=None\nBOOLeofread=TRUE\n"
                   "BOOLeofwrite=TRUE\n");
    Profile("VF", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\nTrailingBlanksOption=None\nLongRecordOption=F\n");
    Profile("VS", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTrailingBlanksOption=Strip\n");
    Profile("VTO", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=4\nTrailingBlanksOption=None\n");
    std::string path = File(c.file, c.bytes);
    // A list of one path is enough to get the result line, which the call for a single file does
    // not give.
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, {path}, "needle pin");
    ASSERT_EQ(lines.size(), 1u);
    if (c.saved) {
        // The count stands directly before the verb, after the path and two blanks.
        EXPECT_EQ(lines[0], path + "  1Change");
        EXPECT_EQ(ReadFile(path), c.saved);
        EXPECT_FALSE(Shown("FILE68"));
    } else {
        EXPECT_EQ(lines[0], path + "  not saved: " + c.why);
        EXPECT_EQ(ReadFile(path), c.bytes);
        // The refusal is also shown as a message, and that message has to name the file, since a
        // batch can cover many.
        EXPECT_NE(MsgText("FILE68").find(path), std::string::npos);
    }
    ExpectNoTaskLeft();
}

// The case name becomes part of the test name, so it must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BatchKeepsBytes, ::testing::ValuesIn(KeepCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// SETEOR changes the record ends it was asked for and nothing else.
TEST_F(FileServBatchTest, SetEorSavesOnlyWhenTheRestComesBackAsRead)
{
    std::string plain = File("a.v", "a\nb\n");
    std::string mixed = File("b.v", "a\r\nb\nc\rd\n");
    std::string unended = File("c.v", "a\nb");
    // The mixed file is refused although one uniform line end is just what was asked for. The file
    // without a final end is refused as well.
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::SetEor, {plain, mixed, unended}, "CR+LF");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], plain + "  SetEOR");
    EXPECT_EQ(ReadFile(plain), "a\r\nb\r\n");
    EXPECT_EQ(lines[1], mixed + "  not saved: its records end in CR+LF, CR and LF");
    EXPECT_EQ(ReadFile(mixed), "a\r\nb\nc\rd\n");
    EXPECT_EQ(lines[2], unended + "  not saved: its last record has no line end");
    EXPECT_EQ(ReadFile(unended), "a\nb");
    std::string refusal;
    // Three kinds of result: 0 for a file that was rewritten, 1 for one that was refused, and -1,
    // in a later test, for a file that cannot be opened. Asking for LF is refused like CR+LF.
    EXPECT_EQ(FileServBatchSetEor(sess, mixed.c_str(), "LF", &refusal), 1);
    EXPECT_EQ(refusal, "its records end in CR+LF, CR and LF");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, FindCountsOccurrencesAndChangesNothing)
{
    std::string path = File("a.v", "ab ab\nxx\nab\n");
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "ab all"), 3);
    // Without ALL the search ends at the first hit, so the same file gives 1 instead of 3.
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "ab"), 1);
    EXPECT_EQ(FileServBatchFind(sess, path.c_str(), "nothere all"), 0);
    // A file that cannot be opened counts as no hit; the result alone does not tell the two apart.
    EXPECT_EQ(FileServBatchFind(sess, Data("nofolder/missing.v").c_str(), "ab"), 0);
    EXPECT_EQ(ReadFile(path), "ab ab\nxx\nab\n");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, SetEorRewritesTheTerminatorOrLeavesTheFileOnError)
{
    std::string path = File("a.v", "a\nb\n");
    EXPECT_EQ(FileServBatchSetEor(sess, path.c_str(), "CR+LF"), 0);
    EXPECT_EQ(ReadFile(path), "a\r\nb\r\n");
    std::string other = File("b.v", "a\nb\n");
    EXPECT_NE(FileServBatchSetEor(sess, other.c_str(), "BOGUS"), 0);
    // A wrong operand must be noticed before anything is written.
    EXPECT_EQ(ReadFile(other), "a\nb\n");
    EXPECT_EQ(FileServBatchSetEor(sess, Data("nofolder/missing.v").c_str(), "LF"), -1);
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, OverFilesGivesOneResultLinePerFile)
{
    // The three files give the three outcomes of CHANGE: two hits and a save, no hit, and a hit in
    // a record of 12 characters that the load cuts at 8.
    std::vector<std::string> paths = {File("a.v", "ab ab\n"), File("b.v", "none\n"),
                                      File("c.v8", "abcdefghijkl\n")};
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, paths, "ab QQ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], paths[0] + "  2Change");
    EXPECT_EQ(lines[1], paths[1] + "  not changed");
    EXPECT_EQ(lines[2], paths[2] + "  not saved: records were folded or truncated at load");
    EXPECT_EQ(ReadFile(paths[0]), "QQ QQ\n");
    EXPECT_EQ(ReadFile(paths[2]), "abcdefghijkl\n");
    // The progress window must be closed when the walk is over, not only after a cancelled one.
    EXPECT_FALSE(SessIsProgressShown(sess));

    // FIND sees the files as CHANGE left them, so the first file now holds QQ twice.
    lines = FileServBatchOverFiles(sess, BatchVerb::Find, paths, "QQ all");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], paths[0] + "  2Find");
    EXPECT_EQ(lines[1], paths[1] + "  not found");

    lines = FileServBatchOverFiles(sess, BatchVerb::SetEor, {paths[1]}, "CR");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], paths[1] + "  SetEOR");
    EXPECT_EQ(ReadFile(paths[1]), "none\r");
    ExpectNoTaskLeft();
}

// A file named twice (again by the same path, through a link to it, through a
// link to its folder) is changed once: "a" becomes "xa", never "xxa".
TEST_F(FileServBatchTest, OverFilesRunsEachFileOnceWhateverItsNames)
{
    std::string a = File("d/a.v", "a\n"), b = File("d/b.v", "a\n");
    // A relative link target is read from the folder of the link, so "a.v" means d/a.v here.
    ASSERT_EQ(::symlink("a.v", Data("d/link.v").c_str()), 0);
    ASSERT_EQ(::symlink("d", Data("alias").c_str()), 0);
    std::vector<std::string> paths = {a, Data("d/link.v"), Data("alias/a.v"), a, b, Data("alias/b.v")};
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, paths, "'a' 'xa'");
    // Six names lead to two files. The result line carries the name met first, and the other names
    // for the same file add no line of their own.
    EXPECT_EQ(lines, (std::vector<std::string>{a + "  1Change", b + "  1Change"}));
    EXPECT_EQ(ReadFile(a), "xa\n");
    EXPECT_EQ(ReadFile(b), "xa\n");
    ExpectNoTaskLeft();
}

TEST_F(FileServBatchTest, EscAfterAFileEndsTheWalk)
{
    std::vector<std::string> paths = {File("a.v", "ab\n"), File("b.v", "ab\n")};
    // The key is queued before the walk begins, yet the first file is still processed, because Esc
    // is looked at after a file and not before it.
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Change, paths, "ab QQ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Shown("PCMDFLIST25"));
    // The file done before the walk ended keeps its change; nothing is rolled back.
    EXPECT_EQ(ReadFile(paths[0]), "QQ\n");
    EXPECT_EQ(ReadFile(paths[1]), "ab\n");
    EXPECT_FALSE(SessIsProgressShown(sess));
}

TEST_F(FileServBatchTest, AFindErrorEndsTheWalk)
{
    std::vector<std::string> paths = {File("a.v", "ab\n"), File("b.v", "ab\n")};
    // The labels .xx and .yy are not set in these files. The operands are the same for the whole
    // list, so the walk ends at the first error instead of repeating it: one line for two paths.
    std::vector<std::string> lines = FileServBatchOverFiles(sess, BatchVerb::Find, paths, "ab .xx .yy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], paths[0] + "  error");
    EXPECT_TRUE(Shown("PCMDFLIST55"));
}

} // namespace

// ---- The raw-byte pre-filter of FIND ----

// Everything FIND over a file list leaves behind, to compare the two ways of searching.
struct FindOutcome {
    int found = 0;
    std::vector<std::string> entries; // name, hidden, hit count, action, dismiss level
    std::vector<std::string> messages;
    std::string findSave, editViaCmdLine;
    // Compares all the members, so a field added later takes part without a change here.
    bool operator==(const FindOutcome &) const = default;
};

// Builds on the batch fixture for its V profile and its check of the session.
class FindPrefilterTest : public FileServBatchTest {
protected:
    void SetUp() override {
        FileServBatchTest::SetUp();
        // These profiles give reasons not to trust the raw bytes: another charset, tabs that
        // expand, a limit of 8 with LongRecordOption N, and fixed records.
        Profile("E", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nCharset=EBCDIC\n"
                     "NewFileRecordTerminator=LF\n");
        Profile("VTAB", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=4\nTabsOut=0\n");
        Profile("VN", "Recfm=VARIABLE\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\nLongRecordOption=N\n");
        Profile("F", "Recfm=FIXED\nMaxRecLen=8\nTabsIn=0\nTabsOut=0\n");
        // The files lie in the root of the data folder, so a list of that folder shows all of
        // them. A file added here can change the hit counts expected below.
        File("mid.v", "aaa\nxx needle yy\nbbb\n");
        File("end.v", "aaa\nbbbneedle\nccc\n");
        // The string runs over a line end, so no record holds it, and joining the lines would give
        // a false hit.
        File("split.v", "nee\ndle\n");
        File("upper.v", "A NEEDLE B\n");
        File("none.v", "aaa\nbbb\n");
        // "needle" in EBCDIC: no ASCII byte of it is in the file.
        File("ebc.e", "\x81\x81\n\x95\x85\x85\x84\x93\x85\n");
        File("tabs.vtab", "a\tb\n");
        File("long.vn", "aaaaaaaaaaaaaaaa\n");
        File("short.vn", "aaa\n");
        // Sixteen bytes without a line end: two fixed records of 8.
        File("fixed.f", "aaaaaaaaaaaaaaaa");
    }
    // True is a promise that FIND would get no hit. False promises nothing; it means that the file
    // has to be loaded to find out.
    bool CannotHit(const std::string &name, const char *operands) {
        return FileServFindCannotHit(sess, Data(name).c_str(), operands);
    }
    // FIND with the operand over a file list of the folder, each file searched by find.
    FindOutcome ListFind(const std::string &folder, int (*find)(SessionRec *, const char *, const char *),
                         const char *operand) {
        // The hooks are shared by the whole program, so they are put back at the end; otherwise
        // later tests would search with the function given here.
        const FlistOpsHooks saved = FlistGetOpsHooks();
        FlistOpsHooks hooks = saved;
        hooks.batchFind = find;
        FlistSetOpsHooks(hooks);
        FlistContext ctx{};
        ctx.list = DirList(sess, nullptr, folder.c_str(), "*.*", "", 0, 1, 0);
        ctx.showFiles = 1;
        // The session gets the address of a local variable, so it has to be popped before this
        // function returns.
        SessPushFlist(sess, &ctx);
        ClearMessages();
        // Set to a known value before FIND, so that the outcome shows whether FIND changes it or
        // puts it back.
        VarStorePut(sess, "ZEDITVIACMDLINE", "TRUE");
        FindOutcome out;
        out.found = FlistCmdFind(sess, operand);
        for (ListNode *n = ctx.list->files.first; n; n = n->next) {
            // The cast relies on the list node being the first member of DirEntry.
            const DirEntry *e = reinterpret_cast<const DirEntry *>(n);
            // Each entry is copied into one string, since the outcome is compared after the list
            // has been freed.
            out.entries.push_back(std::string(e->name) + " " + std::to_string(e->hidden) + " " +
                                  std::to_string(e->hitCount) + " " + std::to_string(e->action) + " " +
                                  std::to_string(e->dismissLevel));
        }
        for (const ShownMsg &m : Messages())
            out.messages.push_back(m.id + " " + m.text);
        out.findSave = VarStoreGet(sess, "ZFIND.SAVE");
        out.editViaCmdLine = VarStoreGet(sess, "ZEDITVIACMDLINE");
        // First the pop, then the free: the pushed context still points to the list.
        SessPopFlist(sess);
        DirListFree(ctx.list);
        FlistSetOpsHooks(saved);
        return out;
    }
};

TEST_F(FindPrefilterTest, SkipsOnlyWhenThePlainStringIsCertainlyNotInTheBytes)
{
    struct Case {
        const char *file;
        const char *operands;
        bool cannotHit;
    };
    // A false here does not mean a hit. The file none.v holds no x, yet a single letter is left to
    // the full FIND, as are operands with more than a plain string. The two .vn files show that
    // the file counts too: both lack the string, but with a limit of 8 the line of 3 can be ruled
    // out and the line of 16 cannot.
    const Case cases[] = {
        {"none.v", "needle", true},
        {"none.v", "  'needle'  ", true},
        {"none.v", "\"needle\"", true},
        {"split.v", "needle", true},          // across a record end: no record holds it
        {"mid.v", "needle", false},
        {"end.v", "needle", false},           // at the end of a record
        {"upper.v", "needle", false},         // case differs: FIND ignores it
        {"upper.v", "C'needle'", true},       // case-exact
        {"upper.v", "c\"NEEDLE\"", false},
        {"short.vn", "needle", true},
        {"none.v", "X'6E6565646C65'", false}, // hex
        {"none.v", "P'@@@'", false},          // picture
        {"none.v", "needle all", false},      // more than the string
        {"none.v", "needle 1 5", false},      // columns
        {"none.v", ".a .b needle", false},    // labels
        {"none.v", "all", false},             // a keyword, no string
        {"none.v", "x", false},
        {"none.v", "123", false},             // a column, no string
        {"none.v", "'nee dle'", false},       // a blank
        {"none.v", "'nee-dle'", false},       // not a letter or digit
        {"none.v", "", false},
        {"ebc.e", "needle", false},           // EBCDIC bytes differ
        {"tabs.vtab", "needle", false},       // tabs expand on load
        {"long.vn", "needle", false},         // the load stops with a message
        {"fixed.f", "needle", false},         // not RECFM V
        {"missing.v", "needle", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.operands + "]");
        EXPECT_EQ(CannotHit(c.file, c.operands), c.cannotHit);
    }
    // No line of none.v holds 260 letters, still the answer is false: so long a string is left to
    // the full FIND.
    const std::string tooLong(260, 'a');
    EXPECT_FALSE(CannotHit("none.v", tooLong.c_str()));
    ExpectNoTaskLeft();
}

TEST_F(FindPrefilterTest, FileListFindEndsTheSameWithAndWithoutThePrefilter)
{
    // The empty folder name stands for the data folder itself, with all the files of the set-up.
    auto run = [&](int (*find)(SessionRec *, const char *, const char *), const char *operand) {
        return ListFind(Data(""), find, operand);
    };
    for (const char *operand : {"needle", "NEEDLE", "'needle'", "C'needle'", "C'NEEDLE'", "X'6E6565646C65'",
                                "needle all", "nothere", "dle"}) {
        SCOPED_TRACE(operand);
        // Both runs build their own file list, so the entries hidden by the first cannot influence
        // the second.
        FindOutcome loaded = run(FileServBatchFindLoaded, operand);
        FindOutcome filtered = run(FileServBatchFind, operand);
        // The members are compared one by one so that a failure tells which of them differs.
        EXPECT_EQ(filtered.found, loaded.found);
        EXPECT_EQ(filtered.entries, loaded.entries);
        EXPECT_EQ(filtered.messages, loaded.messages);
        EXPECT_EQ(filtered.findSave, loaded.findSave);
        EXPECT_EQ(filtered.editViaCmdLine, loaded.editViaCmdLine);
    }
    // The fixture holds hits: mid, end, upper (case ignored) and the EBCDIC file.
    EXPECT_EQ(run(FileServBatchFind, "needle").found, 4);
    // One less than above: the exact form drops upper.v and keeps mid.v, end.v and the EBCDIC
    // file.
    EXPECT_EQ(run(FileServBatchFind, "C'needle'").found, 3);
    ExpectNoTaskLeft();
}

// The pre-filter's answer against a plain reference over the same bytes: a
// plain string (its case ignored unless C'...') is certainly not found when the
// bytes do not hold it, no tab is there for a profile that expands tabs, no
// line is longer than the record limit, and the file is not empty. Whenever
// the pre-filter says "cannot hit", the real FIND on the loaded file agrees.
TEST_F(FindPrefilterTest, TheScanDecidesAsAPlainReferenceAndNeverHidesAHit)
{
    struct Case {
        const char *what, *file;
        std::string bytes;
        const char *operands;
        // With null the reference stays false, as for the operands with a column range.
        const char *plain; // the string when the operands are a plain string, else null
        bool exact;
        int tabsIn, maxRecLen;
    };
    constexpr size_t kBlock = size_t(64) << 10; // the scan's read size
    // Lines of 60 bytes with their end, until the total is reached: 196608 bytes asked for give
    // 3277 lines, 196620 bytes.
    auto lines = [](size_t total) {
        std::string text;
        while (text.size() < total)
            text += std::string(59, 'x') + "\n";
        return text;
    };
    // Overwrites in place, so the length stays the same, but line ends under the new text are
    // lost. The 100 letters put 40 bytes before the block boundary cover two of them and so make
    // one line of 179 characters, well over the limit of 80.
    auto with = [](std::string text, size_t at, const std::string &put) { return text.replace(at, put.size(), put); };
    const std::string filler = lines(3 * kBlock);
    // Split over the first block boundary, inside the line of bytes 65520 to 65579.
    const std::string split = with(filler, kBlock - 3, "needle");
    // The limit itself is allowed: a line of 80 can be ruled out, a line of 81 cannot. The hit in
    // cols.v starts in column 21, outside 1 to 5, but the range alone already sends the file to
    // the full FIND.
    const Case cases[] = {
        {"empty", "empty.v", "", "needle", "needle", false, 0, 80},
        {"short lines, no string", "filler.v", filler, "needle", "needle", false, 0, 80},
        {"split across a block boundary", "split.v", split, "needle", "needle", false, 0, 80},
        {"in the last bytes", "last.v", filler + "aneedle", "needle", "needle", false, 0, 80},
        {"upper case", "upper.v", with(filler, 70000, "NEEDLE"), "needle", "needle", false, 0, 80},
        {"upper case, exact", "upper.v", with(filler, 70000, "NEEDLE"), "C'needle'", "needle", true, 0, 80},
        {"lower case, exact upper", "lower.v", with(filler, 70000, "needle"), "C'NEEDLE'", "NEEDLE", true, 0, 80},
        {"a tab before the hit", "tabhit.vtab", with(with(filler, 100, "\t"), 70000, "needle"), "needle", "needle",
         false, 4, 80},
        {"a tab, no string, tabs expand", "tab.vtab", with(filler, 150000, "\t"), "needle", "needle", false, 4, 80},
        {"a tab, no string, tabs kept", "tab.v", with(filler, 150000, "\t"), "needle", "needle", false, 0, 80},
        {"a line of the record limit", "limit.v", filler + std::string(80, 'y') + "\n", "needle", "needle", false, 0,
         80},
        {"a line over the record limit", "over.v", filler + std::string(81, 'y') + "\n", "needle", "needle", false,
         0, 80},
        {"over the limit across a boundary", "overb.v", with(filler, kBlock - 40, std::string(100, 'y')), "needle",
         "needle", false, 0, 80},
        {"only hit beyond the column range", "cols.v", with(filler, 70000 - 70000 % 60 + 20, "needle"),
         "needle 1 5", nullptr, false, 0, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Some names are used twice or come from the set-up, such as upper.v, so the file is
        // written anew for the case.
        File(c.file, c.bytes);
        bool reference = false;
        // An empty file gets false although it holds no string, so it goes through the load.
        if (c.plain && !c.bytes.empty()) {
            std::string hay = c.bytes, needle = c.plain;
            if (!c.exact)
                for (std::string *s : {&hay, &needle})
                    for (char &ch : *s)
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Counts the bytes between LF characters. The maximum is taken at each byte, so a last
            // line without an end counts too.
            size_t longest = 0, run = 0;
            for (char ch : c.bytes) {
                run = ch == '\n' ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            bool tab = c.bytes.find('\t') != std::string::npos;
            reference = hay.find(needle) == std::string::npos && !(c.tabsIn > 0 && tab) &&
                        longest <= static_cast<size_t>(c.maxRecLen);
        }
        bool cannot = CannotHit(c.file, c.operands);
        EXPECT_EQ(cannot, reference);
        // Only this answer could hide a hit, so only here is the loaded file searched to confirm
        // it.
        if (cannot) {
            EXPECT_EQ(FileServBatchFindLoaded(sess, Data(c.file).c_str(), c.operands), 0);
        }
    }
    ExpectNoTaskLeft();
}

// File-list FIND over files whose hit, or lack of one, rests on the profile of
// their type ends the same when files are judged from their bytes as when
// every file is loaded, and keeps the files it should.
TEST_F(FindPrefilterTest, FileListFindKeepsWhatEachFilesProfileFinds)
{
    // Bounds 10 to 20 split the three .bnd files: the string is in columns 11 to 16 of in.bnd, in
    // 1 to 6 of out.bnd, and in 17 to 22 of across.bnd, which runs past the right bound and is no
    // hit.
    Profile("BND", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nBounds=10,20\n");
    Profile("LOUD", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\nCapsMode=SIDEWAYS\n");
    const std::string ebcdicNeedle = "\x95\x85\x85\x84\x93\x85";
    // This local type hides the fixture's File method inside the test, so the files are written
    // with WriteFile.
    struct File {
        const char *name;
        std::string bytes;
    };
    struct Case {
        const char *what;
        std::vector<File> files;
        const char *operand;
        std::vector<std::string> kept; // the names FIND keeps
    };
    // In one.f the string starts the second record of 8. In split.f it takes bytes 6 to 11, so the
    // record end after byte 8 cuts it in two and there is no hit. Equal bytes can go either way by
    // type: the ASCII "needle" is a hit in y.v but not in y.e. The extension in z.V finds the V
    // profile in spite of its upper case.
    const Case cases[] = {
        {"the only hit needs case folding", {{"a.v", "xx NEEDLE yy\n"}, {"b.v", "nothing\n"}}, "needle", {"a.v"}},
        {"a quoted string folds case too", {{"a.v", "xx NeEdLe\n"}, {"b.v", "nothing\n"}}, "'NEEDLE'", {"a.v"}},
        {"case-exact finds no folded hit", {{"a.v", "xx NEEDLE yy\n"}, {"b.v", "needle\n"}}, "C'needle'", {"b.v"}},
        {"EBCDIC bytes of the string, ASCII bytes under EBCDIC",
         {{"a.e", "\x81\n" + ebcdicNeedle + "\n"}, {"b.e", "needle\n"}, {"c.v", "aaa\n"}}, "needle", {"a.e"}},
        {"EBCDIC, case-exact", {{"a.e", ebcdicNeedle + "\n"}, {"b.v", "aaa\n"}}, "C'needle'", {"a.e"}},
        {"EBCDIC, a hex string of its bytes", {{"a.e", ebcdicNeedle + "\n"}, {"b.v", "needle\n"}},
         "X'958585849385'", {"a.e"}},
        {"a hit inside the profile's bounds, and outside and across them",
         {{"in.bnd", "123456789 needle x\n"}, {"out.bnd", "needle\n"}, {"across.bnd", "1234567890123456needle\n"}},
         "needle", {"in.bnd"}},
        {"fixed records: in one record, and split over two",
         {{"one.f", "aaaaaaaaneedlexx"}, {"split.f", "aaaaaneedlexxxxx"}}, "needle", {"one.f"}},
        {"the same bytes under two types' profiles",
         {{"x.e", ebcdicNeedle + "\n"}, {"x.v", ebcdicNeedle + "\n"}, {"y.e", "needle\n"}, {"y.v", "needle\n"},
          {"z.V", "needle\n"}},
         "needle", {"x.e", "y.v", "z.V"}},
        {"tabs the load expands", {{"a.vtab", "a\tneedle\n"}, {"b.vtab", "a\tb\n"}}, "needle", {"a.vtab"}},
        {"a profile whose read gives a message",
         {{"a.loud", "needle\n"}, {"b.loud", "aaa\n"}, {"c.loud", "bbb\n"}}, "needle", {"a.loud"}},
        {"no file holds it", {{"a.v", "nee\ndle\n"}, {"b.e", "needle\n"}}, "needle", {}},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own keeps the files of earlier cases out of the list.
        const std::string folder = "cases" + std::to_string(++number) + "/";
        for (const File &f : c.files)
            WriteFile(Data(folder + f.name), f.bytes);
        FindOutcome loaded = ListFind(Data(folder), FileServBatchFindLoaded, c.operand);
        FindOutcome filtered = ListFind(Data(folder), FileServBatchFind, c.operand);
        EXPECT_EQ(filtered, loaded);
        // Already part of the comparison above; repeated so that a failure prints the messages
        // themselves.
        EXPECT_EQ(filtered.messages, loaded.messages);
        std::vector<std::string> kept;
        for (const std::string &entry : filtered.entries) {
            // Reads back the string that ListFind built: name, hidden, hit count. The fields are
            // split at blanks, so the file names must not hold any. Hidden starts as 1, so an
            // entry that cannot be read does not count as kept.
            std::istringstream fields(entry);
            std::string name;
            int hidden = 1, hits = 0;
            fields >> name >> hidden >> hits;
            if (!hidden && hits > 0)
                kept.push_back(name);
        }
        // The order of the file list is not tested here; the expected names are written in sorted
        // order.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
    }
    ExpectNoTaskLeft();
}

// Esc waiting when FIND over a file list starts is taken after the first
// file: the walk ends there and the files not searched stay listed.
TEST_F(FindPrefilterTest, EscEndsFileListFindAfterTheFirstFile)
{
    for (const char *name : {"a.v", "b.v", "c.v"})
        WriteFile(Data(std::string("esc/") + name), "needle\n");
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    FindOutcome out = ListFind(Data("esc/"), FileServBatchFind, "needle");
    EXPECT_EQ(out.found, 1);
    // One file searched and kept; the other two neither hidden nor searched.
    int untouched = 0;
    // The text after the name is compared as a whole: not hidden, no hits, no action and dismiss
    // level 0. Each match adds 1.
    for (const std::string &entry : out.entries)
        untouched += entry.substr(entry.find(' ')) == " 0 0 0 0";
    EXPECT_EQ(untouched, 2);
    // The messages were stored as id, blank and text, so the string to look for has the same form.
    EXPECT_NE(std::find(out.messages.begin(), out.messages.end(), "PCMDFLIST60 File List FIND cancelled via ESC key"),
              out.messages.end());
    ExpectNoTaskLeft();
}
