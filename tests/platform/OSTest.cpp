// Tests of the operating-system layer: status, attributes, copy, delete, rename, safe replace and questions.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "VeTest.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace {

// Follows symbolic links and keeps the set-id and sticky bits as well as the nine permission bits.
// A file that cannot be examined gives 0, which differs from the modes the tests expect, so a
// missing file fails the comparison.
mode_t ModeOf(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets the access time and the modification time to the same whole second; the touch test relies
// on both being known. A failed ASSERT in here returns from this helper only, and the calling test
// goes on.
void SetMtime(const std::string &path, time_t when)
{
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Lists hidden names too, so a temporary file left behind by a copy or a replace shows up in the
// exact set comparisons. A folder that cannot be opened gives an empty set.
std::set<std::string> Names(const std::string &folder)
{
    std::set<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (struct dirent *de = ::readdir(d))
            if (std::strcmp(de->d_name, ".") != 0 && std::strcmp(de->d_name, "..") != 0)
                names.insert(de->d_name);
        ::closedir(d);
    }
    return names;
}

} // namespace

class OSTest : public VeTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because dir is built below its tmpDir. The last component has
        // to stay "os": the same-file test walks back in through "/../os/a".
        VeTest::SetUp();
        dir = tmpDir + "/os";
        ::mkdir(dir.c_str(), 0755);
    }
    void TearDown() override
    {
        // Puts the real system calls back even when a failed ASSERT left a test early with a fault
        // still injected; otherwise that fault would carry over into the next test.
        OS_write_calls_reset();
        VeTest::TearDown();
    }
    std::string dir;
};

TEST_F(OSTest, StatusQueriesAnswerZeroForWhatCannotBeExamined)
{
    std::string file = WriteFile(dir + "/a.txt", "hello");
    SetMtime(file, 1000000000);
    // An mtime of -1 means the time is not checked, since a folder's own time is not fixed here.
    // Folders exist but count as neither readable nor writable and have size 0. A plain file named
    // with a trailing slash counts as missing.
    struct Case {
        std::string path;
        int exists, isDir, readable, writable;
        int64_t size, mtime;
    } cases[] = {
        {file, 1, 0, 1, 1, 5, 1000000000},
        {dir, 1, 1, 0, 0, 0, -1},
        {dir + "/", 1, 1, 0, 0, 0, -1},
        {"/", 1, 1, 0, 0, 0, -1},
        {dir + "/missing", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
        {file + "/", 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const char *p = c.path.c_str();
        EXPECT_EQ(OS_file_exists(sess, p), c.exists) << p;
        EXPECT_EQ(OS_file_is_dir(sess, p), c.isDir) << p;
        EXPECT_EQ(OS_file_is_readable(sess, p), c.readable) << p;
        EXPECT_EQ(OS_file_is_writable(sess, p), c.writable) << p;
        EXPECT_EQ(OS_file_size(sess, p), c.size) << p;
        if (c.mtime >= 0) {
            EXPECT_EQ(OS_file_mtime(sess, p), c.mtime) << p;
        }
    }
    // The queries stay silent: asking about a missing or empty path shows no message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OSTest, ReadOnlyMeansTheOwnerMayNotWrite)
{
    std::string file = WriteFile(dir + "/ro.txt", "x");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(OS_file_is_readable(sess, file.c_str()), 1);
    EXPECT_EQ(OS_file_is_writable(sess, file.c_str()), 0);
    uint32_t attrs = 0;
    ASSERT_EQ(OS_file_get_attrs(sess, file.c_str(), &attrs), 0);
    // Compared for equality, not as a bit test, so another attribute reported by mistake fails as
    // well.
    EXPECT_EQ(attrs, uint32_t(OS_ATTR_READONLY));
}

TEST_F(OSTest, SetAttrsChangesReadOnlyAndRefusesWhatCannotExist)
{
    std::string file = WriteFile(dir + "/f.txt", "x");
    ::chmod(file.c_str(), 0664);
    const char *p = file.c_str();
    // Read-only takes the write bit from owner, group and others: 0664 becomes 0444.
    EXPECT_EQ(OS_file_set_attrs(sess, p, OS_ATTR_READONLY), 0);
    EXPECT_EQ(ModeOf(file), mode_t(0444));
    // Clearing read-only gives back the owner's write bit alone, so the result is 0644 and the
    // group write bit of the original 0664 is not restored.
    EXPECT_EQ(OS_file_set_attrs(sess, p, 0), 0);
    EXPECT_EQ(ModeOf(file), mode_t(0644));
    // Hidden is refused here because the name has no leading dot. The mode check after the loop
    // shows that a refused call leaves the permissions as they were.
    for (uint32_t refused : {uint32_t(OS_ATTR_SYSTEM), uint32_t(OS_ATTR_ARCHIVE), uint32_t(OS_ATTR_HIDDEN)})
        EXPECT_EQ(OS_file_set_attrs(sess, p, refused), -1) << refused;
    EXPECT_EQ(ModeOf(file), mode_t(0644));

    std::string hidden = WriteFile(dir + "/.hidden", "x");
    uint32_t attrs = 0;
    ASSERT_EQ(OS_file_get_attrs(sess, hidden.c_str(), &attrs), 0);
    EXPECT_EQ(attrs, uint32_t(OS_ATTR_HIDDEN));
    // The leading dot decides whether a file is hidden. Asking for what the name already says
    // succeeds, and asking for a dot file to be visible is refused.
    EXPECT_EQ(OS_file_set_attrs(sess, hidden.c_str(), OS_ATTR_HIDDEN), 0);
    EXPECT_EQ(OS_file_set_attrs(sess, hidden.c_str(), 0), -1);
    EXPECT_EQ(OS_file_set_attrs(sess, (dir + "/none").c_str(), 0), -1);
}

TEST_F(OSTest, FileInfoDescribesFilesAndFolders)
{
    std::string empty = WriteFile(dir + "/empty", "");
    char out[256];
    OS_file_info(sess, empty.c_str(), out, sizeof out);
    // Six numbers separated by single spaces, with no zero padding needed. regex_match has to
    // match the whole text, so anything after the Modified part fails too.
    const std::string t = "\\(\\d{4} \\d{1,2} \\d{1,2} \\d{1,2} \\d{1,2} \\d{1,2}\\)";
    std::regex fileLine("Type=File Size=0 Attrs=\\.\\.\\.\\. Created=" + t + " Accessed=" + t +
                        " Modified=" + t);
    EXPECT_TRUE(std::regex_match(std::string(out), fileLine)) << out;

    std::string ro = WriteFile(dir + "/.ro", "1234");
    ::chmod(ro.c_str(), 0444);
    OS_file_info(sess, ro.c_str(), out, sizeof out);
    // The first 30 characters run to the "Cr" of Created, just before the times, which vary. The
    // leading dot gives the H and mode 0444 gives the R.
    EXPECT_EQ(std::string(out).substr(0, 30), "Type=File Size=4 Attrs=.HR. Cr");

    OS_file_info(sess, dir.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out).substr(0, 33), "Type=Directory Size=0 Attrs=.... ");

    // 86400 * 365 is 31,536,000 seconds, the start of 1971 in UTC. The expected text goes through
    // localtime_r, so the check holds in whatever time zone the test runs.
    SetMtime(empty, 86400 * 365);
    OsFileStat st;
    ASSERT_EQ(OS_file_stat(sess, empty.c_str(), &st), 0);
    struct tm lt;
    time_t when = 86400 * 365;
    localtime_r(&when, &lt);
    char expect[64];
    std::snprintf(expect, sizeof expect, "Modified=(%d %d %d %d %d %d)", lt.tm_year + 1900,
                  lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    OS_file_info(sess, empty.c_str(), out, sizeof out);
    EXPECT_NE(std::string(out).find(expect), std::string::npos) << out;

    // The old text shows that a failed call empties the buffer and does not just leave it alone.
    std::strcpy(out, "junk");
    OS_file_info(sess, (dir + "/none").c_str(), out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST_F(OSTest, CopyCopiesBytesAndModeAndHonoursOverwrite)
{
    // The length is given because the text holds a zero byte, which would end a plain literal
    // after "a". The CR LF pair shows that line ends are not translated.
    std::string src = WriteFile(dir + "/src.bin", std::string("a\0b\r\nc", 6));
    ::chmod(src.c_str(), 0640);
    std::string dst = dir + "/dst.bin";
    ASSERT_EQ(OS_file_copy(sess, src.c_str(), dst.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(dst), std::string("a\0b\r\nc", 6));
    EXPECT_EQ(ModeOf(dst), mode_t(0640));

    // With overwrite 0 an existing target is refused and keeps its bytes. The message names the
    // source, not the target that stood in the way.
    WriteFile(dst, "old");
    EXPECT_EQ(OS_file_copy(sess, src.c_str(), dst.c_str(), 0), -1);
    EXPECT_EQ(ReadFile(dst), "old");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "OS10");
    EXPECT_EQ(Messages()[0].text, "OS_file_copy: unable to copy '" + src + "'");

    EXPECT_EQ(OS_file_copy(sess, src.c_str(), dst.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(dst), std::string("a\0b\r\nc", 6));
    // The exact set shows that no temporary file stays beside the target after the refused and the
    // successful copies.
    EXPECT_EQ(Names(dir), (std::set<std::string>{"src.bin", "dst.bin"}));
}

TEST_F(OSTest, CopyRefusesWhatItMayNotDo)
{
    std::string src = WriteFile(dir + "/src", "data");
    std::string ro = WriteFile(dir + "/ro", "keep");
    ::chmod(ro.c_str(), 0444);
    struct Case {
        std::string from, to;
    } cases[] = {
        {src, src},                        // onto itself
        {src, dir + "/./src"},             // the same file by another name
        {src, ro},                         // a read-only target
        {dir, dir + "/copy"},              // a folder
        {dir + "/missing", dir + "/copy"}, // no source
        {src, dir + "/nofolder/x"},        // no target folder
    };
    // Overwrite is 1 for each case, so a refusal cannot be put down to the target merely existing.
    // Messages are cleared each time, so that Shown judges the current case and not an earlier
    // one.
    for (const Case &c : cases) {
        ClearMessages();
        EXPECT_EQ(OS_file_copy(sess, c.from.c_str(), c.to.c_str(), 1), -1) << c.to;
        EXPECT_TRUE(Shown("OS10")) << c.to;
    }
    // Copying a file onto itself could empty it if the target were truncated before the source was
    // read, so the source is checked as well as the read-only target.
    EXPECT_EQ(ReadFile(ro), "keep");
    EXPECT_EQ(ReadFile(src), "data");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"src", "ro"}));
}

TEST_F(OSTest, DeleteRefusesFoldersAndReadOnlyFiles)
{
    // Of the refusals in this test, the folder is the one that shows a message; the read-only and
    // the missing file below return -1 in silence.
    EXPECT_EQ(OS_file_delete(sess, dir.c_str()), -1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "OS15");
    EXPECT_EQ(Messages()[0].text, "OS_file_delete: '" + dir + "' is a directory");
    EXPECT_EQ(OS_file_is_dir(sess, dir.c_str()), 1);

    ClearMessages();
    std::string ro = WriteFile(dir + "/ro", "x");
    ::chmod(ro.c_str(), 0444);
    // A plain unlink looks at the permissions of the folder and not of the file, so it would
    // remove a 0444 file. The refusal therefore has to come from the function's own check.
    EXPECT_EQ(OS_file_delete(sess, ro.c_str()), -1);
    EXPECT_EQ(OS_file_exists(sess, ro.c_str()), 1);
    EXPECT_EQ(OS_file_delete(sess, (dir + "/missing").c_str()), -1);
    EXPECT_TRUE(Messages().empty());

    std::string rw = WriteFile(dir + "/rw", "x");
    EXPECT_EQ(OS_file_delete(sess, rw.c_str()), 0);
    EXPECT_EQ(OS_file_exists(sess, rw.c_str()), 0);
}

TEST_F(OSTest, TouchSetsOnlyTheModificationTime)
{
    std::string file = WriteFile(dir + "/t", "x");
    SetMtime(file, 1000000000);
    time_t before = time(nullptr);
    ASSERT_EQ(OS_file_touch(sess, file.c_str()), 0);
    OsFileStat st;
    ASSERT_EQ(OS_file_stat(sess, file.c_str(), &st), 0);
    // One second of slack allows for a file system clock that lags a little behind time().
    EXPECT_GE(st.mtime, before - 1);
    // The access time is still the one SetMtime gave. The stat has to come before ReadFile,
    // because reading a file may move its access time.
    EXPECT_EQ(st.atime, 1000000000);
    EXPECT_EQ(ReadFile(file), "x");

    // Unlike the shell command of that name, touching a missing file does not create it.
    EXPECT_EQ(OS_file_touch(sess, (dir + "/missing").c_str()), -1);
    EXPECT_EQ(OS_file_exists(sess, (dir + "/missing").c_str()), 0);
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(OS_file_touch(sess, file.c_str()), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OSTest, RenameNeverReplacesAnExistingTarget)
{
    std::string a = WriteFile(dir + "/a", "A");
    std::string b = WriteFile(dir + "/b", "B");
    // The plain rename call would silently replace b, so the existing target has to be detected
    // and reported as EEXIST, with both files left as they were.
    EXPECT_EQ(OS_file_rename(sess, a.c_str(), b.c_str()), -1);
    EXPECT_EQ(OS_last_errno(), EEXIST);
    EXPECT_EQ(ReadFile(a), "A");
    EXPECT_EQ(ReadFile(b), "B");
    // A new name that differs in case alone is a different, free name on a case-sensitive file
    // system, so this rename goes through.
    EXPECT_EQ(OS_file_rename(sess, a.c_str(), (dir + "/A").c_str()), 0);
    EXPECT_EQ(ReadFile(dir + "/A"), "A");
    EXPECT_EQ(OS_file_exists(sess, a.c_str()), 0);
}

TEST_F(OSTest, SameFileIsDecidedByTheFileItself)
{
    std::string a = WriteFile(dir + "/a", "A");
    std::string b = WriteFile(dir + "/b", "A");
    ASSERT_EQ(::link(a.c_str(), (dir + "/hard").c_str()), 0);
    ASSERT_EQ(::symlink(a.c_str(), (dir + "/soft").c_str()), 0);
    // A hard link, a symbolic link and a path that goes through ".." all lead to the same file.
    // Equal contents under another inode do not count, and neither does a name that does not
    // exist.
    EXPECT_EQ(OS_same_file(a.c_str(), (dir + "/hard").c_str()), 1);
    EXPECT_EQ(OS_same_file(a.c_str(), (dir + "/soft").c_str()), 1);
    EXPECT_EQ(OS_same_file(a.c_str(), (dir + "/../os/a").c_str()), 1);
    EXPECT_EQ(OS_same_file(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(OS_same_file(a.c_str(), (dir + "/A").c_str()), 0);
    EXPECT_EQ(OS_same_file(a.c_str(), (dir + "/missing").c_str()), 0);
}

TEST_F(OSTest, ReplaceWritesBesideAndKeepsPermissionsAndLinks)
{
    std::string file = WriteFile(dir + "/data.txt", "old contents");
    ::chmod(file.c_str(), 0640);
    // The link's target is relative, so it is resolved from the folder of the link and not from
    // the working directory.
    ASSERT_EQ(::symlink("data.txt", (dir + "/link").c_str()), 0);
    ASSERT_EQ(OS_file_replace(sess, (dir + "/link").c_str(), "new", 3), 0);
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(ModeOf(file), mode_t(0640));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. The link has to survive:
    // renaming the new file over the name "link" would have turned it into a plain file and left
    // data.txt with its old contents.
    ASSERT_EQ(::lstat((dir + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // In pieces, and into a file that did not exist.
    OsReplace *rep = OS_replace_begin(sess, (dir + "/fresh").c_str());
    ASSERT_NE(rep, nullptr);
    ASSERT_EQ(OS_replace_write(rep, "one ", 4), 0);
    ASSERT_EQ(OS_replace_write(rep, "two", 3), 0);
    // The commit ends the handle; the pointer is used again below only after a new begin.
    ASSERT_EQ(OS_replace_commit(rep), 0);
    EXPECT_EQ(ReadFile(dir + "/fresh"), "one two");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"data.txt", "link", "fresh"}));

    rep = OS_replace_begin(sess, file.c_str());
    ASSERT_NE(rep, nullptr);
    ASSERT_EQ(OS_replace_write(rep, "abandoned", 9), 0);
    // After an abort the target still holds "new", and the names show that the bytes written so
    // far left no file behind.
    OS_replace_abort(rep);
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"data.txt", "link", "fresh"}));
    EXPECT_EQ(OS_replace_begin(sess, dir.c_str()), nullptr);
    // 255 bytes is the longest name common Linux file systems accept, so the name of the temporary
    // file cannot simply be this name with something added.
    std::string longName = dir + "/" + std::string(255, 'n');
    ASSERT_EQ(OS_file_replace(sess, longName.c_str(), "long", 4), 0);
    EXPECT_EQ(ReadFile(longName), "long");
    ASSERT_EQ(OS_file_delete(sess, longName.c_str()), 0);

    ::chmod(file.c_str(), 0440);
    // A rename does not look at the mode of the file it replaces, so a file without write
    // permission has to be refused explicitly, with EACCES.
    EXPECT_EQ(OS_file_replace(sess, file.c_str(), "x", 1), -1);
    EXPECT_EQ(OS_last_errno(), EACCES);
    EXPECT_EQ(ReadFile(file), "new");
}

// Injected faults: each one must leave the old file whole, no new file behind,
// and a failure with the injected errno.
namespace {

int g_writes = 0;

int DeniedOpen(const char *, int, unsigned int)
{
    errno = EACCES;
    return -1;
}

long FullDiskWrite(int, const void *, size_t)
{
    errno = ENOSPC;
    return -1;
}

// Writes half of the first buffer, then finds the disk full.
long ShortThenFullWrite(int fd, const void *buf, size_t count)
{
    // For the 16 bytes of "replacement text" passed in one call this writes 8 and returns 8. A
    // caller that took the short count for success would put half a file in place; one that goes
    // on meets ENOSPC.
    if (g_writes++ == 0)
        return static_cast<long>(::write(fd, buf, count / 2));
    errno = ENOSPC;
    return -1;
}

long InterruptedWrite(int fd, const void *buf, size_t count)
{
    // Even calls fail with EINTR and odd calls write at most 3 bytes. Ten bytes therefore take
    // eight calls: four interrupted ones, and four that write 3, 3, 3 and 1.
    if (g_writes++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return static_cast<long>(::write(fd, buf, count < 3 ? count : 3));
}

int FailedFsync(int)
{
    errno = EIO;
    return -1;
}

int FailedRename(const char *, const char *)
{
    errno = EXDEV;
    return -1;
}

// Really closes the descriptor before it reports the error, so that the descriptor does not leak
// and the caller has nothing left to close.
int FailedClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}

} // namespace

// A FIFO or a device is never replaced by a plain file (a save of /dev/null
// as root would otherwise remove the device node).
TEST_F(OSTest, ReplaceRefusesWhatIsNotAPlainFile)
{
    std::string fifo = dir + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The refusal has to rest on the file's type: a blocking open of one end of a FIFO waits for
    // the other end, so the test would hang here.
    EXPECT_EQ(OS_replace_begin(sess, fifo.c_str()), nullptr);
    EXPECT_EQ(OS_file_replace(sess, fifo.c_str(), "x", 1), -1);
    EXPECT_EQ(OS_replace_begin(sess, "/dev/null"), nullptr);
    struct stat st;
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Names(dir), (std::set<std::string>{"pipe"}));
    OsFileStat fs;
    ASSERT_EQ(OS_file_stat(sess, fifo.c_str(), &fs), 0);
    EXPECT_EQ(fs.isRegular, 0);
    // The same structure is used again, so the call has to overwrite the 0 that the FIFO left in
    // isRegular.
    ASSERT_EQ(OS_file_stat(sess, WriteFile(dir + "/plain", "p").c_str(), &fs), 0);
    EXPECT_EQ(fs.isRegular, 1);
}

TEST_F(OSTest, InjectedWriteFaultsLeaveTheOldFileWhole)
{
    // Each row breaks one system call and names the errno that has to come through unchanged. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Fault {
        const char *name;
        void (*inject)(OsWriteCalls *);
        int err;
        int rc; // -1: nothing could be created; -2: created, the bytes did not reach the disk
    } faults[] = {
        {"denied open", [](OsWriteCalls *c) { c->openFn = DeniedOpen; }, EACCES, -1},
        {"full disk", [](OsWriteCalls *c) { c->writeFn = FullDiskWrite; }, ENOSPC, -2},
        {"short write", [](OsWriteCalls *c) { c->writeFn = ShortThenFullWrite; }, ENOSPC, -2},
        {"fsync", [](OsWriteCalls *c) { c->fsyncFn = FailedFsync; }, EIO, -2},
        {"close", [](OsWriteCalls *c) { c->closeFn = FailedClose; }, EIO, -2},
        {"rename", [](OsWriteCalls *c) { c->renameFn = FailedRename; }, EXDEV, -2},
    };
    std::string file = WriteFile(dir + "/keep.txt", "original bytes");
    for (const Fault &f : faults) {
        // The counter and the table are reset before each injection, so that exactly one call is
        // broken per row.
        g_writes = 0;
        OS_write_calls_reset();
        f.inject(OS_write_calls());
        EXPECT_EQ(OS_file_replace(sess, file.c_str(), "replacement text", 16), f.rc) << f.name;
        EXPECT_EQ(OS_last_errno(), f.err) << f.name;
        OS_write_calls_reset();
        EXPECT_EQ(ReadFile(file), "original bytes") << f.name;
        // The single name shows that the unfinished new file was removed, including when it was
        // complete and only the rename failed.
        EXPECT_EQ(Names(dir), std::set<std::string>{"keep.txt"}) << f.name;
    }
    EXPECT_TRUE(Messages().empty());
}

// Follows symbolic links and gives 0 when the file cannot be examined. Two names with the same
// inode number on one file system are the same file.
ino_t InodeOf(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A pid that no process has: a child that has ended and been reaped.
pid_t EndedPid()
{
    pid_t pid = ::fork();
    // _exit skips the exit handlers and does not flush stdio buffers inherited from the parent,
    // which would otherwise print pending test output twice. The waitpid that follows is needed
    // because an ended child keeps its pid until it is reaped.
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A file with a second name written in place: both names see the new bytes,
// the file stays itself and the copy of its old bytes is gone.
TEST_F(OSTest, ReplaceInPlaceKeepsEveryName)
{
    std::string file = WriteFile(dir + "/data.txt", "old contents");
    std::string second = dir + "/second.txt";
    // The second name is what calls for writing in place: a rename over data.txt would leave
    // second.txt with the old bytes.
    ASSERT_EQ(::link(file.c_str(), second.c_str()), 0);
    ino_t inode = InodeOf(file);
    OsReplace *rep = OS_replace_begin_in_place(sess, file.c_str());
    ASSERT_NE(rep, nullptr);
    ASSERT_EQ(OS_replace_write(rep, "new ", 4), 0);
    ASSERT_EQ(OS_replace_write(rep, "bytes", 5), 0);
    OsReplaceEnd end;
    ASSERT_EQ(OS_replace_commit(rep, &end), 0);
    EXPECT_EQ(ReadFile(second), "new bytes");
    // An unchanged inode number shows that the bytes went into the existing file and no new file
    // took its name.
    EXPECT_EQ(InodeOf(file), inode);
    EXPECT_EQ(end.restored, 0);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"data.txt", "second.txt"}));
}

bool g_failed = false;

int FsyncFailingOnce(int fd)
{
    // exchange stores true and returns the value from before. The first call gets false and fails
    // with EIO; later calls get true and reach the real fsync, which lets the old bytes be put
    // back.
    if (std::exchange(g_failed, true))
        return ::fsync(fd);
    errno = EIO;
    return -1;
}

int CloseFailingOnce(int fd)
{
    // The failing first call goes through FailedClose, so the descriptor is closed in that case
    // too.
    return std::exchange(g_failed, true) ? ::close(fd) : FailedClose(fd);
}

// Every way an in-place write can fail ends with the old bytes back in the
// file (its time too, so it is the file it was) and no copy left; a file whose
// copy cannot be made is not touched at all; when the old bytes cannot be put
// back, the copy that holds them stays and is named.
TEST_F(OSTest, FailedInPlaceWritesPutTheOldBytesBack)
{
    struct Fault {
        const char *name;
        void (*inject)(OsWriteCalls *);
        // When false, the fault is in place before the begin and makes it return null; when true,
        // it is injected after the first write.
        bool begins;    // the copy is made and the file opened
        bool abort;     // the caller gives up after its writes
        // False in a row that begins means the old bytes could not be put back, so a kept copy is
        // expected.
        bool restored;
    } faults[] = {
        {"full disk for the copy", [](OsWriteCalls *c) { c->writeFn = FullDiskWrite; }, false, false, false},
        {"abort", [](OsWriteCalls *) {}, true, true, true},
        {"fsync", [](OsWriteCalls *c) { c->fsyncFn = FsyncFailingOnce; }, true, false, true},
        {"close", [](OsWriteCalls *c) { c->closeFn = CloseFailingOnce; }, true, false, true},
        {"fsync, also when putting back", [](OsWriteCalls *c) { c->fsyncFn = FailedFsync; }, true, false, false},
    };
    std::string file = WriteFile(dir + "/data.txt", "old contents");
    ASSERT_EQ(::link(file.c_str(), (dir + "/second.txt").c_str()), 0);
    // A fixed time far in the past lets the check at the end of each row tell a restored time from
    // one left by the write.
    SetMtime(file, 1000000000);
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.name);
        g_failed = false;
        OS_write_calls_reset();
        if (!f.begins)
            f.inject(OS_write_calls());
        OsReplace *rep = OS_replace_begin_in_place(sess, file.c_str());
        ASSERT_EQ(rep != nullptr, f.begins);
        if (rep) {
            ASSERT_EQ(OS_replace_write(rep, "half", 4), 0);
            // Injected only now, so that making the copy and writing "half" use the real calls and
            // the fault strikes in the commit. For the abort row this changes nothing.
            f.inject(OS_write_calls());
            OsReplaceEnd end;
            if (f.abort)
                OS_replace_abort(rep, &end);
            else
                EXPECT_EQ(OS_replace_commit(rep, &end), -1);
            EXPECT_EQ(end.restored, f.restored ? 1 : 0);
            // The end result names a kept copy exactly when the restore failed; after a successful
            // restore the name is empty.
            EXPECT_EQ(end.kept.empty(), f.restored);
            if (!f.restored) {
                EXPECT_EQ(ReadFile(end.kept), "old contents");
                // rfind with position 0 works as a "starts with" test. Just the beginning is
                // compared, because the rest of the name varies.
                EXPECT_EQ(end.kept.rfind(dir + "/.data.txt.lymold", 0), 0u) << end.kept;
                ::unlink(end.kept.c_str());
                // The failed restore left the file changed. Its contents and time are set by hand
                // so that the common checks below hold and a following row would start from the
                // same state.
                WriteFile(file, "old contents");
                SetMtime(file, 1000000000);
            }
        }
        OS_write_calls_reset();
        // Read through the second name, so this also shows that the bytes came back in the shared
        // file itself.
        EXPECT_EQ(ReadFile(dir + "/second.txt"), "old contents");
        EXPECT_EQ(OS_file_mtime(sess, file.c_str()), 1000000000);
        EXPECT_EQ(Names(dir), (std::set<std::string>{"data.txt", "second.txt"}));
    }
}

// A name that shares its file gets a copy of its own; the other name keeps the file.
TEST_F(OSTest, UnshareGivesTheNameAFileOfItsOwn)
{
    std::string file = WriteFile(dir + "/data.txt", "bytes");
    ::chmod(file.c_str(), 0640);
    std::string bak = dir + "/data.txt.bak";
    ASSERT_EQ(::link(file.c_str(), bak.c_str()), 0);
    ino_t inode = InodeOf(file);
    // The name passed in is the one that moves: bak gets a new inode with the same bytes and mode,
    // while data.txt keeps the old inode.
    ASSERT_EQ(OS_file_unshare(bak.c_str()), 0);
    EXPECT_EQ(InodeOf(file), inode);
    EXPECT_NE(InodeOf(bak), inode);
    EXPECT_EQ(ReadFile(bak), "bytes");
    EXPECT_EQ(ModeOf(bak), mode_t(0640));
    ino_t own = InodeOf(bak);
    // After the first call bak has one name, so a second call finds nothing to separate and the
    // inode stays the same.
    ASSERT_EQ(OS_file_unshare(bak.c_str()), 0);
    EXPECT_EQ(InodeOf(bak), own) << "a file with one name stays as it is";
    EXPECT_EQ(Names(dir), (std::set<std::string>{"data.txt", "data.txt.bak"}));
}

// Only the exact leftover name of a process that has ended goes; what a
// running process is writing, other names and other kinds of files stay.
TEST_F(OSTest, LeftoversOfEndedReplacesAreRemoved)
{
    std::string file = WriteFile(dir + "/f.txt", "x");
    std::string ended = std::to_string(EndedPid()), self = std::to_string(::getpid());
    // A name to remove is a dot, the file's own name, ".lymnew", the pid of an ended process, a
    // hyphen and digits up to the end. The false rows each break one part of that, and a ".lymold"
    // name stays because such a copy can hold the only old bytes.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".f.txt.lymnew" + ended + "-1", true},
        {".f.txt.lymnew" + ended + "-12", true},
        {".f.txt.lymnew" + self + "-2", false},
        {".f.txt.lymnew" + ended + "-x", false},
        {".f.txt.lymnew" + ended + "-1.keep", false},
        {".f.txt.lymnew-1", false},
        {".g.txt.lymnew" + ended + "-1", false},
        {".f.txt.lymold" + ended + "-1", false},
        {"f.txt.lymnew" + ended + "-1", false},
    };
    for (const auto &c : cases)
        WriteFile(dir + "/" + c.name, "left");
    // The name fits the pattern exactly, so it is the file type alone that saves it.
    std::string link = ".f.txt.lymnew" + ended + "-3";
    ASSERT_EQ(::symlink("f.txt", (dir + "/" + link).c_str()), 0);
    OS_replace_remove_leftovers(file.c_str());
    std::set<std::string> names = Names(dir);
    for (const auto &c : cases)
        EXPECT_EQ(names.count(c.name), c.removed ? 0u : 1u) << c.name;
    EXPECT_EQ(names.count(link), 1u) << "a symbolic link is not a leftover";
    EXPECT_EQ(ReadFile(file), "x");
}

// Replacing a file with the bytes it already holds touches nothing: no new
// file, no flush to disk, no rename (the exit's settings files are most often
// unchanged, and each flush can keep a busy disk's user waiting). Other bytes,
// even of the same length, are written.
TEST_F(OSTest, ReplaceWithTheSameBytesWritesNothing)
{
    std::string file = WriteFile(dir + "/same.txt", "settings\n");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    OsWriteCalls *calls = OS_write_calls();
    // With open, fsync and rename all set to fail, a return of 0 can only mean that none of them
    // was needed.
    calls->openFn = DeniedOpen;
    calls->fsyncFn = FailedFsync;
    calls->renameFn = FailedRename;
    EXPECT_EQ(OS_file_replace(sess, file.c_str(), "settings\n", 9), 0);
    // The same 9 bytes in length but with a capital G, so comparing sizes is not enough. The -1
    // shows that a write was attempted and met the injected failure.
    EXPECT_EQ(OS_file_replace(sess, file.c_str(), "settinGs\n", 9), -1) << "other bytes are written";
    // Empty contents for a missing file must not pass as "already the same": the file has to be
    // created, and the denied open turns that into -1.
    EXPECT_EQ(OS_file_replace(sess, (dir + "/new.txt").c_str(), "", 0), -1) << "a missing file is made";
    OS_write_calls_reset();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(file), "settings\n");
    EXPECT_EQ(Names(dir), std::set<std::string>{"same.txt"});
}

TEST_F(OSTest, InterruptedWritesAreRetriedAndPartialWritesContinued)
{
    g_writes = 0;
    OS_write_calls()->writeFn = InterruptedWrite;
    std::string file = dir + "/slow.txt";
    ASSERT_EQ(OS_file_replace(sess, file.c_str(), "0123456789", 10), 0);
    OS_write_calls_reset();
    EXPECT_EQ(ReadFile(file), "0123456789");
}

TEST_F(OSTest, CopyWithAFullDiskLeavesNoTarget)
{
    std::string src = WriteFile(dir + "/src", "payload");
    // Copying goes through the same call table as replacing, so the same fault reaches it. Neither
    // a partly written dst nor a temporary file may remain.
    OS_write_calls()->writeFn = FullDiskWrite;
    EXPECT_EQ(OS_file_copy(sess, src.c_str(), (dir + "/dst").c_str(), 0), -1);
    OS_write_calls_reset();
    EXPECT_TRUE(Shown("OS10"));
    EXPECT_EQ(Names(dir), std::set<std::string>{"src"});
}

TEST_F(OSTest, RobustReadReadsToTheEnd)
{
    std::string big(200000, 'z');
    // A different last byte makes a lost or shifted end of the file visible in the comparison.
    big[199999] = '!';
    std::string file = WriteFile(dir + "/big", big);
    int fd = OS_read_open(file.c_str());
    ASSERT_GE(fd, 0);
    // Close-on-exec keeps the descriptor from being inherited by programs this process starts.
    EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    std::string buf(300000, '\0');
    // The buffer is larger than the file. Reaching the end early is no error: the count of bytes
    // read comes back, and the next read returns 0.
    EXPECT_EQ(OS_read_full(fd, buf.data(), buf.size()), 200000);
    EXPECT_EQ(buf.substr(0, 200000), big);
    EXPECT_EQ(OS_read_full(fd, buf.data(), 10), 0);
    EXPECT_EQ(OS_read_close(fd), 0);
    EXPECT_EQ(OS_read_open((dir + "/missing").c_str()), -1);
    EXPECT_EQ(OS_last_errno(), ENOENT);

    FILE *fp = OS_fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(::fcntl(fileno(fp), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    fclose(fp);
}

TEST_F(OSTest, FoldersListAndCaseInsensitiveLookup)
{
    WriteFile(dir + "/Options.TXT", "x");
    WriteFile(dir + "/b.fp", "y");
    ASSERT_EQ(OS_dir_create(sess, (dir + "/sub").c_str()), 0);
    // An existing folder is a failure here, not a silent success.
    EXPECT_EQ(OS_dir_create(sess, (dir + "/sub").c_str()), -1);

    std::set<std::string> seen;
    // The set travels through the context pointer because a lambda that captured it could not be
    // passed as a plain function. The slash added to folders lets one comparison check both the
    // names and isDir.
    auto collect = [](void *ctx, const OsDirEntry *e) {
        static_cast<std::set<std::string> *>(ctx)->insert(std::string(e->name) + (e->isDir ? "/" : ""));
        return 0;
    };
    ASSERT_EQ(OS_dir_list(sess, dir.c_str(), collect, &seen), 0);
    EXPECT_EQ(seen, (std::set<std::string>{"Options.TXT", "b.fp", "sub/"}));
    EXPECT_EQ(OS_dir_list(sess, (dir + "/missing").c_str(), collect, &seen), -1);

    char out[256];
    EXPECT_EQ(OS_find_name_nocase(dir.c_str(), "options.txt", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir + "/Options.TXT");
    EXPECT_EQ(OS_find_name_nocase(dir.c_str(), "b.fp", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir + "/b.fp");
    EXPECT_EQ(OS_find_name_nocase(dir.c_str(), "c.fp", out, sizeof out), -1);
    // The buffer still held the path found before; a failed lookup empties it, so a stale path
    // cannot be mistaken for a result.
    EXPECT_STREQ(out, "");

    EXPECT_EQ(OS_dir_remove(sess, (dir + "/sub").c_str()), 0);
    EXPECT_EQ(OS_file_exists(sess, (dir + "/sub").c_str()), 0);
}

// Names with folders (an #include "lib/util.h", a macro typed as m/probe) are taken
// exactly as given first, then one component at a time in any case.
TEST_F(OSTest, CaseInsensitiveLookupWalksFolders)
{
    WriteFile(dir + "/Lib/Util.H", "a");
    WriteFile(dir + "/m/probe.c", "b");
    WriteFile(dir + "/m/PROBE.C", "c");
    WriteFile(dir + "/file", "e");
    // Doubled slashes shrink to one in the result, while a leading "./" is kept. For m/Probe.c
    // both variants fit, and PROBE.C wins because 'P' is 0x50 and 'p' is 0x70.
    static const struct {
        const char *name;
        const char *found; // below dir, or null when not found
    } kCases[] = {
        {"lib/util.h", "Lib/Util.H"},
        {"LIB/UTIL.H", "Lib/Util.H"},
        {"Lib/Util.H", "Lib/Util.H"},
        {"lib//util.h", "Lib/Util.H"},
        {"./lib/util.h", "./Lib/Util.H"},
        {"m/probe.c", "m/probe.c"},  // exactly as typed first
        {"m/PROBE.C", "m/PROBE.C"},
        {"m/Probe.c", "m/PROBE.C"},  // of two case variants, the lowest in byte order
        {"lib/missing.h", nullptr},
        {"nolib/util.h", nullptr},
        {"file/util.h", nullptr},    // a file is no folder
    };
    char out[256];
    for (const auto &c : kCases) {
        int rc = OS_find_name_nocase(dir.c_str(), c.name, out, sizeof out);
        if (c.found) {
            EXPECT_EQ(rc, 0) << c.name;
            EXPECT_EQ(std::string(out), dir + "/" + c.found) << c.name;
        } else {
            EXPECT_EQ(rc, -1) << c.name;
            EXPECT_STREQ(out, "") << c.name;
        }
    }
    // A name that starts at the root is looked up from there, so the folder argument, which does
    // not exist here, plays no part. Its components are still matched in any case.
    std::string rooted = dir + "/LIB/util.h";
    EXPECT_EQ(OS_find_name_nocase("/nowhere", rooted.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir + "/Lib/Util.H");
}

TEST_F(OSTest, ProcessEnvironment)
{
    // The working directory belongs to the whole process, so it is saved and put back before the
    // remaining checks.
    char saved[4096], now[4096];
    ASSERT_EQ(OS_cwd_get(saved, sizeof saved), 0);
    ASSERT_EQ(OS_cwd_set(dir.c_str()), 0);
    ASSERT_EQ(OS_cwd_get(now, sizeof now), 0);
    // Compared as files and not as text, because the system reports a resolved path that can
    // differ from dir when a symbolic link lies on the way.
    EXPECT_EQ(OS_same_file(now, dir.c_str()), 1);
    ASSERT_EQ(OS_cwd_set(saved), 0);
    // Two bytes hold "/" and its terminator at most. A longer path gives -1 and an empty string,
    // not a cut-off path.
    char tiny[2];
    EXPECT_EQ(OS_cwd_get(tiny, sizeof tiny), -1);
    EXPECT_STREQ(tiny, "");

    ASSERT_EQ(OS_env_set("LYM_OS_TEST", "value"), 0);
    EXPECT_STREQ(OS_env_get("LYM_OS_TEST"), "value");
    // A null value removes the variable, after which reading it gives null and not an empty
    // string.
    ASSERT_EQ(OS_env_set("LYM_OS_TEST", nullptr), 0);
    EXPECT_EQ(OS_env_get("LYM_OS_TEST"), nullptr);

    char exe[4096];
    ASSERT_EQ(OS_exe_path(exe, sizeof exe), 0);
    EXPECT_EQ(exe[0], '/');
    // Ties the test to the name of its own program: building it under a name without
    // "test_platform" makes this check fail.
    EXPECT_NE(std::string(exe).find("test_platform"), std::string::npos);

    // Both start at -1, so an output the call failed to set cannot pass the checks below.
    int64_t freeBytes = -1, total = -1;
    ASSERT_EQ(OS_disk_space(dir.c_str(), &freeBytes, &total), 0);
    EXPECT_GT(total, 0);
    EXPECT_GE(freeBytes, 0);
    EXPECT_LE(freeBytes, total);

    int volumes = 0;
    bool sawProc = false;
    // The callback gets one context pointer, so a pair of pointers carries both the counter and
    // the flag. /proc is a mounted file system without storage of its own and must not be listed.
    auto count = [](void *ctx, const OsVolume *v) {
        auto *state = static_cast<std::pair<int *, bool *> *>(ctx);
        ++*state->first;
        if (std::string(v->root) == "/proc")
            *state->second = true;
        return 0;
    };
    std::pair<int *, bool *> state{&volumes, &sawProc};
    ASSERT_EQ(OS_volume_list(count, &state), 0);
    EXPECT_GE(volumes, 1);
    EXPECT_FALSE(sawProc);
}

TEST_F(OSTest, QuestionsStoreTheAnswer)
{
    // Answers are queued ahead of the questions, so ones left by an earlier test have to go first.
    // Each push below serves the question that follows it.
    PlatTestAnswersClear();
    PlatTestAnswerPush("NO");
    OS_msg_yes_no(sess, "Replace it?");
    EXPECT_STREQ(VarStoreGet(sess, "ZYESNOANSWER"), "NO");
    // A different answer the second time shows that the variable is overwritten and does not keep
    // its first value.
    PlatTestAnswerPush("YES");
    OS_msg_yes_no(sess, "Replace it?");
    EXPECT_STREQ(VarStoreGet(sess, "ZYESNOANSWER"), "YES");

    // The question with three choices stores into a variable of its own.
    PlatTestAnswerPush("CANCEL");
    OS_msg_yes_no_cancel(sess, "Save first?");
    EXPECT_STREQ(VarStoreGet(sess, "ZYESNOCANCELANSWER"), "CANCEL");
    PlatTestAnswerPush("NO");
    OS_msg_yes_no_cancel(sess, "Save first?");
    EXPECT_STREQ(VarStoreGet(sess, "ZYESNOCANCELANSWER"), "NO");

    bool asked = false;
    // A question is logged as four fields separated by tabs, ending in the answer given. The whole
    // line has to match, so only the second "Save first?", answered NO, counts.
    for (const std::string &line : PlatTestLogLines())
        if (line == "LYM\tquestion\tSave first?\tNO")
            asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(OSTest, FileScanFindsTheNeedleAcrossBlocksWithOrWithoutCase)
{
    // The needle straddles the 64 KB read blocks.
    std::string bytes(65536 - 3, 'x');
    // After 65,533 bytes of filler, "NeE" ends the first block and "dLe" starts the second. A
    // search that looked at each block on its own would miss it.
    bytes += "NeEdLe\n";
    std::string file = WriteFile(dir + "/scan.txt", bytes);
    OsFileScan scan{};
    // With these values the scan has no limit on line length (-1) and is not asked to stop early.
    const OsFileScanStop none{0, -1};
    ASSERT_EQ(OS_file_scan(file.c_str(), "needle", 6, 1, none, &scan), 0);
    EXPECT_EQ(scan.found, 1);
    // The whole file is one line of 65,539 bytes: a limit one below stops at it.
    ASSERT_EQ(OS_file_scan(file.c_str(), "needle", 6, 0, OsFileScanStop{0, 65536 - 3 + 6 - 1}, &scan), 0);
    EXPECT_EQ(scan.found, 0);
    // 65,533 bytes of filler plus 6 of needle make 65,539; the newline is not counted. The needle
    // is not found because this scan respects case.
    EXPECT_EQ(scan.longestLine, 65536 - 3 + 6);
    ASSERT_EQ(OS_file_scan(file.c_str(), "NeEdLe", 6, 0, none, &scan), 0);
    EXPECT_EQ(scan.found, 1);
    // Only A-Z fold: '@' and '`' stay apart, and so do bytes above 0x7F.
    std::string other = WriteFile(dir + "/other.txt", "ab\n@\t\xC1\n");
    // '@' is 0x40 and '`' is 0x60, the same distance of 0x20 as between 'A' and 'a', so folding by
    // flipping that bit without a range check would wrongly match them.
    ASSERT_EQ(OS_file_scan(other.c_str(), "`", 1, 1, OsFileScanStop{1, -1}, &scan), 0);
    EXPECT_EQ(scan.found, 0);
    EXPECT_EQ(scan.hasTab, 1);
    // The first line, "ab", is 2 bytes long and stays within the limit of 2. The second holds '@',
    // a tab and one high byte, so 3 is reported.
    ASSERT_EQ(OS_file_scan(other.c_str(), "`", 1, 1, OsFileScanStop{0, 2}, &scan), 0);
    EXPECT_EQ(scan.found, 0);
    EXPECT_EQ(scan.longestLine, 3);
    // 0xC1 and 0xE1 are also 0x20 apart and are a letter pair in Latin-1, but they must not match.
    ASSERT_EQ(OS_file_scan(other.c_str(), "\xE1", 1, 1, none, &scan), 0);
    EXPECT_EQ(scan.found, 0);
    ASSERT_EQ(OS_file_scan(other.c_str(), "AB", 2, 1, none, &scan), 0);
    EXPECT_EQ(scan.found, 1);
    EXPECT_EQ(OS_file_scan((dir + "/missing").c_str(), "a", 1, 1, none, &scan), -1);
}

