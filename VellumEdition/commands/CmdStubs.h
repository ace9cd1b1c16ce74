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

void TaskApplyColors(TaskRec *task);

// SAVEAS.
void SaveAs(SessionRec *sess, const char *operand);

// Selection and clipboard (commands/Select.h); EXPORT, PRINT and column commands.
void SelectPrint(TaskRec *task, const char *operand);
// Writes the selection to the file (mode 1 refuses an existing file, 2
// replaces it); 0 when written, -1 after a message.
int SelectExport(TaskRec *task, const char *file, int mode);
void ColsCopy(TaskRec *task, const char *operand);
void ColsCut(TaskRec *task, const char *operand);
void ColsDelete(TaskRec *task, const char *operand);
void ColsInsert(TaskRec *task, const char *operand);
void ColsPaste(TaskRec *task, const char *operand);
enum { SELECT_EXPORT_MODE = 1 };

// Character editing, cursor movement and scrolling.
void CharDataCmd(TaskRec *task, const char *operand);
void CharDeleteToEol(TaskRec *task);
void CharDeleteWord(TaskRec *task);
void CharHexIn(TaskRec *task, const char *operand);
void CursorToCommandLine(TaskRec *task);
void CursorMoveCmd(TaskRec *task, const char *operand);

// MERGEMSG, TAGFIND, TEMPLATE.
void TemplateEntry(TaskRec *task, const char *operand);
void TemplateCommand(SessionRec *sess);

// General commands.
void PcmdgenHead(SessionRec *sess, const char *operands);
void PcmdgenPartition(SessionRec *sess, const char *operands);
void PcmdgenReturn(SessionRec *sess);
void PcmdgenStartSession(SessionRec *sess, const char *command);
void PcmdgenSplitH(SessionRec *sess);
void PcmdgenSplitV(SessionRec *sess);
void DlgPfShowOpen(SessionRec *sess);
