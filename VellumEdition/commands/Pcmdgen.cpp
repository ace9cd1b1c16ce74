// FILEHEAD, FILEPARTITION, RETURN and the split commands.
#include "commands/Pcmdgen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/Gpcmd.h"
#include "commands/TaskLife.h"
#include "core/Path.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/SessHooks.h"
#include "core/SessTitle.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// Copies records of a file into one or more new files, ends the session's work, and starts further
// instances of the program. For a copy, HeadPartition checks the operands, asks for confirmation,
// opens the input and hands it to a Copier, whose first output must be open before Run. Run passes
// the bytes to the copy method for the record format, and RecordDone decides when an output is
// complete and whether another follows. The Copier's done and failed flags are shared by these
// steps, so a failure deep inside one of them stops the reading loop.
const char kMsgId[] = "PCMDGENxx";
constexpr int kMinCount = 1000;
constexpr int kMaxCount = 500000;
constexpr int kMinFixed = 2;
constexpr int kMaxFixed = 64000;
// The title shows the progress every this many input bytes.
constexpr long kTitleEvery = 40000;
// Input is read and output written in chunks of this size; the records are
// still told byte by byte, so that a file of any size runs in constant memory.
constexpr size_t kChunk = 65536;
// How long the caller waits at most for a new instance to be ready.
constexpr int kReadyCapMs = 30000;

// The record format of FILEHEAD and FILEPARTITION: fixed records of fixedLen
// bytes, or (fixedLen 0) records ended by the terminator text term.
struct RecordFormat {
    // Doubles as the switch between the two layouts. ParseFormat accepts no fixed length below 2,
    // so a fixed format can't be mistaken for a terminated one.
    int fixedLen = 0;
    std::string term;  // "CR", "LF" or "CR+LF"
};

// What the operands of one command come to. The Copier keeps only a reference to it, so the job
// must outlive the copy.
struct HeadJob {
    SessionRec *sess;
    const char *mode;  // "HEAD" or "PARTITION"
    bool partition;
    std::string input;
    std::string base, ext;  // the input split at its extension's dot
    RecordFormat fmt;
    int count;
};

// The buffer is as long as the format and the three texts together plus 64 bytes, so a format with
// one %s for each text is never cut. Arguments the format does not use are ignored, which lets b
// and c default to empty.
std::string Format(const char *fmt, const std::string &a, const std::string &b = "", const std::string &c = "")
{
    std::vector<char> buf(std::strlen(fmt) + a.size() + b.size() + c.size() + 64);
    std::snprintf(buf.data(), buf.size(), fmt, a.c_str(), b.c_str(), c.c_str());
    return buf.data();
}

void Msg(SessionRec *sess, const std::string &text) { SessMsg(sess, kMsgId, text.c_str()); }

// P1 and P2 are the first two blank-separated words, P3 the rest.
bool SplitOperands(const char *operands, std::string parts[3])
{
    // A null operand string counts as empty and so ends in false. "a.txt F80 2000" gives "a.txt",
    // "F80" and "2000". Since a word ends at a blank, P1 can't hold a file name with blanks in it.
    const char *p = operands ? operands : "";
    for (int i = 0; i < 2; ++i) {
        while (*p == ' ') ++p;
        const char *start = p;
        while (*p && *p != ' ') ++p;
        parts[i].assign(start, p);
    }
    while (*p == ' ') ++p;
    // Blanks inside P3 stay, so "2000 x" remains one part, which ParseNumber later refuses.
    parts[2] = p;
    while (!parts[2].empty() && parts[2].back() == ' ') parts[2].pop_back();
    return !parts[0].empty() && !parts[1].empty() && !parts[2].empty();
}

// A whole decimal number into *value; false for anything else.
bool ParseNumber(const std::string &text, long *value)
{
    // Nine digits keep the value at or below 999999999, which fits a 32-bit long, so strtol can't
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

bool ParseFormat(SessionRec *sess, std::string p2, RecordFormat *fmt)
{
    // Lower case is accepted too: "lf" and "f80" work like "LF" and "F80".
    for (char &c : p2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (p2 == "CR" || p2 == "LF" || p2 == "CR+LF") {
        fmt->term = p2;
        return true;
    }
    long len = 0;
    // "F80" gives 80 and goes on to the range check. "F" alone or "F8X" holds no whole number and
    // falls through to the general message below.
    if (p2[0] == 'F' && ParseNumber(p2.substr(1), &len)) {
        if (len < kMinFixed || len > kMaxFixed) {
            char text[128];
            std::snprintf(text, sizeof text, "Parm2, fixed record length %ld not valid, must be between 2 and 64000.", len);
            Msg(sess, text);
            return false;
        }
        fmt->fixedLen = static_cast<int>(len);
        return true;
    }
    Msg(sess, "Parm2, record-format, must be one of:  CR+LF  |  LF  |  CR  |  Fnnn");
    return false;
}

// A fully qualified name is used as it is; another is taken against the folder
// of what is on top (file list, task), else the current folder.
std::string ResolveInput(SessionRec *sess, const std::string &name)
{
    if (PathIsFullyQualified(name.c_str())) return name;
    std::string dir;
    TaskRec *task = SessGetCurTask(sess);
    if (SessTopIs(sess, "task") && task) {
        std::string path = TaskGetPath(task);
        size_t slash = path.rfind('/');
        // "/a/b.txt" gives "/a". For a file directly under the root the slash is at 0 and substr
        // would give an empty folder, so "/" is set by hand.
        dir = slash == 0 ? "/" : path.substr(0, slash);
    } else {
        dir = FlistContextDir(sess);
    }
    char result[PATH_BUF];
    // A name that can't be resolved is returned as typed; it is then up to the open in
    // HeadPartition to accept or refuse it.
    if (PathResolve(sess, dir.c_str(), name.c_str(), result) != 0) return name;
    return result;
}

// The output for piece number piece (0 for FILEHEAD's "Head").
std::string OutputName(const HeadJob &job, int piece)
{
    char word[16];
    if (job.partition)
        std::snprintf(word, sizeof word, "%02d", piece);
    else
        std::snprintf(word, sizeof word, "Head");
    // Base "/a/list" with extension "txt" gives "/a/list.01.txt" or "/a/list.Head.txt". Two digits
    // are only the minimum width, so piece 100 is written as "100".
    return job.base + "." + word + "." + job.ext;
}

void SplitExtension(HeadJob *job)
{
    size_t slash = job->input.rfind('/');
    size_t dot = job->input.rfind('.');
    // Only a dot in the last part of the path counts. In "/a.b/list" the last dot is before the
    // last slash, so the whole name becomes the base.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        job->base = job->input.substr(0, dot);
        job->ext = job->input.substr(dot + 1);
    } else {
        job->base = job->input;
        job->ext.clear();
    }
}

bool Confirm(const HeadJob &job)
{
    char what[PATH_BUF * 2 + 128];
    if (job.partition)
        std::snprintf(what, sizeof what, "Base file:\n\n%s\n\nwill be partitioned into multiple files of %d records each.",
                      job.input.c_str(), job.count);
    else
        std::snprintf(what, sizeof what, "First %d records of file:\n\n%s\n\nwill be written to file:\n\n%s", job.count,
                      job.input.c_str(), OutputName(job, 0).c_str());
    std::string format = std::string("RecordFormat = ") + (job.fmt.fixedLen ? "F" : "V");
    std::string detail;
    if (job.fmt.fixedLen)
        detail = "RecordLength = " + std::to_string(job.fmt.fixedLen);
    else
        detail = "RecordTerminator = " + job.fmt.term;
    std::string text = Format("%s\n\n%s\n\n%s\n\nDo you want to proceed?", what, format, detail);
    // The answer is taken from the variable ZYESNOANSWER, not from this call's result. Anything
    // but exactly "YES" counts as a refusal.
    OS_msg_yes_no(job.sess, text.c_str());
    return std::strcmp(VarStoreGet(job.sess, "ZYESNOANSWER"), "YES") == 0;
}

// The output being written: a new file renamed over the name when complete.
struct Output {
    // Null while no output is in progress. Run looks at it after the loop to see whether a file is
    // still to be finished, so RecordDone must clear it after a commit.
    OsReplace *rep = nullptr;
    std::string name;
    std::string pending;  // bytes not yet handed to the file
    int records = 0;
};

// The copy itself, with its input buffer, the current output and the outcome.
class Copier {
public:
    explicit Copier(const HeadJob &job) : job_(job) {}

    // Runs the copy; the messages of failures are shown here.
    void Run(int inFd)
    {
        inFd_ = inFd;
        ShowProgress();
        int c;
        // done_ is tested before NextByte, so no input is read past the point where a copy method
        // ended the job.
        while (!done_ && (c = NextByte()) >= 0) {
            if (++sinceTitle_ >= kTitleEvery) {
                sinceTitle_ = 0;
                ShowProgress();
            }
            if (job_.fmt.fixedLen)
                CopyFixed(static_cast<char>(c));
            else if (job_.fmt.term == "CR+LF")
                CopyCrLf(static_cast<char>(c));
            else
                CopyTerminated(static_cast<char>(c), job_.fmt.term == "CR" ? '\r' : '\n');
        }
        // An output is still open here when the input ended within a piece; a last piece with
        // fewer records than count is finished this way. A FILEHEAD that reached its count was
        // already committed by RecordDone and is skipped.
        if (out_.rep) {
            if (!writeFailed_ && Flush() && OS_replace_commit(out_.rep) != 0) writeFailed_ = true;
            if (writeFailed_ && out_.rep) OS_replace_abort(out_.rep);
            out_.rep = nullptr;
        }
        if (readFailed_) Msg(job_.sess, Format("Error reading file:\n\n%s", job_.input));
        if (writeFailed_) Msg(job_.sess, Format("Error writing file:\n\n%s", out_.name));
    }

    // Opens the output for piece (1 for the first); false after the message.
    bool Open(int piece)
    {
        // The fresh Output sets the record count back to 0 and drops the old handle, so the
        // previous output must be finished before this call.
        out_ = Output();
        out_.name = OutputName(job_, piece);
        out_.rep = OS_replace_begin(job_.sess, out_.name.c_str());
        if (!out_.rep) {
            Msg(job_.sess, Format("Unable to open file for WRITE:\n\n%s", out_.name));
            return false;
        }
        return true;
    }

private:
    int NextByte()
    {
        // Both are 0 at the start, so the first call fills the buffer.
        if (pos_ == len_) {
            long got = OS_read_full(inFd_, buf_, sizeof buf_);
            // The caller gets -1 for the end of the input and for an error alike; this flag alone
            // tells Run which it was.
            if (got < 0) readFailed_ = true;
            if (got <= 0) return -1;
            len_ = static_cast<size_t>(got);
            pos_ = 0;
        }
        // The cast keeps a byte 0xFF at 255. As a signed char it would become -1 and look like the
        // end of the input.
        return static_cast<unsigned char>(buf_[pos_++]);
    }

    void Put(char c)
    {
        out_.pending.push_back(c);
        // The result can be ignored, since a failed Flush sets done_ and so ends the loop in Run.
        if (out_.pending.size() >= kChunk) Flush();
    }

    bool Flush()
    {
        // After one failed write nothing more is handed to the file, and each later call reports
        // the failure again.
        if (writeFailed_) return false;
        if (!out_.pending.empty() && OS_replace_write(out_.rep, out_.pending.data(), out_.pending.size()) != 0) {
            writeFailed_ = true;
            done_ = true;
            return false;
        }
        out_.pending.clear();
        return true;
    }

    void CopyFixed(char c)
    {
        Put(c);
        // With F80 and a count of 1000, byte 80 ends the first record and byte 80000 the last one
        // of the piece. The position is kept apart from the input buffer, so a record may span two
        // reads.
        if (++inRecord_ == job_.fmt.fixedLen) {
            inRecord_ = 0;
            RecordDone();
        }
    }

    void CopyTerminated(char c, char term)
    {
        // The terminator is stored first because RecordDone may commit this file and open the
        // next; stored afterwards, it would land in the wrong piece.
        Put(c);
        if (c == term) RecordDone();
    }

    // A CR ends the record at once: CR and LF are both written, and only then is the next input
    // byte read and checked. That byte is consumed here, so the LF is not written twice, and the
    // pair stays whole in its own piece even if RecordDone switches outputs. An LF without a CR
    // before it is copied as data.
    void CopyCrLf(char c)
    {
        if (c != '\r') {
            Put(c);
            return;
        }
        Put('\r');
        Put('\n');
        RecordDone();
        // After the last wanted record, or a failure, the byte behind the CR is no longer of
        // interest and is not checked.
        if (done_) return;
        int next = NextByte();
        if (next < 0) {
            done_ = true;
        } else if (next != '\n') {
            Msg(job_.sess, "In terminator parameter you specified CR+LF, input file does not have that record terminator.");
            done_ = true;
        }
    }

    // One more record in the current output; after count records FILEHEAD
    // ends and FILEPARTITION goes on in the next piece.
    void RecordDone()
    {
        if (++out_.records < job_.count) return;
        // Up to a chunk of bytes may still be pending; they must reach the file before the commit
        // completes it.
        if (!Flush()) return;
        if (OS_replace_commit(out_.rep) != 0) {
            out_.rep = nullptr;
            writeFailed_ = true;
            done_ = true;
            return;
        }
        out_.rep = nullptr;
        // For FILEHEAD the test stops before Open, so no second file is begun. piece_ starts at 1,
        // the piece HeadPartition opened, so the next is 2. A failed Open has shown its own
        // message, so writeFailed_ stays unset.
        if (!job_.partition || !Open(++piece_)) {
            done_ = true;
            return;
        }
        ShowProgress();
    }

    void ShowProgress()
    {
        char text[PATH_BUF + 128];
        std::snprintf(text, sizeof text, "FILE%s  Output file:  %s    Records written:  %d", job_.mode,
                      out_.name.c_str(), out_.records);
        PlatSetWindowText(SessGetMainWnd(job_.sess), text);
    }

    const HeadJob &job_;
    Output out_;
    int piece_ = 1;
    int inFd_ = -1;
    char buf_[kChunk];
    size_t pos_ = 0, len_ = 0;
    long sinceTitle_ = 0;
    int inRecord_ = 0;
    bool done_ = false, readFailed_ = false, writeFailed_ = false;
};

void HeadPartition(SessionRec *sess, const char *operands, const char *modeText)
{
    HeadJob job{};
    job.sess = sess;
    job.partition = std::toupper(static_cast<unsigned char>(modeText[0])) == 'P';
    job.mode = job.partition ? "PARTITION" : "HEAD";
    std::string parts[3];
    if (!SplitOperands(operands, parts)) {
        Msg(sess, Format("%s command requires three parameters:\n\n        P1 = filename\n\n        P2 = record-format"
                         "  (one of:  CR+LF  |  CR  |  LF  |  Fnnn)\n\n        P3 = record-count",
                         job.mode));
        return;
    }
    long count = 0;
    // The range check also ensures that the cast to int below loses nothing.
    if (!ParseNumber(parts[2], &count) || count < kMinCount || count > kMaxCount) {
        char text[128];
        std::snprintf(text, sizeof text, "Parm3, record count, must be between %d and %d", kMinCount, kMaxCount);
        Msg(sess, text);
        return;
    }
    job.count = static_cast<int>(count);
    job.input = ResolveInput(sess, parts[0]);
    if (!ParseFormat(sess, parts[1], &job.fmt)) return;
    SplitExtension(&job);
    if (!Confirm(job)) return;

    // No file is opened before the user has agreed.
    int inFd = OS_read_open(job.input.c_str());
    if (inFd < 0) {
        Msg(sess, Format("Unable to open file for READ:\n\n%s", job.input));
        return;
    }
    // The Copier holds its 64 KB input buffer as a member, so it is put on the heap to keep the
    // stack small.
    auto copier = std::make_unique<Copier>(job);
    if (copier->Open(1)) {
        // Read before Run, which overwrites the title with its progress.
        std::string title = PlatGetWindowTextString(SessGetMainWnd(sess));
        copier->Run(inFd);
        PlatSetWindowText(SessGetMainWnd(sess), title.c_str());
    }
    OS_read_close(inFd);
}

// Runs a general command in this instance.
void RunHere(SessionRec *sess, const char *command) { GpcmdDispatch(sess, command); }

} // namespace

void PcmdgenHead(SessionRec *sess, const char *operands) { HeadPartition(sess, operands, "Head"); }
void PcmdgenPartition(SessionRec *sess, const char *operands) { HeadPartition(sess, operands, "Partition"); }

void PcmdgenReturn(SessionRec *sess)
{
    int previousNoWindow = SessIsNoWindowMode(sess);
    SessSetNoWindowMode(sess, 1);
    SessHideTaskFrame(sess);
    bool refused = false;
    while (TaskRec *task = SessGetCurTask(sess)) {
        // The loop relies on TaskEnd taking the ended task away, so that SessGetCurTask gives the
        // next one. The first refusal stops it, and the remaining tasks are not asked.
        if (!TaskEnd(task)) {
            refused = true;
            break;
        }
    }
    SessSetNoWindowMode(sess, previousNoWindow);
    if (refused) {
        // The task frame was hidden above, so the windows are laid out again for the tasks that
        // remain.
        SessLayoutWindows(sess);
    } else {
        SessDropAllActivities(sess);
        while (FlistContext *flist = SessPopFlist(sess))
            FlistDestroyWindows(flist);
        SessSetTitle(sess, SessGetIdleTitle(sess));
    }
    SessUpdateMenus(sess);
    PlatSetFocus(SessGetMainWnd(sess));
}

void PcmdgenStartSession(SessionRec *sess, const char *command)
{
    ProfileWrite(sess);
    char exe[4096];
    OS_instance_program(exe, sizeof exe);
    std::vector<std::string> args = {exe};
    // Switch and command form a single argument, such as "-SWINDOW TOPHALF" with its blank.
    if (command) args.push_back(std::string("-S") + command);
    std::vector<const char *> argv;
    // These pointers lead into the strings of args, so args must not change until the process is
    // started.
    for (const std::string &a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int readyFd = -1;
    if (OS_proc_start_ready(argv.data(), &readyFd) < 0) {
        SessMsg(sess, "PCMDGEN25", "Unable to start new LYM session.");
        return;
    }
    // The outcome of the wait is not looked at: ready or not, the descriptor is closed and this
    // session goes on.
    OS_proc_wait_ready(readyFd, kReadyCapMs, PlatPollEsc, nullptr);
    OS_proc_ready_close(readyFd);
    SessUpdateMenus(sess);
}

void PcmdgenSplitH(SessionRec *sess)
{
    // This instance moves first, because PcmdgenStartSession may block until the new one is ready.
    RunHere(sess, "WINDOW BOTTOMHALF");
    PcmdgenStartSession(sess, "WINDOW TOPHALF");
}

void PcmdgenSplitV(SessionRec *sess)
{
    RunHere(sess, "WINDOW RIGHTHALF");
    PcmdgenStartSession(sess, "WINDOW LEFTHALF");
}
