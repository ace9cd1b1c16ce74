// The standard control classes "BUTTON", "EDIT", "COMBOBOX" and "LISTBOX".
#pragma once

#include <cstdint>
#include "platform/PlatWin.h"

// ---- Styles ----------------------------------------------------------------
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_TYPEMASK = 0xF;

constexpr uint32_t ES_UPPERCASE = 0x8;
constexpr uint32_t ES_LOWERCASE = 0x10;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;

constexpr uint32_t CBS_DROPDOWN = 0x2;
constexpr uint32_t CBS_DROPDOWNLIST = 0x3;
constexpr uint32_t CBS_AUTOHSCROLL = 0x40;
constexpr uint32_t CBS_UPPERCASE = 0x2000;
constexpr uint32_t CBS_LOWERCASE = 0x4000;

constexpr uint32_t LBS_NOTIFY = 0x1;
constexpr uint32_t LBS_SORT = 0x2;
constexpr uint32_t LBS_MULTICOLUMN = 0x200;
constexpr uint32_t LBS_EXTENDEDSEL = 0x800;

constexpr uint32_t WS_EX_CLIENTEDGE = 0x200;
constexpr uint32_t DS_SETFONT = 0x40;

// ---- Messages ----------------------------------------------------------------
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uintptr_t BST_UNCHECKED = 0;
constexpr uintptr_t BST_CHECKED = 1;

// Selection of an edit control: EM_SETSEL (start, end; end -1 = the end of the
// text); EM_GETSEL answers start | end << 16.
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;

constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_SETCURSEL = 0x014E;

constexpr uint32_t LB_ADDSTRING = 0x0180;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETSEL = 0x0185;
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETSEL = 0x0187;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
constexpr uint32_t LB_GETSELITEMS = 0x0191;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_SETCARETINDEX = 0x019E;
constexpr uint32_t LB_GETCARETINDEX = 0x019F;
constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
constexpr intptr_t LB_ERR = -1;
constexpr intptr_t CB_ERR = -1;

// Notifications (high word of WM_COMMAND's word parameter).
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr uint32_t EN_CHANGE = 0x0300;

// WM_VSCROLL codes.
constexpr uintptr_t SB_LINEUP = 0;
constexpr uintptr_t SB_LINEDOWN = 1;
constexpr uintptr_t SB_PAGEUP = 2;
constexpr uintptr_t SB_PAGEDOWN = 3;

// WM_COMMAND's word parameter: identifier in the low word, notification high.
constexpr uintptr_t PlatMakeWParam(uint32_t low, uint32_t high)
{
    return (uintptr_t)(((high & 0xFFFF) << 16) | (low & 0xFFFF));
}

// Registers the four control classes once; later calls do nothing. Controls
// are real Qt widgets; their key, character and mouse input passes through the
// window procedure first, so a replaced procedure sees WM_KEYDOWN, WM_KEYUP,
// WM_CHAR, WM_LBUTTONDOWN and WM_RBUTTONDOWN, and calling through reaches the
// widget's own handling. Notifications go to the parent as WM_COMMAND.
void PlatControlsRegister();

// The edit child of a "COMBOBOX" with CBS_DROPDOWN, or null.
HWND PlatComboGetEdit(HWND combo);
// Stops or resumes repainting of a control (WM_SETREDRAW does the same).
void PlatSetRedraw(HWND hwnd, bool on);

// Shows text in a static control in the colours given (0x00BBGGRR), drawn as
// it stands (no "&" processing), on a filled background.
void PlatSetTextColors(HWND hwnd, const char *text, uint32_t fg, uint32_t bg);
// Makes a static control a separator: a 1-pixel line in RGB(100,100,100) across
// its width at half its height less one, with a white line below it.
void PlatMakeSeparator(HWND hwnd);
