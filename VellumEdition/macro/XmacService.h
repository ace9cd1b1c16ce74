// The editor service built-in LYMSERVICE: commands, dialogs, session variables, queries and settings.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

struct SessionRec;
struct TaskRec;
struct OsLocalTime;

// Size of a service answer buffer: answers hold at most 1023 characters.
constexpr int XMAC_SERVICE_BUF = XMAC_LITERAL_MAX + 1;

// Calls from the service up to layers above the macro layer, and the clock the
// date queries read. Installed by display's StartupInstallHooks (and the test
// main); a null entry does nothing (a null clock reads the local time now).
struct XmacServiceHooks {
    void (*cursorRight)(TaskRec *task, int mode); // CursorRight: one step, scrolling at the edge
    int (*localNow)(OsLocalTime *out);           // OS_local_now; a test puts a fixed clock here
};
void XmacServiceSetHooks(const XmacServiceHooks &hooks);
const XmacServiceHooks &XmacServiceGetHooks();

// Built-in 20, LYMSERVICE(selector [, p2 [, p3]]). Evaluates the arguments (each
// keeps its own value), runs the service and returns its answer in the block's
// built-in answer buffer. A missing selector ends the run with the RUNTIME
// message; service failures are shown with SessMsg and give the empty answer.
const char *LymServiceCall(CompBlk *blk, MacroFunc *caller, MacroNode *call);

// Runs one service for the upper-cased selector; p2 and p3 may be null (absent).
// result (XMAC_SERVICE_BUF bytes) receives the answer, "" on failure.
void LymServiceDispatch(SessionRec *sess, const char *selector, char *result, const char *p2, const char *p3);

// A number operand: the decimal value of its leading digits (none: 0), at most INT32_MAX.
int32_t XmacServiceNumber(const char *text);
// Copies text into out (XMAC_SERVICE_BUF bytes), cut to 1023 characters.
void XmacServiceAnswer(char *out, const char *text, size_t length);
