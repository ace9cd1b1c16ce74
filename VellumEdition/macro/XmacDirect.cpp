// Direct forms of the macro executor. Loops and lists that call nothing, and
// common statements in them, make up most of a macro's running time; the
// general path (XmacExec.cpp) pays for values, copies into RESULT and a PSW
// per statement list on every statement. Here common shapes are recognised on
// their first run and then run directly: v = a op b with plain operands, an INT
// variable compared with a plain operand, if and case lists that call nothing,
// and while loops whose condition and body call nothing, run in place with
// their variables found once and their numbers held in locals. Every direct
// form has the same observable results as the general path (values, RESULT,
// messages, Esc polls, trace) and hands over to it wherever it cannot.
#include "macro/XmacDirect.h"

#include <vector>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacExec.h"

namespace XmacExecShared {

// ---- Assignments ------------------------------------------------------------

namespace {

bool IsPlainRef(const MacroNode *n)
{
    return n && n->kind == NK_VARREF && !static_cast<const Declarator *>(n->first)->subscript;
}

int32_t LiteralNodeNumber(MacroNode *lit)
{
    return LiteralNumber(lit, LiteralText(lit));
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

} // namespace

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

// 1 when the reference names a global: what it designates never changes.
bool NamesGlobal(const MacroNode *ref)
{
    return ref->kind != NK_VARREF || static_cast<const Declarator *>(ref->first)->global != nullptr;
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

// ---- Comparisons ------------------------------------------------------------

Shape CompareShape(MacroNode *cmp)
{
    if (cmp->shape == SHAPE_UNKNOWN) {
        bool direct = cmp->kind >= NK_CMP_EQ && cmp->kind <= NK_CMP_LE && IsPlainRef(FirstOf(cmp)) &&
                      (!cmp->second || IsPlainOperand(cmp->second));
        cmp->shape = direct ? SHAPE_INT_COMPARE : SHAPE_GENERAL;
    }
    return static_cast<Shape>(cmp->shape);
}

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

// ---- Loops and lists that call nothing --------------------------------------

namespace {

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

} // namespace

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

void RunStraightLoop(CompBlk *blk, MacroFunc *func, MacroNode *loop)
{
    StraightLoop(blk, func, loop).Run();
}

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

} // namespace XmacExecShared
