// Saving a task's lines to its file in the profile's record format, with backups.
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;
struct FileState;
struct FileWriter;

// Writes every TEXT line of the task to its file (exit macro, changed-on-disk
// check, backup, then a new file beside the old one renamed over it; a file
// with other names is written in place, so they all see the new version).
// ending 1: the task is about to end. 0 written; -1 after a message.
int FileSave(TaskRec *task, int ending);
// Writes one record in the profile's format to the writer; 0, or -1 when a
// write was incomplete.
int FileWriteRecord(TaskRec *task, FileWriter *out, const uint8_t *bytes, int32_t length);
// Writes bytes to the writer; 0, or -1 when fewer were written.
int FileWriteBytes(FileWriter *out, const uint8_t *bytes, int32_t length);
// The tabbed copy of a record: runs of blanks reaching a multiple of width
// become one tab of the file's character set. out needs length bytes.
void FileEntabRecord(TaskRec *task, uint8_t *out, const uint8_t *in, int32_t *outLength,
                     int32_t length, int32_t width);

// Writes the TEXT lines from first to last (both included; other lines are
// skipped) to path as records of the task's profile: V lines padded (P) or
// stripped (S) first, in the task too, and ended with the profile's
// NewFileRecordTerminator; F lines as they are; R lines with the length
// prefix and statics. The bytes go to a new file beside path that is renamed
// over it only when all were written, so an existing path keeps its old
// content after any failure. 0; -1 when the new file could not be created;
// -2 when the bytes did not all reach the disk (OS_last_errno tells why, 0
// for a line that could not be shaped). No message.
int FileWriteLinesTo(TaskRec *task, const char *path, LineRec *first, LineRec *last);
