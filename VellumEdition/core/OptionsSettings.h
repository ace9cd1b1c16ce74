// Options files whose content becomes session variables and tables: editor, file-list and
// general settings, display colours and codes, filters, PF, Ctrl and Alt keys.
#pragma once

#include <cstdint>

struct SessionRec;

// Readers: each reads its file (user folder, "AllUsers", installation "Profiles")
// into variables that are not marked persistent, applies the built-in defaults
// its file has, and shows no message of its own.
void OptionsReadEditor(SessionRec *sess);
void OptionsReadFileList(SessionRec *sess);
void OptionsReadGeneral(SessionRec *sess);
void OptionsReadDisplayColors(SessionRec *sess);
void OptionsReadDisplayCodes(SessionRec *sess);
void OptionsReadFilters(SessionRec *sess);
void OptionsReadPFKeys(SessionRec *sess);
void OptionsReadCtrlKeys(SessionRec *sess);
void OptionsReadAltKeys(SessionRec *sess);

// Writers: each rewrites the user's own copy of its file from the variables.
// 0, or -1 after "Unable to write option file '%s'" under the file's message ID.
int OptionsWriteEditor(SessionRec *sess);
int OptionsWriteFileList(SessionRec *sess);
int OptionsWriteGeneral(SessionRec *sess);
// Also applies every colour value to its pair at once.
int OptionsWriteDisplayColors(SessionRec *sess);
int OptionsWriteDisplayCodes(SessionRec *sess);
// Writes every non-empty ZFILTERS.n in ascending n, one per line.
int OptionsWriteFilters(SessionRec *sess);
int OptionsWritePFKeys(SessionRec *sess);
int OptionsWriteCtrlKeys(SessionRec *sess);
// The Alt keys: A to Z, the eleven named keys, then the digits 0 to 9 (no
// dialog field; kept when the file bound them); each non-empty one.
int OptionsWriteAltKeys(SessionRec *sess);

// Parses "fg,bg" (decimal palette indexes; a missing number is 0) and sets
// colour pair index 0..21 through ColorPairCheck. 0 when the pair was set,
// -1 when ColorPairCheck refused it (with its message) or the index is bad.
int ColorPairSet(SessionRec *sess, int32_t index, const char *text);
