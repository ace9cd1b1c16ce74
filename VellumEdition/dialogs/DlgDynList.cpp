// Dynamic file lists: saved recipes ("<NAME>.dld" in the user's System folder)
// of a folder, a mask, columns, attribute filters, profile, macros and queued
// commands. "DynListOpen" lists them and opens, creates, edits, copies,
// renames or deletes one; "DynListNew" edits one.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "filelists/DirList.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

// Keeps file list recipes as text files of key=value lines and moves them between sets of
// variables. The table kKeys drives the transfers: DynListRead fills DYNLIST.READ.* from a file,
// OpenEdit copies that to DynListNew.*, RecipeText turns DynListNew.* into file text, and
// DynListOpenList copies the read values to ZOPEN.* before opening the list. The open dialog's
// rows are reused while ZDYNLISTCOMPILED is TRUE, so the paths to creating, editing, copying,
// renaming and deleting clear it first. DYNLIST.READ.* is shared scratch that the next read
// overwrites.
constexpr const char *kOpenAgain = "DYNLISTOPEN";
constexpr const char *kNewAgain = "DYNLISTNEW";
constexpr size_t kLineMax = 255;

// When a key is written.
enum class Write { NotEmpty, WhenTrue, Always };

// One key of a recipe, in the order the writer puts them and the reader tests them.
struct RecipeKey {
    const char *key;
    const char *field;  // "DYNLIST.READ.<field>", "DynListNew.<dlgField>", "ZOPEN.<field>"
    const char *dlgField;
    // The value a key has when the file holds no line for it; OpenNew also starts a new recipe
    // with it.
    const char *absent; // nullptr: the root folder
    Write when;
};

// Order matters to DynListRead, which goes on testing later keys against the value just cut out:
// "QueueCmd=Browse=TRUE" sets QUEUECMD to "Browse=TRUE" and then BROWSE to "TRUE".
const RecipeKey kKeys[] = {
    {"Description", "DESCRIPTION", "Description", "", Write::NotEmpty},
    {"Path", "PATH", "Path", nullptr, Write::NotEmpty},
    {"Type", "TYPE", "Type", "*.*", Write::NotEmpty},
    {"QueueCmd", "QUEUECMD", "QueueCmd", "", Write::NotEmpty},
    {"Profile", "PROFILE", "Profile", "", Write::NotEmpty},
    {"Imacro", "IMACRO", "Imacro", "", Write::NotEmpty},
    {"Xmacro", "XMACRO", "Xmacro", "", Write::NotEmpty},
    {"ShowFieldSize", "SHOW.FIELD.SIZE", "Show.Field.Size", "TRUE", Write::NotEmpty},
    {"ShowFieldDate", "SHOW.FIELD.DATE", "Show.Field.Date", "TRUE", Write::NotEmpty},
    {"ShowFieldAttr", "SHOW.FIELD.ATTR", "Show.Field.Attr", "TRUE", Write::NotEmpty},
    {"ShowFieldAction", "SHOW.FIELD.ACTION", "Show.Field.Action", "TRUE", Write::NotEmpty},
    {"ShowDirs", "SHOW.DIRS", "Show.Dirs", "FALSE", Write::WhenTrue},
    {"ShowFiles", "SHOW.FILES", "Show.Files", "TRUE", Write::NotEmpty},
    {"Browse", "BROWSE", "Browse", "FALSE", Write::WhenTrue},
    {"AttrArchive", "ATTR.ARCHIVE", "Attr.Archive", "Ignore", Write::Always},
    {"AttrReadOnly", "ATTR.READONLY", "Attr.ReadOnly", "Ignore", Write::Always},
    {"AttrSystem", "ATTR.SYSTEM", "Attr.System", "Ignore", Write::Always},
    {"AttrHidden", "ATTR.HIDDEN", "Attr.Hidden", "Ignore", Write::Always},
};

std::string ReadVar(const RecipeKey &k) { return std::string("DYNLIST.READ.") + k.field; }
std::string NewVar(const RecipeKey &k) { return std::string("DynListNew.") + k.dlgField; }
std::string Absent(SessionRec *sess, const RecipeKey &k) { return k.absent ? k.absent : SessGetDriveRoot(sess); }

std::string UserSystemDir(SessionRec *sess)
{
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    return dir;
}

// The folder the list is built from: ZPATH.DYNLIST, the user's System folder when unset.
std::string ListFolder(SessionRec *sess)
{
    const std::string folder = DlgGet(sess, "ZPATH.DYNLIST");
    return folder.empty() ? UserSystemDir(sess) : folder;
}

std::string Upper(std::string text) { return DlgUpper(std::move(text)); }

// The row of one recipe file: its name padded to the column, two blanks and
// the description.
std::string Row(SessionRec *sess, const std::string &fileName, size_t width)
{
    std::string name = fileName.substr(0, fileName.rfind('.'));
    name = Upper(name);
    // Building a row reads the whole recipe, so DYNLIST.READ.* is left holding the last one read.
    // A file that can't be opened has its message posted by DynListRead and still gets a row, with
    // the placeholder text.
    std::string description = DynListRead(sess, name) == 0 ? DlgGet(sess, "DYNLIST.READ.DESCRIPTION") : "";
    if (description.empty())
        description = "no description available for this entry";
    return DlgPad(name, width) + "  " + description;
}

void CompileRows(SessionRec *sess)
{
    DirListHeader *list = DirList(sess, nullptr, ListFolder(sess).c_str(), "*.dld", "*", 0, 1, 0);
    std::vector<std::string> names;
    if (list)
        for (DirEntry *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e))
            names.push_back(e->name);
    // The names were copied into strings above, so the entries are no longer needed.
    DirListFree(list);
    size_t width = 0;
    // Four is the length of ".dld": "WEEKLY.dld" has 10 characters and gives 6. The size test
    // keeps the unsigned subtraction from wrapping.
    for (const std::string &n : names)
        width = std::max(width, n.size() > 4 ? n.size() - 4 : 0);
    std::vector<std::string> rows;
    for (const std::string &n : names)
        rows.push_back(Row(sess, n, width));
    DlgPutRows(sess, "DynListOpen.List", rows);
    DlgPut(sess, "ZDYNLISTCOMPILED", "TRUE");
}

void NotCompiled(SessionRec *sess) { DlgPut(sess, "ZDYNLISTCOMPILED", "FALSE"); }

void OpenNew(SessionRec *sess)
{
    NotCompiled(sess);
    for (const RecipeKey &k : kKeys)
        DlgPut(sess, NewVar(k), Absent(sess, k));
    DlgPut(sess, "DynListNew.Name", "");
    DlgPut(sess, "DynListNew.Mode", "New");
    DlgDynListNewOpen(sess);
}

void OpenEdit(SessionRec *sess, const std::string &name)
{
    // Reading comes first: on failure the compiled rows and the DynListNew fields stay as they
    // were, and DynListRead has already given the message.
    if (DynListRead(sess, name) != 0)
        return DlgShowAgain(sess, kOpenAgain);
    NotCompiled(sess);
    DlgPut(sess, "DynListNew.Name", name);
    for (const RecipeKey &k : kKeys)
        DlgPut(sess, NewVar(k), DlgGet(sess, ReadVar(k)));
    DlgPut(sess, "DynListNew.Mode", "Edit");
    DlgDynListNewOpen(sess);
}

void PostObjectDialog(SessionRec *sess, const char *kind, const char *title, const std::string &name)
{
    NotCompiled(sess);
    // The kind forms both the variable names and the command: "CopyObj" gives ZCOPYOBJ.TITLE,
    // COPYOBJ.FROM, COPYOBJ.TO and "DIALOG COPYOBJ".
    const std::string upper = Upper(kind);
    DlgPut(sess, "Z" + upper + ".TITLE", title);
    DlgPut(sess, upper + ".FROM", name);
    DlgPut(sess, upper + ".TO", "");
    SessPostCmd(sess, ("DIALOG " + upper).c_str());
}

bool ValidName(const std::string &name)
{
    // An empty name passes this loop, so the caller has to refuse it beforehand. Lower case fails,
    // so the name must be upper-cased first.
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

std::string RecipeText(SessionRec *sess)
{
    std::string text;
    for (const RecipeKey &k : kKeys) {
        const std::string value = DlgGet(sess, NewVar(k));
        // A skipped key reads back as its absent value. ShowDirs=FALSE can be left out because
        // absent means FALSE, while ShowFiles=FALSE has to be written because absent means TRUE.
        // An emptied Type is skipped and reads back as "*.*".
        const bool write = k.when == Write::Always || (k.when == Write::WhenTrue && value == "TRUE") ||
                           (k.when == Write::NotEmpty && !value.empty());
        if (write)
            text += std::string(k.key) + "=" + value + "\n";
    }
    return text;
}

bool AskOverwrite(SessionRec *sess, const std::string &name)
{
    const std::string text = "OK to overwrite existing Dynamic File List '" + name + "'?";
    return PlatMessageBox(SessGetMainWnd(sess), text.c_str(), "LYM", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

} // namespace

std::string DynListPath(SessionRec *sess, const std::string &name)
{
    return UserSystemDir(sess) + "/" + name + ".dld";
}

int DynListRead(SessionRec *sess, const std::string &name)
{
    // Defaults are set before the file is opened, so values of an earlier recipe never show
    // through, even when the open fails.
    for (const RecipeKey &k : kKeys)
        DlgPut(sess, ReadVar(k), Absent(sess, k));
    const std::string path = DynListPath(sess, name);
    FILE *f = OS_fopen(path.c_str(), "r");
    if (!f) {
        SessMsgf(sess, "DLGDYNLIST30", "Unable to open Dynamic File List definition file for read:\n\n%s",
                 path.c_str());
        return -1;
    }
    std::string line;
    while (OS_read_text_line(f, line, kLineMax)) {
        std::string rest = line.substr(0, line.find_first_of("\r\n"));
        // A key's value is the rest of the line, in which the later keys are looked for.
        for (const RecipeKey &k : kKeys) {
            const std::string prefix = std::string(k.key) + "=";
            // The key must start the text and match in case. Lines without a known key are
            // ignored, and of repeated keys the last one counts.
            if (rest.compare(0, prefix.size(), prefix) != 0)
                continue;
            rest = rest.substr(prefix.size());
            DlgPut(sess, ReadVar(k), rest);
        }
    }
    fclose(f);
    return 0;
}

int DynListOpenList(SessionRec *sess, const std::string &name)
{
    const int r = DynListRead(sess, name);
    if (r != 0)
        return r;
    // The std::string makes this a comparison of text, not of pointers. The description is only
    // for display and has no part in opening the list.
    for (const RecipeKey &k : kKeys)
        if (k.field != std::string("DESCRIPTION"))
            DlgPut(sess, std::string("ZOPEN.") + k.field, DlgGet(sess, ReadVar(k)));
    // A recipe doesn't store these three, so they are reset to keep values of an earlier open from
    // carrying over.
    DlgPut(sess, "ZOPEN.DIRMASK", "*.*");
    DlgPut(sess, "ZOPEN.MAXRECLEN", "");
    DlgPut(sess, "ZOPEN.RECURS", "FALSE");
    DlgFlistOpenApply(sess);
    return 0;
}

void DlgDynListOpenOpen(SessionRec *sess)
{
    if (DlgGet(sess, "ZDYNLISTCOMPILED") != "TRUE")
        CompileRows(sess);
    if (DlgDecimal(DlgGet(sess, "DynListOpen.List.0")) < 1)
        SessMsg(sess, "DLGDYNLIST5", "No Dynamic Lists found, use 'New' button to create.");
    DlgHandleList(sess, "DynListOpen", DlgDynListOpenApply);
}

void DlgDynListOpenApply(SessionRec *sess)
{
    const char action = DlgListAction(sess, "DynListOpen");
    // New is handled before the selection check because it needs no row.
    if (action == 'N')
        return OpenNew(sess);
    if (DlgSelectionCount(sess, "DynListOpen.List") < 1)
        return DlgRefuse(sess, kOpenAgain, "DLGDYNLIST15",
                         "You must select a list entry before applying an operation.");
    // The row starts with the name, and ValidName admits no blanks, so the first word is the whole
    // name.
    const std::string name = DlgFirstWord(DlgSelectedRow(sess, "DynListOpen.List"));
    switch (action) {
    case 'O':
    case 'S':
        if (DynListOpenList(sess, name) != 0)
            DlgShowAgain(sess, kOpenAgain);
        return;
    case 'E': return OpenEdit(sess, name);
    case 'C': return PostObjectDialog(sess, "CopyObj", "Copy Dynamic List", name);
    case 'R': return PostObjectDialog(sess, "RenameObj", "Rename Dynamic List", name);
    case 'D':
        // With the flag cleared, the next DlgDynListOpenOpen builds the rows from the folder
        // again.
        NotCompiled(sess);
        OS_file_delete(sess, DynListPath(sess, name).c_str());
        return DlgShowAgain(sess, kOpenAgain);
    default: return;
    }
}

void DlgDynListNewOpen(SessionRec *sess)
{
    const bool isNew = DlgGet(sess, "DynListNew.Mode") == "New";
    DlgPut(sess, "ZDYNLISTTITLE", isNew ? "Create New Dynamic List" : "Edit Dynamic List");
    DlgHandle(sess, "DynListNew", DlgDynListNewApply);
}

void DlgDynListNewApply(SessionRec *sess)
{
    const std::string typed = DlgGet(sess, "DynListNew.Name");
    if (typed.empty())
        return DlgRefuse(sess, kNewAgain, "DLGDYNLIST25", "Dynamic File List name required.");
    const std::string name = Upper(typed);
    // The upper-case form is put back before the check, so a refused name shows up as it was
    // tested: "weekly_1" becomes "WEEKLY_1" and is refused for its underscore.
    DlgPut(sess, "DynListNew.Name", name);
    if (!ValidName(name))
        return DlgRefuse(sess, kNewAgain, "DLGDYNLIST20", "list name must be from set:  A to Z,  0 to 9,  -");
    const std::string path = DynListPath(sess, name);
    // The question is put only in New mode and only when the file exists; declining returns to the
    // dialog with nothing written.
    if (DlgGet(sess, "DynListNew.Mode") == "New" && OS_file_exists(sess, path.c_str()) && !AskOverwrite(sess, name))
        return DlgShowAgain(sess, kNewAgain);
    const std::string text = RecipeText(sess);
    if (OS_file_replace(sess, path.c_str(), text.data(), text.size()) != 0) {
        const std::string msg = "Unable to open Dynamic File List definition file for write:\n\n" + path;
        return DlgRefuse(sess, kNewAgain, "DLGDYNLIST35", msg.c_str());
    }
    // Reached only after a successful write, so a refused or failed save leaves the dialog's
    // activity in place.
    SessPopActivity(sess);
}
