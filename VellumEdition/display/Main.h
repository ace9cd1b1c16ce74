// The main window (class LYMMain): menu routing, commands posted to it, size, keys, dropped files, close.
#pragma once

#include <cstdint>

struct SessionRec;
struct PlatWnd;

// The window procedure of class LYMMain.
intptr_t MainWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Opens the file of a recent-file item (identifiers 98, 100, ..., 112).
void MainRecentPick(PlatWnd *wnd, uint32_t id);
// Draws the separator line under the menu bar.
void MainDrawSeparator(SessionRec *sess);
// Builds the main menu ("LYMMENU").
struct PlatMenu;
PlatMenu *MainMenuBuild();
// Writes beside each item of the main window's menu the key bound to its
// command (F5 beside Repeat Find, Ctrl+S beside Save), as the keys are now.
void MainMenuShowKeys(SessionRec *sess);
// Registers the window classes of the main window and the edit view: LYMMain,
// LYMClient, LYMEdit, LYMFieldbar and LYMPFShow. 0, or -1 when one failed.
int MainRegisterClasses();
// The main window's data words: 0 the tag, 1 the session.
enum { MAIN_DATA_WORDS = 2 };
// Spare rounds of END the close request runs beyond one per open activity and task.
enum { MAIN_CLOSE_ROUNDS = 64 };
