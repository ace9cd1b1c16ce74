// Printing a file straight from disk: its records by the file's profile, without loading it for edit.
#include "commands/Print.h"
#include "commands/PrintPriv.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Charset.h"
#include "core/FileProfRec.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/OS.h"

namespace {

constexpr char ASCII_LF = 0x0A;
constexpr char EBCDIC_LF = 0x25;
constexpr char CR = 0x0D;
constexpr char ASCII_EOF = 0x1A;

// The whole file as bytes; false when it cannot be opened or read.
bool ReadFile(const char *path, std::string *data)
{
    int fd = OS_read_open(path);
    if (fd < 0)
        return false;
    data->clear();
    char buf[1 << 16];
    long n;
    while ((n = OS_read_full(fd, buf, sizeof buf)) > 0)
        data->append(buf, (size_t)n);
    OS_read_close(fd);
    return n == 0;
}

// A record's bytes up to its first NUL.
PrintRec RecordOf(const char *p, size_t len, bool ebcdic)
{
    const void *nul = std::memchr(p, '\0', len);
    size_t n = nul ? (size_t)(static_cast<const char *>(nul) - p) : len;
    return PrintRec{p, (int32_t)n, nullptr, ebcdic};
}

// RECFM F: records of reclen bytes, the last one as long as the bytes left.
std::vector<PrintRec> FixedRecords(const std::string &data, size_t reclen, bool ebcdic)
{
    std::vector<PrintRec> recs;
    for (size_t at = 0; at < data.size(); at += reclen)
        recs.push_back(RecordOf(data.data() + at, std::min(reclen, data.size() - at), ebcdic));
    return recs;
}

// RECFM V: records up to each terminator, with the CR bytes dropped (in
// place: the data only shrink). An empty rest after the last terminator is no record.
std::vector<PrintRec> VariableRecords(std::string *data, char lf, bool ebcdic)
{
    std::vector<std::pair<size_t, size_t>> spans; // offset and length of each record
    size_t out = 0, start = 0;
    for (size_t in = 0; in < data->size(); in++) {
        char c = (*data)[in];
        if (c == lf) {
            spans.emplace_back(start, out - start);
            start = out;
        } else if (c != CR) {
            (*data)[out++] = c;
        }
    }
    if (out > start)
        spans.emplace_back(start, out - start);
    data->resize(out);
    std::vector<PrintRec> recs;
    recs.reserve(spans.size());
    for (const auto &[offset, len] : spans)
        recs.push_back(RecordOf(data->data() + offset, len, ebcdic));
    return recs;
}

} // namespace

void FlatFilePrint(SessionRec *sess, const char *path, const char *shown)
{
    char mapped[PATH_BUF];
    PathMapNetworkDrive(sess, path, mapped);
    std::string data;
    if (!ReadFile(mapped, &data)) {
        SessMsgf(sess, "FLATFILEPRINT20", "Unable to open file '%s' for print.", mapped);
        return;
    }
    char type[64];
    FileProfSelect(sess, mapped, type);
    FileProf *prof = FileProfRead(sess, type);
    if (FileProfGetRecfm(prof) == 'R') {
        SessMsg(sess, "FLATFILEPRINT10",
                "RECFM=RDP not supported, to print file,\nBrowse or Edit the file, then invoke PRINT primary command.");
        FileProfFree(sess, prof);
        return;
    }
    bool ebcdic = FileProfGetCharsetFile(prof) == CHARSET_EBCDIC;
    std::vector<PrintRec> recs;
    if (FileProfGetRecfm(prof) == 'F') {
        recs = FixedRecords(data, (size_t)FileProfGetMaxRecLen(prof), ebcdic);
    } else {
        // Only an ASCII RECFM V file is text: x'1A' ends it. Fixed and EBCDIC
        // records are bytes, where x'1A' is data like any other.
        if (!ebcdic) {
            size_t eof = data.find(ASCII_EOF);
            if (eof != std::string::npos)
                data.resize(eof);
        }
        recs = VariableRecords(&data, ebcdic ? EBCDIC_LF : ASCII_LF, ebcdic);
    }
    if (recs.empty())
        SessMsgf(sess, "FLATFILEPRINT15", "'%s' has no records to print.", mapped);
    else
        PrintRecords(sess, prof, recs, shown ? shown : path);
    FileProfFree(sess, prof);
}
