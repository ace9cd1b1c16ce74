// Loading a task's file into lines: RECFM F, R and V readers, virtual load, TOP and BOTTOM.
#include "files/FileLoad.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Charset.h"
#include "core/IntText.h"
#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Mem.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileKeep.h"
#include "files/FileProf.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

const int32_t READ_BLOCK = 64000;    // block size of the R and V readers
const int32_t BATCH_RECORDS = 200;   // records of one virtual-load batch
const int32_t TITLE_STEP = 5000;     // records between progress titles
const uint8_t EOF_BYTE = 0x1A;
const uint8_t FORM_FEED = 0x0C;

// Shared buffers, kept for the whole run (one thread): the record being
// collected, its tab-expanded copy, and a line being padded or folded.

// How a RECFM V record ended.
enum VEnd {
    V_NONE,          // end of file, nothing collected: no record
    V_RECORD,        // a record
    V_RECORD_AHEAD,  // a record ended by a lone CR; the byte after it was read ahead
};

bool IsEbcdic(const FileProf *prof) { return prof && prof->CharsetFile == CHARSET_EBCDIC; }

FileChars CharsOf(const FileProf *prof) {
    if (IsEbcdic(prof)) return FileChars{0x40, 0x0D, 0x25, 0x05};
    return FileChars{0x20, 0x0D, 0x0A, 0x09};
}

bool VarIs(SessionRec *sess, const char *name, const char *value) {
    return std::strcmp(VarStoreGet(sess, name), value) == 0;
}

// Ends loading early: the lines are not the whole file, so the task must
// not be saved over it.
void StopLoading(TaskRec *task, FileState *fs) {
    fs->endOfFile = 1;
    fs->loadStopped = 1;
    TaskSetSaveable(task, 0);
}

// Records the file's identity as it is on disk now.
void RecordDiskStamp(SessionRec *sess, const char *path, FileState *fs) {
    OsFileStat st;
    if (OS_file_stat(sess, path, &st) != 0) {
        fs->diskKnown = 0;
        return;
    }
    fs->diskKnown = 1;
    fs->diskTime = st.mtime;
    fs->diskTimeNs = st.mtimeNs;
    fs->diskSize = st.size;
    fs->diskDevice = st.device;
    fs->diskInode = st.inode;
}

// ---- Byte reader ----------------------------------------------------------

// The loader's work buffers are locals of the operation that fills them: the
// batch owns the record being collected, and adding a record owns its copy
// with tabs expanded and its padded or folded pieces. They live on the stack
// because a heap block of this size costs fresh pages on every file opened.

// The file is read straight into blocks of the task's file text, so the
// lines of most records point at their bytes where they were read instead of
// copying them. The block the next read goes into: the current one while no
// line points into it, otherwise a fresh one. False, and loading stops, when
// memory ran out.
bool TakeReadBlock(FileState *fs, int32_t size) {
    if (fs->readBuf && !fs->blockKept && fs->bufSize == size) return true;
    uint8_t *block = reinterpret_cast<uint8_t *>(TaskAllocFileText(fs->owner, size));
    if (!block) {
        StopLoading(fs->owner, fs);
        return false;
    }
    fs->readBuf = block;
    fs->bufSize = size;
    fs->blockKept = 0;
    return true;
}

// The whole rest of the file is about to be read: its bytes will fill the
// task's file text and its records as many lines as the records read so far
// suggest, memory that can be made ready ahead.
void ReserveRest(TaskRec *task, FileState *fs) {
    if (!fs->diskKnown || !fs->held || fs->endOfFile) return;
    int64_t read = fs->refills > 0 ? int64_t(fs->refills - 1) * fs->bufSize + fs->position : 0;
    int64_t rest = fs->diskSize - read;
    if (rest <= 0) return;
    int64_t lines = read > 0 && fs->recordsRead > 0 ? rest * fs->recordsRead / read : 0;
    TaskReserveFileText(task, rest, lines);
}

// Reads the next block; false at the end of the file or after a read error.
bool Refill(FileState *fs) {
    if (!fs->held || !TakeReadBlock(fs, READ_BLOCK)) return false;
    fs->readCalls++;
    long n = OS_read_full(fs->fd, fs->readBuf, (size_t)fs->bufSize);
    if (n < 0) fs->errorSeen = 1;
    if (n <= 0) {
        fs->bytesInBuf = fs->position = 0;
        return false;
    }
    fs->bytesInBuf = (int32_t)n;
    fs->position = 0;
    fs->refills++;
    fs->cursor = fs->readBuf;
    return true;
}

// The next byte, or -1 at the end of the file.
int NextByte(FileState *fs) {
    if (fs->pushed) return fs->pushedBytes[--fs->pushed];
    if (fs->position >= fs->bytesInBuf && !Refill(fs)) return -1;
    fs->cursor = fs->readBuf + fs->position + 1;
    return fs->readBuf[fs->position++];
}

void PushBack(FileState *fs, int byte) {
    if (byte >= 0 && fs->pushed < 4) fs->pushedBytes[fs->pushed++] = (uint8_t)byte;
}

// Reads exactly n bytes (fewer at the end of the file); the count read.
int32_t ReadBytes(FileState *fs, uint8_t *out, int32_t n) {
    int32_t got = 0;
    while (got < n) {
        int c = NextByte(fs);
        if (c < 0) break;
        out[got++] = (uint8_t)c;
    }
    return got;
}

// ---- Lines ----------------------------------------------------------------

bool AppendTextLine(TaskRec *task, const uint8_t *bytes, int32_t len, bool pad);

// AppendTextLine for a record padded with blanks to max (at most MAX_REC_LEN).
bool AppendPaddedLine(TaskRec *task, const uint8_t *bytes, int32_t len, int32_t max) {
    uint8_t padded[MAX_REC_LEN];
    std::memcpy(padded, bytes, (size_t)len);
    std::memset(padded + len, CharsOf(TaskGetProfile(task)).blank, (size_t)(max - len));
    return AppendTextLine(task, padded, max, false);
}

// Appends a TEXT line of the bytes with the current record number; padded to
// MaxRecLen when asked. False when no memory was left (loading stops).
bool AppendTextLine(TaskRec *task, const uint8_t *bytes, int32_t len, bool pad) {
    FileProf *prof = TaskGetProfile(task);
    int32_t max = FileProfGetMaxRecLen(prof);
    if (pad && len < max && max <= MAX_REC_LEN) return AppendPaddedLine(task, bytes, len, max);
    LineRec *line = LineNew(task, reinterpret_cast<const char *>(bytes), len);
    if (!line) return false;
    LineSetType(line, LINE_TEXT);
    if (IsEbcdic(prof)) LineSetEbcdic(line, 1);
    LineSetRecNum(line, TaskGetFileState(task)->recordsRead);
    ListAppend(TaskGetLineList(task), AsListNode(line));
    return true;
}

void AppendBottomLine(TaskRec *task) {
    static const char text[] = "*** Bottom of File ***";
    LineRec *line = LineNew(task, text, (int32_t)sizeof text - 1);
    if (!line) return;
    LineSetType(line, LINE_BOF);
    ListAppend(TaskGetLineList(task), AsListNode(line));
}

void CountBytes(TaskRec *task, int32_t n) {
    int64_t total = (int64_t)TaskGetBytesLoaded(task) + n;
    TaskSetBytesLoaded(task, total > 2147483647 ? 2147483647 : (int32_t)total);
}

// Appends a record's line, or stops loading when memory ran out.
bool AddLineOrStop(TaskRec *task, const uint8_t *bytes, int32_t len, bool pad) {
    if (AppendTextLine(task, bytes, len, pad)) return true;
    StopLoading(task, TaskGetFileState(task));
    return false;
}

// Appends the TEXT line of a record that lies whole in the read block, as
// AppendTextLine would make it but pointing at the bytes where they were
// read, packed until something reaches it; the block is then kept. Stops
// loading when memory ran out.
bool AddSharedLineOrStop(TaskRec *task, FileState *fs, uint8_t *bytes, int32_t len, bool ebcdic) {
    if (LinePackAppend(task, reinterpret_cast<char *>(bytes), len, fs->recordsRead, ebcdic) != 0) {
        StopLoading(task, fs);
        return false;
    }
    fs->blockKept = 1;
    return true;
}

// ---- RECFM F --------------------------------------------------------------

// The block size for fixed records: 200 records, kept between the largest
// multiples of the record length not above 4096 and READ_BLOCK.
int32_t FixedBlockSize(int32_t reclen) {
    int32_t size = reclen * BATCH_RECORDS;
    if (reclen > READ_BLOCK / BATCH_RECORDS) size = (READ_BLOCK / reclen) * reclen;
    if (size < 4096) size = (4096 / reclen) * reclen;
    return size;
}

// Reads one block and cuts it into records; the records made.
int32_t LoadFixedBlock(TaskRec *task, FileState *fs) {
    const FileProf *prof = TaskGetProfile(task);
    int32_t reclen = FileProfGetMaxRecLen(prof);
    if (reclen < 1 || reclen > MAX_REC_LEN || !TakeReadBlock(fs, FixedBlockSize(reclen))) {
        StopLoading(task, fs);
        return 0;
    }
    fs->readCalls++;
    long n = fs->held ? OS_read_full(fs->fd, fs->readBuf, (size_t)fs->bufSize) : 0;
    if (n < 0) fs->errorSeen = 1;
    if (n <= 0) {
        fs->endOfFile = 1;
        return 0;
    }
    int32_t made = 0;
    for (long at = 0; at < n; at += reclen) {
        int32_t len = (int32_t)((n - at) < reclen ? (n - at) : reclen);
        fs->recordsRead++;
        CountBytes(task, len);
        // A short last record is padded: a copy. The others are kept where read.
        if (len < reclen) fs->recordsShaped++;
        bool added = len < reclen ? AddLineOrStop(task, fs->readBuf + at, len, true)
                                  : AddSharedLineOrStop(task, fs, fs->readBuf + at, len, IsEbcdic(prof));
        if (!added) return made;
        ++made;
    }
    return made;
}

// ---- RECFM R --------------------------------------------------------------

struct RdpLayout {
    uint8_t before[8], after[8];
    int32_t beforeLen, afterLen;
    bool intel;
};

RdpLayout RdpLayoutOf(const FileProf *prof) {
    RdpLayout l;
    l.beforeLen = FileHexToBytes(prof->RDPStaticBefore, l.before, 8);
    l.afterLen = FileHexToBytes(prof->RDPStaticAfter, l.after, 8);
    l.intel = std::strcmp(prof->RDPReclenByteOrder, "Intel") == 0;
    return l;
}

// Reads static bytes and compares them; 1 match, 0 end of file, -1 mismatch.
// *taken grows by the bytes read.
int ReadStatic(FileState *fs, const uint8_t *expect, int32_t n, int32_t *taken) {
    uint8_t got[8];
    int32_t read = ReadBytes(fs, got, n);
    *taken += read;
    if (read < n) return 0;
    return std::memcmp(got, expect, (size_t)n) == 0 ? 1 : -1;
}

void RdpMismatch(TaskRec *task, FileState *fs, const char *where) {
    SessMsgf(TaskGetSession(task), "FILE36",
             "Record %d, static data expected %s Record Length field was not found.\n\nFile load "
             "aborted.",
             (int)TaskGetLineCount(task), where);
    StopLoading(task, fs);
}

// Reads one length-prefixed record; false when loading ends.
bool LoadRdpRecord(TaskRec *task, FileState *fs, const RdpLayout &l, uint8_t *record) {
    FileProf *prof = TaskGetProfile(task);
    int32_t taken = 0; // bytes of this record's head read
    int st = ReadStatic(fs, l.before, l.beforeLen, &taken);
    if (st < 0) RdpMismatch(task, fs, "before");
    uint8_t lenBytes[2];
    if (st > 0) {
        int32_t read = ReadBytes(fs, lenBytes, 2);
        taken += read;
        if (read < 2) st = 0;
    }
    if (st > 0) st = ReadStatic(fs, l.after, l.afterLen, &taken);
    if (st < 0 && !fs->endOfFile) RdpMismatch(task, fs, "after");
    if (st <= 0) {
        // A head cut short by the end of the file makes no record: its bytes are not loaded.
        if (st == 0 && taken > 0) fs->tailIncomplete = 1;
        fs->endOfFile = 1;
        return false;
    }
    int32_t stored = l.intel ? (lenBytes[0] | lenBytes[1] << 8) : (lenBytes[0] << 8 | lenBytes[1]);
    int32_t n = (int32_t)((uint32_t)(stored - prof->RDPAddToReclen) & 0xFFFF);
    if (n > MAX_REC_LEN) {
        // A line holds at most MAX_REC_LEN bytes; cutting the record would lose data.
        SessMsgf(TaskGetSession(task), "FILE38",
                 "Record %d has length %d, more than %d.\n\nFile load aborted.",
                 (int)TaskGetLineCount(task), (int)n, (int)MAX_REC_LEN);
        StopLoading(task, fs);
        return false;
    }
    int32_t got = ReadBytes(fs, record, n);
    if (got < n) fs->tailIncomplete = 1; // saved with the length it has
    fs->recordsRead++;
    CountBytes(task, got);
    if (got > prof->MaxRecLen) prof->MaxRecLen = got;
    return AddLineOrStop(task, record, got, false);
}

// ---- RECFM V --------------------------------------------------------------

struct VScan {
    bool special[256];   // bytes the fast copy loop must stop at
    uint8_t specials[5];
    int32_t specialCount;
    // Where each special byte next occurs in the current block (bytesInBuf
    // when it does not occur again), valid for the block counted in `block`.
    int32_t next[5];
    int32_t block;
    FileChars ch;
    bool eofRead;
    bool tabsIn;
    bool lenient;        // read without the strict rule (BOOLreadeorstrict 0)
    uint8_t *record;     // the record being collected: the batch's buffer of MAX_REC_LEN bytes
    // A record that needs no tab expansion, no trailing-blank handling and no
    // folding becomes its line here at once (what FileAddRecord would make).
    FileProf *prof;
    bool padded;         // short records are padded: never made here
    bool stripped;       // trailing blanks are stripped
    bool ebcdic;
    ListHead *lines;
    // Where the record just read lies whole and unchanged in the read block,
    // or null (it came from two blocks, from bytes read ahead, or took special
    // bytes as data): then only the record buffer holds it.
    uint8_t *inBlock;
};

void AddSpecial(VScan &v, uint8_t byte) {
    if (v.special[byte]) return;
    v.special[byte] = true;
    v.specials[v.specialCount++] = byte;
}

VScan VScanOf(TaskRec *task, uint8_t *record) {
    VScan v;
    v.record = record;
    const FileProf *prof = TaskGetProfile(task);
    v.ch = FileCharsOf(task);
    v.eofRead = prof->BOOLeofread != 0;
    v.tabsIn = prof->TabsIn != 0;
    std::memset(v.special, 0, sizeof v.special);
    v.specialCount = 0;
    v.block = -1;
    AddSpecial(v, v.ch.cr);
    AddSpecial(v, v.ch.lf);
    if (v.eofRead) AddSpecial(v, EOF_BYTE);
    if (v.tabsIn) AddSpecial(v, v.ch.tab);
    // A NUL byte in a file read without the strict rule marks it as one whose
    // line-end bytes may be data; one is enough to know.
    v.lenient = !prof->BOOLreadeorstrict;
    if (v.lenient && !TaskGetFileState(task)->nulSeen) AddSpecial(v, 0);
    v.prof = TaskGetProfile(task);
    char trail = v.prof->TrailingBlanksOption[0];
    v.padded = trail == 'P';
    v.stripped = trail == 'S';
    v.ebcdic = IsEbcdic(v.prof);
    v.lines = TaskGetLineList(task);
    v.inBlock = nullptr;
    return v;
}

// The places of the special bytes found in the current block by an earlier
// batch, for the special bytes this batch stops at too.
void RestoreScan(const FileState *fs, VScan &v) {
    if (fs->refills < 1 || fs->scanBlock != fs->refills) return;
    v.block = fs->refills;
    for (int32_t i = 0; i < v.specialCount; ++i) {
        v.next[i] = -1;
        for (int32_t j = 0; j < fs->scanCount; ++j)
            if (fs->scanBytes[j] == v.specials[i]) v.next[i] = fs->scanNext[j];
    }
}

void KeepScan(FileState *fs, const VScan &v) {
    if (v.block < 0) return;
    fs->scanBlock = v.block;
    fs->scanCount = v.specialCount;
    for (int32_t i = 0; i < v.specialCount; ++i) {
        fs->scanBytes[i] = v.specials[i];
        fs->scanNext[i] = v.next[i];
    }
}

// The index in the block where the next special byte stands (or the end of
// the block). Each special byte's block is searched once, not once a record.
int32_t NextSpecial(FileState *fs, VScan &v) {
    if (v.block != fs->refills) {
        v.block = fs->refills;
        for (int32_t i = 0; i < v.specialCount; ++i) v.next[i] = -1;
    }
    int32_t pos = fs->position, end = fs->bytesInBuf, stop = end;
    for (int32_t i = 0; i < v.specialCount; ++i) {
        if (v.next[i] < pos) {
            const void *hit = std::memchr(fs->readBuf + pos, v.specials[i], (size_t)(end - pos));
            v.next[i] = hit ? (int32_t)(static_cast<const uint8_t *>(hit) - fs->readBuf) : end;
        }
        if (v.next[i] < stop) stop = v.next[i];
    }
    return stop;
}

// Copies ordinary bytes straight from the block while room remains.
void CopyOrdinaryRun(FileState *fs, VScan &v, int32_t *len) {
    if (fs->pushed || fs->position >= fs->bytesInBuf) return;
    int32_t stop = NextSpecial(fs, v);
    int32_t n = stop - fs->position;
    if (n > MAX_REC_LEN - *len) n = MAX_REC_LEN - *len;
    std::memcpy(v.record + *len, fs->readBuf + fs->position, (size_t)n);
    *len += n;
    fs->position += n;
}

void SetTerminator(FileState *fs, const char *t) {
    if (!fs->terminator[0]) std::snprintf(fs->terminator, sizeof fs->terminator, "%s", t);
}

// Non-strict terminator test for byte c; V_NONE when c is not a terminator.
VEnd LooseTerminator(FileState *fs, const VScan &v, int c) {
    if (c == v.ch.lf) {
        SetTerminator(fs, "LF");
        fs->endKinds |= FILE_END_LF;
        return V_RECORD;
    }
    if (c != v.ch.cr) return V_NONE;
    bool fromBlock = !fs->pushed;
    int d = NextByte(fs);
    if (d == v.ch.lf) {
        SetTerminator(fs, "CR+LF");
        fs->endKinds |= FILE_END_CRLF;
        return V_RECORD;
    }
    fs->endKinds |= FILE_END_CR;
    if (d < 0) {
        SetTerminator(fs, "CR");
        return V_RECORD;
    }
    // The byte read ahead begins the next record. Taken from the block, it is
    // read there again (so that record too can lie whole in the block).
    if (fromBlock)
        fs->position--;
    else
        PushBack(fs, d);
    if (d != FORM_FEED) SetTerminator(fs, "CR");
    return V_RECORD_AHEAD;
}

// Strict terminator test: only the known terminator ends a record. For
// "CR+LF" a CR not followed by LF is data (*crIsData) and the byte after it
// is read next.
VEnd StrictTerminator(FileState *fs, const VScan &v, int c, bool *crIsData) {
    *crIsData = false;
    int32_t kind = FileEndKindOf(fs->terminator);
    if (kind != FILE_END_CRLF) {
        if (c != (kind == FILE_END_CR ? v.ch.cr : v.ch.lf)) return V_NONE;
        fs->endKinds |= kind;
        return V_RECORD;
    }
    if (c != v.ch.cr) return V_NONE;
    int d = NextByte(fs);
    if (d == v.ch.lf) {
        fs->endKinds |= FILE_END_CRLF;
        return V_RECORD;
    }
    PushBack(fs, d);
    *crIsData = true;
    return V_NONE;
}

// What ended a record (or the rest of one being passed over).
enum VStop { STOP_BYTE, STOP_END, STOP_END_AHEAD, STOP_FILE_END };

// The end of the file, or the x'1A' that ends it: a record collected up to
// here has no line end.
VStop FileEnds(FileState *fs, bool collected) {
    fs->endOfFile = 1;
    if (collected) fs->lastUnended = 1;
    return STOP_FILE_END;
}

// Looks at a byte that the ordinary-byte runs stopped at: a record end, the
// end-of-file byte, or a byte of the record (STOP_BYTE), noting what the
// save must know about.
VStop LookAtByte(FileState *fs, const VScan &v, int c, bool collected) {
    if (c < 0) return FileEnds(fs, collected);
    bool strict = v.prof->BOOLreadeorstrict && fs->terminator[0];
    bool crIsData = false;
    VEnd end = strict ? StrictTerminator(fs, v, c, &crIsData) : LooseTerminator(fs, v, c);
    if (end != V_NONE) {
        fs->lastUnended = 0;
        return end == V_RECORD_AHEAD ? STOP_END_AHEAD : STOP_END;
    }
    if (v.eofRead && c == EOF_BYTE && !crIsData) {
        fs->eofByteSeen = 1;
        if (NextByte(fs) >= 0) fs->bytesAfterEof = 1;
        return FileEnds(fs, collected);
    }
    if (c == 0 && v.lenient) fs->nulSeen = 1;
    return STOP_BYTE;
}

// Collects one RECFM V record into the record buffer; *firstRun receives
// the bytes that the first run copied straight from the block.
VEnd CollectVRecord(FileState *fs, VScan &v, int32_t *len, int32_t *firstRun) {
    *len = 0;
    *firstRun = -1;
    fs->tabSeen = 0;
    fs->recordCut = 0;
    for (;;) {
        CopyOrdinaryRun(fs, v, len);
        if (*firstRun < 0) *firstRun = *len;
        int c = NextByte(fs);
        VStop stop = LookAtByte(fs, v, c, *len > 0);
        if (stop == STOP_FILE_END) return *len > 0 ? V_RECORD : V_NONE;
        if (stop != STOP_BYTE) return stop == STOP_END_AHEAD ? V_RECORD_AHEAD : V_RECORD;
        if (*len == MAX_REC_LEN) {
            // The record goes on past a line's room: this byte begins the
            // rest, which the long-record rule deals with.
            PushBack(fs, c);
            fs->recordCut = 1;
            return V_RECORD;
        }
        if (v.tabsIn && c == v.ch.tab) fs->tabSeen = 1;
        v.record[(*len)++] = (uint8_t)c;
    }
}

// Passes over the rest of a record that goes on past a line's room, up to and
// including its end; the bytes passed over.
int64_t SkipRecordRest(FileState *fs, VScan &v) {
    int64_t skipped = 0;
    for (;;) {
        if (!fs->pushed && fs->position < fs->bytesInBuf) {
            int32_t stop = NextSpecial(fs, v);
            skipped += stop - fs->position;
            fs->position = stop;
        }
        int c = NextByte(fs);
        if (LookAtByte(fs, v, c, true) != STOP_BYTE) return skipped;
        ++skipped;
    }
}

// Collects one RECFM V record and tells whether it lies whole in the read
// block (v.inBlock): it does when the first run copied all of it from the
// block and no read happened before its end was known (a read may have
// filled the same block again), and a byte of the block follows it.
VEnd ReadVRecord(FileState *fs, VScan &v, int32_t *len) {
    bool fromBlock = !fs->pushed && fs->position < fs->bytesInBuf;
    int32_t at = fs->position, reads = fs->readCalls, firstRun = 0;
    VEnd end = CollectVRecord(fs, v, len, &firstRun);
    bool whole = fromBlock && reads == fs->readCalls && *len == firstRun && at + *len < fs->bufSize;
    v.inBlock = whole ? fs->readBuf + at : nullptr;
    return end;
}

int32_t StripTrailing(const uint8_t *bytes, int32_t len, uint8_t blank);
void NotifyLongRecord(TaskRec *task, int32_t length);

int32_t ClampedLength(int64_t n) { return n > 2147483647 ? 2147483647 : (int32_t)n; }

// A record longer than a line can hold (its first MAX_REC_LEN bytes are
// collected, the rest follows in the file), by the long-record option: folded
// (the rest is read as further records), truncated (the rest is passed over),
// or loading stops (Notify, and AutoIncrease, which cannot make a line that
// long). Whatever it becomes is counted, so that no save writes it back
// unasked.
void LoadCutRecord(TaskRec *task, FileState *fs, VScan &v, int32_t len, int seqArea) {
    FileProf *prof = TaskGetProfile(task);
    char option = prof->LongRecordOption[0];
    if (option == 'F') {
        if (FileAddRecord(task, v.record, len, seqArea) != 0) fs->endOfFile = 1;
        TaskSetRecsFolded(task, TaskGetRecsFolded(task) + 1);
        return;
    }
    fs->recordCut = 0;
    if (option == 'T') {
        int32_t truncated = TaskGetRecsTruncated(task);
        int32_t keep = len < prof->MaxRecLen ? len : prof->MaxRecLen;
        if (FileAddRecord(task, v.record, keep, seqArea) != 0) fs->endOfFile = 1;
        TaskSetRecsTruncated(task, truncated + 1);
        SkipRecordRest(fs, v);
        return;
    }
    int32_t length = ClampedLength(len + SkipRecordRest(fs, v));
    if (option == 'A') {
        SessMsgf(TaskGetSession(task), "FILE38", "Record %d has length %d, more than %d.\n\nFile load aborted.",
                 (int)fs->recordsRead, (int)length, (int)MAX_REC_LEN);
        StopLoading(task, fs);
        return;
    }
    NotifyLongRecord(task, length);
    AddLineOrStop(task, v.record, len < prof->MaxRecLen ? len : prof->MaxRecLen, false);
    fs->loadStopped = 1;
    fs->endOfFile = 1;
}

// The line end that ends a record at index `stop` of the block, when it is
// LF or CR+LF, lies whole in the block and the reading rule takes it as a
// record end (as LookAtByte would): its length, else 0.
int32_t PlainEndAt(const FileState *fs, const VScan &v, int32_t stop) {
    if (stop >= fs->bytesInBuf) return 0;
    bool strict = v.prof->BOOLreadeorstrict && fs->terminator[0];
    int32_t kind = strict ? FileEndKindOf(fs->terminator) : 0;
    uint8_t c = fs->readBuf[stop];
    if (c == v.ch.lf) return !strict || kind == FILE_END_LF ? 1 : 0;
    bool crlf = c == v.ch.cr && stop + 1 < fs->bytesInBuf && fs->readBuf[stop + 1] == v.ch.lf;
    return crlf && (!strict || kind == FILE_END_CRLF) ? 2 : 0;
}

// The common record, taken without collecting it: one that lies whole in the
// read block, holds no byte the reader must look at, fits the profile's
// record length, needs no padding and ends in LF or CR+LF within the block.
// It becomes the line ReadVRecord and LoadVariableRecord would make of it,
// and the reader's state is left as they leave it. False, with nothing
// read, for any other record.
bool TakePlainRecord(TaskRec *task, FileState *fs, VScan &v) {
    if (fs->pushed || fs->position >= fs->bytesInBuf || v.padded) return false;
    int32_t at = fs->position;
    int32_t stop = NextSpecial(fs, v);
    int32_t len = stop - at;
    int32_t endLen = PlainEndAt(fs, v, stop);
    if (endLen == 0 || len > MAX_REC_LEN || len > v.prof->MaxRecLen) return false;
    fs->tabSeen = 0;
    fs->recordCut = 0;
    fs->lastUnended = 0;
    if (endLen == 1) {
        SetTerminator(fs, "LF");
        fs->endKinds |= FILE_END_LF;
    } else {
        SetTerminator(fs, "CR+LF");
        fs->endKinds |= FILE_END_CRLF;
    }
    fs->position = stop + endLen;
    fs->cursor = fs->readBuf + fs->position;
    fs->recordsRead++;
    CountBytes(task, len);
    uint8_t *text = fs->readBuf + at;
    if (v.stripped) {
        int32_t kept = StripTrailing(text, len, v.ch.blank);
        if (kept != len) fs->recordsShaped++;
        len = kept;
    }
    // The byte after the text becomes a NUL, as for any record kept where read.
    if (len > 0) text[len] = 0;
    AddSharedLineOrStop(task, fs, text, len, v.ebcdic);
    return true;
}

// Reads one RECFM V record into lines; the batch count it adds (0 or 1),
// -1 when no record was left.
int32_t LoadVariableRecord(TaskRec *task, FileState *fs, VScan &v, int seqArea) {
    if (TakePlainRecord(task, fs, v)) return 1;
    int32_t len = 0;
    VEnd end = ReadVRecord(fs, v, &len);
    if (end == V_NONE) return -1;
    fs->recordsRead++;
    CountBytes(task, len);
    if (fs->recordCut) {
        LoadCutRecord(task, fs, v, len, seqArea);
        return 1;
    }
    bool plain = !v.padded && !(fs->tabSeen && v.prof->TabsIn > 0);
    if (plain && v.stripped) {
        int32_t kept = StripTrailing(v.record, len, v.ch.blank);
        if (kept != len) fs->recordsShaped++;
        len = kept;
    }
    if (!plain || len > v.prof->MaxRecLen) {
        if (FileAddRecord(task, v.record, len, seqArea) != 0) fs->endOfFile = 1;
    } else if (v.inBlock) {
        // The byte after the text (its line end, a stripped blank, or one
        // already taken again from the read-ahead) is read: it becomes a NUL,
        // so the text reads as a C string, as most texts in buffers of their
        // own (zero-filled, rounded up) do. An empty record has no text.
        if (len > 0) v.inBlock[len] = 0;
        AddSharedLineOrStop(task, fs, v.inBlock, len, v.ebcdic);
    } else if (LineRec *line = LineNew(task, reinterpret_cast<const char *>(v.record), len)) {
        LineSetType(line, LINE_TEXT);
        if (v.ebcdic) LineSetEbcdic(line, 1);
        LineSetRecNum(line, fs->recordsRead);
        ListAppend(v.lines, AsListNode(line));
    } else {
        StopLoading(task, fs);
    }
    return end == V_RECORD_AHEAD ? 0 : 1;
}

// ---- FileAddRecord helpers -------------------------------------------------

// Expands tabs to the next multiple of width into out (MAX_REC_LEN bytes);
// false when the result would not fit in a line (the record is then kept
// with its tabs, losing nothing).
bool ExpandTabs(const uint8_t *in, int32_t len, uint8_t tab, uint8_t blank, int32_t width, uint8_t *out,
                int32_t *outLen) {
    int32_t col = 0;
    for (int32_t i = 0; i < len; ++i) {
        if (in[i] != tab) {
            if (col >= MAX_REC_LEN) return false;
            out[col++] = in[i];
            continue;
        }
        int32_t n = width - col % width;
        if (col + n > MAX_REC_LEN) return false;
        std::memset(out + col, blank, (size_t)n);
        col += n;
    }
    *outLen = col;
    return true;
}

int32_t StripTrailing(const uint8_t *bytes, int32_t len, uint8_t blank) {
    while (len > 0 && bytes[len - 1] == blank) --len;
    return len;
}

void NotifyLongRecord(TaskRec *task, int32_t length) {
    SessionRec *sess = TaskGetSession(task);
    FileProf *prof = TaskGetProfile(task);
    SessMsgf(sess, "FILE55",
             "File  '%s'\n\nRecord %d has length %d.\n\nActive File Profile is  '%s'.  Field  "
             "'MaxRecordLength'  has value %d.\n\nBROWSE mode set.  File load terminated.\n\nFor "
             "remedy, see next message.",
             TaskGetPath(task), (int)TaskGetFileState(task)->recordsRead, (int)length, prof->Name,
             (int)prof->MaxRecLen);
    SessMsgf(sess, "FILE56",
             "To remedy this situation, invoke OPTIONS, item FILE PROFILES, double-click on list "
             "entry  '%s'.\n\nSet field  'MaxRecordLength'  to a value greater than %d.\n\nAlso "
             "see field  'LongRecordOption'.",
             prof->Name, (int)length);
    TaskSetBrowse(task, 1);
    TaskSetLcmdCols(task, TaskLcmdColsSetting(sess, 1));
}

void AutoIncrease(TaskRec *task, int32_t length) {
    SessionRec *sess = TaskGetSession(task);
    FileProf *prof = TaskGetProfile(task);
    SessMsgf(sess, "FILE50",
             "File  '%s'\n\nRecord %d has length %d.\n\nActive File Profile is '%s'.  Field  "
             "'MaxRecordLength'  increased from %d to %d.",
             TaskGetPath(task), (int)TaskGetFileState(task)->recordsRead, (int)length, prof->Name,
             (int)prof->MaxRecLen, (int)length);
    if (prof->BoundRight == prof->MaxRecLen) prof->BoundRight = length;
    prof->MaxRecLen = length;
    FileProfWrite(sess, prof, 1);
}

// ---- End of loading ---------------------------------------------------------

// The value of the sequence field, or -1 when the line is too short or the
// field holds anything but digits.
int64_t SeqFieldValue(const LineRec *line, int32_t colStart, int32_t colEnd, uint8_t d0) {
    if (colStart < 1 || colEnd < colStart || LineGetLength(line) < colEnd) return -1;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(LineGetText(line));
    int64_t v = 0;
    for (int32_t c = colStart - 1; c < colEnd; ++c) {
        if (t[c] < d0 || t[c] > d0 + 9) return -1;
        if (v < 100000000000000LL) v = v * 10 + (t[c] - d0);
    }
    return v;
}

void CheckSequenceNumbers(TaskRec *task) {
    FileProf *prof = TaskGetProfile(task);
    if (!prof->NumberType || !prof->NumberAuto) return;
    uint8_t d0 = IsEbcdic(prof) ? 0xF0 : '0';
    int64_t prev = -1;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT) continue;
        int64_t v = SeqFieldValue(l, prof->NumberColStart, prof->NumberColEnd, d0);
        if (v >= 0 && v > prev) {
            prev = v;
            continue;
        }
        if (!TaskIsBrowse(task))
            SessMsgf(TaskGetSession(task), "FILE40",
                     "Line numbers not valid, total lines = %d, check File Profile '%s',\nfields "
                     "'NumberType', 'NumberAuto', 'NumberStart', and 'NumberIncrement'.\n\n"
                     "Recommend full renumber.",
                     (int)TaskGetLineCount(task), prof->Name);
        return;
    }
}

void ReportSpecialTreatment(TaskRec *task) {
    if (SessIsQuietLoad(TaskGetSession(task))) return;
    if (TaskGetRecsFolded(task) <= 0 && TaskGetRecsTruncated(task) <= 0 && TaskGetRecsPadded(task) <= 0) return;
    SessMsgf(TaskGetSession(task), "FILE45",
             "Some records received special treatment during file load:\n\n%d records "
             "folded,\n\n%d records truncated,\n\n%d records padded.",
             (int)TaskGetRecsFolded(task), (int)TaskGetRecsTruncated(task), (int)TaskGetRecsPadded(task));
}

void FinishLoading(TaskRec *task, FileState *fs) {
    if (fs->errorSeen) {
        SessMsgf(TaskGetSession(task), "FILE39",
                 "Read error in '%s' after record %d.\n\nFile load stopped, SAVE disabled.",
                 TaskGetPath(task), (int)fs->recordsRead);
        StopLoading(task, fs);
    }
    FileClose(task);
    LinePackEnd(task);
    AppendBottomLine(task);
    CheckSequenceNumbers(task);
    ReportSpecialTreatment(task);
    FileKeepNoticeAtLoad(task);
}

// ---- Opening ----------------------------------------------------------------

bool TasksHaveWindows(TaskRec *task) { return !SessIsNoWindowMode(TaskGetSession(task)); }

bool IsAsciiLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiAlpha(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// AUTO caps: on when the file has letters and none of them is lower case.
bool AllLettersUpper(TaskRec *task) {
    bool ebcdic = IsEbcdic(TaskGetProfile(task));
    bool seen = false;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT) continue;
        const uint8_t *t = reinterpret_cast<const uint8_t *>(LineGetText(l));
        for (int32_t i = 0; i < LineGetLength(l); ++i) {
            bool alpha = ebcdic ? EbcIsAlpha(t[i]) : IsAsciiAlpha(t[i]);
            if (!alpha) continue;
            if (ebcdic ? EbcIsLower(t[i]) : IsAsciiLower(t[i])) return false;
            seen = true;
        }
    }
    return seen;
}

void SetCaps(TaskRec *task) {
    FileProf *prof = TaskGetProfile(task);
    if (!prof) return;
    prof->CapsInEffect = prof->CapsMode == 1 ? 1 : 0;
    if (prof->CapsMode != 2 || TaskIsBrowse(task) || !TasksHaveWindows(task)) return;
    FileLoadRest(task);
    if (!AllLettersUpper(task)) return;
    prof->CapsInEffect = 1;
    SessMsg(TaskGetSession(task), "FILE35", "All alpha characters are upcase, CAPS set ON.");
}

// Creates an empty file that must not exist yet; false when it cannot.
bool CreateEmptyFile(const char *path) {
    std::FILE *f = OS_fopen(path, "wbx");
    if (!f) return false;
    return std::fclose(f) == 0;
}

// A file that does not exist or is empty: created at once for an edit.
int OpenNewFile(TaskRec *task, FileState *fs, bool exists) {
    SessionRec *sess = TaskGetSession(task);
    const char *path = TaskGetPath(task);
    if (TaskIsBrowse(task)) {
        SessMsgf(sess, "FILE25", "Unable to BROWSE, '%s' does not exist or has length 0.", path);
        return -1;
    }
    if (exists ? !OS_file_is_writable(sess, path) : !CreateEmptyFile(path)) {
        SessMsgf(sess, "FILE30", "Unable to open new file '%s'.", path);
        return -1;
    }
    TaskSetNewFile(task, 1);
    TaskSetNewFileCreated(task, exists ? 0 : 1);
    TaskSetSaveable(task, 1);
    fs->endOfFile = 1;
    RecordDiskStamp(sess, path, fs);
    AppendBottomLine(task);
    return 0;
}

// An existing file with data: opened for reading; saveable when writable.
int OpenExistingFile(TaskRec *task, FileState *fs) {
    SessionRec *sess = TaskGetSession(task);
    const char *path = TaskGetPath(task);
    bool browse = TaskIsBrowse(task);
    bool writable = !browse && OS_file_is_writable(sess, path);
    RecordDiskStamp(sess, path, fs);
    fs->fd = OS_file_is_dir(sess, path) ? -1 : OS_read_open(path);
    if (fs->fd < 0) {
        if (browse)
            SessMsgf(sess, "FILE10", "'%s' exists but unable to open for BROWSE.", path);
        else
            SessMsgf(sess, "FILE20", "'%s' exists but unable to open.", path);
        return -1;
    }
    fs->held = 1;
    TaskSetSaveable(task, writable ? 1 : 0);
    if (!browse && !writable)
        SessMsgf(sess, "FILE15", "'%s' WRITE access denied, SAVE disabled", TaskGetFileName(task));
    bool virtualLoad = writable && VarIs(sess, "ZEDITVIRTUALLOAD", "TRUE");
    if (virtualLoad) {
        FileLoadBatch(task);
    } else {
        ReserveRest(task, fs);
        while (FileLoadBatch(task)) {
        }
    }
    return 0;
}

// Opens and reads; the open-file steps before the caps check.
int OpenAndRead(TaskRec *task, FileState *fs) {
    SessionRec *sess = TaskGetSession(task);
    const char *path = TaskGetPath(task);
    OsFileStat st;
    if (OS_file_stat(sess, path, &st) != 0) {
        if (OS_last_errno() == ENOENT) return OpenNewFile(task, fs, false);
        SessMsgf(sess, "FILE5", "'%s' access denied.", path);
        return -1;
    }
    bool readable = OS_file_is_readable(sess, path) != 0;
    if (!readable) {
        SessMsgf(sess, "FILE5", "'%s' access denied.", path);
        return -1;
    }
    if (!st.isDir && !st.isRegular) {
        // A FIFO, device or socket is no file of records: reading could block
        // or never end, and saving would put a plain file in its place.
        if (TaskIsBrowse(task))
            SessMsgf(sess, "FILE10", "'%s' exists but unable to open for BROWSE.", path);
        else
            SessMsgf(sess, "FILE20", "'%s' exists but unable to open.", path);
        return -1;
    }
    if (!st.isDir && st.size == 0) return OpenNewFile(task, fs, true);
    return OpenExistingFile(task, fs);
}

} // namespace

FileChars FileCharsOf(const TaskRec *task) { return CharsOf(TaskGetProfile(task)); }

int32_t FileHexToBytes(const char *hex, uint8_t *out, int32_t max) {
    if (!hex || !hex[0] || hex[0] == 'N' || hex[0] == 'n') return 0;
    int32_t n = 0;
    for (const char *p = hex; p[0] && p[1] && n < max; p += 2) {
        char pair[3] = {p[0], p[1], 0};
        out[n++] = (uint8_t)std::strtoul(pair, nullptr, 16);
    }
    return n;
}

int FileSetTerminator(TaskRec *task, const char *terminator) {
    FileState *fs = TaskGetFileState(task);
    if (fs && terminator) fs->terminatorChosen = 1;
    if (!fs || !terminator || std::strcmp(fs->terminator, terminator) == 0) return 0;
    std::snprintf(fs->terminator, sizeof fs->terminator, "%s", terminator);
    return 1;
}

void PathMapNetworkDrive(SessionRec *, const char *path, char *out) {
    std::snprintf(out, PATH_BUF, "%s", path ? path : "");
}

int FileOpenAndLoad(TaskRec *task) {
    SessionRec *sess = TaskGetSession(task);
    FileProf *prof = TaskGetProfile(task);
    int32_t forcedLen = 0;
    if (prof && IntTextRead(VarStoreGet(sess, "ZMAXRECLEN"), 1, MAX_REC_LEN, &forcedLen))
        prof->MaxRecLen = forcedLen;
    TaskSetLeftCol(task, FileProfGetOffset(prof));
    FileState *fs = static_cast<FileState *>(MemAlloc((int32_t)sizeof(FileState)));
    if (!fs) return -1;
    fs->fd = -1;
    fs->owner = task;
    TaskSetFileState(task, fs);
    if (OpenAndRead(task, fs) != 0) {
        FileClose(task);
        return -1;
    }
    // A profile that had to guess how records are stored (a refused record
    // format, length, terminator and the like) reads the file for viewing
    // only: saving would rewrite it in the guessed layout.
    if (FileProfGetRecordKeyRefused(prof)) TaskSetSaveable(task, 0);
    SetCaps(task);
    return 0;
}

int FileLoadBatch(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    FileProf *prof = TaskGetProfile(task);
    if (!prof || !fs || !fs->held || fs->endOfFile) return 0;
    fs->owner = task;
    int seqArea = prof->Offset == 6 && (!std::strcmp(prof->Name, "COB") || !std::strcmp(prof->Name, "CBL"));
    if (IsEbcdic(prof)) {
        prof->BOOLreadeorstrict = 1;
        std::snprintf(fs->terminator, sizeof fs->terminator, "%s", prof->NewFileRecordTerminator);
    }
    uint8_t record[MAX_REC_LEN]; // the RECFM V or R record being collected
    int32_t batch = 0;
    if (prof->Recfm == 'F') {
        while (!fs->endOfFile && batch < BATCH_RECORDS) batch += LoadFixedBlock(task, fs);
    } else if (prof->Recfm == 'R') {
        RdpLayout layout = RdpLayoutOf(prof);
        while (!fs->endOfFile && batch < BATCH_RECORDS)
            if (LoadRdpRecord(task, fs, layout, record)) ++batch;
    } else if (prof->Recfm == 'V') {
        VScan scan = VScanOf(task, record);
        RestoreScan(fs, scan);
        while (!fs->endOfFile && batch < BATCH_RECORDS) {
            int32_t n = LoadVariableRecord(task, fs, scan, seqArea);
            if (n > 0) batch += n;
        }
        KeepScan(fs, scan);
    } else {
        SessMsgf(TaskGetSession(task), "FILE37", "RECFM=%c unknown.", prof->Recfm);
        StopLoading(task, fs);
    }
    if (!fs->endOfFile) return 1;
    FinishLoading(task, fs);
    return 0;
}

void FileLoadRest(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    if (!fs || fs->endOfFile) return;
    SessionRec *sess = TaskGetSession(task);
    bool titles = TasksHaveWindows(task);
    int32_t shown = fs->recordsRead;
    ReserveRest(task, fs);
    while (FileLoadBatch(task)) {
        if (!titles || fs->recordsRead - shown < TITLE_STEP) continue;
        shown = fs->recordsRead;
        char title[512];
        std::snprintf(title, sizeof title, "Loading:  %s    Records read:  %d", TaskGetFileName(task),
                      (int)shown);
        SessSetTitle(sess, title);
    }
    if (titles) SessSetTitle(sess, nullptr);
}

namespace {

// A record longer than MaxRecLen, by the long-record option: taken whole
// with a larger MaxRecLen (A), truncated (T), folded into pieces (F), or
// loading stops (N and any other letter).
int AddLongRecord(TaskRec *task, const uint8_t *bytes, int32_t len, bool pad, int seqArea) {
    FileState *fs = TaskGetFileState(task);
    FileProf *prof = TaskGetProfile(task);
    FileChars ch = CharsOf(prof);
    char option = prof->LongRecordOption[0];
    uint8_t piece[MAX_REC_LEN + 8]; // the rest of a folded record behind its sequence area
    while (len > 0) {
        int32_t max = prof->MaxRecLen;
        if (len <= max) return AddLineOrStop(task, bytes, len, pad) ? 0 : -1;
        if (option == 'A') {
            AutoIncrease(task, len);
            return AddLineOrStop(task, bytes, len, pad) ? 0 : -1;
        }
        if (option == 'F' || option == 'T') {
            if (!AddLineOrStop(task, bytes, max, pad)) return -1;
            if (option == 'T') {
                TaskSetRecsTruncated(task, TaskGetRecsTruncated(task) + 1);
                return 0;
            }
            TaskSetRecsFolded(task, TaskGetRecsFolded(task) + 1);
            fs->recordsRead++;
            int32_t rest = len - max;
            int32_t lead = seqArea ? 6 : 0;
            std::memmove(piece + lead, bytes + max, (size_t)rest);
            std::memset(piece, ch.blank, (size_t)lead);
            bytes = piece;
            len = rest + lead;
            continue;
        }
        // Notify, and any option letter that names no treatment: loading
        // stops rather than changing the record.
        NotifyLongRecord(task, len);
        AddLineOrStop(task, bytes, max, pad);
        fs->loadStopped = 1;
        return -1;
    }
    return 0;
}

// The record with its tabs expanded (tabs before trailing blanks are treated).
int AddShapedRecord(TaskRec *task, const uint8_t *bytes, int32_t len, int seqArea) {
    FileProf *prof = TaskGetProfile(task);
    FileState *fs = TaskGetFileState(task);
    int32_t whole = len;
    if (prof->TrailingBlanksOption[0] == 'S') len = StripTrailing(bytes, len, CharsOf(prof).blank);
    bool pad = prof->TrailingBlanksOption[0] == 'P';
    if (len != whole || (pad && len < prof->MaxRecLen)) fs->recordsShaped++;
    if (len == 0 || len <= prof->MaxRecLen) return AddLineOrStop(task, bytes, len, pad) ? 0 : -1;
    return AddLongRecord(task, bytes, len, pad, seqArea);
}

// A record whose tabs expand to the TabsIn width; one that would not fit in a
// line is kept with its tabs, losing nothing.
int AddExpandedRecord(TaskRec *task, const uint8_t *bytes, int32_t length, int seqArea) {
    const FileProf *prof = TaskGetProfile(task);
    FileChars ch = CharsOf(prof);
    uint8_t expanded[MAX_REC_LEN];
    int32_t len = 0;
    if (ExpandTabs(bytes, length, ch.tab, ch.blank, prof->TabsIn, expanded, &len)) {
        TaskGetFileState(task)->recordsShaped++;
        return AddShapedRecord(task, expanded, len, seqArea);
    }
    return AddShapedRecord(task, bytes, length, seqArea);
}

} // namespace

int FileAddRecord(TaskRec *task, const uint8_t *bytes, int32_t length, int seqArea) {
    const FileState *fs = TaskGetFileState(task);
    const FileProf *prof = TaskGetProfile(task);
    if (length && fs->tabSeen && prof->TabsIn > 0) return AddExpandedRecord(task, bytes, length, seqArea);
    return AddShapedRecord(task, bytes, length, seqArea);
}

uint8_t FileGetByte(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    if (fs) fs->owner = task;
    int c = fs ? NextByte(fs) : -1;
    if (c >= 0) return (uint8_t)c;
    if (fs) fs->endOfFile = 1;
    return 0;
}

void FileClose(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    if (!fs || !fs->held) return;
    OS_read_close(fs->fd);
    fs->held = 0;
    fs->fd = -1;
}

void FileStateFree(TaskRec *task) {
    FileState *fs = TaskGetFileState(task);
    if (!fs) return;
    FileClose(task); // a file still being read under virtual load
    MemFree(fs);
    TaskSetFileState(task, nullptr);
}

const char *FileTerminatorOf(const TaskRec *task) {
    const FileState *fs = TaskGetFileState(task);
    return fs ? fs->terminator : "";
}

void EditTop(TaskRec *task) {
    TaskSetTopLine(task, TaskGetFirstLine(task));
    if (TaskGetCmdWnd(task)) PlatSetFocus(TaskGetCmdWnd(task));
    TaskSetRepaint(task, 1);
}

void EditBottom(TaskRec *task) {
    FileLoadRest(task);
    LineRec *top = TaskGetLastLine(task);
    int32_t rows = SessGetScreenRows(TaskGetSession(task));
    if (TaskIsHexView(task)) rows /= TaskGetHexRows(task) + 1;
    // One screen up from the bottom line: rows - 1 visible lines above it.
    for (int32_t steps = rows - 1; steps > 0 && top && ListPrevAs(top);) {
        top = ListPrevAs(top);
        if (LineIsVisible(top)) --steps;
    }
    TaskSetTopLine(task, top);
    TaskSetCursorRow(task, 1);
    if (TaskGetCmdWnd(task)) PlatSetFocus(TaskGetCmdWnd(task));
    TaskSetRepaint(task, 1);
}
