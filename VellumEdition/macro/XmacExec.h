// Macro executor: runs statement lists through PSWs and evaluates expressions and conditions.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

// Starts a run whose entry PSW is pushed: binds argc and argv, runs the global
// and the entry function's initialisers, then the statements.
void XmacRunMain(CompBlk *blk);
// Runs the top PSW of the block's stack to its end, with everything it starts.
void XmacExecute(CompBlk *blk);
// A PSW from the session macro environment's pool of 64, pushed on the block's stack; null after
// "RUNTIME: out of PSWs, look for infinite recursion or circularity".
PSW *PswNew(CompBlk *blk, MacroFunc *func, MacroNode *first);
// Clears a PSW so the pool can hand it out again (it must be off every stack).
void PswDestroy(CompBlk *blk, PSW *psw);
// Pops and releases the block's PSWs until `mark` is on top (null: all of them).
void XmacReleasePsws(CompBlk *blk, PSW *mark);
// Number of PSWs now free in the pool of the current session (SessGetCurrent);
// all 64 before its first macro run.
int XmacFreePswCount();

// The value of an expression node as a text, valid until the next evaluation that sets RESULT.
const char *XmacEvaluate(CompBlk *blk, MacroFunc *func, MacroNode *node);
// The variable a reference designates (an array element for a subscript), or null.
MacroVar *XmacResolveVarRef(CompBlk *blk, MacroFunc *func, MacroNode *ref);
void XmacExecAssign(CompBlk *blk, MacroFunc *func, MacroNode *node);
void XmacExecArith(CompBlk *blk, MacroFunc *func, MacroNode *node);
// 1 when the condition chain holds, else 0.
int XmacEvalCondition(CompBlk *blk, MacroFunc *func, MacroNode *chain);
void XmacExecIf(CompBlk *blk, MacroFunc *func, MacroNode *node);
void XmacExecWhile(CompBlk *blk, MacroFunc *func, MacroNode *node);
void XmacExecSwitch(CompBlk *blk, MacroFunc *func, MacroNode *node);
void XmacExecReturn(CompBlk *blk, MacroFunc *func, MacroNode *node);
