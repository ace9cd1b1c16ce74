// Message boxes: OK, OK/Cancel, Yes/No, Yes/No/Cancel, with icons and a default button.
#pragma once

#include <cstdint>
#include "platform/PlatWin.h"

// Buttons (low four bits of the flags).
constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x0002;
constexpr uint32_t MB_YESNOCANCEL = 0x0003;
constexpr uint32_t MB_YESNO = 0x0004;
constexpr uint32_t MB_RETRYCANCEL = 0x0005;
constexpr uint32_t MB_TYPEMASK = 0x000F;
// Icons.
constexpr uint32_t MB_ICONHAND = 0x0010;
constexpr uint32_t MB_ICONERROR = 0x0010;
constexpr uint32_t MB_ICONSTOP = 0x0010;
constexpr uint32_t MB_ICONQUESTION = 0x0020;
constexpr uint32_t MB_ICONEXCLAMATION = 0x0030;
constexpr uint32_t MB_ICONWARNING = 0x0030;
constexpr uint32_t MB_ICONASTERISK = 0x0040;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;
constexpr uint32_t MB_ICONMASK = 0x00F0;
// Default button (the first one unless given).
constexpr uint32_t MB_DEFBUTTON1 = 0x0000;
constexpr uint32_t MB_DEFBUTTON2 = 0x0100;
constexpr uint32_t MB_DEFBUTTON3 = 0x0200;
constexpr uint32_t MB_DEFMASK = 0x0F00;
// Modality (all boxes are application-modal here).
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_SETFOREGROUND = 0x00010000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box owned by owner's window (may be null) with text and
// caption (Windows-1252 bytes, null reads as "") and returns the button chosen.
// Esc and the close box answer IDCANCEL where the box has a Cancel button, and
// IDOK for an OK-only box.
// In an unattended run nobody is asked: an OK-only box returns IDOK at once, a
// question takes the next scripted answer, else its default button; either way
// one line is logged (see PlatTest.h).
int PlatMessageBox(HWND owner, const char *text, const char *caption, uint32_t flags);

// Plays the system sound of a message-box icon (MB_ICONASTERISK, MB_ICONEXCLAMATION,
// MB_ICONHAND, MB_ICONQUESTION). Every one is the one system beep here; the
// sound asked for is also noted for tests (PlatTestSounds, PlatTest.h).
void PlatMessageBeep(uint32_t iconType);
