// Directory-list sorting: the edge cases of every key, and the tie order checked against
// a plain model of ordered insertion into groups.
#include "VeTest.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "filelists/DirList.h"

namespace {

// What a test entry is made of.
struct Spec {
    // The order of these fields is part of the interface: the case tables fill a Spec by position,
    // as in {"X", false, 5000}, so a new field belongs at the end.
    std::string name;
    bool isDir = false;
    uint64_t size = 0;
    int32_t year = 2020, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int32_t archive = 0, readOnly = 0, system = 0, hidden = 0;
    int32_t action = 0;
    // An empty text makes AddEntry store a null directory instead of an empty string.
    std::string directory = "/d/";
};

// Reserves the length plus one plus the spare bytes but copies just the characters. The closing
// NUL is not written here, so the code relies on MemAlloc returning zeroed memory.
char *Copy(const std::string &text, int32_t spare = 0)
{
    auto *p = static_cast<char *>(MemAlloc(int32_t(text.size() + 1 + spare)));
    std::memcpy(p, text.data(), text.size());
    return p;
}

// Builds an entry by hand and links it at the end of the folder or file list, so the order of
// calls is the starting order that ties depend on. The entry comes from the list's pool, its name
// and directory from separate allocations.
DirEntry *AddEntry(DirListHeader *list, const Spec &s)
{
    auto *e = static_cast<DirEntry *>(MemPoolAlloc(list->pool, int32_t(sizeof(DirEntry))));
    e->list = list;
    e->name = Copy(s.name);
    e->nameLen = int32_t(s.name.size());
    e->directory = s.directory.empty() ? nullptr : Copy(s.directory, 3);
    // The extension is filled into a field of its own while the name stays whole: the tests get
    // "a.C" back as a name and also sort it by its extension C.
    DirNameSplitExt(e->name, e->ext);
    e->extLen = int32_t(std::strlen(e->ext));
    e->isDir = s.isDir;
    DirEntrySetSize(e, s.size);
    e->year = s.year, e->month = s.month, e->day = s.day;
    e->hour = s.hour, e->minute = s.minute, e->second = s.second;
    e->attrArchive = s.archive, e->attrReadOnly = s.readOnly, e->attrSystem = s.system, e->attrHidden = s.hidden;
    e->action = s.action;
    // The list and its counter are chosen by the same flag, so the counts stay in step with the
    // links.
    ListAppend(s.isDir ? &list->dirs : &list->files, AsListNode(e));
    (s.isDir ? list->dirCount : list->fileCount)++;
    list->totalCount++;
    return e;
}

std::vector<std::string> Names(const ListHead *entries)
{
    std::vector<std::string> names;
    for (auto *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        names.push_back(e->name);
    return names;
}

// ---- the model: ordered insertion into buckets and groups, entry by entry ----

int LowerCmp(const DirEntry *a, const DirEntry *b)
{
    // Folds ASCII letters alone and compares unsigned bytes, so bytes above 127 rank after the
    // letters. The loop ends at the first difference or at a shared NUL; a shorter name meets its
    // NUL first and ranks lower, so "b" comes before "bc".
    for (size_t i = 0;; i++) {
        unsigned char x = (unsigned char)a->name[i], y = (unsigned char)b->name[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y + 32);
        if (x != y || x == 0)
            return int(x) - int(y);
    }
}

using Order = std::vector<DirEntry *>;

Order ModelByName(const Order &in, char dir)
{
    // Bucket 0 takes names that do not start with an ASCII letter, 1 to 26 take a to z in either
    // case. A name such as "~" therefore precedes "a", although its byte value is higher.
    std::vector<Order> buckets(27);
    for (DirEntry *e : in) {
        unsigned char c = (unsigned char)e->name[0];
        int b = (c >= 'a' && c <= 'z') ? c - 'a' + 1 : (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
        // The order of the tests below settles ties. A name equal to the front goes right behind
        // it, so "a", "A", "a" becomes a, a, A: the first stays first and the later ones are
        // reversed. A name equal to the back but not to the front is appended, which keeps arrival
        // order.
        Order &k = buckets[size_t(b)];
        if (k.empty() || LowerCmp(e, k.front()) < 0)
            k.insert(k.begin(), e);
        else if (LowerCmp(e, k.front()) == 0)
            k.insert(k.begin() + 1, e);
        else if (LowerCmp(e, k.back()) >= 0)
            k.push_back(e);
        else
            for (size_t i = 0; i < k.size(); i++) {
                // In the middle the name goes before the first larger one or directly behind the
                // first equal one. With b, bc, bd in place, BC gives b, bc, BC, bd and then bC
                // gives b, bc, bC, BC, bd.
                int c2 = LowerCmp(e, k[i]);
                if (c2 < 0) {
                    k.insert(k.begin() + long(i), e);
                    break;
                }
                if (c2 == 0) {
                    k.insert(k.begin() + long(i) + 1, e);
                    break;
                }
            }
    }
    Order out;
    if (dir == 'A') {
        for (const Order &k : buckets)
            out.insert(out.end(), k.begin(), k.end());
    } else {
        // Descending is the exact mirror of ascending, ties included: buckets run from 26 down to
        // 0 and each is read backwards.
        for (size_t b = 27; b-- > 0;)
            out.insert(out.end(), buckets[b].rbegin(), buckets[b].rend());
    }
    return out;
}

// Groups of equal keys joined at their end, groups ordered by key.
template <class Key>
Order ModelGroups(const Order &in, char dir, Key key)
{
    // Kept sorted by key at all times, so the search below can stop at the first key that is not
    // smaller.
    std::vector<std::pair<std::string, Order>> groups;
    for (DirEntry *e : in) {
        std::string k = key(e);
        auto it = groups.begin();
        while (it != groups.end() && it->first < k)
            ++it;
        // Stopping at a different key, or at the end, means the key is new, and this is the place
        // where its group keeps the order.
        if (it == groups.end() || it->first != k)
            it = groups.insert(it, {k, {}});
        it->second.push_back(e);
    }
    // Just the groups turn round, not the entries inside them. For p1, ro, p2 by attributes
    // descending, the group of p1 and p2 moves ahead of ro but p1 still precedes p2.
    if (dir == 'D')
        std::reverse(groups.begin(), groups.end());
    Order out;
    for (auto &g : groups)
        out.insert(out.end(), g.second.begin(), g.second.end());
    return out;
}

Order ModelByExt(const Order &in, char dir)
{
    // Entries without an extension stay out of the key comparison: they lead when ascending and
    // trail when descending, in their incoming order both times.
    Order none, with;
    for (DirEntry *e : in)
        (e->ext[0] ? with : none).push_back(e);
    // The key keeps its case and compares by bytes, so C comes before TXT, then bat, then c.
    Order groups = ModelGroups(with, dir, [](const DirEntry *e) { return std::string(e->ext); });
    Order out = dir == 'A' ? none : groups;
    const Order &rest = dir == 'A' ? groups : none;
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Bands of width `band`; inside a band before the first value >= its own.
template <class Value>
Order ModelBands(const Order &in, char dir, int64_t band, Value value)
{
    struct Group {
        int64_t lo, hi;
        Order entries;
    };
    // The bands are aligned and do not overlap, so the outcome equals insertion into one sorted
    // list; the bands just divide the work.
    std::vector<Group> groups;
    for (DirEntry *e : in) {
        int64_t v = value(e);
        // Rounds down for negative values too, where plain division would round towards zero. With
        // a band of 2000, 5000 falls into 4000 to 5999, and -1 gives (-1 - 2000 + 1) / 2000 = -1,
        // hence -2000 to -1.
        int64_t lo = (v >= 0 ? v / band : (v - band + 1) / band) * band;
        auto it = groups.begin();
        while (it != groups.end() && it->hi < v)
            ++it;
        // The search stopped at the first band ending at or above v. If that band also starts
        // above v, v lies in a gap and gets a new band in front of it.
        if (it == groups.end() || it->lo > v)
            it = groups.insert(it, Group{lo, lo + band - 1, {}});
        // An equal value goes before the ones already there, so of two equal sizes X, Y the later
        // Y comes first. Descending reverses bands and entries alike, which brings back X, Y.
        auto pos = it->entries.begin();
        while (pos != it->entries.end() && value(*pos) < v)
            ++pos;
        it->entries.insert(pos, e);
    }
    Order out;
    if (dir == 'D')
        std::reverse(groups.begin(), groups.end());
    for (Group &g : groups) {
        if (dir == 'D')
            std::reverse(g.entries.begin(), g.entries.end());
        out.insert(out.end(), g.entries.begin(), g.entries.end());
    }
    return out;
}

std::string AttrKey(const DirEntry *e)
{
    // Four flag characters and the NUL.
    char k[5];
    DirEntryAttrKey(e, k);
    return k;
}
std::string ActionKey(const DirEntry *e)
{
    // Seven characters, as in USERCMD, and the NUL.
    char k[8];
    DirEntryActionKey(e, k);
    return k;
}

// The model of a whole sort by key word and direction.
void ModelSort(Order &dirs, Order &files, const std::string &key, char d)
{
    auto byName = [](const Order &o, char x) { return ModelByName(o, x); };
    // Needs a directory that is not null; the random test gives one to each entry.
    auto path = [](const DirEntry *e) { return std::string(e->directory); };
    auto size = [](const DirEntry *e) { return int64_t(e->size); };
    auto date = [](const DirEntry *e) { return DirEntryDateKey(e); };
    if (key == "NAME") {
        dirs = byName(dirs, d);
        files = byName(files, d);
    } else if (key == "EXT") {
        // Folders go by name ascending here whatever direction was asked for, and likewise for
        // SIZE, ATTR and ACTION.
        dirs = byName(dirs, 'A');
        // Sorting by name first leaves the names in order inside each extension, since the
        // grouping keeps the incoming order. PATH works the same way.
        files = ModelByExt(byName(files, 'A'), d);
    } else if (key == "SIZE") {
        dirs = byName(dirs, 'A');
        // No name sort comes first here, so equal sizes keep a trace of the order left by the
        // previous sort. DATE, ATTR and ACTION share this for files.
        files = ModelBands(files, d, 2000, size);
    } else if (key == "DATE") {
        // Dates count in seconds, so a band of 604800 spans seven days. Unlike SIZE, this key also
        // orders the folders.
        dirs = ModelBands(dirs, d, 604800, date);
        files = ModelBands(files, d, 604800, date);
    } else if (key == "ATTR") {
        dirs = byName(dirs, 'A');
        files = ModelGroups(files, d, AttrKey);
    } else if (key == "ACTION") {
        dirs = byName(dirs, 'A');
        files = ModelGroups(files, d, ActionKey);
    } else if (key == "PATH") {
        dirs = ModelGroups(byName(dirs, 'A'), d, path);
        files = ModelGroups(byName(files, 'A'), d, path);
    }
}

// Returns pointers rather than names, so that two entries with the same name can still be told
// apart when ties are compared.
Order Entries(const ListHead *h)
{
    Order o;
    for (auto *e = ListFirstAs<DirEntry>(h); e; e = ListNextAs(e))
        o.push_back(e);
    return o;
}

} // namespace

class DirListSortTest : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        std::filesystem::create_directories(tmpDir + "/empty");
        // An empty directory yields a real list header and pool without entries, so a test holds
        // just what it adds itself.
        list = DirList(sess, nullptr, (tmpDir + "/empty").c_str(), "*.*", "*.*", 1, 1, 0);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        DirListFree(list);
        VeTest::TearDown();
    }
    void Files(const std::vector<Spec> &specs) {
        for (const Spec &s : specs)
            AddEntry(list, s);
    }
    std::vector<std::string> SortedFiles(const char *text) {
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function returning
        // void.
        EXPECT_EQ(DirListSort(sess, list, text), 0) << text;
        return Names(&list->files);
    }
    DirListHeader *list = nullptr;
};

TEST_F(DirListSortTest, NamesSortByFirstLetterBucketsInAnyCase)
{
    Files({{"apple2"}, {"Zed"}, {"_a"}, {"Apple"}, {"1b"}});
    using V = std::vector<std::string>;
    EXPECT_EQ(SortedFiles(""), (V{"1b", "_a", "Apple", "apple2", "Zed"}));
    EXPECT_STREQ(list->sortKey, "NAME");
    EXPECT_EQ(list->sortDir, 'A');
    // A direction on its own leaves the key at NAME.
    EXPECT_EQ(SortedFiles("D"), (V{"Zed", "apple2", "Apple", "_a", "1b"}));
    EXPECT_STREQ(list->sortKey, "NAME");
    EXPECT_EQ(list->sortDir, 'D');
    // A null text means the same as an empty one: NAME ascending, even though the last sort was
    // descending.
    EXPECT_EQ(SortedFiles(nullptr), (V{"1b", "_a", "Apple", "apple2", "Zed"}));
    // Key and directions are read in any case, and of two directions the last one counts.
    EXPECT_EQ(SortedFiles("name descending ascending"), (V{"1b", "_a", "Apple", "apple2", "Zed"}));
}

TEST_F(DirListSortTest, TheEdgeCasesOfEveryKey)
{
    using V = std::vector<std::string>;
    const struct {
        const char *what;
        std::vector<Spec> files;
        const char *text;
        V want;
    } cases[] = {
        {"equal sizes, ascending: the later first", {{"X", false, 5000}, {"Y", false, 5000}}, "SIZE", {"Y", "X"}},
        {"equal sizes, descending: as they were", {{"X", false, 5000}, {"Y", false, 5000}}, "SIZE D", {"X", "Y"}},
        {"sizes over 4 GiB sort as large",
         {{"big", false, 4831838208ull}, {"small", false, 536870912}, {"tiny", false, 1}},
         "SIZE",
         {"tiny", "small", "big"}},
        {"extensions in byte order, none first", {{"b.c"}, {"a.C"}, {"n"}, {"z.TXT"}, {"y.bat"}}, "EXT", {"n", "a.C", "z.TXT", "y.bat", "b.c"}},
        {"extensions descending, none last", {{"b.c"}, {"a.C"}, {"n"}}, "EXT D", {"b.c", "a.C", "n"}},
        {"names stay in order inside an extension", {{"b.c"}, {"A.c"}, {"c.c"}}, "EXT D", {"A.c", "b.c", "c.c"}},
        {"2045 after 2040", {{"late", false, 0, 2045}, {"early", false, 0, 2040}}, "DATE", {"early", "late"}},
        {"seconds decide", {{"b", false, 0, 2020, 5, 5, 1, 1, 2}, {"a", false, 0, 2020, 5, 5, 1, 1, 1}}, "DATE A", {"a", "b"}},
        {"equal dates, ascending: the later first", {{"p", false, 0, 2020}, {"q", false, 0, 2020}}, "DATE", {"q", "p"}},
        {"read-only before archive, none last",
         {{"plain"}, {"arch", false, 0, 2020, 1, 1, 0, 0, 0, 1}, {"ro", false, 0, 2020, 1, 1, 0, 0, 0, 0, 1}},
         "ATTR",
         {"ro", "arch", "plain"}},
        {"attributes descending keep order inside a key",
         {{"p1"}, {"ro", false, 0, 2020, 1, 1, 0, 0, 0, 0, 1}, {"p2"}},
         "ATTR D",
         {"p1", "p2", "ro"}},
        {"copied before edited, none last",
         {{"none"}, {"edited", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, DIRACT_EDIT},
          {"copied", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, DIRACT_COPY}},
         "ACTION",
         {"copied", "edited", "none"}},
        {"paths in byte order, names in order inside",
         {{"b", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/y/"}, {"a", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/y/"},
          {"c", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/Y/"}},
         "PATH",
         {"c", "a", "b"}},
        {"paths descending",
         {{"b", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/y/"}, {"a", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/y/"},
          {"c", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/Y/"}},
         "PATH D",
         {"a", "b", "c"}},
        {"equal names: the first stays first, later ones behind it", {{"a"}, {"A"}, {"a"}}, "NAME", {"a", "a", "A"}},
        {"equal names inside a bucket: later ones directly behind the first",
         {{"b"}, {"bc"}, {"bd"}, {"BC"}, {"bC"}},
         "NAME",
         {"b", "bc", "bC", "BC", "bd"}},
        {"equal names at a bucket's end come in order", {{"b"}, {"bc"}, {"BC"}, {"bC"}}, "NAME", {"b", "bc", "BC", "bC"}},
    };
    for (const auto &c : cases) {
        // A fresh list for each case: entries and order left by the case before would change how
        // ties come out.
        DirListFree(list);
        list = DirList(sess, nullptr, (tmpDir + "/empty").c_str(), "*.*", "*.*", 1, 1, 0);
        Files(c.files);
        EXPECT_EQ(SortedFiles(c.text), c.want) << c.what;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DirListSortTest, FoldersStayInNameOrderWhenFilesSortByTheirOwnKeys)
{
    for (const char *d : {"b", "C", "a"})
        AddEntry(list, Spec{d, true});
    Files({{"x", false, 9}, {"y", false, 1}});
    // DATE and PATH are missing because they order the folders by their own key. The folders start
    // as b, C, a, so the first sort already has to move them.
    for (const char *text : {"SIZE D", "ATTR", "ACTION D", "EXT D"}) {
        EXPECT_EQ(DirListSort(sess, list, text), 0);
        EXPECT_EQ(Names(&list->dirs), (std::vector<std::string>{"a", "b", "C"})) << text;
    }
    ASSERT_EQ(DirListSort(sess, list, "NAME D"), 0);
    EXPECT_EQ(Names(&list->dirs), (std::vector<std::string>{"C", "b", "a"}));
}

TEST_F(DirListSortTest, AWrongTextChangesNothing)
{
    Files({{"b", false, 1}, {"a", false, 2}});
    // Gives the list a known state, a (2) before b (1) with key SIZE and direction D, which each
    // rejected text must leave as it is.
    ASSERT_EQ(DirListSort(sess, list, "SIZE D"), 0);
    const std::vector<std::string> before = Names(&list->files);
    const struct {
        const char *text, *id, *message;
    } cases[] = {
        {"SIZE DATE", "DIRLIST25", "File List, SORT, only allowed to sort one field."},
        {"SIZE X", "DIRLIST20", "File List, SORT, invalid parameter 'X'"},
        {"size descending up", "DIRLIST20", "File List, SORT, invalid parameter 'UP'"},
        {"NAMEXXXXXXXXXXXA", "DIRLIST20", "File List, SORT, invalid parameter 'NAMEXXXXXXXXXXX'"},
        {"SIZE DATE X", "DIRLIST25", "File List, SORT, only allowed to sort one field."},
    };
    for (const auto &c : cases) {
        ClearMessages();
        EXPECT_EQ(DirListSort(sess, list, c.text), -1) << c.text;
        // One message per text, even where two words are wrong as in "SIZE DATE X": the first
        // error ends the check.
        ASSERT_EQ(Messages().size(), 1u) << c.text;
        EXPECT_EQ(Messages()[0].id, c.id);
        EXPECT_EQ(Messages()[0].text, c.message);
        EXPECT_EQ(Names(&list->files), before);
        EXPECT_STREQ(list->sortKey, "SIZE");
        EXPECT_EQ(list->sortDir, 'D');
    }
    // A word of 15 letters and one more: the rest is a word of its own.
    ClearMessages();
    // The leftover letter is a D, which would be a valid direction by itself, so the failure comes
    // from the 15-letter word.
    EXPECT_EQ(DirListSort(sess, list, "DESCENDINGDDDDDD"), -1);
    EXPECT_EQ(Messages()[0].text, "File List, SORT, invalid parameter 'DESCENDINGDDDDD'");
}

TEST_F(DirListSortTest, ACancelledListStaysAsItIs)
{
    Files({{"b"}, {"a"}});
    list->cancelled = 1;
    // The result is 0 although nothing was sorted; the unchanged names and sort key are what show
    // it.
    EXPECT_EQ(DirListSort(sess, list, "NAME"), 0);
    EXPECT_EQ(Names(&list->files), (std::vector<std::string>{"b", "a"}));
    EXPECT_STREQ(list->sortKey, "");
}

TEST_F(DirListSortTest, PathSortLeavesAListWithoutFoldersAlone)
{
    Files({{"b", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, ""}, {"a", false, 0, 2020, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "/x/"}});
    // Called directly because a whole PATH sort orders by name first, which would already turn b,
    // a into a, b. The null directory of b is enough to leave the order alone, although a has a
    // path.
    DirListSortByPath(sess, &list->files, 'A');
    EXPECT_EQ(Names(&list->files), (std::vector<std::string>{"b", "a"}));
    ListHead empty{};
    DirListSortByPath(sess, &empty, 'A');
    EXPECT_EQ(empty.first, nullptr);
}

TEST(DirListSortKeys, DateAttrAndActionKeys)
{
    DirEntry e{};
    e.year = 1, e.month = 1, e.day = 1;
    // The first day of year 1 at midnight is the zero point of the date key.
    EXPECT_EQ(DirEntryDateKey(&e), 0);
    e.year = 2024, e.month = 3, e.day = 1, e.hour = 2, e.minute = 3, e.second = 4;
    // 2023 years of 365 days, 505 leap days, Jan + Feb + the leap day, then the day's time.
    int64_t days = 505 + 2023LL * 365 + 59 + 1;
    // The 505 leap days are 2023 / 4 rounded down, so century years count as leap years as well.
    // This makes 738960 days and a key of 63846151384 seconds, which needs 64 bits.
    EXPECT_EQ(DirEntryDateKey(&e), ((days + 1) * 24 - 24 + 2) * 3600 + 3 * 60 + 4);
    DirEntry late = e;
    late.year = 2045;
    EXPECT_GT(DirEntryDateKey(&late), DirEntryDateKey(&e));

    // The keys are compared as text and '.' ranks below the letters, so ".R.." comes before
    // "A...". The filler of Z puts entries without attributes last.
    const struct {
        int32_t a, r, s, h;
        const char *key;
    } attrs[] = {{0, 0, 0, 0, "ZZZZ"}, {1, 0, 0, 0, "A..."}, {0, 1, 0, 0, ".R.."}, {1, 1, 1, 1, "ARSH"}, {0, 0, 0, 1, "...H"}};
    for (const auto &c : attrs) {
        DirEntry x{};
        x.attrArchive = c.a, x.attrReadOnly = c.r, x.attrSystem = c.s, x.attrHidden = c.h;
        char key[5];
        DirEntryAttrKey(&x, key);
        EXPECT_STREQ(key, c.key);
    }
    // An action of 0 and an unknown number such as 99 both get the filler, which ranks behind
    // WITH.
    const struct {
        int32_t action;
        const char *key;
    } actions[] = {{0, "ZZZZZZZ"}, {1, "BROWSE"}, {3, "COPY"}, {6, "EDIT"}, {16, "USERCMD"}, {17, "WITH"}, {99, "ZZZZZZZ"}};
    for (const auto &c : actions) {
        DirEntry x{};
        x.action = c.action;
        char key[8];
        DirEntryActionKey(&x, key);
        EXPECT_STREQ(key, c.key);
    }
}

TEST_F(DirListSortTest, ListServicesInsertAppendAndReverse)
{
    ListHead target{}, source{};
    auto add = [&](ListHead *h, const char *name) {
        DirEntry *e = AddEntry(list, Spec{name});
        // AddEntry has linked the entry into the file list, and a node can be in one list at a
        // time, so it is taken out before it joins another. With a null h it stays unlinked, ready
        // for DirListInsertByName.
        ListRemove(&list->files, AsListNode(e));
        if (h)
            ListAppend(h, AsListNode(e));
        return e;
    };
    for (const char *n : {"b", "d"})
        add(&target, n);
    // Starting from b, d: a goes to the front, B behind its equal b, e to the end, c before d, and
    // the last b directly behind the first b, ahead of B.
    for (const char *n : {"a", "B", "e", "c", "b"})
        DirListInsertByName(&target, add(nullptr, n));
    EXPECT_EQ(Names(&target), (std::vector<std::string>{"a", "b", "b", "B", "c", "d", "e"}));
    add(&source, "x");
    add(&source, "y");
    DirListAppendList(&target, &source);
    // Appending moves the nodes instead of copying them, so the source ends up empty.
    EXPECT_EQ(ListCount(&source), 0);
    DirListReverse(&target);
    EXPECT_EQ(Names(&target), (std::vector<std::string>{"y", "x", "e", "d", "c", "B", "b", "b", "a"}));
    EXPECT_EQ(ListCount(&target), 9);
    DirListAppendList(&list->files, &target); // back to the list, so it is freed with it
}

// Every key and direction on random lists full of ties, three sorts in a row,
// against the model of ordered insertion.
TEST_F(DirListSortTest, EveryKeyMatchesOrderedInsertionTiesIncluded)
{
    // The fixed seed makes each run build the same lists, so a failing round can be repeated.
    std::mt19937 rng(2345);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Mixes names that differ in case alone with first bytes that are no ASCII letters, to provoke
    // ties and to fill bucket 0.
    const char *names[] = {"a", "A", "b", "B", "_", "1", "~", "\xC3\xA9", "ab", "aB", "Ab", "a.c", "a.C", "z", "Z.x"};
    const char *dirs[] = {"/a/", "/b/", "/A/"};
    // 1999 and 2000 lie on either side of a band edge, and the last two differ by one beyond the
    // 32-bit range.
    const uint64_t sizes[] = {0, 5, 1999, 2000, 2001, 5000, 4831838208ull, 4831838209ull};
    const int32_t years[] = {0, 1999, 2020, 2045};
    const char *keys[] = {"NAME", "EXT", "SIZE", "DATE", "ATTR", "ACTION", "PATH"};
    for (int round = 0; round < 300; round++) {
        DirListFree(list);
        list = DirList(sess, nullptr, (tmpDir + "/empty").c_str(), "*.*", "*.*", 1, 1, 0);
        // From 0 to 39 entries, so empty lists occur too.
        int n = pick(40);
        for (int i = 0; i < n; i++) {
            Spec s;
            s.name = names[pick(15)];
            s.isDir = pick(4) == 0;
            s.size = s.isDir ? 0 : sizes[pick(8)];
            s.year = years[pick(4)];
            // Year 0 goes with month 0 and day 0, an entry without a date.
            s.month = years[0] == s.year ? 0 : 1 + pick(12);
            s.day = s.year == 0 ? 0 : 1 + pick(2);
            s.second = pick(2);
            s.archive = pick(2), s.readOnly = pick(2), s.hidden = pick(3) == 0;
            s.action = pick(5) == 0 ? 0 : pick(18);
            s.directory = dirs[pick(3)];
            AddEntry(list, s);
        }
        // The model takes its starting order from the real lists once per round and from then on
        // depends on its own results.
        Order dirsModel = Entries(&list->dirs), filesModel = Entries(&list->files);
        // Sorting the same list repeatedly matters because ties keep a trace of the earlier order,
        // as when SIZE follows NAME.
        for (int step = 0; step < 3; step++) {
            std::string key = keys[pick(7)];
            char d = pick(2) ? 'D' : 'A';
            std::string text = key + (d == 'D' ? " D" : "");
            ASSERT_EQ(DirListSort(sess, list, text.c_str()), 0);
            ModelSort(dirsModel, filesModel, key, d);
            ASSERT_EQ(Entries(&list->dirs), dirsModel) << "round " << round << " " << text;
            ASSERT_EQ(Entries(&list->files), filesModel) << "round " << round << " " << text;
            // The count is compared as well as the walk through the links, so that neither can
            // drift from the other.
            ASSERT_EQ(ListCount(&list->files), int32_t(filesModel.size()));
        }
    }
}
