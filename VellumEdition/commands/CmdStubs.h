// The headers and declarations that the command dispatchers and Enter
// processing share.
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
