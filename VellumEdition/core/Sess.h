// The session record, its activity stack and message display.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;
struct TaskRec;
struct VarTable;

// The process-wide current session, set once at start-up.
SessionRec *SessGetCurrent();
void SessSetCurrent(SessionRec *sess);

VarTable *SessGetVarTable(SessionRec *sess);
void SessSetVarTable(SessionRec *sess, VarTable *table);

// Shows a message under a message ID (module prefix and number) as the
// messages options file says: short message, message box or nothing.
// The ID may be null or empty; the text may be null.
void SessMsg(SessionRec *sess, const char *id, const char *text);
// SessMsg with a printf-style text.
void SessMsgf(SessionRec *sess, const char *id, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
