// Window-position files: the main window's client position, size and maximized
// state saved as "LYM<name>.pos" in the user's System folder, and the WINDOW
// command that applies a saved layout or a built-in arrangement.
#pragma once

#include <cstddef>

struct SessionRec;

// One window placement: the client area, or (for PosAndSizeWindowRect) the
// window rectangle derived from it.
struct WinPlacement {
    int x, y, width, height;
    int maximized;
};

// Writes into out (size bytes) the path <user System folder>/LYM<name>.pos.
void PosAndSizeFileName(SessionRec *sess, char *out, size_t size, const char *name);
// Reads a position file: defaults for the work area, the file's values, then
// fitted to the work area. A missing file other than "current" shows
// "POSANDSIZEREAD" and gives the defaults; so does a name with a path
// separator, which is refused with the bad-name message and not read.
void PosAndSizeRead(SessionRec *sess, int *x, int *y, int *width, int *height, int *maximized,
                    const char *name);
// Writes the session's main x, y, width, height and maximized flag under name;
// an empty name, or one with a path separator, shows "POSANDSIZEWRITE" and
// writes nothing. A file that cannot be written is skipped.
void PosAndSizeWrite(SessionRec *sess, const char *name);
// The WINDOW command: NORMAL, CASCADE, TOPHALF, BOTTOMHALF, LEFTHALF,
// RIGHTHALF (any case) or the name of a saved layout; a name with a path
// separator shows "WINDOW" with the bad-name message and moves nothing. The
// built-in arrangements place the whole window, sizing frame and caption
// included, within the work area.
void WindowArrange(SessionRec *sess, const char *name);

// The default client placement for a work area of ww x wh pixels.
WinPlacement PosAndSizeDefaults(int ww, int wh);
// Fits a placement into a work area of ww x wh: the size is cut to the area,
// then a positive x (y) moves back until the window ends within it.
void PosAndSizeFit(WinPlacement *p, int ww, int wh);
// The window rectangle the platform layer moves for a client placement: the
// menu bar lies inside the window, above the client area (the window manager
// draws the frame and caption outside it).
WinPlacement PosAndSizeWindowRect(SessionRec *sess, const WinPlacement &client);
