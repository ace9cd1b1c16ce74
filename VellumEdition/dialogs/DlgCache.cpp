// The session's dialog cache: parsed definitions kept until their next run.
#include <cstring>
#include <string>
#include "core/Mem.h"
#include "core/Sess.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgEditState.h"
#include "dialogs/DlgLists.h"
#include "platform/PlatMenu.h"

// Keeps one cache of parsed dialog definitions per session, and frees them singly by name or all
// together. A caller passing 0 for create must expect null when the session has no cache yet.
// DlgFree does not unlink a definition, so both removal paths take it off the list before handing
// it over.
DlgCache *DlgCacheGet(SessionRec *sess, int create)
{
    if (!sess)
        return nullptr;
    DlgCache *cache = SessGetCurDialog(sess);
    if (!cache && create) {
        cache = static_cast<DlgCache *>(MemAlloc(sizeof(DlgCache)));
        SessSetCurDialog(sess, cache);
    }
    return cache;
}

void DlgFree(SessionRec *sess, DlgDef *def)
{
    if (!def)
        return;
    MemFree(def->tmpl);
    def->tmpl = nullptr;
    while (ListNode *node = ListPopFirst(&def->objects)) {
        DlgObj *obj = reinterpret_cast<DlgObj *>(node);
        PlatDestroyWindow(obj->window);
        PlatMenuDestroy(obj->popupMenu);
        MemFree(obj->choices);
        MemFree(obj->label);
        MemFree(obj->popup);
        MemFree(obj->text);
        MemFree(obj);
    }
    PlatDestroyWindow(def->window);
    // A definition that is being shown must not stay reachable through the cache once its memory
    // is gone.
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (cache && cache->shown == def)
        cache->shown = nullptr;
    MemFree(def);
}

void DlgCacheRemove(SessionRec *sess, const char *name)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache || !name)
        return;
    // The comparison is exact, so "clrword" finds a definition only under the name "CLRWORD".
    std::string upper(name);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (DlgDef *def = ListFirstAs<DlgDef>(&cache->definitions); def; def = ListNextAs(def)) {
        if (upper != def->name)
            continue;
        ListRemove(&cache->definitions, AsListNode(def));
        DlgFree(sess, def);
        // Leaving here matters: the loop step would read the freed definition.
        return;
    }
}

void DlgCacheFreeAll(SessionRec *sess)
{
    DriveListFree(sess);
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache)
        return;
    // Only the definitions go; the cache itself stays with the session.
    while (ListNode *node = ListPopFirst(&cache->definitions))
        DlgFree(sess, reinterpret_cast<DlgDef *>(node));
    DlgEditStateFree(sess);
}
