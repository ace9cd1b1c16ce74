// Macro variables, array elements and RESULT: text values with a cached number.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

// A new zero-filled variable named name (no list holds it); null after
// "VarNew: name too long: %s" for a name of more than 63 characters.
MacroVar *VarNew(CompBlk *blk, const char *name);
// Frees the value, every element of an array, then the variable. Null is ignored.
void VarFree(CompBlk *blk, MacroVar *var);
// Appends element number count to an array; null when memory fails.
MacroVar *VarAddElement(CompBlk *blk, MacroVar *array);
// "RESULT" gives the block's RESULT; otherwise the first variable of the list
// named exactly name, or null.
MacroVar *VarFind(CompBlk *blk, const ListHead *list, const char *name);
// The variable a name designates: the globals first, then the function's
// current variables (func may be null); null when none.
MacroVar *XmacFindVar(CompBlk *blk, MacroFunc *func, const char *name);
// Element n of an array, or null.
MacroVar *VarGetElement(CompBlk *blk, MacroVar *array, int32_t n);
// Copies a non-empty text into the value (growing the buffer as needed); a
// null or empty text empties an existing buffer and leaves a missing one missing.
// Returns 0, or -1 when memory fails. A null variable is ignored.
int VarSetValue(CompBlk *blk, MacroVar *var, const char *text);
// As VarSetValue for a text of known length whose number may already be known.
int VarSetValueNum(CompBlk *blk, MacroVar *var, const char *text, int32_t len, uint8_t numState, int32_t num,
                   uint8_t intForm);
// Sets the decimal text of n.
int VarSetInt(CompBlk *blk, MacroVar *var, int32_t n);
// The value text ("" when none).
inline const char *VarText(const MacroVar *var) { return var && var->value ? var->value : ""; }

// The number arithmetic reads from a text: leading blanks, an optional sign,
// decimal digits up to the first other character (wrapping at 32 bits); 0 when none.
int32_t XmacTextToInt(const char *text);
// 1 when the text is an optional "-" and at least one digit, nothing else.
int XmacIsIntText(const char *text);
// The cached number of a variable's value (computed on first use).
int32_t VarNumber(MacroVar *var);
int VarIsIntForm(MacroVar *var);
// Writes the decimal text of n into buf (12 bytes); returns its length.
int XmacIntToText(int32_t n, char *buf);
