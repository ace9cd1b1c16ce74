// The directory-compare dialog's apply step.
#pragma once

struct SessionRec;

// Applies the CompDir dialog's fields: checks them, compares the files of the
// two folders that match the file type, writes "compdir.txt" and opens it for
// browsing above the dialog. Any failure shows its message and has the dialog
// shown again. Expects the dialog's activity on top.
void DlgCompDirApply(SessionRec *sess);
