// Handlers that the command dispatchers and Enter processing call and that
// their own modules do not provide yet; each is a placeholder (CmdStubs.cpp)
// that says the command is not available. A module that is built takes its
// declarations into its own header and removes them here with the placeholders.
#pragma once

#include <cstdint>
#include "files/ClrLine.h"
#include "files/ClrSpec.h"
#include "commands/Scroll.h"
#include "commands/Select.h"

struct SessionRec;
struct TaskRec;
struct LineRec;
struct ClrSpec;
struct FileProf;





// MERGEMSG, TAGFIND, TEMPLATE.

// General commands.
void DlgPfShowOpen(SessionRec *sess);
