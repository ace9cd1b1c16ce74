// File lists: the records and operations the editor core, the file services and the commands use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/List.h"
#include "filelists/DirList.h"

struct FileProfCache;
struct SessionRec;
struct PlatWnd;
struct PlatMenu;

constexpr int32_t FLIST_MAX_ROWS = 200;      // visible rows of a list area at most
constexpr int32_t FLIST_VERB_FIELD = 16;     // popup verb
constexpr int32_t FLIST_ROW_SPACING = 2;     // pixels between rows
constexpr int32_t FLIST_LOCK_LEVELS = 64;    // dismiss levels whose lock flag is remembered

// The windows of a file list, in creation order. The frame is a child of the
// main window; every other window is a child of the frame.
enum FlistWin : int32_t {
    FW_FRAME,
    FW_CMDLABEL, FW_CMD,
    FW_RETRIEVE, FW_ENTER, FW_END, FW_PARENT,   // "<--", "Enter", "x", "<-"
    FW_CAPTION,
    FW_HEAD_LCMD, FW_HEAD_NAME, FW_HEAD_SIZE, FW_HEAD_DATE, FW_HEAD_ATTR, FW_HEAD_ACTION, FW_HEAD_PATH,
    FW_HEAD_FILLER,
    FW_LIST, FW_VSCROLL, FW_HSCROLL, FW_CORNER, FW_STATUS,
    FW_COUNT
};

// The columns of a row, left to right (the headings FW_HEAD_LCMD + column).
enum FlistColumn : int32_t {
    FC_LCMD, FC_NAME, FC_SIZE, FC_DATE, FC_ATTR, FC_ACTION, FC_PATH, FC_FILLER, FC_COUNT
};

// The procedures a file list replaces on its controls (kept to call through).
enum FlistSubclass : int32_t { FS_CMDLABEL, FS_CMD, FS_LIST, FS_BUTTON, FS_COUNT };

// A rectangle of the layout in pixels, relative to the frame.
struct FlistRect {
    int32_t x, y, w, h;
};

// A row whose line-command field holds a letter, in typing order. The entry
// may belong to a directory list the rows were rebuilt from (see retired).
struct FlistPending {
    FlistPending *next;
    DirEntry *entry;
};

// The state of one file-list window, kept in the session's list of open file
// lists (current first). Made by FlistOpen with new, freed by FlistDestroyWindows.
// Invariants: visible[i] is null past the last shown row; rowCount is
// shownDirs + shownFiles + 1, or 0 when both are 0; paths end in "/".
struct FlistContext {
    ListNode link;
    std::vector<std::string> paths;  // the folders listed: one, or one per path of a multi-path list
    SList pending;                   // FlistPending nodes
    // Directory lists a rebuild replaced while pending line commands could still
    // name their entries; freed with the context or once nothing is pending.
    std::vector<DirListHeader *> retired;
    DirListHeader *list;             // the rows; null until built
    DirEntry *visible[FLIST_MAX_ROWS];
    PlatMenu *cmdMenu;               // items that fill the command field (none made here)
    PlatMenu *rowMenu;               // right-click menu of verbs, made on first use
    PlatWnd *focusWnd;               // the control that last had the focus; null after the list area lost it
    PlatWnd *wnd[FW_COUNT];
    intptr_t (*replacedProc[FS_COUNT])(PlatWnd *, uint32_t, uintptr_t, intptr_t);
    std::string dateForm;            // ZFLIST.FORMAT.DATE when the list was opened
    FlistRect rect[FW_COUNT];        // where the layout puts each window
    int32_t colWidth[FC_COUNT];      // column widths in characters (0: not shown)
    int32_t shownDirs, shownFiles;   // entries neither hidden nor pseudo rows
    uint64_t totalBytes;             // sizes of the shown files
    int32_t mainWidth, mainHeight;   // main window client size at the last layout
    int32_t pathExtent;              // longest directory path shown; 0 without a path column
    int32_t cursorRow, cursorCol;    // caret in the list area (row 1 = top visible row); 0 when none
    int32_t returnRow, returnRowSet;
    int32_t anchorRow;
    int32_t columns;                 // width of the list area in characters
    int32_t visibleCount;            // rows that fit into the list area, at most FLIST_MAX_ROWS
    int32_t dismissLevel;            // 0: END closes the list
    int32_t nameLimit, nameWidth;
    int32_t rowSpacing;
    int32_t leftOffset;              // characters cut from the start of the path column
    int32_t topRow;                  // index of the first visible row among the shown rows
    int32_t rowCount;
    int32_t frameWidth, frameHeight; // main window client less the PF-key bar
    int32_t longestDirName, longestFileName;
    int32_t pseudoMade;              // "Top of List" and "Bottom of List" exist
    int32_t showSize, showDate, showAttr, showAction;
    int32_t dragging;
    int32_t showDirs, showFiles, recursive;
    int32_t locked;                  // file services do not mark the list for refresh
    int32_t frameRepaint;            // redraw the frame completely at the next paint
    int32_t refreshWanted;           // run REFRESH when the list is on top again (unless locked)
    int32_t resizeWanted;            // post "FILELIST RESIZE" when the list next gets the focus
    int32_t redraw;                  // repaint the rows at the next chance
    int32_t rightCtrlDown;           // a right Ctrl key-down was taken as Enter and waits for its key-up
    int32_t lockPerLevel[FLIST_LOCK_LEVELS];
    std::string captionNote;         // shown in parentheses after the type mask
    std::string captionText;         // the caption as last shown
    char popupVerb[FLIST_VERB_FIELD];
    std::string cmdBuffer;           // the last command text posted to the main window
    std::string typeMask;            // the file mask(s), separated by ';' or blanks
    FileProfCache *findProfiles;     // the profiles FIND chose by file type while it walks the list; else null
};

// What the file lists ask of the windows and display above them; installed
// once at start-up by display's StartupInstallHooks (and by the test main).
struct FlistHooks {
    int32_t (*pfBarHeight)(SessionRec *sess);     // PfShowHeight
    void (*drawMainSeparator)(SessionRec *sess);  // MainDrawSeparator
    void (*runGeneralCommand)(SessionRec *sess, const char *text);          // GpcmdDispatch
    std::string (*ctrlKeyCommand)(SessionRec *sess, PlatWnd *field, int code); // KeymapGetCtrlCmd
    int (*altKey)(PlatWnd *wnd, uint32_t vk, intptr_t keyData);             // KeymapHandleAltKey
    int (*pfSysKeyDown)(PlatWnd *wnd, uint32_t vk, intptr_t keyData);       // PfKeySysKeyDown
    void (*pfKeyDown)(PlatWnd *wnd, uint32_t vk);                           // PfKeyDown
};
void FlistSetHooks(const FlistHooks &hooks);
const FlistHooks &FlistGetHooks();
// The calls through the hooks: 0 / "" / nothing without an installed hook;
// the two system-key calls answer 0 when they handled the key, else 1 (also without a hook).
int32_t FlistPfBarHeight(SessionRec *sess);
void FlistDrawMainSeparator(SessionRec *sess);
void FlistRunGeneralCommand(SessionRec *sess, const char *text);
std::string FlistCtrlKeyCommand(SessionRec *sess, PlatWnd *field, int code);
int FlistAltKey(PlatWnd *wnd, uint32_t vk, intptr_t keyData);
int FlistPfSysKeyDown(PlatWnd *wnd, uint32_t vk, intptr_t keyData);
void FlistPfKeyDown(PlatWnd *wnd, uint32_t vk);

// The current file list on the activity stack (the session calls these through
// its SessActivityHooks): sizes its frame to 0 x 0 while covered; shows it again
// (refreshed, or re-read when it changed meanwhile) with the focus where it was;
// gives its list the focus. Each does nothing without a current file list.
void FlistHide(SessionRec *sess);
void FlistReshow(SessionRec *sess);
void FlistFocus(SessionRec *sess);
// Runs a ';'-separated text of file-list primary commands in the current file list.
void FlistExecPrimaryCmds(SessionRec *sess, const char *cmds);
// Runs the pending line commands of the current file list and opens what they selected.
void FlistExecLineCmds(SessionRec *sess);
// EDIT and BROWSE (browse 0 or 1) of a path, a wildcard, a directory or nothing.
void FlistEditBrowsePath(SessionRec *sess, const char *path, int browse);
// The folder of the current activity (the edited file's, the file list's, else
// the current folder), whole.
std::string FlistContextDir(SessionRec *sess);

// ---- The file-list window ---------------------------------------------------
// Opens a file list of the folder's entries that match the type mask (several
// masks separated by ';' or blanks); the folder "ZMULTILIST" opens the
// multi-path list of ZMULT.PATH.1 ... Failures are reported (FILELIST9,
// FILELIST7, the row builder's and the scan's messages) and leave no list,
// context or activity behind.
void FlistOpen(SessionRec *sess, const char *folder, const char *mask);
// "FILELIST NEW": FlistOpen from ZOPEN.PATH and ZOPEN.TYPE, or the multi-path
// list when ZMULTILIST is "TRUE" (which is emptied).
void FlistOpenFromVars(SessionRec *sess);
// The first path of the list (the base directory, ending in "/"); null when none.
const char *FlistGetFirstPath(FlistContext *flist);
// Frees a file list's directory lists, pending nodes, menu and windows, then
// the context (already off the session's list); null is ignored.
void FlistDestroyWindows(FlistContext *flist);
// END with a file list on top: at dismiss level 0 the list closes (its
// activity is popped, which re-activates what lies below).
void FlistDismissLevelPop(SessionRec *sess);

// ---- Rows -------------------------------------------------------------------
// (Re)reads the current list's folders into a new directory list and applies
// its masks and attribute filters; 0, or -1 after a message (FILELISTLYM10,
// FILELISTLYM12, or the scan's). The previous directory list is freed, or kept
// until the context goes while pending line commands may name its entries.
int FlistBuildEntries(SessionRec *sess);
// Name limit = columns - 10, at least 12.
void FlistResetNameLimit(SessionRec *sess, FlistContext *flist);
// Frees the directory lists a rebuild replaced; call when nothing is pending.
void FlistFreeRetiredLists(FlistContext *flist);
// Makes "Top of List" and "Bottom of List" once after each rebuild: first among
// the directories (else the files) and last among the files (else the directories).
void FlistMakePseudoRows(FlistContext *flist);
// The words of a mask value: separated by ';' and blanks, an empty word (and
// an empty value) standing for "*.*".
std::vector<std::string> FlistMaskWords(const char *value);

// ---- Layout (current file list; each does nothing without one) ------------------
// Frame size from the main window, the rectangles of every child window and
// the visible row count, in cells of the dialog font.
void FlistComputeLayout(SessionRec *sess);
// Name width, column widths (shrunk to the columns) and heading rectangles.
void FlistComputeFieldWidths(SessionRec *sess);
// Moves the frame and its child windows / the headings to their rectangles.
void FlistMoveChildWindows(SessionRec *sess);
void FlistMoveHeaderWindows(SessionRec *sess);
// Shown counts, total bytes, longest names and the row count.
void FlistComputeTotals(SessionRec *sess);
// Name column width: the longest shown name within 12 .. name limit, at least 14.
int32_t FlistComputeNameWidth(FlistContext *flist);
// Lays the list out again when the main window's size differs from the one recorded.
void FlistResizeIfNeeded(SessionRec *sess, FlistContext *flist);
void FlistFocusCommandField(SessionRec *sess);
// Scroll thumbs (0 to 100) from the top row and the left offset.
void FlistSetVScrollPos(SessionRec *sess);
void FlistSetHScrollPos(SessionRec *sess);
// "FILELIST SHOW": every directory shown again.
void FlistUnhideDirs(SessionRec *sess);

// ---- Rows as text and painting ------------------------------------------------
// Makes the pseudo rows when not made, shows the caption, fills the visible
// rows and the status line; with repaint set, asks the frame and the list
// area to repaint.
void FlistPaint(SessionRec *sess, int repaint);
// Asks the frame and the list area to repaint.
void FlistPostRepaint(SessionRec *sess);
// Repaints and resets the vertical thumb.
void FlistRefresh(SessionRec *sess);
// The status line's text, and the status line shown.
std::string FlistStatusText(SessionRec *sess, FlistContext *flist);
void FlistUpdateStatus(SessionRec *sess);
// One row's text: line-command field, name, and the columns shown.
std::string FlistFormatRow(SessionRec *sess, FlistContext *flist, const DirEntry *entry);
// A size in kilobytes with commas ("0K", "1K", "1,024K").
std::string FlistFormatSize(uint64_t size);
// The date column by ZFLIST.FORMAT.DATE ("USA", "EUR", "ISO", "JIS", else question marks).
std::string FlistFormatDate(SessionRec *sess, const DirEntry *entry);
// The entry's name cut to width characters ("..." at its end), made once.
void DirEntryMakeDisplayName(DirEntry *entry, int32_t width);
// Writes the current list's rows with a title and totals to path (replacing
// it whole); 0, or -1 after FILELIST11 when it cannot be written.
int FlistListToFile(SessionRec *sess, const char *path);
// Re-reads, re-sorts and redraws the current file list; 0 or -1.
int FlistCmdRefresh(SessionRec *sess);
// The parent directory of path, with a trailing "/", into parent (260 bytes);
// at the root "" and "PCMDFLIST280". 0 or -1.
int FlistParentDir(SessionRec *sess, const char *path, char *parent);
// The current file list's entry for a full path, or null (always null without
// a current file list).
DirEntry *FlistFindEntryByPath(SessionRec *sess, const char *path);
// Unlinks the entry from the current file list and shows the list again.
void FlistRemoveEntry(SessionRec *sess, DirEntry *entry);
// Marks the current file list for re-reading when the new path belongs in it;
// nothing without a current file list. Returns 0.
int FlistNoteNewPath(SessionRec *sess, const char *path, int isDir);
// 1 when a created path belongs in the current list (one folder, the type mask's extension).
int FlistPathFitsList(SessionRec *sess, const char *path, int isDir);
// Index of the entry among the shown rows; 0 when beyond the row count.
int32_t FlistEntryRowNumber(SessionRec *sess, const DirEntry *entry);
// Runs one verb ("EDIT", "COPY", ...) on one row: 0, -1 after a message, or
// the file service's result. A directory's EDIT or BROWSE opens a nested list.
int FlistExecLineCmd(SessionRec *sess, DirEntry *entry, const char *verb);
// Path-column scrolling (n below 1 moves by 1; the page forms by 8).
void FlistScrollLeft(SessionRec *sess, int32_t n);
void FlistScrollRight(SessionRec *sess, int32_t n);
void FlistScrollLeftPage(SessionRec *sess);
void FlistScrollRightPage(SessionRec *sess);

// ---- Line commands, selection and the row menu -------------------------------
// One entry the run of line commands opens at its end, with its verb.
struct FlistOpenRequest {
    FlistOpenRequest *next;
    DirEntry *entry;
    char verb[FLIST_VERB_FIELD];
};
// Appends a request (verb cut to 15 characters) to the list at *head.
void FlistVerbQueueAdd(FlistOpenRequest **head, DirEntry *entry, const char *verb);
void FlistVerbQueueFree(FlistOpenRequest **head);
// The verb of a line-command field's first non-blank (upper-case) letter into
// verb (16 bytes); 0, or -1 for any other character.
int FlistLineCmdVerb(const char *text, char *verb);
// Keeps the pending list in step with the entry's line-command field.
void FlistPendingUpdate(SessionRec *sess, FlistContext *flist, DirEntry *entry);
// Puts the pending list into display order, dropping nodes of vanished entries.
void FlistPendingSort(SessionRec *sess, FlistContext *flist);
// Takes the entry's node off the current list's pending list and clears its field.
void FlistPendingRemove(SessionRec *sess, DirEntry *entry);
// Runs one verb of a line command on an entry; -1 when it failed, else 0.
// EDIT and BROWSE only queue the entry; DELETE runs only when confirmed.
int FlistRunVerbOnEntry(SessionRec *sess, FlistContext *flist, DirEntry *entry, FlistOpenRequest **opens,
                        char *verb, int deleteConfirmed);
void FlistSelectEntry(SessionRec *sess, DirEntry *entry);
void FlistSelectRange(SessionRec *sess, DirEntry *entry);
void FlistClearSelection(SessionRec *sess);
// A character typed in the list area's line-command field.
void FlistTypeLineCmd(SessionRec *sess, int c);
// The Delete key in the list area.
void FlistDeleteKey(SessionRec *sess);
void FlistPopupMenu(PlatWnd *wnd, int x, int y);
void FlistPopupVerb(PlatWnd *wnd, uintptr_t id);
// The procedures put in front of the controls' own when the list is made.
intptr_t FlistListSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t FlistCmdSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t FlistHeaderSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t FlistFocusSubclassProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Keys shared by the command field and the list area: 0 handled, 1 pass on.
int FlistKeyDown(PlatWnd *wnd, uint32_t msg, uintptr_t vk, intptr_t keyData);
int FlistKeyUp(PlatWnd *wnd, uint32_t msg, uintptr_t vk, intptr_t keyData);
// Enter: the pressed button's command, the command field's text, a heading's
// sort, else "FILELIST OPEN", posted to the main window.
void FlistEnter(PlatWnd *wnd);
void FlistCursorDown(PlatWnd *wnd);
void FlistCursorUp(PlatWnd *wnd);
void FlistPlaceCaret(SessionRec *sess);
void FlistCmdMenuPick(PlatWnd *wnd, uintptr_t id);
// Runs a wheel turn of delta units as DOWN n or UP n (nothing below one notch).
void FlistWheel(SessionRec *sess, int delta);
// Visible rows: min(row count - top row + 1, visible row count).
int32_t FlistVisibleRows(const FlistContext *flist);

// Bytes FmtNumberWithCommas writes at most: any 64-bit number with commas.
constexpr int32_t FMT_NUMBER_BUF = 27;
// The number in decimal with "," between groups of three digits into out
// (at least FMT_NUMBER_BUF bytes).
void FmtNumberWithCommas(char *out, uint64_t number);
// 1 for the right-hand Ctrl key (vk 17, scan code 29 in bits 16..23, extended bit 24).
int KeyIsRightCtrl(uint32_t vk, intptr_t data);
// 1 for the keypad Enter key (vk 13, bits 24..31 of data 0x01 or 0x41).
int KeyIsKeypadEnter(uint32_t vk, intptr_t data);
// The window procedure of the classes LYMFlistGlobal and LYMFlistList.
intptr_t FlistWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// WM_PAINT of the frame and the list area.
intptr_t FlistPaintMessage(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Child identifier of every button and heading of a file list.
constexpr intptr_t FLIST_ID_BUTTON = 4;

// ---- What the file services tell the current file list --------------------
// Each does nothing (0) without a current file list.
// Sets the action code of path's entry and marks the list for redraw; 1 when listed.
int FlistNoteAction(SessionRec *sess, const char *path, int action);
// Removes path's entry from the list when it is listed.
void FlistNoteRemoved(SessionRec *sess, const char *path);
// Marks an unlocked list for re-reading (a locked list is never re-read).
void FlistNoteReread(SessionRec *sess);
// Re-reads the list now (FlistCmdRefresh).
void FlistNoteRefresh(SessionRec *sess);
