// Print styles in dialogs: the style list, the PRINTSTYLE sheet and writing a style.
#pragma once

#include <string>

#include "core/PrintStyle.h"

struct SessionRec;
struct PropSheet;

// Indexes of PrnStyleRec::field (the order of the record, the sheet and PrintStyleKeys).
enum PrnStyleField : int {
    PRNSTYLE_NAME = 0,
    PRNSTYLE_DESCRIPTION = 1,
};

// The style being edited: its 21 texts in record order.
struct PrnStyleRec {
    std::string field[PRINT_STYLE_KEYS];
};

// The values of a new style ("?", "?", margins 2, header "&f||&d &t", ...).
void PrnStyleDefaults(PrnStyleRec *rec);
// Empties the slots and reads the style into them and into the record (the
// defaults for keys the file lacks). False after the reader's message, or
// after PROPSHEET10 for a value longer than its field holds.
bool PrnStyleReadForEdit(SessionRec *sess, const char *name, PrnStyleRec *rec, PrintStyleSlots *slots);
// The property name of field f (0..20), else null.
const char *PrnStyleProperty(int f);
// Adds the 21 properties with the record's values, every one tried; -1 when
// any could not be added (after its message), else 0.
int PrnStyleSheetFill(SessionRec *sess, PropSheet *sheet, const PrnStyleRec *rec);
// Applies one "name=value" (the name compared exactly; "Name" keeps 15
// characters). 0; -1 without "=" or for a name that is no property.
int PrnStyleSetProperty(PrnStyleRec *rec, const char *item);
// Applies the sheet's changed properties in order, stopping at a refused one;
// 1 when at least one was applied.
int PrnStyleApplyChanged(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec);
// Runs the sheet, applies what was changed with OK and frees the sheet; 1
// when at least one property was applied.
int PrnStyleSheetRun(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec);
// Runs the sheet; when something changed, checks name and description
// (DLGPRINTSTYLE25..40, first failure only) and writes the style. Pops the
// sheet's activity in every case, so the list shows again.
void PrnStyleEdit(SessionRec *sess, PropSheet *sheet, PrnStyleRec *rec, PrintStyleSlots *slots);
// Writes NAME.pstl (slots 22..25 as the slots hold them) into the first style
// folder; on success the style becomes ZPRNSTYLE. The writer's result.
int PrnStyleWrite(SessionRec *sess, const PrnStyleRec *rec, PrintStyleSlots *slots);
// Result 0 of "prnstyle": New, Edit, Copy, Rename, Delete or Select by the
// pop-up reply or the button.
void DlgPrnStyleApply(SessionRec *sess);
