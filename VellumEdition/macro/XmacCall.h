// Macro function calls: built-ins through the built-in table, user functions with their frames.
#pragma once

#include <cstdint>
#include "macro/XmacTypes.h"

// One row of the built-in table; the table ends with a row whose name is null.
struct MacroBuiltin {
    const char *name;
    int32_t id;
};
extern const MacroBuiltin MacroBuiltinTable[];

// Every built-in routine gets the block, the calling function (null during
// global initialisers) and the call node; it returns its value (null for none).
using MacroBuiltinFn = const char *(*)(CompBlk *blk, MacroFunc *caller, MacroNode *call);

// The id of a built-in name (upper case), 0 when it names none.
int32_t XmacBuiltinId(const char *name);
// Runs a call of a built-in or a user function; failures are reported through XmacErrorOut.
void XmacCallFunction(CompBlk *blk, MacroFunc *caller, MacroNode *call);
// Gives a function a fresh set of variables, saving the current one; -1 after
// "RUNTIME: stack overflow, check for recursion or circularity.".
int XmacFramePush(CompBlk *blk, MacroFunc *func, MacroNode *call);
// Frees the current set and makes the most recent saved set current again.
void XmacFramePop(CompBlk *blk, MacroFunc *func);
