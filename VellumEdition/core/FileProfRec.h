// The file-profile record and its accessors: what a task reads of its file type's settings.
// Reading, selecting and writing profiles is files/FileProf.h.
#pragma once

#include <cstdint>

struct ClrSpec;

// The settings of one file type. Allocated zero-filled by FileProfRead and
// owned by the task (or the caller) that read it; freed with FileProfFree.
// Character fields hold NUL-terminated text bounded by their width.
struct FileProf {
    char Tag[9];                 // "FILEPROF" while the record is live
    ClrSpec *ColorSpec;          // colorization loaded for Color; null when none
    int32_t CharsetFile;         // 0 ASCII-ISO8859, 1 ASCII-IBMPC, 2 EBCDIC
    int32_t CharsetDisplay;      // 0 ASCII-ISO8859, 1 ASCII-IBMPC
    int32_t NumberType;          // 0 none, 1 COBOL, 2 STANDARD, 3 COB+STD, 4 OTHER
    int32_t NumberAuto;          // 0 None, 1 Full, 2 Incr
    int32_t CapsMode;            // 0 OFF, 1 ON, 2 AUTO
    int32_t MaxRecLen;           // 8..MAX_REC_LEN
    int32_t Offset;              // leading sequence-area columns, 0..63999
    int32_t PromptKeystrokeLimit;
    int32_t BoundLeft;
    int32_t BoundRight;
    int32_t TabsIn;              // 0..9
    int32_t TabsOut;             // 0..9
    int32_t TabStops[32];        // strictly ascending, ended by 0
    int32_t NumberStart;
    int32_t NumberIncrement;     // 0..10000
    int32_t NumberStepdownIncrement; // 0..1000
    int32_t NumberColStart;
    int32_t NumberColEnd;
    int32_t RDPAddToReclen;
    int32_t BOOLbackup;
    int32_t CapsInEffect;        // set at load from CapsMode; never stored
    int32_t BOOLeofread;
    int32_t BOOLeofwrite;
    int32_t BOOLlock;
    int32_t BOOLreadeorstrict;
    char Recfm;                  // 'F', 'R' or 'V'
    char RDPReclenByteOrder[8];  // "Intel": little-endian length prefix
    // Hex digit pairs, up to the 8 bytes the readers take; empty or "N...": none.
    char RDPStaticBefore[17];
    char RDPStaticAfter[17];
    char LongRecordOption[16];   // first letter: A, F, N or T
    char TrailingBlanksOption[24]; // first letter: S strip, P pad
    char NewFileRecordTerminator[8]; // "CR", "CR+LF" or "LF"
    char Name[64];               // type name, upper case
    char Color[8];
    char Template[8];
    char Imacro[16];
    char Xmacro[16];
    char MaskLine[128];
    char BackupPath[259];
    // 1 when a line of a key that decides how records are read or written
    // (record format and length, the RDP keys, terminators, character set,
    // trailing blanks, tabs, end-of-file byte) was refused: the settings are
    // then a guess, and a file loaded with them must not be saved over.
    int32_t RecordKeyRefused;
};

// Column 0 clears all stops (result 0); otherwise stores the column in the
// first free of the first 30 slots and returns its index, 30 when full.
int FileProfAddTabStop(FileProf *prof, int32_t column);

// Accessors; a null profile gives the built-in value named in each.
int32_t FileProfGetMaxRecLen(const FileProf *prof);      // 128
int32_t FileProfGetBoundLeft(const FileProf *prof);      // 1
int32_t FileProfGetBoundRight(const FileProf *prof);     // 255
int32_t FileProfGetCharsetDisplay(const FileProf *prof); // 0
int32_t FileProfGetCharsetFile(const FileProf *prof);    // 0
ClrSpec *FileProfGetColorSpec(const FileProf *prof);     // null
int32_t FileProfGetNumberType(const FileProf *prof);     // 0
int32_t FileProfGetOffset(const FileProf *prof);         // 0
char FileProfGetRecfm(const FileProf *prof);             // 'V'
int32_t *FileProfGetTabStops(FileProf *prof);            // null
const char *FileProfGetName(const FileProf *prof);       // null
int32_t FileProfGetBackup(const FileProf *prof);         // 1
int32_t FileProfGetEofRead(const FileProf *prof);        // 1
int32_t FileProfGetEofWrite(const FileProf *prof);       // 0
int32_t FileProfGetReadEorStrict(const FileProf *prof);  // 0
int32_t FileProfGetNumberIncrement(const FileProf *prof); // 0
int32_t FileProfGetNumberStepdown(const FileProf *prof); // 0
int32_t FileProfGetTabsIn(const FileProf *prof);         // 0
int32_t FileProfGetTabsOut(const FileProf *prof);        // 0
int32_t FileProfGetRecordKeyRefused(const FileProf *prof); // 0

// Setters for a non-null profile (a null one is ignored).
void FileProfSetBoundLeft(FileProf *prof, int32_t value);
void FileProfSetBoundRight(FileProf *prof, int32_t value);
void FileProfSetTabsIn(FileProf *prof, int32_t value);
void FileProfSetTabsOut(FileProf *prof, int32_t value);
