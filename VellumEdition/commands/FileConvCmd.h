// The CONVERT general command: its dialogs and the conversion each mode runs.
#pragma once

struct SessionRec;

// Runs CONVERT for one mode: the mode's dialog, then its conversion with the
// ZCONVERT values. 0 on success, -1 after a cancel or an error, 0 for a mode
// it does not know (nothing is shown then and the activity stack is unchanged).
int FileConvert(SessionRec *sess, const char *mode);
// Runs the named Convert dialog with the title and checks its fields:
// 0 to go ahead, -1 to stop (after the check's message, if any).
int FileConvDlgRun(SessionRec *sess, const char *mode, const char *dialog, const char *title);
// The dialog step followed by the matching conversion, for FIXED_LRECL, for
// VTOF and FTOV, and for the six terminator modes.
int FileConvLreclDlg(SessionRec *sess, const char *mode);
int FileConvRecfmDlg(SessionRec *sess, const char *mode);
int FileConvTermDlg(SessionRec *sess, const char *mode);
