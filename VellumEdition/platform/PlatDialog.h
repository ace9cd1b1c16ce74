// Dialogs built from in-memory dialog templates: creation, the modal run and the dialog keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include "platform/PlatWin.h"

// Creates a dialog, hidden, from template bytes (header, items in dialog units,
// optional font): a top-level window owned by owner whose procedure calls
// dlgProc first (a zero result gets the default handling, which never destroys
// the dialog on WM_CLOSE), with one control per item placed by the font's
// average character width and height. Sends WM_INITDIALOG (wParam the first
// tab-stop control, lParam initParam) and gives that control the focus when
// dlgProc returns non-zero. The dialog opens centred on its owner (at the
// owner's top-left corner when it is larger); dlgProc may move it on
// WM_INITDIALOG. Null when the bytes are malformed or a control
// cannot be made.
HWND PlatDialogCreate(const uint8_t *tmpl, size_t size, HWND owner, WNDPROC dlgProc, intptr_t initParam);
// Shows the dialog modally until PlatEndDialog, destroys it and returns the
// result given there; -2 when a quit request ended the loop, -1 for no dialog.
int PlatDialogRun(HWND dlg);
// PlatDialogCreate and PlatDialogRun; -1 when the dialog could not be created.
int PlatDialogBoxIndirect(const uint8_t *tmpl, size_t size, HWND owner, WNDPROC dlgProc, intptr_t initParam);
// Ends the dialog with a result; its modal run returns once the current message is handled.
void PlatEndDialog(HWND dlg, int result);
// True once PlatEndDialog was called for the dialog.
bool PlatDialogIsEnded(HWND dlg);

// The keys a dialog takes before its controls, as a dialog manager does:
// Enter pushes the focused push button, else the default push button (else
// WM_COMMAND IDOK); Esc sends WM_COMMAND IDCANCEL; Tab and Shift+Tab move the
// focus to the next (previous) control in definition order, passing over
// static texts and hidden or disabled controls; Alt+letter goes to the
// control whose caption marks that letter with "&" (a button is pressed, a
// static text hands the focus to the control after it). True when control
// lies in a dialog and the key was taken; the modifiers are those held now.
bool PlatDialogKey(HWND control, uint32_t vk);

// True while dialogs are answered from the scripted answers instead of a
// person: LYMTESTANSWERS is set or answers are queued.
bool PlatIsUnattendedDialogs();

// The backdrop: a picture of a window's client area that stands in for a view
// hidden while a modal dialog covers it, so the window does not turn empty.
// PlatBackdropCapture takes the picture of what the client area shows now;
// PlatBackdropShow lays the last picture over the client area (nothing when
// none was taken) until PlatBackdropHide.
void PlatBackdropCapture(HWND hwnd);
void PlatBackdropShow(HWND hwnd);
void PlatBackdropHide(HWND hwnd);

// Writes a picture of the dialog as it would be shown to a PNG file; false on failure.
bool PlatDialogSavePng(HWND dlg, const char *path);
