// Macro executor: runs statement lists through PSWs and evaluates expressions
// and conditions the general way. Common shapes (v = a op b, INT comparisons,
// loops and lists that call nothing) are first offered to their direct forms
// in XmacDirect.cpp, which exist for speed (loops without calls dominate a
// macro's running time) and give the same observable results as this path.
#include "macro/XmacExec.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>
#include "core/Mem.h"
#include "core/Sess.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacCall.h"
#include "macro/XmacDirect.h"
#include "macro/XmacTrace.h"
#include "platform/PlatWin.h"

using namespace XmacExecShared;

namespace {

// A runaway loop can be stopped with Esc. Asking the platform layer hands it
// every waiting event, which costs as much as thousands of statements: it is
// asked at most once in kEscPollNs, the clock being read every few hundred statements.
constexpr int kEscClockEvery = 256;

constexpr int64_t kEscPollNs = 10'000'000;

constexpr int kCompareMax = XMAC_LITERAL_MAX;

// A value being evaluated: a variable's (read through VarText, as its text may
// not be written yet), a literal's (whose node caches its number), or the empty
// text when both are null. Two pointers, so it travels in registers.
struct Val {
    MacroVar *var;
    MacroNode *lit;
};

const char *ValText(const Val &v)
{
    return v.var ? VarText(v.var) : v.lit ? LiteralText(v.lit) : "";
}

bool ValIsEmpty(const Val &v)
{
    return v.var ? VarIsEmpty(v.var) != 0 : !*ValText(v);
}

int32_t ValNumber(const Val &v)
{
    if (v.var)
        return VarNumber(v.var);
    if (v.lit)
        return LiteralNumber(v.lit, LiteralText(v.lit));
    return 0; // the number of the empty text
}

bool ValIsIntForm(const Val &v)
{
    if (v.var)
        return VarIsIntForm(v.var);
    if (v.lit) {
        LiteralNumber(v.lit, LiteralText(v.lit));
        return v.lit->intForm;
    }
    return false; // the empty text is not an integer
}

Val EvalValue(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    switch (node ? node->kind : 0) {
    case NK_CALL:
        node->flag = 1;
        XmacCallFunction(blk, func, node);
        return {blk->result, nullptr};
    case NK_ADD:
    case NK_SUB:
    case NK_MUL:
    case NK_DIV:
    case NK_MOD:
        XmacExecArith(blk, func, node);
        return {blk->result, nullptr};
    case NK_VARREF: {
        MacroVar *var = ResolveRef(blk, func, node);
        return var ? Val{var, nullptr} : Val{nullptr, nullptr};
    }
    case NK_LITERAL:
        return {nullptr, node};
    default:
        return {nullptr, nullptr};
    }
}

// RESULT takes a value that is not RESULT's already; v then refers to RESULT.
__attribute__((noinline)) void CopyIntoResult(CompBlk *blk, Val &v)
{
    MacroVar *res = blk->result;
    if (v.var) {
        VarCopyValue(blk, res, v.var);
    } else if (v.lit) {
        const char *text = LiteralText(v.lit);
        int32_t num = LiteralNumber(v.lit, text);
        VarSetValueNum(blk, res, text, static_cast<int32_t>(strlen(text)), NUM_KNOWN, num, v.lit->intForm);
    } else {
        VarSetValueNum(blk, res, "", 0, NUM_UNKNOWN, 0, 0);
    }
    v = {res, nullptr};
}

// RESULT takes the value (with its number when known); v then refers to RESULT.
// Mostly the value is RESULT already (a call's or arithmetic's): nothing to do.
inline void SetResult(CompBlk *blk, Val &v)
{
    if (v.var != blk->result)
        CopyIntoResult(blk, v);
}

MacroVar *NthVar(const ListHead *list, int32_t n)
{
    auto *v = ListFirstAs<MacroVar>(list);
    while (v && n-- > 0)
        v = ListNextAs(v);
    return v;
}

int32_t IndexOfVar(const ListHead *list, const char *name)
{
    int32_t i = 0;
    for (auto *v = ListFirstAs<MacroVar>(list); v; v = ListNextAs(v), i++)
        if (strcmp(v->name, name) == 0)
            return i;
    return -1;
}

// The variable a declarator names: globals first (kept once found; the
// globals are all declared before a run starts, so a name none has is known
// for good), then the function's current set (by position, which every fresh
// set repeats), kept until the function's set changes.
MacroVar *LookupDeclared(CompBlk *blk, MacroFunc *func, Declarator *d)
{
    if (d->global)
        return d->global;
    if (!d->notGlobal) {
        MacroVar *g = VarFind(blk, &blk->globals, d->name);
        if (g) {
            d->global = g;
            return g;
        }
        d->notGlobal = 1;
    }
    if (!func)
        return nullptr;
    if (d->cacheFunc == func && d->cacheGen == func->frameGen)
        return d->cacheVar;
    if (d->localIndex < 0)
        d->localIndex = IndexOfVar(&func->vars, d->name);
    MacroVar *v = d->localIndex < 0 ? nullptr : NthVar(&func->vars, d->localIndex);
    if (!v || strcmp(v->name, d->name) != 0)
        v = VarFind(blk, &func->vars, d->name);
    d->cacheFunc = func;
    d->cacheGen = func->frameGen;
    d->cacheVar = v;
    return v;
}

// The element a subscript selects, growing the array up to it.
MacroVar *SelectElement(CompBlk *blk, MacroFunc *func, MacroNode *ref, MacroVar *array, MacroNode *subscript)
{
    Val v = EvalValue(blk, func, subscript);
    if (blk->errorCode)
        return nullptr;
    SetResult(blk, v);
    const char *text = ValText(v);
    const char *typed = text;
    if (*text < '0' || *text > '9') {
        XmacErrorAtNode(blk, ref, "RUNTIME: array subscript '%s' is not a number of 0 or more", text);
        return nullptr;
    }
    int64_t n = 0;
    for (; *text >= '0' && *text <= '9' && n < XMAC_ARRAY_MAX; text++)
        n = n * 10 + (*text - '0');
    if (n >= XMAC_ARRAY_MAX) {
        XmacErrorAtNode(blk, ref, "RUNTIME: array subscript %s exceeds the limit of %d elements", typed,
                        XMAC_ARRAY_MAX);
        return nullptr;
    }
    while (array->count <= n) {
        if (!VarAddElement(blk, array)) {
            XmacErrorAtNode(blk, ref, "RUNTIME: out of memory for array '%s'", array->name);
            return nullptr;
        }
    }
    return VarGetElement(blk, array, static_cast<int32_t>(n));
}

bool IsBoolText(const char *t)
{
    return strcmp(t, "TRUE") == 0 || strcmp(t, "FALSE") == 0;
}

bool PassesTypeRule(CompBlk *blk, MacroNode *node, MacroVar *target, MacroVar *res)
{
    if (target->type == VT_STRING || (target->type == VT_INT && VarIsIntForm(res)))
        return true;
    const char *text = VarText(res);
    if (target->type == VT_BOOL && !IsBoolText(text)) {
        XmacErrorAtNode(blk, node, "RUNTIME: BOOL can only be set to TRUE or FALSE\n\n'%s' is not allowed", text);
        return false;
    }
    if (target->type == VT_INT && strcmp(text, "") != 0 && strcmp(text, "-") != 0) {
        XmacErrorAtNode(blk, node, "RUNTIME: type INT may only be set to an integer number");
        return false;
    }
    return true;
}

// An evaluated operand of arithmetic: into RESULT, refused when empty before RESULT ever held a text.
bool ArithOperand(CompBlk *blk, MacroNode *node, Val v, int32_t &out)
{
    if (blk->errorCode)
        return false;
    SetResult(blk, v); // v is RESULT from here on
    MacroVar *res = blk->result;
    if (!res->value && VarIsEmpty(res)) {
        XmacErrorAtNode(blk, node, "RUNTIME: can not do arithmetic on null value");
        return false;
    }
    out = VarNumber(res);
    return true;
}

// Both operands when the right one is plain: RESULT is not copied in between,
// but an empty operand before RESULT ever held a text is still refused.
bool PlainOperands(CompBlk *blk, MacroFunc *func, MacroNode *node, const Val &l, int32_t &a, int32_t &b)
{
    if (blk->errorCode)
        return false;
    bool held = blk->result->value != nullptr || !ValIsEmpty(l);
    if (!held) {
        XmacErrorAtNode(blk, node, "RUNTIME: can not do arithmetic on null value");
        return false;
    }
    a = ValNumber(l);
    Val r = EvalValue(blk, func, node->second);
    if (blk->errorCode)
        return false;
    b = ValNumber(r);
    return true;
}

// One operator of a chain, its left operand already evaluated: RESULT gets the result.
bool ApplyArith(CompBlk *blk, MacroFunc *func, MacroNode *node, const Val &left)
{
    int32_t a = 0, b = 0, out = 0;
    if (IsPlainOperand(node->second)) {
        // Nothing can look at RESULT between the two operands and the result
        // here, so it is set once, to the result; the empty-value rule is kept.
        if (!PlainOperands(blk, func, node, left, a, b))
            return false;
    } else if (!ArithOperand(blk, node, left, a) ||
               !ArithOperand(blk, node, EvalValue(blk, func, node->second), b)) {
        return false;
    }
    if (!Compute(node->kind, a, b, out)) {
        XmacErrorAtNode(blk, node, "RUNTIME: can not divide by zero");
        return false;
    }
    VarSetInt(blk, blk->result, out);
    return true;
}

// Equality of a case value and the switch value: numeric for digit-only texts.
bool DigitsOnly(const char *t)
{
    for (; *t; t++)
        if (*t < '0' || *t > '9')
            return false;
    return true;
}

bool CaseValueEquals(const char *a, const char *b)
{
    if (DigitsOnly(a) && DigitsOnly(b)) {
        while (*a == '0')
            a++;
        while (*b == '0')
            b++;
    }
    return strcmp(a, b) == 0;
}

// The trace prompt of the switch group chosen: "default:", or the case and its value.
void TraceCase(CompBlk *blk, MacroFunc *func, const MacroNode *group, const char *value)
{
    std::string text;
    if (group->flag)
        text = "default:";
    else if (!*value)
        text = "case \"\":";
    else if (DigitsOnly(value) || strcmp(value, "TRUE") == 0 || strcmp(value, "FALSE") == 0)
        text = std::string("case ") + value + ":";
    else
        text = std::string("case \"") + value + "\":";
    XmacTraceLine(blk, func, text.c_str());
}

// The comparison's type (bool, string, int) before the values are known, or -1.
int32_t DeclaredCompareType(MacroVar *leftVar, MacroVar *rightVar)
{
    if (leftVar)
        return leftVar->type;
    return rightVar ? rightVar->type : -1;
}

int CompareBool(CompBlk *blk, MacroNode *cmp, bool left, bool hasRight, bool right)
{
    static const char *const kSigns[] = {"==", "!=", ">", "<", ">=", "<="};
    switch (cmp->kind) {
    case NK_CMP_EQ: return hasRight ? left == right : left;
    case NK_CMP_NE: return hasRight ? left != right : !left;
    default:
        XmacErrorAtNode(blk, cmp, "RUNTIME: can not use '%s' to compare boolean values", kSigns[cmp->kind - NK_CMP_EQ]);
        return 0;
    }
}

// One operand of a comparison: resolved once, its variable kept when it is one.
Val CompareOperand(CompBlk *blk, MacroFunc *func, MacroNode *operand, MacroVar *&var)
{
    var = nullptr;
    if (operand && operand->kind == NK_VARREF) {
        var = ResolveRef(blk, func, operand);
        return var ? Val{var, nullptr} : Val{nullptr, nullptr};
    }
    return EvalValue(blk, func, operand);
}

// What a comparison keeps of its left operand before the right one is evaluated.
struct LeftSide {
    int32_t num = 0;
    bool intForm = false;
    bool isTrue = false;
    bool isBool = false;
    char text[kCompareMax + 1]; // filled only when the comparison may be of texts
};

// Keeps what the comparison's type needs (everything while the type is not yet known).
void KeepLeft(const Val &left, int32_t type, LeftSide &l)
{
    if (type < 0 || type == VT_INT) {
        l.num = ValNumber(left);
        l.intForm = ValIsIntForm(left);
    }
    if (type < 0 || type == VT_BOOL) {
        l.isTrue = strcmp(ValText(left), "TRUE") == 0;
        l.isBool = l.isTrue || strcmp(ValText(left), "FALSE") == 0;
    }
    if (type < 0 || type == VT_STRING) {
        const char *t = ValText(left);
        size_t n = strnlen(t, kCompareMax);
        memcpy(l.text, t, n);
        l.text[n] = 0;
    }
}

int CompareInts(const MacroNode *cmp, int32_t left, bool hasRight, const Val &right)
{
    if (!hasRight && cmp->kind == NK_CMP_EQ)
        return left != 0;
    if (!hasRight && cmp->kind == NK_CMP_NE)
        return left == 0;
    int32_t r = ValNumber(right);
    return Relation(cmp->kind, left < r ? -1 : left > r ? 1 : 0);
}

int CompareTexts(const MacroNode *cmp, const char *left, bool hasRight, const Val &right)
{
    if (!hasRight && cmp->kind == NK_CMP_EQ)
        return *left != 0;
    if (!hasRight && cmp->kind == NK_CMP_NE)
        return *left == 0;
    // Texts are compared in their first kCompareMax characters.
    return Relation(cmp->kind, strncmp(left, ValText(right), kCompareMax));
}

// A value known to be an integer text is neither "TRUE" nor "FALSE".
bool ValIsBoolText(const Val &v)
{
    if (v.var && v.var->numState == NUM_KNOWN && v.var->intForm)
        return false;
    return IsBoolText(ValText(v));
}

// A comparison whose two values are both still in place: the same choice of
// type and the same comparisons as with a kept left side.
int CompareInPlace(CompBlk *blk, MacroNode *cmp, const Val &left, MacroVar *leftVar, bool hasRight, const Val &right,
                   MacroVar *rightVar)
{
    int32_t type = DeclaredCompareType(leftVar, rightVar);
    if (type < 0 && left.var && left.var->numState == NUM_KNOWN && left.var->intForm && right.lit) {
        // A number (a built-in's, say) against a literal: as numbers when the
        // literal is an integer, which is what the choice below comes to.
        int32_t r = LiteralNumber(right.lit, LiteralText(right.lit));
        if (right.lit->intForm)
            return Relation(cmp->kind, left.var->num < r ? -1 : left.var->num > r ? 1 : 0);
    }
    if (type < 0)
        type = ValIsBoolText(left)                                             ? VT_BOOL
               : ValIsIntForm(left) && (ValIsEmpty(right) || ValIsIntForm(right)) ? VT_INT
                                                                                  : VT_STRING;
    if (type == VT_BOOL)
        return CompareBool(blk, cmp, strcmp(ValText(left), "TRUE") == 0, hasRight, strcmp(ValText(right), "TRUE") == 0);
    if (type == VT_INT)
        return CompareInts(cmp, ValNumber(left), hasRight, right);
    return CompareTexts(cmp, ValText(left), hasRight, right);
}

int EvalComparison(CompBlk *blk, MacroFunc *func, MacroNode *cmp)
{
    if (cmp->direct)
        return RunDirectCompare(*static_cast<const DirectCompare *>(cmp->direct));
    if (CompareShape(cmp) == SHAPE_INT_COMPARE) {
        DirectCompare c = PlanCompare(blk, func, cmp);
        if (c.left && NamesGlobal(FirstOf(cmp)) && (!cmp->second || NamesGlobal(cmp->second)))
            KeepDirect(blk, cmp, c);
        if (c.left)
            return RunDirectCompare(c);
    }
    MacroVar *leftVar = nullptr, *rightVar = nullptr;
    Val left = CompareOperand(blk, func, static_cast<MacroNode *>(cmp->first), leftVar);
    if (blk->errorCode)
        return 0;
    bool hasRight = cmp->second != nullptr;
    if (leftVar && leftVar->type == VT_INT) {
        // A declared INT on the left compares as numbers whatever the right is:
        // its number is all that is kept of it.
        int32_t num = VarNumber(leftVar);
        Val right = hasRight ? CompareOperand(blk, func, cmp->second, rightVar) : Val{nullptr, nullptr};
        return blk->errorCode ? 0 : CompareInts(cmp, num, hasRight, right);
    }
    if (!hasRight || IsPlainOperand(cmp->second)) {
        // Evaluating a plain right side runs nothing: the left value stays where it is, uncopied.
        Val right = hasRight ? CompareOperand(blk, func, cmp->second, rightVar) : Val{nullptr, nullptr};
        return blk->errorCode ? 0 : CompareInPlace(blk, cmp, left, leftVar, hasRight, right, rightVar);
    }
    LeftSide l;
    KeepLeft(left, leftVar ? leftVar->type : -1, l);
    Val right = hasRight ? CompareOperand(blk, func, cmp->second, rightVar) : Val{nullptr, nullptr};
    if (blk->errorCode)
        return 0;
    int32_t type = DeclaredCompareType(leftVar, rightVar);
    if (type < 0)
        type = l.isBool ? VT_BOOL : (l.intForm && (ValIsEmpty(right) || ValIsIntForm(right))) ? VT_INT : VT_STRING;
    if (type == VT_BOOL)
        return CompareBool(blk, cmp, l.isTrue, hasRight, strcmp(ValText(right), "TRUE") == 0);
    if (type == VT_INT)
        return CompareInts(cmp, l.num, hasRight, right);
    return CompareTexts(cmp, l.text, hasRight, right);
}

int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void PollEsc(CompBlk *blk, MacroNode *stmt)
{
    if (--blk->escCountdown <= 0)
        PollEscNow(blk, stmt);
}

// The outermost loop goes on with the first PSW further down that has work; null when none.
PSW *ResumeBelow(CompBlk *blk, MacroNode *&cur)
{
    for (PSW *p = TopPsw(blk); p; p = TopPsw(blk)) {
        if (p->next) {
            cur = p->next;
            return p;
        }
        MacroNode *cont = p->cont;
        PopPsw(blk);
        if (cont) {
            cur = cont;
            return TopPsw(blk);
        }
    }
    return nullptr;
}

// Runs the statement list of an if or a case group.
void RunList(CompBlk *blk, MacroFunc *func, MacroNode *first)
{
    if (!first)
        return;
    if (ListCallsNothing(first)) {
        RunStraightList(blk, func, first);
        return;
    }
    if (PswNew(blk, func, first))
        XmacExecute(blk);
}

} // namespace

namespace XmacExecShared {

const char *LiteralText(const MacroNode *lit)
{
    return lit->first ? static_cast<const char *>(lit->first) : "";
}

int32_t LiteralNumber(MacroNode *lit, const char *text)
{
    if (lit->numState != NUM_KNOWN) {
        lit->num = XmacTextToInt(text);
        lit->intForm = static_cast<uint8_t>(XmacIsIntText(text));
        lit->numState = NUM_KNOWN;
    }
    return lit->num;
}

PSW *TopPsw(CompBlk *blk)
{
    return reinterpret_cast<PSW *>(blk->psws.head);
}

void PopPsw(CompBlk *blk)
{
    PswDestroy(blk, reinterpret_cast<PSW *>(SListRemoveFront(&blk->psws)));
}

// The Esc poll's clock reading and platform call, once the countdown has run out.
__attribute__((noinline)) void PollEscNow(CompBlk *blk, MacroNode *stmt)
{
    blk->escCountdown = kEscClockEvery;
    int64_t now = SteadyNowNs();
    if (blk->escPolledAt != 0 && now - blk->escPolledAt < kEscPollNs)
        return;
    blk->escPolledAt = now;
    if (PlatPollEsc())
        XmacErrorAtNode(blk, stmt, "RUNTIME: macro ended by the Esc key");
}

void RunStatement(CompBlk *blk, MacroFunc *func, MacroNode *stmt)
{
    switch (stmt->kind) {
    case NK_ASSIGN: XmacExecAssign(blk, func, stmt); break;
    case NK_CALL: XmacCallFunction(blk, func, stmt); break;
    case NK_ADD:
    case NK_SUB:
    case NK_MUL:
    case NK_DIV:
    case NK_MOD: XmacExecArith(blk, func, stmt); break;
    case NK_IF: XmacExecIf(blk, func, stmt); break;
    case NK_WHILE: XmacExecWhile(blk, func, stmt); break;
    case NK_SWITCH: XmacExecSwitch(blk, func, stmt); break;
    case NK_RETURN:
        XmacExecReturn(blk, func, stmt);
        XmacFramePop(blk, func);
        break;
    case NK_ENDFUNC: XmacFramePop(blk, func); break;
    default: break;
    }
}

} // namespace XmacExecShared

PSW *PswNew(CompBlk *blk, MacroFunc *func, MacroNode *first)
{
    PSW *pool = blk->env ? blk->env->psws : nullptr;
    for (int i = 0; pool && i < XMAC_PSW_COUNT; i++) {
        PSW *p = &pool[i];
        if (p->allocated)
            continue;
        p->allocated = 1;
        p->func = func;
        p->next = first;
        p->cont = nullptr;
        SListInsertFront(&blk->psws, &p->link);
        return p;
    }
    XmacErrorAtNode(blk, first, "RUNTIME: out of PSWs, look for infinite recursion or circularity");
    return nullptr;
}

void PswDestroy(CompBlk *blk, PSW *psw)
{
    if (!psw) {
        XmacErrorOut(blk, blk->curLine ? blk->curLine->file : "", 0, 0, "RUNTIME: passed NULL to PswDestroy");
        return;
    }
    if (!psw->allocated) {
        XmacErrorOut(blk, blk->curLine ? blk->curLine->file : "", 0, 0,
                     "RUNTIME: PSW passed to PswDestroy is not allocated");
        return;
    }
    memset(psw, 0, sizeof *psw);
}

void XmacReleasePsws(CompBlk *blk, PSW *mark)
{
    while (TopPsw(blk) && TopPsw(blk) != mark)
        PopPsw(blk);
}

int XmacFreePswCount()
{
    SessionRec *sess = SessGetCurrent();
    const MacroEnv *env = sess ? SessGetMacroCtx(sess) : nullptr;
    int n = 0;
    for (int i = 0; i < XMAC_PSW_COUNT; i++)
        n += !env || !env->psws[i].allocated;
    return n;
}

void XmacExecute(CompBlk *blk)
{
    blk->depth++;
    PSW *psw = TopPsw(blk);
    MacroNode *cur = psw ? psw->next : nullptr;
    if (psw && !cur) {
        psw->next = nullptr;
        PopPsw(blk);
        psw = nullptr;
    }
    while (psw && cur && blk->errorCode == 0) {
        MacroFunc *func = psw->func;
        if (func && func->traceFlag)
            XmacTraceStatement(blk, func, cur);
        if (blk->endMacro) {
            XmacReleasePsws(blk, nullptr);
            blk->depth = 0;
            return;
        }
        psw->next = cur->next;
        PollEsc(blk, cur);
        if (blk->errorCode)
            break;
        RunStatement(blk, func, cur);
        if (func && func->returnRequest)
            psw->next = psw->cont = nullptr;
        if (blk->errorCode != 0 || blk->endMacro || psw->next) {
            cur = psw->next;
            continue;
        }
        MacroNode *cont = psw->cont;
        PopPsw(blk);
        PSW *below = TopPsw(blk);
        if (cont && below)
            below->next = cont;
        psw = blk->depth == 1 ? ResumeBelow(blk, cur) : nullptr;
    }
    if (blk->depth > 0)
        blk->depth--;
}

void XmacRunMain(CompBlk *blk)
{
    // The platform is first asked about Esc one poll interval into the run: a
    // short macro hands it no events (handling them can mean painting the
    // whole window), a runaway one is still stopped within that interval.
    blk->escPolledAt = SteadyNowNs();
    // argv[0] is the source path; the argument words follow, quoted ones with their quotes.
    std::string values[XMAC_ARG_MAX];
    int count = 0;
    values[count++] = blk->srcPath;
    for (const char *p = blk->args; count < XMAC_ARG_MAX;) {
        while (*p == ' ')
            p++;
        if (!*p)
            break;
        const char *end = nullptr;
        if (*p == '"' || *p == '\'') {
            end = strchr(p + 1, *p);
            end = end ? end + 1 : p + strlen(p);
        } else {
            end = p + strcspn(p, " ");
        }
        values[count++].assign(p, static_cast<size_t>(end - p));
        p = end;
    }
    MacroVar *argc = VarFind(blk, &blk->globals, "argc");
    MacroVar *argv = VarFind(blk, &blk->globals, "argv");
    VarSetInt(blk, argc, count);
    for (int i = 0; argv && i < count; i++) {
        while (argv->count <= i)
            VarAddElement(blk, argv);
        VarSetValue(blk, VarGetElement(blk, argv, i), values[i].c_str());
    }
    for (MacroNode *n = blk->initFirst; n && blk->errorCode == 0; n = n->next)
        XmacExecAssign(blk, nullptr, n);
    auto *entry = reinterpret_cast<MacroFunc *>(SListFirst(&blk->funcs));
    for (MacroNode *n = entry ? entry->initFirst : nullptr; n && blk->errorCode == 0; n = n->next)
        XmacExecAssign(blk, entry, n);
    if (blk->errorCode == 0)
        XmacExecute(blk);
}

const char *XmacEvaluate(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    return ValText(EvalValue(blk, func, node));
}

MacroVar *XmacResolveVarRef(CompBlk *blk, MacroFunc *func, MacroNode *ref)
{
    auto *d = static_cast<Declarator *>(ref->first);
    MacroVar *var = LookupDeclared(blk, func, d);
    if (!var || !d->subscript || !func)
        return var;
    return SelectElement(blk, func, ref, var, d->subscript);
}

void XmacExecAssign(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    if (node->shape != SHAPE_GENERAL && AssignShape(node) == SHAPE_ARITH_ASSIGN && TryArithAssign(blk, func, node))
        return;
    MacroVar *target = ResolveRef(blk, func, static_cast<MacroNode *>(node->first));
    if (!target) {
        if (blk->errorCode == 0)
            XmacErrorAtNode(blk, node, "RUNTIME: unable to resolve left hand side var reference");
        return;
    }
    Val v = EvalValue(blk, func, node->second);
    if (blk->errorCode)
        return;
    MacroVar *res = blk->result;
    if (v.var == res && target != res && res->textStale && target->type == VT_INT) {
        // An INT takes the number arithmetic left in RESULT as it is: what
        // the type rule and the copy below come to for a number.
        VarSetInt(blk, target, res->num);
        return;
    }
    SetResult(blk, v);
    if (target != res && PassesTypeRule(blk, node, target, res))
        VarCopyValue(blk, target, res);
    else if (target == res)
        PassesTypeRule(blk, node, target, res);
}

void XmacExecArith(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    auto *first = static_cast<MacroNode *>(node->first);
    if (!IsArith(first)) {
        // One operator, the common case: no chain to collect.
        ApplyArith(blk, func, node, EvalValue(blk, func, first));
        return;
    }
    // a + b + c is a left-leaning tree as deep as the chain is long; its
    // operators are applied from the innermost outwards in one loop, so a long
    // chain takes no stack.
    constexpr size_t kInline = 32;
    MacroNode *inlineChain[kInline];
    std::vector<MacroNode *> longChain;
    MacroNode **chain = inlineChain;
    size_t count = 0;
    for (MacroNode *n = node; IsArith(n); n = static_cast<MacroNode *>(n->first)) {
        if (count == kInline) {
            longChain.assign(inlineChain, inlineChain + kInline);
            chain = nullptr;
        }
        if (chain)
            chain[count] = n;
        else
            longChain.push_back(n);
        count++;
    }
    if (!chain)
        chain = longChain.data();
    Val left = EvalValue(blk, func, static_cast<MacroNode *>(chain[count - 1]->first));
    for (size_t i = count; i-- > 0 && blk->errorCode == 0;) {
        if (!ApplyArith(blk, func, chain[i], left))
            return;
        left = {blk->result, nullptr};
    }
}

int XmacEvalCondition(CompBlk *blk, MacroFunc *func, MacroNode *chain)
{
    for (MacroNode *cmp = chain; cmp;) {
        int result = EvalComparison(blk, func, cmp);
        MacroNode *conn = cmp->next;
        if (blk->errorCode || !conn)
            return blk->errorCode ? 0 : result;
        if (conn->kind == NK_AND && !result)
            return 0;
        if (conn->kind == NK_OR && result)
            return 1;
        if (conn->kind != NK_AND && conn->kind != NK_OR) {
            XmacErrorAtNode(blk, conn, "RUNTIME: invalid compound expression connector");
            return 0;
        }
        cmp = conn->next;
    }
    return 0;
}

void XmacExecIf(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    int holds = XmacEvalCondition(blk, func, static_cast<MacroNode *>(node->first));
    if (blk->errorCode == 0)
        RunList(blk, func, holds ? node->second : node->third);
}

void XmacExecWhile(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    int holds = XmacEvalCondition(blk, func, static_cast<MacroNode *>(node->first));
    if (blk->errorCode || !holds || !node->second)
        return;
    if (LoopShape(node) == SHAPE_STRAIGHT_LOOP && !NeedsStatementLoop(blk, func)) {
        RunStraightLoop(blk, func, node);
        return;
    }
    for (;;) {
        PSW *body = PswNew(blk, func, node->second);
        if (!body)
            return;
        body->cont = node;
        XmacExecute(blk);
        // A body that ran to its end left this statement next in the list
        // below; the list's loop would now run it again. That is done here
        // unless the list's loop has more to do first: an error, the run's
        // end, a return, trace on.
        PSW *outer = TopPsw(blk);
        if (blk->errorCode || blk->endMacro || !outer || outer->next != node ||
            (func && (func->returnRequest || func->traceFlag)))
            return;
        outer->next = node->next;
        PollEsc(blk, node);
        if (blk->errorCode || !XmacEvalCondition(blk, func, static_cast<MacroNode *>(node->first)) || blk->errorCode)
            return;
    }
}

void XmacExecSwitch(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    Val v = EvalValue(blk, func, static_cast<MacroNode *>(node->first));
    if (blk->errorCode)
        return;
    SetResult(blk, v);
    std::string value = ValText(v);
    bool neverHeld = value.empty() && !blk->result->value;
    for (MacroNode *group = node->second; group; group = group->next) {
        bool match = group->flag != 0;
        auto **values = static_cast<char **>(group->first);
        for (int i = 0; !match && !neverHeld && i < group->id; i++)
            match = CaseValueEquals(values[i], value.c_str());
        if (match) {
            if (func && func->traceFlag)
                TraceCase(blk, func, group, value.c_str());
            if (blk->endMacro)
                return;
            RunList(blk, func, group->second);
            return;
        }
    }
}

void XmacExecReturn(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    if (node->first) {
        Val v = EvalValue(blk, func, static_cast<MacroNode *>(node->first));
        if (blk->errorCode)
            return;
        SetResult(blk, v);
    } else {
        VarSetValue(blk, blk->result, "");
    }
    if (func)
        func->returnRequest = 1;
}
