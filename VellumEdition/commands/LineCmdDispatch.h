// Line-command dispatcher: carries out one parsed line command on its line.
#pragma once

#include <cstdint>

struct SessionRec;
struct TaskRec;
struct LineRec;
struct PendingLineCmd;
struct LcmdTableRow;

// Codes of the line-command table (synonyms share one).
enum LcmdCode {
    LC_LABEL = 0, LC_COLSHIFT_LEFT = 1, LC_COLSHIFT_LEFT_BLK = 2, LC_COLSHIFT_RIGHT = 3,
    LC_COLSHIFT_RIGHT_BLK = 4, LC_SHIFT_LEFT = 5, LC_SHIFT_LEFT_BLK = 6, LC_SHIFT_RIGHT = 7,
    LC_SHIFT_RIGHT_BLK = 8, LC_AFTER = 9, LC_BEFORE = 10, LC_BNDS = 11, LC_COPY = 12, LC_COPY_BLK = 13,
    LC_COLS = 14, LC_DELETE = 15, LC_DELETE_BLK = 16, LC_FIRST = 17, LC_HEX = 18, LC_HEX_BLK = 19,
    LC_INSERT = 20, LC_LAST = 21, LC_LOWER = 22, LC_LOWER_BLK = 23, LC_MOVE = 24, LC_MOVE_BLK = 25,
    LC_MASK = 26, LC_MAKEDATA = 27, LC_MAKEDATA_BLK = 28, LC_OVERLAY = 29, LC_OVERLAY_BLK = 30,
    LC_REPEAT = 31, LC_REPEAT_BLK = 32, LC_SHOW = 33, LC_TABS = 34, LC_TEXTENTRY = 35, LC_TEXTFLOW = 36,
    LC_JOIN = 37, LC_SPLIT = 38, LC_UPPER = 39, LC_UPPER_BLK = 40, LC_EXCLUDE = 41, LC_EXCLUDE_BLK = 42,
    LC_SELECT = 43, LC_SELECT_BLK = 44
};

// Carries out one parsed command; 0, or -1 after its message. Sets the
// node's done and waiting flags. Only LcmdProcessAll calls it.
int LcmdDispatch(TaskRec *task, const LcmdTableRow *row, PendingLineCmd *node);
// -1 (field cleared, node done, "LCMDDISPxx") when the task shows hex rows; else 0.
int LcmdCheckHexOn(TaskRec *task, PendingLineCmd *node);
// Removes the label (upper-cased) from the line that carries it, if any.
void LcmdClearLabel(TaskRec *task, const char *label);
// Fills buf (width bytes, no NUL) with the COLS ruler; the width is limited
// to 32768 ("LCMDDISP115" once per program run). Returns the width used.
int32_t LcmdBuildColsRuler(SessionRec *sess, char *buf, int32_t width);

// Text flow of the paragraph at the line to the width (TF; 0 is the screen
// width). The collected lines are deleted and the flowed ones inserted in
// their place as one undo group.
void TextFlow(TaskRec *task, LineRec *line, int32_t width);
