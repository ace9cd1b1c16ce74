// Named object files: copying and renaming them within their folder, and the
// user commands kept as ".ucmd" files.
#pragma once

#include <cstdint>

#include "core/PObj.h"

struct SessionRec;

// ---- Copy and rename (the copyobj and renameobj dialogs) ----
// Apply steps, run with the dialog's activity on top.
void DlgCopyObjApply(SessionRec *sess);
void DlgRenameObjApply(SessionRec *sess);
// Copies (renames) oldName.ext, found along the folder list in pathVar, to
// newName.ext in the same folder. An existing target is never replaced
// (DLGCOPYOBJ10 / DLGRENOBJ10). Every path ends the dialog's activity.
void ObjFileCopy(SessionRec *sess, const char *oldName, const char *newName, const char *ext, const char *pathVar);
void ObjFileRename(SessionRec *sess, const char *oldName, const char *newName, const char *ext,
                   const char *pathVar);

// ---- User commands ----
constexpr int32_t USERCMD_SLOTS = 7;    // Name, Description, Command, Mode, Interpret, Stop, Batch
constexpr size_t USERCMD_NAME_MAX = 10; // letters, digits and "-"

// The seven keyword and value buffers of one .ucmd file, as PObjRead and PObjWrite take them.
struct UserCmdSlots {
    UserCmdSlots();
    UserCmdSlots(const UserCmdSlots &) = delete;
    UserCmdSlots &operator=(const UserCmdSlots &) = delete;
    char keywords[USERCMD_SLOTS][POBJ_KEYWORD_BUF];
    char values[USERCMD_SLOTS][POBJ_VALUE_BUF];
    char *keywordPtr[USERCMD_SLOTS];
    char *valuePtr[USERCMD_SLOTS];
};

// Runs one command line: mode "Macro" substitutes the file variables and runs
// it as a general command (a macro when no command has its first word); any
// other mode runs it as an operating-system command (SysCmdRun).
void UserCmdExec(SessionRec *sess, const char *command, const char *mode, const char *interpret, const char *stop,
                 const char *batch);
void DlgUserCmdApply(SessionRec *sess);
void DlgUserCmd2Apply(SessionRec *sess);
