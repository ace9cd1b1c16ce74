// File-list rows as text, byte for byte: row texts, sizes, dates, the status line, column widths, pseudo rows, mask words.
#include "VeTest.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"

namespace {

// An entry made in the test, without a list.
struct Entry {
    // The entry borrows its texts: name and directory point into the two strings below. An Entry
    // must therefore outlive every use of e, and a copy would still point into the original's
    // strings.
    DirEntry e{};
    std::string name, dir;
    explicit Entry(const char *n, const char *folder = "/data/")
        : name(n), dir(folder)
    {
        e.name = name.data();
        e.nameLen = (int32_t)name.size();
        e.directory = dir.data();
        // Single-digit month, day, minute and second with hour 0 bring out the zero and blank
        // padding of each date form.
        e.year = 2026, e.month = 3, e.day = 7, e.hour = 0, e.minute = 5, e.second = 9;
    }
};

} // namespace

// Holds one hand-built context without windows. Tests attach a list header when they need one:
// "list" supplies the sort order for the status line, "several" switches on the path column
// through severalDirs.
class FlistFormatTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", "USA");
        fl.columns = 80;
        fl.nameWidth = 14;
        fl.dateForm = "USA";
        several.severalDirs = 1;
    }
    void TearDown() override
    {
        // A pushed context is the member fl, not a heap object, and has no windows, so popping is
        // enough. It must leave the session before the fixture is destroyed.
        while (SessGetCurFlist(sess))
            SessPopFlist(sess);
        VeTest::TearDown();
    }
    void AllColumns() { fl.showSize = fl.showDate = fl.showAttr = fl.showAction = 1; }
    FlistContext fl{};
    DirListHeader list{}, several{};
};

TEST_F(FlistFormatTest, RowTexts)
{
    // Each setUp changes a plain entry and context. The plain row is 19 characters: 5 for the line
    // command and 14 for the name. A digit in the line command is not shown, so "5S" keeps only
    // the S in the second place.
    const struct {
        const char *what;
        void (*setUp)(DirEntry &e, FlistContext &fl);
        const char *row;
    } cases[] = {
        {"no letter", [](DirEntry &, FlistContext &) {}, " __  readme.txt    "},
        {"M first", [](DirEntry &e, FlistContext &) { std::strcpy(e.lineCmd, "M"); }, " M   readme.txt    "},
        {"second only", [](DirEntry &e, FlistContext &) { std::strcpy(e.lineCmd, "5S"); }, "  S  readme.txt    "},
        {"digit only", [](DirEntry &e, FlistContext &) { std::strcpy(e.lineCmd, "5"); }, " __  readme.txt    "},
        {"all columns",
         [](DirEntry &e, FlistContext &f) {
             f.showSize = f.showDate = f.showAttr = f.showAction = 1;
             // 1537 bytes round up to 2K. The attribute letters stand in the order A, R, S, H with
             // a dot for each one unset, so read-only and hidden give ".R.H".
             e.size = 1537, e.attrReadOnly = 1, e.attrHidden = 1, e.action = DIRACT_EDIT;
         },
         " __  readme.txt            2K   3/07/2026   0:05AM  .R.H  Edit    "},
        {"directory", [](DirEntry &e, FlistContext &f) { f.showSize = 1, e.isDir = 1; }, " __  readme.txt         <DIR>"},
        {"3,000,000,000 bytes", [](DirEntry &e, FlistContext &f) { f.showSize = 1, e.size = 3000000000u; },
         " __  readme.txt       SeeInfo"},
        {"4.5 GiB", [](DirEntry &e, FlistContext &f) { f.showSize = 1, e.size = 4831838208ull; },
         " __  readme.txt       SeeInfo"},
        {"no action", [](DirEntry &, FlistContext &f) { f.showAction = 1; }, " __  readme.txt      ........"},
        {"find hits", [](DirEntry &e, FlistContext &f) { f.showAction = 1, e.action = DIRACT_FIND, e.hitCount = 12; },
         " __  readme.txt      12Find  "},
        {"change hits cut", [](DirEntry &e, FlistContext &f) { f.showAction = 1, e.action = DIRACT_CHANGE, e.hitCount = 123456; },
         " __  readme.txt      123456Ch"},
        {"search", [](DirEntry &e, FlistContext &f) { f.showAction = 1, e.action = DIRACT_SEARCH, e.hitCount = 3; },
         " __  readme.txt      3Search "},
        {"attributes", [](DirEntry &e, FlistContext &f) { f.showAttr = 1, e.attrArchive = e.attrSystem = 1; },
         " __  readme.txt      A.S."},
    };
    // The action text fills exactly eight characters, with the hit count in front: 12 finds give
    // "12Find" and two blanks, while 123456 changes leave room only for "Ch".
    for (const auto &c : cases) {
        Entry en("readme.txt");
        // A new context for each case keeps the columns one case switches on out of the next.
        FlistContext f{};
        f.columns = 80, f.nameWidth = 14, f.dateForm = "USA";
        c.setUp(en.e, f);
        EXPECT_EQ(FlistFormatRow(sess, &f, &en.e), c.row) << c.what;
    }

    // Long names are cut to the name column with "...", once.
    Entry longName("a_very_long_name.txt");
    // 14 characters hold 11 of the name plus the three dots.
    DirEntryMakeDisplayName(&longName.e, 14);
    EXPECT_EQ(FlistFormatRow(sess, &fl, &longName.e), " __  a_very_long...");
    // The display name is made once: asking for 18 keeps the text cut at 14.
    DirEntryMakeDisplayName(&longName.e, 18);
    EXPECT_STREQ(longName.e.displayName, "a_very_long...");
    // This entry belongs to no list, so the test frees the allocated display name itself.
    MemFree(longName.e.displayName);

    // The path column of a list of several folders: the folder without its
    // last "/" (the root keeps it), cut from the left offset on.
    fl.list = &several;
    // The offset counts characters dropped from the left, with "..." put in their place: offset 3
    // takes "/tm" off "/tmp/a" and leaves "...p/a"; offset 6 takes all of it.
    const struct {
        const char *dir;
        int32_t offset;
        const char *row;
    } paths[] = {{"/tmp/a/", 0, " __  readme.txt      /tmp/a"},
                 {"/", 0, " __  readme.txt      /"},
                 {"/tmp/a/", 3, " __  readme.txt      ...p/a"},
                 {"/tmp/a/", 6, " __  readme.txt      ..."}};
    for (const auto &p : paths) {
        Entry en("readme.txt", p.dir);
        fl.leftOffset = p.offset;
        EXPECT_EQ(FlistFormatRow(sess, &fl, &en.e), p.row) << p.dir << " " << p.offset;
    }
}

TEST_F(FlistFormatTest, SizesInKilobytes)
{
    // Sizes round to the nearest kilobyte with an exact half going down: 1536 is 1K, 1537 is 2K,
    // and 3,000,000,000 is 2,929,687.5 and loses its half. Anything from 1 byte up shows at least
    // 1K. The two largest sizes read "SeeInfo" in a row, but this function still gives the number.
    const struct {
        uint64_t size;
        const char *text;
    } cases[] = {{0, "0K"},          {1, "1K"},           {1023, "1K"},
                 {1024, "1K"},       {1536, "1K"},        {1537, "2K"},
                 {1048576, "1,024K"}, {3000000000u, "2,929,687K"}, {4831838208ull, "4,718,592K"}};
    for (const auto &c : cases)
        EXPECT_EQ(FlistFormatSize(c.size), c.text) << c.size;
}

TEST_F(FlistFormatTest, DateForms)
{
    // The USA form shows midnight as hour 0, keeps 12 for noon and subtracts 12 from 13 on. Form
    // names are case-sensitive, so "usa" ends in question marks like an empty form.
    const struct {
        const char *form;
        int hour, minute;
        const char *text;
    } cases[] = {
        {"USA", 0, 5, " 3/07/2026   0:05AM"},  {"USA", 12, 30, " 3/07/2026  12:30PM"},
        {"USA", 13, 45, " 3/07/2026   1:45PM"}, {"USA", 11, 59, " 3/07/2026  11:59AM"},
        {"EUR", 0, 5, " 7.03.2026   0.05.09"}, {"ISO", 0, 5, "2026-03-07  00.05.09"},
        {"JIS", 23, 5, "2026-03-07  23:05:09"}, {"", 0, 5, "\\????  ??:??:??"},
        {"usa", 0, 5, "\\????  ??:??:??"},
    };
    for (const auto &c : cases) {
        VarStorePut(sess, "ZFLIST.FORMAT.DATE", c.form);
        Entry en("a");
        en.e.hour = c.hour, en.e.minute = c.minute;
        EXPECT_EQ(FlistFormatDate(sess, &en.e), c.text) << c.form << " " << c.hour;
    }
    // In a row the question marks fill the date column, so the columns after it keep their place.
    VarStorePut(sess, "ZFLIST.FORMAT.DATE", "");
    // The form is kept in two places, the stored variable and the context, so both are cleared.
    // The 15 characters of question marks are padded to 20, the length of an ISO date, before the
    // two-blank gap.
    fl.dateForm = "";
    fl.showDate = fl.showAttr = 1;
    Entry en("a");
    EXPECT_EQ(FlistFormatRow(sess, &fl, &en.e), " __  a               \\????  ??:??:??       ....");
}

TEST_F(FlistFormatTest, StatusLine)
{
    std::strcpy(list.sortKey, "NAME");
    list.sortDir = 'A';
    fl.list = &list;
    const struct {
        // With both kinds present the total is called Entries and each count follows; with one
        // kind the total carries its name and no counts follow. The total has no thousands
        // separators, the separate counts do.
        int32_t dirs, files;
        uint64_t bytes;
        // The position is top + cursor - 1, or just top when the cursor is 0: 10 and 3 give 12.
        // Without the pseudo rows it is one more, so top 2 gives 3. Top 3 with cursor 2 gives 4,
        // beyond 3 files, and shows 0.
        int32_t top, cursor, pseudo, locked;
        char dir;
        const char *key;
        const char *text;
    } cases[] = {
        // The example: the third row of a list scrolled to its tenth shown entry.
        {20, 320, 1048576, 10, 3, 1, 0, 'A', "NAME", " At 12 of 340 Entries  20 Dirs  320 Files  1,048,576 Bytes  Sorted by NAME "},
        {20, 0, 0, 1, 0, 1, 0, 'A', "NAME", " At 1 of 20 Dirs  Sorted by NAME "},
        {0, 7, 10240, 5, 0, 1, 1, 'D', "SIZE", " At 5 of 7 Files  10,240 Bytes  Locked  Sorted by SIZE DESCENDING"},
        {0, 7, 0, 5, 0, 1, 0, 'A', "DATE", " At 5 of 7 Files  Sorted by DATE "},
        // Totals above 4 GiB stay whole.
        {1, 2, 5368709120ull, 1, 1, 1, 0, 'A', "NAME", " At 1 of 3 Entries  1 Dirs  2 Files  5,368,709,120 Bytes  Sorted by NAME "},
        {1000, 2000, 0, 2, 0, 0, 0, 'A', "EXT", " At 3 of 3000 Entries  1,000 Dirs  2,000 Files  Sorted by EXT "},
        // A position beyond the total shows 0.
        {0, 3, 3, 3, 2, 1, 0, 'A', "NAME", " At 0 of 3 Files  3 Bytes  Sorted by NAME "},
        {0, 0, 0, 0, 0, 1, 0, 'A', "NAME", " No directories or files match open criteria"},
    };
    for (const auto &c : cases) {
        fl.shownDirs = c.dirs, fl.shownFiles = c.files, fl.totalBytes = c.bytes;
        fl.topRow = c.top, fl.cursorRow = c.cursor, fl.pseudoMade = c.pseudo, fl.locked = c.locked;
        list.sortDir = c.dir;
        std::strcpy(list.sortKey, c.key);
        EXPECT_EQ(FlistStatusText(sess, &fl), c.text);
    }
}

TEST_F(FlistFormatTest, ColumnsShrinkActionFirstAndLineCommandLast)
{
    AllColumns();
    // FlistComputeFieldWidths gets only the session, so fl has to be its current list.
    SessPushFlist(sess, &fl);
    // Columns are served from the left and the first that does not fit takes what remains. At 60
    // the first five use 57, leaving 3 for the action; at 50 the date gets 20 of its 21 and the
    // rest nothing. At 80 all fit with 12 over, of which the filler gets 10.
    const struct {
        int32_t columns;
        std::vector<int32_t> widths; // line command, name, size, date, attributes, action, path, filler
    } cases[] = {
        {80, {5, 15, 10, 21, 6, 11, 0, 10}}, {60, {5, 15, 10, 21, 6, 3, 0, 0}},
        {50, {5, 15, 10, 20, 0, 0, 0, 0}},  {20, {5, 15, 0, 0, 0, 0, 0, 0}},
        {10, {5, 5, 0, 0, 0, 0, 0, 0}},     {3, {3, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        fl.columns = c.columns;
        FlistResetNameLimit(sess, &fl);
        FlistComputeFieldWidths(sess);
        EXPECT_EQ(std::vector<int32_t>(fl.colWidth, fl.colWidth + FC_COUNT), c.widths) << c.columns;
    }
    // The date column of any form other than "USA" is one wider.
    fl.columns = 80;
    // ZFLIST.FORMAT.DATE still says USA here, so the width follows the context's own dateForm.
    fl.dateForm = "ISO";
    FlistComputeFieldWidths(sess);
    EXPECT_EQ(fl.colWidth[FC_DATE], 22);
    // A list of several folders gives the path the columns left before shrinking.
    fl.list = &several;
    fl.columns = 100;
    FlistComputeFieldWidths(sess);
    // The 7 is the 5 of the line command plus 2 columns left unused, which gives the path 29 and
    // the filler nothing.
    EXPECT_EQ(fl.colWidth[FC_PATH], 100 - 15 - 10 - 22 - 6 - 11 - 7);
    EXPECT_EQ(fl.colWidth[FC_FILLER], 0);
}

TEST_F(FlistFormatTest, NameWidth)
{
    // The longer of the two names counts, cut to the limit and then raised to at least 14. The
    // minimum wins over the limit: 40 with limit 12 gives 14.
    const struct {
        int32_t longestDir, longestFile, limit, width;
    } cases[] = {{0, 0, 70, 14}, {5, 13, 70, 14}, {30, 20, 70, 30}, {20, 90, 70, 70}, {40, 40, 12, 14}};
    for (const auto &c : cases) {
        fl.longestDirName = c.longestDir, fl.longestFileName = c.longestFile, fl.nameLimit = c.limit;
        EXPECT_EQ(FlistComputeNameWidth(&fl), c.width);
    }
}

TEST_F(FlistFormatTest, PseudoRowsAt26And80Columns)
{
    // Up to 26 columns the bare text is shown; from 27 stars surround it, after five blanks. An
    // odd star goes to the right: at 27 "Bottom of List" has three to share, one before and two
    // after.
    const struct {
        int32_t columns;
        const char *name, *row;
    } cases[] = {
        {26, "Top of List", "Top of List"},
        {26, "Bottom of List", "Bottom of List"},
        {27, "Top of List", "     *** Top of List ***"},
        {27, "Bottom of List", "     * Bottom of List **"},
        {80, "Top of List", "     ***************************** Top of List ******************************"},
        {80, "Bottom of List", "     **************************** Bottom of List ****************************"},
    };
    for (const auto &c : cases) {
        Entry en(c.name, "");
        // A pseudo row has no folder, so formatting must do without the directory. The columns
        // switched on below must not show in it either.
        en.e.directory = nullptr;
        en.e.pseudoRow = 1;
        fl.columns = c.columns;
        AllColumns();
        EXPECT_EQ(FlistFormatRow(sess, &fl, &en.e), c.row) << c.columns << " " << c.name;
    }
}

TEST_F(FlistFormatTest, MaskWords)
{
    // Semicolons and blanks both separate words, and runs of them at the start or between words
    // add none. A semicolon at the very end does count: "src;" adds "*.*" after "src". A value
    // without words gives "*.*" alone.
    const struct {
        const char *value;
        std::vector<std::string> words;
    } cases[] = {
        {"", {"*.*"}},
        {"*.c", {"*.c"}},
        {"src;test", {"src", "test"}},
        {"src;", {"src", "*.*"}},
        {"*.c *.h", {"*.c", "*.h"}},
        {";;*.c;  *.h", {"*.c", "*.h"}},
        {"*.c ; *.h", {"*.c", "*.h"}},
        {"   ", {"*.*"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlistMaskWords(c.value), c.words) << "'" << c.value << "'";
}
