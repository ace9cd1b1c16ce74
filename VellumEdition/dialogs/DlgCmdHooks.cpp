// The hook table through which the dialogs run the command texts they build.
#include "dialogs/DlgCmd.h"

namespace {

// Set once at start-up; read-only afterwards.
DlgCmdHooks g_cmdHooks{};

} // namespace

void DlgSetCmdHooks(const DlgCmdHooks &hooks) { g_cmdHooks = hooks; }

void DlgRunEditCommand(SessionRec *sess, const char *text)
{
    if (g_cmdHooks.runEditCommand)
        g_cmdHooks.runEditCommand(sess, text);
}

void DlgRunGeneralCommand(SessionRec *sess, const char *text)
{
    if (g_cmdHooks.runGeneralCommand)
        g_cmdHooks.runGeneralCommand(sess, text);
}
