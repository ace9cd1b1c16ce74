// The command history: the last 32 primary commands, shared with other running
// instances through "LYMPcmdHistory.txt" in the user's System folder.
#pragma once

struct SessionRec;

// Records a command in slot 1 (texts of 2 to 255 characters whose first word is
// not an excluded word): loads the file, removes an equal entry (case matters),
// pushes the slots down and saves.
void CmdHistAdd(SessionRec *sess, const char *text);
// RETRIEVE: loads, moves the newest entry to slot 32, saves and returns it.
const char *CmdHistGetFirst(SessionRec *sess);
// RETRIEVE BACK: loads, moves slot 32 to slot 1, saves and returns it.
const char *CmdHistRotate(SessionRec *sess);
// Removes slot 1..32; the later entries move up and slot 32 becomes empty.
void CmdHistRemove(SessionRec *sess, int slot);
// Moves slots 1..31 down one place (slot 32's text is lost); slot 1 becomes empty.
void CmdHistPushSlot(SessionRec *sess);
// Reads / writes the history file; a file that cannot be opened changes nothing.
void CmdHistLoad(SessionRec *sess);
void CmdHistSave(SessionRec *sess);

// The history-file helpers both histories share. Load reads up to count lines
// (at most 255 characters each; a longer line is read as several) of the file
// in the user's System folder into slots[0..count-1]; slots beyond the lines
// read keep their text. Save writes the non-empty slots, one per line (LF).
void CmdHistLoadFile(SessionRec *sess, const char *fileName, char **slots, int count);
void CmdHistSaveFile(SessionRec *sess, const char *fileName, char *const *slots, int count);
