// Key mapping: the PF-key banks, the Ctrl and Alt key commands and the Enter key.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

// Result 0 of each dialog: every field stored back (PF banks: labels, then
// maps), the matching options file rewritten, the dialog ended.
void DlgKeysPfBaseApply(SessionRec *sess);
void DlgKeysPfShiftApply(SessionRec *sess);
void DlgKeysPfCtrlApply(SessionRec *sess);
void DlgKeysPfAltApply(SessionRec *sess);
void DlgKeysCtrlApply(SessionRec *sess);
void DlgKeysAltApply(SessionRec *sess);
// Stores the style; equal signals are refused (DLGKEYS5, shown again), else
// stored, with the note DLGKEYS10 when the 3270 signal becomes "RightCtrl".
void DlgKeysEnterApply(SessionRec *sess);
// The dialog variables a key dialog (its definition name, any case) presets
// and reads, in the order they are copied; empty for another name.
std::vector<std::string> DlgKeysFieldNames(const char *dialog);
