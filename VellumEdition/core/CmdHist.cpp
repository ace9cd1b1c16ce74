// The in-memory command history kept in the session's history slots.
#include "core/CmdHist.h"

#include <cstring>

#include "core/Mem.h"
#include "core/Sess.h"

namespace {

char *Slot(SessionRec *sess, int n) { return SessGetCmdHist(sess, n); }

void Store(SessionRec *sess, int n, const char *text)
{
    char *buf = Slot(sess, n);
    if (!buf)
        return;
    std::strncpy(buf, text, SESS_HIST_BUF - 1);
    buf[SESS_HIST_BUF - 1] = '\0';
}

} // namespace

void CmdHistAdd(SessionRec *sess, const char *text)
{
    if (!sess || !text || !*text || !Slot(sess, 1))
        return;
    int last = SESS_CMD_HIST;
    for (int i = 1; i <= SESS_CMD_HIST; i++) {
        if (Slot(sess, i) && std::strcmp(Slot(sess, i), text) == 0) {
            last = i;
            break;
        }
    }
    for (int i = last; i > 1; i--)
        Store(sess, i, Slot(sess, i - 1));
    Store(sess, 1, text);
}
