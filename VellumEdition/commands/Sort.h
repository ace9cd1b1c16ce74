// SORT: reorders the data lines of a task, or of a label range, by column fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TaskRec;
struct LineRec;

// One sort field: columns start..end (1-based, inclusive), which lines take
// part and the order.
enum SortFilter { SORT_ALL = 1, SORT_EXCLUDED = 2, SORT_SHOWN = 3 };
enum SortOrder { SORT_DESCENDING = 0, SORT_ASCENDING = 1 };
struct SortField {
    int32_t start, end;
    int32_t filter; // SortFilter
    int32_t order;  // SortOrder
};

// The bounds one SORT works within: the profile's bounds lowered to the
// longest data line, and that length.
struct SortBounds {
    int32_t left, right, longest;
};

// The SORT command; 0 when the sort ran to its end, -1 otherwise (after a
// message, when fewer than two lines take part, or when Esc stopped it). The
// sort is not journaled, but the journal of earlier changes stays usable.
int TaskSort(TaskRec *task, const char *operands);

// Appends the field start..end after checking it against the bounds; the end
// is lowered to the longest line. 0, or -1 after a message.
int SortCheckFields(TaskRec *task, const SortBounds &b, std::vector<SortField> &fields, int32_t start,
                    int32_t end, int32_t order, int32_t filter);

// Sorts the lines first..last (in line order) by fields[index], within groups
// of equal keys of the earlier fields. 0 done; 1 fewer than two lines take
// part; 2 Esc stopped it (the group then stays as it was).
int LinesSort(TaskRec *task, const SortBounds &b, const std::vector<SortField> &fields, size_t index,
              LineRec *first, LineRec *last);
