// Running macros: the entry point the command dispatchers use.
#pragma once

struct SessionRec;
struct MacroEnv;

// Runs the macro named by the text's first word (quoted or not, with an
// optional path and ".c"), the rest of the text being its arguments, after
// file-name substitution; the source is found along ZPATH.MACROS.
// Returns 0, or -1 ("XMAC10" when the macro source is missing).
int XmacRun(SessionRec *sess, const char *cmdText);
