// Task lifecycle: making, loading and showing a task for a file, and ending it.
#pragma once

struct SessionRec;
struct TaskRec;

// Creates, loads and shows a task for the file; null when loading failed
// (the loader has shown why) or the open macro ended the task.
TaskRec *TaskNew(SessionRec *sess, const char *path, int browse);
// END: 1 when the task ended (and is freed), 0 when it stays open.
int TaskEnd(TaskRec *task);
