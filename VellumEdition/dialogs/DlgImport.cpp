// The import dialog: the file and the line range the edit command IMPORT
// reads, handed back to it as operand text in ZIMPORTPARMS.
#include <string>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgCommands.h"

namespace {

// Shows the dialog again with its opener's presets, before the caller goes on.
void OpenAgain(SessionRec *sess)
{
    SessDropActivity(sess);
    DlgRunGeneralCommand(sess, "DIALOG IMPORT");
}

// The "..." button: the file chooser, starting where the last file was.
void ChooseFile(SessionRec *sess)
{
    const std::string spec = DlgGet(sess, "ZIMPORT.FILESPEC");
    char dir[PATH_BUF], mask[PATH_BUF], chosen[PATH_BUF] = "";
    if (!spec.empty()) {
        FileSpecSplitMask(sess, dir, mask, spec.c_str());
    } else {
        const std::string folder = DlgGet(sess, "ZDSNPATH"), type = DlgGet(sess, "ZDSNTYPE");
        snprintf(dir, sizeof dir, "%s", folder.empty() ? SessGetDriveRoot(sess) : folder.c_str());
        snprintf(mask, sizeof mask, "%s", type.empty() ? "*.*" : type.c_str());
    }
    CodSelectFile(sess, chosen, dir, mask);
    if (chosen[0])
        VarStorePut(sess, "ZIMPORT.FILESPEC", chosen);
    OpenAgain(sess);
}

} // namespace

void DlgImportOpen(SessionRec *sess)
{
    VarStorePut(sess, "ZIMPORTPARMS", "");
    VarStorePut(sess, "Import.FromLineNumber", "");
    VarStorePut(sess, "Import.ToLineNumber", "");
    VarStorePut(sess, "Import.AsNotes", "FALSE");
    DlgFinishRun(sess, DlgRun(sess, "import"), DlgImportApply);
}

void DlgImportApply(SessionRec *sess)
{
    if (DlgGet(sess, "Import.BtnPushed") == "...")
        return ChooseFile(sess);
    const std::string spec = DlgGet(sess, "ZIMPORT.FILESPEC");
    if (spec.empty())
        return OpenAgain(sess);
    VarStoreSetPersist(sess, "ZIMPORT.FILESPEC", 1);
    std::string parms = spec[0] == '\'' || spec[0] == '"' ? spec : "\"" + spec + "\"";
    const std::string from = DlgGet(sess, "Import.FromLineNumber"), to = DlgGet(sess, "Import.ToLineNumber");
    if (!from.empty()) {
        parms += " " + from;
        if (!to.empty())
            parms += " " + to;
    }
    if (DlgGet(sess, "Import.AsNotes") == "TRUE")
        parms += " ASNOTES";
    SessPopActivity(sess);
    VarStorePut(sess, "ZIMPORTPARMS", parms.c_str());
}
