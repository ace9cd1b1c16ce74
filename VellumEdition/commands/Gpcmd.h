// The general primary-command dispatcher: commands that need no edit task, and macros.
#pragma once

struct SessionRec;

enum { GPCMD_TEXT_MAX = 1024 };

// Runs one general command (no ';' chaining: a ';' ends the command word and
// the rest is ignored). A word that the general table lacks runs as a macro.
// Nothing without a session; 1024 characters or more are refused ("GPCMD5").
// The main window's WM_COMMAND handler calls it for identifier 0.
void GpcmdDispatch(SessionRec *sess, const char *text);
