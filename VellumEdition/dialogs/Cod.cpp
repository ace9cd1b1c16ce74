// The open dialog with the filters of ZFILTERS, the single-file chooser, FILEOPENCOD and the folder chooser.
#include "dialogs/Cod.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileServ.h"
#include "platform/OS.h"
#include "platform/PlatFileDlg.h"

namespace {

// Slots are numbered from 1, so both loops over them run from 1 to 16 inclusive.
constexpr int FILTER_SLOTS = 16;
// Also the size every caller of SelectOneFile must provide for its out buffer. With the two
// closing NULs counted, the longest path that fits has 254 characters.
constexpr size_t SELECT_RESULT_BUF = 256;
// Shared by the folder and all the names of one multi-file choice. A choice that needs more is
// reported as cancelled, so none of its files opens.
constexpr size_t OPEN_RESULT_BUF = 2048;

const char kSelectTitle[] = "Navigate then select or specify a file";
const char kOpenTitle[] = "Keyboard users:  press 'Enter' key to commit,  press 'Esc' key to cancel";
const char kFolderTitle[] = "Navigate to desired directory, then click on 'OK'";
const char kSaveLabel[] = "Save";
// Listed in front of the filters of ZFILTERS: filter index 0 picks it, so a
// chooser that names no filter shows every file.
const std::pair<std::string, std::string> kAllFiles = {"All files", "*"};

std::string Upper(std::string s)
{
    // The cast to unsigned char matters for bytes above 127: toupper is undefined for negative
    // values other than EOF.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string FilterValue(SessionRec *sess, int slot)
{
    return VarStoreGet(sess, ("ZFILTERS." + std::to_string(slot)).c_str());
}

} // namespace

// Splitting at the last blank lets a description contain blanks: "C source files *.c" gives {"C
// source files", "*.c"}. A value without a blank, such as "*.txt", serves as both description and
// pattern. Skipping empty slots moves later filters up, so a position in this list equals its slot
// number only while no earlier slot is empty.
std::vector<std::pair<std::string, std::string>> CodFilterList(SessionRec *sess)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int slot = 1; slot <= FILTER_SLOTS; slot++) {
        const std::string v = FilterValue(sess, slot);
        if (v.empty())
            continue;
        const size_t blank = v.rfind(' ');
        if (blank == std::string::npos)
            out.emplace_back(v, v);
        else
            out.emplace_back(v.substr(0, blank), v.substr(blank + 1));
    }
    return out;
}

namespace {

// The slot (from 1) whose pattern, upper-cased, is the wanted one; 0 when a full
// search finds none; -1 when it stops at an empty slot first.
int FindFilterSlot(SessionRec *sess, const std::string &wanted)
{
    // Stopping at the first empty slot means that a slot found here has no gap before it. It
    // therefore equals the filter's position in CodFilterList, and the caller can use it directly
    // as a filter index.
    for (int slot = 1; slot <= FILTER_SLOTS; slot++) {
        const std::string v = FilterValue(sess, slot);
        if (v.empty())
            return -1;
        const size_t blank = v.rfind(' ');
        if (Upper(blank == std::string::npos ? v : v.substr(blank + 1)) == wanted)
            return slot;
    }
    return 0;
}

// The filter FILEOPENCOD starts with: the one-shot request ZLAST.COD.NAME (used
// up), else the filter chosen last time.
int StartFilterIndex(SessionRec *sess)
{
    // Held as a string of its own because the variable is emptied below.
    const std::string requested = VarStoreGet(sess, "ZLAST.COD.NAME");
    // An unset variable reads as "", which atoi turns into 0, the "All files" entry.
    if (requested.empty())
        return std::atoi(VarStoreGet(sess, "ZLAST.COD.FILTERINDEX"));
    int slot = FindFilterSlot(sess, Upper(requested));
    // Only a search cut short by an empty slot (-1) brings the message and the second search. When
    // all 16 slots are filled and none matches, the result is 0 and "All files" is used silently.
    if (slot < 0) {
        SessMsgf(sess, "DLGCOD01",
                 "Common Open Dialog does not have filter for type '%s', substituting '*.*'\n\nTo set up a filter, "
                 "click on menu OPTIONS, item FILTERS.",
                 requested.c_str());
        slot = FindFilterSlot(sess, "*.*");
    }
    // Emptied whether or not a filter matched, so the next call goes back to the remembered index.
    VarStorePut(sess, "ZLAST.COD.NAME", "");
    return slot > 0 ? slot : 0;
}

// Writes the NUL-separated texts and the closing empty text; false when they do not fit.
bool WriteTexts(char *out, size_t size, const std::vector<std::string> &texts)
{
    // Starts at 1 for the closing empty text. The folder "/d" with the names "a" and "b" needs 1 +
    // 3 + 2 + 2 = 8 bytes. As the sum is at least 1, a buffer of size 0 is refused before anything
    // is written.
    size_t need = 1;
    for (const std::string &t : texts)
        need += t.size() + 1;
    if (need > size)
        return false;
    char *p = out;
    for (const std::string &t : texts) {
        // Copies size + 1 bytes so that each text brings its own NUL along.
        std::memcpy(p, t.c_str(), t.size() + 1);
        p += t.size() + 1;
    }
    *p = '\0';
    return true;
}

// The folder of the first path and each path's name within it (a path
// elsewhere keeps its whole text).
std::vector<std::string> FolderAndNames(const std::vector<std::string> &paths)
{
    const size_t slash = paths[0].rfind('/');
    // A slash at position 0 means the root, which keeps its "/": "/a.txt" gives "/", while
    // "/home/a.txt" gives "/home".
    const std::string folder = slash == std::string::npos ? "" : paths[0].substr(0, slash == 0 ? 1 : slash);
    std::string prefix = folder;
    // The prefix must end in exactly one slash. Without it "/home" would also match "/homework/x",
    // and the names cut out would begin with a slash, which CodOpenFiles takes as the mark of a
    // full path.
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    std::vector<std::string> out = {folder};
    for (const std::string &p : paths)
        out.push_back(p.compare(0, prefix.size(), prefix) == 0 ? p.substr(prefix.size()) : p);
    return out;
}

void OpenChosen(SessionRec *sess, const std::string &path, bool browse)
{
    if (browse)
        FileBrowse(sess, path.c_str());
    else
        FileEdit(sess, path.c_str());
}

} // namespace

namespace {

// Does the work behind all the file choosers here. The kind is set to cancelled first and changed
// only at the very end, so each early return reports a cancel with an empty result and leaves the
// caller's filter index and read-only state as they were.
void RunChooser(SessionRec *sess, const char *title, const char *startDir, const char *preset, char *result,
                int *kind, int *filterIndex, int *readOnly, size_t resultSize, int multiSelect, int readOnlyBox,
                const char *acceptLabel)
{
    *kind = COD_CANCELLED;
    if (resultSize)
        result[0] = '\0';
    PlatOpenFileRequest req;
    req.owner = SessGetMainWnd(sess);
    req.title = title ? title : "";
    req.startDir = startDir ? startDir : "";
    req.presetName = preset ? preset : "";
    req.filters = CodFilterList(sess);
    // Putting "All files" at position 0 makes the n-th filter of CodFilterList index n.
    req.filters.insert(req.filters.begin(), kAllFiles);
    // The size includes "All files": with three filters it is 4, so 1 to 3 are kept, and 4 or a
    // negative number falls back to 0.
    req.filterIndex = *filterIndex > 0 && *filterIndex < (int)req.filters.size() ? *filterIndex : 0;
    req.acceptLabel = acceptLabel ? acceptLabel : "";
    req.multiSelect = multiSelect != 0;
    req.readOnlyBox = readOnlyBox != 0;
    req.readOnly = readOnlyBox && *readOnly;
    std::vector<std::string> paths;
    // The bar must be laid out again right after the dialog, ahead of the check for a cancel;
    // otherwise a cancelled dialog would leave it hidden.
    DlgHidePfKeys(sess);
    const bool chosen = PlatOpenFileDialog(&req, &paths);
    DlgLayoutPfKeys(sess);
    if (!chosen)
        return;
    const bool one = paths.size() == 1;
    // A single file is written as its full path, several as the folder followed by the names. The
    // kind tells the caller which of the two layouts to read.
    if (!WriteTexts(result, resultSize, one ? paths : FolderAndNames(paths))) {
        if (resultSize)
            result[0] = '\0';
        return;
    }
    *filterIndex = req.filterIndex;
    if (readOnlyBox)
        *readOnly = req.readOnly ? 1 : 0;
    *kind = one ? COD_ONE_FILE : COD_FILES;
}

// The local variables take the outputs that this simple form does not pass on. The filter index
// starts at 0 on each call, so no filter is remembered between calls.
void SelectOneFile(SessionRec *sess, char *out, const char *startDir, const char *preset, const char *acceptLabel)
{
    char result[SELECT_RESULT_BUF];
    int kind = COD_CANCELLED, filterIndex = 0, readOnly = 0;
    RunChooser(sess, kSelectTitle, startDir, preset, result, &kind, &filterIndex, &readOnly, sizeof result, 0, 0,
               acceptLabel);
    if (out)
        std::snprintf(out, SELECT_RESULT_BUF, "%s", kind == COD_ONE_FILE ? result : "");
}

} // namespace

void CodGetOpenFileName(SessionRec *sess, const char *title, const char *startDir, const char *preset,
                        char *result, int *kind, int *filterIndex, int *readOnly, size_t resultSize,
                        int multiSelect, int readOnlyBox)
{
    RunChooser(sess, title, startDir, preset, result, kind, filterIndex, readOnly, resultSize, multiSelect,
               readOnlyBox, nullptr);
}

std::string CodStartFolder(SessionRec *sess)
{
    // A task without a directory counts like no task at all. The drive root is the last resort,
    // for when the working folder can't be read.
    if (const TaskRec *task = SessGetCurTask(sess); task && TaskGetDir(task)[0])
        return TaskGetDir(task);
    char cwd[PATH_BUF];
    return OS_cwd_get(cwd, sizeof cwd) == 0 ? cwd : SessGetDriveRoot(sess);
}

void CodSelectFile(SessionRec *sess, char *out, const char *startDir, const char *preset)
{
    SelectOneFile(sess, out, startDir, preset, nullptr);
}

void CodSelectSaveFile(SessionRec *sess, char *out, const char *startDir, const char *preset)
{
    SelectOneFile(sess, out, startDir, preset, kSaveLabel);
}

// Even a cancelled dialog has effects: the start folder is stored if none was remembered, and a
// filter request is used up. The chosen filter, the browse mode and the new folder are stored only
// after a confirmed choice, and before any file is opened.
void CodOpenFiles(SessionRec *sess)
{
    std::string start = VarStoreGet(sess, "ZLAST.COD.PATH");
    if (start.empty()) {
        start = CodStartFolder(sess);
        VarStorePut(sess, "ZLAST.COD.PATH", start.c_str());
    }
    int filterIndex = StartFilterIndex(sess);
    // The box starts ticked only for the exact text "TRUE"; any other value, or none, means edit.
    int readOnly = std::strcmp(VarStoreGet(sess, "ZBROWSE"), "TRUE") == 0;
    std::vector<char> result(OPEN_RESULT_BUF);
    int kind = COD_CANCELLED;
    CodGetOpenFileName(sess, kOpenTitle, start.c_str(), nullptr, result.data(), &kind, &filterIndex, &readOnly,
                       result.size(), 1, 1);
    if (kind == COD_CANCELLED)
        return;
    VarStorePut(sess, "ZLAST.COD.FILTERINDEX", std::to_string(filterIndex).c_str());
    VarStoreSetPersist(sess, "ZLAST.COD.FILTERINDEX", 1);
    VarStorePut(sess, "ZBROWSE", readOnly ? "TRUE" : "FALSE");
    const bool browse = readOnly != 0;
    if (kind == COD_ONE_FILE) {
        const std::string path = result.data();
        const size_t slash = path.rfind('/');
        // The trailing slash is kept, so "/d/x.txt" stores "/d/". A path without a slash names no
        // folder, and the start folder is stored again.
        VarStorePut(sess, "ZLAST.COD.PATH", slash == std::string::npos ? start.c_str() : path.substr(0, slash + 1).c_str());
        VarStoreSetPersist(sess, "ZLAST.COD.PATH", 1);
        OpenChosen(sess, path, browse);
        return;
    }
    std::string folder = result.data();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    VarStorePut(sess, "ZLAST.COD.PATH", folder.c_str());
    VarStoreSetPersist(sess, "ZLAST.COD.PATH", 1);
    // Copied before the variable is overwritten, so that the user's setting can be put back after
    // the loop. A return added between the two steps would leave the temporary setting in force.
    const std::string newEdits = VarStoreGet(sess, "ZNEWEDITS");
    VarStorePut(sess, "ZNEWEDITS", "KeepInCurrentSession"); // every chosen file opens in this instance
    // Begins behind the folder's NUL and steps from name to name until it meets the empty text
    // that WriteTexts puts last. A name starting with "/" came from another folder and is used as
    // it is.
    for (const char *name = result.data() + std::strlen(result.data()) + 1; *name; name += std::strlen(name) + 1)
        OpenChosen(sess, name[0] == '/' ? std::string(name) : folder + name, browse);
    VarStorePut(sess, "ZNEWEDITS", newEdits.c_str());
}

void CodBrowseFolder(SessionRec *sess, char *out)
{
    if (!out)
        return;
    out[0] = '\0';
    std::string folder;
    // A path too long for the buffer leaves out empty rather than cut short, since a shortened
    // path could name a different folder.
    if (PlatBrowseFolderDialog(SessGetMainWnd(sess), kFolderTitle, &folder) && folder.size() < PATH_BUF)
        std::snprintf(out, PATH_BUF, "%s", folder.c_str());
}
