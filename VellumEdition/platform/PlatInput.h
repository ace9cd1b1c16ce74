// Keyboard and mouse input of the editor's own windows: key state, key data, caret, pointer shapes.
#pragma once

#include <cstdint>
#include "platform/PlatWin.h"

// Key-state flags of the word parameter of mouse messages.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
// One notch of the mouse wheel (high word of WM_MOUSEWHEEL's word parameter).
constexpr int WHEEL_DELTA = 120;

// Key data (long parameter of the key messages): bits 0-15 the repeat count,
// 16-23 the scan code, bit 24 the extended-key flag (right Ctrl, keypad
// Enter), bit 29 the Alt context, bit 30 the previous state, bit 31 released.
constexpr uint32_t KF_EXTENDED_BIT = 1u << 24;
constexpr uint32_t KF_ALTDOWN_BIT = 1u << 29;
constexpr int PlatKeyRepeat(intptr_t keyData) { return (int)(keyData & 0xFFFF); }
constexpr int PlatKeyScanCode(intptr_t keyData) { return (int)((keyData >> 16) & 0xFF); }
constexpr bool PlatKeyIsExtended(intptr_t keyData) { return (keyData & KF_EXTENDED_BIT) != 0; }
// Key data of a first press: repeat 1, the scan code, the extended flag.
constexpr intptr_t PlatMakeKeyData(int scanCode, bool extended, bool alt = false)
{
    return (intptr_t)(1u | ((uint32_t)(scanCode & 0xFF) << 16) | (extended ? KF_EXTENDED_BIT : 0u) |
                      (alt ? KF_ALTDOWN_BIT : 0u));
}
// Scan codes of the US layout for a virtual key (0 when it has none).
int PlatScanCodeOfVk(uint32_t vk);

// True while the key is held: VK_SHIFT, VK_CONTROL, VK_MENU (and their left /
// right forms), VK_LBUTTON-like mouse keys are not tracked. Reads the state
// the platform saw with the input being handled; tests can force it.
bool PlatIsKeyDown(uint32_t vk);
// Test seam: forces VK_SHIFT, VK_CONTROL or VK_MENU up or down until cleared.
void PlatTestSetKeyDown(uint32_t vk, bool down);
void PlatTestClearKeyState();

// ---- Caret ---------------------------------------------------------------------
// The one caret of the program, owned by one window at a time. Creating it
// for a window destroys any other caret. The caret starts hidden.
int PlatCreateCaret(HWND hwnd, int width, int height);
int PlatDestroyCaret();
int PlatShowCaret(HWND hwnd);
int PlatHideCaret(HWND hwnd);
int PlatSetCaretPos(int x, int y);
// The caret's state, for tests: owner (null when none), position, size, shown.
struct PlatCaretInfo {
    HWND owner;
    int x, y, width, height;
    bool shown;
};
PlatCaretInfo PlatGetCaretInfo();

// ---- Pointer shapes ------------------------------------------------------------
enum PlatPointer { PLAT_POINTER_ARROW = 0, PLAT_POINTER_IBEAM = 1 };
void PlatSetPointer(HWND hwnd, PlatPointer shape);
PlatPointer PlatGetPointer(HWND hwnd);

// ---- Mouse capture -------------------------------------------------------------
// While captured, mouse moves and releases outside the window still reach it.
HWND PlatSetCapture(HWND hwnd);
void PlatReleaseCapture();
HWND PlatGetCapture();

// Line height (height plus external leading) of the windows' default font.
int PlatDefaultFontLineHeight();

// ---- Dropped files -----------------------------------------------------------
// WM_DROPFILES carries in its word parameter a pointer to this list, valid
// while the message is handled.
struct PlatDropList {
    int count;
    const char *const *paths; // full paths as bytes
};
// Lets a top-level window take files dropped on it.
void PlatDragAcceptFiles(HWND hwnd, bool accept);
