// The commands' hook table and the calls through it.
#include "commands/CmdHooks.h"

namespace {

// Set once at start-up; read-only afterwards.
CmdViewHooks g_hooks{};

} // namespace

// Copies the whole struct, so the caller's object need not outlive the call. A later call replaces
// the full set, and a member left null there turns that hook off again.
void CmdSetViewHooks(const CmdViewHooks &hooks) { g_hooks = hooks; }

void CmdShowStatus(SessionRec *sess)
{
    // g_hooks starts value-initialized, so an uninstalled hook is a null pointer. This test keeps
    // it from being called, and the request is dropped without a message.
    if (g_hooks.showStatus)
        g_hooks.showStatus(sess);
}

void CmdComputeGrid(SessionRec *sess)
{
    if (g_hooks.computeGrid)
        g_hooks.computeGrid(sess);
}

void CmdPfShow(SessionRec *sess)
{
    if (g_hooks.pfShowCommand)
        g_hooks.pfShowCommand(sess);
}

void CmdSaveWindowPos(SessionRec *sess, const char *name)
{
    if (g_hooks.saveWindowPos)
        g_hooks.saveWindowPos(sess, name);
}

void CmdArrangeWindows(SessionRec *sess, const char *name)
{
    if (g_hooks.arrangeWindows)
        g_hooks.arrangeWindows(sess, name);
}

void CmdRunCommandText(PlatWnd *cmdField, TaskRec *task, const char *text)
{
    if (g_hooks.runCommandText)
        g_hooks.runCommandText(cmdField, task, text);
}

void CmdPrintScreen(TaskRec *task)
{
    if (g_hooks.printScreen)
        g_hooks.printScreen(task);
}
