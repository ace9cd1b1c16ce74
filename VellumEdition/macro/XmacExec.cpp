// Macro executor: runs statement lists through PSWs and evaluates expressions and conditions.
#include "macro/XmacExec.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include "core/Mem.h"
#include "core/Sess.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacCall.h"
#include "macro/XmacTrace.h"
#include "platform/PlatWin.h"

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

const char *LiteralText(const MacroNode *lit)
{
    return lit->first ? static_cast<const char *>(lit->first) : "";
}

const char *ValText(const Val &v)
{
    return v.var ? VarText(v.var) : v.lit ? LiteralText(v.lit) : "";
}

bool ValIsEmpty(const Val &v)
{
    return v.var ? VarIsEmpty(v.var) != 0 : !*ValText(v);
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

// A reference to a global without subscript is the global itself, found once.
MacroVar *ResolveRef(CompBlk *blk, MacroFunc *func, MacroNode *ref)
{
    auto *d = static_cast<Declarator *>(ref->first);
    return d->global && !d->subscript ? d->global : XmacResolveVarRef(blk, func, ref);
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

// RESULT takes the value (with its number when known); v then refers to RESULT.
void SetResult(CompBlk *blk, Val &v)
{
    MacroVar *res = blk->result;
    if (v.var == res)
        return;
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

bool IsArith(const MacroNode *n)
{
    return n && n->kind >= NK_ADD && n->kind <= NK_MOD;
}

// An evaluated operand of arithmetic: into RESULT, refused when empty before RESULT ever held a text.
bool ArithOperand(CompBlk *blk, MacroNode *node, Val v, int32_t &out)
{
    if (blk->errorCode)
        return false;
    SetResult(blk, v);
    if (ValIsEmpty(v) && !blk->result->value) {
        XmacErrorAtNode(blk, node, "RUNTIME: can not do arithmetic on null value");
        return false;
    }
    out = ValNumber(v);
    return true;
}

// A literal or a variable without subscript: evaluating it runs nothing that could read RESULT.
bool IsPlainOperand(const MacroNode *n)
{
    return n->kind == NK_LITERAL ||
           (n->kind == NK_VARREF && !static_cast<const Declarator *>(n->first)->subscript);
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

// 32-bit signed arithmetic that wraps instead of overflowing.
bool Compute(int32_t kind, int32_t a, int32_t b, int32_t &out)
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

int Relation(int32_t kind, int order)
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

// ---- Direct forms ----------------------------------------------------------
// Common shapes are recognised on their first run (node->shape) and then run
// without the general path's values and copies, to the same effect:
// v = a op b with plain operands, an INT variable compared with a plain
// operand, and a while loop whose condition and body call nothing.
enum Shape : uint8_t { SHAPE_UNKNOWN = 0, SHAPE_GENERAL, SHAPE_ARITH_ASSIGN, SHAPE_INT_COMPARE, SHAPE_STRAIGHT_LOOP };

bool IsPlainRef(const MacroNode *n)
{
    return n && n->kind == NK_VARREF && !static_cast<const Declarator *>(n->first)->subscript;
}

MacroNode *FirstOf(const MacroNode *n)
{
    return static_cast<MacroNode *>(n->first);
}

int32_t LiteralNodeNumber(MacroNode *lit)
{
    return LiteralNumber(lit, LiteralText(lit));
}

Shape AssignShape(MacroNode *node)
{
    if (node->shape == SHAPE_UNKNOWN) {
        MacroNode *expr = node->second;
        bool arith = IsPlainRef(FirstOf(node)) && IsArith(expr) && IsPlainRef(FirstOf(expr)) && expr->second &&
                     IsPlainOperand(expr->second);
        node->shape = arith ? SHAPE_ARITH_ASSIGN : SHAPE_GENERAL;
    }
    return static_cast<Shape>(node->shape);
}

// An assignment target = a op b with plain operands, its variables found:
// nothing in it runs code, so it can run without the general path's values.
struct DirectAssign {
    MacroNode *stmt;
    MacroVar *target; // null: the statement runs the general way
    MacroVar *left;
    MacroVar *right;  // null: the number k
    int32_t k;
    int32_t op;
};

// The direct form of an assignment as its variables now stand. It has none
// (target null) when the general path must run: not the shape, an operand not
// found, RESULT among them, or a BOOL target (its type rule refuses a number).
DirectAssign PlanAssign(CompBlk *blk, MacroFunc *func, MacroNode *stmt)
{
    DirectAssign d{stmt, nullptr, nullptr, nullptr, 0, 0};
    if (stmt->kind != NK_ASSIGN || AssignShape(stmt) != SHAPE_ARITH_ASSIGN)
        return d;
    MacroNode *expr = stmt->second;
    MacroNode *rightNode = expr->second;
    MacroVar *res = blk->result;
    MacroVar *target = ResolveRef(blk, func, FirstOf(stmt));
    MacroVar *left = ResolveRef(blk, func, FirstOf(expr));
    if (!target || !left || target == res || left == res || target->type == VT_BOOL)
        return d;
    if (rightNode->kind == NK_VARREF) {
        d.right = ResolveRef(blk, func, rightNode);
        if (!d.right || d.right == res)
            return d;
    } else {
        d.k = LiteralNodeNumber(rightNode);
    }
    d.target = target;
    d.left = left;
    d.op = expr->kind;
    return d;
}

// Runs a direct assignment: RESULT and the target get the number, as the
// general path leaves them. False (nothing done) for an empty left operand
// before RESULT ever held a text: the general path reports it.
inline bool RunDirectAssign(CompBlk *blk, const DirectAssign &d)
{
    MacroVar *res = blk->result;
    if (!res->value && VarIsEmpty(d.left))
        return false;
    int32_t a = VarNumber(d.left);
    int32_t b = d.right ? VarNumber(d.right) : d.k;
    int32_t out = 0;
    if (d.op == NK_ADD)
        out = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    else if (!Compute(d.op, a, b, out)) {
        XmacErrorAtNode(blk, d.stmt->second, "RUNTIME: can not divide by zero");
        return true;
    }
    VarSetInt(blk, res, out);
    VarSetInt(blk, d.target, out);
    return true;
}

// 1 when the reference names a global: what it designates never changes.
bool NamesGlobal(const MacroNode *ref)
{
    return ref->kind != NK_VARREF || static_cast<const Declarator *>(ref->first)->global != nullptr;
}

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

bool TryArithAssign(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    if (node->direct)
        return RunDirectAssign(blk, *static_cast<const DirectAssign *>(node->direct));
    DirectAssign d = PlanAssign(blk, func, node);
    if (!d.target)
        return false;
    MacroNode *expr = node->second;
    if (NamesGlobal(FirstOf(node)) && NamesGlobal(FirstOf(expr)) && NamesGlobal(expr->second))
        KeepDirect(blk, node, d);
    return RunDirectAssign(blk, d);
}

Shape CompareShape(MacroNode *cmp)
{
    if (cmp->shape == SHAPE_UNKNOWN) {
        bool direct = cmp->kind >= NK_CMP_EQ && cmp->kind <= NK_CMP_LE && IsPlainRef(FirstOf(cmp)) &&
                      (!cmp->second || IsPlainOperand(cmp->second));
        cmp->shape = direct ? SHAPE_INT_COMPARE : SHAPE_GENERAL;
    }
    return static_cast<Shape>(cmp->shape);
}

// A comparison of an INT variable with a literal, a plain variable or
// nothing, its variables found: as numbers, whatever the right side holds.
struct DirectCompare {
    MacroVar *left;  // null: the general way
    MacroVar *right; // null: the number k
    int32_t k;
    int32_t relation;
};

DirectCompare PlanCompare(CompBlk *blk, MacroFunc *func, MacroNode *cmp)
{
    DirectCompare c{nullptr, nullptr, 0, cmp->kind};
    if (CompareShape(cmp) != SHAPE_INT_COMPARE)
        return c;
    MacroVar *left = ResolveRef(blk, func, FirstOf(cmp));
    if (!left || left->type != VT_INT)
        return c;
    MacroNode *r = cmp->second;
    if (!r) // "v" alone holds when v is not 0; "!v" when it is
        c.relation = cmp->kind == NK_CMP_EQ ? NK_CMP_NE : cmp->kind == NK_CMP_NE ? NK_CMP_EQ : cmp->kind;
    else if (r->kind == NK_LITERAL)
        c.k = LiteralNodeNumber(r);
    else
        c.right = ResolveRef(blk, func, r); // none found: compared with 0
    c.left = left;
    return c;
}

inline int RunDirectCompare(const DirectCompare &c)
{
    int32_t a = VarNumber(c.left);
    int32_t b = c.right ? VarNumber(c.right) : c.k;
    return Relation(c.relation, a < b ? -1 : a > b ? 1 : 0);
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

PSW *TopPsw(CompBlk *blk)
{
    return reinterpret_cast<PSW *>(blk->psws.head);
}

void PopPsw(CompBlk *blk)
{
    PswDestroy(blk, reinterpret_cast<PSW *>(SListRemoveFront(&blk->psws)));
}

int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

inline void PollEsc(CompBlk *blk, MacroNode *stmt)
{
    if (--blk->escCountdown <= 0)
        PollEscNow(blk, stmt);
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

// 1 when evaluating the expression or statement could call a function.
bool HasCall(const MacroNode *n)
{
    while (n) {
        switch (n->kind) {
        case NK_LITERAL: return false;
        case NK_VARREF: n = static_cast<const Declarator *>(n->first)->subscript; break;
        case NK_ASSIGN:
        case NK_ADD:
        case NK_SUB:
        case NK_MUL:
        case NK_DIV:
        case NK_MOD:
        case NK_CMP_EQ:
        case NK_CMP_NE:
        case NK_CMP_GT:
        case NK_CMP_LT:
        case NK_CMP_GE:
        case NK_CMP_LE:
            // The first operand may be a long chain: followed in the loop, not by recursion.
            if (HasCall(n->second))
                return true;
            n = FirstOf(n);
            break;
        default: return true; // a call, or anything else: counted as one
        }
    }
    return false;
}

bool ConditionCallsNothing(const MacroNode *chain)
{
    for (const MacroNode *cmp = chain; cmp;) {
        if (HasCall(cmp))
            return false;
        const MacroNode *conn = cmp->next;
        if (!conn)
            return true;
        if (conn->kind != NK_AND && conn->kind != NK_OR)
            return false;
        cmp = conn->next;
    }
    return true;
}

// A loop whose condition and body (assignments and arithmetic only) call
// nothing: nothing it runs can look at the PSWs, turn trace on or end the run.
Shape LoopShape(MacroNode *loop)
{
    if (loop->shape == SHAPE_UNKNOWN) {
        bool straight = loop->second && ConditionCallsNothing(FirstOf(loop));
        for (const MacroNode *s = loop->second; straight && s; s = s->next)
            straight = (s->kind == NK_ASSIGN || IsArith(s)) && !HasCall(s);
        loop->shape = straight ? SHAPE_STRAIGHT_LOOP : SHAPE_GENERAL;
    }
    return static_cast<Shape>(loop->shape);
}

// Trace on or the run ending: the statement lists' own loop must take over.
bool NeedsStatementLoop(const CompBlk *blk, const MacroFunc *func)
{
    return (func && func->traceFlag) || blk->endMacro;
}

// The numbers of a straight loop whose statements and condition all have
// direct forms, held in locals for whole turns: between two Esc polls nothing
// but the loop itself can look at its variables, so they are written back
// (as the statements would have left them) before any poll, report or end.
// Variables and literal numbers share one table of slots.
class NumberTurns {
public:
    static constexpr int kSlots = 12;

    // Takes the loop when it fits: every statement and the condition direct,
    // none reading RESULT, at most kSlots variables and numbers.
    bool Plan(const DirectAssign *first, const DirectAssign *last, const DirectCompare &test, MacroVar *res)
    {
        if (!test.left || test.left == res || test.right == res || last - first > kSteps)
            return false;
        for (const DirectAssign *d = first; d != last; d++) {
            if (!d->target)
                return false;
            Step &st = steps_[count_++];
            st.op = d->op;
            st.stmt = d->stmt;
            if (!Slot(d->target, 0, st.t) || !Slot(d->left, 0, st.a) || !Slot(d->right, d->k, st.b))
                return false;
            written_[st.t] = true;
        }
        // Bit 0, 1, 2: whether the relation holds for left below, equal to, above right.
        for (int order = 0; order < 3; order++)
            if (Relation(test.relation, order - 1))
                holdsMask_ |= 1u << order;
        return Slot(test.left, 0, testA_) && Slot(test.right, test.k, testB_);
    }

    enum Outcome { GO_ON, ENDED, FAILED };

    // Runs whole turns (statements, then the loop's own countdown and
    // condition) while none of them reaches an Esc poll. GO_ON: the next turn
    // must go the ordinary way (its body starts next); ENDED: the condition
    // failed; FAILED: a statement reported an error.
    Outcome Run(CompBlk *blk)
    {
        MacroVar *res = blk->result;
        if (!res->value)
            return GO_ON; // the empty-operand rule could still apply
        for (int i = 0; i < used_; i++)
            num_[i] = var_[i] ? VarNumber(var_[i]) : num_[i];
        int32_t countdown = blk->escCountdown;
        int32_t lastOut = 0;
        bool ran = false;
        Outcome outcome = GO_ON;
        while (countdown > count_ + 1) {
            for (int i = 0; i < count_; i++) {
                countdown--;
                if (!Apply(steps_[i], lastOut)) {
                    WriteBack(blk, countdown, ran, lastOut);
                    XmacErrorAtNode(blk, steps_[i].stmt->second, "RUNTIME: can not divide by zero");
                    return FAILED;
                }
                ran = true;
            }
            countdown--;
            if (!Holds()) {
                outcome = ENDED;
                break;
            }
        }
        WriteBack(blk, countdown, ran, lastOut);
        return outcome;
    }

private:
    static constexpr int kSteps = 8;
    struct Step {
        int32_t op;
        int32_t t, a, b;
        MacroNode *stmt;
    };

    // One statement into its target's slot (and out); false when it divides by zero.
    bool Apply(const Step &st, int32_t &out)
    {
        int32_t a = num_[st.a], b = num_[st.b];
        if (st.op == NK_ADD) {
            out = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        } else {
            int32_t computed = 0;
            if (!Compute(st.op, a, b, computed))
                return false;
            out = computed;
        }
        num_[st.t] = out;
        return true;
    }

    bool Holds() const
    {
        int32_t a = num_[testA_], b = num_[testB_];
        int order = (a > b) - (a < b) + 1; // 0 below, 1 equal, 2 above
        return (holdsMask_ >> order) & 1u;
    }

    // The slot of a variable, or of the number k when var is null.
    bool Slot(MacroVar *var, int32_t k, int32_t &slot)
    {
        for (int i = 0; i < used_; i++) {
            if (var ? var_[i] == var : !var_[i] && num_[i] == k) {
                slot = i;
                return true;
            }
        }
        if (used_ == kSlots)
            return false;
        var_[used_] = var;
        num_[used_] = k;
        slot = used_++;
        return true;
    }

    void WriteBack(CompBlk *blk, int32_t countdown, bool ran, int32_t lastOut)
    {
        blk->escCountdown = countdown;
        for (int i = 0; i < used_; i++)
            if (written_[i])
                VarSetInt(blk, var_[i], num_[i]);
        if (ran)
            VarSetInt(blk, blk->result, lastOut);
    }

    Step steps_[kSteps];
    int count_ = 0;
    MacroVar *var_[kSlots] = {};
    int32_t num_[kSlots] = {};
    bool written_[kSlots] = {};
    int used_ = 0;
    int32_t testA_ = 0, testB_ = 0;
    uint32_t holdsMask_ = 0;
};

// A straight loop's condition and statements, their variables found when
// the loop starts: nothing in the loop can change which variables the names
// designate (no call, so no new set of a function's variables).
class StraightPlan {
public:
    StraightPlan(CompBlk *blk, MacroFunc *func, MacroNode *loop)
    {
        MacroNode *chain = FirstOf(loop);
        test_ = chain && !chain->next ? PlanCompare(blk, func, chain) : DirectCompare{nullptr, nullptr, 0, 0};
        for (MacroNode *s = loop->second; s; s = s->next)
            count_++;
        if (count_ > kInline) {
            more_.resize(static_cast<size_t>(count_));
            steps_ = more_.data();
        }
        int i = 0;
        for (MacroNode *s = loop->second; s; s = s->next)
            steps_[i++] = PlanAssign(blk, func, s);
        hasTurns_ = turns_.Plan(begin(), end(), test_, blk->result);
    }
    StraightPlan(const StraightPlan &) = delete;
    StraightPlan &operator=(const StraightPlan &) = delete;
    const DirectAssign *begin() const { return steps_; }
    const DirectAssign *end() const { return steps_ + count_; }
    int Test(CompBlk *blk, MacroFunc *func, MacroNode *loop) const
    {
        return test_.left ? RunDirectCompare(test_) : XmacEvalCondition(blk, func, FirstOf(loop));
    }
    // Whole turns in locals when the loop allows them (see NumberTurns).
    NumberTurns::Outcome RunTurns(CompBlk *blk) { return hasTurns_ ? turns_.Run(blk) : NumberTurns::GO_ON; }

private:
    static constexpr int kInline = 16;
    DirectCompare test_;
    int count_ = 0;
    DirectAssign inline_[kInline];
    DirectAssign *steps_ = inline_;
    std::vector<DirectAssign> more_;
    NumberTurns turns_;
    bool hasTurns_ = false;
};

// Runs a straight loop whose condition has just held, doing in place what the
// statement lists do through a PSW per turn and the Esc poll before every
// statement (the loop's own too). Trace and the end of the run are looked at
// where the statement lists look at them; only the platform's events, during a
// poll, can change them, so they are looked at again after a poll that reached
// the platform, and the statement lists take over where the loop is. The
// body's PSW stays taken between turns while nothing can see it, and is given
// back around a poll between turns, as the statement lists leave it there.
class StraightLoop {
public:
    StraightLoop(CompBlk *blk, MacroFunc *func, MacroNode *loop)
        : blk_(blk), func_(func), loop_(loop), plan_(blk, func, loop)
    {
    }
    StraightLoop(const StraightLoop &) = delete;
    StraightLoop &operator=(const StraightLoop &) = delete;

    void Run()
    {
        if (TakeBody())
            while (RunBody() && NextTurn()) {
            }
    }

private:
    bool TakeBody()
    {
        body_ = PswNew(blk_, func_, loop_->second);
        if (body_)
            body_->cont = loop_;
        return body_ != nullptr;
    }

    // The countdown before a body statement, and the poll when it runs out;
    // false when the poll ended the run.
    bool PollBeforeStatement(MacroNode *stmt)
    {
        polled_ = false;
        if (--blk_->escCountdown > 0)
            return true;
        body_->next = stmt->next;
        blk_->depth++; // the body's statement list runs one level down
        PollEscNow(blk_, stmt);
        blk_->depth--;
        polled_ = true;
        return blk_->errorCode == 0;
    }

    // The body's statements once; false when the run stopped or the statement lists took over.
    bool RunBody()
    {
        for (const DirectAssign &step : plan_) {
            if (polled_ && NeedsStatementLoop(blk_, func_)) {
                body_->next = step.stmt;
                XmacExecute(blk_);
                return false;
            }
            if (!PollBeforeStatement(step.stmt))
                return false;
            if (!(step.target && RunDirectAssign(blk_, step)))
                RunStatement(blk_, func_, step.stmt);
            if (blk_->errorCode)
                return false;
        }
        return true;
    }

    // The loop statement again after a turn: its checks, poll and condition,
    // then whole turns in locals when they fit. True when a turn follows, its PSW taken.
    bool NextTurn()
    {
        if (polled_ && NeedsStatementLoop(blk_, func_)) {
            PopPsw(blk_);
            TopPsw(blk_)->next = loop_;
            return false;
        }
        polled_ = false;
        if (--blk_->escCountdown <= 0) {
            PopPsw(blk_);
            PollEscNow(blk_, loop_);
            polled_ = true;
            return blk_->errorCode == 0 && plan_.Test(blk_, func_, loop_) && blk_->errorCode == 0 && TakeBody();
        }
        if (!plan_.Test(blk_, func_, loop_) || blk_->errorCode) {
            PopPsw(blk_);
            return false;
        }
        NumberTurns::Outcome outcome = plan_.RunTurns(blk_);
        if (outcome == NumberTurns::ENDED)
            PopPsw(blk_);
        return outcome == NumberTurns::GO_ON;
    }

    CompBlk *blk_;
    MacroFunc *func_;
    MacroNode *loop_;
    StraightPlan plan_;
    PSW *body_ = nullptr;
    bool polled_ = false; // the last countdown reached the platform
};

// A statement list of assignments and arithmetic that call nothing.
bool ListCallsNothing(MacroNode *first)
{
    if (first->listShape == 0) {
        bool straight = true;
        for (const MacroNode *s = first; straight && s; s = s->next)
            straight = (s->kind == NK_ASSIGN || IsArith(s)) && !HasCall(s);
        first->listShape = straight ? 1 : 2;
    }
    return first->listShape == 1;
}

// Runs a list that calls nothing in place of its own statement loop, with its
// PSW taken as that loop has it and the same checks before each statement:
// trace and the end of the run (the statement loop takes over when either is
// on), then the Esc poll.
void RunStraightList(CompBlk *blk, MacroFunc *func, MacroNode *first)
{
    PSW *psw = PswNew(blk, func, first);
    if (!psw)
        return;
    for (MacroNode *s = first; s; s = s->next) {
        if (NeedsStatementLoop(blk, func)) {
            psw->next = s;
            XmacExecute(blk);
            return;
        }
        psw->next = s->next;
        if (--blk->escCountdown <= 0) {
            blk->depth++;
            PollEscNow(blk, s);
            blk->depth--;
            if (blk->errorCode)
                return;
        }
        if (!(s->kind == NK_ASSIGN && AssignShape(s) == SHAPE_ARITH_ASSIGN && TryArithAssign(blk, func, s)))
            RunStatement(blk, func, s);
        if (blk->errorCode)
            return;
    }
    PopPsw(blk);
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
    if (AssignShape(node) == SHAPE_ARITH_ASSIGN && TryArithAssign(blk, func, node))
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
        StraightLoop(blk, func, node).Run();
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
