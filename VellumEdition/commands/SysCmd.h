// SYSTEM: running an operating-system command or program from the editor.
#pragma once

struct SessionRec;

// The SYSTEM command: options "interp"/"nointerp", "stop"/"nostop",
// "batch"/"nobatch" (all lower or all upper case, each followed by a blank),
// then the command text. No operands opens the "XCMD" dialog.
void SysCmdCommand(SessionRec *sess, const char *operand);

// Runs a command; each flag counts as set only when it is exactly "TRUE".
// The &ZDSN... references are replaced first; a file name never becomes
// command text:
//  - neither interpret nor batch: the text is split into words as the shell
//    splits them (no expansion), each file name data inside its word, and
//    the program starts from that argument vector, not waited for;
//  - otherwise each file name reaches the shell as a positional parameter
//    (DsnVarsShellText);
//  - stop: a fresh shell script in the first folder of ZPATH.TEMP sets the
//    file names as its parameters, echoes the command as data, runs it
//    (through /bin/sh when batch is set), pauses for Enter and removes
//    itself; it runs in a terminal window
//    (x-terminal-emulator -e) and is waited for. Without a terminal, or when
//    nobody watches, it runs without one, its output goes to a fresh file in
//    that folder, and the file is opened in a browse task;
//  - otherwise: /bin/sh -c runs the text (a batch file through /bin/sh), waited for.
void SysCmdRun(SessionRec *sess, const char *command, const char *interpret, const char *stop,
               const char *batch);
