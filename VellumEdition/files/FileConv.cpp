// Byte conversions of whole files: character set, record terminators and record formats.
#include "files/FileConv.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/Charset.h"
#include "core/Sess.h"
#include "platform/OS.h"

namespace {

// Converts a file by streaming it through a byte-at-a-time state machine into a replacement for
// the output file. The public functions pick or build a Converter and hand it to RunConversion,
// which feeds it the input block by block, lets it finish, and commits the collected output only
// when nothing failed. A converter keeps its position and any half-seen terminator in members, so
// a block border may fall anywhere in a record, and one object serves one run. RunConversion
// reports failures itself; success and results such as a fold count are reported by the caller
// afterwards.
constexpr unsigned char ASCII_CR = 0x0D;
constexpr unsigned char ASCII_LF = 0x0A;
constexpr unsigned char EBCDIC_EOL = 0x25;
constexpr unsigned char ASCII_BLANK = 0x20;
constexpr unsigned char EBCDIC_BLANK = 0x40;

// Input is read, and output handed to the OS layer, in blocks of this size.
constexpr size_t IO_BLOCK = size_t(1) << 20;

// The message of each way one conversion can end; the format takes the path.
struct ConvMsg {
    const char *id;
    // Passed to SessMsgf with the path as the sole argument, so each format must hold exactly one
    // %s.
    const char *fmt;
};
struct ConvMsgs {
    // The message tables below fill these members by position, so an entry put in the wrong place
    // compiles and shows the wrong message. The success entry is not used by RunConversion,
    // because a finished run can still need another answer from the caller.
    ConvMsg openRead, openWrite, readError, writeError, success;
};

const ConvMsgs kCharsetMsgs = {
    {"FILESERV210", "Unable to open file for READ:\n\n%s"}, {"FILESERV215", "Unable to open file for WRITE:\n\n%s"},
    {"FILESERV220", "Error reading file:\n\n%s"},           {"FILESERV225", "Error writing file:\n\n%s"},
    {"FILESERV230", "File converted OK, output in file:\n\n%s"}};
const ConvMsgs kTermMsgs = {
    {"FILESERV185", "Unable to open file for READ:\n\n%s"}, {"FILESERV190", "Unable to open file for WRITE:\n\n%s"},
    {"FILESERV195", "Error reading file:\n\n%s"},           {"FILESERV200", "Error writing file:\n\n%s"},
    {"FILESERV205", "File converted OK, output in file:\n\n%s"}};
// The ids do not rise in member order here: 265 is the open for read and 260 the open for write.
const ConvMsgs kFixedMsgs = {{"FILESERV265", "Unable to open %s for READ"},
                             {"FILESERV260", "Unable to open %s for WRITE"},
                             {"FILESERV250", "Error reading %s"},
                             {"FILESERV255", "Error writing %s"},
                             {"FILESERV270", "File converted OK, output in file:\n\n%s"}};
const ConvMsgs kVtoFMsgs = {
    {"FILESERV275", "Unable to open file for READ:\n\n%s"}, {"FILESERV280", "Unable to open file for WRITE:\n\n%s"},
    {"FILESERV285", "Error reading file:\n\n%s"},           {"FILESERV290", "Error writing file:\n\n%s"},
    {"FILESERV300", "File converted OK, output in file:\n\n%s"}};
const ConvMsgs kFtoVMsgs = {{"FILESERV320", "Unable to open %s for READ"},
                            {"FILESERV315", "Unable to open %s for WRITE"},
                            {"FILESERV305", "Error reading %s"},
                            {"FILESERV310", "Error writing %s"},
                            {"FILESERV325", "File converted OK, output in file:\n\n%s"}};

void Say(SessionRec *sess, const ConvMsg &msg, const char *path)
{
    SessMsgf(sess, msg.id, msg.fmt, path);
}

// Output bytes collected in memory and handed on a block at a time; the first
// failed write is remembered and later bytes are dropped.
class OutBuf {
public:
    // The buffer holds less than IO_BLOCK bytes between calls, so a one-byte or CR LF Put passes
    // the limit by at most one byte and stays within the reserve. Longer appends may make the
    // string grow. The OsReplace is borrowed; RunConversion commits or aborts it.
    explicit OutBuf(OsReplace *rep) : rep_(rep) { buf_.reserve(IO_BLOCK + 4); }
    void Put(unsigned char c)
    {
        buf_.push_back((char)c);
        if (buf_.size() >= IO_BLOCK) Flush();
    }
    void Put(const unsigned char *p, size_t n)
    {
        buf_.append((const char *)p, n);
        if (buf_.size() >= IO_BLOCK) Flush();
    }
    void Fill(unsigned char c, size_t n)
    {
        buf_.append(n, (char)c);
        if (buf_.size() >= IO_BLOCK) Flush();
    }
    // Returns false once any write has failed, not just this one, so the last call tells the
    // result of the whole output. The buffer is emptied even after a failure, which keeps memory
    // bounded while a converter works through the rest of its block.
    bool Flush()
    {
        if (!failed_ && !buf_.empty() && OS_replace_write(rep_, buf_.data(), buf_.size()) != 0) failed_ = true;
        buf_.clear();
        return !failed_;
    }
    bool Failed() const { return failed_; }

private:
    OsReplace *rep_;
    std::string buf_;
    bool failed_ = false;
};

// One conversion as a byte-stream state machine: Feed sees every input byte
// in order, Finish runs once at the end of the input.
class Converter {
public:
    virtual ~Converter() = default;
    // A block can end in the middle of a record or between CR and LF, so whatever the next byte
    // depends on must be kept in members, not locals.
    virtual void Feed(const unsigned char *p, size_t n, OutBuf &out) = 0;
    // Skipped when reading or writing has failed. Converters that hold back no byte or partial
    // record at the end of input keep this empty version.
    virtual void Finish(OutBuf &) {}
};

// Streams inPath through conv into outPath. The output is written beside its
// name and renamed into place only after the whole input was converted.
int RunConversion(SessionRec *sess, const char *inPath, const char *outPath, const ConvMsgs &msgs,
                  Converter &conv)
{
    // Checked before anything is opened, so a refused pair of names leaves the file as it was.
    if (OS_same_file(inPath, outPath)) {
        SessMsg(sess, "FILESERV160", "New file name must be different than old file name.");
        return -1;
    }
    // A directory is treated as a file that cannot be opened, so it gets the open message instead
    // of a later read error.
    int fd = OS_file_is_dir(sess, inPath) ? -1 : OS_read_open(inPath);
    if (fd < 0) {
        Say(sess, msgs.openRead, inPath);
        return -1;
    }
    // Started only once the input is open, so a missing input never begins a replacement of
    // outPath.
    OsReplace *rep = OS_replace_begin(sess, outPath);
    if (rep == nullptr) {
        OS_read_close(fd);
        Say(sess, msgs.openWrite, outPath);
        return -1;
    }
    OutBuf out(rep);
    std::vector<unsigned char> block(IO_BLOCK);
    bool readFailed = false;
    for (;;) {
        long n = OS_read_full(fd, block.data(), block.size());
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0) break;
        conv.Feed(block.data(), (size_t)n, out);
        // A count below the block size means the end of input, which saves one more read. A file
        // that is an exact multiple of IO_BLOCK ends through the zero count above instead.
        if (out.Failed() || (size_t)n < block.size()) break;
    }
    if (!readFailed && !out.Failed()) conv.Finish(out);
    OS_read_close(fd);
    // This Flush writes the bytes still below one block, so a write error may first show here.
    // After a read error it is not called, since the output is thrown away.
    if (readFailed || !out.Flush()) {
        OS_replace_abort(rep);
        // A read error names the input and a write error the output.
        Say(sess, readFailed ? msgs.readError : msgs.writeError, readFailed ? inPath : outPath);
        return -1;
    }
    if (OS_replace_commit(rep) != 0) {
        Say(sess, msgs.writeError, outPath);
        return -1;
    }
    return 0;
}

// The 256-byte table a Charset translation function stands for.
using CharsetFn = void (*)(SessionRec *, const char *, char *, int32_t);
// Runs the translation once over the bytes 0 to 255 in order, so that entry i is the translation
// of byte i. Feed then needs one lookup per byte instead of a call. The function is called with a
// null session.
std::vector<unsigned char> TableOf(CharsetFn fn)
{
    char from[256], to[256];
    for (int i = 0; i < 256; ++i) from[i] = (char)i;
    fn(nullptr, from, to, 256);
    return std::vector<unsigned char>(to, to + 256);
}

// EBCDIC to ASCII: 0x25 becomes CR LF, every other byte goes through the table.
class EbcdicToAscii : public Converter {
public:
    explicit EbcdicToAscii(CharsetFn fn) : table_(TableOf(fn)) {}
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        static const unsigned char crlf[2] = {ASCII_CR, ASCII_LF};
        for (size_t i = 0; i < n; ++i) {
            // Tested ahead of the lookup, so the table's own entry for 0x25 is never used. One
            // input byte decides its output alone, so this converter carries no state between
            // blocks.
            if (p[i] == EBCDIC_EOL)
                out.Put(crlf, 2);
            else
                out.Put(table_[p[i]]);
        }
    }

private:
    std::vector<unsigned char> table_;
};

// ASCII to EBCDIC: CR LF, a lone CR and a lone LF each become 0x25. The byte
// after a CR is read at once: an LF is dropped, a CR is another 0x25 that is
// not itself examined for a following LF, anything else is translated.
class AsciiToEbcdic : public Converter {
public:
    explicit AsciiToEbcdic(CharsetFn fn) : table_(TableOf(fn)) {}
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[i];
            // The flag outlives the call, so a CR ending one block still absorbs an LF starting
            // the next. As an example, CR LF gives one 0x25, while CR CR LF gives three: the
            // second CR clears the flag, so the LF counts by itself.
            if (afterCr_) {
                afterCr_ = false;
                if (c == ASCII_LF) continue;
                out.Put(c == ASCII_CR ? EBCDIC_EOL : table_[c]);
                continue;
            }
            if (c == ASCII_CR) {
                // Written at once rather than after seeing the next byte, so a CR at the very end
                // of the file needs no Finish.
                out.Put(EBCDIC_EOL);
                afterCr_ = true;
            } else {
                out.Put(c == ASCII_LF ? EBCDIC_EOL : table_[c]);
            }
        }
    }

private:
    std::vector<unsigned char> table_;
    bool afterCr_ = false;
};

// Old terminator to new. The byte after a held first byte of a two-byte
// terminator is copied without being examined as the start of another one.
class TermConverter : public Converter {
public:
    // oldTerm must have one or two bytes: Feed compares only its first two. newTerm may have any
    // length, and an empty one removes the terminators.
    TermConverter(const char *oldTerm, const char *newTerm) : old_(oldTerm), new_(newTerm) {}
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        const unsigned char first = (unsigned char)old_[0];
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[i];
            // A first byte was held back because it may start a terminator. If the second byte
            // matches, the pair is replaced; otherwise both go out unchanged and in order.
            if (held_) {
                held_ = false;
                if (c == (unsigned char)old_[1]) {
                    PutNew(out);
                } else {
                    out.Put(first);
                    out.Put(c);
                }
            } else if (c != first) {
                out.Put(c);
            } else if (old_.size() == 1) {
                PutNew(out);
            } else {
                held_ = true;
            }
        }
    }
    void Finish(OutBuf &out) override
    {
        // The input ended right after a possible first byte. It was not a full terminator, so it
        // is copied, not lost.
        if (held_) out.Put((unsigned char)old_[0]);
    }
    // Number of terminators replaced; zero tells the caller that the output equals the input.
    long Count() const { return count_; }

private:
    void PutNew(OutBuf &out)
    {
        out.Put((const unsigned char *)new_.data(), new_.size());
        ++count_;
    }
    std::string old_, new_;
    bool held_ = false;
    long count_ = 0;
};

// Fixed records of oldLen to newLen; a short last record counts as padded to oldLen.
class FixedConverter : public Converter {
public:
    FixedConverter(int32_t oldLen, int32_t newLen, unsigned char pad) : old_(oldLen), new_(newLen), pad_(pad) {}
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        for (size_t i = 0; i < n; ++i) {
            // pos_ counts input bytes of the current record, including those dropped. From 100 to
            // 80, bytes 81 to 100 are skipped here but still move pos_ on to the record's end.
            if (pos_ < new_) out.Put(p[i]);
            if (++pos_ == old_) EndRecord(out);
        }
    }
    void Finish(OutBuf &out) override
    {
        // Only a partial record is left to close; after a whole last record pos_ is 0 and no extra
        // blank record appears.
        if (pos_ > 0) EndRecord(out);
    }

private:
    void EndRecord(OutBuf &out)
    {
        // Bytes already written are the smaller of pos_ and new_. From 80 to 100 a full record
        // gets 20 pad bytes, and a last record of 30 bytes gets 70; when shortening from 100 to 80
        // a full record gets none.
        int32_t written = pos_ < new_ ? pos_ : new_;
        out.Fill(pad_, (size_t)(new_ - written));
        pos_ = 0;
    }
    int32_t old_, new_;
    unsigned char pad_;
    int32_t pos_ = 0;
};

// Variable records to fixed records of len. Data that fill a record before its
// terminator make a full output record and fold into the next one.
class VtoFConverter : public Converter {
public:
    VtoFConverter(int32_t len, bool ebcdic) : len_(len), ebcdic_(ebcdic), pad_(ebcdic ? EBCDIC_BLANK : ASCII_BLANK) {}
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[i];
            // The CR has already ended the record, so its LF must not end another, empty one. Any
            // other byte falls through and is handled normally, so a second CR ends a record of
            // its own.
            if (afterCr_) {
                afterCr_ = false;
                if (c == ASCII_LF) continue;
            }
            // In EBCDIC mode only 0x25 ends a record and CR and LF bytes are data. In ASCII mode
            // CR, LF and CR LF all do.
            if (ebcdic_ ? c == EBCDIC_EOL : (c == ASCII_CR || c == ASCII_LF)) {
                afterCr_ = !ebcdic_ && c == ASCII_CR;
                EndRecord(out);
                continue;
            }
            // The fold waits for a byte beyond the full record, so a line of exactly len_ bytes is
            // not folded. With len_ 80, a line of 200 bytes gives records of 80, 80 and 40 plus 40
            // blanks. Nothing is written at the fold itself, because the full record is already
            // out.
            if (pos_ == len_) {
                // Counts input lines, not extra output records: the 200-byte line adds 1 although
                // it folds twice.
                if (!foldedThis_) ++folded_;
                foldedThis_ = true;
                pos_ = 0;
            }
            out.Put(c);
            ++pos_;
        }
    }
    void Finish(OutBuf &out) override
    {
        // Closes a last line that has no terminator. After a terminator pos_ is 0, so no blank
        // record is added.
        if (pos_ > 0) EndRecord(out);
    }
    long Folded() const { return folded_; }

private:
    void EndRecord(OutBuf &out)
    {
        // An empty line has pos_ 0 and becomes a record of len_ blanks; a full record gets no
        // padding.
        out.Fill(pad_, (size_t)(len_ - pos_));
        pos_ = 0;
        foldedThis_ = false;
    }
    int32_t len_;
    bool ebcdic_;
    unsigned char pad_;
    int32_t pos_ = 0;
    bool afterCr_ = false;
    bool foldedThis_ = false;
    long folded_ = 0;
};

// Fixed records of len to variable records without their trailing pad bytes.
class FtoVConverter : public Converter {
public:
    FtoVConverter(int32_t len, bool ebcdic)
        : len_(len), pad_(ebcdic ? EBCDIC_BLANK : ASCII_BLANK), term_(ebcdic ? "\x25" : "\r\n")
    {
        // Holds a whole record, since its trailing pad bytes are known only at its end. A negative
        // length would turn into a huge size here, so the range check must come before
        // construction.
        rec_.reserve((size_t)len + 2);
    }
    void Feed(const unsigned char *p, size_t n, OutBuf &out) override
    {
        for (size_t i = 0; i < n; ++i) {
            rec_.push_back(p[i]);
            if ((int32_t)rec_.size() == len_) EndRecord(out);
        }
    }
    void Finish(OutBuf &out) override
    {
        // A short last record is trimmed and terminated like the others.
        if (!rec_.empty()) EndRecord(out);
    }

private:
    void EndRecord(OutBuf &out)
    {
        // Trimming stops at the last byte that is not the pad, so blanks inside a record stay. A
        // record of pad bytes alone becomes an empty line: just the terminator.
        size_t n = rec_.size();
        while (n > 0 && rec_[n - 1] == pad_) --n;
        if (n > 0) out.Put(rec_.data(), n);
        out.Put((const unsigned char *)term_, std::strlen(term_));
        rec_.clear();
    }
    int32_t len_;
    unsigned char pad_;
    // Points at a string literal, so nothing is owned. Its length is taken with strlen, so a
    // terminator cannot contain a NUL.
    const char *term_;
    std::vector<unsigned char> rec_;
};

// Null and every name other than exactly "EBCDIC" mean ASCII.
bool IsEbcdic(const char *charset)
{
    return charset && std::strcmp(charset, "EBCDIC") == 0;
}

// Lengths outside what a record buffer can hold are refused before any file is opened.
bool LreclOk(SessionRec *sess, int32_t len)
{
    if (len >= CONV_LRECL_MIN && len <= CONV_LRECL_MAX) return true;
    SessMsgf(sess, "FILESERV330", "Record length %d is not in the range %d to %d.", len, CONV_LRECL_MIN,
             CONV_LRECL_MAX);
    return false;
}

} // namespace

// The mode must match a row exactly, case included. An unknown mode returns -1 with no message and
// before any file is touched.
int FileConvCharset(SessionRec *sess, const char *inPath, const char *outPath, const char *mode)
{
    struct ModeRow {
        const char *mode;
        CharsetFn fn;
        bool toEbcdic;
    };
    static const ModeRow kModes[] = {
        {"CS_EBC_TO_IBMPC", CharsetEbcdicToIbmpc, false},
        {"CS_EBC_TO_ISO8859", CharsetEbcdicToIso8859, false},
        {"CS_IBMPC_TO_EBCDIC", CharsetIbmpcToEbcdic, true},
        {"CS_ISO8859_TO_EBCDIC", CharsetIso8859ToEbcdic, true},
    };
    for (const ModeRow &row : kModes) {
        if (std::strcmp(mode, row.mode) != 0) continue;
        EbcdicToAscii fromEbcdic(row.fn);
        AsciiToEbcdic toEbcdic(row.fn);
        // Both converters are built from the same function, but only the one the row selects is
        // fed, so the other's table goes unused.
        Converter &conv = row.toEbcdic ? (Converter &)toEbcdic : (Converter &)fromEbcdic;
        if (RunConversion(sess, inPath, outPath, kCharsetMsgs, conv) != 0) return -1;
        Say(sess, kCharsetMsgs.success, outPath);
        return 0;
    }
    return -1;
}

int FileConvTerminators(SessionRec *sess, const char *inPath, const char *outPath, const char *oldTerm,
                        const char *newTerm)
{
    TermConverter conv(oldTerm, newTerm);
    if (RunConversion(sess, inPath, outPath, kTermMsgs, conv) != 0) return -1;
    // The count is known only after the run has committed, so at this point outPath already holds
    // an unchanged copy of the input even though the result is -1.
    if (conv.Count() == 0) {
        SessMsgf(sess, "FILESERV180", "Input file did not have any matching record terminators:\n\n%s", inPath);
        return -1;
    }
    Say(sess, kTermMsgs.success, outPath);
    return 0;
}

int FileConvFixedLrecl(SessionRec *sess, const char *inPath, const char *charset, const char *outPath,
                       int32_t oldLen, int32_t newLen)
{
    if (newLen < oldLen)
        SessMsg(sess, "FILESERV235",
                "Input record length longer than output record length. Output records will be truncated.");
    else if (newLen > oldLen)
        SessMsg(sess, "FILESERV240",
                "Input record length shorter than output record length. Output records will be padded.");
    else {
        // Equal lengths count as success, but no output file is made and the range check is not
        // reached.
        SessMsg(sess, "FILESERV245", "Input record length same as output record length. No convert to do");
        return 0;
    }
    // Comes after the truncation or padding notice, so a refused length shows two messages. If
    // both lengths are out of range, only the old one is reported.
    if (!LreclOk(sess, oldLen) || !LreclOk(sess, newLen)) return -1;
    FixedConverter conv(oldLen, newLen, IsEbcdic(charset) ? EBCDIC_BLANK : ASCII_BLANK);
    if (RunConversion(sess, inPath, outPath, kFixedMsgs, conv) != 0) return -1;
    Say(sess, kFixedMsgs.success, outPath);
    return 0;
}

int FileConvVtoF(SessionRec *sess, const char *inPath, const char *charset, const char *outPath, int32_t newLen)
{
    if (!LreclOk(sess, newLen)) return -1;
    VtoFConverter conv(newLen, IsEbcdic(charset));
    if (RunConversion(sess, inPath, outPath, kVtoFMsgs, conv) != 0) return -1;
    // Shown ahead of the success message. Folding is not a failure: no data is lost and the result
    // stays 0.
    if (conv.Folded() > 0)
        SessMsgf(sess, "FILESERV295", "Folded %ld input records that were longer than fixed record length %d.",
                 conv.Folded(), newLen);
    Say(sess, kVtoFMsgs.success, outPath);
    return 0;
}

int FileConvFtoV(SessionRec *sess, const char *inPath, const char *charset, int32_t oldLen, const char *outPath)
{
    // Must precede the converter, which reserves a buffer of this length.
    if (!LreclOk(sess, oldLen)) return -1;
    FtoVConverter conv(oldLen, IsEbcdic(charset));
    if (RunConversion(sess, inPath, outPath, kFtoVMsgs, conv) != 0) return -1;
    Say(sess, kFtoVMsgs.success, outPath);
    return 0;
}
