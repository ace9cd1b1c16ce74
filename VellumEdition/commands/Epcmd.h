// The edit primary-command dispatcher and its CHARSET and CHANGEFP handlers.
#pragma once

struct SessionRec;
struct TaskRec;

enum { EPCMD_TEXT_MAX = 1024 };

// Runs a ';'-separated command text in the session's current task: ':' and
// '.' commands go to the cursor line's prefix field, words of the edit table
// run their handlers, other words go to the main window as general commands.
// Nothing without a session or a current task; a text of 1024 characters or
// more is refused ("EPCMD5").
void EpcmdDispatch(SessionRec *sess, const char *text);
// CHARSET EBCDIC|ASCII: reloads the task's file under the changed character set.
void EpcmdCharset(TaskRec *task, const char *operands);
// CHANGEFP name: reloads the task's file under another file profile.
void EpcmdChangeFp(TaskRec *task, const char *operands);
