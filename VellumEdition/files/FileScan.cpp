// File scan: what kind of records a file holds (size, longest LF record, control bytes).
#include "files/FileScan.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServPriv.h"
#include "platform/OS.h"

namespace {

// Running totals for one scan; curRec lives here rather than in ScanBlock so that a record
// crossing a block boundary is still measured whole.
struct ScanCounts {
    uint64_t bytes = 0;
    uint64_t maxRec = 0;
    uint64_t curRec = 0;
    uint64_t control[32] = {};
};

// Control bytes are counted and never lengthen a record; an LF closes one.
void ScanBlock(ScanCounts *c, const unsigned char *p, size_t n)
{
    c->bytes += n;
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = p[i];
        if (b >= 0x20) {
            ++c->curRec;
            continue;
        }
        ++c->control[b];
        // The LF itself is counted as control byte 0x0A but not in the length: "ab", a tab, "c"
        // and LF give a record of 3.
        if (b == '\n') {
            if (c->curRec > c->maxRec)
                c->maxRec = c->curRec;
            c->curRec = 0;
        }
    }
}

void PutNumber(SessionRec *sess, const char *name, uint64_t value)
{
    char text[32];
    // Clamped first, because the cast would wrap a larger value; the text is then replaced by
    // OVERFLOW.
    FileServFmtCommas(text, value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value));
    if (value > UINT32_MAX)
        std::snprintf(text, sizeof text, "OVERFLOW");
    VarStorePut(sess, name, text);
}

} // namespace

void FileServFmtCommas(char *out, uint32_t value)
{
    std::string digits = std::to_string(value), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // and i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    // The caller's buffer must hold 16 bytes; the longest result, 4,294,967,295, takes 14 with its
    // terminator.
    std::snprintf(out, 16, "%s", text.c_str());
}

int FileScan(SessionRec *sess, const char *path)
{
    int fd = OS_read_open(path);
    // Returning here leaves the Filescan variables as they were.
    if (fd < 0) {
        SessMsgf(sess, "FILESCAN5", "Could not open file '%s' for scan.", path);
        return -1;
    }
    ScanCounts counts;
    std::vector<unsigned char> block(4096);
    for (;;) {
        long n = OS_read_full(fd, block.data(), block.size());
        if (n <= 0)
            break;
        ScanBlock(&counts, block.data(), static_cast<size_t>(n));
        // A short block is taken as the end of the file.
        if (static_cast<size_t>(n) < block.size())
            break;
    }
    OS_read_close(fd);
    VarStorePut(sess, "Filescan.Filespec", path);
    PutNumber(sess, "Filescan.Bytes", counts.bytes);
    PutNumber(sess, "Filescan.MaxRecLen", counts.maxRec);
    for (int b = 0; b < 32; ++b) {
        char name[24];
        std::snprintf(name, sizeof name, "Filescan.x%02X", b);
        PutNumber(sess, name, counts.control[b]);
    }
    return 0;
}
