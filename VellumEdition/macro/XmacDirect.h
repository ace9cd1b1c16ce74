// The executor's internal interface between its general path (XmacExec.cpp)
// and its direct forms (XmacDirect.cpp): what each file takes from the other,
// and the small helpers both run per statement, inline so the direct loops
// keep them inlined. Only those two files include it.
#pragma once

#include <climits>
#include <cstdint>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacExec.h"
#include "macro/XmacTypes.h"

namespace XmacExecShared {

// ---- Shared by both paths ---------------------------------------------------

inline bool IsArith(const MacroNode *n)
{
    return n && n->kind >= NK_ADD && n->kind <= NK_MOD;
}

// A literal or a variable without subscript: evaluating it runs nothing that could read RESULT.
inline bool IsPlainOperand(const MacroNode *n)
{
    return n->kind == NK_LITERAL ||
           (n->kind == NK_VARREF && !static_cast<const Declarator *>(n->first)->subscript);
}

// A reference to a global without subscript is the global itself, found once.
inline MacroVar *ResolveRef(CompBlk *blk, MacroFunc *func, MacroNode *ref)
{
    auto *d = static_cast<Declarator *>(ref->first);
    return d->global && !d->subscript ? d->global : XmacResolveVarRef(blk, func, ref);
}

// 32-bit signed arithmetic that wraps instead of overflowing.
inline bool Compute(int32_t kind, int32_t a, int32_t b, int32_t &out)
{
    auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (kind) {
    case NK_ADD: out = static_cast<int32_t>(ua + ub); return true;
    case NK_SUB: out = static_cast<int32_t>(ua - ub); return true;
    case NK_MUL: out = static_cast<int32_t>(ua * ub); return true;
    default: break;
    }
    if (b == 0)
        return false;
    if (a == INT_MIN && b == -1)
        out = kind == NK_DIV ? INT_MIN : 0;
    else
        out = kind == NK_DIV ? a / b : a % b;
    return true;
}

inline int Relation(int32_t kind, int order)
{
    switch (kind) {
    case NK_CMP_EQ: return order == 0;
    case NK_CMP_NE: return order != 0;
    case NK_CMP_GT: return order > 0;
    case NK_CMP_LT: return order < 0;
    case NK_CMP_GE: return order >= 0;
    default: return order <= 0;
    }
}

// ---- From the general path (XmacExec.cpp) ---------------------------------

// The text of a literal node ("" when it has none).
const char *LiteralText(const MacroNode *lit);
// The number of a literal whose text is given, computed once and kept in the node.
int32_t LiteralNumber(MacroNode *lit, const char *text);
// The PSW on top of the block's stack, or null.
PSW *TopPsw(CompBlk *blk);
// Pops the top PSW and gives it back to the pool.
void PopPsw(CompBlk *blk);
// The Esc poll's clock reading and platform call, once the countdown has run out.
void PollEscNow(CompBlk *blk, MacroNode *stmt);
// Runs one statement the general way.
void RunStatement(CompBlk *blk, MacroFunc *func, MacroNode *stmt);

// ---- Direct forms ----------------------------------------------------------
// Common shapes are recognised on their first run (node->shape) and then run
// without the general path's values and copies, to the same effect:
// v = a op b with plain operands, an INT variable compared with a plain
// operand, and a while loop whose condition and body call nothing.
enum Shape : uint8_t { SHAPE_UNKNOWN = 0, SHAPE_GENERAL, SHAPE_ARITH_ASSIGN, SHAPE_INT_COMPARE, SHAPE_STRAIGHT_LOOP };

inline MacroNode *FirstOf(const MacroNode *n)
{
    return static_cast<MacroNode *>(n->first);
}

// SHAPE_ARITH_ASSIGN for target = a op b with plain operands, else SHAPE_GENERAL; kept in the node.
Shape AssignShape(MacroNode *node);
// Runs an assignment of SHAPE_ARITH_ASSIGN directly; false (nothing done) when the general path must run it.
bool TryArithAssign(CompBlk *blk, MacroFunc *func, MacroNode *node);

// True when the operand is a literal or names a global: a direct form made only of these is kept in the node.
bool NamesGlobal(const MacroNode *ref);

// Keeps a direct form whose operands are all globals (or literals) in the node, for every later run.
template <typename Form>
void KeepDirect(CompBlk *blk, MacroNode *node, const Form &form)
{
    auto *kept = static_cast<Form *>(CompBlkAlloc(blk, XPOOL_NODES, static_cast<int32_t>(sizeof(Form))));
    if (kept) {
        *kept = form;
        node->direct = kept;
    }
}

// SHAPE_INT_COMPARE for a variable compared with a plain operand or nothing, else SHAPE_GENERAL.
Shape CompareShape(MacroNode *cmp);

// A comparison of an INT variable with a literal, a plain variable or
// nothing, its variables found: as numbers, whatever the right side holds.
struct DirectCompare {
    MacroVar *left;  // null: the general way
    MacroVar *right; // null: the number k
    int32_t k;
    int32_t relation;
};

// The direct form of a comparison as its variables now stand; left null when it has none.
DirectCompare PlanCompare(CompBlk *blk, MacroFunc *func, MacroNode *cmp);

inline int RunDirectCompare(const DirectCompare &c)
{
    int32_t a = VarNumber(c.left);
    int32_t b = c.right ? VarNumber(c.right) : c.k;
    return Relation(c.relation, a < b ? -1 : a > b ? 1 : 0);
}

// SHAPE_STRAIGHT_LOOP for a while loop whose condition and body call nothing, else SHAPE_GENERAL.
Shape LoopShape(MacroNode *loop);

// Trace on or the run ending: the statement lists' own loop must take over.
inline bool NeedsStatementLoop(const CompBlk *blk, const MacroFunc *func)
{
    return (func && func->traceFlag) || blk->endMacro;
}

// Runs a loop of SHAPE_STRAIGHT_LOOP whose condition has just held, in place
// (see StraightLoop in XmacDirect.cpp).
void RunStraightLoop(CompBlk *blk, MacroFunc *func, MacroNode *loop);

// True for a statement list of assignments and arithmetic that call nothing (kept in its first node).
bool ListCallsNothing(MacroNode *first);
// Runs a list that calls nothing in place, as its statement loop would.
void RunStraightList(CompBlk *blk, MacroFunc *func, MacroNode *first);

} // namespace XmacExecShared
