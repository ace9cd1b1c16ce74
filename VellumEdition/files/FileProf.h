// File profiles: the per-file-type settings read from ".fp" files.
#pragma once

#include <cstdint>
#include "core/FileProfRec.h"

struct SessionRec;
struct ClrSpec;

// Reads the profile of a type along ZPATH.FILEPROFILES, else the "DEFAULT"
// profile, else built-in defaults. Never null except when memory runs out.
// Each line whose value fails its check shows "FILEPROF5" and leaves its key
// at its default; the other lines are read as usual (see RecordKeyRefused).
FileProf *FileProfRead(SessionRec *sess, const char *type);
// Writes "<Name>.fp" into the first folder of ZPATH.FILEPROFILES. With
// respectLock 1 a locked profile is left unwritten. No message on failure.
void FileProfWrite(SessionRec *sess, FileProf *prof, int respectLock);
// Frees a record read by FileProfRead; null or untagged records are ignored.
void FileProfFree(SessionRec *sess, FileProf *prof);
// Writes into name (64 bytes) the profile type to use for a file path.
void FileProfSelect(SessionRec *sess, const char *path, char *name);
// The extension FileProfSelect goes by: the text after the last "." of the
// path's last component, or "" (a pointer into path).
const char *FileProfExtensionOf(const char *path);
