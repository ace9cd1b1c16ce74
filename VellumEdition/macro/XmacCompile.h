// Macro compiler: turns the tokens of one statement, expression or condition into nodes.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

// Each operation reads at *pos, moves *pos past what it used and returns the
// new node; null after an error reported through XmacErrorOut. The function
// being compiled is the block's current function (null for globals).

// A zero-filled node of the kind at the token's position.
MacroNode *XmacNodeNew(CompBlk *blk, int32_t kind, const MacroToken *at);
// element { arithmetic-operator element }, left to right, without precedence.
MacroNode *XmacCompileOperand(CompBlk *blk, MacroToken **pos);
// One arithmetic operator and its right operand, with left as its left operand.
MacroNode *XmacCompileArith(CompBlk *blk, MacroToken **pos, MacroNode *left);
MacroNode *XmacCompileCall(CompBlk *blk, MacroToken **pos);
// comparison { ("&&" | "||") comparison }: the first node of the chain.
MacroNode *XmacCompileCondition(CompBlk *blk, MacroToken **pos);
// variable [ "[" expression "]" ] "=" expression; initialiser 1 for a declaration's.
MacroNode *XmacCompileAssign(CompBlk *blk, MacroToken **pos, int initialiser);
// x op= y, rewritten in the token list as x = x op y.
MacroNode *XmacCompileOpAssign(CompBlk *blk, MacroToken **pos);
// x++, ++x, x--, --x, rewritten as x = x + 1 or x = x - 1.
MacroNode *XmacCompileIncDec(CompBlk *blk, MacroToken **pos);
MacroNode *XmacCompileIf(CompBlk *blk, MacroToken **pos);
MacroNode *XmacCompileWhile(CompBlk *blk, MacroToken **pos);
MacroNode *XmacCompileSwitch(CompBlk *blk, MacroToken **pos);
MacroNode *XmacCompileCase(CompBlk *blk, MacroToken **pos);
MacroNode *XmacCompileReturn(CompBlk *blk, MacroToken **pos);

// One level of nesting (a statement inside a statement, an expression inside
// parentheses, a subscript or an argument list) for the guard's lifetime. The
// parser and the compiler recurse once per level, so the count bounds their
// stack: past XMAC_NEST_MAX levels the guard reports the error at the token
// and Ok() is false.
class XmacNestGuard {
public:
    XmacNestGuard(CompBlk *blk, const MacroToken *at);
    ~XmacNestGuard();
    XmacNestGuard(const XmacNestGuard &) = delete;
    XmacNestGuard &operator=(const XmacNestGuard &) = delete;
    bool Ok() const { return ok_; }

private:
    CompBlk *blk_;
    bool ok_;
};

// Appends a node to a list held as first and last.
void XmacNodeAppend(MacroNode **first, MacroNode **last, MacroNode *node);
