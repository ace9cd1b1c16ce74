// Line compare of two files into a message or the report "lymcompare.txt", and a byte compare.
//
// Each file is read whole and cut into records. Every record gets a class
// number: two records are equal under the options exactly when they have the
// same class (a hash table over the compared bytes gives the classes), so the
// run search below compares integers, and "the first old line equal to this
// new line" is a binary search in the ascending positions of its class.
#include "files/FileComp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/Charset.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// A search for a run stops as soon as it has one at least this long.
constexpr int32_t RUN_GOOD_ENOUGH = 100;
// With the white-space or case option, longer compared pieces are refused.
constexpr int32_t IGNORE_PIECE_MAX = 1023;
// Report lines show at most this many bytes of a line's text.
constexpr size_t REPORT_TEXT_MAX = 256;
constexpr int PROGRESS_DOTS_MAX = 80;
// Classes that never equal anything.
constexpr int32_t NO_CLASS = -1;

// One record of a compared file.
struct CompareLine {
    const char *text;   // the record's bytes in the file buffer
    int32_t textLen;    // bytes of text within the first to-column bytes; the rest reads as blanks
    int32_t number;     // 1-based record number in its file
    int32_t length;     // the to column, or 0 for a record that is all blanks
    uint64_t hash;      // of the record's key
};

struct CompareOpts {
    int32_t from = 1, to = 1, maxRecLen = 255;
    bool terminators = true, ebcdic = false;
    bool ignoreWhite = false, ignoreEmpty = false, ignoreCase = false;
    char blank = ' ', tab = '\t';
    std::string mode;
};

bool IsTrue(SessionRec *sess, const char *name)
{
    return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0;
}

// A whole file's bytes in memory straight from the system (large pages where
// offered: a big file costs far fewer page faults than in heap memory).
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes() { OS_pages_unmap(mem_, cap_); }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    // Reads the whole file. 0, or -1 when it cannot be opened, read or held.
    int Read(const char *path)
    {
        int fd = OS_read_open(path);
        if (fd < 0) return -1;
        // One byte more than the size tells whether the file grew meanwhile.
        size_t want = (size_t)OS_file_size(nullptr, path) + 1;
        for (;;) {
            if (!Grow(want)) {
                OS_read_close(fd);
                return -1;
            }
            long n = OS_read_full(fd, mem_ + size_, cap_ - size_);
            if (n < 0) {
                OS_read_close(fd);
                return -1;
            }
            size_ += (size_t)n;
            if (size_ < cap_) break;
            want = cap_ * 2;
        }
        OS_read_close(fd);
        return 0;
    }
    std::string_view View() const { return std::string_view(mem_ ? mem_ : "", size_); }

private:
    bool Grow(size_t want)
    {
        if (want <= cap_) return true;
        size_t cap = (want + OS_PAGES_ALIGN - 1) / OS_PAGES_ALIGN * OS_PAGES_ALIGN;
        char *mem = static_cast<char *>(OS_pages_map(cap));
        if (mem == nullptr) return false;
        if (size_) std::memcpy(mem, mem_, size_);
        OS_pages_unmap(mem_, cap_);
        mem_ = mem;
        cap_ = cap;
        return true;
    }
    char *mem_ = nullptr;
    size_t size_ = 0, cap_ = 0;
};

bool AllBlank(const char *p, int32_t n, char blank)
{
    for (int32_t i = 0; i < n; ++i)
        if (p[i] != blank) return false;
    return true;
}

// The end of a record's text: its first NUL or CR (the LF ends the record).
size_t TextEnd(const char *p, size_t n)
{
    const void *cr = std::memchr(p, '\r', n);
    if (cr) n = (size_t)((const char *)cr - p);
    const void *nul = std::memchr(p, '\0', n);
    if (nul) n = (size_t)((const char *)nul - p);
    return n;
}

// The key of a record when it is its own bytes: the columns from..to without
// trailing blanks (the record reads as blank padded, so they do not count).
std::string_view PlainKey(const CompareLine &l, const CompareOpts &o)
{
    if (l.textLen < o.from) return std::string_view();
    const char *p = l.text + o.from - 1;
    size_t n = (size_t)(l.textLen - o.from + 1);
    while (n > 0 && p[n - 1] == o.blank) --n;
    return std::string_view(p, n);
}

// Cuts the file's bytes into records. With terminators a record runs up to and
// including the next LF, at most maxRecLen + 1 bytes (a longer line goes on in
// the next record), and its text ends at its first NUL, CR or LF. Without,
// records are blocks of maxRecLen bytes. Only the first to-column bytes count.
// Plain keys are hashed on the way, while the record's bytes are in the cache.
std::vector<CompareLine> SplitRecords(std::string_view data, const CompareOpts &o, bool plainKeys)
{
    std::vector<CompareLine> lines;
    lines.reserve(data.size() / 40 + 16);
    const char *p = data.data(), *end = p + data.size();
    int32_t number = 0;
    const size_t chunk = o.terminators ? (size_t)o.maxRecLen + 1 : (size_t)o.maxRecLen;
    while (p < end) {
        size_t avail = std::min((size_t)(end - p), chunk);
        size_t recLen = avail, textLen = avail;
        if (o.terminators) {
            const char *lf = (const char *)std::memchr(p, '\n', avail);
            if (lf) recLen = (size_t)(lf - p) + 1;
            textLen = TextEnd(p, lf ? recLen - 1 : recLen);
        }
        CompareLine line;
        line.text = p;
        line.textLen = (int32_t)std::min(textLen, (size_t)o.to);
        line.number = ++number;
        line.length = AllBlank(p, line.textLen, o.blank) ? 0 : o.to;
        line.hash = plainKeys ? std::hash<std::string_view>{}(PlainKey(line, o)) : 0;
        lines.push_back(line);
        p += recLen;
    }
    return lines;
}

unsigned char UpperOf(unsigned char c, bool ebcdic)
{
    if (ebcdic) return EbcToUpper(c);
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

// With the white-space or case option, the bytes two records must share to
// be equal: their plain key squeezed and upper-cased as asked. The changed
// copy is appended to arena; the view returned holds its offset there as its
// data until the arena is complete.
std::string_view CopiedKey(const CompareLine &l, const CompareOpts &o, std::string &arena)
{
    const char *p = l.text + o.from - 1;
    size_t n = l.textLen >= o.from ? (size_t)(l.textLen - o.from + 1) : 0;
    size_t at = arena.size();
    arena.append(p, n);
    char *key = &arena[at];
    if (o.ignoreWhite) n = (size_t)FileCompareSqueeze(key, (int32_t)n, o.blank, o.tab);
    while (n > 0 && key[n - 1] == o.blank) --n;
    if (o.ignoreCase)
        for (size_t i = 0; i < n; ++i) key[i] = (char)UpperOf((unsigned char)key[i], o.ebcdic);
    arena.resize(at + n);
    return std::string_view(reinterpret_cast<const char *>(at), n);
}

// The keys of all records of one file, with their hashes set: plain views of
// the records, or changed copies in arena.
std::vector<std::string_view> KeysOf(std::vector<CompareLine> &lines, const CompareOpts &o, bool plainKeys,
                                     std::string &arena)
{
    std::vector<std::string_view> keys(lines.size());
    if (plainKeys) {
        for (size_t i = 0; i < lines.size(); ++i) keys[i] = PlainKey(lines[i], o);
        return keys;
    }
    for (size_t i = 0; i < lines.size(); ++i) keys[i] = CopiedKey(lines[i], o, arena);
    for (size_t i = 0; i < lines.size(); ++i) {
        keys[i] = std::string_view(arena.data() + reinterpret_cast<size_t>(keys[i].data()), keys[i].size());
        lines[i].hash = std::hash<std::string_view>{}(keys[i]);
    }
    return keys;
}

// Gives every record of both files its class. Records of length 0 share class
// 0; other records share a class when their keys are equal. A new-file record
// whose key no old-file record has gets NO_CLASS; with 'unequal' set no record
// of length > 0 equals any other.
class Classifier {
public:
    explicit Classifier(size_t oldCount)
    {
        size_t cap = 16;
        while (cap < oldCount * 2) cap <<= 1;
        slots_.assign(cap, Slot{0, -1});
        reps_.emplace_back(); // class 0: the records of length 0
    }
    // Asks the processor to bring the slot of a later lookup into the cache:
    // the table is far larger than the cache, and lookups in file order are random in it.
    void Prefetch(uint64_t h) const { __builtin_prefetch(&slots_[(size_t)h & (slots_.size() - 1)]); }
    int32_t Class(const CompareLine &l, std::string_view key, uint64_t h, bool add, bool unequal)
    {
        if (l.length == 0) return 0;
        if (unequal) return NO_CLASS;
        uint32_t tag = (uint32_t)(h >> 32);
        size_t mask = slots_.size() - 1;
        for (size_t i = (size_t)h & mask;; i = (i + 1) & mask) {
            Slot &s = slots_[i];
            if (s.id < 0) {
                if (!add) return NO_CLASS;
                s.tag = tag;
                s.id = (int32_t)reps_.size();
                reps_.push_back(key);
                return s.id;
            }
            if (s.tag == tag && reps_[(size_t)s.id] == key) return s.id;
        }
    }
    int32_t Count() const { return (int32_t)reps_.size(); }

private:
    struct Slot {
        uint32_t tag;
        int32_t id;
    };
    std::vector<Slot> slots_;
    std::vector<std::string_view> reps_;
};

// The classes of all records of one file, in file order; add for the old file.
void ClassifyAll(Classifier &classes, const std::vector<CompareLine> &lines, const std::vector<std::string_view> &keys,
                 bool add, bool unequal, std::vector<int32_t> &out)
{
    constexpr size_t AHEAD = 16;
    out.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + AHEAD < lines.size()) classes.Prefetch(lines[i + AHEAD].hash);
        out[i] = classes.Class(lines[i], keys[i], lines[i].hash, add, unequal);
    }
}

struct CompareState {
    SessionRec *sess;
    std::vector<int32_t> classA, classB;
    // Old-file positions of each class, ascending: posStart[c] .. posStart[c + 1].
    std::vector<int32_t> posStart, pos;
    std::vector<char> noMatch; // per new-file record: equal to no old record of the range searched
    std::vector<int32_t> deleted, inserted;
    int64_t matched = 0;
    std::string progress = "File Compare ";
    int dots = 0;
};

void ShowProgress(CompareState &st)
{
    if (st.dots >= PROGRESS_DOTS_MAX) return;
    ++st.dots;
    st.progress += '.';
    if (PlatWnd *main = SessGetMainWnd(st.sess)) PlatSetWindowText(main, st.progress.c_str());
}

void IndexOldPositions(CompareState &st, int32_t classes)
{
    st.posStart.assign((size_t)classes + 1, 0);
    for (int32_t c : st.classA)
        if (c >= 0) ++st.posStart[(size_t)c + 1];
    for (size_t i = 1; i < st.posStart.size(); ++i) st.posStart[i] += st.posStart[i - 1];
    st.pos.assign(st.classA.size(), 0);
    std::vector<int32_t> fill(st.posStart.begin(), st.posStart.end() - 1);
    for (size_t a = 0; a < st.classA.size(); ++a)
        if (st.classA[a] >= 0) st.pos[(size_t)fill[(size_t)st.classA[a]]++] = (int32_t)a;
}

// The first old position in [lo, hi) of the class, or -1.
int32_t FirstEqual(const CompareState &st, int32_t cls, int32_t lo, int32_t hi)
{
    const int32_t *first = st.pos.data() + st.posStart[(size_t)cls];
    const int32_t *last = st.pos.data() + st.posStart[(size_t)cls + 1];
    const int32_t *it = std::lower_bound(first, last, lo);
    return (it != last && *it < hi) ? *it : -1;
}

bool Equal(const CompareState &st, int32_t a, int32_t b)
{
    return st.classB[(size_t)b] >= 0 && st.classA[(size_t)a] == st.classB[(size_t)b];
}

struct Range {
    int32_t aLo, aHi, bLo, bHi;
};

// The longest run of equal lines: for each new line in order, the first equal
// old line, grown while both go on equal; the earlier of equal runs stays, and
// a run of RUN_GOOD_ENOUGH lines ends the search.
bool BestRun(CompareState &st, const Range &r, int32_t &runA, int32_t &runB, int32_t &runLen)
{
    runLen = 0;
    for (int32_t b = r.bLo; b < r.bHi; ++b) {
        if (st.noMatch[(size_t)b]) continue;
        int32_t cls = st.classB[(size_t)b];
        int32_t a = cls < 0 ? -1 : FirstEqual(st, cls, r.aLo, r.aHi);
        if (a < 0) {
            st.noMatch[(size_t)b] = 1;
            continue;
        }
        int32_t len = 1;
        while (a + len < r.aHi && b + len < r.bHi && !st.noMatch[(size_t)(b + len)] && Equal(st, a + len, b + len))
            ++len;
        if (len > runLen) {
            runA = a;
            runB = b;
            runLen = len;
        }
        if (runLen >= RUN_GOOD_ENOUGH) break;
    }
    return runLen > 0;
}

void AppendRange(std::vector<int32_t> &out, int32_t lo, int32_t hi)
{
    for (int32_t i = lo; i < hi; ++i) out.push_back(i);
}

// Splits the ranges at their longest runs until no run is left. The pending
// pairs wait on a stack, the pair before a run above the pair after it, so the
// deleted and inserted lists come out in file order.
void CompareRuns(CompareState &st, Range whole)
{
    std::vector<Range> pending{whole};
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        bool oldSide = r.aLo < r.aHi, newSide = r.bLo < r.bHi;
        if (!oldSide || !newSide) {
            AppendRange(st.deleted, r.aLo, r.aHi);
            AppendRange(st.inserted, r.bLo, r.bHi);
            continue;
        }
        ShowProgress(st);
        int32_t runA = 0, runB = 0, runLen = 0;
        if (!BestRun(st, r, runA, runB, runLen)) {
            AppendRange(st.deleted, r.aLo, r.aHi);
            AppendRange(st.inserted, r.bLo, r.bHi);
            continue;
        }
        st.matched += runLen;
        pending.push_back({runA + runLen, r.aHi, runB + runLen, r.bHi});
        pending.push_back({r.aLo, runA, r.bLo, runB});
    }
}

void ReadOptions(SessionRec *sess, CompareOpts &o)
{
    o.mode = VarStoreGet(sess, "ZCOMP.MODE");
    o.maxRecLen = (int32_t)std::strtol(VarStoreGet(sess, "ZCOMP.MAXRECLEN"), nullptr, 10);
    o.terminators = IsTrue(sess, "ZCOMP.TERMINATORS");
    o.ebcdic = IsTrue(sess, "ZCOMP.EBCDIC");
    o.blank = o.ebcdic ? '\x40' : ' ';
    o.tab = o.ebcdic ? '\x05' : '\t';
    if (o.mode != "Quick") {
        o.ignoreWhite = IsTrue(sess, "ZCOMP.IGNORE.WHITESPACE");
        o.ignoreEmpty = IsTrue(sess, "ZCOMP.IGNORE.EMPTYLINES");
        o.ignoreCase = IsTrue(sess, "ZCOMP.IGNORE.CASE");
    }
}

void DropEmptyLines(std::vector<CompareLine> &lines)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const CompareLine &l) { return l.length == 0; }),
                lines.end());
}

bool HasText(const std::vector<CompareLine> &lines)
{
    for (const CompareLine &l : lines)
        if (l.length > 0) return true;
    return false;
}

void QuickResult(SessionRec *sess, const CompareState &st, const std::vector<CompareLine> &oldLines,
                 const std::vector<CompareLine> &newLines)
{
    bool del = !st.deleted.empty(), ins = !st.inserted.empty();
    int firstDel = del ? oldLines[(size_t)st.deleted.front()].number : 0;
    int firstIns = ins ? newLines[(size_t)st.inserted.front()].number : 0;
    if (!del && !ins)
        SessMsg(sess, "FILECOMP20", "Quick file compare result: files match.");
    else if (!del)
        SessMsgf(sess, "FILECOMP25", "Quick compare: first new line inserted at %d.", firstIns);
    else if (!ins)
        SessMsgf(sess, "FILECOMP25", "Quick compare: first old line deleted at %d.", firstDel);
    else
        SessMsgf(sess, "FILECOMP25",
                 "Quick compare:\n\n    First old line deleted at %d\n    First new line inserted at %d", firstDel,
                 firstIns);
}

const char *OnOff(bool on, bool last)
{
    return on ? (last ? "(ON)" : "(ON),") : (last ? "(OFF)" : "(OFF),");
}

// "D 000002 'text" or "I ...": at most 256 bytes of the record's blank-padded
// text (ISO 8859 for EBCDIC files), trailing blanks dropped with terminators on.
void ReportLine(std::string &out, char kind, const CompareLine &l, const CompareOpts &o)
{
    size_t n = std::min((size_t)o.to, REPORT_TEXT_MAX);
    std::string text(l.text, std::min((size_t)l.textLen, n));
    text.resize(n, o.blank);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    if (o.ebcdic) CharsetEbcdicToIso8859(nullptr, text.data(), text.data(), (int32_t)text.size());
    if (o.terminators)
        while (!text.empty() && text.back() == ' ') text.pop_back();
    char head[32];
    std::snprintf(head, sizeof head, "%c %06d '", kind, l.number);
    out += head;
    out += text;
    out += '\n';
}

std::string BuildReport(const CompareState &st, const CompareOpts &o, const char *oldPath, const char *newPath,
                        const std::vector<CompareLine> &oldLines, const std::vector<CompareLine> &newLines,
                        bool error)
{
    std::string r;
    char buf[512];
    r += "\n------------\nFile Compare\n------------\n\n";
    r += "Report:   " + o.mode + "\n\n";
    r += std::string("Options:  Charset=") + (o.ebcdic ? "EBCDIC," : "ASCII,") + "\n";
    r += std::string(10, ' ') + "RecordTerminators" + OnOff(o.terminators, false) + "\n";
    r += std::string(10, ' ') + "IgnoreWhitespace" + OnOff(o.ignoreWhite, false) + "\n";
    r += std::string(10, ' ') + "IgnoreEmptyLines" + OnOff(o.ignoreEmpty, false) + "\n";
    r += std::string(10, ' ') + "IgnoreCase" + OnOff(o.ignoreCase, true) + "\n\n";
    std::snprintf(buf, sizeof buf, "Columns:  %d through %d\n\n", o.from, o.to);
    r += buf;
    r += std::string("New file: ") + newPath + "\nOld file: " + oldPath + "\n\n";
    if (o.mode == "Full") {
        for (int32_t i : st.deleted) ReportLine(r, 'D', oldLines[(size_t)i], o);
        r += "\n";
        for (int32_t i : st.inserted) ReportLine(r, 'I', newLines[(size_t)i], o);
        r += "\n";
    }
    if (error)
        r += "Compare aborted due to error";
    else if (st.deleted.empty() && st.inserted.empty())
        r += "Summary: all lines matched";
    else {
        std::snprintf(buf, sizeof buf, "Summary:  %d lines deleted,  %d lines inserted,  %lld lines matched",
                      (int)st.deleted.size(), (int)st.inserted.size(), (long long)st.matched);
        r += buf;
    }
    r += "\n\n-------------\nEnd of Report\n-------------\n\n";
    return r;
}

// Writes the report beside its name and renames it into place. On failure an
// older report is removed, so that no one takes it for this compare's.
int WriteReport(SessionRec *sess, const std::string &report)
{
    char path[4096];
    FileCompareReportPath(sess, path, (int32_t)sizeof path);
    if (OS_file_replace(sess, path, report.data(), report.size()) == 0) return 0;
    if (OS_file_exists(sess, path) && !OS_file_is_dir(sess, path)) OS_file_delete(sess, path);
    SessMsgf(sess, "FILECOMP30", "Unable to write compare report file %s", path);
    return -1;
}

// Restores the main window's title kept at the start of a compare.
class TitleKeeper {
public:
    explicit TitleKeeper(SessionRec *sess) : sess_(sess)
    {
        char buf[512] = "";
        SessGetMainText(sess, buf, (int32_t)sizeof buf);
        title_ = buf;
    }
    ~TitleKeeper()
    {
        if (PlatWnd *main = SessGetMainWnd(sess_)) PlatSetWindowText(main, title_.c_str());
    }
    TitleKeeper(const TitleKeeper &) = delete;
    TitleKeeper &operator=(const TitleKeeper &) = delete;

private:
    SessionRec *sess_;
    std::string title_;
};

} // namespace

void FileCompareReportPath(SessionRec *sess, char *out, int32_t outSize)
{
    std::string list = VarStoreGet(sess, "ZPATH.TEMP");
    std::string path = list.substr(0, list.find(';'));
    if (path.empty() || path.back() != '/') path += '/';
    path += COMPARE_REPORT_NAME;
    std::snprintf(out, (size_t)outSize, "%s", path.c_str());
}

int32_t FileCompareSqueeze(char *text, int32_t length, char blank, char tab)
{
    int32_t out = 0;
    bool pendingBlank = false;
    for (int32_t i = 0; i < length; ++i) {
        char c = text[i] == tab ? blank : text[i];
        if (c == blank) {
            pendingBlank = out > 0;
            continue;
        }
        if (pendingBlank) text[out++] = blank;
        pendingBlank = false;
        text[out++] = c;
    }
    return out;
}

int FileCompare(SessionRec *sess, const char *oldPath, const char *newPath, int32_t fromCol, int32_t toCol)
{
    TitleKeeper title(sess);
    CompareOpts o;
    ReadOptions(sess, o);
    // Columns count from 1; a smaller start would reach before the records.
    o.from = fromCol < 1 ? 1 : fromCol;
    o.to = toCol;
    if (o.maxRecLen < toCol || o.maxRecLen < 1) {
        SessMsg(sess, "FILECOMP5", "Max record length must be equal or greater than end column.");
        return -1;
    }
    FileBytes oldData, newData;
    if (oldData.Read(oldPath) != 0) {
        SessMsgf(sess, "FILECOMP10", "Unable to open '%s' for read.", oldPath);
        return -1;
    }
    if (newData.Read(newPath) != 0) {
        SessMsgf(sess, "FILECOMP15", "Unable to open '%s' for read.", newPath);
        return -1;
    }
    const bool plainKeys = !o.ignoreWhite && !o.ignoreCase;
    std::vector<CompareLine> oldLines = SplitRecords(oldData.View(), o, plainKeys),
                             newLines = SplitRecords(newData.View(), o, plainKeys);
    if (o.ignoreEmpty) {
        DropEmptyLines(oldLines);
        DropEmptyLines(newLines);
    }
    // Every compared piece of a record with text spans the columns from..to;
    // the first pair of such records compared refuses it.
    bool error = (o.ignoreWhite || o.ignoreCase) && o.to - o.from + 1 > IGNORE_PIECE_MAX && HasText(oldLines) &&
                 HasText(newLines);
    if (error)
        SessMsg(sess, "FILECOMP35", "Not allowed to compare > 1023 chars when IGNORE WHITESPACE or IGNORE CASE set.");
    bool unequal = error || o.to < o.from;

    CompareState st;
    st.sess = sess;
    std::string oldArena, newArena;
    std::vector<std::string_view> oldKeys = KeysOf(oldLines, o, plainKeys, oldArena),
                                  newKeys = KeysOf(newLines, o, plainKeys, newArena);
    Classifier classes(oldLines.size());
    ClassifyAll(classes, oldLines, oldKeys, true, unequal, st.classA);
    ClassifyAll(classes, newLines, newKeys, false, unequal, st.classB);
    IndexOldPositions(st, classes.Count());
    st.noMatch.assign(newLines.size(), 0);
    CompareRuns(st, {0, (int32_t)oldLines.size(), 0, (int32_t)newLines.size()});

    if (o.mode == "Quick") {
        QuickResult(sess, st, oldLines, newLines);
        return 0;
    }
    return WriteReport(sess, BuildReport(st, o, oldPath, newPath, oldLines, newLines, error));
}

int FileCompareBytes(SessionRec *sess, const char *pathA, const char *pathB)
{
    int fa = OS_read_open(pathA);
    if (fa < 0) {
        SessMsgf(sess, "FILECOMP60", "unable to open for READ %s", pathA);
        return -1;
    }
    int fb = OS_read_open(pathB);
    if (fb < 0) {
        OS_read_close(fa);
        SessMsgf(sess, "FILECOMP55", "unable to open for READ %s", pathB);
        return -1;
    }
    // Large blocks: a folder compare reads every file of equal size whole.
    char bufA[FILE_COMPARE_BLOCK], bufB[FILE_COMPARE_BLOCK];
    int rc = 0;
    for (;;) {
        long na = OS_read_full(fa, bufA, sizeof bufA);
        if (na < 0) {
            SessMsgf(sess, "FILECOMP40", "I/O error reading %s'", pathA);
            rc = -1;
            break;
        }
        long nb = OS_read_full(fb, bufB, sizeof bufB);
        if (nb < 0) {
            SessMsgf(sess, "FILECOMP45", "I/O error reading %s'", pathB);
            rc = -1;
            break;
        }
        if (na != nb) {
            SessMsgf(sess, "FILECOMP50", "bytes read not equal, file A is %s", pathA);
            rc = -1;
            break;
        }
        if (std::memcmp(bufA, bufB, (size_t)na) != 0) {
            rc = 1;
            break;
        }
        if (na == 0) break;
    }
    OS_read_close(fa);
    OS_read_close(fb);
    return rc;
}
