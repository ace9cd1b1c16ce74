// The CONVERT general command: its dialogs and the conversion each mode runs.
#include "commands/FileConvCmd.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/Gpcmd.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileConv.h"
#include "platform/OS.h"

namespace {

// Both titles are shared by several rows of the table below. FileConvDlgRun puts the title into
// ZCONVERT.TITLE before the dialog runs.
const char kTitleCharset[] = "Convert Character Set";
const char kTitleTerm[] = "Convert Record Terminators";

enum class ConvKind { Charset, Terminators, FixedLrecl, VtoF, FtoV };

// One row describes one mode. The mode text is the key for FindMode, the dialog text names the
// dialog and also begins the name of its BtnPushed variable, and the kind selects the branch in
// RunConversion.
struct ConvMode {
    const char *mode;
    const char *dialog;
    const char *title;
    ConvKind kind;
    const char *oldTerm; // terminator modes only
    const char *newTerm;
};

// The mode texts must stay distinct, because FindMode returns the first match. The comparison is
// case-sensitive, so "vtof" finds no row. A new kind also needs its own case in RunConversion,
// which otherwise ends with -1.
const ConvMode kModes[] = {
    {"CS_EBC_TO_IBMPC", "Convert1", kTitleCharset, ConvKind::Charset, nullptr, nullptr},
    {"CS_EBC_TO_ISO8859", "Convert1", kTitleCharset, ConvKind::Charset, nullptr, nullptr},
    {"CS_IBMPC_TO_EBCDIC", "Convert1", kTitleCharset, ConvKind::Charset, nullptr, nullptr},
    {"CS_ISO8859_TO_EBCDIC", "Convert1", kTitleCharset, ConvKind::Charset, nullptr, nullptr},
    {"FIXED_LRECL", "Convert2", "Convert  RECFM=F  Record Length", ConvKind::FixedLrecl, nullptr, nullptr},
    {"VTOF", "Convert3", "Convert  RECFM=V  to  RECFM=F", ConvKind::VtoF, nullptr, nullptr},
    {"FTOV", "Convert4", "Convert  RECFM=F  to  RECFM=V", ConvKind::FtoV, nullptr, nullptr},
    {"CRLFTOLF", "Convert1", kTitleTerm, ConvKind::Terminators, "\r\n", "\n"},
    {"CRLFTOCR", "Convert1", kTitleTerm, ConvKind::Terminators, "\r\n", "\r"},
    {"LFTOCRLF", "Convert1", kTitleTerm, ConvKind::Terminators, "\n", "\r\n"},
    {"LFTOCR", "Convert1", kTitleTerm, ConvKind::Terminators, "\n", "\r"},
    {"CRTOCRLF", "Convert1", kTitleTerm, ConvKind::Terminators, "\r", "\r\n"},
    {"CRTOLF", "Convert1", kTitleTerm, ConvKind::Terminators, "\r", "\n"},
};

// FileConvert marks these persistent after each run of a known mode, also when the dialog was
// cancelled or a check failed.
const char *const kPersistentVars[] = {"ZCONVERT.FILE.OLD", "ZCONVERT.FILE.NEW", "ZCONVERT.CHARSET.OLD",
                                       "ZCONVERT.LRECL.OLD", "ZCONVERT.LRECL.NEW"};

const ConvMode *FindMode(const char *mode)
{
    for (const ConvMode &row : kModes)
        if (std::strcmp(row.mode, mode) == 0) return &row;
    return nullptr;
}

// A record length variable read as a decimal number; anything that is not one
// reads as 0, which the conversions refuse.
int32_t LreclVar(SessionRec *sess, const char *name)
{
    const char *text = VarStoreGet(sess, name);
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "80" gives 80, while "", "80x" and "80 " give 0. One more
    // than CONV_LRECL_MAX still passes through unchanged, so the conversion sees a value above the
    // limit; anything larger becomes 0 here, before the cast to 32 bits.
    if (end == text || *end != '\0' || value < 0 || value > CONV_LRECL_MAX + 1L) return 0;
    return (int32_t)value;
}

// Changes the ASCII letters a to z only, so the result does not depend on the locale and other
// bytes compare as they are.
std::string Upper(const char *text)
{
    std::string s(text);
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

// The field checks after OK, each stopping with its message.
int CheckFields(SessionRec *sess)
{
    // Both names are copied, so storing a variable or asking the user further down cannot change
    // the text under the checks.
    std::string oldFile = VarStoreGet(sess, "ZCONVERT.FILE.OLD");
    std::string newFile = VarStoreGet(sess, "ZCONVERT.FILE.NEW");
    if (oldFile.empty()) {
        SessMsg(sess, "FILESERV175", "Old file name must be specified.");
        return -1;
    }
    if (newFile.empty()) {
        SessMsg(sess, "FILESERV170", "New file name must be specified.");
        return -1;
    }
    if (!PathIsFullyQualified(oldFile.c_str())) {
        SessMsg(sess, "FILESERV165", "Old file name must be fully qualified.");
        return -1;
    }
    if (!PathIsFullyQualified(newFile.c_str())) {
        // A bare new name goes into the old file's directory: with "/data/in.txt" and "out.txt"
        // the part up to the last slash is "/data/", giving "/data/out.txt". The old name was
        // found fully qualified just above. The result is stored back because RunConversion reads
        // the variable again.
        std::string dir = oldFile.substr(0, oldFile.rfind('/') + 1);
        newFile = dir + newFile;
        VarStorePut(sess, "ZCONVERT.FILE.NEW", newFile.c_str());
    }
    if (OS_file_exists(sess, newFile.c_str())) {
        std::string question = "OK to overwrite:\n\n" + newFile;
        // The answer comes back in ZYESNOANSWER. Any value but YES stops the command without a
        // further message.
        OS_msg_yes_no(sess, question.c_str());
        if (std::strcmp(VarStoreGet(sess, "ZYESNOANSWER"), "YES") != 0) return -1;
    }
    // This needs the completed new name: "in.txt" alone would not equal "/data/in.txt". Names that
    // differ only in the case of ASCII letters count as the same file.
    if (Upper(oldFile.c_str()) == Upper(newFile.c_str())) {
        SessMsg(sess, "FILESERV160", "New file name must be different than old file name.");
        return -1;
    }
    return 0;
}

int RunConversion(SessionRec *sess, const ConvMode &m)
{
    const char *oldFile = VarStoreGet(sess, "ZCONVERT.FILE.OLD");
    // The output name is copied: the conversions show messages that may run
    // code which sets variables.
    std::string in = oldFile, out = VarStoreGet(sess, "ZCONVERT.FILE.NEW");
    std::string charset = VarStoreGet(sess, "ZCONVERT.CHARSET.OLD");
    // The kind decides which values matter. Charset passes the mode text itself on, Terminators
    // passes the two strings of the row, VtoF reads just the new record length and FtoV just the
    // old one.
    switch (m.kind) {
    case ConvKind::Charset:
        return FileConvCharset(sess, in.c_str(), out.c_str(), m.mode);
    case ConvKind::Terminators:
        return FileConvTerminators(sess, in.c_str(), out.c_str(), m.oldTerm, m.newTerm);
    case ConvKind::FixedLrecl:
        return FileConvFixedLrecl(sess, in.c_str(), charset.c_str(), out.c_str(),
                                  LreclVar(sess, "ZCONVERT.LRECL.OLD"), LreclVar(sess, "ZCONVERT.LRECL.NEW"));
    case ConvKind::VtoF:
        return FileConvVtoF(sess, in.c_str(), charset.c_str(), out.c_str(), LreclVar(sess, "ZCONVERT.LRECL.NEW"));
    case ConvKind::FtoV:
        return FileConvFtoV(sess, in.c_str(), charset.c_str(), LreclVar(sess, "ZCONVERT.LRECL.OLD"), out.c_str());
    }
    return -1;
}

// A cancelled dialog or a failed check gives -1 before any conversion starts.
int DialogThenConvert(SessionRec *sess, const ConvMode &m)
{
    if (FileConvDlgRun(sess, m.mode, m.dialog, m.title) != 0) return -1;
    return RunConversion(sess, m);
}

// A mode that is unknown or of another kind returns 0 and shows no dialog, so 0 alone does not
// prove that a conversion ran. A caller with a single kind passes it twice.
int DialogThenConvertKind(SessionRec *sess, const char *mode, ConvKind a, ConvKind b)
{
    const ConvMode *m = FindMode(mode);
    if (m == nullptr || (m->kind != a && m->kind != b)) return 0;
    return DialogThenConvert(sess, *m);
}

} // namespace

int FileConvDlgRun(SessionRec *sess, const char *, const char *dialog, const char *title)
{
    // For "Convert1" this is "Convert1.BtnPushed", the variable that tells the "..." button from
    // OK.
    const std::string pushed = std::string(dialog) + ".BtnPushed";
    for (;;) {
        VarStorePut(sess, "ZCONVERT.TITLE", title);
        int rc = DlgRun(sess, dialog);
        if (rc == DLG_HELP) {
            GpcmdDispatch(sess, "HELP");
            return -1;
        }
        if (rc != DLG_DONE) return -1;
        // Any button but "..." ends the loop with the field checks. After "..." the chosen file
        // becomes the old name and the dialog runs again, so the loop can go round many times.
        if (std::strcmp(VarStoreGet(sess, pushed.c_str()), "...") != 0) return CheckFields(sess);
        char chosen[PATH_BUF] = "";
        CodSelectFile(sess, chosen, SessGetDriveRoot(sess), "*.*");
        VarStorePut(sess, "ZCONVERT.FILE.OLD", chosen);
        // The value is cleared before the dialog runs again, so that an old "..." does not stand
        // there when OK is pressed.
        VarStorePut(sess, pushed.c_str(), "");
        SessDropActivity(sess);
    }
}

int FileConvLreclDlg(SessionRec *sess, const char *mode)
{
    return DialogThenConvertKind(sess, mode, ConvKind::FixedLrecl, ConvKind::FixedLrecl);
}

int FileConvRecfmDlg(SessionRec *sess, const char *mode)
{
    return DialogThenConvertKind(sess, mode, ConvKind::VtoF, ConvKind::FtoV);
}

int FileConvTermDlg(SessionRec *sess, const char *mode)
{
    return DialogThenConvertKind(sess, mode, ConvKind::Terminators, ConvKind::Terminators);
}

int FileConvert(SessionRec *sess, const char *mode)
{
    // The mode is stored before the lookup, so the variable is set when the dialog runs, and it
    // changes for an unknown mode too.
    VarStorePut(sess, "ZCONVERT.MODE", mode);
    const ConvMode *m = FindMode(mode);
    if (m == nullptr) return 0;
    int rc = DialogThenConvert(sess, *m);
    for (const char *name : kPersistentVars) VarStoreSetPersist(sess, name, 1);
    // The top of the stack is tested first, so an activity of another kind is left in place.
    if (SessTopIs(sess, "dialog")) SessPopActivity(sess);
    return rc;
}
