// Showing the macro error file to the user at the end of a run that reported errors.
#pragma once

struct CompBlk;

// Opens the source with the messages merged (ZNEWEDITS "KeepInCurrentSession")
// or browses the error file, with the notice the user's setting calls for.
// firstFile is the path of the file in which the first error lies.
void XmacShowErrorFile(CompBlk *blk, const char *firstFile);
