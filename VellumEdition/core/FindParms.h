// The FIND/CHANGE/EXCLUDE parameter block a task keeps: its record and keyword values.
// The search commands fill and read it; the task owns and frees it.
#pragma once

#include <cstdint>

struct MemPool;

enum FindOccurrence : int32_t { FIND_FIRST = 0, FIND_LAST = 1, FIND_PREV = 2, FIND_NEXT = 3, FIND_ALL = 4 };
enum FindFilter : int32_t { FIND_ANY_LINE = 0, FIND_X_ONLY = 1, FIND_NX_ONLY = 2 };
enum FindMatch : int32_t {
    FIND_ANYWHERE = 0, FIND_DUPLINES = 1, FIND_EOL = 2, FIND_PREFIX = 3, FIND_SUFFIX = 4, FIND_WORD = 5
};
// Which search command is running on a task (TaskGetFindKind).
enum FindKindCode : int32_t {
    FIND_KIND_NONE = 0, FIND_KIND_FIND = 1, FIND_KIND_RFIND = 2, FIND_KIND_CHANGE = 3,
    FIND_KIND_RCHANGE = 4, FIND_KIND_EXCLUDE = 5
};
enum { FIND_STR_SIZE = 256, FIND_LABEL_SIZE = 8 };
// Indices of TaskRec::rwrap, the repeat-wrap state of RFIND and RCHANGE.
enum FindWrapFlag { FIND_WRAP_RFIND_ACTIVE = 0, FIND_WRAP_RFIND_ARMED = 1, FIND_WRAP_RCHANGE_ACTIVE = 2,
                    FIND_WRAP_RCHANGE_ARMED = 3 };

// The FIND/CHANGE/EXCLUDE parameter block of a task. FindParseParms zeroes it
// before every parse; consumers do nothing while `error` is set.
struct FindParms {
    MemPool *hitPool;    // CHANGE hit records; null between commands
    int32_t occurrence;  // FindOccurrence
    int32_t filter;      // FindFilter
    int32_t match;       // FindMatch
    int32_t colStart;    // search range, 1-based, inclusive
    int32_t colEnd;
    int32_t len1;
    int32_t len2;
    int32_t error;
    int32_t quiet;
    int32_t exact1;
    int32_t exact2;
    int32_t hex1;
    int32_t hex2;
    int32_t picture1;
    int32_t picture2;
    int32_t blank1;
    int32_t blank2;
    int32_t quoted2;     // STRING2 was quoted; an empty STRING2 counts only then
    char str1[FIND_STR_SIZE];
    char str2[FIND_STR_SIZE];
    char lower1[FIND_STR_SIZE];
    char upper1[FIND_STR_SIZE];
    char lblStart[FIND_LABEL_SIZE];
    char lblEnd[FIND_LABEL_SIZE];
};
