// Control files: named objects (print styles, user commands) kept as keyword=value lines,
// read and written by position.
#pragma once

#include <cstdint>

struct SessionRec;

// Sizes of one slot's buffers: a keyword of at most 15 characters, a value of at most 199.
constexpr int32_t POBJ_KEYWORD_BUF = 16;
constexpr int32_t POBJ_VALUE_BUF = 200;

// The caller's slots: two parallel arrays of N buffer pointers, keyword buffer i
// and value buffer i being slot i, line i+1 of the file. Owned by the caller.
struct PObjSlots {
    char **keywords; // N buffers of POBJ_KEYWORD_BUF bytes
    char **values;   // N buffers of POBJ_VALUE_BUF bytes
};

// Reads the file objName+ext (from the first folder of the list in the variable
// pathVar that has it) into the n slots: line i split at its first "=". Slots
// past the file's lines are empty; lines past the n-th are ignored. n < 1: 0 at
// once. 0, or -1 after a "POBJMGR" message (slots read before a bad line keep
// their values).
int PObjRead(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, int32_t n,
             char *const keywords[], char *const values[]);
// Fills value (POBJ_VALUE_BUF bytes) with the value of the first line that
// begins with keyword and "=", or "" (also for a missing file); no message.
void PObjReadKey(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, const char *keyword,
                 char *value);
// Writes the n slots as keyword=value lines to objName+ext in the first folder
// of the list (a new file renamed into place, so a failure leaves the old file
// whole). n < 1: 0 at once. 0, or -1 after a "POBJMGR" message.
int PObjWrite(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, int32_t n,
              char *const keywords[], char *const values[]);
