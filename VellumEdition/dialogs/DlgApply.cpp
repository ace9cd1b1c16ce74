// The steps every dialog opener and apply step shares.
#include "dialogs/DlgApply.h"

#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"

// Turns the result of a dialog run into the next step, and gives the apply steps shared ways to
// show a dialog again, refuse a value and read or set variables. On DLG_DONE the activity is still
// in place when the apply step runs, so that step decides whether to pop it, drop it or keep it. A
// refusal shows its message first, then drops the activity and posts the command that opens the
// dialog again.
void DlgFinishRun(SessionRec *sess, int result, void (*apply)(SessionRec *sess))
{
    switch (result) {
    case DLG_DONE:
        if (apply)
            apply(sess);
        break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

void DlgShowAgain(SessionRec *sess, const char *again)
{
    SessDropActivity(sess);
    SessPostCmd(sess, (std::string("DIALOG ") + again).c_str());
}

void DlgRefuse(SessionRec *sess, const char *again, const char *id, const char *text)
{
    SessMsg(sess, id, text);
    DlgShowAgain(sess, again);
}

std::string DlgUpper(std::string text)
{
    // The parameter is a copy, so the caller's string keeps its case.
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string DlgGet(SessionRec *sess, const std::string &var) { return VarStoreGet(sess, var.c_str()); }

void DlgPut(SessionRec *sess, const std::string &var, const std::string &value)
{
    VarStorePut(sess, var.c_str(), value.c_str());
}

void DlgPresetOpenOptions(SessionRec *sess)
{
    // IMACRO, for example, copies ZIMACRO into ZOPEN.IMACRO.
    for (const char *name : {"IMACRO", "XMACRO", "PROFILE", "MAXRECLEN", "BROWSE"})
        DlgPut(sess, std::string("ZOPEN.") + name, DlgGet(sess, std::string("Z") + name));
}

void DlgReactivateTop(SessionRec *sess, const char *id, const char *text)
{
    if (id)
        SessMsg(sess, id, text);
    SessPushActivity(sess, "dialog", "dummy");
    SessPopActivity(sess);
}

void DlgNotAvailable(SessionRec *sess, const char *name)
{
    SessMsgf(sess, "DLG999", "Dialog '%s' is not available in this build", name);
}
