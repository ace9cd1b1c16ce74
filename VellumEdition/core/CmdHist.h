// The command history of the session (most recent first).
#pragma once

struct SessionRec;

// Puts a typed command first in the history (slots 1..32); an equal entry
// further down is removed, the oldest falls off. Empty texts are ignored.
void CmdHistAdd(SessionRec *sess, const char *text);
