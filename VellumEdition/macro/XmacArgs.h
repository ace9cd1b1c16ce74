// Arguments and answers of the built-in library: counted, evaluated left to
// right with each keeping its own value, cut to the longest value a built-in handles.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include "macro/MacroVar.h"
#include "macro/XmacTypes.h"

constexpr int32_t XMAC_VALUE_MAX = XMAC_LITERAL_MAX; // characters of a value a built-in handles

// Room for the copies of argument values, taken from the heap only when a
// value has to be copied (most calls copy none).
struct XmacArgStore {
    char *bytes = nullptr;
    XmacArgStore() = default;
    XmacArgStore(const XmacArgStore &) = delete;
    XmacArgStore &operator=(const XmacArgStore &) = delete;
    ~XmacArgStore() { delete[] bytes; }
    static constexpr size_t kSize = static_cast<size_t>(XMAC_ARG_MAX) * (XMAC_VALUE_MAX + 1);
    // The slot of argument i (XMAC_VALUE_MAX + 1 bytes); null when memory fails.
    char *Slot(int i)
    {
        if (!bytes)
            bytes = new (std::nothrow) char[kSize];
        return bytes ? bytes + static_cast<size_t>(i) * (XMAC_VALUE_MAX + 1) : nullptr;
    }
    // 1 when the text is a copy held here.
    bool Holds(const char *text) const
    {
        return bytes && std::less_equal<const char *>()(bytes, text) && std::less<const char *>()(text, bytes + kSize);
    }
};

// The evaluated arguments of one call. text[i] stays valid until the routine
// returns: a value that a later argument's evaluation could replace (RESULT,
// or a variable a later call might change) is copied into the store first.
// var[i] is the variable a plain or subscripted reference resolved to (else null).
template <int N>
struct XmacArgs {
    int count = 0;
    const char *text[N];
    int32_t len[N];
    MacroVar *var[N];
    XmacArgStore kept;
};

// Number of arguments of a call node.
inline int XmacArgCount(const MacroNode *call)
{
    return call->argCount; // counted as the arguments were compiled
}
// The n-th argument node (0-based), or null.
MacroNode *XmacArgNode(MacroNode *call, int n);
// 1 when the argument is a reference to a variable (with or without subscript).
int XmacArgIsVarRef(const MacroNode *arg);
// Evaluates arguments from..n-1 of the call (those it has) into the same
// slots of the arrays; false when an evaluation ended the run.
bool XmacEvalArgsInto(CompBlk *blk, MacroFunc *func, MacroNode *call, int from, int n, const char **text,
                      int32_t *len, MacroVar **var, XmacArgStore &kept);
// The value of a literal already measured or of a global without subscript
// that holds a value, as XmacEvalArgsInto takes it (a number's text written
// first): evaluating it runs nothing and it needs no copy. False (nothing
// taken) for any other argument.
inline bool XmacTakePlainArg(const MacroNode *node, const char *&text, int32_t &len, MacroVar *&var)
{
    if (node->kind == NK_LITERAL) {
        if (static_cast<uint32_t>(node->textLen - 1) > static_cast<uint32_t>(XMAC_VALUE_MAX))
            return false; // not measured yet (0), or too long
        text = node->first ? static_cast<const char *>(node->first) : "";
        len = node->textLen - 1;
        var = nullptr;
        return true;
    }
    if (node->kind != NK_VARREF)
        return false;
    const auto *d = static_cast<const Declarator *>(node->first);
    MacroVar *v = d->global;
    if (!v || d->subscript || !v->value)
        return false;
    if (v->textStale)
        VarText(v);
    if (v->length > XMAC_VALUE_MAX)
        return false;
    text = v->value;
    len = v->length;
    var = v;
    return true;
}
template <int N>
bool XmacEvalArgs(CompBlk *blk, MacroFunc *func, MacroNode *call, XmacArgs<N> &a, int from = 0, int n = N)
{
    if (n > N)
        n = N;
    if (a.count < n)
        a.count = n;
    // Plain arguments are taken here; from the first other one on, XmacEvalArgsInto takes them.
    if (blk->errorCode)
        return XmacEvalArgsInto(blk, func, call, from, n, a.text, a.len, a.var, a.kept);
    MacroNode *node = from == 0 ? call->second : XmacArgNode(call, from);
    int i = from;
    for (; node && i < n; node = node->next, i++)
        if (!XmacTakePlainArg(node, a.text[i], a.len[i], a.var[i]))
            return XmacEvalArgsInto(blk, func, call, i, n, a.text, a.len, a.var, a.kept);
    for (; i < n; i++) {
        a.text[i] = "";
        a.len[i] = 0;
        a.var[i] = nullptr;
    }
    return true;
}
// True when the call has exactly n arguments; else reports the built-in's
// message at the call (ending the run) and gives false.
bool XmacArgCountIs(CompBlk *blk, MacroNode *call, int n, const char *message);
// The opening of a built-in with exactly N arguments: the count checked as
// XmacArgCountIs does, then all N evaluated into a; false when either ended the run.
template <int N>
bool XmacTakeArgs(CompBlk *blk, MacroFunc *func, MacroNode *call, XmacArgs<N> &a, const char *countMessage)
{
    return (XmacArgCount(call) == N || XmacArgCountIs(blk, call, N, countMessage)) && XmacEvalArgs(blk, func, call, a);
}

// The number a built-in reads from a text: leading blanks, an optional sign,
// decimal digits; 0 when there are none. Values beyond 32 bits are held at
// the nearest 32-bit limit.
int32_t XmacArgNumber(const char *text);

// Reports a built-in's message at the call and ends the run.
void XmacBuiltinError(CompBlk *blk, const MacroNode *call, const char *text);
// The block's answer buffer, its answer the number n: the caller's RESULT
// takes the number, its decimal text written only when read.
const char *XmacAnswerInt(CompBlk *blk, int32_t n);
// The block's answer buffer holding len bytes of text (cut to XMAC_VALUE_MAX).
const char *XmacAnswerText(CompBlk *blk, const char *text, size_t len);
inline const char *XmacTruth(bool b)
{
    return b ? "TRUE" : "FALSE";
}
