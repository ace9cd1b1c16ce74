// Arguments and answers of the built-in library.
#include "macro/XmacArgs.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacExec.h"

namespace {

// A literal, or a variable without subscript: evaluating it runs nothing, so
// the values of the arguments before it stay as they are.
bool IsPlain(const MacroNode *n)
{
    return n->kind == NK_LITERAL || (n->kind == NK_VARREF && !static_cast<const Declarator *>(n->first)->subscript);
}

} // namespace

bool XmacArgCountIs(CompBlk *blk, MacroNode *call, int n, const char *message)
{
    if (XmacArgCount(call) == n)
        return true;
    XmacBuiltinError(blk, call, message);
    return false;
}

int XmacArgIsVarRef(const MacroNode *arg)
{
    return arg && arg->kind == NK_VARREF;
}

MacroNode *XmacArgNode(MacroNode *call, int n)
{
    MacroNode *a = call->second;
    while (a && n-- > 0)
        a = a->next;
    return a;
}

namespace {

// Copies the values of the arguments before `upTo` that are not copies yet, so
// that the evaluation about to run cannot replace them.
bool KeepEarlier(CompBlk *blk, MacroNode *call, int upTo, const char **text, const int32_t *len, XmacArgStore &kept)
{
    for (int i = 0; i < upTo; i++) {
        if (kept.Holds(text[i]))
            continue;
        char *slot = kept.Slot(i);
        if (!slot) {
            XmacErrorAtNode(blk, call, "RUNTIME: out of memory for the arguments of %s",
                            static_cast<const char *>(call->first));
            return false;
        }
        memcpy(slot, text[i], static_cast<size_t>(len[i]));
        slot[len[i]] = 0;
        text[i] = slot;
    }
    return true;
}

} // namespace

bool XmacEvalArgsInto(CompBlk *blk, MacroFunc *func, MacroNode *call, int from, int n, const char **text,
                      int32_t *len, MacroVar **var, XmacArgStore &kept)
{
    MacroNode *node = call->second;
    if (from > 0)
        node = XmacArgNode(call, from);
    int i = from;
    for (; node && i < n; node = node->next, i++) {
        const char *t;
        size_t l;
        var[i] = nullptr;
        if (node->kind == NK_LITERAL) {
            // A literal's text never changes: measured once; reading it runs nothing.
            t = node->first ? static_cast<const char *>(node->first) : "";
            if (node->textLen == 0)
                node->textLen = static_cast<int32_t>(strnlen(t, static_cast<size_t>(XMAC_VALUE_MAX) + 1)) + 1;
            l = static_cast<size_t>(node->textLen - 1);
            if (blk->errorCode)
                return false;
            if (l <= static_cast<size_t>(XMAC_VALUE_MAX)) {
                text[i] = t;
                len[i] = static_cast<int32_t>(l);
                continue;
            }
        } else {
            // Only a call, arithmetic or a subscript runs code that could replace the values before it.
            if (i > 0 && !IsPlain(node) && !KeepEarlier(blk, call, i, text, len, kept))
                return false;
            if (node->kind == NK_VARREF) {
                auto *d = static_cast<Declarator *>(node->first);
                MacroVar *v = d->global && !d->subscript ? d->global : XmacResolveVarRef(blk, func, node);
                var[i] = v;
                if (v && v->value && !v->textStale) { // the text and its length as they are kept
                    t = v->value;
                    l = static_cast<size_t>(v->length);
                } else {
                    t = VarText(v); // also brings the variable's length up to date
                    l = v && v->value ? static_cast<size_t>(v->length) : 0;
                }
            } else {
                t = XmacEvaluate(blk, func, node);
                l = strnlen(t, static_cast<size_t>(XMAC_VALUE_MAX) + 1);
            }
            if (blk->errorCode)
                return false;
        }
        if (l > static_cast<size_t>(XMAC_VALUE_MAX)) {
            // A longer value is cut to what a built-in handles.
            l = XMAC_VALUE_MAX;
            char *slot = kept.Slot(i);
            if (!slot) {
                XmacErrorAtNode(blk, call, "RUNTIME: out of memory for the arguments of %s",
                                static_cast<const char *>(call->first));
                return false;
            }
            memcpy(slot, t, l);
            slot[l] = 0;
            t = slot;
        }
        text[i] = t;
        len[i] = static_cast<int32_t>(l);
    }
    for (; i < n; i++) {
        text[i] = "";
        len[i] = 0;
        var[i] = nullptr;
    }
    return true;
}

int32_t XmacArgNumber(const char *text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    // Most numbers are a few digits alone: fewer than ten digits cannot reach the limits.
    if (*p >= '0' && *p <= '9') {
        int32_t n = 0;
        const unsigned char *d = p;
        for (; *d >= '0' && *d <= '9' && d - p < 9; d++)
            n = n * 10 + (*d - '0');
        if (*d < '0' || *d > '9')
            return n;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > int64_t(INT32_MAX) + 1)
            n = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        n = -n;
    if (n > INT32_MAX)
        n = INT32_MAX;
    return static_cast<int32_t>(n);
}

void XmacBuiltinError(CompBlk *blk, const MacroNode *call, const char *text)
{
    XmacErrorAtNode(blk, call, "%s", text);
}

const char *XmacAnswerInt(CompBlk *blk, int32_t n)
{
    // RESULT takes the number (its text is written when first read), so the
    // decimal text is not written here.
    blk->answerLen = 0;
    blk->answerNum = n;
    blk->answerIsNum = 1;
    return blk->answer;
}

const char *XmacAnswerText(CompBlk *blk, const char *text, size_t len)
{
    if (len > static_cast<size_t>(XMAC_VALUE_MAX))
        len = XMAC_VALUE_MAX;
    if (text != blk->answer)
        memmove(blk->answer, text, len);
    blk->answer[len] = 0;
    blk->answerLen = static_cast<int32_t>(len);
    blk->answerIsNum = 0;
    return blk->answer;
}
