// The hook table through which the dialogs run the command texts they build.
#include "dialogs/DlgCmd.h"

namespace {

// Set once at start-up; read-only afterwards.
DlgCmdHooks g_cmdHooks{};

} // namespace

// The table is copied whole, so the caller's object may go away after the call. A second call
// replaces each hook, and a null member switches that one off.
void DlgSetCmdHooks(const DlgCmdHooks &hooks) { g_cmdHooks = hooks; }

void DlgRunEditCommand(SessionRec *sess, const char *text)
{
    // Each hook is tested on its own, so a partly filled table is valid: the text is dropped
    // without a message.
    if (g_cmdHooks.runEditCommand)
        g_cmdHooks.runEditCommand(sess, text);
}

void DlgRunGeneralCommand(SessionRec *sess, const char *text)
{
    if (g_cmdHooks.runGeneralCommand)
        g_cmdHooks.runGeneralCommand(sess, text);
}

int DlgIsPrimaryCommand(SessionRec *sess, const char *word)
{
    return g_cmdHooks.isPrimaryCommand ? g_cmdHooks.isPrimaryCommand(sess, word) : 0;
}

void DlgRunSystemCommand(SessionRec *sess, const char *command, const char *interpret, const char *stop,
                         const char *batch)
{
    if (g_cmdHooks.runSystemCommand)
        g_cmdHooks.runSystemCommand(sess, command, interpret, stop, batch);
}

void DlgArrangeWindows(SessionRec *sess, const char *name)
{
    if (g_cmdHooks.arrangeWindows)
        g_cmdHooks.arrangeWindows(sess, name);
}

int DlgQuickRefNames(int table, std::vector<std::string> *names)
{
    // Without a hook, names is left untouched and the answer equals that for a missing table.
    return g_cmdHooks.quickRefNames ? g_cmdHooks.quickRefNames(table, names) : -1;
}
