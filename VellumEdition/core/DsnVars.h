// File-name variables (ZDSN and family) and &-substitution of them in command texts.
#pragma once

#include <cstddef>

struct SessionRec;

// Sets ZDSN, ZDSNNAME, ZDSNPATH, ZDSNEXT, ZDSNBASE and ZDSNTYPE from a path
// ("/" separated). ZDSNPATH of a file in the root is "/"; a name without any
// "/" sets all six for that name, with ZDSNPATH empty.
void DsnVarsSet(SessionRec *sess, const char *path);

// Copies input to output (outSize bytes, always NUL-terminated), replacing
// &ZDSNPATH, &ZDSNNAME, &ZDSNBASE, &ZDSNEXT, &ZDSN, &ZHOME, &ZSEMI and
// &ZUSERxxx (all upper or all lower case) by their values.
// Returns 0, or -1 when the output was cut to fit.
int DsnVarsSubstitute(SessionRec *sess, const char *input, char *output, size_t outSize);

// As DsnVarsSubstitute for a text that /bin/sh will run: the values of the
// file-name references (&ZDSN..., &ZHOME) are quoted for the shell, fitting
// the quoting in force where the reference stands (bare, '...' or "..."), so
// no file name can add commands. &ZSEMI and &ZUSERxxx are put in unquoted.
int DsnVarsSubstituteShell(SessionRec *sess, const char *input, char *output, size_t outSize);

// Writes value as one single-quoted shell word ('it'\''s'). Returns 0, or -1
// with output "" when it does not fit in outSize bytes.
int DsnVarsShellQuote(const char *value, char *output, size_t outSize);
