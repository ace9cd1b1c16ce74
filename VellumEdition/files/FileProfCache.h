// File profiles chosen once per file type for a run over many files.
#pragma once

struct SessionRec;
struct FileProf;

// The profiles a run over many files chose, by extension. The choice
// (FileProfSelect) and the read (FileProfRead) go by a file's extension and
// by settings that such a run does not change, so the files of one type
// share one choice and one read.
struct FileProfCache;

FileProfCache *FileProfCacheNew();
// Frees the cache and the profiles it read; null is ignored.
void FileProfCacheFree(SessionRec *sess, FileProfCache *cache);
// The profile of the path, chosen and read at the first file of its type:
// the choice shows its messages, the read shows none and *quiet tells whether
// it gave any (a caller then loads the file, which shows them). For a later
// file of the type the session's input character set is set as reading the
// profile sets it. Owned by the cache; null only when memory runs out. The
// caller sees to it that choosing asks no question (ZNOMATCHONFILEPROF
// neither PROMPT nor CREATE).
const FileProf *FileProfCacheFor(SessionRec *sess, FileProfCache *cache, const char *path, bool *quiet);
