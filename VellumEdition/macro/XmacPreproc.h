// Macro preprocessor: reads a macro source and its #include files into source lines.
#pragma once

struct CompBlk;

// Reads the file into the block's source lines, replacing each "#include "
// line by the lines of the file it names. The file is looked up by its name as
// written (exactly first, then in any case, folders included); its lines and
// messages carry the name upper-cased. 0 when read to its end; -1 after a
// message (name too long, cannot be read, malformed #include of this file).
// A failure inside an included file is shown but does not fail the includer.
int XmacPreprocess(CompBlk *blk, const char *typedName);
