// Keystrokes of the edit area as edits of the current task: typed bytes and the editing keys.
#pragma once

struct SessionRec;
struct TaskRec;

// A typed character / one byte at the cursor (insert or overtype, data or
// prefix area). 0, or -1 after a refusal shown as a message.
int CharTyped(TaskRec *task, int character);
int CharInput(TaskRec *task, unsigned char byte);
// The editing keys of those names.
void CharDeleteKey(TaskRec *task);
void CharBackspaceKey(TaskRec *task);
void CharTab(TaskRec *task);
void CharBackTab(TaskRec *task);
void CharHomeKey(TaskRec *task);
void CharEndKey(TaskRec *task);
// The new-line action of an Enter key: column 1 of the next row.
void CharEnterKey(TaskRec *task);
// Enter without a command: Enter processing, then the next data line.
void CharEnterNextLine(TaskRec *task);
// Ctrl+letter (code 1..26): runs the bound command for the current task.
void CharCtrlKey(SessionRec *sess, int code);
// DELEOL and Ctrl+Delete: the rest of the line (or of the prefix field) from the cursor.
void CharDeleteToEol(TaskRec *task);
// DELWORD: the word under the cursor and the blanks after it (a selection: DELETE).
void CharDeleteWord(TaskRec *task);
// DATA: types the operand (a quoted one without its quotes) at the cursor. 0 or -1.
int CharDataCmd(TaskRec *task, const char *operands);
// HEXIN: types hex pairs as bytes at the cursor; no operand opens the Hexin dialog.
// 0, or -1 after a refusal (bytes typed before it stay).
int CharHexIn(TaskRec *task, const char *operands);
// Byte of two upper-case hex digits; a non-digit counts with its own code as the
// high part and as 0 for the low part.
unsigned char CharHexPairToByte(char high, char low);
