// Four small dialogs: the folder lists of "paths", the general options of
// "genoptions", the program's "about" box and "dlgtest", which runs any
// dialog definition by name while it is being written.
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "core/OptionsSettings.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "platform/OS.h"

namespace {

struct PathField {
    const char *field;
    const char *var;
};
// In the order they are checked and stored.
const PathField kPaths[] = {
    {"Paths.Dialogs", "ZPATH.DIALOGS"},
    {"Paths.Macros", "ZPATH.MACROS"},
    {"Paths.Templates", "ZPATH.TEMPLATES"},
};

void Copy(SessionRec *sess, const char *to, const char *from)
{
    const std::string value = VarStoreGet(sess, from);
    VarStorePut(sess, to, value.c_str());
}

// Every ";"-separated part must name an existing file or folder; an empty
// list and an empty last part are valid. The first bad part is reported.
bool PathsCheck(SessionRec *sess, const std::string &list)
{
    size_t start = 0;
    while (start < list.size()) {
        size_t semi = list.find(';', start);
        const std::string part = list.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!OS_file_exists(sess, part.c_str())) {
            SessMsgf(sess, "DLGPATHS5", "'%s' is not a valid path.", part.c_str());
            return false;
        }
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    return true;
}

} // namespace

void DlgPathsOpen(SessionRec *sess)
{
    for (const PathField &p : kPaths)
        Copy(sess, p.field, p.var);
    DlgHandle(sess, "paths", DlgPathsApply);
}

void DlgPathsApply(SessionRec *sess)
{
    bool allValid = true;
    for (const PathField &p : kPaths) {
        const std::string list = VarStoreGet(sess, p.field);
        if (!PathsCheck(sess, list)) {
            allValid = false;
            continue;
        }
        VarStorePut(sess, p.var, list.c_str());
        VarStoreSetPersist(sess, p.var, 1);
    }
    if (allValid)
        SessPopActivity(sess);
    else
        DlgShowAgain(sess, "PATHS");
}

void DlgGenOptionsOpen(SessionRec *sess)
{
    Copy(sess, "GenOptions.MsgSound", "ZMSGSOUND");
    Copy(sess, "GenOptions.WantTasklist", "ZWANTTASKLIST");
    DlgHandle(sess, "genoptions", DlgGenOptionsApply);
}

void DlgGenOptionsApply(SessionRec *sess)
{
    Copy(sess, "ZMSGSOUND", "GenOptions.MsgSound");
    Copy(sess, "ZWANTTASKLIST", "GenOptions.WantTasklist");
    OptionsWriteGeneral(sess);
    SessPopActivity(sess);
}

void DlgAboutOpen(SessionRec *sess)
{
    Copy(sess, "About.Build", "ZLYMBUILD");
    const std::string product = std::string("LYM/QM ") + VarStoreGet(sess, "ZLYMVERSION") + " Vellum Edition";
    VarStorePut(sess, "About.Product", product.c_str());
    const char *home = SessGetInstallDir(sess);
    VarStorePut(sess, "About.Home", home ? home : "");
    DlgHandle(sess, "about", nullptr); // nothing to apply: OK ends it as Cancel does
}

void DlgTestOpen(SessionRec *sess) { DlgHandle(sess, "dlgtest", DlgTestApply); }

void DlgTestApply(SessionRec *sess)
{
    const std::string name = VarStoreGet(sess, "DlgTest.Name");
    if (name.empty()) {
        SessPopActivity(sess);
        return;
    }
    DlgRun(sess, name.c_str());
    SessPopActivity(sess); // ends the tried dialog; "dlgtest" below shows again
}
