// Edit and browse tasks: the task record's accessors, character constants and lifecycle.
//
// Rule: the fields of TaskRec are private to core/. The struct is defined in
// core/TaskRec.h, which only core/*.cpp and tests/core/ include; every other
// folder (and every other test) reads and writes a task through the accessors
// below (TaskGetX / TaskSetX / TaskIsX), never through task->field.
#pragma once

#include <cstdint>
#include "core/List.h"
#include "core/Line.h"

struct SessionRec;
struct TaskRec;
struct MemPool;
struct FileProf;
struct FileState;
struct FindParms;
struct PlatWnd;
struct ClrSpec;
struct Arena;

enum { TASK_MAX_ROWS = 200, TASK_TEXT_FIELD = 256 };
// The repeat-find / repeat-change wrap flags (indexed by the search commands' FIND_WRAP_*).
enum { TASK_RWRAP_FLAGS = 4 };

// Pending block kinds, in the order of the task's block end-point pairs.
enum TaskBlock {
    BLK_SHIFT_COL_LEFT, // ((
    BLK_SHIFT_COL_RIGHT, // ))
    BLK_SHIFT_DATA_LEFT, // <<
    BLK_SHIFT_DATA_RIGHT, // >>
    BLK_CC, BLK_DD, BLK_HXX, BLK_LCC, BLK_MDD, BLK_MM, BLK_OO, BLK_RR, BLK_UCC, BLK_XX, BLK_ZZ,
    BLK_COUNT
};

// The shared edit-view windows copied into each task.
enum TaskWindow {
    TW_CLIENT, TW_TOOLBAR, TW_CMDPANEL, TW_CMDLABEL, TW_CMD, TW_RETRIEVE, TW_ENTER, TW_END,
    TW_FIELDBAR, TW_EDIT, TW_HSCROLL, TW_VSCROLL, TW_CORNER, TW_MSG, TW_STATUS, TW_COUNT
};

// One line whose prefix field holds a line command not yet processed; kept
// in the task's pending list in ascending record number, at most one per line.
struct PendingLineCmd {
    ListNode links;
    LineRec *line;
    int32_t count;
    int32_t done;
    int32_t waiting;
    char verb[12];
};


// Session, profile, file state.
SessionRec *TaskGetSession(const TaskRec *task);
FileProf *TaskGetProfile(const TaskRec *task);
void TaskSetProfile(TaskRec *task, FileProf *prof);
FileState *TaskGetFileState(const TaskRec *task);
void TaskSetFileState(TaskRec *task, FileState *fs);

// Lines (top and bottom of data included).
LineRec *TaskGetFirstLine(const TaskRec *task);
LineRec *TaskGetLastLine(const TaskRec *task);
// Every line of the task, records still packed in runs included.
int32_t TaskGetLineCount(const TaskRec *task);

const char *TaskGetPath(const TaskRec *task);
// Makes the path the task's path, with its folder (up to and including the
// last "/"), file name and extension (SAVEAS rebinding the task).
void TaskSetPath(TaskRec *task, const char *path);
const char *TaskGetDir(const TaskRec *task);
const char *TaskGetFileName(const TaskRec *task);
const char *TaskGetExt(const TaskRec *task);

FindParms *TaskGetFindBlock(TaskRec *task);
void TaskSetFindBlock(TaskRec *task, FindParms *fp);
// The occurrence keyword of the last parse (0 FIRST .. 4 ALL).
int32_t TaskGetFindOccurrence(TaskRec *task);
char *TaskGetPrevFindText(TaskRec *task);
char *TaskGetPrevChangeText(TaskRec *task);
// Saved string 1 (n = 1) or 2 (n = 2).
char *TaskGetFindStr(TaskRec *task, int n);
int32_t TaskGetFindLineCount(const TaskRec *task);
void TaskSetFindLineCount(TaskRec *task, int32_t n);
int32_t TaskGetFindStrCount(const TaskRec *task);
void TaskSetFindStrCount(TaskRec *task, int32_t n);

// Cursor, left column, prefix width, TE bound.
int32_t TaskGetCursorCol(const TaskRec *task);
void TaskSetCursorCol(TaskRec *task, int32_t col);
int32_t TaskGetCursorRow(const TaskRec *task);
int32_t TaskGetLeftCol(const TaskRec *task);
void TaskSetLeftCol(TaskRec *task, int32_t col);
int32_t TaskGetLcmdCols(const TaskRec *task);
// Prefix width; also requests a repaint.
void TaskSetLcmdCols(TaskRec *task, int32_t width);
// The prefix width that ZLCMDCOLS.BROWSE or ZLCMDCOLS.EDIT asks for, 0..9 like
// the options dialog allows; outside that, the setting's default (0 and 7).
int32_t TaskLcmdColsSetting(SessionRec *sess, int browse);
int32_t TaskGetTeBound(const TaskRec *task);
void TaskSetTeBound(TaskRec *task, int32_t col);

int32_t TaskGetEditCount(const TaskRec *task);
void TaskSetEditCount(TaskRec *task, int32_t n);
void TaskBumpEditCount(TaskRec *task);
int32_t TaskGetChangeNo(const TaskRec *task);
// Ends one completed change: later journal entries form a new group. Inside
// an open UndoGroupGuard the change ends when the outermost guard closes.
void TaskBumpChangeNo(TaskRec *task);
// Ends the current change now: the lines journaled in it lose their journaled
// flag (so the next change journals them again), the edit count goes to 0 and
// the change number moves on.
void TaskCloseChange(TaskRec *task);

LineRec *TaskGetBndsLine(const TaskRec *task);
void TaskSetBndsLine(TaskRec *task, LineRec *line);
LineRec *TaskGetMaskLine(const TaskRec *task);
void TaskSetMaskLine(TaskRec *task, LineRec *line);
LineRec *TaskGetTabsLine(const TaskRec *task);
void TaskSetTabsLine(TaskRec *task, LineRec *line);
int TaskIsBndsChanged(const TaskRec *task);
void TaskSetBndsChanged(TaskRec *task, int on);
int TaskIsMaskChanged(const TaskRec *task);
void TaskSetMaskChanged(TaskRec *task, int on);
int TaskIsTabsChanged(const TaskRec *task);
void TaskSetTabsChanged(TaskRec *task, int on);

int TaskIsBrowse(const TaskRec *task);
void TaskSetBrowse(TaskRec *task, int on);
int TaskIsModified(const TaskRec *task);
void TaskSetModified(TaskRec *task, int on);
int TaskIsSaveable(const TaskRec *task);
void TaskSetSaveable(TaskRec *task, int on);
// 1 once a packed record could not be made a line (no memory left): a walk of
// the lines ended short there, so the lines must not be written as the file.
int TaskLostLines(const TaskRec *task);
int TaskIsQuietSave(const TaskRec *task);
void TaskSetQuietSave(TaskRec *task, int on);
int TaskIsWriteLock(const TaskRec *task);
int TaskIsCursorHScroll(const TaskRec *task);

// Screen update requests: repaint = redraw; refresh = rebuild and redraw.
// The edit view honours and clears them.
int TaskNeedsRepaint(const TaskRec *task);
void TaskSetRepaint(TaskRec *task, int on);
int TaskNeedsRefresh(const TaskRec *task);
void TaskSetRefresh(TaskRec *task, int on);

int TaskIsHexView(const TaskRec *task);
void TaskSetHexView(TaskRec *task, int on);
int TaskIsHexPainted(const TaskRec *task);
void TaskSetHexPainted(TaskRec *task, int on);
int TaskHidesMarkers(const TaskRec *task);
void TaskSetHideMarkers(TaskRec *task, int on);
int TaskIsRulerOn(const TaskRec *task);
void TaskSetRulerOn(TaskRec *task, int on);
int TaskShowsFieldbar(const TaskRec *task);
// The search command now running on the task (FindKindCode); 0 between commands.
int32_t TaskGetFindKind(const TaskRec *task);
void TaskSetFindKind(TaskRec *task, int32_t kind);
int TaskIsFindHk(const TaskRec *task);
void TaskSetFindHk(TaskRec *task, int on);
int TaskIsShiftWarned(const TaskRec *task);
void TaskSetShiftWarned(TaskRec *task, int on);
int TaskIsNulColorWarned(const TaskRec *task);
void TaskSetNulColorWarned(TaskRec *task, int on);
int TaskNeedsRenumber(const TaskRec *task);
void TaskSetNeedsRenumber(TaskRec *task, int on);
void TaskSetFoundFlag(TaskRec *task, int on);
int TaskIsNewFile(const TaskRec *task);
void TaskSetNewFile(TaskRec *task, int on);
// The file did not exist and this task's load created it (END removes it
// again while it is still empty).
int TaskIsNewFileCreated(const TaskRec *task);
void TaskSetNewFileCreated(TaskRec *task, int on);
int TaskIsNewFileSaved(const TaskRec *task);
void TaskSetNewFileSaved(TaskRec *task, int on);
// The file is a work file that the program made for this task to show (the
// output of an unattended SYSTEM run): the task's end deletes it. A new path
// (TaskSetPath) clears it.
int TaskIsRemoveFileAtEnd(const TaskRec *task);
void TaskSetRemoveFileAtEnd(TaskRec *task, int on);
int TaskIsEndAllowed(const TaskRec *task);
void TaskSetEndAllowed(TaskRec *task, int on);
int32_t TaskGetFocusMode(const TaskRec *task);
// SORT: the guard against a second sort of the task, and the count of records
// sorted since the last progress point (it runs on across SORT commands).
int TaskIsSortActive(const TaskRec *task);
void TaskSetSortActive(TaskRec *task, int on);
int32_t TaskGetSortProgress(const TaskRec *task);
void TaskSetSortProgress(TaskRec *task, int32_t n);
void TaskSetFocusMode(TaskRec *task, int32_t mode);

// Selection (first line not null = selection present).
int TaskHasSelection(const TaskRec *task);
LineRec *TaskGetSelFirstLine(const TaskRec *task);
LineRec *TaskGetSelEndLine(const TaskRec *task);
int32_t TaskGetSelMode(const TaskRec *task);
int32_t TaskGetSelStartCol(const TaskRec *task);
int32_t TaskGetSelEndCol(const TaskRec *task);
// Keystrokes typed since the last SAVE reminder.
int32_t TaskGetKeyCount(const TaskRec *task);
void TaskSetKeyCount(TaskRec *task, int32_t n);

// Window handles; each gives null for a null task.
PlatWnd *TaskGetClientWnd(const TaskRec *task);
PlatWnd *TaskGetToolbarWnd(const TaskRec *task);
PlatWnd *TaskGetCmdPanelWnd(const TaskRec *task);
PlatWnd *TaskGetCmdLabelWnd(const TaskRec *task);
PlatWnd *TaskGetCmdWnd(const TaskRec *task);
PlatWnd *TaskGetRetrieveBtn(const TaskRec *task);
PlatWnd *TaskGetEnterBtn(const TaskRec *task);
PlatWnd *TaskGetEndBtn(const TaskRec *task);
PlatWnd *TaskGetFieldbarWnd(const TaskRec *task);
PlatWnd *TaskGetEditWnd(const TaskRec *task);
PlatWnd *TaskGetHScrollWnd(const TaskRec *task);
PlatWnd *TaskGetVScrollWnd(const TaskRec *task);
PlatWnd *TaskGetCornerWnd(const TaskRec *task);
PlatWnd *TaskGetMsgWnd(const TaskRec *task);
PlatWnd *TaskGetStatusWnd(const TaskRec *task);
// Copies the shared edit-view window handles (TW_COUNT of them) into the task.
void TaskSetWindows(TaskRec *task, PlatWnd *const wnds[TW_COUNT]);

// The line list (display order, top of data first) and the pending line
// commands (PendingLineCmd, ascending record number), for code that links
// lines or reorders pending commands itself.
ListHead *TaskGetLineList(TaskRec *task);
ListHead *TaskGetLineCmdList(TaskRec *task);
// The arena that carves this task's lines and small texts.
Arena *TaskGetLineArena(const TaskRec *task);
// Sets one shared edit-view window handle (which: TaskWindow).
void TaskSetWindow(TaskRec *task, int which, PlatWnd *wnd);
// Sets row and column as they are, without the repaint TaskSetCursorRow asks
// for (putting back a saved position, clamping to a smaller screen).
void TaskPlaceCursor(TaskRec *task, int32_t row, int32_t col);
int32_t TaskGetVScrollPos(const TaskRec *task);
void TaskSetVScrollPos(TaskRec *task, int32_t pos);
int32_t TaskGetHScrollPos(const TaskRec *task);
void TaskSetHScrollPos(TaskRec *task, int32_t pos);
int TaskIsShowEol(const TaskRec *task);
void TaskSetShowEol(TaskRec *task, int on);

// Block ends and destinations of the pending line commands (kind: TaskBlock).
LineRec *TaskGetBlockFirst(const TaskRec *task, int kind);
void TaskSetBlockFirst(TaskRec *task, int kind, LineRec *line);
LineRec *TaskGetBlockLast(const TaskRec *task, int kind);
void TaskSetBlockLast(TaskRec *task, int kind, LineRec *line);
// Shift amount of the pairs BLK_SHIFT_COL_LEFT..BLK_SHIFT_DATA_RIGHT.
int32_t TaskGetShiftCount(const TaskRec *task, int kind);
void TaskSetShiftCount(TaskRec *task, int kind, int32_t n);
int32_t TaskGetCountRR(const TaskRec *task);
void TaskSetCountRR(TaskRec *task, int32_t n);
LineRec *TaskGetDestA(const TaskRec *task);
void TaskSetDestA(TaskRec *task, LineRec *line);
LineRec *TaskGetDestB(const TaskRec *task);
void TaskSetDestB(TaskRec *task, LineRec *line);
int32_t TaskGetCountA(const TaskRec *task);
void TaskSetCountA(TaskRec *task, int32_t n);
int32_t TaskGetCountB(const TaskRec *task);
void TaskSetCountB(TaskRec *task, int32_t n);
// A CREATE or REPLACE waiting for its block: the file and the mode.
int TaskIsCrWaiting(const TaskRec *task);
void TaskSetCrWaiting(TaskRec *task, int on);
const char *TaskGetCrFile(const TaskRec *task);
int32_t TaskGetCrMode(const TaskRec *task);
// The lines of the last I (or TE) line command, kept for auto-insert
// (end 0 first, 1 last); null when none.
LineRec *TaskGetAutoInsLine(const TaskRec *task, int end);
void TaskSetAutoInsLine(TaskRec *task, int end, LineRec *line);
// The redisplay an F, L or S line command asks for once the commands ran.
int TaskIsExclRedispPending(const TaskRec *task);
void TaskSetExclRedispPending(TaskRec *task, int on);
LineRec *TaskGetExclRedispTop(const TaskRec *task);
void TaskSetExclRedispTop(TaskRec *task, LineRec *line);
LineRec *TaskGetExclRedispCursor(const TaskRec *task);
void TaskSetExclRedispCursor(TaskRec *task, LineRec *line);
// Replaces the selection (a null first line clears it).
void TaskSetSelection(TaskRec *task, LineRec *first, LineRec *end, int32_t mode, int32_t startCol,
                      int32_t endCol);

// Search state: the last hit, the find highlights and the wrap flags.
LineRec *TaskGetLastFoundLine(const TaskRec *task);
void TaskSetLastFoundLine(TaskRec *task, LineRec *line);
int32_t TaskGetLastHitCol(const TaskRec *task);
void TaskSetLastHitCol(TaskRec *task, int32_t col);
int32_t TaskGetFindHits(const TaskRec *task);
void TaskSetFindHits(TaskRec *task, int32_t n);
LineRec *TaskGetFindHitLine(const TaskRec *task);
void TaskSetFindHitLine(TaskRec *task, LineRec *line);
// Flag index 0..TASK_RWRAP_FLAGS-1.
int32_t TaskGetRwrap(const TaskRec *task, int flag);
void TaskSetRwrap(TaskRec *task, int flag, int32_t on);

// Colourizer state carried from line to line: an open block comment, the
// line that opened it and its colours (0 foreground, 1 background).
int TaskIsClrInComment(const TaskRec *task);
void TaskSetClrInComment(TaskRec *task, int on);
LineRec *TaskGetClrCommentLine(const TaskRec *task);
void TaskSetClrCommentLine(TaskRec *task, LineRec *line);
uint32_t TaskGetClrCommentColor(const TaskRec *task, int which);
void TaskSetClrCommentColor(TaskRec *task, int which, uint32_t color);

// Edit-area mouse and HOME state.
int32_t TaskGetMouseX(const TaskRec *task);
void TaskSetMouseX(TaskRec *task, int32_t x);
int32_t TaskGetMouseY(const TaskRec *task);
void TaskSetMouseY(TaskRec *task, int32_t y);
int TaskIsLeftButtonHeld(const TaskRec *task);
void TaskSetLeftButtonHeld(TaskRec *task, int on);
int32_t TaskGetHomeRecNum(const TaskRec *task);
void TaskSetHomeRecNum(TaskRec *task, int32_t recNum);
int32_t TaskGetHomeDataCol(const TaskRec *task);
void TaskSetHomeDataCol(TaskRec *task, int32_t col);

// Load statistics: bytes read, records padded, folded and truncated.
int32_t TaskGetBytesLoaded(const TaskRec *task);
void TaskSetBytesLoaded(TaskRec *task, int32_t n);
int32_t TaskGetRecsPadded(const TaskRec *task);
void TaskSetRecsPadded(TaskRec *task, int32_t n);
int32_t TaskGetRecsFolded(const TaskRec *task);
void TaskSetRecsFolded(TaskRec *task, int32_t n);
int32_t TaskGetRecsTruncated(const TaskRec *task);
void TaskSetRecsTruncated(TaskRec *task, int32_t n);

// Profile settings; without a profile: bounds 1 and 255, record length 128, format 'V'.
int32_t TaskGetBoundLeft(const TaskRec *task);
int32_t TaskGetBoundRight(const TaskRec *task);
int32_t TaskGetCharsetDisplay(const TaskRec *task);
int32_t TaskGetCharsetFile(const TaskRec *task);
ClrSpec *TaskGetColorSpec(const TaskRec *task);
int32_t TaskGetMaxRecLen(const TaskRec *task);
int32_t TaskGetNumberType(const TaskRec *task);
int32_t TaskGetNumberColStart(const TaskRec *task);
int32_t TaskGetProfOffset(const TaskRec *task);
char TaskGetRecfm(const TaskRec *task);
const char *TaskGetLongRecOption(const TaskRec *task);
const char *TaskGetTrailBlanksOption(const TaskRec *task);
int32_t *TaskGetTabStops(const TaskRec *task);
// Adds a tab stop to the profile (column 0 clears all).
int TaskSetTabStop(TaskRec *task, int32_t column);

// Character constants of the task's file character set (EBCDIC or ASCII).
char TaskBlankChar(const TaskRec *task);
char TaskTabChar(const TaskRec *task);
char TaskCrChar(const TaskRec *task);
char TaskLfChar(const TaskRec *task);
char TaskDigit0Char(const TaskRec *task);
char TaskDigit9Char(const TaskRec *task);
char TaskLowerAChar(const TaskRec *task);
char TaskLowerZChar(const TaskRec *task);
char TaskUpperAChar(const TaskRec *task);
char TaskUpperZChar(const TaskRec *task);
// The blank used to pad a line of this type: charset blank for text and
// mask lines, x'20' for every other (special) line.
char TaskPadCharFor(const TaskRec *task, const LineRec *line);

// Lifecycle (TaskNew and TaskEnd, which load, show and save, are commands/TaskLife.h).
// Creates an empty task (record, pools, path fields) without loading a file.
// The building block of TaskNew, and what tests and batch work start from.
TaskRec *TaskCreate(SessionRec *sess, const char *path, int browse);
// Appends the top-of-data line and loads the file (through TaskFileHooks); 0 or the loader's error.
int TaskLoad(TaskRec *task);
// Frees everything the task owns; the task must be the session's current task.
void TaskFree(TaskRec *task);

// Scratch record buffers of at least MaxRecLen + 8 bytes; null on failure.
char *TaskGetWorkRec(TaskRec *task);
void TaskFreeWorkRec(TaskRec *task, char *buf);

void TaskSaveLastFind(TaskRec *task, const char *text);
void TaskSaveLastChange(TaskRec *task, const char *text);
// Saved string n (1 or 2) := the re-typable quoted form of the find block's
// string n; nothing for an empty string.
void TaskSaveLastStrings(TaskRec *task, int n);
// The one-time warning ("TASK5") about an edit font that does not show the
// profile's display character set.
void TaskCheckFontCharset(TaskRec *task);
// Sends the session's edit font to the task's command-area and status windows.
void TaskSetChildFonts(TaskRec *task);

// Task-owned allocation of lines, small text buffers and journal entries.
// Records come zero-filled from the task's pools and die with them.
LineRec *TaskAllocLineRec(TaskRec *task);
void TaskFreeLineRec(TaskRec *task, LineRec *line);
// A text buffer of 1..MAX_REC_LEN bytes ("TEXTBUF5" otherwise); null on failure.
char *TaskAllocText(TaskRec *task, int32_t size);
void TaskFreeText(TaskRec *task, char *buf, int32_t size);
// A block of 1..TASK_FILE_TEXT_MAX bytes that the file is read into and that
// its lines keep pointing into (LineNewShared); it lives until the task is
// freed. Null when memory runs out (no message).
constexpr int32_t TASK_FILE_TEXT_MAX = 64000;
char *TaskAllocFileText(TaskRec *task, int32_t size);
// Announces that about bytes more of the file are about to be read into file
// text blocks and made into about lines more lines: large amounts get their
// memory mapped ahead in one piece. Only a speed hint.
void TaskReserveFileText(TaskRec *task, int64_t bytes, int64_t lines);

#include "core/Frame.h"
#include "core/TaskLine.h"
