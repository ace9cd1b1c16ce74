// The recent files dialog "recent": the files of the file history, sorted by
// name or in history order, and a file verb on the selected ones, their
// removal from the history, or an empty history.
#include <cstdio>
#include <string>
#include <vector>

#include "core/FileHist.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgEditState.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgLists.h"
#include "dialogs/DlgApply.h"
#include "files/FileServ.h"

namespace {

constexpr const char *kAgain = "RECENT";
constexpr size_t kNameMax = 32;
constexpr size_t kNameCut = 29;
constexpr const char *kArrow = "  --> ";

struct Recent {
    std::string name; // the file name, whole
    std::string path;
};

std::string FileName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

std::string ShownName(const std::string &name)
{
    return name.size() > kNameMax ? name.substr(0, kNameCut) + "..." : name;
}

// The listed slots: those whose path holds a "/".
std::vector<Recent> Listed(SessionRec *sess)
{
    std::vector<Recent> files;
    for (int i = 0; i < SESS_FILE_HIST; i++) {
        const char *slot = SessGetFileHist(sess, i);
        if (slot && std::string(slot).find('/') != std::string::npos)
            files.push_back({FileName(slot), slot});
    }
    return files;
}

// Inserted before the first row whose upper-cased name is greater, or right
// after the first whose upper-cased name is equal; else appended.
std::vector<Recent> SortedByName(const std::vector<Recent> &files)
{
    std::vector<Recent> rows;
    for (const Recent &f : files) {
        const std::string key = DlgUpper(f.name);
        size_t at = rows.size();
        for (size_t i = 0; i < rows.size(); i++) {
            const std::string other = DlgUpper(rows[i].name);
            if (other > key) {
                at = i;
                break;
            }
            if (other == key) {
                at = i + 1;
                break;
            }
        }
        rows.insert(rows.begin() + (long)at, f);
    }
    return rows;
}

// An emptied slot holds the text of one never filled (a history file without
// a line for it would let the next load keep an older entry there).
void EmptySlot(char *slot) { snprintf(slot, SESS_HIST_BUF, "%s", SESS_FILE_HIST_EMPTY); }

void EmptyHistory(SessionRec *sess)
{
    for (int i = 0; i < SESS_FILE_HIST; i++)
        if (char *slot = SessGetFileHist(sess, i))
            EmptySlot(slot);
    SessBuildRecentMenu(sess);
    FileHistSave(sess);
}

bool SortChanged(SessionRec *sess, const DlgEditState *state)
{
    return state && DlgGet(sess, "ZRECENT.SORTBYNAME") != state->recentSortByName;
}

// The path of a row: what follows the arrow after the name field; "" when the
// row has no arrow there. A name may itself hold "--> ".
std::string RowPath(const std::string &row, const DlgEditState *state)
{
    const size_t at = state ? (size_t)state->recentNameWidth : 0;
    const std::string arrow = kArrow;
    if (row.size() < at + arrow.size() || row.compare(at, arrow.size(), arrow) != 0)
        return "";
    return row.substr(at + arrow.size());
}

} // namespace

void RecentFileRemove(SessionRec *sess, const char *path)
{
    for (int i = 0; i < SESS_FILE_HIST; i++) {
        char *slot = SessGetFileHist(sess, i);
        if (slot && std::string(slot) == path) {
            EmptySlot(slot);
            break;
        }
    }
    SessBuildRecentMenu(sess);
    FileHistSave(sess);
}

void DlgRecentOpen(SessionRec *sess)
{
    FileHistLoad(sess);
    DlgPut(sess, "RECENT.POPUP.REPLY", "");
    std::vector<Recent> files = Listed(sess);
    size_t width = 0;
    for (const Recent &f : files)
        width = std::max(width, std::min(f.name.size(), kNameMax));
    const std::string sort = DlgGet(sess, "ZRECENT.SORTBYNAME");
    if (DlgEditState *state = DlgEditStateGet(sess)) {
        snprintf(state->recentSortByName, sizeof state->recentSortByName, "%s", sort.c_str());
        state->recentNameWidth = (int)width;
    }
    if (sort == "TRUE")
        files = SortedByName(files);
    std::vector<std::string> rows;
    for (const Recent &f : files)
        rows.push_back(DlgPad(ShownName(f.name), width) + kArrow + f.path);
    DlgPutRows(sess, "ZMRULIST", rows);
    DlgHandle(sess, "recent", DlgRecentApply);
}

void DlgRecentApply(SessionRec *sess)
{
    std::string verb = DlgUpper(DlgListChoice(sess, "Recent"));
    if (verb == "OK")
        verb = "EDIT";
    const DlgEditState *state = DlgEditStateGet(sess);
    if (verb == "RESET") {
        EmptyHistory(sess);
        return DlgShowAgain(sess, kAgain);
    }
    const long selected = DlgSelectionCount(sess, "ZMRULIST");
    if (selected < 1) {
        if (!SortChanged(sess, state))
            SessMsg(sess, "DLGRECENT5", "Must select a file before applying operation.");
        return DlgShowAgain(sess, kAgain);
    }
    std::vector<std::string> paths;
    for (long i = 1; i <= selected; i++)
        paths.push_back(RowPath(DlgGet(sess, "ZMRULIST.REPLY." + std::to_string(i)), state));
    const int32_t tasks = SessGetTaskCount(sess);
    bool end = false;
    for (const std::string &path : paths) {
        if (path.empty())
            continue;
        if (verb == "XCLUDE") {
            RecentFileRemove(sess, path.c_str());
            continue;
        }
        if (FileServDispatchVerb(sess, path.c_str(), verb.c_str()) != 0)
            break;
        if ((verb[0] == 'E' || verb[0] == 'B') && SessGetTaskCount(sess) == tasks)
            end = true;
    }
    if (end)
        SessPopActivity(sess);
    else if (verb == "XCLUDE")
        DlgShowAgain(sess, kAgain);
}
