// Block allocator, named pools and line text buffers.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;
struct MemPool;

// A zero-filled block of 1..65000 bytes, or null (bad size, heap exhausted);
// no message. Freed blocks of up to 1024 bytes are reused first in, first out.
void *MemAlloc(int32_t size);
// Returns a block; null or a pointer whose guard words are not intact is ignored.
void MemFree(void *p);

// Named pools of blocks that die together.
MemPool *MemPoolNew(const char *name);
void *MemPoolAlloc(MemPool *pool, int32_t size);
void MemPoolFree(MemPool *pool, void *p);
void MemPoolDelete(MemPool *pool);

// Writes "lymmemreport.txt" with the live pools and free lists ("MEMMGR5").
void MemReport(SessionRec *sess);

// A line text buffer of 1..64000 bytes; stores length as *capacity.
// A bad length shows "TEXTBUF5" through the task's session and gives null.
char *TextBufAlloc(TaskRec *task, int32_t *capacity, int32_t length);
void TextBufFree(TaskRec *task, char *buf);
