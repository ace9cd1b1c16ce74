// Message, environment, time and trace built-ins: MSG, MSGWITHID, GETENV,
// PUTENV, NEGATE, TIME, DATE and TRACE.
#include "macro/XmacLib.h"

#include <cstdio>
#include <cstring>
#include "core/Sess.h"
#include "macro/CompBlk.h"
#include "macro/XmacArgs.h"
#include "platform/OS.h"

namespace {

// Switches the function's trace off (flag, count and count mode).
void TraceOff(MacroFunc *func)
{
    // XmacTrace also calls this before switching on, so nothing of an earlier count is left when a
    // new trace starts.
    func->traceFlag = 0;
    func->traceCount = 0;
    func->traceCounted = 0;
}

} // namespace

// The count is checked before the argument is evaluated. An empty text shows no message, and the
// built-in yields no value in either case.
const char *XmacMsg(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 1, "RUNTIME: one parameter required, P1=message-text"))
        return nullptr;
    XmacArgs<1> a;
    if (XmacEvalArgs(blk, caller, call, a) && a.len[0] > 0)
        SessMsg(CompBlkGetSession(blk), nullptr, a.text[0]);
    return nullptr;
}

// Both the ID and the text must be non-empty, or nothing is shown. The ID goes where XmacMsg
// passes null.
const char *XmacMsgWithId(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 2, "RUNTIME: two parameters required, P1=message-ID, P2=message-text"))
        return nullptr;
    XmacArgs<2> a;
    if (XmacEvalArgs(blk, caller, call, a) && a.len[0] > 0 && a.len[1] > 0)
        SessMsg(CompBlkGetSession(blk), a.text[0], a.text[1]);
    return nullptr;
}

// Only a missing argument is refused here; the value is measured up to XMAC_VALUE_MAX, so a longer
// one is cut. An empty name or a null from OS_env_get gives no value.
const char *XmacGetEnv(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (XmacArgCount(call) < 1) {
        XmacBuiltinError(blk, call, "RUNTIME: one parameter required, P1=environment-variable-name");
        return nullptr;
    }
    XmacArgs<1> a;
    if (!XmacEvalArgs(blk, caller, call, a) || a.len[0] == 0)
        return nullptr;
    const char *value = OS_env_get(a.text[0]);
    return value ? XmacAnswerText(blk, value, strnlen(value, XMAC_VALUE_MAX)) : nullptr;
}

// Failures come back as the text "ERROR", not as null, so the macro can test the result.
const char *XmacPutEnv(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (XmacArgCount(call) < 2) {
        XmacBuiltinError(blk, call, "RUNTIME: two parameters required,  P1=environment-variable-name  P2=value");
        return "ERROR";
    }
    XmacArgs<2> a;
    // A name with "=" would set another variable than the one named.
    if (!XmacEvalArgs(blk, caller, call, a) || a.len[0] == 0 || strchr(a.text[0], '='))
        return "ERROR";
    // An empty value is handed over as null, not as an empty string.
    return OS_env_set(a.text[0], a.len[1] > 0 ? a.text[1] : nullptr) == 0 ? "OK" : "ERROR";
}

// The match is exact and case-sensitive: "true" ends in the error. The results are string
// constants, so blk->answer stays untouched.
const char *XmacNegate(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=boolean-state"))
        return nullptr;
    if (strcmp(a.text[0], "TRUE") == 0)
        return "FALSE";
    if (strcmp(a.text[0], "FALSE") == 0)
        return "TRUE";
    XmacBuiltinError(blk, call, "RUNTIME: not a valid boolean value");
    return nullptr;
}

// The text lives in blk->answer, which XmacDate writes too, so it holds only until the next use of
// that buffer.
const char *XmacTime(CompBlk *blk, MacroFunc *, MacroNode *)
{
    snprintf(blk->answer, sizeof blk->answer, "%lld", static_cast<long long>(OS_time_now()));
    return blk->answer;
}

const char *XmacDate(CompBlk *blk, MacroFunc *, MacroNode *)
{
    OsLocalTime t{};
    if (OS_local_now(&t) != 0)
        return nullptr;
    // Year 2024, month 3, day 5 at 14:07:09 gives "2024 03 05 14 07 09".
    snprintf(blk->answer, sizeof blk->answer, "%d %02d %02d %02d %02d %02d", t.year, t.month, t.day, t.hour, t.minute,
             t.second);
    return blk->answer;
}

const char *XmacTrace(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    static const char kUsage[] = "RUNTIME: one parameter required, P1=number, or 'on', or 'off'";
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, kUsage))
        return nullptr;
    // This must come before the copy below: it keeps the text within word.
    if (a.len[0] == 0 || a.len[0] > XMAC_TEXT_MAX) {
        XmacBuiltinError(blk, call, kUsage);
        return nullptr;
    }
    char word[XMAC_TEXT_MAX + 1];
    // The <= takes the terminating null along, which the strcmp calls below need.
    for (int32_t i = 0; i <= a.len[0]; i++) {
        char c = a.text[0][i];
        word[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    int32_t steps = 0;
    bool on = false;
    if (word[0] >= '0' && word[0] <= '9') {
        steps = XmacArgNumber(word);
        on = true;
    } else if (strcmp(word, "ON") == 0) {
        on = true;
    } else if (strcmp(word, "OFF") != 0) {
        // Any other word lands here, "-5" included, since a minus sign is not a digit.
        steps = -1;
    }
    // ON and "0" both arrive with on set and steps 0; the digit test tells them apart, so that "0"
    // is refused.
    if ((on && word[0] >= '0' && word[0] <= '9' && steps == 0) || steps < 0) {
        XmacBuiltinError(blk, call, kUsage);
        return nullptr;
    }
    // In a global initialiser no function calls TRACE: nothing to switch.
    if (!caller)
        return nullptr;
    TraceOff(caller);
    if (on) {
        caller->traceFlag = 1;
        caller->traceCount = steps;
        // ON leaves this 0 and traces without limit, while "3" sets it and lets XmacTracePrompt
        // count down three boxes.
        caller->traceCounted = steps > 0;
    }
    return nullptr;
}
