// TAGFIND: the definition of the word under the cursor, looked up in a ctags index.
#pragma once

#include <string>

struct SessionRec;
struct TaskRec;

// TAGFIND selector: looks up the word under the cursor in the tags file
// ZCTAGSFILE and goes to the entry of the selector's kind: a FIND in this
// task when the entry's file is the edited one, else another instance of the
// program (browse or edit per ZCTAGSACTION) that opens the file and finds the
// definition itself. The search pattern travels as hex digits, so no byte of
// it can end a string or add a command. An entry's file name that leads out of
// the edited file's folder (absolute elsewhere, or ".." above it) is refused
// ("TAGFIND75").
void TagFindCommand(TaskRec *task, const char *operand);

// Starts another instance of the program on the target file with the start
// command, browsing when asked; the arguments go as a vector. Waits until the
// instance is ready (its readiness signal, its end, Esc, or 30 s). 0, or -1
// after "TAGFIND70".
int TagFindLaunch(SessionRec *sess, const std::string &target, const std::string &startCmd, bool browse);
