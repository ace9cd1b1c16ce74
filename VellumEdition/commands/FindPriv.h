// Helpers shared by the FIND, CHANGE and EXCLUDE modules (not used outside them).
#pragma once

#include <cstdint>

struct TaskRec;
struct LineRec;
struct FindParms;
struct PlatWnd;

// Start line and column of a search by the block's occurrence, labels and
// cursor; FIRST and LAST become NEXT and PREV.
void FindStartPosition(TaskRec *task, FindParms *fp, LineRec **line, int32_t *column);
// Clears the four repeat-wrap flags.
void FindClearWrap(TaskRec *task);
// A repeat that finds a wrap armed first moves to the top (NEXT) or the bottom.
void FindWrapIfArmed(TaskRec *task);

// The view a repeat restores when it found nothing.
struct FindView {
    LineRec *top;
    int32_t leftCol, cursorCol, cursorRow;
};
FindView FindSaveView(TaskRec *task);
void FindRestoreView(TaskRec *task, const FindView &view);
