// Print styles: the control file of one style (NAME.pstl along ZPATH.PRINTSTYLES), its slots, and the settings printing takes from it.
//
// A style file is read and written by position (core/PObj.h): line i is slot i,
// 25 slots of a keyword (at most 15 characters) and a value (at most 199).
// The style dialogs keep their own PrintStyleSlots, fill slots 1..21 through
// PrintStyleWrite and read a style with PrintStyleRead; printing reads with
// PrintStyleRead and applies PrintStyleFromSlots. Nothing here keeps state.
#pragma once

#include <cstdint>
#include <string>

#include "core/PObj.h"

struct SessionRec;

constexpr int32_t PRINT_STYLE_SLOTS = 25;
constexpr int32_t PRINT_STYLE_KEYS = 21;

// The 21 keys in the order a style file is written ("Name", "Describe",
// "TopMarg", ..., "LineNumbers"); slots 22..25 have no key of their own.
extern const char *const PrintStyleKeys[PRINT_STYLE_KEYS];

// The slots of one style file. Invariant: every buffer holds a NUL-terminated
// text that fits it; an empty keyword is an unused slot.
struct PrintStyleSlots {
    char keyword[PRINT_STYLE_SLOTS][POBJ_KEYWORD_BUF];
    char value[PRINT_STYLE_SLOTS][POBJ_VALUE_BUF];
};

// Alignment of a header or footer text, by the first letter of its value;
// PRINT_ALIGN_NONE (any other letter) prints nothing for that text.
enum PrintAlign : char {
    PRINT_ALIGN_NONE = 0,
    PRINT_ALIGN_LEFT = 'L',
    PRINT_ALIGN_CENTER = 'C',
    PRINT_ALIGN_RIGHT = 'R',
    PRINT_ALIGN_SPREAD = 'S',
};

// What printing applies of a style. Margins and spaces count rows or
// character columns and are never negative.
struct PrintStyle {
    int32_t topMarg = 2;     // "TopMarg": empty rows above the header
    int32_t botMarg = 2;     // "BotMarg": empty rows below the footer
    int32_t leftMarg = 2;    // "LeftMarg": empty columns at the left
    int32_t rightMarg = 2;   // "RightMarg": columns kept free at the right
    bool hdrShow = false;    // "HdrShow"
    bool rulerInHdr = false; // "RulerInHdr"
    std::string hdrText = "&f||&d &t";
    PrintAlign hdrAlign = PRINT_ALIGN_SPREAD;
    int32_t hdrSpace = 1;    // "HdrSpace": empty rows between header and text
    bool ftrShow = false;    // "FtrShow"
    bool rulerInFtr = false; // "RulerInFtr"
    std::string ftrText = "Page &p";
    PrintAlign ftrAlign = PRINT_ALIGN_CENTER;
    int32_t ftrSpace = 1;    // "FtrSpace": empty rows between text and footer
    int32_t foldAtColumn = 0; // "FoldAtColumn": with fold, the print width (0: the page's)
    bool fold = false;       // "Fold": long lines continue on the next rows, else are cut
    bool formFeed = false;   // "FormFeed": a line beginning with x'0C' starts a new page
    bool color = false;      // "Color": colourised lines print in their colours
    bool lineNumbers = false; // "LineNumbers"
};

// Empties every slot.
void PrintStyleSlotsClear(PrintStyleSlots *slots);
// Reads the style name (its file name without ".pstl") into the slots. 0, or
// -1 after a "POBJMGR" message; a name holding a path separator is refused
// with -1 and no message, so no style is read from outside the style folders.
int PrintStyleRead(SessionRec *sess, const char *name, PrintStyleSlots *slots);
// The value of the first slot whose keyword is key (exact case), or null when
// no slot has it. An empty value is a value.
const char *PrintStyleSlotValue(const PrintStyleSlots *slots, const char *key);
// The settings of the slots: booleans true only for "TRUE", numbers the
// decimal value of the value's leading digits (none: 0), alignments by first
// letter; a key no slot has keeps the default of PrintStyle.
void PrintStyleFromSlots(const PrintStyleSlots *slots, PrintStyle *style);
// Writes a style: slots 1..21 become the keys of PrintStyleKeys with values[i]
// (cut to 199 characters), slots 22..25 are written as they are (an empty one
// as "="). The file NAME.pstl goes into the first folder of ZPATH.PRINTSTYLES,
// replacing an old one whole. 0, or -1 after a "POBJMGR" message (or without
// one for a name holding a path separator).
int PrintStyleWrite(SessionRec *sess, const char *name, PrintStyleSlots *slots,
                    const char *const values[PRINT_STYLE_KEYS]);
