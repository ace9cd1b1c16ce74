// Macro parser: builds the globals, global initialisers and user functions from the token list.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

// Parses the whole token list into the block; stops at the first error (the
// block's error code is then -1).
void XmacParse(CompBlk *blk);
// One declaration at *pos: the new variable; null when the tokens do not start
// a declaration, or after an error (see the error code).
MacroVar *XmacParseVarDecl(CompBlk *blk, MacroToken **pos);
// A declarator for the variable token at *pos (subscript not compiled).
Declarator *XmacParseDeclarator(CompBlk *blk, MacroToken **pos, int32_t pointer);
// One parameter; the whole list with the body's opening brace. 0 or -1.
int XmacParseParam(CompBlk *blk, MacroToken **pos);
int XmacParseParams(CompBlk *blk, MacroToken **pos);
// One function definition at *pos. 0 or -1.
int XmacParseFunction(CompBlk *blk, MacroToken **pos);
// Statements into the list: count 0 up to the closing brace (used up), count 1 exactly one. 0 or -1.
int XmacParseStatements(CompBlk *blk, MacroToken **pos, MacroNode **first, MacroNode **last, int count);
// 1 when a global variable of that name exists (0 for argc and argv).
int XmacIsGlobalName(CompBlk *blk, const char *name);
