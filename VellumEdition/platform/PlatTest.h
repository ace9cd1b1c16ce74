// Unattended runs: the message log and the scripted answers that replace a person.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "platform/PlatWin.h"

// True when nobody may be asked anything: the run was marked unattended, or
// QT_QPA_PLATFORM is "offscreen", or LYMTESTLOG or LYMTESTANSWERS is set.
bool PlatIsUnattended();
// Marks the run unattended (the test main does so before PlatInit).
void PlatSetUnattended(bool on);

// Appends one line "ID<tab>how<tab>text" (a newline in text written as \n) to
// the in-process log and, when LYMTESTLOG names a file, to that file. The message
// display calls it with how "short", "box" or "suppressed"; message boxes
// answered without a person add "ok" and "question" lines (see below).
// id and text may be null.
void PlatTestLog(const char *id, const char *how, const char *text);
// The in-process log lines, oldest first (without line ends), and clearing it.
std::vector<std::string> PlatTestLogLines();
void PlatTestLogClear();

// Lines written by message boxes in an unattended run:
//   caption<tab>ok<tab>text<tab>OK
//   caption<tab>question<tab>text<tab>ANSWER            (a scripted answer)
//   caption<tab>question<tab>text<tab>ANSWER default    (no answer was left)
// where ANSWER is OK, CANCEL, ABORT, RETRY, IGNORE, YES or NO. A scripted answer
// naming no button of the box (in any case) is used up and the default taken.

// Scripted answers: LYMTESTANSWERS (a comma-separated list, read by PlatInit)
// fills this queue; tests push more. Answers are YES, NO, CANCEL, OK, HELP, a
// push button's caption or a file name, taken in order by questions and dialogs;
// a dialog takes "ROWS:2+5" (rows of its list to select) and the answer after it.
void PlatTestAnswerPush(const char *answer);
void PlatTestAnswersClear();
// Takes the next answer into *answer; false when none is left.
bool PlatTestAnswerTake(std::string *answer);
// True while at least one answer is queued.
bool PlatTestAnswersPending();

// The sounds PlatMessageBeep was asked to play (its icon types), oldest first;
// noted always, cleared by PlatTestSoundsClear.
void PlatTestNoteSound(uint32_t iconType);
std::vector<uint32_t> PlatTestSounds();
void PlatTestSoundsClear();

// Queues a key press and release of virtual key vk for the window (the focus
// window when hwnd is null), as a person typing it would.
void PlatTestQueueKey(HWND hwnd, uint32_t vk);
// Flags of PlatTestQueueKeyEx: the modifiers held with the key, the right-hand
// or keypad form of a key that has one (right Ctrl, keypad Enter), and a press
// or a release alone (a modifier key held across other keys).
enum PlatTestKeyFlag : unsigned {
    PLAT_TEST_SHIFT = 1,
    PLAT_TEST_CTRL = 2,
    PLAT_TEST_ALT = 4,
    PLAT_TEST_RIGHT_OR_KEYPAD = 8,
    PLAT_TEST_PRESS_ONLY = 16,
    PLAT_TEST_RELEASE_ONLY = 32,
};
// Queues a key as the keyboard would deliver it, with these flags; the key
// state (PlatIsKeyDown) follows the modifiers while the queued keys are handled.
void PlatTestQueueKeyEx(HWND hwnd, uint32_t vk, unsigned flags);

// Presses and releases the left mouse button at the middle of the window's
// widget, as a person clicking it does (a push button then notifies its parent).
// False for no window or a widget of no size.
bool PlatTestMouseClick(HWND hwnd);

// Turns the mouse wheel over the middle of the window's widget by delta (120 a
// notch, positive away from the user), as a person does. False for no window
// or a widget of no size.
bool PlatTestWheel(HWND hwnd, int delta);

// The text a control shows a person (after "&" processing), as bytes.
std::string PlatTestShownText(HWND hwnd);

// The pixels of a window's client area as a person sees them now (0xAARRGGBB,
// row by row), its width and height in *w and *h; empty for no window.
std::vector<uint32_t> PlatTestGrabClient(HWND hwnd, int *w, int *h);
// A PNG of the owner's client area with the dialog drawn over it where it
// stands on the screen, as a person sees the two; false on failure.
bool PlatTestSaveOwnerAndDialogPng(HWND owner, HWND dlg, const char *path);

// Forgets a pending quit request and any held messages, so one test's leftovers
// do not reach the next.
void PlatTestResetQueue();
