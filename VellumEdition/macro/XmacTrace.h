// Macro trace: the statement text with the values of its variables, and the prompt.
#pragma once

#include "macro/XmacTypes.h"

// Empties the statement line and the variables list (a run starts).
void XmacTraceClear(MacroEnv *env);
// Appends a node's text to the statement line; a variable reference also adds
// its entry (name and value before the statement runs) to the variables list.
void XmacStmtText(CompBlk *blk, MacroFunc *func, MacroNode *node);
// Shows the statement line and the variables list in the Yes/No/Cancel box
// captioned "YES=step,  NO=trace-off,  CANCEL=end-macro" and applies the
// answer: Cancel ends the macro (no error), No switches tracing off, Yes goes
// on; a counted trace switches off after its last prompt. Both texts are
// emptied and the main window gets the focus back.
void XmacTracePrompt(CompBlk *blk, MacroFunc *func);
// The prompt for a statement of a traced function: "NAME(line): " and the
// statement's text ("Exit function: NAME" for the function's end).
void XmacTraceStatement(CompBlk *blk, MacroFunc *func, MacroNode *stmt);
// The prompt with a text of its own (a switch's chosen case or default).
void XmacTraceLine(CompBlk *blk, MacroFunc *func, const char *text);
