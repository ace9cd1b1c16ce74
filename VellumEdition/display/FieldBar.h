// The field bar (class LYMFieldbar): the COLS ruler or the colorization's column-field names.
#pragma once

#include <cstdint>
#include <string>

struct PlatWnd;
struct TaskRec;

// The window procedure: paints when the current task shows the field bar.
intptr_t FieldbarWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// One text the bar draws, at pixel x, y.
struct FieldbarText {
    int32_t x, y;
    std::string text;
};
// What the bar shows for the task: the ruler from the left column offset, or
// the names of the column fields; empty when nothing is to be drawn.
int FieldbarTexts(TaskRec *task, FieldbarText *out, int max);
