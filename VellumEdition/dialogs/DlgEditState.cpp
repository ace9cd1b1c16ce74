// The records that the settings dialogs edit across runs.
#include "dialogs/DlgEditState.h"

#include "core/Mem.h"
#include "dialogs/DlgDef.h"
#include "files/RegApp.h"

// Holds one lazily allocated edit state in the session's dialog cache. Only this getter allocates
// it; the drop and free functions return quietly when there is no cache or state.
DlgEditState *DlgEditStateGet(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 1);
    if (!cache)
        return nullptr;
    if (!cache->edit)
        cache->edit = static_cast<DlgEditState *>(MemAlloc(sizeof(DlgEditState)));
    return cache->edit;
}

void DlgEditStateDropRegApps(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache || !cache->edit)
        return;
    RegAppListFree(sess, &cache->edit->regApps);
    cache->edit->regAppsLoaded = 0;
    // This pointed into the list just freed, so it must not outlive it.
    cache->edit->regAppEdit = nullptr;
}

void DlgEditStateDropRegExts(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache || !cache->edit)
        return;
    RegExtListFree(sess, &cache->edit->regExts);
    cache->edit->regExtsLoaded = 0;
    cache->edit->regExtEdit = nullptr;
}

void DlgEditStateFree(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache || !cache->edit)
        return;
    // The lists are reached through cache->edit and so must go before it.
    DlgEditStateDropRegApps(sess);
    DlgEditStateDropRegExts(sess);
    MemFree(cache->edit);
    cache->edit = nullptr;
}
