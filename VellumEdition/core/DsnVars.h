// File-name variables (ZDSN and family) and &-substitution of them in command texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// A command text after substitution, with a mark on every character that
// came from a file-name reference (&ZDSN..., &ZHOME). &ZSEMI and &ZUSERxxx
// count as the user's own text.
struct DsnText {
    std::string text;
    std::vector<bool> fromValue; // one flag per byte of text
};
// DsnVarsSubstitute without a size limit, keeping the marks.
void DsnVarsExpand(SessionRec *sess, const char *input, DsnText *out);

// The text for /bin/sh (-c text sh values..., or a script after set --):
// every run of value characters becomes the next positional parameter,
// "${1}", "${2}", ..., written for where it stands (bare, '...', "...",
// $(...), `...`) so that it is one word, or part of the word it stands in;
// the runs go to values in order. The shell never parses a value, so no file
// name can add a command, whatever quotes surround it.
void DsnVarsShellText(const DsnText &in, std::string *text, std::vector<std::string> *values);

// The words of the text as /bin/sh splits a simple command, without any
// expansion (OS_split_words); value characters are data that never split a
// word or open a quote. 0, or -1 for an unterminated quote.
int DsnVarsSplitWords(const DsnText &in, std::vector<std::string> *words);

// Writes value as one single-quoted shell word ('it'\''s'). Returns 0, or -1
// with output "" when it does not fit in outSize bytes.
int DsnVarsShellQuote(const char *value, char *output, size_t outSize);
