// Handlers that the command dispatchers and Enter processing call and that
// their own modules do not provide yet; each is a placeholder (CmdStubs.cpp)
// that says the command is not available. A module that is built takes its
// declarations into its own header and removes them here with the placeholders.
#pragma once

#include <cstdint>
#include "files/ClrLine.h"
#include "files/ClrSpec.h"
#include "commands/Scroll.h"
#include "commands/Select.h"

struct SessionRec;
struct TaskRec;
struct LineRec;
struct ClrSpec;
struct FileProf;

void TaskApplyColors(TaskRec *task);


// Printing: a range of a task's lines (mode PRINT_ALL, only hidden lines,
// only visible lines) and the screen image.
enum { PRINT_ALL = 1, PRINT_EXCLUDED = 2, PRINT_VISIBLE = 3 };
void PrintLines(SessionRec *sess, FileProf *prof, LineRec *first, LineRec *last, const char *path, int mode);
void TaskPrintScreen(TaskRec *task);


// MERGEMSG, TAGFIND, TEMPLATE.

// General commands.
void DlgPfShowOpen(SessionRec *sess);
