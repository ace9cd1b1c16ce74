// Display settings: the colours of the screen elements (colorsdisplay), the
// sixteen palette colours (the colour chooser) and the display codes with
// their alternate character (DisplayCodes).
#include "dialogs/DlgDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatCommonDlg.h"

namespace {

// A pair part holds at most this many characters.
constexpr size_t kPartMax = 7;

// Ties the element name used in the dialog's variable names to the stored setting that holds its
// "fg,bg" value.
struct Element {
    const char *name;
    const char *variable;
    // The number ColorPairCheck gets. It is not the table index: "Hex" stands at index 13 but has
    // pair 14, so keep it explicit when rows move.
    int pair;
};

// In the order the opener presets and the apply checks them.
constexpr Element kElements[DISPLAY_ELEMENTS] = {
    {"Edit", "ZCOLOR.EDIT.EDIT", 0},
    {"Browse", "ZCOLOR.EDIT.BROWSE", 1},
    {"Select", "ZCOLOR.EDIT.SELECT", 2},
    {"Find", "ZCOLOR.EDIT.FIND", 3},
    {"Numbers", "ZCOLOR.EDIT.NUMBERS", 4},
    {"Lcmds", "ZCOLOR.EDIT.LCMDS", 5},
    {"Other", "ZCOLOR.EDIT.OTHER", 6},
    {"Cursor", "ZCOLOR.EDIT.LINE.CURSOR", 7},
    {"Insert", "ZCOLOR.EDIT.LINE.INSERT", 8},
    {"TOF", "ZCOLOR.EDIT.LINE.TOF", 9},
    {"Bnds", "ZCOLOR.EDIT.LINE.BNDS", 10},
    {"Cols", "ZCOLOR.EDIT.LINE.COLS", 11},
    {"Exclude", "ZCOLOR.EDIT.LINE.EXCLUDE", 12},
    {"Hex", "ZCOLOR.EDIT.LINE.HEX", 14},
    {"Mask", "ZCOLOR.EDIT.LINE.MASK", 15},
    {"Note", "ZCOLOR.EDIT.LINE.NOTE", 16},
    {"Tabs", "ZCOLOR.EDIT.LINE.TABS", 18},
    {"FlistDir", "ZCOLOR.FLIST.DIR", 20},
    {"FlistFile", "ZCOLOR.FLIST.FILE", 21},
    {"FlistSelect", "ZCOLOR.FLIST.SELECT", 19},
};

std::string PartVar(const char *element, const char *part)
{
    return std::string("ColorsDisplay.") + element + "." + part;
}

// Text that does not start with a number yields 0, so a blank field counts as colour 0.
int Number(SessionRec *sess, const std::string &var)
{
    return static_cast<int>(std::strtol(VarStoreGet(sess, var.c_str()), nullptr, 10));
}

// Two upper-case hex digits, zero-padded: code 10 gives "DisplayCodes.Hex0A". Open and apply both
// build the name here, so they stay in step.
std::string CodeVar(int code)
{
    char name[32];
    std::snprintf(name, sizeof name, "DisplayCodes.Hex%02X", code);
    return name;
}

} // namespace

const char *DlgColorsDisplayElement(int n) { return n >= 0 && n < DISPLAY_ELEMENTS ? kElements[n].name : nullptr; }

// Both variables are written even when a part is missing, so no old value survives; a null value
// empties both.
void DlgColorsDisplaySetPair(SessionRec *sess, const char *element, const char *value)
{
    const std::string text = value ? value : "";
    const size_t comma = text.find(',');
    const std::string fg = text.substr(0, comma).substr(0, kPartMax);
    // "14,1" gives FG "14" and BG "1". Without a comma FG takes the whole text and BG is empty;
    // "1,2,3" leaves "2,3" in BG.
    const std::string bg = comma == std::string::npos ? "" : text.substr(comma + 1).substr(0, kPartMax);
    VarStorePut(sess, PartVar(element, "FG").c_str(), fg.c_str());
    VarStorePut(sess, PartVar(element, "BG").c_str(), bg.c_str());
}

void DlgColorsDisplayOpen(SessionRec *sess)
{
    // The dialog's variables must be filled before DlgRun, so that it starts from the stored
    // colours.
    for (const Element &e : kElements)
        DlgColorsDisplaySetPair(sess, e.name, VarStoreGet(sess, e.variable));
    DlgFinishRun(sess, DlgRun(sess, "colorsdisplay"), DlgColorsDisplayApply);
}

void DlgColorsDisplayApply(SessionRec *sess)
{
    int fg[DISPLAY_ELEMENTS], bg[DISPLAY_ELEMENTS];
    // Takes in every pair before the first one is checked or stored.
    for (int i = 0; i < DISPLAY_ELEMENTS; ++i) {
        fg[i] = Number(sess, PartVar(kElements[i].name, "FG"));
        bg[i] = Number(sess, PartVar(kElements[i].name, "BG"));
    }
    for (int i = 0; i < DISPLAY_ELEMENTS; ++i) {
        // A refusal ends only the loop. If "Find" (index 3) is refused, Edit, Browse and Select
        // are already stored, Find and all later elements keep their old values, and the write and
        // redisplay below still run.
        if (ColorPairCheck(sess, kElements[i].pair, fg[i], bg[i]) != 0)
            break;
        char value[32];
        std::snprintf(value, sizeof value, "%d,%d", fg[i], bg[i]);
        VarStorePut(sess, kElements[i].variable, value);
    }
    OptionsWriteDisplayColors(sess);
    // Drops the cached definition first, so the dialog shown next is not built from the one parsed
    // before the colours changed.
    DlgCacheRemove(sess, "COLORSDISPLAY");
    DlgShowAgain(sess, "COLORSDISPLAY");
}

void DlgClrPaletteOpen(SessionRec *sess)
{
    // The chooser works on this copy; the session's palette stays untouched until the choice is
    // accepted and found free of duplicates.
    uint32_t custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = SessGetPaletteColor(sess, i);
    if (PlatChooseCustomColors(SessGetMainWnd(sess), custom)) {
        bool duplicate = false;
        // Compares each pair of entries once (j starts above i) and stops at the first match; a
        // single match rejects the whole palette.
        for (int i = 0; i < 16 && !duplicate; ++i)
            for (int j = i + 1; j < 16 && !duplicate; ++j)
                duplicate = custom[i] == custom[j];
        if (duplicate) {
            SessMsg(sess, "DLGCLRPAL5", "Duplicate color in palette.");
        } else {
            // Each colour goes both to the session and to a variable as a decimal number: entry 5
            // with value 255 stores "255" in ZCOLOR.PALETTE.05.
            for (int i = 0; i < 16; ++i) {
                SessSetPaletteColor(sess, i, custom[i]);
                char var[32], value[16];
                std::snprintf(var, sizeof var, "ZCOLOR.PALETTE.%02d", i);
                std::snprintf(value, sizeof value, "%u", custom[i]);
                VarStorePut(sess, var, value);
            }
        }
    }
    // Shows the activity below again, painted with the palette now in force.
    SessPushActivity(sess, "dialog", "ClrPalette");
    SessPopActivity(sess);
}

void DlgDisplayCodesOpen(SessionRec *sess)
{
    VarStorePut(sess, "DisplayCodes.AltDisplayChar", VarStoreGet(sess, "ZALTDISPLAYCHAR"));
    const unsigned char *codes = SessGetDisplayCodes(sess);
    // One variable per code, 256 in all, using the same "TRUE" text that the apply compares
    // against.
    for (int code = 0; code < 256; ++code)
        VarStorePut(sess, CodeVar(code).c_str(), codes[code] ? "TRUE" : "FALSE");
    DlgFinishRun(sess, DlgRun(sess, "DisplayCodes"), DlgDisplayCodesApply);
}

void DlgDisplayCodesApply(SessionRec *sess)
{
    VarStorePut(sess, "ZALTDISPLAYCHAR", VarStoreGet(sess, "DisplayCodes.AltDisplayChar"));
    VarStoreSetPersist(sess, "ZALTDISPLAYCHAR", 1);
    // This is the session's own table, so the loop changes the flags in place.
    unsigned char *codes = SessGetDisplayCodes(sess);
    // The match is exact and case-sensitive: "true", an empty value or anything else clears the
    // flag.
    for (int code = 0; code < 256; ++code)
        codes[code] = std::string(VarStoreGet(sess, CodeVar(code).c_str())) == "TRUE" ? 1 : 0;
    OptionsWriteDisplayCodes(sess);
    SessPopActivity(sess);
}
