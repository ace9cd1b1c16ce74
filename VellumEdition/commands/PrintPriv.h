// Inside printing: the records a print walks, the shared printer of lines and files, and the layout helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/PrintStyle.h"

struct SessionRec;
struct FileProf;

// One record to print: its bytes (not NUL-terminated), their colour
// attributes (null: none) and whether they are EBCDIC. Borrowed from a line or
// a file buffer that outlives the print.
struct PrintRec {
    const char *text;
    int32_t len;
    const char *colors;
    bool ebcdic;
};

// Prints the records under the style ZPRNSTYLE (PrintLines' steps 1-12).
void PrintRecords(SessionRec *sess, FileProf *prof, const std::vector<PrintRec> &recs, const char *path);
// An EBCDIC text converted into out by the display character set (CHARSET_IBMPC
// or ISO 8859 for any other value); every byte is converted.
void PrintXlatLine(SessionRec *sess, int32_t displayCharset, const char *text, int32_t len, std::string *out);

// A header or footer part and the column (from the left margin) it starts at.
struct PrintPlacedText {
    std::string text;
    int32_t column;
};
// Places a header or footer text (page code already filled in) across
// columns: L at 0; C centred; R ending at the last column (C and R at 0 when
// that would be below column 1); S split at the first two "|" into a left, a
// centred and a right part. PRINT_ALIGN_NONE places nothing.
std::vector<PrintPlacedText> PrintPlaceHeaderFooter(const std::string &text, PrintAlign align, int32_t columns);
