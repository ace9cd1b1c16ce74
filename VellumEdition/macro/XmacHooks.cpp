// The macro layer's hook table and the calls through it.
#include "macro/Xmac.h"

namespace {

// Set once at start-up; read-only afterwards.
XmacHooks g_hooks{};

} // namespace

void XmacSetHooks(const XmacHooks &hooks) { g_hooks = hooks; }

void XmacRunEditCommand(SessionRec *sess, const char *text)
{
    if (g_hooks.runEditCommand)
        g_hooks.runEditCommand(sess, text);
}

void XmacRunGeneralCommand(SessionRec *sess, const char *text)
{
    if (g_hooks.runGeneralCommand)
        g_hooks.runGeneralCommand(sess, text);
}
