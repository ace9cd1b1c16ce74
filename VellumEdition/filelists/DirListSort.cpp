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
#include <string>
#include <vector>

#include "core/Sess.h"

namespace {

constexpr int32_t kTitleBuf = 1024;
constexpr int32_t kKeyWordMax = 15; // longer words are cut, the rest is the next word

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; }

std::vector<DirEntry *> TakeEntries(const ListHead *entries)
{
    std::vector<DirEntry *> out;
    out.reserve(size_t(entries->count > 0 ? entries->count : 0));
    for (auto *e = ListFirstAs<DirEntry>(entries); e; e = ListNextAs(e))
        out.push_back(e);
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
// A..Z 1..26) and its lower-cased name, the first 7 bytes packed behind the
// bucket so that most comparisons end on one integer.
struct NameKey {
    uint64_t head;
    const unsigned char *lower;
    uint32_t len;
    uint32_t pos; // place in the previous order
    DirEntry *entry;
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
    int c = std::memcmp(a.lower, b.lower, std::min(a.len, b.len));
    if (c != 0)
        return c;
    return a.len == b.len ? 0 : (a.len < b.len ? -1 : 1);
}

std::vector<NameKey> MakeNameKeys(const std::vector<DirEntry *> &entries, std::string &lowered)
{
    size_t total = 0;
    for (DirEntry *e : entries)
        total += size_t(e->nameLen > 0 ? e->nameLen : 0);
    lowered.resize(total);
    std::vector<NameKey> keys;
    keys.reserve(entries.size());
    size_t at = 0;
    for (size_t i = 0; i < entries.size(); i++) {
        DirEntry *e = entries[i];
        uint32_t len = e->name && e->nameLen > 0 ? uint32_t(e->nameLen) : 0;
        auto *lower = reinterpret_cast<unsigned char *>(lowered.data() + at);
        for (uint32_t k = 0; k < len; k++)
            lower[k] = LowerAscii(static_cast<unsigned char>(e->name[k]));
        uint64_t head = uint64_t(len ? BucketOf(lower[0]) : 0) << 56;
        for (uint32_t k = 0; k < 7 && k < len; k++)
            head |= uint64_t(lower[k]) << (48 - 8 * k);
        keys.push_back({head, lower, len, uint32_t(i), e});
        at += len;
    }
    return keys;
}

// Lays out one run of equal names (given in previous order) as insertion by
// name leaves it: the first stays first; a later one goes to the end of the
// run when a smaller name of the bucket came before it and no greater one
// did (the run was the bucket's tail), otherwise directly behind the first.
void PlaceEqualRun(const NameKey *run, size_t n, uint32_t firstSmaller, uint32_t firstGreater,
                   std::vector<DirEntry *> &out)
{
    out.push_back(run[0].entry);
    if (n == 1)
        return;
    std::deque<DirEntry *> rest;
    for (size_t i = 1; i < n; i++) {
        bool atEnd = run[i].pos > firstSmaller && run[i].pos < firstGreater;
        if (atEnd)
            rest.push_back(run[i].entry);
        else
            rest.push_front(run[i].entry);
    }
    out.insert(out.end(), rest.begin(), rest.end());
}

// Orders one bucket's keys (sorted by name, then previous order) into out.
void PlaceBucket(const NameKey *keys, size_t n, std::vector<DirEntry *> &out)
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

void SortVectorByName(std::vector<DirEntry *> &entries, char direction)
{
    std::string lowered;
    std::vector<NameKey> keys = MakeNameKeys(entries, lowered);
    std::sort(keys.begin(), keys.end(), [](const NameKey &a, const NameKey &b) {
        int c = CompareNames(a, b);
        return c != 0 ? c < 0 : a.pos < b.pos;
    });
    entries.clear();
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && (keys[j].head >> 56) == (keys[i].head >> 56))
            j++;
        PlaceBucket(keys.data() + i, j - i, entries);
        i = j;
    }
    if (direction == 'D')
        std::reverse(entries.begin(), entries.end());
}

// ---- by a key per entry ----

// Sorts by a key with groups kept in previous order in both directions (only
// the order of the groups turns for descending).
template <class Key, class Less>
void SortGroupsStable(std::vector<DirEntry *> &entries, char direction, Key key, Less less)
{
    using K = decltype(key(entries.front()));
    std::vector<std::pair<K, DirEntry *>> keyed;
    keyed.reserve(entries.size());
    for (DirEntry *e : entries)
        keyed.emplace_back(key(e), e);
    if (direction == 'D')
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(b.first, a.first); });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); i++)
        entries[i] = keyed[i].second;
}

// Sorts by a value where equal values come in reverse previous order when
// ascending, and in previous order when descending (the exact reverse).
template <class Value>
void SortValues(std::vector<DirEntry *> &entries, char direction, Value value)
{
    using V = decltype(value(entries.front()));
    std::vector<std::pair<V, DirEntry *>> keyed;
    keyed.reserve(entries.size());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        keyed.emplace_back(value(*it), *it);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); i++)
        entries[i] = keyed[i].second;
    if (direction == 'D')
        std::reverse(entries.begin(), entries.end());
}

bool TextLess(const char *a, const char *b) { return std::strcmp(a, b) < 0; }

uint32_t AttrKeyValue(const DirEntry *e)
{
    char key[5];
    DirEntryAttrKey(e, key);
    return uint32_t(uint8_t(key[0])) << 24 | uint32_t(uint8_t(key[1])) << 16 | uint32_t(uint8_t(key[2])) << 8 |
           uint32_t(uint8_t(key[3]));
}

constexpr const char *kActionWords[] = {"ZZZZZZZ", "BROWSE", "CHANGE", "COPY",   "CREATE", "DELETE",
                                        "EDIT",    "FIND",   "INFO",   "MOVE",   "OPEN",   "PRINT",
                                        "RENAME",  "SEARCH", "SETEOR", "TOUCH",  "USERCMD", "WITH"};
// Days of the year before each month (no leap day).
constexpr int64_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr int32_t kActionCount = int32_t(sizeof kActionWords / sizeof kActionWords[0]);

const char *ActionWord(int32_t action)
{
    return action > 0 && action < kActionCount ? kActionWords[action] : kActionWords[0];
}

void InsertBehind(ListHead *entries, DirEntry *at, DirEntry *entry)
{
    if (ListNode *next = ListNext(AsListNode(at)))
        ListInsertBefore(entries, next, AsListNode(entry));
    else
        ListAppend(entries, AsListNode(entry));
}

template <class Sorter>
void SortList(SessionRec *sess, ListHead *entries, char direction, Sorter sorter)
{
    if (!entries)
        return;
    std::vector<DirEntry *> order = TakeEntries(entries);
    DirListProgress(sess, "Sorting");
    if (order.size() > 1)
        sorter(order, direction);
    DirListProgress(sess, "Sorting");
    Relink(entries, order);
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
        DirListSortByName(sess, dirs, dir);
        DirListSortByName(sess, files, dir);
        break;
    case SortKey::Ext:
        DirListSortByName(sess, dirs, 'A');
        DirListSortByName(sess, files, 'A');
        DirListSortByExt(sess, files, dir);
        break;
    case SortKey::Size:
        DirListSortByName(sess, dirs, 'A');
        DirListSortBySize(sess, files, dir);
        break;
    case SortKey::Date:
        DirListSortByDate(sess, dirs, dir);
        DirListSortByDate(sess, files, dir);
        break;
    case SortKey::Attr:
        DirListSortByName(sess, dirs, 'A');
        DirListSortByAttr(sess, files, dir);
        break;
    case SortKey::Action:
        DirListSortByName(sess, dirs, 'A');
        DirListSortByAction(sess, files, dir);
        break;
    case SortKey::Path:
        DirListSortByName(sess, dirs, 'A');
        DirListSortByPath(sess, dirs, dir);
        DirListSortByName(sess, files, 'A');
        DirListSortByPath(sess, files, dir);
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
    SortList(sess, entries, direction, SortVectorByName);
}

void DirListSortByExt(SessionRec *sess, ListHead *entries, char direction)
{
    // No extension sorts as the lowest key: first ascending, last descending.
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortGroupsStable(v, d, [](const DirEntry *e) { return static_cast<const char *>(e->ext); }, TextLess);
    });
}

void DirListSortBySize(SessionRec *sess, ListHead *entries, char direction)
{
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortValues(v, d, [](const DirEntry *e) { return e->size; });
    });
}

void DirListSortByDate(SessionRec *sess, ListHead *entries, char direction)
{
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortValues(v, d, [](const DirEntry *e) { return DirEntryDateKey(e); });
    });
}

void DirListSortByAttr(SessionRec *sess, ListHead *entries, char direction)
{
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortGroupsStable(v, d, AttrKeyValue, [](uint32_t a, uint32_t b) { return a < b; });
    });
}

void DirListSortByAction(SessionRec *sess, ListHead *entries, char direction)
{
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortGroupsStable(v, d, [](const DirEntry *e) { return ActionWord(e->action); }, TextLess);
    });
}

void DirListSortByPath(SessionRec *sess, ListHead *entries, char direction)
{
    auto *first = entries ? ListFirstAs<DirEntry>(entries) : nullptr;
    if (!first || !first->directory)
        return;
    SortList(sess, entries, direction, [](std::vector<DirEntry *> &v, char d) {
        SortGroupsStable(v, d, [](const DirEntry *e) { return e->directory ? e->directory : static_cast<const char *>(""); },
                         TextLess);
    });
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

void DirEntryAttrKey(const DirEntry *e, char *key)
{
    key[0] = e->attrArchive ? 'A' : '.';
    key[1] = e->attrReadOnly ? 'R' : '.';
    key[2] = e->attrSystem ? 'S' : '.';
    key[3] = e->attrHidden ? 'H' : '.';
    key[4] = '\0';
    if (std::strcmp(key, "....") == 0)
        std::memcpy(key, "ZZZZ", 5);
}

void DirEntryActionKey(const DirEntry *e, char *key) { std::snprintf(key, 8, "%s", ActionWord(e->action)); }
