// The edit primary-command dispatcher and its CHARSET and CHANGEFP handlers.
#pragma once

#include <cstddef>
#include <string>

struct SessionRec;
struct TaskRec;

enum { EPCMD_TEXT_MAX = 1024 };

// Runs a ';'-separated command text in the session's current task: ':' and
// '.' commands go to the cursor line's prefix field, words of the edit table
// run their handlers, other words go to the main window as general commands.
// Nothing without a session or a current task; a text of 1024 characters or
// more is refused ("EPCMD5").
void EpcmdDispatch(SessionRec *sess, const char *text);
// The next command of a ';' chain, as EpcmdDispatch cuts it: from *pos, blanks
// and ';' skipped, up to a ';' outside double or single quotes (an unmatched
// quote runs to the end), trailing blanks cut. Sets *start where it begins and
// moves *pos behind it; false when the chain holds no more commands.
bool EpcmdNextCommand(const std::string &chain, size_t *pos, size_t *start, std::string *cmd);
// CHARSET EBCDIC|ASCII: reloads the task's file under the changed character set.
void EpcmdCharset(TaskRec *task, const char *operands);
// CHANGEFP name: reloads the task's file under another file profile.
void EpcmdChangeFp(TaskRec *task, const char *operands);
