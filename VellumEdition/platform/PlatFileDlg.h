// The file chooser (an open dialog for one or several files) and the folder
// chooser: Qt's own, non-native dialogs, so they run offscreen as well.
#pragma once

#include <string>
#include <vector>
#include "platform/PlatWin.h"

struct PlatOpenFileRequest {
    HWND owner = nullptr;
    std::string title;
    std::string startDir;
    std::string presetName; // shown in the name field; "" for none
    // {description, pattern} pairs; a pattern may hold several masks separated
    // by ";" or blanks; "*.*" matches every file, with or without a dot.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;   // 0-based filter shown first; out: the one chosen
    bool multiSelect = false;
    bool readOnlyBox = false; // show the "Open as read-only" box
    bool readOnly = false;    // the box's state, in and out
    std::string acceptLabel;  // the confirming button's caption; "" for "Open"
};

// What the last file chooser showed (attended or not): its folder, the filter
// selected first and the confirming button's caption, as Qt's dialog holds them.
struct PlatFileDialogShown {
    std::string folder;
    std::string filter;
    std::string acceptLabel;
};
PlatFileDialogShown PlatTestLastFileDialog();
void PlatTestClearLastFileDialog();

// Runs the open dialog modally. Returns false when cancelled; otherwise the
// chosen files' full paths are in *paths (at least one).
// Unattended (see PlatTest.h) the dialog is not shown: it takes the next
// answer, a path, several paths joined by "|", or CANCEL (CANCEL when none is
// left), logged as "title<tab>open<tab>answer" (" default" added when no
// answer was left); the read-only box keeps its preset state. Either way the
// chooser is built, and what it shows is kept for PlatTestLastFileDialog.
bool PlatOpenFileDialog(PlatOpenFileRequest *req, std::vector<std::string> *paths);

// Runs the folder chooser modally, starting in the user's home folder. false when
// cancelled; otherwise the chosen folder's path is in *folder. Unattended it takes
// the next answer, a folder or CANCEL, logged as "title<tab>folder<tab>answer".
bool PlatBrowseFolderDialog(HWND owner, const std::string &title, std::string *folder);

// Pictures of the two choosers as they would be shown, as PNG files; false on failure.
bool PlatOpenFileDialogSavePng(const PlatOpenFileRequest &req, const char *png);
bool PlatBrowseFolderDialogSavePng(HWND owner, const std::string &title, const char *png);
