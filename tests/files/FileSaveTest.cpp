// Saving: backups, the changed-on-disk check, injected write failures and the record writers.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileLoadTestUtil.h"
#include "core/TaskLine.h"
#include "files/FileSave.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

const char V_PROF[] = "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n";

class FileSaveTest : public FileFixture {
protected:
    // Loads "a.txt" holding the text and changes its first line to "changed".
    TaskRec *OpenChanged(const std::string &text, const std::string &prof = V_PROF) {
        Profile("T", prof);
        path = WriteFile(Data("a.txt"), text);
        TaskRec *task = Open(path, "T");
        SetText(task, TextLine(task, 1), "changed");
        TaskSetModified(task, 1);
        return task;
    }
    int FilesIn(const std::string &dir) const {
        int n = 0;
        for (auto &e : fs::directory_iterator(dir)) n += e.is_regular_file();
        return n;
    }
    std::string path;
};

struct BackupCase {
    const char *zbackup;
    const char *boolBackup;
    bool made;
};

TEST_F(FileSaveTest, BackupModes) {
    const BackupCase cases[] = {
        {"FILEPROF", "TRUE", true}, {"FILEPROF", "FALSE", false}, {"ALWAYS", "FALSE", true},
        {"NEVER", "TRUE", false},   {"", "TRUE", false},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(std::string(c.zbackup) + "/" + c.boolBackup);
        VarStorePut(sess, "ZBACKUP", c.zbackup);
        TaskRec *task = OpenChanged("old\n", std::string(V_PROF) + "BOOLbackup=" + c.boolBackup + "\n");
        fs::remove(path + ".bak");
        ASSERT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(fs::exists(path + ".bak"), c.made);
        if (c.made) {
            EXPECT_EQ(ReadFile(path + ".bak"), "old\n");
        }
        EXPECT_EQ(ReadFile(path), "changed\n");
    }
}

TEST_F(FileSaveTest, SecondSaveReplacesTheOldBackup) {
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    TaskRec *task = OpenChanged("v1\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    SetText(task, TextLine(task, 1), "v3");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path + ".bak"), "changed\n");
    EXPECT_EQ(ReadFile(path), "v3\n");
}

// The backup beside the file holds the original bytes however the file is
// reached: a file with one name keeps its own inode as the backup; a file
// with a second name is copied and then written in place, so it stays the
// same file and its other name sees the new version; a file opened through a
// symbolic link is backed up as a plain file, and the link stays a link to
// the file that gets the new version.
struct BakCase {
    const char *name;
    bool secondName;
    bool viaSymlink;
    bool sameInode;
};

TEST_F(FileSaveTest, BackupBesideHoldsTheOriginal) {
    const BakCase cases[] = {
        {"one name", false, false, true},
        {"second name", true, false, false},
        {"symbolic link", false, true, true},
    };
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    Profile("T", V_PROF);
    for (const BakCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string real = WriteFile(Data(std::string("r-") + (c.viaSymlink ? "l" : c.secondName ? "s" : "o")), "old\n");
        std::string opened = real;
        if (c.viaSymlink) {
            opened = real + ".lnk";
            fs::create_symlink(real, opened);
        }
        if (c.secondName) fs::create_hard_link(real, real + ".other");
        struct stat before;
        ASSERT_EQ(::stat(real.c_str(), &before), 0);
        TaskRec *task = Open(opened, "T");
        SetText(task, TextLine(task, 1), "changed");
        TaskSetModified(task, 1);
        ASSERT_EQ(FileSave(task, 0), 0);
        std::string bak = opened + ".bak";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bak)));
        EXPECT_EQ(ReadFile(bak), "old\n");
        EXPECT_EQ(ReadFile(opened), "changed\n");
        struct stat after;
        ASSERT_EQ(::stat(bak.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameInode);
        ASSERT_EQ(::stat(real.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.secondName) << "only a file with other names stays itself";
        if (c.secondName) {
            EXPECT_EQ(ReadFile(real + ".other"), "changed\n");
        }
        if (c.viaSymlink) {
            EXPECT_TRUE(fs::is_symlink(opened));
            EXPECT_EQ(ReadFile(real), "changed\n");
        }
        // A second save replaces the backup with the first save's version.
        SetText(task, TextLine(task, 1), "again");
        ASSERT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(ReadFile(bak), "changed\n");
        EXPECT_EQ(ReadFile(opened), "again\n");
        if (c.secondName) {
            EXPECT_EQ(ReadFile(real + ".other"), "again\n");
        }
    }
}

// Without a backup too, a file with a second name is written in place: both
// names see the new version and nothing else is left in the folder.
TEST_F(FileSaveTest, SecondNameSeesTheSavedVersion) {
    VarStorePut(sess, "ZBACKUP", "NEVER");
    TaskRec *task = OpenChanged("old\nsecond line\n");
    fs::create_hard_link(path, path + ".other");
    struct stat before, after;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(FileSave(task, 0), 0);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(path + ".other"), "changed\nsecond line\n");
    EXPECT_EQ(FilesIn(dataDir), 2);
    EXPECT_TRUE(Shown("FILE90"));
}

TEST_F(FileSaveTest, NewEmptyFileGetsNoBackup) {
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    Profile("T", V_PROF);
    TaskRec *task = Open(Data("new.txt"), "T");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_FALSE(fs::exists(Data("new.txt.bak")));
}

TEST_F(FileSaveTest, BackupFolderFromTheOptionsFile) {
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    fs::create_directories(tmpDir + "/bk");
    WriteFile(rwDir + "/System/" + userName + "/OptionsBackupPaths.txt",
              "\"/elsewhere\" \"/nowhere\"\r\n\"" + dataDir + "\" \"" + tmpDir + "/bk\"\r\n");
    TaskRec *task = OpenChanged("old\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(tmpDir + "/bk/a.txt"), "old\n");
    EXPECT_EQ(ReadFile(path), "changed\n");
    EXPECT_FALSE(fs::exists(path + ".bak"));
}

TEST_F(FileSaveTest, BackupFolderProblemsRefuseTheSave) {
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    TaskRec *task = OpenChanged("old\n", std::string(V_PROF) + "BackupPath=" + tmpDir + "/missing\n");
    TaskSetEndAllowed(task, 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_NE(MsgText("FILE75").find("Specified backup path does not exist:\n\n        "), std::string::npos);
    EXPECT_FALSE(TaskIsEndAllowed(task));
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_EQ(ReadFile(path), "old\n");

    ClearMessages();
    TaskGetProfile(task)->BackupPath[0] = 0;
    std::snprintf(TaskGetProfile(task)->BackupPath, 259, "%s/./", dataDir.c_str());
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(MsgText("FILE75"),
              "Can not backup modified file, backup path is same as current path, use SAVEAS to save.");
    EXPECT_EQ(ReadFile(path), "old\n");
}

// Faults aimed at one file: a call on a descriptor whose file name begins
// with g_aim fails (only the first such call when g_aimOnce), all others work.
std::string g_aim;
bool g_aimOnce = false, g_aimHit = false;

bool Aimed(int fd) {
    char link[64], name[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, name, sizeof name - 1);
    if (n <= 0) return false;
    name[n] = 0;
    const char *base = std::strrchr(name, '/');
    if (!base || std::strncmp(base + 1, g_aim.c_str(), g_aim.size()) != 0) return false;
    if (g_aimOnce && g_aimHit) return false;
    g_aimHit = true;
    return true;
}
long AimedFullDisk(int fd, const void *buf, size_t n) {
    if (Aimed(fd)) { errno = ENOSPC; return -1; }
    return ::write(fd, buf, n);
}
int AimedFsync(int fd) {
    if (Aimed(fd)) { errno = EIO; return -1; }
    return ::fsync(fd);
}
int AimedClose(int fd) {
    if (Aimed(fd)) { ::close(fd); errno = EIO; return -1; }
    return ::close(fd);
}
void Aim(const char *name, bool once) {
    g_aim = name;
    g_aimOnce = once;
    g_aimHit = false;
}

// One system call of the replace made to fail, and what the save must show.
// A file with a second name is written in place: its old bytes are copied
// first and put back after a failure (said in a second message).
struct FailCase {
    const char *name;
    void (*inject)(OsWriteCalls *);
    const char *id;
    bool secondName = false;
    bool putBack = false;
};

const FailCase FAIL_CASES[] = {
    {"full disk", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; }, "FILE85"},
    {"denied write", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = EACCES; return -1; }; }, "FILE85"},
    {"short write", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t n) -> long { errno = 0; return n > 1 ? (long)n / 2 : 0; }; }, "FILE85"},
    {"fsync", [](OsWriteCalls *c) { c->fsyncFn = [](int) { errno = EIO; return -1; }; }, "FILE85"},
    {"rename", [](OsWriteCalls *c) { c->renameFn = [](const char *, const char *) { errno = EACCES; return -1; }; }, "FILE85"},
    {"close", [](OsWriteCalls *c) { c->closeFn = [](int) { errno = EIO; return -1; }; }, "FILE85"},
    {"create", [](OsWriteCalls *c) { c->openFn = [](const char *, int, unsigned) { errno = EACCES; return -1; }; }, "FILE80"},
    {"second name: full disk for the copy", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; }, "FILE80", true},
    {"second name: full disk", [](OsWriteCalls *c) { Aim("a.txt", true); c->writeFn = AimedFullDisk; }, "FILE85", true, true},
    {"second name: fsync", [](OsWriteCalls *c) { Aim("a.txt", true); c->fsyncFn = AimedFsync; }, "FILE85", true, true},
    {"second name: close", [](OsWriteCalls *c) { Aim("a.txt", true); c->closeFn = AimedClose; }, "FILE85", true, true},
};

TEST_F(FileSaveTest, FailedWritesLeaveTheOldFileWhole) {
    for (const FailCase &c : FAIL_CASES) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        TaskRec *task = OpenChanged("original\r\nsecond\r\n");
        std::string other = path + ".other";
        struct stat before, after;
        if (c.secondName) fs::create_hard_link(path, other);
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        c.inject(OS_write_calls());
        int rc = FileSave(task, 0);
        OS_write_calls_reset();
        EXPECT_EQ(rc, -1);
        EXPECT_TRUE(Shown(c.id));
        EXPECT_FALSE(Shown("FILE90"));
        EXPECT_TRUE(TaskIsModified(task));
        EXPECT_EQ(ReadFile(path), "original\r\nsecond\r\n");
        EXPECT_EQ(FilesIn(dataDir), c.secondName ? 2 : 1) << "no half-written file may stay behind";
        bool toldPutBack = false;
        for (const ShownMsg &m : Messages())
            toldPutBack |= m.text == "The old content of " + path + " was put back.";
        EXPECT_EQ(toldPutBack, c.putBack);
        if (c.secondName) {
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(ReadFile(other), "original\r\nsecond\r\n");
        }
        // The same task saves once the disk works again.
        EXPECT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(ReadFile(path), "changed\r\nsecond\r\n");
        if (c.secondName) {
            EXPECT_EQ(ReadFile(other), "changed\r\nsecond\r\n");
            fs::remove(other);
        }
    }
}

// When the old bytes cannot be put back either, the save says where they are.
TEST_F(FileSaveTest, InPlaceWriteThatCannotBePutBackNamesTheCopy) {
    TaskRec *task = OpenChanged("original\n");
    fs::create_hard_link(path, path + ".other");
    Aim("a.txt", false);
    OS_write_calls()->writeFn = AimedFullDisk;
    EXPECT_EQ(FileSave(task, 0), -1);
    OS_write_calls_reset();
    EXPECT_TRUE(Shown("FILE85"));
    std::string kept;
    for (auto &e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind(".a.txt.lymold", 0) == 0) kept = e.path().string();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFile(kept), "original\n");
    EXPECT_EQ(Messages().back().text,
              "The old content of " + path + " could not be put back; it is kept in " + kept + ".");
}

// After a failed save the ".bak" is a file of its own, so a program that
// rewrites the file in place cannot change the backup; when even its copy
// finds no room, it goes (the file itself is whole).
TEST_F(FileSaveTest, FailedSaveLeavesTheBackupAFileOfItsOwn) {
    VarStorePut(sess, "ZBACKUP", "ALWAYS");
    const struct {
        const char *name;
        const char *aim; // the files whose writes find the disk full
        bool bakKept;
    } cases[] = {
        {"no room for the new version", ".a.txt.lymnew", true},
        {"no room at all", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenChanged("original\n");
        fs::remove(path + ".bak");
        Aim(c.aim, false);
        OS_write_calls()->writeFn = AimedFullDisk;
        EXPECT_EQ(FileSave(task, 0), -1);
        OS_write_calls_reset();
        EXPECT_TRUE(Shown("FILE85"));
        EXPECT_EQ(fs::exists(path + ".bak"), c.bakKept);
        if (c.bakKept) {
            EXPECT_FALSE(fs::equivalent(path, path + ".bak"));
            std::FILE *f = std::fopen(path.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            std::fputs("ORIGINAL", f);
            std::fclose(f);
            EXPECT_EQ(ReadFile(path + ".bak"), "original\n");
        }
        EXPECT_EQ(FilesIn(dataDir), c.bakKept ? 2 : 1);
    }
}

// A save that was killed leaves its new version beside the file; the next
// save of the file removes it, but not what a running process is writing.
TEST_F(FileSaveTest, SaveRemovesWhatAKilledSaveLeftBehind) {
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    TaskRec *task = OpenChanged("original\n");
    std::string killed = WriteFile(Data(".a.txt.lymnew" + std::to_string(ended) + "-1"), std::string(4096, 'x'));
    std::string running = WriteFile(Data(".a.txt.lymnew" + std::to_string(::getpid()) + "-999"), "y");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(ReadFile(path), "changed\n");
}

// A disk with room for the records but not for the end-of-file byte after them.
long g_roomLeft = 0;
long WriteWhileRoomLeft(int fd, const void *buf, size_t n) {
    if (g_roomLeft <= 0) { errno = ENOSPC; return -1; }
    long put = ::write(fd, buf, n < (size_t)g_roomLeft ? n : (size_t)g_roomLeft);
    if (put > 0) g_roomLeft -= put;
    return put;
}

// When only the end-of-file byte cannot be written the save says so with
// FILE100, not FILE85, and the old file stays whole; a failure in the records
// is still FILE85.
TEST_F(FileSaveTest, EndOfFileByteFailureIsToldApart) {
    const std::string eofProf = std::string(V_PROF) + "BOOLeofwrite=TRUE\n";
    const struct {
        long room;
        const char *id;
    } cases[] = {{17, "FILE100"}, {16, "FILE85"}, {0, "FILE85"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room);
        ClearMessages();
        TaskRec *task = OpenChanged("original\r\nsecond\r\n", eofProf);
        g_roomLeft = c.room;  // "changed\r\nsecond\r\n" is 17 bytes
        OS_write_calls()->writeFn = WriteWhileRoomLeft;
        int rc = FileSave(task, 0);
        OS_write_calls_reset();
        EXPECT_EQ(rc, -1);
        ASSERT_TRUE(Shown(c.id));
        EXPECT_EQ(Messages().size(), 1u);
        if (std::string(c.id) == "FILE100") {
            EXPECT_EQ(MsgText("FILE100"), "'" + path + "' not written to disk.");
        }
        EXPECT_TRUE(TaskIsModified(task));
        EXPECT_EQ(ReadFile(path), "original\r\nsecond\r\n");
        EXPECT_EQ(FilesIn(dataDir), 1);
        ASSERT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(ReadFile(path), "changed\r\nsecond\r\n\x1A");
    }
}

// END saves a modified task; when that save fails the task stays with its
// changes, and once the disk works END saves and ends it.
TEST_F(FileSaveTest, EndKeepsTheTaskWhenItsSaveFails) {
    for (const char *prompt : {"FALSE", "TRUE"}) {
        SCOPED_TRACE(prompt);
        ClearMessages();
        VarStorePut(sess, "ZPROMPTONEXIT", prompt);
        TaskRec *task = OpenChanged("original\n");
        bool asks = std::strcmp(prompt, "TRUE") == 0;
        FAIL_CASES[0].inject(OS_write_calls());
        if (asks) PlatTestAnswerPush("YES");
        EXPECT_EQ(TaskEnd(task), 0);
        OS_write_calls_reset();
        EXPECT_TRUE(Shown("FILE85"));
        EXPECT_TRUE(TaskIsModified(task));
        EXPECT_EQ(ReadFile(path), "original\n");
        if (asks) PlatTestAnswerPush("YES");
        ASSERT_EQ(TaskEnd(task), 1);
        tasks.pop_back();   // ended and freed
        EXPECT_EQ(ReadFile(path), "changed\n");
    }
}

TEST_F(FileSaveTest, WriteErrorMessageText) {
    TaskRec *task = OpenChanged("x\n");
    FAIL_CASES[0].inject(OS_write_calls());
    FileSave(task, 0);
    EXPECT_EQ(MsgText("FILE85"), "File " + path + ", write error.");
}

// Empty records are written as empty records wherever they lie (an empty
// line may hold no text at all).
TEST_F(FileSaveTest, EmptyRecordsAreWritten) {
    for (const char *text : {"x\n\n", "x\n\ny\n", "x\n\n\n\ny\n"}) {
        SCOPED_TRACE(text);
        TaskRec *task = OpenChanged(text);
        ASSERT_EQ(FileSave(task, 0), 0);
        EXPECT_EQ(ReadFile(path), std::string("changed") + (text + 1));
    }
}

TEST_F(FileSaveTest, PermissionsAreKept) {
    TaskRec *task = OpenChanged("x\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Loading recorded the file as it was; changing its mode changes no data.
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileSaveTest, ChangedOnDiskIsRefusedEvenAtTheFirstSave) {
    TaskRec *task = OpenChanged("mine\n");
    WriteFile(path, "someone else's longer text\n");
    TaskSetEndAllowed(task, 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(MsgText("FILE70"), path + " modified by other program, can not write under this name, "
                                        "use SAVEAS to save contents.");
    EXPECT_FALSE(TaskIsEndAllowed(task));
    EXPECT_EQ(ReadFile(path), "someone else's longer text\n");
}

// Another program rewrites the file in place with text of the same length
// within the same second: only the finer part of the time tells.
TEST_F(FileSaveTest, SameSizeRewriteWithinTheSecondIsRefused) {
    TaskRec *task = OpenChanged("mine\n");
    fs::file_time_type loaded = fs::last_write_time(path);
    {
        std::FILE *f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fputs("them\n", f);
        std::fclose(f);
    }
    fs::last_write_time(path, loaded + std::chrono::nanoseconds(1));
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE70"));
    EXPECT_EQ(ReadFile(path), "them\n");
}

TEST_F(FileSaveTest, ChangedOnDiskAfterASaveIsRefused) {
    TaskRec *task = OpenChanged("mine\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    fs::remove(path);
    WriteFile(path, "replaced\n");   // a new file under the same name
    SetText(task, TextLine(task, 1), "again");
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_TRUE(Shown("FILE70"));
    EXPECT_EQ(ReadFile(path), "replaced\n");
}

TEST_F(FileSaveTest, FixedLinesArePaddedInTheTask) {
    TaskRec *task = OpenChanged(std::string(80, 'a'), "Recfm=FIXED\nMaxRecLen=80\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(LineGetLength(TextLine(task, 1)), 80);
    EXPECT_EQ(TaskGetRecsPadded(task), 1);
    EXPECT_EQ(ReadFile(path), "changed" + std::string(73, ' '));
}

TEST_F(FileSaveTest, QuietSaveAndSuccessFlags) {
    TaskRec *task = OpenChanged("x\n");
    TaskSetQuietSave(task, 1);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_FALSE(Shown("FILE90"));
    EXPECT_FALSE(TaskIsModified(task));
    EXPECT_FALSE(TaskIsNewFileSaved(task));
}

TEST_F(FileSaveTest, BrowseRefusesAndClearsModified) {
    Profile("T", V_PROF);
    std::string p = WriteFile(Data("b.txt"), "x\n");
    TaskRec *task = Open(p, "T", 1);
    TaskSetModified(task, 1);
    EXPECT_EQ(FileSave(task, 0), -1);
    EXPECT_EQ(MsgText("FILE65"), "SAVE is disabled, file not written");
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(FileSaveTest, ExitMacroRunsUnlessSuppressed) {
    TaskRec *task = OpenChanged("x\n", std::string(V_PROF) + "Xmacro=MYEXIT\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_NE(MsgText("XMAC10").find("MYEXIT"), std::string::npos);
    ClearMessages();
    VarStorePut(sess, "ZSUPPRESSIANDX", "TRUE");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_FALSE(Shown("XMAC10"));
}

// The exit macro runs as given, however long: a piece of it never runs alone.
TEST_F(FileSaveTest, LongExitMacroRunsWhole) {
    std::string chain;
    while (chain.size() < 60) chain += "top;";
    chain += "change changed DONE all quiet";
    VarStorePut(sess, "ZXMACRO", chain.c_str());
    TaskRec *task = OpenChanged("x\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "DONE\n");
    EXPECT_FALSE(Shown("XMAC10"));
}

TEST_F(FileSaveTest, ExitMacroThatSavesDoesNotRunItselfAgain) {
    TaskRec *task = OpenChanged("x\n", std::string(V_PROF) + "Xmacro=SAVE\n");
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "changed\n");
}

TEST_F(FileSaveTest, EntabRecord) {
    struct Case {
        const char *in;
        int width;
        const char *out;
    } cases[] = {
        {"        X", 4, "\t\tX"}, {"abc X", 4, "abc X"}, {"ab  X", 4, "ab\tX"},
        {"a     X", 4, "a\t  X"}, {"  ", 2, "\t"},      {"x  ", 8, "x  "},
    };
    TaskRec *task = OpenChanged("x\n");
    for (const Case &c : cases) {
        uint8_t out[64];
        int32_t n = 0;
        FileEntabRecord(task, out, reinterpret_cast<const uint8_t *>(c.in), &n, (int32_t)std::strlen(c.in), c.width);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), n), c.out) << c.in;
    }
}

} // namespace

// Records still packed are written straight from where they were read,
// without being made lines; a run holding a record the profile now wants
// shaped (here a trailing blank to strip) is made lines and written the
// line's way, the others stay packed.
TEST_F(FileSaveTest, PackedRecordsAreWrittenWithoutBecomingLines) {
    std::string text, saved;
    constexpr int kRecords = 3000;
    for (int i = 1; i <= kRecords; ++i) {
        std::string r = "record " + std::to_string(i) + (i == 2000 ? "  " : "");
        text += r + "\n";
        saved += "record " + std::to_string(i) + "\n";
    }
    Profile("T", std::string(V_PROF) + "TrailingBlanksOption=KeepBlanks\n");
    path = WriteFile(Data("packed.txt"), text);
    TaskRec *task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    int32_t nodes = TaskGetLineList(task)->count;
    ASSERT_LT(nodes, 50);
    TaskSetModified(task, 1);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(TaskGetLineList(task)->count, nodes);

    std::snprintf(TaskGetProfile(task)->TrailingBlanksOption, sizeof TaskGetProfile(task)->TrailingBlanksOption,
                  "%s", "StripBlanksOnWrite");
    TaskSetModified(task, 1);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_GT(TaskGetLineList(task)->count, nodes);
    EXPECT_LT(TaskGetLineList(task)->count, nodes + 600) << "only the run of record 2000 became lines";
    EXPECT_EQ(LineGetLength(TextLine(task, 2000)), 11);
}

// An empty line has no text at all: it is written as its record end alone,
// whether it came from the file or was inserted (no copy from a null text).
TEST_F(FileSaveTest, EmptyLinesAreWrittenStraight) {
    TaskRec *task = OpenChanged("first\n\nthird\n", std::string(V_PROF) + "TabsOut=0\n");
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
    }
    ASSERT_EQ(TaskInsertBelow(task, TextLine(task, 3), 1), 0);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_EQ(ReadFile(path), "changed\n\nthird\n\n");
}
