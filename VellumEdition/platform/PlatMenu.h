// Menus (the menu bar of a top-level window and pop-up menus) and the toolbar control.
#pragma once

#include <cstdint>
#include <string>
#include "platform/PlatWin.h"

// A menu: items with a command number and a text, separators, and sub-menus.
// Owned by its creator, or by the window it is set on (freed with it).
struct PlatMenu;

PlatMenu *PlatMenuCreate();
void PlatMenuDestroy(PlatMenu *menu);
// Appends a command item; a null text appends a separator. Returns 0 or -1.
int PlatMenuAppend(PlatMenu *menu, uintptr_t id, const char *text);
// Appends a sub-menu under text and returns it (owned by menu); null on failure.
PlatMenu *PlatMenuAppendSub(PlatMenu *menu, const char *text);
// The sub-menu at position pos (0-based, separators counted), or null.
PlatMenu *PlatMenuGetSub(PlatMenu *menu, int pos);
// Number of entries (items, separators and sub-menus).
int PlatMenuCount(PlatMenu *menu);
// Removes the entry at position pos; -1 when there is none.
int PlatMenuRemoveAt(PlatMenu *menu, int pos);
// Removes the first item of menu itself (not its sub-menus) with this command
// number; -1 when there is none.
int PlatMenuRemoveItem(PlatMenu *menu, uintptr_t id);
// Height in pixels of the window's menu bar; 0 without one.
int PlatMenuBarHeight(HWND hwnd);
// The text of the item with this command number, searched through the sub-menus;
// false when there is none.
bool PlatMenuGetItemText(PlatMenu *menu, uintptr_t id, std::string *text);
// Sets the text of the item with this command number, searched through the
// sub-menus; a tab in it puts the rest at the right (a key's name). -1 when
// there is no such item.
int PlatMenuSetItemText(PlatMenu *menu, uintptr_t id, const char *text);
// Greys an item out or enables it again; -1 when there is no such item.
int PlatMenuEnableItem(PlatMenu *menu, uintptr_t id, bool enable);
bool PlatMenuIsItemEnabled(PlatMenu *menu, uintptr_t id);
// Removes every entry.
void PlatMenuClear(PlatMenu *menu);

// Makes menu the menu bar of a top-level window (the window owns it from then
// on; a previous one is freed). A chosen item is sent to the window as
// WM_COMMAND with the item's number. Returns 0 or -1.
int PlatSetMenu(HWND hwnd, PlatMenu *menu);
PlatMenu *PlatGetMenu(HWND hwnd);
// Shows the menu bar again after its entries changed.
void PlatDrawMenuBar(HWND hwnd);
// Chooses an item of the window's menu bar as a person would (tests).
int PlatMenuChoose(HWND hwnd, uintptr_t id);

// Opens menu as a pop-up at the window's client point x, y; a chosen item is
// posted to owner as WM_COMMAND with its number. Nothing opens in an
// unattended run (the last request is kept for tests). Returns 0, or -1 when
// nothing was shown.
int PlatMenuTrackPopup(PlatMenu *menu, HWND owner, int x, int y);
// The last pop-up request: the menu, its owner and point (tests).
struct PlatPopupRequest {
    PlatMenu *menu;
    HWND owner;
    int x, y;
};
PlatPopupRequest PlatLastPopupRequest();
// A picture of the owner's window with the pop-up menu drawn open at the
// owner's client point x, y, as a PNG file (tests); false when not written.
bool PlatMenuSavePng(PlatMenu *menu, HWND owner, int x, int y, const char *path);
void PlatTestClearPopupRequest();

// ---- Toolbar -----------------------------------------------------------------
// The toolbar control: a row of image buttons with tool tips. A click sends
// WM_COMMAND with the button's number to the toolbar's parent. The tool-tip
// text of a button is asked from the parent with WM_NOTIFY carrying a
// PlatToolTipRequest.
constexpr uint32_t TTN_GETDISPINFO = (uint32_t)-530;

struct PlatNotifyHeader {
    HWND hwndFrom;
    uintptr_t idFrom;  // the button's command number for a tool-tip request
    uint32_t code;
};

struct PlatToolTipRequest {
    PlatNotifyHeader hdr;
    char text[80];     // filled by the parent
};

// Built-in images of the platform's small toolbar bitmap.
enum PlatToolImage {
    TB_IMG_NEW, TB_IMG_OPEN, TB_IMG_SAVE, TB_IMG_PRINT, TB_IMG_CUT, TB_IMG_COPY, TB_IMG_PASTE,
    TB_IMG_DELETE, TB_IMG_FIND, TB_IMG_REPLACE,
    TB_IMG_PROGRAM = 100 // program images 100.. drawn from their labels
};

// Creates a toolbar as child id of parent. Null on failure.
HWND PlatToolbarCreate(HWND parent, intptr_t id, int x, int y, int w, int h);
// Adds a button with a built-in image, or a program image (TB_IMG_PROGRAM + n)
// drawn with label. Returns 0 or -1.
int PlatToolbarAddButton(HWND toolbar, uintptr_t id, int image, const char *label);
int PlatToolbarAddSeparator(HWND toolbar);
// Number of buttons (separators not counted), and the tool tip of a button.
int PlatToolbarButtonCount(HWND toolbar);
std::string PlatToolbarTip(HWND toolbar, uintptr_t id);
// Gives a button the icon of a freedesktop icon name ("document-save", "edit-find",
// ...): from the desktop's icon theme, else from the toolkit's standard pictures
// where one has that meaning. 0 when set; -1 when there is no such button or no
// icon for the name, and the button keeps its image.
int PlatToolbarSetIcon(HWND toolbar, uintptr_t id, const char *standardName);
// Adds a button (as PlatToolbarAddButton) whose picture is the icon PlatToolbarSetIcon
// would give it for standardName, else its built-in image (standardName null: the
// built-in image). The icon is looked up when the button is first painted or its
// icon's source is asked for, so a toolbar that is never shown loads none. 0 or -1.
int PlatToolbarAddButtonWithIcon(HWND toolbar, uintptr_t id, int image, const char *label, const char *standardName);
// Where a button's icon came from: "theme", "style" or "drawn" (tests); "" when
// there is no such button.
std::string PlatToolbarIconSource(HWND toolbar, uintptr_t id);
// Writes a picture of the toolbar as shown to a PNG file; false on failure.
bool PlatToolbarSavePng(HWND toolbar, const char *path);
// Clicks a button as a person would (tests); -1 when there is none.
int PlatToolbarClick(HWND toolbar, uintptr_t id);
