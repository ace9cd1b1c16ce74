// Program start-up and shutdown.
#pragma once

// Runs the editor: start-up, the message loop, shutdown. Returns the exit status.
int WinMain(int argc, char **argv);
