// Macro variables, array elements and RESULT: text values with a cached number.
#include "macro/MacroVar.h"

#include <cstring>
#include "core/Mem.h"
#include "macro/CompBlk.h"

namespace {

// Keeps macro values as text in pool buffers together with a cached number. Setting an integer
// stores just the number and sets textStale; VarText writes the digits when the text is asked for,
// into the buffer VarSetIntSlow has reserved. Setting a text clears textStale and records what the
// caller knows of its number, which VarCacheNumber can work out later. Array elements are
// variables of their own, held in chained chunks of slots. Code that reads value or length
// directly must deal with textStale first.
void ReportNameTooLong(CompBlk *blk, const char *name)
{
    if (blk->curLine)
        XmacErrorAtLexer(blk, "VarNew: name too long: %s", name);
    else {
        char text[XMAC_TEXT_MAX + 64];
        snprintf(text, sizeof text, "VarNew: name too long: %s", name);
        XmacErrorOut(blk, "Unknown file", 1, 1, text);
    }
}

// Values are mostly short: up to 16 bytes move as two overlapping words,
// with no loop or library call.
void CopyShort(char *dst, const char *src, int32_t len)
{
    // For 11 bytes the two words cover bytes 0 to 7 and 3 to 10, so 3 to 7 are written twice with
    // the same content. Texts under 8 bytes cannot fill a word and take the loop below.
    if (len >= 8 && len <= 16) {
        uint64_t head, tail;
        memcpy(&head, src, 8);
        memcpy(&tail, src + len - 8, 8);
        memcpy(dst, &head, 8);
        memcpy(dst + len - 8, &tail, 8);
        return;
    }
    if (len > 16) {
        memcpy(dst, src, static_cast<size_t>(len));
        return;
    }
    for (int32_t i = 0; i < len; i++)
        dst[i] = src[i];
}

// Leaves the cached number and textStale alone, because VarSetValueNum has already set them when
// it calls this.
void FreeValue(CompBlk *blk, MacroVar *var)
{
    if (var->value)
        MemPoolFree(blk->pools[XPOOL_TEXTS], var->value);
    var->value = nullptr;
    var->capacity = 0;
    var->length = 0;
}

} // namespace

MacroVar *VarNew(CompBlk *blk, const char *name)
{
    // The limit must be checked before the strcpy below, which has no bound of its own.
    if (strlen(name) > 63) {
        ReportNameTooLong(blk, name);
        return nullptr;
    }
    auto *var = static_cast<MacroVar *>(CompBlkAlloc(blk, XPOOL_VARS, sizeof(MacroVar)));
    if (var)
        strcpy(var->name, name);
    return var;
}

void VarFree(CompBlk *blk, MacroVar *var)
{
    if (!var)
        return;
    FreeValue(blk, var);
    if (var->isArray) {
        // Slots fill from the front, so the first empty one ends a chunk. The chunks themselves
        // stay in their pool until it is deleted, and var is not unlinked from any list here.
        for (ArrayChunk *c = var->chunkFirst; c; c = c->next)
            for (int i = 0; i < XMAC_CHUNK_SLOTS && c->slot[i]; i++)
                VarFree(blk, c->slot[i]);
    }
    MemPoolFree(blk->pools[XPOOL_VARS], var);
}

MacroVar *VarAddElement(CompBlk *blk, MacroVar *array)
{
    int32_t n = array->count;
    // A count that is a multiple of the chunk size means the last chunk is full or there is none
    // yet.
    if (n % XMAC_CHUNK_SLOTS == 0) {
        auto *chunk = static_cast<ArrayChunk *>(CompBlkAlloc(blk, XPOOL_CHUNKS, sizeof(ArrayChunk)));
        if (!chunk)
            return nullptr;
        if (array->chunkLast)
            array->chunkLast->next = chunk;
        else
            array->chunkFirst = chunk;
        array->chunkLast = chunk;
    }
    MacroVar *el = VarNew(blk, array->name);
    if (!el)
        return nullptr;
    el->type = array->type;
    el->isGlobal = array->isGlobal;
    el->isPointer = array->isPointer;
    el->isElement = 1;
    array->chunkLast->slot[n % XMAC_CHUNK_SLOTS] = el;
    array->count = n + 1;
    return el;
}

MacroVar *VarFind(CompBlk *blk, const ListHead *list, const char *name)
{
    // RESULT is answered before the list is searched, so a list entry of that name is not reached.
    if (strcmp(name, "RESULT") == 0)
        return blk->result;
    for (auto *v = ListFirstAs<MacroVar>(list); v; v = ListNextAs(v))
        if (strcmp(v->name, name) == 0)
            return v;
    return nullptr;
}

MacroVar *XmacFindVar(CompBlk *blk, MacroFunc *func, const char *name)
{
    // Globals are searched first, so a global hides a function's variable of the same name.
    MacroVar *v = VarFind(blk, &blk->globals, name);
    return v || !func ? v : VarFind(blk, &func->vars, name);
}

MacroVar *VarGetElement(CompBlk *, MacroVar *array, int32_t n)
{
    if (!array || n < 0 || n >= array->count)
        return nullptr;
    ArrayChunk *c = array->chunkFirst;
    // If a chunk had 8 slots, element 19 would be two chunks on from the first, in slot 3.
    for (int32_t k = n / XMAC_CHUNK_SLOTS; k > 0 && c; k--)
        c = c->next;
    return c ? c->slot[n % XMAC_CHUNK_SLOTS] : nullptr;
}

int VarSetValueNum(CompBlk *blk, MacroVar *var, const char *text, int32_t len, uint8_t numState, int32_t num,
                   uint8_t intForm)
{
    if (!var)
        return 0;
    // A number still waiting to be written as text is void now; otherwise VarText would overwrite
    // the new text with it.
    var->textStale = 0;
    var->numState = static_cast<NumState>(numState);
    var->num = num;
    var->intForm = intForm;
    if (!text || len == 0) {
        if (var->value)
            var->value[0] = 0;
        var->length = 0;
        return 0;
    }
    if (!var->value || var->capacity < len + 1) {
        // The text may live in the old buffer (x = x), so copy before freeing.
        auto *buf = static_cast<char *>(CompBlkAlloc(blk, XPOOL_TEXTS, len + 1));
        if (!buf)
            return -1;
        memcpy(buf, text, len);
        FreeValue(blk, var);
        var->value = buf;
        var->capacity = len + 1;
    } else if (var->value != text) {
        CopyShort(var->value, text, len);
    }
    var->value[len] = 0;
    var->length = len;
    return 0;
}

int VarSetValue(CompBlk *blk, MacroVar *var, const char *text)
{
    return VarSetValueNum(blk, var, text, text ? static_cast<int32_t>(strlen(text)) : 0, NUM_UNKNOWN, 0, 0);
}

int VarSetIntSlow(CompBlk *blk, MacroVar *var, int32_t n)
{
    if (!var)
        return 0;
    constexpr int32_t kIntTextSize = 12; // "-2147483648" and its ending zero
    // The room is reserved here because VarText neither allocates nor reports failure. When the
    // allocation fails, the variable is unchanged.
    if (!var->value || var->capacity < kIntTextSize) {
        auto *buf = static_cast<char *>(CompBlkAlloc(blk, XPOOL_TEXTS, kIntTextSize));
        if (!buf)
            return -1;
        FreeValue(blk, var);
        var->value = buf;
        var->capacity = kIntTextSize;
    }
    var->num = n;
    var->numState = NUM_KNOWN;
    var->intForm = 1;
    var->textStale = 1;
    return 0;
}

int VarCopyValue(CompBlk *blk, MacroVar *dst, MacroVar *src)
{
    if (dst == src)
        return 0;
    // The source's buffer still holds an older text in this state, so the number is copied
    // instead.
    if (src->textStale)
        return VarSetInt(blk, dst, src->num);
    return VarSetValueNum(blk, dst, src->value, src->length, src->numState, src->num, src->intForm);
}

const char *VarText(MacroVar *var)
{
    if (!var)
        return "";
    if (var->textStale) {
        var->length = XmacIntToText(var->num, var->value);
        var->textStale = 0;
    }
    return var->value ? var->value : "";
}

int VarIsEmpty(const MacroVar *var)
{
    // A stale text counts as not empty whatever the buffer holds, since an integer has at least
    // one digit.
    return !var || (!var->textStale && (!var->value || !var->value[0]));
}

int32_t XmacTextToInt(const char *text)
{
    while (*text == ' ')
        text++;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    uint32_t n = 0;
    // Reading stops at the first other character: " -7" gives -7, "12ab" 12 and "abc" 0. Unsigned
    // arithmetic makes large values wrap, so "4294967297" gives 1.
    for (; *text >= '0' && *text <= '9'; text++)
        n = n * 10u + static_cast<uint32_t>(*text - '0');
    if (negative)
        n = 0u - n;
    return static_cast<int32_t>(n);
}

int XmacIsIntText(const char *text)
{
    // Stricter than XmacTextToInt: "-5" and "007" pass, while "+5", " 5", "-" and an empty text do
    // not.
    if (*text == '-')
        text++;
    if (!*text)
        return 0;
    for (; *text; text++)
        if (*text < '0' || *text > '9')
            return 0;
    return 1;
}

void VarCacheNumber(MacroVar *var)
{
    var->num = XmacTextToInt(VarText(var));
    var->intForm = static_cast<uint8_t>(XmacIsIntText(VarText(var)));
    var->numState = NUM_KNOWN;
}

int XmacIntToText(int32_t n, char *buf)
{
    // Two digits a step from a table of the pairs 00..99, written from the end
    // straight into buf once the number of digits is known.
    static const struct PairTable {
        char d[200];
        PairTable()
        {
            for (int i = 0; i < 100; i++) {
                d[2 * i] = static_cast<char>('0' + i / 10);
                d[2 * i + 1] = static_cast<char>('0' + i % 10);
            }
        }
    } kPairs;
    // Negating as unsigned also works for -2147483648, whose positive value does not fit in
    // int32_t.
    uint32_t u = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // The number of digits by comparisons, not divisions.
    int digits = u < 10u           ? 1
                 : u < 100u        ? 2
                 : u < 1000u       ? 3
                 : u < 10000u      ? 4
                 : u < 100000u     ? 5
                 : u < 1000000u    ? 6
                 : u < 10000000u   ? 7
                 : u < 100000000u  ? 8
                 : u < 1000000000u ? 9
                                   : 10;
    // For -1234 there are 4 digits and len is 5: the loop writes "34" and leaves 12, the last pair
    // "12" goes before it and the sign lands at buf[0]. The buffer needs up to 12 bytes.
    int len = digits + (n < 0 ? 1 : 0);
    char *p = buf + len;
    *p = 0;
    while (u >= 100) {
        uint32_t pair = (u % 100u) * 2u;
        u /= 100u;
        *--p = kPairs.d[pair + 1];
        *--p = kPairs.d[pair];
    }
    if (u >= 10) {
        *--p = kPairs.d[u * 2u + 1];
        *--p = kPairs.d[u * 2u];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    if (n < 0)
        *--p = '-';
    return len;
}
