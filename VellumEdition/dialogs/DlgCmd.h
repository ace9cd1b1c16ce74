// How the dialogs run the command texts they build: through the edit and the
// general dispatchers of the command layer, reached by hooks.
#pragma once

struct SessionRec;

// Installed once at start-up by display's StartupInstallHooks (and by the test
// main); until then each call does nothing.
struct DlgCmdHooks {
    void (*runEditCommand)(SessionRec *sess, const char *text);    // EpcmdDispatch
    void (*runGeneralCommand)(SessionRec *sess, const char *text); // GpcmdDispatch
};
void DlgSetCmdHooks(const DlgCmdHooks &hooks);

// Runs the text in the current task as if it had been typed in its command field.
void DlgRunEditCommand(SessionRec *sess, const char *text);
// Runs the text as a general primary command (unknown words run as macros).
void DlgRunGeneralCommand(SessionRec *sess, const char *text);
