// Byte conversions of whole files: character set, record terminators and record formats.
#pragma once

#include <cstdint>

struct SessionRec;

// Record lengths the conversions accept (each needs a record buffer).
constexpr int32_t CONV_LRECL_MIN = 1;
constexpr int32_t CONV_LRECL_MAX = 65000;

// Every conversion reads the input as raw bytes and writes the output beside
// its final name, renaming it into place only when everything was written: a
// failed conversion leaves the input untouched and no output (an existing
// output keeps its old bytes). An output that is the same file as the input
// (same device and inode) is refused with FILESERV160 before anything is
// opened. Each shows its own messages and returns 0 on success, -1 on failure.

// mode: "CS_EBC_TO_IBMPC", "CS_EBC_TO_ISO8859", "CS_IBMPC_TO_EBCDIC" or
// "CS_ISO8859_TO_EBCDIC". EBCDIC line end 0x25 and ASCII CR, LF and CR LF
// map onto each other; every other byte goes through the mode's table.
int FileConvCharset(SessionRec *sess, const char *inPath, const char *outPath, const char *mode);
// Replaces every old terminator ("\r\n", "\r" or "\n") by the new one. An
// input without any is copied unchanged and answered with FILESERV180 and -1.
int FileConvTerminators(SessionRec *sess, const char *inPath, const char *outPath, const char *oldTerm,
                        const char *newTerm);
// Fixed records of oldLen cut or padded to newLen (pad 0x40 for "EBCDIC", else
// 0x20). Equal lengths only say so (FILESERV245) and return 0, opening nothing.
int FileConvFixedLrecl(SessionRec *sess, const char *inPath, const char *charset, const char *outPath,
                       int32_t oldLen, int32_t newLen);
// Variable records (0x25 for "EBCDIC", else CR, LF or CR LF) to fixed records
// of newLen; longer records fold into the next output record.
int FileConvVtoF(SessionRec *sess, const char *inPath, const char *charset, const char *outPath, int32_t newLen);
// Fixed records of oldLen to variable records without their trailing pad
// bytes, each ended by 0x25 for "EBCDIC", else by CR LF.
int FileConvFtoV(SessionRec *sess, const char *inPath, const char *charset, int32_t oldLen, const char *outPath);
