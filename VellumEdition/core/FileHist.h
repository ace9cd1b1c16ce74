// The file history: the last 27 files opened, shared with other running
// instances through "LYMFileHistory.txt" in the user's System folder, and the
// recent-file items of the File menu built from it.
#pragma once

struct SessionRec;

// Puts a file first: loads the file, and unless slot 0 already names it, removes
// an entry for the same file, pushes the slots down, stores the path as given in
// slot 0, rebuilds the recent-files menu and saves.
void FileHistAdd(SessionRec *sess, const char *path);
// Reads / writes the history file; a file that cannot be opened changes nothing.
void FileHistLoad(SessionRec *sess);
void FileHistSave(SessionRec *sess);
// Rebuilds the recent-file items (identifiers 98 + 2 x slot, for the slots
// 0..7 that hold a path) at the end of the main menu's File menu.
void SessBuildRecentMenu(SessionRec *sess);

// Identifier of the recent-file item of history slot 0; slot n has 98 + 2n.
enum { RECENT_MENU_FIRST_ID = 98, RECENT_MENU_SLOTS = 8 };
