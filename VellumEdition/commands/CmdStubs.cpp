// Placeholders for command handlers whose modules are not built yet: each shows that the command is not available.
#include "commands/CmdStubs.h"

#include "commands/CmdTable.h"
#include "commands/Find.h"
#include "commands/LineCmd.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"

namespace {

void NotAvailable(SessionRec *sess, const char *id, const char *what)
{
    SessMsgf(sess, id, "%s is not available yet", what);
}

} // namespace


// MERGEMSG, TAGFIND, TEMPLATE.

// General commands.
void DlgPfShowOpen(SessionRec *sess) { NotAvailable(sess, "DLG999", "Dialog 'PFShow'"); }



