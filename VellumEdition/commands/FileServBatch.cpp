// CHANGE, FIND and SETEOR over files: a hidden task per file, and the walk over
// a list of files with the progress window and Esc.
#include "commands/FileServBatch.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "commands/Bounds.h"
#include "commands/Epcmd.h"
#include "commands/Find.h"
#include "commands/TaskLife.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "core/Charset.h"
#include "files/FileKeep.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileProfCache.h"
#include "filelists/Flist.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// The session runs without windows and loads quietly only while one file is
// worked on; the modes go off again however the work ends.
class HiddenMode {
public:
    explicit HiddenMode(SessionRec *sess) : sess_(sess) {
        SessSetNoWindowMode(sess_, 1);
        SessSetQuietLoad(sess_, 1);
    }
    ~HiddenMode() {
        SessSetNoWindowMode(sess_, 0);
        SessSetQuietLoad(sess_, 0);
    }
    HiddenMode(const HiddenMode &) = delete;
    HiddenMode &operator=(const HiddenMode &) = delete;

private:
    SessionRec *sess_;
};

// Ends the hidden task. When ending refuses (the save failed), the changes
// are dropped and the task ends unsaved: a hidden task must not outlive the call.
void EndHidden(TaskRec *task)
{
    if (TaskEnd(task))
        return;
    TaskSetModified(task, 0);
    TaskEnd(task);
}

// A file changed by a batch command is saved only when every byte outside
// the changed lines comes back as it was read; otherwise the changes are
// dropped, the file stays untouched and *refusal says why.
bool KeepsFileBytes(SessionRec *sess, TaskRec *task, const char *verb, std::string *refusal)
{
    FileLoadRest(task);
    std::string why = FileKeepBatchRefusal(task);
    if (why.empty())
        return true;
    TaskSetModified(task, 0);
    *refusal = why;
    SessMsgf(sess, "FILE68", "File  '%s'\n\nnot saved by %s: %s.", TaskGetPath(task), verb, why.c_str());
    return false;
}

int ChangeInTask(TaskRec *task, const char *operands, std::string *refusal)
{
    if (!TaskIsSaveable(task))
        return 0;
    FileLoadRest(task);
    std::string text = std::string("all quiet ") + operands;
    TextChangeByParms(task, text.c_str());
    FindParms *fp = TaskGetFindBlock(task);
    int result = 0;
    if (fp && !fp->error && TaskGetFindLineCount(task) > 0)
        result = TaskGetFindStrCount(task);
    if (TaskIsModified(task) && !KeepsFileBytes(TaskGetSession(task), task, "CHANGE", refusal))
        return 0;
    TaskSetQuietSave(task, 1);
    return result;
}

const char *ProgressTitle(BatchVerb verb)
{
    switch (verb) {
    case BatchVerb::Change: return "File List Change";
    case BatchVerb::Find: return "File List Find";
    case BatchVerb::SetEor: return "File List SETEOR";
    }
    return "";
}

void CancelledMsg(SessionRec *sess, BatchVerb verb)
{
    switch (verb) {
    case BatchVerb::Change: SessMsg(sess, "PCMDFLIST25", "File List CHANGE cancelled via ESC key"); break;
    case BatchVerb::Find: SessMsg(sess, "PCMDFLIST60", "File List FIND cancelled via ESC key"); break;
    case BatchVerb::SetEor: SessMsg(sess, "PCMDFLIST260", "File List SETEOR cancelled via ESC key"); break;
    }
}

std::string Counted(int n, const char *word)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%s", n, word);
    return buf;
}

// The result of one file as its result line shows it; *stop = true after an
// error that ends the walk.
std::string RunOne(SessionRec *sess, BatchVerb verb, const std::string &path, const char *operands, bool *stop)
{
    if (verb == BatchVerb::Change) {
        VarStorePut(sess, "ZFIND.SAVE", "TRUE");
        std::string refusal;
        int n = FileServBatchChange(sess, path.c_str(), operands, &refusal);
        if (!refusal.empty())
            return "not saved: " + refusal;
        return n > 0 ? Counted(n, "Change") : "not changed";
    }
    if (verb == BatchVerb::Find) {
        VarStorePut(sess, "ZFIND.SAVE", "TRUE");
        int n = FileServBatchFind(sess, path.c_str(), operands);
        if (n < 0) {
            SessMsg(sess, "PCMDFLIST55",
                    "File List FIND request terminated due to error, correct error and try again.");
            *stop = true;
            return "error";
        }
        return n > 0 ? Counted(n, "Find") : "not found";
    }
    std::string refusal;
    int result = FileServBatchSetEor(sess, path.c_str(), operands, &refusal);
    if (!refusal.empty())
        return "not saved: " + refusal;
    return result == 0 ? "SetEOR" : "not changed";
}

// The checks of FileServFindCannotHit on the file's profile: loading it
// keeps every record a run of the file's bytes (blanks aside), translates no
// byte, and runs no macro and shows no message that a skipped load would lose.
bool ProfileKeepsBytes(SessionRec *sess, const FileProf *prof)
{
    if (!prof || FileProfGetCharsetFile(prof) == CHARSET_EBCDIC || FileProfGetRecfm(prof) != 'V')
        return false;
    bool suppressed = !std::strcmp(VarStoreGet(sess, "ZSUPPRESSIANDX"), "TRUE");
    if (!suppressed && (*VarStoreGet(sess, "ZIMACRO") || prof->Imacro[0]))
        return false;
    // The once-per-session font warning of a new task would move to another file.
    std::string face = VarStoreGet(sess, "ZFONT.EDIT");
    face = face.substr(0, face.find(','));
    int32_t display = FileProfGetCharsetDisplay(prof);
    return !((display == 1 && face != "Terminal") || (display == 0 && face == "Terminal"));
}

// The raw bytes against the string: not found, no tab that the load would
// expand, and no record long enough for the load to stop or widen the profile
// with a message. The scan ends at the first of these it meets: any one of
// them means the file is loaded and searched.
bool BytesCannotHold(const FileProf *prof, const char *path, const std::string &str, int exact)
{
    OsFileScanStop stop{};
    stop.atTab = FileProfGetTabsIn(prof) > 0;
    char option = prof->LongRecordOption[0];
    stop.lineLimit = option == 'F' || option == 'T' ? -1 : FileProfGetMaxRecLen(prof);
    OsFileScan scan{};
    if (OS_file_scan(path, str.data(), str.size(), exact ? 0 : 1, stop, &scan) != 0)
        return false;
    return !scan.found && !scan.hasTab && scan.longestLine == 0;
}

using FileIds = std::set<std::pair<uint64_t, uint64_t>>;

// Notes the device and inode the path names now; false when it names a file
// noted before (a link, one folder reached twice): a CHANGE run twice on one
// file would change it twice.
bool NoteFile(SessionRec *sess, const std::string &path, FileIds *done)
{
    OsFileStat st{};
    return OS_file_stat(sess, path.c_str(), &st) != 0 || done->insert({st.device, st.inode}).second;
}

} // namespace

bool FileServFindCannotHit(SessionRec *sess, const char *path, const char *operands)
{
    std::string str;
    int exact = 0;
    // The operand text with " quiet" must stay within the parser's 255 characters.
    if (!path || !operands || std::strlen(operands) + 6 > 255 || !FindPlainStringOperand(operands, &str, &exact))
        return false;
    // Choosing the profile may ask the user; that question must not come twice.
    const char *noMatch = VarStoreGet(sess, "ZNOMATCHONFILEPROF");
    if (!std::strcmp(noMatch, "PROMPT") || !std::strcmp(noMatch, "CREATE") || *VarStoreGet(sess, "ZMAXRECLEN"))
        return false;
    OsFileStat st{};
    // A file that cannot be read fails the scan below.
    if (OS_file_stat(sess, path, &st) != 0 || !st.isRegular || st.size <= 0)
        return false;
    // Within a file list's FIND the profile of each file type is chosen once;
    // a type whose profile gives a message when read is not judged from the
    // bytes, so each of its files is loaded and shows it as its load does.
    FlistContext *fl = SessGetCurFlist(sess);
    if (fl && fl->findProfiles) {
        bool quiet = false;
        const FileProf *prof = FileProfCacheFor(sess, fl->findProfiles, path, &quiet);
        return quiet && ProfileKeepsBytes(sess, prof) && BytesCannotHold(prof, path, str, exact);
    }
    char type[64] = "";
    FileProfSelect(sess, path, type);
    FileProf *prof = FileProfRead(sess, type);
    bool cannot = ProfileKeepsBytes(sess, prof) && BytesCannotHold(prof, path, str, exact);
    FileProfFree(sess, prof);
    return cannot;
}

int FileServBatchChange(SessionRec *sess, const char *path, const char *operands, std::string *refusal)
{
    std::string why;
    int result = 0;
    {
        HiddenMode hidden(sess);
        TaskRec *task = TaskNew(sess, path, 0);
        if (task) {
            result = ChangeInTask(task, operands, &why);
            EndHidden(task);
        }
    }
    if (refusal)
        *refusal = why;
    return result;
}

int FileServBatchFind(SessionRec *sess, const char *path, const char *operands)
{
    if (FileServFindCannotHit(sess, path, operands)) {
        // What the parse and the end of the hidden task would have left behind.
        VarStorePut(sess, "ZFIND.SAVE", "");
        VarStorePut(sess, "ZEDITVIACMDLINE", "FALSE");
        return 0;
    }
    return FileServBatchFindLoaded(sess, path, operands);
}

int FileServBatchFindLoaded(SessionRec *sess, const char *path, const char *operands)
{
    HiddenMode hidden(sess);
    TaskRec *task = TaskNew(sess, path, 1);
    if (!task)
        return 0;
    FileLoadRest(task);
    std::string text = std::string(operands) + " quiet";
    int result = 0;
    if (FindRunText(task, text.c_str()) != 0)
        result = -1;
    else if (TaskGetFindLineCount(task) > 0)
        result = TaskGetFindStrCount(task);
    EndHidden(task);
    return result;
}

int FileServBatchSetEor(SessionRec *sess, const char *path, const char *operands, std::string *refusal)
{
    HiddenMode hidden(sess);
    TaskRec *task = TaskNew(sess, path, 0);
    if (!task)
        return -1;
    int result = TaskSetEor(task, operands);
    std::string why;
    if (result == 0 && !KeepsFileBytes(sess, task, "SETEOR", &why))
        result = 1;
    if (refusal)
        *refusal = why;
    if (result == 0) {
        TaskSetQuietSave(task, 1);
        // SAVE runs on the current task; the hidden task is current for this command only.
        TaskRec *previous = SessGetCurTask(sess);
        SessSetCurTask(sess, task);
        EpcmdDispatch(sess, "SAVE");
        SessSetCurTask(sess, previous);
    }
    EndHidden(task);
    return result;
}

std::vector<std::string> FileServBatchOverFiles(SessionRec *sess, BatchVerb verb,
                                                const std::vector<std::string> &paths, const char *operands)
{
    std::vector<std::string> lines;
    FileIds done;
    VarStorePut(sess, "ZSUPPRESSIANDX", "TRUE");
    SessProgressShow(sess, ProgressTitle(verb));
    for (const std::string &path : paths) {
        if (!NoteFile(sess, path, &done))
            continue;
        SessProgressText(sess, path.c_str());
        bool stop = false;
        lines.push_back(path + "  " + RunOne(sess, verb, path, operands, &stop));
        NoteFile(sess, path, &done); // a save puts a new file in the old one's place
        if (stop)
            break;
        if (PlatPollEsc()) {
            CancelledMsg(sess, verb);
            break;
        }
    }
    VarStorePut(sess, "ZSUPPRESSIANDX", "FALSE");
    if (SessIsProgressShown(sess))
        SessProgressHide(sess);
    return lines;
}
