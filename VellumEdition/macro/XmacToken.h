// Token tests and movement shared by the macro parser and compiler.
#pragma once

#include "macro/XmacTypes.h"

inline bool TokIsOp(const MacroToken *t, int32_t code)
{
    return t && t->type == TT_OPERATOR && t->code == code;
}
inline bool TokIsWord(const MacroToken *t, int32_t code)
{
    return t && t->type == TT_RESERVED && t->code == code;
}
inline bool TokIsVar(const MacroToken *t)
{
    return t && t->type == TT_VARIABLE;
}
inline bool TokIsFuncName(const MacroToken *t)
{
    return t && t->type == TT_FUNCNAME;
}
inline bool TokIsTypeWord(const MacroToken *t)
{
    return t && t->type == TT_TYPEWORD;
}
inline bool TokIsLiteral(const MacroToken *t)
{
    return t && t->type == TT_LITERAL;
}
inline bool TokIsRelOp(const MacroToken *t)
{
    return t && t->type == TT_OPERATOR && t->code >= OP_EQ && t->code <= OP_NE;
}
inline bool TokIsArithOp(const MacroToken *t)
{
    return t && t->type == TT_OPERATOR && t->code >= OP_PLUS && t->code <= OP_PERCENT;
}
inline void TokAdvance(MacroToken **pos)
{
    *pos = ListNextAs(*pos);
}

// The token after tok; null after "unexpected end of file" at tok's position.
MacroToken *TokenNext(CompBlk *blk, const MacroToken *tok);
// The current token; null after "unexpected end of file" at the last token.
MacroToken *TokNeed(CompBlk *blk, MacroToken *const *pos);
// A copy of tok (text shared) inserted before `before` (appended when null), at the position of `at`.
MacroToken *TokInsertCopy(CompBlk *blk, const MacroToken *tok, MacroToken *before, const MacroToken *at);
// A new operator or literal token inserted the same way.
MacroToken *TokInsertNew(CompBlk *blk, int32_t type, int32_t code, const char *text, MacroToken *before,
                         const MacroToken *at);
