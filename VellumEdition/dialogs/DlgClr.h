// Colorization types in dialogs: the type list, a new type, and editing the
// word colours, the words and the column fields of one type.
#pragma once

#include <cstdint>

struct SessionRec;
struct ClrSpec;

// The type under edit (owned by the session's dialog state), or null.
ClrSpec *DlgClrEditSpec(SessionRec *sess);
// The word set (1..8) the word dialogs work on, or 0.
int DlgClrEditWordSet(SessionRec *sess);
// Empties the edit slot, freeing the type, and forgets the word set.
void DlgClrEditEnd(SessionRec *sess);

// Reads "fg,bg" (blanks before each number skipped) and, taken as unsigned,
// refuses a foreground of 16 or more (DLGCLRIZ14), then a background of 16 or
// more (DLGCLRIZ13), then equal values (DLGCLRIZ12), with label in the
// message. 0 after storing both; -1 after the message (nothing stored).
int ClrColorPairCheck(SessionRec *sess, const char *label, int32_t *fg, int32_t *bg, const char *text);
// The pairs of the word dialog in order (word sets 1..8, literal, comments)
// into the type under edit, stopping at the first refused; 0 or -1.
int DlgClrWordCheckColors(SessionRec *sess);
// Shows the words of word set n (1..8) of the type under edit ("Words.List.n"),
// or DLGCLRIZ08 when the set has no colours (the word dialog again).
void DlgWordsFill(SessionRec *sess, int wordSet);

// Apply steps (DlgRun returned 0).
void DlgClrTypeApply(SessionRec *sess);
void DlgClrNewApply(SessionRec *sess);
void DlgClrModeApply(SessionRec *sess);
void DlgClrWordApply(SessionRec *sess);
void DlgWordsApply(SessionRec *sess);
void DlgWordNewApply(SessionRec *sess);
void DlgClrFieldApply(SessionRec *sess);
