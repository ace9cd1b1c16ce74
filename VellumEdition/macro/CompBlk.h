// The compiled block of a macro run, the session's macro environment and the one error path.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

struct SessionRec;

// A new zero-filled block with its six pools "CompBlkNew()-1".."-6"; null when memory fails.
CompBlk *CompBlkNew();
// Ends a run: shows the error file when the run wrote one, frees the user
// functions, deletes the pools that still exist and frees the block.
void CompBlkFree(CompBlk *blk);
SessionRec *CompBlkGetSession(const CompBlk *blk);
// Allocation from one of the block's pools (zero-filled); null when it fails.
void *CompBlkAlloc(CompBlk *blk, XmacPool pool, int32_t size);
// Advances the lexer's character pointer, across source lines; null behind the last.
void CompBlkStepBufPtr(CompBlk *blk);

// Shifts the running blocks one place down and stores the block first.
void MacroEnvPushBlock(MacroEnv *env, CompBlk *blk);
// Shifts the running blocks one place up (the end of a run).
void MacroEnvPopBlock(MacroEnv *env);

// The one way every stage reports an error: sets the error code to -1, keeps
// the text as the last error and writes "path(line,col) text" to "lymerrmsg.txt"
// in ZPATH.TEMP (first line: the path of the file of the first error); when
// that file cannot be made the report is shown as "XMAC-CTERP5".
void XmacErrorOut(CompBlk *blk, const char *file, int32_t line, int32_t col, const char *text);
// XmacErrorOut at a token's or a node's position, with a printf-style text.
void XmacErrorAtToken(CompBlk *blk, const MacroToken *tok, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void XmacErrorAtNode(CompBlk *blk, const MacroNode *node, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// XmacErrorOut at the lexer's position (current source line, column).
void XmacErrorAtLexer(CompBlk *blk, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Finds a macro source or include by name: with a folder typed in the macro
// word that folder first, then ZPATH.MACROS and the installation's Macros
// folder, then (without a typed folder) the macro directory. In each folder
// the exact name first, then a case-insensitive match. out gets the full path
// ("" when not found); returns 0 when found, -1 otherwise. No message.
int XmacFindSource(CompBlk *blk, const char *fileName, char *out, size_t outSize);

// Test seam: a function called with the block at the end of every run, before
// the block is released (null: none). Lets tests look at the variables a run left.
using XmacRunObserver = void (*)(CompBlk *blk);
void XmacSetRunObserver(XmacRunObserver fn);
XmacRunObserver XmacGetRunObserver();
