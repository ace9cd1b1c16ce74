// The file-list options dialog "flistoptionslym" and the "Attributes" dialog,
// which sets the attributes of every file shown in the current file list.
#include <cstdint>
#include <string>

#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"
#include "platform/OS.h"

namespace {

struct FieldVar {
    const char *field;
    const char *var;
};
// In the order they are stored.
const FieldVar kOptions[] = {
    {"FlistOptionsLYM.DateFormat", "ZFLIST.FORMAT.DATE"}, {"FlistOptionsLYM.VscrollMode", "ZFLIST.VSCROLL.MODE"},
    {"FlistOptionsLYM.MaxEntries", "ZFLIST.MAXENTRIES"},  {"FlistOptionsLYM.Dismiss", "ZFLIST.DISMISS"},
    {"FlistOptionsLYM.ReposList", "ZFLIST.REPOSLIST"},    {"FlistOptionsLYM.ConfirmDelete", "ZFLIST.CONFIRMDELETE"},
};
constexpr long MIN_ENTRIES = 1000;
constexpr long MAX_ENTRIES = 200000;

void Copy(SessionRec *sess, const char *to, const char *from)
{
    const std::string value = VarStoreGet(sess, from);
    VarStorePut(sess, to, value.c_str());
}

struct Attribute {
    const char *box;    // check box variable
    const char *filter; // file-list attribute filter
    uint32_t bit;
};
const Attribute kAttributes[] = {
    {"Attributes.Attr.Archive", "ZOPEN.ATTR.ARCHIVE", OS_ATTR_ARCHIVE},
    {"Attributes.Attr.ReadOnly", "ZOPEN.ATTR.READONLY", OS_ATTR_READONLY},
    {"Attributes.Attr.System", "ZOPEN.ATTR.SYSTEM", OS_ATTR_SYSTEM},
    {"Attributes.Attr.Hidden", "ZOPEN.ATTR.HIDDEN", OS_ATTR_HIDDEN},
};
const char kAttrAgain[] = "ATTRIBUTES";

bool Checked(SessionRec *sess, const Attribute &a) { return std::string(VarStoreGet(sess, a.box)) == "TRUE"; }

// Sets every shown file of the list to exactly attrs; counts the files set and
// the failures, each reported with its path.
void SetAll(SessionRec *sess, DirListHeader *list, uint32_t attrs, int *set, int *failed)
{
    std::string path;
    for (DirEntry *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e)) {
        if (e->pseudoRow || e->hidden || !e->directory || !e->name)
            continue;
        path.assign(e->directory).append(e->name);
        if (OS_file_set_attrs(sess, path.c_str(), attrs) == 0) {
            ++*set;
        } else {
            SessMsgf(sess, "DLGATTRIBUTES10", "ATTRDLG01: Error setting file attributes for:\n\n%s", path.c_str());
            ++*failed;
        }
    }
}

} // namespace

void DlgFlistOptionsOpen(SessionRec *sess)
{
    for (const FieldVar &f : kOptions)
        Copy(sess, f.field, f.var);
    DlgHandle(sess, "flistoptionslym", DlgFlistOptionsApply);
}

void DlgFlistOptionsApply(SessionRec *sess)
{
    const long maxEntries = DlgDecimal(VarStoreGet(sess, "FlistOptionsLYM.MaxEntries"));
    if (maxEntries < MIN_ENTRIES || maxEntries > MAX_ENTRIES) {
        DlgRefuse(sess, "FLISTOPTIONSLYM", "DLGFLISTOPTIONS15", "MaxEntries must be between 1000 and 200000.");
        return;
    }
    for (const FieldVar &f : kOptions)
        Copy(sess, f.var, f.field);
    OptionsWriteFileList(sess);
    SessPopActivity(sess);
}

void DlgAttributesOpen(SessionRec *sess) { DlgHandle(sess, "Attributes", DlgAttributesApply); }

// Archive and system do not exist here: asking for them is refused before any
// file changes, and the dialog shows again.
void DlgAttributesApply(SessionRec *sess)
{
    FlistContext *flist = SessGetCurFlist(sess);
    if (!flist || !flist->list) {
        SessPopActivity(sess);
        return;
    }
    uint32_t attrs = 0;
    for (const Attribute &a : kAttributes)
        if (Checked(sess, a))
            attrs |= a.bit;
    if (attrs == 0) {
        DlgRefuse(sess, kAttrAgain, "DLGATTRIBUTES15", "ATTRIBUTES command, must check at least one attribute.");
        return;
    }
    if (attrs & (OS_ATTR_ARCHIVE | OS_ATTR_SYSTEM)) {
        DlgRefuse(sess, kAttrAgain, "DLGATTRIBUTES20", "Archive and System attributes do not exist on this system.");
        return;
    }
    int set = 0, failed = 0;
    SetAll(sess, flist->list, attrs, &set, &failed);
    if (set > 0) {
        for (const Attribute &a : kAttributes)
            VarStorePut(sess, a.filter, Checked(sess, a) ? "MustBeOn" : "Ignore");
        flist->refreshWanted = 1; // shown again re-read
    }
    if (failed > 0)
        DlgShowAgain(sess, kAttrAgain);
    else
        SessPopActivity(sess);
}
