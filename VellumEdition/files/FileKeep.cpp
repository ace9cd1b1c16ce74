// What a write of a task's lines over its file would change beyond the user's
// edits: the notice at load, the question before the first write, the batch rule.
#include "files/FileKeep.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "platform/OS.h"
#include "platform/PlatMsgBox.h"

namespace {

using Reasons = std::vector<std::string>;

// Only the RECFM V reader fills endKinds, so every rule about record ends starts from this test.
bool IsVariable(const TaskRec *task) { return FileProfGetRecfm(TaskGetProfile(task)) == 'V'; }

// The record end a save of the task writes.
int32_t WrittenKind(const TaskRec *task, const FileState *fs) {
    const FileProf *prof = TaskGetProfile(task);
    // An empty fs->terminator means nothing has named one yet. The profile's
    // NewFileRecordTerminator then decides, and without a profile the empty name makes
    // FileEndKindOf answer CR+LF.
    return FileEndKindOf(fs->terminator[0] ? fs->terminator : prof ? prof->NewFileRecordTerminator : "");
}

const char *KindName(int32_t kind) {
    return kind == FILE_END_CR ? "CR" : kind == FILE_END_LF ? "LF" : "CR+LF";
}

// "CR+LF", "CR+LF and LF", "CR+LF, CR and LF".
std::string KindNames(int32_t kinds) {
    std::vector<const char *> names;
    // The names come in this fixed order, whichever kind the file used first; no kinds at all give
    // an empty text.
    for (int32_t kind : {FILE_END_CRLF, FILE_END_CR, FILE_END_LF})
        if (kinds & kind) names.push_back(KindName(kind));
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// Each kind is one bit, and x & (x - 1) clears the lowest one set: bits 1 and 2 together (3) leave
// 2, so mixed; a lone 4 leaves 0, and so does a file without record ends.
bool MixedEnds(const FileState *fs) { return (fs->endKinds & (fs->endKinds - 1)) != 0; }

// Record ends the save would write differently: all of them when they were
// mixed; a single kind other than the one written unless SETEOR asked for it.
bool EndsChange(const TaskRec *task, const FileState *fs) {
    // The mask leaves the kinds that are not the one written. A file of LF ends saved with LF
    // leaves 0; CR+LF and LF saved with LF leaves the CR+LF bit.
    if (!IsVariable(task) || (fs->endKinds & ~WrittenKind(task, fs)) == 0) return false;
    // A single kind can differ without SETEOR: the loader notes a CR before a form feed in
    // endKinds but does not name it as terminator, so the profile's may be written instead.
    return MixedEnds(fs) || !fs->terminatorChosen;
}

// Meant for use after EndsChange answered true; with no kinds noted the sentence would have a gap.
std::string EndsText(const TaskRec *task, const FileState *fs) {
    const char *written = KindName(WrittenKind(task, fs));
    if (MixedEnds(fs))
        return "Its records end in " + KindNames(fs->endKinds) + ", every record end becomes " + written + ".";
    return "Its record ends " + KindNames(fs->endKinds) + " become " + written + ".";
}

// What loading found that no write gives back: told at load and asked about.
void AddFileFindings(const TaskRec *task, const FileState *fs, Reasons &out) {
    if (EndsChange(task, fs)) out.push_back(EndsText(task, fs));
    // Set only by the RECFM V reader with BOOLreadeorstrict off; under the strict rule a NUL is
    // loaded as ordinary data and not noted.
    if (fs->nulSeen) out.push_back("It holds NUL bytes (x'00') and may not be a text file.");
    if (fs->bytesAfterEof) out.push_back("The bytes after its end-of-file byte x'1A' were not loaded.");
    if (fs->tailIncomplete) out.push_back("Its last record is cut short by the end of the file.");
}

std::string Counted(int32_t n, const char *what) {
    char text[128];
    std::snprintf(text, sizeof text, "%d %s", (int)n, what);
    return text;
}

// Everything a write over the file would change beyond the user's edits and
// the profile's shaping.
Reasons WriteChanges(const TaskRec *task, const FileState *fs) {
    Reasons out;
    if (fs->loadStopped)
        out.push_back("Loading stopped at record " + std::to_string(fs->recordsRead) +
                      ", the records after it are not in the file's lines.");
    // These counts stay out of AddFileFindings because ReportSpecialTreatment already shows them
    // at load as FILE45.
    int32_t folded = TaskGetRecsFolded(task), truncated = TaskGetRecsTruncated(task);
    if (folded > 0) out.push_back(Counted(folded, "records were folded into more lines."));
    if (truncated > 0) out.push_back(Counted(truncated, "records were truncated."));
    AddFileFindings(task, fs, out);
    return out;
}

std::string Joined(const Reasons &reasons, const char *between) {
    std::string out;
    for (const std::string &r : reasons) out += (out.empty() ? "" : between) + r;
    return out;
}

// A line that the save would write with tabs for blanks (TabsOut).
bool WouldEntab(TaskRec *task, LineRec *line, std::vector<uint8_t> &buf) {
    int32_t len = LineGetLength(line), tabbed = 0;
    if (len <= 0) return false;
    // The caller passes one buffer for all lines; it only grows, to the longest line met.
    if ((size_t)len > buf.size()) buf.resize((size_t)len);
    FileEntabRecord(task, buf.data(), reinterpret_cast<const uint8_t *>(LineGetText(line)), &tabbed, len,
                    FileProfGetTabsOut(TaskGetProfile(task)));
    return tabbed != len;
}

bool UnchangedLinesWouldEntab(TaskRec *task) {
    if (FileProfGetTabsOut(TaskGetProfile(task)) < 1) return false;
    std::vector<uint8_t> buf;
    // Changed lines are the user's own edits and do not count. The walk ends at the first hit, but
    // a file without one is read through to its last line.
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT && !LineIsChanged(l) && WouldEntab(task, l, buf)) return true;
    return false;
}

// The bytes of a RECFM V file that a save writes other than as read.
void AddVariableWriteBack(TaskRec *task, const FileState *fs, Reasons &out) {
    const FileProf *prof = TaskGetProfile(task);
    if (fs->lastUnended) out.push_back("its last record has no line end");
    // The end-of-file byte is a difference only when reading and writing disagree: seen and
    // written again, or neither, adds no reason.
    if (prof->BOOLeofwrite && !fs->eofByteSeen) out.push_back("an end-of-file byte x'1A' would be added");
    if (!prof->BOOLeofwrite && fs->eofByteSeen) out.push_back("its end-of-file byte x'1A' would be dropped");
    if (UnchangedLinesWouldEntab(task)) out.push_back("blanks in its records would become tabs");
}

} // namespace

// The loader's strict reading uses this mapping too, so a change here also changes where records
// are split. The comparison is case-sensitive: "lf" counts as CR+LF, as null does.
int32_t FileEndKindOf(const char *terminator) {
    if (terminator && std::strcmp(terminator, "LF") == 0) return FILE_END_LF;
    if (terminator && std::strcmp(terminator, "CR") == 0) return FILE_END_CR;
    return FILE_END_CRLF;
}

void FileKeepNoticeAtLoad(TaskRec *task) {
    const FileState *fs = TaskGetFileState(task);
    // A load that ended through StopLoading is no longer saveable, and Notify sets browse, so
    // neither gets this notice. Under virtual load it comes only when the last batch has been
    // read.
    if (!fs || TaskIsBrowse(task) || !TaskIsSaveable(task) || SessIsQuietLoad(TaskGetSession(task))) return;
    Reasons found;
    AddFileFindings(task, fs, found);
    if (found.empty()) return;
    SessMsgf(TaskGetSession(task), "FILE57", "File  '%s'\n\n%s\n\nYou will be asked before the first SAVE.",
             TaskGetPath(task), Joined(found, "\n\n").c_str());
}

int FileKeepAskBeforeWrite(TaskRec *task, const char *path) {
    FileState *fs = TaskGetFileState(task);
    SessionRec *sess = TaskGetSession(task);
    if (!fs || fs->changesAccepted || !OS_file_exists(sess, path)) return 0;
    Reasons changes = WriteChanges(task, fs);
    if (changes.empty()) return 0;
    std::string text = std::string("File  '") + path + "'\n\nWriting it now changes more than your edits:\n\n" +
                       Joined(changes, "\n\n") + "\n\nOK writes it anyway, Cancel leaves the file untouched.";
    OS_sound(sess);
    // Any answer but IDOK counts as a refusal. changesAccepted then stays 0, so the next save asks
    // again.
    if (PlatMessageBox(SessGetMainWnd(sess), text.c_str(), "LYM", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDOK) {
        SessMsgf(sess, "FILE67", "'%s' not written, the file is unchanged.", path);
        return -1;
    }
    // Set before the caller writes, so a write that fails afterwards is not asked about again.
    fs->changesAccepted = 1;
    return 0;
}

void FileKeepWritten(TaskRec *task) {
    if (FileState *fs = TaskGetFileState(task)) fs->changesAccepted = 1;
}

// Stricter than WriteChanges: it ignores changesAccepted and also refuses for shaping at load and
// for bytes a RECFM V save would add or drop.
std::string FileKeepBatchRefusal(TaskRec *task) {
    const FileState *fs = TaskGetFileState(task);
    if (!fs) return "";
    Reasons out;
    if (fs->loadStopped) out.push_back("loading stopped before the end of the file");
    if (TaskGetRecsFolded(task) > 0 || TaskGetRecsTruncated(task) > 0)
        out.push_back("records were folded or truncated at load");
    if (EndsChange(task, fs))
        out.push_back(MixedEnds(fs) ? "its records end in " + KindNames(fs->endKinds)
                                    : "its record ends " + KindNames(fs->endKinds) + " would become " +
                                          KindName(WrittenKind(task, fs)));
    if (fs->nulSeen) out.push_back("it holds NUL bytes");
    if (fs->bytesAfterEof) out.push_back("bytes after its end-of-file byte were not loaded");
    if (fs->tailIncomplete) out.push_back("its last record is cut short by the end of the file");
    // Counts records whose tabs were expanded, whose trailing blanks were stripped or that were
    // padded, including a short last RECFM F record.
    if (fs->recordsShaped > 0) out.push_back("trailing blanks, tabs or padding were changed at load");
    if (IsVariable(task)) AddVariableWriteBack(task, fs, out);
    return Joined(out, "; ");
}
