// The PF-key bar (class LYMPFShow) along the bottom of the main window.
#pragma once

#include <cstdint>
#include <string>

struct SessionRec;
struct PlatWnd;

// The bar's height: 0 without rows, else rows * 20 - 3 * (rows - 1).
int32_t PfShowHeight(SessionRec *sess);
// Places the bar and its buttons and writes their legends.
void PfShowLayout(SessionRec *sess);
// Moves the bar to 0, 0 with size 0.
void PfShowHide(SessionRec *sess);
// The legend of PF key n (1..48) by ZPFSHOW.LEGENDS.
std::string PfShowLegend(SessionRec *sess, int n);
// The bar's window procedure: a click on button k runs PF key k + 1.
intptr_t PfShowWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// The general command PFSHOW: shows the bar (with the first row when no row is
// chosen) or hides it, then applies the settings (DlgPfShowApply).
void PcmdgenPfShow(SessionRec *sess);
// Creates the bar (child 4094 of the main window) with its 48 buttons and
// stores them in the session; null on failure.
PlatWnd *PfShowCreate(SessionRec *sess);
