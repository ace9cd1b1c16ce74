// Printing: lines of a task, a file from disk, or the screen, laid out by the print style ZPRNSTYLE on the session's printer.
//
// The session's print-setup record (SessGetPrintSetup) is a PlatPrinter
// (platform/PlatPrint.h): a printer of the system, or a PDF file when its name
// ends in ".pdf". Printing without one runs the print-setup dialog first and
// prints nothing when there still is none. The print font (SessGetPrintFont)
// is made from ZFONT.PRINT on first use and kept for the run.
#pragma once

#include <cstdint>
#include <string>

struct SessionRec;
struct TaskRec;
struct LineRec;
struct FileProf;

// Which lines of a range print: all, only the excluded (hidden) ones, only the visible ones.
enum PrintMode { PRINT_ALL = 1, PRINT_EXCLUDED = 2, PRINT_VISIBLE = 3 };

// Prints the LINE_TEXT lines from first to last inclusive that mode selects.
// The profile gives the display character set of EBCDIC lines (null: ISO
// 8859); path fills the header and footer codes "&F" and "&N". Every failure
// shows its "PRINTLINESnn" message; a failure after the document started drops
// the whole document, so nothing is printed half.
void PrintLines(SessionRec *sess, FileProf *prof, LineRec *first, LineRec *last, const char *path, int mode);

// Prints a file from disk without loading it for edit; shown fills "&F" and
// "&N" (a printed file list passes "File List"). Records by the file's
// profile: RECFM F and EBCDIC files are read as bytes, ASCII RECFM V files as
// text (CR LF as LF, x'1A' ends the file). "FLATFILEPRINTnn" messages.
void FlatFilePrint(SessionRec *sess, const char *path, const char *shown);

// ---- Helpers, exposed for their tests ----------------------------------------

// The date and time texts of the header and footer codes, by ZFLIST.FORMAT.DATE
// ("USA", "EUR", "ISO", "JIS"; any other shows "PRINTLINES10" and gives
// question marks), for the local time t (seconds since 1970; -1: unknown,
// giving "00/00/0000" and "00:00:00").
void PrintFormatDateTime(SessionRec *sess, int64_t t, std::string *date, std::string *time);
// Expands "&D", "&F", "&N" and "&T" (either case) of text; "&P" and any other
// "&" stay as they are. "&N" is the part of path after its last "/" (the
// whole path when it has none).
std::string PrintExpandCodes(const std::string &text, const std::string &date, const std::string &time,
                             const std::string &path);
// Replaces every "&P" and "&p" by the page number.
std::string PrintPageCode(const std::string &text, int32_t page);
