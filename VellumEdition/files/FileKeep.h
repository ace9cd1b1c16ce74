// What writing a task's lines over its file would change beyond the user's
// edits: told when the file is loaded, asked before the first such write, and
// the strict rule of saves that no one is asked about (batch commands).
#pragma once

#include <cstdint>
#include <string>

struct TaskRec;

// The kind of record end (FILE_END_CRLF, FILE_END_CR, FILE_END_LF) of a
// terminator name: "LF", "CR", anything else CR+LF (as saving writes it).
int32_t FileEndKindOf(const char *terminator);

// At the end of loading a task that can be saved (not a quiet load):
// "FILE57" when its records end in more than one way, it holds NUL bytes,
// bytes after its end-of-file byte were not loaded, or its last record is cut
// short.
void FileKeepNoticeAtLoad(TaskRec *task);

// Before writing the task's lines over path, the file they were loaded from:
// when path exists and the write would not give back what loading read
// (records folded or truncated, a load that stopped, record ends unified,
// NUL bytes, bytes after the end-of-file byte, a last record cut short), asks
// once per task with OK and Cancel (Cancel is the default). 0 to write; -1
// after "FILE67" when the user cancelled, the file untouched.
int FileKeepAskBeforeWrite(TaskRec *task, const char *path);

// After a save: the file now holds the task's lines, so later writes over it
// ask nothing more.
void FileKeepWritten(TaskRec *task);

// For a save that nobody is asked about: empty when every byte outside the
// changed lines would be written back as it was read; otherwise why not, in
// words that end a result line ("records were folded or truncated at load").
std::string FileKeepBatchRefusal(TaskRec *task);
