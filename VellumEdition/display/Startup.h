// Program start-up and shutdown.
#pragma once

struct SessionRec;

// Fills every hook table through which a lower layer calls up (OSHooks,
// TaskFileHooks, TaskEditHooks, SessViewHooks, SessActivityHooks, FileHooks,
// DlgHooks, XmacHooks, CmdViewHooks). WinMain calls it first; so does the test main.
void StartupInstallHooks();
// Runs the editor: start-up, the message loop, shutdown. Returns the exit status.
int WinMain(int argc, char **argv);
// The prompts of a user's first start: the keyboard settings (ZENTERKEYFIRSTTIME)
// and the HELP hint (ZHELPFIRSTTIME); each shows once, then its variable is
// "TRUE" and persistent.
void StartupFirstRunPrompts(SessionRec *sess);
// Creates the small font, the dialog font from ZFONT.DIALOG ("LYMMAIN5" and the
// stock fixed-pitch font when it cannot be made) and the edit font, and stores
// them with their character measures in the session.
void StartupCreateFonts(SessionRec *sess);
// (Re)creates the edit font from ZFONT.EDIT ("LYMMAIN40" and the stock
// fixed-pitch font when it cannot be made) and stores the edit character
// width and height, the row height (plus a positive ZLINELEADING) and the
// message line height.
void MainSetEditFont(SessionRec *sess);
// What is saved when the message loop has ended: the system profile and, when
// the command line asked for it, the memory report.
void StartupShutdown(SessionRec *sess);
