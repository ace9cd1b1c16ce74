// Directory-list sorting: NAME, EXT, SIZE, DATE, ATTR, ACTION and PATH, ties in a defined order.
//
// Every sort takes the entries off their list into a vector with their
// previous positions, orders the vector and relinks the entries. The tie
// rules are those of ordered insertion into per-key groups (the order users
// have always seen): SIZE and DATE put equal values in reverse previous order
// when ascending; EXT, ATTR, ACTION and PATH keep the previous order inside a
// group in both directions; NAME keeps the rule of insertion by name, worked
// out per run of equal names below.
#include "filelists/DirList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Sess.h"

namespace {

constexpr int32_t kTitleBuf = 1024;
constexpr int32_t kKeyWordMax = 15; // longer words are cut, the rest is the next word
// Entries and names lie scattered in memory: loops over them ask for the
// one this many places ahead, so that the loads overlap instead of waiting in turn.
constexpr size_t kPrefetchAhead = 8;
constexpr uint32_t kPackedBytes = 15; // bytes of a lower-cased name packed into its sort key

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; }

std::vector<DirEntry *> TakeEntries(const ListHead *entries)
{
    std::vector<DirEntry *> out;
    out.reserve(size_t(entries->count > 0 ? entries->count : 0));
    for (ListNode *node = entries->first; node; node = node->next)
        out.push_back(reinterpret_cast<DirEntry *>(node));
    return out;
}

// Links the entries in the vector's order; the count stays what it was.
void Relink(ListHead *entries, const std::vector<DirEntry *> &order)
{
    ListNode *prev = nullptr;
    for (DirEntry *e : order) {
        ListNode *node = AsListNode(e);
        node->prev = prev;
        if (prev)
            prev->next = node;
        else
            entries->first = node;
        prev = node;
    }
    if (prev)
        prev->next = nullptr;
    else
        entries->first = nullptr;
    entries->last = prev;
    entries->gen++;
}

// ---- by name ----

// An entry's place in the name order: its first-letter bucket ("other" 0,
// A..Z 1..26) and its lower-cased name, the first 15 bytes packed behind the
// bucket into two words so that most comparisons end on integers.
struct NameKey {
    uint64_t head;
    uint64_t tail;
    const unsigned char *lower;
    uint32_t len;
    uint32_t pos; // place in the previous order
};

int BucketOf(unsigned char first)
{
    unsigned char c = LowerAscii(first);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 1 : 0;
}

// Byte order of the lower-cased names within a bucket (the packed head decides
// the bucket first).
int CompareNames(const NameKey &a, const NameKey &b)
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    if (a.tail != b.tail)
        return a.tail < b.tail ? -1 : 1;
    // Equal packed bytes: both names run past them, or they are equal.
    uint32_t common = std::min(a.len, b.len);
    int c = common > kPackedBytes ? std::memcmp(a.lower + kPackedBytes, b.lower + kPackedBytes, common - kPackedBytes) : 0;
    if (c != 0)
        return c;
    return a.len == b.len ? 0 : (a.len < b.len ? -1 : 1);
}

std::vector<NameKey> MakeNameKeys(const std::vector<DirEntry *> &entries, std::string &lowered)
{
    const size_t n = entries.size();
    size_t total = 0;
    for (size_t i = 0; i < n; i++) {
        if (i + kPrefetchAhead < n)
            __builtin_prefetch(entries[i + kPrefetchAhead]);
        total += size_t(entries[i]->nameLen > 0 ? entries[i]->nameLen : 0);
    }
    lowered.resize(total);
    std::vector<NameKey> keys;
    keys.reserve(entries.size());
    size_t at = 0;
    for (size_t i = 0; i < n; i++) {
        if (i + kPrefetchAhead < n)
            __builtin_prefetch(entries[i + kPrefetchAhead]->name);
        DirEntry *e = entries[i];
        uint32_t len = e->name && e->nameLen > 0 ? uint32_t(e->nameLen) : 0;
        auto *lower = reinterpret_cast<unsigned char *>(lowered.data() + at);
        for (uint32_t k = 0; k < len; k++)
            lower[k] = LowerAscii(static_cast<unsigned char>(e->name[k]));
        uint64_t head = uint64_t(len ? BucketOf(lower[0]) : 0) << 56, tail = 0;
        for (uint32_t k = 0; k < 7 && k < len; k++)
            head |= uint64_t(lower[k]) << (48 - 8 * k);
        for (uint32_t k = 7; k < kPackedBytes && k < len; k++)
            tail |= uint64_t(lower[k]) << (56 - 8 * (k - 7));
        keys.push_back({head, tail, lower, len, uint32_t(i)});
        at += len;
    }
    return keys;
}

// A new order of an entry vector: the previous positions, in the new order.
using Perm = std::vector<uint32_t>;

Perm Identity(size_t n)
{
    Perm p(n);
    std::iota(p.begin(), p.end(), 0u);
    return p;
}

// Lays out one run of equal names (given in previous order) as insertion by
// name leaves it: the first stays first; a later one goes to the end of the
// run when a smaller name of the bucket came before it and no greater one
// did (the run was the bucket's tail), otherwise directly behind the first.
void PlaceEqualRun(const NameKey *run, size_t n, uint32_t firstSmaller, uint32_t firstGreater, Perm &out)
{
    out.push_back(run[0].pos);
    if (n == 1)
        return;
    std::deque<uint32_t> rest;
    for (size_t i = 1; i < n; i++) {
        bool atEnd = run[i].pos > firstSmaller && run[i].pos < firstGreater;
        if (atEnd)
            rest.push_back(run[i].pos);
        else
            rest.push_front(run[i].pos);
    }
    out.insert(out.end(), rest.begin(), rest.end());
}

// Orders one bucket's keys (sorted by name, then previous order) into out.
void PlaceBucket(const NameKey *keys, size_t n, Perm &out)
{
    // Runs of equal names and the earliest previous position in each.
    std::vector<std::pair<size_t, size_t>> runs; // [begin, end)
    std::vector<uint32_t> runMin;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        uint32_t lo = keys[i].pos;
        while (j < n && CompareNames(keys[i], keys[j]) == 0)
            lo = std::min(lo, keys[j++].pos);
        runs.emplace_back(i, j);
        runMin.push_back(lo);
        i = j;
    }
    std::vector<uint32_t> greater(runs.size() + 1, UINT32_MAX);
    for (size_t r = runs.size(); r-- > 0;)
        greater[r] = std::min(greater[r + 1], runMin[r]);
    uint32_t smaller = UINT32_MAX;
    for (size_t r = 0; r < runs.size(); r++) {
        PlaceEqualRun(keys + runs[r].first, runs[r].second - runs[r].first, smaller, greater[r + 1], out);
        smaller = std::min(smaller, runMin[r]);
    }
}

Perm NameOrder(const std::vector<DirEntry *> &entries, char direction)
{
    std::string lowered;
    std::vector<NameKey> keys = MakeNameKeys(entries, lowered);
    std::sort(keys.begin(), keys.end(), [](const NameKey &a, const NameKey &b) {
        int c = CompareNames(a, b);
        return c != 0 ? c < 0 : a.pos < b.pos;
    });
    Perm order;
    order.reserve(keys.size());
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && (keys[j].head >> 56) == (keys[i].head >> 56))
            j++;
        PlaceBucket(keys.data() + i, j - i, order);
        i = j;
    }
    if (direction == 'D')
        std::reverse(order.begin(), order.end());
    return order;
}

// Every entry's group of equal key text, and each group's rank: byte order
// of the keys, reversed for descending. The keys must outlive the call.
// Distinct keys are few, so groups are found by hashing.
struct Groups {
    std::vector<uint32_t> of; // group of the entry at each previous position
    std::vector<uint32_t> rank;
};

template <class Key>
Groups GroupsOf(const std::vector<DirEntry *> &entries, char direction, Key key)
{
    Groups g;
    g.of.resize(entries.size());
    std::unordered_map<std::string_view, uint32_t> ids;
    std::vector<std::string_view> texts;
    std::string_view last;
    uint32_t lastId = UINT32_MAX;
    for (size_t i = 0; i < entries.size(); i++) {
        if (i + kPrefetchAhead < entries.size())
            __builtin_prefetch(entries[i + kPrefetchAhead]);
        std::string_view k = key(entries[i]);
        if (lastId == UINT32_MAX || k != last) { // neighbours often share a key
            auto [it, added] = ids.try_emplace(k, uint32_t(texts.size()));
            if (added)
                texts.push_back(k);
            lastId = it->second;
            last = k;
        }
        g.of[i] = lastId;
    }
    Perm byKey = Identity(texts.size());
    std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
    if (direction == 'D')
        std::reverse(byKey.begin(), byKey.end());
    g.rank.resize(texts.size());
    for (uint32_t r = 0; r < byKey.size(); r++)
        g.rank[byKey[r]] = r;
    return g;
}

// The order grouped by rank, keeping the given order inside each group.
Perm GroupOrder(const Perm &order, const Groups &g)
{
    std::vector<size_t> start(g.rank.size() + 1, 0);
    for (uint32_t id : g.of)
        start[g.rank[id] + 1]++;
    std::partial_sum(start.begin(), start.end(), start.begin());
    Perm out(order.size());
    for (uint32_t pos : order)
        out[start[g.rank[g.of[pos]]]++] = pos;
    return out;
}

// By a value: equal values in reverse previous order when ascending, in
// previous order when descending (the exact reverse).
template <class Value>
Perm ValueOrder(const std::vector<DirEntry *> &entries, char direction, Value value)
{
    using V = decltype(value(entries.front()));
    std::vector<std::pair<V, uint32_t>> keyed(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        if (i + kPrefetchAhead < entries.size())
            __builtin_prefetch(entries[i + kPrefetchAhead]);
        keyed[i] = {value(entries[i]), uint32_t(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    Perm order(entries.size());
    for (size_t i = 0; i < keyed.size(); i++)
        order[i] = keyed[i].second;
    if (direction == 'D')
        std::reverse(order.begin(), order.end());
    return order;
}

std::string_view ExtKey(const DirEntry *e) { return e->ext; }
std::string_view PathKey(const DirEntry *e) { return e->directory ? e->directory : ""; }

// The attribute key of every combination: archive 8, read-only 4, system 2, hidden 1.
constexpr const char *kAttrKeys[16] = {"ZZZZ", "...H", "..S.", "..SH", ".R..", ".R.H", ".RS.", ".RSH",
                                       "A...", "A..H", "A.S.", "A.SH", "AR..", "AR.H", "ARS.", "ARSH"};

const char *AttrKeyText(const DirEntry *e)
{
    return kAttrKeys[(e->attrArchive ? 8 : 0) | (e->attrReadOnly ? 4 : 0) | (e->attrSystem ? 2 : 0) |
                     (e->attrHidden ? 1 : 0)];
}

// Days of the year before each month (no leap day).
constexpr int64_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr const char *kActionWords[] = {"ZZZZZZZ", "BROWSE", "CHANGE", "COPY",   "CREATE", "DELETE",
                                        "EDIT",    "FIND",   "INFO",   "MOVE",   "OPEN",   "PRINT",
                                        "RENAME",  "SEARCH", "SETEOR", "TOUCH",  "USERCMD", "WITH"};
constexpr int32_t kActionCount = int32_t(sizeof kActionWords / sizeof kActionWords[0]);

const char *ActionWord(int32_t action)
{
    return action > 0 && action < kActionCount ? kActionWords[action] : kActionWords[0];
}

std::string_view AttrKey(const DirEntry *e) { return AttrKeyText(e); }
std::string_view ActionKey(const DirEntry *e) { return ActionWord(e->action); }

// The per-list sorts. Keys are read in the list's previous order, in one
// pass, and a sort by name that comes first passes its order on; a list
// whose first entry has no folder keeps its order under PATH.
enum class ListSort { Name, Ext, NameThenExt, Size, Date, Attr, Action, Path, NameThenPath };

Perm ListOrder(const std::vector<DirEntry *> &v, ListSort how, char d)
{
    switch (how) {
    case ListSort::Name: return NameOrder(v, d);
    case ListSort::Ext: return GroupOrder(Identity(v.size()), GroupsOf(v, d, ExtKey));
    case ListSort::NameThenExt: return GroupOrder(NameOrder(v, 'A'), GroupsOf(v, d, ExtKey));
    case ListSort::Size: return ValueOrder(v, d, [](const DirEntry *e) { return e->size; });
    case ListSort::Date: return ValueOrder(v, d, DirEntryDateKey);
    case ListSort::Attr: return GroupOrder(Identity(v.size()), GroupsOf(v, d, AttrKey));
    case ListSort::Action: return GroupOrder(Identity(v.size()), GroupsOf(v, d, ActionKey));
    case ListSort::Path:
        return v.front()->directory ? GroupOrder(Identity(v.size()), GroupsOf(v, d, PathKey)) : Identity(v.size());
    case ListSort::NameThenPath:
        return v.front()->directory ? GroupOrder(NameOrder(v, 'A'), GroupsOf(v, d, PathKey)) : NameOrder(v, 'A');
    }
    return Identity(v.size());
}

// Sorts one entry list: takes the entries off once and relinks them once;
// progress shows before and after.
void SortEntryList(SessionRec *sess, ListHead *entries, ListSort how, char direction)
{
    if (!entries)
        return;
    std::vector<DirEntry *> taken = TakeEntries(entries);
    DirListProgress(sess, "Sorting");
    if (taken.size() > 1) {
        Perm order = ListOrder(taken, how, direction);
        std::vector<DirEntry *> sorted(taken.size());
        for (size_t i = 0; i < order.size(); i++)
            sorted[i] = taken[order[i]];
        Relink(entries, sorted);
    }
    DirListProgress(sess, "Sorting");
}

void InsertBehind(ListHead *entries, DirEntry *at, DirEntry *entry)
{
    if (ListNode *next = ListNext(AsListNode(at)))
        ListInsertBefore(entries, next, AsListNode(entry));
    else
        ListAppend(entries, AsListNode(entry));
}

// ---- the command text ----

enum class SortKey { None, Name, Ext, Size, Date, Attr, Action, Path };

struct KeyWord {
    const char *word;
    SortKey key;
};
constexpr KeyWord kKeyWords[] = {{"NAME", SortKey::Name}, {"EXT", SortKey::Ext},   {"SIZE", SortKey::Size},
                                 {"DATE", SortKey::Date}, {"ATTR", SortKey::Attr}, {"ACTION", SortKey::Action},
                                 {"PATH", SortKey::Path}};

// The words of the upper-cased text, each at most 15 characters (the rest of
// a longer one is the next word).
std::vector<std::string> SortWords(const char *text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *c = text ? text : "";; c++) {
        if (*c == ' ' || *c == '\0' || word.size() == size_t(kKeyWordMax)) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        if (*c == '\0')
            break;
        if (*c != ' ')
            word += UpperAscii(*c);
    }
    return words;
}

struct SortRequest {
    SortKey key = SortKey::None;
    char direction = 0;
};

// The key and direction of the text; -1 after DIRLIST20 or DIRLIST25.
int ParseSortText(SessionRec *sess, const char *text, SortRequest *req)
{
    for (const std::string &w : SortWords(text)) {
        SortKey key = SortKey::None;
        for (const KeyWord &k : kKeyWords)
            if (w == k.word)
                key = k.key;
        if (key != SortKey::None) {
            if (req->key != SortKey::None) {
                SessMsg(sess, "DIRLIST25", "File List, SORT, only allowed to sort one field.");
                return -1;
            }
            req->key = key;
        } else if (w == "A" || w == "ASCENDING") {
            req->direction = 'A';
        } else if (w == "D" || w == "DESCENDING") {
            req->direction = 'D';
        } else {
            SessMsgf(sess, "DIRLIST20", "File List, SORT, invalid parameter '%s'", w.c_str());
            return -1;
        }
    }
    if (req->key == SortKey::None)
        req->key = SortKey::Name;
    if (req->direction == 0)
        req->direction = 'A';
    return 0;
}

const char *KeyName(SortKey key)
{
    for (const KeyWord &k : kKeyWords)
        if (k.key == key)
            return k.word;
    return "NAME";
}

void SortBothLists(SessionRec *sess, DirListHeader *list, SortKey key, char dir)
{
    ListHead *dirs = &list->dirs, *files = &list->files;
    switch (key) {
    case SortKey::None:
    case SortKey::Name:
        SortEntryList(sess, dirs, ListSort::Name, dir);
        SortEntryList(sess, files, ListSort::Name, dir);
        break;
    case SortKey::Ext:
        SortEntryList(sess, dirs, ListSort::Name, 'A');
        SortEntryList(sess, files, ListSort::NameThenExt, dir);
        break;
    case SortKey::Size:
        SortEntryList(sess, dirs, ListSort::Name, 'A');
        SortEntryList(sess, files, ListSort::Size, dir);
        break;
    case SortKey::Date:
        SortEntryList(sess, dirs, ListSort::Date, dir);
        SortEntryList(sess, files, ListSort::Date, dir);
        break;
    case SortKey::Attr:
        SortEntryList(sess, dirs, ListSort::Name, 'A');
        SortEntryList(sess, files, ListSort::Attr, dir);
        break;
    case SortKey::Action:
        SortEntryList(sess, dirs, ListSort::Name, 'A');
        SortEntryList(sess, files, ListSort::Action, dir);
        break;
    case SortKey::Path:
        SortEntryList(sess, dirs, ListSort::NameThenPath, dir);
        SortEntryList(sess, files, ListSort::NameThenPath, dir);
        break;
    }
}

} // namespace

int DirListSort(SessionRec *sess, DirListHeader *list, const char *text)
{
    if (!list || list->cancelled)
        return 0;
    SortRequest req;
    if (ParseSortText(sess, text, &req) != 0)
        return -1;
    std::snprintf(list->sortKey, sizeof list->sortKey, "%s", KeyName(req.key));
    list->sortDir = req.direction;
    char title[kTitleBuf];
    SessGetMainText(sess, title, kTitleBuf);
    SortBothLists(sess, list, req.key, req.direction);
    SessSetTitle(sess, title);
    return 0;
}

void DirListSortByName(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Name, direction);
}

void DirListSortByExt(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Ext, direction);
}

void DirListSortBySize(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Size, direction);
}

void DirListSortByDate(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Date, direction);
}

void DirListSortByAttr(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Attr, direction);
}

void DirListSortByAction(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Action, direction);
}

void DirListSortByPath(SessionRec *sess, ListHead *entries, char direction)
{
    SortEntryList(sess, entries, ListSort::Path, direction);
}

void DirListInsertByName(ListHead *entries, DirEntry *entry)
{
    auto lowerCmp = [](const DirEntry *a, const DirEntry *b) {
        const char *x = a->name ? a->name : "", *y = b->name ? b->name : "";
        for (;; x++, y++) {
            unsigned char cx = LowerAscii(static_cast<unsigned char>(*x));
            unsigned char cy = LowerAscii(static_cast<unsigned char>(*y));
            if (cx != cy || cx == 0)
                return int(cx) - int(cy);
        }
    };
    auto *first = ListFirstAs<DirEntry>(entries);
    auto *last = ListLastAs<DirEntry>(entries);
    if (!first || lowerCmp(entry, first) < 0) {
        ListPrepend(entries, AsListNode(entry));
        return;
    }
    if (lowerCmp(entry, first) == 0) {
        InsertBehind(entries, first, entry);
        return;
    }
    if (lowerCmp(entry, last) >= 0) {
        ListAppend(entries, AsListNode(entry));
        return;
    }
    for (auto *e = first; e; e = ListNextAs(e)) {
        int c = lowerCmp(entry, e);
        if (c < 0) {
            ListInsertBefore(entries, AsListNode(e), AsListNode(entry));
            return;
        }
        if (c == 0) {
            InsertBehind(entries, e, entry);
            return;
        }
    }
}

void DirListAppendList(ListHead *target, ListHead *source)
{
    while (ListNode *node = ListPopFirst(source))
        ListAppend(target, node);
}

void DirListReverse(ListHead *entries)
{
    std::vector<DirEntry *> order = TakeEntries(entries);
    std::reverse(order.begin(), order.end());
    Relink(entries, order);
}

int64_t DirEntryDateKey(const DirEntry *e)
{
    int64_t year = e->year, month = e->month;
    int64_t days = (year - 1) / 4 + (year - 1) * 365;
    if (month >= 1 && month <= 12)
        days += kDaysBefore[month - 1];
    if (year % 4 == 0 && month > 2)
        days += 1;
    return ((days + e->day) * 24 - 24 + e->hour) * 3600 + int64_t(e->minute) * 60 + e->second;
}

void DirEntryAttrKey(const DirEntry *e, char *key) { std::memcpy(key, AttrKeyText(e), 5); }

void DirEntryActionKey(const DirEntry *e, char *key) { std::snprintf(key, 8, "%s", ActionWord(e->action)); }
