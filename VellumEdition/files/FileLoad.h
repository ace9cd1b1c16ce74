// Loading a task's file into lines by record format, and the open-file state.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;

// The open-file state of a task: allocated zero-filled by FileOpenAndLoad and
// kept by the task until it ends (TaskFree frees the record; the read blocks
// die with the task's lines).
// Invariant: endOfFile never returns to 0 once set.
struct FileState {
    int32_t fd;               // descriptor of the file while held is 1
    int32_t held;             // 1 while the file is open
    TaskRec *owner;           // the task that holds this state (set by each entry that reads)
    // The block the file is read into (TaskAllocFileText). Lines of records
    // that lie whole in it point into it; once one does (blockKept), the next
    // read takes a fresh block, otherwise the same block is read into again.
    uint8_t *readBuf;
    int32_t blockKept;        // 1 once a line points into readBuf
    int32_t readCalls;        // reads tried: a record read without one lies whole in readBuf
    uint8_t *cursor;          // next byte of the read buffer
    int32_t bytesInBuf;       // bytes of the last block; 0: a new block is needed
    int32_t position;         // index of the next byte in the block
    int32_t bufSize;          // size of readBuf
    int32_t refills;          // blocks read so far
    int64_t savedFileTime;    // modification time after the last successful save
    int32_t recordsRead;      // records read so far; the number of each line
    int32_t endOfFile;        // 1 once the file is read to its end or loading stopped
    int32_t tabSeen;          // the current RECFM V record holds a tab (TabsIn > 0)
    char terminator[8];       // "CR+LF", "CR" or "LF" found in the file; "" until found
    // The file as it was when loaded or last saved: saving refuses to write
    // over a file whose time, size or identity differs (another program
    // changed it). Rebinding the task to another path (SAVEAS) clears
    // diskKnown and loadStopped: the partial lines may go to a new file.
    int32_t diskKnown;        // 1 once the four values below were recorded
    int64_t diskTime;         // modification time, seconds since 1970
    int32_t diskTimeNs;       // and its nanoseconds: a rewrite within the same second differs
    int64_t diskSize;         // size in bytes
    uint64_t diskDevice;      // device and inode: a file renamed over ours differs
    uint64_t diskInode;
    int32_t pushed;           // bytes read ahead, read again next (last first)
    uint8_t pushedBytes[4];
    int32_t loadStopped;      // 1: loading ended early, the lines are not the whole file
    int32_t errorSeen;        // 1: a read error ended the file
    // What the reader met that a save cannot write back as it was read, noted
    // as it looks at each record end (FileKeep tells and asks about them).
    int32_t endKinds;         // FILE_END_CRLF | FILE_END_CR | FILE_END_LF: the record ends met
    int32_t lastUnended;      // 1: the last record ended at the end of the file without a line end
    int32_t nulSeen;          // 1: a record read without the strict rule held a NUL byte
    int32_t eofByteSeen;      // 1: an x'1A' ended the file (BOOLeofread)
    int32_t bytesAfterEof;    // 1: bytes followed that x'1A'; they were not loaded
    int32_t tailIncomplete;   // 1: the file ended within a RECFM R record (its head or its data)
    int32_t recordsShaped;    // records the profile changed: trailing blanks, tabs, padding
    int32_t recordCut;        // 1 while the record just collected goes on past a line's room
    int32_t terminatorChosen; // 1 once SETEOR chose the terminator the save writes
    int32_t changesAccepted;  // 1 once the user agreed to write back what loading changed
    // Where the bytes the RECFM V reader stops at next occur in the block
    // counted in scanBlock, kept from one batch of records to the next so
    // that a byte absent from the block is searched for once, not once a batch.
    int32_t scanBlock;
    int32_t scanCount;
    uint8_t scanBytes[5];
    int32_t scanNext[5];
};

// The kinds of record end of FileState::endKinds.
enum : int32_t { FILE_END_CRLF = 1, FILE_END_CR = 2, FILE_END_LF = 4 };

// Opens the task's file and reads it (or, under virtual load, its first
// batch). 0 on success; -1 after a message (FILE5, FILE10, FILE20, FILE25,
// FILE30), leaving the task without data lines. FILE15 opens read-only.
int FileOpenAndLoad(TaskRec *task);
// Reads the next batch of up to 200 records. 1 while more remain, 0 at the
// end (also without profile, without open file, or when already at the end).
int FileLoadBatch(TaskRec *task);
// Reads every remaining batch; nothing when the file is fully read.
void FileLoadRest(TaskRec *task);
// Turns one RECFM V record into lines at the end of the task's lines.
// 0, or -1 when loading must stop (Notify).
int FileAddRecord(TaskRec *task, const uint8_t *bytes, int32_t length, int seqArea);
// The next byte of the file; at the end sets the end-of-file flag and gives 0.
uint8_t FileGetByte(TaskRec *task);
// Closes the held file and clears the handle; nothing when none is held.
void FileClose(TaskRec *task);
// Closes a file still being read and frees the task's file state (the task
// calls this through its TaskFileHooks when it is freed).
void FileStateFree(TaskRec *task);
// The record terminator found in the task's file ("CR+LF", "CR", "LF"); ""
// when none was found or the task has no file state.
const char *FileTerminatorOf(const TaskRec *task);
// Replaces the terminator the next save writes ("CR+LF", "CR" or "LF"). 1 when
// it changed, 0 when it already was that one or the task has no file state.
int FileSetTerminator(TaskRec *task, const char *terminator);
// Drive-letter mapping has no meaning on this system: out (PATH_BUF bytes)
// receives the path unchanged.
void PathMapNetworkDrive(SessionRec *sess, const char *path, char *out);

// TOP and BOTTOM.
void EditTop(TaskRec *task);
void EditBottom(TaskRec *task);

// Shared helpers of loading and saving.
// The character-set bytes of a task's file.
struct FileChars {
    uint8_t blank, cr, lf, tab;
};
FileChars FileCharsOf(const TaskRec *task);
// Converts a hex-digit text ("C1C2") into bytes; empty or beginning with "N"
// gives none. Returns the byte count (at most max).
int32_t FileHexToBytes(const char *hex, uint8_t *out, int32_t max);
