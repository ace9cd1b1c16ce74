// Fonts: FONTSET, the face list and the dialogs font1 and font2.
#pragma once

#include <string>

#include "core/List.h"

struct SessionRec;

constexpr int FONTSET_FIELDS = 5;
// Flags of FontSizeChoices: index n for size n, 1..14 (index 0 unused).
constexpr int FONT_SIZE_FLAGS = 15;

// A node of the session's face list (SessGetFontList): one fixed-pitch face.
struct FontFaceNode {
    SListNode link;
    char face[32];
};

// Splits a FONTSET operand: before each field blanks, a run of "," and blanks
// are skipped; a field runs to the next ",", cut to its most (15, 63, 7, 15,
// 15 characters); text after the fifth field is ignored. The number found.
int FontSetSplit(const char *text, std::string fields[FONTSET_FIELDS]);
// Adds a face to the session's list unless it is there, in byte order.
void FontEnumProc(SessionRec *sess, const char *face);
// Fills the session's face list with the system's fixed-pitch families.
void FontEnumFixedFaces(SessionRec *sess);
// Marks the sizes offered for the face (exact name) in flags[1..14].
void FontSizeChoices(SessionRec *sess, const char *face, int flags[FONT_SIZE_FLAGS]);
// Result 0 of font1: the face (Courier for the button Default) goes on to font2.
void DlgFont1Apply(SessionRec *sess);
// Result 0 of font2: runs FONTSET with the context and the chosen parts.
void DlgFont2Apply(SessionRec *sess);
