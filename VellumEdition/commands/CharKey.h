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
