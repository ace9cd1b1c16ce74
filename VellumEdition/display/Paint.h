// Edit-area painting: prefix texts, colours, hex rows, banners and display-code substitution per screen row.
#pragma once

#include <cstdint>
#include "platform/PlatDraw.h"

struct SessionRec;
struct TaskRec;
struct LineRec;
struct FileProf;

// Paints the update region of the task's edit window (inside its WM_PAINT).
// Nothing in no-window mode or for an empty update region.
void EditPaint(SessionRec *sess, TaskRec *task);
// Resolves the colour pairs the row painter reads into the program-wide
// colour cache; EditPaint does it at the start of every paint.
void PaintResolveColorCache(SessionRec *sess);
// The base text colours of a row (line may be null) from the colour cache:
// cursor-line, line-kind, insert or edit/browse colours.
void PaintLineColors(TaskRec *task, LineRec *line, int insertPending, int cursorRow, COLORREF *foreground,
                     COLORREF *background);
// The prefix text the edit area shows for the line (null: blanks): nine
// characters and a NUL into out (10 bytes), by the first rule that applies
// (hex rows, line command, label, ==CHG>, top and bottom of data, special
// lines, ==ERR>, line or sequence number, blanks).
void PaintPrefixText(TaskRec *task, LineRec *line, char *out);
// The prefix text of the line's record number: width 1..3 blanks, 4..9 the
// last width-1 of eight zero-filled digits and a blank. buffer gets width
// characters and a NUL (at least 10 bytes).
void PaintLineNumber(LineRec *line, char *buffer, int32_t width);
// The same for the line's own sequence number (its number field from column 1).
void PaintSeqNumber(TaskRec *task, LineRec *line, char *buffer, FileProf *profile, int32_t width);
// Remakes a hex row's text from its data line: high nibbles for a first hex
// row, low nibbles for a second; no text unless the data line is non-empty TEXT.
void PaintHexRows(TaskRec *task, LineRec *dataLine, LineRec *hexRow);
void PaintFillRect(PlatDC *dc, int x, int y, int width, int height, COLORREF colour);
// A one-pixel line under the prefix of a screen row (widths of 2 and more),
// telling that hidden excluded lines follow.
void PaintHiddenLinesMark(TaskRec *task, PlatDC *dc, COLORREF colour, int32_t row);
