// Macro trace: before each statement of a traced function the statement is
// shown as source-like text with the values of the variables it uses, in a
// Yes/No/Cancel box that steps on, switches tracing off or ends the macro.
#include "macro/XmacTrace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "core/Sess.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatWin.h"

namespace {

// Both limits leave one byte of the buffer for the terminating null.
constexpr size_t kLineMax = sizeof(MacroEnv::traceLine) - 1;
constexpr size_t kVarsMax = sizeof(MacroEnv::traceVars) - 1;
const char kCaption[] = "YES=step,  NO=trace-off,  CANCEL=end-macro";
const char kVarsHeading[] = "\n\nVars used in this statement and values prior to execution:\n\n";

// Appends to one of the two trace texts, cutting at its limit.
void Append(char *text, size_t max, const char *more)
{
    // The text must already be terminated within max, or max - len would wrap round. With max 10
    // and 8 characters present, "abcd" adds only "ab"; a full text takes nothing more.
    size_t len = strlen(text);
    size_t add = strnlen(more, max - len);
    memcpy(text + len, more, add);
    text[len + add] = 0;
}

// The text builder: the statement line and the variables list of the session's environment.
struct TraceText {
    // Only pointers are held, so the const methods still write into the environment's buffers.
    // Node walks the statement and adds to the line; VarRef alone adds to the variables list as
    // well.
    CompBlk *blk;
    MacroFunc *func;
    MacroEnv *env;

    void Line(const char *more) const { Append(env->traceLine, kLineMax, more); }
    void Vars(const char *more) const { Append(env->traceVars, kVarsMax, more); }
    void Node(const MacroNode *node) const;
    void Chain(const MacroNode *first) const;
    void Compare(const MacroNode *cmp) const;
    void VarRef(const MacroNode *ref) const;
};

// "-12" passes; "", "-", "+5" and "1.5" do not and are therefore shown in quotes.
bool IsIntegerText(const char *t)
{
    if (*t == '-')
        t++;
    if (!*t)
        return false;
    for (; *t; t++)
        if (*t < '0' || *t > '9')
            return false;
    return true;
}

// A literal as the trace shows it: quoted unless TRUE, FALSE or an integer.
std::string ShownLiteral(const char *t)
{
    if (strcmp(t, "TRUE") == 0 || strcmp(t, "FALSE") == 0 || IsIntegerText(t))
        return t;
    return std::string("\"") + t + "\"";
}

// The default stands for NK_MOD, the one remaining kind for which Node calls this.
const char *ArithSign(int32_t kind)
{
    switch (kind) {
    case NK_ADD: return "  +  ";
    case NK_SUB: return "  -  ";
    case NK_MUL: return "  *  ";
    case NK_DIV: return "  /  ";
    default: return "  %  ";
    }
}

// The default stands for NK_CMP_LE; Node sends only the six comparison kinds to Compare.
const char *RelationSign(int32_t kind)
{
    switch (kind) {
    case NK_CMP_EQ: return "  ==  ";
    case NK_CMP_NE: return "  !=  ";
    case NK_CMP_GT: return "  >  ";
    case NK_CMP_LT: return "  <  ";
    case NK_CMP_GE: return "  >=  ";
    default: return "  <=  ";
    }
}

// The variable a reference names, found without running anything: a
// subscript counts only when it is a literal or a plain variable.
MacroVar *PeekVar(CompBlk *blk, MacroFunc *func, const Declarator *d)
{
    MacroVar *var = XmacFindVar(blk, func, d->name);
    if (!var || !d->subscript)
        return var;
    const MacroNode *sub = d->subscript;
    // Stays null for a call, an expression or a variable that has its own subscript, because
    // finding those values would mean running macro code.
    const char *index = nullptr;
    if (sub->kind == NK_LITERAL)
        index = sub->first ? static_cast<const char *>(sub->first) : "";
    else if (sub->kind == NK_VARREF && !static_cast<const Declarator *>(sub->first)->subscript)
        index = VarText(XmacFindVar(blk, func, static_cast<const Declarator *>(sub->first)->name));
    // An empty or negative index names no element, so it is turned away before the conversion.
    if (!index || *index < '0' || *index > '9')
        return nullptr;
    return VarGetElement(blk, var, XmacTextToInt(index));
}

// Any other kind of subscript gives an empty text, so the reference reads "A [ ]"; with a plain
// variable i it reads "A [i ]".
std::string SubscriptText(const MacroNode *sub)
{
    if (sub->kind == NK_VARREF)
        return static_cast<const Declarator *>(sub->first)->name;
    if (sub->kind == NK_LITERAL)
        return ShownLiteral(sub->first ? static_cast<const char *>(sub->first) : "");
    return "";
}

// A variable's value as the list shows it; no value by its type.
std::string ShownValue(MacroVar *var, int32_t type)
{
    if (var && !VarIsEmpty(var))
        return ShownLiteral(VarText(var));
    // Also reached when PeekVar found no element, so the type must come from the declared variable
    // and not from var.
    return type == VT_BOOL ? "FALSE" : type == VT_INT ? "0" : "\"\"";
}

void TraceText::VarRef(const MacroNode *ref) const
{
    const auto *d = static_cast<const Declarator *>(ref->first);
    // The lookup by name gives existence and type; PeekVar later finds the element whose value is
    // shown.
    MacroVar *declared = XmacFindVar(blk, func, d->name);
    std::string shown = d->name;
    if (d->subscript)
        shown += " [" + SubscriptText(d->subscript) + " ]";
    // An unknown name is marked in the line without its subscript and gets no entry in the list.
    if (!declared) {
        Line((std::string(d->name) + "?unresolved?").c_str());
        return;
    }
    Line(shown.c_str());
    // The first entry brings the heading, later ones a line break. A variable used twice in the
    // statement is listed twice.
    Vars(env->traceVars[0] ? "\n" : kVarsHeading);
    Vars((shown + " = " + ShownValue(PeekVar(blk, func, d), declared->type)).c_str());
}

// The == and != of a comparison without a second operand, by the operand's type.
const char *LoneSuffix(const TraceText &t, const MacroNode *cmp)
{
    // Without a second operand, NK_CMP_EQ means that the operand holds and NK_CMP_NE that it does
    // not. An integer n under NK_CMP_EQ thus reads "n != 0", a boolean "b == TRUE". Operands other
    // than variables are treated as strings.
    const auto *operand = static_cast<const MacroNode *>(cmp->first);
    int32_t type = VT_STRING;
    if (operand && operand->kind == NK_VARREF) {
        MacroVar *v = XmacFindVar(t.blk, t.func, static_cast<const Declarator *>(operand->first)->name);
        type = v ? v->type : VT_STRING;
    }
    bool eq = cmp->kind == NK_CMP_EQ;
    if (type == VT_BOOL)
        return eq ? " == TRUE" : " != TRUE";
    if (type == VT_INT)
        return eq ? " != 0" : " == 0";
    return eq ? " != \"\"" : " == \"\"";
}

void TraceText::Compare(const MacroNode *cmp) const
{
    Line(" ");
    Node(static_cast<const MacroNode *>(cmp->first));
    if (cmp->second) {
        Line(RelationSign(cmp->kind));
        Node(cmp->second);
    } else if (cmp->kind == NK_CMP_EQ || cmp->kind == NK_CMP_NE) {
        Line(LoneSuffix(*this, cmp));
    } else {
        // An ordering test has no short form, so the absent operand is written out as NULL.
        Line(RelationSign(cmp->kind));
        Line("NULL");
    }
}

// A condition is a list of siblings in which comparisons alternate with NK_AND and NK_OR nodes.
// Those two print just their sign, so walking the list in order gives the infix text.
void TraceText::Chain(const MacroNode *first) const
{
    for (const MacroNode *n = first; n; n = n->next)
        Node(n);
}

// Works by recursion, each operator printing its left side, its sign and its right side. Assigning
// y + 1 to x gives " x  =   y  +  1". Nested arithmetic gets no parentheses, and a null node or an
// unlisted kind prints nothing.
void TraceText::Node(const MacroNode *node) const
{
    if (!node)
        return;
    switch (node->kind) {
    case NK_ASSIGN:
        Line(" ");
        Node(static_cast<const MacroNode *>(node->first));
        Line("  =  ");
        Node(node->second);
        break;
    case NK_CALL:
        Line(" ");
        Line(static_cast<const char *>(node->first));
        Line("( ");
        for (const MacroNode *a = node->second; a; a = a->next) {
            Node(a);
            if (a->next)
                Line(" , ");
        }
        Line(" )");
        break;
    case NK_ADD:
    case NK_SUB:
    case NK_MUL:
    case NK_DIV:
    case NK_MOD:
        Line(" ");
        Node(static_cast<const MacroNode *>(node->first));
        Line(ArithSign(node->kind));
        Node(node->second);
        break;
    case NK_IF:
    case NK_WHILE:
        // Only the condition is shown; the statements of the body are not part of this text.
        Line(node->kind == NK_IF ? " IF ( " : " WHILE ( ");
        Chain(static_cast<const MacroNode *>(node->first));
        Line(" )");
        break;
    case NK_SWITCH:
        Line(" SWITCH ( ");
        Node(static_cast<const MacroNode *>(node->first));
        Line(" )");
        break;
    case NK_RETURN:
        Line("return (");
        Node(static_cast<const MacroNode *>(node->first));
        Line(" )");
        break;
    case NK_CMP_EQ:
    case NK_CMP_NE:
    case NK_CMP_GT:
    case NK_CMP_LT:
    case NK_CMP_GE:
    case NK_CMP_LE: Compare(node); break;
    case NK_AND: Line("  &&  "); break;
    case NK_OR: Line("  ||  "); break;
    case NK_VARREF: VarRef(node); break;
    case NK_LITERAL: Line(ShownLiteral(node->first ? static_cast<const char *>(node->first) : "").c_str()); break;
    default: break;
    }
}

void ClearTexts(MacroEnv *env)
{
    env->traceLine[0] = 0;
    env->traceVars[0] = 0;
}

// Clearing traceCounted matters to XmacTracePrompt, which tests it again after the user's answer.
void TraceOff(MacroFunc *func)
{
    func->traceFlag = 0;
    func->traceCount = 0;
    func->traceCounted = 0;
}

} // namespace

void XmacTraceClear(MacroEnv *env)
{
    if (env)
        ClearTexts(env);
}

// Appends without clearing, so that XmacTraceStatement can put the function name and line number
// in front.
void XmacStmtText(CompBlk *blk, MacroFunc *func, MacroNode *node)
{
    if (blk->env)
        TraceText{blk, func, blk->env}.Node(node);
}

// Needs blk->env to be set; both callers in this file check that first.
void XmacTracePrompt(CompBlk *blk, MacroFunc *func)
{
    MacroEnv *env = blk->env;
    SessionRec *sess = CompBlkGetSession(blk);
    // The variables follow the statement, so when the joined text is too long it is the end of the
    // list that is lost.
    std::string text = std::string(env->traceLine) + env->traceVars;
    if (text.size() > kVarsMax)
        text.resize(kVarsMax);
    HWND main = sess ? SessGetMainWnd(sess) : nullptr;
    int answer = PlatMessageBox(main, text.c_str(), kCaption, MB_YESNOCANCEL);
    // Safe to empty here because the box was given its own joined copy.
    ClearTexts(env);
    if (answer == IDCANCEL) {
        // Only sets a flag on the block; this function still runs to its end and returns normally.
        blk->endMacro = 1;
        TraceOff(func);
    } else if (answer == IDNO) {
        TraceOff(func);
    }
    // Each box uses up one step: a count of 3 goes to 2, 1 and 0, and tracing ends after the
    // third. After NO or CANCEL traceCounted is already 0, so nothing is counted.
    if (func->traceCounted && --func->traceCount <= 0)
        TraceOff(func);
    // Gives the keyboard focus back to the main window once the box has closed.
    if (main)
        PlatSetFocus(main);
}

void XmacTraceStatement(CompBlk *blk, MacroFunc *func, MacroNode *stmt)
{
    MacroEnv *env = blk->env;
    if (!env)
        return;
    ClearTexts(env);
    // The end of a function has no statement text or variables, so just its name is shown.
    if (stmt->kind == NK_ENDFUNC) {
        snprintf(env->traceLine, sizeof env->traceLine, "Exit function: %s", func->name);
    } else {
        // This overwrites the line buffer, so it must come before XmacStmtText, which appends. The
        // result starts like "Main(12): ".
        snprintf(env->traceLine, sizeof env->traceLine, "%s(%d): ", func->name, stmt->line);
        XmacStmtText(blk, func, stmt);
    }
    XmacTracePrompt(blk, func);
}

// Shows a ready-made text in the same box, without variables; it uses up a step of a counted trace
// just as a statement does.
void XmacTraceLine(CompBlk *blk, MacroFunc *func, const char *text)
{
    MacroEnv *env = blk->env;
    if (!env)
        return;
    ClearTexts(env);
    // Passing the text through "%s" keeps percent signs in it literal and cuts it to the buffer.
    snprintf(env->traceLine, sizeof env->traceLine, "%s", text);
    XmacTracePrompt(blk, func);
}
