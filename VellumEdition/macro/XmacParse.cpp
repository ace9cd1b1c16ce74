// Macro parser: builds the globals, global initialisers and user functions from the token list.
#include "macro/XmacParse.h"

#include <cctype>
#include <cstring>
#include "core/Mem.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacCompile.h"
#include "macro/XmacToken.h"

namespace {

// Holds the addresses of a list's head and tail pointers, so the same statement code can append to
// the block's initialisers, a function body, an if branch or a case group. The list's owner must
// outlive the NodeList.
struct NodeList {
    MacroNode **first;
    MacroNode **last;
};

// Whatever is neither bool nor int becomes VT_STRING, void included, so callers must rule out
// RW_VOID first. XmacParseVarDecl and XmacParseParams both do.
int32_t VarTypeOf(const MacroToken *typeWord)
{
    switch (typeWord->code) {
    case RW_BOOL: return VT_BOOL;
    case RW_INT: return VT_INT;
    default: return VT_STRING;
    }
}

// Refines the token types once, before any parsing, because the later tests for type words,
// variables and function names depend on it. An identifier counts as a function name purely by the
// "(" behind it: in "f(x)" f becomes TT_FUNCNAME and x TT_VARIABLE, whether or not f is defined.
void PrepareTokens(CompBlk *blk)
{
    for (auto *t = ListFirstAs<MacroToken>(&blk->tokens); t; t = ListNextAs(t)) {
        if (t->type == TT_RESERVED && t->code >= RW_BOOL && t->code <= RW_VOID)
            t->type = TT_TYPEWORD;
        else if (t->type == TT_IDENT)
            t->type = TokIsOp(ListNextAs(t), OP_LPAREN) ? TT_FUNCNAME : TT_VARIABLE;
    }
}

// Moves past the ";" only on success. After a failure the position still points at the offending
// token.
int ExpectSemicolon(CompBlk *blk, MacroToken **pos, const char *message)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    if (!TokIsOp(t, OP_SEMI)) {
        XmacErrorAtToken(blk, t, "%s", message);
        return -1;
    }
    TokAdvance(pos);
    return 0;
}

void SkipSemicolon(MacroToken **pos)
{
    if (TokIsOp(*pos, OP_SEMI))
        TokAdvance(pos);
}

// Accepts a null node as a failed compile, so callers can pass a compile result straight in. The
// block's error code is the result, so a node that was built while an error was reported still
// counts as failure, though it is already linked by then.
int Append(CompBlk *blk, const NodeList &list, MacroNode *n)
{
    if (!n)
        return -1;
    XmacNodeAppend(list.first, list.last, n);
    return blk->errorCode;
}

// Takes the tokens after the type word up to and including the "," out of the
// list, so that it reads as a declaration of the next name.
void RewriteDeclList(CompBlk *blk, MacroToken *typeWord, MacroToken *comma)
{
    for (MacroToken *t = ListNextAs(typeWord), *next; t; t = next) {
        // The successor is read before the token is unlinked, as its link can't be relied on
        // afterwards.
        next = ListNextAs(t);
        ListRemove(&blk->tokens, &t->link);
        if (t == comma)
            break;
    }
}

// "=" behind a declared name: a const's literal or an initialiser assignment.
int ParseInitialiser(CompBlk *blk, MacroToken **pos, MacroVar *var, MacroToken *nameTok)
{
    // A const takes a single literal token and produces no node: its value is stored during
    // parsing. The ";" must follow at once, so "int const a = 1, b;" is refused at the comma.
    if (var->isConst) {
        MacroToken *lit = TokenNext(blk, *pos);
        if (!lit)
            return -1;
        if (!TokIsLiteral(lit)) {
            XmacErrorAtToken(blk, lit, "expected number, boolean, or string");
            return -1;
        }
        VarSetValue(blk, var, lit->text);
        *pos = ListNextAs(lit);
        return ExpectSemicolon(blk, pos, "expected ';'");
    }
    *pos = nameTok;
    // The position was set back to the name so that the compiler sees a whole assignment, "x = 5",
    // instead of starting at the "=". The 1 marks an initialiser; ParseAssignment passes 0 for
    // ordinary assignments.
    MacroNode *init = XmacCompileAssign(blk, pos, 1);
    if (!init)
        return -1;
    MacroFunc *f = blk->curFunc;
    // Initialisers are kept apart from the body: a local's goes to its function's own init list, a
    // global's to the block's, in declaration order.
    XmacNodeAppend(f ? &f->initFirst : &blk->initFirst, f ? &f->initLast : &blk->initLast, init);
    return ExpectSemicolon(blk, pos, "expected ';'");
}

// What follows a declared name: ";", "," (next name) or "=" (initialiser).
int ParseDeclEnd(CompBlk *blk, MacroToken **pos, MacroVar *var, MacroToken *typeWord, MacroToken *nameTok)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    if (TokIsOp(t, OP_SEMI)) {
        TokAdvance(pos);
        return 0;
    }
    if (TokIsOp(t, OP_COMMA)) {
        // After the rewrite the position returns to the type word and success is reported. The
        // next name is not parsed here but by the caller's loop, which calls XmacParseVarDecl
        // again on the shortened declaration.
        RewriteDeclList(blk, typeWord, t);
        *pos = typeWord;
        return 0;
    }
    if (TokIsOp(t, OP_ASSIGN))
        return ParseInitialiser(blk, pos, var, nameTok);
    XmacErrorAtToken(blk, t, "expected ';'");
    return -1;
}

// The optional "*" of a declaration; char and BYTE need it, the others refuse it.
int ParsePointerMark(CompBlk *blk, MacroToken **pos, int32_t type, uint8_t &pointer)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    // Set before the checks, so the caller's value is written even when the mark is refused.
    // Without a "*" the position stays where it is, on the name.
    pointer = TokIsOp(t, OP_STAR) ? 1 : 0;
    if (pointer && type != VT_STRING) {
        XmacErrorAtToken(blk, t, "pointer to ('*') not allowed with this var type");
        return -1;
    }
    if (!pointer && type == VT_STRING) {
        XmacErrorAtToken(blk, t, "pointer to ('*') required with this var type");
        return -1;
    }
    if (pointer)
        TokAdvance(pos);
    return 0;
}

// True when the type word at t starts a function definition (name followed by "(").
bool StartsFunction(const MacroToken *t)
{
    t = ListNextAs(t);
    if (TokIsWord(t, RW_CONST))
        t = ListNextAs(t);
    if (TokIsOp(t, OP_STAR))
        t = ListNextAs(t);
    return TokIsFuncName(t);
}

// The current function decides the scope: null means a global, otherwise the variable joins that
// function's list. Locals may not hide globals. Only the name is set up here; the caller fills in
// type and flags after the variable has been linked.
MacroVar *DeclareName(CompBlk *blk, MacroToken *nameTok)
{
    if (blk->curFunc && XmacIsGlobalName(blk, nameTok->text)) {
        XmacErrorAtToken(blk, nameTok, "Local variable '%s' is duplicate of global variable.", nameTok->text);
        return nullptr;
    }
    // VarNew would place the report at the lexer's position; the token's is the right one.
    if (strlen(nameTok->text) > 63) {
        XmacErrorAtToken(blk, nameTok, "VarNew: name too long: %s", nameTok->text);
        return nullptr;
    }
    MacroVar *var = VarNew(blk, nameTok->text);
    if (!var)
        return nullptr;
    ListAppend(blk->curFunc ? &blk->curFunc->vars : &blk->globals, &var->link);
    return var;
}

// Decides where the global assignments end. A type word gives false, so the first function's
// return type stops the loop in XmacParse; a "}" also gives false and is reported by the function
// loop there.
bool CanBeginStatement(const MacroToken *t)
{
    return t && !TokIsTypeWord(t) && !TokIsOp(t, OP_RBRACE) &&
           (t->type == TT_RESERVED || TokIsVar(t) || TokIsFuncName(t) || TokIsOp(t, OP_SEMI) ||
            TokIsOp(t, OP_INC) || TokIsOp(t, OP_DEC) || TokIsOp(t, OP_STAR));
}

int ParseStatement(CompBlk *blk, MacroToken **pos, const NodeList &list);

// statement-or-block: "{" statements "}" | statement
int ParseStatementOrBlock(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    if (!TokIsOp(t, OP_LBRACE)) {
        // A single statement raises and lowers the depth here. In the braced case only the raise
        // happens here, because XmacParseStatements lowers it when it consumes the "}". Keep the
        // two paths balanced when changing either.
        blk->braceDepth++;
        int rc = ParseStatement(blk, pos, list);
        blk->braceDepth--;
        return rc;
    }
    TokAdvance(pos);
    blk->braceDepth++;
    return XmacParseStatements(blk, pos, list.first, list.last, 0);
}

// if-statement: "if" "(" condition ")" statement-or-block [ "else" statement-or-block ]
int ParseIf(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroNode *n = XmacCompileIf(blk, pos);
    // The node is linked before its branches are parsed, and the order of the two conditions
    // matters: Append fails on a null node, so n->second is touched only when n exists.
    if (Append(blk, list, n) != 0 || ParseStatementOrBlock(blk, pos, {&n->second, &n->secondLast}) != 0)
        return -1;
    // An inner if gets to this test before the outer one does, so in "if (a) if (b) x = 1; else x
    // = 2;" the else belongs to "if (b)".
    if (!TokIsWord(*pos, RW_ELSE))
        return 0;
    TokAdvance(pos);
    return ParseStatementOrBlock(blk, pos, {&n->third, &n->thirdLast});
}

// while-statement: "while" "(" condition ")" statement-or-block
int ParseWhile(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroNode *n = XmacCompileWhile(blk, pos);
    if (Append(blk, list, n) != 0)
        return -1;
    return ParseStatementOrBlock(blk, pos, {&n->second, &n->secondLast});
}

// case-group: ( "case" value { "," value } | "default" ) ":" statements "break" [";"]
int ParseCaseGroup(CompBlk *blk, MacroToken **pos, MacroNode *sw)
{
    MacroNode *group = XmacCompileCase(blk, pos);
    if (!group)
        return -1;
    XmacNodeAppend(&sw->second, &sw->secondLast, group);
    blk->openCases++;
    for (;;) {
        MacroToken *t = TokNeed(blk, pos);
        if (!t)
            return -1;
        // The break is recognised only here, at the top level of the group. One nested in an if
        // inside the group reaches ParseWordStatement and is reported as an error.
        if (TokIsWord(t, RW_BREAK))
            break;
        if (TokIsOp(t, OP_RBRACE) || TokIsWord(t, RW_CASE) || TokIsWord(t, RW_DEFAULT)) {
            XmacErrorAtToken(blk, t, "'break' expected at end of case group");
            return -1;
        }
        if (ParseStatement(blk, pos, {&group->second, &group->secondLast}) != 0)
            return -1;
    }
    // Reached only on success. Error paths leave the counter raised, which does no harm to the
    // parse because XmacParse stops at the first error code.
    blk->openCases--;
    TokAdvance(pos);
    SkipSemicolon(pos);
    return 0;
}

// switch-statement: "switch" "(" expression ")" "{" { case-group } "}"
int ParseSwitch(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroNode *n = XmacCompileSwitch(blk, pos);
    if (Append(blk, list, n) != 0)
        return -1;
    if (!TokIsOp(TokNeed(blk, pos), OP_LBRACE)) {
        // A null position means the tokens ran out, and then there is no token to attach this
        // message to.
        if (*pos)
            XmacErrorAtToken(blk, *pos, "missing left brace '{'");
        return -1;
    }
    TokAdvance(pos);
    // Counts nested switches, so that ParseWordStatement can tell a stray case from one that
    // appears where a break was due. The switch's own braces are not counted in braceDepth. A body
    // without groups, "{ }", is accepted.
    blk->openSwitches++;
    for (;;) {
        MacroToken *t = TokNeed(blk, pos);
        if (!t)
            return -1;
        if (TokIsOp(t, OP_RBRACE))
            break;
        if (!TokIsWord(t, RW_CASE) && !TokIsWord(t, RW_DEFAULT)) {
            XmacErrorAtToken(blk, t, "expected 'case' or 'default'");
            return -1;
        }
        if (ParseCaseGroup(blk, pos, n) != 0)
            return -1;
    }
    blk->openSwitches--;
    TokAdvance(pos);
    SkipSemicolon(pos);
    return 0;
}

// return-statement: "return" [ "(" ] [ expression ] [ ")" ] ";"
int ParseReturn(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    // Remembered because compiling moves the position, and the message about a void function
    // should point at the return keyword.
    MacroToken *kw = *pos;
    MacroNode *n = XmacCompileReturn(blk, pos);
    if (!n)
        return -1;
    // Never null here: returns among the global statements are refused before this call, and
    // beyond those, statements are parsed only inside a function.
    MacroFunc *f = blk->curFunc;
    if (n->first && !f->returnsValue) {
        XmacErrorAtToken(blk, kw, "function prototype specifies VOID return, but 'return(...)' found");
        return -1;
    }
    // Tells XmacParseFunction that a return occurs somewhere in the body. It doesn't show that
    // every path through the function reaches one.
    f->hasReturn = 1;
    if (Append(blk, list, n) != 0)
        return -1;
    return ExpectSemicolon(blk, pos, "expected semicolon");
}

// Section 2 is the stretch between the global declarations and the first function. XmacParse moves
// the section from 1 to 2 to 3 and never back.
bool InGlobalStatements(const CompBlk *blk)
{
    return blk->section == 2;
}

// The token behind a variable and its optional subscript, or null after an error.
MacroToken *TokenAfterVariable(CompBlk *blk, MacroToken *var)
{
    MacroToken *t = TokenNext(blk, var);
    if (!TokIsOp(t, OP_LBRACKET))
        return t;
    // Starts on the "[" itself, so nesting is counted from 1: in "a[b[1]] = 2;" the depth runs 1,
    // 2, 1, 0 and the "=" is returned. A ";" ends the search, so a missing "]" is reported at this
    // variable and doesn't match a bracket in a later statement.
    for (int depth = 0; t; t = ListNextAs(t)) {
        if (TokIsOp(t, OP_LBRACKET))
            depth++;
        else if (TokIsOp(t, OP_RBRACKET) && --depth == 0)
            return TokenNext(blk, t);
        else if (TokIsOp(t, OP_SEMI))
            break;
    }
    XmacErrorAtToken(blk, var, "expected array subscript end, ']'");
    return nullptr;
}

// Depends on the compound operators from OP_ADDEQ to OP_MODEQ having consecutive codes. A new one
// must be placed inside that range to be recognised.
bool IsOpAssign(const MacroToken *t)
{
    return t && t->type == TT_OPERATOR && t->code >= OP_ADDEQ && t->code <= OP_MODEQ;
}

// assignment: variable [ subscript ] ( "=" | "op=" ) expression ";" | variable [ subscript ] ( "++" | "--" ) ";"
int ParseAssignment(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    // The operator behind the variable selects the compile routine, but the position stays on the
    // variable, since each routine starts from there. In the two error branches n stays null and
    // Append below turns that into a failure.
    MacroToken *op = TokenAfterVariable(blk, *pos);
    if (!op)
        return -1;
    MacroNode *n = nullptr;
    if (TokIsOp(op, OP_ASSIGN))
        n = XmacCompileAssign(blk, pos, 0);
    else if (IsOpAssign(op))
        n = XmacCompileOpAssign(blk, pos);
    else if (TokIsOp(op, OP_INC) || TokIsOp(op, OP_DEC))
        n = XmacCompileIncDec(blk, pos);
    else if (op->type == TT_OPERATOR)
        XmacErrorAtToken(blk, op, "expected assign or arithmetic operator after variable name");
    else
        XmacErrorAtToken(blk, op, "expected assign or unary operator after variable name");
    // Checked after compiling, when the kind of the right-hand node is known, and before Append,
    // so a refused node is never linked. Initialisers of declarations go through ParseInitialiser
    // and don't meet this test.
    if (n && InGlobalStatements(blk) && n->second && n->second->kind == NK_CALL) {
        XmacErrorAtNode(blk, n->second, "Function call not allowed in global var section.");
        return -1;
    }
    if (Append(blk, list, n) != 0)
        return -1;
    return ExpectSemicolon(blk, pos, "expected semicolon");
}


int RefuseInGlobals(CompBlk *blk, const MacroToken *t)
{
    XmacErrorAtToken(blk, t, "only assignments are allowed in global var section");
    return -1;
}

// A statement that starts with a reserved word.
int ParseWordStatement(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroToken *t = *pos;
    // Only control statements are handled here; every other word is an error with a message for
    // its likely cause. Type words never arrive, because PrepareTokens changed their type, so a
    // declaration after the first statement of a body fails in ParseStatement.
    switch (t->code) {
    case RW_IF: return InGlobalStatements(blk) ? RefuseInGlobals(blk, t) : ParseIf(blk, pos, list);
    case RW_WHILE: return InGlobalStatements(blk) ? RefuseInGlobals(blk, t) : ParseWhile(blk, pos, list);
    case RW_SWITCH: return InGlobalStatements(blk) ? RefuseInGlobals(blk, t) : ParseSwitch(blk, pos, list);
    case RW_RETURN: return InGlobalStatements(blk) ? RefuseInGlobals(blk, t) : ParseReturn(blk, pos, list);
    case RW_CASE:
    case RW_DEFAULT:
        if (blk->openSwitches == 0)
            XmacErrorAtToken(blk, t, "CASE found but no SWITCH pending.");
        else
            XmacErrorAtToken(blk, t, "'break' expected at end of case group");
        return -1;
    case RW_BREAK: XmacErrorAtToken(blk, t, "'break' found without preceding 'case'"); return -1;
    case RW_DO:
    case RW_FOR:
    case RW_CONST: XmacErrorAtToken(blk, t, "small 'C' does not handle this construction"); return -1;
    // ParseIf consumes each else that directly follows its branch, so one that arrives here has no
    // if, typically because the block before it was not closed: "if (a) { x = 1; else".
    case RW_ELSE: XmacErrorAtToken(blk, t, "missing '}'"); return -1;
    default:
        XmacErrorAtToken(blk, t, "expected reserved word, function call, variable, or unary operator");
        return -1;
    }
}

// statement: ";" | assignment | call ";" | if | while | switch | return
int ParseStatement(CompBlk *blk, MacroToken **pos, const NodeList &list)
{
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    // Statements recurse through if, while and switch bodies, so the nesting level is checked on
    // entry. The guard is a local object that lives until this call returns, covering everything
    // nested inside it.
    XmacNestGuard level(blk, t);
    if (!level.Ok())
        return -1;
    if (TokIsOp(t, OP_SEMI)) {
        TokAdvance(pos);
        return 0;
    }
    // The leading "*" is dropped and leaves no trace in the node: "*p = 1;" is parsed exactly like
    // "p = 1;". The position must end up on the variable, because the compile routines start
    // there.
    if (TokIsOp(t, OP_STAR)) {
        TokAdvance(pos);
        if (!TokIsVar(*pos)) {
            XmacErrorAtToken(blk, TokNeed(blk, pos) ? *pos : t, "expected var name after '*'");
            return -1;
        }
        t = *pos;
    }
    // Prefix form, with the position on the operator. The postfix form starts on the variable and
    // is sorted out by ParseAssignment.
    if (TokIsOp(t, OP_INC) || TokIsOp(t, OP_DEC)) {
        if (Append(blk, list, XmacCompileIncDec(blk, pos)) != 0)
            return -1;
        return ExpectSemicolon(blk, pos, "expected semicolon");
    }
    if (TokIsVar(t))
        return ParseAssignment(blk, pos, list);
    if (TokIsFuncName(t)) {
        if (InGlobalStatements(blk)) {
            XmacErrorAtToken(blk, t, "Function call not allowed in global var section.");
            return -1;
        }
        if (Append(blk, list, XmacCompileCall(blk, pos)) != 0)
            return -1;
        return ExpectSemicolon(blk, pos, "expected semicolon");
    }
    if (t->type == TT_RESERVED)
        return ParseWordStatement(blk, pos, list);
    // A "{" ends up in the general message below as well: braces are accepted only as the body of
    // an if, while, switch or function, not as a statement of their own.
    if (TokIsOp(t, OP_RBRACE))
        XmacErrorAtToken(blk, t, "'}' found without preceding '{'");
    else
        XmacErrorAtToken(blk, t, "expected reserved word, function call, variable, or unary operator");
    return -1;
}

// Compares exactly, so the name must already be in upper case like the stored ones. The casts
// require the link to be the first member of MacroFunc.
MacroFunc *FindFunction(CompBlk *blk, const char *name)
{
    for (auto *n = SListFirst(&blk->funcs); n; n = SListNext(n))
        if (strcmp(reinterpret_cast<MacroFunc *>(n)->name, name) == 0)
            return reinterpret_cast<MacroFunc *>(n);
    return nullptr;
}

// The head of a function: type, optional "*", name. Null after an error.
MacroFunc *ParseFunctionHead(CompBlk *blk, MacroToken **pos)
{
    MacroToken *typeWord = *pos;
    if (!TokIsTypeWord(typeWord)) {
        XmacErrorAtToken(blk, typeWord, "expected VOID or VAR return type");
        return nullptr;
    }
    // A "*" is skipped only behind a type other than void, so "void *f(" fails at the star with
    // "expected function name". "int const f(" fails the same way: StartsFunction lets the const
    // pass, this head does not.
    int returnsValue = typeWord->code != RW_VOID;
    MacroToken *t = TokenNext(blk, typeWord);
    if (t && returnsValue && TokIsOp(t, OP_STAR))
        t = TokenNext(blk, t);
    if (!t)
        return nullptr;
    if (!TokIsFuncName(t)) {
        XmacErrorAtToken(blk, t, "expected function name");
        return nullptr;
    }
    // Keeps the copy below within its buffer, which has room for XMAC_NAME_MAX characters plus the
    // ending zero.
    if (strlen(t->text) > XMAC_NAME_MAX) {
        XmacErrorAtToken(blk, t, "function name too long");
        return nullptr;
    }
    char name[XMAC_NAME_MAX + 1];
    size_t i = 0;
    // Function names are stored in upper case, which makes them independent of case: "Foo" and
    // "FOO" are duplicates. The cast to unsigned char is needed because toupper is undefined for
    // negative values other than EOF.
    for (; t->text[i]; i++)
        name[i] = static_cast<char>(toupper(static_cast<unsigned char>(t->text[i])));
    name[i] = 0;
    if (FindFunction(blk, name)) {
        XmacErrorAtToken(blk, t, "duplicate function name");
        return nullptr;
    }
    // Only the name and returnsValue are filled in here. The parameter and body lists and
    // hasReturn are later read or appended to without being set first, so the memory has to arrive
    // zeroed. XmacParseFunction links the function into the block right after this returns.
    auto *f = static_cast<MacroFunc *>(MemAlloc(sizeof(MacroFunc)));
    if (!f) {
        XmacErrorAtToken(blk, t, "out of memory making a function");
        return nullptr;
    }
    strcpy(f->name, name);
    f->returnsValue = returnsValue;
    *pos = ListNextAs(ListNextAs(t)); // behind the "("
    return f;
}

} // namespace

// Compares with case, unlike function names. argc and argv never count as global names, so a
// function can have parameters of those names whatever the globals contain.
int XmacIsGlobalName(CompBlk *blk, const char *name)
{
    if (strcmp(name, "argc") == 0 || strcmp(name, "argv") == 0)
        return 0;
    for (auto *v = ListFirstAs<MacroVar>(&blk->globals); v; v = ListNextAs(v))
        if (strcmp(v->name, name) == 0)
            return 1;
    return 0;
}

// Null has two meanings: no declaration starts here (the position is then unmoved), or an error
// was reported. Callers must look at the block's error code to tell them apart. After a comma it
// returns the variable just declared, with the position back on the type word for the next call.
MacroVar *XmacParseVarDecl(CompBlk *blk, MacroToken **pos)
{
    // declaration: type [ "const" ] [ "*" ] name [ "[" "]" ] ( ";" | "," name ... | "=" initialiser ";" )
    MacroToken *typeWord = *pos;
    if (!TokIsTypeWord(typeWord) || typeWord->code == RW_VOID || StartsFunction(typeWord))
        return nullptr;
    int32_t type = VarTypeOf(typeWord);
    TokAdvance(pos);
    uint8_t isConst = TokIsWord(*pos, RW_CONST) ? 1 : 0;
    if (isConst)
        TokAdvance(pos);
    uint8_t pointer = 0;
    if (ParsePointerMark(blk, pos, type, pointer) != 0)
        return nullptr;
    MacroToken *nameTok = TokNeed(blk, pos);
    if (!nameTok)
        return nullptr;
    if (!TokIsVar(nameTok)) {
        XmacErrorAtToken(blk, nameTok, "expected variable name");
        return nullptr;
    }
    MacroVar *var = DeclareName(blk, nameTok);
    if (!var)
        return nullptr;
    var->type = type;
    var->isConst = isConst;
    var->isPointer = pointer;
    TokAdvance(pos);
    // Only empty brackets are accepted. "int a[5];" fails at the 5 with "expected ']'".
    if (TokIsOp(*pos, OP_LBRACKET)) {
        TokAdvance(pos);
        if (!TokIsOp(*pos, OP_RBRACKET)) {
            XmacErrorAtToken(blk, TokNeed(blk, pos) ? *pos : nameTok, "expected ']'");
            return nullptr;
        }
        var->isArray = 1;
        TokAdvance(pos);
    }
    return ParseDeclEnd(blk, pos, var, typeWord, nameTok) == 0 ? var : nullptr;
}

// Expects the position on the name token and doesn't check it. The record comes from the block's
// node pool, so it isn't freed on its own, and a name longer than the field is cut.
Declarator *XmacParseDeclarator(CompBlk *blk, MacroToken **pos, int32_t pointer)
{
    MacroToken *t = *pos;
    auto *d = static_cast<Declarator *>(CompBlkAlloc(blk, XPOOL_NODES, sizeof(Declarator)));
    if (!d)
        return nullptr;
    snprintf(d->name, sizeof d->name, "%s", t->text);
    d->pointer = pointer;
    d->localIndex = -1;
    TokAdvance(pos);
    return d;
}

// Each parameter is recorded twice: as a variable in the function's list, where names are looked
// up, and as a declarator in the parameter list, which keeps the order. The current function must
// therefore be set. Unlike in declarations, the "*" is optional for every type here.
int XmacParseParam(CompBlk *blk, MacroToken **pos)
{
    // parameter: type [ "*" ] name [ "[" "]" ]
    MacroToken *typeWord = *pos;
    MacroToken *t = TokenNext(blk, typeWord);
    int32_t pointer = TokIsOp(t, OP_STAR) ? 1 : 0;
    if (pointer)
        t = TokenNext(blk, t);
    if (!t)
        return -1;
    if (!TokIsVar(t)) {
        XmacErrorAtToken(blk, t, "expected VOID or TYPE and parameter");
        return -1;
    }
    // DeclareName makes the same test, but its message speaks of a local variable. Testing first
    // gives parameters their own wording.
    if (XmacIsGlobalName(blk, t->text)) {
        XmacErrorAtToken(blk, t, "Parameter variable '%s' is duplicate of global variable.", t->text);
        return -1;
    }
    MacroVar *var = DeclareName(blk, t);
    if (!var)
        return -1;
    var->type = VarTypeOf(typeWord);
    var->isPointer = static_cast<uint8_t>(pointer);
    *pos = t;
    Declarator *d = XmacParseDeclarator(blk, pos, pointer);
    if (!d)
        return -1;
    MacroFunc *f = blk->curFunc;
    if (f->paramLast)
        f->paramLast->next = d;
    else
        f->paramFirst = d;
    f->paramLast = d;
    // Empty brackets are skipped without being recorded in the variable. A "[" with anything else
    // behind it stays in place, and XmacParseParams then reports the missing comma or ")".
    if (TokIsOp(*pos, OP_LBRACKET) && TokIsOp(ListNextAs(*pos), OP_RBRACKET)) {
        TokAdvance(pos);
        TokAdvance(pos);
    }
    return 0;
}

// Starts behind the "(" and ends behind the "{". An empty list "()" is refused, as a type word is
// required; a function without parameters must say "(void)". A prototype fails too, since its ";"
// stands where the "{" is needed.
int XmacParseParams(CompBlk *blk, MacroToken **pos)
{
    // parameters: ( "void" | parameter { "," parameter } ) ")" "{"
    MacroToken *t = TokNeed(blk, pos);
    if (!t)
        return -1;
    if (TokIsTypeWord(t) && t->code == RW_VOID) {
        TokAdvance(pos);
        if (!TokIsOp(TokNeed(blk, pos), OP_RPAREN)) {
            if (*pos)
                XmacErrorAtToken(blk, *pos, "missing right parenthesis ')'");
            return -1;
        }
        TokAdvance(pos);
    } else {
        for (;;) {
            t = TokNeed(blk, pos);
            if (!t)
                return -1;
            if (!TokIsTypeWord(t) || t->code == RW_VOID) {
                XmacErrorAtToken(blk, t, "expected VOID or TYPE and parameter");
                return -1;
            }
            if (XmacParseParam(blk, pos) != 0)
                return -1;
            t = TokNeed(blk, pos);
            if (!t)
                return -1;
            // The separator is consumed before it is examined, so both outcomes continue behind
            // it. After a comma the loop demands another type word, which rules out "(int a,)".
            TokAdvance(pos);
            if (TokIsOp(t, OP_RPAREN))
                break;
            if (!TokIsOp(t, OP_COMMA)) {
                XmacErrorAtToken(blk, t, "expected comma, or ')'");
                return -1;
            }
        }
    }
    if (!TokIsOp(TokNeed(blk, pos), OP_LBRACE)) {
        if (*pos)
            XmacErrorAtToken(blk, *pos, "missing left brace '{'");
        return -1;
    }
    TokAdvance(pos);
    return 0;
}

int XmacParseFunction(CompBlk *blk, MacroToken **pos)
{
    // function: type [ "*" ] name "(" parameters { declaration } statements
    MacroToken *typeWord = *pos;
    MacroFunc *f = ParseFunctionHead(blk, pos);
    if (!f)
        return -1;
    // Linked and made current before the parameters are parsed: the list then holds the function
    // even if parsing fails, and DeclareName needs curFunc to put the names in its scope.
    SListAppend(&blk->funcs, &f->link);
    blk->curFunc = f;
    if (XmacParseParams(blk, pos) != 0)
        return -1;
    // Accounts for the "{" that XmacParseParams consumed; XmacParseStatements takes it back at the
    // closing "}".
    blk->braceDepth = 1;
    while (*pos && XmacParseVarDecl(blk, pos))
        ;
    // The declaration loop also ends when a declaration fails, so the error code has to be checked
    // before going on to the statements.
    if (blk->errorCode != 0 || XmacParseStatements(blk, pos, &f->bodyFirst, &f->bodyLast, 0) != 0)
        return -1;
    // The position is already past the "}" and an optional ";" behind it, so the token before it
    // marks the function's end. When this was the last function the position is null and the
    // list's last token serves instead. The end node closes every body, with or without a return.
    MacroToken *closing = *pos ? ListPrevAs(*pos) : ListLastAs<MacroToken>(&blk->tokens);
    if (Append(blk, {&f->bodyFirst, &f->bodyLast}, XmacNodeNew(blk, NK_ENDFUNC, closing)) != 0)
        return -1;
    if (f->returnsValue && !f->hasReturn) {
        XmacErrorAtToken(blk, typeWord, "'return(...)' expected but not found");
        return -1;
    }
    blk->curFunc = nullptr;
    return 0;
}

// A count of 1 parses one statement; any other value reads up to and including the matching "}",
// whose "{" the caller must already have consumed and counted in braceDepth.
int XmacParseStatements(CompBlk *blk, MacroToken **pos, MacroNode **first, MacroNode **last, int count)
{
    // statements: { statement } "}"   (or exactly one statement)
    NodeList list{first, last};
    if (count == 1)
        return ParseStatement(blk, pos, list);
    for (;;) {
        MacroToken *t = TokNeed(blk, pos);
        if (!t)
            return -1;
        if (TokIsOp(t, OP_RBRACE)) {
            blk->braceDepth--;
            TokAdvance(pos);
            SkipSemicolon(pos);
            return 0;
        }
        if (ParseStatement(blk, pos, list) != 0)
            return -1;
    }
}

void XmacParse(CompBlk *blk)
{
    // program: { declaration } { assignment } function { function }
    PrepareTokens(blk);
    blk->result = VarNew(blk, "RESULT");
    blk->openSwitches = 0;
    MacroToken *pos = ListFirstAs<MacroToken>(&blk->tokens);
    // Each section ends at the first token that doesn't fit it, so the order is fixed: for "int a;
    // a = 2; void f(void) { }" the sections end at "a", at "void" and at the end of the tokens. A
    // global declared after an assignment is taken for a function head and refused.
    blk->section = 1;
    while (pos && blk->errorCode == 0 && XmacParseVarDecl(blk, &pos))
        ;
    // Marked in one pass before any function is parsed; locals and parameters go to their
    // function's list and so never get this flag.
    for (auto *v = ListFirstAs<MacroVar>(&blk->globals); v; v = ListNextAs(v))
        v->isGlobal = 1;
    blk->section = 2;
    while (pos && blk->errorCode == 0 && CanBeginStatement(pos))
        ParseStatement(blk, &pos, {&blk->initFirst, &blk->initLast});
    blk->section = 3;
    // The return value is not used, since the error code ends the loop. Tokens that fit neither
    // earlier section also land here and are reported by ParseFunctionHead as a missing return
    // type.
    while (pos && blk->errorCode == 0) {
        if (TokIsOp(pos, OP_RBRACE)) {
            XmacErrorAtToken(blk, pos, "'}' found without matching '{'");
            return;
        }
        XmacParseFunction(blk, &pos);
    }
}
