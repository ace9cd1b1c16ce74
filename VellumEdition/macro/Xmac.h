// Running macros: the entry point the command dispatchers use.
#pragma once

struct SessionRec;
struct MacroEnv;

// Runs the macro named by the text's first word (quoted or not, with an
// optional path and ".c"), the rest of the text being its arguments, after
// file-name substitution; the source is found along ZPATH.MACROS.
// Returns 0, or -1 ("XMAC10" when the macro source is missing).
int XmacRun(SessionRec *sess, const char *cmdText);

// Calls from the macro layer up to the command dispatchers (a macro runs
// commands, and commands run macros). Installed once at start-up by display's
// StartupInstallHooks (and by the test main); until then each call does nothing.
struct XmacHooks {
    void (*runEditCommand)(SessionRec *sess, const char *text);    // EpcmdDispatch
    void (*runGeneralCommand)(SessionRec *sess, const char *text); // GpcmdDispatch
};
void XmacSetHooks(const XmacHooks &hooks);
void XmacRunEditCommand(SessionRec *sess, const char *text);
void XmacRunGeneralCommand(SessionRec *sess, const char *text);
