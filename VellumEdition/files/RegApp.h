// Registered applications and extensions: opening a file with an external program.
#pragma once

#include <string>
#include <vector>

struct SessionRec;
struct SList;

// Starts the registered application name on file (file may be ""): the
// program (OpenWith with its &ZDSN... references replaced) with the file as
// its argument, "NONE" the system's default opener (xdg-open), through
// /bin/sh when Interpret is "TRUE" (the file names passed as separate
// arguments, never parsed by the shell). 0, or -1 when the application is not
// registered or cannot be started.
int RegAppLaunch(SessionRec *sess, const char *name, const char *file);
// Opens file with the application bound to its extension: 0 when one was
// started, not 0 otherwise (the caller reports an unbound extension).
int RegExtOpen(SessionRec *sess, const char *file);
// The upper-cased extension of the path's last component into out (260 bytes); "" when none.
void RegExtGetExt(SessionRec *sess, const char *path, char *out);
// Remove and free every record of a list.
void RegAppListFree(SessionRec *sess, SList *list);
void RegExtListFree(SessionRec *sess, SList *list);
// The argument vector RegAppLaunch starts for the record's OpenWith and
// Interpret fields and the file; empty after "REGAPP5" (NONE without a file).
void RegAppArgs(SessionRec *sess, const char *name, const char *openWith, const char *interpret, const char *file,
                std::vector<std::string> *args);
