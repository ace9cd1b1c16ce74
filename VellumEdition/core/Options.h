// Options files: where they are looked up, restoring defaults, and the record-list files
// (aliases, backup folders, message settings, registered applications and extensions).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include "core/List.h"

struct SessionRec;

// One backup rule: files in `path` get their backups in `backupPath`.
struct BackupPathRec {
    BackupPathRec *next;
    char path[256];
    char backupPath[256];
};

// One registered application.
struct RegAppRec {
    RegAppRec *next;
    char Name[16];
    char Description[128];
    char OpenWith[256];
    char Interpret[8];
};

// One extension association: files of `Extension` open with the application `Application`.
struct RegExtRec {
    RegExtRec *next;
    char Extension[16];
    char Application[16];
};

// ---- Lookup and the common line and write rules ----

// Opens the file of this name from the user's folder, else "AllUsers", else the
// installation's "Profiles" folder (in each the exact name first, then one that
// differs only in case). Mode "w" opens only the user's own copy. Null when none
// opens; no message. The caller closes the stream.
FILE *OptionsFileOpen(SessionRec *sess, const char *fileName, const char *mode);
// Reads one line into buf (size bytes): cut at its line feed, a carriage return
// just before the line feed dropped, at most size-1 characters kept (the rest of
// a longer line is skipped). 1 when a line was read, 0 at the end of the file.
int OptionsReadLine(FILE *f, char *buf, size_t size);
// Replaces the user's own copy of the file with text (a new file beside it,
// renamed into place). 0, or -1 after msgId "Unable to write option file '%s'".
int OptionsWriteFile(SessionRec *sess, const char *fileName, const std::string &text, const char *msgId);
// The first folder of the ";"-separated list held in the variable listVar
// ("" when the list is empty).
std::string OptionsFirstFolder(SessionRec *sess, const char *listVar);

// ---- Restore defaults ----

// Deletes the user's own copy of the file so that the shared copy or the
// built-in defaults apply from the next start; settings in memory are kept.
// Shows "OPTIONS85", "OPTIONS90" or "OPTIONS95" with the title.
void OptionsRestoreDefaults(SessionRec *sess, const char *fileName, const char *title);
void OptionsRestoreAliasCmds(SessionRec *sess);
void OptionsRestoreAliasProfs(SessionRec *sess);
void OptionsRestoreBackupPaths(SessionRec *sess);
void OptionsRestoreDisplayColors(SessionRec *sess);
void OptionsRestoreEditor(SessionRec *sess);
void OptionsRestoreFileList(SessionRec *sess);
void OptionsRestoreFilters(SessionRec *sess);
void OptionsRestoreGeneral(SessionRec *sess);
void OptionsRestoreMessages(SessionRec *sess);
void OptionsRestorePFKeys(SessionRec *sess);
void OptionsRestoreCtrlKeys(SessionRec *sess);
void OptionsRestoreRegApp(SessionRec *sess);
void OptionsRestoreRegExt(SessionRec *sess);

// ---- Aliases ----

// Appends the file's aliases to the list; without "OptionsAliasCmds.txt" the 47
// built-in command aliases are added instead. No message.
void OptionsReadAliasCmds(SessionRec *sess, SList *list);
void OptionsReadAliasProfs(SessionRec *sess, SList *list);
// Write the list, one "alias command" line per entry ("OPTIONS5", "OPTIONS10").
int OptionsWriteAliasCmds(SessionRec *sess, SList *list);
int OptionsWriteAliasProfs(SessionRec *sess, SList *list);

// ---- Backup paths ----

// The first record of the session's backup-path list, read from the file on the
// first call that finds it (later calls return the same list); null when empty.
BackupPathRec *OptionsReadBackupPaths(SessionRec *sess);
// The backup-path list itself, for the dialogs that edit it in place.
SList *OptionsBackupPathList(SessionRec *sess);
// Frees the current session's (SessGetCurrent) backup-path list and forgets
// that it was read (the next read starts afresh).
void OptionsFreeBackupPaths();
// Writes the backup-path list ("OPTIONS15").
int OptionsWriteBackupPaths(SessionRec *sess);

// ---- Message settings ----

// Appends the file's settings to the session's message-settings list.
void OptionsReadMessages(SessionRec *sess);
// Writes the session's message-settings list, IDs aligned ("OPTIONS50").
int OptionsWriteMessages(SessionRec *sess);

// ---- Registered applications and extensions ----

// Fills the (empty) caller's list from the file found along ZPATH.FILEPROFILES.
// 0, or -1 after "OPTIONS65" / "OPTIONS75". The caller frees the records (MemFree).
int OptionsReadRegApp(SessionRec *sess, SList *list);
int OptionsReadRegExt(SessionRec *sess, SList *list);
// Write the list into the user's own folder, the first of ZPATH.FILEPROFILES ("OPTIONS70", "OPTIONS80").
int OptionsWriteRegApp(SessionRec *sess, SList *list);
int OptionsWriteRegExt(SessionRec *sess, SList *list);
