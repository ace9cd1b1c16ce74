// The Compare dialog: two files compared line by line, the report opened for browsing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileComp.h"
#include "files/FileServ.h"
#include "platform/OS.h"

namespace {

struct FieldVar {
    const char *field;
    const char *var;
};

// The dialog's fields and the settings they show, in the order they are stored.
const FieldVar kFields[] = {
    {"Compare.SpecOld", "ZCOMP.SPEC.OLD"},
    {"Compare.SpecNew", "ZCOMP.SPEC.NEW"},
    {"Compare.MaxReclen", "ZCOMP.MAXRECLEN"},
    {"Compare.ColStart", "ZCOMP.COL.START"},
    {"Compare.ColEnd", "ZCOMP.COL.END"},
    {"Compare.Mode", "ZCOMP.MODE"},
    {"Compare.Terminators", "ZCOMP.TERMINATORS"},
    {"Compare.EBCDIC", "ZCOMP.EBCDIC"},
    {"Compare.IgnoreWhitespace", "ZCOMP.IGNORE.WHITESPACE"},
    {"Compare.IgnoreEmptyLines", "ZCOMP.IGNORE.EMPTYLINES"},
    {"Compare.IgnoreCase", "ZCOMP.IGNORE.CASE"},
};
// Index of the first ignore option in kFields: entries 0 to 7 are stored as entered, 8 to 10
// depend on the mode. Adding or moving a row means adjusting this number.
constexpr size_t FIELDS_BEFORE_IGNORE = 8;

const char kAgain[] = "DIALOG COMPARE";

void CopyVar(SessionRec *sess, const char *to, const char *from)
{
    // The text is held in a string of its own, so the put does not rely on the store's pointer
    // staying valid while the store changes.
    const std::string value = VarStoreGet(sess, from);
    VarStorePut(sess, to, value.c_str());
}

// Ends this showing of the dialog and has it shown again.
void ShowAgain(SessionRec *sess)
{
    SessDropActivity(sess);
    SessPostCmd(sess, kAgain);
}

// Used after the settings have been stored, so DlgCompareOpen fills the fields with the refused
// values again and the user can correct them.
void Refuse(SessionRec *sess, const char *id, const char *text)
{
    SessMsg(sess, id, text);
    ShowAgain(sess);
}

// Lets the user pick a file starting where spec points; the answer (empty
// when cancelled) goes to var.
void PickFile(SessionRec *sess, const std::string &spec, const char *var)
{
    // chosen starts empty, so a selection that writes nothing stores an empty spec.
    char dir[PATH_BUF], mask[PATH_BUF], chosen[PATH_BUF] = "";
    FileSpecSplitMask(sess, dir, mask, spec.c_str());
    CodSelectFile(sess, chosen, dir, mask);
    VarStorePut(sess, var, chosen);
    ShowAgain(sess);
}

bool FileHasBytes(SessionRec *sess, const std::string &path)
{
    return OS_file_exists(sess, path.c_str()) && OS_file_size(sess, path.c_str()) > 0;
}

// Text without a leading number gives 0, which the column checks then refuse; "12x" gives 12.
long Decimal(SessionRec *sess, const char *var)
{
    return std::strtol(VarStoreGet(sess, var), nullptr, 10);
}

} // namespace

void DlgCompareOpen(SessionRec *sess)
{
    for (const FieldVar &f : kFields) CopyVar(sess, f.field, f.var);
    switch (DlgRun(sess, "compare")) {
    case DLG_DONE: DlgCompareApply(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

void DlgCompareApply(SessionRec *sess)
{
    const std::string pushed = VarStoreGet(sess, "Compare.BtnPushed");
    const std::string specOld = VarStoreGet(sess, "Compare.SpecOld");
    const std::string specNew = VarStoreGet(sess, "Compare.SpecNew");
    // The picker buttons end the apply before the fields are stored or checked: the chosen spec is
    // the one setting they change.
    if (pushed == "Old ... Old") {
        PickFile(sess, specOld, "ZCOMP.SPEC.OLD");
        return;
    }
    if (pushed == "New ... New") {
        // With no new file entered yet, the picker starts where the old file is.
        PickFile(sess, specNew.empty() ? specOld : specNew, "ZCOMP.SPEC.NEW");
        return;
    }
    for (size_t i = 0; i < FIELDS_BEFORE_IGNORE; ++i) CopyVar(sess, kFields[i].var, kFields[i].field);
    // Read back from the setting, so the loop above must have stored the mode first.
    const bool quick = std::strcmp(VarStoreGet(sess, "ZCOMP.MODE"), "Quick") == 0;
    // A Quick compare turns the three ignore options off in the settings, whatever the dialog's
    // boxes say.
    for (size_t i = FIELDS_BEFORE_IGNORE; i < std::size(kFields); ++i) {
        if (quick)
            VarStorePut(sess, kFields[i].var, "FALSE");
        else
            CopyVar(sess, kFields[i].var, kFields[i].field);
    }

    const std::string oldFile = VarStoreGet(sess, "ZCOMP.SPEC.OLD");
    const std::string newFile = VarStoreGet(sess, "ZCOMP.SPEC.NEW");
    const long from = Decimal(sess, "ZCOMP.COL.START"), to = Decimal(sess, "ZCOMP.COL.END");
    if (oldFile.find('/') == std::string::npos)
        return Refuse(sess, "DLGCMPF10", "old file must be fully qualified name.");
    if (!FileHasBytes(sess, oldFile)) return Refuse(sess, "DLGCMPF5", "old file does not exist or has size 0.");
    if (newFile.find('/') == std::string::npos)
        return Refuse(sess, "DLGCMPF20", "new file must be fully qualified name.");
    if (!FileHasBytes(sess, newFile)) return Refuse(sess, "DLGCMPF15", "new file does not exist or has size 0.");
    // Together these two checks give 1 <= from <= to. An empty 'To' counts as 0 and is refused
    // even when 'From' is 1.
    if (from < 1) return Refuse(sess, "DLGCMPF30", "'From' column must be equal or grater than 1.");
    if (to < from) return Refuse(sess, "DLGCMPF25", "'To' column must be equal or grater than 'From' column.");

    if (FileCompare(sess, oldFile.c_str(), newFile.c_str(), (int32_t)from, (int32_t)to) != 0) return ShowAgain(sess);
    // A Quick compare has no report to browse, so the dialog's activity is simply removed.
    if (quick) {
        SessPopActivity(sess);
        return;
    }
    // The report this compare has just written, not one of the same name
    // further along the folder list.
    char report[PATH_BUF];
    FileCompareReportPath(sess, report, (int32_t)sizeof report);
    if (!OS_file_exists(sess, report)) return Refuse(sess, "DLGCMPF35", "unable to find report file.");
    FileBrowse(sess, report);
}
