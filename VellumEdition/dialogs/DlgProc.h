// The dialog procedure and the subclass procedures of a dialog's controls.
#pragma once

#include <cstdint>
#include "platform/PlatWin.h"

struct SessionRec;
struct DlgObj;
struct PlatDC;

// The procedure of every dialog DlgRun shows: fills the controls from the
// dialog variables, routes commands, ends the dialog. Finds its dialog through
// the session's cache ("shown").
intptr_t DlgProc(HWND dlg, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Subclass procedures; each passes what it does not consume to the procedure it replaced.
intptr_t DlgButtonProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgEditProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgComboEditProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgComboProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgListProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgTextProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t DlgSeparatorProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Dialog keys for WM_KEYDOWN / WM_KEYUP of a control: 1 pass the key on to the
// control, 0 consumed.
int DlgKeyDown(HWND hwnd, uint32_t msg, uint32_t vk, intptr_t keyData);
int DlgKeyUp(HWND hwnd, uint32_t msg, uint32_t vk, intptr_t keyData);

// Checks every field and, when all pass, stores every field into its variable
// (and the pushed button); after a failed check nothing is stored and the
// cancelled flag is set. Returns 0 when stored, -1 after a failed check.
int DlgFieldsToVars(HWND dlg);
// DlgFieldsToVars, then ends the dialog.
void DlgStoreAndEnd(HWND dlg);
// Ends the dialog being shown.
void DlgEndCurrent();
// Fills a COMBO from its CHOICES and selects the choice equal to its variable (else the first).
void DlgFillChoices(SessionRec *sess, DlgObj *obj);
// From the current object on, the first LIST becomes current and gets the focus, its caret on its top row.
void DlgFocusFirstList(SessionRec *sess);
// A 1-pixel line in RGB(100,100,100) from (x, y) to (x + length, y) and a white
// line one pixel below it.
void DlgDrawSeparator(HWND hwnd, PlatDC *dc, int x, int y, int length);
