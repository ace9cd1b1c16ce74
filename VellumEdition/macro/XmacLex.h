// Macro lexer: turns the block's source lines into its token list.
#pragma once

#include <cstdint>

struct CompBlk;
struct MacroToken;

// Lexes from the first source line, column 1, until the source ends or an
// error was reported (the block's error code is then -1).
void XmacLex(CompBlk *blk);
// Appends a token at the current source line and column; with textLen > 0 a
// zeroed text of textLen characters plus the ending zero is reserved. Null when memory fails.
MacroToken *TokenNew(CompBlk *blk, int32_t type, int32_t code, int32_t textLen);
