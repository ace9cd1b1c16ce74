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
// Sets the number n as the value; its decimal text is made when first read.
int VarSetIntSlow(CompBlk *blk, MacroVar *var, int32_t n);
inline int VarSetInt(CompBlk *blk, MacroVar *var, int32_t n)
{
    constexpr int32_t kIntTextSize = 12; // "-2147483648" and its ending zero
    if (!var || !var->value || var->capacity < kIntTextSize)
        return VarSetIntSlow(blk, var, n);
    var->num = n;
    var->numState = NUM_KNOWN;
    var->intForm = 1;
    var->textStale = 1;
    return 0;
}
// Gives dst the value of src (its number too when known).
int VarCopyValue(CompBlk *blk, MacroVar *dst, MacroVar *src);
// The value text ("" for none or a null variable).
const char *VarText(MacroVar *var);
// 1 when the value is the empty text.
int VarIsEmpty(const MacroVar *var);

// The number arithmetic reads from a text: leading blanks, an optional sign,
// decimal digits up to the first other character (wrapping at 32 bits); 0 when none.
int32_t XmacTextToInt(const char *text);
// 1 when the text is an optional "-" and at least one digit, nothing else.
int XmacIsIntText(const char *text);
// Reads the number and integer form of the value into the cache.
void VarCacheNumber(MacroVar *var);
// The cached number of a variable's value (computed on first use).
inline int32_t VarNumber(MacroVar *var)
{
    if (var->numState != NUM_KNOWN)
        VarCacheNumber(var);
    return var->num;
}
inline int VarIsIntForm(MacroVar *var)
{
    if (var->numState != NUM_KNOWN)
        VarCacheNumber(var);
    return var->intForm;
}
// Writes the decimal text of n into buf (12 bytes); returns its length.
int XmacIntToText(int32_t n, char *buf);
