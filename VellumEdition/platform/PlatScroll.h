// The scroll-bar control class "SCROLLBAR": range, position and the scroll messages to its parent.
#pragma once

#include <cstdint>
#include "platform/PlatControls.h"
#include "platform/PlatWin.h"

// Styles: a vertical bar has SBS_VERT, a horizontal one not.
constexpr uint32_t SBS_HORZ = 0x0;
constexpr uint32_t SBS_VERT = 0x1;

// WM_HSCROLL codes (the same numbers as the WM_VSCROLL codes) and the thumb.
constexpr uintptr_t SB_LINELEFT = 0;
constexpr uintptr_t SB_LINERIGHT = 1;
constexpr uintptr_t SB_PAGELEFT = 2;
constexpr uintptr_t SB_PAGERIGHT = 3;
constexpr uintptr_t SB_THUMBPOSITION = 4;
constexpr uintptr_t SB_THUMBTRACK = 5;
constexpr uintptr_t SB_ENDSCROLL = 8;

// Messages of the class.
constexpr uint32_t SBM_SETPOS = 0x00E0;
constexpr uint32_t SBM_GETPOS = 0x00E1;
constexpr uint32_t SBM_SETRANGE = 0x00E2;

// Registers the class once (PlatInit does not; the edit view calls it).
// A person's action on a bar is sent to its parent as WM_HSCROLL or WM_VSCROLL
// with the code in the low word, the thumb position in the high word for
// SB_THUMBTRACK and SB_THUMBPOSITION, and the bar as long parameter. Only the
// parent moves the thumb (with SBM_SETPOS); line and page actions leave it.
void PlatScrollRegister();

// Range and position; out-of-range positions are clamped. 0 or -1.
int PlatSetScrollRange(HWND bar, int min, int max);
int PlatSetScrollPos(HWND bar, int pos, bool redraw = true);
int PlatGetScrollPos(HWND bar);
// Sizes the thumb as the share `shown` of `total` (lines or columns): the
// whole bar when everything is shown. The range and position stay as set.
int PlatSetScrollThumb(HWND bar, int32_t shown, int32_t total);
// The thumb's share of the bar in thousandths (0 for no bar).
int PlatGetScrollThumb(HWND bar);
// Acts on a bar as a person would (tests): the code of a line, page or thumb action.
void PlatScrollAction(HWND bar, uintptr_t code, int thumbPos = 0);
