// File lists: the records and operations the editor core, the file services and the commands use.
#pragma once

#include <cstdint>
#include "core/List.h"
#include "filelists/DirList.h"

struct SessionRec;
struct PlatWnd;

// The state of one file-list window, kept in the session's list of open file lists.
struct FlistContext {
    ListNode link;
    DirListHeader *list;
    PlatWnd *frameWnd;      // sized to 0 x 0 while another activity covers it
    PlatWnd *listWnd;       // focus target
    PlatWnd *cmdWnd;        // the file list's command field
    PlatWnd *cursorWnd;     // the window that held the cursor when covered
    int32_t frameWidth, frameHeight; // stored size of the frame window
    int32_t changed;        // contents changed while covered
    int32_t noRefresh;      // suppresses the refresh on return
    int32_t cursorRow, cursorCol;
    int32_t locked, redraw, reread, layoutPending, mouseRows;
};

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
// the current folder) into result (256 bytes).
void FlistContextDir(SessionRec *sess, char *result);
// Opens a file list of the folder's entries that match the mask.
void FlistOpen(SessionRec *sess, const char *folder, const char *mask);
// Opens a file list from ZOPEN.PATH and ZOPEN.TYPE.
void FlistOpenFromVars(SessionRec *sess);
void FlistComputeLayout(SessionRec *sess);
void FlistComputeFieldWidths(SessionRec *sess);
void FlistMoveChildWindows(SessionRec *sess);
void FlistMoveHeaderWindows(SessionRec *sess);
void FlistFocusCommandField(SessionRec *sess);
void FlistPostRepaint(SessionRec *sess);
void FlistPaint(SessionRec *sess, int all);
void FlistUnhideDirs(SessionRec *sess);
// END with a file list on top.
void FlistDismissLevelPop(SessionRec *sess);
// The file list's base directory, or null.
const char *FlistGetFirstPath(FlistContext *flist);
// Frees a file list's windows and records (already off the session's list).
void FlistDestroyWindows(FlistContext *flist);
// Repaints the current file list and resets its vertical scroll position.
void FlistRefresh(SessionRec *sess);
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
