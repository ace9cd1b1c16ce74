// The hook table through which the file-list commands reach the layers above.
#include "filelists/FlistOps.h"

namespace {

// Set once at start-up; read-only afterwards.
FlistOpsHooks g_opsHooks{};

} // namespace

// The table is copied by value, so the caller's object need not outlive the call. A later call
// replaces the whole table, and a hook left null in the new one is unset again.
void FlistSetOpsHooks(const FlistOpsHooks &hooks) { g_opsHooks = hooks; }

const FlistOpsHooks &FlistGetOpsHooks() { return g_opsHooks; }

// Without a hook the answer is 0, as in FlistBatchChange, while FlistBatchSetEor and
// FlistUserCmdRun answer -1. SETEOR counts a file as changed on 0, so it must not get 0 from an
// unset hook.
int FlistBatchFind(SessionRec *sess, const char *path, const char *operands)
{
    return g_opsHooks.batchFind ? g_opsHooks.batchFind(sess, path, operands) : 0;
}

int FlistBatchChange(SessionRec *sess, const char *path, const char *operands)
{
    return g_opsHooks.batchChange ? g_opsHooks.batchChange(sess, path, operands) : 0;
}

int FlistBatchSetEor(SessionRec *sess, const char *path, const char *operands)
{
    return g_opsHooks.batchSetEor ? g_opsHooks.batchSetEor(sess, path, operands) : -1;
}

void FlistPrintFile(SessionRec *sess, const char *path, const char *title)
{
    if (g_opsHooks.printFile)
        g_opsHooks.printFile(sess, path, title);
}

int FlistUserCmdRun(SessionRec *sess, const char *name)
{
    return g_opsHooks.userCmdRun ? g_opsHooks.userCmdRun(sess, name) : -1;
}

void FlistAttributesOpen(SessionRec *sess)
{
    if (g_opsHooks.attributesOpen)
        g_opsHooks.attributesOpen(sess);
}
