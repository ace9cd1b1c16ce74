// PRINT SCREEN: what the edit area shows, printed.
#pragma once

struct TaskRec;

// Clears the selection, writes the prefix and data of every filled screen row
// (data from column 1 whatever the horizontal scrolling, at most the screen
// columns less the prefix) to LYMPrntScr.txt in ZPATH.TEMP, prints that file
// with the task's path as its title and deletes it. "PrntScr" when the file
// cannot be made; nothing is printed then.
void TaskPrintScreen(TaskRec *task);
