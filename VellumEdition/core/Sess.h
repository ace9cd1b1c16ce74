// The session record's accessors, its activity stack and message display.
//
// Rule: the fields of SessionRec are private to core/. The struct is defined
// in core/SessRec.h, which only core/*.cpp and tests/core/ include; every other
// folder (and every other test) reads and writes the session through the
// accessors below (SessGetX / SessSetX / SessIsX), never through sess->field.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;
struct TaskRec;
struct VarTable;
struct PlatWnd;
struct PlatFont;
struct PlatMenu;
struct FlistContext;
struct DlgCache;
struct MacroEnv;
struct PropSheet;
struct Project;
struct EditWindowSet;

// A window procedure as the session keeps it (the same shape as the
// platform layer's procedures).
using SessWndProc = intptr_t (*)(PlatWnd *, uint32_t, uintptr_t, intptr_t);

enum {
    SESS_FILE_HIST = 27,     // file-history slots 0..26
    SESS_CMD_HIST = 32,      // command-history slots 1..32
    SESS_HIST_BUF = 256,     // bytes of one history buffer
    SESS_PF_BUTTONS = 48,
    SESS_PALETTE = 16,
    SESS_COLOR_PAIRS = 22,
    SESS_POSTED_CMD = 256,
    SESS_PATH_FIELD = 256,
    SESS_NAME_FIELD = 32,
    SESS_USER_FIELD = 64,
    SESS_KEY_FIELD = 16,
    ACTIVITY_KIND = 16,
    ACTIVITY_NAME = 64,
    MSG_ID_FIELD = 16,
    MSG_ACTION_FIELD = 16,
};

// One entry of the activity stack (kind "task", "filelist", "dialog" or
// "dummy"); allocated with MemAlloc, freed when popped or dropped.
struct ActivityRec {
    ListNode link;
    char kind[ACTIVITY_KIND];
    char name[ACTIVITY_NAME]; // at most 63 characters
};

// One per-message display setting: Action is "ShowShortMsg", "ShowPopupMsg"
// or "Suppress"; MsgID is compared exactly.
struct MsgSettingRec {
    MsgSettingRec *next;
    char MsgID[MSG_ID_FIELD];
    char Action[MSG_ACTION_FIELD];
};

struct ColorPair {
    int32_t fg;
    int32_t bg;
};


// The text of a file-history slot that holds no file. An emptied slot gets it
// too, so the history file keeps one line per slot and a slot keeps its place.
inline constexpr char SESS_FILE_HIST_EMPTY[] = "no file history in this position yet";

// A zero-filled session record from MemAlloc; null when memory is exhausted.
SessionRec *SessNew();
// Fills a zero-filled record: history placeholders, installation and
// read/write directories, user name, path separator.
void SessInit(SessionRec *sess);

// The process-wide current session, set once at start-up (tests set a fresh
// one for each test).
SessionRec *SessGetCurrent();
void SessSetCurrent(SessionRec *sess);

// ---- Activity stack ----
// Hides what the top entry stands for and pushes a new entry (name cut to 63).
void SessPushActivity(SessionRec *sess, const char *kind, const char *name);
// Frees the top entry and re-activates the entry below by its kind; an
// emptied stack closes a command-line session or shows the idle state.
void SessPopActivity(SessionRec *sess);
// Unlinks and frees the top entry without re-activating anything.
void SessDropActivity(SessionRec *sess);
void SessDropAllActivities(SessionRec *sess);
ActivityRec *SessGetTopActivity(SessionRec *sess);
int32_t SessGetActivityCount(SessionRec *sess);
ActivityRec *SessGetPrevActivity(SessionRec *sess);
void SessRemovePrevActivity(SessionRec *sess);
// Gives the keyboard focus to what the top entry stands for.
void SessFocusTop(SessionRec *sess);
// 1 when the top entry exists and is of this kind, else 0.
int SessTopIs(SessionRec *sess, const char *kind);

// ---- Tasks ----
// Puts the task first in the task list and makes it current.
void SessAddTask(SessionRec *sess, TaskRec *task);
// Unlinks the current task; the next one (or the first) becomes current.
void SessRemoveCurTask(SessionRec *sess);
// Makes the task current and shows it.
void SessActivateTask(SessionRec *sess, TaskRec *task);
int SessHasTask(SessionRec *sess, TaskRec *task);
// Position counting from 1; tasks + 1 for a task not in the list.
int32_t SessTaskOrdinal(SessionRec *sess, TaskRec *task);
// 1 when a task edits (not browses) the file of this path (case ignored).
int SessFindEditTask(SessionRec *sess, const char *path);
// 1 when a task uses the file profile of this name (exact).
int SessFindTaskByProfile(SessionRec *sess, const char *name);
// Called when a task is created or freed, and by SAVEAS and RETURN; does nothing.
void SessFileHook(SessionRec *sess, const char *fileName, int flag);
TaskRec *SessGetCurTask(SessionRec *sess);
// Makes the task current without linking or showing it (SessAddTask and
// SessActivateTask do both).
void SessSetCurTask(SessionRec *sess, TaskRec *task);
TaskRec *SessGetFirstTask(SessionRec *sess);
int32_t SessGetTaskCount(SessionRec *sess);

// ---- File lists ----
ListHead *SessGetFlistList(SessionRec *sess);
void SessPushFlist(SessionRec *sess, FlistContext *flist);
FlistContext *SessPopFlist(SessionRec *sess);
FlistContext *SessGetCurFlist(SessionRec *sess);

// ---- Other operations ----
// Column (row) of a pixel of the edit area: pixel 0 and 1..width are column 1;
// never beyond the screen columns (rows).
int32_t SessPixelToCol(SessionRec *sess, int32_t x);
int32_t SessPixelToRow(SessionRec *sess, int32_t y);
// Copies a command text (at most 255 characters) into the posted-command field.
void SessSetPostedCmd(SessionRec *sess, const char *text);
const char *SessGetPostedCmd(SessionRec *sess);
// Copies the posted-command field and posts it to the main window as a
// command with identifier 0; each message carries its own copy of the text.
void SessPostCmd(SessionRec *sess, const char *text);
// Posts a close request to the main window.
void SessPostClose(SessionRec *sess);
// The main window's title into buf (size bytes, terminated).
void SessGetMainText(SessionRec *sess, char *buf, int32_t size);
// Index outside 0..21 leaves both outputs unchanged.
void SessGetColorPair(SessionRec *sess, int32_t index, int32_t *fg, int32_t *bg);
// Stores a colour pair unchecked; index outside 0..21 is ignored.
void SessSetColorPair(SessionRec *sess, int32_t index, int32_t fg, int32_t bg);
// Validates a colour pair ("SESSION40/45/50") and stores it when valid: 0
// stored, -1 after the message.
int ColorPairCheck(SessionRec *sess, int32_t index, int32_t fg, int32_t bg);
// Sets the main window's title: a blank, the session name and two blanks when
// it has one, then the text (less a "[n]" or session-name prefix); for a null
// or empty text, with a task on top, its file name, folder, record format,
// character set and (format V) record terminator.
void SessSetTitle(SessionRec *sess, const char *text);

// ---- Message display ----
// Shows a message under a message ID (module prefix and number) as the
// messages options file says: short message, message box or nothing.
// The ID may be null or empty; the text may be null.
void SessMsg(SessionRec *sess, const char *id, const char *text);
// How many messages SessMsg was given so far (shown, suppressed or muted): a
// caller compares two counts to learn whether a step in between gave one.
uint32_t SessMsgCount(SessionRec *sess);
// Muting on (1) and off (0) again, nested: while muted SessMsg counts each
// message and shows or logs nothing, and SessFirstTime answers 1 without
// noting the message, so a once-per-run message still shows when the step is
// run again unmuted. For a caller that only asks whether a step gives messages.
void SessMsgMute(SessionRec *sess, int on);
// SessMsg with a printf-style text.
void SessMsgf(SessionRec *sess, const char *id, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
// Plays the sound chosen by ZMSGSOUND ("Sound1".."Sound4"); else silent.
void SessBeep(SessionRec *sess);
// The system sound a ZMSGSOUND setting names: 1 information, 2 exclamation,
// 3 error, 4 question; 0 for silence (any other text, case matters).
int SessMsgSoundIndex(const char *setting);
// The progress window across the top of the main window (class LYMProgress).
void SessProgressShow(SessionRec *sess, const char *title);
void SessProgressText(SessionRec *sess, const char *text);
void SessProgressHide(SessionRec *sess);
intptr_t ProgressWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Registers the window class LYMProgress (once per process); 0 or -1.
int SessRegisterProgressClass();

// ---- Field accessors ----
SList *SessGetFontList(SessionRec *sess);
SList *SessGetDriveList(SessionRec *sess);
SList *SessGetAliasCmdList(SessionRec *sess);
SList *SessGetAliasProfList(SessionRec *sess);
SList *SessGetMsgSettings(SessionRec *sess);
// Slot 0..26 (file) and 1..32 (command); null outside.
char *SessGetFileHist(SessionRec *sess, int32_t slot);
char *SessGetCmdHist(SessionRec *sess, int32_t slot);
Project *SessGetProject(SessionRec *sess);
void SessSetProject(SessionRec *sess, Project *project);
SessWndProc SessGetCmdFieldProc(SessionRec *sess);
void SessSetCmdFieldProc(SessionRec *sess, SessWndProc proc);
void SessSetRetrieveBtnProc(SessionRec *sess, SessWndProc proc);
SessWndProc SessGetRetrieveBtnProc(SessionRec *sess);
SessWndProc SessGetEnterBtnProc(SessionRec *sess);
void SessSetEnterBtnProc(SessionRec *sess, SessWndProc proc);
SessWndProc SessGetEndBtnProc(SessionRec *sess);
void SessSetEndBtnProc(SessionRec *sess, SessWndProc proc);
VarTable *SessGetVarTable(SessionRec *sess);
void SessSetVarTable(SessionRec *sess, VarTable *table);
DlgCache *SessGetCurDialog(SessionRec *sess);
void SessSetCurDialog(SessionRec *sess, DlgCache *cache);
MacroEnv *SessGetMacroCtx(SessionRec *sess);
void SessSetMacroCtx(SessionRec *sess, MacroEnv *env);
PropSheet *SessGetPropSheet(SessionRec *sess);
void SessSetPropSheet(SessionRec *sess, PropSheet *sheet);
void *SessGetInstance(SessionRec *sess);
void SessSetInstance(SessionRec *sess, void *instance);
void SessSetPrevInstance(SessionRec *sess, void *instance);
PlatFont *SessGetDlgFont(SessionRec *sess);
void SessSetDlgFont(SessionRec *sess, PlatFont *font);
PlatFont *SessGetEditFont(SessionRec *sess);
void SessSetEditFont(SessionRec *sess, PlatFont *font);
PlatFont *SessGetSmallFont(SessionRec *sess);
void SessSetSmallFont(SessionRec *sess, PlatFont *font);
PlatFont *SessGetPrintFont(SessionRec *sess);
void SessSetPrintFont(SessionRec *sess, PlatFont *font);
PlatWnd *SessGetMainWnd(SessionRec *sess);
void SessSetMainWnd(SessionRec *sess, PlatWnd *wnd);
PlatMenu *SessGetPopupMenu(SessionRec *sess);
void SessSetPopupMenu(SessionRec *sess, PlatMenu *menu);
void *SessGetPrintSetup(SessionRec *sess);
void SessSetPrintSetup(SessionRec *sess, void *setup);
PlatWnd *SessGetPfBarWnd(SessionRec *sess);
void SessSetPfBarWnd(SessionRec *sess, PlatWnd *wnd);
// Address of the 48 PF-key button handles, in key order.
PlatWnd **SessGetPfButtons(SessionRec *sess);
int32_t SessGetScreenCols(SessionRec *sess);
void SessSetScreenCols(SessionRec *sess, int32_t n);
int32_t SessGetScreenRows(SessionRec *sess);
void SessSetScreenRows(SessionRec *sess, int32_t n);
int32_t SessGetDlgCharWidth(SessionRec *sess);
void SessSetDlgCharWidth(SessionRec *sess, int32_t n);
int32_t SessGetDlgCharHeight(SessionRec *sess);
void SessSetDlgCharHeight(SessionRec *sess, int32_t n);
int32_t SessGetMainX(SessionRec *sess);
void SessSetMainX(SessionRec *sess, int32_t n);
int32_t SessGetMainY(SessionRec *sess);
void SessSetMainY(SessionRec *sess, int32_t n);
int32_t SessGetMainWidth(SessionRec *sess);
void SessSetMainWidth(SessionRec *sess, int32_t n);
int32_t SessGetMainHeight(SessionRec *sess);
void SessSetMainHeight(SessionRec *sess, int32_t n);
int32_t SessGetToolbarHeight(SessionRec *sess);
void SessSetToolbarHeight(SessionRec *sess, int32_t n);
int32_t SessGetCmdAreaHeight(SessionRec *sess);
void SessSetCmdAreaHeight(SessionRec *sess, int32_t n);
int32_t SessGetFieldbarHeight(SessionRec *sess);
void SessSetFieldbarHeight(SessionRec *sess, int32_t n);
int32_t SessGetVScrollWidth(SessionRec *sess);
void SessSetVScrollWidth(SessionRec *sess, int32_t n);
int32_t SessGetHScrollHeight(SessionRec *sess);
void SessSetHScrollHeight(SessionRec *sess, int32_t n);
int32_t SessGetMsgLineHeight(SessionRec *sess);
void SessSetMsgLineHeight(SessionRec *sess, int32_t n);
int32_t SessGetEditCharWidth(SessionRec *sess);
void SessSetEditCharWidth(SessionRec *sess, int32_t n);
int32_t SessGetEditCharHeight(SessionRec *sess);
void SessSetEditCharHeight(SessionRec *sess, int32_t n);
int32_t SessGetRowHeight(SessionRec *sess);
void SessSetRowHeight(SessionRec *sess, int32_t n);
int32_t SessGetMsgFieldCols(SessionRec *sess);
void SessSetMsgFieldCols(SessionRec *sess, int32_t n);
int32_t SessGetStatusHeight(SessionRec *sess);
void SessSetStatusHeight(SessionRec *sess, int32_t n);
int32_t SessGetPfBarRows(SessionRec *sess);
void SessSetPfBarRows(SessionRec *sess, int32_t n);
// Palette index 0..15; outside gives 0 (get) or is ignored (set).
uint32_t SessGetPaletteColor(SessionRec *sess, int32_t index);
void SessSetPaletteColor(SessionRec *sess, int32_t index, uint32_t color);
int SessIsCursorLineHighlight(SessionRec *sess);
void SessSetCursorLineHighlight(SessionRec *sess, int on);
int SessIsInsertMode(SessionRec *sess);
void SessSetInsertMode(SessionRec *sess, int on);
int SessIsMainReady(SessionRec *sess);
void SessSetMainReady(SessionRec *sess, int on);
int SessIsIbmpcInput(SessionRec *sess);
void SessSetIbmpcInput(SessionRec *sess, int on);
int SessIsShowLineNum(SessionRec *sess);
void SessSetShowLineNum(SessionRec *sess, int on);
int SessIsNoWindowMode(SessionRec *sess);
void SessSetNoWindowMode(SessionRec *sess, int on);
int SessIsQuietLoad(SessionRec *sess);
void SessSetQuietLoad(SessionRec *sess, int on);
int SessIsUndoOn(SessionRec *sess);
void SessSetUndoOn(SessionRec *sess, int on);
int SessIsCmdLineStart(SessionRec *sess);
void SessSetCmdLineStart(SessionRec *sess, int on);
// Set when a COPY or MOVE of the file services actually copied; MOVE deletes its source only then.
int SessIsFileCopied(SessionRec *sess);
void SessSetFileCopied(SessionRec *sess, int on);
int SessIsHoldMode(SessionRec *sess);
void SessSetHoldMode(SessionRec *sess, int on);
int SessIsMaximized(SessionRec *sess);
void SessSetMaximized(SessionRec *sess, int on);
int SessIsShortMsgShown(SessionRec *sess);
void SessSetShortMsgShown(SessionRec *sess, int on);
int SessIsProgressShown(SessionRec *sess);
int SessIsClosing(SessionRec *sess);
void SessSetClosing(SessionRec *sess, int on);
int SessIsProfileLoaded(SessionRec *sess);
void SessSetProfileLoaded(SessionRec *sess, int on);
char SessGetArrowKeyMode(SessionRec *sess);
void SessSetArrowKeyMode(SessionRec *sess, char mode);
// 256 entries, one per byte value.
unsigned char *SessGetDisplayCodes(SessionRec *sess);
const char *SessGetEnter3270Key(SessionRec *sess);
void SessSetEnter3270Key(SessionRec *sess, const char *text);
const char *SessGetEnterCrKey(SessionRec *sess);
void SessSetEnterCrKey(SessionRec *sess, const char *text);
const char *SessGetEnterStyle(SessionRec *sess);
void SessSetEnterStyle(SessionRec *sess, const char *text);
const char *SessGetRwDir(SessionRec *sess);
void SessSetRwDir(SessionRec *sess, const char *path);
// The installation's root: "/" (there are no drive letters).
const char *SessGetDriveRoot(SessionRec *sess);
const char *SessGetName(SessionRec *sess);
void SessSetName(SessionRec *sess, const char *name);
const char *SessGetUserName(SessionRec *sess);
void SessSetUserName(SessionRec *sess, const char *name);
const char *SessGetInstallDir(SessionRec *sess);
// Writable: the title builder fills it.
char *SessGetIdleTitle(SessionRec *sess);
const char *SessGetPathSep(SessionRec *sess);
void SessSetPathSep(SessionRec *sess, const char *sep);

// ---- Once-per-run messages ----
// Messages that show at most once in a run of the program; the session
// remembers which have shown.
enum SessOnce : uint32_t {
    SESS_ONCE_FONT_CHARSET = 1u << 0,   // TASK5: the edit font shows another charset
    SESS_ONCE_PRN_ALIAS = 1u << 1,      // FILEPROF15: profile PRN taken as TXT
    SESS_ONCE_NO_WORD_SET = 1u << 2,    // CLRSPEC50: COLOR_WORD before COLOR_WORD_SET
    SESS_ONCE_OVERLAY_BOUNDS = 1u << 3, // LINE40: overlay text outside the bounds
    SESS_ONCE_COLS_RULER = 1u << 4,     // LCMDDISP115: COLS ruler cut
    SESS_ONCE_SELECT_LCMDS = 1u << 5,   // PROCEDIT5: no selection with pending line commands
    SESS_ONCE_SELECT_HEX = 1u << 6,     // PROCEDIT10: no selection in hex view
    SESS_ONCE_NUMBER_NEAR_MAX = 1u << 7, // LINE35: inserted lines numbered in steps of 2
    SESS_ONCE_DIRLIST_LIMIT = 1u << 8,  // DIRLIST10: a directory list reached its entry limit
    SESS_ONCE_FLIST_HSCROLL = 1u << 9,  // PROCFLIST05: horizontal scroll without a path column
    SESS_ONCE_FLIST_NEWEDITS = 1u << 10, // FLISTCMDS27: NewEdits coerced for edits en masse
};
// 1 when the message has not shown yet in this run, noting that it now has;
// 0 afterwards (and without a session).
int SessFirstTime(SessionRec *sess, SessOnce message);
// Moves on whenever a line of any task is hidden or shown (caches of shown-line counts compare it).
uint32_t SessGetVisibleGen(const SessionRec *sess);
void SessBumpVisibleGen(SessionRec *sess);
// Lets the message show once more.
void SessForgetShown(SessionRec *sess, SessOnce message);

// ---- Module state kept in the session ----
// The edit area's and the command field's right-Ctrl-pressed-alone flags.
int SessIsEditRightCtrlAlone(SessionRec *sess);
void SessSetEditRightCtrlAlone(SessionRec *sess, int on);
int SessIsCmdRightCtrlAlone(SessionRec *sess);
void SessSetCmdRightCtrlAlone(SessionRec *sess, int on);
// The edit area's automatic drag step: whether its timer runs, and the edge
// position the next step runs at.
int SessIsDragTimerOn(SessionRec *sess);
void SessSetDragTimerOn(SessionRec *sess, int on);
void SessGetDragPoint(SessionRec *sess, int32_t *x, int32_t *y);
void SessSetDragPoint(SessionRec *sess, int32_t x, int32_t y);
// 1 while a save's exit macro runs.
int SessIsExitMacroRunning(SessionRec *sess);
void SessSetExitMacroRunning(SessionRec *sess, int on);
// 1 when the memory report is to be written at exit ("/Z").
int SessIsMemReport(SessionRec *sess);
void SessSetMemReport(SessionRec *sess, int on);
// The painted colours of a colour pair (0..SESS_COLOR_PAIRS - 1), resolved at
// the start of every paint; outside the range gives 0 (get) or is ignored (set).
void SessGetCachedColors(SessionRec *sess, int32_t pair, uint32_t *fg, uint32_t *bg);
void SessSetCachedColors(SessionRec *sess, int32_t pair, uint32_t fg, uint32_t bg);
// The File menu that got the separator before the recent files, or null.
PlatMenu *SessGetRecentSeparatorMenu(SessionRec *sess);
void SessSetRecentSeparatorMenu(SessionRec *sess, PlatMenu *menu);
// The edit view's windows and the main window they were made for.
EditWindowSet *SessGetEditWindows(SessionRec *sess);
void SessSetEditWindows(SessionRec *sess, EditWindowSet *set);
PlatWnd *SessGetEditWindowsMain(SessionRec *sess);
void SessSetEditWindowsMain(SessionRec *sess, PlatWnd *main);
// The backup-path list (Options) and whether its file was read.
SList *SessGetBackupPathList(SessionRec *sess);
int SessIsBackupPathsLoaded(SessionRec *sess);
void SessSetBackupPathsLoaded(SessionRec *sess, int on);
// The number of dots the directory-list progress title shows now.
int32_t SessGetDirListDots(SessionRec *sess);
void SessSetDirListDots(SessionRec *sess, int32_t dots);
