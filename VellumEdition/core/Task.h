// Edit and browse tasks.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;
struct TaskRec;

SessionRec *TaskGetSession(const TaskRec *task);
