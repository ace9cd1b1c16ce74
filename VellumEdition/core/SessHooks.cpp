// The session's hook tables and the calls through them.
#include "core/SessHooks.h"

#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

// Set once at start-up, before any window exists; read-only afterwards.
SessViewHooks g_viewHooks{};
// The braces set every pointer to null, which the test in each call function relies on before a
// table is installed.
SessActivityHooks g_activityHooks{};

// Gives VarStorePut the void form that SessRegisterOsHooks assigns to hooks.varPut.
void PutVar(SessionRec *sess, const char *name, const char *value) { VarStorePut(sess, name, value); }

} // namespace

// The table is copied whole, so the caller's struct may go out of scope afterwards. A second call
// replaces every pointer, and members left null in the new table switch their calls off.
void SessSetViewHooks(const SessViewHooks &hooks) { g_viewHooks = hooks; }
void SessSetActivityHooks(const SessActivityHooks &hooks) { g_activityHooks = hooks; }

void SessLayoutWindows(SessionRec *sess)
{
    // Each pointer is tested by itself, so a partly filled table works.
    if (g_viewHooks.layoutWindows)
        g_viewHooks.layoutWindows(sess);
}

void SessHideTaskFrame(SessionRec *sess)
{
    if (g_viewHooks.hideTaskFrame)
        g_viewHooks.hideTaskFrame(sess);
}

void SessAttachTaskWindows(TaskRec *task)
{
    if (g_viewHooks.attachTaskWindows)
        g_viewHooks.attachTaskWindows(task);
}

void SessHideFlist(SessionRec *sess)
{
    if (g_activityHooks.hideFlist)
        g_activityHooks.hideFlist(sess);
}

void SessReshowFlist(SessionRec *sess)
{
    if (g_activityHooks.reshowFlist)
        g_activityHooks.reshowFlist(sess);
}

void SessFocusFlist(SessionRec *sess)
{
    if (g_activityHooks.focusFlist)
        g_activityHooks.focusFlist(sess);
}

void SessFocusDialog(SessionRec *sess)
{
    if (g_activityHooks.focusDialog)
        g_activityHooks.focusDialog(sess);
}

void SessOpenTaskList(SessionRec *sess)
{
    if (g_activityHooks.openTaskList)
        g_activityHooks.openTaskList(sess);
}

void SessRegisterOsHooks()
{
    // Zeroed first, so a member that gets no value below is null instead of indeterminate.
    OSHooks hooks{};
    hooks.msg = SessMsg;
    hooks.varGet = VarStoreGet;
    hooks.varPut = PutVar;
    hooks.mainWnd = SessGetMainWnd;
    OS_set_hooks(hooks);
}
