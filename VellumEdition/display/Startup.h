// Program start-up and shutdown.
#pragma once

struct SessionRec;

// Runs the editor: start-up, the message loop, shutdown. Returns the exit status.
int WinMain(int argc, char **argv);
// The prompts of a user's first start: the keyboard settings (ZENTERKEYFIRSTTIME)
// and the HELP hint (ZHELPFIRSTTIME); each shows once, then its variable is
// "TRUE" and persistent.
void StartupFirstRunPrompts(SessionRec *sess);
// What is saved when the message loop has ended: the system profile and, when
// the command line asked for it, the memory report.
void StartupShutdown(SessionRec *sess);
