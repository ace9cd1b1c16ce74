// Macro compiler: turns the tokens of one statement, expression or condition into nodes.
#include "macro/XmacCompile.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacToken.h"

namespace {

// What an element is being read for: the first of an expression or the right side of an operator.
enum ElementRole { ROLE_FIRST, ROLE_RHS };

// The text is passed as the message itself, without arguments; CompileElement reports it when
// nothing usable follows an operator.
const char kRhsMessage[] = "RHS arithmetic operation must be string, variable, function call, or expression";

// One operator: its token code, its spelling for messages and the kind of node it compiles to.
struct OpName {
    int32_t code;
    const char *text;
    int32_t kind;
};
const OpName kArithOps[] = {{OP_PLUS, "+", NK_ADD}, {OP_MINUS, "-", NK_SUB}, {OP_STAR, "*", NK_MUL},
                            {OP_SLASH, "/", NK_DIV}, {OP_PERCENT, "%", NK_MOD}};
const OpName kRelOps[] = {{OP_EQ, "==", NK_CMP_EQ}, {OP_NE, "!=", NK_CMP_NE}, {OP_GT, ">", NK_CMP_GT},
                          {OP_LT, "<", NK_CMP_LT}, {OP_GE, ">=", NK_CMP_GE}, {OP_LE, "<=", NK_CMP_LE}};

// Null when the code is not in the table. XmacCompileArith and CompileComparison use the result
// unchecked, so they may ask only after the token has been recognised as an arithmetic or
// relational operator.
const OpName *FindOp(const OpName *table, size_t n, int32_t code)
{
    for (size_t i = 0; i < n; i++)
        if (table[i].code == code)
            return &table[i];
    return nullptr;
}

// Copies len bytes into the block's text pool and reserves one more. The terminator is not written
// here: it relies on the pool handing out zero-filled memory, as XmacNodeNew does for the fields
// it leaves alone.
char *PoolText(CompBlk *blk, const char *text, size_t len)
{
    auto *out = static_cast<char *>(CompBlkAlloc(blk, XPOOL_TEXTS, static_cast<int32_t>(len + 1)));
    if (out)
        memcpy(out, text, len);
    return out;
}

bool IsDigits(const char *text)
{
    // Null and empty texts are not numbers, so a sign in front of an empty literal is refused.
    if (!text || !*text)
        return false;
    for (; *text; text++)
        if (!isdigit(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// Tokens that end an expression without being used.
bool EndsExpression(const MacroToken *t)
{
    // Semicolon and ")" are missing here because ContinueExpr treats them itself: ")" may belong
    // to the expression being read, and then has to be consumed.
    static const int32_t kEnders[] = {OP_EQ, OP_GT, OP_LT, OP_GE, OP_LE, OP_NE, OP_ANDAND, OP_OROR,
                                      OP_NOT, OP_COLON, OP_RBRACKET, OP_COMMA};
    for (int32_t code : kEnders)
        if (TokIsOp(t, code))
            return true;
    return false;
}

// The node keeps the pointer and makes no copy, so text must live as long as the node: token text
// or pool text.
MacroNode *LiteralNode(CompBlk *blk, const MacroToken *t, char *text)
{
    MacroNode *n = XmacNodeNew(blk, NK_LITERAL, t);
    if (n)
        n->first = text;
    return n;
}

Declarator *DeclaratorNew(CompBlk *blk, const MacroToken *t)
{
    // Declarators live in the node pool, so they go with the block.
    auto *d = static_cast<Declarator *>(CompBlkAlloc(blk, XPOOL_NODES, sizeof(Declarator)));
    if (d) {
        // A longer name would be cut here; CompileVarRef refuses names over XMAC_NAME_MAX before
        // it gets this far.
        snprintf(d->name, sizeof d->name, "%s", t->text);
        // Zero-filled memory would leave index 0, so "no index yet" has to be set explicitly.
        d->localIndex = -1;
    }
    return d;
}

// Declared early because the descent is circular: an expression reads elements, an element may be
// a variable with a subscript, and the subscript is an expression again.
MacroNode *CompileExpr(CompBlk *blk, MacroToken **pos, bool inParen);

// "[" expression "]" behind a variable; the subscript node, null after an error.
MacroNode *CompileSubscript(CompBlk *blk, MacroToken **pos)
{
    TokAdvance(pos);
    // Read as not in parentheses, so the "]" ends the expression and stays at *pos for the check
    // below. A stray ")" ends it too: "a[1)" stops at the ")" and is reported there.
    MacroNode *sub = CompileExpr(blk, pos, false);
    if (!sub)
        return nullptr;
    if (!TokIsOp(*pos, OP_RBRACKET)) {
        XmacErrorAtToken(blk, TokNeed(blk, pos), "expected array subscript end, ']'");
        return nullptr;
    }
    TokAdvance(pos);
    return sub;
}

// variable [ "[" expression "]" ]: a variable-reference node.
MacroNode *CompileVarRef(CompBlk *blk, MacroToken **pos)
{
    MacroToken *t = *pos;
    if (strlen(t->text) > XMAC_NAME_MAX) {
        XmacErrorAtToken(blk, t, "variable name too long: %s", t->text);
        return nullptr;
    }
    // Names are resolved while compiling, so a variable must be declared before the statement that
    // uses it. The variable found is not stored; the node carries the name in its declarator.
    if (!XmacFindVar(blk, blk->curFunc, t->text)) {
        XmacErrorAtToken(blk, t, "'%s' variable not declared", t->text);
        return nullptr;
    }
    MacroNode *n = XmacNodeNew(blk, NK_VARREF, t);
    Declarator *d = n ? DeclaratorNew(blk, t) : nullptr;
    if (!d)
        return nullptr;
    n->first = d;
    TokAdvance(pos);
    if (TokIsOp(*pos, OP_LBRACKET)) {
        // Set apart from the subscript node so that IsArrayVarRef can tell a whole array, "a",
        // from one element, "a[1]".
        d->subscripted = 1;
        d->subscript = CompileSubscript(blk, pos);
        if (!d->subscript)
            return nullptr;
    }
    return n;
}

// A leading sign: "-" glued to a number makes a negative literal, "+" is dropped.
MacroNode *CompileSignedNumber(CompBlk *blk, MacroToken **pos)
{
    MacroToken *sign = *pos;
    MacroToken *num = ListNextAs(sign);
    bool minus = TokIsOp(sign, OP_MINUS);
    // A sign is accepted only directly before a literal made of digits; "-x" and "-(1)" end here
    // with the error.
    if (!TokIsLiteral(num) || !IsDigits(num->text)) {
        XmacErrorAtToken(blk, sign, "'%s' arithmetic operator must be preceded by left hand side value",
                         minus ? "-" : "+");
        return nullptr;
    }
    // Two steps: one past the sign, one past the number.
    TokAdvance(pos);
    TokAdvance(pos);
    if (!minus)
        return LiteralNode(blk, num, num->text);
    // The number token's text has no sign, so the negative literal needs a text of its own in the
    // pool: "-" and "5" give "-5". A plus sign needs none and shares the token's text.
    std::string negative = std::string("-") + num->text;
    char *text = PoolText(blk, negative.data(), negative.size());
    return text ? LiteralNode(blk, sign, text) : nullptr;
}

// Reads one operand and leaves *pos behind it. The role decides about signs: as the first element
// "-5" is a literal, but after an operator a sign is an error, so "3 - -5" fails while "3 - (-5)"
// compiles, the parenthesis starting a new expression.
MacroNode *CompileElement(CompBlk *blk, MacroToken **pos, ElementRole role)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return nullptr;
    if (TokIsLiteral(t)) {
        TokAdvance(pos);
        return LiteralNode(blk, t, t->text);
    }
    if (TokIsVar(t))
        return CompileVarRef(blk, pos);
    if (TokIsFuncName(t))
        return XmacCompileCall(blk, pos);
    // Parentheses leave no node of their own; the inner expression's tree becomes the operand, and
    // that alone keeps the grouping.
    if (TokIsOp(t, OP_LPAREN)) {
        TokAdvance(pos);
        return CompileExpr(blk, pos, true);
    }
    // Must come before the sign check below, or a second operator in a row would be read as the
    // sign of a number.
    if (role == ROLE_RHS) {
        XmacErrorAtToken(blk, t, kRhsMessage);
        return nullptr;
    }
    if (TokIsOp(t, OP_MINUS) || TokIsOp(t, OP_PLUS))
        return CompileSignedNumber(blk, pos);
    const OpName *op = TokIsArithOp(t) ? FindOp(kArithOps, std::size(kArithOps), t->code) : nullptr;
    if (op)
        XmacErrorAtToken(blk, t, "'%s' arithmetic operator must be preceded by left hand side value", op->text);
    else
        XmacErrorAtToken(blk, t, "expected element of expression");
    return nullptr;
}

// What may follow an element: true to go on with an operator, false to end
// (error code tells whether the end is an error).
bool ContinueExpr(CompBlk *blk, MacroToken **pos, bool inParen, bool &closed)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return false;
    if (TokIsArithOp(t))
        return true;
    // The ")" is consumed only by the expression whose "(" was read. Otherwise it belongs to an
    // argument list or a statement head and is left for that caller.
    if (TokIsOp(t, OP_RPAREN)) {
        if (inParen) {
            TokAdvance(pos);
            closed = true;
        }
        return false;
    }
    if (TokIsOp(t, OP_SEMI) || EndsExpression(t)) {
        if (inParen)
            XmacErrorAtToken(blk, t, "open parenthesis without matching close parenthesis");
        return false;
    }
    // CompileVarRef has already taken a variable's own subscript, so a "[" arriving here follows
    // something that can not have one, such as a literal or an element already subscripted.
    // Outside parentheses, another operand right behind this one ends the expression without an
    // error, and the caller judges it.
    if (TokIsOp(t, OP_LBRACKET))
        XmacErrorAtToken(blk, t, "variable is not an array");
    else if (t->type == TT_RESERVED || TokIsTypeWord(t))
        XmacErrorAtToken(blk, t, "expected semicolon");
    else if (t->type == TT_OPERATOR)
        XmacErrorAtToken(blk, t, "expected element of expression");
    else if (inParen)
        XmacErrorAtToken(blk, t, "open parenthesis without matching close parenthesis");
    return false;
}

MacroNode *CompileExpr(CompBlk *blk, MacroToken **pos, bool inParen)
{
    // Each parenthesis, subscript and argument comes through here, so this one guard bounds the
    // recursion of the whole expression compiler.
    XmacNestGuard level(blk, *pos);
    if (!level.Ok())
        return nullptr;
    MacroNode *left = CompileElement(blk, pos, ROLE_FIRST);
    bool closed = false;
    // The tree so far becomes the left operand of the next operator, so evaluation runs strictly
    // left to right: 2 + 3 * 4 is built as (2 + 3) * 4 and gives 20, not 14.
    while (left && ContinueExpr(blk, pos, inParen, closed))
        left = XmacCompileArith(blk, pos, left);
    // ContinueExpr returns false both at a normal end and after an error, so left can still be set
    // when the expression is bad; the error code decides.
    return blk->errorCode == 0 ? left : nullptr;
}

// True for a bare array name only; a subscripted element is an ordinary value and may be passed to
// any function.
bool IsArrayVarRef(CompBlk *blk, const MacroNode *n)
{
    if (n->kind != NK_VARREF)
        return false;
    auto *d = static_cast<const Declarator *>(n->first);
    MacroVar *v = XmacFindVar(blk, blk->curFunc, d->name);
    return v && v->isArray && !d->subscripted;
}

MacroNode *CompileComparison(CompBlk *blk, MacroToken **pos)
{
    MacroToken *start = TokNeed(blk, pos);
    if (!start)
        return nullptr;
    // Caught before compiling an operand, so the message can name the missing left side instead of
    // a missing element.
    if (TokIsRelOp(start)) {
        XmacErrorAtToken(blk, start, "expected left hand side of conditional expression");
        return nullptr;
    }
    if (TokIsOp(start, OP_ANDAND) || TokIsOp(start, OP_OROR)) {
        XmacErrorAtToken(blk, start, "expected left hand side of relational operator");
        return nullptr;
    }
    // "!" covers the whole expression that follows and can not be combined with a relational
    // operator: "!a" compiles, "!a == b" is refused below.
    bool negate = TokIsOp(start, OP_NOT);
    if (negate)
        TokAdvance(pos);
    MacroNode *left = CompileExpr(blk, pos, false);
    if (!left)
        return nullptr;
    MacroToken *t = *pos;
    // Without a relational operator the node keeps a null second operand, and its kind tells the
    // two forms apart: NK_CMP_EQ for "a" (holds when a is not 0), NK_CMP_NE for "!a". The executor
    // must test second before reading the kind as a real comparison.
    MacroNode *cmp = XmacNodeNew(blk, negate ? NK_CMP_NE : NK_CMP_EQ, start);
    if (!cmp)
        return nullptr;
    cmp->first = left;
    if (TokIsRelOp(t) && !negate) {
        cmp->kind = FindOp(kRelOps, std::size(kRelOps), t->code)->kind;
        TokAdvance(pos);
        cmp->second = CompileExpr(blk, pos, false);
        if (!cmp->second)
            return nullptr;
    } else if (TokIsRelOp(t) || TokIsLiteral(t) || TokIsVar(t) || TokIsFuncName(t)) {
        XmacErrorAtToken(blk, t, "expected relational operator");
        return nullptr;
    }
    return cmp;
}

// Skips the token after if, while and switch (taken as the opening parenthesis).
MacroToken *HeadStart(CompBlk *blk, MacroToken **pos)
{
    MacroToken *kw = *pos;
    TokAdvance(pos);
    // At the end of the tokens this reports the error but still returns the keyword, so callers
    // check the block's error code before going on.
    if (TokNeed(blk, pos))
        TokAdvance(pos);
    return kw;
}

// Takes the ")" of a statement head or return value, which the expression inside left unread. It
// reports nothing when there is none.
void SkipCloseParen(MacroToken **pos)
{
    if (TokIsOp(*pos, OP_RPAREN))
        TokAdvance(pos);
}

// Compiles the head of an if or a while: the condition goes into first. The body, which the
// executor reads from second, is not filled in here.
MacroNode *ConditionHead(CompBlk *blk, MacroToken **pos, int32_t kind)
{
    MacroToken *kw = HeadStart(blk, pos);
    MacroNode *n = XmacNodeNew(blk, kind, kw);
    if (!n || blk->errorCode)
        return nullptr;
    n->first = XmacCompileCondition(blk, pos);
    if (!n->first)
        return nullptr;
    SkipCloseParen(pos);
    return n;
}

// The variable with an optional one-token subscript at *pos: how many tokens it spans, 0 when none.
int VarSpan(const MacroToken *t)
{
    // "x" spans 1 token and "x[i]" spans 4. A longer subscript such as "x[i + 1]" gives -1, so
    // both callers, which need a span above 0, refuse it.
    if (!TokIsVar(t))
        return 0;
    const MacroToken *n = ListNextAs(t);
    if (!TokIsOp(n, OP_LBRACKET))
        return 1;
    const MacroToken *sub = ListNextAs(n);
    const MacroToken *close = sub ? ListNextAs(sub) : nullptr;
    return TokIsOp(close, OP_RBRACKET) && sub->type != TT_OPERATOR ? 4 : -1;
}

// Inserts copies of the span tokens starting at var before `before`.
bool InsertVarCopy(CompBlk *blk, const MacroToken *var, int span, MacroToken *before)
{
    // Walks only the original tokens, span of them, while the copies go in further on. Each copy
    // takes its position from var, so a later error points at the source the user wrote.
    const MacroToken *t = var;
    for (int i = 0; i < span; i++, t = ListNextAs(t))
        if (!TokInsertCopy(blk, t, before, var))
            return false;
    return true;
}

} // namespace

XmacNestGuard::XmacNestGuard(CompBlk *blk, const MacroToken *at) : blk_(blk), ok_(true)
{
    // Counted even when the limit is passed, because the destructor always takes one off; the two
    // must stay paired. The error is reported only when no earlier one stands.
    if (++blk->nesting <= XMAC_NEST_MAX)
        return;
    ok_ = false;
    if (blk->errorCode == 0)
        XmacErrorAtToken(blk, at ? at : ListLastAs<MacroToken>(&blk->tokens),
                         "nesting too deep: more than %d levels of statements and parentheses", XMAC_NEST_MAX);
}

XmacNestGuard::~XmacNestGuard()
{
    blk_->nesting--;
}

MacroToken *TokenNext(CompBlk *blk, const MacroToken *tok)
{
    MacroToken *next = ListNextAs(tok);
    if (!next)
        XmacErrorAtToken(blk, tok, "unexpected end of file");
    return next;
}

// A null position means the tokens have run out. With no current token to point at, the error goes
// to the last one, and it is skipped when an error is already recorded.
MacroToken *TokNeed(CompBlk *blk, MacroToken *const *pos)
{
    if (!*pos && blk->errorCode == 0)
        XmacErrorAtToken(blk, ListLastAs<MacroToken>(&blk->tokens), "unexpected end of file");
    return *pos;
}

// Makes a token that is not in the source. The text is shared, not copied, so it must outlive the
// token; line, column and file come from at. A null before means the end of the list, as when the
// rewritten operator was the last token.
MacroToken *TokInsertNew(CompBlk *blk, int32_t type, int32_t code, const char *text, MacroToken *before,
                         const MacroToken *at)
{
    auto *tok = static_cast<MacroToken *>(CompBlkAlloc(blk, XPOOL_TOKENS, sizeof(MacroToken)));
    if (!tok) {
        XmacErrorAtToken(blk, at, "out of memory making a token");
        return nullptr;
    }
    tok->type = type;
    tok->code = code;
    tok->text = const_cast<char *>(text);
    tok->line = at->line;
    tok->col = at->col;
    strcpy(tok->file, at->file);
    if (before)
        ListInsertBefore(&blk->tokens, &before->link, &tok->link);
    else
        ListAppend(&blk->tokens, &tok->link);
    return tok;
}

MacroToken *TokInsertCopy(CompBlk *blk, const MacroToken *tok, MacroToken *before, const MacroToken *at)
{
    return TokInsertNew(blk, tok->type, tok->code, tok->text, before, at);
}

// An empty list is recognised by a null last, so both pointers must start null, as they do in a
// fresh node.
void XmacNodeAppend(MacroNode **first, MacroNode **last, MacroNode *node)
{
    if (*last)
        (*last)->next = node;
    else
        *first = node;
    *last = node;
}

MacroNode *XmacNodeNew(CompBlk *blk, int32_t kind, const MacroToken *at)
{
    auto *n = static_cast<MacroNode *>(CompBlkAlloc(blk, XPOOL_NODES, sizeof(MacroNode)));
    if (!n) {
        XmacErrorAtToken(blk, at, "out of memory making a node");
        return nullptr;
    }
    n->kind = kind;
    if (at) {
        n->line = at->line;
        n->col = at->col;
        strcpy(n->file, at->file);
    }
    return n;
}

MacroNode *XmacCompileOperand(CompBlk *blk, MacroToken **pos)
{
    return CompileExpr(blk, pos, false);
}

// *pos must stand on an arithmetic operator, since the table lookup is not checked.
MacroNode *XmacCompileArith(CompBlk *blk, MacroToken **pos, MacroNode *left)
{
    MacroToken *opTok = *pos;
    MacroNode *n = XmacNodeNew(blk, FindOp(kArithOps, std::size(kArithOps), opTok->code)->kind, opTok);
    if (!n)
        return nullptr;
    TokAdvance(pos);
    n->first = left;
    // One element, not a whole expression: this is what leaves the next operator to CompileExpr's
    // loop and rules out precedence.
    n->second = CompileElement(blk, pos, ROLE_RHS);
    return n->second ? n : nullptr;
}

MacroNode *XmacCompileCall(CompBlk *blk, MacroToken **pos)
{
    MacroToken *nameTok = *pos;
    MacroNode *call = XmacNodeNew(blk, NK_CALL, nameTok);
    char *name = call ? PoolText(blk, nameTok->text, strlen(nameTok->text)) : nullptr;
    if (!name)
        return nullptr;
    // The node gets an upper-case copy because built-in names are looked up in upper case; the
    // token keeps its spelling for messages.
    for (char *c = name; *c; c++)
        *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    call->first = name;
    // Only these two functions may be given a whole array; for others the argument loop refuses
    // it.
    bool arraysAllowed = strcmp(name, "STRPARSE") == 0 || strcmp(name, "STRPARSEX") == 0;
    TokAdvance(pos); // the "(" that made this a function name
    TokAdvance(pos);
    if (TokIsOp(*pos, OP_RPAREN)) {
        TokAdvance(pos);
        return call;
    }
    for (;;) {
        // Both "," and ")" end an argument unread, so the loop can look at which one came. After a
        // comma another argument is required: "f(1,)" fails on the ")".
        MacroNode *arg = CompileExpr(blk, pos, false);
        if (!arg)
            return nullptr;
        if (!arraysAllowed && IsArrayVarRef(blk, arg)) {
            XmacErrorAtNode(blk, arg, "Not allowed to pass arrays to user written functions.");
            return nullptr;
        }
        // Arguments are linked through next in source order, starting at the call's second.
        XmacNodeAppend(&call->second, &call->secondLast, arg);
        call->argCount++;
        MacroToken *t = TokNeed(blk, pos);
        if (!t)
            return nullptr;
        TokAdvance(pos);
        if (TokIsOp(t, OP_RPAREN))
            return call;
        if (!TokIsOp(t, OP_COMMA)) {
            XmacErrorAtToken(blk, t, "expected comma, or ')'");
            return nullptr;
        }
    }
}

MacroNode *XmacCompileCondition(CompBlk *blk, MacroToken **pos)
{
    MacroNode *first = CompileComparison(blk, pos);
    MacroNode *last = first;
    // Comparisons and connectors alternate in one flat chain through next: "a && b || c" becomes
    // a, NK_AND, b, NK_OR, c. No precedence is built in. A failed comparison makes last null,
    // which ends the loop and makes the whole result null.
    while (last && (TokIsOp(*pos, OP_ANDAND) || TokIsOp(*pos, OP_OROR))) {
        MacroNode *conn = XmacNodeNew(blk, TokIsOp(*pos, OP_ANDAND) ? NK_AND : NK_OR, *pos);
        if (!conn)
            return nullptr;
        TokAdvance(pos);
        last->next = conn;
        conn->next = CompileComparison(blk, pos);
        last = conn->next;
    }
    return last ? first : nullptr;
}

MacroNode *XmacCompileAssign(CompBlk *blk, MacroToken **pos, int initialiser)
{
    MacroToken *target = TokNeed(blk, pos);
    if (!target)
        return nullptr;
    // Looked up ahead of CompileVarRef only for the CONST check; an undeclared name gives null
    // here and is reported by CompileVarRef. The rewritten forms (x += 1, x++) end up here as
    // well, so CONST covers them too.
    MacroVar *var = TokIsVar(target) ? XmacFindVar(blk, blk->curFunc, target->text) : nullptr;
    if (var && var->isConst) {
        XmacErrorAtToken(blk, target, "CONST variable can not be altered");
        return nullptr;
    }
    MacroNode *ref = CompileVarRef(blk, pos);
    if (!ref)
        return nullptr;
    if (!TokIsOp(*pos, OP_ASSIGN)) {
        XmacErrorAtToken(blk, TokNeed(blk, pos), "expected assign or unary operator after variable name");
        return nullptr;
    }
    TokAdvance(pos);
    MacroNode *n = XmacNodeNew(blk, NK_ASSIGN, target);
    if (!n)
        return nullptr;
    n->first = ref;
    n->second = CompileExpr(blk, pos, false);
    if (!n->second)
        return nullptr;
    // Looks at the top node only, so it concerns a call that is the whole initialiser, in
    // parentheses or not.
    if (initialiser && n->second->kind == NK_CALL) {
        XmacErrorAtNode(blk, n->second, "Not allowed to auto initialize var with function call.");
        return nullptr;
    }
    return n;
}

MacroNode *XmacCompileOpAssign(CompBlk *blk, MacroToken **pos)
{
    MacroToken *var = *pos;
    int span = VarSpan(var);
    MacroToken *opTok = nullptr;
    if (span > 0) {
        opTok = var;
        for (int i = 0; i < span; i++)
            opTok = ListNextAs(opTok);
    }
    static const int32_t kArithOf[][2] = {{OP_ADDEQ, OP_PLUS}, {OP_SUBEQ, OP_MINUS}, {OP_MULEQ, OP_STAR},
                                          {OP_DIVEQ, OP_SLASH}, {OP_MODEQ, OP_PERCENT}};
    int32_t arith = 0;
    for (auto &pair : kArithOf)
        if (TokIsOp(opTok, pair[0]))
            arith = pair[1];
    // Nothing in the token list has changed up to this point, so a refused statement keeps its
    // tokens as they were read.
    if (span <= 0 || !arith) {
        XmacErrorAtToken(blk, var, "variable expected before operation");
        return nullptr;
    }
    // "x += 2" turns into "x = x + 2": the operator token itself becomes "=", then the copy of x
    // and the "+" go in before the 2. The right side gets no parentheses, so with x at 4, "x *= 2
    // + 3" runs as 4 * 2 + 3 and stores 11.
    opTok->code = OP_ASSIGN;
    MacroToken *after = ListNextAs(opTok);
    if (!InsertVarCopy(blk, var, span, after) || !TokInsertNew(blk, TT_OPERATOR, arith, nullptr, after, var))
        return nullptr;
    return XmacCompileAssign(blk, pos, 0);
}

MacroNode *XmacCompileIncDec(CompBlk *blk, MacroToken **pos)
{
    MacroToken *first = *pos;
    // Both forms compile to the same assignment; the position of the operator only decides which
    // tokens are rewritten.
    bool prefix = TokIsOp(first, OP_INC) || TokIsOp(first, OP_DEC);
    MacroToken *var = prefix ? ListNextAs(first) : first;
    int span = VarSpan(var);
    MacroToken *opTok = prefix ? first : nullptr;
    if (span > 0 && !prefix) {
        opTok = var;
        for (int i = 0; i < span; i++)
            opTok = ListNextAs(opTok);
    }
    if (span <= 0 || !(TokIsOp(opTok, OP_INC) || TokIsOp(opTok, OP_DEC))) {
        XmacErrorAtToken(blk, prefix ? first : var, "variable expected before operation");
        return nullptr;
    }
    // Checked before the rewrite so that an undeclared name leaves the token list untouched.
    if (!XmacFindVar(blk, blk->curFunc, var->text)) {
        XmacErrorAtToken(blk, var, "'%s' variable not declared", var->text);
        return nullptr;
    }
    int32_t arith = TokIsOp(opTok, OP_INC) ? OP_PLUS : OP_MINUS;
    MacroToken *before = var;
    for (int i = 0; i < span; i++)
        before = ListNextAs(before);
    if (!prefix)
        before = ListNextAs(before); // behind the ++ that is taken out
    // Every new token goes in directly before the same token, so the calls below run in reading
    // order: "=", x, "+", "1" turn "x++ ;" into "x = x + 1 ;". In the prefix form *pos still
    // stands on the operator removed here, which is why it is set to var before the assignment is
    // compiled.
    ListRemove(&blk->tokens, &opTok->link);
    if (!TokInsertNew(blk, TT_OPERATOR, OP_ASSIGN, nullptr, before, var) || !InsertVarCopy(blk, var, span, before) ||
        !TokInsertNew(blk, TT_OPERATOR, arith, nullptr, before, var) ||
        !TokInsertNew(blk, TT_LITERAL, 0, "1", before, var))
        return nullptr;
    *pos = var;
    return XmacCompileAssign(blk, pos, 0);
}

MacroNode *XmacCompileIf(CompBlk *blk, MacroToken **pos)
{
    return ConditionHead(blk, pos, NK_IF);
}

MacroNode *XmacCompileWhile(CompBlk *blk, MacroToken **pos)
{
    return ConditionHead(blk, pos, NK_WHILE);
}

MacroNode *XmacCompileSwitch(CompBlk *blk, MacroToken **pos)
{
    MacroToken *kw = HeadStart(blk, pos);
    MacroNode *n = XmacNodeNew(blk, NK_SWITCH, kw);
    if (!n || blk->errorCode)
        return nullptr;
    // A single expression, not a condition: the switch needs its value to match against the case
    // texts.
    n->first = CompileExpr(blk, pos, false);
    if (!n->first)
        return nullptr;
    SkipCloseParen(pos);
    return n;
}

MacroNode *XmacCompileCase(CompBlk *blk, MacroToken **pos)
{
    MacroToken *kw = *pos;
    if (blk->openSwitches == 0) {
        XmacErrorAtToken(blk, kw, "CASE found but no SWITCH pending.");
        return nullptr;
    }
    MacroNode *n = XmacNodeNew(blk, NK_CASE, kw);
    // Room for ten value pointers; the node's id counts those in use, and flag 1 marks the
    // default, which has none.
    auto *values = n ? static_cast<char **>(CompBlkAlloc(blk, XPOOL_NODES, sizeof(char *) * 10)) : nullptr;
    if (!values)
        return nullptr;
    n->first = values;
    TokAdvance(pos);
    if (TokIsWord(kw, RW_DEFAULT))
        n->flag = 1;
    while (!n->flag) {
        MacroToken *t = TokNeed(blk, pos);
        if (!t)
            return nullptr;
        // Variables and calls are not compiled at all, so they get the message about constants
        // rather than one about an undeclared name.
        MacroNode *v = TokIsVar(t) || TokIsFuncName(t) ? nullptr : CompileExpr(blk, pos, false);
        if (blk->errorCode)
            return nullptr;
        // Constants are not folded: "-5" is a literal and passes, but "1 + 2" is an NK_ADD node
        // and is refused.
        if (!v || v->kind != NK_LITERAL) {
            XmacErrorAtToken(blk, t, "case value must be constant expression");
            return nullptr;
        }
        // Tested before the store, so the eleventh value is reported and never written past the
        // array.
        if (n->id == 10) {
            XmacErrorAtToken(blk, t, "too many CASE values");
            return nullptr;
        }
        values[n->id++] = v->first ? static_cast<char *>(v->first) : blk->empty;
        if (!TokIsOp(*pos, OP_COMMA))
            break;
        TokAdvance(pos);
    }
    if (!TokIsOp(*pos, OP_COLON)) {
        XmacErrorAtToken(blk, TokNeed(blk, pos), "expected ':'");
        return nullptr;
    }
    TokAdvance(pos);
    return n;
}

MacroNode *XmacCompileReturn(CompBlk *blk, MacroToken **pos)
{
    MacroToken *kw = *pos;
    MacroNode *n = XmacNodeNew(blk, NK_RETURN, kw);
    if (!n)
        return nullptr;
    TokAdvance(pos);
    // "return;" gives a node with a null first. The semicolon is left at *pos for the caller.
    if (TokIsOp(TokNeed(blk, pos), OP_SEMI))
        return n;
    if (TokIsOp(*pos, OP_LPAREN))
        TokAdvance(pos);
    n->first = CompileExpr(blk, pos, false);
    if (!n->first)
        return nullptr;
    SkipCloseParen(pos);
    return n;
}
