// File services on real temporary folders: one table of (tree before, verb,
// operands, answers) -> (tree after, message IDs), and the faults that must not recur.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Unprivileged.h"
#include "VeTest.h"
#include "core/DsnVars.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileScan.h"
#include "files/FileServ.h"
#include "files/RegApp.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

// A tree is a list of entries relative to the test root: "d/" a folder,
// "d/f=text" a file, "d/l@target" a symbolic link, "d/h#d/f" a hard link.
using Tree = std::vector<std::string>;

// One row of the verb table. VerbTable builds `before`, lets Run store the operands and issue the
// verb, then compares the return code, the whole resulting tree and the message IDs. `before` may
// leave out parent folders because Build creates them, but `after` must name each folder, since
// List reports folders as entries of their own.
struct VerbCase {
    const char *name;
    Tree before;
    const char *verb;            // a verb of the dispatcher, or "RENAMEAPPLY"
    const char *path;            // relative to the root
    const char *to;              // ZCOPY.TO or Rename.NewName ("" none; "/..." below the root)
    const char *overwrite;       // ZCOPY.OVERWRITE
    // Queued before the verb runs. VerbTable fails when one is left over, so a row lists an answer
    // only if the verb must really ask.
    std::vector<const char *> answers;
    // The COPY rows expect 0 even when the copy is refused, so there a failure shows only in
    // `msgs` and `after`. A refused rename gives 1, a declined or missing DELETE gives -1.
    int result;
    // Sorted before the comparison, so the order within a row is free. A hard link is listed as a
    // plain file with its text: "a/h#a/f" comes back as "a/h=x".
    Tree after;
    // Compared as a whole list: an extra message fails the row as much as a lacking one, and {}
    // demands silence.
    std::vector<std::string> msgs; // message IDs in order
};

// A target without a leading slash is taken relative to the folder of the source: "a/f" copied to
// "g" gives "a/g", and "a" copied to "n" gives "n" beside it. An existing folder as target
// receives a file under its old name ("/b" gives "b/f"), while a copied folder pours its contents
// into the target, so "a" to "/b" sets a/f against b/f and not against b/a/f.
const VerbCase kCases[] = {
    {"CopyFileToNewName", {"a/f=x"}, "COPY", "a/f", "g", "NEVER", {}, 0, {"a/", "a/f=x", "a/g=x"}, {}},
    {"CopyFileIntoFolder", {"a/f=x", "b/"}, "COPY", "a/f", "/b", "NEVER", {}, 0,
     {"a/", "a/f=x", "b/", "b/f=x"}, {}},
    {"CopyOntoItselfNever", {"a/f=x"}, "COPY", "a/f", "f", "NEVER", {}, 0, {"a/", "a/f=x"}, {"FILESERV95"}},
    {"CopyOntoItselfAlwaysRefused", {"a/f=x"}, "COPY", "a/f", "f", "ALWAYS", {}, 0, {"a/", "a/f=x"},
     {"FILESERV150"}},
    {"CopyOntoItselfByDotDot", {"a/f=x"}, "COPY", "a/f", "../a/f", "ALWAYS", {}, 0, {"a/", "a/f=x"},
     {"FILESERV150"}},
    {"CopyOntoHardLinkRefused", {"a/f=x", "a/h#a/f"}, "COPY", "a/f", "h", "ALWAYS", {}, 0,
     {"a/", "a/f=x", "a/h=x"}, {"FILESERV150"}},
    {"CopyOntoItselfThroughLinkedFolder", {"a/f=x", "c@a"}, "COPY", "a/f", "/c", "ALWAYS", {}, 0,
     {"a/", "a/f=x", "c@a"}, {"FILESERV150"}},
    {"CopyPromptNoKeepsTarget", {"a/f=x", "b/f=y"}, "COPY", "a/f", "/b", "PROMPT", {"NO"}, 0,
     {"a/", "a/f=x", "b/", "b/f=y"}, {}},
    {"CopyPromptYesReplaces", {"a/f=x", "b/f=y"}, "COPY", "a/f", "/b", "PROMPT", {"YES"}, 0,
     {"a/", "a/f=x", "b/", "b/f=x"}, {}},
    {"CopyFolderToNewTarget", {"a/f=x", "a/s/g=y"}, "COPY", "a", "n", "NEVER", {}, 0,
     {"a/", "a/f=x", "a/s/", "a/s/g=y", "n/", "n/f=x", "n/s/", "n/s/g=y"}, {}},
    {"CopyFolderIntoItselfRefused", {"a/f=x"}, "COPY", "a", "/a/sub", "ALWAYS", {}, 0, {"a/", "a/f=x"},
     {"FILESERV150"}},
    {"CopyFolderOntoItselfRefused", {"a/f=x"}, "COPY", "a", "/a", "ALWAYS", {}, 0, {"a/", "a/f=x"},
     {"FILESERV150"}},
    {"CopyTreeKeepsLinksAsLinks", {"a/f=x", "a/l@f", "a/up@../o", "o/secret=s"}, "COPY", "a", "/n", "NEVER", {}, 0,
     {"a/", "a/f=x", "a/l@f", "a/up@../o", "n/", "n/f=x", "n/l@f", "n/up@../o", "o/", "o/secret=s"}, {}},
    // A link in the target is replaced by the file, never written through (out/t stays).
    {"CopyTreeReplacesLinkAlways", {"a/t=new", "n/t@../out/t", "out/t=old"}, "COPY", "a", "/n", "ALWAYS", {}, 0,
     {"a/", "a/t=new", "n/", "n/t=new", "out/", "out/t=old"}, {}},
    {"CopyTreeReplacesLinkPromptYes", {"a/t=new", "n/t@../out/t", "out/t=old"}, "COPY", "a", "/n", "PROMPT",
     {"YES"}, 0, {"a/", "a/t=new", "n/", "n/t=new", "out/", "out/t=old"}, {}},
    {"CopyTreeReplacesDanglingLink", {"a/t=new", "n/t@../gone"}, "COPY", "a", "/n", "ALWAYS", {}, 0,
     {"a/", "a/t=new", "n/", "n/t=new"}, {}},
    {"CopyTreeKeepsLinkedFolderForFolder", {"a/s/f=new", "n/s@../out", "out/f=old"}, "COPY", "a", "/n", "ALWAYS",
     {}, 0, {"a/", "a/s/", "a/s/f=new", "n/", "n/s@../out", "out/", "out/f=old"}, {"FILESERV150"}},
    {"CopyFileReplacesLinkAlways", {"a/t=new", "n/t@../out/t", "out/t=old"}, "COPY", "a/t", "/n", "ALWAYS", {}, 0,
     {"a/", "a/t=new", "n/", "n/t=new", "out/", "out/t=old"}, {}},
    {"CopyFileReplacesLinkNamedAsTarget", {"a/t=new", "n/x@../out/t", "out/t=old"}, "COPY", "a/t", "/n/x", "PROMPT",
     {"YES"}, 0, {"a/", "a/t=new", "n/", "n/x=new", "out/", "out/t=old"}, {}},
    {"CopyTreeNeverStops", {"a/f=x", "b/f=y"}, "COPY", "a", "/b", "NEVER", {}, 0, {"a/", "a/f=x", "b/", "b/f=y"},
     {"FILESERV140", "FILESERV145", "FILESERV150"}},
    {"CopyToMissingFolder", {"a/f=x"}, "COPY", "a/f", "/nowhere/g", "NEVER", {}, 0, {"a/", "a/f=x"},
     {"OS10", "FILESERV150"}},
    {"CopyNameTooLong", {"a/f=x"}, "COPY", "a/f", "/a/" "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "NEVER", {}, 0,
     {"a/", "a/f=x"}, {"OS10", "FILESERV150"}},
    {"CopyMissingSource", {"a/"}, "COPY", "a/f", "g", "NEVER", {}, 0, {"a/"}, {"FILESERV5"}},
    {"CopyEmptyTarget", {"a/f=x"}, "COPY", "a/f", "", "NEVER", {}, 0, {"a/", "a/f=x"}, {"FILESERV100"}},
    {"CopyWildcardTarget", {"a/f=x"}, "COPY", "a/f", "*.txt", "NEVER", {}, 0, {"a/", "a/f=x"}, {"FILESERV85"}},
    {"CopyFolderOntoFile", {"a/f=x", "g=y"}, "COPY", "a", "/g", "NEVER", {}, 0, {"a/", "a/f=x", "g=y"},
     {"FILESERV90"}},
    {"MoveFileIntoFolder", {"a/f=x", "b/"}, "MOVE", "a/f", "/b", "NEVER", {}, 0, {"a/", "b/", "b/f=x"}, {}},
    {"MovePromptNoKeepsSource", {"a/f=x", "b/f=y"}, "MOVE", "a/f", "/b", "PROMPT", {"NO"}, 0,
     {"a/", "a/f=x", "b/", "b/f=y"}, {}},
    {"MoveOntoItselfKeepsFile", {"a/f=x"}, "MOVE", "a/f", "f", "ALWAYS", {}, 0, {"a/", "a/f=x"}, {"FILESERV150"}},
    {"MoveOntoHardLinkKeepsFile", {"a/f=x", "a/h#a/f"}, "MOVE", "a/f", "h", "ALWAYS", {}, 0,
     {"a/", "a/f=x", "a/h=x"}, {"FILESERV150"}},
    {"MoveFolderAsksBeforeDelete", {"a/f=x", "a/l@../o", "o/k=z"}, "MOVE", "a", "/n", "NEVER", {"YES"}, 0,
     {"n/", "n/f=x", "n/l@../o", "o/", "o/k=z"}, {}},
    {"MoveFolderIntoItselfKeepsSource", {"a/f=x"}, "MOVE", "a", "/a/b", "ALWAYS", {}, 0, {"a/", "a/f=x"},
     {"FILESERV150"}},
    {"MoveMissing", {"a/"}, "MOVE", "a/f", "/b", "NEVER", {}, -1, {"a/"}, {"FILESERV40"}},
    {"DeleteFile", {"a/f=x", "a/g=y"}, "DELETE", "a/f", "", "", {}, 0, {"a/", "a/g=y"}, {}},
    {"DeleteLinkKeepsTarget", {"a/f=x", "l@a/f"}, "DELETE", "l", "", "", {}, 0, {"a/", "a/f=x"}, {}},
    {"DeleteFolderYes", {"a/f=x", "a/s/g=y", "a/l@../o", "o/k=z"}, "DELETE", "a", "", "", {"YES"}, 0,
     {"o/", "o/k=z"}, {}},
    {"DeleteFolderNo", {"a/f=x"}, "DELETE", "a", "", "", {"NO"}, -1, {"a/", "a/f=x"}, {}},
    {"DeleteMissing", {"a/"}, "DELETE", "a/f", "", "", {}, -1, {"a/"}, {"FILESERV15"}},
    {"TouchFolderRefused", {"a/"}, "TOUCH", "a", "", "", {}, -1, {"a/"}, {"FILESERV80"}},
    {"TouchMissing", {"a/"}, "TOUCH", "a/f", "", "", {}, -1, {"a/"}, {"FILESERV82"}},
    {"RenameFile", {"a/f=x"}, "RENAMEAPPLY", "a/f", "g", "", {}, 0, {"a/", "a/g=x"}, {}},
    {"RenameNeverReplaces", {"a/f=x", "a/g=y"}, "RENAMEAPPLY", "a/f", "g", "", {}, 1, {"a/", "a/f=x", "a/g=y"},
     {"FILESERV150"}},
    {"RenameWildcard", {"a/f=x"}, "RENAMEAPPLY", "a/f", "g*", "", {}, 1, {"a/", "a/f=x"}, {"FILESERV115"}},
    {"RenameEmptyDoesNothing", {"a/f=x"}, "RENAMEAPPLY", "a/f", "", "", {}, 0, {"a/", "a/f=x"}, {}},
    {"OpenFolderRefused", {"a/"}, "OPEN", "a", "", "", {}, -1, {"a/"}, {"FILESERV45"}},
    {"WithFolderRefused", {"a/"}, "WITH", "a", "", "", {}, 0, {"a/"}, {"FILESERV55"}},
    {"PrintMissing", {"a/"}, "PRINT", "a/f", "", "", {}, -1, {"a/"}, {"FILESERV70"}},
    {"LowerCaseVerbUnknown", {"a/f=x"}, "copy", "a/f", "", "", {}, -1, {"a/", "a/f=x"}, {}},
};

class FileServTest : public VeTest {
protected:
    // The folder all trees are built in. It lies one level below tmpDir, so profile folders and
    // logs can sit beside the tree without showing up in List.
    std::string root;

    // The base fixture is set up first because `root` is derived from its tmpDir.
    void SetUp() override
    {
        VeTest::SetUp();
        root = tmpDir + "/tree";
        fs::create_directories(root);
        // The answer queue belongs to no session, so it is emptied before and after each test to
        // keep one test from answering another's questions.
        PlatTestAnswersClear();
    }
    void TearDown() override
    {
        PlatTestAnswersClear();
        std::error_code ec;
        // Gives the owner full rights on `root` again before the base class cleans up. It does not
        // descend, so a test that takes rights from a subfolder has to restore them itself. With
        // the error code passed in, a missing root does not throw.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        VeTest::TearDown();
    }

    // Turns entries into real files, strictly in list order.
    void Build(const Tree &tree)
    {
        for (const std::string &e : tree) {
            // The first marker splits the entry, so a path cannot contain "=", "@" or "#", but the
            // text behind it can: "a/f=x@y" is the file a/f holding "x@y". An entry without a
            // marker is a folder.
            size_t at = e.find_first_of("=@#");
            if (at == std::string::npos) {
                fs::create_directories(root + "/" + e);
                continue;
            }
            std::string path = root + "/" + e.substr(0, at), rest = e.substr(at + 1);
            // Makes the parents on the way, so "a/s/g=y" alone also yields a/ and a/s/.
            fs::create_directories(fs::path(path).parent_path());
            // The target of a symbolic link is stored as written and therefore counts from the
            // link's own folder: "n/t@../out/t" leads to out/t, and it may dangle. The target of a
            // hard link counts from the root and must exist already, so "a/h#a/f" has to follow
            // "a/f=x".
            if (e[at] == '=')
                WriteFile(path, rest);
            else if (e[at] == '@')
                fs::create_symlink(rest, path);
            else
                fs::create_hard_link(root + "/" + rest, path);
        }
    }

    // The inverse of Build: describes what is on disk in the same notation, so that trees can be
    // compared as string lists.
    Tree List() const
    {
        Tree out;
        // The iterator does not descend into linked folders by default, so what lies behind "c@a"
        // is not listed a second time.
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            // Purely textual, so a link keeps its own name here instead of being resolved to its
            // target.
            std::string rel = it->path().lexically_relative(root).string();
            // Must be asked before is_directory, which follows links: the link "c@a" would
            // otherwise be listed as the folder "c/", and a copy that turned a link into a folder
            // would go unnoticed.
            if (it->is_symlink())
                out.push_back(rel + "@" + fs::read_symlink(it->path()).string());
            else if (it->is_directory())
                out.push_back(rel + "/");
            else
                out.push_back(rel + "=" + ReadFile(it->path().string()));
        }
        // Directory iteration has no defined order, so the list is sorted here and the expected
        // one in VerbTable.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Reduces the shown messages to their IDs in order, which leaves the table independent of the
    // message wording.
    std::vector<std::string> MessageIds() const
    {
        std::vector<std::string> ids;
        for (const ShownMsg &m : Messages())
            ids.push_back(m.id);
        return ids;
    }

    // Puts a target with a leading slash below the root, so "/b" becomes root + "/b". Names such
    // as "g" or "../a/f" and the empty string pass unchanged, because resolving or refusing them
    // is the job of the code under test.
    std::string Operand(const char *to) const { return to[0] == '/' ? root + to : to; }

    // Feeds one row to the file services through session variables, the way a filled-in dialog
    // would, and returns their result.
    int Run(const VerbCase &c)
    {
        std::string path = root + "/" + c.path;
        for (const char *a : c.answers)
            PlatTestAnswerPush(a);
        // Stored for every verb, even where the row has only "": the session lives through the
        // whole table, and a value of the row before would otherwise stay in force.
        VarStorePut(sess, "ZCOPY.OVERWRITE", c.overwrite);
        VarStorePut(sess, "ZCOPY.TODONE", "TRUE"); // apply at once, without the dialog
        VarStorePut(sess, "ZCOPY.TO", Operand(c.to).c_str());
        // Applying a rename is no dispatcher verb. It takes both names from Rename.* variables and
        // has its own entry point.
        if (std::string(c.verb) != "RENAMEAPPLY")
            return FileServDispatchVerb(sess, path.c_str(), c.verb);
        VarStorePut(sess, "Rename.OldName", path.c_str());
        // The new name goes in raw, not through Operand, so rename rows use bare names such as "g"
        // or "g*".
        VarStorePut(sess, "Rename.NewName", c.to);
        return FileServRenameApply(sess);
    }
};

// All rows share one session, so tree, messages and answers are reset for each of them. The checks
// are EXPECTs, so one bad row does not hide those after it.
TEST_F(FileServTest, VerbTable)
{
    for (const VerbCase &c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        ClearMessages();
        Build(c.before);
        // Counted anew for each row, so an activity left by an earlier row does not fail the later
        // ones too.
        int activities = SessGetActivityCount(sess);
        EXPECT_EQ(Run(c), c.result);
        Tree want = c.after;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(List(), want);
        EXPECT_EQ(MessageIds(), c.msgs);
        EXPECT_FALSE(PlatTestAnswersPending()) << "an answer was not asked for";
        EXPECT_EQ(SessGetActivityCount(sess), activities) << "the copy's activity was not dropped";
        // Drops what a failed row did not use, so that it cannot answer the next row's question.
        PlatTestAnswersClear();
    }
}

// A tree copy into a folder that is not there any more is not a success, and
// the MOVE keeps its source.
TEST_F(FileServTest, UnreadableFolderFailsAndMoveKeepsSource)
{
    Build({"a/f=x", "a/s/g=y", "b/"});
    std::string src = root + "/a", sub = root + "/a/s";
    // File modes do not bind a privileged user, so the scene has to run without privileges. The
    // checks inside are folded into one bool, which is reported once outside.
    bool ok = RunUnprivileged(tmpDir, [&] {
        ::chmod(sub.c_str(), 0);
        // This answer must stay unused. A folder move asks before it deletes the source, so a YES
        // still pending at the end proves that the incomplete copy never got as far as that
        // question.
        PlatTestAnswerPush("YES");
        VarStorePut(sess, "ZCOPY.OVERWRITE", "NEVER");
        VarStorePut(sess, "ZCOPY.TODONE", "TRUE");
        VarStorePut(sess, "ZCOPY.TO", (root + "/b").c_str());
        FileServDispatchVerb(sess, src.c_str(), "MOVE");
        // Looking up a/s needs rights on its parent only, so the folder is still found while its
        // own mode is 0.
        bool kept = OS_file_exists(sess, (src + "/f").c_str()) && OS_file_exists(sess, sub.c_str());
        bool failed = !SessIsFileCopied(sess) && Shown("FILESERV150");
        bool unasked = PlatTestAnswersPending();
        ::chmod(sub.c_str(), 0755);
        return kept && failed && unasked;
    });
    EXPECT_TRUE(ok);
}

// A denied target folder: the message, the source intact, nothing left behind.
TEST_F(FileServTest, PermissionDeniedLeavesNothing)
{
    Build({"a/f=x", "b/"});
    // Mode 0555 lets b be listed and entered but takes no new entry, so the copy half of the MOVE
    // fails.
    bool ok = RunUnprivileged(tmpDir, [&] {
        ::chmod((root + "/b").c_str(), 0555);
        VarStorePut(sess, "ZCOPY.OVERWRITE", "NEVER");
        VarStorePut(sess, "ZCOPY.TODONE", "TRUE");
        VarStorePut(sess, "ZCOPY.TO", (root + "/b").c_str());
        FileServDispatchVerb(sess, (root + "/a/f").c_str(), "MOVE");
        std::error_code ec;
        // is_empty also yields false on an error; a/f must still hold its text because a MOVE
        // deletes the source only after a good copy.
        bool clean = fs::is_empty(root + "/b", ec) && !ec && ReadFile(root + "/a/f") == "x";
        ::chmod((root + "/b").c_str(), 0755);
        return clean && Shown("FILESERV150");
    });
    EXPECT_TRUE(ok);
}

// Takes the place of the write call and fails from the first byte on, setting errno the way a real
// write does on a full disk.
long FullDiskWrite(int, const void *, size_t)
{
    errno = ENOSPC;
    return -1;
}

// A full disk in the middle of a tree copy: the message, the source intact and
// no half-written file in the target.
TEST_F(FileServTest, FullDiskLeavesNoHalfTarget)
{
    Build({"a/f=" + std::string(10000, 'x'), "b/"});
    // The table of write calls is not tied to the session, so the replacement holds until it is
    // reset. That happens before the checks, so a failing check cannot leave it in place.
    OS_write_calls()->writeFn = FullDiskWrite;
    VarStorePut(sess, "ZCOPY.OVERWRITE", "NEVER");
    VarStorePut(sess, "ZCOPY.TODONE", "TRUE");
    VarStorePut(sess, "ZCOPY.TO", (root + "/b").c_str());
    FileServDispatchVerb(sess, (root + "/a").c_str(), "MOVE");
    OS_write_calls_reset();
    EXPECT_TRUE(Shown("FILESERV150"));
    // Demands a completely empty folder, so a leftover temporary file would fail the test as well
    // as a cut-off b/f.
    EXPECT_TRUE(fs::is_empty(root + "/b"));
    EXPECT_EQ(ReadFile(root + "/a/f"), std::string(10000, 'x'));
}

TEST_F(FileServTest, TouchSetsModificationTime)
{
    Build({"f=x"});
    std::string f = root + "/f";
    // Access and modification time go back to 1000 seconds after the epoch. Any result above
    // 1000000 then shows that TOUCH moved the time, without comparing against the clock.
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    EXPECT_EQ(FileServDispatchVerb(sess, f.c_str(), "TOUCH"), 0);
    EXPECT_GT(OS_file_mtime(sess, f.c_str()), 1000000);
}

TEST_F(FileServTest, RememberedTargetsMoveToFront)
{
    for (int i = 1; i <= 8; ++i)
        VarStorePut(sess, ("ZCOPY.TO.CHOICE." + std::to_string(i)).c_str(), ("t" + std::to_string(i)).c_str());
    FileServCopyToAdd(sess, "t3");
    // t3 leaves slot 3 for slot 1, t1 and t2 each slide down by one, and t4 to t8 keep their
    // places. A known target thus moves and is not entered twice.
    const char *want[] = {"t3", "t1", "t2", "t4", "t5", "t6", "t7", "t8"};
    for (int i = 1; i <= 8; ++i)
        EXPECT_STREQ(VarStoreGet(sess, ("ZCOPY.TO.CHOICE." + std::to_string(i)).c_str()), want[i - 1]);
    // An unknown target has no old slot to fill, so all eight choices slide down.
    FileServCopyToAdd(sess, "new");
    EXPECT_STREQ(VarStoreGet(sess, "ZCOPY.TO.CHOICE.1"), "new");
    EXPECT_STREQ(VarStoreGet(sess, "ZCOPY.TO.CHOICE.8"), "t7"); // the eighth old choice is lost
}

// The hour runs from 00 to 12, not from 12 to 11: five past midnight is 00:05AM, noon stays 12
// with PM, and only from 13 on is 12 subtracted.
TEST_F(FileServTest, UsaDateHours)
{
    VarStorePut(sess, "ZFLIST.FORMAT.DATE", "USA");
    struct {
        int hour, minute;
        const char *clock;
    } cases[] = {{0, 5, "00:05AM"}, {12, 30, "12:30PM"}, {13, 5, "01:05PM"}};
    for (const auto &c : cases) {
        struct tm t {};
        // tm counts years from 1900 and months from 0, so 106 and 2 mean March 2006. With tm_isdst
        // at -1, mktime works out daylight saving itself, and the local hour comes out as given in
        // whatever zone the test runs.
        t.tm_year = 106, t.tm_mon = 2, t.tm_mday = 9, t.tm_hour = c.hour, t.tm_min = c.minute, t.tm_isdst = -1;
        char out[64];
        FileServFormatDate(sess, out, static_cast<int64_t>(mktime(&t)));
        EXPECT_EQ(std::string(out), std::string("03/09/2006  ") + c.clock + " ");
    }
    // An unknown format name still fills the buffer, with question marks in place of date and
    // time, and shows a message.
    VarStorePut(sess, "ZFLIST.FORMAT.DATE", "XYZ");
    char out[64];
    FileServFormatDate(sess, out, 0);
    EXPECT_STREQ(out, "\\????  ??:??:??");
    EXPECT_TRUE(Shown("FILESERV120"));
}

// ---- File scan ----

struct ScanCase {
    const char *name;
    std::string bytes;
    // Expected values are text because the scan stores its results as session variables, with a
    // comma between thousands.
    const char *total, *maxRec, *cr, *lf, *tab;
};

TEST_F(FileServTest, FileScanReport)
{
    // A record is what stands before a line feed, and CR, LF and tab do not add to its length.
    // "AB\r\nCDE\r\n" has 2+2+3+2 = 9 bytes and a longest record of 3; "A\tB\nC\n" has 6 bytes and
    // a longest record of 2. Text without a line feed counts as bytes but forms no record. The
    // last row needs a length carried past 4096 bytes.
    const ScanCase cases[] = {
        {"TwoCrLfRecords", "AB\r\nCDE\r\n", "9", "3", "2", "2", "0"},
        {"TabDoesNotLengthen", "A\tB\nC\n", "6", "2", "0", "2", "1"},
        {"NoLfNoRecord", "ABCDEF", "6", "0", "0", "0", "0"},
        {"Empty", "", "0", "0", "0", "0", "0"},
        {"ThousandsSeparated", std::string(5000, 'x') + "\n", "5,001", "5,000", "0", "1", "0"},
        {"BlockBoundary", std::string(4096, 'y') + "zz\n", "4,099", "4,098", "0", "1", "0"},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteFile(root + "/scan", c.bytes);
        // An ASSERT, because after a failed scan the variables could still hold the previous row's
        // figures.
        ASSERT_EQ(FileScan(sess, path.c_str()), 0);
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.Filespec"), path.c_str());
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.Bytes"), c.total);
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.MaxRecLen"), c.maxRec);
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.x0D"), c.cr);
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.x0A"), c.lf);
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.x09"), c.tab);
        // The first and last of the control codes below the blank occur in no row; they must be
        // reported as "0", not left unset.
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.x00"), "0");
        EXPECT_STREQ(VarStoreGet(sess, "Filescan.x1F"), "0");
    }
    EXPECT_EQ(FileScan(sess, (root + "/missing").c_str()), -1);
    EXPECT_TRUE(Shown("FILESCAN5"));
}

// ---- Registered applications ----

TEST_F(FileServTest, RegExtGetExt)
{
    char ext[260];
    // The dot in the folder name a.b must not count: only the last part of the path is searched.
    RegExtGetExt(sess, "/x/a.b/readme", ext);
    EXPECT_STREQ(ext, "");
    // The extension comes back in capitals, which is how the associations spell it.
    RegExtGetExt(sess, "/x/Report.Txt", ext);
    EXPECT_STREQ(ext, "TXT");
}

TEST_F(FileServTest, RegAppArgumentVectors)
{
    std::vector<std::string> args;
    // Blank, semicolon and $( ) would split or run something if a shell ever read this path as
    // text. It must come out as one unchanged element in each vector below.
    const char *evil = "/t/a b; rm -rf x $(y).txt";
    RegAppArgs(sess, "SYS", "NONE", "TRUE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{"xdg-open", evil}));
    // Without interpretation no shell is involved: the quotes only hold the program path together
    // and are gone from the result.
    RegAppArgs(sess, "ED", "\"/opt/my editor/ed\"", "FALSE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{"/opt/my editor/ed", evil}));
    // With interpretation the command becomes a shell script and the file its first parameter. The
    // word "sh" fills $0, so the path lands in $1.
    RegAppArgs(sess, "SH", "wc -l", "TRUE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{"/bin/sh", "-c", "wc -l \"${1}\"", "sh", evil}));
    // References in OpenWith: positional parameters for the shell, data inside
    // their word for a program started directly.
    DsnVarsSet(sess, evil);
    // The reference stands inside single quotes, where a parameter would not expand. The quotes
    // are therefore closed before "${1}" and opened again after it. The folder /t takes the first
    // parameter, which moves the file on to "${2}".
    RegAppArgs(sess, "SH", "cd '&ZDSNPATH' && wc -l", "TRUE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{"/bin/sh", "-c", "cd ''\"${1}\"'' && wc -l \"${2}\"", "sh",
                                              "/t", evil}));
    RegAppArgs(sess, "ED", "\"/opt/my editor/ed\" --dir=&ZDSNPATH -n", "FALSE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{"/opt/my editor/ed", "--dir=/t", "-n", evil}));
    RegAppArgs(sess, "ED", "&ZHOME/bin/ed", "FALSE", evil, &args);
    EXPECT_EQ(args, (std::vector<std::string>{std::string(VarStoreGet(sess, "ZHOME")) + "/bin/ed", evil}));
    // args still holds the vector of the call before, so the empty result shows that a failure
    // clears it.
    RegAppArgs(sess, "SYS", "NONE", "FALSE", "", &args);
    EXPECT_TRUE(args.empty());
    EXPECT_TRUE(Shown("REGAPP5"));
}

TEST_F(FileServTest, RegExtOpenStartsFirstAssociation)
{
    std::string out = root + "/ran";
    // The script records its first argument without a newline, so the file `ran` can be compared
    // directly with the path.
    std::string script = WriteFile(root + "/app.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + "'\n");
    ::chmod(script.c_str(), 0755);
    // Does nothing visible: if the second association were started, `ran` would never appear.
    std::string other = WriteFile(root + "/other.sh", "#!/bin/sh\nexit 0\n");
    ::chmod(other.c_str(), 0755);
    std::string profiles = tmpDir + "/profiles";
    VarStorePut(sess, "ZPATH.FILEPROFILES", profiles.c_str());
    WriteFile(profiles + "/OptionsRegApp.txt", "Name=FIRST\nDescription=d\nOpenWith=" + script +
                                                   "\nInterpret=FALSE\nName=SECOND\nDescription=d\nOpenWith=" +
                                                   other + "\nInterpret=FALSE\n");
    // TXT is registered twice and the order in the file decides. The file opened below ends in
    // lower-case .txt, so the match also depends on the extension being raised to capitals.
    WriteFile(profiles + "/OptionsRegExt.txt", "Extension=TXT\nApplication=FIRST\nExtension=TXT\nApplication=SECOND\n");
    std::string file = WriteFile(root + "/it's a.txt", "hello");
    EXPECT_EQ(FileServDispatchVerb(sess, file.c_str(), "OPEN"), 0);
    // OPEN returns without waiting for the program, so its output is polled for up to 200 times 10
    // ms, about two seconds.
    for (int i = 0; i < 200 && ReadFile(out) != file; ++i)
        ::usleep(10000);
    EXPECT_EQ(ReadFile(out), file);
    std::string bare = WriteFile(root + "/noext", "x");
    EXPECT_NE(FileServDispatchVerb(sess, bare.c_str(), "OPEN"), 0);
    EXPECT_TRUE(Shown("REGEXT5"));
    EXPECT_TRUE(Shown("FILESERV50"));
}

} // namespace

namespace {

// ---- New program instances ----

TEST_F(FileServTest, InstanceArgumentVector)
{
    char program[4096];
    ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
    std::vector<std::string> args;
    VarStorePut(sess, "ZNEWEDITS", "NewSessionFullOverlay");
    // The "--" ends the options, so whatever follows is read as a file name.
    FileServInstanceArgs(sess, 0, "/d/-a.txt", &args);
    EXPECT_EQ(args, (std::vector<std::string>{program, "--", "/d/-a.txt"}));
    VarStorePut(sess, "ZNEWEDITS", "NewSessionSideBySide");
    VarStorePut(sess, "ZPROFILE", "COBOL");
    VarStorePut(sess, "ZMAXRECLEN", "80");
    FileServInstanceArgs(sess, 1, "/d/a b.txt", &args);
    // Each option and its value form one element: "-Swindow righthalf" keeps its blank, and the
    // record length 80 becomes "-M80".
    EXPECT_EQ(args, (std::vector<std::string>{program, "-B", "-Swindow righthalf", "-PCOBOL", "-M80", "--",
                                              "/d/a b.txt"}));
}

// A new instance is a real child process of the editor: started headless, it
// loads the file (its open macro changes, saves and ends it) and signals that
// it is ready; the caller waits for that and goes on.
TEST_F(FileServTest, NewInstanceLoadsTheFile)
{
    std::string file = WriteFile(root + "/inst.txt", "xAx\n");
    std::string log = tmpDir + "/child.log";
    // The child inherits the environment at its start, so the variable can be removed again as
    // soon as the call returns.
    setenv("LYMTESTLOG", log.c_str(), 1);
    VarStorePut(sess, "ZIMACRO", "CHANGE A B ALL;SAVE;END");
    EXPECT_EQ(FileServNewInstance(sess, 0, file.c_str()), 0);
    unsetenv("LYMTESTLOG");
    // Ready does not yet mean saved, so the changed text is awaited for up to 500 times 10 ms,
    // about five seconds.
    for (int i = 0; i < 500 && ReadFile(file) != "xBx\n"; ++i)
        ::usleep(10000);
    EXPECT_EQ(ReadFile(file), "xBx\n");
    EXPECT_FALSE(Shown("FILESERV150")) << "the wait ran out";
}

TEST_F(FileServTest, NewInstanceThatCannotStart)
{
    // The program path is kept because replacing it is not tied to the session. It is put back
    // right after the call, so that later tests start the real program.
    char program[4096];
    ASSERT_EQ(OS_instance_program(program, sizeof program), 0);
    OS_set_instance_program("/nonexistent/VellumEdition60");
    EXPECT_EQ(FileServNewInstance(sess, 1, (root + "/x").c_str()), -1);
    OS_set_instance_program(program);
    EXPECT_TRUE(Shown("FILESERV130"));
}

} // namespace
