// Compile-time checks for dispatch tables whose rows pair a code with its handler.
#pragma once

#include <cstddef>

// A route table is a constant array of rows, each with a member `code` and the
// handler for that code. The checks below run in static_asserts beside the
// table, so that a row deleted, added or moved fails the build instead of
// sending a code to its neighbour's handler.

// True when row i carries code first + i for every row: indexing the table by
// (code - first) reaches the code's own row. Pair it with a check of the row
// count against the number of codes.
template <typename Row, size_t N>
constexpr bool RouteRowsFollowCodes(const Row (&rows)[N], long first = 0)
{
    for (size_t i = 0; i < N; i++)
        if (static_cast<long>(rows[i].code) != first + static_cast<long>(i))
            return false;
    return true;
}

// True when the rows' codes rise strictly (no code has two rows).
template <typename Row, size_t N> constexpr bool RouteCodesAscending(const Row (&rows)[N])
{
    for (size_t i = 1; i < N; i++)
        if (!(rows[i - 1].code < rows[i].code))
            return false;
    return true;
}

// True when some row carries the code.
template <typename Row, size_t N> constexpr bool RouteHasCode(const Row (&rows)[N], long code)
{
    for (size_t i = 0; i < N; i++)
        if (static_cast<long>(rows[i].code) == code)
            return true;
    return false;
}
