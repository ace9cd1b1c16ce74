// The editor service built-in LYMSERVICE: picks the service by its selector and runs it.
#include "macro/XmacService.h"

#include <climits>
#include <cstring>
#include <string>
#include "core/FileProfRec.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "filelists/Flist.h"
#include "macro/CompBlk.h"
#include "macro/Xmac.h"
#include "macro/XmacArgs.h"
#include "macro/XmacEnv.h"
#include "macro/XmacExec.h"
#include "platform/OS.h"

namespace {

// Set once at start-up (tests swap the clock); read-only otherwise.
XmacServiceHooks g_serviceHooks{};

constexpr size_t SELECTOR_MAX = 31;
constexpr int32_t SLEEP_MAX_MS = 15000;
constexpr int32_t CMD_HIST_SLOTS = 32;
const char HISTORY_PREFIX[] = "ZPCMDHISTORY.";

// One service call: the session, the current task noted before the service
// ran, the operands (null when absent) and the answer buffer.
struct Service {
    SessionRec *sess;
    TaskRec *task;
    const char *p2;
    const char *p3;
    char *result;
};

bool Missing(const char *text) { return !text || !*text; }

std::string Upper(const char *text)
{
    std::string out = text ? text : "";
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void Answer(Service &s, const char *text) { XmacServiceAnswer(s.result, text, strlen(text)); }

// CMD runs the text in the dispatcher of the top activity's kind, to its end.
void ServeCmd(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV5", "CMD, requres one parameter");
        return;
    }
    ActivityRec *top = SessGetTopActivity(s.sess);
    if (!top || strcmp(top->kind, "menu") == 0 || strcmp(top->kind, "dialog") == 0)
        XmacRunGeneralCommand(s.sess, s.p2);
    else if (strcmp(top->kind, "filelist") == 0)
        FlistExecPrimaryCmds(s.sess, s.p2);
    else if (strcmp(top->kind, "task") == 0)
        XmacRunEditCommand(s.sess, s.p2);
}

// DIALOG runs the dialog only: no apply step, no HELP posted. Every ending but
// RETURN (which DlgRun answers by posting "RETURN") takes the dialog's activity
// off the stack again, a failure too, so later commands of the macro reach the
// activity that was on top before.
void ServeDialog(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV10", "DIALOG, requires one parameter");
        return;
    }
    switch (DlgRun(s.sess, s.p2)) {
    case DLG_DONE: Answer(s, "OK"); break;
    case DLG_HELP: Answer(s, "HELP"); break;
    case DLG_CANCELLED: Answer(s, "CANCEL"); break;
    case DLG_FAILED: Answer(s, "ERROR"); break;
    default: return;
    }
    SessPopActivity(s.sess);
}

// ISIMACRO / ISXMACRO: the operand against the macro in effect, which is the
// session variable, else the file profile's Imacro / Xmacro; case is ignored.
void ServeIsMacro(Service &s, const char *var, bool exitMacro)
{
    Answer(s, "FALSE");
    if (Missing(s.p2) || !s.task)
        return;
    std::string inEffect = VarStoreGet(s.sess, var);
    FileProf *prof = TaskGetProfile(s.task);
    if (inEffect.empty() && prof) {
        const char *field = exitMacro ? prof->Xmacro : prof->Imacro;
        inEffect.assign(field, strnlen(field, sizeof prof->Imacro));
    }
    if (Upper(s.p2) == Upper(inEffect.c_str()))
        Answer(s, "TRUE");
}

void ServeIsImacro(Service &s) { ServeIsMacro(s, "ZIMACRO", false); }
void ServeIsXmacro(Service &s) { ServeIsMacro(s, "ZXMACRO", true); }

void ServeQuery(Service &s) { EnvQuery(s.sess, s.p2, s.p3, s.result); }
void ServeSet(Service &s) { EnvSet(s.sess, s.p2, s.p3); }

// SLEEP blocks the whole program, events included, for 1..15000 ms.
void ServeSleep(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV25", "SLEEP, requires one parameter");
        return;
    }
    int32_t ms = XmacServiceNumber(s.p2);
    if (ms < 1)
        SessMsg(s.sess, "XMAC-LYMSERV15", "SLEEP duration must be greater than 0 milliseconds.");
    else if (ms > SLEEP_MAX_MS)
        SessMsg(s.sess, "XMAC-LYMSERV20", "SLEEP duration greater than 15000 milliseconds not allowed.");
    else
        OS_sleep_ms(ms);
}

// "ZPCMDHISTORY.n" (exact case): command-history slot n, 1 the newest; outside
// 1..32, or without a digit, the answer is empty.
void AnswerHistory(Service &s)
{
    const char *digit = s.p2 + strcspn(s.p2, "0123456789");
    if (!*digit)
        return;
    int32_t slot = XmacServiceNumber(digit);
    if (slot < 1 || slot > CMD_HIST_SLOTS)
        return;
    if (const char *text = SessGetCmdHist(s.sess, slot))
        Answer(s, text);
}

void ServeVget(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV30", "VGET, requires one parameter");
        return;
    }
    if (strncmp(s.p2, HISTORY_PREFIX, sizeof HISTORY_PREFIX - 1) == 0)
        AnswerHistory(s);
    else
        Answer(s, VarStoreGet(s.sess, s.p2));
}

// VPUT stores p3 as it is, the empty text too; only an absent p3 is refused.
void ServeVput(Service &s)
{
    if (Missing(s.p2) || !s.p3) {
        SessMsg(s.sess, "XMAC-LYMSERV35", "VPUT, requires two parameters");
        return;
    }
    VarStorePut(s.sess, s.p2, s.p3);
}

void ServeVdelete(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV40", "VDELETE, requires one parameter");
        return;
    }
    VarStoreClear(s.sess, s.p2);
}

void ServeVpersist(Service &s)
{
    if (Missing(s.p2)) {
        SessMsg(s.sess, "XMAC-LYMSERV45", "VPERSIST, requires one parameter");
        return;
    }
    VarStoreSetPersist(s.sess, s.p2, 1);
}

struct ServiceRow {
    const char *selector;
    void (*serve)(Service &s);
};

// Exactly these selectors are accepted, each compared whole.
const ServiceRow kServices[] = {
    {"CMD", ServeCmd},       {"DIALOG", ServeDialog}, {"ISIMACRO", ServeIsImacro}, {"ISXMACRO", ServeIsXmacro},
    {"QUERY", ServeQuery},   {"SET", ServeSet},       {"SLEEP", ServeSleep},       {"VGET", ServeVget},
    {"VPUT", ServeVput},     {"VDELETE", ServeVdelete}, {"VPERSIST", ServeVpersist},
};

// The value of an argument, copied: the next evaluation may replace RESULT.
std::string EvaluateArg(CompBlk *blk, MacroFunc *caller, MacroNode *arg)
{
    const char *value = XmacEvaluate(blk, caller, arg);
    return value ? value : "";
}

} // namespace

void XmacServiceSetHooks(const XmacServiceHooks &hooks) { g_serviceHooks = hooks; }
const XmacServiceHooks &XmacServiceGetHooks() { return g_serviceHooks; }

int32_t XmacServiceNumber(const char *text)
{
    int64_t n = 0;
    for (const char *p = text ? text : ""; *p >= '0' && *p <= '9'; p++)
        if ((n = n * 10 + (*p - '0')) > INT32_MAX)
            return INT32_MAX;
    return static_cast<int32_t>(n);
}

void XmacServiceAnswer(char *out, const char *text, size_t length)
{
    size_t n = length < static_cast<size_t>(XMAC_LITERAL_MAX) ? length : static_cast<size_t>(XMAC_LITERAL_MAX);
    memcpy(out, text, n);
    out[n] = '\0';
}

void LymServiceDispatch(SessionRec *sess, const char *selector, char *result, const char *p2, const char *p3)
{
    Service s{sess, SessGetCurTask(sess), p2, p3, result};
    result[0] = '\0';
    if (strlen(selector) > SELECTOR_MAX) {
        SessMsgf(sess, "XMAC-LYMSERV55", "'%s', selector too long", selector);
        return;
    }
    std::string upper = Upper(selector);
    for (const ServiceRow &row : kServices) {
        if (upper == row.selector) {
            row.serve(s);
            return;
        }
    }
    SessMsgf(sess, "XMAC-LYMSERV50", "'%s', is not supported.", selector);
}

const char *LymServiceCall(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    const char *empty = XmacAnswerText(blk, "", 0);
    MacroNode *arg1 = call->second;
    if (!arg1) {
        XmacErrorAtNode(blk, call, "RUNTIME: one parm required: P1=service-selector, P2=optional, P3=optional");
        return empty;
    }
    std::string selector = Upper(EvaluateArg(blk, caller, arg1).c_str());
    if (selector.empty() || blk->errorCode)
        return empty;
    MacroNode *arg2 = arg1->next;
    MacroNode *arg3 = arg2 ? arg2->next : nullptr;
    std::string p2 = arg2 ? EvaluateArg(blk, caller, arg2) : std::string();
    std::string p3 = arg3 && blk->errorCode == 0 ? EvaluateArg(blk, caller, arg3) : std::string();
    if (blk->errorCode)
        return empty;
    char local[XMAC_SERVICE_BUF] = {};
    LymServiceDispatch(CompBlkGetSession(blk), selector.c_str(), local, arg2 ? p2.c_str() : nullptr,
                       arg3 ? p3.c_str() : nullptr);
    // The service may have run macros that answered in the same buffer: it is filled last.
    return XmacAnswerText(blk, local, strlen(local));
}
