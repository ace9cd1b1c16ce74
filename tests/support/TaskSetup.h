// Set-up of task state that fixtures build by hand, through the task accessors.
#pragma once

#include <cstdint>

#include "core/Task.h"

// Sets the prefix width as part of building a task: unlike TaskSetLcmdCols
// it leaves the task's repaint request as it was.
inline void SetPrefixWidth(TaskRec *task, int32_t width)
{
    int repaint = TaskNeedsRepaint(task);
    TaskSetLcmdCols(task, width);
    TaskSetRepaint(task, repaint);
}
