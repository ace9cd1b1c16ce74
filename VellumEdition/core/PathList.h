// Finding and opening files along ";"-separated folder lists held in ZPATH variables.
#pragma once

#include <cstddef>
#include <cstdio>
#include "core/Path.h"

struct SessionRec;

// Size of PathListFind's output buffer: the editor's path buffer.
constexpr size_t PATHLIST_OUT = PATH_BUF;

// Looks the file up in the folders of the list held in variable listVar, then
// in the installation directory (its "Dialogs" folder for ZPATH.DIALOGS,
// "Macros" for ZPATH.MACROS). In each folder the exact name is tried first,
// then a case-insensitive match. output (PATHLIST_OUT bytes) gets the full
// path of the first hit, or "" when none has the file. No message.
void PathListFind(SessionRec *sess, const char *listVar, const char *fileName, char *output);

// Mode "r..." opens the file PathListFind finds; "w..." creates or replaces it
// in the first folder of the list. The mode is passed to the open unchanged.
// Null when not found or not opened (no message); any other mode shows
// "FILESERV155" and gives null. The caller closes the stream with fclose.
FILE *FileOpenByPath(SessionRec *sess, const char *listVar, const char *fileName, const char *mode);

// Writes bytes as fileName in the first folder of the list held in listVar,
// through a new file renamed over any old copy, so a failed write never leaves
// a cut-short file. 0, or -1 (no folder to write into, or the write failed).
int FileWriteByPath(SessionRec *sess, const char *listVar, const char *fileName,
                    const char *bytes, size_t count);
