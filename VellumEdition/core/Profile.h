// The system profile: persistent variables kept from one run to the next, the folder lists,
// the persistent defaults, and the per-user folders the settings live in.
#pragma once

#include <cstddef>
#include <cstdint>

struct SessionRec;

// Size of the output buffer of SessUserDir.
constexpr size_t USER_DIR_BUF = 512;

// Reads "lymqm.prf" (the user's, else the shared "AllUsers" one) into persistent
// variables, then sets the ZPATH folder lists, the persistent defaults, reads the
// options files and copies settings into the session. 0 when a profile file was
// read, -1 when there was none (everything after the file is done in both cases).
int ProfileRead(SessionRec *sess);
// Writes every persistent, non-empty variable (sorted by name, no ZPATH lists) to
// the user's "lymqm.prf". Does nothing (0) before ProfileRead has run. 0, or -1
// after "PROFILE5".
int ProfileWrite(SessionRec *sess);

// Makes V a ten-slot history list (V.SIZE, V.0, V.1..V.10), giving V.1 the
// default when it is empty; all its variables are marked persistent.
void VarListInit(SessionRec *sess, const char *listName, const char *defaultValue);
// Sets the session's PF-key bar row count from the ZPFSHOW variables.
void PfShowSetRows(SessionRec *sess);
// Gives ZCOLOR.PALETTE.nn its default colour when empty (persistent) and copies
// its value into the session's palette slot 0..15.
void ClrPaletteSlotInit(SessionRec *sess, uint32_t defaultColor, int32_t slot);

// Writes into out (USER_DIR_BUF bytes) the folder <read/write>/<kind>/<user>
// for kind "System" or "Temp", creating it when missing. A new "System" folder
// is announced and seeded with the files of <read/write>/System (less the
// system profile). A folder that cannot be created shows "SESSION52"; out holds
// the folder's path in every case.
void SessUserDir(SessionRec *sess, char *out, const char *kind);
