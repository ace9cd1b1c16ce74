// RECOLOR: the task's colours taken again from the colour variables.
#pragma once

struct TaskRec;

// Reads the palette (ZCOLOR.PALETTE.00..15, each when not empty) and the
// colour pairs of the edit view and file lists (ZCOLOR.EDIT.*, ZCOLOR.FLIST.*;
// a bad pair keeps its old colours after the setter's message), then
// recolours every data line from a closed comment and repaints.
void TaskApplyColors(TaskRec *task);
