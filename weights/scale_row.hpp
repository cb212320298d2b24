// Column scaling of one row of the working values, with what the threshold
// and the argument checks need to know of the row.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"

namespace coarsen {

/// What scaling one row found: its row minimum and two faults of its columns.
struct ScaledRow {
    /// min(0, smallest scaled value), found with the strict test m > value:
    /// a NaN never becomes the minimum and an equal value (a negative zero
    /// included) leaves it unchanged; an empty row gives +0.
    double minimum = 0.0;
    bool outsideRange = false;  ///< some column lies outside 1..n
    /// some column is below its predecessor in the row (the first column:
    /// below 1, which only a column outside 1..n can be)
    bool descending = false;
};

/// working[e] = columnScale[colIndex[e] - 1] * value[e] for every entry e of
/// the span: the factor belongs to the entry's column, never to its row.
///   colIndex     the row's 1-based columns, read
///   value        the caller's values, read
///   columnScale  at least n factors, read
///   working      the module's working values, written over the span
/// A column outside 1..n only sets outsideRange: its entry is scaled by
/// columnScale[0] (n >= 1 whenever a row exists), and the caller stops before
/// that value is used. The flags are gathered over the row and looked at
/// once, so that the entry loop holds no branch of its own for them.
inline ScaledRow scaleRow(RowSpan span, const int32_t* colIndex, const double* value,
                          const double* columnScale, int32_t n, double* working) {
    ScaledRow row;
    const uint32_t columns = static_cast<uint32_t>(n);
    int32_t previousColumn = 1;
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t column = colIndex[e];
        // column - 1 outside 0..n-1, in one unsigned comparison (the
        // subtraction in unsigned arithmetic, where it cannot overflow).
        const uint32_t slot = static_cast<uint32_t>(column) - 1u;
        const bool inside = slot < columns;
        row.outsideRange |= !inside;
        row.descending |= column < previousColumn;
        previousColumn = column;
        const double scaled = columnScale[inside ? slot : 0u] * value[e];
        working[e] = scaled;
        if (row.minimum > scaled) {
            row.minimum = scaled;
        }
    }
    return row;
}

}  // namespace coarsen
