// Window-position files ("LYM<name>.pos") and the WINDOW command's arrangements of the main window.
#include "display/PosAndSize.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/IntText.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "platform/OS.h"
#include "platform/PlatMenu.h"
#include "platform/PlatWin.h"

namespace {

const int LINE_BUF = 256; // lines of up to 255 characters

// What one key of a position file sets.
enum class PosKey { X, Y, WIDTH, HEIGHT, MAXIMIZED };
struct PosKeyRow {
    const char *key;
    PosKey what;
};
const PosKeyRow POS_KEYS[] = {
    {"X_POS=", PosKey::X},          {"Y_POS=", PosKey::Y},
    {"X_EXTENT=", PosKey::WIDTH},   {"Y_EXTENT=", PosKey::HEIGHT},
    {"MAXIMIZED=", PosKey::MAXIMIZED},
};

void TakeLine(WinPlacement *p, const char *line)
{
    for (const PosKeyRow &row : POS_KEYS) {
        size_t n = std::strlen(row.key);
        if (std::strncmp(line, row.key, n) != 0)
            continue;
        const char *value = line + n;
        // Screen coordinates: anything beyond 16 bits is no window a screen
        // shows, and would overflow the arrangement arithmetic; it reads as 0.
        int position = IntTextOr(value, -32768, 32767, 0);
        int size = IntTextOr(value, 0, 32767, 0);
        switch (row.what) {
        case PosKey::X: p->x = position; break;
        case PosKey::Y: p->y = position; break;
        case PosKey::WIDTH: p->width = size; break;
        case PosKey::HEIGHT: p->height = size; break;
        case PosKey::MAXIMIZED: p->maximized = std::strncmp(value, "TRUE", 4) == 0; break;
        }
        return;
    }
}

// Reads the keys of an existing file into p; false when the file cannot be opened.
bool ReadPosFile(const char *path, WinPlacement *p)
{
    FILE *f = OS_fopen(path, "r");
    if (!f)
        return false;
    char line[LINE_BUF];
    while (std::fgets(line, sizeof line, f))
        TakeLine(p, line);
    std::fclose(f);
    return true;
}

std::string Upper(const char *text)
{
    std::string s = text ? text : "";
    for (char &c : s)
        c = (char)std::toupper((unsigned char)c);
    return s;
}

WinPlacement SessionPlacement(SessionRec *sess)
{
    return WinPlacement{SessGetMainX(sess), SessGetMainY(sess), SessGetMainWidth(sess), SessGetMainHeight(sess),
                        SessIsMaximized(sess)};
}

void MoveMain(SessionRec *sess, const WinPlacement &rect)
{
    PlatMoveWindow(SessGetMainWnd(sess), rect.x, rect.y, rect.width, rect.height);
}

// Clears the maximized state, shows the window normally and moves it.
void ShowNormalAt(SessionRec *sess, const WinPlacement &rect)
{
    SessSetMaximized(sess, 0);
    PlatShowWindow(SessGetMainWnd(sess), SW_SHOWNORMAL);
    MoveMain(sess, rect);
}

void ApplySavedLayout(SessionRec *sess, const char *name)
{
    WinPlacement p{};
    PosAndSizeRead(sess, &p.x, &p.y, &p.width, &p.height, &p.maximized, name);
    WinPlacement rect = PosAndSizeWindowRect(sess, p);
    if (p.maximized)
        MoveMain(sess, rect);
    else
        ShowNormalAt(sess, rect);
}

// The built-in arrangements of the WINDOW command; any other name is a saved layout.
const char *const ARRANGE_KEYWORDS[] = {"NORMAL", "CASCADE", "TOPHALF", "BOTTOMHALF", "LEFTHALF", "RIGHTHALF"};

bool IsArrangeKeyword(const std::string &word)
{
    for (const char *k : ARRANGE_KEYWORDS)
        if (word == k)
            return true;
    return false;
}

// The window manager draws the sizing frame and the caption outside the
// rectangle the platform layer moves. The built-in arrangements place the
// whole window, caption included, in the work area; these two convert.
WinPlacement OuterRect(const WinPlacement &r)
{
    const int fx = PlatGetSystemMetrics(SM_CXSIZEFRAME), fy = PlatGetSystemMetrics(SM_CYSIZEFRAME);
    const int caption = PlatGetSystemMetrics(SM_CYCAPTION);
    return WinPlacement{r.x - fx, r.y - fy - caption, r.width + 2 * fx, r.height + 2 * fy + caption, r.maximized};
}

WinPlacement InnerRect(const WinPlacement &outer)
{
    const int fx = PlatGetSystemMetrics(SM_CXSIZEFRAME), fy = PlatGetSystemMetrics(SM_CYSIZEFRAME);
    const int caption = PlatGetSystemMetrics(SM_CYCAPTION);
    const int width = outer.width - 2 * fx, height = outer.height - 2 * fy - caption;
    return WinPlacement{outer.x + fx, outer.y + fy + caption, width > 0 ? width : 0, height > 0 ? height : 0,
                        outer.maximized};
}

// Applies a built-in arrangement other than NORMAL to the outer window rectangle.
void ArrangeByKeyword(const std::string &word, WinPlacement *r, SessionRec *sess, int ww, int wh)
{
    if (word == "CASCADE") {
        r->x += 4 * SessGetEditCharWidth(sess);
        r->y += PlatGetSystemMetrics(SM_CYSIZEFRAME) + PlatGetSystemMetrics(SM_CYCAPTION);
        if (r->x + r->width > ww)
            r->width = ww - r->x;
        if (r->y + r->height > wh)
            r->height = wh - r->y;
    } else if (word == "TOPHALF") {
        r->y = 0;
        r->height = wh / 2;
    } else if (word == "BOTTOMHALF") {
        r->y = wh / 2;
        r->height = wh / 2;
    } else if (word == "LEFTHALF") {
        r->x = 0;
        r->width = ww / 2;
    } else if (word == "RIGHTHALF") {
        r->x = ww / 2;
        r->width = ww / 2;
    }
}

// A layout name becomes part of a file name in the user's System folder; a
// path separator in it would reach outside that folder, so such a name is refused.
const char BAD_NAME_TEXT[] = "name may not have blanks and must be all alphanumeric (A-Z, a-z, 0-9)";

bool NameHasSeparator(const char *name)
{
    return name && (std::strchr(name, '/') || std::strchr(name, '\\'));
}

} // namespace

WinPlacement PosAndSizeDefaults(int ww, int wh)
{
    WinPlacement p{};
    p.width = ww < 640 ? ww : (ww < 800 ? 640 : 800);
    p.height = (p.width / 10) * 6;
    p.x = (ww - p.width) / 2 > 0 ? (ww - p.width) / 2 : 0;
    p.y = (wh - p.height) / 2 > 0 ? (wh - p.height) / 2 : 0;
    p.maximized = 0;
    return p;
}

void PosAndSizeFit(WinPlacement *p, int ww, int wh)
{
    if (p->width > ww)
        p->width = ww;
    if (p->height > wh)
        p->height = wh;
    if (p->x > 0 && p->x + p->width > ww)
        p->x = ww - p->width > 0 ? ww - p->width : 0;
    if (p->y > 0 && p->y + p->height > wh)
        p->y = wh - p->height > 0 ? wh - p->height : 0;
}

WinPlacement PosAndSizeWindowRect(SessionRec *sess, const WinPlacement &client)
{
    // The menu bar sits above the client area, inside the window.
    int bar = PlatMenuBarHeight(SessGetMainWnd(sess));
    WinPlacement rect = client;
    rect.y -= bar;
    rect.height += bar;
    return rect;
}

void PosAndSizeFileName(SessionRec *sess, char *out, size_t size, const char *name)
{
    if (!out || size == 0)
        return;
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    std::snprintf(out, size, "%s/LYM%s.pos", dir, name ? name : "");
}

void PosAndSizeRead(SessionRec *sess, int *x, int *y, int *width, int *height, int *maximized, const char *name)
{
    int ww = 0, wh = 0;
    PlatGetWorkArea(&ww, &wh);
    WinPlacement p = PosAndSizeDefaults(ww, wh);
    char path[USER_DIR_BUF + 64];
    PosAndSizeFileName(sess, path, sizeof path, name);
    if (NameHasSeparator(name))
        SessMsg(sess, "POSANDSIZEREAD", BAD_NAME_TEXT);
    else if (!ReadPosFile(path, &p) && std::strcmp(name ? name : "", "current") != 0)
        SessMsgf(sess, "POSANDSIZEREAD", "No LYM window saved under name:  %s", name ? name : "");
    PosAndSizeFit(&p, ww, wh);
    *x = p.x;
    *y = p.y;
    *width = p.width;
    *height = p.height;
    *maximized = p.maximized;
}

void PosAndSizeWrite(SessionRec *sess, const char *name)
{
    if (!name || !*name) {
        SessMsg(sess, "POSANDSIZEWRITE", "name must be specified");
        return;
    }
    if (NameHasSeparator(name)) {
        SessMsg(sess, "POSANDSIZEWRITE", BAD_NAME_TEXT);
        return;
    }
    char path[USER_DIR_BUF + 64];
    PosAndSizeFileName(sess, path, sizeof path, name);
    WinPlacement p = SessionPlacement(sess);
    char text[160];
    int n = std::snprintf(text, sizeof text, "X_POS=%d\nY_POS=%d\nX_EXTENT=%d\nY_EXTENT=%d\nMAXIMIZED=%s", p.x, p.y,
                          p.width, p.height, p.maximized ? "TRUE" : "FALSE");
    OS_file_replace(sess, path, text, (size_t)n);
}

void WindowArrange(SessionRec *sess, const char *name)
{
    std::string word = Upper(name);
    if (!IsArrangeKeyword(word)) {
        if (NameHasSeparator(name)) {
            SessMsg(sess, "WINDOW", BAD_NAME_TEXT); // the window stays where it is
            return;
        }
        ApplySavedLayout(sess, name ? name : "");
        return;
    }
    // The window's own top-left corner stays on the screen.
    WinPlacement rect = PosAndSizeWindowRect(sess, SessionPlacement(sess));
    rect.x = rect.x < 0 ? 0 : rect.x;
    rect.y = rect.y < 0 ? 0 : rect.y;
    if (word == "NORMAL") {
        if (SessIsMaximized(sess))
            ShowNormalAt(sess, rect);
        return;
    }
    int ww = 0, wh = 0;
    PlatGetWorkArea(&ww, &wh);
    WinPlacement outer = OuterRect(rect);
    ArrangeByKeyword(word, &outer, sess, ww, wh);
    ShowNormalAt(sess, InnerRect(outer));
}
