// The per-session variable store: upper-case names in 26 sorted buckets.
#include "core/VarStore.h"

#include <cstddef>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"

// Every node of the table ordered by name, in the byte order of the buckets.
struct VarIndex {
    struct ByName {
        using is_transparent = void;
        bool operator()(const VarNode *a, const VarNode *b) const { return std::strcmp(a->name, b->name) < 0; }
        bool operator()(const VarNode *a, const char *b) const { return std::strcmp(a->name, b) < 0; }
        bool operator()(const char *a, const VarNode *b) const { return std::strcmp(a, b->name) < 0; }
    };
    std::set<VarNode *, ByName> nodes;
};

namespace {

constexpr int32_t kMinName = 3;
constexpr int32_t kMaxName = 63;
constexpr size_t kMaxValueBuffer = 65000;  // the allocator's largest block
constexpr int32_t kMinPushSize = 4;
constexpr int32_t kMaxPushSize = 32;
constexpr size_t kMaxFoldedCompare = 255;  // longer values never match without case

// The one empty string handed out for missing and empty variables.
constexpr char kEmpty[] = "";

constexpr const char *kInvalidCharsText =
    "Varname contains invalid characters:\n\n%s\n\n"
    "First char of name must be 'a..z', or 'A..Z'.\n\n"
    "Subsequent chars must be one of:\n\n"
    "      Dot '.'\n"
    "      Underscore '_'\n"
    "      Alphanumeric 'a..z', 'A..Z', '1..9'";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '_'; }

// Checks the name rule and writes the upper-cased name to `upper` (64 bytes);
// shows "VAR15" and returns the length -1 when the name breaks the rule.
int32_t NormaliseName(SessionRec *sess, const char *name, char *upper)
{
    size_t len = name ? std::strlen(name) : 0;
    if (!name || len < size_t(kMinName) || len > size_t(kMaxName)) {
        SessMsgf(sess, "VAR15", "Varname must be between %d and %d characters long:\n\n%s", kMinName,
                 kMaxName, name ? name : "(null)");
        return -1;
    }
    bool valid = IsLetter(name[0]);
    for (size_t i = 0; i < len; i++) {
        upper[i] = ToUpper(name[i]);
        valid = valid && (i == 0 || IsNameChar(name[i]));
    }
    upper[len] = '\0';
    if (!valid) {
        SessMsgf(sess, "VAR15", kInvalidCharsText, name);
        return -1;
    }
    return int32_t(len);
}

VarTable *TableOf(SessionRec *sess)
{
    VarTable *table = SessGetVarTable(sess);
    if (!table) {
        table = static_cast<VarTable *>(MemAlloc(sizeof(VarTable)));
        if (!table)
            return nullptr;
        table->index = new (std::nothrow) VarIndex();
        if (!table->index) {
            MemFree(table);
            return nullptr;
        }
        SessSetVarTable(sess, table);
    }
    return table;
}

VarNode *LookUp(const VarTable *table, const char *upper)
{
    auto it = table->index->nodes.find(upper);
    return it == table->index->nodes.end() ? nullptr : *it;
}

// Links a new node into its bucket in name order: before the next name of the
// index when that one begins with the same letter (and so is in the same
// bucket), else at the bucket's end.
VarNode *Create(VarTable *table, ListHead *bucket, const char *upper, int32_t len)
{
    auto *node = static_cast<VarNode *>(MemAlloc(sizeof(VarNode)));
    if (!node)
        return nullptr;
    std::memcpy(node->name, upper, size_t(len) + 1);
    node->nameLen = len;
    std::set<VarNode *, VarIndex::ByName>::iterator at;
    try {
        at = table->index->nodes.insert(node).first;
    } catch (const std::bad_alloc &) {
        MemFree(node);
        return nullptr;
    }
    auto next = std::next(at);
    if (next != table->index->nodes.end() && (*next)->name[0] == upper[0])
        ListInsertBefore(bucket, AsListNode(*next), AsListNode(node));
    else
        ListAppend(bucket, AsListNode(node));
    if (len > table->longestName)
        table->longestName = len;
    return node;
}

// The integer a text reads as: optional blanks, sign and leading digits;
// 0 when it does not begin with a number.
int32_t TextToInt(const char *text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

std::string Folded(const char *text)
{
    std::string s(text);
    for (char &c : s)
        c = ToUpper(c);
    return s;
}

bool PushMatches(const char *value, const char *entry, bool exact)
{
    if (exact)
        return std::strcmp(value, entry) == 0;
    if (std::strlen(value) > kMaxFoldedCompare || std::strlen(entry) > kMaxFoldedCompare)
        return false;
    return Folded(value) == Folded(entry);
}

std::string Member(const char *name, int32_t i) { return std::string(name) + "." + std::to_string(i); }
std::string WorkVar(int32_t i) { return "VSTACKTEMP." + std::to_string(i); }

} // namespace

VarNode *VarStoreFind(SessionRec *sess, const char *name)
{
    VarTable *table = TableOf(sess);
    if (!table)
        return nullptr;
    char upper[kMaxName + 1];
    int32_t len = NormaliseName(sess, name, upper);
    if (len < 0)
        return nullptr;
    VarNode *node = LookUp(table, upper);
    return node ? node : Create(table, &table->buckets[upper[0] - 'A'], upper, len);
}

const char *VarStoreGet(SessionRec *sess, const char *name)
{
    VarNode *node = VarStoreFind(sess, name);
    if (!node || !node->value || !node->value[0])
        return kEmpty;
    return node->value;
}

int VarStorePut(SessionRec *sess, const char *name, const char *value)
{
    VarNode *node = VarStoreFind(sess, name);
    if (!node)
        return -1;
    size_t len = value ? std::strlen(value) : 0;
    if (len == 0) {
        if (node->value)
            node->value[0] = '\0';
        return 0;
    }
    if (!node->value || len + 1 > size_t(node->capacity)) {
        // The new buffer is taken before the old one goes, so a value too
        // long for any buffer leaves the old value as it was.
        size_t capacity = (len / 16 + 1) * 16;
        char *buf = capacity <= kMaxValueBuffer ? static_cast<char *>(MemAlloc(int32_t(capacity))) : nullptr;
        if (!buf)
            return -1;
        MemFree(node->value);
        node->value = buf;
        node->capacity = int32_t(capacity);
    }
    std::memmove(node->value, value, len + 1);
    return 0;
}

VarNode *VarStoreSetPersist(SessionRec *sess, const char *name, int32_t flag)
{
    VarNode *node = VarStoreFind(sess, name);
    if (node)
        node->persist = flag;
    return node;
}

void VarStoreClear(SessionRec *sess, const char *name)
{
    VarNode *node = VarStoreFind(sess, name);
    if (!node)
        return;
    if (node->value)
        node->value[0] = '\0';
    node->persist = 0;
}

void VarPushValue(SessionRec *sess, const char *name, const char *valueIn, int exact)
{
    if (!name || !valueIn)
        return;
    // A copy: the caller's text may be the buffer of one of the entries.
    const std::string valueCopy(valueIn);
    const char *value = valueCopy.c_str();
    int32_t size = TextToInt(VarStoreGet(sess, (std::string(name) + ".SIZE").c_str()));
    if (size < kMinPushSize || size > kMaxPushSize) {
        SessMsgf(sess, "VAR10", "Var %s.SIZE must be set within range %d..%d, VarPushValue ignored", name,
                 kMinPushSize, kMaxPushSize);
        return;
    }
    int32_t n = TextToInt(VarStoreGet(sess, Member(name, 0).c_str()));
    if (n > size)
        n = size;
    for (int32_t i = 1; i <= n; i++) {
        if (!PushMatches(value, VarStoreGet(sess, Member(name, i).c_str()), exact != 0))
            continue;
        if (i == 1)
            return;
        VarStorePut(sess, Member(name, i).c_str(), "");
    }
    int32_t m = 1;
    VarStorePut(sess, WorkVar(1).c_str(), value);
    for (int32_t i = 1; i <= n; i++) {
        const char *entry = VarStoreGet(sess, Member(name, i).c_str());
        if (entry[0])
            VarStorePut(sess, WorkVar(++m).c_str(), entry);
    }
    if (m > size)
        m = size;
    VarStorePut(sess, Member(name, 0).c_str(), std::to_string(m).c_str());
    for (int32_t i = 1; i <= m; i++)
        VarStorePut(sess, Member(name, i).c_str(), VarStoreGet(sess, WorkVar(i).c_str()));
    for (int32_t i = m + 1; i <= size; i++)
        VarStoreClear(sess, Member(name, i).c_str());
}

void VarStoreFree(SessionRec *sess)
{
    VarTable *table = SessGetVarTable(sess);
    if (!table)
        return;
    for (ListHead &bucket : table->buckets) {
        while (auto *node = reinterpret_cast<VarNode *>(ListPopFirst(&bucket))) {
            MemFree(node->value);
            MemFree(node);
        }
    }
    delete table->index;
    MemFree(table);
    SessSetVarTable(sess, nullptr);
}
