// The dialogs' ties to the layers around them: the focus of the dialog on top,
// and the hook table through which they reach the PF-key bar.
#include "core/Sess.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatWin.h"

namespace {

// Set once at start-up; read-only afterwards.
DlgHooks g_hooks{};

} // namespace

void DlgFocus(SessionRec *sess)
{
    DlgCache *cache = SessGetCurDialog(sess);
    if (cache && cache->shown && cache->shown->window)
        PlatSetFocus(static_cast<PlatWnd *>(cache->shown->window));
}

void DlgSetHooks(const DlgHooks &hooks) { g_hooks = hooks; }

void DlgHidePfKeys(SessionRec *sess)
{
    if (g_hooks.hidePfKeys)
        g_hooks.hidePfKeys(sess);
}

void DlgLayoutPfKeys(SessionRec *sess)
{
    if (g_hooks.layoutPfKeys)
        g_hooks.layoutPfKeys(sess);
}

void DlgSetEditFont(SessionRec *sess)
{
    if (g_hooks.setEditFont)
        g_hooks.setEditFont(sess);
}

void DlgComputeGrid(SessionRec *sess)
{
    if (g_hooks.computeGrid)
        g_hooks.computeGrid(sess);
}
