// Display settings: screen-element colours, the palette and the display codes.
#pragma once

struct SessionRec;

constexpr int DISPLAY_ELEMENTS = 20;

// The name of element n (0..19) of colorsdisplay in preset order, else null;
// its variables are "ColorsDisplay.<name>.FG" and ".BG".
const char *DlgColorsDisplayElement(int n);
// Splits a stored pair value: FG the text up to the first ",", BG all after it
// (each at most 7 characters).
void DlgColorsDisplaySetPair(SessionRec *sess, const char *element, const char *value);
// Result 0 of colorsdisplay: stores the pairs in order up to the first refused
// one, writes OptionsDisplayColors.txt and shows the dialog again.
void DlgColorsDisplayApply(SessionRec *sess);
// Result 0 of DisplayCodes: the alternate character (persistent) and the
// flags of the checked codes, written to OptionsDisplayCodes.txt.
void DlgDisplayCodesApply(SessionRec *sess);
