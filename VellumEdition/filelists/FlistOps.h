// The file-list commands that move, narrow, search, sort, rename and write out
// the current list, and the projects. Each handler takes the session and,
// where it has one, the command's operand as typed ("" when none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/List.h"
#include "filelists/DirList.h"

struct SessionRec;

// What these commands ask of the layers above (the file services' batch verbs,
// printing, user commands and dialogs); installed once
// at start-up by display's StartupInstallHooks. Until then each call does
// nothing and returns 0 (a batch verb: 0, "not found").
struct FlistOpsHooks {
    int (*batchFind)(SessionRec *sess, const char *path, const char *operands);     // FileServBatchFind
    int (*batchChange)(SessionRec *sess, const char *path, const char *operands);   // FileServBatchChange
    int (*batchSetEor)(SessionRec *sess, const char *path, const char *operands);   // FileServBatchSetEor
    void (*printFile)(SessionRec *sess, const char *path, const char *title);       // FlatFilePrint
    int (*userCmdRun)(SessionRec *sess, const char *name);                          // UserCmdRun
    void (*attributesOpen)(SessionRec *sess);                                       // DlgAttributesOpen
    // Told of each file-list table command just before it runs (its row's name
    // and the operand); null in the program, set by tests that watch the dispatch.
    void (*commandRun)(SessionRec *sess, const char *name, const char *operand);
};
const FlistOpsHooks &FlistGetOpsHooks();
void FlistSetOpsHooks(const FlistOpsHooks &hooks);
int FlistBatchFind(SessionRec *sess, const char *path, const char *operands);
int FlistBatchChange(SessionRec *sess, const char *path, const char *operands);
int FlistBatchSetEor(SessionRec *sess, const char *path, const char *operands);
void FlistPrintFile(SessionRec *sess, const char *path, const char *title);
int FlistUserCmdRun(SessionRec *sess, const char *name);
void FlistAttributesOpen(SessionRec *sess);

// ---- Scrolling: UP, DOWN, TOP, BOTTOM, LEFT, RIGHT ----
// UP and DOWN take CSR/C, HALF/H, PAGE/P, MAX/M or a number; without an
// operand ZFLIST.VSCROLL.MODE ("PAGE" when empty). Each beeps at its end.
void FlistCmdUp(SessionRec *sess, const char *operand);
void FlistCmdDown(SessionRec *sess, const char *operand);
void FlistCmdTop(SessionRec *sess);
void FlistCmdBottom(SessionRec *sess);
// By the operand's number of columns, 8 when it has none above 0.
void FlistCmdLeft(SessionRec *sess, const char *operand);
void FlistCmdRight(SessionRec *sess, const char *operand);
// The movements they share, on the current list (nothing without one).
void FlistScrollUp(SessionRec *sess, int32_t count);
void FlistScrollDown(SessionRec *sess, int32_t count);
void FlistPageUp(SessionRec *sess);
void FlistPageDown(SessionRec *sess);

// ---- Search and filter: FIND (SEARCH), CHANGE, ANYWHERE, LOCATE ----
// FIND keeps the files holding one of its strings at a new dismiss level;
// the number of files found.
int FlistCmdFind(SessionRec *sess, const char *operand);
// CHANGE (after a Yes) changes every listed file and keeps the changed ones at
// a new dismiss level; the number of files changed.
int FlistCmdChange(SessionRec *sess, const char *operand);
// Keeps the files whose base name holds the text; with no such name nothing changes.
void FlistCmdAnywhere(SessionRec *sess, const char *operand);
// Scrolls to the first entry whose name (or extension: /EXT) begins with the prefix.
void FlistCmdLocate(SessionRec *sess, const char *operand);
// The 0-based position among the entries not hidden of the first entry whose
// upper-cased name ("FILE") or extension ("EXT") begins with the upper-case
// prefix; -1 when none. Pseudo rows count as positions but never match.
int32_t FlistFindEntryByPrefix(SessionRec *sess, const ListHead *entries, const char *prefix, const char *what);

// ---- View: SORT, SHOW, REFRESH, RESET, PARENT, END ----
void FlistCmdSort(SessionRec *sess, const char *operand);
void FlistCmdShow(SessionRec *sess, const char *operand);
void FlistCmdReset(SessionRec *sess);
void FlistCmdParent(SessionRec *sess);
// Unlinks "Top of List" and "Bottom of List" (kept in the pool) so the next paint makes them again.
void FlistRemovePseudoRows(SessionRec *sess);
// Name width within 12 .. the name limit, layout, column widths, child windows and headings.
void FlistRelayout(SessionRec *sess);

// ---- Rename: RENEXT, PREFIX, ALLUPPER, ALLLOWER ----
void FlistCmdRenExt(SessionRec *sess, const char *operand);
void FlistCmdPrefix(SessionRec *sess, const char *operand);
void FlistCmdAllUpper(SessionRec *sess);
void FlistCmdAllLower(SessionRec *sess);
// mode "UPCASE" or "LOWCASE": the number of files renamed (0 when cancelled).
int FlistRenameAllCase(SessionRec *sess, const char *mode);

// ---- Output and settings ----
void FlistCmdListToFile(SessionRec *sess, const char *operand);
void FlistCmdPrint(SessionRec *sess, const char *operand);
void FlistCmdSaveProj(SessionRec *sess, const char *operand);
void FlistCmdMakeDir(SessionRec *sess, const char *operand);
void FlistCmdSetEor(SessionRec *sess, const char *operand);
void FlistCmdForeach(SessionRec *sess, const char *operand);
void FlistCmdConfirm(SessionRec *sess, const char *operand);
void FlistCmdMaxRecLen(SessionRec *sess, const char *operand);
void FlistCmdProfile(SessionRec *sess, const char *operand);
void FlistCmdImacro(SessionRec *sess, const char *operand);
void FlistCmdXmacro(SessionRec *sess, const char *operand);
void FlistCmdAttributes(SessionRec *sess);

// ---- Projects ----
// One file of the open project.
struct ProjectEntry {
    SListNode link;
    int32_t number;          // from one process-wide counter, never reused
    std::string displayText; // the file name: the path after its last "/"
    std::string path;        // the full path, unchanged
};
// The session's open project (SessGetProject).
struct Project {
    SList entries;           // ProjectEntry, in file order
    int32_t displayWidth;    // longest display text
    int32_t modified;        // written back on close only when 1
    std::string name;
    std::string fileProf;    // the "FileProf=" value
};
// Closes the open project, reads NAME.prj along ZPATH.PROJECTS and posts "DIALOG PROJECT".
void ProjectOpen(SessionRec *sess, const char *name);
// Writes a modified project back (whole, or not at all: PROJECT25 on failure), frees it.
void ProjectClose(SessionRec *sess);
// 0, or -1 without an open project or (check on) when the path is already there (PROJECT20).
int ProjectAddFile(SessionRec *sess, const char *path, int checkDuplicates);
int ProjectRemoveFile(SessionRec *sess, const char *path);
// The path of the entry whose number ends the row text; null when none.
const char *ProjectGetEntry(SessionRec *sess, const char *rowText);
void ProjectListFill(SessionRec *sess);
// The text of a project file: an optional "FileProf=" line and one "File=" line per path, LF ends.
std::string ProjectFileText(const std::string &fileProf, const std::vector<std::string> &paths);
