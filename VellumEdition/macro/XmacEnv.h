// The QUERY and SET services of LYMSERVICE: the editor's state as texts, and five settings.
#pragma once

struct SessionRec;
struct TaskRec;

// Answers a query selector (any case) into out (XMAC_SERVICE_BUF bytes, at most
// 1023 characters). operand is LYMSERVICE's third argument or null. A missing or
// unknown selector, or a missing operand where one is required, shows its
// "XMAC-ENVQRY" message and leaves out "".
void EnvQuery(SessionRec *sess, const char *selector, const char *operand, char *out);

// The local date and time now in form "USA", "EUR", "ISO" or "JIS" into out
// (XMAC_SERVICE_BUF bytes); the clock is XmacServiceHooks::localNow.
void EnvFormatDate(SessionRec *sess, const char *form, char *out);

// 1 when the task's selection covers at least one data line, else 0.
int EnvSelectionActive(TaskRec *task);

// Performs the setting COL_NUMBER, CURSOR_ROW, LINE_DATA, LINE_DATA_RAW or
// TITLE (selector in any case) with the value; failures show "XMAC-ENVSET" messages.
void EnvSet(SessionRec *sess, const char *selector, const char *value);

// Replaces the text of the cursor line (or the top line when the cursor row
// shows none) of the current task; translate 1 turns the text into the file's
// EBCDIC by the display character set. The old text is journaled for UNDO.
void EnvSetLineData(SessionRec *sess, const char *text, int translate);
