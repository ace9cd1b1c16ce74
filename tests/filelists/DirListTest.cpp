// Directory lists: scans of fixture folders built in the test's temporary folder.
#include "VeTest.h"
#include "Unprivileged.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/DirList.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

// "D:name" for a directory entry, "F:name" for a file entry, in list order.
std::vector<std::string> Rows(const DirListHeader *list)
{
    // Directories are walked before files, so each D: row precedes the F: rows even when the list
    // is not sorted.
    std::vector<std::string> rows;
    for (auto *e = ListFirstAs<DirEntry>(&list->dirs); e; e = ListNextAs(e))
        rows.push_back(std::string("D:") + e->name);
    for (auto *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e))
        rows.push_back(std::string("F:") + e->name);
    return rows;
}

// Takes its own copy, so the caller's vector keeps list order. The sort is by byte: "F:.profile"
// comes before "F:B.TXT", and that before "F:a.txt", which is the order the expected rows must be
// written in.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Full paths (directory + name) of the directory entries, in list order.
std::vector<std::string> DirPaths(const DirListHeader *list)
{
    std::vector<std::string> paths;
    for (auto *e = ListFirstAs<DirEntry>(&list->dirs); e; e = ListNextAs(e))
        paths.push_back(std::string(e->directory) + e->name);
    return paths;
}

// Looks through the directories first, then the files, and returns the first entry whose name
// matches exactly, case included. The entry still belongs to the list; nullptr means the name is
// not listed.
DirEntry *FindEntry(const DirListHeader *list, const std::string &name)
{
    for (const ListHead *h : {&list->dirs, &list->files})
        for (auto *e = ListFirstAs<DirEntry>(h); e; e = ListNextAs(e))
            if (name == e->name)
                return e;
    return nullptr;
}

} // namespace

// Gives each test an empty folder to fill and frees the lists made through List. A test that calls
// DirList directly has to free the result itself.
class DirListTest : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        // Built from tmpDir, hence after the base SetUp.
        top = tmpDir + "/top";
        fs::create_directories(top);
    }
    void TearDown() override {
        for (DirListHeader *list : lists)
            DirListFree(list);
        VeTest::TearDown();
    }
    // The default content is one byte, so a file is empty only when a test passes "". Some tests
    // name a file in a folder they have not made, as in "src/sub/g.c", and count on WriteFile to
    // create it.
    std::string Make(const std::string &rel, const std::string &bytes = "x") {
        return WriteFile(top + "/" + rel, bytes);
    }
    void MakeDir(const std::string &rel) { fs::create_directories(top + "/" + rel); }
    // Lists and keeps the list for TearDown.
    DirListHeader *List(const std::string &folder, const char *fileMask, const char *dirMask, int dirs, int files,
                        int recursive, DirListHeader *into = nullptr) {
        // When into is given, the scan adds to that list and returns it. It was registered when it
        // was first made, so recording it again would make TearDown free it twice.
        DirListHeader *list = DirList(sess, into, folder.c_str(), fileMask, dirMask, dirs, files, recursive);
        if (list && !into)
            lists.push_back(list);
        return list;
    }
    // Held without a trailing slash. The directory field of an entry does end in one, which is why
    // the tests compare it with top + "/".
    std::string top;
    std::vector<DirListHeader *> lists;
};

TEST_F(DirListTest, MasksChooseNamesInAnyCase)
{
    // page.htm and page.HTM, like Recycled and RECYCLED below, are separate entries only on a file
    // system that distinguishes case.
    for (const char *name : {"a.txt", "B.TXT", "page.htm", "page.HTM", "page.html", ".profile", "noext", "x.tar.gz"})
        Make(name);
    for (const char *dir : {"sub1", "RECYCLED", "RECYCLER", "Recycled", ".hidden", "src.d"})
        MakeDir(dir);
    // "*.*" also takes names without a dot, such as noext, and "noext.*" takes noext itself. A ?
    // stands for one character, so "page.ht?" takes page.htm but not page.html. An empty mask
    // lists nothing. RECYCLED and RECYCLER are left out even under "*.*", while the differently
    // cased Recycled stays: that exclusion depends on case although the masks do not.
    const struct {
        const char *fileMask, *dirMask;
        int dirs, files;
        std::vector<std::string> rows;
    } cases[] = {
        {"*.*", "", 0, 1, {"F:.profile", "F:B.TXT", "F:a.txt", "F:noext", "F:page.HTM", "F:page.htm", "F:page.html", "F:x.tar.gz"}},
        {"*.htm", "", 0, 1, {"F:page.HTM", "F:page.htm"}},
        {"*.TXT", "", 0, 1, {"F:B.TXT", "F:a.txt"}},
        {"PAGE.*", "", 0, 1, {"F:page.HTM", "F:page.htm", "F:page.html"}},
        {"page.ht?", "", 0, 1, {"F:page.HTM", "F:page.htm"}},
        {"noext.*", "", 0, 1, {"F:noext"}},
        {"*", "", 0, 1, {"F:.profile", "F:B.TXT", "F:a.txt", "F:noext", "F:page.HTM", "F:page.htm", "F:page.html", "F:x.tar.gz"}},
        {"", "", 0, 1, {}},
        {"nothing*", "", 0, 1, {}},
        {"", "*.*", 1, 0, {"D:.hidden", "D:Recycled", "D:src.d", "D:sub1"}},
        {"", "SUB*", 1, 0, {"D:sub1"}},
        {"", "*.d", 1, 0, {"D:src.d"}},
        {"*.txt", "s*", 1, 1, {"D:src.d", "D:sub1", "F:B.TXT", "F:a.txt"}},
    };
    for (const auto &c : cases) {
        DirListHeader *list = List(top, c.fileMask, c.dirMask, c.dirs, c.files, 0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Sorted(Rows(list)), c.rows) << c.fileMask << " / " << c.dirMask;
        // The counters are kept apart from the chained entries, so they are checked both against
        // each other and against a real count of the chain.
        EXPECT_EQ(list->totalCount, list->dirCount + list->fileCount);
        EXPECT_EQ(list->dirCount, ListCount(&list->dirs));
    }
    // A mask that matches nothing gives an empty list, not a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DirListTest, EntriesCarryTheirFolderNameSizeDateAndAttributes)
{
    std::string ro = Make("ro.dat", std::string(1536, 'r'));
    ::chmod(ro.c_str(), 0444);
    Make(".profile", "");
    MakeDir("sub");
    // UTIME_OMIT leaves the access time alone; only the modification time is set, and that is the
    // one the entry must show.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ro.c_str(), times, 0), 0);
    DirListHeader *list = List(top, "*.*", "*.*", 1, 1, 0);
    ASSERT_NE(list, nullptr);

    DirEntry *e = FindEntry(list, "ro.dat");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->directory), top + "/");
    // The back pointer matters because DirEntryUnlink and DirEntryFree are given the entry alone,
    // yet the counts of its list have to change.
    EXPECT_EQ(e->list, list);
    EXPECT_EQ(e->nameLen, 6);
    EXPECT_STREQ(e->ext, "dat");
    EXPECT_EQ(e->extLen, 3);
    EXPECT_EQ(e->size, 1536u);
    // 1536 is shown as "1,536": four digits and a comma.
    EXPECT_EQ(e->sizeWidth, 5);
    EXPECT_EQ(e->isDir, 0);
    EXPECT_EQ(e->attrReadOnly, 1);
    EXPECT_EQ(e->attrHidden, 0);
    EXPECT_EQ(e->attrArchive, 0);
    EXPECT_EQ(e->attrSystem, 0);
    // The expected fields go through localtime_r, so the test holds in any time zone. tm_year
    // counts from 1900 and tm_mon from 0, while the entry stores the full year and months from 1.
    time_t t = 1700000000;
    struct tm local;
    localtime_r(&t, &local);
    EXPECT_EQ(e->year, local.tm_year + 1900);
    EXPECT_EQ(e->month, local.tm_mon + 1);
    EXPECT_EQ(e->day, local.tm_mday);
    EXPECT_EQ(e->hour, local.tm_hour);
    EXPECT_EQ(e->minute, local.tm_min);
    EXPECT_EQ(e->second, local.tm_sec);

    DirEntry *hidden = FindEntry(list, ".profile");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->attrHidden, 1);
    EXPECT_EQ(hidden->attrReadOnly, 0);
    // A leading dot marks a hidden name and does not start an extension.
    EXPECT_STREQ(hidden->ext, "");
    DirEntry *sub = FindEntry(list, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->isDir, 1);
    // A folder is listed with size 0, whatever size the file system reports for it.
    EXPECT_EQ(sub->size, 0u);
    // The folder keeps the time at which it was just created, so only a lower bound can be
    // checked.
    EXPECT_GT(sub->year, 2000);
    EXPECT_EQ(list->wantDirs, 1);
    EXPECT_EQ(list->wantFiles, 1);
    EXPECT_EQ(list->fileMask, "*.*");
    EXPECT_EQ(list->severalDirs, 0);
}

TEST_F(DirListTest, ARecordOfTheFolderEndsInOneSlash)
{
    Make("f");
    DirListHeader *without = List(top, "*.*", "", 0, 1, 0);
    DirListHeader *with = List(top + "/", "*.*", "", 0, 1, 0);
    ASSERT_EQ(ListCount(&without->files), 1);
    ASSERT_EQ(ListCount(&with->files), 1);
    EXPECT_EQ(std::string(ListFirstAs<DirEntry>(&without->files)->directory), top + "/");
    EXPECT_EQ(std::string(ListFirstAs<DirEntry>(&with->files)->directory), top + "/");
    // The root already ends in its slash and must not become "//".
    DirListHeader *root = List("/", "", "*.*", 1, 0, 0);
    ASSERT_GT(ListCount(&root->dirs), 0);
    EXPECT_STREQ(ListFirstAs<DirEntry>(&root->dirs)->directory, "/");
}

TEST_F(DirListTest, AFileOfMoreThanFourGigabytesKeepsItsWholeSize)
{
    std::string big = Make("big.iso", "");
    fs::resize_file(big, 4831838208ull); // 4.5 GiB, sparse
    DirListHeader *list = List(top, "*.iso", "", 0, 1, 0);
    ASSERT_EQ(ListCount(&list->files), 1);
    DirEntry *e = ListFirstAs<DirEntry>(&list->files);
    // The size does not fit in 32 bits: cut to them, 4831838208 would come out as 536870912.
    EXPECT_EQ(e->size, 4831838208ull);
    EXPECT_EQ(e->sizeWidth, 13);
}

TEST_F(DirListTest, ARecursiveScanIsDepthFirstAndNeverEntersALinkToAFolder)
{
    for (const char *dir : {"a/b/c", "a/d", "e"})
        MakeDir(dir);
    // This link points back to an ancestor, so a scan that followed it would go round through
    // a/loop/a/loop. The link is still expected as an entry of its own.
    fs::create_directory_symlink(top, top + "/a/loop");
    fs::create_directory_symlink(top + "/e", top + "/elink");
    DirListHeader *list = List(top, "", "*.*", 1, 0, 1);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> paths = DirPaths(list);
    // elink names the listed folder e again: e keeps its own name, whatever the scan order.
    std::vector<std::string> want = {top + "/a", top + "/a/b", top + "/a/b/c", top + "/a/d", top + "/a/loop",
                                     top + "/e"};
    EXPECT_EQ(Sorted(paths), want);
    // Every folder is followed at once by everything below it.
    for (size_t i = 0; i < paths.size(); i++) {
        // j moves past the unbroken run of paths below paths[i]; from there on, none may start
        // with that prefix. If a comes first and e last, i = 0 leaves j at 5, the index of e. The
        // added slash keeps a sibling such as "ab" from counting as part of "a".
        size_t j = i + 1;
        while (j < paths.size() && paths[j].rfind(paths[i] + "/", 0) == 0)
            j++;
        for (size_t k = j; k < paths.size(); k++)
            EXPECT_NE(paths[k].rfind(paths[i] + "/", 0), 0u) << paths[k] << " strays from " << paths[i];
    }
    // The entries lie in top, a and a/b, so more than one folder contributed.
    EXPECT_EQ(list->severalDirs, 1);
    EXPECT_EQ(list->cancelled, 0);
}

TEST_F(DirListTest, ATreeReachedTwiceIsScannedForFoldersOnceAndListsEachFileOnce)
{
    MakeDir("a/b");
    Make("f.txt");
    DirListHeader *list = List(top, "*.txt", "*.*", 1, 1, 1);
    ASSERT_NE(list, nullptr);
    // The second scan returns the same list and finds nothing new, so the counts below are those
    // of a single scan: two folders and one file.
    EXPECT_EQ(List(top, "*.txt", "*.*", 1, 1, 1, list), list);
    EXPECT_EQ(Sorted(Rows(list)), (std::vector<std::string>{"D:a", "D:b", "F:f.txt"}));
    EXPECT_EQ(list->fileCount, 1);
    EXPECT_EQ(list->totalCount, 3);
    // The roots are stored with their closing slash in the order they were entered, and an empty
    // string marks the end. A second scan that went through the tree again would show up as a
    // fourth root.
    EXPECT_EQ(list->scannedRoots[0], top + "/");
    EXPECT_EQ(list->scannedRoots[1], top + "/a/");
    EXPECT_EQ(list->scannedRoots[2], top + "/a/b/");
    EXPECT_EQ(list->scannedRoots[3], "");
}

// However many names reach one file or folder, the list holds it once, under
// the name that is no link when there is one.
TEST_F(DirListTest, EachFileOrFolderIsListedOnceWhateverNamesReachIt)
{
    Make("src/f.c");
    Make("src/sub/g.c");
    fs::create_symlink("f.c", top + "/src/a_link.c");      // before f.c in name order
    fs::create_symlink("z.c", top + "/src/dangling.c");    // names nothing: listed as itself
    fs::create_hard_link(top + "/src/f.c", top + "/src/hard.c");
    fs::create_directory_symlink(top + "/src", top + "/alias");
    fs::create_directory_symlink(top + "/src/sub", top + "/src/a_sub"); // beside the folder it names
    DirListHeader *list = List(top + "/src", "*.c", "*.*", 1, 1, 1);
    ASSERT_NE(list, nullptr);
    // The same folder again, through a link, into the same list.
    EXPECT_EQ(List(top + "/alias", "*.c", "*.*", 1, 1, 1, list), list);
    std::vector<std::string> rows = Sorted(Rows(list));
    // An ASSERT, because the rows are indexed right below and a shorter list would be read past
    // its end.
    ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[0], "D:sub");
    EXPECT_EQ(rows[1], "F:dangling.c");
    // Both hard links are equal names of one file and neither is a symbolic link, so the one met
    // first may stay. The scan order is not fixed, hence either is accepted.
    EXPECT_TRUE(rows[2] == "F:f.c" || rows[2] == "F:hard.c") << rows[2];
    EXPECT_EQ(list->totalCount, 3);
    EXPECT_EQ(FindEntry(list, "sub")->isLink, 0);
    // The folder was reached through alias as well, but the entry keeps the path under which it
    // was first listed.
    EXPECT_EQ(std::string(FindEntry(list, "sub")->directory), top + "/src/");
    EXPECT_EQ(FindEntry(list, "dangling.c")->isLink, 1);
    // An entry taken off the list no longer keeps its file out of it.
    DirEntry *dangling = FindEntry(list, "dangling.c");
    // Unlinking leaves one file in the list. The next scan, though it covers a folder already
    // scanned, must bring dangling.c back and make it two.
    DirEntryUnlink(dangling);
    EXPECT_EQ(List(top + "/src", "dangling.c", "", 0, 1, 0, list), list);
    EXPECT_EQ(list->fileCount, 2);
}

TEST_F(DirListTest, TheRecursiveFileMaskFrontHidesOtherFolders)
{
    for (const char *dir : {"src", "SRCX", "sr", "lib", "sxc"})
        MakeDir(dir);
    // The part of the mask before its first * is compared with the start of each folder name, in
    // any case. With "src*.c" the folders src and SRCX stay visible, while sr is too short and sxc
    // differs. In "s?c*.c" the ? also lets sxc through. Masks that are empty or begin with * have
    // no front and hide nothing.
    const struct {
        const char *fileMask;
        std::set<std::string> hidden;
    } cases[] = {
        {"src*.c", {"sr", "lib", "sxc"}},
        {"s?c*.c", {"sr", "lib"}},
        {"*.*", {}},
        {"*.c", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        DirListHeader *list = List(top, c.fileMask, "*.*", 1, 1, 1);
        std::set<std::string> hidden;
        for (auto *e = ListFirstAs<DirEntry>(&list->dirs); e; e = ListNextAs(e))
            if (e->hidden)
                hidden.insert(e->name);
        EXPECT_EQ(hidden, c.hidden) << c.fileMask;
        // Hiding only sets a flag: the five folders stay in the list.
        EXPECT_EQ(ListCount(&list->dirs), 5);
    }
}

TEST_F(DirListTest, BlankSeparatedMasksAreScannedOneWordAtATime)
{
    for (const char *name : {"a.c", "b.h", "c.txt"})
        Make(name);
    MakeDir("sub");
    Make("sub/d.c");
    DirListHeader *list = List(top, "*.c *.h", "", 0, 1, 1);
    // sub/d.c is missing although the scan is recursive: with an empty folder mask, sub is not
    // entered.
    EXPECT_EQ(Sorted(Rows(list)), (std::vector<std::string>{"F:a.c", "F:b.h"}));
    // The list keeps the whole mask text, not just the last word scanned.
    EXPECT_EQ(list->fileMask, "*.c *.h");
}

TEST_F(DirListTest, LongPathsAndMasksStayWhole)
{
    // Split into two names because a single one is limited to 255 bytes on common file systems;
    // together they still give a path of more than 400 characters.
    std::string deep = std::string(200, 'p') + "/" + std::string(200, 'q');
    MakeDir(deep);
    Make(deep + "/x.txt");
    Make(deep + "/y.dat");
    // A run of stars matches like a single one, so this 304-character mask selects x.txt and
    // leaves y.dat out.
    std::string longMask = std::string(300, '*') + ".txt";
    DirListHeader *list = List(top + "/" + deep, longMask.c_str(), "", 0, 1, 0);
    ASSERT_EQ(Rows(list), std::vector<std::string>{"F:x.txt"});
    EXPECT_EQ(std::string(ListFirstAs<DirEntry>(&list->files)->directory), top + "/" + deep + "/");
    EXPECT_EQ(list->fileMask, longMask);

    DirListHeader *tree = List(top, "*.*", "*.*", 1, 1, 1);
    EXPECT_EQ(DirPaths(tree), (std::vector<std::string>{top + "/" + std::string(200, 'p'), top + "/" + deep}));
}

TEST_F(DirListTest, TheLimitComesFromTheSettingAndIsReportedOncePerRun)
{
    // Zero, negative, non-numeric and empty settings all fall back to 10000; only a positive
    // number is taken as it stands.
    const struct {
        const char *value;
        int32_t limit;
    } limits[] = {{"0", 10000}, {"-5", 10000}, {"abc", 10000}, {"", 10000}, {"25", 25}};
    for (const auto &c : limits) {
        VarStorePut(sess, "ZFLIST.MAXENTRIES", c.value);
        EXPECT_EQ(List(top, "*.*", "", 0, 1, 0)->limit, c.limit) << c.value;
    }

    for (int i = 0; i < 4; i++)
        MakeDir("d" + std::to_string(i));
    for (int i = 0; i < 12; i++)
        Make("f" + std::to_string(i));
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "10");
    // There are 16 candidates for 10 places. The folders take 4 and the files get the remaining 6.
    DirListHeader *list = List(top, "*.*", "*.*", 1, 1, 0);
    EXPECT_EQ(list->totalCount, 10);
    EXPECT_EQ(list->dirCount, 4);
    EXPECT_EQ(list->fileCount, 6);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "DIRLIST10");
    EXPECT_EQ(Messages()[0].text, "File List limited to 10 files, click on menu OPTIONS, item FILE LIST to change limit.");

    // Once per run, whichever list reaches the limit.
    List(top, "*.*", "", 0, 1, 0);
    // Twelve files reach the limit of 10 again, in a new list, yet the message count stays at one.
    EXPECT_EQ(Messages().size(), 1u);

    // A full list scans nothing more, and still tells when it has not told yet.
    SessForgetShown(sess, SESS_ONCE_DIRLIST_LIMIT);
    ClearMessages();
    EXPECT_EQ(List(top, "*.*", "*.*", 1, 1, 0, list), list);
    EXPECT_EQ(list->totalCount, 10);
    EXPECT_TRUE(Shown("DIRLIST10"));
}

TEST_F(DirListTest, EscInARecursiveScanCancelsEveryLevel)
{
    MakeDir("a/b/c");
    MakeDir("d");
    // The key is queued before the scan starts, so the scan finds it waiting at its first check.
    PlatTestQueueKey(nullptr, VK_ESCAPE);
    DirListHeader *list = List(top, "", "*.*", 1, 0, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cancelled, 1);
    EXPECT_EQ(list->totalCount, 1); // the first folder, before its subfolders
    // The scan may be several folders deep when it stops, but the cancellation is reported once
    // and not per level.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "DIRLIST15");
    EXPECT_EQ(Messages()[0].text, "Recursive File List cancelled via ESC key.");

    // The next call starts afresh.
    EXPECT_EQ(List(top + "/a", "*.*", "", 0, 1, 0, list), list);
    // The flag describes the latest call, so reusing a cancelled list clears it.
    EXPECT_EQ(list->cancelled, 0);
}

TEST_F(DirListTest, AFolderThatCannotBeReadAddsNothingSilently)
{
    MakeDir("closed/inner");
    Make("closed/f.txt");
    MakeDir("open");
    ::chmod((top + "/closed").c_str(), 0);
    // Mode 0 does not keep root out, so the scans have to run without privileges to meet an
    // unreadable folder. Both lists are made and freed inside the callback and the verdict comes
    // back as one bool, which leaves nothing from here for TearDown.
    bool ok = RunUnprivileged(tmpDir, [&] {
        DirListHeader *tree = DirList(sess, nullptr, top.c_str(), "*.*", "*.*", 1, 1, 1);
        DirListHeader *closed = DirList(sess, nullptr, (top + "/closed").c_str(), "*.*", "*.*", 1, 1, 0);
        // closed is still listed, since its name is read from top; only what lies inside it is
        // absent.
        bool right = Sorted(Rows(tree)) == std::vector<std::string>{"D:closed", "D:open"} &&
                     closed->totalCount == 0 && Messages().empty();
        DirListFree(tree);
        DirListFree(closed);
        return right;
    });
    ::chmod((top + "/closed").c_str(), 0755);
    EXPECT_TRUE(ok);
    DirListHeader *missing = List(top + "/nowhere", "*.*", "*.*", 1, 1, 1);
    // A folder that does not exist gives an empty list, not nullptr, so callers can read the
    // counts without a special case.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->totalCount, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DirListTest, EntriesFromSeveralFoldersSetTheFlag)
{
    MakeDir("one");
    MakeDir("two");
    Make("one/a");
    Make("two/b");
    DirListHeader *list = List(top + "/one", "*.*", "", 0, 1, 0);
    EXPECT_EQ(list->severalDirs, 0);
    // Scanning the same folder again does not set the flag; it takes a second, different folder.
    List(top + "/one", "*.*", "", 0, 1, 0, list);
    EXPECT_EQ(list->severalDirs, 0);
    List(top + "/two", "*.*", "", 0, 1, 0, list);
    EXPECT_EQ(list->severalDirs, 1);
}

TEST_F(DirListTest, UnlinkAndFreeKeepTheCounts)
{
    Make("a");
    Make("b");
    MakeDir("d");
    DirListHeader *list = List(top, "*.*", "*.*", 1, 1, 0);
    DirEntry *a = FindEntry(list, "a");
    DirEntry *d = FindEntry(list, "d");
    // The entry leaves its list and the counts at the unlink. The free that follows must not count
    // it a second time, or fileCount would end at 0 instead of 1.
    DirEntryUnlink(a);
    DirEntryFree(a);
    DirEntryUnlink(d);
    DirEntryFree(d);
    EXPECT_EQ(list->fileCount, 1);
    EXPECT_EQ(list->dirCount, 0);
    EXPECT_EQ(list->totalCount, 1);
    EXPECT_EQ(Rows(list), std::vector<std::string>{"F:b"});
    EXPECT_EQ(DirEntryGetPath(nullptr), nullptr);
    // The path is the entry's folder with its closing slash, without the file name.
    EXPECT_EQ(std::string(DirEntryGetPath(FindEntry(list, "b"))), top + "/");
    DirListFree(nullptr);
}

TEST_F(DirListTest, AnUnlinkedEntryStaysValidUntilTheListIsFreed)
{
    Make("a");
    Make("b");
    Make("c");
    MakeDir("d");
    DirListHeader *list = List(top, "*.*", "*.*", 1, 1, 0);
    DirEntry *a = FindEntry(list, "a");
    DirEntryUnlink(a);
    DirEntryUnlink(a); // a second time changes nothing
    EXPECT_EQ(list->fileCount, 2);
    // Four entries less one: the repeated unlink must not bring the total down to 2.
    EXPECT_EQ(list->totalCount, 3);
    EXPECT_STREQ(a->name, "a"); // a pending line command may still name it
    EXPECT_EQ(Sorted(Rows(list)), (std::vector<std::string>{"D:d", "F:b", "F:c"}));

    // Freed without unlinking first: it leaves its list.
    DirEntryFree(FindEntry(list, "b"));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"D:d", "F:c"}));
    EXPECT_EQ(list->fileCount, 1);

    // A pseudo row first in the directory list is taken from there, uncounted.
    auto *pseudo = static_cast<DirEntry *>(MemPoolAlloc(list->pool, int32_t(sizeof(DirEntry))));
    pseudo->list = list;
    pseudo->pseudoRow = 1;
    // The name is allocated separately from the pooled record; 12 bytes hold the 11 characters and
    // the terminating zero.
    pseudo->name = static_cast<char *>(MemAlloc(12));
    std::memcpy(pseudo->name, "Top of List", 12);
    // ListPrepend links the row without raising dirCount, so taking it off must not lower the
    // count either. Otherwise d would still be listed with a dirCount of 0.
    ListPrepend(&list->dirs, AsListNode(pseudo));
    DirEntryUnlink(pseudo);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"D:d", "F:c"}));
    EXPECT_EQ(list->dirCount, 1);
    EXPECT_EQ(list->totalCount, 2);
    // The list frees what is still unlinked (the sanitizer run sees no leak).
}

TEST_F(DirListTest, HasNameComparesFileNamesInAnyCase)
{
    MakeDir("one");
    MakeDir("two");
    Make("one/Alpha.fp");
    Make("one/beta.fp");
    Make("two/ALPHA.FP");
    DirListHeader *one = List(top + "/one", "*.*", "", 0, 1, 0);
    DirListHeader *two = List(top + "/two", "*.*", "", 0, 1, 0);
    EXPECT_EQ(DirListHasName(one, two, FindEntry(one, "Alpha.fp")), 1);
    EXPECT_EQ(DirListHasName(one, two, FindEntry(one, "beta.fp")), 0);
    // A list is not compared with itself: the answer is 0 although the name is plainly in it.
    EXPECT_EQ(DirListHasName(one, one, FindEntry(one, "Alpha.fp")), 0);
    // With either list missing the answer is 0.
    EXPECT_EQ(DirListHasName(one, nullptr, FindEntry(one, "Alpha.fp")), 0);
    EXPECT_EQ(DirListHasName(nullptr, two, FindEntry(one, "Alpha.fp")), 0);
}

TEST(DirListServices, ExtensionSplit)
{
    // The extension follows the last dot, so x.tar.gz gives gz. A final dot gives none. Fifteen
    // characters fit, while sixteen give an empty extension and not a shortened one.
    const struct {
        const char *name, *ext;
    } cases[] = {
        {"a.txt", "txt"}, {".profile", ""}, {"a.", ""}, {"x.tar.gz", "gz"}, {"noext", ""}, {"..a.b", "b"},
        {"f.123456789012345", "123456789012345"}, {"f.1234567890123456", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        // Filled beforehand so that the cases expecting "" prove that the function clears the
        // field.
        char ext[DIR_EXT_FIELD] = "stale";
        DirNameSplitExt(c.name, ext);
        EXPECT_STREQ(ext, c.ext) << c.name;
    }
}

TEST(DirListServices, SizeWidthCountsTheCommas)
{
    // The width is the number of digits plus one comma for each full group of three after the
    // first digit: 1000 gives 4 + 1 = 5, and UINT64_MAX with its 20 digits gives 20 + 6 = 26.
    const struct {
        uint64_t size;
        int32_t width;
    } cases[] = {
        {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 5}, {9999, 5}, {10000, 6}, {99999, 6},
        {100000, 7}, {999999, 7}, {1000000, 9}, {9999999, 9}, {10000000, 10}, {99999999, 10}, {100000000, 11},
        {999999999, 11}, {1000000000, 13}, {4294967295u, 13}, {4831838208ull, 13}, {10000000000ull, 14},
        {UINT64_MAX, 26},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DirSizeDisplayWidth(c.size), c.width) << c.size;
}

TEST_F(DirListTest, EntryServicesSetSizeDateAndAction)
{
    Make("f");
    DirListHeader *list = List(top, "*.*", "", 0, 1, 0);
    DirEntry *e = FindEntry(list, "f");
    EXPECT_EQ(DirEntrySetSize(e, 4831838208ull), 13);
    EXPECT_EQ(e->size, 4831838208ull);
    EXPECT_EQ(e->sizeWidth, 13);
    // A null time clears the six date and time fields.
    DirEntrySetDateTime(e, nullptr);
    EXPECT_EQ(e->year + e->month + e->day + e->hour + e->minute + e->second, 0);
    int64_t t = 0;
    DirEntrySetDateTime(e, &t);
    // Time 0 is the start of 1970 in UTC, which is still 1969 in zones west of it.
    EXPECT_GE(e->year, 1969);
    DirEntrySetAction(e, DIRACT_EDIT);
    EXPECT_EQ(e->action, DIRACT_EDIT);
    // A null entry is accepted: setting the action does nothing, and setting the size returns a
    // width of 0.
    DirEntrySetAction(nullptr, DIRACT_EDIT);
    EXPECT_EQ(DirEntrySetSize(nullptr, 5), 0);
}

TEST_F(DirListTest, ProgressDotsRunFromOneToAHundred)
{
    // The counter goes up by one per call. From 100 it starts again at 1, not 0, so 99 is the last
    // value that still leads to 100.
    SessSetDirListDots(sess, 0);
    DirListProgress(sess, "Loading");
    EXPECT_EQ(SessGetDirListDots(sess), 1);
    SessSetDirListDots(sess, 100);
    DirListProgress(sess, "Sorting");
    EXPECT_EQ(SessGetDirListDots(sess), 1);
    SessSetDirListDots(sess, 99);
    DirListProgress(sess, "Sorting");
    EXPECT_EQ(SessGetDirListDots(sess), 100);
}
