// The record-format questions: seven small dialogs, each storing its answer in
// a ZCONVERT variable and posting the next question; the last posts
// "DIALOG convert3", which runs the conversion of the last CONVERT command.
// Each question's activity stays on the stack while the next one runs.
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"

namespace {

void Store(SessionRec *sess, const char *var, const char *field)
{
    const std::string value = VarStoreGet(sess, field);
    VarStorePut(sess, var, value.c_str());
}

// A choice: stored whatever it is; the exact text leads to `then`, any other to `otherwise`.
void Choice(SessionRec *sess, const char *field, const char *var, const char *wanted, const char *then,
            const char *otherwise)
{
    Store(sess, var, field);
    SessPostCmd(sess, std::string(VarStoreGet(sess, field)) == wanted ? then : otherwise);
}

// A record length: stored and `then` posted when it is at least 1; else the
// message and the same question again, nothing stored.
void Length(SessionRec *sess, const char *field, const char *var, const char *then, const char *id,
            const char *text, const char *again)
{
    if (DlgDecimal(VarStoreGet(sess, field)) >= 1) {
        Store(sess, var, field);
        SessPostCmd(sess, then);
        return;
    }
    SessMsg(sess, id, text);
    SessPostCmd(sess, again);
}

const char kConvert[] = "DIALOG convert3";

} // namespace

void DlgConvv1Open(SessionRec *sess) { DlgHandle(sess, "convv1", DlgConvv1Apply); }
void DlgConvv2Open(SessionRec *sess)
{
    VarStorePut(sess, "CONVV2.NEWLRECL", "");
    DlgHandle(sess, "convv2", DlgConvv2Apply);
}
void DlgConvf1Open(SessionRec *sess)
{
    VarStorePut(sess, "CONVF1.LRECL", "");
    DlgHandle(sess, "convf1", DlgConvf1Apply);
}
void DlgConvf2Open(SessionRec *sess) { DlgHandle(sess, "convf2", DlgConvf2Apply); }
void DlgConvf3Open(SessionRec *sess)
{
    VarStorePut(sess, "CONVF3.NEWLRECL", "");
    DlgHandle(sess, "convf3", DlgConvf3Apply);
}
void DlgConvf4Open(SessionRec *sess)
{
    VarStorePut(sess, "CONVF4.DeleteTrailing", "TRUE");
    DlgHandle(sess, "convf4", DlgConvf4Apply);
}
void DlgConvc1Open(SessionRec *sess) { DlgHandle(sess, "convc1", DlgConvc1Apply); }

void DlgConvv1Apply(SessionRec *sess)
{
    Choice(sess, "Convv1.Vmode", "ZCONVERT.VMODE", "RECFM=V-to-RECFM=F", "DIALOG convv2", kConvert);
}
void DlgConvv2Apply(SessionRec *sess)
{
    Length(sess, "CONVV2.NEWLRECL", "ZCONVERT.NEWLRECL", kConvert, "DLGCNVRT07",
           "Fixed record length must be specified", "DIALOG convv2");
}
void DlgConvf1Apply(SessionRec *sess)
{
    Length(sess, "CONVF1.LRECL", "ZCONVERT.LRECL", "DIALOG convf2", "DLGCNVRT08",
           "Fixed record length for old file must be specified", "DIALOG convf1");
}
void DlgConvf2Apply(SessionRec *sess)
{
    Choice(sess, "Convf2.Fmode", "ZCONVERT.FMODE", "ChangeFixedRecordLength", "DIALOG convf3", "DIALOG convf4");
}
void DlgConvf3Apply(SessionRec *sess)
{
    Length(sess, "Convf3.NewLrecl", "ZCONVERT.NEWLRECL", kConvert, "DLGCNVRT09",
           "New fixed record length must be specified.", "DIALOG convf3");
}
void DlgConvf4Apply(SessionRec *sess)
{
    Store(sess, "ZCONVERT.DELETETRAILING", "Convf4.DeleteTrailing");
    SessPostCmd(sess, kConvert);
}
void DlgConvc1Apply(SessionRec *sess)
{
    Store(sess, "ZCONVERT.CMODE", "Convc1.Cmode");
    SessPostCmd(sess, kConvert);
}
