// The file-list open dialog "FlistOpenLYM": a folder and a name mask, each with
// its ten most recent values as choices, and the options of the new list.
#include <string>

#include "core/Path.h" // PATH_BUF
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Cod.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "files/FileLoad.h"
#include "files/FileServ.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

constexpr const char *kAgain = "FLISTOPENLYM";
constexpr int kRecentCount = 10;

std::string LeftTrim(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// One choice of a CHOICES text: quoted when it holds a comma, so the combo
// keeps it whole (double quotes, or single quotes when it holds a double one).
std::string Choice(const std::string &entry)
{
    if (entry.find(',') == std::string::npos)
        return entry;
    const char quote = entry.find('"') == std::string::npos ? '"' : '\'';
    return quote + entry + quote;
}

// The choices of list "<name>.1" .. "<name>.10", up to the first empty entry;
// entry 1 also becomes the field's value.
void BuildChoices(SessionRec *sess, const std::string &name, const char *choicesVar)
{
    DlgPut(sess, (name + ".SIZE").c_str(), std::to_string(kRecentCount));
    std::string choices;
    for (int i = 1; i <= kRecentCount; i++) {
        const std::string entry = DlgGet(sess, (name + "." + std::to_string(i)).c_str());
        if (entry.empty())
            break;
        if (!choices.empty())
            choices += ",";
        choices += Choice(entry);
    }
    DlgPut(sess, choicesVar, choices);
    const std::string first = DlgGet(sess, (name + ".1").c_str());
    if (!first.empty())
        DlgPut(sess, name.c_str(), first);
}

void PresetOptions(SessionRec *sess)
{
    DlgPresetOpenOptions(sess);
    DlgPut(sess, "ZOPEN.RECURS", "FALSE");
}

bool HasWildcard(const std::string &text) { return text.find_first_of("*?") != std::string::npos; }

void Refuse(SessionRec *sess, const char *id, const std::string &text) { DlgRefuse(sess, kAgain, id, text.c_str()); }

void PickFolder(SessionRec *sess)
{
    char folder[PATH_BUF] = "";
    CodBrowseFolder(sess, folder);
    if (folder[0])
        VarPushValue(sess, "ZOPEN.PATH", folder, 0);
    DlgShowAgain(sess, kAgain);
}

// The folder, trimmed and mapped, when it is a directory; pushed on its
// list and stored back, so the list opens what was checked.
bool TakeFolder(SessionRec *sess)
{
    const std::string typed = StrTrimBlanks(DlgGet(sess, "ZOPEN.PATH"));
    char mapped[PATH_BUF];
    PathMapNetworkDrive(sess, typed.c_str(), mapped);
    if (!OS_file_is_dir(sess, mapped)) {
        Refuse(sess, "DLGFLISTOPENLYM5", "'" + typed + "' is not a valid path or does not exist.");
        return false;
    }
    DlgPut(sess, "ZOPEN.PATH.SIZE", std::to_string(kRecentCount)); // the dynamic lists apply without the opener
    VarPushValue(sess, "ZOPEN.PATH", mapped, 0);
    DlgPut(sess, "ZOPEN.PATH", mapped);
    return true;
}

bool TakeName(SessionRec *sess)
{
    const std::string name = StrTrimBlanks(DlgGet(sess, "ZOPEN.TYPE"));
    if (name.empty()) {
        Refuse(sess, "DLGFLISTOPENLYM10", "NAME field is required.");
        return false;
    }
    DlgPut(sess, "ZOPEN.TYPE.SIZE", std::to_string(kRecentCount));
    VarPushValue(sess, "ZOPEN.TYPE", name.c_str(), 0);
    DlgPut(sess, "ZOPEN.TYPE", name);
    return true;
}

bool TakeOptions(SessionRec *sess)
{
    if (!HasWildcard(LeftTrim(DlgGet(sess, "ZOPEN.DIRMASK")))) {
        Refuse(sess, "DLGFLISTOPENLYM15", "Field 'DirMask' must have wildcard.");
        return false;
    }
    DlgPut(sess, "ZIMACRO", LeftTrim(DlgGet(sess, "ZOPEN.IMACRO")));
    DlgPut(sess, "ZXMACRO", LeftTrim(DlgGet(sess, "ZOPEN.XMACRO")));
    const std::string profile = LeftTrim(DlgGet(sess, "ZOPEN.PROFILE"));
    if (!profile.empty()) {
        char found[PATHLIST_OUT];
        PathListFind(sess, "ZPATH.FILEPROFILES", (profile + ".fp").c_str(), found);
        if (!found[0]) {
            Refuse(sess, "DLGFLISTOPENLYM20", "File profile override '" + profile + "' does not exist.");
            return false;
        }
    }
    DlgPut(sess, "ZPROFILE", profile);
    DlgPut(sess, "ZMAXRECLEN", LeftTrim(DlgGet(sess, "ZOPEN.MAXRECLEN")));
    DlgPut(sess, "ZBROWSE", DlgGet(sess, "ZOPEN.BROWSE"));
    if (DlgGet(sess, "ZOPEN.SHOW.DIRS") != "TRUE" && DlgGet(sess, "ZOPEN.SHOW.FILES") != "TRUE") {
        DlgPut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        SessMsg(sess, "DLGFLISTOPENLYM25", "No directories or files requested, default 'ShowFiles'.");
    }
    return true;
}

// A mask lists the folder; a plain name opens that one file.
void OpenListOrFile(SessionRec *sess)
{
    const std::string name = DlgGet(sess, "ZOPEN.TYPE");
    if (HasWildcard(name)) {
        PlatSetFocus(SessGetMainWnd(sess));
        SessPostCmd(sess, "FILELIST NEW");
        return;
    }
    std::string path = DlgGet(sess, "ZOPEN.PATH");
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    if (DlgGet(sess, "ZBROWSE") == "TRUE")
        FileBrowse(sess, path.c_str());
    else
        FileEdit(sess, path.c_str());
}

} // namespace

std::string StrTrimBlanks(const std::string &text)
{
    const std::string left = LeftTrim(text);
    const size_t last = left.find_last_not_of(' ');
    return last == std::string::npos ? "" : left.substr(0, last + 1);
}

void DlgFlistOpenChoices(SessionRec *sess)
{
    BuildChoices(sess, "ZOPEN.PATH", "ZPATHCHOICES");
    BuildChoices(sess, "ZOPEN.TYPE", "ZTYPECHOICES");
}

namespace {

// A folder list that still holds only its first-run default, the drive's root,
// records no choice of the user's: the folder field then starts where a
// chooser would, in the current file's folder or the working folder, with the
// root still offered below it.
void PresetUnchosenFolder(SessionRec *sess)
{
    if (DlgGet(sess, "ZOPEN.PATH.0") != "1" || DlgGet(sess, "ZOPEN.PATH.1") != SessGetDriveRoot(sess))
        return;
    const std::string start = CodStartFolder(sess);
    DlgPut(sess, "ZOPEN.PATH", start);
    DlgPut(sess, "ZPATHCHOICES", Choice(start) + "," + DlgGet(sess, "ZPATHCHOICES")); // the combo shows its first
}

} // namespace

void DlgFlistOpenOpen(SessionRec *sess)
{
    DlgFlistOpenChoices(sess);
    PresetUnchosenFolder(sess);
    PresetOptions(sess);
    DlgHandle(sess, "FlistOpenLYM", DlgFlistOpenApply);
}

void DlgFlistOpenApply(SessionRec *sess)
{
    if (DlgGet(sess, "FlistOpenLYM.BtnPushed") == "Look for path ...")
        return PickFolder(sess);
    if (!TakeFolder(sess) || !TakeName(sess) || !TakeOptions(sess))
        return;
    // The dialog (this one, or the Dynamic List one that runs this step) is
    // done: what it opens goes on top of what was there before, so that END
    // on the list (or file) returns there, not to the dialog.
    if (SessTopIs(sess, "dialog"))
        SessDropActivity(sess);
    OpenListOrFile(sess);
}
