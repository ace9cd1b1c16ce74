// Command and profile aliases: adding, removing and finding entries of an alias list.
#include "core/Alias.h"

#include <cstring>

#include "core/Mem.h"

namespace {

// Copies at most max bytes of from[0..len) and ends them with NUL.
void CopyCut(char *out, size_t max, const char *from, size_t len)
{
    // `out` needs room for max + 1 bytes: with n equal to max the NUL lands at out[max].
    size_t n = len < max ? len : max;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

} // namespace

void AliasAdd(SessionRec *, SList *list, const char *text)
{
    if (!list || !text || !*text)
        return;
    AliasEntry *entry = static_cast<AliasEntry *>(MemAlloc(sizeof(AliasEntry)));
    if (!entry)
        return;
    // "E   EDIT" gives the alias "E" and the actual "EDIT". Without a blank the actual stays
    // empty, because the entry's memory comes zero-filled.
    const char *blank = std::strchr(text, ' ');
    size_t aliasLen = blank ? size_t(blank - text) : std::strlen(text);
    CopyCut(entry->alias, sizeof(entry->alias) - 1, text, aliasLen);
    if (blank) {
        const char *actual = blank + std::strspn(blank, " ");
        CopyCut(entry->actual, sizeof(entry->actual) - 1, actual, std::strlen(actual));
    }
    SListAppend(list, AsSListNode(entry));
}

void AliasRemove(SessionRec *, SList *list, AliasEntry *entry)
{
    if (!entry)
        return;
    // The list node lies inside the entry, so it must be unlinked before the memory is freed.
    SListRemove(list, AsSListNode(entry));
    MemFree(entry);
}

AliasEntry *AliasFind(SessionRec *, SList *list, const char *name)
{
    if (!list || !name)
        return nullptr;
    for (SListNode *n = SListFirst(list); n; n = SListNext(n)) {
        // The cast relies on the node being the first member of AliasEntry. Among equal aliases
        // the one added earliest wins, since new ones are appended.
        AliasEntry *entry = reinterpret_cast<AliasEntry *>(n);
        if (std::strcmp(entry->alias, name) == 0)
            return entry;
    }
    return nullptr;
}
