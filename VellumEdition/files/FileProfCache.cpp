// File profiles chosen once per file type for a run over many files.
#include "files/FileProfCache.h"

#include <string>
#include <unordered_map>

#include "core/Sess.h"
#include "files/FileProf.h"

namespace {

struct Chosen {
    FileProf *prof = nullptr;
    bool quiet = false;
};

} // namespace

// Invariant: every profile in byExt was read by FileProfRead and is freed with the cache.
struct FileProfCache {
    std::unordered_map<std::string, Chosen> byExt; // the extension exactly as the path has it
};

FileProfCache *FileProfCacheNew() { return new FileProfCache; }

void FileProfCacheFree(SessionRec *sess, FileProfCache *cache)
{
    if (!cache)
        return;
    for (auto &entry : cache->byExt)
        FileProfFree(sess, entry.second.prof);
    delete cache;
}

const FileProf *FileProfCacheFor(SessionRec *sess, FileProfCache *cache, const char *path, bool *quiet)
{
    const std::string ext = FileProfExtensionOf(path);
    auto found = cache->byExt.find(ext);
    if (found != cache->byExt.end()) {
        const FileProf *prof = found->second.prof;
        if (prof)
            SessSetIbmpcInput(sess, prof->CharsetFile == 1 ? 1 : 0);
        *quiet = found->second.quiet;
        return prof;
    }
    // The choice shows its messages as the load of the type's first file would.
    char type[64] = "";
    FileProfSelect(sess, path, type);
    // The read's messages are only counted: a type whose read gives any is
    // loud, and the load of each of its files shows them.
    const uint32_t before = SessMsgCount(sess);
    SessMsgMute(sess, 1);
    Chosen chosen;
    chosen.prof = FileProfRead(sess, type);
    SessMsgMute(sess, 0);
    chosen.quiet = SessMsgCount(sess) == before;
    cache->byExt.emplace(ext, chosen);
    *quiet = chosen.quiet;
    return chosen.prof;
}
