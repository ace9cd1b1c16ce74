// Path-string utilities: fully-qualified and root tests, trailing separator, resolving typed names.
#pragma once

#include <cstddef>

struct SessionRec;

// Paths use "/" as the separator and "/" as the only root; a "\" is an
// ordinary character. Path buffers of the editor hold PATH_BUF bytes
// (at most PATH_BUF - 1 characters).
constexpr size_t PATH_BUF = 260;

// 1 when the path begins at the root ("/..."), else 0 (null and "" give 0).
int PathIsFullyQualified(const char *path);
// 1 when the position points at the path's root separator (the leading "/"), else 0.
int PathIsRootPos(const char *path, size_t pos);
// Appends "/" unless the path already ends in one ("" becomes "/").
// The buffer must have room for one more character.
void PathAddBackslash(char *path);
// Writes into result (PATH_BUF bytes) the path that name denotes when typed with
// base as the current folder: ".", "./x", "..", "../x", absolute names, and
// surrounding quotes or apostrophes removed; no trailing "/" except the root.
// The session is not used. Returns 0, or -1 with result "" when the result
// would not fit in PATH_BUF bytes.
int PathResolve(SessionRec *sess, const char *base, const char *name, char *result);
