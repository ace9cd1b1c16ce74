// Saving a task's lines: record writers, tab compression, backups and the safe replace of the file.
#include "files/FileSave.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/FileHooks.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Options.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileKeep.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/SeqNum.h"
#include "platform/OS.h"

// The open output of one save: bytes are gathered in a block and appended to
// a new file beside the old one, which replaces it only when all went well.
struct FileWriter {
    OsReplace *rep;
    uint8_t *buf;      // the block, owned by the save (WriteNewVersion)
    int32_t used;
    int32_t cap;
    int32_t failed;
    uint8_t *tabbed;   // a record after tab compression (never longer), owned likewise
};

namespace {

const int32_t OUT_BLOCK = 1 << 20;
const uint8_t EOF_BYTE = 0x1A;

const int32_t TABBED_MAX = MAX_REC_LEN + 256; // room for a record after tab compression

bool VarIs(SessionRec *sess, const char *name, const char *value) {
    return std::strcmp(VarStoreGet(sess, name), value) == 0;
}

bool Flush(FileWriter *w) {
    if (w->failed) return false;
    if (w->used > 0 && OS_replace_write(w->rep, w->buf, (size_t)w->used) != 0) w->failed = 1;
    w->used = 0;
    return !w->failed;
}

// Refuses the save: the task may not end, its changes stay.
int SaveRefused(TaskRec *task, const char *id, const char *text) {
    TaskSetEndAllowed(task, 0);
    SessMsg(TaskGetSession(task), id, text);
    return -1;
}

int BackupFailed(TaskRec *task, const char *fmt, const char *arg) {
    char text[3 * PATH_BUF];
    std::snprintf(text, sizeof text, fmt, arg);
    return SaveRefused(task, "FILE75", text);
}

void AddSlash(char *path, size_t size) {
    size_t n = std::strlen(path);
    if ((n == 0 || path[n - 1] != '/') && n + 1 < size) {
        path[n] = '/';
        path[n + 1] = 0;
    }
}

// ---- Backups ---------------------------------------------------------------

// The backup folder that the backup-path list names for the file's folder, or "".
void FindListedBackupFolder(SessionRec *sess, const char *fileDir, char *out) {
    out[0] = 0;
    for (BackupPathRec *r = OptionsReadBackupPaths(sess); r; r = r->next) {
        char folder[PATH_BUF];
        std::snprintf(folder, sizeof folder, "%s", r->path);
        AddSlash(folder, sizeof folder);
        // Whether two folders are the same is decided by the folders themselves.
        if (folder[1] && (std::strcmp(folder, fileDir) == 0 || OS_same_file(folder, fileDir))) {
            std::snprintf(out, PATH_BUF, "%s", r->backupPath);
            return;
        }
    }
}

// ".bak" beside the file: the original, which stays in place until the new
// version replaces it. The save writes the new version to a new file renamed
// over the old name, never into the original, so the original itself can be
// the backup under a second name: no copy of a large file, and replacing the
// old name frees nothing. A file with other names, or one that cannot get a
// second name, is copied.
int BackupBesideFile(TaskRec *task, const char *path) {
    SessionRec *sess = TaskGetSession(task);
    char bak[PATH_BUF + 8];
    std::snprintf(bak, sizeof bak, "%s.bak", path);
    if (OS_file_exists(sess, bak) && OS_file_delete(sess, bak) != 0)
        return BackupFailed(task, "Unable to delete old backup file '%s.bak', use SAVEAS to save.", path);
    if (OS_file_link(path, bak) != 0 && OS_file_copy(sess, path, bak, 0) != 0)
        return BackupFailed(task, "Unable to rename original file to '%s.bak' for backup, use SAVEAS to save.",
                            path);
    return 0;
}

int BackupIntoFolder(TaskRec *task, const char *path, const char *folderIn) {
    SessionRec *sess = TaskGetSession(task);
    char folder[PATH_BUF];
    std::snprintf(folder, sizeof folder, "%s", folderIn);
    if (!OS_file_is_dir(sess, folder))
        return BackupFailed(task,
                            "Specified backup path does not exist:\n\n        %s\n\nCreate this path then "
                            "SAVE your file again.",
                            folder);
    AddSlash(folder, sizeof folder);
    if (std::strcmp(folder, TaskGetDir(task)) == 0 || OS_same_file(folder, TaskGetDir(task)))
        return SaveRefused(task, "FILE75",
                           "Can not backup modified file, backup path is same as current path, use "
                           "SAVEAS to save.");
    char mapped[PATH_BUF], target[PATH_BUF * 2];
    PathMapNetworkDrive(sess, folder, mapped);
    std::snprintf(target, sizeof target, "%s%s", mapped, TaskGetFileName(task));
    if (OS_file_copy(sess, path, target, 1) != 0)
        return BackupFailed(task, "Unable to copy modified file '%s' for backup, use SAVEAS to save.", path);
    return 0;
}

bool BackupWanted(TaskRec *task) {
    SessionRec *sess = TaskGetSession(task);
    if (VarIs(sess, "ZBACKUP", "ALWAYS")) return true;
    return VarIs(sess, "ZBACKUP", "FILEPROF") && FileProfGetBackup(TaskGetProfile(task)) == 1;
}

int MakeBackup(TaskRec *task, const char *path) {
    SessionRec *sess = TaskGetSession(task);
    if (!BackupWanted(task) || !OS_file_exists(sess, path) || OS_file_size(sess, path) == 0) return 0;
    char folder[PATH_BUF];
    FindListedBackupFolder(sess, TaskGetDir(task), folder);
    const FileProf *prof = TaskGetProfile(task);
    if (!folder[0] && prof && prof->BackupPath[0])
        std::snprintf(folder, sizeof folder, "%s", prof->BackupPath);
    return folder[0] ? BackupIntoFolder(task, path, folder) : BackupBesideFile(task, path);
}

// ---- Checks before writing ---------------------------------------------------

// Runs ZXMACRO, else the profile's Xmacro, as an edit primary command.
void RunExitMacro(TaskRec *task) {
    SessionRec *sess = TaskGetSession(task);
    const char *macro = VarStoreGet(sess, "ZXMACRO");
    const FileProf *prof = TaskGetProfile(task);
    if (!*macro && prof) macro = prof->Xmacro;
    // An exit macro that saves must not run itself again.
    if (!*macro || VarIs(sess, "ZSUPPRESSIANDX", "TRUE") || SessIsExitMacroRunning(sess)) return;
    // Run as given, never cut: a piece of a longer name would run as another command.
    std::string text = macro;
    SessSetExitMacroRunning(sess, 1);
    FileRunEditCommand(sess, text.c_str());
    SessSetExitMacroRunning(sess, 0);
}

// True when the file on disk is no longer the one this task loaded or last
// saved (another program wrote or replaced it).
bool ChangedOnDisk(TaskRec *task, const char *path) {
    const FileState *fs = TaskGetFileState(task);
    if (!fs || !fs->diskKnown) return false;
    OsFileStat st;
    if (OS_file_stat(TaskGetSession(task), path, &st) != 0) return false;
    return st.mtime != fs->diskTime || st.mtimeNs != fs->diskTimeNs || st.size != fs->diskSize ||
           st.device != fs->diskDevice || st.inode != fs->diskInode;
}

void RecordSavedStamp(TaskRec *task, const char *path) {
    FileState *fs = TaskGetFileState(task);
    OsFileStat st;
    if (!fs) return;
    if (OS_file_stat(TaskGetSession(task), path, &st) != 0) {
        fs->diskKnown = 0;
        return;
    }
    fs->diskKnown = 1;
    fs->diskTime = fs->savedFileTime = st.mtime;
    fs->diskTimeNs = st.mtimeNs;
    fs->diskSize = st.size;
    fs->diskDevice = st.device;
    fs->diskInode = st.inode;
}

// ---- Writing the lines -------------------------------------------------------

// Pads or strips the line as the record format asks; false when it cannot grow.
bool ShapeLine(TaskRec *task, LineRec *line) {
    FileProf *prof = TaskGetProfile(task);
    char recfm = FileProfGetRecfm(prof);
    int32_t max = FileProfGetMaxRecLen(prof);
    const char *trail = prof ? prof->TrailingBlanksOption : "";
    bool pad = recfm == 'F' || (recfm == 'V' && trail[0] == 'P');
    if (pad && LineGetLength(line) < max) {
        if (LinePadToLength(task, line, max) != 0) return false;
        if (recfm == 'F') TaskSetRecsPadded(task, 1);
    } else if (recfm == 'V' && trail[0] == 'S') {
        LineStripTrailingPad(task, line);
    }
    return true;
}

int WriteLine(TaskRec *task, FileWriter *out, LineRec *line) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(LineGetText(line));
    int32_t len = LineGetLength(line);
    const FileProf *prof = TaskGetProfile(task);
    if (len > 0 && FileProfGetRecfm(prof) == 'V' && FileProfGetTabsOut(prof) >= 1) {
        int32_t tabbed = 0;
        FileEntabRecord(task, out->tabbed, bytes, &tabbed, len, FileProfGetTabsOut(prof));
        return FileWriteRecord(task, out, out->tabbed, tabbed);
    }
    return FileWriteRecord(task, out, bytes, len);
}

// What writing the new version came to.
enum WriteOutcome { WRITTEN, RECORDS_FAILED, EOF_BYTE_FAILED };

// What each record of one save takes, found once: the profile and the file
// state stay as they are while the lines are written. Records of RECFM V
// without tab compression and of RECFM F are written straight from the
// plan; others, and records that must be padded, go the general way
// (ShapeLine and WriteLine), which the plan reproduces byte for byte.
struct RecordPlan {
    bool direct;     // RECFM V without tab compression, or RECFM F
    bool strip;      // RECFM V, trailing blanks stripped
    bool pad;        // short records are padded to max
    int32_t max;
    char blank;
    uint8_t end[2];  // the record end of RECFM V
    int32_t endLen;
};

RecordPlan PlanRecords(TaskRec *task) {
    const FileProf *prof = TaskGetProfile(task);
    char recfm = FileProfGetRecfm(prof);
    const char *trail = prof ? prof->TrailingBlanksOption : "";
    RecordPlan plan{};
    plan.direct = recfm == 'F' || (recfm == 'V' && FileProfGetTabsOut(prof) < 1);
    plan.strip = recfm == 'V' && trail[0] == 'S';
    plan.pad = recfm == 'F' || (recfm == 'V' && trail[0] == 'P');
    plan.max = FileProfGetMaxRecLen(prof);
    plan.blank = TaskBlankChar(task);
    if (recfm == 'V') {
        const FileState *fs = TaskGetFileState(task);
        const char *term = fs && fs->terminator[0] ? fs->terminator : prof ? prof->NewFileRecordTerminator : "";
        FileChars ch = FileCharsOf(task);
        plan.end[0] = ch.cr;
        plan.end[1] = ch.lf;
        plan.endLen = 2;
        if (std::strcmp(term, "LF") == 0) {
            plan.end[0] = ch.lf;
            plan.endLen = 1;
        } else if (std::strcmp(term, "CR") == 0) {
            plan.endLen = 1;
        }
    }
    return plan;
}

// Room for n more bytes in the block, flushing it first when they do not fit
// after what it holds; false when writing failed. n is at most the block.
bool MakeRoom(FileWriter *out, int32_t n) {
    return !out->failed && (out->cap - out->used >= n || Flush(out));
}

// A record's bytes and the record end, copied into the block. Every line of
// a save passes here: the line's fields are read straight from it.
int WritePlannedRecord(const RecordPlan &plan, FileWriter *out, LineRec *line) {
    const char *text = line->text;
    int32_t len = line->length;
    if (plan.strip && len > 0 && text[len - 1] == plan.blank) {
        while (len > 0 && text[len - 1] == plan.blank) --len;
        LineSetLength(line, len);
    }
    if (!MakeRoom(out, len + plan.endLen)) return -1;
    uint8_t *at = out->buf + out->used;
    // An empty record may have no text at all (a null pointer).
    if (len > 0) std::memcpy(at, text, (size_t)len);
    for (int32_t i = 0; i < plan.endLen; ++i) at[len + i] = plan.end[i];
    out->used += len + plan.endLen;
    return 0;
}

// Writes the records of a run of packed records straight from their bytes,
// without making them lines: 0, or -1 when writing failed; 1 when one of them
// must be shaped (nothing is written then).
int WritePackedRun(const RecordPlan &plan, FileWriter *out, const LineRec *run) {
    if (!plan.direct) return 1;
    if (!MakeRoom(out, LinePackCopySize(run, plan.endLen))) return -1;
    int32_t n = LinePackCopyOut(run, reinterpret_cast<char *>(out->buf + out->used), plan.end, plan.endLen,
                                plan.pad ? plan.max : 0, plan.strip ? (uint8_t)plan.blank : -1);
    if (n < 0) return 1;
    out->used += n;
    return 0;
}

// Writes every TEXT line, then the end-of-file byte. The records are flushed
// before that byte is added, so a failure of the byte alone is told apart.
WriteOutcome WriteAllLines(TaskRec *task, FileWriter *out) {
    // The texts need not lie in line order (SORT moves them between lines):
    // the text a few lines ahead is fetched while this one is written.
    // Runs of packed records are written from their bytes as they come.
    const int kReadAhead = 64;
    const RecordPlan plan = PlanRecords(task);
    ListNode *ahead = TaskGetLineList(task)->first;
    for (int i = 0; ahead && i < kReadAhead; ++i) ahead = ahead->next;
    for (ListNode *n = TaskGetLineList(task)->first; n; n = n->next) {
        if (ahead) {
            const LineRec *next = reinterpret_cast<const LineRec *>(ahead);
            if (!LineIsPacked(next)) __builtin_prefetch(next->text);
            ahead = ahead->next;
        }
        LineRec *l = reinterpret_cast<LineRec *>(n);
        if (LineIsPacked(l)) {
            int rc = WritePackedRun(plan, out, l);
            if (rc < 0) return RECORDS_FAILED;
            if (rc == 0) continue;
            // Records the plan must shape become lines and go the line's way.
            if (!(l = LinePackTakeAll(l))) return RECORDS_FAILED;
            n = AsListNode(l);
        }
        if (l->type != LINE_TEXT) continue;
        if (plan.direct && !(plan.pad && l->length < plan.max)) {
            if (WritePlannedRecord(plan, out, l) != 0) return RECORDS_FAILED;
            continue;
        }
        if (!ShapeLine(task, l) || WriteLine(task, out, l) != 0) return RECORDS_FAILED;
    }
    if (TaskLostLines(task) || !Flush(out)) return RECORDS_FAILED;
    const FileProf *prof = TaskGetProfile(task);
    if (FileProfGetRecfm(prof) == 'V' && prof && prof->BOOLeofwrite) {
        const uint8_t eof = EOF_BYTE;
        if (FileWriteBytes(out, &eof, 1) != 0 || !Flush(out)) return EOF_BYTE_FAILED;
    }
    return WRITTEN;
}

// The name of the ".bak" backup beside the file.
void BackupNameOf(const char *path, char *bak, size_t size) {
    std::snprintf(bak, size, "%s.bak", path);
}

// True when the file has more names than this one (hard links): those names
// must see the new version too, so it is written into the file itself. A
// ".bak" made as a second name is not one of them: it is to keep the old
// version (it was made only for a file with no other name).
bool HasOtherNames(TaskRec *task, const char *path) {
    OsFileStat st;
    char bak[PATH_BUF + 8];
    BackupNameOf(path, bak, sizeof bak);
    return OS_file_stat(TaskGetSession(task), path, &st) == 0 && st.isRegular && st.links > 1 &&
           !OS_same_file(path, bak);
}

// After a failed write in place: whether the old bytes went back, and where
// they are when they did not.
void TellInPlaceEnd(SessionRec *sess, const char *path, const OsReplaceEnd &end) {
    if (end.restored)
        SessMsgf(sess, "FILE85", "The old content of %s was put back.", path);
    else if (!end.kept.empty())
        SessMsgf(sess, "FILE85", "The old content of %s could not be put back; it is kept in %s.", path,
                 end.kept.c_str());
}

// Writes the new version beside the file and puts it in place, or, for a
// file with other names, into the file itself; -1 after a message, the old
// file then unchanged.
int WriteNewVersion(TaskRec *task, const char *path) {
    SessionRec *sess = TaskGetSession(task);
    // What an earlier save that was killed left beside the file goes first.
    OS_replace_remove_leftovers(path);
    std::vector<uint8_t> block((size_t)OUT_BLOCK), tabbed((size_t)TABBED_MAX);
    bool inPlace = HasOtherNames(task, path);
    FileWriter out = {inPlace ? OS_replace_begin_in_place(sess, path) : OS_replace_begin(sess, path),
                      block.data(), 0, OUT_BLOCK, 0, tabbed.data()};
    if (!out.rep) {
        char text[PATH_BUF + 64];
        std::snprintf(text, sizeof text, "Unable to re-open '%s' for write, use SAVEAS to save.", path);
        return SaveRefused(task, "FILE80", text);
    }
    const FileProf *prof = TaskGetProfile(task);
    if (prof && prof->NumberAuto == 1 && prof->NumberType != 0) FileRenumber(task);
    // Either failure leaves the old file whole: a file without its end-of-file
    // byte is not the one the profile asks for.
    WriteOutcome outcome = WriteAllLines(task, &out);
    OsReplaceEnd end;
    if (outcome != WRITTEN) {
        OS_replace_abort(out.rep, &end);
        if (outcome == EOF_BYTE_FAILED)
            SessMsgf(sess, "FILE100", "'%s' not written to disk.", path);
        else
            SessMsgf(sess, "FILE85", "File %s, write error.", path);
        TellInPlaceEnd(sess, path, end);
        return -1;
    }
    if (OS_replace_commit(out.rep, &end) != 0) {
        SessMsgf(sess, "FILE85", "File %s, write error.", path);
        TellInPlaceEnd(sess, path, end);
        return -1;
    }
    return 0;
}

// After a failed save the ".bak" made as a second name of the file must not
// stay one (another program writing the file in place would change the
// backup too): it gets a copy of its own, or, when none can be made (a full
// disk), it goes; the file itself is unchanged either way.
void UnshareBackup(TaskRec *task, const char *path) {
    SessionRec *sess = TaskGetSession(task);
    char bak[PATH_BUF + 8];
    BackupNameOf(path, bak, sizeof bak);
    if (OS_same_file(path, bak) && OS_file_unshare(bak) != 0) OS_file_delete(sess, bak);
}

// A record of a written range: V lines end with the profile's terminator for
// new files (none for any other value), the other formats as a save writes them.
int WriteRangeRecord(TaskRec *task, FileWriter *out, LineRec *line) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(LineGetText(line));
    int32_t len = LineGetLength(line);
    const FileProf *prof = TaskGetProfile(task);
    if (FileProfGetRecfm(prof) != 'V') return FileWriteRecord(task, out, bytes, len);
    const char *term = prof ? prof->NewFileRecordTerminator : "CR+LF";
    FileChars ch = FileCharsOf(task);
    uint8_t end[2] = {ch.cr, ch.lf};
    int32_t endLen = 0;
    if (std::strcmp(term, "CR+LF") == 0) endLen = 2;
    else if (std::strcmp(term, "LF") == 0) end[0] = ch.lf, endLen = 1;
    else if (std::strcmp(term, "CR") == 0) endLen = 1;
    if (FileWriteBytes(out, bytes, len) != 0) return -1;
    return FileWriteBytes(out, end, endLen);
}

// Ends a failed write; OS_last_errno still tells why it failed.
void AbortKeepingErrno(OsReplace *rep) {
    int err = OS_last_errno();
    OS_replace_abort(rep);
    OS_set_errno(err);
}

bool SaveDisabled(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    return TaskIsBrowse(task) || !TaskIsSaveable(task) || (fs && fs->loadStopped);
}

int RefuseDisabled(TaskRec *task) {
    TaskSetModified(task, 0);
    SessMsg(TaskGetSession(task), "FILE65", "SAVE is disabled, file not written");
    return -1;
}

} // namespace

int FileSave(TaskRec *task, int /*ending*/) {
    if (SaveDisabled(task)) return RefuseDisabled(task);
    SessionRec *sess = TaskGetSession(task);
    char path[PATH_BUF];
    PathMapNetworkDrive(sess, TaskGetPath(task), path);
    FileLoadRest(task);
    if (SaveDisabled(task)) return RefuseDisabled(task);
    // Records the load changed, or line ends it cannot give back, are not
    // written over the file unasked.
    if (FileKeepAskBeforeWrite(task, path) != 0) {
        TaskSetEndAllowed(task, 0);
        return -1;
    }
    RunExitMacro(task);
    if (ChangedOnDisk(task, path)) {
        char text[PATH_BUF + 128];
        std::snprintf(text, sizeof text,
                      "%s modified by other program, can not write under this name, use SAVEAS to "
                      "save contents.",
                      path);
        return SaveRefused(task, "FILE70", text);
    }
    FileClose(task);
    if (MakeBackup(task, path) != 0) return -1;
    if (WriteNewVersion(task, path) != 0) {
        UnshareBackup(task, path);
        return -1;
    }
    if (!TaskIsQuietSave(task)) SessMsg(sess, "FILE90", "File saved");
    RecordSavedStamp(task, path);
    FileKeepWritten(task);
    TaskSetModified(task, 0);
    if (TaskIsNewFile(task)) TaskSetNewFileSaved(task, 1);
    return 0;
}

int FileWriteLinesTo(TaskRec *task, const char *path, LineRec *first, LineRec *last) {
    SessionRec *sess = TaskGetSession(task);
    std::vector<uint8_t> block((size_t)OUT_BLOCK);
    FileWriter out = {OS_replace_begin(sess, path), block.data(), 0, OUT_BLOCK, 0, nullptr};
    if (!out.rep) return -1;
    // A failure of our own (a line that cannot grow) has no system reason.
    OS_set_errno(0);
    bool v = FileProfGetRecfm(TaskGetProfile(task)) == 'V';
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (LineGetType(l) == LINE_TEXT &&
            ((v && !ShapeLine(task, l)) || WriteRangeRecord(task, &out, l) != 0)) {
            AbortKeepingErrno(out.rep);
            return -2;
        }
        if (l == last) break;
    }
    if (TaskLostLines(task) || !Flush(&out)) {
        AbortKeepingErrno(out.rep);
        return -2;
    }
    return OS_replace_commit(out.rep) == 0 ? 0 : -2;
}

int FileWriteBytes(FileWriter *out, const uint8_t *bytes, int32_t length) {
    if (!out || out->failed) return -1;
    while (length > 0) {
        if (out->used == out->cap && !Flush(out)) return -1;
        int32_t n = out->cap - out->used < length ? out->cap - out->used : length;
        std::memcpy(out->buf + out->used, bytes, (size_t)n);
        out->used += n;
        bytes += n;
        length -= n;
    }
    return 0;
}

int FileWriteRecord(TaskRec *task, FileWriter *out, const uint8_t *bytes, int32_t length) {
    const FileProf *prof = TaskGetProfile(task);
    char recfm = FileProfGetRecfm(prof);
    if (recfm == 'F') return FileWriteBytes(out, bytes, length);
    if (recfm == 'R') {
        uint8_t head[20];
        int32_t n = FileHexToBytes(prof->RDPStaticBefore, head, 8);
        // The prefix holds 16 bits: the sum is taken modulo 65536, in unsigned
        // arithmetic so that no amount can overflow it.
        uint32_t stored = ((uint32_t)length + (uint32_t)prof->RDPAddToReclen) & 0xFFFF;
        bool intel = std::strcmp(prof->RDPReclenByteOrder, "Intel") == 0;
        head[n++] = (uint8_t)(intel ? stored & 0xFF : stored >> 8);
        head[n++] = (uint8_t)(intel ? stored >> 8 : stored & 0xFF);
        n += FileHexToBytes(prof->RDPStaticAfter, head + n, 8);
        if (FileWriteBytes(out, head, n) != 0) return -1;
        return FileWriteBytes(out, bytes, length);
    }
    if (recfm != 'V') return 0;
    const FileState *fs = TaskGetFileState(task);
    const char *term = fs && fs->terminator[0] ? fs->terminator : prof ? prof->NewFileRecordTerminator : "";
    FileChars ch = FileCharsOf(task);
    uint8_t end[2] = {ch.cr, ch.lf};
    int32_t endLen = 2;
    if (std::strcmp(term, "LF") == 0) {
        end[0] = ch.lf;
        endLen = 1;
    } else if (std::strcmp(term, "CR") == 0) {
        endLen = 1;
    }
    if (FileWriteBytes(out, bytes, length) != 0) return -1;
    return FileWriteBytes(out, end, endLen);
}

void FileEntabRecord(TaskRec *task, uint8_t *out, const uint8_t *in, int32_t *outLength,
                     int32_t length, int32_t width) {
    FileChars ch = FileCharsOf(task);
    int32_t i = 0, o = 0;
    while (i < length) {
        if (in[i] == ch.blank && width > 0) {
            int32_t run = 0;
            while (run < width && i + run < length && in[i + run] == ch.blank) ++run;
            int32_t stop = (i + run) / width * width;
            if (run >= 2 && stop >= i + 2) {
                out[o++] = ch.tab;
                i = stop;
                continue;
            }
        }
        out[o++] = in[i++];
    }
    *outLength = o;
}
